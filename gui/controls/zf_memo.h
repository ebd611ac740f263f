// zf_memo.h - the multi-line text editor of the library.
//
// The memo is a scroll box that paints its style's "content" part itself.
// The text is one wide string; the row table LinesBegs breaks it into rows
// at line breaks (CR LF, a lone CR or a lone LF, whose characters belong to
// the row they end) and, with WordWrap, at word boundaries. Everything
// indexed by a line number indexes rows. A text offset counts the
// characters before a place (0 .. length); a text index is 1-based.
//
// Every change of the text goes through InsertAfter and DeleteFrom, which
// update the row table for the logical lines they touch only and record
// the change on the undo stack when asked to.
//
// Text and rows, the undo stack and the lines view are in zf_memo.cpp;
// geometry, painting and scrolling in zf_memo_view.cpp; selection, keys,
// mouse, clipboard, menu and focus in zf_memo_edit.cpp.
//
// [SECTION] Undo stack
// [SECTION] Lines view
// [SECTION] Memo
#pragma once

#include "framework/class_registry.h"
#include "framework/text.h"
#include "framework/variant.h"
#include "gui/controls/zf_layouts.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPopupMenu;
class TzfMemo;

// A place in the memo: the row and the number of characters before the
// place within that row.
struct TCaretPosition {
    std::int32_t Line = 0;
    std::int32_t Pos = 0;
    bool operator==(const TCaretPosition& A) const { return Line == A.Line && Pos == A.Pos; }
    bool operator!=(const TCaretPosition& A) const { return !(*this == A); }
};
inline TCaretPosition ComposeCaretPos(int ALine, int APos) { return TCaretPosition{ALine, APos}; }

// Entry k: the text index of row k's first character.
using TLinesBegs = std::vector<std::int32_t>;
// One rectangle per visible selected row.
using TSelArea = std::vector<TzfRect>;

enum class TInsertOption : std::uint8_t { ioSelected, ioMoveCaret, ioCanUndo, ioUnDoPairedWithPriv };
enum class TDeleteOption : std::uint8_t { doMoveCaret, doCanUndo };

template <class E>
class TOptionSet {
public:
    TOptionSet() = default;
    TOptionSet(std::initializer_list<E> AItems)
    {
        for (E e : AItems) FBits |= Bit(e);
    }
    bool Contains(E A) const { return (FBits & Bit(A)) != 0; }
    TOptionSet& operator+=(E A)
    {
        FBits |= Bit(A);
        return *this;
    }

private:
    static unsigned Bit(E A) { return 1u << static_cast<unsigned>(A); }
    unsigned FBits = 0;
};
using TInsertOptions = TOptionSet<TInsertOption>;
using TDeleteOptions = TOptionSet<TDeleteOption>;

enum class TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
const TEnumInfo& TEditCharCaseInfo();

// ---------------------------------------------------------------- [SECTION] Undo stack

enum class TActionType : std::uint8_t { atDelete, atInsert };

struct TEdtAction {
    TActionType ActionType = TActionType::atInsert;
    // Undone together with the record below it.
    bool PairedWithPriv = false;
    // atDelete: the 1-based index of the first deleted character; atInsert:
    // the text offset where the insertion began.
    std::int32_t StartPos = 0;
    // atDelete: the deleted characters.
    WideString Fragment;
    // atInsert: how many characters were inserted.
    std::int32_t Length = 0;
};

// The memo's undo history, last in first out, without a limit and without
// redo. Typing on at the end of an insertion, and deleting on at the place
// of a deletion (forwards or backwards), merge into the record on top.
class TEdtActionStack {
public:
    explicit TEdtActionStack(TzfMemo* AMemo) : FMemo(AMemo) {}
    TEdtActionStack(const TEdtActionStack&) = delete;
    TEdtActionStack& operator=(const TEdtActionStack&) = delete;

    void FragmentDeleted(int AStartPos, const WideString& AFragment);
    void FragmentInserted(int AStartPos, int ALength, bool APairedWithPriv);
    // Undoes the top record and those paired with it; false when there was
    // none.
    bool RollBackAction();
    void CaretMovedBy(int) {}
    // Forgets every record: the text they describe was replaced.
    void Clear() { FItems.clear(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool AtLeast(int ACount) const { return Count() >= ACount; }
    // Record AIndex from the bottom.
    const TEdtAction& Item(int AIndex) const { return *FItems[static_cast<size_t>(AIndex)]; }
    TzfMemo* Memo() const { return FMemo; }

private:
    TEdtAction* Top() const { return FItems.empty() ? nullptr : FItems.back().get(); }

    std::vector<std::unique_ptr<TEdtAction>> FItems;
    TzfMemo* FMemo;
};

// ---------------------------------------------------------------- [SECTION] Lines view

// The memo's rows as a string list: reading gives the rows without their
// line breaks; inserting and deleting edit the text.
class TzfMemoLines : public TzfWideStrings {
public:
    explicit TzfMemoLines(TzfMemo* AMemo) : FMemo(AMemo) {}

    WideString Get(int AIndex) const override;
    int GetCount() const override;
    void Insert(int AIndex, const WideString& AText) override;
    void Delete(int AIndex) override;
    void Clear() override;
    TzfMemo* Memo() const { return FMemo; }

protected:
    void SetUpdateState(bool AUpdating) override;

private:
    TzfMemo* FMemo;
};

// ---------------------------------------------------------------- [SECTION] Memo

class TzfMemo : public TzfScrollBox {
public:
    explicit TzfMemo(TComponent* AOwner);
    ~TzfMemo() override;

    // ---- properties
    const WideString& GetText() const { return FText; }
    // Stores an accepted, different text (in CharCase), rebuilds the rows
    // unless an editing primitive updates them itself, fires
    // OnChangeTracking (not while loading) and marks the change pending.
    // The caret does not move. A text replaced from outside the editing
    // primitives empties the undo stack, whose records describe the old
    // one.
    virtual void SetText(const WideString& AValue);
    TzfBrush* TextBrush() const { return FTextBrush.get(); }
    TzfBrush* SelectionBrush() const { return FSelectionBrush.get(); }
    TzfFont* Font() const { return FFont.get(); }
    void SetFont(TzfFont* AValue);
    TzfTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TzfTextAlign AValue) { FTextAlign = AValue; }
    // Applied to texts stored later; the present text keeps its case.
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase AValue) { FCharCase = AValue; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool AValue) { FAutoSelect = AValue; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    // An insertion is cut to what fits; 0 or less: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue) { FMaxLength = AValue; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    TzfMemoLines* Lines() const { return FLines.get(); }
    // Assigns another list's strings into Lines.
    void SetLines(TzfWideStrings* AValue);
    TEdtActionStack* UndoStack() const { return FUndoStack.get(); }
    TPopupMenu* EditPopup() const { return FEditPopup.get(); }

    // ---- state
    const TLinesBegs& LinesBegs() const { return FLinesBegs; }
    // The row where the widest logical line starts (the first of equal
    // ones), found when asked: see EnsureWidest.
    int WidestLine();
    bool ChangePending() const { return FChangePending; }
    bool RebuildOnSetText() const { return FRebuildOnSetText; }
    bool Updating() const { return FUpdating; }
    void SetUpdating(bool AValue) { FUpdating = AValue; }
    bool MouseSelecting() const { return FMouseSelecting; }
    TzfPoint LastMousePoint() const { return FLastMousePoint; }
    TCaretPosition CaretPosition() const { return FCaretPosition; }
    int FirstVisibleChar() const { return FFirstVisibleChar; }
    TCaretPosition SelFrom() const { return FSelFrom; }
    TCaretPosition SelTo() const { return FSelTo; }
    bool HasSelection() const { return FHasSelection; }

    // ---- rows (text and rows, zf_memo.cpp)
    int GetLineCount() const;
    // (begin index, length) of row AIndex, its line break included.
    std::pair<int, int> GetLineBounds(int AIndex) const;
    WideString GetLineInternal(int AIndex) const;
    WideString GetLine(int AIndex) const;
    float GetLineWidth(int AIndex);
    int GetWidestLine();
    // Rebuilds the whole row table.
    void UpdateLines();
    // The widest row's width (0 without rows).
    float WidestWidth();

    // ---- positions
    int PosToTextPos(const TCaretPosition& P) const;
    TCaretPosition TextPosToPos(int AOffset) const;
    TCaretPosition GetPositionShift(const TCaretPosition& P, int ACount) const;
    // The row where the logical line holding P ends, and the offset just
    // before its line break.
    std::pair<int, int> GetLineRealEnd(const TCaretPosition& P) const;

    // ---- editing primitives
    void InsertAfter(const TCaretPosition& P, const WideString& AText, TInsertOptions AOptions);
    void DeleteFrom(const TCaretPosition& P, int ACount, TDeleteOptions AOptions);
    // The line-list operations change the text from code, unrecorded: they
    // empty the undo stack, whose offsets would no longer hold.
    void InsertLine(int AIndex, const WideString& AText);
    void DeleteLine(int AIndex);
    void ClearLines() { SetText(WideString()); }

    // ---- geometry (zf_memo_view.cpp)
    TzfRect ContentRect();
    float GetLineHeight() const;
    float GetPageSize();
    float TextWidth(const WideString& AText);
    float VScrollBarValue() const;
    float HScrollBarValue() const;
    TzfPoint GetPositionPoint(const TCaretPosition& P);
    TCaretPosition GetPointPosition(TzfPoint APoint);
    virtual TSelArea GetSelArea();
    bool GetShowSelection() const;
    void DoContentPaint(TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect);
    void StorePositions();
    void RestorePositions();
    void UpdateVScrlBarByCaretPos();
    void UpdateHScrlBarByCaretPos();
    void UpdateCaretPosition(bool AScroll);
    void SetCaretPosition(const TCaretPosition& P);
    // The first row drawn and the last row any part of which can be seen
    // (not clamped to the text).
    int FirstVisibleRow() const;
    int LastVisibleRow();

    // ---- selection, caret, clipboard (zf_memo_edit.cpp)
    TCaretPosition GetSelBeg() const;
    TCaretPosition GetSelEnd() const;
    int GetSelStart() const;
    int GetSelLength() const;
    WideString GetSelText() const;
    void SelectAtPos(const TCaretPosition& P);
    void SelectAtMousePoint();
    void SelectAll();
    void SelectWord();
    void ClearSelection();
    void MoveCaretLeft() { MoveCareteBy(-1); }
    void MoveCaretRight() { MoveCareteBy(1); }
    void MoveCaretUp() { MoveCaretVertical(-1); }
    void MoveCaretDown() { MoveCaretVertical(1); }
    void MoveCaretPageUp();
    void MoveCaretPageDown();
    void MoveCaretVertical(int ACount);
    void MoveCareteBy(int ACount);
    void GoToTextBegin();
    void GoToTextEnd();
    void GoToLineBegin();
    void GotoLineEnd();
    TCaretPosition GetNextWordBeging(const TCaretPosition& P) const;
    TCaretPosition GetPrivWordBeging(const TCaretPosition& P) const;
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void UnDo();

    // ---- virtual operations
    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void ContextMenu(const TzfPoint& P) override;
    void EnterFocus() override;
    void KillFocus() override;
    TzfRect GetContentBounds() override;
    // A scrolled view shows every row at a new place: all are drawn again.
    void HScrollChange(TObject* ASender) override;
    void VScrollChange(TObject* ASender) override;
    // The input method's composition window opens at the caret's point.
    TzfPoint GetImeCaretOffset() override { return GetPositionPoint(FCaretPosition); }
    TzfFont* GetImeFont() override { return FFont.get(); }
    // A hook for a masked memo; the memo itself never draws one.
    virtual void DrawPasswordChar(TzfCanvas&, const TzfRect&) {}
    virtual void UpdatePopupMenuItems();
    // Accepts every text; a text it refuses is not stored.
    virtual bool ValidText(const WideString&) { return true; }
    // Only while a change is pending: the binding objects get the data and
    // OnChange fires. The change stays pending until focus enters again.
    virtual void Change();

    TNotifyEvent OnChange;
    TNotifyEvent OnChangeTracking;

protected:
    void ApplyStyle() override;
    virtual void CreatePopupMenu();
    void FontChanged();

private:
    friend class TzfMemoLines;
    friend class TEdtActionStack;
    // Deletes ACount characters from 1-based AIndex as they are, CR and LF
    // alike; DeleteFrom after its line-break rule.
    void DeleteChars(int AIndex, int ACount, TDeleteOptions AOptions);
    // Replaces ARemove characters at offset AOffset by AInsert and stores
    // the result as SetText stores a text while the editing primitives
    // keep the rows; nothing when the text refuses it or stays the same.
    void StoreEdit(size_t AOffset, size_t ARemove, const WideString& AInsert);
    // What the memo knows of the width of the logical line that starts at
    // a row: an estimate from its characters' cached advances (infinite
    // when one of them may be drawn differently beside its neighbours, NaN
    // when not estimated yet, below 0 for a row that continues a wrapped
    // line) and its measured width (below 0 until measured). Finding the
    // widest row measures only the lines whose estimate could beat the
    // widest measured one, so that neither loading nor an edit measures
    // every line again.
    struct TRowWidth {
        float Estimate;
        float Width;
    };
    // Row table update after an edit of the characters from 0-based AStart:
    // AOldCount characters replaced by ANewCount.
    void UpdateRowsAfterEdit(int AStart, int AOldCount, int ANewCount);
    // Scans the text from 1-based AFrom as UpdateLines does and appends the
    // starts of the rows that follow each row to ARows, and what is known
    // of each new row's width to AWidths, whose last entry on the way in
    // belongs to the row at AFrom; stops after the logical line that ends
    // at or after AStopAfter once a row start is reached that AAccept
    // agrees with.
    template <class F>
    void ScanRows(int AFrom, int AStopAfter, TLinesBegs& ARows, std::vector<TRowWidth>& AWidths, F AAccept);
    // Appends the wrapped row starts of the logical line at 1-based AStart,
    // and an entry for each to AWidths.
    void WrapLine(const WideString& ALine, int AStart, float AWidth, TLinesBegs& ARows,
                  std::vector<TRowWidth>& AWidths);
    // The sum of the cached advances of ACount characters from AText,
    // measuring those not cached yet; infinite when one of them is not
    // laid out on its own.
    float EstimateWidth(const WideChar* AText, int ACount);
    // Whether a line of that estimate may be wider than AWidth.
    bool MayExceed(float AEstimate, float AWidth) const;
    // The logical line's text that starts at row ARow, and its length.
    WideString LogicalLine(int ARow) const;
    int LogicalLineLength(int ARow) const;
    // Finds the widest row when an edit or a rebuild left it unknown.
    void EnsureWidest();
    // Forgets every measure when the memo measures on another canvas.
    void CheckMeasuringCanvas();
    bool HasRowsCanvas();
    void Realigned();
    TCaretPosition Normalized(const TCaretPosition& P) const { return TextPosToPos(PosToTextPos(P)); }
    float AlignmentOffset(float AWidth);
    // The alignment offset of row ARow (text ARowText): nothing measured
    // when the rows are aligned near.
    float RowAlignmentOffset(int ARow, const WideString& ARowText);
    // Where row ARow's place APos is drawn, from the content's left edge
    // before alignment and scrolling: the first character's drawn left
    // edge for place 0.
    float RowBoundaryX(const WideString& ARow, int APos);
    // The width of the first ACount characters of row ARow (text ARowText).
    float PrefixWidth(int ARow, const WideString& ARowText, int ACount);
    // The most characters just before place APos of ARow that fit in
    // AWidth, found with a few measures of pieces about that wide;
    // AFitWidth gets the measured width of those characters (0 when none
    // fit).
    int CharsFittingBefore(const WideString& ARow, int APos, float AWidth, float& AFitWidth);
    void RememberPrefixWidth(int ARow, int ACount, float AWidth);
    // Draws the part of a long row that can be seen, placed where it lies
    // in the whole row drawn from APoint.
    void FillLongRow(TzfCanvas& ACanvas, int ARow, const WideString& ARowText, const TzfRect& ARowRect);
    // The band rows AFirst..ALast take in the content's visible window, in
    // the content's coordinates, down to the content's bottom when ALast is
    // the last visible row or beyond; the band reaches below the last row
    // as far as the font's glyphs may.
    TzfRect RowsBand(int AFirst, int ALast);
    // Asks for rows AFirst..ALast to be drawn again, and nothing else: a key
    // redraws the rows it changed, not every visible one.
    void RepaintRows(int AFirst, int ALast);
    // Follows a scroll bar's move (the scroll box's own handling) and asks
    // for the content's visible window to be drawn again.
    void ScrollRows(bool AVertical, TObject* ASender);
    // Redraws the rows whose part of the selection changed since the last
    // call, the rows it left and the rows it reached.
    void ShowSelectionChange();
    // How far below its row a glyph of the font may reach (0 when the rows
    // are as tall as the font's lines).
    float InkBelow();
    // The scrollable extent GetContentBounds gives, without wrapping the
    // rows again or moving the caret into view.
    TzfRect Extent();
    void DeleteSelectionForInsert(TInsertOptions& AOptions);
    void InsertTyped(const WideString& AText);
    void DropSelection();
    void Placed();

    bool FChangePending = false;
    WideString FText;
    std::unique_ptr<TzfBrush> FTextBrush;
    std::unique_ptr<TzfFont> FFont;
    TzfTextAlign FTextAlign = TzfTextAlign::zfTextAlignNear;
    bool FRebuildOnSetText = true;
    bool FMouseSelecting = false;
    TzfPoint FLastMousePoint{0, 0};
    TCaretPosition FCaretPosition;
    int FFirstVisibleChar = 0;
    std::unique_ptr<TPopupMenu> FEditPopup;
    bool FAutoSelect = true;
    TEditCharCase FCharCase = TEditCharCase::ecNormal;
    bool FHideSelection = true;
    int FMaxLength = 0;
    bool FReadOnly = false;
    std::unique_ptr<TEdtActionStack> FUndoStack;
    std::unique_ptr<TzfMemoLines> FLines;
    bool FWordWrap = false;
    TLinesBegs FLinesBegs;
    TCaretPosition FSelFrom;
    TCaretPosition FSelTo;
    bool FHasSelection = false;
    int FStoredSelFrom = -1, FStoredSelTo = -1, FStoredCaret = -1;
    std::unique_ptr<TzfBrush> FSelectionBrush;
    bool FUpdating = false;
    int FWidestLine = 0;
    std::vector<TRowWidth> FRowWidths;
    bool FWidestKnown = false;
    float FWidestWidth = 0;
    // Advances of single characters on the canvas FMeasuredOn, and the
    // largest lead before a text's first character.
    std::vector<float> FAdvances;
    float FLead = 0;
    TzfCanvas* FMeasuredOn = nullptr;
    // The content width the rows were last wrapped at in full; NaN when
    // they were not wrapped on a canvas.
    float FWrappedWidth = 0;
    // Widths of the first characters of rows measured since the text or
    // the rows last changed: (row, count, width). Placing the caret,
    // scrolling to it and drawing a long row ask for the same ones.
    struct TPrefixWidth {
        int Row, Count;
        float Width;
    };
    std::vector<TPrefixWidth> FPrefixWidths;
    // NaN until measured on the measuring canvas.
    float FInkBelow = 0;
    // The selection as the memo last asked for it to be drawn.
    struct TShownSelection {
        bool Shown = false;
        TCaretPosition Beg, End;
    };
    TShownSelection FShownSelection;
    // The extent the scroll box was last laid out for: an edit that leaves
    // it as it is does not lay the box out again.
    TzfRect FAlignedExtent{0, 0, 0, 0};
    bool FAlignedKnown = false;
    // Areas of the frame being drawn in the content's coordinates; kept
    // from frame to frame.
    std::vector<TzfRect> FPaintAreas;
};

// Its style is "hudmemostyle" by its class name.
class TzfHudMemo : public TzfMemo {
public:
    using TzfMemo::TzfMemo;
};

// The memo under "Text Edits", the HUD memo under "HUD"; after
// RegisterZfLayouts.
void RegisterZfMemo(TClassRegistry& ARegistry);
