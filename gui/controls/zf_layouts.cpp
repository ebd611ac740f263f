// zf_layouts.cpp - the layouts (plain, scaled, grid, split), the framework
// control host and the unit's registration. The scroll boxes are in
// zf_layouts_scrollbox.cpp.
//
// [SECTION] Layout
// [SECTION] Scaled layout
// [SECTION] Grid layout
// [SECTION] Split layout
// [SECTION] The framework control host
// [SECTION] Registration

#include "gui/controls/zf_layouts.h"

#include "framework/controls.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_paint.h"

#include <cmath>

namespace {

// An object outside a scene counts as not in design mode, so a size set on a scaled layout before
// it has a scene leaves its original size alone.
bool InDesignMode(TzfObject& AObject)
{
    IzfScene* scene = AObject.GetScene();
    return scene && scene->GetDesignTime();
}

} // namespace

// zf_layouts_scrollbox.cpp: the four scroll boxes under "Controls".
void RegisterZfScrollBoxes(TClassRegistry& ARegistry);

const TEnumInfo& TzfOrientationInfo()
{
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const TEnumInfo info = TEnumInfo::Of<TzfOrientation>(u"TzfOrientation", {
        FW_ENUM_ENTRY(TzfOrientation, zfHorizontal),
        FW_ENUM_ENTRY(TzfOrientation, zfVertical),
    });
    return info;
}

// ---------------------------------------------------------------- [SECTION] Layout

TzfLayout::TzfLayout(TComponent* AOwner) : TzfVisualObject(AOwner) { SetHitTest(false); }

TzfLayout::~TzfLayout() = default;

void TzfLayout::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (canvas && zfShowsDesignFrame(*this)) zfDrawDesignFrame(*this, *canvas);
}

// ---------------------------------------------------------------- [SECTION] Scaled layout

TzfScaledLayout::TzfScaledLayout(TComponent* AOwner)
    : TzfVisualObject(AOwner), FOriginalWidth(Width()), FOriginalHeight(Height())
{
}

TzfScaledLayout::~TzfScaledLayout() = default;

void TzfScaledLayout::SetOriginalWidth(float AValue)
{
    // The comparison uses the value as passed, before the limit below. The limit keeps the divisor
    // in GetChildrenMatrix at 1 or more.
    if (FOriginalWidth == AValue) return;
    FOriginalWidth = AValue < 1 ? 1 : AValue;
    RecalcAbsolute();
}

void TzfScaledLayout::SetOriginalHeight(float AValue)
{
    if (FOriginalHeight == AValue) return;
    FOriginalHeight = AValue < 1 ? 1 : AValue;
    RecalcAbsolute();
}

void TzfScaledLayout::SetWidth(float AValue)
{
    // The inherited setter runs first, because Width() is read back below. At run time the
    // original width stays put, so only the ratio in GetChildrenMatrix changes and the children
    // stretch.
    TzfVisualObject::SetWidth(AValue);
    if (InDesignMode(*this))
        SetOriginalWidth(Width());
    else
        RecalcAbsolute();
}

void TzfScaledLayout::SetHeight(float AValue)
{
    TzfVisualObject::SetHeight(AValue);
    if (InDesignMode(*this))
        SetOriginalHeight(Height());
    else
        RecalcAbsolute();
}

// In design mode the original size follows the layout, so that what the
// designer sees there is the unscaled arrangement.
TzfMatrix TzfScaledLayout::GetChildrenMatrix()
{
    // The fields are written directly, not through the setters, so asking for the matrix doesn't
    // start a RecalcAbsolute. For sizes of 1 or more both ratios then come out as exactly 1.
    if (InDesignMode(*this)) {
        FOriginalHeight = Height() < 1 ? 1 : Height();
        FOriginalWidth = Width() < 1 ? 1 : Width();
    }
    TzfMatrix m = IdentityMatrix;
    // A layout designed 200 wide and now 300 wide gets m11 = 1.5, so a child at x = 10 appears at
    // 15. The two axes scale independently, so proportions aren't kept.
    m.m11 = Width() / FOriginalWidth;
    m.m22 = Height() / FOriginalHeight;
    return m;
}

void TzfScaledLayout::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (canvas && zfShowsDesignFrame(*this)) zfDrawDesignFrame(*this, *canvas);
    TzfVisualObject::Paint();
}

void TzfScaledLayout::Realign()
{
    // Inside a scroll box between BeginUpdate and EndUpdate: the final
    // EndUpdate realigns once. A child added to the box lands in its content,
    // so the box is looked for above that too.
    TzfObject* parent = Parent();
    // Only the content object is stepped over. A box further up, with another container in
    // between, isn't noticed here.
    if (parent && dynamic_cast<TzfScrollContent*>(parent)) parent = parent->Parent();
    if (auto* box = dynamic_cast<TzfScrollBox*>(parent); box && box->UpdateCount() > 0) return;
    TzfVisualObject::Realign();
    // The children's absolute matrices depend on this layout's size, so they are refreshed after
    // the inherited pass. In design mode the ratio follows the size and this is skipped.
    if (!InDesignMode(*this)) {
        RecalcAbsolute();
        RecalcUpdateRect();
    }
}

// ---------------------------------------------------------------- [SECTION] Grid layout

TzfGridLayout::TzfGridLayout(TComponent* AOwner) : TzfVisualObject(AOwner)
{
    // Through the setters: the grid is laid out once its sizes are known.
    FItemWidth = 0;
    // The members are initialised to 64, so without this zeroing both setters would find an equal
    // value and return before Realign.
    FItemHeight = 0;
    SetItemWidth(64);
    SetItemHeight(64);
}

void TzfGridLayout::SetItemWidth(float AValue)
{
    if (FItemWidth == AValue) return;
    FItemWidth = AValue;
    Realign();
}

void TzfGridLayout::SetItemHeight(float AValue)
{
    if (FItemHeight == AValue) return;
    FItemHeight = AValue;
    Realign();
}

void TzfGridLayout::SetOrientation(TzfOrientation AValue)
{
    if (FOrientation == AValue) return;
    FOrientation = AValue;
    Realign();
}

// Walks the children in order with p as the top left corner of the next cell. The inherited
// Realign isn't called: the cells alone decide the bounds.
void TzfGridLayout::Realign()
{
    if (AlignDisabled()) return;
    // Setting a child's bounds can ask its parent to realign. While alignment is disabled such a
    // call returns at the check above instead of restarting the walk.
    DisableAlign();
    const TzfRect margins = Margins()->GetRect();
    TzfPoint p = zfPoint(margins.left, margins.top);
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfVisualObject* child = GetChild(i)->GetVisual();
        // A child that isn't visual takes no cell. A hidden visual child still does, as Visible
        // isn't checked.
        if (!child) continue;
        // The child's Padding shrinks it inside its cell: with 4 on each side, a 64 x 64 cell
        // holds a 56 x 56 child.
        const TzfRect pad = child->Padding()->GetRect();
        child->SetBounds(p.x + pad.left, p.y + pad.top, FItemWidth - pad.left - pad.right,
                         FItemHeight - pad.top - pad.bottom);
        if (FOrientation == TzfOrientation::zfHorizontal) {
            p.x += FItemWidth;
            // Tests whether the next cell would still fit. With no margins, width 200 and items of
            // 64, p.x reaches 192 after the third child; 192 + 64 exceeds 200, so the fourth
            // starts a new row. The test follows the placement, so a row holds at least one child
            // however narrow the grid is.
            if (p.x + FItemWidth > Width() - margins.left - margins.right) {
                p.x = margins.left;
                p.y += FItemHeight;
            }
        } else {
            p.y += FItemHeight;
            if (p.y + FItemHeight > Height() - margins.top - margins.bottom) {
                p.y = margins.top;
                p.x += FItemWidth;
            }
        }
    }
    EnableAlign();
}

// ---------------------------------------------------------------- [SECTION] Split layout

TzfSplitLayout::TzfSplitLayout(TComponent* AOwner) : TzfVisualObject(AOwner) { SetHitTest(false); }

TzfSplitLayout::~TzfSplitLayout() = default;

// ---------------------------------------------------------------- [SECTION] The framework control host

TzfNonZFLayout::TzfNonZFLayout(TComponent* AOwner) : TzfLayout(AOwner)
{
    // Created without an owner, so the destructor has to delete it. Its handler captures this and
    // must not outlive the layout.
    FVisibleTimer = new TzfTimer(nullptr);
    FVisibleTimer->SetEnabled(false);
    FVisibleTimer->SetInterval(100);
    FVisibleTimer->SetOnTimer(TNotifyEvent([this](TObject* S) { DoVisibleTimer(S); }));
}

TzfNonZFLayout::~TzfNonZFLayout()
{
    delete FVisibleTimer;
    FVisibleTimer = nullptr;
    // Withdraws the request made in SetControl, so the control won't notify a destroyed layout.
    // The control itself isn't freed.
    if (FNonZFControl) FNonZFControl->RemoveFreeNotification(this);
}

void TzfNonZFLayout::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfLayout::Notification(AComponent, AOperation);
    // The control is being destroyed elsewhere, so the link is dropped without calling it. The
    // timer may be gone already, hence its null check.
    if (AOperation == TOperation::opRemove && AComponent == FNonZFControl) {
        FNonZFControl = nullptr;
        if (FVisibleTimer) FVisibleTimer->SetEnabled(false);
    }
}

void TzfNonZFLayout::SetControl(TControl* AValue)
{
    if (AValue == FNonZFControl) return;
    IzfScene* scene = GetScene();
    if (FNonZFControl && scene && scene->GetComponent() == FNonZFControl) return;
    // The old control is released before the link changes, and the new one registered after, so a
    // notification is held just for the current control. Passing nullptr only detaches.
    if (FNonZFControl) FNonZFControl->RemoveFreeNotification(this);
    FNonZFControl = AValue;
    if (FNonZFControl) FNonZFControl->FreeNotification(this);
    Realign();
}

bool TzfNonZFLayout::CheckParentVisible()
{
    const bool visible = TzfLayout::CheckParentVisible();
    // The control is touched only when its state differs, so an unchanged tick does no more than
    // compare. Hiding it also stops the timer; after that it reappears only when something other
    // than the timer calls this method.
    if (FNonZFControl && FNonZFControl->Visible() != visible) {
        FNonZFControl->SetVisible(visible);
        FVisibleTimer->SetEnabled(FNonZFControl->Visible());
        // Realign passes over a hidden control, so its bounds may be stale by the time it is shown
        // again.
        if (FNonZFControl->Visible()) Realign();
    }
    return visible;
}

void TzfNonZFLayout::Realign()
{
    TzfLayout::Realign();
    if (!FNonZFControl || !FNonZFControl->Visible()) return;
    // Whole pixels, halves to the even neighbour (the default rounding mode).
    const TzfRect r = GetAbsoluteRect();
    const auto px = [](float V) { return static_cast<std::int32_t>(std::nearbyint(V)); };
    // Position and size are rounded separately. With left 10.4 and right 20.6 the control gets
    // left 10 and width 10 (from 10.2), so its right edge lies at 20.
    FNonZFControl->SetBounds(px(r.left), px(r.top), px(r.right - r.left), px(r.bottom - r.top));
}

void TzfNonZFLayout::DoVisibleTimer(TObject*) { CheckParentVisible(); }

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfLayouts(TClassRegistry& ARegistry)
{
    auto layout = ARegistry.AddClass<TzfLayout, TzfVisualObject>(u"TzfLayout", u"Layout");
    // Has to agree with the SetHitTest(false) in the constructor; TzfSplitLayout below does the
    // same.
    layout.Override<bool>(u"HitTest").Default(false);

    using SL = TzfScaledLayout;
    auto scaled = ARegistry.AddClass<SL, TzfVisualObject>(u"TzfScaledLayout", u"Layout");
    scaled.Property(u"OriginalWidth", &SL::OriginalWidth, &SL::SetOriginalWidth);
    scaled.Property(u"OriginalHeight", &SL::OriginalHeight, &SL::SetOriginalHeight);

    using G = TzfGridLayout;
    auto grid = ARegistry.AddClass<G, TzfVisualObject>(u"TzfGridLayout", u"Layout");
    grid.Property(u"ItemHeight", &G::ItemHeight, &G::SetItemHeight).NoDefault();
    grid.Property(u"ItemWidth", &G::ItemWidth, &G::SetItemWidth).NoDefault();
    grid.Property(u"Orientation", &G::Orientation, &G::SetOrientation, TzfOrientationInfo()).NoDefault();

    auto split = ARegistry.AddClass<TzfSplitLayout, TzfVisualObject>(u"TzfSplitLayout", u"Layout");
    split.Override<bool>(u"HitTest").Default(false);

    auto host = ARegistry.AddClass<TzfNonZFLayout, TzfLayout>(u"TzfNonZFLayout", u"Layout");
    host.Property(u"NonZFControl", &TzfNonZFLayout::NonZFControl, &TzfNonZFLayout::SetControl);

    // Must run before the Find calls for the scroll boxes below, which look up the classes
    // registered here.
    RegisterZfScrollBoxes(ARegistry);

    RegisterZFObjects(u"Layout", {ARegistry.Find<TzfLayout>(), ARegistry.Find<SL>(), ARegistry.Find<G>(),
                                  ARegistry.Find<TzfSplitLayout>(), ARegistry.Find<TzfNonZFLayout>()});
    RegisterZFObjects(u"Controls", {ARegistry.Find<TzfScrollBox>(), ARegistry.Find<TzfVertScrollBox>(),
                                    ARegistry.Find<TzfFramedScrollBox>(),
                                    ARegistry.Find<TzfFramedVertScrollBox>()});
}
