// zf_textbox.h - the single-line text editor of the library and the two
// number editors built on it.
//
// The text box is a styled control that draws its text itself into the
// style's "content" part: caret, selection, horizontal scrolling by the
// first visible character, the clipboard with a built-in pop-up menu, a
// password mode drawing dots, allowed characters and a maximum length.
// Positions are caret positions: p (0 .. length) stands between the p-th
// and the (p+1)-th character. Coordinates are the box's local units.
//
// The number box and the spin box keep a float value clamped to a range,
// show it as text in the number settings' decimal separator, and read the
// text back when the edit is committed (Enter, focus loss, end of a drag,
// a button click).
//
// [SECTION] Number settings (zf_textbox_numbers.cpp)
// [SECTION] Text box (zf_textbox.cpp)
// [SECTION] Number box (zf_textbox_numbers.cpp)
// [SECTION] Spin box (zf_textbox_numbers.cpp)
// [SECTION] HUD variants
// [SECTION] Registration (zf_textbox_numbers.cpp)
#pragma once

#include "framework/class_registry.h"
#include "framework/text.h"
#include "framework/variant.h"
#include "gui/core/zf_scene.h"

#include <cstdint>
#include <memory>

class TPopupMenu;
class TzfCustomButton;
struct TzfNumberValue;

// ---------------------------------------------------------------- [SECTION] Number settings

enum class TzfValueType : std::uint8_t { zfValueInteger, zfValueFloat };
const TEnumInfo& TzfValueTypeInfo();

// The separators number boxes show values with: the user's locale's, read
// once, unless a program (or a test) sets others.
const TFormatSettings& zfNumberSettings();
void SetZfNumberSettings(const TFormatSettings& ASettings);

// The text a number box shows for AValue: the integer part (truncated
// toward zero) when the value has no fraction or AType is zfValueInteger,
// else ADigits decimals ("%.2f" for 2, at most 20) with ASeparator.
WideString zfValueText(float AValue, TzfValueType AType, int ADigits, WideChar ASeparator);

// ---------------------------------------------------------------- [SECTION] Text box

class TzfTextBox : public TzfControl {
public:
    explicit TzfTextBox(TComponent* AOwner);
    ~TzfTextBox() override;

    // ---- properties
    const WideString& GetText() const { return FText; }
    // An equal text does nothing. Otherwise stores it, pulls the caret back
    // to the new end when it lay beyond, fires OnChangeTracking (not while
    // loading), marks the change pending and repaints.
    virtual void SetText(const WideString& AValue);
    // Paint of the text, the password dots and the caret.
    TzfBrush* TextBrush() const { return FTextBrush.get(); }
    TzfFont* Font() const { return FFont.get(); }
    // Copies AValue into the owned font.
    void SetFont(TzfFont* AValue);
    TzfTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TzfTextAlign AValue);
    // Refuses every edit: typing, deleting, cutting, pasting.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    bool Password() const { return FPassword; }
    void SetPassword(bool AValue);
    // The largest length an insertion may produce; 0 or less: no limit. An
    // insertion beyond it is refused whole.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue) { FMaxLength = AValue; }
    // When not empty, typed characters that do not occur in it are dropped.
    const WideString& AllowedChars() const { return FAllowedChars; }
    void SetAllowedChars(const WideString& AValue) { FAllowedChars = AValue; }
    // Show and drive the caret while focused.
    bool GetShowCaret() const { return FShowCaret; }
    void SetShowCaret(bool AValue) { FShowCaret = AValue; }
    TzfBrush* SelectionBrush() const { return FSelectionBrush.get(); }
    // The built-in menu: Cut, Copy, Paste, Delete, Select All.
    TPopupMenu* EditPopup() const { return FEditPopup.get(); }

    // ---- caret and selection. The selection is the characters between
    // SelOrigin and SelOrigin + SelSpan; extending it moves SelOrigin to
    // the new caret and takes the caret's movement off SelSpan, so the end
    // where the extension began stays.
    int CaretPosition() const { return FCaretPosition; }
    // Clamps to 0 .. length, scrolls the caret into view, moves SelOrigin
    // (to the unclamped argument) while nothing is selected, and places
    // the caret when focused.
    void SetCaretPosition(int AValue);
    int SelOrigin() const { return FSelOrigin; }
    int SelSpan() const { return FSelSpan; }
    int SelStart() const;
    void SetSelStart(int AValue);
    int SelLength() const { return FSelSpan < 0 ? -FSelSpan : FSelSpan; }
    void SetSelLength(int AValue);
    WideString SelText() const;
    // 1-based index of the first character drawn.
    int FirstVisibleChar() const { return FFirstVisibleChar; }
    bool MouseSelecting() const { return FMouseSelecting; }
    // The text changed since the focus last entered.
    bool ChangePending() const { return FChangePending; }

    // ---- editing
    void SelectAll();
    // Replaces the selection with AText; a result longer than MaxLength is
    // refused whole and only collapses the selection.
    void InsertText(const WideString& AText);
    void ClearSelection();
    // EClipboardException from the clipboard goes on to the caller; a
    // failed copy leaves the text as it was, also for a cut.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Enables the menu's items by the selection, the clipboard and ReadOnly.
    void UpdatePopupMenuItems();

    // ---- geometry
    // The "content" part's rectangle in the box's coordinates, or the
    // box's local rectangle without one.
    TzfRect ContentRect();
    float GetPasswordCharWidth() const { return FFont->Size() / 2; }
    float TextWidth(const WideString& AText);
    // The x of caret position P.
    float GetCharX(int P);
    // The caret position a click at local X gives: before a character hit
    // in its left half, after it in its right half.
    int GetCoordinatePosition(float X);
    TzfRect GetSelRect();
    int GetPrivWordBeging(int P);
    int GetNextWordBeging(int P);
    // Keeps the caret inside the content, in coarse steps first.
    void UpdateFirstVisibleChar();
    void UpdateCaretePosition() { SetCaretPosition(FCaretPosition); }

    // ---- virtual operations
    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void DblClick() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void KeyUp(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void ContextMenu(const TzfPoint& P) override;
    void EnterFocus() override;
    void KillFocus() override;
    void Paint() override;
    TzfPoint GetImeCaretOffset() override;
    TzfFont* GetImeFont() override { return FFont.get(); }
    // Commits: while a change is pending, the bound controls get the data
    // and OnChange fires (as often as it runs).
    virtual void Change();

    TNotifyEvent OnChange;
    TNotifyEvent OnChangeTracking;
    // After each edit made from the keyboard.
    TNotifyEvent OnTyping;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;
    virtual void FontChanged();
    void SetChangePending(bool AValue) { FChangePending = AValue; }
    // The number boxes write their value text past SetText: no
    // OnChangeTracking, the pending flag as it was.
    void StoreTextQuietly(const WideString& AValue) { FText = AValue; }
    // What SetValue does after a new value: its text, the selection
    // collapsed, a repaint.
    void ShowValue(const TzfNumberValue& ANumber);
    // Change of the number boxes: the text read back into ANumber and
    // shown as its value, then the commit.
    void CommitValue(TzfNumberValue& ANumber);
    // Before a step: a typed text (one that is not the value's own) read
    // into ANumber and shown as its value, without a commit, so that the
    // step goes on from what the user typed.
    void TakeTypedValue(TzfNumberValue& ANumber);
    // The content part's paint handler: text or dots, then the selection.
    void DoContentPaint(TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect);

private:
    // The characters from 1-based AFirst through ALast, clamped to the text.
    WideString Chars(int AFirst, int ALast) const;
    // How far a text narrower than the content moves right by TextAlign.
    float AlignmentOffset();
    float TotalWidth();
    float LeadingMargin();
    // The x of boundary P (P >= FirstVisibleChar - 1) from the content's
    // left edge, before the alignment offset.
    float BoundaryX(int P);
    // The box's part of a key: editing keys, characters, the selection.
    void EditKey(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift);
    // The caret moved from AOld by a key or a drag with the selection held.
    void ExtendSelection(int AOld);
    void PlaceCaret();

    WideString FText;
    std::unique_ptr<TzfBrush> FTextBrush;
    std::unique_ptr<TzfFont> FFont;
    TzfTextAlign FTextAlign = TzfTextAlign::zfTextAlignNear;
    bool FReadOnly = false;
    int FSelOrigin = 0;
    int FSelSpan = 0;
    int FCaretPosition = 0;
    int FMaxLength = 0;
    int FFirstVisibleChar = 1;
    bool FMouseSelecting = false;
    bool FChangePending = false;
    bool FPassword = false;
    std::unique_ptr<TPopupMenu> FEditPopup;
    std::unique_ptr<TzfBrush> FSelectionBrush;
    WideString FAllowedChars;
    bool FShowCaret = true;
    TzfVisualObject* FContent = nullptr; // the style's "content" part, from ApplyStyle to FreeStyle
};

class TzfRoundTextBox : public TzfTextBox {
public:
    using TzfTextBox::TzfTextBox;
};

// ---------------------------------------------------------------- [SECTION] Number box

// What the number and spin boxes share: a value in its range and the text
// that shows it.
struct TzfNumberValue {
    float Value = 0;
    float Min = 0;
    float Max = 10;
    TzfValueType Type = TzfValueType::zfValueInteger;
    int DecimalDigits = 2;

    // Takes AValue, above Max made Max, then below Min made Min (so Min
    // wins when the two cross). False, nothing taken, for the current value
    // or NaN.
    bool Set(float AValue);
    // Takes the text's number ("," or "." as the separator), clamped; a
    // text that is no number keeps the value.
    void Parse(const WideString& AText);
    // The value's text in the number settings' separator.
    WideString Text() const;
};

// A number edited as text, also by dragging the mouse over the box (one
// step per move: horizontal steps by HorzIncrement, vertical ones by
// VertIncrement, up adds) and by the Up and Down keys.
class TzfNumberBox : public TzfTextBox {
public:
    explicit TzfNumberBox(TComponent* AOwner);

    int DecimalDigits() const { return FNumber.DecimalDigits; }
    void SetDecimalDigits(int AValue) { FNumber.DecimalDigits = AValue; }
    // The bounds are stored as given: the value is clamped at its next
    // change.
    float Min() const { return FNumber.Min; }
    void SetMin(float AValue) { FNumber.Min = AValue; }
    float Max() const { return FNumber.Max; }
    void SetMax(float AValue) { FNumber.Max = AValue; }
    float Value() const { return FNumber.Value; }
    // An equal value (or NaN) does nothing, even when the text shows
    // another; else clamps, shows the value text and collapses the
    // selection. No event fires.
    void SetValue(float AValue);
    TzfValueType ValueType() const { return FNumber.Type; }
    void SetValueType(TzfValueType AValue) { FNumber.Type = AValue; }
    float HorzIncrement() const { return FHorzIncrement; }
    void SetHorzIncrement(float AValue) { FHorzIncrement = AValue; }
    float VertIncrement() const { return FVertIncrement; }
    void SetVertIncrement(float AValue) { FVertIncrement = AValue; }
    // The left button went down on the box (not a read-only one) and has
    // not come up yet.
    bool Pressed() const { return FPressed; }
    // The pressed mouse has moved far enough to drag the value.
    bool Dragging() const { return FDragging; }
    bool VerticalDrag() const { return FVerticalDrag; }

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    // The children, then the drag indicator bar while dragging.
    void PaintChildren() override;
    // Reads the text back (the previous value again when it is no number).
    void Change() override;

private:
    // Takes a typed text first, then steps the value.
    void StepBy(float AStep);

    TzfNumberValue FNumber;
    bool FPressed = false;
    bool FDragging = false;
    TzfPoint FDragPoint{0, 0};
    bool FVerticalDrag = false;
    float FHorzIncrement = 1;
    float FVertIncrement = 5;
};

// ---------------------------------------------------------------- [SECTION] Spin box

// A number edited as text, also by the minus and plus buttons of its style
// ("minusbutton", "plusbutton", repeating while held) and by Up and Down.
class TzfSpinBox : public TzfTextBox {
public:
    explicit TzfSpinBox(TComponent* AOwner);

    int DecimalDigits() const { return FNumber.DecimalDigits; }
    void SetDecimalDigits(int AValue) { FNumber.DecimalDigits = AValue; }
    float Min() const { return FNumber.Min; }
    void SetMin(float AValue) { FNumber.Min = AValue; }
    float Max() const { return FNumber.Max; }
    void SetMax(float AValue) { FNumber.Max = AValue; }
    float Increment() const { return FIncrement; }
    void SetIncrement(float AValue) { FIncrement = AValue; }
    float Value() const { return FNumber.Value; }
    // As the number box's.
    void SetValue(float AValue);
    TzfValueType ValueType() const { return FNumber.Type; }
    // Switching to whole numbers makes a fractional Increment 1.
    void SetValueType(TzfValueType AValue);
    TzfCustomButton* MinusButton() const { return FMinusButton; }
    TzfCustomButton* PlusButton() const { return FPlusButton; }

    // Focus, a step, and a commit that always fires OnChange.
    void DoMinusClick(TObject* ASender);
    void DoPlusClick(TObject* ASender);

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void Change() override;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    void Step(float AStep);

    TzfNumberValue FNumber;
    TzfCustomButton* FMinusButton = nullptr;
    TzfCustomButton* FPlusButton = nullptr;
    float FIncrement = 1;
};

// ---------------------------------------------------------------- [SECTION] HUD variants

class TzfHudTextBox : public TzfTextBox {
public:
    using TzfTextBox::TzfTextBox;
};
class TzfHudRoundTextBox : public TzfTextBox {
public:
    using TzfTextBox::TzfTextBox;
};
class TzfHudNumberBox : public TzfNumberBox {
public:
    using TzfNumberBox::TzfNumberBox;
};
class TzfHudSpinBox : public TzfSpinBox {
public:
    using TzfSpinBox::TzfSpinBox;
};

// ---------------------------------------------------------------- [SECTION] Registration

// The text and number boxes under "Text Edits", their HUD variants under
// "HUD"; after RegisterZfControls.
void RegisterZfTextBox(TClassRegistry& ARegistry);
