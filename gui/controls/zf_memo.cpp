// zf_memo.cpp - the memo's text and rows: construction and properties, the
// row table and its rebuilds, conversions between places and offsets, the
// editing primitives, the undo stack, the lines view and registration.
// Geometry and painting are in zf_memo_view.cpp, input in zf_memo_edit.cpp.
//
// [SECTION] Construction and properties
// [SECTION] Rows
// [SECTION] Positions
// [SECTION] Editing primitives
// [SECTION] Undo stack
// [SECTION] Lines view
// [SECTION] Registration

#include "gui/controls/zf_memo.h"

#include "framework/ident_maps.h"
#include "framework/menus.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_memo_internal.h"
#include "gui/core/zf_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

int Length(const WideString& AText) { return static_cast<int>(AText.size()); }

bool IsBreak(WideChar C) { return C == u'\r' || C == u'\n'; }

constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

// Characters drawn the same whatever stands beside them: Latin, Greek,
// Cyrillic and Armenian letters, punctuation, dashes, quotes and currency
// signs. A text of them is as wide as its characters' advances together.
// Anything else (tabs, combining marks, surrogate halves, scripts whose
// letters join or reorder) makes its line be measured whole.
constexpr WideChar kAdvancesEnd = 0x20D0;
bool LaidOutAlone(WideChar C)
{
    if (C < 0x20 || C == 0xAD) return false;
    if (C < 0x0300) return true;
    if (C < 0x0370) return false;
    if (C < 0x0590) return true;
    if (C >= 0x1E00 && C < 0x2000) return true;
    if (C >= 0x2010 && C < 0x2028) return true;
    if (C >= 0x2030 && C < 0x205F) return true;
    return C >= 0x20A0 && C < kAdvancesEnd;
}

} // namespace

const TEnumInfo& TEditCharCaseInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TEditCharCase>(u"TEditCharCase", {
        FW_ENUM_ENTRY(TEditCharCase, ecNormal),
        FW_ENUM_ENTRY(TEditCharCase, ecUpperCase),
        FW_ENUM_ENTRY(TEditCharCase, ecLowerCase),
    });
    return info;
}

// ---------------------------------------------------------------- [SECTION] Construction and properties

TzfMemo::TzfMemo(TComponent* AOwner)
    : TzfScrollBox(AOwner),
      FTextBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u)),
      FFont(std::make_unique<TzfFont>()),
      FSelectionBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0x802A8ADFu))
{
    FFont->OnChanged = TNotifyEvent([this](TObject*) { FontChanged(); });
    SetCanFocused(true);
    SetCursor(crIBeam);
    SetAutoCapture(true);
    SetWidth(100);
    FLines = std::make_unique<TzfMemoLines>(this);
    CreatePopupMenu();
    FUndoStack = std::make_unique<TEdtActionStack>(this);
}

TzfMemo::~TzfMemo()
{
    // The undo stack and the lines view point back at the memo: they go
    // before anything the inherited destruction might still call into.
    FUndoStack.reset();
    FLines.reset();
}

void TzfMemo::SetText(const WideString& AValue)
{
    if (!ValidText(AValue) || AValue == FText) return;
    FPrefixWidths.clear();
    // Room for typing: the first key in a long text does not move it.
    if (FText.capacity() < AValue.size() + 256) FText.reserve(AValue.size() + AValue.size() / 64 + 256);
    if (AValue.empty() || FCharCase == TEditCharCase::ecNormal)
        FText = AValue;
    else
        FText = FCharCase == TEditCharCase::ecUpperCase ? UpperCase(AValue) : LowerCase(AValue);
    if (FRebuildOnSetText) {
        // Undoing an old record on the new text would change it at places
        // that no longer hold what the record remembers.
        if (FUndoStack) FUndoStack->Clear();
        UpdateLines();
        Realigned();
    }
    if (!HasState(csLoading)) OnChangeTracking(this);
    FChangePending = true;
    Repaint();
}

void TzfMemo::StoreEdit(size_t AOffset, size_t ARemove, const WideString& AInsert)
{
    // What SetText does with a text that differs only here, done on the
    // text in place: the text is neither copied nor compared whole, which
    // for a long one would cost more than the rest of a key.
    if (ARemove == 0 && AInsert.empty()) return;
    TFlagScope noRebuild(FRebuildOnSetText, false);
    const WideString removed = FText.substr(AOffset, ARemove);
    FText.replace(AOffset, ARemove, AInsert);
    if (!ValidText(FText) || (AInsert == removed)) {
        FText.replace(AOffset, AInsert.size(), removed);
        return;
    }
    if (!FText.empty() && FCharCase != TEditCharCase::ecNormal)
        FText = FCharCase == TEditCharCase::ecUpperCase ? UpperCase(FText) : LowerCase(FText);
    FPrefixWidths.clear();
    if (!HasState(csLoading)) OnChangeTracking(this);
    FChangePending = true;
    // The rows the edit changed are drawn again once the row table follows
    // it (UpdateRowsAfterEdit).
}

void TzfMemo::Realigned()
{
    if (FUpdating) return;
    // Most keys leave the rows' count and the widest row as they were, and
    // nearly all leave each bar needed or not as it was: then the scroll
    // box is not laid out again (which costs more than the key and has the
    // whole visible window drawn again); the bars' ranges follow the
    // extent, and the caret is kept in view as a layout keeps it.
    TzfVisualObject* layout = ContentLayout();
    if (FAlignedKnown && layout && !(FWordWrap && !(zfRectWidth(ContentRect()) == FWrappedWidth))) {
        const TzfRect extent = Extent();
        const auto barsNeeded = [layout](const TzfRect& R) {
            return std::make_pair(zfRectWidth(R) > layout->Width(), zfRectHeight(R) > layout->Height());
        };
        if (barsNeeded(extent) == barsNeeded(FAlignedExtent)) {
            TzfVisualObject* hbar = HScrollBar();
            TzfVisualObject* vbar = VScrollBar();
            if (hbar && hbar->Visible() && zfRectWidth(extent) != zfRectWidth(FAlignedExtent))
                SetBarValue(hbar, zfRectWidth(extent), u"Max");
            if (vbar && vbar->Visible() && zfRectHeight(extent) != zfRectHeight(FAlignedExtent))
                SetBarValue(vbar, zfRectHeight(extent), u"Max");
            FAlignedExtent = extent;
            UpdateHScrlBarByCaretPos();
            return;
        }
    }
    Realign();
}

void TzfMemo::SetFont(TzfFont* AValue) { FFont->Assign(AValue); }

void TzfMemo::FontChanged()
{
    if (HasState(csLoading)) return;
    // Every width was measured in the old font.
    FMeasuredOn = nullptr;
    FAlignedKnown = false;
    UpdateLines();
    UpdateCaretPosition(false);
    Realigned();
    Repaint();
}

void TzfMemo::SetWordWrap(bool AValue)
{
    if (FWordWrap == AValue) return;
    FWordWrap = AValue;
    FAlignedKnown = false;
    UpdateLines();
    Realigned();
    UpdateCaretPosition(false);
    Repaint();
}

void TzfMemo::SetHideSelection(bool AValue)
{
    FHideSelection = AValue;
    ShowSelectionChange();
}

void TzfMemo::SetLines(TzfWideStrings* AValue)
{
    if (AValue && AValue != FLines.get()) FLines->Assign(*AValue);
}

Variant TzfMemo::GetData() { return Variant(FText); }

void TzfMemo::SetData(const Variant& AValue) { SetText(AValue.ToString()); }

void TzfMemo::Change()
{
    if (!FChangePending) return;
    TLiveness self(this);
    ToBindingObjects();
    if (self.Alive()) OnChange(this);
}

// ---------------------------------------------------------------- [SECTION] Rows

int TzfMemo::GetLineCount() const { return FText.empty() ? 0 : static_cast<int>(FLinesBegs.size()); }

std::pair<int, int> TzfMemo::GetLineBounds(int AIndex) const
{
    const int count = static_cast<int>(FLinesBegs.size());
    if (count == 0) return {1, 0};
    if (AIndex < 0 || AIndex >= count) return {0, 0};
    const int begin = FLinesBegs[static_cast<size_t>(AIndex)];
    const int next = AIndex + 1 < count ? FLinesBegs[static_cast<size_t>(AIndex) + 1] : Length(FText) + 1;
    return {begin, next - begin};
}

WideString TzfMemo::GetLineInternal(int AIndex) const
{
    const auto [begin, length] = GetLineBounds(AIndex);
    // The table follows the text, but a row is cut to the text all the same:
    // a bad entry must not read outside it.
    const int first = std::clamp(begin - 1, 0, Length(FText));
    const int count = std::clamp(length, 0, Length(FText) - first);
    return FText.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}

WideString TzfMemo::GetLine(int AIndex) const
{
    WideString row = GetLineInternal(AIndex);
    if (!row.empty() && row.back() == u'\n') row.pop_back();
    if (!row.empty() && row.back() == u'\r') row.pop_back();
    return row;
}

float TzfMemo::GetLineWidth(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetLineCount()) return 0;
    return TextWidth(GetLine(AIndex));
}

int TzfMemo::GetWidestLine()
{
    int widest = -1;
    float width = 0;
    for (int i = 0; i < GetLineCount(); ++i) {
        const float w = GetLineWidth(i);
        if (widest < 0 || w > width) {
            widest = i;
            width = w;
        }
    }
    return widest;
}

bool TzfMemo::HasRowsCanvas() { return GetCanvas() != nullptr; }

float TzfMemo::EstimateWidth(const WideChar* AText, int ACount)
{
    if (FAdvances.empty()) FAdvances.assign(kAdvancesEnd, kUnknown);
    float sum = 0;
    for (int i = 0; i < ACount; ++i) {
        const WideChar c = AText[i];
        if (!LaidOutAlone(c)) return kInfinite;
        float& advance = FAdvances[c];
        if (std::isnan(advance)) {
            // One character and two of it: the difference is its advance,
            // what is left of one the lead before a text's first character.
            const float one = TextWidth(WideString(1, c));
            advance = TextWidth(WideString(2, c)) - one;
            FLead = std::max(FLead, one - advance);
        }
        sum += advance;
    }
    return sum;
}

bool TzfMemo::MayExceed(float AEstimate, float AWidth) const
{
    // Advances are measured in whole texts' units, which the back-end may
    // round: half a unit and a little for every few hundred more.
    return !(AEstimate + FLead + 0.5f + AEstimate * 0.002f < AWidth);
}

int TzfMemo::LogicalLineLength(int ARow) const
{
    const int begin = FLinesBegs[static_cast<size_t>(ARow)];
    int end = begin;
    while (end <= Length(FText) && !IsBreak(FText[static_cast<size_t>(end) - 1])) ++end;
    return end - begin;
}

WideString TzfMemo::LogicalLine(int ARow) const
{
    return FText.substr(static_cast<size_t>(FLinesBegs[static_cast<size_t>(ARow)] - 1),
                        static_cast<size_t>(LogicalLineLength(ARow)));
}

void TzfMemo::CheckMeasuringCanvas()
{
    TzfCanvas* canvas = GetCanvas();
    if (canvas == FMeasuredOn) return;
    FMeasuredOn = canvas;
    FPrefixWidths.clear();
    FAdvances.clear();
    FLead = 0;
    FInkBelow = kUnknown;
    for (TRowWidth& row : FRowWidths) {
        if (!(row.Estimate < 0)) row.Estimate = kUnknown;
        row.Width = -1;
    }
    FWidestKnown = false;
}

void TzfMemo::EnsureWidest()
{
    CheckMeasuringCanvas();
    if (FWidestKnown) return;
    FWidestKnown = true;
    FWidestLine = 0;
    FWidestWidth = 0;
    const int count = std::min(GetLineCount(), static_cast<int>(FRowWidths.size()));
    if (count == 0 || !HasRowsCanvas()) return;
    int best = -1;
    float bestWidth = 0;
    for (int k = 0; k < count; ++k) {
        TRowWidth& row = FRowWidths[static_cast<size_t>(k)];
        if (row.Estimate < 0) continue;
        if (std::isnan(row.Estimate))
            row.Estimate = EstimateWidth(FText.data() + FLinesBegs[static_cast<size_t>(k)] - 1, LogicalLineLength(k));
        if (row.Width >= 0 && (best < 0 || row.Width > bestWidth)) {
            best = k;
            bestWidth = row.Width;
        }
    }
    const auto ClearlyExceeds = [this](float AEstimate, float AWidth) {
        return std::isinf(AEstimate) || AEstimate + FLead - (0.5f + AEstimate * 0.002f) > AWidth;
    };
    // The lines not measured yet whose estimate says they may be wider go
    // first, the widest estimate first; one before the widest so far may
    // also tie with it, and the first of equal ones is the widest. One
    // after it is taken as no wider when its estimate does not exceed the
    // widest measured beyond what measuring may round.
    for (;;) {
        int next = -1;
        for (int k = 0; k < count; ++k) {
            const TRowWidth& row = FRowWidths[static_cast<size_t>(k)];
            if (row.Width >= 0 || row.Estimate < 0) continue;
            const bool candidate = best < 0 || (k < best ? MayExceed(row.Estimate, bestWidth)
                                                         : ClearlyExceeds(row.Estimate, bestWidth));
            if (candidate && (next < 0 || row.Estimate > FRowWidths[static_cast<size_t>(next)].Estimate)) next = k;
        }
        if (next < 0) break;
        TRowWidth& row = FRowWidths[static_cast<size_t>(next)];
        row.Width = TextWidth(LogicalLine(next));
        if (best < 0 || row.Width > bestWidth || (row.Width == bestWidth && next < best)) {
            best = next;
            bestWidth = row.Width;
        }
    }
    FWidestLine = std::max(best, 0);
    FWidestWidth = bestWidth;
}

int TzfMemo::WidestLine()
{
    EnsureWidest();
    return FWidestLine;
}

float TzfMemo::WidestWidth()
{
    EnsureWidest();
    return FWidestWidth;
}

void TzfMemo::WrapLine(const WideString& ALine, int AStart, float AWidth, TLinesBegs& ARows,
                       std::vector<TRowWidth>& AWidths)
{
    static const WideString separators = u" ,-";
    int rowStart = 1, tokenStart = 1, position = 1;
    zfWideGetToken(position, ALine, separators, WideStringView());
    // A run of separators reads as an empty token; it is a token all the
    // same as long as the reading moved on, so that a line that begins
    // with blanks still wraps.
    while (position > tokenStart) {
        const WideChar* row = ALine.data() + rowStart - 1;
        const int count = position - rowStart;
        // Only a row that may not fit is measured.
        if (MayExceed(EstimateWidth(row, count), AWidth) &&
            TextWidth(WideString(row, static_cast<size_t>(count))) > AWidth) {
            rowStart = tokenStart;
            ARows.push_back(AStart + tokenStart - 1);
            AWidths.push_back(TRowWidth{-1, -1});
        }
        tokenStart = position;
        zfWideGetToken(position, ALine, separators, WideStringView());
    }
}

template <class F>
void TzfMemo::ScanRows(int AFrom, int AStopAfter, TLinesBegs& ARows, std::vector<TRowWidth>& AWidths, F AAccept)
{
    CheckMeasuringCanvas();
    const bool measure = HasRowsCanvas();
    const float width = measure ? zfRectWidth(ContentRect()) : 0;
    const int length = Length(FText);
    int lineStart = AFrom;
    size_t lineRow = AWidths.size() - 1;
    int i = AFrom;
    // The logical line is the characters from lineStart up to AEnd. It is
    // estimated now and measured only when it may need wrapping; the
    // widest line is found when asked for.
    const auto finishLine = [&](int AEnd) {
        const WideChar* line = FText.data() + lineStart - 1;
        const int count = AEnd - lineStart;
        TRowWidth found{kUnknown, -1};
        if (measure) found.Estimate = EstimateWidth(line, count);
        const bool wrap = measure && FWordWrap && MayExceed(found.Estimate, width);
        if (wrap) found.Width = TextWidth(WideString(line, static_cast<size_t>(count)));
        AWidths[lineRow] = found;
        if (wrap && found.Width > width)
            WrapLine(WideString(line, static_cast<size_t>(count)), lineStart, width, ARows, AWidths);
    };
    while (i <= length) {
        const WideChar c = FText[static_cast<size_t>(i - 1)];
        if (!IsBreak(c)) {
            ++i;
            continue;
        }
        finishLine(i);
        int next = i + 1;
        if (c == u'\r' && next <= length && FText[static_cast<size_t>(next - 1)] == u'\n') ++next;
        ARows.push_back(next);
        AWidths.push_back(TRowWidth{kUnknown, -1});
        lineRow = AWidths.size() - 1;
        lineStart = next;
        i = next;
        if (next - 1 > AStopAfter && AAccept(next)) return;
    }
    finishLine(length + 1);
}

namespace {
std::uint64_t Rebuilds = 0;
} // namespace

std::uint64_t zfMemoRebuilds() { return Rebuilds; }

void TzfMemo::UpdateLines()
{
    ++Rebuilds;
    FPrefixWidths.clear();
    FWidestLine = 0;
    FWidestKnown = false;
    FWrappedWidth = kUnknown;
    FLinesBegs.clear();
    FRowWidths.clear();
    if (FText.empty()) return;
    // Without a canvas nothing can be measured, but the rows still break at
    // the line breaks: a single row over several lines would give Lines and
    // every place conversion a wrong answer.
    FLinesBegs.push_back(1);
    FRowWidths.push_back(TRowWidth{kUnknown, -1});
    ScanRows(1, Length(FText), FLinesBegs, FRowWidths, [](int) { return false; });
    if (HasRowsCanvas()) FWrappedWidth = zfRectWidth(ContentRect());
}

// ---------------------------------------------------------------- [SECTION] Positions

int TzfMemo::PosToTextPos(const TCaretPosition& P) const
{
    if (FText.empty() || FLinesBegs.empty()) return 0;
    const int line = std::clamp(P.Line, 0, static_cast<int>(FLinesBegs.size()) - 1);
    const int raw = GetLineBounds(line).second;
    return std::clamp(FLinesBegs[static_cast<size_t>(line)] - 1 + std::clamp(P.Pos, 0, raw), 0, Length(FText));
}

TCaretPosition TzfMemo::TextPosToPos(int AOffset) const
{
    if (GetLineCount() == 0) return {};
    const int offset = std::clamp(AOffset, 0, Length(FText));
    auto it = std::upper_bound(FLinesBegs.begin(), FLinesBegs.end(), offset + 1);
    if (it == FLinesBegs.begin()) return {0, offset};
    --it;
    return {static_cast<int>(it - FLinesBegs.begin()), offset + 1 - *it};
}

TCaretPosition TzfMemo::GetPositionShift(const TCaretPosition& P, int ACount) const
{
    const int length = Length(FText);
    const auto betweenCrLf = [&](int AOffset) {
        return AOffset > 0 && AOffset < length && FText[static_cast<size_t>(AOffset) - 1] == u'\r' &&
               FText[static_cast<size_t>(AOffset)] == u'\n';
    };
    int t = PosToTextPos(P);
    if (ACount >= 14) {
        t = std::min(t + ACount, length);
        if (betweenCrLf(t) || zfInsidePair(FText, t)) ++t;
        return TextPosToPos(t);
    }
    // Step by step: a CR LF is passed as one place (forwards it takes two
    // steps, as the text has two characters there); the two halves of a
    // surrogate pair are one character, passed in one step.
    for (int step = 0; step < ACount && t < length; ++step) {
        ++t;
        if (betweenCrLf(t)) {
            ++t;
            ++step;
        } else if (zfInsidePair(FText, t)) {
            ++t;
        }
    }
    for (int step = 0; step < -ACount && t > 0; ++step) {
        --t;
        if (betweenCrLf(t) || zfInsidePair(FText, t)) --t;
    }
    return TextPosToPos(t);
}

std::pair<int, int> TzfMemo::GetLineRealEnd(const TCaretPosition& P) const
{
    const int count = GetLineCount();
    if (count == 0) return {0, 0};
    int row = std::clamp(P.Line, 0, count - 1);
    while (row + 1 < count && GetLineInternal(row) == GetLine(row)) ++row;
    return {row, FLinesBegs[static_cast<size_t>(row)] + Length(GetLine(row)) - 1};
}

// ---------------------------------------------------------------- [SECTION] Editing primitives

void TzfMemo::UpdateRowsAfterEdit(int AStart, int AOldCount, int ANewCount)
{
    const int d = ANewCount - AOldCount;
    // The widest row is looked for again when asked: the edited lines
    // compete with the widest one, whose width stays known unless it was
    // among them.
    FWidestKnown = false;
    if (FText.empty()) {
        FLinesBegs.clear();
        FRowWidths.clear();
        FWidestLine = 0;
        Repaint();
        return;
    }
    if (FLinesBegs.empty()) {
        UpdateLines();
        Repaint();
        return;
    }
    // The first row of the logical line holding the edit. Its start and
    // everything before it lie before the edit, so the new text tells
    // where the rows before it end. One logical line further back when the
    // row before ends with a lone CR: an LF put in front of it would pair.
    auto it = std::upper_bound(FLinesBegs.begin(), FLinesBegs.end(), AStart + 1);
    int line = std::max(0, static_cast<int>(it - FLinesBegs.begin()) - 1);
    // An empty row (before a token too wide for any row) ends nothing.
    const auto endsWithBreak = [this](int ARow) {
        const int next = FLinesBegs[static_cast<size_t>(ARow) + 1];
        return next > FLinesBegs[static_cast<size_t>(ARow)] && next >= 2 && next - 2 < Length(FText) &&
               IsBreak(FText[static_cast<size_t>(next) - 2]);
    };
    while (line > 0 && !endsWithBreak(line - 1)) --line;
    if (line > 0 && FText[static_cast<size_t>(FLinesBegs[static_cast<size_t>(line)]) - 2] == u'\r') {
        --line;
        while (line > 0 && !endsWithBreak(line - 1)) --line;
    }
    // Rescan from there, logical line by logical line, until past the edit
    // a line break ends where an old row began: from there on the text and
    // its rows are the old ones, moved by d.
    TLinesBegs rows;
    std::vector<TRowWidth> widths{TRowWidth{kUnknown, -1}};
    int keepFrom = -1;
    ScanRows(FLinesBegs[static_cast<size_t>(line)], AStart + ANewCount, rows, widths, [&](int ANext) {
        auto found = std::lower_bound(FLinesBegs.begin() + line + 1, FLinesBegs.end(), ANext - d);
        if (found == FLinesBegs.end() || *found != ANext - d) return false;
        keepFrom = static_cast<int>(found - FLinesBegs.begin());
        return true;
    });
    // Old row keepFrom is the last one the scan gave again; it and those
    // after it keep their text and their widths, d characters on. The
    // rows between are replaced in place: the table is not copied.
    if (keepFrom >= 0) widths.back() = FRowWidths[static_cast<size_t>(keepFrom)];
    const size_t from = static_cast<size_t>(line) + 1;
    const size_t end = keepFrom >= 0 ? static_cast<size_t>(keepFrom) + 1 : FLinesBegs.size();
    const auto splice = [](auto& ATable, size_t AFrom, size_t AEnd, const auto& ANew) {
        const size_t old = AEnd - AFrom;
        if (ANew.size() > old)
            ATable.insert(ATable.begin() + static_cast<std::ptrdiff_t>(AEnd), ANew.size() - old, ANew.front());
        else
            ATable.erase(ATable.begin() + static_cast<std::ptrdiff_t>(AFrom + ANew.size()),
                         ATable.begin() + static_cast<std::ptrdiff_t>(AEnd));
        std::copy(ANew.begin(), ANew.end(), ATable.begin() + static_cast<std::ptrdiff_t>(AFrom));
    };
    // The rescanned rows are drawn again; when their number changed, every
    // row below them moved, and the rows to the content's bottom are.
    const size_t oldSpan = keepFrom >= 0 ? end - from : FLinesBegs.size() - static_cast<size_t>(line);
    const size_t newSpan = keepFrom >= 0 ? rows.size() : rows.size() + 1;
    splice(FRowWidths, from - 1, end, widths);
    splice(FLinesBegs, from, end, rows);
    for (size_t k = from + rows.size(); k < FLinesBegs.size(); ++k) FLinesBegs[k] += d;
    RepaintRows(line, oldSpan == newSpan ? line + static_cast<int>(newSpan) - 1 : std::numeric_limits<int>::max());
}

void TzfMemo::InsertAfter(const TCaretPosition& P, const WideString& AText, TInsertOptions AOptions)
{
    const int caretOffset = PosToTextPos(FCaretPosition);
    WideString text = AText;
    if (FMaxLength > 0) {
        int room = std::clamp(FMaxLength - Length(FText), 0, Length(text));
        // A cut never keeps the high half of a pair without its low one.
        if (room < Length(text) && zfInsidePair(text, room)) --room;
        text.resize(static_cast<size_t>(room));
    }
    const int offset = PosToTextPos(P);
    const int length = Length(text);
    const size_t oldSize = FText.size();
    StoreEdit(static_cast<size_t>(offset), 0, text);
    if (FText.size() != oldSize + text.size()) {
        // Refused (nothing to record) or stored in another form.
        if (FText.size() != oldSize) {
            UpdateLines();
            Repaint();
        }
        return;
    }
    // Only a change that took place is recorded: undoing a refused one
    // would remove text that was never inserted.
    if (AOptions.Contains(TInsertOption::ioCanUndo))
        FUndoStack->FragmentInserted(offset, length, AOptions.Contains(TInsertOption::ioUnDoPairedWithPriv));
    UpdateRowsAfterEdit(offset, 0, length);
    if (AOptions.Contains(TInsertOption::ioSelected)) {
        FSelFrom = TextPosToPos(offset);
        FSelTo = TextPosToPos(offset + length);
        FHasSelection = true;
        SetCaretPosition(FSelTo);
    } else if (!HasState(csLoading)) {
        // The caret keeps its place in the text: it moves on only when the
        // insertion came before it.
        FCaretPosition = TextPosToPos(offset <= caretOffset ? caretOffset + length : caretOffset);
        UpdateCaretPosition(false);
    }
    Realigned();
}

void TzfMemo::DeleteFrom(const TCaretPosition& P, int ACount, TDeleteOptions AOptions)
{
    const int length = Length(FText);
    int s = PosToTextPos(P) + 1;
    int n = std::clamp(ACount, 0, length - s + 1);
    const auto at = [this](int AIndex) { return FText[static_cast<size_t>(AIndex) - 1]; };
    const int last = std::max(s + n - 1, 1);
    if (n > 0 && last < length && at(last) == u'\r' && at(last + 1) == u'\n') ++n;
    if (n > 0 && s > 1 && at(s) == u'\n' && at(s - 1) == u'\r') {
        --s;
        ++n;
    }
    // Nor does a deletion halve a surrogate pair, at either end.
    if (n > 0 && zfInsidePair(FText, s - 1 + n)) ++n;
    if (n > 0 && zfInsidePair(FText, s - 1)) {
        --s;
        ++n;
    }
    DeleteChars(s, n, AOptions);
}

void TzfMemo::DeleteChars(int AIndex, int ACount, TDeleteOptions AOptions)
{
    const int s = std::clamp(AIndex, 1, Length(FText) + 1);
    const int n = std::clamp(ACount, 0, Length(FText) - s + 1);
    const WideString fragment = FText.substr(static_cast<size_t>(s - 1), static_cast<size_t>(n));
    const size_t oldSize = FText.size();
    StoreEdit(static_cast<size_t>(s - 1), static_cast<size_t>(n), WideString());
    if (FText.size() != oldSize - static_cast<size_t>(n)) {
        if (FText.size() != oldSize) {
            UpdateLines();
            Repaint();
        }
        return;
    }
    if (AOptions.Contains(TDeleteOption::doCanUndo) && n > 0) FUndoStack->FragmentDeleted(s, fragment);
    UpdateRowsAfterEdit(s - 1, n, 0);
    if (AOptions.Contains(TDeleteOption::doMoveCaret) || GetSelLength() != 0) {
        FHasSelection = false;
        SetCaretPosition(TextPosToPos(s - 1));
    }
    Realigned();
}

void TzfMemo::InsertLine(int AIndex, const WideString& AText)
{
    FUndoStack->Clear();
    const int count = GetLineCount();
    // Beyond the rows the line is added at the end.
    const int k = std::clamp(AIndex, 0, count);
    if (k < count)
        InsertAfter(ComposeCaretPos(k, 0), AText + u"\r\n", {});
    else if (k <= 0 || count == 0)
        InsertAfter(ComposeCaretPos(k, 0), AText, {});
    else
        InsertAfter(ComposeCaretPos(k - 1, GetLineBounds(k - 1).second), u"\r\n" + AText, {});
}

void TzfMemo::DeleteLine(int AIndex)
{
    FUndoStack->Clear();
    const int count = GetLineCount();
    if (AIndex < 0 || AIndex >= count) return;
    const auto [begin, length] = GetLineBounds(AIndex);
    const bool ownBreak = GetLineInternal(AIndex) != GetLine(AIndex);
    if (!ownBreak && AIndex == count - 1 && AIndex > 0) {
        const WideString before = GetLineInternal(AIndex - 1);
        const int breakLength = Length(before) - Length(GetLine(AIndex - 1));
        DeleteFrom(TextPosToPos(begin - 1 - breakLength), length + breakLength, {});
        return;
    }
    DeleteFrom(TextPosToPos(begin - 1), length, {});
}

// ---------------------------------------------------------------- [SECTION] Undo stack

void TEdtActionStack::FragmentDeleted(int AStartPos, const WideString& AFragment)
{
    if (AFragment.empty()) return;
    TEdtAction* top = Top();
    // Only a deletion that touches the top one merges: the same place
    // (deleting forwards) or right before it (deleting backwards). A gap
    // between them would be closed by the undo, putting text elsewhere.
    if (top && top->ActionType == TActionType::atDelete &&
        (top->StartPos == AStartPos || top->StartPos == AStartPos + static_cast<int>(AFragment.size()))) {
        if (AStartPos < top->StartPos)
            top->Fragment = AFragment + top->Fragment;
        else
            top->Fragment += AFragment;
        top->StartPos = AStartPos;
        return;
    }
    auto action = std::make_unique<TEdtAction>();
    action->ActionType = TActionType::atDelete;
    action->StartPos = AStartPos;
    action->Fragment = AFragment;
    FItems.push_back(std::move(action));
}

void TEdtActionStack::FragmentInserted(int AStartPos, int ALength, bool APairedWithPriv)
{
    if (ALength == 0) return;
    TEdtAction* top = Top();
    if (top && top->ActionType == TActionType::atInsert && AStartPos == top->StartPos + top->Length) {
        top->Length += ALength;
        return;
    }
    auto action = std::make_unique<TEdtAction>();
    action->ActionType = TActionType::atInsert;
    action->StartPos = AStartPos;
    action->Length = ALength;
    action->PairedWithPriv = APairedWithPriv;
    FItems.push_back(std::move(action));
}

bool TEdtActionStack::RollBackAction()
{
    if (FItems.empty()) return false;
    if (!FMemo) return true;
    bool again = true;
    while (again && !FItems.empty()) {
        const std::unique_ptr<TEdtAction> action = std::move(FItems.back());
        FItems.pop_back();
        if (action->ActionType == TActionType::atDelete) {
            TInsertOptions options{TInsertOption::ioMoveCaret};
            if (action->Fragment != u"\r\n") options += TInsertOption::ioSelected;
            FMemo->InsertAfter(FMemo->TextPosToPos(action->StartPos - 1), action->Fragment, options);
        } else {
            // Exactly the inserted characters: the line-break rule of
            // DeleteFrom would take a CR along that the insertion paired.
            FMemo->DeleteChars(action->StartPos + 1, action->Length, {TDeleteOption::doMoveCaret});
        }
        again = action->PairedWithPriv;
    }
    return true;
}

// ---------------------------------------------------------------- [SECTION] Lines view

WideString TzfMemoLines::Get(int AIndex) const { return FMemo->GetLine(AIndex); }

int TzfMemoLines::GetCount() const { return FMemo->GetLineCount(); }

void TzfMemoLines::SetUpdateState(bool AUpdating)
{
    TzfWideStrings::SetUpdateState(AUpdating);
    FMemo->SetUpdating(AUpdating);
    if (!AUpdating) FMemo->Realign();
}

void TzfMemoLines::Insert(int AIndex, const WideString& AText)
{
    FMemo->InsertLine(AIndex, AText);
    FMemo->Change();
}

void TzfMemoLines::Delete(int AIndex)
{
    FMemo->DeleteLine(AIndex);
    FMemo->Change();
}

void TzfMemoLines::Clear()
{
    FMemo->ClearLines();
    FMemo->Change();
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfMemo(TClassRegistry& ARegistry)
{
    using T = TzfMemo;
    auto memo = ARegistry.AddClass<T, TzfScrollBox>(u"TzfMemo", u"Text Edits");
    memo.Override<std::int32_t>(u"Cursor").Default(crIBeam);
    memo.Property(u"CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
    memo.Property(u"DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
    memo.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
    memo.Property(u"CharCase", &T::CharCase, &T::SetCharCase, TEditCharCaseInfo()).Default(TEditCharCase::ecNormal);
    memo.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
    memo.SubObject(u"Lines", &T::Lines, &T::SetLines).NotStored();
    memo.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Default(0);
    memo.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
    memo.Event(u"OnChange", &T::OnChange);
    memo.Event(u"OnChangeTracking", &T::OnChangeTracking);
    memo.Property(u"WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
    memo.SubObject(u"Font", &T::Font, &T::SetFont);
    memo.Property(u"Text", &T::GetText, &T::SetText);
    memo.Property(u"TextAlign", &T::TextAlign, &T::SetTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignNear);
    auto hud = ARegistry.AddClass<TzfHudMemo, T>(u"TzfHudMemo", u"HUD");
    // The designers' palette.
    RegisterZFObjects(u"Text Edits", {&memo.Info()});
    RegisterZFObjects(u"HUD", {&hud.Info()});
}
