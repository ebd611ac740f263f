// zf_inspector.h - the property inspector: a tree view listing the
// published properties of one component, one row per property with its
// value beside the name, the value of the selected row edited in place by
// one of three editors laid over the value column. Nested persistent
// objects (a font, a position) open as child rows; brushes, gradients,
// bitmaps, path data and fonts get an "Edit..." button that opens their
// editor. Everything is read and written through the class registry.
#pragma once

#include "framework/exceptions.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_textbox.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class TClassRegistry;
class TzfWideStringList;
class TzfWideStrings;

// Setting a property the object does not have (or cannot set).
class EPropertyError : public Exception {
    using Exception::Exception;
};

class TzfInspector : public TzfTreeView {
public:
    // Style "treeviewstyle"; the three editors hidden, out of sight.
    explicit TzfInspector(TComponent* AOwner);
    ~TzfInspector() override;

    // ---- published, in order
    // Property names never listed, compared ignoring case.
    TzfWideStringList* DisabledProperties() const { return FDisabledProperties.get(); }
    // Copies the names; the rows stay until the next RebuildList.
    void SetDisabledProperties(TzfWideStrings* AValue);
    // The component shown. The inspector follows its destruction (and that
    // of every other component a row reads): a freed object is forgotten
    // with its rows and never read again.
    TComponent* SelectedObject() const { return FSelectedObject; }
    void SetSelectedObject(TComponent* AValue);
    bool ShowProperties() const { return FShowProperties; }
    void SetShowProperties(bool AValue);
    bool ShowEvents() const { return FShowEvents; }
    void SetShowEvents(bool AValue);

    // ---- editors, owned
    TzfTextBox* TextEditor() const { return FTextEditor; }
    TzfPopupBox* ChoiceEditor() const { return FChoiceEditor; }
    TzfButton* ButtonEditor() const { return FButtonEditor; }
    // The editor in use: the choice editor when visible, else the text
    // editor when visible, else the button editor (visible or not).
    TzfControl* Editor() const;
    // The label showing ARow's value; nullptr for a row the inspector did
    // not make.
    TzfLabel* ValueLabel(const TzfTreeViewItem* ARow) const;

    // ---- operations
    // All rows made anew for SelectedObject.
    void RebuildList();
    // The editor for the selected row, filled with its value, laid over
    // the value column and focused; none for a row without one.
    void RebuildEditor();
    // Rows for AObject's published properties, sorted by name, under
    // AParent (the inspector, or the row of the property holding AObject).
    using TzfTreeView::AddObject;
    void AddObject(TzfObject* AParent, TObject* AObject);
    // Writes ASender's value into the selected row's property. A text that
    // does not convert to the property's type raises EConvertError and a
    // property the object lacks raises EPropertyError; the property and the
    // label then keep their values. The editors' own change events report
    // such an error through the application's exception display instead.
    void DoEditorChange(TObject* ASender);

    // Every row's value read again (the editor's too while nothing is typed
    // into it); a nested object that changed is listed anew. Runs whenever
    // the designer is told of a change.
    void RefreshValues();

    // Commits the pending edit first; a commit that fails keeps the row
    // (and the typed text) and reports the error.
    void SetSelected(TzfTreeViewItem* AItem) override;
    void VScrollChange(TObject* ASender) override;
    // With an editor focused: Up and Down move between rows (committing
    // the pending text), Home and End too unless the text editor has the
    // focus, the numeric-pad plus and minus open and close the row.
    void DialogKey(TKeyCode& AKey, TShiftState AShift) override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    std::array<TzfControl*, 3> Editors() const { return {FTextEditor, FChoiceEditor, FButtonEditor}; }
    void PlaceEditor();
    // DoEditorChange for AEditor; a failure is reported (once for the same
    // text) and gives false.
    bool Commit(TObject* AEditor);
    void OpenObjectEditor();
    // Whether the editor in use holds a value the user changed.
    bool EditPending() const;
    // Commits a changed value of the editor in use; false when refused.
    bool CommitPending();
    void TellDesigner();
    void RebuildKeepingRow();
    // The components the rows read, watched for their destruction.
    void Watch(TComponent* AComponent);
    void UnwatchAll();
    // AComponent is going: the rows that read it go first.
    void DropRowsOf(TComponent* AComponent);
    // The editors stop covering the labels under ARow (ARow's included).
    void UncoverLabelsUnder(TzfObject* ARow);

    std::unique_ptr<TzfWideStringList> FDisabledProperties;
    TComponent* FSelectedObject = nullptr;
    bool FShowProperties = true;
    bool FShowEvents = false;
    TzfTextBox* FTextEditor = nullptr;
    TzfPopupBox* FChoiceEditor = nullptr;
    TzfButton* FButtonEditor = nullptr;
    // Each row's value label (the row's child, owned by the inspector).
    std::unordered_map<const TzfTreeViewItem*, TzfLabel*> FLabels;
    // The object each object row showed when it was made (compared only,
    // never read: it may be gone).
    std::unordered_map<const TzfTreeViewItem*, const TObject*> FShown;
    std::vector<TComponent*> FWatched;
    // The objects whose rows AddObject is filling: a reference back to one
    // of them is not opened again.
    std::vector<TObject*> FFilling;
    // The text of the last commit that failed, so that the same failure
    // met again on the way to another row is reported once.
    WideString FFailedText;
    bool FFailed = false;
    // What the editors showed when they were filled: only a change from it
    // is written.
    WideString FEditorText;
    int FEditorIndex = -1;
    bool FRefreshing = false;
};

// Registers the inspector under "Design".
void RegisterZfInspector(TClassRegistry& ARegistry);
