// zf_dsgn.cpp - the brush designer; see zf_dsgn.h.
//
// [SECTION] Helpers
// [SECTION] The designer form
//   showing a brush, listing an object's brushes, the solid, gradient, bitmap
//   and resource handlers, naming
// [SECTION] The dialog
// [SECTION] The entry points
// [SECTION] The colour button's hook
// [SECTION] Registration

#include "gui/design/zf_dsgn.h"

#include "framework/class_registry.h"
#include "framework/dialogs.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/design/zf_colors.h"
#include "gui/design/zf_dsgn_bmp.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Edits brushes through a form whose control handlers write straight into the brush FBrush points
// at, and wraps the same form in modal dialogs that work on copies. SetComp lists an object's
// brush properties and SetBrush loads one into the controls; from then on the solid, gradient,
// bitmap and resource handlers change it. FShowing is raised while controls are being filled, so
// that certain handlers do not write back. The shared designer lives in zfDesign: SelectInDesign
// creates it on demand, and closing or destroying it clears the pointer. TzfBrushDialog::Execute
// builds a form of its own, and the Show helpers copy the result back only after OK.
TzfBrushDesign* zfDesign = nullptr;

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// Colours are packed as alpha, red, green, blue from the top byte down. The mask picks the alpha,
// its complement the three colour bytes.
constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr double kPi = 3.14159265358979323846;

// Shift 24 gives alpha, 16 red, 8 green and 0 blue: 0xFF808080 shifted by 24 gives 255.
std::uint32_t ByteOf(TzfColor AColor, int AShift) { return (AColor >> AShift) & 0xFFu; }

// A number box's value as a colour byte: truncated, then its low byte.
std::uint32_t BoxByte(const TzfNumberBox& ABox)
{
    // The step through a signed 64-bit integer matters because converting a negative
    // floating-point value directly to an unsigned type is undefined. Values outside a byte wrap
    // instead of being clamped: 300 gives 44 and -1 gives 255.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(ABox.Value()))) & 0xFFu;
}

// The arguments come in the order of the boxes, with alpha last, while alpha goes into the top
// byte. Red 255, green 128, blue 0 and alpha 255 give 0xFFFF8000.
TzfColor BoxesColor(const TzfNumberBox& R, const TzfNumberBox& G, const TzfNumberBox& B, const TzfNumberBox& A)
{
    return (BoxByte(A) << 24) | (BoxByte(R) << 16) | (BoxByte(G) << 8) | BoxByte(B);
}

// The reverse of BoxesColor: splits the packed colour over the four number boxes and shows the
// whole of it as text.
void ShowColorInBoxes(TzfColor AColor, TzfNumberBox& R, TzfNumberBox& G, TzfNumberBox& B, TzfNumberBox& A,
                      TzfTextBox& AHex)
{
    R.SetValue(static_cast<float>(ByteOf(AColor, 16)));
    G.SetValue(static_cast<float>(ByteOf(AColor, 8)));
    B.SetValue(static_cast<float>(ByteOf(AColor, 0)));
    A.SetValue(static_cast<float>(ByteOf(AColor, 24)));
    AHex.SetText(zfColorToStr(AColor));
}

// The quad holds hue, saturation and luminance. Callers mask off the top byte of the result and
// put in the alpha they want to keep.
TzfColor QuadColor(const TzfColorQuad& AQuad) { return HSLtoRGB(AQuad.Hue(), AQuad.Sat(), AQuad.Lum()); }

// The stop the gradient editor edits; nullptr when its index is outside.
TzfGradientPoint* CurrentStop(const TzfGradientEdit& AEditor)
{
    // The index and the gradient are read afresh on each call, so callers hold no stop across
    // edits. They test for nullptr and then leave the stops alone.
    const int index = AEditor.CurrentPoint();
    TzfGradient* g = AEditor.Gradient();
    if (!g || index < 0 || index >= g->Points()->Count()) return nullptr;
    return g->Points()->GetPoint(index);
}

// The stretch that lets a diagonal line reach the corners of the area: the
// secant of the angle when it lies within 1..1.42, else 1.
double CornerStretch(double ACosine)
{
    // At 45 degrees the cosine is 0.7071 and the result 1.4142, just inside the limit. At 60
    // degrees the cosine gives 2, which is refused and becomes 1, but the sine gives 1.1547; that
    // is why gradAngleChange takes the larger of the two. The zero test keeps the division
    // defined.
    if (ACosine == 0) return 1;
    const double v = std::fabs(1 / ACosine);
    return v >= 1 && v <= 1.42 ? v : 1;
}

// A row of a list: a label with ACaption over the whole row, the row's
// LinkObject pointing at what it stands for.
TzfListBoxItem* AddListRow(TzfListBox& AList, TObject* ALink, const WideString& ACaption, float AHeight)
{
    // The list owns the row and the row owns its label, so callers need not free either.
    auto* item = new TzfListBoxItem(&AList);
    item->SetStored(false);
    item->SetHeight(AHeight);
    item->LinkObject = ALink;
    auto* label = new TzfLabel(item);
    label->SetStored(false);
    label->SetParent(item);
    label->SetAlign(TzfAlign::vaClient);
    // The label covers the row, so it lets the mouse through for clicks to reach the row itself.
    label->SetHitTest(false);
    // The lists are HUD lists: light text, read from the left.
    label->SetResource(u"hudlabelstyle");
    label->SetTextAlign(TzfTextAlign::zfTextAlignNear);
    label->Padding()->SetLeft(6);
    label->SetText(ACaption);
    // The row joins the list last, when its height, link and label are already in place.
    item->SetParent(&AList);
    return item;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] The designer form

TzfBrushDesign::TzfBrushDesign(TComponent* AOwner) : TForm(AOwner) { InitInheritedComponent(*this); }

TzfBrushDesign::~TzfBrushDesign()
{
    // The forms of modal dialogs are destroyed here too, and they must not clear the pointer to a
    // shared designer that is still open.
    if (zfDesign == this) zfDesign = nullptr;
    // Ends the notifications asked for by Follow, so neither component keeps a reference to a form
    // that is gone. A null field needs no test, since the cast inside Unfollow gives null for it.
    Unfollow(FComp);
    Unfollow(FSceneComponent);
    FComp = nullptr;
    FScene = nullptr;
    FSceneComponent = nullptr;
    FBrush = nullptr;
}

void TzfBrushDesign::Follow(TPersistent* AObject)
{
    // Only components can announce their removal, so null and other persistent objects are passed
    // over.
    if (auto* c = dynamic_cast<TComponent*>(AObject)) c->FreeNotification(this);
}

void TzfBrushDesign::Unfollow(TPersistent* AObject)
{
    if (auto* c = dynamic_cast<TComponent*>(AObject)) c->RemoveFreeNotification(this);
}

void TzfBrushDesign::SetScene(IzfScene* AScene)
{
    // The scene is followed through its component, because free notifications work between
    // components, not on the interface.
    TComponent* component = AScene ? AScene->GetComponent() : nullptr;
    // The same scene set again keeps its registration. SetComp stores the new FComp before it
    // calls this, so the test below compares the old scene with the object edited from now on.
    if (component != FSceneComponent) {
        // The edited object may be the scene itself: it stays followed.
        if (FSceneComponent && FSceneComponent != dynamic_cast<TComponent*>(FComp)) Unfollow(FSceneComponent);
        FSceneComponent = component;
        Follow(FSceneComponent);
    }
    FScene = AScene;
}

void TzfBrushDesign::Notification(TComponent* AComponent, TOperation AOperation)
{
    TForm::Notification(AComponent, AOperation);
    // There is no return after this block: the component going may be both the scene and the
    // edited object, and then the part below has to run as well.
    if (AOperation == TOperation::opRemove && AComponent && AComponent == FSceneComponent) {
        FScene = nullptr;
        FSceneComponent = nullptr;
    }
    if (AOperation != TOperation::opRemove || !AComponent || AComponent != dynamic_cast<TComponent*>(FComp)) return;
    // The brushes listed belong to the object that goes: nothing of it may
    // stay reachable from the form.
    FBrush = nullptr;
    // FComp is cleared before the copies and the rows go. Should emptying the list raise a
    // selection change, brushListChange stops at its FComp test and does not read a row's link to
    // a brush already freed.
    FComp = nullptr;
    FCopies.clear();
    // The removal can arrive while the form itself is being torn down, when the list may be
    // missing or half destroyed.
    if (brushList && !brushList->HasState(csDestroying)) brushList->Clear();
}

void TzfBrushDesign::RepaintComp()
{
    if (auto* visual = dynamic_cast<TzfVisualObject*>(FComp)) visual->Repaint();
}

// Shows ABrush on the tab of its style. The angle button shows the angle of
// the brush's gradient; while it does, its change is not written back, so
// looking at a brush leaves it as it was.
void TzfBrushDesign::SetBrush(TzfBrush* ABrush)
{
    // Set before any control is touched, so a handler raised while the controls are filled works
    // on the new brush and not on the one shown before. With nullptr the controls keep what they
    // show, and the handlers return at their FBrush test.
    FBrush = ABrush;
    if (!ABrush) return;
    TFlagScope showing(FShowing, true);
    auto selectTab = [this](TzfTabItem* ATab) {
        // A hidden tab keeps an old number that another tab may carry now.
        brushTabControl->SetItemIndex(ATab->Visible() ? ATab->Index() : -1);
    };
    switch (ABrush->Style()) {
    case TzfBrushStyle::zfBrushNone: selectTab(tabNone); break;
    case TzfBrushStyle::zfBrushSolid:
        solidPicker->SetColor(ABrush->Color());
        // The gradient editor is loaded for a solid brush too. Choosing the gradient tab later
        // writes the editor's gradient into the brush, and this makes it the brush's own instead
        // of one left from another brush.
        gradEditor->SetGradient(ABrush->Gradient());
        selectTab(tabSolid);
        break;
    case TzfBrushStyle::zfBrushGradient: {
        solidPicker->SetColor(ABrush->Color());
        gradEditor->SetGradient(ABrush->Gradient());
        TzfGradient* g = ABrush->Gradient();
        const bool linear = g->Style() == TzfGradientStyle::zfLinearGradient;
        gradKind->SetItemIndex(linear ? 0 : 1);
        // The angle is counter-clockwise while y grows downwards, hence the minus before the
        // arctangent. The arctangent covers only the right half, so a line running left is turned
        // by 180. From (0,1) to (1,0) dy/dx is -1 and the angle 45; from (1,0) to (0,1) the
        // quotient is the same, but dx is negative and the angle is -135.
        const double dx = double(g->StopPosition()->X()) - g->StartPosition()->X();
        const double dy = double(g->StopPosition()->Y()) - g->StartPosition()->Y();
        if (dx != 0) {
            double angle = -std::atan(dy / dx) * 180 / kPi;
            if (dx < 0) angle -= 180;
            gradAngle->SetValue(static_cast<float>(angle));
        }
        // A radial gradient has no direction to set, so the angle button shows for linear ones
        // only.
        gradAngle->SetVisible(linear);
        gradQuadChange(this);
        selectTab(tabGradient);
        break;
    }
    case TzfBrushStyle::zfBrushBitmap:
        selectTab(tabBitmap);
        if (TzfBitmap* bitmap = ABrush->Bitmap()->Bitmap()) bitmapImage->SetBitmap(bitmap);
        // The entries of the list have to stand in the order of TzfWrapMode's values, since the
        // enum value serves as the index here and tileModeListChange casts the index back.
        tileModeList->SetItemIndex(static_cast<int>(ABrush->Bitmap()->WrapMode()));
        break;
    case TzfBrushStyle::zfBrushResource:
        selectTab(tabRes);
        RebuildResourceList();
        break;
    // A visual brush has no tab, so the tab control stays as it was.
    case TzfBrushStyle::zfBrushVisual: break;
    }
    // The row of the brush shown is highlighted; a brush the list does not
    // hold (the dialog's own) highlights none.
    int row = -1;
    // The search ends at the first row linked to the brush, as the condition also tests row.
    for (int i = 0; i < brushList->GetCount() && row < 0; ++i) {
        TzfListBoxItem* item = brushList->ItemByIndex(i);
        if (item && item->LinkObject == ABrush) row = i;
    }
    if (brushList->ItemIndex() != row) brushList->SetItemIndex(row);
}

void TzfBrushDesign::SetComp(TPersistent* APersistent)
{
    // Setting the same object again skips only the change of notifications. The list and the
    // copies below are rebuilt all the same, which picks up brushes replaced in the meantime.
    if (APersistent != FComp) {
        // The scene's component stays followed while it is the scene.
        if (!FSceneComponent || dynamic_cast<TComponent*>(FComp) != FSceneComponent) Unfollow(FComp);
        FComp = APersistent;
        Follow(FComp);
    }
    // A scene is its own scene and an object brings the one it sits in. Anything else, nullptr
    // included, leaves FScene as it was.
    if (auto* scene = dynamic_cast<IzfScene*>(APersistent)) SetScene(scene);
    else if (auto* object = dynamic_cast<TzfObject*>(APersistent)) SetScene(object->GetScene());
    SetBrush(nullptr);
    // The rows go before the copies, because in copy mode each row links to one of them.
    brushList->Clear();
    FCopies.clear();
    // The height starts at 4 and grows by each row: three rows of 23 make 73.
    brushList->SetHeight(4);
    if (FComp) {
        // A class the registry does not know gives no info and so an empty list. The conditional
        // yields a temporary vector, which the range-for keeps alive for the whole loop.
        const TClassInfo* info = ClassRegistry().ClassOf(*FComp);
        bool first = true;
        for (const TPropInfo* p : info ? info->Properties() : std::vector<const TPropInfo*>{}) {
            // The declared class is compared by name, so a property declared with a class derived
            // from TzfBrush is not listed.
            if (p->Kind != TPropKind::pkObject || !p->ObjectClass() || p->ObjectClass()->Name() != u"TzfBrush") continue;
            const TPropValue value = p->Get(*FComp);
            // get_if answers nullptr when the value holds another type, and a property without a
            // brush is skipped below.
            const auto* object = std::get_if<TObject*>(&value);
            auto* brush = object ? dynamic_cast<TzfBrush*>(*object) : nullptr;
            if (!brush) continue;
            if (FEditCopies) {
                // A modal dialog edits copies, written back only on OK.
                FCopies.push_back({brush, std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF808080u)});
                // From here on the row and the form use the copy. Each copy is held by its own
                // unique_ptr, so its address stays good when FCopies grows and moves its pairs;
                // the raw pointers in the rows and in FBrush rely on that.
                FCopies.back().second->Assign(brush);
                brush = FCopies.back().second.get();
            }
            TzfListBoxItem* item = AddListRow(*brushList, brush, p->Name, 23);
            brushList->SetHeight(brushList->Height() + item->Height());
            // The first brush is shown at once, so selecting row 0 after the loop finds it already
            // in FBrush and brushListChange does not load it again.
            if (first) SetBrush(brush);
            first = false;
        }
    }
    brushList->SetItemIndex(0);
    // The form is as much taller as the list it shows now: the list shown
    // before gives its height back first.
    const std::int32_t listHeight = static_cast<std::int32_t>(zfRound(brushList->Height()));
    // Only the difference is added: going from a list of 27 to one of 73 makes the form 46 taller.
    // FListHeight starts at 0, so the first call adds the whole list.
    SetClientHeight(ClientRect().Bottom - ClientRect().Top - FListHeight + listHeight);
    FListHeight = listHeight;
}

void TzfBrushDesign::ApplyCopies()
{
    // When the edited object was freed while the dialog was open, Notification has cleared FComp
    // and the copies, and there is nothing left to write to.
    if (!FComp) return;
    for (const auto& [original, copy] : FCopies) original->Assign(copy.get());
    RepaintComp();
}

void TzfBrushDesign::brushListChange(TObject* ASender)
{
    // The sender has to be the row, not the list: the brush is taken from the row's LinkObject.
    auto* item = dynamic_cast<TzfListBoxItem*>(ASender);
    if (!FScene || !FComp || !item) return;
    auto* brush = dynamic_cast<TzfBrush*>(item->LinkObject);
    // Selecting the row of the brush being shown comes back here.
    if (brush && brush != FBrush) SetBrush(brush);
}

void TzfBrushDesign::brushTabControlChange(TObject*)
{
    if (!FBrush) return;
    // The control numbers its visible tabs only: the tab is found among them.
    TzfTabItem* tab = nullptr;
    // A hidden tab's number may equal that of a visible one, so visibility is tested first. With
    // no match the brush keeps its style.
    for (TzfTabItem* t : {tabNone, tabSolid, tabGradient, tabBitmap, tabRes})
        if (t->Visible() && t->Index() == brushTabControl->ItemIndex()) tab = t;
    if (!tab) return;
    if (tab == tabNone) FBrush->SetStyle(TzfBrushStyle::zfBrushNone);
    else if (tab == tabSolid) FBrush->SetStyle(TzfBrushStyle::zfBrushSolid);
    else if (tab == tabGradient) {
        FBrush->SetStyle(TzfBrushStyle::zfBrushGradient);
        gradQuadChange(this);
    } else if (tab == tabBitmap) FBrush->SetStyle(TzfBrushStyle::zfBrushBitmap);
    else FBrush->SetStyle(TzfBrushStyle::zfBrushResource);
    // The button is offered for solid, gradient and bitmap brushes only; an empty brush or one
    // already taken from a resource has no content of its own to turn into one.
    const bool makeRes = tab != tabRes && tab != tabNone;
    btnMakeRes->SetVisible(makeRes);
    if (!makeRes) RebuildResourceList();
}

// ---- solid colour

void TzfBrushDesign::solidQuadChange(TObject*)
{
    if (!FBrush) return;
    // The quad takes alpha as a fraction from 0 to 1: a byte of 128 becomes about 0.502.
    solidQuad->SetAlpha(static_cast<float>(ByteOf(FBrush->Color(), 24)) / 255.0f);
    if (!FBrush) return;
    // The quad decides the colour bytes only and the brush keeps its transparency. With a brush of
    // 0x80FF0000 and a quad on pure blue the result is 0x800000FF.
    const TzfColor color = (QuadColor(*solidQuad) & ~kAlphaMask) | (FBrush->Color() & kAlphaMask);
    FBrush->SetSolidColor(color);
    ShowColorInBoxes(color, *textSolidR, *textSolidG, *textSolidB, *textSolidA, *textSolidHex);
}

void TzfBrushDesign::textSolidRChange(TObject*)
{
    if (!FBrush) return;
    // All four boxes are read, so the result does not depend on which of them changed. Unlike the
    // quad, the boxes also set the alpha.
    const TzfColor color = BoxesColor(*textSolidR, *textSolidG, *textSolidB, *textSolidA);
    FBrush->SetSolidColor(color);
    solidPicker->SetColor(color);
}

void TzfBrushDesign::textSolidHexChange(TObject*)
{
    if (!FBrush) return;
    // The text replaces the whole colour, alpha included.
    const TzfColor color = zfStrToColor(textSolidHex->GetText());
    FBrush->SetSolidColor(color);
    solidPicker->SetColor(color);
}

// ---- gradient

void TzfBrushDesign::gradQuadChange(TObject*)
{
    if (!FBrush) return;
    // As with the solid quad, the stop takes the new colour bytes and keeps its own alpha.
    if (TzfGradientPoint* stop = CurrentStop(*gradEditor))
        stop->SetColorValue((QuadColor(*gradQuad) & ~kAlphaMask) | (stop->ColorValue() & kAlphaMask));
    FBrush->SetGradient(gradEditor->Gradient());
    // The boxes are filled from gradColorRect and not from the stop, so they are refreshed even
    // when no stop is current.
    ShowColorInBoxes(gradColorRect->Color(), *textGradR, *textGradG, *textGradB, *textGradA, *textGradHex);
    gradEditor->Repaint();
}

void TzfBrushDesign::gradEditorChange(TObject*)
{
    if (!FBrush) return;
    // The stop, kind and angle handlers change the gradient held by the editor and then call
    // UpdateGradient. This handler is where the editor's gradient is passed on to the brush.
    FBrush->SetGradient(gradEditor->Gradient());
}

void TzfBrushDesign::textGradRChange(TObject*)
{
    if (!FBrush) return;
    // The stop is changed inside the editor's gradient; the brush is not touched here.
    if (TzfGradientPoint* stop = CurrentStop(*gradEditor))
        stop->SetColorValue(BoxesColor(*textGradR, *textGradG, *textGradB, *textGradA));
    gradEditor->UpdateGradient();
}

void TzfBrushDesign::textGradHexChange(TObject*)
{
    if (!FBrush) return;
    if (TzfGradientPoint* stop = CurrentStop(*gradEditor)) stop->SetColorValue(zfStrToColor(textGradHex->GetText()));
    gradEditor->UpdateGradient();
}

void TzfBrushDesign::gradKindChange(TObject*)
{
    if (!FBrush) return;
    const int index = gradKind->ItemIndex();
    // Without a selection the index is -1 and the gradient keeps its kind. Entry 0 has to be
    // linear and entry 1 radial, the same order SetBrush uses to preselect one.
    if (index < 0 || index > 1) return;
    const auto style = index == 0 ? TzfGradientStyle::zfLinearGradient : TzfGradientStyle::zfRadialGradient;
    gradEditor->Gradient()->SetStyle(style);
    gradEditor->UpdateGradient();
    gradAngle->SetVisible(style == TzfGradientStyle::zfLinearGradient);
}

// The line runs through the centre at the angle, counter-clockwise from
// the right since y grows downwards.
void TzfBrushDesign::gradAngleChange(TObject*)
{
    if (!FBrush) return;
    const double degrees = gradAngle->Value();
    // The label is set before the FShowing test, so it follows the angle of a brush that is only
    // being shown, while the gradient points stay untouched.
    gradAngleLabel->SetText(IntToStr(static_cast<std::int64_t>(std::trunc(degrees))));
    if (FShowing) return;
    const double a = degrees * kPi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // k is half the length of the line in an area measured from 0 to 1. At 0 degrees k is 0.5 and
    // the line runs from (0, 0.5) to (1, 0.5). At 45 degrees k is 0.7071, c * k is 0.5, and it
    // runs from corner (0,1) to corner (1,0). At 60 degrees k is 0.577 and the line still reaches
    // the top and bottom edges, from about (0.21, 1) to (0.79, 0).
    const double k = std::max(CornerStretch(c), CornerStretch(s)) / 2;
    TzfGradient* g = gradEditor->Gradient();
    g->StartPosition()->SetPoint(zfPoint(static_cast<float>(0.5 - c * k), static_cast<float>(0.5 + s * k)));
    g->StopPosition()->SetPoint(zfPoint(static_cast<float>(0.5 + c * k), static_cast<float>(0.5 - s * k)));
    gradEditor->UpdateGradient();
}

// ---- bitmap

void TzfBrushDesign::btnSelectBitmapClick(TObject*)
{
    if (!FBrush) return;
    // The editor works on a local bitmap, so cancelling leaves the image and the brush as they
    // were. Without an image it starts from one pixel.
    TzfBitmap work(1, 1);
    if (bitmapImage->Bitmap()) work.Assign(bitmapImage->Bitmap());
    TLiveness self(this);
    const bool confirmed = zfEditBitmap(work);
    // The form may be freed while the editor is open. Alive is tested first because FBrush is a
    // member and must not be read from a freed form; the brush itself may also have been dropped
    // by Notification.
    if (!self.Alive() || !confirmed || !FBrush) return;
    bitmapImage->SetBitmap(&work);
    FBrush->Bitmap()->SetBitmap(&work);
    RepaintComp();
    bitmapImage->Repaint();
}

void TzfBrushDesign::tileModeListChange(TObject*)
{
    if (!FBrush) return;
    const int index = tileModeList->ItemIndex();
    // The upper bound is tied to zfWrapTileStretch, so a wrap mode added after it would be ignored
    // until this test is extended.
    if (index < 0 || index > static_cast<int>(TzfWrapMode::zfWrapTileStretch)) return;
    FBrush->Bitmap()->SetWrapMode(static_cast<TzfWrapMode>(index));
    RepaintComp();
}

// ---- resources

// Selecting the row of the brush's own resource only shows it: the brush
// is not copied over again.
void TzfBrushDesign::RebuildResourceList()
{
    if (!FScene || !FScene->GetRoot() || !FBrush) return;
    // FShowing makes resListChange return at once, so selecting a row at the end does not assign
    // the resource to the brush.
    TFlagScope rebuilding(FShowing, true);
    resList->Clear();
    std::vector<TzfObject*> objects;
    // Gathers the objects under the root into one flat list, from which the loop keeps the brush
    // objects.
    FScene->GetRoot()->AddObjectsToList(objects);
    int selected = -1;
    int count = 0;
    for (TzfObject* object : objects) {
        auto* resource = dynamic_cast<TzfBrushObject*>(object);
        if (!resource) continue;
        TzfListBoxItem* item = AddListRow(*resList, resource, resource->ResourceName(), 23);
        auto* swatch = new TzfRectangle(item);
        swatch->SetStored(false);
        swatch->SetParent(item);
        swatch->SetAlign(TzfAlign::vaLeft);
        swatch->SetWidth(30);
        swatch->SetHitTest(false);
        swatch->Padding()->SetRect(zfRect(2, 2, 2, 2));
        // The swatch refers to the brush object itself and is drawn with the resource style, so it
        // previews what the row stands for.
        swatch->Fill()->Resource()->SetResource(resource);
        swatch->Fill()->SetStyle(TzfBrushStyle::zfBrushResource);
        swatch->Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
        swatch->Stroke()->SetColor(u"#80FFFFFF");
        // count numbers the rows and not the objects: among a shape, brush A, a label and brush B,
        // B is row 1. If the brush uses none of them, selected stays -1 and no row is highlighted.
        if (FBrush->Resource()->Resource() == resource) selected = count;
        ++count;
    }
    resList->SetItemIndex(selected);
}

void TzfBrushDesign::resListChange(TObject* ASender)
{
    auto* item = dynamic_cast<TzfListBoxItem*>(ASender);
    if (FShowing || !FScene || !FScene->GetRoot() || !FBrush || !item) return;
    auto* resource = dynamic_cast<TzfBrushObject*>(item->LinkObject);
    if (!resource) return;
    // Assign comes first because it brings over the style and link of the resource's own brush;
    // set before it, the two lines below would be overwritten.
    FBrush->Assign(resource->Brush());
    FBrush->Resource()->SetResource(resource);
    FBrush->SetStyle(TzfBrushStyle::zfBrushResource);
}

// A name the platform refuses leaves nothing behind: the new brush object
// goes again and the refusal is raised.
void TzfBrushDesign::btnMakeResClick(TObject*)
{
    if (!FBrush || !FScene || !FScene->GetRoot()) return;
    WideString name = UniqueName(u"Brush");
    TLiveness self(this);
    const bool confirmed = InputQuery(u"New TzfBrushObject", u"Enter resource name:", name);
    // The prompt is modal, so the form, the brush or the scene may be gone when it returns. All
    // are tested again, the form first, since the others are its members.
    if (!self.Alive() || !confirmed || !FBrush || !FScene || !FScene->GetRoot()) return;
    // The new object belongs to the scene's owner and not to this form, so it outlives the
    // designer.
    auto* resource = new TzfBrushObject(FScene->GetOwner());
    try {
        resource->SetParent(FScene->GetRoot());
        resource->SetResourceName(name);
        resource->SetName(name);
    } catch (...) {
        delete resource;
        throw;
    }
    // Reached only when the name was accepted. The edited brush itself is not linked to the new
    // resource; it only appears in the list.
    resource->Brush()->Assign(FBrush);
    RebuildResourceList();
}

// ---- naming and closing

WideString TzfBrushDesign::UniqueName(WideStringView ABaseName)
{
    if (zfDesigner) {
        // The design hook needs the form being designed, which is found as the owner of the edited
        // component. An object that is no component, or has another kind of owner, falls through
        // to the counter.
        if (auto* component = dynamic_cast<TComponent*>(FComp))
            if (auto* form = dynamic_cast<TCustomForm*>(component->Owner()))
                return zfDesigner->UniqueName(form, ABaseName);
    }
    // The form's Tag serves as the counter and goes up with each request: with Tag at 0, the base
    // name Brush gives Brush1, then Brush2.
    SetTag(Tag() + 1);
    return WideString(ABaseName) + IntToStr(Tag());
}

void TzfBrushDesign::FormClose(TObject*, TCloseAction& AAction)
{
    // The form frees itself on closing. The shared pointer is cleared right away, so the next
    // SelectInDesign makes a new form instead of using one on its way out.
    AAction = TCloseAction::caFree;
    // A modal dialog closing leaves the shared designer where it is.
    if (zfDesign == this) zfDesign = nullptr;
}

// Empty, but it has to exist: it is registered by name for the form resource to bind.
void TzfBrushDesign::FormCreate(TObject*) {}

// Setting the modal result ends ShowModal, and Execute takes mrOk alone as confirmation.
void TzfBrushDesign::btnOKClick(TObject*) { SetModalResult(mrOk); }

void TzfBrushDesign::btnCancelClick(TObject*) { SetModalResult(mrCancel); }

// ---------------------------------------------------------------- [SECTION] The dialog

namespace {
TzfBrushDesignModalRunner& ModalRunner()
{
    // Built on first use, so it is ready even if called while other globals are being initialised.
    // It starts empty, which makes Execute use ShowModal.
    static TzfBrushDesignModalRunner runner;
    return runner;
}
} // namespace

TzfBrushDesignModalRunner SetBrushDesignModalRunner(TzfBrushDesignModalRunner ARunner)
{
    // The former runner is handed back so that the caller can put it in place again afterwards.
    return std::exchange(ModalRunner(), std::move(ARunner));
}

// The brush is made here and not replaced later, only assigned to, so the pointer from Brush()
// holds for the life of the dialog.
TzfBrushDialog::TzfBrushDialog(TComponent* AOwner)
    : TComponent(AOwner), FBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF808080u))
{
}

TzfBrushDialog::~TzfBrushDialog() = default;

void TzfBrushDialog::SetBrush(TzfBrush* ABrush) { FBrush->Assign(ABrush); }

bool TzfBrushDialog::Execute()
{
    std::unique_ptr<TzfBrushDesign> form(new TzfBrushDesign(Application));
    TzfBrushDesign& f = *form;
    // Has to come before SetComp, which reads the flag while it builds the list.
    f.SetEditCopies(true);
    f.brushList->SetVisible(FShowBrushList);
    if (Component) f.SetComp(Component);
    else f.brushList->SetVisible(false);
    // Hiding tabs renumbers the rest, so the selection is dropped first; SetBrush below picks the
    // right tab once the numbers are settled.
    f.brushTabControl->SetItemIndex(-1);
    const std::pair<TzfTabItem*, TzfBrushStyle> tabs[] = {
        {f.tabNone, TzfBrushStyle::zfBrushNone},         {f.tabSolid, TzfBrushStyle::zfBrushSolid},
        {f.tabGradient, TzfBrushStyle::zfBrushGradient}, {f.tabBitmap, TzfBrushStyle::zfBrushBitmap},
        {f.tabRes, TzfBrushStyle::zfBrushResource},
    };
    // With only the gradient bit set the mask is 4, so tabGradient alone stays visible.
    for (const auto& [tab, style] : tabs) tab->SetVisible((FShowStyles & zfBrushStyleBit(style)) != 0);
    f.brushTabControl->Realign();
    f.btnOK->SetVisible(true);
    f.btnCancel->SetVisible(true);
    f.HudWindow1->SetText(FTxtTitle);
    f.tabNone->SetText(FTxtNone);
    f.tabSolid->SetText(FTxtSolid);
    f.tabGradient->SetText(FTxtGradient);
    f.tabRes->SetText(FTxtResource);
    f.btnMakeRes->SetText(FTxtMakeResource);
    f.btnOK->SetText(FTxtOk);
    f.btnCancel->SetText(FTxtCancel);
    // Comes after the tabs are hidden, because it selects by their visible numbers. It also
    // replaces the brush that SetComp chose, so the dialog opens on its own brush.
    f.SetBrush(FBrush.get());
    f.makeResLayout->SetVisible(FShowMakeResource);
    f.dsgnRoot->SetHeight(f.dsgnRoot->Height() - 1);
    f.SetClientWidth(FDialogWidth);
    // Set after SetComp, which changes the client height by the size of the list, so that the
    // dialog's own size wins.
    f.SetClientHeight(FDialogHeight);
    f.SetLeft(FDialogLeft);
    f.SetTop(FDialogTop);
    TLiveness alive(&f);
    // A runner set through SetBrushDesignModalRunner takes the place of ShowModal and supplies the
    // result itself.
    const TModalResult result = ModalRunner() ? ModalRunner()(f) : f.ShowModal();
    // A handler may have freed the form already.
    if (!alive.Alive()) {
        // Giving up the pointer keeps unique_ptr from deleting the form a second time. The copies
        // went with the form, so this counts as not confirmed.
        form.release();
        return false;
    }
    // Writes the listed copies back. The dialog's own brush was edited in place, so callers use it
    // only when the result is true.
    if (result == mrOk) f.ApplyCopies();
    return result == mrOk;
}

// ---------------------------------------------------------------- [SECTION] The entry points

void SelectInDesign(TPersistent* AObject, TPersistent* APersistent)
{
    if (!zfDesign) zfDesign = new TzfBrushDesign(Application);
    if (!AObject) {
        zfDesign->SetComp(nullptr);
        zfDesign->SetBrush(nullptr);
    } else if (auto* brush = dynamic_cast<TzfBrush*>(AObject)) {
        // The order matters: SetComp selects the object's first brush, and SetBrush then moves to
        // the one asked for.
        zfDesign->SetComp(APersistent);
        zfDesign->SetBrush(brush);
    } else if (auto* object = dynamic_cast<TzfObject*>(AObject)) {
        zfDesign->SetComp(object);
        // Undoes SetComp's choice of the first brush: the list is filled, but the handlers change
        // nothing until a brush is chosen.
        zfDesign->SetBrush(nullptr);
    }
    zfDesign->Show();
}

void ShowBrushDialog(TzfBrush* ABrush, TzfBrushStyles AStyles, bool AShowBrushList)
{
    TzfBrushDialog dialog(nullptr);
    dialog.SetBrush(ABrush);
    dialog.SetShowStyles(AStyles);
    dialog.SetShowBrushList(AShowBrushList);
    if (dialog.Execute()) ABrush->Assign(dialog.Brush());
}

void ShowGradientDialog(TzfGradient* AGradient)
{
    TzfBrushDialog dialog(nullptr);
    // The style is set first so that Execute opens on the gradient tab, the only one left visible.
    dialog.Brush()->SetStyle(TzfBrushStyle::zfBrushGradient);
    dialog.Brush()->SetGradient(AGradient);
    dialog.SetShowStyles(zfBrushStyleBit(TzfBrushStyle::zfBrushGradient));
    dialog.SetShowBrushList(false);
    // Only the gradient is taken back; whatever else the dialog's brush holds is dropped with it.
    if (dialog.Execute()) AGradient->Assign(dialog.Brush()->Gradient());
}

WideString ShowColorDialog(const WideString& AColor)
{
    TzfBrushDialog dialog(nullptr);
    dialog.Brush()->SetStyle(TzfBrushStyle::zfBrushSolid);
    // The dialog's brush is solid, so Execute loads this colour into the solid picker when it
    // opens.
    dialog.Brush()->SetColor(AColor);
    dialog.SetShowStyles(zfBrushStyleBit(TzfBrushStyle::zfBrushSolid));
    dialog.SetShowBrushList(false);
    if (!dialog.Execute()) return {};
    return zfColorToStr(dialog.Brush()->Color());
}

// ---------------------------------------------------------------- [SECTION] The colour button's hook

namespace {
// Holds the hook that was in place before ours, to be put back on removal.
TzfColorButtonBrushHook PreviousHook;
bool HookInstalled = false;

TzfColorButtonAnswer ColorButtonBrushDialog(TzfColorButton& AButton, const WideString& AColor, TPoint ADialogPos)
{
    TzfBrushDialog dialog(nullptr);
    dialog.Brush()->SetStyle(TzfBrushStyle::zfBrushSolid);
    dialog.Brush()->SetColor(AColor);
    dialog.SetShowStyles(zfBrushStyleBit(TzfBrushStyle::zfBrushSolid));
    dialog.SetDialogLeft(ADialogPos.X);
    dialog.SetDialogTop(ADialogPos.Y);
    TLiveness button(&AButton);
    // The button's handler gets the dialog before it opens and can still adjust it. It may also
    // free the button, in which case no dialog is shown and a default answer is returned.
    AButton.OnDialogShowing(&AButton, &dialog);
    if (!button.Alive()) return {};
    TzfColorButtonAnswer answer;
    // The button is not touched after this point; the choice travels back in the answer alone.
    answer.Confirmed = dialog.Execute();
    if (answer.Confirmed) answer.Color = zfColorToStr(dialog.Brush()->Color());
    return answer;
}
} // namespace

void InstallZfBrushDialogHook(bool AOn)
{
    // Repeated calls with the same value do nothing. Without this test a second installation would
    // store our own hook as the previous one, and removal would then put it back.
    if (AOn == HookInstalled) return;
    HookInstalled = AOn;
    if (AOn) PreviousHook = SetColorButtonBrushHook(ColorButtonBrushDialog);
    else SetColorButtonBrushHook(std::exchange(PreviousHook, nullptr));
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfDsgn(TClassRegistry& ARegistry)
{
    using F = TzfBrushDesign;
    // The names given here are what the form resource is matched against, so a member renamed in
    // the class needs the same name in the resource.
    auto form = ARegistry.AddClass<F, TForm>(u"TzfBrushDesign");
    form.Field(u"zfBrushDesigner", &F::zfBrushDesigner);
    form.Field(u"dsgnRoot", &F::dsgnRoot);
    form.Field(u"HudWindow1", &F::HudWindow1);
    form.Field(u"brushList", &F::brushList);
    form.Field(u"brushTabControl", &F::brushTabControl);
    form.Field(u"tabNone", &F::tabNone);
    form.Field(u"tabSolid", &F::tabSolid);
    form.Field(u"tabGradient", &F::tabGradient);
    form.Field(u"tabBitmap", &F::tabBitmap);
    form.Field(u"tabRes", &F::tabRes);
    form.Field(u"panerRes", &F::panerRes);
    form.Field(u"resList", &F::resList);
    form.Field(u"panelGradient", &F::panelGradient);
    form.Field(u"gradQuad", &F::gradQuad);
    form.Field(u"gradPicker", &F::gradPicker);
    form.Field(u"gradCont", &F::gradCont);
    form.Field(u"textGradR", &F::textGradR);
    form.Field(u"textGradG", &F::textGradG);
    form.Field(u"textGradB", &F::textGradB);
    form.Field(u"textGradA", &F::textGradA);
    form.Field(u"textGradHex", &F::textGradHex);
    form.Field(u"gradColorRect", &F::gradColorRect);
    form.Field(u"gradEditor", &F::gradEditor);
    form.Field(u"gradKind", &F::gradKind);
    form.Field(u"gradAngle", &F::gradAngle);
    form.Field(u"gradAngleLabel", &F::gradAngleLabel);
    form.Field(u"panelBitmap", &F::panelBitmap);
    form.Field(u"bitmapImage", &F::bitmapImage);
    form.Field(u"btnSelectBitmap", &F::btnSelectBitmap);
    form.Field(u"tileModeList", &F::tileModeList);
    form.Field(u"panelSolid", &F::panelSolid);
    form.Field(u"solidQuad", &F::solidQuad);
    form.Field(u"solidPicker", &F::solidPicker);
    form.Field(u"solidCont", &F::solidCont);
    form.Field(u"textSolidR", &F::textSolidR);
    form.Field(u"textSolidG", &F::textSolidG);
    form.Field(u"textSolidB", &F::textSolidB);
    form.Field(u"textSolidA", &F::textSolidA);
    form.Field(u"textSolidHex", &F::textSolidHex);
    form.Field(u"solidColorRect", &F::solidColorRect);
    form.Field(u"btnCancel", &F::btnCancel);
    form.Field(u"btnOK", &F::btnOK);
    form.Field(u"makeResLayout", &F::makeResLayout);
    form.Field(u"btnMakeRes", &F::btnMakeRes);
    // Events in the form resource name their handlers as text, so a handler has to be registered
    // here to be bound.
    form.Method(u"FormClose", &F::FormClose);
    form.Method(u"FormCreate", &F::FormCreate);
    form.Method(u"brushListChange", &F::brushListChange);
    form.Method(u"brushTabControlChange", &F::brushTabControlChange);
    form.Method(u"solidQuadChange", &F::solidQuadChange);
    form.Method(u"textSolidRChange", &F::textSolidRChange);
    form.Method(u"textSolidHexChange", &F::textSolidHexChange);
    form.Method(u"gradQuadChange", &F::gradQuadChange);
    form.Method(u"gradEditorChange", &F::gradEditorChange);
    form.Method(u"textGradRChange", &F::textGradRChange);
    form.Method(u"textGradHexChange", &F::textGradHexChange);
    form.Method(u"gradKindChange", &F::gradKindChange);
    form.Method(u"gradAngleChange", &F::gradAngleChange);
    form.Method(u"btnSelectBitmapClick", &F::btnSelectBitmapClick);
    form.Method(u"tileModeListChange", &F::tileModeListChange);
    form.Method(u"resListChange", &F::resListChange);
    form.Method(u"btnMakeResClick", &F::btnMakeResClick);
    form.Method(u"btnOKClick", &F::btnOKClick);
    form.Method(u"btnCancelClick", &F::btnCancelClick);

    using D = TzfBrushDialog;
    auto dialog = ARegistry.AddClass<D, TComponent>(u"TzfBrushDialog");
    // Published as a set for streaming and the inspector, while the dialog keeps plain bits.
    dialog.Property(u"ShowStyles", &D::ShowStyleSet, &D::SetShowStyleSet, TzfBrushStyleInfo())
        .Default(TSet<TzfBrushStyle>::FromBits(kzfAllBrushStyles));
    dialog.Property(u"ShowBrushList", &D::ShowBrushList, &D::SetShowBrushList).Default(true);
    dialog.Property(u"ShowMakeResource", &D::ShowMakeResource, &D::SetShowMakeResource).Default(false);
    // A text equal to its default is not stored, so the text here has to match the member's
    // initial value in the class; otherwise a reloaded dialog would show a different one.
    dialog.Property(u"TxtTitle", &D::TxtTitle, &D::SetTxtTitle).StoredUnlessDefault(u"Brush Designer");
    dialog.Property(u"TxtNone", &D::TxtNone, &D::SetTxtNone).StoredUnlessDefault(u"None");
    dialog.Property(u"TxtSolid", &D::TxtSolid, &D::SetTxtSolid).StoredUnlessDefault(u"Solid");
    dialog.Property(u"TxtGradient", &D::TxtGradient, &D::SetTxtGradient).StoredUnlessDefault(u"Gradient");
    dialog.Property(u"TxtResource", &D::TxtResource, &D::SetTxtResource).StoredUnlessDefault(u"Resource");
    dialog.Property(u"TxtMakeResource", &D::TxtMakeResource, &D::SetTxtMakeResource)
        .StoredUnlessDefault(u"Make a resource");
    dialog.Property(u"TxtOk", &D::TxtOk, &D::SetTxtOk).StoredUnlessDefault(u"OK");
    dialog.Property(u"TxtCancel", &D::TxtCancel, &D::SetTxtCancel).StoredUnlessDefault(u"Cancel");
    // The numeric defaults follow the same rule: 330 and 360 are also the initial values of
    // FDialogWidth and FDialogHeight.
    dialog.Property(u"DialogWidth", &D::DialogWidth, &D::SetDialogWidth).Default(330);
    dialog.Property(u"DialogHeight", &D::DialogHeight, &D::SetDialogHeight).Default(360);
    dialog.Property(u"DialogLeft", &D::DialogLeft, &D::SetDialogLeft).Default(0);
    dialog.Property(u"DialogTop", &D::DialogTop, &D::SetDialogTop).Default(0);
}
