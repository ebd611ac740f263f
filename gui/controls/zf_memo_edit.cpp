// zf_memo_edit.cpp - what the user does with the memo: the selection,
// moving the caret, keys, mouse selection, the clipboard, the pop-up menu
// with "Undo", and focus. Every change goes through InsertAfter and
// DeleteFrom with the options that record it for undo.
//
// [SECTION] Selection
// [SECTION] Caret
// [SECTION] Clipboard and undo
// [SECTION] Pop-up menu
// [SECTION] Keyboard
// [SECTION] Mouse
// [SECTION] Focus

#include "gui/controls/zf_memo.h"

#include "framework/clipboard.h"
#include "framework/menus.h"
#include "gui/controls/zf_controls_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Turns keys, mouse events, menu commands and focus changes into caret moves, selection changes
// and edits of the text. The selection runs from an anchor, FSelFrom, to a moving end, FSelTo, and
// both count only while FHasSelection is set. Key and mouse handlers place the caret first, then
// pull the moving end to it and call ShowSelectionChange to redraw the rows that differ. Replacing
// a selection is a recorded deletion followed by an insertion paired with it, so one undo takes
// back both. Edits reach Change, and through it OnChange, after a paste and when the focus leaves.
constexpr TKeyCode kBackspace = 8, kEnter = 13, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37,
                   kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46;

int Length(const WideString& AText) { return static_cast<int>(AText.size()); }

bool Before(const TCaretPosition& A, const TCaretPosition& B)
{
    return A.Line < B.Line || (A.Line == B.Line && A.Pos < B.Pos);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Selection

TCaretPosition TzfMemo::GetSelBeg() const { return Before(FSelTo, FSelFrom) ? FSelTo : FSelFrom; }

// After a backward drag or Shift+Left the moving end lies before the anchor, so both ends are put
// in text order here and in GetSelBeg. Code that edits must use these two, not FSelFrom and
// FSelTo.
TCaretPosition TzfMemo::GetSelEnd() const { return Before(FSelTo, FSelFrom) ? FSelFrom : FSelTo; }

// Counted in text offsets, so the line breaks between selected rows are included. FSelFrom and
// FSelTo may hold old places while FHasSelection is false, hence the explicit 0.
int TzfMemo::GetSelLength() const
{
    return FHasSelection ? PosToTextPos(GetSelEnd()) - PosToTextPos(GetSelBeg()) : 0;
}

// Without a selection this is the caret's offset, the place where typed text would go.
int TzfMemo::GetSelStart() const { return PosToTextPos(FHasSelection ? GetSelBeg() : FCaretPosition); }

WideString TzfMemo::GetSelText() const
{
    if (!FHasSelection) return WideString();
    // A negative length would become a huge size_t and take the rest of the text, so it is held at
    // 0.
    return FText.substr(static_cast<size_t>(GetSelStart()), static_cast<size_t>(std::max(GetSelLength(), 0)));
}

// The first call sets both ends and later calls move only FSelTo. To start a new selection, clear
// FHasSelection before calling.
void TzfMemo::SelectAtPos(const TCaretPosition& P)
{
    if (!FHasSelection) FSelFrom = P;
    FSelTo = P;
    FHasSelection = true;
}

void TzfMemo::SelectAtMousePoint()
{
    // A drag may leave the content, so the point is brought back to the nearest edge. The std::max
    // keeps the upper bound from falling below the lower one in a collapsed rectangle, which
    // std::clamp does not allow.
    const TzfRect content = ContentRect();
    const TzfPoint p = zfPoint(std::clamp(FLastMousePoint.x, content.left, std::max(content.left, content.right)),
                               std::clamp(FLastMousePoint.y, content.top, std::max(content.top, content.bottom)));
    SetCaretPosition(GetPointPosition(p));
    SelectAtPos(FCaretPosition);
    ShowSelectionChange();
}

// The anchor at the start and the moving end with the caret at the end, as
// a drag over the whole text leaves them: Shift with a movement key then
// moves the end the caret is at.
void TzfMemo::SelectAll()
{
    FSelFrom = TCaretPosition{};
    FSelTo = TextPosToPos(Length(FText));
    FHasSelection = true;
    GoToTextEnd();
    ShowSelectionChange();
}

// Works around the present caret and leaves it where it is, so the caret must already be in the
// word.
void TzfMemo::SelectWord()
{
    FSelFrom = GetPrivWordBeging(FCaretPosition);
    FSelTo = GetNextWordBeging(FCaretPosition);
    FHasSelection = true;
    ShowSelectionChange();
}

void TzfMemo::ClearSelection()
{
    // This test also turns CutToClipboard into a plain copy in a read-only memo.
    if (FReadOnly) return;
    DeleteFrom(GetSelBeg(), GetSelLength(), {TDeleteOption::doMoveCaret, TDeleteOption::doCanUndo});
}

void TzfMemo::DropSelection()
{
    FHasSelection = false;
    ShowSelectionChange();
}

// ---------------------------------------------------------------- [SECTION] Caret

void TzfMemo::MoveCareteBy(int ACount) { SetCaretPosition(GetPositionShift(FCaretPosition, ACount)); }

void TzfMemo::MoveCaretVertical(int ACount)
{
    // With no rows the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (GetLineCount() == 0) return;
    // Moves past either end stop at the first or last row: from row 2 of 5, a move by 10 gives
    // clamp(12, 0, 4) = 4.
    const int target = std::clamp(FCaretPosition.Line + ACount, 0, GetLineCount() - 1);
    // Only y is taken from the target row. The character there is then looked up by the caret's x,
    // so the caret keeps its horizontal place even where characters differ in width.
    const float y = std::nearbyint(GetPositionPoint(ComposeCaretPos(target, FCaretPosition.Pos)).y);
    // Must be read before FCaretPosition.Line changes, while the caret still names a place in the
    // row it leaves.
    const float x = std::nearbyint(GetPositionPoint(FCaretPosition).x);
    FCaretPosition.Line = target;
    // The point of the target row seen from the present scroll position:
    // GetPointPosition adds the rows scrolled away again.
    FCaretPosition.Pos = GetPointPosition(zfPoint(x, y)).Pos;
}

// The page size is a fraction of rows and is rounded to whole ones: 7.6 moves the caret 8 rows.
void TzfMemo::MoveCaretPageUp() { MoveCaretVertical(-static_cast<int>(std::nearbyint(GetPageSize()))); }

void TzfMemo::MoveCaretPageDown() { MoveCaretVertical(static_cast<int>(std::nearbyint(GetPageSize()))); }

void TzfMemo::GoToTextBegin() { FCaretPosition = TCaretPosition{}; }

void TzfMemo::GoToTextEnd()
{
    const int last = GetLineCount() - 1;
    FCaretPosition = ComposeCaretPos(last, last >= 0 ? Length(GetLine(last)) : 0);
}

void TzfMemo::GoToLineBegin() { FCaretPosition.Pos = 0; }

void TzfMemo::GotoLineEnd()
{
    // The row can be -1, which GoToTextEnd sets when the text has no rows.
    if (FCaretPosition.Line >= 0 && FCaretPosition.Line < GetLineCount())
        FCaretPosition.Pos = Length(GetLine(FCaretPosition.Line));
}

// The end of a row is a stop of its own: from there the next step goes to place 0 of the following
// row, whatever stands there. At the end of the last row P comes back unchanged.
TCaretPosition TzfMemo::GetNextWordBeging(const TCaretPosition& P) const
{
    const WideString row = GetLine(P.Line);
    if (P.Pos < Length(row)) return ComposeCaretPos(P.Line, zfNextWordBegin(row, P.Pos));
    if (P.Line + 1 < GetLineCount()) return ComposeCaretPos(P.Line + 1, 0);
    return P;
}

// Mirrors the forward search: from place 0 of row 3 it goes to the end of row 2, and from the
// start of the text it returns P.
TCaretPosition TzfMemo::GetPrivWordBeging(const TCaretPosition& P) const
{
    if (P.Pos > 0) return ComposeCaretPos(P.Line, zfPrivWordBegin(GetLine(P.Line), P.Pos));
    if (P.Line > 0) return ComposeCaretPos(P.Line - 1, Length(GetLine(P.Line - 1)));
    return P;
}

// ---------------------------------------------------------------- [SECTION] Clipboard and undo

void TzfMemo::CopyToClipboard()
{
    const WideString text = GetSelText();
    // With nothing selected the clipboard keeps what it holds.
    if (!text.empty()) Clipboard().SetText(text);
}

void TzfMemo::CutToClipboard()
{
    CopyToClipboard();
    ClearSelection();
}

void TzfMemo::PasteFromClipboard()
{
    if (FReadOnly) return;
    const WideString text = Clipboard().GetText();
    // An empty clipboard, or one without text, leaves the text and its
    // selection as they are.
    if (text.empty()) return;
    TInsertOptions options{TInsertOption::ioMoveCaret, TInsertOption::ioCanUndo};
    if (GetSelLength() > 0) {
        // Saved before the deletion, because the insertion must go where the selection began.
        const TCaretPosition begin = GetSelBeg();
        DeleteFrom(begin, GetSelLength(), {TDeleteOption::doMoveCaret, TDeleteOption::doCanUndo});
        // Set only when a deletion was just made, since pairing ties the insertion to the record
        // below it on the undo stack.
        options += TInsertOption::ioUnDoPairedWithPriv;
        InsertAfter(begin, text, options);
    } else {
        InsertAfter(FCaretPosition, text, options);
    }
    // A paste reports its change at once, while typed text waits until the focus leaves.
    Change();
}

void TzfMemo::UnDo() { FUndoStack->RollBackAction(); }

// ---------------------------------------------------------------- [SECTION] Pop-up menu

void TzfMemo::CreatePopupMenu()
{
    FEditPopup = std::make_unique<TPopupMenu>(nullptr);
    // UpdatePopupMenuItems names the items by these same captions, so a caption changed here must
    // change there too.
    zfAddEditMenuItems<TzfMemo>(*FEditPopup, this,
                                {{u"Undo", &TzfMemo::UnDo},
                                 {u"Cut", &TzfMemo::CutToClipboard},
                                 {u"Copy", &TzfMemo::CopyToClipboard},
                                 {u"Paste", &TzfMemo::PasteFromClipboard},
                                 {u"Delete", &TzfMemo::ClearSelection},
                                 {u"Select All", &TzfMemo::SelectAll}});
}

void TzfMemo::UpdatePopupMenuItems()
{
    const WideString selected = GetSelText();
    zfEnableMenuItems(*FEditPopup, {
                                       {u"Undo", FUndoStack->AtLeast(1) && !FReadOnly},
                                       {u"Cut", !selected.empty() && !FReadOnly},
                                       {u"Copy", !selected.empty()},
                                       {u"Paste", zfClipboardHasText() && !FReadOnly},
                                       {u"Delete", !selected.empty() && !FReadOnly},
                                       {u"Select All", selected != FText},
                                   });
}

void TzfMemo::ContextMenu(const TzfPoint& P)
{
    TLiveness self(this);
    TzfScrollBox::ContextMenu(P);
    if (self.Alive()) zfPopupEditMenu(*this, *FEditPopup, P, [this] { UpdatePopupMenuItems(); });
}

// ---------------------------------------------------------------- [SECTION] Keyboard

void TzfMemo::DeleteSelectionForInsert(TInsertOptions& AOptions)
{
    // Returning early leaves AOptions unpaired; otherwise the insertion would be tied to an
    // unrelated earlier record.
    if (GetSelLength() <= 0) return;
    DeleteFrom(GetSelBeg(), GetSelLength(), {TDeleteOption::doMoveCaret, TDeleteOption::doCanUndo});
    AOptions += TInsertOption::ioUnDoPairedWithPriv;
}

void TzfMemo::InsertTyped(const WideString& AText)
{
    TInsertOptions options{TInsertOption::ioMoveCaret, TInsertOption::ioCanUndo};
    // Must run before the insertion: it may add the pairing option, and it moves the caret to the
    // place the insertion then uses.
    DeleteSelectionForInsert(options);
    InsertAfter(FCaretPosition, AText, options);
}

void TzfMemo::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    // Handlers run by the inherited call may destroy the memo, so no member is touched until this
    // guard says it still exists.
    TLiveness self(this);
    TzfScrollBox::KeyDown(AKey, AKeyChar, AShift);
    if (!self.Alive()) return;
    // The place before the key acts becomes the anchor if Shift starts a selection below.
    const TCaretPosition old = FCaretPosition;
    const bool ctrl = AShift.Contains(TShiftStateFlag::ssCtrl);
    const bool shift = AShift.Contains(TShiftStateFlag::ssShift);

    if (AKey == kEnter && !FReadOnly) {
        InsertTyped(u"\r\n");
        AKey = 0;
    }
    switch (AKey) {
    case kBackspace:
    case kDelete:
        if (FReadOnly) break;
        if (GetSelLength() != 0) {
            if (shift)
                CutToClipboard();
            else
                ClearSelection();
        } else if (AKey == kDelete) {
            DeleteFrom(FCaretPosition, 1, {TDeleteOption::doMoveCaret, TDeleteOption::doCanUndo});
        } else if (PosToTextPos(FCaretPosition) > 0) {
            // Deletes the character before the caret by deleting forwards from one place back; the
            // test above keeps this from running at the start of the text.
            DeleteFrom(GetPositionShift(FCaretPosition, -1), 1, {TDeleteOption::doMoveCaret, TDeleteOption::doCanUndo});
        }
        break;
    case kPageUp: MoveCaretPageUp(); break;
    case kPageDown: MoveCaretPageDown(); break;
    case kEnd: ctrl ? GoToTextEnd() : GotoLineEnd(); break;
    case kHome: ctrl ? GoToTextBegin() : GoToLineBegin(); break;
    case kLeft: ctrl ? SetCaretPosition(GetPrivWordBeging(FCaretPosition)) : MoveCaretLeft(); break;
    case kUp: MoveCaretUp(); break;
    case kDown: MoveCaretDown(); break;
    case kRight: ctrl ? SetCaretPosition(GetNextWordBeging(FCaretPosition)) : MoveCaretRight(); break;
    case kInsert:
        if (ctrl)
            CopyToClipboard();
        else if (shift)
            PasteFromClipboard();
        break;
    default: break;
    }

    // An exact comparison: with Shift or Alt held as well, these shortcuts do not apply. Clearing
    // AKeyChar keeps the letter from being typed further down.
    if (AShift == TShiftState{TShiftStateFlag::ssCtrl}) {
        switch (AKeyChar) {
        case u'A': case u'a': SelectAll(); AKeyChar = 0; break;
        case u'C': case u'c': CopyToClipboard(); AKeyChar = 0; break;
        case u'V': case u'v': PasteFromClipboard(); AKeyChar = 0; break;
        case u'X': case u'x': CutToClipboard(); AKeyChar = 0; break;
        // Undo is the menu's: the key does nothing.
        case u'Z': case u'z': AKeyChar = 0; break;
        default: break;
        }
    }

    if ((zfTypedChar(AKeyChar) || AKeyChar == u'\r') && !FReadOnly) {
        // The selection will be replaced, so its characters count as free: with a limit of 10, a
        // text of 10 and 3 selected, room is 10 - (10 - 3) = 3.
        const int room = FMaxLength > 0 ? FMaxLength - (Length(FText) - GetSelLength()) : INT_MAX;
        if (AKeyChar == u'\r' || zfTypedCharFits(FText, GetSelStart(), AKeyChar, room))
            InsertTyped(AKeyChar == u'\r' ? WideString(u"\r\n") : WideString(1, AKeyChar));
        AKeyChar = 0;
    }

    // Relies on the movement keys having the unbroken codes 33 to 40. A key set to 0 above falls
    // outside.
    if (AKey >= kPageUp && AKey <= kDown) {
        if (shift) {
            // Shift+Right from place 3 of a row anchors at 3 and moves the end to 4. An existing
            // selection keeps its anchor.
            if (!FHasSelection) SelectAtPos(old);
            SelectAtPos(FCaretPosition);
        } else {
            FHasSelection = false;
        }
        ShowSelectionChange();
    }
    // Several moves above write FCaretPosition directly, so the caret is brought up to date and
    // into view here.
    UpdateCaretPosition(true);
}

// ---------------------------------------------------------------- [SECTION] Mouse

void TzfMemo::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfScrollBox::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    const TzfRect content = ContentRect();
    if (X < content.left || X > content.right || Y < content.top || Y > content.bottom) return;
    if (AShift.Contains(TShiftStateFlag::ssDouble)) {
        // Keeps mouse moves before the release from dragging the selected word's end away.
        FMouseSelecting = false;
        SelectWord();
        return;
    }
    FMouseSelecting = true;
    SetCaretPosition(GetPointPosition(zfPoint(X, Y)));
    // Cleared so that SelectAtPos sets a new anchor. The selection starts empty, and MouseUp drops
    // it if the drag never widened it.
    FHasSelection = false;
    SelectAtPos(FCaretPosition);
    ShowSelectionChange();
}

void TzfMemo::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfScrollBox::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive()) return;
    FLastMousePoint = zfPoint(X, Y);
    if (FMouseSelecting) SelectAtMousePoint();
}

void TzfMemo::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfScrollBox::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    FMouseSelecting = false;
    if (FHasSelection && GetSelLength() == 0) DropSelection();
}

// ---------------------------------------------------------------- [SECTION] Focus

void TzfMemo::EnterFocus()
{
    TLiveness self(this);
    TzfScrollBox::EnterFocus();
    if (!self.Alive()) return;
    // Change reports only what is edited from this moment on.
    FChangePending = false;
    UpdateCaretPosition(false);
    ShowCaret();
    // The caret starts at the beginning of the text, unless SelectAll then takes it to the end.
    FCaretPosition = TCaretPosition{};
    if (FAutoSelect) SelectAll();
    // A selection shows only while the memo has the focus (or always).
    ShowSelectionChange();
}

void TzfMemo::KillFocus()
{
    TLiveness self(this);
    TzfScrollBox::KillFocus();
    if (!self.Alive()) return;
    HideCaret();
    ShowSelectionChange();
    // Comes last because it may run OnChange handlers; no member is used after it.
    Change();
}
