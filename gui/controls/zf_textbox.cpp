// zf_textbox.cpp - the text box: construction and properties, measuring and
// scrolling, selection and editing, the clipboard and its menu, keyboard,
// mouse and focus, painting. The number boxes are in zf_textbox_numbers.cpp.
//
// [SECTION] Construction and properties
// [SECTION] Measuring and scrolling
// [SECTION] Caret and selection
// [SECTION] Editing
// [SECTION] Keyboard
// [SECTION] Mouse and focus
// [SECTION] Painting

#include "gui/controls/zf_textbox.h"

#include "framework/clipboard.h"
#include "framework/ident_maps.h"
#include "framework/menus.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_objects_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr TKeyCode kBackspace = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kInsert = 45,
                   kDelete = 46;

bool Only(TShiftState AShift, TShiftStateFlag AFlag) { return AShift == TShiftState{AFlag}; }

int Length(const WideString& AText) { return static_cast<int>(AText.size()); }

// The text without the ACount characters after AStart (both clamped).
WideString Without(const WideString& AText, int AStart, int ACount)
{
    const int start = std::clamp(AStart, 0, Length(AText));
    const int count = std::clamp(ACount, 0, Length(AText) - start);
    WideString result = AText;
    result.erase(static_cast<size_t>(start), static_cast<size_t>(count));
    return result;
}

} // namespace

void zfUseCanvasFont(TzfCanvas& ACanvas, TzfFont& AFont)
{
    TzfFont& current = *ACanvas.Font();
    if (current.Family() != AFont.Family() || current.Size() != AFont.Size() || current.Style() != AFont.Style() ||
        current.ClearType() != AFont.ClearType())
        current.Assign(&AFont);
}

// ---------------------------------------------------------------- [SECTION] Construction and properties

TzfTextBox::TzfTextBox(TComponent* AOwner)
    : TzfControl(AOwner),
      FTextBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u)),
      FFont(std::make_unique<TzfFont>()),
      FEditPopup(std::make_unique<TPopupMenu>(nullptr)),
      FSelectionBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0x802A8ADFu))
{
    FFont->OnChanged = TNotifyEvent([this](TObject*) { FontChanged(); });
    SetCanFocused(true);
    SetCursor(crIBeam);
    SetAutoCapture(true);
    SetWidth(100);
    SetHeight(21);
    zfAddEditMenuItems<TzfTextBox>(*FEditPopup, this,
                                   {{u"Cut", &TzfTextBox::CutToClipboard},
                                    {u"Copy", &TzfTextBox::CopyToClipboard},
                                    {u"Paste", &TzfTextBox::PasteFromClipboard},
                                    {u"Delete", &TzfTextBox::ClearSelection},
                                    {u"Select All", &TzfTextBox::SelectAll}});
}

TzfTextBox::~TzfTextBox() = default;

void TzfTextBox::SetText(const WideString& AValue)
{
    if (AValue == FText) return;
    FText = AValue;
    if (Length(FText) < FCaretPosition) SetCaretPosition(Length(FText));
    if (!HasState(csLoading)) OnChangeTracking(this);
    FChangePending = true;
    Repaint();
}

void TzfTextBox::SetFont(TzfFont* AValue) { FFont->Assign(AValue); }

void TzfTextBox::FontChanged() { Repaint(); }

void TzfTextBox::SetTextAlign(TzfTextAlign AValue)
{
    if (FTextAlign == AValue) return;
    FTextAlign = AValue;
    Repaint();
}

void TzfTextBox::SetPassword(bool AValue)
{
    if (FPassword == AValue) return;
    FPassword = AValue;
    Repaint();
}

Variant TzfTextBox::GetData() { return Variant(FText); }

void TzfTextBox::SetData(const Variant& AValue)
{
    if (!zfBindNotify(OnChange, AValue)) SetText(AValue.ToString());
}

void TzfTextBox::Change()
{
    if (!FChangePending) return;
    TLiveness self(this);
    ToBindingObjects();
    if (self.Alive()) OnChange(this);
}

void TzfTextBox::ApplyStyle()
{
    TzfControl::ApplyStyle();
    TzfObject* content = FindResource(u"content");
    if (auto* part = dynamic_cast<TzfContent*>(content)) {
        part->OnPaint = TOnPaintEvent(
            [this](TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect) { DoContentPaint(ASender, ACanvas, ARect); });
    }
    FContent = content ? content->GetVisual() : nullptr;
    if (auto* selection = dynamic_cast<TzfBrushObject*>(FindResource(u"selection")))
        FSelectionBrush->Assign(selection->Brush());
    if (auto* foreground = dynamic_cast<TzfBrushObject*>(FindResource(u"foreground")))
        FTextBrush->Assign(foreground->Brush());
}

void TzfTextBox::FreeStyle()
{
    FContent = nullptr;
    TzfControl::FreeStyle();
}

// ---------------------------------------------------------------- [SECTION] Measuring and scrolling

TzfRect TzfTextBox::ContentRect() { return FContent ? FContent->GetParentedRect() : GetLocalRect(); }

WideString TzfTextBox::Chars(int AFirst, int ALast) const
{
    const int first = std::max(AFirst, 1);
    const int last = std::min(ALast, Length(FText));
    if (last < first) return WideString();
    return FText.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// From the layout's left edge to the measured right one: the back-end
// sets the drawn text in by a margin (GDI+ by a sixth of the em), and
// places measured with it meet the characters as they are drawn.
float TzfTextBox::TextWidth(const WideString& AText)
{
    if (FPassword) return static_cast<float>(AText.size()) * GetPasswordCharWidth();
    TzfCanvas* canvas = GetCanvas();
    if (!canvas || AText.empty()) return 0;
    zfUseCanvasFont(*canvas, *FFont);
    TzfRect r = ContentRect();
    r.right = 10000;
    const float left = r.left;
    canvas->MeasureText(r, r, AText, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
    return r.right - left;
}

// Where the first drawn character begins, from the layout's left edge: the
// place of a caret before it.
float TzfTextBox::LeadingMargin()
{
    TzfCanvas* canvas = GetCanvas();
    if (FPassword || !canvas) return 0;
    return zfLeadingMargin(*canvas, *FFont, ContentRect(), Chars(FFirstVisibleChar, FFirstVisibleChar + 1));
}

float zfLeadingMargin(TzfCanvas& ACanvas, TzfFont& AFont, const TzfRect& ALayout, const WideString& AText)
{
    zfUseCanvasFont(ACanvas, AFont);
    TzfRect r = ALayout;
    r.right = 10000;
    const WideString first = AText.substr(0, static_cast<size_t>(zfStepChar(AText, 0, 1)));
    ACanvas.MeasureText(r, r, first.empty() ? WideString(u"a") : first, false, TzfTextAlign::zfTextAlignNear,
                        TzfTextAlign::zfTextAlignCenter);
    return r.left - ALayout.left;
}

// The room the text takes when it is laid out, its margins on both sides
// included: an aligned text is placed by it.
float TzfTextBox::TotalWidth()
{
    if (FPassword) return static_cast<float>(FText.size()) * GetPasswordCharWidth();
    return TextWidth(FText.empty() ? WideString(u"a") : FText) + LeadingMargin();
}

float TzfTextBox::BoundaryX(int P)
{
    if (FPassword) return GetPasswordCharWidth() * static_cast<float>(P - FFirstVisibleChar + 1);
    if (P < FFirstVisibleChar) return LeadingMargin();
    return TextWidth(Chars(FFirstVisibleChar, P));
}

float TzfTextBox::AlignmentOffset()
{
    const float total = TotalWidth();
    const float room = zfRectWidth(ContentRect());
    if (total >= room) return 0;
    switch (FTextAlign) {
    case TzfTextAlign::zfTextAlignCenter: return (room - total) / 2;
    case TzfTextAlign::zfTextAlignFar: return room - total;
    default: return 0;
    }
}

float TzfTextBox::GetCharX(int P)
{
    const TzfRect content = ContentRect();
    float x = content.left;
    if (FPassword) {
        if (P > 0) x += BoundaryX(std::min(P, Length(FText)));
    } else if (P <= Length(FText)) {
        x += BoundaryX(P);
    }
    return x + AlignmentOffset();
}

// The boundary nearest to X, measured as GetCharX places the caret, so a
// click inside a character goes before it in its left half and after it
// in its right half; a pair of surrogate halves is one character.
int TzfTextBox::GetCoordinatePosition(float X)
{
    int result = FFirstVisibleChar - 1;
    if (FText.empty()) return result;
    X -= AlignmentOffset();
    X -= ContentRect().left;
    if (FPassword) {
        // Dots of no width (a font of size 0) leave no place to choose.
        const float width = GetPasswordCharWidth();
        if (!(width > 0)) return std::clamp(result, 0, Length(FText));
        const float most = static_cast<float>(Length(FText)) + 1;
        const float dots = std::clamp(std::trunc(X / width), -most, most);
        result = std::clamp(result + static_cast<int>(dots), 0, Length(FText));
        return zfInsidePair(FText, result) ? result + 1 : result;
    }
    return zfNearestBoundary(FText, result, X, [this](int P) { return BoundaryX(P); });
}

void TzfTextBox::UpdateFirstVisibleChar()
{
    // A text that fits the content is drawn whole. Scrolling alone never
    // moves such a text, but one that shrank below the scrolled position
    // would otherwise show only its tail, or nothing.
    if (FFirstVisibleChar > 1 && TotalWidth() <= zfRectWidth(ContentRect())) {
        FFirstVisibleChar = 1;
    } else if (FCaretPosition + 1 <= FFirstVisibleChar) {
        FFirstVisibleChar = std::max(FCaretPosition, 1);
        // Drawing starts with a whole character, never a pair's low half.
        if (zfInsidePair(FText, FFirstVisibleChar - 1)) --FFirstVisibleChar;
    } else {
        const float room = zfRectWidth(ContentRect());
        const int length = Length(FText);
        if (FPassword) {
            while (static_cast<float>(FCaretPosition - FFirstVisibleChar + 1) * GetPasswordCharWidth() > room &&
                   FFirstVisibleChar < length)
                ++FFirstVisibleChar;
        } else {
            // Each measure lays out a prefix of the text, so a long text is
            // crossed in coarse steps before single ones.
            while (TextWidth(Chars(FFirstVisibleChar, FCaretPosition)) > room && FFirstVisibleChar < length) {
                int step = 1;
                for (int s : {500, 100, 50, 10}) {
                    if (TextWidth(Chars(FFirstVisibleChar + s, FCaretPosition)) > room) {
                        step = s;
                        break;
                    }
                }
                FFirstVisibleChar += step;
                if (zfInsidePair(FText, FFirstVisibleChar - 1)) ++FFirstVisibleChar;
            }
        }
    }
    Repaint();
}

TzfPoint TzfTextBox::GetImeCaretOffset()
{
    // GetCharX already counts from the content's left edge.
    return zfPoint(GetCharX(FCaretPosition), ContentRect().top);
}

// ---------------------------------------------------------------- [SECTION] Caret and selection

void TzfTextBox::SetCaretPosition(int AValue)
{
    FCaretPosition = std::clamp(AValue, 0, Length(FText));
    UpdateFirstVisibleChar();
    if (SelLength() == 0) FSelOrigin = AValue;
    Repaint();
    if (IsFocused() && FShowCaret) PlaceCaret();
}

void TzfTextBox::PlaceCaret()
{
    const float height = FFont->Size() * 1.25f;
    const TzfRect content = ContentRect();
    SetCaretSize(zfPoint(2, height));
    SetCaretPos(zfPoint(GetCharX(FCaretPosition) - 1, (content.top + content.bottom - height) / 2));
    SetCaretColor(FTextBrush->GetSolidColor());
}

int TzfTextBox::SelStart() const
{
    if (FSelSpan > 0) return FSelOrigin;
    if (FSelSpan < 0) return FSelOrigin + FSelSpan;
    return FCaretPosition;
}

WideString TzfTextBox::SelText() const
{
    const int start = std::clamp(SelStart(), 0, Length(FText));
    const int count = std::clamp(SelLength(), 0, Length(FText) - start);
    return FText.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

void TzfTextBox::SetSelLength(int AValue)
{
    if (FSelSpan == AValue) return;
    FSelSpan = AValue;
    Repaint();
}

void TzfTextBox::SetSelStart(int AValue)
{
    if (AValue == FSelOrigin) return;
    SetSelLength(0);
    FSelOrigin = AValue;
    SetCaretPosition(AValue);
    Repaint();
}

// The anchor at the start and the caret at the end, as a drag over the
// whole text leaves them: Shift with an arrow then moves the end the caret
// is at, and what is typed replaces the whole text.
void TzfTextBox::SelectAll()
{
    SetSelLength(0);
    SetCaretPosition(Length(FText));
    FSelOrigin = FCaretPosition;
    SetSelLength(-Length(FText));
    Repaint();
}

void TzfTextBox::ExtendSelection(int AOld)
{
    FSelOrigin = FCaretPosition;
    FSelSpan -= FCaretPosition - AOld;
}

TzfRect TzfTextBox::GetSelRect()
{
    TzfRect r = ContentRect();
    const int start = SelStart();
    r.left = GetCharX(start);
    r.right = GetCharX(start + SelLength()) + 1;
    return r;
}

int TzfTextBox::GetPrivWordBeging(int P) { return zfPrivWordBegin(FText, P); }

int TzfTextBox::GetNextWordBeging(int P) { return zfNextWordBegin(FText, P); }

bool zfInsidePair(WideStringView AText, int P)
{
    return P > 0 && P < static_cast<int>(AText.size()) && zfIsHighSurrogate(AText[static_cast<size_t>(P) - 1]) &&
           zfIsLowSurrogate(AText[static_cast<size_t>(P)]);
}

int zfStepChar(WideStringView AText, int P, int ADirection)
{
    const int p = std::clamp(P + ADirection, 0, static_cast<int>(AText.size()));
    // Inside a pair is never at an end of the text: one more step stays in it.
    return zfInsidePair(AText, p) ? p + ADirection : p;
}

bool zfTypedCharFits(WideStringView AText, int P, WideChar AChar, int ARoom)
{
    if (zfIsLowSurrogate(AChar))
        return ARoom >= 1 && P > 0 && P <= static_cast<int>(AText.size()) &&
               zfIsHighSurrogate(AText[static_cast<size_t>(P) - 1]);
    return ARoom >= (zfIsHighSurrogate(AChar) ? 2 : 1);
}

int zfNearestBoundary(WideStringView AText, int AFrom, float X, const std::function<float(int)>& AX)
{
    int lo = std::clamp(AFrom, 0, static_cast<int>(AText.size()));
    int hi = static_cast<int>(AText.size());
    if (lo >= hi || X <= AX(lo)) return lo;
    if (AX(hi) <= X) return hi;
    // AX(lo) < X <= AX(hi)
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (AX(mid) < X)
            lo = mid;
        else
            hi = mid;
    }
    if (zfInsidePair(AText, lo)) --lo;
    if (zfInsidePair(AText, hi)) ++hi;
    return AX(hi) - X < X - AX(lo) ? hi : lo;
}

int zfPrivWordBegin(WideStringView AText, int P)
{
    int i = std::clamp(P, 0, static_cast<int>(AText.size()));
    while (i > 0 && AText[static_cast<size_t>(i - 1)] == u' ') --i;
    while (i > 0 && AText[static_cast<size_t>(i - 1)] != u' ') --i;
    return i;
}

int zfNextWordBegin(WideStringView AText, int P)
{
    const int length = static_cast<int>(AText.size());
    int i = std::max(P, 0);
    bool passedWord = false;
    bool lastBlank = false;
    // The character right after position i is looked at while at least two
    // follow i: the text's last character is never examined.
    while (i + 1 < length) {
        const bool blank = AText[static_cast<size_t>(i)] == u' ';
        lastBlank = blank;
        if (!blank && i > 0 && AText[static_cast<size_t>(i) - 1] == u' ' && passedWord) return i;
        if (!blank) passedWord = true;
        ++i;
    }
    return lastBlank ? i : i + 1;
}

// ---------------------------------------------------------------- [SECTION] Editing

void TzfTextBox::InsertText(const WideString& AText)
{
    if (FReadOnly) return;
    const int start = std::clamp(SelStart(), 0, Length(FText));
    WideString text = Without(FText, start, SelLength());
    text.insert(static_cast<size_t>(start), AText);
    if (FMaxLength > 0 && Length(text) > FMaxLength) {
        SetSelLength(0);
        return;
    }
    SetText(text);
    SetCaretPosition(start + Length(AText));
    SetSelLength(0);
}

void TzfTextBox::ClearSelection()
{
    if (FReadOnly) return;
    const WideString text = Without(FText, SelStart(), SelLength());
    SetCaretPosition(SelStart());
    SetText(text);
    SetSelLength(0);
}

void TzfTextBox::CopyToClipboard()
{
    const WideString text = SelText();
    if (!text.empty()) Clipboard().SetText(text);
}

void TzfTextBox::CutToClipboard()
{
    CopyToClipboard();
    ClearSelection();
}

void TzfTextBox::PasteFromClipboard()
{
    if (FReadOnly) return;
    WideString text = Clipboard().GetText();
    // One line is all a single-line box shows: the text up to the first
    // line break. Its breaks would be drawn as box glyphs, with the first
    // line lifted over the frame.
    text.erase(std::min(text.find_first_of(u"\r\n"), text.size()));
    // An empty clipboard, or one without text, leaves the text and its
    // selection as they are.
    if (!text.empty()) InsertText(text);
}

void TzfTextBox::UpdatePopupMenuItems()
{
    const WideString selected = SelText();
    zfEnableMenuItems(*FEditPopup, {
                                       {u"Cut", !selected.empty() && !FReadOnly},
                                       {u"Copy", !selected.empty()},
                                       {u"Paste", zfClipboardHasText() && !FReadOnly},
                                       {u"Delete", !selected.empty() && !FReadOnly},
                                       {u"Select All", selected != FText},
                                   });
}

void TzfTextBox::ContextMenu(const TzfPoint& P)
{
    TLiveness self(this);
    TzfControl::ContextMenu(P);
    if (self.Alive()) zfPopupEditMenu(*this, *FEditPopup, P, [this] { UpdatePopupMenuItems(); });
}

void zfEnableMenuItems(TPopupMenu& AMenu, std::initializer_list<TzfMenuRule> ARules)
{
    for (const TzfMenuRule& rule : ARules)
        if (TMenuItem* item = AMenu.Items()->Find(rule.Caption)) item->SetEnabled(rule.Enabled);
}

bool zfClipboardHasText()
{
    try {
        return !Clipboard().GetText().empty();
    } catch (const EClipboardException&) {
        // A clipboard another program holds open offers nothing to paste.
        return false;
    }
}

void zfPopupEditMenu(TzfVisualObject& AControl, TPopupMenu& AMenu, const TzfPoint& P,
                     const std::function<void()>& ARefresh)
{
    if (IzfScene* scene = AControl.GetScene(); scene && scene->GetDesignTime()) return;
    ARefresh();
    AMenu.SetPopupComponent(&AControl);
    AMenu.Popup(static_cast<int>(zfRound(P.x)), static_cast<int>(zfRound(P.y)));
}

// ---------------------------------------------------------------- [SECTION] Keyboard

void TzfTextBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfControl::KeyDown(AKey, AKeyChar, AShift);
    if (!self.Alive()) return;
    EditKey(AKey, AKeyChar, AShift);
}

void TzfTextBox::EditKey(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    const int old = FCaretPosition;
    switch (AKey) {
    case kBackspace:
    case kDelete:
        if (FReadOnly) break;
        if (SelLength() > 0) {
            if (Only(AShift, TShiftStateFlag::ssShift))
                CutToClipboard();
            else
                ClearSelection();
        } else {
            WideString text = FText;
            if (!text.empty()) {
                if (AKey == kDelete) {
                    text = Without(text, FCaretPosition, zfStepChar(FText, FCaretPosition, 1) - FCaretPosition);
                } else if (FCaretPosition > 0) {
                    const int before = zfStepChar(FText, FCaretPosition, -1);
                    text = Without(text, before, FCaretPosition - before);
                    SetCaretPosition(before);
                }
            }
            SetText(text);
            OnTyping(this);
            if (!self.Alive()) return;
        }
        break;
    case kEnter:
        Change();
        if (!self.Alive()) return;
        break;
    case kEnd: SetCaretPosition(Length(FText)); break;
    case kHome: SetCaretPosition(0); break;
    case kLeft:
        SetCaretPosition(AShift.Contains(TShiftStateFlag::ssCtrl) ? GetPrivWordBeging(FCaretPosition)
                                                                  : zfStepChar(FText, FCaretPosition, -1));
        break;
    case kRight:
        SetCaretPosition(AShift.Contains(TShiftStateFlag::ssCtrl) ? GetNextWordBeging(FCaretPosition)
                                                                  : zfStepChar(FText, FCaretPosition, 1));
        break;
    case kInsert:
        if (Only(AShift, TShiftStateFlag::ssCtrl)) {
            CopyToClipboard();
        } else if (Only(AShift, TShiftStateFlag::ssShift)) {
            PasteFromClipboard();
            OnTyping(this);
            if (!self.Alive()) return;
        }
        break;
    default: break;
    }

    if (Only(AShift, TShiftStateFlag::ssCtrl)) {
        switch (AKeyChar) {
        case u'A': case u'a': SelectAll(); AKeyChar = 0; break;
        case u'C': case u'c': CopyToClipboard(); AKeyChar = 0; break;
        case u'V': case u'v':
            PasteFromClipboard();
            AKeyChar = 0;
            OnTyping(this);
            if (!self.Alive()) return;
            break;
        case u'X': case u'x': CutToClipboard(); AKeyChar = 0; break;
        case u'Z': case u'z': AKeyChar = 0; break;
        default: break;
        }
    }

    // After the shortcuts: they are no typing, and act in a box that lets
    // only digits be typed as well.
    if (AKeyChar != 0 && !FAllowedChars.empty() && FAllowedChars.find(AKeyChar) == WideString::npos) AKeyChar = 0;

    if (AKey == kEnd || AKey == kHome || AKey == kLeft || AKey == kRight) {
        if (AShift.Contains(TShiftStateFlag::ssShift))
            ExtendSelection(old);
        else
            FSelSpan = 0;
        Repaint();
    }

    if (zfTypedChar(AKeyChar) && !FReadOnly) {
        const int start = std::clamp(SelStart(), 0, Length(FText));
        const int room = FMaxLength > 0 ? FMaxLength - (Length(FText) - SelLength()) : INT_MAX;
        if (zfTypedCharFits(FText, start, AKeyChar, room))
            InsertText(WideString(1, AKeyChar));
        else
            SetSelLength(0); // refused, as an insertion beyond MaxLength is
        OnTyping(this);
        if (!self.Alive()) return;
    }
    UpdateCaretePosition();
}

void TzfTextBox::KeyUp(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TzfControl::KeyUp(AKey, AKeyChar, AShift);
}

// ---------------------------------------------------------------- [SECTION] Mouse and focus

void TzfTextBox::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    FMouseSelecting = true;
    if (!AShift.Contains(TShiftStateFlag::ssDouble)) {
        SetCaretPosition(GetCoordinatePosition(X));
        SetSelLength(0);
    }
}

void TzfTextBox::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !FMouseSelecting) return;
    const int old = FCaretPosition;
    int position = GetCoordinatePosition(X);
    // Past the right edge the caret runs one further, so a drag held there
    // keeps scrolling.
    if (X > ContentRect().right) position = zfStepChar(FText, position, 1);
    SetCaretPosition(position);
    ExtendSelection(old);
    Repaint();
}

void TzfTextBox::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (self.Alive()) FMouseSelecting = false;
}

void TzfTextBox::DblClick()
{
    TLiveness self(this);
    TzfControl::DblClick();
    if (self.Alive()) SelectAll();
}

void TzfTextBox::EnterFocus()
{
    TLiveness self(this);
    TzfControl::EnterFocus();
    if (!self.Alive()) return;
    FChangePending = false;
    if (FShowCaret) TzfVisualObject::ShowCaret();
    SelectAll();
}

void TzfTextBox::KillFocus()
{
    if (FShowCaret) HideCaret();
    TLiveness self(this);
    TzfControl::KillFocus();
    if (self.Alive()) Change();
}

// ---------------------------------------------------------------- [SECTION] Painting

void TzfTextBox::Paint() { TzfControl::Paint(); }

void TzfTextBox::DoContentPaint(TObject*, TzfCanvas* ACanvas, const TzfRect& ARect)
{
    if (FText.empty() || !ACanvas) return;
    TzfCanvas& canvas = *ACanvas;
    const std::uint32_t state = canvas.SaveCanvas();
    struct TRestore {
        TzfCanvas& Canvas;
        std::uint32_t State;
        ~TRestore() { Canvas.RestoreCanvas(State); }
    } restore{canvas, state};
    canvas.IntersectClipRect(ARect);
    zfUseCanvasFont(canvas, *FFont);
    canvas.Fill()->Assign(FTextBrush.get());
    const float opacity = GetAbsoluteOpacity();
    if (FPassword) {
        const float side = GetPasswordCharWidth() - 1;
        if (!(side > 0)) return; // dots of no size
        const float top = ARect.top + (zfRectHeight(ARect) - side) / 2;
        TzfRect dot = zfRect(ARect.left, top, ARect.left + side, top + side);
        for (int i = FFirstVisibleChar; i <= Length(FText); ++i) {
            canvas.FillEllipse(dot, opacity);
            zfOffsetRect(dot, side + 1, 0);
        }
    } else {
        TzfRect r = ARect;
        // Room for the last glyph's overhang of a text that runs on.
        if (FTextAlign == TzfTextAlign::zfTextAlignNear) r.right += FFont->Size() / 2;
        canvas.FillText(r, r, Chars(FFirstVisibleChar, Length(FText)), false, opacity, FTextAlign,
                        TzfTextAlign::zfTextAlignCenter);
    }
    if (IsFocused() && SelLength() > 0) {
        canvas.Fill()->Assign(FSelectionBrush.get());
        TzfRect selection = GetSelRect();
        const TzfRect content = ContentRect();
        zfOffsetRect(selection, -content.left, -content.top);
        canvas.FillRect(selection, 0, 0, AllCorners, opacity, TzfCornerType::zfCornerRound);
    }
}
