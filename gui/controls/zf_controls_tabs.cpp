// zf_controls_tabs.cpp - the tab control: tabs numbered among the visible
// ones, laid out along the top row, each placing its page below it; the
// selected tab's page shown and the others hidden; the selected tab drawn
// last, over everything else of the control.
//
// [SECTION] Tab item
// [SECTION] Tab control
// [SECTION] Registration

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/core/zf_scene_canvas.h"

#include <vector>

namespace {

// Sets the realignment guard for the length of a layout pass and clears it
// on every way out.
class TLayoutGuard {
public:
    explicit TLayoutGuard(TzfVisualObject& AObject) : FObject(AObject) { FObject.DisableAlign(); }
    ~TLayoutGuard() { FObject.EnableAlign(); }
    TLayoutGuard(const TLayoutGuard&) = delete;
    TLayoutGuard& operator=(const TLayoutGuard&) = delete;

private:
    TzfVisualObject& FObject;
};

// Whether the object's own layout may run after the base realignment: not
// while another pass of it is under way, nor while it is being freed.
bool MayLayOut(const TzfVisualObject& AObject)
{
    return !AObject.AlignDisabled() && !AObject.HasState(csDestroying);
}

// Below this opacity a tab changes no colour under it by more than four
// levels of 255: a tab row made all but clear to hide the headers (a
// wizard's pages) is not seen.
constexpr float kUnseenTabOpacity = 1.0f / 64;

} // namespace

// ---------------------------------------------------------------- [SECTION] Tab item

TzfTabItem::TzfTabItem(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetAutoTranslate(true);
    SetHeight(20);
    SetWidth(80);
    SetHitTest(true);
}

TzfTabItem::~TzfTabItem()
{
    if (FLayout) RemoveFreeNotification(FLayout);
}

TzfTabControl* TzfTabItem::TabControl() const { return dynamic_cast<TzfTabControl*>(Parent()); }

void TzfTabItem::SetLayout(TzfVisualObject* AValue)
{
    if (FLayout == AValue) return;
    if (FLayout) RemoveFreeNotification(FLayout);
    FLayout = AValue;
    if (FLayout) FreeNotification(FLayout);
}

void TzfTabItem::Select(bool AValue)
{
    FIsSelected = AValue;
    (void)zfTrigger(*this, "IsSelected", true);
}

void TzfTabItem::ApplyStyle()
{
    TzfTextControl::ApplyStyle();
    TzfTabControl* control = TabControl();
    Select(control && control->ItemIndex() == FIndex);
    // A style just bound shows the tab's state as it is: its selection
    // animations end at once. Left running, every tab of a new window would
    // animate into a state that has not changed, and draw its strip again
    // for a tenth of a second after the window's first frame.
    StopTriggerAnimation(this);
}

void TzfTabItem::DesignSelect()
{
    TzfTextControl::DesignSelect();
    if (TzfTabControl* control = TabControl()) control->SetItemIndex(FIndex);
}

void TzfTabItem::DesignInsert()
{
    TzfTextControl::DesignInsert();
    if (FLayout) return;
    auto* page = new TzfLayout(Owner());
    page->SetParent(Parent());
    if (zfDesigner) page->SetName(zfDesigner->UniqueName(Owner(), u"TzfLayout"));
    SetLayout(page);
}

void TzfTabItem::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfObjectWatch self(this);
    TzfTextControl::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    if (TzfTabControl* control = TabControl()) control->SetItemIndex(FIndex);
}

void TzfTabItem::Realign()
{
    TzfTextControl::Realign();
    TzfTabControl* control = TabControl();
    if (!FLayout || !control || !MayLayOut(*this)) return;
    TLayoutGuard guard(*this);
    const TzfRect m = control->Margins()->GetRect();
    const TzfRect p = FLayout->Padding()->GetRect();
    // The tab's own height stands for the row's: they are the same for a
    // tab without vertical padding.
    FLayout->SetBounds(m.left + p.left, Height() + m.top + p.top,
                       control->Width() - m.left - m.right - p.left - p.right,
                       control->Height() - Height() - m.top - m.bottom - p.top - p.bottom);
}

void TzfTabItem::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfTextControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent && AComponent == static_cast<TComponent*>(FLayout))
        FLayout = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Tab control

TzfTabControl::TzfTabControl(TComponent* AOwner) : TzfControl(AOwner)
{
    SetAutoCapture(true);
    SetWidth(200);
    SetHeight(200);
}

TzfTabControl::~TzfTabControl() = default;

void TzfTabControl::SetFullSize(bool AValue)
{
    if (FFullSize == AValue) return;
    FFullSize = AValue;
    Realign();
}

void TzfTabControl::SetItemHeight(float AValue)
{
    if (FItemHeight == AValue) return;
    FItemHeight = AValue;
    Realign();
}

void TzfTabControl::SetItemIndex(int AValue)
{
    if (AValue == FItemIndex) return;
    // The triggers and OnChange run handlers that may free the control.
    TzfObjectWatch self(this);
    if (TzfTabItem* old = TabItem(FItemIndex)) old->Select(false);
    if (!self.Alive()) return;
    FItemIndex = AValue;
    Realign();
    if (TzfTabItem* chosen = TabItem(FItemIndex)) chosen->Select(true);
    if (!self.Alive()) return;
    // The selected tab is drawn over the others: the row changes its order.
    Repaint();
    if (OnChange) OnChange(this);
}

TzfTabItem* TzfTabControl::TabItem(int AIndex) const
{
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (auto* item = dynamic_cast<TzfTabItem*>(GetChild(i)); item && item->Index() == AIndex) return item;
    return nullptr;
}

WideString TzfTabControl::ItemClass() { return u"TzfTabItem"; }

WideString TzfHudTabControl::ItemClass() { return u"TzfHudTabItem"; }

void TzfTabControl::AddObject(TzfObject* AObject)
{
    TzfControl::AddObject(AObject);
    if (dynamic_cast<TzfTabItem*>(AObject)) Realign();
}

void TzfTabControl::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfObjectWatch self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (self.Alive()) Realign();
}

void TzfTabControl::ApplyStyle()
{
    TzfControl::ApplyStyle();
    TzfObject* part = FindResource(u"background");
    FBackgroundPart = part ? part->GetVisual() : nullptr;
    Realign();
}

void TzfTabControl::FreeStyle()
{
    TzfControl::FreeStyle();
    FBackgroundPart = nullptr;
}

void TzfTabControl::Realign()
{
    TzfControl::Realign();
    if (!MayLayOut(*this)) return;
    TLayoutGuard guard(*this);

    // The children as they stand now: showing a page moves it to the end,
    // and the walk must meet every tab once whatever the order.
    std::vector<TzfTabItem*> tabs;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (auto* item = dynamic_cast<TzfTabItem*>(GetChild(i)); item && item->Visible()) tabs.push_back(item);

    float tallest = 0;
    for (size_t i = 0; i < tabs.size(); ++i) {
        TzfTabItem& item = *tabs[i];
        item.SetIndex(static_cast<int>(i));
        const float h = item.Height() + item.Padding()->Top() + item.Padding()->Bottom();
        if (h > tallest) tallest = h;
    }
    const float row = FItemHeight > 0 ? FItemHeight : tallest;

    // The style covers the area below the row and is drawn after the tabs.
    if (TzfVisualObject* style = StyleObject()) {
        const TzfRect p = style->Padding()->GetRect();
        style->SetAlign(TzfAlign::vaNone);
        style->SetBounds(p.left, row + p.top, Width() - p.left - p.right, Height() - row - p.top - p.bottom);
        style->BringToFront();
    }

    float shared = Width();
    if (FBackgroundPart) shared -= FBackgroundPart->Margins()->Left() + FBackgroundPart->Margins()->Right();
    if (FFullSize && !tabs.empty()) shared /= static_cast<float>(tabs.size());

    float x = 0;
    for (TzfTabItem* item : tabs) {
        item->SetAlign(TzfAlign::vaNone);
        if (TzfVisualObject* page = item->Layout()) {
            const bool shown = item->Index() == FItemIndex;
            page->SetAlign(TzfAlign::vaNone);
            page->SetVisible(shown);
            page->SetDesignHide(!shown);
            page->SetClipChildren(true);
            // Drawn after the style object.
            if (shown) page->BringToFront();
        }
        const TzfRect p = item->Padding()->GetRect();
        item->SetBounds(x + p.left, p.top, FFullSize ? shared : item->Width(), row - p.top - p.bottom);
        x += p.left + item->Width() + p.right;
        item->Realign();
    }
}

// A tab of a page not shown made all but clear (a wizard hides its tab
// row so) costs a full drawing of its style for nothing a user could see.
bool TzfTabControl::WalkPaintsChild(TzfVisualObject& AChild)
{
    auto* item = dynamic_cast<TzfTabItem*>(&AChild);
    if (!item) return true;
    if (item->Index() == FItemIndex) return false;
    return item->GetAbsoluteOpacity() >= kUnseenTabOpacity;
}

void TzfTabControl::PaintChildren()
{
    TzfTabItem* selected = TabItem(FItemIndex);
    TzfObjectWatch self(this), alive(selected);
    TzfControl::PaintChildren();
    // What the walk's handlers ran may have freed either of us.
    if (!selected || !alive.Alive() || !self.Alive() || !selected->Visible()) return;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    canvas->SetMatrix(selected->GetAbsoluteMatrix());
    selected->BeforePaint();
    if (!alive.Alive()) return;
    selected->Paint();
    selected->PaintChildren();
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfControlsTabs(TClassRegistry& ARegistry)
{
    using C = TzfTabControl;
    auto control = ARegistry.AddClass<C, TzfControl>(u"TzfTabControl", u"Controls");
    control.Property(u"FullSize", &C::FullSize, &C::SetFullSize).Default(false);
    control.Property(u"ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
    control.Property(u"ItemHeight", &C::ItemHeight, &C::SetItemHeight);
    control.Event(u"OnChange", &C::OnChange);
    auto hud = ARegistry.AddClass<TzfHudTabControl, C>(u"TzfHudTabControl", u"HUD");

    using I = TzfTabItem;
    auto item = ARegistry.AddClass<I, TzfTextControl>(u"TzfTabItem", u"Items");
    item.ReadOnlyProperty(u"IsSelected", &I::IsSelected);
    item.Property(u"AutoTranslate", &I::AutoTranslate, &I::SetAutoTranslate).Default(true);
    TextProperties<I>(item);
    item.Property(u"Layout", &I::Layout, &I::SetLayout);
    auto hudItem = ARegistry.AddClass<TzfHudTabItem, I>(u"TzfHudTabItem", u"Items");

    RegisterZFObjects(u"Controls", {&control.Info()});
    RegisterZFObjects(u"HUD", {&hud.Info()});
    RegisterZFObjects(u"Items", {&item.Info(), &hudItem.Info()});
}
