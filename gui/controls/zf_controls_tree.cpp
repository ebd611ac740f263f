// zf_controls_tree.cpp - the tree view with check boxes: its rows (items
// with an expander and a check box from their style), numbering of the
// reachable rows, the row layout, sorting, selection and its painting,
// the mouse, the keyboard and type-ahead.
//
// [SECTION] Helpers
// [SECTION] TzfTreeViewItem
// [SECTION] TzfTreeView: rows and numbering
// [SECTION] Layout and painting
// [SECTION] Selection
// [SECTION] Input
// [SECTION] Registration

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_paint.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// Rows are indented by this much per level.
constexpr float kIndent = 19;

TzfTreeViewItem* AsItem(TzfObject* AObject) { return dynamic_cast<TzfTreeViewItem*>(AObject); }

// Every row the tree looks at comes out of a child list or out of one of
// its remembered lists through these two, which count it: a walk of every
// row, wherever it is added, shows in zfTreeRowsLookedAt.
std::uint64_t RowsLookedAt = 0;

TzfObject* ChildAt(const TzfObject& AParent, int AIndex)
{
    ++RowsLookedAt;
    return AParent.GetChild(AIndex);
}

TzfTreeViewItem* RowAt(const std::vector<TzfTreeViewItem*>& ARows, size_t AIndex)
{
    ++RowsLookedAt;
    return ARows[AIndex];
}

// The n-th child of AParent that is an item.
TzfTreeViewItem* NthItem(const TzfObject* AParent, int AIndex)
{
    if (!AParent || AIndex < 0) return nullptr;
    for (int i = 0; i < AParent->GetChildrenCount(); ++i)
        if (TzfTreeViewItem* item = AsItem(ChildAt(*AParent, i)))
            if (AIndex-- == 0) return item;
    return nullptr;
}

int CountItems(const TzfObject* AParent)
{
    int count = 0;
    for (int i = 0; AParent && i < AParent->GetChildrenCount(); ++i)
        if (AsItem(ChildAt(*AParent, i))) ++count;
    return count;
}

// The visible row under the absolute point P among AParent's items, or
// among the sub-items of those that are open. With AVisibleArea, a
// top-level row counts only when it (or a row below it) meets that area.
TzfTreeViewItem* ItemAt(const TzfObject* AParent, const TzfPoint& P, const TzfRect* AVisibleArea)
{
    for (int i = 0; AParent && i < AParent->GetChildrenCount(); ++i) {
        TzfTreeViewItem* item = AsItem(ChildAt(*AParent, i));
        if (!item || !item->Visible()) continue;
        // The rows below an item lie outside its own rectangle, so a row
        // scrolled away above the viewport may still have sub-items in it.
        if (AVisibleArea &&
            !zfIntersectRect(zfUnionRect(item->GetUpdateRect(), item->GetChildrenRect()), *AVisibleArea))
            continue;
        if (item->pointInObject(P.x, P.y)) return item;
        if (item->IsExpanded() && item->GetCount() > 0)
            if (TzfTreeViewItem* hit = ItemAt(item, P, nullptr)) return hit;
    }
    return nullptr;
}

// Visits the reachable items under AParent in pre-order.
template <class TVisit>
void NumberItems(const TzfObject& AParent, const TVisit& AVisit)
{
    for (int i = 0; i < AParent.GetChildrenCount(); ++i) {
        TzfTreeViewItem* item = AsItem(ChildAt(AParent, i));
        if (!item) continue;
        AVisit(*item);
        if (item->IsExpanded() && item->GetChildrenCount() > 0) NumberItems(*item, AVisit);
    }
}

TzfTreeViewItem* FindByGlobalIndex(const TzfObject* AParent, int AIndex)
{
    for (int i = 0; AParent && i < AParent->GetChildrenCount(); ++i) {
        TzfTreeViewItem* item = AsItem(ChildAt(*AParent, i));
        if (!item) continue;
        if (item->GlobalIndex() == AIndex) return item;
        if (item->IsExpanded() && item->GetCount() > 0)
            if (TzfTreeViewItem* found = FindByGlobalIndex(item, AIndex)) return found;
    }
    return nullptr;
}

// Whether AText begins with APrefix, both lower-cased in the ASCII letters.
// Only as much of the text as the prefix is lower-cased: a search through
// 100,000 rows copies a few characters of each.
bool BeginsWith(const WideString& AText, const WideString& APrefix)
{
    return AText.size() >= APrefix.size() && LowerCase(WideStringView(AText).substr(0, APrefix.size())) == APrefix;
}

} // namespace

std::uint64_t zfTreeRowsLookedAt() { return RowsLookedAt; }

// ---------------------------------------------------------------- [SECTION] TzfTreeViewItem

TzfTreeViewItem::TzfTreeViewItem(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetAutoTranslate(true);
    SetTextAlign(TzfTextAlign::zfTextAlignNear);
    SetHeight(19);
    SetHitTest(false);
    SetCanFocused(false);
}

int TzfTreeViewItem::GetCount() const { return CountItems(this); }

TzfTreeViewItem* TzfTreeViewItem::ItemByIndex(int AIndex) const { return NthItem(this, AIndex); }

int TzfTreeViewItem::Level() const
{
    int level = 0;
    for (TzfObject* p = Parent(); p && !dynamic_cast<TzfTreeView*>(p) && !dynamic_cast<TzfContent*>(p);
         p = p->Parent())
        ++level;
    return level;
}

TzfTreeView* TzfTreeViewItem::TreeView() const
{
    for (TzfObject* p = Parent(); p; p = p->Parent())
        if (auto* tree = dynamic_cast<TzfTreeView*>(p)) return tree;
    return nullptr;
}

// A collapsed row's sub-items and the items below them take no room. A
// collapsed branch of 100,000 rows is walked at the layout that hides it,
// not at every layout after: rows only come into sight through a layout
// of their opened parent, which marks the branch, or by being added, which
// marks every row above them.
void TzfTreeViewItem::HideBranch()
{
    if (FBranchHidden) return;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfTreeViewItem* item = AsItem(ChildAt(*this, i));
        if (!item) continue;
        item->SetVisible(false);
        item->SetOpacity(0);
        item->HideBranch();
    }
    FBranchHidden = true;
}

void TzfTreeViewItem::ChangeParent()
{
    TzfTextControl::ChangeParent();
    for (TzfTreeViewItem* row = AsItem(Parent()); row; row = AsItem(row->Parent())) row->FBranchHidden = false;
}

TzfTreeViewItem* TzfTreeViewItem::ItemByPoint(float X, float Y)
{
    return ItemAt(this, LocalToAbsolute(zfPoint(X, Y)), nullptr);
}

WideString TzfTreeViewItem::ItemClass()
{
    const TClassInfo* c = ClassRegistry().ClassOf(*this);
    return c ? c->Name() : WideString(u"TzfTreeViewItem");
}

void TzfTreeViewItem::DesignClick()
{
    TLiveness self(this);
    TzfTextControl::DesignClick();
    if (self.Alive()) SetIsExpanded(!FIsExpanded);
}

void TzfTreeViewItem::Realign()
{
    TzfTreeView* tree = TreeView();
    if (tree && tree->UpdateCount() > 0) return;
    TzfTextControl::Realign();
}

void TzfTreeViewItem::SetIsChecked(bool AValue)
{
    if (AValue == FIsChecked) return;
    FIsChecked = AValue;
    // The check box reports the change back through DoCheckChange.
    if (FCheckBox) FCheckBox->SetIsChecked(AValue);
}

void TzfTreeViewItem::SetIsExpanded(bool AValue)
{
    if (AValue == FIsExpanded) return;
    FIsExpanded = AValue;
    TLiveness self(this);
    if (FExpanderButton && !HasState(csLoading)) ShowExpander(false);
    TzfTreeView* tree = self.Alive() ? TreeView() : nullptr;
    if (!tree) return;
    // Which rows are reachable changed: the tree's look-up by number is
    // made again.
    ++tree->FReachStamp;
    TLiveness treeAlive(tree);
    if (!AValue) {
        // The selection moves to the row being closed; AutoExpand must not
        // open it again on the way.
        const bool autoExpand = tree->AutoExpand();
        tree->SetAutoExpand(false);
        tree->SetSelected(this);
        if (treeAlive.Alive()) tree->SetAutoExpand(autoExpand);
    }
    if (!self.Alive() || !treeAlive.Alive()) return;
    tree->Realign();
    tree->OnItemExpand(this);
}

void TzfTreeViewItem::SetIsSelected(bool AValue)
{
    if (AValue == FIsSelected) return;
    FIsSelected = AValue;
    Repaint();
}

void TzfTreeViewItem::ShowExpander(bool AApplyStyle)
{
    const bool shown = GetCount() > 0;
    FExpanderButton->SetVisible(shown);
    if (!shown) return;
    TLiveness self(this);
    if (AApplyStyle) FExpanderButton->ApplyResource();
    if (self.Alive() && FExpanderButton) FExpanderButton->StartTriggerAnimation(this, "IsExpanded");
}

void TzfTreeViewItem::UpdateCheck(bool AShow)
{
    if (FCheckBox) FCheckBox->SetVisible(AShow);
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfTreeViewItem* item = AsItem(ChildAt(*this, i))) item->UpdateCheck(AShow);
}

void TzfTreeViewItem::DoButtonClick(TObject*) { SetIsExpanded(!FIsExpanded); }

void TzfTreeViewItem::DoCheckChange(TObject*)
{
    if (!FCheckBox) return;
    FIsChecked = FCheckBox->IsChecked();
    TzfTreeView* tree = TreeView();
    if (!tree) return;
    TLiveness self(this), treeAlive(tree);
    tree->SetFocus();
    if (!self.Alive() || !treeAlive.Alive()) return;
    tree->SetSelected(this);
    if (!self.Alive() || !treeAlive.Alive()) return;
    tree->OnChangeCheck(this);
}

void TzfTreeViewItem::DoCheckClick(TObject*)
{
    TzfTreeView* tree = TreeView();
    if (tree && tree->MultiSelect() && !FIsSelected) tree->SelectRange(this, this);
}

// The parts are looked up in the item's own style only: the sub-items'
// styles, among the children too, hold parts of the same names.
void TzfTreeViewItem::ApplyStyle()
{
    TLiveness self(this);
    TzfTextControl::ApplyStyle();
    TzfVisualObject* style = self.Alive() ? StyleObject() : nullptr;
    if (!style) return;
    FExpanderButton = dynamic_cast<TzfCustomButton*>(style->FindResource(u"button"));
    if (FExpanderButton) {
        FExpanderButton->OnClick = TNotifyEvent([this](TObject* ASender) { DoButtonClick(ASender); });
        ShowExpander(true);
        if (!self.Alive()) return;
    }
    if (!zfBindRowCheck(*this, *style, FCheckBox, FIsChecked,
                        TNotifyEvent([this](TObject* ASender) { DoCheckChange(ASender); }),
                        TNotifyEvent([this](TObject* ASender) { DoCheckClick(ASender); })) ||
        !FCheckBox)
        return;
    if (TzfTreeView* tree = TreeView()) FCheckBox->SetVisible(tree->ShowCheckboxes());
}

int& zfRowStylesDeferred()
{
    static int deferred = 0;
    return deferred;
}

// Its sub-rows are rows too: each takes its style when it is painted. A
// row whose style is applied has nothing left to look up at its next
// paints: its check box was styled as it was bound, its expander is styled
// when it is shown. Walking its parts would style the hidden expander of
// every row without sub-items at the frame after the row's first.
void TzfTreeViewItem::ApplyResource()
{
    if (zfRowStylesDeferred() != 0 || (!NeedStyleLookup() && StyleObject())) return;
    zfApplyWithoutRows([this] { TzfTextControl::ApplyResource(); });
}

void TzfTreeView::ApplyResource()
{
    zfApplyWithoutRows([this] { TzfScrollBox::ApplyResource(); });
}

bool zfBindRowCheck(TzfControl& ARow, TzfVisualObject& AStyle, TzfCheckBox*& ABox, bool AChecked,
                    TNotifyEvent AOnChange, TNotifyEvent AOnClick)
{
    ABox = dynamic_cast<TzfCheckBox*>(AStyle.FindResource(u"check"));
    if (!ABox) return true;
    TLiveness row(&ARow);
    ABox->OnChange.Clear();
    ABox->ApplyResource();
    if (!row.Alive() || !ABox) return false;
    ABox->SetIsChecked(AChecked);
    if (!row.Alive() || !ABox) return false;
    ABox->OnChange = std::move(AOnChange);
    ABox->OnClick = std::move(AOnClick);
    return true;
}

void TzfTreeViewItem::FreeStyle()
{
    TzfTextControl::FreeStyle();
    FExpanderButton = nullptr;
    FCheckBox = nullptr;
}

// ---------------------------------------------------------------- [SECTION] TzfTreeView: rows and numbering

TzfTreeView::TzfTreeView(TComponent* AOwner)
    : TzfScrollBox(AOwner), FSelectionBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0x802A8ADFu))
{
    SetCanFocused(true);
    SetAutoCapture(true);
    SetWidth(100);
    SetHeight(100);
}

TzfTreeView::~TzfTreeView()
{
    Track(nullptr);
    // The timer is owned and freed with the component.
    FKeyDownTimer = nullptr;
}

void TzfTreeView::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfScrollBox::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove) return;
    if (AComponent == FSelected) FSelected = nullptr;
    if (AComponent == FKeyDownTimer) FKeyDownTimer = nullptr;
}

// Selected follows its item to its end through a free notification.
void TzfTreeView::Track(TzfTreeViewItem* AItem)
{
    if (FSelected == AItem) return;
    if (FSelected) FSelected->RemoveFreeNotification(this);
    FSelected = AItem;
    if (FSelected) FSelected->FreeNotification(this);
}

const std::vector<TzfTreeViewItem*>& TzfTreeView::TopItems() const
{
    if (FTopItemsStamp != ChildListsStamp()) {
        FTopItems.clear();
        for (int i = 0; Content() && i < Content()->GetChildrenCount(); ++i)
            if (TzfTreeViewItem* item = AsItem(ChildAt(*Content(), i))) FTopItems.push_back(item);
        FTopItemsStamp = ChildListsStamp();
    }
    return FTopItems;
}

int TzfTreeView::GetCount() const { return static_cast<int>(TopItems().size()); }

TzfTreeViewItem* TzfTreeView::ItemByIndex(int AIndex) const
{
    const auto& items = TopItems();
    return AIndex >= 0 && AIndex < static_cast<int>(items.size()) ? RowAt(items, static_cast<size_t>(AIndex)) : nullptr;
}

// The reachable rows in walking order, each in the place of the number it
// holds; the first row holding a number wins, as the walk would find it.
void TzfTreeView::IndexReachable() const
{
    std::vector<TzfTreeViewItem*> walk;
    walk.reserve(static_cast<size_t>(std::max(0, FGlobalCount)));
    if (Content())
        NumberItems(*Content(), [&](TzfTreeViewItem& AItem) { walk.push_back(&AItem); });
    FByGlobal.assign(static_cast<size_t>(std::max(0, FGlobalCount)), nullptr);
    FByGlobalExact = walk.size() == FByGlobal.size();
    for (size_t i = 0; i < walk.size(); ++i) {
        const int at = walk[i]->GlobalIndex();
        if (at >= 0 && at < FGlobalCount && !FByGlobal[static_cast<size_t>(at)]) FByGlobal[static_cast<size_t>(at)] = walk[i];
        if (at != static_cast<int>(i)) FByGlobalExact = false;
    }
    FByGlobalStamp = ChildListsStamp();
    FByGlobalReach = FReachStamp;
}

TzfTreeViewItem* TzfTreeView::ItemByGlobalIndex(int AIndex) const
{
    if (!Content()) return nullptr;
    if (FByGlobalStamp != ChildListsStamp() || FByGlobalReach != FReachStamp) IndexReachable();
    if (AIndex >= 0 && AIndex < static_cast<int>(FByGlobal.size())) return RowAt(FByGlobal, static_cast<size_t>(AIndex));
    // A number the last numbering did not give may still be held by a row
    // added since.
    if (FByGlobalExact) return nullptr;
    return FindByGlobalIndex(Content(), AIndex);
}

TzfTreeViewItem* TzfTreeView::ItemByPoint(float X, float Y)
{
    const TzfRect own = GetUpdateRect();
    return ItemAt(Content(), LocalToAbsolute(zfPoint(X, Y)), &own);
}

TzfRect TzfTreeView::GetItemRect(TzfTreeViewItem* AItem)
{
    if (!AItem || !Content()) return zfRect(0, 0, 0, 0);
    const TzfPoint p = Content()->AbsoluteToLocal(AItem->LocalToAbsolute(zfPoint(0, 0)));
    return zfRect(p.x, p.y, p.x + AItem->Width(), p.y + AItem->Height());
}

void TzfTreeView::UpdateGlobalIndexes()
{
    FByGlobal.clear();
    if (Content())
        NumberItems(*Content(), [this](TzfTreeViewItem& AItem) {
            AItem.FGlobalIndex = static_cast<std::int32_t>(FByGlobal.size());
            FByGlobal.push_back(&AItem);
        });
    FGlobalCount = static_cast<std::int32_t>(FByGlobal.size());
    FByGlobalExact = true;
    FByGlobalStamp = ChildListsStamp();
    FByGlobalReach = FReachStamp;
}

WideString TzfTreeView::ItemClass() { return u"TzfTreeViewItem"; }

TzfSelectionItem* TzfTreeView::GetSelection() { return dynamic_cast<TzfSelectionItem*>(FindResource(u"selection")); }

void TzfTreeView::AddObject(TzfObject* AObject)
{
    if (!Content() || (!AsItem(AObject) && !dynamic_cast<TzfSelectionItem*>(AObject))) {
        TzfScrollBox::AddObject(AObject);
        return;
    }
    Content()->AddObject(AObject);
    // Inside an update the rows are numbered once, when it closes: a
    // thousand rows added are not numbered a thousand times.
    if (UpdateCount() > 0) return;
    UpdateGlobalIndexes();
    Realign();
}

void TzfTreeView::Clear()
{
    BeginUpdate();
    Track(nullptr);
    if (TzfScrollContent* content = Content())
        zfChangeRowsQuietly(*this, [&] {
            for (int i = content->GetChildrenCount() - 1; i >= 0; --i)
                if (TzfTreeViewItem* item = AsItem(ChildAt(*content, i))) delete item;
        });
    // Back at the top: the bars report 0, which the box remembers.
    for (TzfVisualObject* bar : {VScrollBar(), HScrollBar()})
        if (bar) SetBarValue(bar, 0);
    UpdateGlobalIndexes();
    EndUpdate();
}

void TzfTreeView::CollapseAll()
{
    BeginUpdate();
    // Read again at every step: a handler told of one row may change them.
    for (size_t i = 0; i < TopItems().size(); ++i) RowAt(TopItems(), i)->SetIsExpanded(false);
    EndUpdate();
}

void TzfTreeView::ExpandAll()
{
    BeginUpdate();
    for (size_t i = 0; i < TopItems().size(); ++i) RowAt(TopItems(), i)->SetIsExpanded(true);
    EndUpdate();
}

void TzfTreeView::SetItemHeight(float AValue)
{
    if (FItemHeight == AValue) return;
    FItemHeight = AValue;
    Realign();
}

void TzfTreeView::SetSorted(bool AValue)
{
    if (FSorted == AValue) return;
    FSorted = AValue;
    Realign();
}

void TzfTreeView::SetShowCheckboxes(bool AValue)
{
    if (FShowCheckboxes == AValue) return;
    FShowCheckboxes = AValue;
    for (size_t i = 0; i < TopItems().size(); ++i) RowAt(TopItems(), i)->UpdateCheck(AValue);
}

// ---------------------------------------------------------------- [SECTION] Layout and painting

void TzfTreeView::SortItems()
{
    if (!FSorted || !Content()) return;
    Content()->Sort([this](TzfObject* A, TzfObject* B) {
        TzfTreeViewItem* a = AsItem(A);
        TzfTreeViewItem* b = AsItem(B);
        if (!a || !b) return 0;
        if (OnCompare) {
            int result = 0;
            OnCompare(a, b, result);
            return result;
        }
        return zfCompareWide(a->GetText(), b->GetText(), false);
    });
}

void TzfTreeView::LayoutItem(TzfTreeViewItem& AItem, float AWidth, float X, float& Y)
{
    auto* parent = AItem.Parent() ? AItem.Parent()->GetVisual() : nullptr;
    const TzfPoint p = parent ? parent->AbsoluteToLocal(Content()->LocalToAbsolute(zfPoint(X, Y))) : zfPoint(X, Y);
    const TzfRect pad = AItem.PaddingRect();
    AItem.SetBounds(p.x + pad.left, p.y + pad.top, AWidth - pad.left - pad.right - kIndent * AItem.Level(),
                    FItemHeight != 0 ? FItemHeight : AItem.Height());
    const bool hasItems = AItem.GetCount() > 0;
    // A row that has just gained sub-items shows its expander turned to
    // its state at once.
    if (TzfCustomButton* button = AItem.ExpanderButton(); button && button->Visible() != hasItems) {
        if (hasItems)
            AItem.ShowExpander(true);
        else
            button->SetVisible(false);
    }
    Y += AItem.Height() + pad.top + pad.bottom;
    if (!hasItems) return;
    if (!AItem.IsExpanded()) {
        AItem.HideBranch();
        return;
    }
    AItem.FBranchHidden = false;
    for (int i = 0; i < AItem.GetChildrenCount(); ++i) {
        TzfTreeViewItem* sub = AsItem(ChildAt(AItem, i));
        if (!sub) continue;
        sub->SetVisible(true);
        sub->SetOpacity(1);
        LayoutItem(*sub, AWidth, X + kIndent, Y);
    }
}

// The rows one below the other, as wide as the viewport; the extent is as
// high as the shown rows (at least 1).
TzfRect TzfTreeView::GetContentBounds()
{
    const TzfRect local = zfRect(0, 0, Width(), Height());
    UpdateGlobalIndexes();
    if (UpdateCount() > 0 || !ContentLayout()) return local;
    TzfRect r = ContentLayout()->GetLocalRect();
    float y = 0;
    if (Content()) {
        if (FSorted) {
            SortItems();
            // The numbers follow the rows' new order at once.
            UpdateGlobalIndexes();
        }
        zfChangeRowsQuietly(*this, [&] {
            for (int i = 0; i < Content()->GetChildrenCount(); ++i)
                if (TzfTreeViewItem* item = AsItem(ChildAt(*Content(), i))) LayoutItem(*item, zfRectWidth(r), 0, y);
        });
    }
    r.bottom = r.top + y;
    if (r.bottom == r.top) r.bottom = r.top + 1;
    return r;
}

void TzfTreeView::ContentPaint(TzfCanvas& ACanvas, const TzfRect&)
{
    if (!Content() || !ContentLayout()) return;
    if (FHideSelectionUnfocused && !IsFocused()) return;
    ACanvas.Fill()->Assign(FSelectionBrush.get());
    const float opacity = GetAbsoluteOpacity();
    const auto fill = [&](TzfTreeViewItem* AItem) {
        ACanvas.FillRect(GetItemRect(AItem), 0, 0, {}, opacity, TzfCornerType::zfCornerRound);
    };
    if (!FMultiSelect) {
        if (FSelected) fill(FSelected);
        return;
    }
    for (int i = 0; i < FGlobalCount; ++i)
        if (TzfTreeViewItem* item = ItemByGlobalIndex(i); item && item->IsSelected()) fill(item);
}

void TzfTreeView::ApplyStyle()
{
    TzfScrollBox::ApplyStyle();
    TzfObject* selection = FindResource(u"selection");
    if (auto* brush = dynamic_cast<TzfBrushObject*>(selection))
        FSelectionBrush->Assign(brush->Brush());
    else if (selection && selection->GetVisual())
        selection->GetVisual()->SetVisible(false);
}

// ---------------------------------------------------------------- [SECTION] Selection

void TzfTreeView::SetSelected(TzfTreeViewItem* AItem)
{
    if (AItem == FSelected) return;
    TLiveness self(this);
    if (FSelected && !FMultiSelect) FSelected->SetIsSelected(false);
    Track(AItem);
    if (AItem && Content()) {
        TLiveness item(AItem);
        if (FAutoExpand && !AItem->IsExpanded()) AItem->SetIsExpanded(true);
        for (TzfObject* p = item.Alive() ? AItem->Parent() : nullptr; p && p != this && self.Alive();
             p = p->Parent())
            if (TzfTreeViewItem* above = AsItem(p); above && !above->IsExpanded()) above->SetIsExpanded(true);
        if (!self.Alive() || !item.Alive()) return;
        // Into view: scrolled up when the row starts above the viewport,
        // down when it ends below it.
        TzfVisualObject* viewport = ContentLayout();
        TzfVisualObject* bar = VScrollBar();
        if (viewport && bar) {
            const float y = viewport->AbsoluteToLocal(AItem->LocalToAbsolute(zfPoint(0, 0))).y;
            if (y < 0) SetBarValue(bar, BarValue(bar) + y);
            const float below =
                y + AItem->PaddingRect().top + AItem->PaddingRect().bottom + AItem->Height() - viewport->Height();
            if (below > 0) SetBarValue(bar, BarValue(bar) + below);
        }
        if (!self.Alive() || !item.Alive()) return;
        AItem->SetIsSelected(true);
    }
    OnChange(this);
}

void TzfTreeView::SelectRange(TzfTreeViewItem* A, TzfTreeViewItem* B)
{
    if (!A || !B) return;
    const int lo = std::min(A->GlobalIndex(), B->GlobalIndex());
    const int hi = std::max(A->GlobalIndex(), B->GlobalIndex());
    for (int i = 0; i < FGlobalCount; ++i)
        if (TzfTreeViewItem* item = ItemByGlobalIndex(i)) item->SetIsSelected(i >= lo && i <= hi);
}

void TzfTreeView::ClearSelection()
{
    for (int i = 0; i < FGlobalCount; ++i)
        if (TzfTreeViewItem* item = ItemByGlobalIndex(i)) item->SetIsSelected(false);
}

void TzfTreeView::SelectAll()
{
    for (int i = 0; i < FGlobalCount; ++i)
        if (TzfTreeViewItem* item = ItemByGlobalIndex(i)) item->SetIsSelected(true);
}

void TzfTreeView::SelectByGlobalIndex(int AIndex) { SetSelected(ItemByGlobalIndex(AIndex)); }

// ---------------------------------------------------------------- [SECTION] Input

void TzfTreeView::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfScrollBox::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    TzfTreeViewItem* item = ItemByPoint(X, Y);
    if (!item) return;
    if (!FMultiSelect) {
        SetSelected(item);
    } else if (AShift.Contains(TShiftStateFlag::ssCtrl)) {
        item->SetIsSelected(!item->IsSelected());
    } else {
        if (AShift.Contains(TShiftStateFlag::ssShift))
            SelectRange(FSelected, item);
        else
            SelectRange(item, item);
        SetSelected(item);
    }
}

void TzfTreeView::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfScrollBox::KeyDown(AKey, AKeyChar, AShift);
    if (!self.Alive() || GetCount() == 0 || !FSelected) return;
    const int at = FSelected->GlobalIndex();
    switch (AKey) {
    case 35: // End
        AKey = 0;
        SelectByGlobalIndex(FGlobalCount - 1);
        return;
    case 36: // Home
        AKey = 0;
        SelectByGlobalIndex(0);
        return;
    case 38: // Up
        AKey = 0;
        if (at >= 1) SelectByGlobalIndex(at - 1);
        return;
    case 40: // Down
        AKey = 0;
        if (at < FGlobalCount - 1) SelectByGlobalIndex(at + 1);
        return;
    case 107: // numeric-pad plus
        AKey = 0;
        FSelected->SetIsExpanded(true);
        return;
    case 109: // numeric-pad minus
        AKey = 0;
        FSelected->SetIsExpanded(false);
        return;
    case 32: // Space: the selected row's check box, when the tree shows them
        if (!FShowCheckboxes) break;
        AKey = 0;
        FSelected->SetIsChecked(!FSelected->IsChecked());
        return;
    default:
        break;
    }
    // The space that toggled a check box comes again as its character: it
    // types nothing.
    if (FShowCheckboxes && AKeyChar == u' ') return;
    if (FSelectOnKey && AKeyChar != 0) TypeAhead(AKeyChar);
}

void TzfTreeView::TypeAhead(WideChar AChar)
{
    zfTypeAhead(
        *this, FTypeAhead, FKeyDownTimer, AChar, FSelected->GlobalIndex(), FGlobalCount,
        [this](int AIndex) {
            TzfTreeViewItem* item = ItemByGlobalIndex(AIndex);
            return item ? item->GetText() : WideString();
        },
        [this](int AIndex) { SelectByGlobalIndex(AIndex); },
        TNotifyEvent([this](TObject* ASender) { DoKeyDownTimer(ASender); }));
}

void TzfTreeView::DoKeyDownTimer(TObject*)
{
    FTypeAhead.clear();
    if (FKeyDownTimer) FKeyDownTimer->SetEnabled(false);
}

void TzfTreeView::EnterFocus()
{
    TLiveness self(this);
    TzfScrollBox::EnterFocus();
    if (self.Alive() && FHideSelectionUnfocused && FSelected) Repaint();
}

void TzfTreeView::KillFocus()
{
    TLiveness self(this);
    TzfScrollBox::KillFocus();
    if (self.Alive() && FHideSelectionUnfocused && FSelected) Repaint();
}

// The last row is searched too: from the row before it, the same character
// reaches it, and a fresh one finds it selected already.
void zfTypeAhead(TComponent& AControl, WideString& AText, TzfTimer*& ATimer, WideChar AChar, int ASelected,
                 int ACount, const std::function<WideString(int)>& ATextAt, const std::function<void(int)>& ASelect,
                 TNotifyEvent AOnTimer)
{
    const WideString typed = LowerCase(WideString(1, AChar));
    int start = ASelected;
    if (AText == typed)
        ++start;
    else
        AText += typed;
    if (ASelected < 0) start = 0;
    TLiveness alive(&AControl);
    bool found = false;
    const auto search = [&](int AFrom, int ATo) {
        for (int i = AFrom; i < ATo && !found && alive.Alive(); ++i)
            if (BeginsWith(ATextAt(i), AText)) {
                found = true;
                ASelect(i);
            }
    };
    // To the last row, then from the first up to where the search began.
    if (start < ACount) search(start, ACount);
    if (!found && alive.Alive()) search(0, std::min(start, ACount));
    if (!alive.Alive()) return;
    if (AText.size() == 1 && !found) AText.clear();
    if (!ATimer) {
        ATimer = new TzfTimer(&AControl);
        ATimer->SetInterval(1000);
        ATimer->SetOnTimer(std::move(AOnTimer));
    }
    // Off and on: the 1000 ms start again.
    ATimer->SetEnabled(false);
    ATimer->SetEnabled(true);
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfControlsTree(TClassRegistry& ARegistry)
{
    using T = TzfTreeView;
    auto tree = ARegistry.AddClass<T, TzfScrollBox>(u"TzfTreeView", u"Trees");
    tree.Property(u"CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
    tree.Property(u"DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
    tree.Property(u"ItemHeight", &T::ItemHeight, &T::SetItemHeight);
    tree.Property(u"HideSelectionUnfocused", &T::HideSelectionUnfocused, &T::SetHideSelectionUnfocused)
        .Default(true);
    tree.Property(u"MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
    tree.Property(u"ShowCheckboxes", &T::ShowCheckboxes, &T::SetShowCheckboxes).Default(false);
    tree.Property(u"Sorted", &T::Sorted, &T::SetSorted).Default(false);
    tree.Property(u"AutoExpand", &T::AutoExpand, &T::SetAutoExpand).NoDefault();
    tree.Event(u"OnChange", &T::OnChange);
    tree.Event(u"OnChangeCheck", &T::OnChangeCheck);
    tree.Event(u"OnItemExpand", &T::OnItemExpand);
    tree.Event(u"OnCompare", &T::OnCompare);
    tree.Property(u"SelectOnKey", &T::SelectOnKey, &T::SetSelectOnKey).Default(true);

    using I = TzfTreeViewItem;
    auto item = ARegistry.AddClass<I, TzfTextControl>(u"TzfTreeViewItem", u"Items");
    // The tree view takes the rows' mouse.
    item.Override<bool>(u"HitTest").Default(false);
    item.Property(u"IsChecked", &I::IsChecked, &I::SetIsChecked).Default(false);
    item.Property(u"IsExpanded", &I::IsExpanded, &I::SetIsExpanded).Default(false);
    item.Property(u"IsSelected", &I::IsSelected, &I::SetIsSelected).Default(false);
    item.Property(u"AutoTranslate", &I::AutoTranslate, &I::SetAutoTranslate).Default(true);
    item.SubObject(u"Font", &I::Font, &I::SetFont);
    item.Property(u"Text", &I::GetText, &I::SetText);
    item.Property(u"TextAlign", &I::TextAlign, &I::SetTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignNear);
}
