// zf_dsgn_path.h - the path designer: a modal form in which path data is
// typed as text with a live preview.
#pragma once

#include "framework/forms.h"
#include "gui/core/zf_scene.h"

class TClassRegistry;
class TzfButton;
class TzfLabel;
class TzfLayout;
class TzfMemo;
class TzfPath;

// The form of resource TZFPATHDATADESIGNER. The caller puts the path text
// into PathData, shows the form modally and reads the text back on OK;
// zfEditPathData does all three.
class TzfPathDataDesigner : public TForm {
public:
    // Reads the form resource; EFormError when it cannot.
    explicit TzfPathDataDesigner(TComponent* AOwner);

    // ---- published components of the form
    TzfScene* zfScene1 = nullptr;
    TzfBackground* Root1 = nullptr;
    TzfLabel* labelMemo = nullptr;
    TzfLayout* previewLayout = nullptr;
    TzfLabel* Label1 = nullptr;
    TzfPath* previewPath = nullptr;
    TzfLayout* Layout2 = nullptr;
    TzfButton* Button1 = nullptr;   // Paste
    TzfButton* Button2 = nullptr;   // OK
    TzfButton* Button3 = nullptr;   // Cancel
    TzfMemo* PathData = nullptr;

    // ---- published handlers
    // The preview follows the memo's text on every change.
    void PathDataChange(TObject* ASender);
    void Button1Click(TObject* ASender);
    void Button2Click(TObject* ASender);
    void Button3Click(TObject* ASender);
};

// Opens a new designer owned by AOwner on APath's text, modally, and frees
// it again; APath takes the typed text only on OK. True on OK.
bool zfEditPathData(TzfPathData& APath, TComponent* AOwner);

void RegisterZfDsgnPath(TClassRegistry& ARegistry);
