// zf_controls_bars.cpp - the ranged controls: the progress bar, the thumb,
// the tracks and the scroll bars, and their registration.
//
// [SECTION] Helpers
// [SECTION] Progress bar
// [SECTION] Thumb
// [SECTION] Track
// [SECTION] Track bar
// [SECTION] Scroll bar
// [SECTION] Registration

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_types.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// Looks the part up anew and gives null both when the style has no such resource and when the
// resource is not a visual, so callers need a single null test.
TzfVisualObject* VisualPart(TzfControl& AControl, const char16_t* AName)
{
    TzfObject* part = AControl.FindResource(AName);
    return part ? part->GetVisual() : nullptr;
}

// A value as tracks and scroll bars keep it: at most Max - ViewportSize,
// then at least Min (so Min wins when the two cross).
float Clamped(float AValue, float AMin, float AMax, float AViewportSize)
{
    // With Min 0, Max 100 and ViewportSize 20, a value of 95 becomes 80 here. With a viewport
    // wider than the range, this step goes below Min and the next one brings the value back to
    // Min.
    if (AValue > AMax - AViewportSize) AValue = AMax - AViewportSize;
    if (AValue < AMin) AValue = AMin;
    return AValue;
}

// The viewport of a track or a scroll bar: shrunk to the range, and a
// value it no longer leaves room for moved down through the control's own
// SetValue, as a change; then the parts are placed again.
template <class C>
void StoreViewportSize(C& AControl, float& AViewportSize, float AValue)
{
    // The reference is the control's own field, written first because SetValue clamps against it.
    // For a range of 0 to 100, a value of 90 and a new viewport of 30, the field becomes 30 and
    // the value is then moved to 70.
    AViewportSize = AValue;
    if (AViewportSize > AControl.Max() - AControl.Min()) AViewportSize = AControl.Max() - AControl.Min();
    if (AControl.Max() - AViewportSize < AControl.Value()) {
        TLiveness alive(&AControl);
        AControl.SetValue(AControl.Max() - AViewportSize);
        // The change handlers run by SetValue may free the control, and the reference would then
        // dangle as well.
        if (!alive.Alive()) return;
    }
    AControl.Realign();
}

// Bound data for a track or a scroll bar: a packed method becomes its
// change handler, anything else its value.
template <class C>
void SetRangedData(C& AControl, TNotifyEvent& AOnChange, const Variant& AValue)
{
    // zfBindNotify both tests and binds: when it returns false the handler was not bound, and the
    // data goes through SetValue with its clamping and reporting.
    if (!zfBindNotify(AOnChange, AValue)) AControl.SetValue(zfVariantToFloat(AValue));
}

} // namespace

// Converts by way of the text form, so numbers and numeric strings take the same path. Text that
// does not parse gives 0 rather than an error, whatever the failed call left in d.
float zfVariantToFloat(const Variant& AValue)
{
    double d = 0;
    if (!TryStrToFloat(AValue.ToString(), d)) d = 0;
    return static_cast<float>(d);
}

// ---------------------------------------------------------------- [SECTION] Progress bar

TzfProgressBar::TzfProgressBar(TComponent* AOwner) : TzfControl(AOwner)
{
    SetCanFocused(false);
    SetWidth(100);
    SetHeight(20);
}

TzfProgressBar::~TzfProgressBar() = default;

// The value is stored without clamping, so Min, Max and Value may be set in any order; Realign
// limits just what is drawn.
void TzfProgressBar::SetValue(float AValue)
{
    if (AValue == FValue) return;
    FValue = AValue;
    Realign();
}

Variant TzfProgressBar::GetData() { return Variant(static_cast<double>(FValue)); }

void TzfProgressBar::SetData(const Variant& AValue) { SetValue(zfVariantToFloat(AValue)); }

void TzfProgressBar::ApplyStyle()
{
    TzfControl::ApplyStyle();
    const bool horizontal = FOrientation == TzfOrientation::zfHorizontal;
    // The indicator of the current orientation alone gets the trigger, before Realign sizes it and
    // decides whether it shows.
    if (TzfVisualObject* indicator = VisualPart(*this, horizontal ? u"hindicator" : u"vindicator"))
        indicator->StartTriggerAnimation(this, "IsVisible");
    Realign();
}

// Places the indicator in two stages: the guarded block sizes it from Value, then the inherited
// pass lays out the children. The inherited pass also runs for the nested call, so children are
// placed even while FSizing is set.
void TzfProgressBar::Realign()
{
    // Sizing an indicator may lay the bar out again; that inner pass only
    // places the children.
    if (!FSizing) {
        FSizing = true;
        const bool horizontal = FOrientation == TzfOrientation::zfHorizontal;
        // The opposite groove is looked up by its oriented name, so a style with one shared
        // "track" part does not have it hidden here.
        if (TzfVisualObject* other = VisualPart(*this, horizontal ? u"vtrack" : u"htrack")) other->SetVisible(false);
        TzfObject* groovePart = FindResource(horizontal ? u"htrack" : u"vtrack");
        // Styles may carry a single groove for both orientations; it is used when the oriented one
        // is missing.
        if (!groovePart) groovePart = FindResource(u"track");
        TzfVisualObject* groove = groovePart ? groovePart->GetVisual() : nullptr;
        // The groove of this orientation may have been hidden while the
        // bar had the other one.
        if (groove && groovePart != FindResource(u"track")) groove->SetVisible(true);
        // An empty or reversed range would divide by zero or turn the share around, so both
        // indicators are then left as they were.
        if (groove && FMax > FMin) {
            // Value stays as set (past Max too); only the drawn share keeps
            // the indicator inside its groove.
            const float share = std::clamp((FValue - FMin) / (FMax - FMin), 0.0f, 1.0f);
            TzfVisualObject* shown = VisualPart(*this, horizontal ? u"hindicator" : u"vindicator");
            TzfVisualObject* hidden = VisualPart(*this, horizontal ? u"vindicator" : u"hindicator");
            if (shown) {
                const TzfRect m = groove->Margins()->GetRect();
                const TzfRect p = shown->Padding()->GetRect();
                if (horizontal) {
                    // The groove's margins and the indicator's padding come off before the share
                    // is taken. A groove 104 wide with margins of 2 on each side and no padding
                    // gives a width of 50 at half the range.
                    const float w = share * (groove->Width() - m.left - m.right - p.left - p.right);
                    shown->SetWidth(w);
                    // A sliver of 2 units or less is hidden instead of drawn, which also covers a
                    // negative width from a groove narrower than its insets.
                    shown->SetVisible(w > 2);
                } else {
                    const float h = share * (groove->Height() - m.top - m.bottom - p.top - p.bottom);
                    shown->SetHeight(h);
                    shown->SetVisible(h > 2);
                }
            }
            // Done after the shown indicator, so that a change of orientation leaves no stale bar
            // of the other direction.
            if (hidden) hidden->SetVisible(false);
        }
        FSizing = false;
    }
    TzfControl::Realign();
}

// ---------------------------------------------------------------- [SECTION] Thumb

TzfThumb::TzfThumb(TComponent* AOwner) : TzfControl(AOwner)
{
    SetCanFocused(false);
    SetAutoCapture(true);
}

TzfThumb::~TzfThumb() = default;

void TzfThumb::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness alive(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    // The inherited call may run a handler that frees the thumb, so liveness is tested before any
    // member is read.
    if (!alive.Alive() || AButton != TMouseButton::mbLeft || !Enabled()) return;
    // From here GetIsTracking of the track answers true, which makes its SetValue report through
    // OnTracking. The press point is kept in the track's coordinates because the thumb moves
    // during the drag and its own coordinates move with it.
    FPressed = true;
    // The grab point and the value under it: the drag moves the value by
    // the pointer's way from here, so the thumb does not jump to put its
    // edge under the pointer.
    FPressPoint = FTrack ? FTrack->AbsoluteToLocal(LocalToAbsolute(TzfPoint{X, Y})) : TzfPoint{X, Y};
    FPressValue = FTrack ? FTrack->Value() : 0;
    // The thumb does not take focus itself, so the press asks for it on the track, where the arrow
    // keys are handled.
    if (FTrack) FTrack->SetFocus();
}

// Turns the pointer's distance from the press point into a value. Each move starts again from
// FPressValue, so rounding to Frequency and clamping at the ends do not add up over the drag.
void TzfThumb::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness alive(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!alive.Alive() || !FPressed || !FTrack || !Enabled()) return;
    if (!Parent() || !Parent()->GetVisual()) return;
    const TzfPoint local = FTrack->AbsoluteToLocal(LocalToAbsolute(TzfPoint{X, Y}));
    const bool horizontal = FTrack->Orientation() == TzfOrientation::zfHorizontal;
    const float moved = horizontal ? local.x - FPressPoint.x : local.y - FPressPoint.y;
    const float length = horizontal ? FTrack->Width() : FTrack->Height();
    // A track without length has no position to map the pointer to.
    if (!(length > 0)) return;
    const float range = FTrack->Max() - FTrack->Min();
    // On a track 200 long with a range of 0 to 100, pressing at value 30 and moving 40 along gives
    // 30 + 40 / 200 * 100 = 50. Nothing of the thumb is touched afterwards, since a handler may
    // have freed it.
    FTrack->SetValue(FPressValue + moved / length * range);
}

// The release of any button ends the drag, not just the left one that began it.
void TzfThumb::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness alive(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (alive.Alive()) EndDrag();
}

// A drag whose capture is taken away may see no release, so it has to end here or the thumb would
// stay pressed.
void TzfThumb::CaptureLost()
{
    TLiveness alive(this);
    TzfControl::CaptureLost();
    if (alive.Alive()) EndDrag();
}

// Finishes a drag and returns false when a handler freed the thumb on the way. FPressed stays on
// during the final report, so the track still counts as dragging; a nested call finds Tracking on,
// skips the report and just clears the flag.
bool TzfThumb::EndDrag()
{
    if (!FPressed) return true;
    TzfCustomTrack* track = FTrack;
    // With Tracking on, the moves have already reached OnChange and a further report would repeat
    // the last one.
    if (track && !track->Tracking() && track->OnChange) {
        // The drag reported nothing so far: the final value goes out once,
        // as a change, with Tracking on for the moment. NaN differs from
        // every value, so even a drag ending on any sentinel one reports.
        const float old = track->FValue;
        track->FTracking = true;
        // Written straight to the field because SetValue refuses NaN. The SetValue below then sees
        // a difference, stores the old value again and reports it.
        track->FValue = std::numeric_limits<float>::quiet_NaN();
        TLiveness alive(this);
        track->SetValue(old);
        // The handler may have taken the track down with the thumb, so neither is touched after
        // this.
        if (!alive.Alive()) return false;
        track->FTracking = false;
    }
    FPressed = false;
    return true;
}

// ---------------------------------------------------------------- [SECTION] Track

TzfCustomTrack::TzfCustomTrack(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(100);
    SetHeight(15);
}

TzfCustomTrack::~TzfCustomTrack()
{
    // The page timer is created without an owner, so nothing else frees it. The timer of
    // SetTimerInterval is owned by the track and needs no delete here.
    delete FPageTimer;
    FPageTimer = nullptr;
}

// NaN is refused by every number setter of tracks and scroll bars: no
// comparison holds for it, and a stored one poisons every later value.
void TzfCustomTrack::SetMin(float AValue)
{
    if (AValue == FMin || std::isnan(AValue)) return;
    FMin = AValue;
    Realign();
}

void TzfCustomTrack::SetMax(float AValue)
{
    if (AValue == FMax || std::isnan(AValue)) return;
    FMax = AValue;
    // A Max below Min is set just above it, so the range does not turn negative: Min 10 with a
    // requested Max of 5 gives 10.001.
    if (FMax < FMin) FMax = FMin + 0.001f;
    // The viewport is shrunk before the value is limited, because the value's upper end depends on
    // it. With viewport 20 and value 80, lowering Max from 100 to 50 moves the value to 30. It is
    // written directly, without a change report.
    if (FMax - FMin < FViewportSize) FViewportSize = FMax - FMin;
    if (FMax - FViewportSize < FValue) FValue = FMax - FViewportSize;
    Realign();
}

void TzfCustomTrack::SetViewportSize(float AValue)
{
    if (AValue != FViewportSize && !std::isnan(AValue)) StoreViewportSize(*this, FViewportSize, AValue);
}

void TzfCustomTrack::SetOrientation(TzfOrientation AValue)
{
    if (AValue == FOrientation) return;
    FOrientation = AValue;
    Realign();
}

void TzfCustomTrack::SetFrequency(float AValue)
{
    if (AValue == FFrequency || std::isnan(AValue)) return;
    FFrequency = AValue;
    // Brings the present value onto the new grid: with a frequency of 5 a value of 12 becomes 2
    // steps, so 10. Zero means no grid and must not reach the division.
    if (FFrequency != 0) SetValue(static_cast<float>(zfRound(FValue / FFrequency)) * FFrequency);
}

// Chooses how Changed reports: above zero OnChange is delayed through FTimer, at zero the handler
// is called at once. The timer is created on first need and reused later.
void TzfCustomTrack::SetTimerInterval(std::uint32_t AValue)
{
    FTimerInterval = AValue;
    if (AValue > 0) {
        if (!FTimer) {
            FTimer = new TzfTimer(this);
            // Kept off until Changed starts it, so that no report goes out before there was a
            // change.
            FTimer->SetEnabled(false);
            FTimer->SetOnTimer(TNotifyEvent([this](TObject* ASender) { TimerTick(ASender); }));
        }
        // The timer takes a signed interval; the limit keeps a large unsigned value from becoming
        // negative in the cast.
        FTimer->SetInterval(static_cast<std::int32_t>(std::min<std::uint32_t>(AValue, INT32_MAX)));
        FTimerTrack = true;
    } else {
        // The timer stays, unused.
        FTimerTrack = false;
    }
}

// The common path for pointer, keys and data: snap, compare, clamp, report, then place the thumb.
// In a drag OnTracking is called for each change, while bindings and OnChange wait for EndDrag if
// Tracking is off.
void TzfCustomTrack::SetValue(float AValue)
{
    if (std::isnan(AValue)) return;
    // Snapping comes before clamping, so both ends stay reachable off the grid. With Frequency 30
    // and Max 100, no viewport, 95 snaps to 90, while 110 snaps to 120 and is clamped to 100.
    if (FFrequency != 0) AValue = static_cast<float>(zfRound(AValue / FFrequency)) * FFrequency;
    // The comparison uses the value before clamping, so a request beyond an end differs from the
    // stored value and runs through the reports below.
    if (AValue == FValue) return;
    FValue = Clamped(AValue, FMin, FMax, FViewportSize);
    // Handlers below may free the track.
    TLiveness alive(this);
    // Read once, so that a handler ending the drag does not change which reports this call makes.
    const bool dragging = GetIsTracking();
    if (dragging) {
        OnTracking(this);
        if (!alive.Alive()) return;
    }
    // Bindings follow Tracking alone, dragging or not, whereas OnChange below is also reported
    // with Tracking off when no drag is on.
    if (FTracking && BindingObjectCount() > 0) {
        ToBindingObjects();
        if (!alive.Alive()) return;
    }
    if (OnChange && (!dragging || FTracking)) {
        Changed();
        if (!alive.Alive()) return;
    }
    // The thumb is placed last, from whatever value the handlers have left.
    Realign();
}

void TzfCustomTrack::Changed()
{
    if (FTimerTrack && FTimer) {
        // A running timer keeps its start: a burst reports once.
        FTimer->SetEnabled(true);
        return;
    }
    // A copy: the handler may replace OnChange.
    const TNotifyEvent handler = OnChange;
    handler(this);
}

void TzfCustomTrack::TimerTick(TObject*)
{
    // Stopped before the handler runs, which makes the timer fire once per burst and lets a change
    // made inside the handler start it again. After the handler nothing is touched, as it may free
    // the track.
    FTimer->SetEnabled(false);
    const TNotifyEvent handler = OnChange;
    handler(this);
}

// The drag state lives in the thumb alone; a style without a thumb is therefore never tracking.
bool TzfCustomTrack::GetIsTracking()
{
    TzfThumb* thumb = GetThumb();
    return thumb && thumb->Pressed();
}

TzfThumb* TzfCustomTrack::GetThumb()
{
    auto* thumb = dynamic_cast<TzfThumb*>(FindResource(u"thumb"));
    // The thumb is a part of the style and may be replaced with it, so each lookup gives it the
    // link back to this track. Its mouse code does nothing useful to the value until this has run.
    if (thumb) thumb->SetTrack(this);
    return thumb;
}

// Works out where the thumb goes, for Realign as well as for the paging test, so both agree on its
// edges. Without a positive range the thumb fills the track, less the insets taken at the end.
TzfRect TzfCustomTrack::GetThumbRect()
{
    const float w = Width(), h = Height();
    TzfRect r = zfRect(0, 0, w, h);
    const float range = FMax - FMin;
    if (range > 0) {
        // Width 200, range 0 to 100, value 40 and viewport 20 give an offset of 80 and, below, a
        // thumb from 80 to 120.
        const float offset = static_cast<float>(zfRound((FValue - FMin) / range * (FOrientation == TzfOrientation::zfHorizontal ? w : h)));
        if (FOrientation == TzfOrientation::zfHorizontal) {
            r = zfRect(offset, 0, offset + FViewportSize / range * w, h);
            // A thumb shorter than the track is high becomes 14 wide and centred on the offset.
            // With viewport 0 and offset 80 it spans 73 to 87.
            if (r.right - r.left < h) r = zfRect(r.left - 7, r.top, r.left + 7, r.bottom);
            // Centring can push the thumb over either end, so it is shifted back with its length
            // kept: 193 to 207 on a track of 200 becomes 186 to 200. The left edge is checked last
            // and wins if the thumb does not fit.
            if (r.right > w) r = zfRect(w - (r.right - r.left), r.top, w, r.bottom);
            if (r.left < 0) r = zfRect(0, r.top, r.right - r.left, r.bottom);
        } else {
            // The vertical thumb is built at the top first and moved by the offset after its least
            // size is settled.
            r = zfRect(0, 0, w, FViewportSize / range * h);
            if (r.bottom - r.top < w) {
                // The least length is the track's width rounded down to an even number, so its
                // half is whole: a width of 15 gives 14, from -7 to 7.
                const float side = 2 * std::trunc(w / 2);
                r = zfRect(r.left, r.top - side / 2, r.right, r.top + side / 2);
            }
            r = zfRect(r.left, r.top + offset, r.right, r.bottom + offset);
            if (r.bottom > h) r = zfRect(r.left, h - (r.bottom - r.top), r.right, h);
            if (r.top < 0) r = zfRect(r.left, 0, r.right, r.bottom - r.top);
        }
    }
    TzfThumb* thumb = GetThumb();
    TzfVisualObject* parent = thumb && thumb->Parent() ? thumb->Parent()->GetVisual() : nullptr;
    if (parent) {
        const TzfRect m = parent->Margins()->GetRect();
        const TzfRect p = thumb->Padding()->GetRect();
        // The side insets are skipped when they would use up the whole width. The top and bottom
        // ones are taken regardless; Realign ignores a height that is not positive.
        if (r.right - r.left > m.left + p.left + m.right + p.right) {
            r.left += m.left + p.left;
            r.right -= m.right + p.right;
        }
        r.top += m.top + p.top;
        r.bottom -= m.bottom + p.bottom;
    }
    return r;
}

Variant TzfCustomTrack::GetData() { return Variant(static_cast<double>(FValue)); }

void TzfCustomTrack::SetData(const Variant& AValue) { SetRangedData(*this, OnChange, AValue); }

// A press on the groove has two meanings, chosen by the viewport: with none the track is a slider
// and the press begins a drag, otherwise it pages and starts the repeat timer.
void TzfCustomTrack::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness alive(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (!alive.Alive() || AButton != TMouseButton::mbLeft) return;
    const bool horizontal = FOrientation == TzfOrientation::zfHorizontal;
    const float length = horizontal ? Width() : Height();
    // A track without length has no position to map the press to.
    if (!(length > 0)) return;
    if (FViewportSize == 0) {
        // A slider: the value jumps to the pointer and the thumb, grabbed
        // there, follows the drag.
        SetValue(FMin + (horizontal ? X : Y) / length * (FMax - FMin));
        if (!alive.Alive()) return;
        TzfThumb* thumb = GetThumb();
        if (thumb && thumb->Parent() && thumb->Parent()->GetVisual()) {
            // Converted after SetValue has moved the thumb, so the grab point fits its new place.
            const TzfPoint at = thumb->AbsoluteToLocal(LocalToAbsolute(TzfPoint{X, Y}));
            thumb->MouseDown(AButton, AShift, at.x, at.y);
        }
        return;
    }
    // The groove of a scroll bar pages toward the pointer, once now and,
    // after a delay, on while it is held, as long as the thumb has not
    // reached the pointer; it never turns into a drag.
    FPagePoint = horizontal ? X : Y;
    // Set before the first page, since PageTick and EndPaging rely on it and a handler run by that
    // page may already end the paging.
    FPaging = true;
    Capture();
    // False also means that the track was freed, so FPaging is read second. The timer is not
    // started when the first page changed nothing.
    if (!PageTowardPointer() || !FPaging) return;
    if (!FPageTimer) {
        // Freed by the destructor; kept apart from the owned components,
        // which the tree streams.
        FPageTimer = new TzfTimer(nullptr);
        FPageTimer->SetOnTimer(TNotifyEvent([this](TObject*) { PageTick(); }));
    }
    // Stopped and started again around the new interval, so a timer left from an earlier press
    // begins with the full delay of 500. FPageDelay tells the first tick to change to the faster
    // repeat.
    FPageTimer->SetEnabled(false);
    FPageDelay = true;
    FPageTimer->SetInterval(500);
    FPageTimer->SetEnabled(true);
}

// Moves the value by one viewport toward FPagePoint and returns true when it changed and the track
// still exists. With a thumb of 80 to 120 at value 40, viewport 20 on a length of 200, a press at
// 170 pages to 60, then 80, where the thumb covers the point.
bool TzfCustomTrack::PageTowardPointer()
{
    const bool horizontal = FOrientation == TzfOrientation::zfHorizontal;
    const TzfRect r = GetThumbRect();
    const float low = horizontal ? r.left : r.top;
    const float high = horizontal ? r.right : r.bottom;
    float target;
    if (FPagePoint < low) target = FValue - FViewportSize;
    else if (FPagePoint >= high) target = FValue + FViewportSize;
    else return false;
    const float before = FValue;
    TLiveness alive(this);
    SetValue(target);
    // Liveness is tested first because FValue may no longer be read after a handler freed the
    // track.
    return alive.Alive() && FValue != before;
}

void TzfCustomTrack::PageTick()
{
    IzfScene* scene = GetScene();
    // Paging depends on the capture: losing it, or the track being disabled, hidden or out of its
    // scene, stops the repeat even if no release arrived.
    if (!FPaging || !scene || scene->GetCaptured() != this || !GetAbsoluteEnabled() || !CheckParentVisible()) {
        EndPaging();
        return;
    }
    if (FPageDelay) {
        FPageDelay = false;
        FPageTimer->SetInterval(100);
    }
    // At the pointer (or an end) the timer waits: the pointer may move on.
    PageTowardPointer();
}

void TzfCustomTrack::EndPaging()
{
    if (FPageTimer) FPageTimer->SetEnabled(false);
    if (!FPaging) return;
    // Cleared before the capture is released, so that a CaptureLost arising from the release comes
    // back here and returns without releasing twice.
    FPaging = false;
    ReleaseCapture();
}

void TzfCustomTrack::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness alive(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    // Just the target is updated; the timer does the paging, so moving the pointer does not speed
    // it up.
    if (alive.Alive() && FPaging) FPagePoint = FOrientation == TzfOrientation::zfHorizontal ? X : Y;
}

void TzfCustomTrack::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness alive(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (alive.Alive()) EndPaging();
}

void TzfCustomTrack::CaptureLost()
{
    TLiveness alive(this);
    TzfControl::CaptureLost();
    if (alive.Alive()) EndPaging();
}

void TzfCustomTrack::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    // Without a Frequency the arrow keys move by 1.
    const float step = FFrequency != 0 ? FFrequency : 1;
    TLiveness alive(this);
    TzfControl::KeyDown(AKey, AKeyChar, AShift);
    if (!alive.Alive()) return;
    float value;
    switch (AKey) {
    // SetValue limits this to Max - ViewportSize, so End with Max 100 and viewport 20 gives 80.
    case 35: value = FMax; break;              // End
    case 36: value = FMin; break;              // Home
    case 37: case 38: value = FValue - step; break; // Left, Up
    case 39: case 40: value = FValue + step; break; // Right, Down
    default: return;
    }
    SetValue(value);
    if (!alive.Alive()) return;
    if (!FTracking && OnChange) {
        Changed();
        if (!alive.Alive()) return;
    }
    // Zero marks the key as used; keys outside the switch return earlier and keep their code.
    AKey = 0;
}

void TzfCustomTrack::ApplyStyle()
{
    TzfControl::ApplyStyle();
    // The thumb arrives with the style, so it can be found and placed from here on.
    Realign();
}

void TzfCustomTrack::Realign()
{
    TzfControl::Realign();
    TzfThumb* thumb = GetThumb();
    if (!thumb) return;
    const TzfRect r = GetThumbRect();
    thumb->Position()->SetPoint(TzfPoint{r.left, r.top});
    const float w = static_cast<float>(zfRound(r.right - r.left));
    const float h = static_cast<float>(zfRound(r.bottom - r.top));
    // A size that rounds to zero or less is not applied, and the thumb keeps its former one.
    if (w > 0) thumb->SetWidth(w);
    if (h > 0) thumb->SetHeight(h);
}

// ---------------------------------------------------------------- [SECTION] Track bar

TzfTrackBar::TzfTrackBar(TComponent* AOwner) : TzfCustomTrack(AOwner) { SetCanFocused(true); }

void TzfTrackBar::SetMax(float AValue)
{
    if (AValue != Max()) TzfCustomTrack::SetMax(AValue);
}


void TzfTrackBar::SetMin(float AValue) { TzfCustomTrack::SetMin(AValue); }

// ---------------------------------------------------------------- [SECTION] Scroll bar

TzfScrollBar::TzfScrollBar(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(150);
    SetHeight(18);
}

TzfScrollBar::~TzfScrollBar() = default;

TzfSmallScrollBar::TzfSmallScrollBar(TComponent* AOwner) : TzfScrollBar(AOwner) { SetHeight(8); }

// Stores, then reports to the bindings and OnChange, then lets Realign carry the value to the
// tracks. There is no Tracking switch here: a change that arrives from a track is passed on at
// once.
void TzfScrollBar::SetValue(float AValue)
{
    if (AValue == FValue || std::isnan(AValue)) return;
    FValue = Clamped(AValue, FMin, FMax, FViewportSize);
    TLiveness alive(this);
    if (BindingObjectCount() > 0) {
        ToBindingObjects();
        if (!alive.Alive()) return;
    }
    // A copy, as in the track, since the handler may replace OnChange while it runs.
    const TNotifyEvent handler = OnChange;
    handler(this);
    if (!alive.Alive()) return;
    Realign();
}

void TzfScrollBar::SetMin(float AValue)
{
    if (AValue == FMin || std::isnan(AValue)) return;
    FMin = AValue;
    if (FValue < FMin) {
        TLiveness alive(this);
        // The value is raised through SetValue, so listeners hear of it, unlike SetMin of a track.
        SetValue(FMin);
        if (!alive.Alive()) return;
    }
    Realign();
}

void TzfScrollBar::SetMax(float AValue)
{
    if (AValue == FMax || std::isnan(AValue)) return;
    FMax = AValue;
    if (FMax < FMin) FMax = FMin + 0.001f;
    // The value goes first, while the viewport may still exceed the new range. With Min 0, value 5
    // and viewport 20, a Max of 10 asks for -10, which is clamped to 0; the viewport then shrinks
    // to 10 and the two agree.
    if (FMax - FViewportSize < FValue) {
        TLiveness alive(this);
        SetValue(FMax - FViewportSize);
        if (!alive.Alive()) return;
    }
    if (FMax - FMin < FViewportSize) FViewportSize = FMax - FMin;
    Realign();
}

void TzfScrollBar::SetViewportSize(float AValue)
{
    if (AValue != FViewportSize && !std::isnan(AValue)) StoreViewportSize(*this, FViewportSize, AValue);
}

void TzfScrollBar::SetOrientation(TzfOrientation AValue)
{
    if (AValue == FOrientation) return;
    FOrientation = AValue;
    IzfScene* scene = GetScene();
    // In the designer a turned bar swaps its sides, 150 by 18 becoming 18 by 150. While loading
    // the sizes are left alone, so the swap does not disturb what is being read.
    if (scene && scene->GetDesignTime() && !HasState(csLoading)) {
        const float w = Width(), h = Height();
        SetWidth(h);
        SetHeight(w);
    }
    Realign();
}

// Copies the bar's state into both tracks, shows the one that fits the orientation and returns it,
// or null if the style lacks it.
TzfCustomTrack* TzfScrollBar::Track()
{
    TzfCustomTrack* result = nullptr;
    const struct {
        const char16_t* Name;
        TzfOrientation Orientation;
    } kTracks[] = {{u"htrack", TzfOrientation::zfHorizontal}, {u"vtrack", TzfOrientation::zfVertical}};
    for (const auto& k : kTracks) {
        auto* track = dynamic_cast<TzfCustomTrack*>(FindResource(k.Name));
        if (!track) continue;
        track->SetOrientation(k.Orientation);
        // Written to the fields, as the setters would lay out the track and SetValue would report
        // back into this bar. The viewport goes last through its setter, which needs the new range
        // and value.
        track->FMax = FMax;
        track->FMin = FMin;
        track->FValue = FValue;
        track->SetViewportSize(FViewportSize);
        const bool visible = FOrientation == k.Orientation;
        track->SetVisible(visible);
        // Bound once: a layout runs inside the track's own change report,
        // and replacing the handler there would free it while it runs.
        // The track is a part of this bar and dies before it.
        if (Remember(track, k.Orientation == TzfOrientation::zfHorizontal ? kHTrack : kVTrack))
            track->OnChange = TNotifyEvent([this](TObject* ASender) { TrackChanged(ASender); });
        track->SetCanFocused(false);
        if (visible) {
            // The direct writes above place nothing, so the visible track has to be laid out
            // explicitly.
            track->Realign();
            result = track;
        }
    }
    return result;
}

// Visibility is refreshed at every layout, but the click handler is bound just once per button and
// slot. Both directions share this code through the member function passed in.
void TzfScrollBar::BindButton(const char16_t* AName, int ASlot, bool AVisible,
                              void (TzfScrollBar::*AHandler)(TObject*))
{
    auto* button = dynamic_cast<TzfCustomButton*>(FindResource(AName));
    if (!button) return;
    button->SetVisible(AVisible);
    // Bound once, as the tracks: a click lays the bar out again.
    if (Remember(button, ASlot))
        button->OnClick = TNotifyEvent([this, AHandler](TObject* ASender) { (this->*AHandler)(ASender); });
    button->SetCanFocused(false);
}

// Returns true the first time a part appears in its slot, which tells the caller to bind its
// handler. A repeated layout finds the same address and returns false.
bool TzfScrollBar::Remember(TzfVisualObject* APart, int ASlot)
{
    if (FBound[ASlot] == APart) return false;
    FBound[ASlot] = APart;
    return true;
}

void TzfScrollBar::ApplyStyle()
{
    TzfControl::ApplyStyle();
    Realign();
}

void TzfScrollBar::FreeStyle()
{
    // The parts go with the style; a new one may reuse their addresses.
    for (TzfVisualObject*& bound : FBound) bound = nullptr;
    TzfControl::FreeStyle();
}

// Prepares both buttons of the decreasing side, hiding the one of the other orientation, and
// returns the one in use or null.
TzfCustomButton* TzfScrollBar::MinButton()
{
    const bool horizontal = FOrientation == TzfOrientation::zfHorizontal;
    BindButton(u"leftbutton", kLeft, horizontal, &TzfScrollBar::MinusClick);
    BindButton(u"topbutton", kTop, !horizontal, &TzfScrollBar::MinusClick);
    return dynamic_cast<TzfCustomButton*>(FindResource(horizontal ? u"leftbutton" : u"topbutton"));
}

TzfCustomButton* TzfScrollBar::MaxButton()
{
    const bool horizontal = FOrientation == TzfOrientation::zfHorizontal;
    BindButton(u"rightbutton", kRight, horizontal, &TzfScrollBar::PlusClick);
    BindButton(u"bottombutton", kBottom, !horizontal, &TzfScrollBar::PlusClick);
    return dynamic_cast<TzfCustomButton*>(FindResource(horizontal ? u"rightbutton" : u"bottombutton"));
}

void TzfScrollBar::TrackChanged(TObject* ASender)
{
    // The track has already clamped the value. SetValue here reports it and copies it back by
    // Realign, where the direct field writes keep the two from calling each other without end.
    if (auto* track = dynamic_cast<TzfCustomTrack*>(ASender)) SetValue(track->Value());
}

void TzfScrollBar::MinusClick(TObject*) { SetValue(FValue - FSmallChange); }

// Clamping stops the step at the end: from 78 a SmallChange of 5 gives 80 with Max 100 and
// viewport 20.
void TzfScrollBar::PlusClick(TObject*) { SetValue(FValue + FSmallChange); }

Variant TzfScrollBar::GetData() { return Variant(static_cast<double>(FValue)); }

void TzfScrollBar::SetData(const Variant& AValue) { SetRangedData(*this, OnChange, AValue); }

void TzfScrollBar::Realign()
{
    // Showing, sizing or turning a part may lay the bar out again; such a nested call returns at
    // once, as the outer one finishes the work. The progress bar differs in still running its
    // inherited pass.
    if (FRealigning) return;
    FRealigning = true;
    Track();
    MinButton();
    MaxButton();
    FRealigning = false;
    TzfControl::Realign();
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfControlsBars(TClassRegistry& ARegistry)
{
    using P = TzfProgressBar;
    // Each class is added with its parent class as the second type, and parents come before their
    // descendants throughout.
    auto progress = ARegistry.AddClass<P, TzfControl>(u"TzfProgressBar", u"Controls");
    progress.Property(u"BindingSource", &P::BindingSource, &P::SetBindingSource);
    progress.Property(u"Min", &P::Min, &P::SetMin).NoDefault();
    progress.Property(u"Max", &P::Max, &P::SetMax).NoDefault();
    progress.Property(u"Orientation", &P::Orientation, &P::SetOrientation, TzfOrientationInfo())
        .Default(TzfOrientation::zfHorizontal);
    progress.Property(u"Value", &P::Value, &P::SetValue).NoDefault();

    ARegistry.AddClass<TzfThumb, TzfControl>(u"TzfThumb");

    ARegistry.AddClass<TzfCustomTrack, TzfControl>(u"TzfCustomTrack");
    using T = TzfTrack;
    auto track = ARegistry.AddClass<T, TzfCustomTrack>(u"TzfTrack", u"Controls");
    track.Property(u"BindingSource", &T::BindingSource, &T::SetBindingSource);
    track.Property(u"Min", &T::Min, &T::SetMin).NoDefault();
    track.Property(u"Max", &T::Max, &T::SetMax).NoDefault();
    track.Property(u"Frequency", &T::Frequency, &T::SetFrequency).NoDefault();
    track.Property(u"Orientation", &T::Orientation, &T::SetOrientation, TzfOrientationInfo())
        .Default(TzfOrientation::zfHorizontal);
    track.Property(u"Value", &T::Value, &T::SetValue).NoDefault();
    track.Property(u"ViewportSize", &T::ViewportSize, &T::SetViewportSize).NoDefault();
    track.Property(u"Tracking", &T::Tracking, &T::SetTracking).Default(true);
    // OnChange is inherited, so its member pointer has the base class's type; the cast turns it
    // into one of the class being registered.
    track.Event(u"OnChange", static_cast<TNotifyEvent T::*>(&T::OnChange));
    ARegistry.AddClass<TzfHudTrack, T>(u"TzfHudTrack", u"HUD");

    using B = TzfTrackBar;
    auto bar = ARegistry.AddClass<B, TzfCustomTrack>(u"TzfTrackBar", u"Controls");
    bar.Property(u"BindingSource", &B::BindingSource, &B::SetBindingSource);
    // The default agrees with the constructor, which turns focus on for this class; the two have
    // to change together.
    bar.Property(u"CanFocused", &B::CanFocused, &B::SetCanFocused).Default(true);
    bar.Property(u"DisableFocusEffect", &B::DisableFocusEffect, &B::SetDisableFocusEffect).Default(false);
    bar.Property(u"Min", &B::Min, &B::SetMin).NoDefault();
    bar.Property(u"Max", &B::Max, &B::SetMax).NoDefault();
    bar.Property(u"Frequency", &B::Frequency, &B::SetFrequency).NoDefault();
    bar.Property(u"Orientation", &B::Orientation, &B::SetOrientation, TzfOrientationInfo())
        .Default(TzfOrientation::zfHorizontal);
    bar.Property(u"Value", &B::Value, &B::SetValue).NoDefault();
    bar.Property(u"Tracking", &B::Tracking, &B::SetTracking).Default(true);
    bar.Event(u"OnChange", static_cast<TNotifyEvent B::*>(&B::OnChange));
    bar.Property(u"TimerInterval", &B::TimerIntervalValue, &B::SetTimerIntervalValue).Default(std::int64_t(0));
    ARegistry.AddClass<TzfHudTrackBar, B>(u"TzfHudTrackBar", u"HUD");

    using S = TzfScrollBar;
    auto scroll = ARegistry.AddClass<S, TzfControl>(u"TzfScrollBar", u"Controls");
    scroll.Property(u"BindingSource", &S::BindingSource, &S::SetBindingSource);
    scroll.Property(u"Min", &S::Min, &S::SetMin).NoDefault();
    scroll.Property(u"Max", &S::Max, &S::SetMax).NoDefault();
    scroll.Property(u"Orientation", &S::Orientation, &S::SetOrientation, TzfOrientationInfo())
        .Default(TzfOrientation::zfHorizontal);
    scroll.Property(u"Value", &S::Value, &S::SetValue).NoDefault();
    scroll.Property(u"ViewportSize", &S::ViewportSize, &S::SetViewportSize).NoDefault();
    scroll.Property(u"SmallChange", &S::SmallChange, &S::SetSmallChange).NoDefault();
    scroll.Event(u"OnChange", &S::OnChange);
    ARegistry.AddClass<TzfSmallScrollBar, S>(u"TzfSmallScrollBar", u"Controls");
    ARegistry.AddClass<TzfHudScrollBar, S>(u"TzfHudScrollBar", u"HUD");
}

