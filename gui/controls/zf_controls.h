// zf_controls.h - the styled controls of the vector GUI library. None draws
// itself: each shows the clone of its style (TzfControl) and binds named
// parts of it ("text", "foreground", "checkmark"), driving the style's
// animations and effects through trigger names ("IsPressed", "IsChecked").
//
// [SECTION] Text controls, labels and buttons (zf_controls_buttons.cpp)
// [SECTION] Check boxes, radio buttons, group boxes and small buttons (zf_controls_checks.cpp)
// [SECTION] Progress bar, thumb, tracks and scroll bars (zf_controls_bars.cpp)
// [SECTION] Windows, panels, bars, selection item and popup box (zf_controls_windows.cpp)
// [SECTION] Tree view with check boxes (zf_controls_tree.cpp)
// [SECTION] Tab control (zf_controls_tabs.cpp)
// [SECTION] Glyph, state, colour, corner and popup buttons (zf_controls_glyphs.cpp)
// [SECTION] Splitter, expander, busy indicator, angle button and image control (zf_controls_others.cpp)
// [SECTION] Registration (zf_controls.cpp)
#pragma once

#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "gui/core/zf_scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TPopupMenu;
class TzfBitmapAnimation;
class TzfTimer;
class TzfFloatAnimation;

// ---------------------------------------------------------------- [SECTION] Text controls, labels and buttons

// The base of every styled control that shows one text. Text, font, text
// fill and the two alignments live here and are pushed into the style's
// "text" part (a TzfText) whenever either side changes; a "foreground"
// brush object in the style gives the text its colour.
class TzfTextControl : public TzfControl {
public:
    explicit TzfTextControl(TComponent* AOwner);
    ~TzfTextControl() override;

    const WideString& GetText() const { return FText; }
    // Stores the text and shows it in the "text" part, or in the style
    // object itself when that is a TzfText; without either only repaints.
    virtual void SetText(const WideString& AValue);
    // The font and the text fill are made when first asked for: a list of
    // 100,000 items asks only for those of the rows it styles.
    TzfFont* Font() const;
    // Copies AValue into the owned font.
    void SetFont(TzfFont* AValue);
    TzfFont* GetImeFont() override { return Font(); }
    TzfBrush* FontFill() const;
    void SetFontFill(TzfBrush* AValue);
    TzfTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TzfTextAlign AValue);
    TzfTextAlign VertTextAlign() const { return FVertTextAlign; }
    void SetVertTextAlign(TzfTextAlign AValue);

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    // An action's caption is the text.
    bool GetCaptionText(WideString& AText) const override;
    void SetCaptionText(const WideString& AText) override;

    // The "text" part when the style has one that is a TzfText.
    TzfText* TextPart();

protected:
    void ApplyStyle() override;
    // The font changed: the "text" part takes it.
    virtual void FontChanged();

private:
    void FontFillChanged();

    mutable std::unique_ptr<TzfFont> FFont;
    TzfTextAlign FTextAlign = TzfTextAlign::zfTextAlignCenter;
    TzfTextAlign FVertTextAlign = TzfTextAlign::zfTextAlignCenter;
    mutable std::unique_ptr<TzfBrush> FFontFill;
    WideString FText;
};

// A text that takes no mouse; with AutoSize it takes the size of its text
// on one line.
class TzfLabel : public TzfTextControl {
public:
    explicit TzfLabel(TComponent* AOwner);

    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    void SetText(const WideString& AValue) override;

protected:
    void ApplyStyle() override;

private:
    bool FWordWrap = false;
    bool FAutoSize = false;
};

// A label for values: not translated, on one line.
class TzfValueLabel : public TzfLabel {
public:
    explicit TzfValueLabel(TComponent* AOwner);
};

class TzfHudLabel : public TzfLabel {
public:
    using TzfLabel::TzfLabel;
};

// The push button. A left press holds it (IsPressed follows the pointer
// while the button is held); the release inside clicks. With RepeatClick
// a held button clicks after 500 ms and then every 100 ms; with
// StaysPressed each press toggles IsPressed, which stays.
class TzfCustomButton : public TzfTextControl {
public:
    explicit TzfCustomButton(TComponent* AOwner);
    ~TzfCustomButton() override;

    bool IsPressed() const { return FIsPressed; }
    // Only a StaysPressed button can be set pressed or released from
    // outside; for any other the call does nothing.
    virtual void SetIsPressed(bool AValue);
    bool StaysPressed() const { return FStaysPressed; }
    void SetStaysPressed(bool AValue) { FStaysPressed = AValue; }
    bool RepeatClick() const { return FRepeatClick; }
    void SetRepeatClick(bool AValue) { FRepeatClick = AValue; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult AValue) { FModalResult = AValue; }
    // The repeat timer, once a repeating press made it.
    TzfTimer* GetRepeatTimer() const { return FRepeatTimer; }

    // Sets the ModalResult of the first form among the scene's owners (when
    // ModalResult is not 0), then fires OnClick.
    void Click() override;
    // OnDblClick, then a click.
    void DblClick() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void CaptureLost() override;
    // Enter or space clicks once per press (auto-repeats are ignored) and
    // takes the key, so a focused button is not passed over for the
    // dialog's Default button.
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    // A packed method pointer becomes OnClick; nothing else is data here.
    void SetData(const Variant& AValue) override;

protected:
    void ApplyStyle() override;
    // Starts the "IsPressed" animations and effects. False when a handler
    // on the way freed the button.
    bool PressedTriggered();

private:
    // The repeat timer's handler: the 500 ms delay, then a click per tick
    // while the button still holds the mouse and is enabled.
    void RepeatTimer();
    // Ends a press: the timer stops and the button is drawn released.
    // False when a handler on the way freed the button.
    bool EndPress();

    bool FTracking = false;
    bool FIsPressed = false;
    TModalResult FModalResult = 0;
    bool FStaysPressed = false;
    TzfTimer* FRepeatTimer = nullptr;
    bool FRepeatClick = false;
    bool FRepeatDelay = false;
};

// A button a dialog can press with Enter (Default) or Escape (Cancel).
class TzfButton : public TzfCustomButton {
public:
    explicit TzfButton(TComponent* AOwner) : TzfCustomButton(AOwner) {}

    bool Default() const { return FDefault; }
    void SetDefault(bool AValue) { FDefault = AValue; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool AValue) { FCancel = AValue; }

    void DialogKey(TKeyCode& AKey, TShiftState AShift) override;

private:
    bool FDefault = false;
    bool FCancel = false;
};

class TzfRoundButton : public TzfButton {
public:
    using TzfButton::TzfButton;
};

class TzfHudButton : public TzfButton {
public:
    using TzfButton::TzfButton;
};

class TzfHudRoundButton : public TzfButton {
public:
    using TzfButton::TzfButton;
};

class TzfCircleButton : public TzfButton {
public:
    explicit TzfCircleButton(TComponent* AOwner);
};

class TzfHudCircleButton : public TzfCircleButton {
public:
    using TzfCircleButton::TzfCircleButton;
};

// A small repeating button without text or focus, as scroll arrows use.
class TzfSpeedButton : public TzfCustomButton {
public:
    explicit TzfSpeedButton(TComponent* AOwner);
};

class TzfHudSpeedButton : public TzfSpeedButton {
public:
    using TzfSpeedButton::TzfSpeedButton;
};

// ---------------------------------------------------------------- [SECTION] Check boxes, radio buttons, group boxes and small buttons

// The press of a check box or radio button: IsPressed follows the held
// left button inside the control; the release inside asks for a toggle.
struct TzfPressTrack {
    bool Tracking = false;
    bool IsPressed = false;

    // After the visual object's MouseDown; the left button starts it.
    void Down(TzfVisualObject& AControl, TMouseButton AButton);
    // After the visual object's MouseMove.
    void Move(TzfVisualObject& AControl, TShiftState AShift, float X, float Y);
    // After the visual object's MouseUp: whether the release toggles.
    bool Up(TzfVisualObject& AControl, float X, float Y);
    // The press ended without a release.
    void Cancel(TzfVisualObject& AControl);
};

// A text with a checked state that a click or Enter or space toggles. With
// both TxtOn and TxtOff set, the text follows the state.
class TzfCheckBox : public TzfTextControl {
public:
    explicit TzfCheckBox(TComponent* AOwner);

    bool IsPressed() const { return FTrack.IsPressed; }
    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool AValue);
    const WideString& TxtOn() const { return FTxtOn; }
    void SetTxtOn(const WideString& AValue);
    const WideString& TxtOff() const { return FTxtOff; }
    void SetTxtOff(const WideString& AValue);

    Variant GetData() override;
    // A packed method pointer becomes OnChange; anything else is a Boolean.
    void SetData(const Variant& AValue) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void CaptureLost() override;
    // Space or Enter toggles once per press and takes the key.
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;

    TNotifyEvent OnChange;

protected:
    void ApplyStyle() override;

private:
    void ShowStateText();

    TzfPressTrack FTrack;
    bool FIsChecked = false;
    WideString FTxtOn;
    WideString FTxtOff;
};

// A check box whose style's "checkmark" path takes the control's Path.
class TzfPathCheckBox : public TzfCheckBox {
public:
    explicit TzfPathCheckBox(TComponent* AOwner);
    ~TzfPathCheckBox() override;

    TzfPathData* Path() const { return FPath.get(); }
    void SetPath(TzfPathData* AValue);

protected:
    void ApplyStyle() override;

private:
    std::unique_ptr<TzfPathData> FPath;
};

class TzfHudCheckBox : public TzfCheckBox {
public:
    using TzfCheckBox::TzfCheckBox;
};

// One of a group: the radio buttons under the same parent with the same
// GroupName (compared exactly). Checking one unchecks the others; one can
// be unchecked only while another member is checked.
class TzfRadioButton : public TzfTextControl {
public:
    explicit TzfRadioButton(TComponent* AOwner);

    bool IsPressed() const { return FTrack.IsPressed; }
    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool AValue);
    const WideString& GroupName() const { return FGroupName; }
    void SetGroupName(const WideString& AValue) { FGroupName = AValue; }

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void CaptureLost() override;
    // Space checks the button (once per press) and takes the key.
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;

    TNotifyEvent OnChange;

protected:
    void ApplyStyle() override;

private:
    TzfPressTrack FTrack;
    bool FIsChecked = false;
    WideString FGroupName;
};

class TzfHudRadioButton : public TzfRadioButton {
public:
    using TzfRadioButton::TzfRadioButton;
};

// A captioned frame around other controls.
class TzfGroupBox : public TzfTextControl {
public:
    explicit TzfGroupBox(TComponent* AOwner);
};

class TzfHudGroupBox : public TzfGroupBox {
public:
    using TzfGroupBox::TzfGroupBox;
};

// The close button of a window frame: a press and release on it closes the
// first form among the scene's owners (when CloseForm is on), then fires
// its own OnClick.
class TzfCloseButton : public TzfControl {
public:
    explicit TzfCloseButton(TComponent* AOwner);

    bool CloseForm() const { return FCloseForm; }
    void SetCloseForm(bool AValue) { FCloseForm = AValue; }

    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void CaptureLost() override;

    // Its own, not the visual object's OnClick, which it never fires.
    TNotifyEvent OnClick;

private:
    bool FPressed = false;
    bool FCloseForm = true;
};

class TzfHudCloseButton : public TzfCloseButton {
public:
    using TzfCloseButton::TzfCloseButton;
};

// The size grip: the scene host resizes the window when it is pressed.
class TzfSizeGrip : public TzfControl, public IzfSizeGrip {
public:
    using TzfControl::TzfControl;
};

class TzfHudSizeGrip : public TzfSizeGrip {
public:
    using TzfSizeGrip::TzfSizeGrip;
};

// The expand and collapse button of expanders and tree items.
class TzfExpanderButton : public TzfCustomButton {
public:
    explicit TzfExpanderButton(TComponent* AOwner);
};

// ---------------------------------------------------------------- [SECTION] Progress bar, thumb, tracks and scroll bars
//
// Ranged controls keep 32-bit float values and size or place named parts
// of their style from them. Ranges are repaired rather than refused: a Max
// below Min becomes Min + 0.001, an oversized ViewportSize shrinks to the
// range, and the tracks and scroll bars clamp Value into
// Min .. Max - ViewportSize. The progress bar clamps nothing.

// A bar whose indicator ("hindicator" or "vindicator") is sized from Value
// inside its groove ("htrack", "vtrack", or "track").
class TzfProgressBar : public TzfControl {
public:
    // 100 x 20, Max 100, not focusable.
    explicit TzfProgressBar(TComponent* AOwner);
    ~TzfProgressBar() override;

    // Min, Max and Orientation only store: callers set the range first and
    // Value last, which moves the indicator.
    float Min() const { return FMin; }
    void SetMin(float AValue) { FMin = AValue; }
    float Max() const { return FMax; }
    void SetMax(float AValue) { FMax = AValue; }
    TzfOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TzfOrientation AValue) { FOrientation = AValue; }
    float Value() const { return FValue; }
    // A changed value is stored, unclamped, and the indicator resized.
    void SetValue(float AValue);

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void Realign() override;

protected:
    // Starts the "IsVisible" animations of the indicator in use.
    void ApplyStyle() override;

private:
    float FMin = 0;
    float FValue = 0;
    float FMax = 100;
    TzfOrientation FOrientation = TzfOrientation::zfHorizontal;
    bool FSizing = false;
};

class TzfCustomTrack;

// The draggable part of a track. The track links itself each time it looks
// its thumb up; the link is not owned.
class TzfThumb : public TzfControl {
public:
    // Not focusable; captures the mouse while pressed.
    explicit TzfThumb(TComponent* AOwner);
    ~TzfThumb() override;

    TzfCustomTrack* Track() const { return FTrack; }
    void SetTrack(TzfCustomTrack* AValue) { FTrack = AValue; }
    bool Pressed() const { return FPressed; }
    // Where the press fell, in the track's coordinates.
    TzfPoint PressPoint() const { return FPressPoint; }

    // A drag keeps the value that was under the grab point under the
    // pointer.
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    // The drag ends where it is, reported as a release would.
    void CaptureLost() override;

private:
    // Ends the drag; a track that reported nothing while dragged reports
    // its value now. False when a handler freed the thumb.
    bool EndDrag();

    TzfCustomTrack* FTrack = nullptr;
    TzfPoint FPressPoint{0, 0};
    float FPressValue = 0;
    bool FPressed = false;
};

// A range with a thumb ("thumb" part) placed at Value and sized by
// ViewportSize. With Tracking off a drag reports its change once, on
// release; with a positive TimerInterval a burst of changes reports one
// OnChange, TimerInterval ms after its first change.
class TzfCustomTrack : public TzfControl {
public:
    // 100 x 15, Max 100, Tracking on, no timer.
    explicit TzfCustomTrack(TComponent* AOwner);
    ~TzfCustomTrack() override;

    float Min() const { return FMin; }
    // A changed Min is stored and the thumb placed again; Value stays.
    virtual void SetMin(float AValue);
    float Max() const { return FMax; }
    // Repairs the range: a Max below Min becomes Min + 0.001, ViewportSize
    // shrinks to the range and Value (without events) to Max - ViewportSize.
    virtual void SetMax(float AValue);
    float Frequency() const { return FFrequency; }
    // Not 0: values snap to multiples of it, the current one at once.
    void SetFrequency(float AValue);
    TzfOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TzfOrientation AValue);
    float Value() const { return FValue; }
    // Snaps, clamps, fires OnTracking while dragged, pushes to bound
    // controls, reports the change and places the thumb; an unchanged value
    // does nothing.
    void SetValue(float AValue);
    float ViewportSize() const { return FViewportSize; }
    void SetViewportSize(float AValue);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool AValue) { FTracking = AValue; }
    std::uint32_t TimerInterval() const { return FTimerInterval; }
    void SetTimerInterval(std::uint32_t AValue);
    // As the registry carries it: refused outside 0 .. 2^32 - 1.
    std::int64_t TimerIntervalValue() const { return FTimerInterval; }
    bool SetTimerIntervalValue(std::int64_t AValue)
    {
        if (AValue < 0 || AValue > 0xFFFFFFFFll) return false;
        SetTimerInterval(static_cast<std::uint32_t>(AValue));
        return true;
    }

    // While the thumb is pressed.
    bool GetIsTracking();
    // The "thumb" part when it is a thumb, linked to this track.
    TzfThumb* GetThumb();
    // The thumb's rectangle in local coordinates: ViewportSize's share of
    // the length at Value's place, at least 14 wide (horizontal) or as high
    // as the track is wide (vertical), kept inside, less the insets of the
    // thumb's parent and the thumb.
    TzfRect GetThumbRect();
    // The change timer, once a positive TimerInterval made it.
    TzfTimer* ChangeTimer() const { return FTimer; }

    Variant GetData() override;
    // A packed method becomes OnChange; anything else goes to SetValue.
    void SetData(const Variant& AValue) override;
    // Without a viewport a press moves the value to the pointer and drags
    // the thumb from there; with one it pages toward the pointer, and on
    // while held, until the thumb reaches it.
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void CaptureLost() override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void Realign() override;
    // While the groove is held.
    bool Paging() const { return FPaging; }
    // The paging timer, once a held press made it.
    TzfTimer* PageTimer() const { return FPageTimer; }

    TNotifyEvent OnChange;
    // While the thumb is dragged; not published.
    TNotifyEvent OnTracking;

protected:
    // A new style's thumb is placed at once, not at the next change.
    void ApplyStyle() override;

private:
    // Both set values directly: the thumb to report a drag's end, the
    // scroll bar to hand its range on without events.
    friend class TzfThumb;
    friend class TzfScrollBar;
    // Runs the change handler: OnChange now, or the change timer.
    void Changed();
    void TimerTick(TObject* ASender);
    // One page toward FPagePoint; false when the thumb has reached it (or
    // a handler freed the track).
    bool PageTowardPointer();
    void PageTick();
    void EndPaging();

    TzfTimer* FTimer = nullptr;
    TzfTimer* FPageTimer = nullptr;
    float FPagePoint = 0; // the pointer along the track while paging
    bool FPaging = false;
    bool FPageDelay = false;
    std::uint32_t FTimerInterval = 0;
    bool FTimerTrack = false;
    float FValue = 0;
    float FMin = 0;
    float FMax = 100;
    float FViewportSize = 0;
    TzfOrientation FOrientation = TzfOrientation::zfHorizontal;
    bool FTracking = true;
    float FFrequency = 0;
};

class TzfTrack : public TzfCustomTrack {
public:
    using TzfCustomTrack::TzfCustomTrack;
};

class TzfHudTrack : public TzfTrack {
public:
    using TzfTrack::TzfTrack;
};

// The focusable track, with the arrow keys and a published TimerInterval.
class TzfTrackBar : public TzfCustomTrack {
public:
    explicit TzfTrackBar(TComponent* AOwner);

    void SetMax(float AValue) override;
    void SetMin(float AValue) override;
};

class TzfHudTrackBar : public TzfTrackBar {
public:
    using TzfTrackBar::TzfTrackBar;
};

// Two tracks ("htrack", "vtrack") and four arrows ("leftbutton",
// "rightbutton", "topbutton", "bottombutton") of its style, those of the
// current orientation shown. The arrows step by SmallChange, the groove
// pages by ViewportSize, the thumb drags.
class TzfScrollBar : public TzfControl {
public:
    // 150 x 18, Max 100, SmallChange 1.
    explicit TzfScrollBar(TComponent* AOwner);
    ~TzfScrollBar() override;

    float Min() const { return FMin; }
    void SetMin(float AValue);
    float Max() const { return FMax; }
    void SetMax(float AValue);
    TzfOrientation Orientation() const { return FOrientation; }
    // In design mode (not while loading) Width and Height swap too.
    void SetOrientation(TzfOrientation AValue);
    float Value() const { return FValue; }
    // Clamped to Min .. Max - ViewportSize; pushes to the bound controls,
    // fires OnChange and lays the parts out.
    void SetValue(float AValue);
    float ViewportSize() const { return FViewportSize; }
    void SetViewportSize(float AValue);
    float SmallChange() const { return FSmallChange; }
    void SetSmallChange(float AValue) { FSmallChange = AValue; }

    // The parts of the current orientation, bound to the bar; nullptr when
    // the style has none.
    TzfCustomTrack* Track();
    TzfCustomButton* MinButton();
    TzfCustomButton* MaxButton();

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void Realign() override;

    TNotifyEvent OnChange;

protected:
    // A new style's parts are bound and those of the other orientation
    // hidden at once.
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    enum : int { kHTrack, kVTrack, kLeft, kRight, kTop, kBottom, kPartCount };
    void TrackChanged(TObject* ASender);
    void MinusClick(TObject* ASender);
    void PlusClick(TObject* ASender);
    void BindButton(const char16_t* AName, int ASlot, bool AVisible, void (TzfScrollBar::*AHandler)(TObject*));
    // Whether APart is new in its slot (and is now remembered there).
    bool Remember(TzfVisualObject* APart, int ASlot);

    // The parts whose handlers are set, by slot.
    TzfVisualObject* FBound[kPartCount] = {};

    float FValue = 0;
    float FMin = 0;
    float FMax = 100;
    float FViewportSize = 0;
    TzfOrientation FOrientation = TzfOrientation::zfHorizontal;
    float FSmallChange = 1;
    bool FRealigning = false;
};

class TzfSmallScrollBar : public TzfScrollBar {
public:
    // 150 x 8.
    explicit TzfSmallScrollBar(TComponent* AOwner);
};

class TzfHudScrollBar : public TzfScrollBar {
public:
    using TzfScrollBar::TzfScrollBar;
};

// ---------------------------------------------------------------- [SECTION] Windows, panels, bars, selection item and popup box
//
// Containers that draw nothing of their own: each shows its style and
// switches or wires a few named parts of it. (zf_controls_windows.cpp)

// Which side of a HUD window's caption holds its close button.
enum class TzfCloseAlign : std::uint8_t { zfButtonAlignLeft, zfButtonAlignRight };
const TEnumInfo& TzfCloseAlignInfo();

// A window frame inside a scene: a caption text, the style's "close" part
// and its "sizegrip". The default style has no entry for it; a style sheet
// of the scene gives it its look.
class TzfWindow : public TzfTextControl {
public:
    // 200 x 200, no hit testing, the caption on the near side.
    explicit TzfWindow(TComponent* AOwner);

    bool ShowCloseButton() const { return FShowCloseButton; }
    // A change applies the style again from scratch.
    void SetShowCloseButton(bool AValue);
    bool ShowSizeGrip() const { return FShowSizeGrip; }
    void SetShowSizeGrip(bool AValue);

    // With a handler, the close part's click comes here (its Sender the
    // close button) and the form stays open.
    TNotifyEvent OnCloseClick;

protected:
    void ApplyStyle() override;

private:
    bool FShowCloseButton = true;
    bool FShowSizeGrip = true;
};

// The dark head-up window: its own fill and stroke go into the style's
// "back" and "stroke" shapes, its caption row grows with the stroke.
class TzfHudWindow : public TzfWindow {
public:
    // Fill #EACACACA, stroke #5B000000 of thickness 1, a bold caption, the
    // close button on the right.
    explicit TzfHudWindow(TComponent* AOwner);
    ~TzfHudWindow() override;

    // Kept and streamed only; a change applies the style again.
    bool DisableShadowOnOSX() const { return FDisableShadowOnOSX; }
    void SetDisableShadowOnOSX(bool AValue);
    TzfBrush* Fill() const { return FFill.get(); }
    // Copies the brush; every change of either brush applies the style
    // again, unless the window is loading.
    void SetFill(TzfBrush* AValue);
    TzfBrush* Stroke() const { return FStroke.get(); }
    void SetStroke(TzfBrush* AValue);
    float StrokeThickness() const { return FStrokeThickness; }
    void SetStrokeThickness(float AValue);
    TzfStrokeCap StrokeCap() const { return FStrokeCap; }
    void SetStrokeCap(TzfStrokeCap AValue);
    TzfStrokeDash StrokeDash() const { return FStrokeDash; }
    void SetStrokeDash(TzfStrokeDash AValue);
    TzfStrokeJoin StrokeJoin() const { return FStrokeJoin; }
    void SetStrokeJoin(TzfStrokeJoin AValue);
    TzfCloseAlign ButtonAlign() const { return FButtonAlign; }
    void SetCloseAlign(TzfCloseAlign AValue);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);

protected:
    void ApplyStyle() override;

private:
    // The setters' common end: the style again, unless loading.
    void Restyle();

    bool FDisableShadowOnOSX = true;
    std::unique_ptr<TzfBrush> FFill;
    float FStrokeThickness = 1;
    std::unique_ptr<TzfBrush> FStroke;
    TzfStrokeCap FStrokeCap = TzfStrokeCap::zfCapFlat;
    TzfStrokeDash FStrokeDash = TzfStrokeDash::zfDashSolid;
    TzfStrokeJoin FStrokeJoin = TzfStrokeJoin::zfJoinMiter;
    TzfCloseAlign FButtonAlign = TzfCloseAlign::zfButtonAlignRight;
    bool FShowCaption = true;
};

// A HUD window by another name; it takes "hudwindowstyle" from its parent
// class.
class TzfLayerWindow : public TzfHudWindow {
public:
    using TzfHudWindow::TzfHudWindow;
};

// A plain styled area, 120 x 100.
class TzfPanel : public TzfControl {
public:
    explicit TzfPanel(TComponent* AOwner);
};

class TzfHudPanel : public TzfPanel {
public:
    using TzfPanel::TzfPanel;
};

// A bar along the bottom, 22 high, with the style's "sizegrip" at its end.
class TzfStatusBar : public TzfControl {
public:
    explicit TzfStatusBar(TComponent* AOwner);

    bool ShowSizeGrip() const { return FShowSizeGrip; }
    // A change applies the style again from scratch.
    void SetShowSizeGrip(bool AValue);

protected:
    // Outside design mode the grip takes presses, so that the scene
    // resizes the window from it.
    void ApplyStyle() override;

private:
    bool FShowSizeGrip = true;
};

class TzfHudStatusBar : public TzfStatusBar {
public:
    using TzfStatusBar::TzfStatusBar;
};

// A bar along the top, 40 high.
class TzfToolBar : public TzfControl {
public:
    explicit TzfToolBar(TComponent* AOwner);
};

// The selection mark of lists and trees, a part of their styles: it takes
// no mouse, and a designer sees none of its children.
class TzfSelectionItem : public TzfControl {
public:
    explicit TzfSelectionItem(TComponent* AOwner);

    void PaintChildren() override;
};

// A button that drops a menu of its Items, the chosen one checked; the
// entry picked becomes ItemIndex and the text.
class TzfPopupBox : public TzfCustomButton {
public:
    // 80 x 21, focusable, no item chosen.
    explicit TzfPopupBox(TComponent* AOwner);
    ~TzfPopupBox() override;

    TzfWideStringList* Items() const { return FItems.get(); }
    // Copies the lines; any change of Items only repaints.
    void SetItems(TzfWideStrings* AValue);
    int ItemIndex() const { return FItemIndex; }
    // A new index shows its item's text, or none: an index outside the
    // items (none, -1, or past the last) leaves ItemIndex -1 and the text
    // empty. Then OnChange fires, also for an index outside.
    void SetItemIndex(int AValue);
    // The first item equal to the text (or, failing that, the first whose
    // translation it is) becomes ItemIndex; a text no item holds, or any
    // text without items, is emptied. OnChange stays quiet.
    void SetText(const WideString& AValue) override;
    // The menu, owned; its entries are made anew on every opening.
    TPopupMenu* PopupMenuOfItems() const { return FPopupMenu.get(); }

    Variant GetData() override;
    // A packed method pointer becomes OnChange; any other value is a text
    // whose item is chosen.
    void SetData(const Variant& AValue) override;
    // The button's click (ModalResult, OnClick), then the menu.
    void Click() override;

    TNotifyEvent OnChange;

protected:
    virtual void DoItemsChanged();
    // Builds the menu and, in a scene, shows it at the box's left edge,
    // centred on its middle as if each entry were 20 units high.
    virtual void DoPopup();

private:
    // The first item equal to the text, else the first whose translation
    // it is; -1 when none.
    int IndexOfText(const WideString& AText) const;

    std::unique_ptr<TzfWideStringList> FItems;
    int FItemIndex = -1;
    std::unique_ptr<TPopupMenu> FPopupMenu;
};

class TzfHudPopupBox : public TzfPopupBox {
public:
    using TzfPopupBox::TzfPopupBox;
};

// ---------------------------------------------------------------- [SECTION] Tree view with check boxes

class TzfTreeView;

// One row of a tree view: its text, an expander button ("button" part, a
// button of the expander style) shown while it has sub-items, and a check
// box ("check" part) shown when the tree view shows check boxes. Sub-items
// are the item's own children; the tree view lays all rows out itself.
// The row takes no mouse: the tree view does, and the button and the check
// box take their own presses.
class TzfTreeViewItem : public TzfTextControl {
public:
    // Text near, 19 high, no hit test, no focus.
    explicit TzfTreeViewItem(TComponent* AOwner);

    // ---- published, in order
    bool IsChecked() const { return FIsChecked; }
    // A changed state is stored and handed to the check box, whose change
    // comes back as the tree view's OnChangeCheck (with the item selected
    // and the tree focused). The current value does nothing. Sub-items and
    // parents keep their own states.
    void SetIsChecked(bool AValue);
    bool IsExpanded() const { return FIsExpanded; }
    // Turns the expander's arrow; collapsing selects this item, so that the
    // selection never stays on a hidden row. Fires OnItemExpand.
    void SetIsExpanded(bool AValue);
    bool IsSelected() const { return FIsSelected; }
    // Only the flag and a repaint: the tree view's Selected stays.
    void SetIsSelected(bool AValue);

    // ---- links and numbering
    // Parts of the current style; nullptr without one.
    TzfCustomButton* ExpanderButton() const { return FExpanderButton; }
    TzfCheckBox* CheckBox() const { return FCheckBox; }
    // The row's number among the reachable rows, as the tree view last
    // numbered them.
    int GlobalIndex() const { return FGlobalIndex; }

    // ---- sub-items
    // The children that are tree view items.
    int GetCount() const;
    // The n-th of them from 0; nullptr out of range.
    TzfTreeViewItem* ItemByIndex(int AIndex) const;
    TzfTreeViewItem* GetItem(int AIndex) const { return ItemByIndex(AIndex); }
    // Ancestors between the item and its tree view (or content): 0 for a
    // top-level row.
    int Level() const;
    // The nearest tree view above; nullptr outside one.
    TzfTreeView* TreeView() const;
    // X, Y in this item's coordinates: the sub-item row under them.
    TzfTreeViewItem* ItemByPoint(float X, float Y);

    WideString ItemClass() override;
    // A designer's click opens or closes the row.
    void DesignClick() override;
    // Not while the tree view's update is open.
    void Realign() override;
    // Its style is looked up before its own first paint, not when its tree
    // looks its own up.
    void ApplyResource() override;
    // A row added below a hidden branch is hidden at the next layout.
    void ChangeParent() override;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    friend class TzfTreeView;
    // Hides the rows below this one, all levels down; a branch hidden so
    // before, with no row added to it since, is not walked again.
    void HideBranch();
    void DoButtonClick(TObject* ASender);
    void DoCheckChange(TObject* ASender);
    void DoCheckClick(TObject* ASender);
    // The check box shown as the tree view says, here and below.
    void UpdateCheck(bool AShow);
    // The expander shown while there are sub-items; when shown, its arrow
    // follows IsExpanded.
    void ShowExpander(bool AApplyStyle);

    bool FIsExpanded = false;
    // Every row below is hidden, as HideBranch left them.
    bool FBranchHidden = false;
    TzfCustomButton* FExpanderButton = nullptr;
    TzfCheckBox* FCheckBox = nullptr;
    std::int32_t FGlobalIndex = 0;
    bool FIsChecked = false;
    bool FIsSelected = false;
};

// Two items in the order a sorted tree view wants them: AResult below 0
// puts A first.
using TzfTreeCompareEvent = TEvent<TzfTreeViewItem*, TzfTreeViewItem*, int&>;

// A scroll box of TzfTreeViewItem rows, indented by 19 per level, with one
// selected row (the focus of the keyboard) or, with MultiSelect, a set of
// selected rows; the selection is painted behind the rows, by default only
// while the tree view has the focus. Up, Down, Home and End move, the
// numeric-pad plus and minus open and close, and typed characters select
// the next row whose text begins with them (forgotten after 1000 ms).
class TzfTreeView : public TzfScrollBox {
public:
    // Focusable, 100 x 100, selection brush #802A8ADF.
    explicit TzfTreeView(TComponent* AOwner);
    ~TzfTreeView() override;

    // ---- published, in order
    float ItemHeight() const { return FItemHeight; }
    // Not 0: every row is that high (a negative value too).
    void SetItemHeight(float AValue);
    bool HideSelectionUnfocused() const { return FHideSelectionUnfocused; }
    void SetHideSelectionUnfocused(bool AValue) { FHideSelectionUnfocused = AValue; }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
    bool ShowCheckboxes() const { return FShowCheckboxes; }
    void SetShowCheckboxes(bool AValue);
    bool Sorted() const { return FSorted; }
    // Top-level rows by OnCompare, else by their texts ignoring case.
    void SetSorted(bool AValue);
    bool AutoExpand() const { return FAutoExpand; }
    void SetAutoExpand(bool AValue) { FAutoExpand = AValue; }
    bool SelectOnKey() const { return FSelectOnKey; }
    void SetSelectOnKey(bool AValue) { FSelectOnKey = AValue; }

    // ---- state
    TzfTreeViewItem* Selected() const { return FSelected; }
    // The number of reachable rows at the last numbering.
    int GlobalCount() const { return FGlobalCount; }
    TzfBrush* SelectionBrush() const { return FSelectionBrush.get(); }
    // Made by the first typed character.
    TzfTimer* KeyDownTimer() const { return FKeyDownTimer; }
    // The characters typed since the last pause.
    const WideString& TypeAheadText() const { return FTypeAhead; }

    // ---- rows
    // The top-level rows.
    int GetCount() const;
    TzfTreeViewItem* ItemByIndex(int AIndex) const;
    TzfTreeViewItem* GetItem(int AIndex) const { return ItemByIndex(AIndex); }
    // The reachable row of that number; nullptr when none has it.
    TzfTreeViewItem* ItemByGlobalIndex(int AIndex) const;
    // X, Y in the tree view's coordinates.
    TzfTreeViewItem* ItemByPoint(float X, float Y);
    // The row's rectangle in the content's coordinates; empty for nullptr.
    TzfRect GetItemRect(TzfTreeViewItem* AItem);
    // Numbers the reachable rows in pre-order, descending into expanded
    // rows only.
    void UpdateGlobalIndexes();

    // ---- selection
    // Unselects the previous row (unless MultiSelect), expands the row's
    // ancestors (and the row with AutoExpand), scrolls it into view, marks
    // it and fires OnChange; the selected row again does nothing.
    virtual void SetSelected(TzfTreeViewItem* AItem);
    // Marks the reachable rows from A's number to B's and unmarks the
    // others; Selected and OnChange are left alone, as by the two below.
    void SelectRange(TzfTreeViewItem* A, TzfTreeViewItem* B);
    void ClearSelection();
    void SelectAll();

    // ---- bulk changes, each inside one update
    // Frees every row, forgets Selected without an event, scrolls to the top.
    void Clear();
    void CollapseAll();
    void ExpandAll();

    // The style's "selection" part when it is a selection item; nullptr
    // otherwise (the default style's is a brush).
    TzfSelectionItem* GetSelection();

    WideString ItemClass() override;
    // Rows and selection items go into the content, are numbered and laid
    // out; the rest goes where a scroll box puts it.
    void AddObject(TzfObject* AObject) override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void EnterFocus() override;
    void KillFocus() override;
    TzfRect GetContentBounds() override;
    void ContentPaint(TzfCanvas& ACanvas, const TzfRect& ARect) override;
    // Its own style; the rows take theirs before their own first paint.
    void ApplyResource() override;

    // The type-ahead timer's tick: the typed text is forgotten.
    void DoKeyDownTimer(TObject* ASender);

    TNotifyEvent OnChange;
    // Sender: the item whose check box changed.
    TNotifyEvent OnChangeCheck;
    // Sender: the item opened or closed.
    TNotifyEvent OnItemExpand;
    TzfTreeCompareEvent OnCompare;

protected:
    // The style's "selection" brush object paints the selection; a visual
    // "selection" part is hidden.
    void ApplyStyle() override;

private:
    void SortItems();
    // Lays AItem (and, when open, its sub-items) out from the content point
    // (X, Y); Y moves down by the rows laid out.
    void LayoutItem(TzfTreeViewItem& AItem, float AWidth, float X, float& Y);
    void SelectByGlobalIndex(int AIndex);
    // Type-ahead with the typed character.
    void TypeAhead(WideChar AChar);
    void Track(TzfTreeViewItem* AItem);
    // The top-level rows, remembered until a child list changes.
    const std::vector<TzfTreeViewItem*>& TopItems() const;
    // The reachable rows by their stored GlobalIndex, remembered until a
    // child list or an expanded state changes (ChildListsStamp).
    void IndexReachable() const;

    mutable std::vector<TzfTreeViewItem*> FTopItems;
    mutable std::uint64_t FTopItemsStamp = 0;
    mutable std::vector<TzfTreeViewItem*> FByGlobal;
    mutable std::uint64_t FByGlobalStamp = 0;
    mutable bool FByGlobalExact = false;
    mutable std::uint64_t FByGlobalReach = 0;
    // Changes whenever a row of the tree opens or closes.
    std::uint64_t FReachStamp = 1;
    friend class TzfTreeViewItem;
    TzfTreeViewItem* FSelected = nullptr;
    float FItemHeight = 0;
    bool FHideSelectionUnfocused = true;
    std::int32_t FGlobalCount = 0;
    bool FShowCheckboxes = false;
    bool FAutoExpand = false;
    TzfTimer* FKeyDownTimer = nullptr;
    bool FSelectOnKey = true;
    bool FSorted = false;
    std::unique_ptr<TzfBrush> FSelectionBrush;
    bool FMultiSelect = false;
    WideString FTypeAhead;
};

// ---------------------------------------------------------------- [SECTION] Tab control

class TzfTabControl;

// One tab of a TzfTabControl, a child of the control beside the page it
// names in Layout. Its Index is its number among the control's visible
// tabs, written by the control's realignment; it is not the object's place
// among its parent's children (TzfObject::GetIndex), which also counts the
// style object and the pages.
class TzfTabItem : public TzfTextControl {
public:
    // 80 x 20, AutoTranslate and HitTest on.
    explicit TzfTabItem(TComponent* AOwner);
    ~TzfTabItem() override;

    // Published, read only: written by Select alone.
    bool IsSelected() const { return FIsSelected; }
    int Index() const { return FIndex; }
    // Only stores the number.
    void SetIndex(int AValue) { FIndex = AValue; }
    // Published: the page shown while this tab is selected. Not owned: the
    // page is a child of the tab control like any other; when it is freed
    // the link is dropped.
    TzfVisualObject* Layout() const { return FLayout; }
    void SetLayout(TzfVisualObject* AValue);

    // Stores IsSelected, also when unchanged, and runs the "IsSelected"
    // trigger animations and effects (the tab styles change the tab's look
    // with them).
    void Select(bool AValue);

    void DesignSelect() override;
    // A tab inserted by a designer gets a new TzfLayout as its page.
    void DesignInsert() override;
    // A left release selects this tab; where the press was does not matter.
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    // Places the page below the tab inside the parent tab control (selected
    // or not); outside a tab control nothing but the base.
    void Realign() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

protected:
    // The text part, then the selected look when the parent control has
    // this tab's Index as its ItemIndex, else the plain one.
    void ApplyStyle() override;

private:
    TzfTabControl* TabControl() const;

    int FIndex = 0;
    TzfVisualObject* FLayout = nullptr;
    bool FIsSelected = false;
};

class TzfHudTabItem : public TzfTabItem {
public:
    using TzfTabItem::TzfTabItem;
};

// A row of tabs (TzfTabItem children) across the top and, below it, the
// page of the selected tab; the pages are children of the control too, and
// only the selected tab's page is visible. The style object covers the
// area below the row; the selected tab is drawn last, over its neighbours,
// the style and the page.
class TzfTabControl : public TzfControl {
public:
    // 200 x 200, no tab selected (ItemIndex -1), capturing the mouse on a
    // press.
    explicit TzfTabControl(TComponent* AOwner);
    ~TzfTabControl() override;

    // Published: the visible tabs share the width equally.
    bool FullSize() const { return FFullSize; }
    void SetFullSize(bool AValue);
    // Published: the Index of the selected tab. A new value deselects the
    // old tab, lays the control out (showing the new page), selects the new
    // tab and fires OnChange, also when no tab carries the value. A value
    // read before the tabs exist takes effect as they are added.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AValue);
    // Published: above 0 it fixes the row height, else the tallest visible
    // tab with its vertical padding decides.
    float ItemHeight() const { return FItemHeight; }
    void SetItemHeight(float AValue);
    // The style's "background" part when it is a visual object; its side
    // margins narrow the width the tabs share.
    TzfVisualObject* BackgroundPart() const { return FBackgroundPart; }

    // The first tab item child whose stored Index is AIndex (a hidden tab
    // keeps its old number and can be found by it); nullptr when none.
    TzfTabItem* TabItem(int AIndex) const;

    WideString ItemClass() override;
    // A tab item added lays the control out.
    void AddObject(TzfObject* AObject) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    // Draws the selected tab last, over the others.
    void PaintChildren() override;
    // The walk passes by the selected tab, drawn last, and the tabs of the
    // pages not shown that are too faint to be seen.
    bool WalkPaintsChild(TzfVisualObject& AChild) override;
    // Numbers the visible tabs, places the style object below the row and
    // every visible tab along it, shows the selected tab's page and hides
    // the other tabs' pages.
    void Realign() override;

    TNotifyEvent OnChange;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    bool FFullSize = false;
    int FItemIndex = -1;
    float FItemHeight = 0;
    TzfVisualObject* FBackgroundPart = nullptr;
};

class TzfHudTabControl : public TzfTabControl {
public:
    using TzfTabControl::TzfTabControl;
    WideString ItemClass() override;
};

// ---------------------------------------------------------------- [SECTION] Glyph, state, colour, corner and popup buttons

// Where a button's glyph sits beside its text.
enum class TzfButtonLayout : std::uint8_t { zfGlyphLeft, zfGlyphRight, zfGlyphTop, zfGlyphBottom, zfGlyphCenter };
const TEnumInfo& TzfButtonLayoutInfo();

// A button with a bitmap glyph: the style's "image" part (a TzfImage) takes
// Bitmap and is aligned to the side BitmapLayout names, BitmapSize wide or
// high, with BitmapSpacing towards the text; both the image and the "text"
// part keep BitmapPadding around them. A 1 x 1 Bitmap is no glyph: the
// image is left unaligned.
class TzfBitmapButton : public TzfCustomButton {
public:
    // 50 x 60, an empty 1 x 1 bitmap on the left, 32 units, padding 2.
    explicit TzfBitmapButton(TComponent* AOwner);
    ~TzfBitmapButton() override;

    TzfBitmap* Bitmap() const { return FBitmap.get(); }
    // Copies AValue into the owned bitmap, whose change re-applies the
    // style and repaints.
    void SetBitmap(TzfBitmap* AValue);
    TzfButtonLayout BitmapLayout() const { return FBitmapLayout; }
    void SetBitmapLayout(TzfButtonLayout AValue);
    // The three below re-apply the style on a change, except while the
    // button is loading (its Loaded applies it once).
    float BitmapSpacing() const { return FBitmapSpacing; }
    void SetBitmapSpacing(float AValue);
    float BitmapSize() const { return FBitmapSize; }
    void SetBitmapSize(float AValue);
    float BitmapPadding() const { return FBitmapPadding; }
    void SetBitmapPadding(float AValue);

protected:
    // For the kinds whose glyph sits elsewhere by default.
    TzfBitmapButton(TComponent* AOwner, TzfButtonLayout ALayout);
    void ApplyStyle() override;
    // Besides the control's properties: while the button has no picture
    // (width at most 1), the action's image from its action list's
    // TzfImageList becomes the picture, shown at the list's width.
    void ActionChange(TObject* ASender, bool ACheckDefaults) override;

private:
    std::unique_ptr<TzfBitmap> FBitmap;
    TzfButtonLayout FBitmapLayout = TzfButtonLayout::zfGlyphLeft;
    float FBitmapSpacing = 0;
    float FBitmapSize = 32;
    float FBitmapPadding = 2;
};

// The bitmap button of tool bars: the glyph above the text, no focus.
class TzfToolButton : public TzfBitmapButton {
public:
    explicit TzfToolButton(TComponent* AOwner);
};

// A button with a vector glyph: the style's "path" part (a TzfPath) takes
// Path, PathFill, PathStroke and the stroke settings; its holder, the
// "pathowner" part, is laid out as the bitmap button's image is (PathSize,
// PathSpacing, PathPadding). An empty Path leaves the holder unaligned.
class TzfPathButton : public TzfCustomButton {
public:
    // 50 x 60, an empty path on the left, 32 units, padding 2, white fill,
    // black stroke 1 wide, flat caps, solid, mitred.
    explicit TzfPathButton(TComponent* AOwner);
    ~TzfPathButton() override;

    // The setters of Path, PathFill and PathStroke copy into the owned
    // objects, whose changes re-apply the style and repaint.
    TzfPathData* Path() const { return FPath.get(); }
    void SetPath(TzfPathData* AValue);
    TzfButtonLayout PathLayout() const { return FPathLayout; }
    void SetPathLayout(TzfButtonLayout AValue);
    // These re-apply the style on a change, except while loading.
    float PathSize() const { return FPathSize; }
    void SetPathSize(float AValue);
    float PathSpacing() const { return FPathSpacing; }
    void SetPathSpacing(float AValue);
    float PathPadding() const { return FPathPadding; }
    void SetPathPadding(float AValue);
    float PathStrokeThickness() const { return FStrokeThickness; }
    void SetStrokeThickness(float AValue);
    TzfBrush* PathFill() const { return FFill.get(); }
    void SetFill(TzfBrush* AValue);
    TzfBrush* PathStroke() const { return FStroke.get(); }
    void SetStroke(TzfBrush* AValue);
    TzfStrokeCap PathStrokeCap() const { return FStrokeCap; }
    void SetStrokeCap(TzfStrokeCap AValue);
    TzfStrokeDash PathStrokeDash() const { return FStrokeDash; }
    void SetStrokeDash(TzfStrokeDash AValue);
    TzfStrokeJoin PathStrokeJoin() const { return FStrokeJoin; }
    void SetStrokeJoin(TzfStrokeJoin AValue);

protected:
    // For the kinds whose glyph sits elsewhere by default.
    TzfPathButton(TComponent* AOwner, TzfButtonLayout ALayout);
    void ApplyStyle() override;

private:
    // Stores a changed setting and re-applies the style unless loading.
    template <class V>
    void Change(V& AField, V AValue);

    std::unique_ptr<TzfPathData> FPath;
    TzfButtonLayout FPathLayout = TzfButtonLayout::zfGlyphLeft;
    float FPathSize = 32;
    float FPathSpacing = 0;
    float FPathPadding = 2;
    float FStrokeThickness = 1;
    std::unique_ptr<TzfBrush> FFill;
    std::unique_ptr<TzfBrush> FStroke;
    TzfStrokeCap FStrokeCap = TzfStrokeCap::zfCapFlat;
    TzfStrokeDash FStrokeDash = TzfStrokeDash::zfDashSolid;
    TzfStrokeJoin FStrokeJoin = TzfStrokeJoin::zfJoinMiter;
};

// The path button of tool bars: the glyph above the text, no focus.
class TzfToolPathButton : public TzfPathButton {
public:
    explicit TzfToolPathButton(TComponent* AOwner);
};

// A picture button whose four bitmaps the style cross-fades: its "image"
// part shows Bitmap (BitmapClicked while a StaysPressed button is
// pressed), and the style's bitmap animations "animhoveron",
// "animhoveroff", "animclickon" and "animclickoff" are given their start
// and stop pictures and trigger conditions by the button, from its state.
// Without StaysPressed the button runs the click animations itself on a
// press and a release.
class TzfAnimatedButton : public TzfButton {
public:
    // 30 x 30, four empty 1 x 1 bitmaps.
    explicit TzfAnimatedButton(TComponent* AOwner);
    ~TzfAnimatedButton() override;

    // Each setter copies the picture and gives the animations their
    // pictures again; Bitmap and BitmapClicked also repaint.
    TzfBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TzfBitmap* AValue);
    TzfBitmap* BitmapHovered() const { return FBitmapHovered.get(); }
    void SetBitmapHovered(TzfBitmap* AValue);
    TzfBitmap* BitmapClicked() const { return FBitmapClicked.get(); }
    void SetBitmapClicked(TzfBitmap* AValue);
    TzfBitmap* BitmapClickedHovered() const { return FBitmapClickedHovered.get(); }
    void SetBitmapClickedHovered(TzfBitmap* AValue);

    // The parts of the current style; nullptr without them.
    TzfImage* ImagePart() const { return FImage; }
    TzfBitmapAnimation* AnimHoverOn() const { return FAnim[kHoverOn]; }
    TzfBitmapAnimation* AnimHoverOff() const { return FAnim[kHoverOff]; }
    TzfBitmapAnimation* AnimClickOn() const { return FAnim[kClickOn]; }
    TzfBitmapAnimation* AnimClickOff() const { return FAnim[kClickOff]; }

    void SetIsPressed(bool AValue) override;
    void Loaded() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    enum : int { kHoverOn, kHoverOff, kClickOn, kClickOff, kAnimCount };
    // Start and stop pictures and trigger of each bound animation, from
    // StaysPressed and IsPressed.
    void AssignAnimations();
    // Stops the other three where they stand and starts AIndex's.
    void RunClickAnimation(int AIndex);

    std::unique_ptr<TzfBitmap> FBitmap;
    std::unique_ptr<TzfBitmap> FBitmapHovered;
    std::unique_ptr<TzfBitmap> FBitmapClicked;
    std::unique_ptr<TzfBitmap> FBitmapClickedHovered;
    TzfBitmapAnimation* FAnim[kAnimCount] = {};
    TzfImage* FImage = nullptr;
};

// A button that draws one of three bitmaps itself, with no style: BitmapDown
// while pressed, else BitmapHot under the mouse, else Bitmap. A bitmap
// larger than the button is fitted into it keeping its aspect; a smaller
// one is drawn at its own size in the middle.
class TzfBitmapStateButton : public TzfCustomButton {
public:
    // 64 x 64, three empty 1 x 1 bitmaps.
    explicit TzfBitmapStateButton(TComponent* AOwner);
    ~TzfBitmapStateButton() override;

    // The setters copy the picture (a form stream fills the owned bitmaps
    // in place); only a change of Bitmap repaints at once.
    TzfBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TzfBitmap* AValue);
    TzfBitmap* BitmapHot() const { return FBitmapHot.get(); }
    void SetBitmapHot(TzfBitmap* AValue);
    TzfBitmap* BitmapDown() const { return FBitmapDown.get(); }
    void SetBitmapDown(TzfBitmap* AValue);

    // A trigger naming IsPressed repaints.
    void StartTriggerAnimation(TzfObject* AInstance, std::string_view ATrigger) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Paint() override;

private:
    std::unique_ptr<TzfBitmap> FBitmap;
    std::unique_ptr<TzfBitmap> FBitmapDown;
    std::unique_ptr<TzfBitmap> FBitmapHot;
};

class TzfColorButton;

// What a brush dialog answered: whether it was confirmed, and the colour
// text chosen.
struct TzfColorButtonAnswer {
    bool Confirmed = false;
    WideString Color;
};
// Shows a brush dialog for AButton, its solid colour AColor proposed, with
// its top-left corner at the screen point ADialogPos; fires the button's
// OnDialogShowing with the dialog it shows before showing it.
using TzfColorButtonBrushHook =
    std::function<TzfColorButtonAnswer(TzfColorButton& AButton, const WideString& AColor, TPoint ADialogPos)>;
// The brush dialog belongs to the design-time editors, which the controls
// must not depend on: the design-time library installs it here. Without
// a hook (an empty one removes it) a colour button always shows the
// system's colour dialog. Returns the hook it replaces.
TzfColorButtonBrushHook SetColorButtonBrushHook(TzfColorButtonBrushHook AHook);

// Sender and the dialog object that is about to be shown.
using TzfDialogShowingEvent = TEvent<TObject*, TObject*>;

// A button showing a colour in its style's "fill" part (a TzfShape); a
// click edits it in the system's colour dialog (UseStandardDialog, or no
// brush dialog installed) or in the brush dialog.
class TzfColorButton : public TzfCustomButton {
public:
    // 80 x 22, not translated, black, the brush dialog.
    explicit TzfColorButton(TComponent* AOwner);
    ~TzfColorButton() override;

    // "#AARRGGBB" or a colour name.
    const WideString& Color() const { return FColor; }
    // Stores the text, shows it in the "fill" part and, unless loading,
    // fires OnChange: every call, also with the current colour.
    void SetColor(const WideString& AValue);
    bool UseStandardDialog() const { return FUseStandardDialog; }
    void SetUseStandardDialog(bool AValue) { FUseStandardDialog = AValue; }

    // The "fill" part of the current style; nullptr without one.
    TzfShape* FillPart() const { return FFill; }

    // OnClick, then the dialog; a confirmed dialog sets Color. OnDialogClosing
    // fires after the dialog, confirmed or not.
    void Click() override;

    TNotifyEvent OnChange;
    TzfDialogShowingEvent OnDialogShowing;
    TNotifyEvent OnDialogClosing;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    // The system's dialog; false when the button was freed on the way.
    bool ExecuteStandardDialog();

    TzfShape* FFill = nullptr;
    WideString FColor;
    bool FUseStandardDialog = false;
};

// A button whose style's "Background" rectangle takes its corner settings.
class TzfCornerButton : public TzfCustomButton {
public:
    // 80 x 22, radii 3, all corners round.
    explicit TzfCornerButton(TComponent* AOwner);

    // Each re-applies the style on a change, also while loading.
    float xRadius() const { return FxRadius; }
    void SetxRadius(float AValue);
    float yRadius() const { return FyRadius; }
    void SetyRadius(float AValue);
    TzfCorners Corners() const { return FCorners; }
    void SetCorners(TzfCorners AValue);
    bool IsCornersStored() const;
    TzfCornerType CornerType() const { return FCornerType; }
    void SetCornerType(TzfCornerType AValue);

protected:
    void ApplyStyle() override;

private:
    template <class V>
    void Change(V& AField, V AValue);

    float FyRadius = 3;
    float FxRadius = 3;
    TzfCorners FCorners;
    TzfCornerType FCornerType = TzfCornerType::zfCornerRound;
};

class TzfHudCornerButton : public TzfCornerButton {
public:
    using TzfCornerButton::TzfCornerButton;
};

// A button that opens a pop-up menu under itself: a click pops PopupMenu up
// at the button's bottom-left corner on the screen. The menu is not owned;
// the link is dropped when the menu is freed. This PopupMenu takes the
// place of the visual object's context menu.
class TzfPopupButton : public TzfButton {
public:
    // 80 x 22, no menu.
    explicit TzfPopupButton(TComponent* AOwner);
    ~TzfPopupButton() override;

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* AValue);

    void Click() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    TPopupMenu* FPopupMenu = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Splitter, expander, busy indicator, angle button and image control
//                                        (zf_controls_others.cpp)

// A bar between an aligned sibling and the rest of its parent: dragging it
// resizes that sibling (its Width when the splitter is aligned left or
// right, its Height when aligned top or bottom) between MinSize and a
// MaxSize worked out on every press from the parent's other aligned
// children. A right- or bottom-aligned splitter keeps the sibling's far
// edge where it is.
class TzfSplitter : public TzfControl {
public:
    // 5 x 50, aligned left, MinSize 20, with its grip; captures the mouse.
    explicit TzfSplitter(TComponent* AOwner);
    ~TzfSplitter() override;

    // ---- published, in order
    float MinSize() const { return FMinSize; }
    void SetMinSize(float AValue) { FMinSize = AValue; }
    bool ShowGrip() const { return FShowGrip; }
    // Shows or hides the style's "grip" part.
    void SetShowGrip(bool AValue);
    // Set on every press; 0 until the first.
    float MaxSize() const { return FMaxSize; }
    void SetMaxSize(float AValue) { FMaxSize = AValue; }
    // The size the drag asks for.
    float SplitSize() const { return FSplitSize; }
    void SetSplitSize(float AValue) { FSplitSize = AValue; }

    // ---- drag state
    bool Pressed() const { return FPressed; }
    // The sibling being resized; nullptr when idle or when the press found
    // none (and when it was freed during the drag).
    TzfVisualObject* ResizeControl() const { return FResizeControl; }
    float SplitOffset() const { return FSplitOffset; }

    // The cursor follows: vertical split for top and bottom, horizontal
    // otherwise.
    void SetAlign(TzfAlign AValue) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void CaptureLost() override;
    // The style, then the dashed frame in a designed scene.
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

    TNotifyEvent OnSplitChange;

protected:
    void ApplyStyle() override;

private:
    // Whether the splitter sizes its sibling's width.
    bool Horizontal() const;
    // The first visible, unlocked sibling on the splitter's aligned side.
    TzfVisualObject* FindResizeControl();
    void SetResizeControl(TzfVisualObject* AValue);
    // The room the parent leaves the sibling, less MinSize.
    float ComputeMaxSize();
    // The clamped size for a pointer at (X, Y), with the offset that
    // reaches it.
    void ComputeSplit(float X, float Y, float& ASize, float& AOffset);

    bool FPressed = false;
    TzfVisualObject* FResizeControl = nullptr;
    TzfPoint FPressPoint;
    float FMinSize = 20;
    float FMaxSize = 0;
    float FSplitSize = 0;
    float FLastSize = 0;
    float FSplitOffset = 0;
    bool FShowGrip = true;
};

// A captioned box whose children live in an inner content container below
// the style's "button" part; the button collapses the expander to the
// button's height and opens it again to the button's height plus the
// content's. With ShowCheck a "checkbox" part enables and disables the
// content.
class TzfExpander : public TzfTextControl {
public:
    // 130 x 130, expanded and checked, no check box shown.
    explicit TzfExpander(TComponent* AOwner);
    ~TzfExpander() override;

    // ---- published, in order
    bool IsExpanded() const { return FIsExpanded; }
    virtual void SetIsExpanded(bool AValue);
    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool AValue);
    bool ShowCheck() const { return FShowCheck; }
    void SetShowCheck(bool AValue);

    // The content container: owned, not stored, holding every child added.
    TzfContent* Content() const { return FContent; }
    // Parts of the current style; nullptr without one.
    TzfCustomButton* ButtonPart() const { return FButton; }
    TzfCheckBox* CheckBoxPart() const { return FCheckBox; }

    // "ContentSize": the content's height, so that a collapsed expander
    // reopens to its stored size.
    void DefineProperties(TFiler& AFiler) override;
    // Every child but the content and the style object goes into the
    // content.
    void AddObject(TzfObject* AObject) override;
    // A designer's click opens or closes it.
    void DesignClick() override;
    // Expanded, the content fills the room below its top padding.
    void Realign() override;

    TNotifyEvent OnCheckChange;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    void CheckBoxChange(TObject* ASender);
    void ButtonClick(TObject* ASender);

    bool FShowCheck = false;
    bool FIsChecked = true;
    bool FIsExpanded = true;
    TzfContent* FContent = nullptr;
    TzfCustomButton* FButton = nullptr;
    TzfCheckBox* FCheckBox = nullptr;
    bool FRealigning = false;
};

enum class TzfAniIndicatorStyle : std::uint8_t { zfAniIndicatorLine, zfAniIndicatorCircle };
const TEnumInfo& TzfAniIndicatorStyleInfo();

// The busy indicator: twelve spokes or eight dots in grey, over which,
// while Enabled, a dark highlight runs round once per 30 degrees of a
// hidden child's rotation (a ten-second loop from 0 to 360, so about every
// 0.83 s). It has no style and paints itself.
class TzfAniIndicator : public TzfControl {
public:
    // 50 x 50, not running, spokes.
    explicit TzfAniIndicator(TComponent* AOwner);
    ~TzfAniIndicator() override;

    // Published, its own: not the visual object's Enabled, which stays as
    // it is. On starts the rotation, off stops it.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    TzfAniIndicatorStyle Style() const { return FStyle; }
    void SetStyle(TzfAniIndicatorStyle AValue);

    // The rotating child whose RotateAngle is the clock, and its animation.
    TzfVisualObject* Rotator() const { return FRotator; }
    TzfFloatAnimation* Animation() const { return FAnimation; }

    void Paint() override;

private:
    TzfVisualObject* FRotator = nullptr;
    TzfFloatAnimation* FAnimation = nullptr;
    bool FEnabled = false;
    TzfAniIndicatorStyle FStyle = TzfAniIndicatorStyle::zfAniIndicatorLine;
};

// A dial for an angle in degrees: dragging turns Value towards the pointer
// as seen from the centre (counter-clockwise is positive, -180 to 180),
// snapped to Frequency when it is not 0. The style's "tick" turns with the
// value; "text" shows it with ShowValue, "tracktext" is there for a style
// that shows it while a drag without Tracking goes on.
class TzfAngleButton : public TzfControl {
public:
    // 30 x 30, Tracking on; captures the mouse.
    explicit TzfAngleButton(TComponent* AOwner);
    ~TzfAngleButton() override;

    // ---- published, in order
    float Frequency() const { return FFrequency; }
    void SetFrequency(float AValue) { FFrequency = AValue; }
    // On: OnChange during the drag too; off: only on the release.
    bool Tracking() const { return FTracking; }
    void SetTracking(bool AValue) { FTracking = AValue; }
    bool ShowValue() const { return FShowValue; }
    void SetShowValue(bool AValue);
    float Value() const { return FValue; }
    void SetValue(float AValue);

    bool Pressed() const { return FPressed; }

    Variant GetData() override;
    // A packed method pointer becomes OnChange; anything else is a value.
    void SetData(const Variant& AValue) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;

    TNotifyEvent OnChange;

protected:
    void ApplyStyle() override;

private:
    // The "tick" part at -Value; without one, a repaint.
    void TurnTick();
    void RefreshTexts();

    bool FPressed = false;
    TzfPoint FOldPos;
    float FSaveValue = 0;
    float FValue = 0;
    float FFrequency = 0;
    bool FTracking = true;
    bool FShowValue = false;
};

class TzfHudAngleButton : public TzfAngleButton {
public:
    using TzfAngleButton::TzfAngleButton;
};

// A picture the user picks: a click opens the open-file dialog for the
// image types the codec reads, and a dropped image file or TzfImage is
// taken too. The style's "image" part shows Bitmap fitted into it; Bitmap
// itself keeps its full size.
class TzfImageControl : public TzfControl {
public:
    // 50 x 50, focusable, a 1 x 1 bitmap.
    explicit TzfImageControl(TComponent* AOwner);
    ~TzfImageControl() override;

    TzfBitmap* Bitmap() const { return FBitmap.get(); }
    // Copies AValue into Bitmap.
    void SetBitmap(TzfBitmap* AValue);
    // The "image" part of the current style; nullptr without one.
    TzfImage* ImagePart() const { return FImage; }

    // Bitmap as a packed object.
    Variant GetData() override;
    // A packed persistent object is copied into Bitmap; any other value is
    // a file name to load.
    void SetData(const Variant& AValue) override;
    // OnClick, then the open-file dialog; a file picked is loaded.
    void Click() override;
    // Accepts an image file the codec reads, or a dragged TzfImage.
    void DragOver(const TzfDragObject& AData, const TzfPoint& APoint, bool& AAccept) override;
    void DragDrop(const TzfDragObject& AData, const TzfPoint& APoint) override;

    TNotifyEvent OnChange;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;
    // The "image" part takes Bitmap fitted into its size, then OnChange.
    virtual void DoBitmapChanged();

private:
    TzfImage* FImage = nullptr;
    std::unique_ptr<TzfBitmap> FBitmap;
};

// ---------------------------------------------------------------- [SECTION] Registration

// The unit's start-up: the controls, in the order of their topics, then
// the designers' palette of them by category (ObjectList); after
// RegisterZfShapes and RegisterZfLayouts (the tree view is a scroll box).
// Only the first call registers; each later one is counted.
void RegisterZfControls(TClassRegistry& ARegistry);
// The unit's shut-down: counts one start-up back.
void FinalizeZfControls();
