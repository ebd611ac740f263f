// zf_memo_view.cpp - the memo on the screen: measures of rows, places and
// points, painting the visible rows and the selection into the style's
// "content" part, the scrollable extent, keeping the caret in view and
// placing the scene's caret.
//
// [SECTION] Measures
// [SECTION] Places and points
// [SECTION] Painting
// [SECTION] Asking for rows to be drawn
// [SECTION] Extent
// [SECTION] Caret in view

#include "gui/controls/zf_memo.h"

#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_memo_internal.h"
#include "gui/controls/zf_objects_internal.h"
#include "gui/core/zf_scene_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int Length(const WideString& AText) { return static_cast<int>(AText.size()); }

// Rows longer than this are drawn from where they can be seen.
constexpr size_t kLongRow = 2000;

// The first ACount characters of AText (none for 0 or less, all beyond it).
WideString Head(const WideString& AText, int ACount)
{
    return AText.substr(0, static_cast<size_t>(std::clamp(ACount, 0, Length(AText))));
}

std::uint64_t Measures = 0, MeasuredChars = 0, RowsPainted = 0;

} // namespace

std::uint64_t zfMemoMeasures() { return Measures; }
std::uint64_t zfMemoMeasuredChars() { return MeasuredChars; }
std::uint64_t zfMemoRowsPainted() { return RowsPainted; }

void TzfMemo::ApplyStyle()
{
    FAlignedKnown = false;
    TzfScrollBox::ApplyStyle();
    if (TzfVisualObject* content = ContentLayout()) {
        content->OnPaint = TOnPaintEvent(
            [this](TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect) { DoContentPaint(ASender, ACanvas, ARect); });
    }
    if (auto* selection = dynamic_cast<TzfBrushObject*>(FindResource(u"selection")))
        FSelectionBrush->Assign(selection->Brush());
    if (auto* foreground = dynamic_cast<TzfBrushObject*>(FindResource(u"foreground")))
        FTextBrush->Assign(foreground->Brush());
}

// ---------------------------------------------------------------- [SECTION] Measures

TzfRect TzfMemo::ContentRect() { return ContentLayout() ? ContentLayout()->GetParentedRect() : GetLocalRect(); }

float TzfMemo::GetLineHeight() const { return std::nearbyint(FFont->Size() * 1.25f); }

float TzfMemo::GetPageSize()
{
    const float height = GetLineHeight();
    return height > 0 ? zfRectHeight(ContentRect()) / height : 0;
}

float TzfMemo::TextWidth(const WideString& AText)
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return 0;
    zfUseCanvasFont(*canvas, *FFont);
    TzfRect r = ContentRect();
    r.right = 10000;
    const float left = r.left;
    // Laid out near, as the rows are drawn from their aligned points: laid
    // out centred in this wide rectangle, the text would begin thousands of
    // units to the right.
    if (!AText.empty()) {
        ++Measures;
        MeasuredChars += static_cast<std::uint64_t>(AText.size());
    }
    canvas->MeasureText(r, r, AText, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
    // From the layout's left edge to the measured right one: a back-end may
    // set the drawn text in by a margin, which places and the selection
    // then take along, so that they meet the characters as drawn.
    return AText.empty() ? 0 : r.right - left;
}

float TzfMemo::RowBoundaryX(const WideString& ARow, int APos)
{
    if (APos > 0) return TextWidth(Head(ARow, APos));
    TzfCanvas* canvas = GetCanvas();
    return canvas && !ARow.empty() ? zfLeadingMargin(*canvas, *FFont, ContentRect(), ARow) : 0;
}

float TzfMemo::PrefixWidth(int ARow, const WideString& ARowText, int ACount)
{
    CheckMeasuringCanvas();
    for (const TPrefixWidth& known : FPrefixWidths)
        if (known.Row == ARow && known.Count == ACount) return known.Width;
    // A whole row without word wrap is its logical line, whose width the
    // search for the widest row may have measured already: End on a long
    // row then lays out nothing of that size to place the caret.
    if (!FWordWrap && ACount == Length(ARowText) && ARow >= 0 && static_cast<size_t>(ARow) < FRowWidths.size() &&
        FRowWidths[static_cast<size_t>(ARow)].Width >= 0)
        return FRowWidths[static_cast<size_t>(ARow)].Width;
    const float width = TextWidth(Head(ARowText, ACount));
    RememberPrefixWidth(ARow, ACount, width);
    return width;
}

void TzfMemo::RememberPrefixWidth(int ARow, int ACount, float AWidth)
{
    if (FPrefixWidths.size() >= 8) FPrefixWidths.erase(FPrefixWidths.begin());
    FPrefixWidths.push_back(TPrefixWidth{ARow, ACount, AWidth});
}

float TzfMemo::VScrollBarValue() const
{
    TzfVisualObject* bar = VScrollBar();
    return bar && bar->Visible() ? BarValue(bar) : 0;
}

float TzfMemo::HScrollBarValue() const
{
    TzfVisualObject* bar = HScrollBar();
    return bar && bar->Visible() ? BarValue(bar) : 0;
}

float TzfMemo::AlignmentOffset(float AWidth)
{
    const float room = zfRectWidth(ContentRect());
    if (AWidth >= room) return 0;
    switch (FTextAlign) {
    case TzfTextAlign::zfTextAlignCenter: return (room - AWidth) / 2;
    case TzfTextAlign::zfTextAlignFar: return room - AWidth;
    default: return 0;
    }
}

float TzfMemo::RowAlignmentOffset(int ARow, const WideString& ARowText)
{
    if (FTextAlign == TzfTextAlign::zfTextAlignNear) return 0;
    // Without word wrap a row is its logical line, whose width is kept.
    if (!FWordWrap && ARow >= 0 && static_cast<size_t>(ARow) < FRowWidths.size()) {
        CheckMeasuringCanvas();
        TRowWidth& row = FRowWidths[static_cast<size_t>(ARow)];
        if (row.Width < 0) row.Width = TextWidth(ARowText);
        return AlignmentOffset(row.Width);
    }
    return AlignmentOffset(TextWidth(ARowText));
}

int TzfMemo::FirstVisibleRow() const
{
    const float height = GetLineHeight();
    return height > 0 ? static_cast<int>(std::trunc(VScrollBarValue() / height)) : 0;
}

int TzfMemo::LastVisibleRow()
{
    // The last row any part of which lies in the content. Rounding the
    // rows scrolled away and the page each to the even neighbour would stop
    // a row short when both end in a half, and leave the caret row scrolled
    // to the bottom undrawn.
    const float height = GetLineHeight();
    if (height <= 0) return static_cast<int>(std::nearbyint(GetPageSize() - 1));
    return static_cast<int>(std::ceil((VScrollBarValue() + zfRectHeight(ContentRect())) / height)) - 1;
}

// ---------------------------------------------------------------- [SECTION] Places and points

TzfPoint TzfMemo::GetPositionPoint(const TCaretPosition& P)
{
    const TzfRect content = ContentRect();
    TzfPoint point = zfPoint(content.left, content.top + GetLineHeight() * static_cast<float>(P.Line) - VScrollBarValue());
    if (GetCanvas() && P.Line >= 0 && P.Line < GetLineCount()) {
        const WideString row = GetLine(P.Line);
        if (P.Pos > 0) point.x += PrefixWidth(P.Line, row, std::min(P.Pos, Length(row)));
        point.x += RowAlignmentOffset(P.Line, row);
        point.x -= HScrollBarValue();
    }
    return point;
}

TCaretPosition TzfMemo::GetPointPosition(TzfPoint APoint)
{
    if (GetLineCount() == 0) return {};
    const TzfRect content = ContentRect();
    APoint.x = std::clamp(APoint.x, content.left, std::max(content.left, content.right));
    APoint.y = std::clamp(APoint.y, content.top, std::max(content.top, content.bottom));
    const float height = GetLineHeight();
    TCaretPosition result;
    if (height > 0)
        result.Line = static_cast<int>(
            std::trunc(std::trunc(VScrollBarValue() / height) + (APoint.y - content.top) / height));
    result.Line = std::clamp(result.Line, 0, GetLineCount() - 1);
    const WideString row = GetLine(result.Line);
    if (row.empty()) return result;
    // The place nearest the point among the places as drawn: a click inside
    // a character goes before it in its left half and after it in its
    // right half.
    const float x = APoint.x - RowAlignmentOffset(result.Line, row) + HScrollBarValue() - content.left;
    result.Pos = zfNearestBoundary(row, 0, x, [&](int APos) { return RowBoundaryX(row, APos); });
    return result;
}

// ---------------------------------------------------------------- [SECTION] Painting

bool TzfMemo::GetShowSelection() const { return IsFocused() || !FHideSelection; }

void TzfMemo::DoContentPaint(TObject*, TzfCanvas* ACanvas, const TzfRect& ARect)
{
    if (!ACanvas) return;
    TzfCanvas& canvas = *ACanvas;
    TzfCanvasStateSaver saver(canvas);
    canvas.IntersectClipRect(ARect);
    zfUseCanvasFont(canvas, *FFont);
    canvas.Fill()->Assign(FTextBrush.get());
    const TzfRect content = ContentRect();
    const float height = GetLineHeight();
    // In the scene's frame only the rows that meet the areas it redraws are
    // drawn: the rest of the window keeps its pixels, and laying out and
    // drawing every visible row for a key would cost a frame many times
    // over. Painted elsewhere (into a picture) every row is drawn.
    IzfScene* scene = GetScene();
    TzfVisualObject* layout = ContentLayout();
    FPaintAreas.clear();
    const bool someRows = scene && layout && ACanvas == scene->GetCanvas() && !scene->GetDesignTime() &&
                          !layout->InPaintTo() && scene->GetUpdateRectsCount() > 0;
    if (someRows)
        for (int k = 0; k < scene->GetUpdateRectsCount(); ++k) {
            const TzfRect a = scene->GetUpdateRect(k);
            FPaintAreas.push_back(zfNormalizeRect({layout->AbsoluteToLocal(zfPoint(a.left, a.top)),
                                                   layout->AbsoluteToLocal(zfPoint(a.right, a.top)),
                                                   layout->AbsoluteToLocal(zfPoint(a.right, a.bottom)),
                                                   layout->AbsoluteToLocal(zfPoint(a.left, a.bottom))}));
        }
    const float below = someRows ? InkBelow() : 0;
    const auto redrawn = [&](float ATop) {
        if (!someRows) return true;
        return std::any_of(FPaintAreas.begin(), FPaintAreas.end(), [&](const TzfRect& a) {
            return a.top < ATop + height + below && a.bottom > ATop;
        });
    };
    const int last = std::min(GetLineCount() - 1, LastVisibleRow());
    for (int i = FirstVisibleRow(); i <= last; ++i) {
        if (!redrawn(height * static_cast<float>(i) - VScrollBarValue())) continue;
        const TzfPoint p = GetPositionPoint(ComposeCaretPos(i, 0));
        const TzfRect r = zfRect(p.x - content.left, p.y - content.top, 65535, p.y - content.top + height * 1.25f);
        const WideString row = GetLine(i);
        ++RowsPainted;
        if (row.size() > kLongRow)
            FillLongRow(canvas, i, row, r);
        else
            canvas.FillText(r, GetLocalRect(), row, false, 1, TzfTextAlign::zfTextAlignNear,
                            TzfTextAlign::zfTextAlignNear);
    }
    if (GetShowSelection()) {
        canvas.Fill()->Assign(FSelectionBrush.get());
        for (TzfRect r : GetSelArea()) {
            r = zfRect(std::max(r.left, 0.0f), std::max(r.top, 0.0f), std::min(r.right, 1000.0f),
                       std::min(r.bottom, 1000.0f));
            zfOffsetRect(r, -content.left, -content.top);
            if (!redrawn(r.top)) continue;
            canvas.FillRect(r, 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
        }
    }
}

void TzfMemo::FillLongRow(TzfCanvas& ACanvas, int ARow, const WideString& ARowText, const TzfRect& ARowRect)
{
    // The row's characters from where the content's left edge cuts it,
    // a screen on either side to spare: laying out the whole row to draw
    // a screenful of it would take as long as a hundred screens. The first
    // character drawn goes where it lies in the whole row, as the caret
    // and the selection find it.
    const float room = std::max(zfRectWidth(ContentRect()), 1.0f);
    const float left = HScrollBarValue() - RowAlignmentOffset(ARow, ARowText);
    const int length = Length(ARowText);
    // The place to start from: a measured one known at or before the left
    // edge (scrolling to the caret measured one there), else one the
    // advances estimate a screen before it.
    int first = 0;
    float firstX = 0;
    for (const TPrefixWidth& known : FPrefixWidths)
        if (known.Row == ARow && known.Width <= left && known.Width > firstX) {
            first = known.Count;
            firstX = known.Width;
        }
    if (left - firstX > 2 * room) {
        int estimated = 0;
        float x = FLead;
        while (estimated < length) {
            const float advance = EstimateWidth(ARowText.data() + estimated, 1);
            if (std::isinf(advance) || x + advance > left - room) break;
            x += advance;
            ++estimated;
        }
        // A character laid out with its neighbours stops the estimate: from
        // there on the row is drawn from the last measured place.
        if (estimated > first && estimated < length && !std::isinf(EstimateWidth(ARowText.data() + estimated, 1))) {
            first = estimated;
            firstX = PrefixWidth(ARow, ARowText, first);
        }
    }
    // To a little beyond the right edge, or to the row's end: every glyph
    // laid out costs, and the estimate errs far less than that margin.
    int last = first;
    for (float w = 0; last < length && w < left - firstX + room * 1.25f; ++last) {
        const float advance = EstimateWidth(ARowText.data() + last, 1);
        if (std::isinf(advance)) {
            last = length;
            break;
        }
        w += advance;
    }
    if (zfInsidePair(ARowText, last)) ++last;
    const WideString part = ARowText.substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
    TzfRect r = ARowRect;
    if (first > 0) {
        TzfCanvas* canvas = GetCanvas();
        r.left += firstX - (canvas ? zfLeadingMargin(*canvas, *FFont, ContentRect(), part) : 0);
    }
    ACanvas.FillText(r, GetLocalRect(), part, false, 1, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignNear);
}

TSelArea TzfMemo::GetSelArea()
{
    TSelArea area;
    if (!FHasSelection) return area;
    const TCaretPosition b = GetSelBeg(), e = GetSelEnd();
    int first = b.Line, last = e.Line;
    bool firstCut = false, lastCut = false;
    if (first < FirstVisibleRow()) {
        first = FirstVisibleRow();
        firstCut = true;
    }
    if (last > LastVisibleRow()) {
        last = LastVisibleRow();
        lastCut = true;
    }
    if (last < first) last = first;
    const float height = GetLineHeight();
    for (int i = first; i <= last && i < GetLineCount(); ++i) {
        const TzfPoint from = GetPositionPoint(ComposeCaretPos(i, 0));
        const TzfPoint to = GetPositionPoint(ComposeCaretPos(i, Length(GetLine(i))));
        area.push_back(zfRect(from.x, from.y, to.x, from.y + height));
    }
    if (area.empty()) return area;
    if (!firstCut) area.front().left = GetPositionPoint(ComposeCaretPos(first, b.Pos)).x;
    if (!lastCut) area.back().right = GetPositionPoint(ComposeCaretPos(last, e.Pos)).x;
    return area;
}

// ---------------------------------------------------------------- [SECTION] Asking for rows to be drawn

float TzfMemo::InkBelow()
{
    CheckMeasuringCanvas();
    if (!std::isnan(FInkBelow)) return FInkBelow;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return 0;
    // The line box of letters with an accent and descenders, laid out as a
    // row is drawn: what lies below the row's height is what its glyphs may
    // cover of the next row.
    zfUseCanvasFont(*canvas, *FFont);
    TzfRect r = zfRect(0, 0, 10000, 10000);
    ++Measures;
    canvas->MeasureText(r, r, u"\u00C1gjy", false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignNear);
    FInkBelow = std::max(0.0f, std::ceil(r.bottom - GetLineHeight()));
    return FInkBelow;
}

TzfRect TzfMemo::RowsBand(int AFirst, int ALast)
{
    const TzfRect content = ContentRect();
    const float height = GetLineHeight();
    const float scrolled = VScrollBarValue();
    const float bottom = zfRectHeight(content);
    TzfRect r = zfRect(0, std::max(height * static_cast<float>(AFirst) - scrolled, 0.0f), zfRectWidth(content), bottom);
    if (ALast < LastVisibleRow())
        r.bottom = std::min(height * static_cast<float>(ALast + 1) - scrolled + InkBelow(), bottom);
    return r;
}

void TzfMemo::RepaintRows(int AFirst, int ALast)
{
    IzfScene* scene = GetScene();
    TzfVisualObject* layout = ContentLayout();
    if (!scene || scene->GetDisableUpdate() || !Visible()) return;
    // An ancestor's effect picture shows the memo whole, and the design
    // surface draws its own marks over it: both are drawn again whole.
    bool whole = !layout || scene->GetDesignTime();
    for (TzfObject* a = Parent(); a && !whole; a = a->Parent()) whole = a->HasEffect();
    if (whole) {
        Repaint();
        return;
    }
    if (!CheckParentVisible()) return;
    const int first = std::max(AFirst, FirstVisibleRow());
    const int last = std::min(ALast, LastVisibleRow());
    if (last < first) return;
    const TzfRect band = RowsBand(first, last);
    if (band.bottom <= band.top) return;
    TzfRect r = zfNormalizeRect({layout->LocalToAbsolute(zfPoint(band.left, band.top)),
                                 layout->LocalToAbsolute(zfPoint(band.right, band.top)),
                                 layout->LocalToAbsolute(zfPoint(band.right, band.bottom)),
                                 layout->LocalToAbsolute(zfPoint(band.left, band.bottom))});
    // The host rounds a rectangle out to whole pixels, a whole right or
    // bottom edge one pixel further: a hair less keeps the row below out.
    r.right -= 0.01f;
    r.bottom -= 0.01f;
    scene->AddUpdateRect(r);
}

void TzfMemo::ShowSelectionChange()
{
    TShownSelection now;
    now.Beg = GetSelBeg();
    now.End = GetSelEnd();
    now.Shown = FHasSelection && GetShowSelection() && now.Beg != now.End;
    const TShownSelection was = FShownSelection;
    FShownSelection = now;
    if (!now.Shown && !was.Shown) return;
    if (!was.Shown) {
        RepaintRows(now.Beg.Line, now.End.Line);
    } else if (!now.Shown) {
        RepaintRows(was.Beg.Line, was.End.Line);
    } else if (now.Beg != was.Beg || now.End != was.End) {
        // Rows inside both selections are selected whole before and after;
        // only those from one start to the other and from one end to the
        // other change.
        if (now.Beg != was.Beg)
            RepaintRows(std::min(now.Beg.Line, was.Beg.Line), std::max(now.Beg.Line, was.Beg.Line));
        if (now.End != was.End)
            RepaintRows(std::min(now.End.Line, was.End.Line), std::max(now.End.Line, was.End.Line));
    }
}

void TzfMemo::ScrollRows(bool AVertical, TObject* ASender)
{
    const auto follow = [&] {
        if (AVertical)
            TzfScrollBox::VScrollChange(ASender);
        else
            TzfScrollBox::HScrollChange(ASender);
        // The content's matrix is brought up to date while the scene holds
        // its rectangles back: computed later (for the caret, placed next)
        // it would ask for the content's whole new area, the window's
        // width across all its rows.
        if (TzfScrollContent* content = Content()) content->GetAbsoluteMatrix();
    };
    // The scroll box moves its content (which holds the caret) to follow
    // the bar, which would have the scene redraw all the content covers:
    // the whole window, its background and every control in it, while
    // only the content's visible window shows anything new. That window
    // is asked for instead, with every visible row.
    if (!ContentLayout()) {
        follow();
        Repaint();
        return;
    }
    zfChangeQuietly(*this, follow, [this] { RepaintRows(FirstVisibleRow(), std::numeric_limits<int>::max()); });
}

void TzfMemo::HScrollChange(TObject* ASender) { ScrollRows(false, ASender); }

void TzfMemo::VScrollChange(TObject* ASender) { ScrollRows(true, ASender); }

// ---------------------------------------------------------------- [SECTION] Extent

TzfRect TzfMemo::Extent()
{
    TzfRect r = TzfScrollBox::GetContentBounds();
    if (GetLineCount() > 0) r.bottom = r.top + GetLineHeight() * static_cast<float>(GetLineCount());
    if (!FWordWrap) {
        const float widest = WidestWidth();
        const float room = zfRectWidth(ContentRect());
        if (widest > zfRectWidth(r) || widest > room) {
            // Room for typing on at the end of the widest row: a quarter of
            // the width beyond it and a wide character more, which is what
            // scrolling to a caret leaves after it (UpdateHScrlBarByCaretPos),
            // so that the view need not scroll at every key there, nor be
            // held short of where that scroll puts it. An edit that leaves
            // the extent between 10 and half a width beyond the widest row
            // keeps it: a Backspace there neither shifts the view by the
            // character the range lost, which would draw every row, nor
            // has the bar drawn again for a new range.
            const float tight = widest + 10, loose = widest + room / 4 + 20;
            float width = loose;
            if (FAlignedKnown) {
                const float was = zfRectWidth(FAlignedExtent);
                if (was >= tight && was <= loose + room / 4) width = was;
            }
            // The content's own bounds hold the caret, which stands just
            // past the end of the row it is at the end of.
            r.right = r.left + std::max(width, zfRectWidth(r));
        }
    }
    return r;
}

TzfRect TzfMemo::GetContentBounds()
{
    // The rows are wrapped again only at a new width: at the same width
    // the edits have kept them as a full wrap makes them.
    if (FWordWrap && !(zfRectWidth(ContentRect()) == FWrappedWidth)) {
        StorePositions();
        UpdateLines();
        RestorePositions();
        Repaint();
    }
    const TzfRect r = Extent();
    FAlignedExtent = r;
    FAlignedKnown = true;
    UpdateHScrlBarByCaretPos();
    return r;
}

void TzfMemo::StorePositions()
{
    FStoredCaret = PosToTextPos(FCaretPosition);
    if (FHasSelection) {
        FStoredSelFrom = PosToTextPos(FSelFrom);
        FStoredSelTo = PosToTextPos(FSelTo);
    }
}

void TzfMemo::RestorePositions()
{
    if (FStoredCaret >= 0) SetCaretPosition(TextPosToPos(FStoredCaret));
    if (FHasSelection && FStoredSelFrom >= 0) {
        FSelFrom = TextPosToPos(FStoredSelFrom);
        FSelTo = TextPosToPos(FStoredSelTo);
        FStoredSelFrom = -1;
    }
}

// ---------------------------------------------------------------- [SECTION] Caret in view

void TzfMemo::UpdateVScrlBarByCaretPos()
{
    TzfVisualObject* bar = VScrollBar();
    if (!bar) return;
    const float height = GetLineHeight();
    const float line = static_cast<float>(FCaretPosition.Line);
    if (height * line < VScrollBarValue()) SetBarValue(bar, height * line);
    if (height * (line + 1) > VScrollBarValue() + zfRectHeight(ContentRect()))
        SetBarValue(bar, height * (line - GetPageSize() + 1));
}

int TzfMemo::CharsFittingBefore(const WideString& ARow, int APos, float AWidth, float& AFitWidth)
{
    AFitWidth = 0;
    // fits(k): the k characters before the place fit. Fewer characters are
    // never wider, so the largest such k is found from a guess of the
    // characters' cached advances, confirmed by one or two measures of
    // pieces about as wide as AWidth, and from a wrong guess in doubling
    // steps and then by halves: a long row is not crossed one character
    // at a time, nor its prefix measured.
    const int p = std::clamp(APos, 0, Length(ARow));
    float fitWidth = 0;
    int fitMeasured = 0;
    const auto fits = [&](int K) {
        const float w = TextWidth(ARow.substr(static_cast<size_t>(p - K), static_cast<size_t>(K)));
        if (w > AWidth) return false;
        if (K > fitMeasured) {
            fitMeasured = K;
            fitWidth = w;
        }
        return true;
    };
    // fitting: a count known to fit; tooMany: one known not to (p + 1
    // stands for "more than there are").
    int fitting = 0, tooMany = p + 1;
    int guess = 0;
    for (float w = 0; guess < p;) {
        const float advance = EstimateWidth(ARow.data() + (p - guess - 1), 1);
        if (std::isinf(advance) || w + advance > AWidth) break;
        w += advance;
        ++guess;
    }
    if (guess > 0) {
        if (fits(guess)) {
            fitting = guess;
            if (guess < p && !fits(guess + 1)) tooMany = guess + 1;
        } else {
            tooMany = guess;
        }
    }
    for (int step = 1; fitting + step < tooMany && fitting + step <= p; step *= 2) {
        const int k = fitting + step;
        if (!fits(k)) {
            tooMany = k;
            break;
        }
        fitting = k;
    }
    tooMany = std::min(tooMany, p + 1);
    while (tooMany - fitting > 1) {
        const int k = fitting + (tooMany - fitting) / 2;
        if (k > p) break;
        if (fits(k))
            fitting = k;
        else
            tooMany = k;
    }
    if (fitMeasured == fitting) AFitWidth = fitWidth;
    return fitting;
}

void TzfMemo::UpdateHScrlBarByCaretPos()
{
    if (GetLineCount() == 0 || !GetCanvas()) return;
    const TzfRect content = ContentRect();
    const float x = std::nearbyint(GetPositionPoint(FCaretPosition).x);
    if (x >= content.left && x <= content.right) return;
    const int p = FCaretPosition.Pos;
    const WideString row = GetLine(FCaretPosition.Line);
    // The view moves in coarse steps, as a text box's does: a caret gone
    // past the right edge is brought to three quarters of the width, so
    // that typing on at the end of a long row scrolls once every quarter
    // of a width instead of at every key (a scroll draws every visible
    // row); one gone past the left edge to a quarter of the width, with
    // what precedes it in sight.
    const float room = std::max(zfRectWidth(content) - 5, 0.0f);
    const float before = x > content.right ? room * 3 / 4 : room / 4;
    float pieceWidth = 0;
    const int fitting = CharsFittingBefore(row, p, before, pieceWidth);
    int first = p - fitting + 1;
    if (first > 1 && zfInsidePair(row, first - 1)) ++first;
    FFirstVisibleChar = std::clamp(first, 1, std::max(Length(row), 1));
    TzfVisualObject* bar = HScrollBar();
    if (!bar || !bar->Visible()) return;
    const int hidden = std::min(FFirstVisibleChar - 1, Length(row));
    if (hidden <= 0) {
        SetBarValue(bar, 0);
        return;
    }
    // The scroll goes to where the first visible character starts. Far
    // into a long row that is the caret's place, which is known (placing
    // the caret measured it, End takes the row's kept width), less the
    // piece from there to the caret just measured, less the margins the
    // back-end lays every text out with: measuring the prefix of a
    // 100,000-character row again would cost more than the rest of End.
    // Short prefixes are measured: that is cheap, and exact also where
    // glyphs are placed with their neighbours (the piece then has no
    // estimate, and the prefix is measured too).
    if (hidden == p - fitting && hidden > static_cast<int>(kLongRow) && pieceWidth > 0 &&
        !std::isinf(EstimateWidth(row.data() + hidden, fitting))) {
        const float width = PrefixWidth(FCaretPosition.Line, row, p) - pieceWidth + FLead;
        RememberPrefixWidth(FCaretPosition.Line, hidden, width);
        SetBarValue(bar, width);
        return;
    }
    SetBarValue(bar, PrefixWidth(FCaretPosition.Line, row, hidden));
}

void TzfMemo::UpdateCaretPosition(bool AScroll)
{
    if (AScroll) {
        UpdateVScrlBarByCaretPos();
        UpdateHScrlBarByCaretPos();
    }
    const TzfRect content = ContentRect();
    const TzfPoint p = GetPositionPoint(FCaretPosition);
    // A hair short of the row's height: the host rounds the caret's area
    // out to whole pixels, and a caret as tall as its row would have the
    // row below drawn again for every move and every blink.
    SetCaretSize(zfPoint(2, GetLineHeight() - 0.01f));
    SetCaretPos(zfPoint(p.x + HScrollBarValue() - content.left, p.y + VScrollBarValue() - content.top));
    SetCaretColor(FTextBrush->GetSolidColor());
}

void TzfMemo::SetCaretPosition(const TCaretPosition& P)
{
    FCaretPosition.Line = std::max(std::min(P.Line, GetLineCount() - 1), 0);
    FCaretPosition.Pos = P.Pos < 0 ? 0 : std::min(P.Pos, Length(GetLine(FCaretPosition.Line)));
    UpdateCaretPosition(true);
    ShowSelectionChange();
}

void TzfMemo::MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled)
{
    TzfScrollBox::MouseWheel(AShift, AWheelDelta, AHandled);
    TzfVisualObject* bar = VScrollBar();
    if (bar && bar->Visible()) SetBarValue(bar, BarValue(bar) - static_cast<float>(AWheelDelta) / 30);
}

