// zf_controls_others.cpp - the splitter that resizes its aligned sibling,
// the expander with its content container, the self-painting busy
// indicator, the angle dial and the image picker.
//
// [SECTION] Helpers
// [SECTION] TzfSplitter
// [SECTION] TzfExpander
// [SECTION] TzfAniIndicator
// [SECTION] TzfAngleButton
// [SECTION] TzfImageControl
// [SECTION] Registration

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

#include "framework/dialogs.h"
#include "framework/filer.h"
#include "framework/ident_maps.h"
#include "framework/paths.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene_canvas.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// The aligns that dock a control to the left or right side. A splitter with one of them drags
// along X and changes its sibling's width.
bool IsHorizontalAlign(TzfAlign A)
{
    return A == TzfAlign::vaLeft || A == TzfAlign::vaRight || A == TzfAlign::vaMostLeft || A == TzfAlign::vaMostRight;
}

// The outermost variants count as well, so a splitter at the top also takes a sibling aligned
// vaMostTop as its candidate.
bool IsVerticalAlign(TzfAlign A)
{
    return A == TzfAlign::vaTop || A == TzfAlign::vaBottom || A == TzfAlign::vaMostTop || A == TzfAlign::vaMostBottom;
}

// The sides where the sibling lies before the splitter: its far edge moves.
bool SiblingBefore(TzfAlign A) { return A == TzfAlign::vaTop || A == TzfAlign::vaLeft || A == TzfAlign::vaMostLeft; }

// The patterns the image codec reads ("*.png;*.bmp"); "" without a codec.
WideString CodecFileTypes()
{
    // The empty list makes DragOver refuse files, because no extension can be found in it.
    if (!DefaultFilterClass) return WideString();
    return DefaultFilterClass->Create()->GetFileTypes();
}

} // namespace

// ---------------------------------------------------------------- [SECTION] TzfSplitter

TzfSplitter::TzfSplitter(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(5);
    SetHeight(50);
    SetAutoCapture(true);
    // Goes through this class's SetAlign, which sets the matching cursor too; the defaults in the
    // registration repeat both values.
    SetAlign(TzfAlign::vaLeft);
}

// A splitter destroyed in the middle of a drag still has its free notification registered with the
// sibling; this withdraws it.
TzfSplitter::~TzfSplitter() { SetResizeControl(nullptr); }

bool TzfSplitter::Horizontal() const { return IsHorizontalAlign(Align()); }

void TzfSplitter::SetShowGrip(bool AValue)
{
    if (AValue == FShowGrip) return;
    FShowGrip = AValue;
    // Running the style step again is what shows or hides the grip; the grip's visibility is set
    // nowhere else.
    ApplyStyle();
}

// Each call overwrites the cursor, even when the alignment stays the same, so a cursor of one's
// own has to be set after the alignment.
void TzfSplitter::SetAlign(TzfAlign AValue)
{
    TzfControl::SetAlign(AValue);
    const bool vertical = AValue == TzfAlign::vaTop || AValue == TzfAlign::vaBottom;
    SetCursor(vertical ? crVSplit : crHSplit);
}

void TzfSplitter::ApplyStyle()
{
    TzfControl::ApplyStyle();
    if (TzfObject* grip = FindResource(u"grip"))
        if (TzfVisualObject* visual = grip->GetVisual()) visual->SetVisible(FShowGrip);
}

// The sibling is not owned: a handler that frees it during a drag must not
// leave the splitter resizing freed memory.
void TzfSplitter::SetResizeControl(TzfVisualObject* AValue)
{
    if (AValue == FResizeControl) return;
    // The registration with the old sibling goes before the pointer is replaced, so at most one
    // sibling holds a notification. Passing nullptr simply lets go of it, which is how a drag
    // ends.
    if (FResizeControl) FResizeControl->RemoveFreeNotification(this);
    FResizeControl = AValue;
    if (FResizeControl) FResizeControl->FreeNotification(this);
}

void TzfSplitter::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    // Only the pointer is cleared, not FPressed: the drag formally goes on, but MouseMove does
    // nothing without a sibling.
    if (AOperation == TOperation::opRemove && AComponent == FResizeControl) FResizeControl = nullptr;
}

// Finds the sibling to resize by probing a point one unit beyond the splitter's edge, on the side
// it is aligned to. A vaLeft splitter at (100, 0) probes (99, 0) and so hits a sibling covering 0
// .. 100; a vaRight one at x 200 with width 5 probes x 206. The first child in parent order that
// contains the point wins; nullptr without a parent, a hit or a suitable alignment.
TzfVisualObject* TzfSplitter::FindResizeControl()
{
    TzfObject* parent = Parent();
    if (!parent) return nullptr;
    const TzfPoint at = Position()->GetPoint();
    TzfPoint probe;
    switch (Align()) {
    case TzfAlign::vaTop: probe = zfPoint(at.x, at.y - 1); break;
    case TzfAlign::vaLeft:
    case TzfAlign::vaMostLeft: probe = zfPoint(at.x - 1, at.y); break;
    case TzfAlign::vaRight:
    case TzfAlign::vaMostRight: probe = zfPoint(at.x + Width() + 1, at.y); break;
    case TzfAlign::vaBottom: probe = zfPoint(at.x, at.y + Height() + 1); break;
    default: return nullptr;
    }
    const bool horizontal = Horizontal();
    const bool before = SiblingBefore(Align());
    for (int i = 0; i < parent->GetChildrenCount(); ++i) {
        TzfVisualObject* candidate = parent->GetChild(i) ? parent->GetChild(i)->GetVisual() : nullptr;
        if (!candidate || candidate == this || candidate->Locked() || !candidate->Visible()) continue;
        // The neighbour must be docked along the same axis. One that fills the remaining space may
        // touch the splitter too, but it is never the one whose size is set.
        if (horizontal ? !IsHorizontalAlign(candidate->Align()) : !IsVerticalAlign(candidate->Align())) continue;
        TzfRect r = candidate->GetParentedRect();
        // A sibling sized down to nothing can still be found and pulled
        // open again.
        if (zfRectWidth(r) == 0) (before ? r.left : r.right) += before ? -1 : 1;
        // Each direction is widened on the side the probe comes from: a left sibling collapsed to
        // 100 .. 100 becomes 99 .. 100, which reaches the probe at 99. Only the local rectangle
        // changes, not the sibling.
        if (zfRectHeight(r) == 0) (before ? r.top : r.bottom) += before ? -1 : 1;
        if (zfPtInRect(probe, r)) return candidate;
    }
    return nullptr;
}

// The largest size the sibling may take while FMinSize stays free in the parent. Every child
// docked along the axis is subtracted, the splitter and the sibling included, and the sibling's
// own size is then added back. With a parent 400 wide, no margins or paddings, FMinSize 20, a
// sibling of 100 and a splitter of 5: 400 - 20 - 100 - 5 + 100 = 375, and 375 + 5 leaves 20. Gives
// 0 without a visual parent or a sibling.
float TzfSplitter::ComputeMaxSize()
{
    TzfObject* parentObject = Parent();
    TzfVisualObject* parent = parentObject ? parentObject->GetVisual() : nullptr;
    if (!parent || !FResizeControl) return 0;
    const bool horizontal = Horizontal();
    float room = horizontal ? parent->Width() - FMinSize - parent->Margins()->Left() - parent->Margins()->Right()
                            : parent->Height() - FMinSize - parent->Margins()->Top() - parent->Margins()->Bottom();
    for (int i = 0; i < parent->GetChildrenCount(); ++i) {
        TzfVisualObject* child = parent->GetChild(i) ? parent->GetChild(i)->GetVisual() : nullptr;
        if (!child) continue;
        if (horizontal && IsHorizontalAlign(child->Align()))
            room -= child->Width() + child->Padding()->Left() + child->Padding()->Right();
        else if (!horizontal && (child->Align() == TzfAlign::vaTop || child->Align() == TzfAlign::vaBottom))
            room -= child->Height() + child->Padding()->Top() + child->Padding()->Bottom();
    }
    return room + (horizontal ? FResizeControl->Width() : FResizeControl->Height());
}

// Turns a pointer position into the sibling's new size and the offset that goes with it;
// FResizeControl must be set. The size builds on the sibling's present size while FPressPoint
// stays put, which adds up because X and Y count from the splitter, and the splitter moves along
// with the sibling. Pressed at x 2 and moved to 12, a left sibling of 100 becomes 110, and after
// the layout the pointer is at 2 again.
void TzfSplitter::ComputeSplit(float X, float Y, float& ASize, float& AOffset)
{
    float d = Horizontal() ? X - FPressPoint.x : Y - FPressPoint.y;
    float proposed = 0;
    switch (Align()) {
    case TzfAlign::vaTop: proposed = FResizeControl->Height() + d; break;
    case TzfAlign::vaLeft:
    case TzfAlign::vaMostLeft: proposed = FResizeControl->Width() + d; break;
    case TzfAlign::vaRight:
    case TzfAlign::vaMostRight: proposed = FResizeControl->Width() - d; break;
    case TzfAlign::vaBottom: proposed = FResizeControl->Height() - d; break;
    default: break;
    }
    float size = proposed;
    if (size < FMinSize) size = FMinSize;
    else if (size > FMaxSize) size = FMaxSize;
    // Where the size was clamped, the offset is cut back by the same amount. With FMinSize 20 and
    // a sibling 100 wide, a left one dragged by -90 proposes 10 and gets 20, so the offset becomes
    // -80; a right one dragged by 90 gets 20 as well, and the offset becomes 80.
    if (size != proposed) d += SiblingBefore(Align()) ? size - proposed : proposed - size;
    ASize = size;
    AOffset = d;
}

void TzfSplitter::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    // The inherited call can run handlers that free the splitter, so no member is touched before
    // the liveness check. The other mouse methods here keep to the same order.
    TLiveness self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    FPressed = true;
    FPressPoint = zfPoint(X, Y);
    // Looked up afresh at each press, since the layout may have changed. It has to come before
    // ComputeMaxSize and ComputeSplit, which both read FResizeControl.
    SetResizeControl(FindResizeControl());
    if (!FResizeControl) return;
    // Each drag starts from the sibling's size now: the size an earlier
    // drag left must not be skipped as if just applied.
    FLastSize = Horizontal() ? FResizeControl->Width() : FResizeControl->Height();
    // Worked out once per press and used for the whole drag. A MaxSize set from outside is
    // therefore overwritten by the next press that finds a sibling.
    FMaxSize = ComputeMaxSize();
    ComputeSplit(X, Y, FSplitSize, FSplitOffset);
}

void TzfSplitter::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !FPressed || !FResizeControl) return;
    float size = 0;
    float offset = 0;
    ComputeSplit(X, Y, size, offset);
    // ComputeSplit gives FMaxSize for a size above it, even when there is so little room that
    // FMaxSize lies below FMinSize. Here the minimum wins.
    if (size <= FMinSize) size = FMinSize;
    FSplitSize = size;
    FSplitOffset = offset;
    // Pointer moves that leave the size as it was, such as those beyond a limit, neither lay out
    // the parent again nor fire OnSplitChange.
    if (FSplitSize == FLastSize) return;
    TzfVisualObject& sibling = *FResizeControl;
    switch (Align()) {
    case TzfAlign::vaTop: sibling.SetHeight(FSplitSize); break;
    case TzfAlign::vaLeft:
    case TzfAlign::vaMostLeft: sibling.SetWidth(FSplitSize); break;
    case TzfAlign::vaRight:
    case TzfAlign::vaMostRight:
        // The far edge has to stay where it is, so the near edge moves by the difference. At X 200
        // and width 100, a new width of 80 gives X = 200 + 100 - 80 = 220, and the right edge
        // remains at 300. This reads the old width, so it must run before SetWidth.
        sibling.Position()->SetX(sibling.Position()->X() + sibling.Width() - FSplitSize);
        sibling.SetWidth(FSplitSize);
        break;
    case TzfAlign::vaBottom:
        sibling.Position()->SetY(sibling.Position()->Y() + sibling.Height() - FSplitSize);
        sibling.SetHeight(FSplitSize);
        break;
    default: break;
    }
    // Resizing the sibling can lay out the parent and run handlers; if one of them freed the
    // splitter, its fields are gone.
    if (!self.Alive()) return;
    FLastSize = FSplitSize;
    // Comes last, with all fields up to date, because the handler may free the splitter.
    OnSplitChange(this);
}

void TzfSplitter::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    // Any button's release ends the drag, not just the left one's.
    FPressed = false;
    SetResizeControl(nullptr);
}

// The capture can go without a button release. Ending the drag here as MouseUp does keeps a later
// move, with no button held, from resizing the sibling.
void TzfSplitter::CaptureLost()
{
    TLiveness self(this);
    TzfControl::CaptureLost();
    if (!self.Alive()) return;
    FPressed = false;
    SetResizeControl(nullptr);
}

void TzfSplitter::Paint()
{
    TzfControl::Paint();
    TzfCanvas* canvas = GetCanvas();
    if (canvas && zfShowsDesignFrame(*this)) zfDrawDesignFrame(*this, *canvas);
}

// ---------------------------------------------------------------- [SECTION] TzfExpander

TzfExpander::TzfExpander(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(130);
    SetHeight(130);
    SetAutoTranslate(true);
    auto* content = new TzfContent(this);
    FContent = content;
    content->SetParent(this);
    content->SetClipChildren(false);
    content->SetHitTest(false);
    content->SetLocked(true);
    // The content is not streamed as a child. DefineProperties writes its height as ContentSize
    // instead, and the children put into it reach it again through AddObject.
    content->SetStored(false);
    // Realign takes this padding as the content's top, so it sets the height of the strip left for
    // the header.
    content->Padding()->SetTop(25);
    content->SetBounds(0, 0, Width(), Height());
    // Below its top padding from the start, as every later layout puts it,
    // so that a fresh expander streams the content size it keeps.
    Realign();
}

TzfExpander::~TzfExpander()
{
    // The inherited destruction frees the children, the content among them.
    FContent = nullptr;
    FButton = nullptr;
    FCheckBox = nullptr;
}

void TzfExpander::DefineProperties(TFiler& AFiler)
{
    TzfTextControl::DefineProperties(AFiler);
    // The height needs a property of its own because a collapsed expander's height is only its
    // button's; expanding again adds the content's height to that. It travels as text, hence the
    // conversion on reading.
    AFiler.DefineProperty(
        u"ContentSize",
        [this](TReader& AReader) {
            const WideString text = AReader.ReadString();
            // A size that is no number, or no finite one, leaves the
            // content as it is.
            float size = 0;
            try {
                size = zfStrToFloat(text);
            } catch (const Exception&) {
                return;
            }
            if (std::isfinite(size) && FContent) FContent->SetHeight(size);
        },
        [this](TWriter& AWriter) { AWriter.WriteString(zfFloatToStr(FContent ? FContent->Height() : 0)); },
        FContent != nullptr);
}

// Whatever is added to the expander lands in the content, so that it collapses with it. The
// content itself and the style object must become direct children, as must anything added before
// the content exists. The test of AObject keeps a nullptr from matching a style object that is not
// there yet.
void TzfExpander::AddObject(TzfObject* AObject)
{
    if (!FContent || AObject == FContent || (AObject && AObject == StyleObject())) {
        TzfTextControl::AddObject(AObject);
        return;
    }
    FContent->AddObject(AObject);
}

// Collapses or expands by changing the expander's own height and the content's visibility. With a
// button 25 high and a content of 105, expanding gives 130 and collapsing gives 25. A style
// without a button leaves the height alone.
void TzfExpander::SetIsExpanded(bool AValue)
{
    if (AValue == FIsExpanded) return;
    TLiveness self(this);
    // The new height is reckoned from the style's button, so the style has to be there first;
    // applying it can free the expander.
    if (!StyleObject()) ApplyResource();
    if (!self.Alive()) return;
    // Set before any height changes, because Realign tests it. While it is false Realign leaves
    // the content alone, and so the content keeps its full height through the collapse for the
    // next expansion.
    FIsExpanded = AValue;
    if (AValue) {
        FContent->SetVisible(true);
        if (FButton) SetHeight(FButton->Height() + FContent->Height());
        Repaint();
    } else {
        // Asked for before the height shrinks, so that the area about to be uncovered is redrawn
        // too.
        Repaint();
        FContent->SetVisible(false);
        if (FButton) SetHeight(FButton->Height());
    }
    StartTriggerAnimation(this, "IsExpanded");
    if (self.Alive() && FButton) FButton->StartTriggerAnimation(this, "IsExpanded");
}

// Without a check box in the style, the state and the content's enabling still change, but
// OnCheckChange does not fire. With one, CheckBoxChange runs from the call below and finds
// FIsChecked already equal.
void TzfExpander::SetIsChecked(bool AValue)
{
    if (AValue == FIsChecked) return;
    FIsChecked = AValue;
    FContent->SetEnabled(AValue);
    // The box reports back through CheckBoxChange, which fires
    // OnCheckChange.
    if (FCheckBox) FCheckBox->SetIsChecked(AValue);
}

void TzfExpander::SetShowCheck(bool AValue)
{
    if (AValue == FShowCheck) return;
    FShowCheck = AValue;
    if (FCheckBox) FCheckBox->SetVisible(AValue);
}

// Takes the state from the box, whether a click or SetIsChecked changed it. The field is written
// directly, as the box already shows the value and needs no call back.
void TzfExpander::CheckBoxChange(TObject*)
{
    if (!FCheckBox) return;
    FIsChecked = FCheckBox->IsChecked();
    FContent->SetEnabled(FIsChecked);
    OnCheckChange(this);
}

void TzfExpander::ButtonClick(TObject*) { SetIsExpanded(!FIsExpanded); }

// Lets the designer open and close the expander, where a click does not have to reach the style's
// button.
void TzfExpander::DesignClick()
{
    TLiveness self(this);
    TzfTextControl::DesignClick();
    if (self.Alive()) SetIsExpanded(!FIsExpanded);
}

// Gives the content all the room below its top padding: an expander of 130 by 130 with a padding
// of 25 has a content of 130 by 105 at y 25. During loading it holds still, so that a content
// height read from the stream is not overwritten.
void TzfExpander::Realign()
{
    TzfTextControl::Realign();
    if (HasState(csLoading) || FRealigning || !FIsExpanded || !FContent) return;
    // Setting the content's bounds can lead back into this method; the flag ends that inner call
    // at once.
    FRealigning = true;
    const float top = FContent->Padding()->Top();
    FContent->SetBounds(0, top, Width(), Height() - top);
    FRealigning = false;
}

// The parts are looked up in the style object only: the content's children
// may carry the same names.
void TzfExpander::ApplyStyle()
{
    TLiveness self(this);
    TzfTextControl::ApplyStyle();
    TzfVisualObject* style = self.Alive() ? StyleObject() : nullptr;
    if (!style) return;
    FCheckBox = dynamic_cast<TzfCheckBox*>(style->FindResource(u"checkbox"));
    if (FCheckBox) {
        // The box is brought to the expander's state with its handler detached, since taking over
        // a style is no change to report. The handler is bound only afterwards.
        FCheckBox->OnChange.Clear();
        FCheckBox->SetVisible(FShowCheck);
        FCheckBox->SetIsChecked(FIsChecked);
        if (!self.Alive()) return;
        // The box is tested again because a handler run by the calls above may have dropped the
        // style, and FreeStyle then cleared the pointer.
        if (FCheckBox) FCheckBox->OnChange = TNotifyEvent([this](TObject* ASender) { CheckBoxChange(ASender); });
    }
    FButton = dynamic_cast<TzfCustomButton*>(style->FindResource(u"button"));
    if (FButton) {
        FButton->OnClick = TNotifyEvent([this](TObject* ASender) { ButtonClick(ASender); });
        // The button needs its own style before the trigger starts, as the animations that turn
        // its arrow or the like would live in there.
        FButton->ApplyResource();
        if (!self.Alive() || !FButton) return;
        // The expander is passed as the instance, so the button's animations follow the expander's
        // IsExpanded rather than a property of the button.
        FButton->StartTriggerAnimation(this, "IsExpanded");
        if (!self.Alive() || !FButton) return;
        FButton->SetCanFocused(false);
    }
    StartTriggerAnimation(this, "IsExpanded");
}

void TzfExpander::FreeStyle()
{
    TzfTextControl::FreeStyle();
    // Both pointers lead into the style, which the inherited call has given up. The setters test
    // them for nullptr and just keep the values until ApplyStyle hands them to the next style.
    FButton = nullptr;
    FCheckBox = nullptr;
}

// ---------------------------------------------------------------- [SECTION] TzfAniIndicator

const TEnumInfo& TzfAniIndicatorStyleInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfAniIndicatorStyle>(u"TzfAniIndicatorStyle", {
        FW_ENUM_ENTRY(TzfAniIndicatorStyle, zfAniIndicatorLine),
        FW_ENUM_ENTRY(TzfAniIndicatorStyle, zfAniIndicatorCircle),
    });
    return info;
}

TzfAniIndicator::TzfAniIndicator(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(50);
    SetHeight(50);
    // The rotator draws nothing of its own; it carries the RotateAngle that the animation changes
    // and that Paint reads as a clock.
    auto* rotator = new TzfVisualObject(this);
    FRotator = rotator;
    rotator->SetParent(this);
    rotator->SetAlign(TzfAlign::vaContents);
    rotator->SetLocked(true);
    rotator->SetHitTest(false);
    rotator->SetStored(false);
    auto* animation = new TzfFloatAnimation(this);
    FAnimation = animation;
    animation->SetStored(false);
    animation->SetPropertyName(u"RotateAngle");
    animation->SetStartValue(0);
    // The highlight repeats every 30 degrees, so one loop of the animation holds twelve rounds of
    // it, and 360 meets 0 without a jump.
    animation->SetStopValue(360);
    animation->SetDuration(10);
    animation->SetLoop(true);
    // The parent is the object whose RotateAngle the animation drives, so this must be the rotator
    // and not the indicator.
    animation->SetParent(rotator);
}

TzfAniIndicator::~TzfAniIndicator()
{
    // Both are children, freed with the indicator.
    FAnimation = nullptr;
    FRotator = nullptr;
}

void TzfAniIndicator::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    if (AValue) FAnimation->Start();
    else FAnimation->Stop();
    // The highlight goes with the rotation.
    Repaint();
}

void TzfAniIndicator::SetStyle(TzfAniIndicatorStyle AValue)
{
    if (AValue == FStyle) return;
    FStyle = AValue;
    Repaint();
}

// The highlight's strength for mark AMark of ACount (the divisor the
// marks are spread by) at the clock's angle AClock: 1 on the mark the
// highlight is at, fading over the 30 degrees behind it.
static float HighlightFactor(int AClock, int AMark, int ADivisor)
{
    // The clock angle at which the highlight reaches this mark. Mark 3 of 12 has lead 7: at clock
    // 7 the factor is 1, at 22 it is 0.5, and at 6, just before the highlight arrives, it is 1/30.
    const int lead = static_cast<int>(std::trunc(static_cast<double>(AMark) / ADivisor * 30));
    // In C++ the remainder of a negative number is negative; adding 30 and taking it again brings
    // k into 0 .. 29 for any clock. Clock -40 with lead 7 gives -17, then 13.
    const int k = ((AClock - lead + 30) % 30 + 30) % 30;
    return 1 - static_cast<float>(k) / 30;
}

void TzfAniIndicator::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const float w = Width();
    const float h = Height();
    float r = std::min(w, h) / 2;
    const float d = r / 3.7f;
    // The radius is drawn in by d so that marks stay inside the control. At 50 by 50, r is 25 and
    // d about 6.76, which leaves 18.24; a dot of radius d centred there just touches the edge.
    r -= d;
    const int clock = static_cast<int>(std::trunc(FRotator->RotateAngle()));
    const float opacity = GetAbsoluteOpacity();
    constexpr TzfColor kGrey = 0xFFBABABAu;
    constexpr TzfColor kDark = 0xFF000000u;
    constexpr double kDegree = 3.14159265358979323846 / 180;
    if (FStyle == TzfAniIndicatorStyle::zfAniIndicatorLine) {
        canvas->Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
        canvas->SetStrokeThickness(d / 2);
        for (int i = 0; i < 12; ++i) {
            const double a = 30.0 * i * kDegree;
            const float c = static_cast<float>(std::cos(a));
            const float s = static_cast<float>(std::sin(a));
            const TzfPoint p1 = zfPoint(c * r + w / 2, s * r + h / 2);
            const TzfPoint p2 = zfPoint(c * r / 2 + w / 2, s * r / 2 + h / 2);
            canvas->Stroke()->SetSolidColor(kGrey);
            canvas->DrawLine(p1, p2, opacity);
            // A disabled indicator shows the grey marks alone. Otherwise black goes over the grey,
            // as opaque as the highlight is strong at this mark.
            if (!FEnabled) continue;
            canvas->Stroke()->SetSolidColor(kDark);
            canvas->DrawLine(p1, p2, HighlightFactor(clock, i, 12) * opacity);
        }
    } else if (FStyle == TzfAniIndicatorStyle::zfAniIndicatorCircle) {
        canvas->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
        canvas->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
        // With the divisor 7 the leads run 0, 4, 8, 12, 17, 21, 25, 30. The last one equals 0
        // within the 30 degree round, so dot 7 and its neighbour dot 0 light up together.
        for (int i = 0; i < 8; ++i) {
            const double a = 45.0 * i * kDegree;
            const TzfPoint m = zfPoint(static_cast<float>(std::cos(a)) * r + w / 2,
                                       static_cast<float>(std::sin(a)) * r + h / 2);
            const TzfRect dot = zfRect(m.x - d, m.y - d, m.x + d, m.y + d);
            canvas->Fill()->SetSolidColor(kGrey);
            canvas->FillEllipse(dot, opacity);
            if (!FEnabled) continue;
            canvas->Fill()->SetSolidColor(kDark);
            // Eight dots spread by seven: the last two highlights meet.
            canvas->FillEllipse(dot, HighlightFactor(clock, i, 7) * opacity);
        }
    }
}

// ---------------------------------------------------------------- [SECTION] TzfAngleButton

TzfAngleButton::TzfAngleButton(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(30);
    SetHeight(30);
    // Keeps the moves coming while the pointer is outside the small dial, so a drag can go on at
    // any distance.
    SetAutoCapture(true);
}

TzfAngleButton::~TzfAngleButton() = default;

// Without a tick in the style there is nothing to turn, and the control is repainted instead.
void TzfAngleButton::TurnTick()
{
    TzfObject* tick = FindResource(u"tick");
    if (TzfVisualObject* visual = tick ? tick->GetVisual() : nullptr) visual->SetRotateAngle(-FValue);
    else Repaint();
}

void TzfAngleButton::RefreshTexts()
{
    // Only the text is rounded to whole degrees; FValue keeps its fraction.
    const WideString text = IntToStr(zfRound(FValue)) + u"\u00B0";
    if (auto* track = dynamic_cast<TzfText*>(FindResource(u"tracktext"))) {
        track->SetVisible(false);
        track->SetText(text);
        track->SetOpacity(FPressed && !FTracking ? 1 : 0);
    }
    if (auto* value = dynamic_cast<TzfText*>(FindResource(u"text"))) {
        value->SetVisible(FShowValue);
        value->SetText(text);
        value->SetOpacity(FShowValue ? 1 : 0);
    }
}

void TzfAngleButton::SetValue(float AValue)
{
    // Snaps to the nearest multiple of FFrequency: with 15, a value of 52 becomes 3 * 15 = 45.
    // This comes before the comparison, so a drag within one step changes and reports nothing. A
    // frequency of 0 turns the snapping off.
    if (FFrequency != 0) AValue = static_cast<float>(zfRound(AValue / FFrequency)) * FFrequency;
    if (AValue == FValue) return;
    FValue = AValue;
    TurnTick();
    RefreshTexts();
    TLiveness self(this);
    if (BindingObjectCount() > 0) ToBindingObjects();
    // While the button is held without Tracking, the report is left to MouseUp. The bound objects
    // above are updated at every change all the same.
    if (self.Alive() && !(FPressed && !FTracking)) OnChange(this);
}

void TzfAngleButton::SetShowValue(bool AValue)
{
    if (AValue == FShowValue) return;
    FShowValue = AValue;
    RefreshTexts();
    Repaint();
}

void TzfAngleButton::ApplyStyle()
{
    TLiveness self(this);
    TzfControl::ApplyStyle();
    if (!self.Alive()) return;
    // A newly applied style knows nothing of the value, so its tick and texts are set from it
    // here.
    TurnTick();
    RefreshTexts();
}

Variant TzfAngleButton::GetData() { return Variant(static_cast<double>(FValue)); }

void TzfAngleButton::SetData(const Variant& AValue)
{
    // A method pointer becomes the OnChange handler; anything else is taken as the value, where a
    // text that is no number counts as 0.
    if (!zfBindNotify(OnChange, AValue)) SetValue(zfVariantToFloat(AValue));
}

void TzfAngleButton::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    FPressed = true;
    FOldPos = zfPoint(X, Y);
    // MouseUp compares against this to tell whether the drag changed anything. The press alone
    // does not turn the dial; the first move does.
    FSaveValue = FValue;
    RefreshTexts();
}

// The angle is that of the pointer seen from the centre against the axis
// to the right: negative below it on screen, so the value grows
// counter-clockwise and the tick, turned by -Value, follows the pointer.
void TzfAngleButton::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !FPressed || !AShift.Contains(TShiftStateFlag::ssLeft)) return;
    // The vector runs from the dial's centre to the pointer, so only the direction counts, not the
    // distance. A pointer straight above the centre gives 90.
    SetValue(zfVectorAngle(zfVector(1, 0), zfVector(X - Width() / 2, Y - Height() / 2)));
    if (!self.Alive()) return;
    FOldPos = zfPoint(X, Y);
    RefreshTexts();
}

void TzfAngleButton::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive() || !FPressed) return;
    // Cleared before RefreshTexts, which reads it.
    FPressed = false;
    RefreshTexts();
    // Without Tracking this is the one report of the drag. With it, the moves have reported
    // already and this adds a closing one. A drag that ends on the value it began with adds
    // nothing.
    if (FValue != FSaveValue) OnChange(this);
}

// ---------------------------------------------------------------- [SECTION] TzfImageControl

TzfImageControl::TzfImageControl(TComponent* AOwner) : TzfControl(AOwner), FBitmap(std::make_unique<TzfBitmap>(1, 1))
{
    SetWidth(50);
    SetHeight(50);
    SetCanFocused(true);
    // SetBitmap, SetData, the file dialog and a drop all change FBitmap itself, so this one
    // handler brings each new picture to the screen and to OnChange.
    FBitmap->OnChanged = TNotifyEvent([this](TObject*) { DoBitmapChanged(); });
}

// A change reported while the members are being destroyed would call into a control that is half
// gone.
TzfImageControl::~TzfImageControl() { FBitmap->OnChanged.Clear(); }

// Assigns into the existing bitmap instead of swapping the pointer, so FBitmap stays the object
// whose OnChanged the constructor bound.
void TzfImageControl::SetBitmap(TzfBitmap* AValue) { FBitmap->Assign(AValue); }

void TzfImageControl::ApplyStyle()
{
    TzfControl::ApplyStyle();
    FImage = dynamic_cast<TzfImage*>(FindResource(u"image"));
    // The new style's image gets the current picture directly. OnChange stays silent, since the
    // control's picture has not changed.
    if (FImage) FImage->Bitmap()->Assign(FBitmap.get());
}

void TzfImageControl::FreeStyle()
{
    TzfControl::FreeStyle();
    FImage = nullptr;
}

void TzfImageControl::DoBitmapChanged()
{
    // Without a style there is nowhere to draw, and OnChange does not fire either; ApplyStyle
    // hands over the picture later.
    if (!FImage) return;
    TzfRect fitted = zfRect(0, 0, static_cast<float>(FBitmap->Width()), static_cast<float>(FBitmap->Height()));
    // Only the size of the fitted rectangle is used: the image's bitmap is made that large, and
    // the picture is drawn to fill it.
    zfFitRect(fitted, zfRect(0, 0, FImage->Width(), FImage->Height()));
    TzfBitmap& shown = *FImage->Bitmap();
    shown.SetSize(static_cast<std::int32_t>(zfRound(zfRectWidth(fitted))),
                  static_cast<std::int32_t>(zfRound(zfRectHeight(fitted))));
    // A picture of the size shown before would otherwise be drawn over the
    // old one, which shows through where it is transparent.
    shown.Clear(0);
    // If there is no canvas or the scene cannot begin, the drawing is skipped, but the cleared
    // bitmap and the change are still reported below.
    if (TzfCanvas* canvas = shown.GetCanvas(); canvas && canvas->BeginScene()) {
        canvas->DrawBitmap(*FBitmap,
                           zfRect(0, 0, static_cast<float>(FBitmap->Width()), static_cast<float>(FBitmap->Height())),
                           zfRect(0, 0, static_cast<float>(shown.Width()), static_cast<float>(shown.Height())), 1,
                           false);
        canvas->EndScene();
    }
    // The drawing went into the image's bitmap, not FBitmap, so reporting it does not lead back
    // into this method.
    shown.BitmapChanged();
    FImage->Repaint();
    OnChange(this);
}

Variant TzfImageControl::GetData() { return ObjectToVariant(FBitmap.get()); }

void TzfImageControl::SetData(const Variant& AValue) { zfSetBitmapData(*FBitmap, AValue); }

void TzfImageControl::Click()
{
    TLiveness self(this);
    TzfControl::Click();
    if (!self.Alive()) return;
    // The codec gives bare patterns; the dialog wants a description before
    // them, and they serve as their own.
    const WideString types = CodecFileTypes();
    TOpenDialog dialog(nullptr);
    dialog.Filter = types + u"|" + types;
    // The control can be freed while the dialog is open, so its liveness is tested after Execute
    // and before FBitmap is used.
    if (dialog.Execute() && self.Alive()) FBitmap->LoadFromFile(dialog.FileName);
}

void TzfImageControl::DragOver(const TzfDragObject& AData, const TzfPoint& APoint, bool& AAccept)
{
    TLiveness self(this);
    TzfControl::DragOver(AData, APoint, AAccept);
    if (!self.Alive()) return;
    if (!AData.Files.empty()) {
        const WideString& file = AData.Files.front();
        // A name without an extension would match any text.
        const WideString ext = ExtractFileExt(file);
        // Only the first file counts. Its extension is looked for within the pattern list, as
        // \".png\" in \"*.png;*.bmp\"; a file that fails falls through to the test of the drag
        // source.
        if (!ext.empty() && FileExists(file) && CodecFileTypes().find(ext) != WideString::npos) {
            AAccept = true;
            return;
        }
    }
    // Overwrites whatever the inherited call or its handler put into AAccept: a drag that is
    // neither a readable file nor an image is refused.
    AAccept = dynamic_cast<TzfImage*>(AData.Source) != nullptr;
}

void TzfImageControl::DragDrop(const TzfDragObject& AData, const TzfPoint& APoint)
{
    TLiveness self(this);
    TzfControl::DragDrop(AData, APoint);
    if (!self.Alive()) return;
    // An image as the source goes before any files. Both ways change FBitmap, so DoBitmapChanged
    // shows the result.
    if (auto* image = dynamic_cast<TzfImage*>(AData.Source)) FBitmap->Assign(image->Bitmap());
    else if (!AData.Files.empty()) FBitmap->LoadFromFile(AData.Files.front());
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfControlsOthers(TClassRegistry& ARegistry)
{
    using S = TzfSplitter;
    auto splitter = ARegistry.AddClass<S, TzfControl>(u"TzfSplitter", u"Controls");
    // A fresh splitter stands on the left with the horizontal split cursor:
    // a stream leaves out what it starts with.
    splitter.Override<TzfAlign>(u"Align").Default(TzfAlign::vaLeft);
    splitter.Override<std::int32_t>(u"Cursor").Default(crHSplit);
    splitter.Property(u"MinSize", &S::MinSize, &S::SetMinSize);
    // A default must equal the value a fresh object starts with. The stream leaves out values
    // equal to it, so a differing one would come back wrong on loading.
    splitter.Property(u"ShowGrip", &S::ShowGrip, &S::SetShowGrip).Default(true);
    splitter.Property(u"MaxSize", &S::MaxSize, &S::SetMaxSize);
    splitter.Property(u"SplitSize", &S::SplitSize, &S::SetSplitSize);
    splitter.Event(u"OnSplitChange", &S::OnSplitChange);

    using E = TzfExpander;
    auto expander = ARegistry.AddClass<E, TzfTextControl>(u"TzfExpander", u"Controls");
    TextProperties<E>(expander);
    expander.Property(u"AutoTranslate", &E::AutoTranslate, &E::SetAutoTranslate).Default(true);
    expander.Property(u"IsExpanded", &E::IsExpanded, &E::SetIsExpanded).Default(true);
    expander.Property(u"IsChecked", &E::IsChecked, &E::SetIsChecked).Default(true);
    // Without a default the value is written whatever it is, so loading does not depend on the
    // starting value.
    expander.Property(u"ShowCheck", &E::ShowCheck, &E::SetShowCheck).NoDefault();
    expander.Event(u"OnCheckChange", &E::OnCheckChange);

    using I = TzfAniIndicator;
    auto indicator = ARegistry.AddClass<I, TzfControl>(u"TzfAniIndicator", u"Controls");
    indicator.Property(u"Enabled", &I::Enabled, &I::SetEnabled).NoDefault();
    indicator.Property(u"Style", &I::Style, &I::SetStyle, TzfAniIndicatorStyleInfo()).NoDefault();

    using A = TzfAngleButton;
    auto angle = ARegistry.AddClass<A, TzfControl>(u"TzfAngleButton", u"Buttons");
    angle.Property(u"BindingSource", &A::BindingSource, &A::SetBindingSource);
    angle.Property(u"Frequency", &A::Frequency, &A::SetFrequency);
    angle.Property(u"Tracking", &A::Tracking, &A::SetTracking).Default(true);
    angle.Property(u"ShowValue", &A::ShowValue, &A::SetShowValue).Default(false);
    angle.Property(u"Value", &A::Value, &A::SetValue);
    angle.Event(u"OnChange", &A::OnChange);
    // Registered with the angle button as its parent class, so it takes over the properties and
    // the event published above.
    ARegistry.AddClass<TzfHudAngleButton, A>(u"TzfHudAngleButton", u"HUD");

    using M = TzfImageControl;
    auto image = ARegistry.AddClass<M, TzfControl>(u"TzfImageControl", u"Controls");
    image.Property(u"CanFocused", &M::CanFocused, &M::SetCanFocused).Default(true);
    image.Property(u"DisableFocusEffect", &M::DisableFocusEffect, &M::SetDisableFocusEffect).Default(false);
    image.SubObject(u"Bitmap", &M::Bitmap, &M::SetBitmap);
    image.Event(u"OnChange", &M::OnChange);
}
