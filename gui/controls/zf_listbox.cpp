// zf_listbox.cpp - the list box: its items with their check boxes, the
// numbering and the grid layout in both styles, sorting, selection and its
// painting, the mouse, the keyboard and type-ahead, the string list box and
// the variants.
//
// [SECTION] Helpers
// [SECTION] TzfListBoxItem
// [SECTION] TzfListBox: items and numbering
// [SECTION] Layout and painting
// [SECTION] Selection
// [SECTION] Input
// [SECTION] TzfStringListBox
// [SECTION] Variants
// [SECTION] Registration

#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_listbox_internal.h"

#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_paint.h"

#include <algorithm>
#include <cmath>
#include <functional>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

TzfListBoxItem* AsItem(TzfObject* AObject) { return dynamic_cast<TzfListBoxItem*>(AObject); }

// Every item the list boxes look at comes out of a child list or out of
// their index by number through these two, which count it: a walk of every
// item, wherever it is added, shows in zfListItemsLookedAt. A copy a
// function keeps of the items it took is not counted again.
std::uint64_t ItemsLookedAt = 0;

TzfObject* ChildAt(const TzfObject& AParent, int AIndex)
{
    ++ItemsLookedAt;
    return AParent.GetChild(AIndex);
}

TzfListBoxItem* ItemAt(const std::vector<TzfListBoxItem*>& AItems, int AIndex)
{
    ++ItemsLookedAt;
    return AItems[static_cast<size_t>(AIndex)];
}

float PadH(TzfVisualObject& A) { return A.PaddingRect().left + A.PaddingRect().right; }
float PadV(TzfVisualObject& A) { return A.PaddingRect().top + A.PaddingRect().bottom; }

constexpr float kMinItemSize = 0.01f;

// How many items of ASize fit in AExtent: at least 1, and never more than
// an int holds, whatever the two sizes.
int FitCount(float AExtent, float ASize)
{
    const double n = static_cast<double>(AExtent) / static_cast<double>(ASize);
    if (!(n >= 1)) return 1;
    return n >= 1e9 ? 1000000000 : static_cast<int>(n);
}

} // namespace

std::uint64_t zfListItemsLookedAt() { return ItemsLookedAt; }

Variant zfStringAt(const TzfWideStringList& AItems, int AIndex)
{
    return Variant(AIndex >= 0 && AIndex < AItems.GetCount() ? AItems.Get(AIndex) : WideString());
}

void zfPutStringAt(TzfWideStringList& AItems, int AIndex, const Variant& AValue)
{
    if (AIndex >= 0 && AIndex < AItems.GetCount()) AItems.Put(AIndex, AValue.ToString());
}

bool zfIsListItemObject(TzfObject* AObject)
{
    return AsItem(AObject) || dynamic_cast<TzfSelectionItem*>(AObject);
}

// ---------------------------------------------------------------- [SECTION] TzfListBoxItem

TzfListBoxItem::TzfListBoxItem(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetTextAlign(TzfTextAlign::zfTextAlignNear);
    SetAutoTranslate(true);
    SetHeight(19);
    SetWidth(19);
    SetHitTest(false);
}

TzfListBoxItem::~TzfListBoxItem()
{
    TzfListBox* list = ListBox();
    if (list && !list->Dying()) Remove();
}

TzfListBox* TzfListBoxItem::ListBox() const
{
    for (TzfObject* p = Parent(); p; p = p->Parent()) {
        if (auto* combo = dynamic_cast<TzfComboBox*>(p)) return combo->DropDownList();
        if (auto* list = dynamic_cast<TzfListBox*>(p)) return list;
    }
    return nullptr;
}

// An item in a drop-down list lies under the popup, beside its combo box
// rather than below it: the list knows the combo box it serves.
TzfComboBox* TzfListBoxItem::ComboBox() const
{
    for (TzfObject* p = Parent(); p; p = p->Parent()) {
        if (auto* combo = dynamic_cast<TzfComboBox*>(p)) return combo;
        if (auto* list = dynamic_cast<TzfComboListBox*>(p)) return list->OwnerComboBox();
    }
    return nullptr;
}

void TzfListBoxItem::Remove()
{
    TzfListBox* list = ListBox();
    if (Parent()) Parent()->RemoveObject(this);
    if (list) list->ItemRemoved();
}

void TzfListBoxItem::SetIndex(int AValue)
{
    if (AValue == FIndex) return;
    FIndex = AValue;
    // The list's look-up by index has to be made again.
    ChildListsChanged();
    if (TzfListBox* list = ListBox()) {
        list->FIndexMoved = true;
        list->SelectionMayBeAnywhere();
    }
}

void TzfListBoxItem::SetIsChecked(bool AValue)
{
    if (AValue == FIsChecked) return;
    FIsChecked = AValue;
    // The check box reports the change back through DoCheckChange.
    if (FCheckBox) FCheckBox->SetIsChecked(AValue);
}

void TzfListBoxItem::SetIsSelected(bool AValue)
{
    if (AValue == FIsSelected) return;
    FIsSelected = AValue;
    if (AValue)
        if (TzfListBox* list = ListBox()) {
            list->FSelLo = std::min(list->FSelLo, FIndex);
            list->FSelHi = std::max(list->FSelHi, FIndex);
        }
    Repaint();
}

void TzfListBoxItem::UpdateCheck(bool AShow)
{
    if (FCheckBox) FCheckBox->SetVisible(AShow);
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfListBoxItem* item = AsItem(ChildAt(*this, i))) item->UpdateCheck(AShow);
}

void TzfListBoxItem::DoClick(TObject*) {}

void TzfListBoxItem::DoCheckChange(TObject*)
{
    if (!FCheckBox) return;
    FIsChecked = FCheckBox->IsChecked();
    TzfListBox* list = ListBox();
    if (!list) return;
    TLiveness self(this), listAlive(list);
    list->SetFocus();
    if (!self.Alive() || !listAlive.Alive() || !list->OnChangeCheck) return;
    list->SetItemIndex(FIndex);
    if (!self.Alive() || !listAlive.Alive()) return;
    list->OnChangeCheck(this);
}

void TzfListBoxItem::DoCheckClick(TObject*)
{
    TzfListBox* list = ListBox();
    if (list && list->MultiSelect() && !FIsSelected) list->SelectRange(this, this);
}

void TzfListBoxItem::ApplyStyle()
{
    TLiveness self(this);
    TzfTextControl::ApplyStyle();
    TzfVisualObject* style = self.Alive() ? StyleObject() : nullptr;
    if (!style) return;
    if (!zfBindRowCheck(*this, *style, FCheckBox, FIsChecked,
                        TNotifyEvent([this](TObject* ASender) { DoCheckChange(ASender); }),
                        TNotifyEvent([this](TObject* ASender) { DoCheckClick(ASender); })) ||
        !FCheckBox)
        return;
    TzfListBox* list = ListBox();
    FCheckBox->SetVisible(list && list->ShowCheckboxes());
}

void TzfListBoxItem::ApplyResource()
{
    if (zfRowStylesDeferred() == 0) zfApplyWithoutRows([this] { TzfTextControl::ApplyResource(); });
}

void TzfListBoxItem::FreeStyle()
{
    TzfTextControl::FreeStyle();
    FCheckBox = nullptr;
}

void TzfListBoxItem::DesignSelect()
{
    TLiveness self(this);
    TzfTextControl::DesignSelect();
    if (!self.Alive()) return;
    if (TzfComboBox* combo = ComboBox()) {
        combo->DesignClick();
        if (!self.Alive()) return;
    }
    if (TzfListBox* list = ListBox()) list->SetItemIndex(FIndex);
}

void TzfListBoxItem::DesignInsert()
{
    TLiveness self(this);
    TzfTextControl::DesignInsert();
    if (!self.Alive()) return;
    TzfComboBox* combo = ComboBox();
    // Opens the drop-down only: a second insertion leaves it open.
    if (combo && combo->DropDownPopup() && combo->DropDownPopup()->DesignHide()) combo->DesignClick();
}

void TzfListBoxItem::EnterFocusChildren(TzfVisualObject* AObject)
{
    TLiveness self(this);
    TzfTextControl::EnterFocusChildren(AObject);
    if (!self.Alive()) return;
    if (TzfListBox* list = ListBox()) list->SetItemIndex(FIndex);
}

TComponent* TzfListBoxItem::GetParentComponent() const
{
    if (TzfComboBox* combo = ComboBox()) return combo;
    if (TzfListBox* list = ListBox()) return list;
    return TzfTextControl::GetParentComponent();
}

// ---------------------------------------------------------------- [SECTION] TzfListBox: items and numbering

TzfListBox::TzfListBox(TComponent* AOwner)
    : TzfScrollBox(AOwner),
      FSelectionBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0x802A8ADFu)),
      FAlternatingRowBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0x20000000u))
{
    SetCanFocused(true);
    SetAutoCapture(true);
    SetWidth(100);
    SetHeight(100);
}

TzfListBox::~TzfListBox()
{
    // The items go with the content; none of them renumbers or clamps.
    FDying = true;
    TrackAnchor(nullptr);
    // The timer is owned and freed with the component.
    FKeyDownTimer = nullptr;
}

void TzfListBox::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfScrollBox::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove) return;
    if (AComponent == static_cast<TComponent*>(FSelectionAnchor)) FSelectionAnchor = nullptr;
    if (AComponent == FKeyDownTimer) FKeyDownTimer = nullptr;
}

void TzfListBox::TrackAnchor(TzfListBoxItem* AItem)
{
    if (FSelectionAnchor == AItem) return;
    if (FSelectionAnchor) FSelectionAnchor->RemoveFreeNotification(this);
    FSelectionAnchor = AItem;
    if (FSelectionAnchor) FSelectionAnchor->FreeNotification(this);
}

// Numbering (ARenumber) gives every item its place among the items; else
// the items are indexed by the numbers they hold, the first of a number
// winning, as a walk in child order would find them.
void TzfListBox::IndexItems(bool ARenumber) const
{
    FByIndex.clear();
    FByIndexExact = true;
    TzfScrollContent* content = Content();
    const int n = content ? content->GetChildrenCount() : 0;
    std::vector<TzfListBoxItem*> items;
    items.reserve(static_cast<size_t>(n));
    FIndexed.resize(static_cast<size_t>(n));
    FIndexedIsLaidOut = false;
    for (int i = 0; i < n; ++i) {
        TzfObject* child = ChildAt(*content, i);
        FIndexed[static_cast<size_t>(i)] = child;
        if (TzfListBoxItem* item = AsItem(child)) items.push_back(item);
    }
    if (ARenumber) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->FIndex != static_cast<std::int32_t>(i)) {
                items[i]->FIndex = static_cast<std::int32_t>(i);
                SelectionMayBeAnywhere();
            }
        FByIndex = std::move(items);
    } else {
        FByIndex.assign(items.size(), nullptr);
        for (size_t i = 0; i < items.size(); ++i) {
            const int at = items[i]->FIndex;
            if (at >= 0 && at < static_cast<int>(items.size()) && !FByIndex[static_cast<size_t>(at)])
                FByIndex[static_cast<size_t>(at)] = items[i];
            if (at != static_cast<int>(i)) FByIndexExact = false;
        }
    }
    FIndexedContent = content;
    FIndexedStamp = content ? content->OwnChildListStamp() : 0;
    FIndexMoved = false;
}

bool TzfListBox::ChildrenAsIndexed() const
{
    if (FIndexMoved) return false;
    TzfScrollContent* content = Content();
    const std::uint64_t stamp = content ? content->OwnChildListStamp() : 0;
    if (content == FIndexedContent && stamp == FIndexedStamp) return true;
    const std::vector<TzfObject*>& indexed = FIndexedIsLaidOut ? FLaidOut : FIndexed;
    const int n = content ? content->GetChildrenCount() : 0;
    if (n != static_cast<int>(indexed.size())) return false;
    for (int i = 0; i < n; ++i)
        if (ChildAt(*content, i) != indexed[static_cast<size_t>(i)]) return false;
    FIndexedContent = content;
    FIndexedStamp = stamp;
    return true;
}

// Items numbered in child order and still in it need no numbering again.
int TzfListBox::GetCount()
{
    if (!FByIndexExact || !ChildrenAsIndexed()) IndexItems(true);
    return static_cast<int>(FByIndex.size());
}

TzfListBoxItem* TzfListBox::ItemByIndex(int AIndex) const
{
    if (!Content()) return nullptr;
    if (!ChildrenAsIndexed()) IndexItems(false);
    if (AIndex >= 0 && AIndex < static_cast<int>(FByIndex.size())) return ItemAt(FByIndex, AIndex);
    if (FByIndexExact) return nullptr;
    // Numbers from before the last change: one beyond the count may still
    // be held by an item.
    for (int i = 0; i < Content()->GetChildrenCount(); ++i)
        if (TzfListBoxItem* item = AsItem(ChildAt(*Content(), i)); item && item->Index() == AIndex) return item;
    return nullptr;
}

// Only the rows in sight can be under the mouse; while the numbers do not
// follow the child order every item is asked.
TzfListBoxItem* TzfListBox::ItemByPoint(float X, float Y)
{
    const TzfPoint p = LocalToAbsolute(zfPoint(X, Y));
    if (Content() && ContentLayout() && ChildrenAsIndexed() && FByIndexExact &&
        static_cast<int>(FByIndex.size()) == Content()->GetChildrenCount()) {
        const std::pair<int, int> shown = VisibleRange();
        for (int i = shown.first; i <= shown.second; ++i)
            if (TzfListBoxItem* item = ItemAt(FByIndex, i); item->pointInObject(p.x, p.y)) return item;
        return nullptr;
    }
    for (int i = 0; Content() && i < Content()->GetChildrenCount(); ++i)
        if (TzfListBoxItem* item = AsItem(ChildAt(*Content(), i)); item && item->pointInObject(p.x, p.y))
            return item;
    return nullptr;
}

WideString TzfListBox::ItemClass()
{
    return FListType == TzfListType::zfListProperty ? u"TzfPropertyItem" : u"TzfListBoxItem";
}

void TzfListBox::AddObject(TzfObject* AObject)
{
    if (!Content() || !zfIsListItemObject(AObject)) {
        TzfScrollBox::AddObject(AObject);
        return;
    }
    const int before = Content()->GetChildrenCount();
    // Items appended one after another to the children laid out: those
    // still lead the list, which the layout then need not look along.
    const std::uint64_t stamp = Content()->OwnChildListStamp();
    const bool appending = stamp != 0 && (stamp == FLaidStamp || stamp == FAppendedStamp);
    Content()->AddObject(AObject);
    FAppendedStamp = appending ? Content()->OwnChildListStamp() : 0;
    if (UpdateCount() > 0) return;
    // Added at the end: only its row is placed.
    RealignFrom(before, [this] { Realign(); });
}

// The realignment of a scroll box draws the whole box again; after rows
// were added (or moved) from one child on, only those rows and the bars
// changed, unless the bars came or went and the view with them. A row
// added to a long list is out of sight and asks for nothing but the bar.
void TzfListBox::RealignFrom(int AFrom, const std::function<void()>& ARealign)
{
    TzfVisualObject* view = ContentLayout();
    const TzfRect viewBefore = view ? view->GetParentedRect() : TzfRect {};
    const auto barState = [](TzfVisualObject* ABar) { return ABar ? int(ABar->Visible()) * 2 + int(ABar->Enabled()) : -1; };
    const int vBefore = barState(VScrollBar()), hBefore = barState(HScrollBar());
    TLiveness self(this);
    FPlaceFrom = AFrom;
    FPlacedFrom = -1;
    zfChangeQuietly(*this, ARealign, [&] {
        FPlaceFrom = 0;
        TzfScrollContent* content = Content();
        constexpr int kRowsAskedAlone = 64;
        if (FPlacedFrom < 0 || !content || ContentLayout() != view ||
            (view && view->GetParentedRect() != viewBefore) || barState(VScrollBar()) != vBefore ||
            barState(HScrollBar()) != hBefore || content->GetChildrenCount() - FPlacedFrom > kRowsAskedAlone) {
            Repaint();
            return;
        }
        for (int i = FPlacedFrom; i < content->GetChildrenCount(); ++i)
            if (TzfVisualObject* row = ChildAt(*content, i)->GetVisual()) row->Repaint();
        for (TzfVisualObject* bar : {VScrollBar(), HScrollBar()})
            if (bar) bar->Repaint();
    });
    if (self.Alive()) FPlaceFrom = 0;
}

void TzfListBox::ItemRemoved()
{
    // Clear lays out and clamps once, after the last item.
    if (FClearing) return;
    TLiveness self(this);
    Realign();
    if (!self.Alive()) return;
    const int count = GetCount();
    if (FItemIndex >= count) SetItemIndex(count - 1);
}

// Each item freed alone would lay the list out and clamp ItemIndex on its
// way out; here that is done once, after the last, to the same end.
void TzfListBox::Clear()
{
    TLiveness self(this);
    BeginUpdate();
    const bool clearing = FClearing;
    FClearing = true;
    if (TzfScrollContent* content = Content())
        zfChangeRowsQuietly(*this, [&] {
            // Freed in the order they were made when the content holds
            // nothing else: the heap then grows one free block from the
            // first row's memory up, where freeing from the last row down
            // has the allocator give memory back to the system at nearly
            // every row, which under Wine is most of what a Clear of 100,000
            // rows costs.
            // Taken from the content this way, a row leaves no parent to
            // tell and numbers nothing on its way out.
            bool onlyItems = true;
            for (int i = 0; i < content->GetChildrenCount() && onlyItems; ++i)
                onlyItems = AsItem(ChildAt(*content, i)) != nullptr;
            if (onlyItems) {
                content->DeleteChildren();
                return;
            }
            for (int i = content->GetChildrenCount() - 1; i >= 0 && self.Alive(); --i)
                if (TzfListBoxItem* item = AsItem(ChildAt(*content, i))) delete item;
        });
    if (!self.Alive()) return;
    FClearing = clearing;
    FByIndex.clear();
    FIndexMoved = true;
    FLaidOut.clear();
    ItemRemoved();
    if (!self.Alive()) return;
    // Back at the top: the bars report 0, which the box remembers.
    for (TzfVisualObject* bar : {VScrollBar(), HScrollBar()})
        if (bar) SetBarValue(bar, 0);
    EndUpdate();
}

Variant TzfListBox::GetData()
{
    TzfListBoxItem* item = Selected();
    return Variant(item ? item->GetText() : WideString());
}

void TzfListBox::SetData(const Variant& AValue)
{
    if (zfBindNotify(OnChange, AValue)) return;
    if (TzfListBoxItem* item = Selected()) item->SetText(AValue.ToString());
}

void TzfListBox::SetColumns(int AValue)
{
    if (AValue == FColumns) return;
    FColumns = AValue <= 0 ? 1 : AValue;
    Realign();
}

// A size the layout divides by: not a number or infinite is refused, and
// one nearer to 0 than a hundredth of a unit is taken as that hundredth (with
// its sign), so that the number of columns stays a number an int holds.
static bool SaneItemSize(float& AValue)
{
    if (!std::isfinite(AValue)) return false;
    if (AValue != 0 && std::fabs(AValue) < kMinItemSize) AValue = std::copysign(kMinItemSize, AValue);
    return true;
}

void TzfListBox::SetItemWidth(float AValue)
{
    if (!SaneItemSize(AValue) || AValue == FItemWidth) return;
    FItemWidth = AValue;
    Realign();
}

void TzfListBox::SetItemHeight(float AValue)
{
    if (!SaneItemSize(AValue) || AValue == FItemHeight) return;
    FItemHeight = AValue;
    Realign();
}

void TzfListBox::SetListStyle(TzfListStyle AValue)
{
    if (AValue == FListStyle) return;
    FListStyle = AValue;
    Realign();
}

void TzfListBox::SetSorted(bool AValue)
{
    if (AValue == FSorted) return;
    FSorted = AValue;
    Realign();
}

void TzfListBox::SetAlternatingRowBackground(bool AValue)
{
    if (AValue == FAlternatingRowBackground) return;
    FAlternatingRowBackground = AValue;
    Repaint();
}

void TzfListBox::SetShowCheckboxes(bool AValue)
{
    if (AValue == FShowCheckboxes) return;
    FShowCheckboxes = AValue;
    for (int i = 0; Content() && i < Content()->GetChildrenCount(); ++i)
        if (TzfListBoxItem* item = AsItem(ChildAt(*Content(), i))) item->UpdateCheck(AValue);
}

// ---------------------------------------------------------------- [SECTION] Layout and painting

void TzfListBox::SortItems()
{
    if (!FSorted || !Content()) return;
    Content()->Sort([this](TzfObject* A, TzfObject* B) {
        TzfListBoxItem* a = AsItem(A);
        TzfListBoxItem* b = AsItem(B);
        if (!a || !b) return 0;
        if (OnCompare) {
            int result = 0;
            OnCompare(a, b, result);
            return result;
        }
        return zfCompareWide(a->GetText(), b->GetText(), false);
    });
}

// Rows of Columns children each, in child order; every row as high as its
// tallest item with its padding, every column as wide as the viewport's
// share (or ItemWidth). The rows before AFrom's stay as the last layout
// placed them when the same children lead the list and the sizes the rows
// depend on are the same: a row added to 100,000 places one row. (A row's
// own new size lays the whole list out, through the content.)
void TzfListBox::LayoutVertical(TzfRect& R, int AFrom)
{
    TzfScrollContent& content = *Content();
    const int n = content.GetChildrenCount();
    if (FItemWidth != 0) FColumns = FitCount(zfRectWidth(R), FItemWidth);
    const int k = FColumns;
    const float columnWidth = FItemWidth != 0 ? FItemWidth : zfRectWidth(R) / k;
    int start = 0;
    if (AFrom > 0 && k == FLaidColumns && columnWidth == FLaidColumnWidth && FItemWidth == FLaidItemWidth &&
        FItemHeight == FLaidItemHeight && AFrom <= n && AFrom <= static_cast<int>(FLaidOut.size()) &&
        static_cast<int>(FRowTops.size()) > AFrom / k) {
        start = AFrom / k * k;
        // Known to lead the list when only appends changed it since; else
        // looked at one by one.
        const std::uint64_t stamp = content.OwnChildListStamp();
        if (stamp == 0 || (stamp != FLaidStamp && stamp != FAppendedStamp)) {
            for (int i = 0; i < start; ++i)
                if (ChildAt(content, i) != FLaidOut[static_cast<size_t>(i)]) {
                    start = 0;
                    break;
                }
        }
    }
    if (start == 0) {
        FRowTops.assign(1, 0.0f);
        FRowFirst.assign(1, 0);
    }
    const size_t row0 = static_cast<size_t>(start / k);
    FRowTops.resize(row0 + 1);
    FRowFirst.resize(row0 + 1);
    FLaidOut.resize(static_cast<size_t>(start));
    FByIndex.resize(static_cast<size_t>(FRowFirst[row0]));
    // The rows that stay keep what is known of their selection.
    if (start == 0) SelectionMayBeAnywhere();
    bool aligned = false;
    for (int i = start; i < n; ++i) {
        TzfObject* child = ChildAt(content, i);
        FLaidOut.push_back(child);
        TzfVisualObject* visual = child->GetVisual();
        if (!visual) continue;
        aligned = aligned || visual->Align() != TzfAlign::vaNone;
        if (FItemWidth != 0)
            visual->SetBounds(visual->Position()->X(), visual->Position()->Y(), FItemWidth,
                              FItemHeight != 0 ? FItemHeight : visual->Height());
        else if (FItemHeight != 0)
            if (TzfListBoxItem* item = AsItem(child))
                item->SetBounds(item->Position()->X(), item->Position()->Y(), item->Width(), FItemHeight);
    }
    float y = FRowTops[row0];
    int number = FRowFirst[row0];
    for (int r0 = start; r0 < n; r0 += k) {
        const int rowEnd = std::min(n, r0 + k);
        float row = 0;
        for (int i = r0; i < rowEnd; ++i)
            if (TzfListBoxItem* item = AsItem(ChildAt(content, i))) row = std::max(row, item->Height() + PadV(*item));
        for (int i = r0; i < rowEnd; ++i) {
            TzfListBoxItem* item = AsItem(ChildAt(content, i));
            if (!item) continue;
            item->SetHeight(row - PadV(*item));
            item->SetBounds((i - r0) * columnWidth + item->PaddingRect().left, y + item->PaddingRect().top, columnWidth,
                            item->Height());
            if (start > 0 && item->FIsSelected) {
                FSelLo = std::min(FSelLo, number);
                FSelHi = std::max(FSelHi, number);
            }
            item->FIndex = number++;
            FByIndex.push_back(item);
        }
        y += row;
        FRowTops.push_back(y);
        FRowFirst.push_back(number);
    }
    if (start == 0) content.SetHeight(y);
    FGrewOnly = start > 0 && !aligned;
    FLaidColumns = k;
    FLaidColumnWidth = columnWidth;
    FLaidItemWidth = FItemWidth;
    FLaidItemHeight = FItemHeight;
    FLaidStamp = content.OwnChildListStamp();
    FAppendedStamp = 0;
    FPlacedFrom = start > 0 ? start : -1;
    // The items are numbered in child order: the look-up by index holds.
    FIndexedIsLaidOut = true;
    FIndexedContent = &content;
    FIndexedStamp = FLaidStamp;
    FIndexMoved = false;
    FByIndexExact = true;
    if (y > 0) R.bottom = R.top + y;
    if (FItemWidth != 0) R.right = R.left + FColumns * FItemWidth;
}

// The same with the axes swapped: Columns counts the items of one column,
// and the items are numbered column by column.
void TzfListBox::LayoutHorizontal(TzfRect& R)
{
    TzfScrollContent& content = *Content();
    const int n = content.GetChildrenCount();
    // The rows a vertical layout placed are not where it left them.
    FLaidColumns = -1;
    FLaidStamp = 0;
    FPlacedFrom = -1;
    if (FItemHeight != 0) {
        FColumns = FitCount(zfRectHeight(R) - Padding()->Top() - Padding()->Bottom(), FItemHeight);
        for (int i = 0; i < n; ++i)
            if (TzfVisualObject* child = ChildAt(content, i)->GetVisual())
                child->SetBounds(child->Position()->X(), child->Position()->Y(),
                                 FItemWidth != 0 ? FItemWidth : child->Width(), FItemHeight);
    } else if (FItemWidth != 0) {
        for (int i = 0; i < n; ++i)
            if (TzfVisualObject* child = ChildAt(content, i)->GetVisual())
                child->SetBounds(child->Position()->X(), child->Position()->Y(), FItemWidth, child->Height());
    }
    const int k = FColumns;
    // The items are numbered again below.
    SelectionMayBeAnywhere();
    std::vector<float> columns;
    int count = 0;
    for (int c0 = 0; c0 < n; c0 += k) {
        float column = 0;
        for (int i = c0; i < std::min(n, c0 + k); ++i)
            if (TzfListBoxItem* item = AsItem(ChildAt(content, i))) {
                column = std::max(column, item->Width() + PadH(*item));
                ++count;
            }
        for (int i = c0; i < std::min(n, c0 + k); ++i)
            if (TzfListBoxItem* item = AsItem(ChildAt(content, i))) item->SetWidth(column - PadH(*item));
        columns.push_back(column);
    }
    if (count > 0 && FItemIndex > count - 1) FItemIndex = count - 1;

    const float rowHeight = FItemHeight != 0 ? FItemHeight : zfRectHeight(R) / k;
    const float shift = VScrollBar() ? BarValue(VScrollBar()) : 0;
    float x = 0;
    int number = 0;
    for (int c0 = 0, column = 0; c0 < n; c0 += k, ++column) {
        for (int i = c0; i < std::min(n, c0 + k); ++i) {
            TzfListBoxItem* item = AsItem(ChildAt(content, i));
            if (!item) continue;
            const int c = i - c0;
            item->SetBounds(x + item->PaddingRect().left - shift, c * rowHeight + item->PaddingRect().top, item->Width(),
                            rowHeight);
            item->FIndex = number++;
        }
        x += columns[column];
    }
    if (x > 0) R.right = R.left + x;
    if (FItemHeight != 0) R.bottom = R.top + FColumns * FItemHeight;
}

TzfRect TzfListBox::GetContentBounds()
{
    if (UpdateCount() > 0 || !ContentLayout()) return zfRect(0, 0, Width(), Height());
    TzfRect r = ContentLayout()->GetLocalRect();
    FGrewOnly = false;
    if (!Content()) return r;
    // What an append asked for is used by this layout only.
    const int from = FSorted ? 0 : FPlaceFrom;
    FPlaceFrom = 0;
    SortItems();
    const bool vertical = FListStyle == TzfListStyle::zfListVertical;
    if (!vertical) GetCount();
    FPlacedFrom = -1;
    zfChangeRowsQuietly(*this, [&] {
        if (vertical)
            LayoutVertical(r, from);
        else
            LayoutHorizontal(r);
    });
    if (!FMultiSelect)
        if (TzfListBoxItem* item = Selected()) item->SetIsSelected(true);
    return r;
}

// The numbers of the items whose rows meet the visible part of the
// content: laid out, the rows follow one another along the list's axis, so
// the first and the last are found by halving. Numbers that do not follow
// the child order (an update open) give every item.
std::pair<int, int> TzfListBox::VisibleRange() const
{
    if (!ChildrenAsIndexed()) IndexItems(false);
    const int n = static_cast<int>(FByIndex.size());
    if (!FByIndexExact || n == 0 || UpdateCount() > 0) return {0, n - 1};
    const TzfRect view = Content()->GetClipRect();
    const bool vertical = FListStyle == TzfListStyle::zfListVertical;
    const auto lowEdge = [&](const TzfListBoxItem* A) { return vertical ? A->Position()->Y() : A->Position()->X(); };
    const auto highEdge = [&](const TzfListBoxItem* A) {
        return lowEdge(A) + (vertical ? A->Height() : A->Width());
    };
    const float from = vertical ? view.top : view.left, to = vertical ? view.bottom : view.right;
    // The first number from ALo on whose item fails APass.
    const auto partition = [&](int ALo, const auto& APass) {
        int lo = ALo, hi = n;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (APass(ItemAt(FByIndex, mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const int first = partition(0, [&](const TzfListBoxItem* A) { return highEdge(A) < from; });
    const int last = partition(first, [&](const TzfListBoxItem* A) { return lowEdge(A) <= to; });
    return {first, last - 1};
}

void TzfListBox::ChildrenInSight(int& AFirst, int& ALast)
{
    if (!Content() || !ContentLayout()) return;
    if (!ChildrenAsIndexed()) IndexItems(false);
    if (!FByIndexExact || static_cast<int>(FByIndex.size()) != Content()->GetChildrenCount()) return;
    const std::pair<int, int> shown = VisibleRange();
    AFirst = std::max(AFirst, shown.first);
    ALast = std::min(ALast, shown.second);
}

// After rows were only added below the others the content only grows: a
// content already reaching past the viewport's bottom keeps the area it
// had, and so do the rows placed before, which were inside it; the new rows
// took theirs as they came. Anything else sizes the content as a scroll box
// does, which looks at every row.
void TzfListBox::RealignContent(const TzfRect& R)
{
    TzfScrollContent* content = Content();
    TzfVisualObject* view = ContentLayout();
    if (FGrewOnly && content && view && content->Position()->X() == R.left && content->Position()->Y() == R.top &&
        content->Width() == zfRectWidth(R) && content->Height() <= zfRectHeight(R) &&
        content->Position()->Y() + content->Height() >= view->Position()->Y() + view->Height()) {
        FGrewOnly = false;
        content->SetSizeWithoutChange(zfRectWidth(R), zfRectHeight(R));
        return;
    }
    FGrewOnly = false;
    TzfScrollBox::RealignContent(R);
}

void TzfListBox::ContentPaint(TzfCanvas& ACanvas, const TzfRect&)
{
    if (!Content() || !ContentLayout()) return;
    const float opacity = GetAbsoluteOpacity();
    const auto fill = [&](TzfListBoxItem& AItem) {
        ACanvas.FillRect(AItem.GetParentedRect(), 0, 0, {}, opacity, TzfCornerType::zfCornerRound);
    };
    // Only the rows in sight are looked at: a long list paints as fast as
    // a short one.
    const std::pair<int, int> shown =
        FAlternatingRowBackground || FMultiSelect ? VisibleRange() : std::pair<int, int>{0, -1};
    if (FAlternatingRowBackground) {
        ACanvas.Fill()->Assign(FAlternatingRowBrush.get());
        for (int i = shown.first; i <= shown.second; ++i)
            if (TzfListBoxItem* item = ItemAt(FByIndex, i); item && item->Index() % 2 != 0) fill(*item);
    }
    if (FHideSelectionUnfocused && !IsFocused()) return;
    ACanvas.Fill()->Assign(FSelectionBrush.get());
    if (!FMultiSelect) {
        if (TzfListBoxItem* item = Selected()) fill(*item);
        return;
    }
    for (int i = shown.first; i <= shown.second; ++i)
        if (TzfListBoxItem* item = ItemAt(FByIndex, i); item && item->IsSelected()) fill(*item);
}

void TzfListBox::ApplyResource()
{
    zfApplyWithoutRows([this] { TzfScrollBox::ApplyResource(); });
}

void TzfListBox::ApplyStyle()
{
    TzfScrollBox::ApplyStyle();
    if (auto* brush = dynamic_cast<TzfBrushObject*>(FindResource(u"selection")))
        FSelectionBrush->Assign(brush->Brush());
    TzfObject* rows = FindResource(u"AlternatingRowBackground");
    if (auto* brush = dynamic_cast<TzfBrushObject*>(rows)) FAlternatingRowBrush->Assign(brush->Brush());
    if (rows && rows->GetVisual()) rows->GetVisual()->SetVisible(false);
}

// ---------------------------------------------------------------- [SECTION] Selection

void TzfListBox::ScrollIntoView(TzfListBoxItem& AItem)
{
    TzfScrollContent* content = Content();
    TzfVisualObject* part = ContentLayout();
    if (!content || !part) return;
    if (TzfVisualObject* bar = VScrollBar()) {
        const float bottom = content->Position()->Y() + AItem.Position()->Y() + PadV(AItem) + AItem.Height();
        const float viewBottom = part->Position()->Y() + part->Height();
        if (bottom > viewBottom) SetBarValue(bar, BarValue(bar) + bottom - viewBottom);
        const float top = content->Position()->Y() + AItem.Position()->Y();
        if (top < part->Position()->Y()) SetBarValue(bar, BarValue(bar) + top - part->Position()->Y());
    }
    if (TzfVisualObject* bar = HScrollBar()) {
        const float right = content->Position()->X() + AItem.Position()->X() + PadH(AItem) + AItem.Width();
        const float viewRight = part->Position()->X() + part->Width();
        if (right > viewRight) SetBarValue(bar, BarValue(bar) + right - viewRight);
        const float left = content->Position()->X() + AItem.Position()->X();
        if (left < part->Position()->X()) SetBarValue(bar, BarValue(bar) + left - part->Position()->X());
    }
}

void TzfListBox::SetItemIndex(int AValue)
{
    if (AValue == FItemIndex) return;
    TLiveness self(this);
    if (!FMultiSelect)
        if (TzfListBoxItem* old = Selected()) old->SetIsSelected(false);
    FItemIndex = AValue;
    TzfListBoxItem* item = Selected();
    if (item) {
        TLiveness itemAlive(item);
        ScrollIntoView(*item);
        if (!self.Alive()) return;
        if (!itemAlive.Alive()) item = nullptr;
    }
    if (AValue >= 0 && !FMultiSelect && item) item->SetIsSelected(true);
    if (UpdateCount() > 0) return;
    if (BindingObjectCount() > 0) {
        ToBindingObjects();
        if (!self.Alive()) return;
    }
    OnChange(Selected());
}

// The flags change without each item asking for its area: the list box
// paints the selection behind the rows and asks once for its own. Only the
// span that may hold selected items and the new range are looked at.
void TzfListBox::SelectSpan(int ALo, int AHi)
{
    const int count = GetCount();
    const int from = std::max(0, std::min(FSelLo, ALo)), to = std::min(count - 1, std::max(FSelHi, AHi));
    for (int i = from; i <= to; ++i)
        if (TzfListBoxItem* item = ItemAt(FByIndex, i)) item->FIsSelected = i >= ALo && i <= AHi;
    FSelLo = ALo;
    FSelHi = AHi;
    Repaint();
}

void TzfListBox::SelectRange(TzfListBoxItem* A, TzfListBoxItem* B)
{
    if (!A || !B) return;
    SelectSpan(std::min(A->Index(), B->Index()), std::max(A->Index(), B->Index()));
}

void TzfListBox::ClearSelection() { SelectSpan(std::numeric_limits<std::int32_t>::max(), -1); }

void TzfListBox::SelectAll() { SelectSpan(0, GetCount() - 1); }

// ---------------------------------------------------------------- [SECTION] Input

void TzfListBox::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfScrollBox::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft || MouseTracking()) return;
    FPressed = true;
    TzfListBoxItem* item = ItemByPoint(X, Y);
    if (!item) return;
    TLiveness itemAlive(item);
    if (FMultiSelect) {
        if (AShift.Contains(TShiftStateFlag::ssCtrl)) {
            item->SetIsSelected(!item->IsSelected());
        } else {
            SelectRange(AShift.Contains(TShiftStateFlag::ssShift) ? Selected() : item, item);
            SetItemIndex(item->Index());
        }
        if (!self.Alive() || !itemAlive.Alive()) return;
        TrackAnchor(item);
    } else {
        SetItemIndex(item->Index());
    }
    if (!self.Alive() || !itemAlive.Alive()) return;
    if (item->OnClick) {
        item->OnClick(item);
        if (!itemAlive.Alive()) return;
    }
    item->DoClick(item);
}

// Drag selection: the item under the held button becomes the selected one,
// and with MultiSelect the range from the anchor is selected.
void TzfListBox::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfScrollBox::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !AShift.Contains(TShiftStateFlag::ssLeft) || !FPressed) return;
    TzfListBoxItem* item = ItemByPoint(X, Y);
    if (!item || item == Selected()) return;
    TLiveness itemAlive(item);
    if (FMultiSelect) {
        if (AShift.Contains(TShiftStateFlag::ssCtrl))
            item->SetIsSelected(!item->IsSelected());
        else
            SelectRange(FSelectionAnchor, item);
    }
    if (self.Alive() && itemAlive.Alive()) SetItemIndex(item->Index());
}

void TzfListBox::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfScrollBox::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    TrackAnchor(nullptr);
    // A tracked press that did not move the content picks the item.
    if (MouseTracking() && TrackVelocity().x == 0 && TrackVelocity().y == 0)
        if (TzfListBoxItem* item = ItemByPoint(X, Y)) SetItemIndex(item->Index());
    if (self.Alive()) FPressed = false;
}

void TzfListBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfScrollBox::KeyDown(AKey, AKeyChar, AShift);
    if (!self.Alive()) return;
    const int n = GetCount();
    if (n == 0) return;
    const int k = FColumns;
    switch (AKey) {
    case 35: // End: the first item of the last row when it is full
        AKey = 0;
        SetItemIndex(n - k);
        return;
    case 36: // Home
        AKey = 0;
        SetItemIndex(0);
        return;
    case 37: // Left
        AKey = 0;
        if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
        return;
    case 38: // Up: a row up, never above the first item
        // The target is clamped before it is chosen: the program hears of
        // the item the user lands on only, never of an index past the end.
        AKey = 0;
        if (FItemIndex > 0) SetItemIndex(std::max(0, FItemIndex - k));
        return;
    case 39: // Right
        AKey = 0;
        if (FItemIndex < n - 1) SetItemIndex(FItemIndex + 1);
        return;
    case 40: // Down: a row down, never below the last item
        AKey = 0;
        if (FItemIndex < n - 1) SetItemIndex(std::min(n - 1, FItemIndex + k));
        return;
    case 32: // Space: the selected item's check box, when the list shows them
        if (!FShowCheckboxes) break;
        AKey = 0;
        if (TzfListBoxItem* item = Selected()) item->SetIsChecked(!item->IsChecked());
        return;
    default:
        break;
    }
    // The space that toggled a check box comes again as its character: it
    // types nothing.
    if (FShowCheckboxes && AKeyChar == u' ') return;
    if (FSelectOnKey && AKeyChar != 0) TypeAhead(AKeyChar);
}

void TzfListBox::TypeAhead(WideChar AChar)
{
    const int n = GetCount();
    zfTypeAhead(
        *this, FTypeAhead, FKeyDownTimer, AChar, FItemIndex, n,
        [this](int AIndex) {
            TzfListBoxItem* item = ItemByIndex(AIndex);
            return item ? item->GetText() : WideString();
        },
        [this](int AIndex) { SetItemIndex(AIndex); },
        TNotifyEvent([this](TObject* ASender) { DoKeyDownTimer(ASender); }));
}

void TzfListBox::DoKeyDownTimer(TObject*)
{
    FTypeAhead.clear();
    if (FKeyDownTimer) FKeyDownTimer->SetEnabled(false);
}

void TzfListBox::EnterFocus()
{
    TLiveness self(this);
    TzfScrollBox::EnterFocus();
    if (self.Alive() && FHideSelectionUnfocused && Selected()) Repaint();
}

void TzfListBox::KillFocus()
{
    TLiveness self(this);
    TzfScrollBox::KillFocus();
    if (self.Alive() && FHideSelectionUnfocused && Selected()) Repaint();
}

// ---------------------------------------------------------------- [SECTION] TzfStringListBox

TzfStringListBox::TzfStringListBox(TComponent* AOwner)
    : TzfListBox(AOwner), FItems(std::make_unique<TzfWideStringList>()), FItemStyle(u"listboxitemstyle")
{
    SetAutoTranslate(true);
    SetItemHeight(19);
    FItems->OnChange = TNotifyEvent([this](TObject*) { RebuildList(); });
    SetResource(u"listboxstyle");
}

TzfStringListBox::~TzfStringListBox()
{
    MarkDying();
    FItems->OnChange.Clear();
}

void TzfStringListBox::SetItems(TzfWideStringList* AValue)
{
    if (AValue) FItems->Assign(*AValue);
}

void TzfStringListBox::SetTextAlign(TzfTextAlign AValue)
{
    if (AValue == FTextAlign) return;
    FTextAlign = AValue;
    if (!HasState(csLoading)) RebuildList();
}

TzfListBoxItem* TzfStringListBox::MakeItem(int AIndex)
{
    auto* item = new TzfListBoxItem(this);
    item->SetAutoTranslate(AutoTranslate());
    item->SetParent(this);
    item->SetHeight(ItemHeight());
    item->SetStored(false);
    item->SetLocked(true);
    item->SetText(FItems->Get(AIndex));
    item->SetResource(FItemStyle);
    return item;
}

// The change is followed when the items are the strings as they were
// before it (their count tells): an append makes its items and places
// their rows only; an insert or a delete also moves the rows after it; new
// texts go to their items. The selected number stays, as after a rebuild;
// an item that held the selection and moved from that number lets it go.
bool TzfStringListBox::FollowChange(const TzfStringsChange& AChange)
{
    using K = TzfStringsChange::TKind;
    if (Sorted() || !Content()) return false;
    const int count = FItems->GetCount(), items = GetCount();
    const int at = AChange.Index, n = AChange.Count;
    switch (AChange.Kind) {
    case K::None:
    case K::Objects:
        return items == count;
    case K::Replaced:
        if (items != count || at < 0 || at + n > count) return false;
        for (int i = at; i < at + n; ++i)
            if (TzfListBoxItem* item = ItemByIndex(i)) item->SetText(FItems->Get(i));
        return true;
    case K::Inserted:
    case K::Deleted:
        break;
    default:
        return false;
    }
    const bool inserted = AChange.Kind == K::Inserted;
    if (at < 0 || n <= 0 || items != (inserted ? count - n : count + n) || at > items || (!inserted && at + n > items))
        return false;
    TLiveness self(this);
    const int index = ItemIndex();
    TzfListBoxItem* selected = ItemByIndex(index);
    FRebuilding = true;
    if (!inserted && at == 0 && n == items) {
        // Every string gone: the list's own clearing, which frees the items
        // in one pass and lays out once.
        Clear();
        if (!self.Alive()) return true;
        FRebuilding = false;
        StoreItemIndex(index);
        return true;
    }
    // The child the change begins at: the rows before it stay placed.
    TzfScrollContent* content = Content();
    const int childrenBefore = content->GetChildrenCount();
    const int from = at == items ? childrenBefore : ItemByIndex(at)->GetIndex();
    BeginUpdate();
    if (inserted) {
        // Made where they stand before their rows are placed: what they ask
        // for there is never drawn, so it is not asked; the layout asks for
        // their rows.
        zfChangeQuietly(
            *this,
            [&] {
                zfApplyWithoutRows([&] {
                    for (int i = 0; i < n; ++i) {
                        TzfListBoxItem* item = MakeItem(at + i);
                        if (at < items) static_cast<TzfObject*>(item)->SetIndex(from + i);
                    }
                });
            },
            [] {});
    } else {
        std::vector<TzfListBoxItem*> gone;
        gone.reserve(static_cast<size_t>(n));
        for (int i = at; i < at + n; ++i) gone.push_back(ItemByIndex(i));
        FClearing = true;
        zfChangeRowsQuietly(*this, [&] {
            for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete *it;
        });
        FClearing = false;
    }
    FRebuilding = false;
    RealignFrom(from, [this] { TzfScrollBox::EndUpdate(); });
    if (!self.Alive()) return true;
    StoreItemIndex(index);
    const bool selectedGone = !inserted && index >= at && index < at + n;
    if (!MultiSelect() && selected && !selectedGone && selected != Selected()) selected->SetIsSelected(false);
    return true;
}

// The items follow the strings: the change the strings report is followed
// where it happened (an item appended to 100,000 is one item made and one
// row placed). A change not heard (the list was being updated), several
// changes at once, or a sorted list, are compared: the items before and
// after the changed strings stay as they are, and only those between are
// made anew (all of them on the first build).
void TzfStringListBox::RebuildList()
{
    if (FRebuilding || UpdateCount() > 0 || Dying() || HasState(csDestroying) || !FItems) return;
    const TzfStringsChange& change = FItems->LastChange();
    const bool heard = change.Serial == FFollowedSerial + 1;
    FFollowedSerial = change.Serial;
    if (heard && FollowChange(change)) return;
    FRebuilding = true;
    BeginUpdate();
    IzfScene* scene = GetScene();
    if (scene) scene->BeginUpdate();
    const TzfPoint scroll = ScrollPos();
    const int index = ItemIndex();

    TzfScrollContent* content = Content();
    // The items in child order: the list's numbering when it holds.
    std::vector<TzfListBoxItem*> items;
    const int count = GetCount();
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back(ItemByIndex(i));
    const int oldCount = static_cast<int>(items.size()), newCount = FItems->GetCount();
    const int childrenBefore = content ? content->GetChildrenCount() : 0;
    int head = 0;
    while (head < oldCount && head < newCount && items[static_cast<size_t>(head)]->GetText() == FItems->Get(head)) ++head;
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           items[static_cast<size_t>(oldCount - 1 - tail)]->GetText() == FItems->Get(newCount - 1 - tail))
        ++tail;
    // The changed run, freed from its last item to its first, quietly: the
    // list is laid out once at the end.
    FClearing = true;
    for (int i = oldCount - tail - 1; i >= head; --i) delete items[static_cast<size_t>(i)];
    FClearing = false;
    // The items that stay after the run keep their place after the new ones.
    int at = tail > 0 ? items[static_cast<size_t>(oldCount - tail)]->GetIndex() : -1;
    // The new items are marked for their style, which each looks up before
    // its first paint: only those in sight then.
    zfApplyWithoutRows([&] {
        for (int i = head; i < newCount - tail; ++i) {
            TzfListBoxItem* item = MakeItem(i);
            if (at >= 0) static_cast<TzfObject*>(item)->SetIndex(at++);
        }
    });
    // Items kept from before may hold a selection the new numbering moved.
    if (!MultiSelect())
        for (int i = 0; i < head; ++i)
            if (items[static_cast<size_t>(i)]->IsSelected() && i != index) items[static_cast<size_t>(i)]->SetIsSelected(false);
    for (int i = oldCount - tail; i < oldCount && !MultiSelect(); ++i)
        if (items[static_cast<size_t>(i)]->IsSelected()) items[static_cast<size_t>(i)]->SetIsSelected(false);
    FRebuilding = false;
    // Strings only added at the end: the rows before them stay placed.
    const bool appended = head == oldCount && tail == 0;
    FPlaceFrom = appended ? childrenBefore : 0;
    TzfScrollBox::EndUpdate();
    StoreItemIndex(index);
    if (VScrollBar()) SetBarValue(VScrollBar(), scroll.y);
    if (HScrollBar()) SetBarValue(HScrollBar(), scroll.x);
    FPlaceFrom = appended && content ? content->GetChildrenCount() : 0;
    Realign();
    FPlaceFrom = 0;
    if (!scene) return;
    scene->EndUpdateWOInvalidate();
    // What changed asked for nothing while the scene held it back: the
    // list's area is drawn again, as the window would otherwise show the
    // old rows until something else is painted.
    Repaint();
}

void TzfStringListBox::EndUpdate()
{
    TzfListBox::EndUpdate();
    if (UpdateCount() == 0) RebuildList();
}

Variant TzfStringListBox::GetData() { return zfStringAt(*FItems, ItemIndex()); }

void TzfStringListBox::SetData(const Variant& AValue)
{
    if (!zfBindNotify(OnChange, AValue)) zfPutStringAt(*FItems, ItemIndex(), AValue);
}

// ---------------------------------------------------------------- [SECTION] Variants

TzfHorzListBox::TzfHorzListBox(TComponent* AOwner) : TzfListBox(AOwner)
{
    SetListStyle(TzfListStyle::zfListHorizontal);
    SetResource(u"listboxstyle");
}

TzfHudHorzListBox::TzfHudHorzListBox(TComponent* AOwner) : TzfHorzListBox(AOwner) { SetResource(u"hudlistboxstyle"); }

TzfHudStringListBox::TzfHudStringListBox(TComponent* AOwner) : TzfStringListBox(AOwner)
{
    SetItemStyle(u"hudlistboxitemstyle");
    SetResource(u"hudlistboxstyle");
}

// ---------------------------------------------------------------- [SECTION] Registration

const TEnumInfo& TzfListStyleInfo()
{
    using S = TzfListStyle;
    static const TEnumInfo info =
        TEnumInfo::Of<S>(u"TzfListStyle", {FW_ENUM_ENTRY(S, zfListVertical), FW_ENUM_ENTRY(S, zfListHorizontal)});
    return info;
}

const TEnumInfo& TzfListTypeInfo()
{
    using T = TzfListType;
    static const TEnumInfo info =
        TEnumInfo::Of<T>(u"TzfListType", {FW_ENUM_ENTRY(T, zfListStandard), FW_ENUM_ENTRY(T, zfListProperty)});
    return info;
}

namespace {

void AddListBoxClasses(TClassRegistry& ARegistry)
{
    using L = TzfListBox;
    auto list = ARegistry.AddClass<L, TzfScrollBox>(u"TzfListBox", u"Lists");
    list.Property(u"CanFocused", &L::CanFocused, &L::SetCanFocused).Default(true);
    list.Property(u"DisableFocusEffect", &L::DisableFocusEffect, &L::SetDisableFocusEffect).Default(false);
    list.Property(u"AlternatingRowBackground", &L::AlternatingRowBackground, &L::SetAlternatingRowBackground)
        .Default(false);
    list.Property(u"Columns", &L::Columns, &L::SetColumns).Default(1);
    list.Property(u"HideSelectionUnfocused", &L::HideSelectionUnfocused, &L::SetHideSelectionUnfocused)
        .Default(true);
    list.Property(u"ItemIndex", &L::ItemIndex, &L::SetItemIndex).NoDefault();
    list.Property(u"ItemWidth", &L::ItemWidth, &L::SetItemWidth);
    list.Property(u"ItemHeight", &L::ItemHeight, &L::SetItemHeight);
    list.Property(u"ListStyle", &L::ListStyle, &L::SetListStyle, TzfListStyleInfo())
        .Default(TzfListStyle::zfListVertical);
    list.Property(u"ListType", &L::ListType, &L::SetListType, TzfListTypeInfo()).Default(TzfListType::zfListStandard);
    list.Property(u"SelectOnKey", &L::SelectOnKey, &L::SetSelectOnKey).Default(true);
    list.Property(u"MultiSelect", &L::MultiSelect, &L::SetMultiSelect).Default(false);
    list.Property(u"Sorted", &L::Sorted, &L::SetSorted).Default(false);
    list.Property(u"ShowCheckboxes", &L::ShowCheckboxes, &L::SetShowCheckboxes).Default(false);
    list.Property(u"BindingSource", &L::BindingSource, &L::SetBindingSource);
    list.Event(u"OnChange", &L::OnChange);
    list.Event(u"OnChangeCheck", &L::OnChangeCheck);
    list.Event(u"OnCompare", &L::OnCompare);

    using S = TzfStringListBox;
    auto strings = ARegistry.AddClass<S, L>(u"TzfStringListBox", u"Lists");
    strings.Property(u"AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate).Default(true);
    strings.Property(u"TextAlign", &S::TextAlign, &S::SetTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignCenter);
    strings.SubObject(u"Items", &S::Items, &S::SetItems);

    auto horz = ARegistry.AddClass<TzfHorzListBox, L>(u"TzfHorzListBox", u"Lists");
    horz.Override<TzfListStyle>(u"ListStyle").Default(TzfListStyle::zfListHorizontal);

    using I = TzfListBoxItem;
    auto item = ARegistry.AddClass<I, TzfTextControl>(u"TzfListBoxItem", u"Items");
    // The list box takes the items' mouse.
    item.Override<bool>(u"HitTest").Default(false);
    item.Property(u"IsChecked", &I::IsChecked, &I::SetIsChecked).Default(false);
    item.Property(u"IsSelected", &I::IsSelected, &I::SetIsSelected).Default(false);
    item.Property(u"AutoTranslate", &I::AutoTranslate, &I::SetAutoTranslate).Default(true);
    item.SubObject(u"Font", &I::Font, &I::SetFont);
    item.Property(u"Text", &I::GetText, &I::SetText);
    item.Property(u"TextAlign", &I::TextAlign, &I::SetTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignNear);

    RegisterZfPropertyItem(ARegistry);
    RegisterZfComboBoxes(ARegistry);

    ARegistry.AddClass<TzfHudListBox, L>(u"TzfHudListBox", u"HUD");
    auto hudHorz = ARegistry.AddClass<TzfHudHorzListBox, TzfHorzListBox>(u"TzfHudHorzListBox", u"HUD");
    hudHorz.Override<TzfListStyle>(u"ListStyle").Default(TzfListStyle::zfListHorizontal);
    ARegistry.AddClass<TzfHudStringListBox, S>(u"TzfHudStringListBox", u"HUD");
    RegisterZfHudComboBoxes(ARegistry);
}

// The designers' palette: the unit's classes by category. The drop-down
// list stays out: a combo box makes its own.
void ListListBoxClasses(const TClassRegistry& ARegistry)
{
    const auto list = [&](const char16_t* ACategory, std::initializer_list<const char16_t*> ANames) {
        for (const char16_t* name : ANames) RegisterZFObject(ACategory, ARegistry.FindClass(name));
    };
    list(u"Lists", {u"TzfListBox", u"TzfComboBox", u"TzfStringListBox", u"TzfStringComboBox", u"TzfHorzListBox"});
    list(u"Items", {u"TzfListBoxItem", u"TzfPropertyItem"});
    list(u"HUD", {u"TzfHudListBox", u"TzfHudHorzListBox", u"TzfHudComboBox", u"TzfHudStringListBox",
                  u"TzfHudStringComboBox"});
}

} // namespace

void RegisterZfListBox(TClassRegistry& ARegistry)
{
    // After a shut-down the registry still knows the classes; the palette,
    // which the scene unit's shut-down emptied, is listed again, but only
    // once while the unit is started.
    if (!ARegistry.Find<TzfListBox>()) AddListBoxClasses(ARegistry);
    const TClassInfo* listBox = ARegistry.Find<TzfListBox>();
    for (const TzfObjectListEntry& entry : ObjectList())
        if (entry.Class == listBox) return;
    ListListBoxClasses(ARegistry);
}
