// zf_dsgn_bmp.h - the bitmap editor: a modal form that loads, pastes,
// views at a scale, crops, clears, resizes and saves a working copy of a
// bitmap and hands it back on OK.
#pragma once

#include "framework/dialogs.h"
#include "framework/forms.h"
#include "gui/core/zf_scene.h"

#include <memory>

class TClassRegistry;
class TzfButton;
class TzfLabel;
class TzfLayout;
class TzfNumberBox;
class TzfPaintBox;
class TzfPanel;
class TzfScrollBox;
class TzfSelection;
class TzfTrack;

// The form of resource TZFBITMAPEDITOR. The caller hands a bitmap in with
// AssignFromBitmap, shows the form modally and takes the result with
// AssignToBitmap on OK; zfEditBitmap does all three.
class TzfBitmapEditor : public TForm {
public:
    // Reads the form resource; EFormError when it cannot.
    explicit TzfBitmapEditor(TComponent* AOwner);
    ~TzfBitmapEditor() override;

    // The working copy takes ABitmap and the view shows it whole; a bitmap
    // wider than one pixel enables editing (one pixel wide counts as
    // empty). nullptr changes nothing but the view.
    void AssignFromBitmap(TzfBitmap* ABitmap);
    // ABitmap takes the crop frame's part of the working copy while a crop
    // is on, else the whole of it.
    void AssignToBitmap(TzfBitmap& ABitmap);

    // ---- the state behind the view, for the editor's users and tests
    TzfBitmap& WorkBitmap() const { return *FWorkBitmap; }
    const TzfRect& SourceRect() const { return FSourceRect; }
    TzfSelection* CropFrame() const { return FCropFrame; }
    const WideString& FileName() const { return FFileName; }
    // The view's scale: trackScale's value.
    float ViewScale() const;
    void SetViewScale(float AValue);

    // ---- published components of the form
    TzfScene* zfScene1 = nullptr;
    TzfBackground* Root1 = nullptr;
    TzfLayout* Layout1 = nullptr;
    TzfButton* Button1 = nullptr;
    TzfButton* btnSave = nullptr;
    TzfButton* btnOk = nullptr;
    TzfButton* Button2 = nullptr;
    TzfControl* editControl = nullptr;
    TzfButton* Button3 = nullptr;
    TzfButton* cropButton = nullptr;
    TzfLabel* labelScale = nullptr;
    TzfTrack* trackScale = nullptr;
    TzfButton* btnFit = nullptr;
    TzfButton* btnOriginal = nullptr;
    TzfButton* btnResize = nullptr;
    TzfButton* btnPaste = nullptr;
    TzfPanel* Rectangle1 = nullptr;
    TzfScrollBox* ScrollBox1 = nullptr;
    TzfPaintBox* Preview = nullptr;
    TzfBackground* resizeLayout = nullptr;
    TzfNumberBox* newWidth = nullptr;
    TzfNumberBox* newHeight = nullptr;
    TzfButton* Button4 = nullptr;
    TzfButton* Button5 = nullptr;
    // Made with the form: PNG, JPEG and BMP, "png" by default.
    TSaveDialog* SaveDialog1 = nullptr;

    // ---- published handlers
    void FormCreate(TObject* ASender);
    void FormDestroy(TObject* ASender);
    void Button1Click(TObject* ASender);     // Load...
    void btnSaveClick(TObject* ASender);
    void btnOkClick(TObject* ASender);
    void Button2Click(TObject* ASender);     // Cancel
    void btnPasteClick(TObject* ASender);
    void cropButtonClick(TObject* ASender);
    void trackScaleChange(TObject* ASender);
    void trackScaleMouseDown(TObject* ASender, TMouseButton AButton, TShiftState AShift, float X, float Y);
    void btnFitClick(TObject* ASender);
    void btnOriginalClick(TObject* ASender);
    void Button3Click(TObject* ASender);     // Clear
    void btnResizeClick(TObject* ASender);
    void Button4Click(TObject* ASender);     // resize OK
    void Button5Click(TObject* ASender);     // resize Cancel
    void newWidthChange(TObject* ASender);
    void newHeightChange(TObject* ASender);
    void PreviewPaint(TObject* ASender, TzfCanvas* ACanvas);

private:
    // After every change of the working bitmap's size: the source rectangle
    // and the preview's size follow it.
    void Refresh();
    void EnableEditing();
    void EndCrop();
    void HideResizePanel();

    std::unique_ptr<TzfBitmap> FWorkBitmap;
    TzfRect FSourceRect{};
    TzfSelection* FCropFrame = nullptr;
    float FOldScale = 1;
    WideString FFileName;
};

// The editor while one is open; nullptr otherwise.
extern TzfBitmapEditor* zfBitmapEditor;

// Opens a new editor on a copy of ABitmap, modally, and frees it again;
// ABitmap takes the result only when the editor closed with OK. True on
// OK.
bool zfEditBitmap(TzfBitmap& ABitmap);

void RegisterZfDsgnBmp(TClassRegistry& ARegistry);
