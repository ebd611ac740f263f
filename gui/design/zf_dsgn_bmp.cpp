// zf_dsgn_bmp.cpp - the bitmap editor; see zf_dsgn_bmp.h.
//
// [SECTION] The form
// [SECTION] In and out
// [SECTION] Loading, saving, pasting
// [SECTION] The view
// [SECTION] Cropping and clearing
// [SECTION] Resizing
// [SECTION] The entry point
// [SECTION] Registration

#include "gui/design/zf_dsgn_bmp.h"

#include "framework/clipboard.h"
#include "framework/class_registry.h"
#include "framework/graphics.h"
#include "framework/paths.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/design/zf_design_mode.h"
#include "gui/design/zf_selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TzfBitmapEditor* zfBitmapEditor = nullptr;

// ---------------------------------------------------------------- [SECTION] The form

TzfBitmapEditor::TzfBitmapEditor(TComponent* AOwner) : TForm(AOwner)
{
    // The save dialog is the form's own; the platform's dialogs are no
    // stream classes, so it is made here rather than read.
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->DefaultExt = u"png";
    SaveDialog1->Filter = u"PNG Image|*.png|JPEG Image|*.jpeg|BMP Image|*.bmp";
    InitInheritedComponent(*this);
    // A stream without OnCreate still leaves a working editor.
    if (!FWorkBitmap) FormCreate(this);
}

TzfBitmapEditor::~TzfBitmapEditor()
{
    FormDestroy(this);
    if (zfBitmapEditor == this) zfBitmapEditor = nullptr;
}

void TzfBitmapEditor::FormCreate(TObject*)
{
    if (!FWorkBitmap) FWorkBitmap = std::make_unique<TzfBitmap>(1, 1);
}

// The crop frame is the form's component and goes with it; the working
// bitmap is freed here, after the preview can no longer paint it.
void TzfBitmapEditor::FormDestroy(TObject*)
{
    if (Preview) Preview->OnPaint = TzfPaintEvent();
    FWorkBitmap.reset();
}

// ---------------------------------------------------------------- [SECTION] In and out

void TzfBitmapEditor::AssignFromBitmap(TzfBitmap* ABitmap)
{
    FFileName.clear();
    if (ABitmap) FWorkBitmap->Assign(ABitmap);
    Refresh();
    if (ABitmap && ABitmap->Width() > 1) EnableEditing();
}

void TzfBitmapEditor::AssignToBitmap(TzfBitmap& ABitmap)
{
    if (!FCropFrame || !(FCropFrame->Width() > 0) || !(FCropFrame->Height() > 0)) {
        ABitmap.Assign(FWorkBitmap.get());
        return;
    }
    const float s = ViewScale();
    const float x = FCropFrame->Position()->X();
    const float y = FCropFrame->Position()->Y();
    const TzfRect r = zfRect(x / s, y / s, (x + FCropFrame->Width()) / s, (y + FCropFrame->Height()) / s);
    // The crop is the part of the picture under the frame. The frame stays
    // inside the preview, but rounding at the right or bottom edge can take
    // the area a pixel past the bitmap, and a frame pushed off the picture
    // still crops at its edge (never the whole picture): the area is
    // limited to the bitmap's pixels, at least one.
    const std::int32_t bitmapWidth = FWorkBitmap->Width(), bitmapHeight = FWorkBitmap->Height();
    if (bitmapWidth <= 0 || bitmapHeight <= 0) {
        ABitmap.Assign(FWorkBitmap.get());
        return;
    }
    const auto whole = [](float AValue) { return static_cast<std::int32_t>(std::trunc(AValue)); };
    const std::int32_t x0 = whole(r.left), y0 = whole(r.top);
    const std::int32_t left = std::clamp(x0, 0, bitmapWidth - 1);
    const std::int32_t top = std::clamp(y0, 0, bitmapHeight - 1);
    const std::int32_t right = std::clamp(x0 + whole(r.right - r.left), left + 1, bitmapWidth);
    const std::int32_t bottom = std::clamp(y0 + whole(r.bottom - r.top), top + 1, bitmapHeight);
    const std::int32_t width = right - left, height = bottom - top;
    ABitmap.SetSize(width, height);
    for (std::int32_t row = 0; row < height; ++row)
        std::memcpy(ABitmap.GetScanline(row), FWorkBitmap->GetScanline(row + top) + left,
                    sizeof(TzfColor) * static_cast<std::size_t>(width));
    ABitmap.BitmapChanged();
}

// ---------------------------------------------------------------- [SECTION] Loading, saving, pasting

void TzfBitmapEditor::Button1Click(TObject*)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = u"Images|" + (DefaultFilterClass ? DefaultFilterClass->Create()->GetFileTypes() : WideString());
    if (!dialog.Execute()) return;
    // Read into a bitmap of its own first: a file that is no picture must
    // leave the picture, and the name Save proposes, as they were.
    const WideString fileName = dialog.FileName;
    TzfBitmap loaded(1, 1);
    bool read = false;
    WideString reason;
    try {
        read = FileExists(fileName) && DefaultFilterClass &&
               DefaultFilterClass->Create()->LoadFromFile(fileName, 0, loaded) && loaded.Width() > 0 &&
               loaded.Height() > 0;
    } catch (const Exception& e) {
        reason = u" " + e.Message();
    }
    if (!read) {
        ShowDesignMessage(u"\"" + fileName + u"\" could not be loaded: it is no picture this editor reads." + reason +
                          u" Nothing was changed.");
        return;
    }
    FFileName = fileName;
    FWorkBitmap->Assign(&loaded);
    Preview->Repaint();
    Refresh();
    EnableEditing();
}

void TzfBitmapEditor::btnSaveClick(TObject*)
{
    SaveDialog1->FileName = FFileName;
    if (!SaveDialog1->Execute()) return;
    // The user must not go on believing the picture is on disk.
    const WideString failed = u"The picture could not be saved to " + SaveDialog1->FileName + u".";
    try {
        if (!FWorkBitmap->SaveToFile(SaveDialog1->FileName, WideString())) ShowDesignMessage(failed);
    } catch (const Exception& e) {
        ShowDesignMessage(failed + u" " + Utf8ToWide(e.what()));
    }
}

// The clipboard's picture becomes the working bitmap and is shown whole, as
// a loaded file is; without a picture nothing changes.
void TzfBitmapEditor::btnPasteClick(TObject*)
{
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    if (!Clipboard().GetBitmap(picture)) return;
    FWorkBitmap->Assign(&picture);
    Refresh();
    EnableEditing();
}

void TzfBitmapEditor::btnOkClick(TObject*) { SetModalResult(mrOk); }

void TzfBitmapEditor::Button2Click(TObject*) { SetModalResult(mrCancel); }

// ---------------------------------------------------------------- [SECTION] The view

float TzfBitmapEditor::ViewScale() const { return trackScale ? trackScale->Value() : 1.0f; }

void TzfBitmapEditor::SetViewScale(float AValue)
{
    if (trackScale) trackScale->SetValue(AValue);
}

void TzfBitmapEditor::Refresh()
{
    FSourceRect = zfRect(0, 0, static_cast<float>(FWorkBitmap->Width()), static_cast<float>(FWorkBitmap->Height()));
    const float s = ViewScale();
    Preview->SetWidth(FSourceRect.right * s);
    Preview->SetHeight(FSourceRect.bottom * s);
    ScrollBox1->Realign();
}

void TzfBitmapEditor::EnableEditing()
{
    editControl->SetEnabled(true);
    btnOk->SetEnabled(true);
}

void TzfBitmapEditor::PreviewPaint(TObject*, TzfCanvas* ACanvas)
{
    if (!ACanvas || !FWorkBitmap) return;
    const float s = ViewScale();
    ACanvas->DrawBitmap(*FWorkBitmap, FSourceRect,
                        zfRect(0, 0, zfRectWidth(FSourceRect) * s, zfRectHeight(FSourceRect) * s), 1, false);
}

void TzfBitmapEditor::trackScaleChange(TObject*)
{
    // A change while the form is still being read finds no view to follow.
    if (!FWorkBitmap || !Preview || !ScrollBox1 || !labelScale) return;
    const float s = ViewScale();
    Preview->SetWidth(FSourceRect.right * s);
    Preview->SetHeight(FSourceRect.bottom * s);
    ScrollBox1->Realign();
    if (FCropFrame) {
        const float k = s / FOldScale;
        FCropFrame->Position()->SetPoint(zfPoint(FCropFrame->Position()->X() * k, FCropFrame->Position()->Y() * k));
        FCropFrame->SetWidth(FCropFrame->Width() * k);
        FCropFrame->SetHeight(FCropFrame->Height() * k);
    }
    FOldScale = s;
    labelScale->SetText(u"Scale: " + IntToStr(zfRound(static_cast<long double>(s) * 100)) + u"%");
}

void TzfBitmapEditor::trackScaleMouseDown(TObject*, TMouseButton, TShiftState AShift, float, float)
{
    if (AShift.Contains(TShiftStateFlag::ssDouble)) SetViewScale(1);
}

void TzfBitmapEditor::btnFitClick(TObject*)
{
    TzfRect r = zfRect(0, 0, static_cast<float>(FWorkBitmap->Width()), static_cast<float>(FWorkBitmap->Height()));
    const float ratio = zfFitRect(r, ScrollBox1->GetLocalRect());
    if (ratio > 0) SetViewScale(1 / ratio);
}

void TzfBitmapEditor::btnOriginalClick(TObject*) { SetViewScale(1); }

// ---------------------------------------------------------------- [SECTION] Cropping and clearing

void TzfBitmapEditor::EndCrop()
{
    delete FCropFrame;
    FCropFrame = nullptr;
    Preview->Repaint();
    cropButton->SetText(u"Crop");
}

void TzfBitmapEditor::cropButtonClick(TObject*)
{
    if (FCropFrame) {
        EndCrop();
        return;
    }
    btnFitClick(this);
    auto* frame = new TzfSelection(this);
    frame->SetParent(Preview);
    FCropFrame = frame;
    cropButton->SetText(u"Full");
    const float s = ViewScale();
    const float w = static_cast<float>(FWorkBitmap->Width());
    const float h = static_cast<float>(FWorkBitmap->Height());
    frame->SetBounds(std::trunc(0.1f * w * s), std::trunc(0.1f * h * s), 0.8f * w * s, std::trunc(0.8f * h * s));
    FOldScale = s;
}

void TzfBitmapEditor::Button3Click(TObject*)
{
    editControl->SetEnabled(false);
    btnOk->SetEnabled(true);
    if (FCropFrame) EndCrop();
    SetViewScale(1);
    FWorkBitmap->SetSize(1, 1);
    Refresh();
}

// ---------------------------------------------------------------- [SECTION] Resizing

void TzfBitmapEditor::btnResizeClick(TObject*)
{
    newWidth->SetValue(static_cast<float>(FWorkBitmap->Width()));
    newHeight->SetValue(static_cast<float>(FWorkBitmap->Height()));
    resizeLayout->SetVisible(true);
    resizeLayout->Position()->SetY(-resizeLayout->Height());
    resizeLayout->AnimateFloat(u"Position.Y", 0, 0.3f);
}

// Both directions keep the bitmap's aspect ratio.
void TzfBitmapEditor::newWidthChange(TObject*)
{
    const float w = static_cast<float>(FWorkBitmap->Width());
    const float h = static_cast<float>(FWorkBitmap->Height());
    newHeight->SetValue(static_cast<float>(zfRound(static_cast<long double>(h) / w * newWidth->Value())));
}

void TzfBitmapEditor::newHeightChange(TObject*)
{
    const float w = static_cast<float>(FWorkBitmap->Width());
    const float h = static_cast<float>(FWorkBitmap->Height());
    newWidth->SetValue(static_cast<float>(zfRound(static_cast<long double>(w) / h * newHeight->Value())));
}

void TzfBitmapEditor::HideResizePanel()
{
    resizeLayout->AnimateFloatWait(u"Position.Y", -resizeLayout->Height(), 0.3f);
    resizeLayout->SetVisible(false);
}

void TzfBitmapEditor::Button4Click(TObject*)
{
    const auto w = static_cast<std::int32_t>(std::trunc(newWidth->Value()));
    const auto h = static_cast<std::int32_t>(std::trunc(newHeight->Value()));
    auto resized = std::make_unique<TzfBitmap>(std::max(1, w), std::max(1, h));
    resized->GetCanvas()->DrawBitmap(
        *FWorkBitmap,
        zfRect(0, 0, static_cast<float>(FWorkBitmap->Width()), static_cast<float>(FWorkBitmap->Height())),
        zfRect(0, 0, static_cast<float>(resized->Width()), static_cast<float>(resized->Height())), 1, false);
    const WideString fileName = FFileName;
    AssignFromBitmap(resized.get());
    FFileName = fileName;
    resized.reset();
    HideResizePanel();
}

void TzfBitmapEditor::Button5Click(TObject*) { HideResizePanel(); }

// ---------------------------------------------------------------- [SECTION] The entry point

bool zfEditBitmap(TzfBitmap& ABitmap)
{
    // The editor open before this one (an editor opened from an editor) is
    // the open one again afterwards, however this one ends.
    struct TRestore {
        TzfBitmapEditor* Previous = zfBitmapEditor;
        ~TRestore() { zfBitmapEditor = Previous; }
    } restore;
    std::unique_ptr<TzfBitmapEditor> editor(new TzfBitmapEditor(nullptr));
    zfBitmapEditor = editor.get();
    editor->AssignFromBitmap(&ABitmap);
    const bool ok = editor->ShowModal() == mrOk;
    if (ok) editor->AssignToBitmap(ABitmap);
    return ok;
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfDsgnBmp(TClassRegistry& ARegistry)
{
    using E = TzfBitmapEditor;
    auto c = ARegistry.AddClass<E, TForm>(u"TzfBitmapEditor");
    c.Field(u"zfScene1", &E::zfScene1);
    c.Field(u"Root1", &E::Root1);
    c.Field(u"Layout1", &E::Layout1);
    c.Field(u"Button1", &E::Button1);
    c.Field(u"btnSave", &E::btnSave);
    c.Field(u"btnOk", &E::btnOk);
    c.Field(u"Button2", &E::Button2);
    c.Field(u"editControl", &E::editControl);
    c.Field(u"Button3", &E::Button3);
    c.Field(u"cropButton", &E::cropButton);
    c.Field(u"labelScale", &E::labelScale);
    c.Field(u"trackScale", &E::trackScale);
    c.Field(u"btnFit", &E::btnFit);
    c.Field(u"btnOriginal", &E::btnOriginal);
    c.Field(u"btnResize", &E::btnResize);
    c.Field(u"btnPaste", &E::btnPaste);
    c.Field(u"Rectangle1", &E::Rectangle1);
    c.Field(u"ScrollBox1", &E::ScrollBox1);
    c.Field(u"Preview", &E::Preview);
    c.Field(u"resizeLayout", &E::resizeLayout);
    c.Field(u"newWidth", &E::newWidth);
    c.Field(u"newHeight", &E::newHeight);
    c.Field(u"Button4", &E::Button4);
    c.Field(u"Button5", &E::Button5);
    c.Method(u"FormCreate", &E::FormCreate);
    c.Method(u"FormDestroy", &E::FormDestroy);
    c.Method(u"Button1Click", &E::Button1Click);
    c.Method(u"btnSaveClick", &E::btnSaveClick);
    c.Method(u"btnOkClick", &E::btnOkClick);
    c.Method(u"Button2Click", &E::Button2Click);
    c.Method(u"btnPasteClick", &E::btnPasteClick);
    c.Method(u"cropButtonClick", &E::cropButtonClick);
    c.Method(u"trackScaleChange", &E::trackScaleChange);
    c.Method(u"trackScaleMouseDown", &E::trackScaleMouseDown);
    c.Method(u"btnFitClick", &E::btnFitClick);
    c.Method(u"btnOriginalClick", &E::btnOriginalClick);
    c.Method(u"Button3Click", &E::Button3Click);
    c.Method(u"btnResizeClick", &E::btnResizeClick);
    c.Method(u"Button4Click", &E::Button4Click);
    c.Method(u"Button5Click", &E::Button5Click);
    c.Method(u"newWidthChange", &E::newWidthChange);
    c.Method(u"newHeightChange", &E::newHeightChange);
    c.Method(u"PreviewPaint", &E::PreviewPaint);
}
