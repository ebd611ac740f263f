// zf_selection.h - the selection frame with its four grips, and the single
// grip point: objects a user drags to move and resize a rectangle (the
// bitmap editor's crop frame) or to place a point.
#pragma once

#include "gui/core/zf_scene.h"

#include <array>
#include <cstdint>

class TClassRegistry;

// A rectangle with a round grip on each corner. Dragging inside moves it,
// dragging a grip resizes it from that corner; both stay within the parent
// while ParentBounds is on and never go below MinSize. OnTrack fires on
// every drag step, OnChange once when the drag ends.
class TzfSelection : public TzfVisualObject {
public:
    // The corners, in the order a press tests their grips.
    enum class TGrip : std::uint8_t { TopLeft, TopRight, BottomRight, BottomLeft };

    explicit TzfSelection(TComponent* AOwner);
    ~TzfSelection() override;

    float GripSize() const { return FGripSize; }
    void SetGripSize(float AValue);           // limited to 1..20
    bool ParentBounds() const { return FParentBounds; }
    void SetParentBounds(bool AValue) { FParentBounds = AValue; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    std::int32_t MinSize() const { return FMinSize; }
    void SetMinSize(std::int32_t AValue);     // 0 or less is stored as 1
    bool Proportional() const { return FProportional; }
    void SetProportional(bool AValue) { FProportional = AValue; }

    // The grip around a corner of the local rectangle, in local coordinates.
    TzfRect GripRect(TGrip AGrip) const;
    // Whether the mouse hovers over the grip (it is drawn red then).
    bool GripHot(TGrip AGrip) const { return FHot[static_cast<int>(AGrip)]; }

    TNotifyEvent OnChange;
    TNotifyEvent OnTrack;

    TzfRect GetAbsoluteRect() override;
    TzfRect GetUpdateRect() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseLeave() override;
    void Paint() override;
    bool pointInObject(float X, float Y) override;

private:
    enum class TDragMode : std::uint8_t { None, Move, TopLeft, BottomLeft, TopRight, BottomRight };

    void DragMove();
    void KeepInsideParent();
    void DragCorner(TDragMode AMode);

    float FGripSize = 3;
    bool FParentBounds = true;
    bool FHideSelection = false;
    std::int32_t FMinSize = 15;
    bool FProportional = false;
    float FRatio = 1;
    TDragMode FDragMode = TDragMode::None;
    std::array<bool, 4> FHot{};
    TzfPoint FDownPos{};
    TzfPoint FMovePos{};
};

// A single draggable grip whose position is its centre: it is drawn and hit
// around its origin and is always 2 x GripSize square.
class TzfSelectionPoint : public TzfVisualObject {
public:
    explicit TzfSelectionPoint(TComponent* AOwner);
    ~TzfSelectionPoint() override;

    float GripSize() const { return FGripSize; }
    void SetGripSize(float AValue);           // limited to 1..20
    bool ParentBounds() const { return FParentBounds; }
    void SetParentBounds(bool AValue) { FParentBounds = AValue; }

    TNotifyEvent OnChange;
    TNotifyEvent OnTrack;

    // The size follows GripSize alone; the value asked for is ignored.
    void SetHeight(float AValue) override;
    void SetWidth(float AValue) override;
    TzfRect GetUpdateRect() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Paint() override;
    bool pointInObject(float X, float Y) override;

private:
    float FGripSize = 3;
    bool FParentBounds = true;
    bool FPressed = false;
};

// An empty frame: it publishes OnChange and OnTrack for its users, never
// fires them itself, and draws nothing.
class TzfDesignFrame : public TzfVisualObject {
public:
    explicit TzfDesignFrame(TComponent* AOwner);
    ~TzfDesignFrame() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnTrack;

    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseLeave() override;
    void Paint() override;
};

// Registers the three classes under "Design".
void RegisterZfSelection(TClassRegistry& ARegistry);
