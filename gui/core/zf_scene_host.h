// zf_scene_host.h - the scene host: the one native window a tree of
// vector-drawn objects lives in. It owns the canvas with its back buffer,
// holds the root objects, collects the rectangles that need redrawing and
// redraws exactly those through the canvas, then copies them to the window.
// Objects reach it only through IzfScene.
//
// Two ways a rectangle reaches the screen:
//  - window mode (the usual one): AddUpdateRect invalidates the rectangle in
//    the window without erasing; the next WM_PAINT reads the window's update
//    region back, draws its rectangles into the back buffer and copies them
//    to the window;
//  - queued mode (a host drawing for an outside owner, or a transparent
//    scene on a form): the rectangle is kept in UpdateRects and a private
//    message is posted; a burst of those messages ends in one Draw.
//
// The window itself is the platform's (zf_scene_host_win.cpp). Natively
// there is no window: no handle is ever allocated, so only Draw and the
// rectangle helpers run there.
//
// Sections: rectangle helpers - the host - registration
#pragma once

#include "framework/controls.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_visual.h"

#include <cstdint>
#include <memory>
#include <vector>

class TClassRegistry;

// The number of live scene hosts.
extern std::int32_t zfSceneCount;

// Posted by a host for queued update rectangles (WM_USER + 123).
constexpr std::uint32_t WM_ADDUPDATERECT = 0x0400 + 123;

// Up to this many rectangles are drawn one by one; more are drawn as their
// bounding box, which costs less than clipping to a long list.
constexpr int kzfMaxSeparateUpdateRects = 20;

// ---------------------------------------------------------------- rectangle helpers

// R rounded outward to whole units: left and top truncated toward zero,
// right and bottom truncated toward zero plus 1.
TzfRect zfRoundUpdateRect(const TzfRect& R);
// Whether R meets the client rectangle (0, 0, AWidth, AHeight); touching
// edges count as meeting.
bool zfUpdateRectMeetsClient(const TzfRect& R, float AWidth, float AHeight);
// More than kzfMaxSeparateUpdateRects rectangles become their bounding box.
void zfMergeUpdateRects(std::vector<TzfRect>& ARects);

// ---------------------------------------------------------------- the host

// A native window handle (an HWND on Windows).
using TzfWindowHandle = TWindowHandle;

// A window control of the framework: it takes its parent window, bounds,
// alignment and visibility from there (a scene on a form is the form's
// child window), and makes its window itself.
class TzfCustomScene : public TCustomControl, public IzfScene {
public:
    // Registers in the scene list, creates the canvas of DefaultCanvasClass
    // (throws EzfNoClass, leaving nothing registered, when no canvas class
    // is set) and takes the size 100 x 100. No window yet.
    explicit TzfCustomScene(TComponent* AOwner);
    ~TzfCustomScene() override;

    // ---- the native window
    // The parent window (ParentWindow, or the parent control's), the
    // handle made on first need and its destruction are the framework
    // control's; without a parent the window is a top-level popup (tools
    // and tests).
    // Moves and sizes the window; with a window, the back buffer follows
    // the size and the first root is laid out again. Adds no rectangle.
    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;
    // Shows or hides the window, making it when needed; once shown, the
    // whole client area is queued for drawing.
    void SetVisible(bool AValue) override;
    // The window's procedure; messages the host does not handle go to the
    // platform's default handling.
    std::intptr_t WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam) override;

    // ---- roots
    int GetCount() const { return static_cast<int>(FChildren.size()); }
    TzfObject* GetChildrenObject(int AIndex) const;
    // Frees every root, first one first.
    void DeleteChildren();
    // The top-most object under an absolute point, the last root first.
    TzfVisualObject* ObjectByPoint(float X, float Y);
    // The first root, when visual, fills the client area whatever its scale.
    void RealignRoot();
    // Forgets every object reference without telling anybody.
    void EmptyObjects();
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;

    // ---- painting
    // Queues the whole client area and draws it at once.
    void UpdateBuffer();
    // Draws the queued rectangles (see the .cpp); empties them in any case.
    virtual void Draw();
    bool Drawing() const { return FDrawing; }
    TzfBrush* Fill() const { return FFill.get(); }
    // Copies ABrush's settings into the host's own brush.
    void SetFill(TzfBrush* ABrush);
    bool Transparency() const { return FTransparency; }
    void SetTransparency(bool AValue);
    bool AnimatedCaret() const { return FAnimatedCaret; }
    void SetAnimatedCaret(bool AValue) { FAnimatedCaret = AValue; }
    TzfControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TzfControl* AValue);
    TzfVisualObject* Selected() const { return FSelected; }
    void SetSelected(TzfVisualObject* AValue);
    TzfVisualObject* Hovered() const { return FHovered; }
    TzfVisualObject* DesignRoot() const { return FDesignRoot; }
    TNotifyEvent OnSelectedChange;

    // ---- design-time switches, streamed as three booleans
    bool DesignSnapToGrid() const { return FDesignSnapToGrid; }
    void SetDesignSnapToGrid(bool AValue) { FDesignSnapToGrid = AValue; }
    bool DesignSnapToLines() const { return FDesignSnapToLines; }
    void SetDesignSnapToLines(bool AValue) { FDesignSnapToLines = AValue; }
    bool DesignSnapGridShow() const { return FDesignSnapGridShow; }
    void SetSnapGridShow(bool AValue);
    float SnapGridSize() const { return FSnapGridSize; }
    // Never below 0.01.
    void SetSnapGridSize(float AValue);
    bool DesignPopupEnabled() const { return FDesignPopupEnabled; }
    void SetDesignPopupEnabled(bool AValue) { FDesignPopupEnabled = AValue; }
    void DefineProperties(TFiler& AFiler) override;

    void Loaded() override;

    // ---- IzfScene
    void AddObject(TzfObject* AObject) override;
    void RemoveObject(TzfObject* AObject) override;
    void BeginUpdate() override { FDisableUpdate = true; }
    void EndUpdate() override;
    void EndUpdateWOInvalidate() override { FDisableUpdate = false; }
    // Moving and resizing the owning form with the mouse belong to the
    // host's input handling, which is not part of this unit yet.
    void BeginDrag() override {}
    void BeginResize() override {}
    void AddUpdateRect(const TzfRect& R) override;
    // Inserting objects is a designer's; no designer exists yet.
    void InsertObject(WideStringView) override {}
    TzfControl* GetActiveControl() override { return FActiveControl; }
    bool GetDisableUpdate() override { return FDisableUpdate; }
    void SetDisableUpdate(bool AValue) override { FDisableUpdate = AValue; }
    bool GetDesignTime() override { return FDesignTime; }
    TzfCanvas* GetCanvas() override { return FCanvas.get(); }
    TzfObject* GetRoot() override { return FChildren.empty() ? nullptr : FChildren.front(); }
    TComponent* GetOwner() override { return Owner(); }
    TComponent* GetComponent() override { return this; }
    TzfResources* GetStyle() override { return FStyle; }
    void SetStyle(TzfResources* AValue) override;
    bool GetTransparency() override { return FTransparency; }
    void UpdateResource() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    TzfVisualObject* GetSelected() override { return FSelected; }
    TzfVisualObject* GetDesignPlaceObject() override { return FDesignPlaceObject; }
    int GetUpdateRectsCount() override { return static_cast<int>(FUpdateRects.size()); }
    TzfRect GetUpdateRect(int AIndex) override { return FUpdateRects[static_cast<size_t>(AIndex)]; }
    void SetCaptured(TzfVisualObject* AValue) override;
    TzfVisualObject* GetCaptured() override { return FCaptured; }
    // Tells the object losing the focus, then the one gaining it.
    void SetFocused(TzfVisualObject* AValue) override;
    TzfVisualObject* GetFocused() override { return FFocused; }
    void SetDesignRoot(TzfVisualObject* AValue) override { FDesignRoot = AValue; }
    TzfPoint GetMousePos() override { return FMousePos; }
    TzfPoint LocalToScreen(const TzfPoint& P) override;
    // Platform drags and design selection come with the host's input
    // handling and the designer.
    void BeginVCLDrag(TObject*) override {}
    void DoDesignSelect(TObject*) override {}
    bool GetAnimatedCaret() override { return FAnimatedCaret; }

protected:
    // ---- hooks of the transparent scenes and of embedding
    // Whether the parent window is a form's. There is no form class in the
    // framework yet, so a host never sits directly on one; transparency
    // then only clears the background to transparent.
    virtual bool ParentIsForm() const { return false; }
    // Paints the parent's look into the back buffer under a see-through
    // child scene without a fill of its own, clipped to the update
    // rectangles; the base paints nothing.
    virtual void PaintParentBackground(TzfDC ADC);
    // Pushes the whole buffer to a layered form; the base pushes nothing.
    virtual void UpdateLayer() {}
    // With a callback the host draws for an outside owner: rectangles are
    // queued and each Draw ends by calling it instead of copying.
    // The buffer takes the host's size at once: there may never be a window
    // to size it.
    void SetEmbeddedCallback(TNotifyEvent ACallback);
    bool Embedded() const { return static_cast<bool>(FEmbeddedCallback); }

    // The window's device context that Draw copies to; set only while a
    // WM_PAINT is handled.
    TzfDC TargetDC() const { return FTargetDC; }
    // Replaces the queued rectangles (WM_PAINT's region, UpdateBuffer).
    void SetUpdateRects(std::vector<TzfRect> ARects) { FUpdateRects = std::move(ARects); }
    // Clears the queue and queues the whole client area.
    void QueueWholeClient();

private:
    // ---- platform side (zf_scene_host_win.cpp, zf_scene_host_posix.cpp)
    void CreateWnd() override;
    void DestroyWnd() override;
    void PlatformSetBounds();
    void PlatformShow(bool AValue);
    // Without erasing; nullptr invalidates the whole window.
    void PlatformInvalidate(const TzfRect* R);
    void PlatformPostAddUpdateRect();
    void PlatformSetCapture(bool AValue);
    TzfPoint PlatformClientToScreen(std::int32_t X, std::int32_t Y);
    // The message handlers.
    void WMPaint();
    void WMAddUpdateRect();
    // Follows a size the window took from outside (its parent's layout).
    void WindowResized(std::int32_t AWidth, std::int32_t AHeight) override;

    void CreateHandle() override;
    void FillChanged(TObject* ASender);
    void DoShowTimer(TObject* ASender);
    bool Destroying() const { return HasState(csDestroying); }
    bool Loading() const { return HasState(csLoading); }
    void DrawBackground();
    void PaintRoot(TzfVisualObject& ARoot);
    void PaintRoots();
    void FlushUpdateRects();

    std::unique_ptr<TzfCanvas> FCanvas;
    bool FDisableUpdate = false;
    std::vector<TzfObject*> FChildren;
    TzfVisualObject* FDesignRoot = nullptr;
    TzfVisualObject* FSelected = nullptr;
    TzfVisualObject* FCaptured = nullptr;
    TzfVisualObject* FHovered = nullptr;
    TzfVisualObject* FFocused = nullptr;
    TzfVisualObject* FDesignPlaceObject = nullptr;
    TzfPoint FMousePos;
    bool FDesignTime = false;
    std::unique_ptr<TzfBrush> FFill;
    bool FTransparency = false;
    bool FDesignSnapToGrid = false;
    bool FDesignSnapToLines = true;
    bool FDesignSnapGridShow = false;
    float FSnapGridSize = 1.0f;
    bool FDesignPopupEnabled = true;
    bool FDrawing = false;
    TNotifyEvent FEmbeddedCallback;
    TzfTimer* FShowTimer = nullptr; // owned through the component tree
    TzfResources* FStyle = nullptr;
    TzfControl* FActiveControl = nullptr;
    bool FAnimatedCaret = true;
    std::vector<TzfRect> FUpdateRects;

    TzfDC FTargetDC = nullptr;
};

// The class that forms place: the host with its properties published.
class TzfScene : public TzfCustomScene {
public:
    explicit TzfScene(TComponent* AOwner) : TzfCustomScene(AOwner) {}
};

// ---------------------------------------------------------------- registration

// TzfCustomScene and TzfScene with their published properties.
void RegisterZfSceneHost(TClassRegistry& ARegistry);
