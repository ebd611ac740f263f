// zf_controls_glyphs.cpp - the buttons that carry a picture, a colour or a
// menu: bitmap and path glyphs laid out beside the text, the animated
// picture button, the self-painting state button, the colour button with
// its dialogs, the corner button and the popup button; and their
// registration.
//
// [SECTION] Shared helpers
// [SECTION] Glyph buttons
// [SECTION] Animated button
// [SECTION] State button
// [SECTION] Colour button
// [SECTION] Corner button
// [SECTION] Popup button
// [SECTION] Registration

#include "framework/dialogs.h"
#include "framework/menus.h"
#include "gui/controls/zf_actions.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_objects_internal.h"
#include "gui/core/zf_ani.h"

#include <cmath>
#include <limits>
#include <utility>

// ---------------------------------------------------------------- [SECTION] Shared helpers

namespace {

// Aligns a glyph holder to the side ALayout names, ASize across, with
// ASpacing on its side towards the text.
void LayOutGlyph(TzfVisualObject& AGlyph, TzfButtonLayout ALayout, float ASize, float ASpacing)
{
    // Only the side towards the text is changed for the four edge layouts, so callers set the
    // general padding first. With padding 2, spacing 6 and the glyph on the left, the right side
    // becomes 6 and the others stay 2.
    TzfBounds& padding = *AGlyph.Padding();
    switch (ALayout) {
    case TzfButtonLayout::zfGlyphLeft:
        AGlyph.SetAlign(TzfAlign::vaLeft);
        // Only the extent across the edge is set here; the other one is left to the alignment. A
        // size of 32 gives a left glyph a width of 32.
        AGlyph.SetWidth(ASize);
        padding.SetRight(ASpacing);
        break;
    case TzfButtonLayout::zfGlyphRight:
        AGlyph.SetAlign(TzfAlign::vaRight);
        AGlyph.SetWidth(ASize);
        padding.SetLeft(ASpacing);
        break;
    case TzfButtonLayout::zfGlyphTop:
        AGlyph.SetAlign(TzfAlign::vaTop);
        AGlyph.SetHeight(ASize);
        padding.SetBottom(ASpacing);
        break;
    case TzfButtonLayout::zfGlyphBottom:
        AGlyph.SetAlign(TzfAlign::vaBottom);
        AGlyph.SetHeight(ASize);
        padding.SetTop(ASpacing);
        break;
    // A centred glyph has no side towards the text, so it gets both dimensions and the spacing
    // replaces the padding all round.
    case TzfButtonLayout::zfGlyphCenter:
        AGlyph.SetAlign(TzfAlign::vaCenter);
        AGlyph.SetWidth(ASize);
        AGlyph.SetHeight(ASize);
        padding.SetRect(zfRect(ASpacing, ASpacing, ASpacing, ASpacing));
        break;
    }
}

void PadAllSides(TzfVisualObject& AObject, float AValue)
{
    AObject.Padding()->SetRect(zfRect(AValue, AValue, AValue, AValue));
}

// A whole screen pixel, halves to even; false for a value no screen has.
bool ScreenPixel(float AValue, int& APixel)
{
    // Infinity and NaN have no integer value, so they are turned away before rounding.
    if (!std::isfinite(AValue)) return false;
    // Rounding goes to 64 bits so that the range can be tested before narrowing: 3000000000 fits
    // here but not in an int, and is refused.
    const std::int64_t r = zfRound(AValue);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return false;
    APixel = static_cast<int>(r);
    return true;
}

// AObject's local point on the screen, in whole pixels; without a scene,
// its absolute point.
bool ScreenPoint(TzfVisualObject& AObject, const TzfPoint& ALocal, TPoint& AScreen)
{
    TzfPoint p = AObject.LocalToAbsolute(ALocal);
    if (IzfScene* scene = AObject.GetScene()) p = scene->LocalToScreen(p);
    // On failure AScreen may be partly written: a bad x leaves both fields alone, a bad y leaves
    // the new X in place. Callers therefore start from a point they can live with.
    return ScreenPixel(p.x, AScreen.X) && ScreenPixel(p.y, AScreen.Y);
}

// Alpha, red, green, blue becomes alpha, blue, green, red: the library's
// order to the system's and back.
TzfColor SwapRedBlue(TzfColor AColor)
{
    // Alpha and green stay while the outer two colour bytes change places: 0xFF112233 becomes
    // 0xFF332211. Applying it twice gives the first value back, which is why one function serves
    // both directions.
    return (AColor & 0xFF00FF00u) | ((AColor >> 16) & 0xFFu) | ((AColor & 0xFFu) << 16);
}

TzfColorButtonBrushHook& BrushHook()
{
    // Being local, the hook is constructed on first use, so it can be installed from another
    // file's static initialisation. It starts empty, and an empty hook sends the colour button to
    // the system's dialog.
    static TzfColorButtonBrushHook hook;
    return hook;
}

} // namespace

const TEnumInfo& TzfButtonLayoutInfo()
{
    // Built once and shared by the registrations of BitmapLayout and PathLayout.
    static const TEnumInfo info = TEnumInfo::Of<TzfButtonLayout>(u"TzfButtonLayout", {
        FW_ENUM_ENTRY(TzfButtonLayout, zfGlyphLeft),
        FW_ENUM_ENTRY(TzfButtonLayout, zfGlyphRight),
        FW_ENUM_ENTRY(TzfButtonLayout, zfGlyphTop),
        FW_ENUM_ENTRY(TzfButtonLayout, zfGlyphBottom),
        FW_ENUM_ENTRY(TzfButtonLayout, zfGlyphCenter),
    });
    return info;
}

// ---------------------------------------------------------------- [SECTION] Glyph buttons

TzfBitmapButton::TzfBitmapButton(TComponent* AOwner) : TzfBitmapButton(AOwner, TzfButtonLayout::zfGlyphLeft) {}

// A bitmap of 1 by 1 stands for no picture. ApplyStyle and ActionChange both test for that size,
// so a real picture has to be larger than one pixel.
TzfBitmapButton::TzfBitmapButton(TComponent* AOwner, TzfButtonLayout ALayout)
    : TzfCustomButton(AOwner), FBitmap(std::make_unique<TzfBitmap>(1, 1)), FBitmapLayout(ALayout)
{
    SetWidth(50);
    SetHeight(60);
    // A change inside the bitmap has to reach the style's image as well, which only ApplyStyle
    // does; the repaint alone would not pass it on.
    FBitmap->OnChanged = TNotifyEvent([this](TObject*) {
        Repaint();
        ApplyStyle();
    });
}

// The handler points to this button, so it is removed while the button is still whole.
TzfBitmapButton::~TzfBitmapButton() { FBitmap->OnChanged.Clear(); }

// The button's own bitmap object stays in place, and its change handler with it.
void TzfBitmapButton::SetBitmap(TzfBitmap* AValue) { FBitmap->Assign(AValue); }

void TzfBitmapButton::SetBitmapLayout(TzfButtonLayout AValue)
{
    if (FBitmapLayout == AValue) return;
    FBitmapLayout = AValue;
    ApplyStyle();
}

void TzfBitmapButton::SetBitmapSpacing(float AValue)
{
    if (FBitmapSpacing == AValue) return;
    FBitmapSpacing = AValue;
    // While the stream loads, the value is only stored and no style pass is spent on it.
    if (!HasState(csLoading)) ApplyStyle();
}

void TzfBitmapButton::SetBitmapSize(float AValue)
{
    if (FBitmapSize == AValue) return;
    FBitmapSize = AValue;
    if (!HasState(csLoading)) ApplyStyle();
}

void TzfBitmapButton::SetBitmapPadding(float AValue)
{
    if (FBitmapPadding == AValue) return;
    FBitmapPadding = AValue;
    if (!HasState(csLoading)) ApplyStyle();
}

void TzfBitmapButton::ApplyStyle()
{
    TLiveness self(this);
    TzfCustomButton::ApplyStyle();
    if (!self.Alive()) return;
    if (auto* image = dynamic_cast<TzfImage*>(FindResource(u"image"))) {
        image->SetBitmap(FBitmap.get());
        // The general padding goes first, because LayOutGlyph then overwrites the side towards the
        // text.
        PadAllSides(*image, FBitmapPadding);
        // The size is read from the image after the assignment, so the test below judges the
        // picture that the part really holds.
        const TzfBitmap& shown = *image->Bitmap();
        // Without a picture the image is taken out of the alignment, so it claims no room beside
        // the text.
        if (shown.Width() <= 1 || shown.Height() <= 1)
            image->SetAlign(TzfAlign::vaNone);
        else
            LayOutGlyph(*image, FBitmapLayout, FBitmapSize, FBitmapSpacing);
    }
    // The text gets the same padding as the glyph. The resource need not be visual, hence the
    // second test.
    if (TzfObject* text = FindResource(u"text"))
        if (TzfVisualObject* visual = text->GetVisual()) PadAllSides(*visual, FBitmapPadding);
}

void TzfBitmapButton::ActionChange(TObject* ASender, bool ACheckDefaults)
{
    TzfCustomButton::ActionChange(ASender, ACheckDefaults);
    auto* action = dynamic_cast<TCustomAction*>(ASender);
    // A picture the button already has takes precedence over the action's. This also means that
    // one taken from an action is kept when the action changes later.
    if (!action || FBitmap->Width() > 1 || !action->ActionList()) return;
    auto* images = dynamic_cast<TzfImageList*>(action->ActionList()->Images());
    if (!images) return;
    TzfBitmap* image = images->GetBitmap(action->ImageIndex());
    if (!image) return; // an index outside the list
    // The size is set before the picture, so that the style pass run by the bitmap's change
    // handler already uses the list's width. A list 16 wide gives a glyph size of 16.
    SetBitmapSize(static_cast<float>(images->Width()));
    FBitmap->Assign(image);
}

TzfToolButton::TzfToolButton(TComponent* AOwner) : TzfBitmapButton(AOwner, TzfButtonLayout::zfGlyphTop)
{
    // A tool button leaves the focus with the control being worked in.
    SetCanFocused(false);
}

TzfPathButton::TzfPathButton(TComponent* AOwner) : TzfPathButton(AOwner, TzfButtonLayout::zfGlyphLeft) {}

TzfPathButton::TzfPathButton(TComponent* AOwner, TzfButtonLayout ALayout)
    : TzfCustomButton(AOwner), FPath(std::make_unique<TzfPathData>()), FPathLayout(ALayout),
      FFill(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu)),
      FStroke(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u))
{
    SetWidth(50);
    SetHeight(60);
    // Path, fill and stroke share one handler, since a change in any of them has to be handed to
    // the style's parts again.
    const TNotifyEvent changed([this](TObject*) {
        Repaint();
        ApplyStyle();
    });
    FPath->OnChanged = changed;
    FFill->OnChanged = changed;
    FStroke->OnChanged = changed;
}

TzfPathButton::~TzfPathButton()
{
    // All three handlers point to this button and are cut before the members go.
    FPath->OnChanged.Clear();
    FFill->OnChanged.Clear();
    FStroke->OnChanged.Clear();
}

template <class V>
void TzfPathButton::Change(V& AField, V AValue)
{
    // An equal value costs no style pass, and while loading a new one is only stored. The setters
    // for size, spacing, padding and the stroke's details go through here.
    if (AField == AValue) return;
    AField = AValue;
    if (!HasState(csLoading)) ApplyStyle();
}

void TzfPathButton::SetPath(TzfPathData* AValue) { FPath->Assign(AValue); }
void TzfPathButton::SetFill(TzfBrush* AValue) { FFill->Assign(AValue); }
void TzfPathButton::SetStroke(TzfBrush* AValue) { FStroke->Assign(AValue); }

void TzfPathButton::SetPathLayout(TzfButtonLayout AValue)
{
    if (FPathLayout == AValue) return;
    FPathLayout = AValue;
    ApplyStyle();
}

void TzfPathButton::SetPathSize(float AValue) { Change(FPathSize, AValue); }
void TzfPathButton::SetPathSpacing(float AValue) { Change(FPathSpacing, AValue); }
void TzfPathButton::SetPathPadding(float AValue) { Change(FPathPadding, AValue); }
void TzfPathButton::SetStrokeThickness(float AValue) { Change(FStrokeThickness, AValue); }
void TzfPathButton::SetStrokeCap(TzfStrokeCap AValue) { Change(FStrokeCap, AValue); }
void TzfPathButton::SetStrokeDash(TzfStrokeDash AValue) { Change(FStrokeDash, AValue); }
void TzfPathButton::SetStrokeJoin(TzfStrokeJoin AValue) { Change(FStrokeJoin, AValue); }

void TzfPathButton::ApplyStyle()
{
    TLiveness self(this);
    TzfCustomButton::ApplyStyle();
    if (!self.Alive()) return;
    if (auto* path = dynamic_cast<TzfPath*>(FindResource(u"path"))) {
        // The style's "path" part gets both the shape and its look from the button, so values
        // given by the style for these are replaced.
        path->SetData(FPath.get());
        path->SetFill(FFill.get());
        path->SetStroke(FStroke.get());
        path->SetStrokeThickness(FStrokeThickness);
        path->SetStrokeCap(FStrokeCap);
        path->SetStrokeJoin(FStrokeJoin);
        path->SetStrokeDash(FStrokeDash);
    }
    // The part that draws and the part that is laid out are separate: "pathowner" takes the
    // alignment, size and padding, while "path" above holds the drawing.
    if (TzfObject* owner = FindResource(u"pathowner"))
        if (TzfVisualObject* holder = owner->GetVisual()) {
            PadAllSides(*holder, FPathPadding);
            // With an empty path the holder leaves the alignment and claims no room, as the bitmap
            // button does for a missing picture.
            if (FPath->IsEmpty())
                holder->SetAlign(TzfAlign::vaNone);
            else
                LayOutGlyph(*holder, FPathLayout, FPathSize, FPathSpacing);
        }
    if (TzfObject* text = FindResource(u"text"))
        if (TzfVisualObject* visual = text->GetVisual()) PadAllSides(*visual, FPathPadding);
}

TzfToolPathButton::TzfToolPathButton(TComponent* AOwner) : TzfPathButton(AOwner, TzfButtonLayout::zfGlyphTop)
{
    // As with the bitmap tool button, a click must not take the focus.
    SetCanFocused(false);
}

// ---------------------------------------------------------------- [SECTION] Animated button

TzfAnimatedButton::TzfAnimatedButton(TComponent* AOwner)
    : TzfButton(AOwner), FBitmap(std::make_unique<TzfBitmap>(1, 1)),
      FBitmapHovered(std::make_unique<TzfBitmap>(1, 1)), FBitmapClicked(std::make_unique<TzfBitmap>(1, 1)),
      FBitmapClickedHovered(std::make_unique<TzfBitmap>(1, 1))
{
    SetWidth(30);
    SetHeight(30);
    // Only the normal and the clicked picture are watched, because those are the two ApplyStyle
    // puts straight into the image. The hovered ones appear solely as ends of the animations.
    const TNotifyEvent changed([this](TObject*) {
        Repaint();
        ApplyStyle();
    });
    FBitmap->OnChanged = changed;
    FBitmapClicked->OnChanged = changed;
}

TzfAnimatedButton::~TzfAnimatedButton()
{
    // Just the two watched bitmaps carry a handler that points to this button.
    FBitmap->OnChanged.Clear();
    FBitmapClicked->OnChanged.Clear();
}

void TzfAnimatedButton::SetBitmap(TzfBitmap* AValue)
{
    FBitmap->Assign(AValue);
    // The animations are given their pictures again after each assignment, so that their ends
    // match the new content.
    AssignAnimations();
    Repaint();
}

void TzfAnimatedButton::SetBitmapHovered(TzfBitmap* AValue)
{
    FBitmapHovered->Assign(AValue);
    // No repaint is asked for here, since a hovered picture comes into view through an animation.
    AssignAnimations();
}

void TzfAnimatedButton::SetBitmapClicked(TzfBitmap* AValue)
{
    FBitmapClicked->Assign(AValue);
    AssignAnimations();
    Repaint();
}

void TzfAnimatedButton::SetBitmapClickedHovered(TzfBitmap* AValue)
{
    FBitmapClickedHovered->Assign(AValue);
    AssignAnimations();
}

// Gives the style's four animations their start picture, stop picture and trigger. It must run
// again whenever a picture or the pressed state changes, because the hover pair depends on both.
void TzfAnimatedButton::AssignAnimations()
{
    struct TAssignment {
        TzfBitmap* Start;
        TzfBitmap* Stop;
        const char16_t* Trigger;
    };
    TzfBitmap* normal = FBitmap.get();
    TzfBitmap* hovered = FBitmapHovered.get();
    TzfBitmap* clicked = FBitmapClicked.get();
    TzfBitmap* clickedHovered = FBitmapClickedHovered.get();
    // A pressed StaysPressed button hovers between its clicked pictures.
    const bool down = StaysPressed() && IsPressed();
    // The rows must keep the order of the names in ApplyStyle, as the same index picks the
    // animation and its row. For a button that stays pressed and is down, entering with the mouse
    // runs from the clicked to the clicked hovered picture, and leaving runs back.
    TAssignment table[kAnimCount] = {
        {down ? clicked : normal, down ? clickedHovered : hovered, u"IsMouseOver=true"},
        {down ? clickedHovered : hovered, down ? clicked : normal, u"IsMouseOver=false"},
        {hovered, clicked, u""},
        {clicked, hovered, u""},
    };
    // With StaysPressed the pressed state's trigger runs the click
    // animations; without it the button starts them itself.
    if (StaysPressed()) {
        // The mouse is over the button when it is clicked, so both ends are hovered pictures. The
        // triggers replace the empty ones above, which leave the start to RunClickAnimation.
        table[kClickOn] = {hovered, clickedHovered, u"IsPressed=true"};
        table[kClickOff] = {clickedHovered, hovered, u"IsPressed=false"};
    }
    for (int i = 0; i < kAnimCount; ++i) {
        TzfBitmapAnimation* anim = FAnim[i];
        // A style may leave out any of the animations, and an unstyled button has none.
        if (!anim) continue;
        anim->SetStartValue(table[i].Start);
        anim->SetStopValue(table[i].Stop);
        anim->SetTrigger(table[i].Trigger);
    }
}

// The caller must have checked that FAnim[AIndex] is not null. The others are stopped where they
// stand, so that a hover animation still under way does not compete with the click.
void TzfAnimatedButton::RunClickAnimation(int AIndex)
{
    for (int i = 0; i < kAnimCount; ++i)
        if (i != AIndex && FAnim[i]) FAnim[i]->StopAtCurrent();
    FAnim[AIndex]->Start();
}

void TzfAnimatedButton::SetIsPressed(bool AValue)
{
    TLiveness self(this);
    TzfButton::SetIsPressed(AValue);
    // The hover pair was chosen for the old state and has to be swapped. The inherited setter may
    // have destroyed the button, hence the test.
    if (self.Alive()) AssignAnimations();
}

void TzfAnimatedButton::Loaded()
{
    TzfButton::Loaded();
    // By now the pictures and StaysPressed have their loaded values, so the table is built from
    // the final state.
    AssignAnimations();
}

void TzfAnimatedButton::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    if (!StaysPressed() && FAnim[kClickOn]) {
        // The animation starts ahead of the inherited handling. It counts as a point where the
        // button may be destroyed, so the base class is called only after the test.
        RunClickAnimation(kClickOn);
        if (!self.Alive()) return;
    }
    TzfButton::MouseDown(AButton, AShift, X, Y);
    // The inherited press has just toggled the state, so the hover animations need the pictures of
    // the new one.
    if (self.Alive() && StaysPressed()) AssignAnimations();
}

void TzfAnimatedButton::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfButton::MouseUp(AButton, AShift, X, Y);
    // The release is handled first and the way back is animated only if the button is still there.
    // A button that stays pressed leaves this to its triggers.
    if (self.Alive() && !StaysPressed() && FAnim[kClickOff]) RunClickAnimation(kClickOff);
}

void TzfAnimatedButton::ApplyStyle()
{
    TLiveness self(this);
    TzfButton::ApplyStyle();
    if (!self.Alive()) return;
    FImage = dynamic_cast<TzfImage*>(FindResource(u"image"));
    // The image starts with the picture that fits the state, so a new style shows a pressed button
    // as pressed before any animation runs.
    if (FImage) FImage->SetBitmap(StaysPressed() && IsPressed() ? FBitmapClicked.get() : FBitmap.get());
    const char16_t* names[kAnimCount] = {u"animhoveron", u"animhoveroff", u"animclickon", u"animclickoff"};
    // These pointers are borrowed from the style and stay null for missing parts. FreeStyle drops
    // them, and the next ApplyStyle looks them up again.
    for (int i = 0; i < kAnimCount; ++i) FAnim[i] = dynamic_cast<TzfBitmapAnimation*>(FindResource(names[i]));
    // A designer sees the style's own animations.
    IzfScene* scene = GetScene();
    // A button without a scene counts as running, not as being designed.
    if (!scene || !scene->GetDesignTime()) AssignAnimations();
}

void TzfAnimatedButton::FreeStyle()
{
    // The borrowed pointers are dropped before the inherited call lets the style go, so that
    // nothing can reach a part through them afterwards.
    FImage = nullptr;
    for (TzfBitmapAnimation*& anim : FAnim) anim = nullptr;
    TzfButton::FreeStyle();
}

// ---------------------------------------------------------------- [SECTION] State button

TzfBitmapStateButton::TzfBitmapStateButton(TComponent* AOwner)
    : TzfCustomButton(AOwner), FBitmap(std::make_unique<TzfBitmap>(1, 1)),
      FBitmapDown(std::make_unique<TzfBitmap>(1, 1)), FBitmapHot(std::make_unique<TzfBitmap>(1, 1))
{
    SetWidth(64);
    SetHeight(64);
    FBitmap->OnChanged = TNotifyEvent([this](TObject*) { Repaint(); });
}

TzfBitmapStateButton::~TzfBitmapStateButton() { FBitmap->OnChanged.Clear(); }

void TzfBitmapStateButton::SetBitmap(TzfBitmap* AValue) { FBitmap->Assign(AValue); }
void TzfBitmapStateButton::SetBitmapHot(TzfBitmap* AValue) { FBitmapHot->Assign(AValue); }
void TzfBitmapStateButton::SetBitmapDown(TzfBitmap* AValue) { FBitmapDown->Assign(AValue); }

void TzfBitmapStateButton::StartTriggerAnimation(TzfObject* AInstance, std::string_view ATrigger)
{
    TLiveness self(this);
    TzfCustomButton::StartTriggerAnimation(AInstance, ATrigger);
    // This button draws itself, so no style part shows the press. PressedTriggered arrives here by
    // way of zfTrigger, and the repaint makes Paint choose its picture again.
    if (self.Alive() && ATrigger.find("IsPressed") != std::string_view::npos) Repaint();
}

void TzfBitmapStateButton::MouseEnter()
{
    TLiveness self(this);
    TzfCustomButton::MouseEnter();
    // Paint chooses by IsMouseOver, so entering and leaving both need a repaint.
    if (self.Alive()) Repaint();
}

void TzfBitmapStateButton::MouseLeave()
{
    TLiveness self(this);
    TzfCustomButton::MouseLeave();
    if (self.Alive()) Repaint();
}

void TzfBitmapStateButton::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    // Pressed comes before hovered: a button held down under the mouse shows the down picture.
    TzfBitmap* state = IsPressed() ? FBitmapDown.get() : IsMouseOver() ? FBitmapHot.get() : FBitmap.get();
    // A bitmap may stand for another one; that one is then measured and drawn in its place.
    TzfBitmap* linked = state->GetBitmap();
    TzfBitmap& b = linked ? *linked : *state;
    const TzfRect source = zfRect(0, 0, static_cast<float>(b.Width()), static_cast<float>(b.Height()));
    const TzfRect local = GetLocalRect();
    TzfRect dest = source;
    // A result above 1 means the picture is larger than the button, and dest then holds the
    // reduced rectangle.
    const bool scaled = zfFitRect(dest, local) > 1;
    if (!scaled) {
        // A picture no larger than the button keeps its own size.
        dest = source;
        // A picture of 32 by 32 in a button of 64 by 64 is drawn unscaled with its corner at 16,
        // 16.
        zfRectCenter(dest, local);
    }
    // The last argument is true only for a picture drawn at its own size.
    canvas->DrawBitmap(b, source, dest, GetAbsoluteOpacity(), !scaled);
}

// ---------------------------------------------------------------- [SECTION] Colour button

TzfColorButtonBrushHook SetColorButtonBrushHook(TzfColorButtonBrushHook AHook)
{
    // The previous hook is returned, so a caller can put it back later. Installing an empty one
    // brings back the system's dialog.
    return std::exchange(BrushHook(), std::move(AHook));
}

// Opaque black, written as text with alpha first.
TzfColorButton::TzfColorButton(TComponent* AOwner) : TzfCustomButton(AOwner), FColor(u"#FF000000")
{
    SetWidth(80);
    SetHeight(22);
    SetAutoTranslate(false);
}

TzfColorButton::~TzfColorButton() = default;

void TzfColorButton::SetColor(const WideString& AValue)
{
    FColor = AValue;
    // Without a style there is no fill to colour; FColor keeps the value and ApplyStyle passes it
    // on.
    if (FFill) FFill->Fill()->SetColor(AValue);
    // Listeners are told on each call, even for an unchanged colour, but not while loading. A
    // handler may destroy the button, so this stays the last step and callers test for it
    // afterwards.
    if (!HasState(csLoading)) OnChange(this);
}

void TzfColorButton::ApplyStyle()
{
    TLiveness self(this);
    TzfCustomButton::ApplyStyle();
    if (!self.Alive()) return;
    // The new part shows the colour; nothing changed, so nobody is told.
    FFill = dynamic_cast<TzfShape*>(FindResource(u"fill"));
    if (FFill) FFill->Fill()->SetColor(FColor);
}

void TzfColorButton::FreeStyle()
{
    // SetColor writes through this pointer, so it is cleared before the style goes.
    FFill = nullptr;
    TzfCustomButton::FreeStyle();
}

// The result says whether the button still exists, not whether a colour was chosen.
bool TzfColorButton::ExecuteStandardDialog()
{
    TLiveness self(this);
    TColorDialog dialog(nullptr);
    // The system's order: 0x00BBGGRR, without alpha.
    dialog.Color = static_cast<TColor>(SwapRedBlue(zfStrToColor(FColor)) & 0x00FFFFFFu);
    // The handler receives the dialog before it opens and can still adjust it.
    OnDialogShowing(this, &dialog);
    if (!self.Alive()) return false;
    if (dialog.Execute()) {
        // The way back: a dialog colour of 0x00332211 becomes 0x00112233 and, with alpha added,
        // 0xFF112233. The system's colour carries no alpha, so a confirmed choice is fully opaque
        // even if the old colour was not.
        SetColor(zfColorToStr(SwapRedBlue(static_cast<TzfColor>(dialog.Color) & 0x00FFFFFFu) | 0xFF000000u));
        if (!self.Alive()) return false;
    }
    // Closing is reported after a cancelled dialog too, and after SetColor if there was a choice.
    OnDialogClosing(this);
    return self.Alive();
}

// Without the brush dialog installed, the system's colour dialog edits the
// colour: the controls never depend on the design-time editors.
void TzfColorButton::Click()
{
    TLiveness self(this);
    TzfCustomButton::Click();
    if (!self.Alive()) return;
    // A copy is taken, so the hook being run stays valid even if another is installed meanwhile.
    const TzfColorButtonBrushHook hook = BrushHook();
    if (FUseStandardDialog || !hook) {
        ExecuteStandardDialog();
        return;
    }
    TPoint place{0, 0};
    // The dialog is offered a place 10 left of the button and 10 above its lower edge: at a height
    // of 22 that is the local point -10, 12. The result is not needed, as place already holds
    // zeros to fall back on.
    ScreenPoint(*this, zfPoint(-10, Height() - 10), place);
    const TzfColorButtonAnswer answer = hook(*this, FColor, place);
    // The button may be gone once the hook returns, so the answer is used only after this test.
    if (!self.Alive()) return;
    if (answer.Confirmed) {
        SetColor(answer.Color);
        if (!self.Alive()) return;
    }
    OnDialogClosing(this);
}

// ---------------------------------------------------------------- [SECTION] Corner button

TzfCornerButton::TzfCornerButton(TComponent* AOwner) : TzfCustomButton(AOwner), FCorners(AllCorners)
{
    SetWidth(80);
    SetHeight(22);
}

template <class V>
void TzfCornerButton::Change(V& AField, V AValue)
{
    // An equal value is dropped here; a new one goes to the style at once.
    if (AField == AValue) return;
    AField = AValue;
    ApplyStyle();
}

void TzfCornerButton::SetxRadius(float AValue) { Change(FxRadius, AValue); }
void TzfCornerButton::SetyRadius(float AValue) { Change(FyRadius, AValue); }
void TzfCornerButton::SetCorners(TzfCorners AValue) { Change(FCorners, AValue); }
// Registration uses this to write Corners to the stream only when at least one corner differs from
// the constructor's full set.
bool TzfCornerButton::IsCornersStored() const { return FCorners != AllCorners; }
void TzfCornerButton::SetCornerType(TzfCornerType AValue) { Change(FCornerType, AValue); }

void TzfCornerButton::ApplyStyle()
{
    TLiveness self(this);
    TzfCustomButton::ApplyStyle();
    if (!self.Alive()) return;
    // The corner settings act only on a TzfRectangle of this name; in a style without one they are
    // merely kept.
    if (auto* background = dynamic_cast<TzfRectangle*>(FindResource(u"Background"))) {
        background->SetCornerType(FCornerType);
        background->SetCorners(FCorners);
        background->SetxRadius(FxRadius);
        background->SetyRadius(FyRadius);
    }
}

// ---------------------------------------------------------------- [SECTION] Popup button

TzfPopupButton::TzfPopupButton(TComponent* AOwner) : TzfButton(AOwner)
{
    SetWidth(80);
    SetHeight(22);
}

TzfPopupButton::~TzfPopupButton()
{
    // The button must leave the menu's notification list, or the menu would later notify a button
    // that no longer exists.
    if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
}

void TzfPopupButton::SetPopupMenu(TPopupMenu* AValue)
{
    if (FPopupMenu == AValue) return;
    // The old menu is released before the new one is registered, so the button is listed with the
    // current menu alone. Either may be null.
    if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
    FPopupMenu = AValue;
    if (FPopupMenu) FreeNotification(FPopupMenu);
}

void TzfPopupButton::Click()
{
    TLiveness self(this);
    TzfButton::Click();
    // FPopupMenu is a member and may also have been changed by the click, so it is read only after
    // the inherited call and the test for life.
    if (!self.Alive() || !FPopupMenu || !GetScene()) return;
    TPoint corner{0, 0};
    // The menu opens at the lower left corner: for a height of 22, local point 0, 22. If that is
    // no valid screen pixel, no menu opens.
    if (ScreenPoint(*this, zfPoint(0, Height()), corner)) FPopupMenu->Popup(corner.X, corner.Y);
}

void TzfPopupButton::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfButton::Notification(AComponent, AOperation);
    // The menu belongs to someone else and may be destroyed first. Clearing the pointer keeps the
    // next click from opening a dead menu.
    if (AOperation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfControlsGlyphs(TClassRegistry& ARegistry)
{
    using C = TzfCustomButton;
    using B = TzfBitmapButton;
    auto bitmap = ARegistry.AddClass<B, C>(u"TzfBitmapButton", u"Buttons");
    bitmap.SubObject(u"Bitmap", &B::Bitmap, &B::SetBitmap);
    // A stated default must match what the constructor sets. A value equal to the default is left
    // out of the stream, and on loading the constructor's value stands in for it.
    bitmap.Property(u"BitmapLayout", &B::BitmapLayout, &B::SetBitmapLayout, TzfButtonLayoutInfo())
        .Default(TzfButtonLayout::zfGlyphLeft);
    bitmap.Property(u"BitmapSpacing", &B::BitmapSpacing, &B::SetBitmapSpacing);
    bitmap.Property(u"BitmapSize", &B::BitmapSize, &B::SetBitmapSize);
    bitmap.Property(u"BitmapPadding", &B::BitmapPadding, &B::SetBitmapPadding);

    auto tool = ARegistry.AddClass<TzfToolButton, B>(u"TzfToolButton", u"Tool and Status");
    // The tool button's constructor differs from its base in these two values, so the inherited
    // defaults are replaced to match.
    tool.Override<bool>(u"CanFocused").Default(false);
    tool.Override<TzfButtonLayout>(u"BitmapLayout").Default(TzfButtonLayout::zfGlyphTop);

    using P = TzfPathButton;
    auto path = ARegistry.AddClass<P, C>(u"TzfPathButton", u"Buttons");
    path.SubObject(u"Path", &P::Path, &P::SetPath);
    path.Property(u"PathLayout", &P::PathLayout, &P::SetPathLayout, TzfButtonLayoutInfo())
        .Default(TzfButtonLayout::zfGlyphLeft);
    path.Property(u"PathSpacing", &P::PathSpacing, &P::SetPathSpacing);
    path.Property(u"PathSize", &P::PathSize, &P::SetPathSize);
    path.Property(u"PathPadding", &P::PathPadding, &P::SetPathPadding);
    // The published names PathFill and PathStroke differ from the setters behind them; streams and
    // styles depend on the published ones.
    path.SubObject(u"PathFill", &P::PathFill, &P::SetFill);
    path.SubObject(u"PathStroke", &P::PathStroke, &P::SetStroke);
    path.Property(u"PathStrokeThickness", &P::PathStrokeThickness, &P::SetStrokeThickness).StoredUnlessDefault(1);
    path.Property(u"PathStrokeCap", &P::PathStrokeCap, &P::SetStrokeCap, TzfStrokeCapInfo())
        .Default(TzfStrokeCap::zfCapFlat);
    path.Property(u"PathStrokeDash", &P::PathStrokeDash, &P::SetStrokeDash, TzfStrokeDashInfo())
        .Default(TzfStrokeDash::zfDashSolid);
    path.Property(u"PathStrokeJoin", &P::PathStrokeJoin, &P::SetStrokeJoin, TzfStrokeJoinInfo())
        .Default(TzfStrokeJoin::zfJoinMiter);

    auto toolPath = ARegistry.AddClass<TzfToolPathButton, P>(u"TzfToolPathButton", u"Tool and Status");
    // Again the two values that the derived constructor changes.
    toolPath.Override<bool>(u"CanFocused").Default(false);
    toolPath.Override<TzfButtonLayout>(u"PathLayout").Default(TzfButtonLayout::zfGlyphTop);

    using A = TzfAnimatedButton;
    auto animated = ARegistry.AddClass<A, TzfButton>(u"TzfAnimatedButton", u"Buttons");
    animated.SubObject(u"Bitmap", &A::Bitmap, &A::SetBitmap);
    animated.SubObject(u"BitmapHovered", &A::BitmapHovered, &A::SetBitmapHovered);
    animated.SubObject(u"BitmapClicked", &A::BitmapClicked, &A::SetBitmapClicked);
    animated.SubObject(u"BitmapClickedHovered", &A::BitmapClickedHovered, &A::SetBitmapClickedHovered);

    using S = TzfBitmapStateButton;
    auto state = ARegistry.AddClass<S, C>(u"TzfBitmapStateButton", u"Buttons");
    state.SubObject(u"Bitmap", &S::Bitmap, &S::SetBitmap);
    state.SubObject(u"BitmapHot", &S::BitmapHot, &S::SetBitmapHot);
    state.SubObject(u"BitmapDown", &S::BitmapDown, &S::SetBitmapDown);

    using K = TzfColorButton;
    auto color = ARegistry.AddClass<K, C>(u"TzfColorButton", u"Buttons");
    // The colour button switches translation off in its constructor, so false becomes the value
    // that need not be stored.
    color.Override<bool>(u"AutoTranslate").Default(false);
    color.Property(u"Color", &K::Color, &K::SetColor);
    // The constructor's value is the stream's default, so that a saved
    // button reloads as it was saved.
    color.Property(u"UseStandardDialog", &K::UseStandardDialog, &K::SetUseStandardDialog).Default(false);
    color.Event(u"OnChange", &K::OnChange);
    color.Event(u"OnDialogShowing", &K::OnDialogShowing);
    color.Event(u"OnDialogClosing", &K::OnDialogClosing);

    using R = TzfCornerButton;
    auto corner = ARegistry.AddClass<R, C>(u"TzfCornerButton", u"Buttons");
    corner.Property(u"xRadius", &R::xRadius, &R::SetxRadius);
    corner.Property(u"yRadius", &R::yRadius, &R::SetyRadius);
    corner.Property(u"Corners", &R::Corners, &R::SetCorners, TzfCornerInfo())
        .StoredWhen([](const R& A) { return A.IsCornersStored(); });
    corner.Property(u"CornerType", &R::CornerType, &R::SetCornerType, TzfCornerTypeInfo())
        .Default(TzfCornerType::zfCornerRound);
    // Adds no properties of its own and streams exactly as the corner button does.
    ARegistry.AddClass<TzfHudCornerButton, R>(u"TzfHudCornerButton", u"HUD");

    auto popup = ARegistry.AddClass<TzfPopupButton, TzfButton>(u"TzfPopupButton", u"Buttons");
    // The property refers to a menu and does not own it, so it goes through SetPopupMenu, which
    // arranges the free notification.
    popup.Property(u"PopupMenu", &TzfPopupButton::PopupMenu, &TzfPopupButton::SetPopupMenu);
}
