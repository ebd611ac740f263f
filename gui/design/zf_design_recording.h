// zf_design_recording.h - a designer hook that records what the scenes tell
// it, for tests and for the design demo: the form designer the library
// talks to is someone else's, so this one only keeps a log, numbers names
// and finds handlers among the designed form's published methods.
#pragma once

#include "gui/core/zf_scene_visual.h"

#include <set>
#include <string>
#include <vector>

class TzfRecordingDesigner : public TzfDesigner {
public:
    // Installs itself as zfDesigner; the destructor puts the previous hook
    // back. ARoot is the component being designed (the form): AddMethod
    // finds handlers among its published methods.
    explicit TzfRecordingDesigner(TComponent* ARoot = nullptr);
    ~TzfRecordingDesigner() override;

    TComponent* Root() const { return FRoot; }
    void SetRoot(TComponent* ARoot) { FRoot = ARoot; }

    // One line per call, oldest first: "SelectObject Button1 +2",
    // "Modified Form1", "UniqueName TzfButton zfButton1", "EditStyle
    // buttonstyle", "AddObject Button1", "DeleteObject Button1", "AddMethod
    // Handle". Objects by name, else by class name.
    const std::vector<std::string>& Log() const { return FLog; }
    void ClearLog() { FLog.clear(); }
    int ModifiedCount() const { return FModifiedCount; }
    // The selection last reported: the object first, then the further ones.
    const std::vector<TzfObject*>& Selection() const { return FSelection; }

    // ABaseName without a leading "T" followed by the first number that
    // gives a name neither ADesigner owns nor this designer handed out
    // before ("TzfButton" gives "zfButton1", then "zfButton2").
    WideString UniqueName(TComponent* ADesigner, WideStringView ABaseName) override;
    bool IsSelected(TComponent* ADesigner, TzfObject* AObject) override;
    void SelectObject(TComponent* ADesigner, TzfObject* AObject, TzfObject* const* AObjects, int ACount) override;
    void Modified(TComponent* ADesigner) override;
    void EditStyle(TzfResources* ASheet, WideStringView AStyleName) override;
    void AddObject(TzfObject* AObject) override;
    void DeleteObject(TzfObject* AObject) override;
    // The root's published method of that name bound to the root; the
    // empty handler when there is no root or no such method.
    TMethod AddMethod(WideStringView AName) override;
    WideString GetMethodName(const TMethod& AMethod) override;

private:
    void Record(const std::string& ALine);
    TzfDesigner* FPrevious = nullptr;
    TComponent* FRoot = nullptr;
    std::vector<std::string> FLog;
    std::vector<TzfObject*> FSelection;
    std::set<WideString> FGivenNames;
    int FModifiedCount = 0;
};
