// zf_layouts_scrollbox.cpp - the scroll boxes: the content that covers the
// whole scrollable extent, the binding of the style's bars and viewport,
// the layout pass that sizes the bars, the wheel, and dragging with
// coasting animations.
//
// The bars are reached through the class registry: the bar class registers
// as "TzfScrollBar" with Value, Max, ViewportSize, SmallChange and OnChange,
// and its Value setter clamps and fires OnChange.
//
// [SECTION] The bars through the registry
// [SECTION] Scroll content
// [SECTION] Scroll box
// [SECTION] Vertical scroll boxes
// [SECTION] Registration

#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_controls_internal.h"

#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_paint.h"

#include <algorithm>
#include <variant>

namespace {

const TPropInfo* BarProperty(TzfVisualObject* ABar, WideStringView AName)
{
    if (!ABar) return nullptr;
    const TClassInfo* c = ClassRegistry().ClassOf(*ABar);
    return c ? c->FindProperty(AName) : nullptr;
}

// Binds the bar's OnChange to the box's published handler of that name. The
// handler is looked up on the scroll box class itself, so that a subclass
// a program does not register binds its bars all the same (the handlers are
// virtual).
void BindBarChange(TzfVisualObject& ABar, TzfScrollBox& ABox, WideStringView AHandler)
{
    const TPropInfo* onChange = BarProperty(&ABar, u"OnChange");
    const TClassInfo* boxClass = ClassRegistry().Find<TzfScrollBox>();
    const TMethodInfo* method = boxClass ? boxClass->FindMethod(AHandler) : nullptr;
    if (!onChange || !method) return;
    TMethod m;
    m.Data = &ABox;
    m.Code = method;
    onChange->Set(ABar, m);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] The bars through the registry

bool TzfScrollBox::IsScrollBar(TzfObject* AObject)
{
    const TClassInfo* bar = ClassRegistry().FindClass(u"TzfScrollBar");
    const TClassInfo* c = AObject ? ClassRegistry().ClassOf(*AObject) : nullptr;
    return bar && c && c->InheritsFrom(bar) && AObject->GetVisual();
}

float TzfScrollBox::BarValue(TzfVisualObject* ABar, WideStringView AProperty)
{
    const TPropInfo* p = BarProperty(ABar, AProperty);
    if (!p) return 0;
    const TPropValue v = p->Get(*ABar);
    if (auto d = std::get_if<double>(&v)) return static_cast<float>(*d);
    if (auto i = std::get_if<std::int32_t>(&v)) return static_cast<float>(*i);
    return 0;
}

void TzfScrollBox::SetBarValue(TzfVisualObject* ABar, float AValue, WideStringView AProperty)
{
    if (const TPropInfo* p = BarProperty(ABar, AProperty)) p->Set(*ABar, static_cast<double>(AValue));
}

// ---------------------------------------------------------------- [SECTION] Scroll content

TzfScrollContent::TzfScrollContent(TComponent* AOwner) : TzfContent(AOwner) { SetClipChildren(true); }

TzfScrollBox* TzfScrollContent::Box() const
{
    auto* box = dynamic_cast<TzfScrollBox*>(Parent());
    return box && box->ContentLayout() ? box : nullptr;
}

// The visible window in the content's own coordinates.
TzfRect TzfScrollContent::GetClipRect()
{
    TzfScrollBox* box = Box();
    if (!box) return TzfContent::GetClipRect();
    TzfVisualObject* layout = box->ContentLayout();
    TzfRect r = zfRect(0, 0, layout->Width(), layout->Height());
    if (box->VScrollBar() && box->VScrollBar()->Enabled()) zfOffsetRect(r, 0, TzfScrollBox::BarValue(box->VScrollBar()));
    if (box->HScrollBar() && box->HScrollBar()->Enabled()) zfOffsetRect(r, TzfScrollBox::BarValue(box->HScrollBar()), 0);
    return r;
}

void TzfScrollContent::Paint()
{
    TzfContent::Paint();
    TzfCanvas* canvas = GetCanvas();
    TzfScrollBox* box = Box();
    if (!canvas || !box) return;
    TzfCanvasStateSaver saver(*canvas);
    canvas->SetMatrix(GetAbsoluteMatrix());
    canvas->IntersectClipRect(GetClipRect());
    box->ContentPaint(*canvas, GetLocalRect());
}

void TzfScrollContent::PaintChildren() { TzfContent::PaintChildren(); }

void TzfScrollContent::PaintedChildren(int& AFirst, int& ALast)
{
    TzfContent::PaintedChildren(AFirst, ALast);
    if (TzfScrollBox* box = Box()) box->ChildrenInSight(AFirst, ALast);
}

// A list box or a tree view looks its style up on every paint (a
// control's BeforePaint) with its rows passed by: each row takes its own
// style before its own first paint. Walking 100,000 rows only for each to
// answer that it is passed by would make every frame of a long list cost as
// much as the rows it holds, not those in sight; a control placed in the
// content among the rows takes its style at its own first paint too.
void TzfScrollContent::ApplyResource()
{
    if (zfRowStylesDeferred() > 0) return;
    TzfContent::ApplyResource();
}

// Parts of the content scrolled out of view cannot be hit.
TzfVisualObject* TzfScrollContent::ObjectByPoint(float X, float Y)
{
    TzfVisualObject* found = TzfContent::ObjectByPoint(X, Y);
    if (!found) return nullptr;
    const TzfPoint p = AbsoluteToLocal(zfPoint(X, Y));
    const TzfRect clip = GetClipRect();
    if (p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom) return found;
    return nullptr;
}

// ---------------------------------------------------------------- [SECTION] Scroll box

TzfScrollBox::TzfScrollBox(TComponent* AOwner) : TzfControl(AOwner)
{
    SetAutoCapture(true);
    CreateContent();
}

void TzfScrollBox::CreateContent()
{
    FContent = new TzfScrollContent(this);
    FContent->SetParent(this);
    FContent->SetStored(false);
    FContent->SetLocked(true);
    FContent->SetHitTest(false);
}

TzfScrollBox::~TzfScrollBox()
{
    // The inherited destruction frees the children, the content among them.
    FContent = nullptr;
}

void TzfScrollBox::DefineProperties(TFiler& AFiler)
{
    // The scroll position is run-time state and is not written.
    TzfControl::DefineProperties(AFiler);
}

void TzfScrollBox::Loaded() { TzfControl::Loaded(); }

void TzfScrollBox::SetShowScrollBars(bool AValue)
{
    if (FShowScrollBars == AValue) return;
    FShowScrollBars = AValue;
    Realign();
}

void TzfScrollBox::SetShowHScrollBar(bool AValue)
{
    if (FShowHScrollBar == AValue) return;
    FShowHScrollBar = AValue;
    Realign();
}

void TzfScrollBox::SetShowVScrollBar(bool AValue)
{
    if (FShowVScrollBar == AValue) return;
    FShowVScrollBar = AValue;
    Realign();
}

void TzfScrollBox::SetShowSizeGrip(bool AValue)
{
    if (FShowSizeGrip == AValue) return;
    FShowSizeGrip = AValue;
    ApplyStyle();
}

void TzfScrollBox::SetUseSmallScrollBars(bool AValue)
{
    if (FUseSmallScrollBars == AValue) return;
    FUseSmallScrollBars = AValue;
    ApplyStyle();
}

// Children go into the content; the content itself, the style, effects and
// animations stay on the box.
void TzfScrollBox::AddObject(TzfObject* AObject)
{
    if (!FContent || AObject == FContent || (AObject && AObject == StyleObject()) ||
        dynamic_cast<TzfEffect*>(AObject) || dynamic_cast<TzfAnimation*>(AObject)) {
        TzfControl::AddObject(AObject);
        return;
    }
    FContent->AddObject(AObject);
}

void TzfScrollBox::ScrollTo(float Dx, float Dy)
{
    if (FVScrollBar && FVScrollBar->Visible()) SetBarValue(FVScrollBar, BarValue(FVScrollBar) - Dy);
    if (FHScrollBar && FHScrollBar->Visible()) SetBarValue(FHScrollBar, BarValue(FHScrollBar) - Dx);
}

void TzfScrollBox::Centre()
{
    for (TzfVisualObject* bar : {FVScrollBar, FHScrollBar})
        if (bar && bar->Visible()) SetBarValue(bar, (BarValue(bar, u"Max") - BarValue(bar, u"ViewportSize")) / 2);
}

void TzfScrollBox::InViewRect(const TzfRect&) {}

// ---- style

void TzfScrollBox::BindBar(TzfVisualObject*& ALink, WideStringView APart, bool AVertical)
{
    TzfObject* part = FindResource(APart);
    if (!IsScrollBar(part)) return;
    ALink = part->GetVisual();
    BindBarChange(*ALink, *this, AVertical ? u"VScrollChange" : u"HScrollChange");
    ALink->SetLocked(true);
    if (ALink->Tag() == 0) ALink->SetTag(static_cast<std::int32_t>(ALink->Align()));
}

void TzfScrollBox::HideBar(WideStringView APart)
{
    if (TzfObject* part = FindResource(APart); part && part->GetVisual()) part->GetVisual()->SetVisible(false);
}

void TzfScrollBox::ApplyStyle()
{
    TzfControl::ApplyStyle();
    if (TzfObject* grip = FindResource(u"sizegrip"); grip && grip->GetVisual())
        grip->GetVisual()->SetVisible(FShowSizeGrip);
    FVScrollBar = nullptr;
    FHScrollBar = nullptr;
    if (FUseSmallScrollBars) {
        BindBar(FVScrollBar, u"vsmallscrollbar", true);
        BindBar(FHScrollBar, u"hsmallscrollbar", false);
        HideBar(u"vscrollbar");
        HideBar(u"hscrollbar");
    }
    if (!FUseSmallScrollBars || !FVScrollBar || !FHScrollBar) {
        FVScrollBar = nullptr;
        FHScrollBar = nullptr;
        BindBar(FVScrollBar, u"vscrollbar", true);
        BindBar(FHScrollBar, u"hscrollbar", false);
        HideBar(u"vsmallscrollbar");
        HideBar(u"hsmallscrollbar");
    }
    if (TzfObject* content = FindResource(u"content"); content && content->GetVisual())
        FContentLayout = content->GetVisual();
    Realign();
    // The old animations were children of the old style's bars.
    FHScrollAni = nullptr;
    FVScrollAni = nullptr;
}

void TzfScrollBox::FreeStyle()
{
    TzfControl::FreeStyle();
    FContentLayout = nullptr;
    FHScrollBar = nullptr;
    FVScrollBar = nullptr;
    // They are children of the bars about to be freed.
    FHScrollAni = nullptr;
    FVScrollAni = nullptr;
}

// ---- extent and layout

TzfRect TzfScrollBox::GetContentBounds()
{
    TzfRect r = zfRect(0, 0, Width(), Height());
    if (!FContent || !FContentLayout) return r;
    r = zfRect(0, 0, FContentLayout->Width(), FContentLayout->Height());
    for (int i = 0; i < FContent->GetChildrenCount(); ++i) {
        TzfVisualObject* child = FContent->GetChild(i)->GetVisual();
        if (child && child->Visible()) r = zfUnionRect(r, child->GetParentedRect());
    }
    return r;
}

void TzfScrollBox::ContentPaint(TzfCanvas&, const TzfRect&) {}

void TzfScrollBox::RealignContent(const TzfRect& R)
{
    if (!FContent || !FContentLayout) return;
    FContent->SetBounds(R.left, R.top, zfRectWidth(R), zfRectHeight(R));
    FContent->RecalcUpdateRect();
}

void TzfScrollBox::BeginUpdate()
{
    ++FUpdateCount;
    if (FUpdateCount > 0) DisableAlign();
}

// An EndUpdate without its BeginUpdate is ignored: a count below zero
// would leave every later bracket without effect.
void TzfScrollBox::EndUpdate()
{
    if (FUpdateCount <= 0) return;
    --FUpdateCount;
    if (FUpdateCount == 0) {
        EnableAlign();
        Realign();
    }
}

void TzfScrollBox::Realign()
{
    if (HasState(csDestroying)) return;
    TzfControl::Realign();
    if (HasState(csLoading) || !FContentLayout || AlignDisabled()) return;
    DisableAlign();
    try {
        const float width = FContentLayout->Width(), height = FContentLayout->Height();
        LayoutPass();
        // The bars appearing or disappearing resized the viewport.
        if (FContentLayout && (FContentLayout->Width() != width || FContentLayout->Height() != height)) LayoutPass();
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TzfScrollBox::LayoutPass()
{
    TzfRect r = GetContentBounds();
    if (zfRectWidth(r) * zfRectHeight(r) == 0) return;
    zfOffsetRect(r, FContentLayout->Position()->X(), FContentLayout->Position()->Y());
    if (FHScrollBar && FHScrollBar->Enabled()) zfOffsetRect(r, -FScrollPos.x, 0);
    if (FVScrollBar && FVScrollBar->Enabled()) zfOffsetRect(r, 0, -FScrollPos.y);
    RealignContent(r);

    const float extentW = zfRectWidth(r), extentH = zfRectHeight(r);
    const bool showV = FShowScrollBars && FShowVScrollBar;
    const bool showH = FShowScrollBars && FShowHScrollBar;
    const auto tagAlign = [](TzfVisualObject* ABar) { return static_cast<TzfAlign>(ABar->Tag()); };
    const auto state = [this](TzfVisualObject* ABar, bool AEnabled) {
        ABar->SetEnabled(AEnabled);
        if (FAutoHide) ABar->SetVisible(AEnabled);
    };
    // Shown bars take their alignment back; hidden ones leave the box's area.
    const auto place = [&](TzfVisualObject* ABar, bool AShown, float AHiddenY) {
        ABar->SetOpacity(AShown ? 1 : 0);
        ABar->SetAlign(AShown ? tagAlign(ABar) : TzfAlign::vaNone);
        if (!AShown) ABar->Position()->SetY(AHiddenY);
    };

    // A shown size grip keeps its corner: the vertical bar stops above it
    // and the horizontal one before it.
    TzfObject* gripPart = FShowSizeGrip ? FindResource(u"sizegrip") : nullptr;
    const float grip = gripPart && gripPart->GetVisual() ? gripPart->GetVisual()->Height() : 0;
    const auto hRight = [&] {
        const float v = showV && FVScrollBar && FVScrollBar->Enabled() ? FVScrollBar->Width() : 0;
        return std::max(v, grip);
    };

    TzfVisualObject* layoutParent = FContentLayout->Parent() ? FContentLayout->Parent()->GetVisual() : nullptr;
    if (layoutParent) layoutParent->DisableAlign();
    if (FVScrollBar) {
        state(FVScrollBar, extentH > FContentLayout->Height());
        FVScrollBar->Padding()->SetBottom(grip);
        place(FVScrollBar, showV, Width() + 100);
    }
    if (FHScrollBar) {
        state(FHScrollBar, extentW > FContentLayout->Width());
        place(FHScrollBar, showH, Height() + 100);
        if (showH) FHScrollBar->Padding()->SetRight(hRight());
    }
    if (layoutParent) {
        layoutParent->EnableAlign();
        layoutParent->Realign();
    }
    if (!FContentLayout) return;

    // A visible bar spans the extent over the viewport; a hidden one rests at 0.
    const auto size = [](TzfVisualObject* ABar, float AExtent, float AViewport, float AValue) {
        if (!ABar->Visible()) {
            SetBarValue(ABar, 0);
            return;
        }
        SetBarValue(ABar, AExtent, u"Max");
        SetBarValue(ABar, AViewport, u"ViewportSize");
        SetBarValue(ABar, BarValue(ABar, u"ViewportSize") / 5, u"SmallChange");
        SetBarValue(ABar, AValue);
    };
    if (TzfVisualObject* bar = FVScrollBar) {
        state(bar, extentH > FContentLayout->Height());
        if (showV) bar->SetHitTest(true);
        place(bar, showV, Width() + 100);
        bar->BringToFront();
        size(bar, extentH, FContentLayout->Height(), FScrollPos.y);
    }
    if (TzfVisualObject* bar = FHScrollBar) {
        bar->Padding()->SetRight(0);
        state(bar, extentW > FContentLayout->Width());
        place(bar, showH, Height() + 100);
        if (showH) bar->Padding()->SetRight(hRight());
        bar->BringToFront();
        size(bar, extentW, FContentLayout->Width(), FContentLayout->Position()->X() - FContent->Position()->X());
    }
}

// ---- following the bars

// The content moves opposite to the bar's value, which is remembered for the
// next realignment.
void TzfScrollBox::FollowBar(bool AVertical)
{
    if (!FContentLayout || !FContent) return;
    TzfVisualObject* bar = AVertical ? FVScrollBar : FHScrollBar;
    const float value = BarValue(bar);
    const float shown = bar && bar->Visible() ? value : 0;
    if (AVertical) {
        FContent->Position()->SetY(FContentLayout->Position()->Y() - shown);
        FScrollPos.y = value;
    } else {
        FContent->Position()->SetX(FContentLayout->Position()->X() - shown);
        FScrollPos.x = value;
    }
}

void TzfScrollBox::HScrollChange(TObject*) { FollowBar(false); }

void TzfScrollBox::VScrollChange(TObject*) { FollowBar(true); }

// ---- wheel, dragging and coasting

TzfFloatAnimation* TzfScrollBox::ScrollAni(bool AVertical)
{
    TzfFloatAnimation*& ani = AVertical ? FVScrollAni : FHScrollAni;
    TzfVisualObject* bar = AVertical ? FVScrollBar : FHScrollBar;
    if (!ani && bar) {
        ani = new TzfFloatAnimation(this);
        ani->SetParent(bar);
        ani->SetAnimationType(TzfAnimationType::zfAnimationOut);
        ani->SetInterpolation(TzfInterpolationType::zfInterpolationQuadratic);
        ani->SetDuration(0.7f);
        ani->SetPropertyName(u"Value");
        ani->SetStartFromCurrent(true);
    }
    return ani;
}

void TzfScrollBox::AnimateBar(bool AVertical, float ATarget)
{
    TzfFloatAnimation* ani = ScrollAni(AVertical);
    if (!ani) return;
    if (ani->Running()) ani->StopAtCurrent();
    ani->SetStopValue(ATarget);
    ani->Start();
}

void TzfScrollBox::StopAnimations()
{
    for (TzfFloatAnimation* ani : {FVScrollAni, FHScrollAni})
        if (ani && ani->Running()) ani->StopAtCurrent();
}

void TzfScrollBox::MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled)
{
    TzfControl::MouseWheel(AShift, AWheelDelta, AHandled);
    const float k = AWheelDelta / 120.0f;
    for (const bool vertical : {true, false}) {
        TzfVisualObject* bar = vertical ? FVScrollBar : FHScrollBar;
        if (AHandled || FDisableMouseWheel || !bar || !bar->Visible()) continue;
        // A notch while the content still glides adds to where the glide
        // was going, so quick notches lose none of their way; the target
        // stays inside the range, or a turn of the wheel would first have
        // to unwind the way beyond it.
        float from = BarValue(bar);
        if (TzfFloatAnimation* ani = vertical ? FVScrollAni : FHScrollAni; FAnimated && ani && ani->Running())
            from = ani->StopValue();
        const float low = BarValue(bar, u"Min");
        const float high = std::max(low, BarValue(bar, u"Max") - BarValue(bar, u"ViewportSize"));
        const float target = std::clamp(from - 3 * BarValue(bar, u"SmallChange") * k, low, high);
        if (FAnimated)
            AnimateBar(vertical, target);
        else
            SetBarValue(bar, target);
        AHandled = true;
    }
}

void TzfScrollBox::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (!FMouseTracking || AButton != TMouseButton::mbLeft) return;
    FVelocity = zfPoint(0, 0);
    FDownPos = zfPoint(X, Y);
    FLastPos = FDownPos;
    FTracking = true;
    StopAnimations();
}

void TzfScrollBox::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!FMouseTracking || !FTracking) return;
    if (FVScrollBar && FVScrollBar->Visible()) {
        SetBarValue(FVScrollBar, BarValue(FVScrollBar) - (Y - FLastPos.y));
        FVelocity.y = Y - FLastPos.y;
    }
    if (FHScrollBar && FHScrollBar->Visible()) {
        SetBarValue(FHScrollBar, BarValue(FHScrollBar) - (X - FLastPos.x));
        FVelocity.x = X - FLastPos.x;
    }
    FLastPos = zfPoint(X, Y);
}

void TzfScrollBox::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (!FMouseTracking || !FTracking) return;
    FTracking = false;
    if (!FAnimated || (FVelocity.x == 0 && FVelocity.y == 0)) return;
    // The content coasts on by seven times the last movement.
    if (FVScrollBar && FVScrollBar->Visible()) AnimateBar(true, BarValue(FVScrollBar) - 7 * FVelocity.y);
    if (FHScrollBar && FHScrollBar->Visible()) AnimateBar(false, BarValue(FHScrollBar) - 7 * FVelocity.x);
}

// ---------------------------------------------------------------- [SECTION] Vertical scroll boxes

TzfVertScrollBox::TzfVertScrollBox(TComponent* AOwner) : TzfScrollBox(AOwner) { SetResource(u"scrollboxstyle"); }

TzfRect TzfVertScrollBox::GetContentBounds()
{
    if (Content() && ContentLayout()) Content()->SetWidth(ContentLayout()->Width());
    return TzfScrollBox::GetContentBounds();
}

TzfFramedVertScrollBox::TzfFramedVertScrollBox(TComponent* AOwner) : TzfVertScrollBox(AOwner)
{
    SetResource(u"framedscrollboxstyle");
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfScrollBoxes(TClassRegistry& ARegistry)
{
    using B = TzfScrollBox;
    auto box = ARegistry.AddClass<B, TzfControl>(u"TzfScrollBox", u"Controls");
    box.Property(u"AutoHide", &B::AutoHide, &B::SetAutoHide).Default(true);
    box.Property(u"Animated", &B::Animated, &B::SetAnimated).Default(true);
    box.Property(u"DisableMouseWheel", &B::DisableMouseWheel, &B::SetDisableMouseWheel).Default(false);
    box.Property(u"MouseTracking", &B::MouseTracking, &B::SetMouseTracking).Default(false);
    box.Property(u"ShowScrollBars", &B::ShowScrollBars, &B::SetShowScrollBars).Default(true);
    box.Property(u"ShowHScrollBar", &B::ShowHScrollBar, &B::SetShowHScrollBar).Default(true);
    box.Property(u"ShowVScrollBar", &B::ShowVScrollBar, &B::SetShowVScrollBar).Default(true);
    box.Property(u"ShowSizeGrip", &B::ShowSizeGrip, &B::SetShowSizeGrip).Default(false);
    box.Property(u"UseSmallScrollBars", &B::UseSmallScrollBars, &B::SetUseSmallScrollBars).Default(false);
    // The bars' change events bind to these by name.
    box.Method(u"HScrollChange", &B::HScrollChange);
    box.Method(u"VScrollChange", &B::VScrollChange);

    ARegistry.AddClass<TzfVertScrollBox, B>(u"TzfVertScrollBox", u"Controls");
    ARegistry.AddClass<TzfFramedScrollBox, B>(u"TzfFramedScrollBox", u"Controls");
    ARegistry.AddClass<TzfFramedVertScrollBox, TzfVertScrollBox>(u"TzfFramedVertScrollBox", u"Controls");
}
