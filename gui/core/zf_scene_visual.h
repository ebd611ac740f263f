// zf_scene_visual.h - TzfVisualObject, the object of a scene tree that has
// a place and a size on the screen, with the styled control and the content
// container built on it, and the design-time hook the core consults.
//
// Geometry: local coordinates run from (0, 0) to (Width, Height); an
// object's absolute matrix is its local matrix times its parent's children
// matrix times its parent's absolute matrix, with row vectors (a point is
// (x, y, 1) multiplied on the right). Absolute coordinates are the scene
// host's client area.
//
// Caches: the absolute matrix, opacity, enabled state and update rectangle
// are kept per object behind "changed" flags. A change marks the flags of
// the subtree below it (and the update rectangles of the ancestors above
// it); nothing is recomputed until it is asked for.
//
// Painting: the scene host paints its roots and every object paints its
// children (PaintChildren), each in its own absolute matrix, with its own
// absolute opacity, and only where the host's dirty rectangles reach.
// Bitmap effects are children of the object they apply to: the object is
// painted off-screen into its effect bitmap (PaintTo), the effect processes
// that picture, and the result is drawn under or over the object and kept
// until something changes.
//
// [SECTION] Design-time hook
// [SECTION] Enumerations and event types
// [SECTION] The visual object
// [SECTION] Effects
// [SECTION] Control and content
// [SECTION] Registration
#pragma once

#include "framework/actions.h"
#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/input.h"
#include "framework/menus.h"
#include "framework/variant.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TzfAnimation;
class TzfBitmap;
class TzfBounds;
class TzfPosition;
class TzfControlActionLink;

// ---------------------------------------------------------------- [SECTION] Design-time hook

// The hook through which an outside form designer follows the scenes it
// shows: it is told which scenes exist, which objects are selected and when
// the form changed, and it supplies component names and event handlers.
// None is installed at run time, and every step that needs it is skipped
// then. The design-time library's recording designer is one for tests.
class TzfDesigner : public TComponent {
public:
    explicit TzfDesigner(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    ~TzfDesigner() override;

    // Selects AObject, and the ACount further objects of AObjects (which
    // may be none). ADesigner is the component being designed (the form).
    virtual void SelectObject(TComponent* ADesigner, TzfObject* AObject, TzfObject* const* AObjects, int ACount) = 0;
    // The form ADesigner changed and must be saved.
    virtual void Modified(TComponent* ADesigner) { (void)ADesigner; }
    // A component name, unique within ADesigner, made from ABaseName (a
    // class name, or a name to number).
    virtual WideString UniqueName(TComponent* ADesigner, WideStringView ABaseName) = 0;
    virtual bool IsSelected(TComponent* ADesigner, TzfObject* AObject) = 0;
    // Scene hosts announce themselves at construction and leave at
    // destruction; the list exists while it holds one.
    virtual void AddScene(IzfScene* AScene);
    virtual void RemoveScene(IzfScene* AScene);
    virtual void EditStyle(TzfResources* ASheet, WideStringView AStyleName) { (void)ASheet, (void)AStyleName; }
    virtual void AddObject(TzfObject* AObject) { (void)AObject; }
    virtual void DeleteObject(TzfObject* AObject) { (void)AObject; }
    // The handler named AName, made when needed; the empty handler here.
    virtual TMethod AddMethod(WideStringView AName) { (void)AName; return {}; }
    // The name of AMethod's handler; empty here.
    virtual WideString GetMethodName(const TMethod& AMethod) { (void)AMethod; return {}; }

    // Every announced scene selects AObject (DoDesignSelect) and redraws.
    void CallDesignSelect(TzfObject* AObject);
    // nullptr while no scene is announced.
    const std::vector<IzfScene*>* Scenes() const { return FScenes.get(); }

private:
    std::unique_ptr<std::vector<IzfScene*>> FScenes;
};

// The installed hook; nullptr at run time.
extern TzfDesigner* zfDesigner;

// A design-time change of ADesigner's form: the hook's Modified (when there
// is a hook), then every listener (an inspector showing values that may
// have changed). Every design-time edit of the library reports here.
void zfDesignModified(TComponent* ADesigner);
// AKey's listener hears every zfDesignModified from now on; an empty one
// takes AKey's listener out.
void zfSetDesignChangeListener(const void* AKey, std::function<void(TComponent*)> AListener);

// ---------------------------------------------------------------- [SECTION] Enumerations and event types

// How a parent places the object among its children (see Realign).
enum class TzfAlign : std::uint32_t {
    vaNone, vaTopLeft, vaTopRight, vaBottomLeft, vaBottomRight, vaTop, vaLeft, vaRight, vaBottom,
    vaMostTop, vaMostBottom, vaMostLeft, vaMostRight, vaClient, vaContents, vaCenter, vaVertCenter,
    vaHorzCenter, vaHorizontal, vaVertical, vaScale, vaFit, vaFitLeft, vaFitRight
};
enum class TzfDragMode : std::uint32_t { zfDragManual, zfDragAutomatic, zfDragLeftAutomatic };

const TEnumInfo& TzfAlignInfo();
const TEnumInfo& TzfDragModeInfo();

// What the scene host hands on during drag and drop: the dragged object,
// the names of dropped files and a value of the drag's own.
struct TzfDragObject {
    TObject* Source = nullptr;
    std::vector<WideString> Files;
    Variant Data;
};

// Mouse positions are in the object's local coordinates.
using TzfMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, float, float>;
// Sender, Shift, X, Y, Dx, Dy.
using TzfMouseMoveEvent = TEvent<TObject*, TShiftState, float, float, float, float>;
// Sender, Shift, WheelDelta, MousePos, Handled (in-out).
using TzfMouseWheelEvent = TEvent<TObject*, TShiftState, int, TzfPoint, bool&>;
// Key and KeyChar in-out, Shift; no sender.
using TzfKeyEvent = TEvent<TKeyCode&, WideChar&, TShiftState>;
using TzfDragEnterEvent = TEvent<TObject*, const TzfDragObject&, TzfPoint>;
using TzfDragDropEvent = TEvent<TObject*, const TzfDragObject&, TzfPoint>;
// Sender, Data, Point, Accept (in-out).
using TzfDragOverEvent = TEvent<TObject*, const TzfDragObject&, TzfPoint, bool&>;
using TzfDragLeaveEvent = TEvent<TObject*>;
using TzfDragStartEvent = TEvent<TObject*>;
// Fired after the object and its children were painted, with the canvas
// set to the object's absolute matrix and ARect its local rectangle.
using TOnPaintEvent = TEvent<TObject*, TzfCanvas*, const TzfRect&>;

// ---------------------------------------------------------------- [SECTION] The visual object

// One effect's picture on an object. An effect that reads only the alpha
// of the object's picture (a shadow) also keeps what it was made from, so
// that a change inside the object that leaves its outline as it was (a
// part fading, a bar's indicator moving over its track) draws the kept
// picture instead of processing it again.
struct TzfEffectPicture {
    TzfEffect* Effect = nullptr;
    std::unique_ptr<TzfBitmap> Bitmap;
    // The object painted off-screen, for an alpha-only effect.
    std::unique_ptr<TzfBitmap> Source;
    // What Bitmap was made from: the effect's revision, the size and scale
    // and the alpha of the picture; 0 when it cannot be reused.
    std::uint64_t Key = 0;
};

class TzfVisualObject : public TzfObject {
public:
    explicit TzfVisualObject(TComponent* AOwner);
    ~TzfVisualObject() override;

    TzfVisualObject* GetVisual() override { return this; }

    // ---- published state, in published order
    bool IsMouseOver() const { return FIsMouseOver; }
    bool IsDragOver() const { return FIsDragOver; }
    bool IsFocused() const { return FIsFocused; }
    TzfAlign Align() const { return FAlign; }
    std::int16_t Cursor() const { return FCursor; }
    void SetCursor(std::int16_t AValue);
    // The cursor as the registry carries it: a 32-bit integer, refused
    // outside the 16-bit range.
    std::int32_t CursorValue() const { return FCursor; }
    bool SetCursorValue(std::int32_t AValue);
    TzfDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TzfDragMode AValue) { FDragMode = AValue; }
    bool DragDisableHighlight() const { return FDragDisableHighlight; }
    void SetDragDisableHighlight(bool AValue) { FDragDisableHighlight = AValue; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // Changes through the point's setters rebuild the local matrix.
    TzfPosition* Position() const { return FPosition.get(); }
    float RotateAngle() const { return FRotateAngle; }
    // Stores the angle normalised into [-180, 360).
    void SetRotateAngle(float AValue);
    // A fraction of Width and Height.
    TzfPosition* RotateCenter() const;
    bool Locked() const { return FLocked; }
    void SetLocked(bool AValue) { FLocked = AValue; }
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    // Inner space between the edges and the aligned children.
    TzfBounds* Margins() const;
    // Outer space the parent leaves around the object when aligning it.
    TzfBounds* Padding() const;
    // The sides as they are, read without making the parts.
    TzfRect MarginsRect() const;
    TzfRect PaddingRect() const;
    float Opacity() const { return FOpacity; }
    // Limited to 0..1; NaN is refused and leaves the opacity as it was.
    void SetOpacity(float AValue);
    bool isOpacityStored() const { return FOpacity != 1; }
    bool ClipChildren() const { return FClipChildren; }
    void SetClipChildren(bool AValue);
    bool ClipParent() const { return FClipParent; }
    void SetClipParent(bool AValue)
    {
        if (FClipParent != AValue) ClipParentsChanged();
        FClipParent = AValue;
    }
    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool AValue) { FHitTest = AValue; }
    const WideString& Hint() const { return FHint; }
    void SetHint(const WideString& AValue) { FHint = AValue; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue) { FShowHint = AValue; }
    bool CanClipped() const { return FCanClipped; }
    void SetCanClipped(bool AValue) { FCanClipped = AValue; }
    // The framework's pop-up menu ContextMenu opens; dropped when that menu
    // is freed.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* AValue);
    TzfPosition* Scale() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    bool DesignHide() const { return FDesignHide; }
    void SetDesignHide(bool AValue);
    // At design time the host draws no selection frame and no handles
    // around an object that sets this (one that draws its own grips).
    bool DesignFrameHidden = false;
    // The flag alone, without a repaint, realignment or triggers: for a
    // painter that hides a child for the length of one pass.
    void SetVisibleQuietly(bool AValue) { FVisible = AValue; }

    // ---- unpublished state
    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool AValue) { FCanFocused = AValue; }
    bool DisableFocusEffect() const { return FDisableFocusEffect; }
    void SetDisableFocusEffect(bool AValue) { FDisableFocusEffect = AValue; }
    // A press of any button but the right one captures the mouse.
    bool AutoCapture() const { return FAutoCapture; }
    void SetAutoCapture(bool AValue) { FAutoCapture = AValue; }
    const TzfMatrix& LocalMatrix() const { return FLocalMatrix; }
    // The size the aligned children were last laid out for.
    float ReferenceWidth() const { return FReferenceWidth; }
    float ReferenceHeight() const { return FReferenceHeight; }
    // Only the reference size: the next realignment measures growth from it.
    void SetReferenceSize(float AWidth, float AHeight);
    TzfCanvas* TempCanvas() const { return FTempCanvas; }
    // The temporary canvas of the object and of every visual descendant.
    void SetTempCanvas(TzfCanvas* ACanvas);
    bool InPaintTo() const { return FInPaintTo; }
    bool AlignDisabled() const { return FAlignDisabled; }
    void DisableAlign() { FAlignDisabled = true; }
    void EnableAlign() { FAlignDisabled = false; }
    bool EffectsChanged() const { return FEffectsChanged; }
    // The processed picture of the first enabled effect, once made; each
    // enabled effect keeps a picture of its own.
    TzfBitmap* EffectBitmap() const;
    // The text caret child, once made; owned by the object.
    TzfVisualObject* Caret() const { return FCaret; }
    // Its blink animation, made with the caret when the host animates
    // carets; owned by the object.
    TzfAnimation* CaretAnimation() const { return FCaretAnimation; }

    // ---- virtual operations, in slot order
    virtual void SetHeight(float AValue);
    virtual void SetWidth(float AValue);
    virtual void SetAlign(TzfAlign AValue);
    virtual TzfRect GetAbsoluteRect();
    virtual TzfMatrix GetAbsoluteMatrix();
    // What a parent applies to its children's coordinates on top of their
    // own; the identity here, scrolling content overrides it.
    virtual TzfMatrix GetChildrenMatrix();
    virtual TzfPoint GetAbsoluteScale();
    virtual TzfRect GetLocalRect();
    // The absolute area to redraw when the object changes.
    virtual TzfRect GetUpdateRect();
    virtual TzfRect GetBoundsRect();
    virtual TzfRect GetParentedRect();
    virtual TzfRect GetClipRect();
    // The local area the object and its enabled effects cover.
    virtual TzfRect GetEffectsRect();
    virtual bool GetAbsoluteEnabled();
    // R in the object's current local coordinates: the object is resized
    // to R and moved so that R's rotation centre stays where it is.
    virtual void SetBoundsRect(const TzfRect& R);
    virtual float GetAbsoluteOpacity();
    virtual void DesignSelect();
    virtual void DesignClick();
    virtual void DesignInsert();
    virtual void BeginAutoDrag();
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y);
    virtual void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy);
    virtual void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y);
    // The press or drag the object held the mouse for ends without a
    // release (another window took the mouse, a menu or a modal window
    // opened): the object drops its pressed state without clicking.
    virtual void CaptureLost();
    virtual void MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled);
    virtual void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift);
    virtual void KeyUp(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift);
    virtual void DialogKey(TKeyCode& AKey, TShiftState AShift);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // P in screen pixels.
    virtual void ContextMenu(const TzfPoint& P);
    virtual void DragEnter(const TzfDragObject& AData, const TzfPoint& APoint);
    virtual void DragOver(const TzfDragObject& AData, const TzfPoint& APoint, bool& AAccept);
    virtual void DragDrop(const TzfDragObject& AData, const TzfPoint& APoint);
    virtual void DragLeave();
    virtual void EnterFocusChildren(TzfVisualObject* AObject);
    virtual void EnterFocus();
    virtual void KillFocus();
    virtual void ApplyResource();
    virtual void BeforePaint();
    virtual void Paint();
    virtual void AfterPaint();
    virtual void PaintChildren();
    // The children a paint walks, by place: all of them here. A long list's
    // content gives only the rows in sight.
    virtual void PaintedChildren(int& AFirst, int& ALast);
    // Whether the walk draws this visible child in its turn: all of them
    // here. A control that draws one of its children itself, or leaves
    // one out, passes it by.
    virtual bool WalkPaintsChild(TzfVisualObject& AChild);
    // Whether the object's own picture (Paint, without its children) covers
    // every pixel of ALocal with opaque paint, whatever lies below: what
    // lets the host leave out the background such an object hides. None
    // here; a kind that answers yes must be sure of it.
    virtual bool PaintsOpaque(const TzfRect& ALocal);
    // Marks the absolute matrix of the object and its visual subtree stale.
    virtual void RecalcAbsolute();
    virtual TzfPoint AbsoluteToLocal(const TzfPoint& P);
    virtual TzfPoint LocalToAbsolute(const TzfPoint& P);
    // Vectors ignore translation.
    virtual TzfVector AbsoluteToLocalVector(const TzfVector& V);
    virtual TzfVector LocalToAbsoluteVector(const TzfVector& V);
    // The top-most object under an absolute point.
    virtual TzfVisualObject* ObjectByPoint(float X, float Y);
    // Whether the absolute point lies strictly inside the local bounds.
    virtual bool pointInObject(float X, float Y);
    // False when the object or any visual ancestor is hidden.
    virtual bool CheckParentVisible();
    // Lays the children out by their Align.
    virtual void Realign();
    // Whether a change of any child's size, aligned or not, realigns this
    // object (the content of a scroll box follows every child).
    virtual bool RealignsOnEveryChildSize() const { return false; }
    // Marks the absolute opacity of the object and its visual subtree stale.
    virtual void RecalcOpacity();

    // ---- geometry besides the virtual operations
    // The absolute rectangle united with every visible child's, unless the
    // children are clipped.
    TzfRect GetChildrenRect();
    // The inverse of the absolute matrix; the identity when there is none.
    TzfMatrix GetInvertAbsoluteMatrix();
    float GetAbsoluteWidth();
    float GetAbsoluteHeight();
    void SetBounds(float X, float Y, float AWidth, float AHeight);
    // Width, Height and the reference size, and nothing else.
    void SetSizeWithoutChange(float AWidth, float AHeight);

    // ---- caches
    // Computes the absolute matrix of the object and its visual subtree now.
    void RecalcAbsoluteNow();
    void RecalcEnabled();
    // Marks the update rectangle of the object, of its visual subtree and of
    // its visual ancestors stale.
    void RecalcUpdateRect();
    // Rebuilds the local matrix from position, scale, rotation and centre,
    // and asks for the old and the new area to be redrawn.
    void MatrixChanged();
    // Asks the host to redraw the object's area.
    void Repaint();

    // ---- painting and effects (zf_scene_visual_paint.cpp)
    // Draws the enabled effects on the object's canvas, from the cached
    // effect bitmap while nothing changed; the canvas state is kept. Making
    // a picture runs the subtree's OnPaint handlers, which may free the
    // object or an effect: callers watch the object (TLiveness).
    void ApplyEffect();
    // Marks the effect picture stale here, when the object has effects, and
    // on every visual ancestor with effects, whose pictures show this one.
    void UpdateEffects();
    // Paints the object and its subtree into ACanvas so that its local
    // rectangle fills ARect, with AParent (nullptr for none) in place of its
    // parent; the object's own effects and OnPaint are left out. Position,
    // scale, rotation, parent, canvases, flags and the host's update switch
    // are as before afterwards, also when painting raises. Nothing without
    // a scene or for an object without area. An OnPaint below may free the
    // object; then only the canvas and the host's switch are put back, and
    // callers watch the object (TLiveness).
    void PaintTo(TzfCanvas& ACanvas, const TzfRect& ARect, TzfObject* AParent);
    // The flag of the object and of every visual descendant.
    void SetInPaintTo(bool AValue);

    // ---- hit testing (zf_scene_hittest.cpp)
    // HitTest, except in design mode, where everything but Locked and
    // DesignHide objects answers true. The argument is not used; callers
    // pass HitTest.
    bool CheckHitTest(bool AHitTest);
    // The drop target under the absolute point P: the top-most object that
    // is hit and accepts the drop in DragOver.
    TzfVisualObject* FindTarget(const TzfPoint& P, const TzfDragObject& AData);

    // ---- text caret (zf_scene_caret.cpp)
    // A thin rectangle child (the controls library's TzfRectangle, found by
    // its registered name: without it there is no caret), made on first use
    // and hidden until shown; it blinks while shown when the host animates
    // carets. Every operation but HideCaret makes it first.
    void CreateCaret();
    void ShowCaret();
    void HideCaret();
    // Both coordinates rounded to whole numbers, halves to even.
    void SetCaretPos(const TzfPoint& P);
    // P.X is the width, P.Y the height.
    void SetCaretSize(const TzfPoint& P);
    void SetCaretColor(TzfColor AColor);

    // ---- input and focus (zf_scene_input.cpp)
    // Asks the scene for the focus when the object can take it; the scene
    // then tells the old focused object (KillFocus) and this one
    // (EnterFocus). Nothing without a scene.
    void SetFocus();
    // All mouse input goes to the object until it is released; nothing
    // without a scene.
    void Capture();
    // Only when the object is the scene's captured one.
    void ReleaseCapture();
    // Where, from the object's local origin, the input method's composition
    // window opens while the object has the focus: (0, 0) here; text
    // editors answer their caret's place.
    virtual TzfPoint GetImeCaretOffset() { return zfPoint(0, 0); }
    // The font the input method composes in while the object has the
    // focus: none here, so the input method chooses; text controls answer
    // the font they draw their text with.
    virtual TzfFont* GetImeFont() { return nullptr; }

    // ---- state
    // Locked on the object and every visual descendant.
    void Lock();
    // DesignHide on the object and every visual descendant, without a
    // repaint.
    void UpdateDesignHide(bool AValue);
    // The temporary canvas when one is set, else the scene's.
    TzfCanvas* GetCanvas();

    // ---- tab order
    // The object's place in its parent's tab list; -1 outside one.
    int GetTabOrder();
    // While loading the value waits for FixupTabList; otherwise the object
    // moves to that place.
    void SetTabOrder(int AValue);
    void UpdateTabOrder(int AValue);
    // Puts the tab orders read from a stream into effect.
    void FixupTabList();
    // Appends the visual children in tab order; with ARecursive each is
    // followed at once by its own list (depth first), the order of the Tab
    // key.
    void GetTabOrderList(std::vector<TzfVisualObject*>& AList, bool ARecursive);
    // The visual children in tab order; nullptr before the first one.
    const std::vector<TzfVisualObject*>* TabList() const { return FTabList.get(); }

    // ---- tree hooks
    void AddObject(TzfObject* AObject) override;
    void RemoveObject(TzfObject* AObject) override;
    void DeleteChildren() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

    // ---- events, in published order
    TzfDragEnterEvent OnDragEnter;
    TzfDragLeaveEvent OnDragLeave;
    TzfDragStartEvent OnDragStart;
    TzfDragOverEvent OnDragOver;
    TzfDragDropEvent OnDragDrop;
    TzfKeyEvent OnKeyDown;
    TzfKeyEvent OnKeyUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TzfMouseEvent OnMouseDown;
    TzfMouseMoveEvent OnMouseMove;
    TzfMouseEvent OnMouseUp;
    TzfMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TOnPaintEvent OnPaint;

private:
    bool IsLoading() const { return HasState(csLoading); }
    bool IsDesignTime();
    bool UpdatesEnabled();
    // The parent for geometry, opacity and areas: the stand-in parent while
    // PaintTo runs, else the real one.
    TzfVisualObject* VisualParent() const;
    // Every visual ancestor with effects shows this object in its effect
    // picture: the picture is stale and its area is asked to be redrawn.
    void AncestorEffectsChanged();
    // Whether the pictures of the last full effect pass belong, in order,
    // to the enabled effects there are now.
    bool EffectPicturesCurrent();
    void MarginsChanged();
    void PaddingChanged();
    // The size fields, with the design-mode rule for negative values.
    void StoreWidth(float AValue);
    void StoreHeight(float AValue);
    // What follows a new Width or Height: update rectangles and alignment.
    void SizeChanged();
    void MarkUpdateRectSubtree();
    // The area of GetUpdateRect, with FClippedOut.
    void ComputeUpdateRect();
    // Starts the animations and switches the effects triggered by AName.
    // False when a handler on the way (an OnFinish of a run that ended at
    // once) freed the object.
    bool StateTriggered(std::string_view AName);

    // Layout (zf_scene_layout.cpp).
    void AlignPass(TzfAlign AKind, TzfRect& AFree);
    void PlaceChild(TzfVisualObject& AChild, TzfAlign AKind, TzfRect& AFree);
    void PlaceFitted(TzfVisualObject& AChild, TzfAlign AKind);
    // The point without the position's change event: the caller rebuilds
    // the matrix once when everything is in place.
    static void SetPointQuietly(TzfPosition& APosition, const TzfPoint& APoint);

    // In declaration order of the object's state; the event handlers are
    // public above.
    bool FHitTest = true;
    bool FClipChildren = false;
    bool FAutoCapture = false;
    // Margins, padding, scale, skew and rotation centre are made when
    // something may change them (TzfLazyPart); most objects never do.
    mutable TzfLazyPart<TzfBounds> FMargins;
    TzfAlign FAlign = TzfAlign::vaNone;
    mutable TzfLazyPart<TzfBounds> FPadding;
    TzfCanvas* FTempCanvas = nullptr;
    float FRotateAngle = 0;
    std::unique_ptr<TzfPosition> FPosition;
    mutable TzfLazyPart<TzfPosition> FScale;
    // Kept and freed with the object; it takes part in no computation.
    mutable TzfLazyPart<TzfPosition> FSkew;
    mutable TzfLazyPart<TzfPosition> FRotateCenter;
    bool FCanFocused = false;
    bool FIsMouseOver = false;
    bool FIsFocused = false;
    bool FDisableFocusEffect = false;
    bool FClipParent = false;
    bool FDesignHide = false;
    bool FCanClipped = true;
    std::int16_t FCursor = 0;
    TzfDragMode FDragMode = TzfDragMode::zfDragManual;
    bool FDragDisableHighlight = false;
    bool FIsDragOver = false;
    WideString FHint;
    bool FShowHint = false;
    TPopupMenu* FPopupMenu = nullptr;
    bool FEnabledChanged = true;
    bool FEnabled = true;
    bool FAbsoluteEnabled = true;
    std::int16_t FTabOrder = -1; // the streamed tab order, until FixupTabList
    std::unique_ptr<std::vector<TzfVisualObject*>> FTabList;
    float FHeight = 50;
    float FReferenceHeight = 50;
    float FWidth = 50;
    float FReferenceWidth = 50;
    bool FVisible = true;
    TzfMatrix FLocalMatrix = IdentityMatrix;
    TzfMatrix FAbsoluteMatrix = IdentityMatrix;
    bool FMatrixChanged = true;
    bool FAlignDisabled = false;
    bool FEffectsChanged = true;
    // The effect bitmaps: one per enabled effect, in child order, as the
    // last full effect pass left them.
    std::vector<TzfEffectPicture> FEffectPictures;
    bool FLocked = false;
    float FOpacity = 1;
    float FAbsoluteOpacity = 1;
    bool FOpacityChanged = true;
    bool FInPaintTo = false;
    TzfRect FUpdateRect;
    bool FUpdateRectChanged = true;
    // Set when the update rectangles of this object and of its whole visual
    // subtree are all stale (see MarkUpdateRectSubtree).
    bool FSubtreeAreasStale = false;
    // Set with FUpdateRect: an ancestor that clips its children leaves
    // none of this object's area.
    bool FClippedOut = false;
    // While the update rectangle is computed: a matrix computed on the way
    // repaints once the new rectangle is known.
    bool FComputingUpdateRect = false;
    bool FMatrixRepaintOwed = false;
    TzfVisualObject* FCaret = nullptr;
    TzfAnimation* FCaretAnimation = nullptr;
    // While PaintTo runs: the parent that stands in for the real one.
    bool FPaintToParentSet = false;
    TzfObject* FPaintToParent = nullptr;
    bool FClickArmed = false;
    bool FDoubleClick = false;
};

// ---------------------------------------------------------------- [SECTION] Effects

// The base of the bitmap effects (shadows, glows, blurs, reflections). An
// effect is a child of the object it applies to; the object paints itself
// into its effect bitmap, ProcessEffect turns that picture into the
// effect's, and the object draws the result under itself, or over itself
// with the after-paint flag. An enabled effect with the disable-paint flag
// replaces the object's own drawing and is rebuilt on every paint.
class TzfEffect : public TzfObject {
public:
    // Enabled.
    explicit TzfEffect(TComponent* AOwner);

    // Published, in this order.
    // Conditions separated by ";" ("IsFocused=true"); see ApplyTrigger.
    const WideString& Trigger() const { return FTrigger; }
    void SetTrigger(const WideString& AValue) { FTrigger = AValue; }
    bool Enabled() const { return FEnabled; }
    // Switching on makes the parent count its effects again; either way the
    // parent's effect picture is rebuilt and its area redrawn.
    void SetEnabled(bool AValue);

    bool DisablePaint() const { return FDisablePaint; }
    bool AfterPaint() const { return FAfterPaint; }

    // The local area the processed picture covers when the object occupies
    // R; R itself here.
    virtual TzfRect GetRect(const TzfRect& R);
    // Where, in local units inside the effect bitmap, the object's own
    // picture goes; (0, 0) here.
    virtual TzfPoint GetOffset();
    // Turns the object's picture in ABitmap into the effect's. AData is the
    // horizontal scale of the bitmap's pixels to local units. Nothing here.
    virtual void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData);
    // ATrigger, a state flag of AInstance that changed, is named in
    // Trigger: the last condition that names an enumeration property of
    // AInstance decides whether the effect is enabled (false when none
    // does). Nothing when Trigger does not name it.
    void ApplyTrigger(TzfObject* AInstance, std::string_view ATrigger) override;
    // The parent's effect picture and area are stale; the area the effect
    // covers is redrawn (also when it is being switched off). Effect
    // classes call it when one of their properties changes.
    void UpdateParentEffects();
    // True when ProcessEffect reads nothing of the picture but its alpha,
    // so the same outline gives the same result. Such an effect works on
    // the bitmap's pixels alone: the canvas it is handed is the canvas the
    // object was painted on, not one over ABitmap.
    virtual bool ReadsAlphaOnly() const { return false; }
    // Counts the changes of the effect's own properties.
    std::uint32_t Revision() const { return FRevision; }

protected:
    TzfEffectState EffectState() const override;
    void SetDisablePaint(bool AValue) { FDisablePaint = AValue; }
    void SetAfterPaint(bool AValue) { FAfterPaint = AValue; }

private:
    bool FEnabled = true;
    WideString FTrigger;
    bool FDisablePaint = false;
    bool FAfterPaint = false;
    std::uint32_t FRevision = 0;
};

// ---------------------------------------------------------------- [SECTION] Control and content

// The styled control: it draws nothing of its own. Its look is a clone of a
// style object found by name (zf_scene_style.h: the scene's style sheet,
// the default style, the live stored objects), kept as its first child and
// locked, so the clone is drawn beneath every other child and takes no
// mouse. The style is applied lazily, at the first paint or focus, and
// again after SetResource or UpdateResource.
//
// Parts of the style ("text", "background", ...) are bound in ApplyStyle
// and dropped in FreeStyle: a subclass keeps no pointer into a style beyond
// the current one.
class TzfControl : public TzfVisualObject {
public:
    explicit TzfControl(TComponent* AOwner);
    ~TzfControl() override;

    // Published: the style name chosen for this control; empty looks the
    // style up by the class name. Every call, also with the current name,
    // looks the style up again, at once unless the control is loading.
    const WideString& Resource() const { return FResource; }
    void SetResource(const WideString& AValue);

    // The clone in use (the first child); nullptr while none is applied.
    TzfVisualObject* StyleObject() const { return FStyleObject; }
    // Whether the next ApplyResource looks the style up.
    bool NeedStyleLookup() const { return FNeedStyleLookup; }
    // Whether a text control passes its text through Translate when its
    // style is applied; the text controls publish it.
    bool AutoTranslate() const { return FAutoTranslate; }
    void SetAutoTranslate(bool AValue) { FAutoTranslate = AValue; }

    // The style lookup: a new clone owned by the control, or nullptr. Each
    // search compares ResourceName ignoring ASCII case, depth first:
    //  1. a non-empty Resource in the scene's sheet, the default style, then
    //     the newest live stored object; the first search that finds a
    //     visual object decides (the clone loses its ResourceName);
    //  2. the default style is loaded when it is not yet;
    //  3. the scene's sheet: Resource, then the class-derived name (the
    //     class name less its first three letters, followed by "style");
    //  4. without the default style, what 3 found or nothing;
    //  5. the default style: Resource, the class-derived name, then the
    //     parent class's name formed the same way.
    // A match that is no visual object is skipped. Cloning errors propagate.
    TzfVisualObject* GetResourceObject();
    // "Buttonstyle" for TzfButton; empty for a class without a name.
    static WideString StyleNameOfClass(const TClassInfo* AClass);

    // Data binding: this control's data (GetData) goes to each bound
    // control's SetData. Links are dropped when either side is freed.
    TzfControl* BindingSource() const { return FBindingSource; }
    void SetBindingSource(TzfControl* AValue);
    void AddBindingObject(TzfControl* AControl);
    void RemoveBindingObject(TzfControl* AControl);
    void ToBindingObjects();
    int BindingObjectCount() const { return FBindingObjects ? static_cast<int>(FBindingObjects->size()) : 0; }

    // Looks the style up when asked to (after the children applied theirs)
    // and replaces the style object: FreeStyle, the old clone freed, the new
    // one inserted first, unstored and locked, ApplyStyle. Nothing found
    // keeps the old style. Errors while cloning or inserting are swallowed.
    void ApplyResource() override;
    // A part of the style by ResourceName: inside the style object first,
    // then among all children (the style object's own name included).
    TzfObject* FindResource(WideStringView AName) override;
    // Nothing while loading or being destroyed; else the children, then a
    // new lookup and ApplyResource.
    void UpdateResource() override;
    void BeforePaint() override;
    void EnterFocus() override;
    void Paint() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void SetData(const Variant& AValue) override;

    // The action the control follows, through its link; nullptr without.
    virtual TBasicAction* GetAction();
    // Published by the buttons. nullptr drops the link; an action makes
    // the control take its caption, enabled and visible states, hint and
    // handler (only where the control still has its defaults while the
    // action is loading) and follow its later changes.
    void SetAction(TBasicAction* AValue);
    TzfControlActionLink* ActionLink() const { return FActionLink.get(); }
    // The link's change handler: the current action changed.
    void DoActionChange(TObject* ASender);
    // Lets the action update the control; the scene host calls it for
    // visible controls with an action.
    virtual void InitiateAction();

    // Text controls show an action's caption as their text: the text, or
    // false for controls without one.
    virtual bool GetCaptionText(WideString& AText) const;
    virtual void SetCaptionText(const WideString& AText);

protected:
    // Takes the properties of ASender when it is a TCustomAction; with
    // ACheckDefaults each only where the control still has its default
    // (text empty or the component's name, enabled, hint empty, visible,
    // no OnClick).
    virtual void ActionChange(TObject* ASender, bool ACheckDefaults);
    // After a new style object is in place; the base restores the focused
    // look. Overrides call it first, then bind their parts.
    virtual void ApplyStyle();
    // Before the style object is freed; overrides drop their parts here.
    virtual void FreeStyle();

private:
    WideString FResource;
    TzfVisualObject* FStyleObject = nullptr;
    bool FNeedStyleLookup = true;
    std::unique_ptr<std::vector<TzfControl*>> FBindingObjects;
    TzfControl* FBindingSource = nullptr;
    bool FAutoTranslate = false;
    std::unique_ptr<TzfControlActionLink> FActionLink;
};

// A control's link to its action. Each property passes from the action to
// the control only while the control still shows the action's value: a
// text control's text equal to the caption, the same enabled and visible
// states and hint, an OnClick running the action's handler.
class TzfControlActionLink : public TActionLink {
public:
    // AClient is the control; a client of another class is refused.
    explicit TzfControlActionLink(TObject* AClient);

    TzfControl* Client() const { return FClient; }

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsVisibleLinked() override;
    bool IsOnExecuteLinked() override;
    void SetCaption(const WideString& AValue) override;
    void SetEnabled(bool AValue) override;
    void SetHint(const WideString& AValue) override;
    void SetVisible(bool AValue) override;
    void SetOnExecute(const TNotifyEvent& AValue) override;
    // The action's hint handler may change the text; the hint is shown.
    bool DoShowHint(WideString& AHintStr) override;

protected:
    void AssignClient(TObject* AClient) override;

private:
    TCustomAction* CustomAction() const;

    TzfControl* FClient = nullptr;
};

// The content container of styles and scroll boxes; the tree's streaming
// hooks look through it. It lays its children out and then lets the
// control it belongs to lay itself out.
class TzfContent : public TzfVisualObject {
public:
    explicit TzfContent(TComponent* AOwner);

    void Paint() override;
    void Realign() override;

protected:
    bool IsInnerPart() const override { return true; }

private:
    bool FRealigning = false;
};

// The dashed frame of colour #A0909090 that images, paths, layouts and
// popups draw around themselves in design mode (not when locked or painted
// elsewhere).
bool zfShowsDesignFrame(TzfVisualObject& AObject);
void zfDrawDesignFrame(TzfVisualObject& AObject, TzfCanvas& ACanvas);

// An object the paint walk from ARoot draws, somewhere in its turn, whose
// own picture covers every pixel of R (absolute units, whole pixels) opaque
// (see PaintsOpaque): seen whole, not see-through, no effect on it or above
// it, no rotation or mirror, the clips above it around R. What is drawn
// under it there need not be drawn. nullptr when none; never at design
// time.
TzfVisualObject* zfOpaqueCover(TzfVisualObject& ARoot, const TzfRect& R);

// Draws AObject's own picture (Paint, clipped to itself when it clips its
// children) at its turn in a frame that AScene draws on ACanvas, which the
// caller has set to AObject's absolute matrix: the rectangles an opaque
// object drawn after it hides are cut out of the clip, and a cover reports
// itself drawn. The host's roots and the walk's children are all drawn
// through here, so a cover is reached where it is painted.
void zfPaintOwnPicture(TzfVisualObject& AObject, TzfCanvas& ACanvas, IzfScene& AScene);

// While a host draws a frame of rectangles into its canvas: for each
// rectangle, the object (of ARoots) that hides it, if any. The paint walk
// then leaves out, there, the own pictures of the objects drawn before that
// one (a window's gradient under a memo's white), cutting those rectangles
// out of the clip of an object that shows elsewhere too. One frame at a
// time per thread; a frame drawn inside another's handlers stands alone.
class TzfHiddenAreas {
public:
    TzfHiddenAreas(IzfScene& AScene, TzfCanvas& ACanvas, const std::vector<TzfObject*>& ARoots,
                   const std::vector<TzfRect>& ARects);
    ~TzfHiddenAreas();
    TzfHiddenAreas(const TzfHiddenAreas&) = delete;
    TzfHiddenAreas& operator=(const TzfHiddenAreas&) = delete;
    // Whether the frame's rectangle AIndex is hidden by an object.
    bool Hidden(size_t AIndex) const { return AIndex < FAreas.size() && FAreas[AIndex].Cover; }
    // The frame's rectangles of the walk under way on AScene and ACanvas,
    // nullptr when none.
    static TzfHiddenAreas* Current(IzfScene& AScene, TzfCanvas& ACanvas);
    // Before AObject's own picture is drawn: its rectangles hidden by an
    // object drawn after it go into AHidden, and the result says whether
    // any of its rectangles shows (false: nothing of its picture shows).
    bool Shows(TzfVisualObject& AObject, std::vector<TzfRect>& AHidden);
    // The rectangles whose cover the walk never drew (a paint handler hid
    // or freed it): what lies under it there was left out, so the host
    // draws them again without leaving anything out. False when none.
    bool Unreached(std::vector<TzfRect>& ARects);
    // How many rectangles frames in this process had to draw again so,
    // for tests that make sure the covers chosen are the ones drawn.
    static std::uint64_t RedrawnRects();

private:
    struct TArea {
        TzfRect Rect;
        TzfVisualObject* Cover;
        bool Reached;
    };
    // The areas of the outermost frame are kept from one frame to the next
    // (a frame allocates nothing); a frame within another has its own.
    static std::vector<TArea>& Kept();
    IzfScene& FScene;
    TzfCanvas& FCanvas;
    TzfHiddenAreas* FOuter;
    std::vector<TArea> FOwn;
    std::vector<TArea>& FAreas;
};

// ---------------------------------------------------------------- [SECTION] Registration

// TzfVisualObject, TzfControl, TzfContent and TzfEffect with their
// enumerations; after the paint values.
void RegisterZfSceneVisual(TClassRegistry& ARegistry);
