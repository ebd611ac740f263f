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
// Input (zf_scene_host_input.cpp): the window's mouse, wheel, key,
// character and input-method messages reach the object under the mouse,
// the captured object or the focused one; a press on an empty part of the
// scene moves the top-level window it sits in, a press on a size grip
// resizes it. Drag and drop: files and text dragged in through OLE, and
// objects dragged between scenes, reach the object under the point. A host
// may also draw for an outside owner without a window of its own
// (CreateEmbedded), and a frame object shows another host's root.
//
// Exceptions raised by handlers reached from the platform (the window
// procedure, the drop target) stop at that boundary and go to the
// application's exception display.
//
// [SECTION] Rectangle helpers
// [SECTION] The design-time side
// [SECTION] Design handles
// [SECTION] The host
// [SECTION] The frame
// [SECTION] Registration
#pragma once

#include "framework/controls.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_visual.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TClassRegistry;
class TzfCustomScene;
class TzfFrame;

// The number of live scene hosts.
extern std::int32_t zfSceneCount;

// Posted by a host for queued update rectangles (WM_USER + 123).
constexpr std::uint32_t WM_ADDUPDATERECT = 0x0400 + 123;

// Up to this many rectangles are drawn one by one; more are drawn as their
// bounding box, which costs less than clipping to a long list.
constexpr int kzfMaxSeparateUpdateRects = 20;

// ---------------------------------------------------------------- [SECTION] Rectangle helpers

// R rounded outward to whole units: left and top truncated toward zero,
// right and bottom truncated toward zero plus 1.
TzfRect zfRoundUpdateRect(const TzfRect& R);
// Whether R meets the client rectangle (0, 0, AWidth, AHeight); touching
// edges count as meeting.
bool zfUpdateRectMeetsClient(const TzfRect& R, float AWidth, float AHeight);
// More than kzfMaxSeparateUpdateRects rectangles become their bounding box.
void zfMergeUpdateRects(std::vector<TzfRect>& ARects);

// Escape, Enter, the arrows, Home, End and the numeric pad's plus and
// minus: keys the root is offered (DialogKey) before the focused object.
bool zfIsSceneDialogKey(TKeyCode AKey);
// The object Tab (or Shift+Tab, ABackwards) moves the focus to from
// AFocused, along ARoot's tab order taken recursively: the first object
// after it (before it) that is visible and enabled with its ancestors and
// can take the focus, coming round the end (the start) of the list, with
// AFocused itself last. Nothing focused starts at the first (the last)
// entry. nullptr when there is no such object.
TzfVisualObject* zfNextTabStop(TzfVisualObject& ARoot, TzfVisualObject* AFocused, bool ABackwards);
// Keys go only to an object that is visible and enabled up its parents
// and in the scene. When AScene's focused object no longer is (it or a
// parent was hidden or disabled, or it was taken out of the scene), the
// focus moves on along the tab order, or goes when nothing
// takes it; true when it had to move.
bool zfFocusLeavesUnseen(IzfScene& AScene);
// What an object of AScene hidden or disabled (itself or a parent), or
// AScene's window hidden, disabled or minimized, leaves behind: the
// keyboard focus moves on from an object no longer seen or usable
// (zfFocusLeavesUnseen); the mouse capture goes from an object that can no
// longer take input, so a held repeating button or scroll groove stops and
// the window lets go of the mouse; and the drop-downs placed at it close
// once the messages now waiting are handled, taking their keyboard with
// them.
void zfInputLeavesUnseen(IzfScene& AScene);

// ---------------------------------------------------------------- [SECTION] The design-time side

// What the design-time library adds to a host at design time: the design
// popup and its commands (inserting, deleting, loading, copying and pasting
// objects, editing styles and the tab order, the grid switches). The
// library's start-up installs it; without it a right click at design time
// opens nothing. Nothing of it runs at run time.
class TzfSceneDesignMode {
public:
    virtual ~TzfSceneDesignMode() = default;
    virtual void OpenDesignPopup(TzfCustomScene& AScene) = 0;
    virtual void CopyElement(TzfCustomScene& AScene) = 0;
    virtual void PasteElement(TzfCustomScene& AScene) = 0;
};
// The installed design mode; nullptr unless the design-time library started.
extern TzfSceneDesignMode* zfSceneDesignMode;

// ---------------------------------------------------------------- [SECTION] Design handles

// The handles drawn around the selected object at design time, in the
// order a press tests them.
enum class TzfDesignHandle : std::uint8_t {
    Rotation, TopLeft, TopRight, BottomLeft, BottomRight, TopCentre, BottomCentre, LeftCentre, RightCentre
};
constexpr int kzfDesignHandleCount = 9;
// The square (6 units wide) of AHandle in the object's local coordinates,
// for an object of AWidth x AHeight with bounds ABounds.
TzfRect zfDesignHandleRect(TzfDesignHandle AHandle, const TzfRect& ABounds, float AWidth, float AHeight);
// The handle under the local point P, the first in press order; points on
// a square's edge count as inside. False when none.
bool zfDesignHandleAt(const TzfPoint& P, const TzfRect& ABounds, float AWidth, float AHeight,
                      TzfDesignHandle& AHandle);
// The smallest width and height a resize by a handle leaves.
constexpr float kzfDesignMinSize = 1;
// The bounds a resize by AHandle (any but the rotation handle) gives when
// it is dragged to the local point P: the opposite side or corner stays,
// and a handle dragged past it stops kzfDesignMinSize short of it.
TzfRect zfDesignResizedBounds(TzfDesignHandle AHandle, const TzfRect& ABounds, const TzfPoint& P);

// Sent by a form designer to ask whether the mouse at lParam's client
// point is the scene's (answer 1) or the designer's (0).
constexpr std::uint32_t CM_DESIGNHITTEST = 0xB01C;

// ---------------------------------------------------------------- [SECTION] The host

// A native window handle (an HWND on Windows).
using TzfWindowHandle = TWindowHandle;

// What a hint shows for the point under the mouse: the text, and the
// rectangle (client coordinates) the mouse may move in before the hint is
// asked for again.
struct TzfHintInfo {
    TzfPoint CursorPos;
    WideString HintStr;
    TzfRect CursorRect;
};

// The message a host window answers with the hint for a point: lParam is a
// TzfHintInfo* whose CursorPos is set; the window fills the rest.
constexpr std::uint32_t CM_HINTSHOW = 0xB030;

// Tells whether a scene host was freed while code that may free it ran (a
// paint handler may free the host's form, and the host with it). Like
// TzfObjectWatch it costs no allocation, so a frame can keep one: the watch
// links itself into the host's own list, which the host's destructor
// clears first thing. Watches live on the stack, within one scope.
class TzfSceneWatch {
public:
    explicit TzfSceneWatch(TzfCustomScene* AScene);
    ~TzfSceneWatch();
    TzfSceneWatch(const TzfSceneWatch&) = delete;
    TzfSceneWatch& operator=(const TzfSceneWatch&) = delete;

    bool Alive() const { return FScene != nullptr; }

private:
    friend class TzfCustomScene;
    TzfCustomScene* FScene;
    TzfSceneWatch* FNext = nullptr;
};

// Whether a scene window takes AMsg now. A press (a key or its release, a
// character, any button down or double click, the wheel, an input-method
// composition) reaches only a window that is enabled in an enabled
// top-level window, as the system delivers none to a disabled one; one that
// was already waiting for the window when it was disabled (posted by a
// closing popup, by another program, or queued before a modal window
// opened) is dropped, never kept for later. Every other message is taken.
// The scene's own procedure asks this first, and so does any filter a
// program puts in front of it, so that both drop the same presses.
bool zfSceneWindowTakesInput(TzfWindowHandle AWnd, std::uint32_t AMsg);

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
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool AValue);
    // The host's cursor, shown at once when the mouse is over the window;
    // moving over objects sets it to theirs.
    void SetCursor(TCursor AValue);
    // The cursor shown where no object lies under the mouse: the host's
    // cursor as it was loaded.
    TCursor DefaultCursor() const { return FDefaultCursor; }
    const WideString& Hint() const { return FHint; }
    void SetHint(const WideString& AValue) { FHint = AValue; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue) { FShowHint = AValue; }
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
    // Lets every visible control with an action update itself from it.
    virtual void InitiateAction();

    // ---- painting
    // Queues the whole client area and draws it at once.
    void UpdateBuffer();
    // Draws the queued rectangles (see the .cpp). The queue is taken when
    // the drawing starts: rectangles asked for while it runs wait for the
    // next one.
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
    TzfResources* Style() const { return FStyle; }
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

    // ---- design time: the host as a small form designer of its own
    // (zf_scene_host_design.cpp). The mouse selects, moves, rotates and
    // resizes objects by handles drawn around the selected one; Draw paints
    // the selection frame, the snap lines and the place hint over the roots.
    // Grid step applied to one coordinate: truncated toward zero to a
    // multiple of SnapGridSize while snapping to the grid is on.
    float SnapToGridValue(float AValue) const;
    // Pulls the selected object onto its siblings' edges and centres (only
    // when ASnap) and collects the siblings that align into
    // DesignGuideObjects.
    void SnapToGridLines(bool ASnap);
    // A point in the selected object's local coordinates pulled onto the
    // edges of the siblings it aligns with.
    TzfPoint SnapPointToGridLines(const TzfPoint& APoint);
    // Queues the rectangles the snap lines of the running drag cover.
    void AddUpdateRectsFromGridLines();
    // Whether a form designer should hand the mouse at client point (X, Y)
    // to the scene rather than treat it as a press on the control.
    bool DesignHitTest(std::int32_t X, std::int32_t Y);
    // Further objects selected with Ctrl, besides Selected.
    const std::vector<TzfObject*>& DesignSelection() const { return FDesignSelection; }
    // The siblings the running drag aligned with.
    const std::vector<TzfVisualObject*>& DesignGuideObjects() const { return FDesignGuideObjects; }
    bool DesignMoving() const { return FDesignMoving; }
    // Whether AHandle of the selected object is being dragged, and whether
    // the mouse is over it.
    bool DesignDragging(TzfDesignHandle AHandle) const { return FDesignDrag[static_cast<int>(AHandle)]; }
    bool DesignHot(TzfDesignHandle AHandle) const { return FDesignHot[static_cast<int>(AHandle)]; }

    // ---- design time: the design popup and its commands, through the
    // installed design mode (zf_scene_host_design_mode.cpp)
    // Nothing unless DesignPopupEnabled and a design mode is installed.
    void OpenDesignPopup();
    void CopyElement(TObject* ASender);
    void PasteElement(TObject* ASender);

    void Loaded() override;

    // ---- design time: inserting, and what the design popup's commands
    // reach (zf_scene_host_insert.cpp)
    // The screen point where the design popup last opened; (-1, -1) once an
    // object placed from it was inserted, so that only objects added from
    // the popup land under the mouse.
    TzfPoint DesignInsertPoint() const { return FDesignInsertPoint; }
    void SetDesignInsertPoint(const TzfPoint& AValue) { FDesignInsertPoint = AValue; }
    // The design popup, rebuilt at every opening; owned by the host.
    TPopupMenu* DesignPopup() const { return FDesignPopup.get(); }
    // Frees the old popup and keeps the new one (nullptr frees only).
    void SetDesignPopup(std::unique_ptr<TPopupMenu> AValue);
    // The design selection as a field only: no repaint, no event. The
    // commands give the object its DesignSelect themselves.
    void SetDesignSelected(TzfVisualObject* AValue) { FSelected = AValue; }
    // Deletes the design selection as the Delete key and the popup's "Delete
    // object" do: never the root (nor with nothing selected). The visual
    // parent, else the root, becomes the selection; the designer hears
    // DeleteObject while the object still exists, then the new selection and
    // Modified.
    void DesignDeleteSelected();
    // Forgets the rectangles waiting to be drawn (the grid switches redraw
    // the whole client area instead).
    void ClearUpdateRects() { FUpdateRects.clear(); }

    // ---- input (zf_scene_host_input.cpp). Points are client coordinates.
    // The window's messages arrive here; an outside owner of an embedded
    // host calls them through the Embedded... operations.
    // The platform's handling (the host's own mouse events) comes first.
    void MouseDown(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y) override;
    void MouseMove(TShiftState AShift, std::int32_t X, std::int32_t Y) override;
    // The point handed on is that of the last move, not of the release.
    void MouseUp(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y) override;
    // AScreenPos in screen pixels; the result tells whether an object took
    // the wheel.
    virtual bool DoMouseWheel(TShiftState AShift, int AWheelDelta, const TzfPoint& AScreenPos);
    // The mouse left the window: the hovered object is told, and a captured
    // object is forgotten unless the window still holds the mouse for it.
    void MouseLeaveWindow();
    // The window lost the mouse without a release (another window took the
    // capture, a menu or a modal window opened): every press and drag in
    // the scene ends, the captured object told by CaptureLost.
    void MouseCaptureLost();
    // The window got the keyboard focus: the focus goes on to the scene's
    // focused object, else its active control, else its first tab stop.
    void KeyboardFocusGained();
    // Tab moves the focus; every other key goes first to the focused
    // object, and Escape, Enter, the arrows, Home, End and the pad's + and
    // - it leaves unused are then offered to the tree as dialog keys (the
    // Default and Cancel buttons). AKey 0 with a character is a typed
    // character.
    void UnicodeKeyDown(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift);
    void UnicodeKeyUp(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift);
    // A typed character as the window gets it: Ctrl+A, C, V, X and Z become
    // the letters' key down and up, Enter is dropped, every other character
    // is a key down.
    void CharacterTyped(WideChar ACharacter, TShiftState AShift);
    // Fills AInfo for its CursorPos: the hint of the object under it when
    // that object shows hints, else nothing.
    void HintShow(TzfHintInfo& AInfo);
    bool HostDragging() const { return FHostDragging; }
    bool HostResizing() const { return FHostResizing; }

    // ---- drag and drop (zf_scene_host_input.cpp). Points are client
    // coordinates; one drag runs at a time over all hosts.
    // An OLE drag moved over AClient: the target under it (FindTarget of
    // the root) becomes the current one, the old one left. True when there
    // is a target.
    bool OleDragOver(const TzfDragObject& AData, const TzfPoint& AClient);
    // Drops on the current target, then forgets it.
    void OleDrop(const TzfDragObject& AData, const TzfPoint& AClient);
    // The drag left the window or was cancelled.
    void OleDragLeave();
    // A drag of a scene object (BeginVCLDrag) moved over this host; the
    // result tells whether the target accepts it.
    bool ObjectDragOver(TObject* ASource, const TzfPoint& AClient);
    void ObjectDragDrop(TObject* ASource, const TzfPoint& AClient);
    // The object whose drag runs, while it runs; nullptr otherwise.
    static TzfVisualObject* DraggedObject();
    static TzfVisualObject* CurrentDragTarget();

    // ---- embedding without a window
    // The host draws for an outside owner: update rectangles are queued and
    // each Draw ends by calling ACallback instead of copying to a window.
    void CreateEmbedded(std::int32_t AWidth, std::int32_t AHeight, TNotifyEvent ACallback);
    void EmbeddedMouseDown(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y);
    void EmbeddedMouseMove(TShiftState AShift, std::int32_t X, std::int32_t Y);
    void EmbeddedMouseUp(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y);
    void EmbeddedKeyDown(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift);
    void EmbeddedKeyUp(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift);
    // At the last mouse position: an embedded host has no screen.
    bool EmbeddedMouseWheel(TShiftState AShift, int AWheelDelta);
    // The frame that shows this host's root in another scene, if any.
    TzfFrame* HostFrame() const { return FHostFrame; }
    void SetHostFrame(TzfFrame* AFrame);

    // ---- IzfScene
    void AddObject(TzfObject* AObject) override;
    void RemoveObject(TzfObject* AObject) override;
    void BeginUpdate() override { FDisableUpdate = true; }
    void EndUpdate() override;
    void EndUpdateWOInvalidate() override;
    void EndUpdateForRepaint() override { FDisableUpdate = false; }
    // The top-level window the host sits in follows the mouse until the
    // button is released.
    void BeginDrag() override;
    // The top-level window's size follows the mouse until the button is
    // released.
    void BeginResize() override;
    void AddUpdateRect(const TzfRect& R) override;
    // A frame is owed only while the window can draw it: a hidden or
    // minimised window gets no WM_PAINT, and an animation held for it, or a
    // caller waiting on that animation, would wait for ever. A frame owed
    // longer than kzfFramePendingLimitMs no longer holds animations either.
    bool GetFramePending() override;
    // How many times the window system has been asked to redraw an area of
    // this host's window, for tests that count what a change costs.
    std::uint64_t WindowAsks() const { return FWindowAsks; }
    // A new object of the registered class AClassName (zf_scene_host_insert.cpp):
    // under Selected, or as the root of an empty host; see the .cpp.
    void InsertObject(WideStringView AClassName) override;
    TzfControl* GetActiveControl() override { return FActiveControl; }
    bool GetDisableUpdate() override { return FDisableUpdate; }
    void SetDisableUpdate(bool AValue) override { FDisableUpdate = AValue; }
    bool GetDesignTime() override { return FDesignTime; }
    TzfCanvas* GetCanvas() override { return FCanvas.get(); }
    TzfObject* GetRoot() override { return FChildren.empty() ? nullptr : FChildren.front(); }
    TComponent* GetOwner() override { return Owner(); }
    TComponent* GetComponent() override { return this; }
    TzfResources* GetStyle() override { return FStyle; }
    // Leaves the old sheet's scenes, joins the new one's, and lets the tree
    // take its styles again.
    void SetStyle(TzfResources* AValue) override;
    bool GetTransparency() override { return FTransparency; }
    void UpdateResource() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    TzfVisualObject* GetSelected() override { return FSelected; }
    TzfVisualObject* GetDesignPlaceObject() override { return FDesignPlaceObject; }
    // While a frame is drawn these are its rectangles; otherwise the ones
    // waiting.
    int GetUpdateRectsCount() override;
    TzfRect GetUpdateRect(int AIndex) override;
    void SetCaptured(TzfVisualObject* AValue) override;
    TzfVisualObject* GetCaptured() override { return FCaptured; }
    // Tells the object losing the focus, then the one gaining it.
    void SetFocused(TzfVisualObject* AValue) override;
    TzfVisualObject* GetFocused() override { return FFocused; }
    void SetDesignRoot(TzfVisualObject* AValue) override { FDesignRoot = AValue; }
    TzfPoint GetMousePos() override { return FMousePos; }
    TzfPoint LocalToScreen(const TzfPoint& P) override;
    // Starts dragging ASource (a visual object of this scene) at once: the
    // host holds the mouse, and the scene under it is asked at each move
    // and gets the drop at the release.
    void BeginVCLDrag(TObject* ASource) override;
    // Design time: AObject, a visual object of this scene, becomes the
    // selection and the scene is drawn at once.
    void DoDesignSelect(TObject* AObject) override;
    bool GetAnimatedCaret() override { return FAnimatedCaret; }

protected:
    // ---- hooks of the transparent scenes and of embedding
    // Whether the parent window is a top-level window (a form's): a
    // transparent scene on it makes it a per-pixel-alpha layered window.
    virtual bool ParentIsForm() const;
    // Paints the parent's look into the back buffer under a see-through
    // child scene without a fill of its own: the parent's background, then
    // the sibling windows below the host that meet it.
    virtual void PaintParentBackground(TzfDC ADC);
    // Pushes the whole buffer, alpha included, to the layered parent.
    virtual void UpdateLayer();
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
    void MarkFramePending();
    void PlatformSetCapture(bool AValue);
    bool PlatformHasCapture() const;
    TzfPoint PlatformClientToScreen(std::int32_t X, std::int32_t Y);
    TzfPoint PlatformScreenToClient(const TzfPoint& P);
    void PlatformTakeFocus();
    void PlatformShowCursor();
    void PlatformSetTabStop();
    // The top-level window the host sits in: its bounds in screen pixels,
    // and the cursor in its client coordinates.
    bool PlatformFormBounds(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight);
    void PlatformSetFormBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    TzfPoint PlatformCursorInForm();
    TzfPoint PlatformHostToForm(std::int32_t X, std::int32_t Y);
    // The scene host window under a screen point, if any.
    static TzfCustomScene* PlatformSceneAt(const TzfPoint& AScreen);
    void PlatformMakeParentLayered();
    // PaintParentBackground on the buffer, clipped to the frame's
    // rectangles, with the buffer's state saved around it.
    void PaintParentBackgroundClipped();
    void ImeStartComposition();
    void ImeResult();
    // The message handlers.
    void WMPaint();
    void WMAddUpdateRect();
    // Follows a size the window took from outside (its parent's layout).
    void WindowResized(std::int32_t AWidth, std::int32_t AHeight) override;

    void CreateHandle() override;
    void FillChanged(TObject* ASender);
    void DoShowTimer(TObject* ASender);
    bool Destroying() const { return HasState(csDestroying); }
    // The background and the roots in the frame's rectangles.
    void DrawLayers();
    void DrawBackground();
    void PaintRoot(TzfVisualObject& ARoot);
    void PaintRoots();
    void FlushUpdateRects();
    void FlushExposedRects();
    // Whether WM_PAINT draws only what went stale and copies the rest of
    // its region from the buffer: every host but one drawn for an outside
    // owner, through another scene's frame, with a see-through or layered
    // look, or at design time.
    bool KeepsBuffer() const;
    void MarkStale(const TzfRect& AArea);
    void MarkAllStale();
    // The whole window is to be drawn again: stale, and invalidated.
    void InvalidateWhole();
    // Input helpers (zf_scene_host_input.cpp).
    TzfVisualObject* VisualRoot();
    void SetHovered(TzfVisualObject* AObject);
    void ForgetTree(TzfObject& ARoot);
    void MoveFocus(bool ABackwards);
    void SwitchDragTarget(TzfVisualObject* ATarget, const TzfDragObject& AData, const TzfPoint& APoint);
    void EndObjectDrag();
    bool RunsObjectDrag() const;

    std::unique_ptr<TzfCanvas> FCanvas;
    bool FDisableUpdate = false;
    std::vector<TzfObject*> FChildren;
    TzfVisualObject* FDesignRoot = nullptr;
    TzfVisualObject* FSelected = nullptr;
    TzfVisualObject* FCaptured = nullptr;
    TzfVisualObject* FHovered = nullptr;
    TzfVisualObject* FFocused = nullptr;
    TzfVisualObject* FDesignPlaceObject = nullptr;
    TzfPoint FRawMousePos;
    TzfPoint FMousePos;
    TzfPoint FPrevMousePos;
    std::int32_t FResizeStartWidth = 0;
    std::int32_t FResizeStartHeight = 0;
    bool FHostDragging = false;
    bool FHostResizing = false;
    bool FDesignTime = false;
    std::unique_ptr<TzfBrush> FFill;
    bool FTransparency = false;
    bool FDesignSnapToGrid = false;
    bool FDesignSnapToLines = true;
    bool FDesignSnapGridShow = false;
    float FSnapGridSize = 1.0f;
    bool FDesignPopupEnabled = true;
    TzfFrame* FHostFrame = nullptr;
    bool FDrawing = false;
    TNotifyEvent FEmbeddedCallback;
    TzfTimer* FShowTimer = nullptr; // owned through the component tree
    TzfResources* FStyle = nullptr;
    TCursor FDefaultCursor = crDefault;
    TzfControl* FActiveControl = nullptr;
    bool FAnimatedCaret = true;
    std::vector<TzfRect> FUpdateRects;
    // The rectangles of the frame being drawn, taken from FUpdateRects when
    // Draw starts. The two lists swap their storage, so that a frame
    // allocates nothing once they have grown.
    std::vector<TzfRect> FDrawRects;
    // The rectangles of the frame drawn a second time (see Draw); kept for
    // its storage too.
    std::vector<TzfRect> FRedrawRects;
    // The roots as a frame found them (painting may free some); kept for
    // its storage, like the lists above.
    std::vector<TzfObject*> FPaintRoots;
    // The bytes of the update region a WM_PAINT reads (Windows only).
    std::vector<unsigned char> FRegionData;
    // The areas the window was asked to redraw since its last WM_PAINT (at
    // most kzfMaxSeparateUpdateRects of them; the whole client when it was
    // asked whole) and the client size they were asked at (Windows only).
    std::vector<TzfRect> FAskedRects;
    std::int32_t FAskedWidth = 0, FAskedHeight = 0;
    std::uint64_t FWindowAsks = 0;
    // The window was asked to redraw an area that no frame has drawn yet,
    // since the tick count FFramePendingSince.
    bool FFramePending = false;
    std::uint32_t FFramePendingSince = 0;
    // A frame has drawn the whole client area since loading ended.
    bool FDrawnWhole = false;
    // What the back buffer no longer shows right, for a window that keeps
    // its buffer between paints: the areas objects asked to have redrawn
    // since the last frame, or the whole buffer (after a resize, or
    // updates ended without a redraw). A paint for anything else (the
    // window uncovered) only copies from the buffer.
    std::vector<TzfRect> FStaleRects;
    bool FBufferStale = true;
    // The window's own update region, copied after the frame's rectangles.
    std::vector<TzfRect> FExposedRects;
    friend class TzfSceneWatch;
    TzfSceneWatch* FWatches = nullptr;

    // ---- design time (zf_scene_host_design.cpp)
    // The mouse point on the design grid at design time; at run time the
    // point itself, whatever the streamed grid switch says.
    TzfPoint SnappedMousePos(const TzfPoint& P) const;
    void DesignMouseDown(TMouseButton AButton, TShiftState AShift);
    void DesignMouseMove(TShiftState AShift);
    // The drag's end: realigns and tells the designer; then every drag
    // flag is cleared (also at run time, where none is set).
    void EndDesignDrags();
    void DesignMoveSelected(TzfVisualObject& ASelected, TShiftState AShift);
    void DesignRotateSelected(TzfVisualObject& ASelected);
    void DesignResizeSelected(TzfVisualObject& ASelected, TzfDesignHandle AHandle);
    void SetDesignPlaceObject(TzfVisualObject* AObject);
    void UpdateDesignHotFlags();
    bool AnyDesignDrag() const;
    // Drops references to a freed or removed object from the design lists.
    void ForgetDesignObject(TComponent* AComponent);
    // Step 9 of Draw: the overlays over the roots.
    void DrawDesignOverlays();
    void DrawSelectionFrame(TzfVisualObject& ASelected);
    void DrawSnapLines(TzfVisualObject& ASelected, TzfVisualObject& AParent);
    void DrawPlaceHint(TzfVisualObject& APlace);
    void DrawSnapGrid();
    std::vector<TzfObject*> FDesignSelection;
    std::vector<TzfVisualObject*> FDesignGuideObjects;
    bool FDesignMoving = false;
    // Indexed by TzfDesignHandle: the rotation handle and the eight resize
    // handles.
    bool FDesignDrag[kzfDesignHandleCount] = {};
    bool FDesignHot[kzfDesignHandleCount] = {};

    TzfDC FTargetDC = nullptr;
    // The platform's drop target registered for the window (Windows only).
    void* FDropTarget = nullptr;
    bool FTabStop = false;
    WideString FHint;
    bool FShowHint = false;
    bool FTrackingMouse = false;

    // ---- design time: inserting and the design popup
    TzfPoint FDesignInsertPoint {-1, -1};
    std::unique_ptr<TPopupMenu> FDesignPopup;
};

// The class that forms place: the host with its properties published.
class TzfScene : public TzfCustomScene {
public:
    explicit TzfScene(TComponent* AOwner) : TzfCustomScene(AOwner) {}
};

// ---------------------------------------------------------------- [SECTION] The frame

// Shows another host's scene inside this one by borrowing that host's root
// as its own child, aligned to fill the frame; the root is given back when
// the frame shows another scene, lets go or is freed. A scene already shown
// by another frame is shown from a second copy of its form.
class TzfFrame : public TzfVisualObject {
public:
    explicit TzfFrame(TComponent* AOwner);
    ~TzfFrame() override;

    TzfCustomScene* SceneObject() const { return FSceneObject; }
    void SetSceneObject(TzfCustomScene* AValue);

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void Paint() override;
    // The borrowed root belongs to its own form: it is never written with
    // the frame.
    void GetChildren(const TGetChildProc&, TComponent*) override {}

private:
    bool RunTime();
    void Attach();
    // Gives the borrowed root back, frees a second form made for it.
    void Detach();
    void DrawPreview();

    bool FDeferred = false;
    TzfCustomScene* FSceneObject = nullptr;
    std::unique_ptr<TzfBitmap> FPreview;
    // The root borrowed from FSceneObject, while attached.
    TzfObject* FBorrowed = nullptr;
    // A second copy of the scene's form, made because the scene was shown
    // elsewhere; freed when the attachment ends.
    TComponent* FSecondForm = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Registration

// TzfCustomScene, TzfScene and TzfFrame with their published properties.
void RegisterZfSceneHost(TClassRegistry& ARegistry);
