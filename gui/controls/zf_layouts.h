// zf_layouts.h - the containers of the GUI library: the invisible layout,
// the scaling layout, the grid, the split layout, the host of a framework
// window control, and the scroll boxes with their inner content.
//
// The scroll box drives the scroll bars of its style through the class
// registry (the bar class "TzfScrollBar" and its published Value, Max,
// ViewportSize, SmallChange and OnChange), so it binds whatever bar class
// the registry holds under that name.
//
// [SECTION] Layouts
// [SECTION] The framework control host
// [SECTION] Scroll boxes
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene_visual.h"

#include <cstdint>

class TControl;
class TzfFloatAnimation;
class TzfTimer;

enum class TzfOrientation : std::uint8_t { zfHorizontal, zfVertical };
const TEnumInfo& TzfOrientationInfo();

// ---------------------------------------------------------------- [SECTION] Layouts

// An invisible frame for rows and groups: no hit test, nothing drawn but the
// dashed design-time frame.
class TzfLayout : public TzfVisualObject {
public:
    explicit TzfLayout(TComponent* AOwner);
    ~TzfLayout() override;
    void Paint() override;
};

// Keeps the size it was designed at (OriginalWidth, OriginalHeight) and, at
// run time, stretches its children to its current size.
class TzfScaledLayout : public TzfVisualObject {
public:
    explicit TzfScaledLayout(TComponent* AOwner);
    ~TzfScaledLayout() override;

    float OriginalWidth() const { return FOriginalWidth; }
    // A value below 1 becomes 1.
    void SetOriginalWidth(float AValue);
    float OriginalHeight() const { return FOriginalHeight; }
    void SetOriginalHeight(float AValue);

    void SetHeight(float AValue) override;
    void SetWidth(float AValue) override;
    TzfMatrix GetChildrenMatrix() override;
    void Paint() override;
    void Realign() override;

private:
    float FOriginalWidth;
    float FOriginalHeight;
};

// Places every visual child in a cell of ItemWidth x ItemHeight, row by row
// (zfHorizontal) or column by column (zfVertical), inside its Margins.
class TzfGridLayout : public TzfVisualObject {
public:
    explicit TzfGridLayout(TComponent* AOwner);

    float ItemWidth() const { return FItemWidth; }
    void SetItemWidth(float AValue);
    float ItemHeight() const { return FItemHeight; }
    void SetItemHeight(float AValue);
    TzfOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TzfOrientation AValue);

    void Realign() override;

private:
    float FItemWidth = 64;
    float FItemHeight = 64;
    TzfOrientation FOrientation = TzfOrientation::zfHorizontal;
};

// A plain container without hit test and without an arrangement of its own.
class TzfSplitLayout : public TzfVisualObject {
public:
    explicit TzfSplitLayout(TComponent* AOwner);
    ~TzfSplitLayout() override;
};

// ---------------------------------------------------------------- [SECTION] The framework control host

// Keeps a framework window control (not owned) on the layout's absolute
// rectangle, in whole pixels, and visible exactly while the layout and its
// ancestors are; a timer checks every 100 ms while the control is shown.
class TzfNonZFLayout : public TzfLayout {
public:
    explicit TzfNonZFLayout(TComponent* AOwner);
    ~TzfNonZFLayout() override;

    TControl* NonZFControl() const { return FNonZFControl; }
    // Ignored for the control held now, and while the scene's own window is
    // the one held.
    void SetControl(TControl* AValue);
    TzfTimer* VisibleTimer() const { return FVisibleTimer; }

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    bool CheckParentVisible() override;
    void Realign() override;

    // The timer's tick.
    void DoVisibleTimer(TObject* ASender);

private:
    TControl* FNonZFControl = nullptr;
    TzfTimer* FVisibleTimer = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Scroll boxes

class TzfScrollBox;

// The container of a scroll box's children: it covers the whole scrollable
// extent and clips painting and hit testing to the visible window.
class TzfScrollContent : public TzfContent {
public:
    explicit TzfScrollContent(TComponent* AOwner);

    TzfRect GetClipRect() override;
    void Paint() override;
    void PaintChildren() override;
    // Those the box says are in sight.
    void PaintedChildren(int& AFirst, int& ALast) override;
    TzfVisualObject* ObjectByPoint(float X, float Y) override;
    // Passes the rows by while a list or a tree looks its style up.
    void ApplyResource() override;
    // Any child's new size changes the extent.
    bool RealignsOnEveryChildSize() const override { return true; }

private:
    // The parent when it is a scroll box with a bound content part.
    TzfScrollBox* Box() const;
};

// A control whose children live in Content and scroll under the viewport
// part "content" of its style, with the bars "vscrollbar" and "hscrollbar"
// (or the small ones), the wheel, and optional dragging with coasting.
class TzfScrollBox : public TzfControl {
public:
    explicit TzfScrollBox(TComponent* AOwner);
    ~TzfScrollBox() override;

    // ---- published, in order
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool AValue) { FAutoHide = AValue; }
    bool Animated() const { return FAnimated; }
    void SetAnimated(bool AValue) { FAnimated = AValue; }
    bool DisableMouseWheel() const { return FDisableMouseWheel; }
    void SetDisableMouseWheel(bool AValue) { FDisableMouseWheel = AValue; }
    bool MouseTracking() const { return FMouseTracking; }
    void SetMouseTracking(bool AValue) { FMouseTracking = AValue; }
    bool ShowScrollBars() const { return FShowScrollBars; }
    void SetShowScrollBars(bool AValue);
    bool ShowHScrollBar() const { return FShowHScrollBar; }
    void SetShowHScrollBar(bool AValue);
    bool ShowVScrollBar() const { return FShowVScrollBar; }
    void SetShowVScrollBar(bool AValue);
    bool ShowSizeGrip() const { return FShowSizeGrip; }
    void SetShowSizeGrip(bool AValue);
    bool UseSmallScrollBars() const { return FUseSmallScrollBars; }
    void SetUseSmallScrollBars(bool AValue);

    // ---- state
    TzfScrollContent* Content() const { return FContent; }
    // Links into the applied style; nullptr without one.
    TzfVisualObject* HScrollBar() const { return FHScrollBar; }
    TzfVisualObject* VScrollBar() const { return FVScrollBar; }
    TzfVisualObject* ContentLayout() const { return FContentLayout; }
    TzfFloatAnimation* HScrollAni() const { return FHScrollAni; }
    TzfFloatAnimation* VScrollAni() const { return FVScrollAni; }
    // The last values of the horizontal and the vertical bar.
    TzfPoint ScrollPos() const { return FScrollPos; }
    int UpdateCount() const { return FUpdateCount; }
    // The movement of the last step of a drag with MouseTracking.
    TzfPoint TrackVelocity() const { return FVelocity; }

    // ---- operations
    // Moves the content by (dx, dy): the visible bars' values go the other
    // way.
    void ScrollTo(float Dx, float Dy);
    void Centre();
    // A fresh content object (owned by the box, not stored, locked, no hit
    // test) in place of the link to the old one, as the constructor makes.
    void CreateContent();
    void InViewRect(const TzfRect& R);

    // A bar's Value, Max, ViewportSize and SmallChange through the registry;
    // 0 for a bar without them.
    static float BarValue(TzfVisualObject* ABar, WideStringView AProperty = u"Value");
    static void SetBarValue(TzfVisualObject* ABar, float AValue, WideStringView AProperty = u"Value");
    // Whether AObject is a scroll bar (the registered class "TzfScrollBar" or
    // one below it).
    static bool IsScrollBar(TzfObject* AObject);

    void DefineProperties(TFiler& AFiler) override;
    void Loaded() override;
    void AddObject(TzfObject* AObject) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled) override;
    void Realign() override;

    // ---- hooks, in slot order
    virtual void HScrollChange(TObject* ASender);
    virtual void VScrollChange(TObject* ASender);
    // The scrollable extent in Content's coordinates.
    virtual TzfRect GetContentBounds();
    // Draws into the visible window of Content before its children.
    virtual void ContentPaint(TzfCanvas& ACanvas, const TzfRect& ARect);
    // Narrows the content's children a paint walks (AFirst to ALast, by
    // place) to those that may be in sight; all of them here.
    virtual void ChildrenInSight(int& AFirst, int& ALast) { (void)AFirst; (void)ALast; }
    virtual void RealignContent(const TzfRect& R);
    virtual void BeginUpdate();
    virtual void EndUpdate();

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    void BindBar(TzfVisualObject*& ALink, WideStringView APart, bool AVertical);
    void HideBar(WideStringView APart);
    void LayoutPass();
    void FollowBar(bool AVertical);
    TzfFloatAnimation* ScrollAni(bool AVertical);
    // Starts the bar's animation from its value towards ATarget.
    void AnimateBar(bool AVertical, float ATarget);
    void StopAnimations();

    bool FAutoHide = true;
    bool FDisableMouseWheel = false;
    bool FTracking = false;
    TzfFloatAnimation* FHScrollAni = nullptr;
    TzfFloatAnimation* FVScrollAni = nullptr;
    bool FAnimated = true;
    bool FShowScrollBars = true;
    bool FShowHScrollBar = true;
    bool FShowVScrollBar = true;
    bool FShowSizeGrip = false;
    bool FMouseTracking = false;
    bool FUseSmallScrollBars = false;
    TzfPoint FScrollPos{};
    std::int32_t FUpdateCount = 0;
    TzfScrollContent* FContent = nullptr;
    TzfVisualObject* FHScrollBar = nullptr;
    TzfVisualObject* FVScrollBar = nullptr;
    TzfVisualObject* FContentLayout = nullptr;
    TzfPoint FDownPos{};
    TzfPoint FVelocity{};
    TzfPoint FLastPos{};
};

// Content as wide as the viewport: no horizontal scrolling for content
// aligned to its width. Style "scrollboxstyle".
class TzfVertScrollBox : public TzfScrollBox {
public:
    explicit TzfVertScrollBox(TComponent* AOwner);
    TzfRect GetContentBounds() override;
};

// Its style is "framedscrollboxstyle" by its class name.
class TzfFramedScrollBox : public TzfScrollBox {
public:
    using TzfScrollBox::TzfScrollBox;
};

class TzfFramedVertScrollBox : public TzfVertScrollBox {
public:
    explicit TzfFramedVertScrollBox(TComponent* AOwner);
};

// ---------------------------------------------------------------- [SECTION] Registration

// "Layout": the five layouts; "Controls": the four scroll boxes. After
// RegisterZfScene and RegisterZfAni.
void RegisterZfLayouts(TClassRegistry& ARegistry);
