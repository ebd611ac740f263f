// zf_scene_host.cpp - the scene host's roots, update rectangles and
// drawing; the window itself is in zf_scene_host_win.cpp.
//
// [SECTION] Rectangle helpers
// [SECTION] Construction
// [SECTION] Roots
// [SECTION] Update rectangles
// [SECTION] Drawing
// [SECTION] Properties
// [SECTION] Embedding
// [SECTION] IzfScene
// [SECTION] The frame
// [SECTION] Registration

#include "gui/core/zf_scene_host.h"

#include "framework/class_registry.h"
#include "framework/filer.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_style.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

std::int32_t zfSceneCount = 0;

// ---------------------------------------------------------------- [SECTION] Rectangle helpers

TzfRect zfRoundUpdateRect(const TzfRect& R)
{
    return zfRect(std::trunc(R.left), std::trunc(R.top), std::trunc(R.right) + 1, std::trunc(R.bottom) + 1);
}

bool zfUpdateRectMeetsClient(const TzfRect& R, float AWidth, float AHeight)
{
    return R.left <= AWidth && R.right >= 0 && R.top <= AHeight && R.bottom >= 0;
}

void zfMergeUpdateRects(std::vector<TzfRect>& ARects)
{
    if (static_cast<int>(ARects.size()) <= kzfMaxSeparateUpdateRects) return;
    TzfRect box = ARects.front();
    for (const TzfRect& r : ARects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    ARects.assign(1, box);
}

// ---------------------------------------------------------------- [SECTION] Construction

TzfCustomScene::TzfCustomScene(TComponent* AOwner) : TCustomControl(AOwner)
{
    AddScene(this);
    FDesignTime = HasState(csDesigning);
    try {
        FCanvas = zfCreateCanvas(FWidth, FHeight);
    } catch (...) {
        // Without a canvas there is no host: nothing may stay registered.
        RemoveScene(this);
        throw;
    }
    FFill = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushNone, 0xFF000000);
    FFill->OnChanged = TNotifyEvent([this](TObject* S) { FillChanged(S); });
    FShowHint = true;
    SetBounds(FLeft, FTop, 100, 100);
    if (zfDesigner) zfDesigner->AddScene(this);
    ++zfSceneCount;
}

TzfCustomScene::~TzfCustomScene()
{
    for (TzfSceneWatch* w = FWatches; w; w = w->FNext) w->FScene = nullptr;
    FWatches = nullptr;
    // From here on rectangles are ignored and added roots not painted.
    SetState(csDestroying, true);
    if (zfDesigner) zfDesigner->RemoveScene(this);
    --zfSceneCount;
    // The animation timer lives as long as some scene can show animations;
    // the next animation started makes a new one.
    if (zfSceneCount == 0) FreeAniThread();
    // A frame showing this scene gives the root back first.
    if (TzfFrame* frame = FHostFrame) frame->SetSceneObject(nullptr);
    if (RunsObjectDrag()) EndObjectDrag();
    // Leaves the sheet's list without re-applying styles to a dying tree.
    if (FStyle) {
        FStyle->RemoveSceneUpdater(this);
        FStyle->RemoveFreeNotification(this);
        FStyle = nullptr;
    }
    DeleteChildren();
    DestroyHandle();
    FFill.reset();
    FCanvas.reset();
    RemoveScene(this);
}

TzfSceneWatch::TzfSceneWatch(TzfCustomScene* AScene) : FScene(AScene)
{
    if (!FScene) return;
    FNext = FScene->FWatches;
    // A watch lives on the stack of the scene's own handlers (TzfSceneWatch
    // self(this)), and GCC warns that the scene keeps its address after the
    // frame ends. It does not: the destructor takes the watch out of the
    // list again. A false alarm, silenced at this line only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    FScene->FWatches = this;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

TzfSceneWatch::~TzfSceneWatch()
{
    if (!FScene) return;
    for (TzfSceneWatch** link = &FScene->FWatches; *link; link = &(*link)->FNext)
        if (*link == this) {
            *link = FNext;
            break;
        }
}

// ---------------------------------------------------------------- [SECTION] Roots

TzfObject* TzfCustomScene::GetChildrenObject(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount()) return nullptr;
    return FChildren[static_cast<size_t>(AIndex)];
}

void TzfCustomScene::AddObject(TzfObject* AObject)
{
    if (!AObject) return;
    if (AObject->Parent()) AObject->SetParent(nullptr);
    // A root added twice would be painted and freed twice.
    if (std::find(FChildren.begin(), FChildren.end(), AObject) != FChildren.end()) return;
    FChildren.push_back(AObject);
    AObject->SetNewScene(this);
    TzfVisualObject* visual = AObject->GetVisual();
    if (!visual || Destroying()) return;
    visual->RecalcUpdateRect();
    visual->RecalcAbsolute();
    visual->Repaint();
    RealignRoot();
}

// A root leaves with its tree: whatever the host holds inside it (focus,
// capture, hover, selection) goes with it. Once out of the scene, the
// objects of the tree no longer tell the host when they are freed.
void TzfCustomScene::ForgetTree(TzfObject& ARoot)
{
    std::vector<TzfObject*> tree;
    ARoot.AddObjectsToList(tree);
    for (TzfObject* object : tree) Notification(object, TOperation::opRemove);
}

void TzfCustomScene::RemoveObject(TzfObject* AObject)
{
    const auto it = std::find(FChildren.begin(), FChildren.end(), AObject);
    if (!AObject || it == FChildren.end()) return;
    InvalidateWhole();
    AObject->SetNewScene(nullptr);
    ForgetTree(*AObject);
    // The notification may have run code that changed the list.
    const auto again = std::find(FChildren.begin(), FChildren.end(), AObject);
    if (again != FChildren.end()) FChildren.erase(again);
}

void TzfCustomScene::DeleteChildren()
{
    while (!FChildren.empty()) {
        TzfObject* root = FChildren.front();
        FChildren.erase(FChildren.begin());
        root->SetNewScene(nullptr);
        ForgetTree(*root);
        delete root;
    }
}

TzfVisualObject* TzfCustomScene::ObjectByPoint(float X, float Y)
{
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        TzfVisualObject* root = (*it)->GetVisual();
        if (!root) break;
        if (!root->Visible() && !FDesignTime) continue;
        if (TzfVisualObject* hit = root->ObjectByPoint(X, Y)) return hit;
    }
    return nullptr;
}

void TzfCustomScene::RealignRoot()
{
    TzfObject* first = GetRoot();
    TzfVisualObject* root = first ? first->GetVisual() : nullptr;
    if (!root) return;
    const float sx = root->Scale()->X(), sy = root->Scale()->Y();
    // A scale of 0 has no size that fills the window; keep the root's.
    if (sx == 0 || sy == 0) return;
    root->SetBounds(0, 0, FWidth / sx, FHeight / sy);
}

void TzfCustomScene::EmptyObjects()
{
    FSelected = nullptr;
    FCaptured = nullptr;
    FHovered = nullptr;
    FFocused = nullptr;
    FDesignPlaceObject = nullptr;
}

void TzfCustomScene::GetChildren(const TGetChildProc& AProc, TComponent* ARoot)
{
    TComponent::GetChildren(AProc, ARoot);
    const std::vector<TzfObject*> roots = FChildren;
    for (TzfObject* root : roots)
        if (root->Stored()) AProc(root);
}

namespace {
// Depth first under AObject, skipping hidden subtrees: each visible control
// with an action is asked to update.
void InitiateActions(TzfVisualObject& AObject)
{
    if (!AObject.CheckParentVisible()) return;
    TLiveness alive(&AObject);
    for (int i = 0; i < AObject.GetChildrenCount(); ++i) {
        TzfVisualObject* child = AObject.GetChild(i) ? AObject.GetChild(i)->GetVisual() : nullptr;
        if (!child) continue;
        if (auto* control = dynamic_cast<TzfControl*>(child); control && control->Visible() && control->GetAction())
            control->InitiateAction();
        // An action may change the tree: what is gone is not walked.
        if (!alive.Alive()) return;
        if (i < AObject.GetChildrenCount() && AObject.GetChild(i) == child) InitiateActions(*child);
    }
}
} // namespace

void TzfCustomScene::InitiateAction()
{
    if (TzfVisualObject* root = VisualRoot()) InitiateActions(*root);
}

// ---------------------------------------------------------------- [SECTION] Update rectangles

void TzfCustomScene::AddUpdateRect(const TzfRect& R)
{
    if (FDisableUpdate || Loading() || Destroying()) return;
    if (!Embedded() && !HandleAllocated()) return;
    if (FCanvas && FCanvas->Buffered() && !FCanvas->BufferBits()) return;
    const TzfRect r = zfRoundUpdateRect(R);
    if (!zfUpdateRectMeetsClient(r, static_cast<float>(FWidth), static_cast<float>(FHeight))) return;
    if (Embedded() || (FTransparency && ParentIsForm() && !FDesignTime)) {
        FUpdateRects.push_back(r);
        PlatformPostAddUpdateRect();
        return;
    }
    MarkStale(r);
    PlatformInvalidate(&r);
}

bool TzfCustomScene::KeepsBuffer() const
{
    return !Embedded() && !FDesignTime && !FHostFrame && !FTransparency;
}

void TzfCustomScene::MarkStale(const TzfRect& AArea)
{
    if (FBufferStale) return;
    // Only the client area is drawn: what lies beyond it is not kept.
    const TzfRect R = zfRect(std::max(AArea.left, 0.0f), std::max(AArea.top, 0.0f),
                             std::min(AArea.right, static_cast<float>(FWidth)),
                             std::min(AArea.bottom, static_cast<float>(FHeight)));
    if (R.left >= R.right || R.top >= R.bottom) return;
    // An object asks for the same area several times in one change (its
    // old and new place, its ancestors' effects): kept once, so that a
    // frame stays within the rectangles it draws one by one.
    const auto inside = [](const TzfRect& A, const TzfRect& B) {
        return B.left <= A.left && B.top <= A.top && B.right >= A.right && B.bottom >= A.bottom;
    };
    for (const TzfRect& s : FStaleRects)
        if (inside(R, s)) return;
    FStaleRects.erase(std::remove_if(FStaleRects.begin(), FStaleRects.end(),
                                     [&](const TzfRect& s) { return inside(s, R); }),
                      FStaleRects.end());
    FStaleRects.push_back(R);
    zfMergeUpdateRects(FStaleRects);
}

void TzfCustomScene::MarkAllStale()
{
    FBufferStale = true;
    FStaleRects.clear();
}

void TzfCustomScene::InvalidateWhole()
{
    MarkAllStale();
    PlatformInvalidate(nullptr);
}

void TzfCustomScene::QueueWholeClient()
{
    FUpdateRects.clear();
    AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
}

void TzfCustomScene::EndUpdate()
{
    FDisableUpdate = false;
    InvalidateWhole();
}

void TzfCustomScene::EndUpdateWOInvalidate()
{
    FDisableUpdate = false;
    // What changed meanwhile asked for nothing: the next paint draws it all.
    MarkAllStale();
}

int TzfCustomScene::GetUpdateRectsCount()
{
    return static_cast<int>((FDrawing ? FDrawRects : FUpdateRects).size());
}

TzfRect TzfCustomScene::GetUpdateRect(int AIndex)
{
    return (FDrawing ? FDrawRects : FUpdateRects)[static_cast<size_t>(AIndex)];
}

void TzfCustomScene::UpdateBuffer()
{
    FUpdateRects.assign(1, zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
    Draw();
}

// ---------------------------------------------------------------- [SECTION] Drawing

namespace {
// Empties the rectangles and ends the drawing on every way out, so that an
// exception from a paint handler does not leave the host unable to draw.
// A host freed by a paint handler is not touched again.
class TDrawingGuard {
public:
    // ARects is the frame's own list: the queue was moved into it.
    // ABufferStale is set when the frame ends by an exception: what it
    // left half drawn is drawn whole by the next.
    TDrawingGuard(const TzfSceneWatch& AHost, bool& ADrawing, std::vector<TzfRect>& ARects, bool& ABufferStale)
        : FHost(AHost), FDrawing(ADrawing), FRects(ARects), FBufferStale(ABufferStale),
          FExceptions(std::uncaught_exceptions())
    {
        FDrawing = true;
    }
    ~TDrawingGuard()
    {
        if (!FHost.Alive()) return;
        FRects.clear();
        FDrawing = false;
        if (std::uncaught_exceptions() > FExceptions) FBufferStale = true;
    }
    TDrawingGuard(const TDrawingGuard&) = delete;
    TDrawingGuard& operator=(const TDrawingGuard&) = delete;

private:
    const TzfSceneWatch& FHost;
    bool& FDrawing;
    std::vector<TzfRect>& FRects;
    bool& FBufferStale;
    int FExceptions;
};

} // namespace

void TzfCustomScene::Draw()
{
    if (FDrawing) return;
    // A scene shown through a frame is drawn by the frame's scene; one
    // without a canvas draws nothing. Neither keeps its animations waiting.
    if ((FHostFrame && !FDesignTime) || FUpdateRects.empty() || !FCanvas) {
        FFramePending = false;
        return;
    }
    TzfSceneWatch self(this);
    {
        // The queue is taken now: a rectangle asked for while this frame is
        // drawn (a paint handler changing another object) waits for the
        // next Draw instead of being emptied with this frame's. The swap
        // hands the frame's emptied list back as the queue's storage.
        FDrawRects.swap(FUpdateRects);
        FUpdateRects.clear();
        FFramePending = false;
        TDrawingGuard guard(self, FDrawing, FDrawRects, FBufferStale);
        zfMergeUpdateRects(FDrawRects);
        const TzfRect whole = zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight));
        for (const TzfRect& r : FDrawRects)
            if (r.left <= whole.left && r.top <= whole.top && r.right >= whole.right && r.bottom >= whole.bottom)
                FDrawnWhole = true;
        if (FCanvas->BeginScene()) {
            FCanvas->ResetClipRect();
            FCanvas->SetMatrix(IdentityMatrix);
            FCanvas->SetClipRects(FDrawRects);
            // What an opaque object hides of the frame's rectangles is not
            // drawn under it (the background, the objects before it).
            std::optional<TzfHiddenAreas> hidden;
            if (!FDesignTime) hidden.emplace(*this, *FCanvas, FChildren, FDrawRects);
            DrawLayers();
            // A paint handler may free the host's form, and the host with it.
            if (!self.Alive()) return;
            if (hidden && hidden->Unreached(FRedrawRects)) {
                // A cover the walk did not draw after all (a paint handler
                // hid or freed it first) left out what lies under it: its
                // rectangles are drawn again, nothing left out.
                hidden.reset();
                FDrawRects.swap(FRedrawRects);
                FCanvas->SetClipRects(FDrawRects);
                DrawLayers();
                if (!self.Alive()) return;
                FDrawRects.swap(FRedrawRects);
                FCanvas->SetClipRects(FDrawRects);
            }
            if (FDesignTime) {
                DrawDesignOverlays();
                if (!self.Alive()) return;
            }
            FCanvas->EndScene();
        } else if (KeepsBuffer()) {
            MarkAllStale();
        }
        FlushUpdateRects();
    }
    // The animations waiting for this frame may go on, unless a paint
    // handler asked for the next one already.
    if (self.Alive() && !FFramePending && aniThread) aniThread->AnimationFrameDrawn();
}

void TzfCustomScene::DrawBackground()
{
    const TzfRect whole = zfRect(-1, -1, FWidth + 1.0f, FHeight + 1.0f);
    const bool hasFill = FFill->Style() != TzfBrushStyle::zfBrushNone;
    if (FTransparency && !ParentIsForm()) {
        if (hasFill) {
            FCanvas->Fill()->Assign(FFill.get());
            FCanvas->FillRect(whole, 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
        } else {
            PaintParentBackgroundClipped();
        }
        return;
    }
    const bool clearOnly = !hasFill
        || (FFill->Style() == TzfBrushStyle::zfBrushSolid && (FFill->GetSolidColor() >> 24) == 0);
    if (clearOnly) {
        // A plain memory clear: the common case costs no fill at all.
        const TzfColor color = FTransparency ? 0 : (FFill->GetSolidColor() & 0x00FFFFFFu);
        for (const TzfRect& r : FDrawRects) FCanvas->ClearRect(r, color);
        return;
    }
    // The fill (a gradient, say) is left out where an opaque object drawn
    // above it hides all of a rectangle: the memo's white background over
    // its rows hides the window's gradient.
    TzfHiddenAreas* hidden = TzfHiddenAreas::Current(*this, *FCanvas);
    thread_local std::vector<TzfRect> shown;
    shown.clear();
    for (size_t i = 0; i < FDrawRects.size(); ++i)
        if (!hidden || !hidden->Hidden(i)) shown.push_back(FDrawRects[i]);
    if (shown.empty()) return;
    const bool cut = shown.size() < FDrawRects.size();
    if (cut) FCanvas->SetClipRects(shown);
    FCanvas->Fill()->Assign(FFill.get());
    FCanvas->FillRect(whole, 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
    if (cut) FCanvas->SetClipRects(FDrawRects);
}

void TzfCustomScene::DrawLayers()
{
    DrawBackground();
    FCanvas->SetStrokeThickness(1);
    FCanvas->SetStrokeCap(TzfStrokeCap::zfCapFlat);
    FCanvas->SetStrokeJoin(TzfStrokeJoin::zfJoinMiter);
    FCanvas->SetStrokeDash(TzfStrokeDash::zfDashSolid);
    FCanvas->Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    FCanvas->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    PaintRoots();
}

void TzfCustomScene::PaintRoot(TzfVisualObject& ARoot)
{
    FCanvas->SetMatrix(ARoot.GetAbsoluteMatrix());
    TzfObjectWatch root(&ARoot);
    ARoot.BeforePaint();
    // Through the walk's own-picture step: a root that hides a rectangle
    // is its cover, and reports itself drawn there.
    if (root.Alive()) zfPaintOwnPicture(ARoot, *FCanvas, *this);
    if (root.Alive()) ARoot.AfterPaint();
    if (root.Alive()) ARoot.PaintChildren();
    if (!root.Alive() || !ARoot.OnPaint) return;
    FCanvas->SetMatrix(ARoot.GetAbsoluteMatrix());
    ARoot.OnPaint(&ARoot, FCanvas.get(), ARoot.GetLocalRect());
}

void TzfCustomScene::PaintRoots()
{
    // A copy: painting may free roots (they leave the list as they go).
    // Draw does not nest, so the one kept list serves every frame.
    FPaintRoots.assign(FChildren.begin(), FChildren.end());
    TzfSceneWatch self(this);
    // By index, and the host's life checked before the list is read: a
    // paint handler may free the host, and the list with it.
    for (size_t i = 0; self.Alive() && i < FPaintRoots.size(); ++i) {
        TzfObject* object = FPaintRoots[i];
        if (std::find(FChildren.begin(), FChildren.end(), object) == FChildren.end()) continue;
        TzfVisualObject* root = object->GetVisual();
        if (!root || !root->Visible()) continue;
        const TzfRect bounds = root->GetUpdateRect();
        const bool meets = std::any_of(FDrawRects.begin(), FDrawRects.end(),
            [&](const TzfRect& r) { return zfIntersectRect(r, bounds); });
        if (meets) PaintRoot(*root);
    }
}

void TzfCustomScene::FlushUpdateRects()
{
    if (FEmbeddedCallback) {
        FEmbeddedCallback(this);
        return;
    }
    if (!FTransparency || !ParentIsForm() || FDesignTime) {
        if (FTargetDC) {
            for (const TzfRect& r : FDrawRects) FCanvas->FlushBufferRect(0, 0, FTargetDC, r);
            FlushExposedRects();
        }
    }
    if (FTransparency && ParentIsForm() && !FDesignTime) UpdateLayer();
}

// The parts of the window's update region that the frame did not draw are
// copied from the buffer as they are.
void TzfCustomScene::FlushExposedRects()
{
    for (const TzfRect& r : FExposedRects) {
        const bool drawn = std::any_of(FDrawRects.begin(), FDrawRects.end(), [&](const TzfRect& d) {
            return d.left <= r.left && d.top <= r.top && d.right >= r.right && d.bottom >= r.bottom;
        });
        if (!drawn) FCanvas->FlushBufferRect(0, 0, FTargetDC, r);
    }
}

// ---------------------------------------------------------------- [SECTION] Properties

void TzfCustomScene::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    PlatformSetBounds();
    if (FCanvas && (HandleAllocated() || Embedded())) {
        FCanvas->ResizeBuffer(FWidth, FHeight);
        MarkAllStale();
        RealignRoot();
    }
}

void TzfCustomScene::SetTabStop(bool AValue)
{
    if (AValue == FTabStop) return;
    FTabStop = AValue;
    PlatformSetTabStop();
}

void TzfCustomScene::SetCursor(TCursor AValue)
{
    if (AValue == FCursor) return;
    FCursor = AValue;
    PlatformShowCursor();
}

void TzfCustomScene::SetEmbeddedCallback(TNotifyEvent ACallback)
{
    FEmbeddedCallback = std::move(ACallback);
    if (FEmbeddedCallback && FCanvas) FCanvas->ResizeBuffer(FWidth, FHeight);
    MarkAllStale();
}

void TzfCustomScene::WindowResized(std::int32_t AWidth, std::int32_t AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    if (!FCanvas) return;
    FCanvas->ResizeBuffer(FWidth, FHeight);
    MarkAllStale();
    RealignRoot();
}

void TzfCustomScene::SetVisible(bool AValue)
{
    // Visible from the start, as every control is: showing one without a
    // window yet makes it.
    if (AValue == FVisible && (!AValue || HandleAllocated() || Loading())) return;
    FVisible = AValue;
    if (Loading()) return;
    if (AValue) HandleNeeded();
    PlatformShow(AValue);
    if (AValue) AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
}

void TzfCustomScene::CreateHandle()
{
    CreateWnd();
    if (!HandleAllocated()) return;
    if (FCanvas) FCanvas->ResizeBuffer(FWidth, FHeight);
    MarkAllStale();
    RealignRoot();
    AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
    if (FTransparency && !FDesignTime && ParentIsForm()) {
        PlatformMakeParentLayered();
        UpdateLayer();
        AddUpdateRect(zfRect(0, 0, 65535, 65535));
    }
}

void TzfCustomScene::FillChanged(TObject*) { QueueWholeClient(); }

void TzfCustomScene::SetFill(TzfBrush* ABrush)
{
    if (ABrush && ABrush != FFill.get()) FFill->Assign(ABrush);
}

void TzfCustomScene::SetTransparency(bool AValue)
{
    if (AValue == FTransparency) return;
    FTransparency = AValue;
    // A window made before the switch becomes layered now, or the queued
    // output would have nowhere to go.
    if (FTransparency && HandleAllocated() && !FDesignTime && ParentIsForm()) PlatformMakeParentLayered();
    AddUpdateRect(zfRect(0, 0, 10000, 10000));
}

void TzfCustomScene::SetActiveControl(TzfControl* AValue)
{
    if (AValue == FActiveControl) return;
    FActiveControl = AValue;
    if (AValue && !Loading()) AValue->SetFocus();
}

void TzfCustomScene::SetSelected(TzfVisualObject* AValue)
{
    if (AValue == FSelected) return;
    if (FSelected) FSelected->Repaint();
    FSelected = AValue;
    if (FSelected) FSelected->Repaint();
    if (OnSelectedChange) OnSelectedChange(this);
    AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
    Draw();
}

void TzfCustomScene::SetSnapGridShow(bool AValue)
{
    if (AValue == FDesignSnapGridShow) return;
    FDesignSnapGridShow = AValue;
    QueueWholeClient();
}

void TzfCustomScene::SetSnapGridSize(float AValue)
{
    if (AValue == FSnapGridSize) return;
    FSnapGridSize = std::max(AValue, 0.01f);
    if (FDesignSnapGridShow) InvalidateWhole();
}

void TzfCustomScene::DefineProperties(TFiler& AFiler)
{
    TComponent::DefineProperties(AFiler);
    AFiler.DefineProperty(
        u"DesignSnapGridShow",
        [this](TReader& R) {
            const bool value = R.ReadBoolean();
            // The grid shows only inside a designer.
            FDesignSnapGridShow = FDesignTime && value;
        },
        [this](TWriter& W) { W.WriteBoolean(FDesignSnapGridShow); }, true);
    AFiler.DefineProperty(
        u"DesignSnapToGrid", [this](TReader& R) { FDesignSnapToGrid = R.ReadBoolean(); },
        [this](TWriter& W) { W.WriteBoolean(FDesignSnapToGrid); }, true);
    AFiler.DefineProperty(
        u"DesignSnapToLines", [this](TReader& R) { FDesignSnapToLines = R.ReadBoolean(); },
        [this](TWriter& W) { W.WriteBoolean(FDesignSnapToLines); }, true);
}

void TzfCustomScene::Loaded()
{
    TComponent::Loaded();
    FDefaultCursor = FCursor;
    if (FDesignSnapToLines) FDesignSnapToGrid = false;
    // Once everything is read and laid out, the whole scene is drawn once
    // even when nothing asks for it.
    FDrawnWhole = false;
    FShowTimer = new TzfTimer(this);
    FShowTimer->SetInterval(1);
    FShowTimer->SetOnTimer(TNotifyEvent([this](TObject* S) { DoShowTimer(S); }));
}

void TzfCustomScene::DoShowTimer(TObject*)
{
    TzfTimer* timer = FShowTimer;
    FShowTimer = nullptr;
    if (timer) timer->SetEnabled(false);
    // A window that has already drawn all of itself since loading (its
    // first paint, as a rule) shows the loaded scene: a second full frame
    // at once would only double the cost of showing it.
    if (!FDrawnWhole) AddUpdateRect(zfRect(0, 0, 65535, 65535));
    delete timer;
}

// ---------------------------------------------------------------- [SECTION] Embedding

void TzfCustomScene::CreateEmbedded(std::int32_t AWidth, std::int32_t AHeight, TNotifyEvent ACallback)
{
    FEmbeddedCallback = std::move(ACallback);
    FWidth = AWidth;
    FHeight = AHeight;
    if (FCanvas) FCanvas->ResizeBuffer(FWidth, FHeight);
    RealignRoot();
    AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
}

void TzfCustomScene::EmbeddedMouseDown(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    MouseDown(AButton, AShift, X, Y);
}

void TzfCustomScene::EmbeddedMouseMove(TShiftState AShift, std::int32_t X, std::int32_t Y) { MouseMove(AShift, X, Y); }

void TzfCustomScene::EmbeddedMouseUp(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    MouseUp(AButton, AShift, X, Y);
}

void TzfCustomScene::EmbeddedKeyDown(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift)
{
    UnicodeKeyDown(AKey, ACharacter, AShift);
}

void TzfCustomScene::EmbeddedKeyUp(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift)
{
    UnicodeKeyUp(AKey, ACharacter, AShift);
}

bool TzfCustomScene::EmbeddedMouseWheel(TShiftState AShift, int AWheelDelta)
{
    return DoMouseWheel(AShift, AWheelDelta, FRawMousePos);
}

void TzfCustomScene::SetHostFrame(TzfFrame* AFrame)
{
    if (AFrame == FHostFrame) return;
    if (FHostFrame) FHostFrame->RemoveFreeNotification(this);
    FHostFrame = AFrame;
    if (FHostFrame) FHostFrame->FreeNotification(this);
    // Drawn by itself again: everything is stale.
    if (!FHostFrame) AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
}

// ---------------------------------------------------------------- [SECTION] IzfScene

void TzfCustomScene::SetStyle(TzfResources* AValue)
{
    if (AValue == FStyle) return;
    if (FStyle) {
        FStyle->RemoveSceneUpdater(this);
        FStyle->RemoveFreeNotification(this);
    }
    FStyle = AValue;
    if (FStyle) {
        FStyle->AddSceneUpdater(this);
        // A sheet on another form tells the host when it goes.
        FStyle->FreeNotification(this);
    }
    UpdateResource();
}

void TzfCustomScene::UpdateResource()
{
    if (TzfObject* root = GetRoot()) root->UpdateResource();
}

void TzfCustomScene::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove) return;
    // By address: the component may be half destroyed.
    const auto same = [AComponent](TComponent* A) { return A == AComponent; };
    if (same(FActiveControl)) FActiveControl = nullptr;
    if (same(FCaptured)) {
        // The press it held ends with it: the window lets the mouse go too,
        // or it would keep it until the button comes up.
        FCaptured = nullptr;
        if (!Embedded() && HandleAllocated() && !Destroying() && !RunsObjectDrag()) PlatformSetCapture(false);
    }
    if (same(FSelected)) FSelected = nullptr;
    if (same(FHovered)) FHovered = nullptr;
    if (same(FFocused)) FFocused = nullptr;
    if (same(FDesignPlaceObject)) FDesignPlaceObject = nullptr;
    if (same(FDesignRoot)) FDesignRoot = nullptr;
    if (same(FShowTimer)) FShowTimer = nullptr;
    if (FStyle && same(FStyle)) {
        // The sheet is going: it is neither asked nor told anything more.
        FStyle = nullptr;
        UpdateResource();
    }
    if (FHostFrame && same(FHostFrame)) FHostFrame = nullptr;
    ForgetDesignObject(AComponent);
}

void TzfCustomScene::SetCaptured(TzfVisualObject* AValue)
{
    FCaptured = AValue;
    if (!Embedded() && HandleAllocated()) PlatformSetCapture(AValue != nullptr);
}

void TzfCustomScene::SetFocused(TzfVisualObject* AValue)
{
    if (AValue == FFocused) return;
    TzfVisualObject* old = FFocused;
    FFocused = AValue;
    if (old) old->KillFocus();
    if (AValue && FFocused == AValue) AValue->EnterFocus();
}

TzfPoint TzfCustomScene::LocalToScreen(const TzfPoint& P)
{
    return PlatformClientToScreen(static_cast<std::int32_t>(P.x), static_cast<std::int32_t>(P.y));
}

// ---------------------------------------------------------------- [SECTION] The frame

TzfFrame::TzfFrame(TComponent* AOwner) : TzfVisualObject(AOwner) {}

TzfFrame::~TzfFrame()
{
    // Before the children go: the borrowed root is not ours to free.
    Detach();
    if (FSceneObject) FSceneObject->RemoveFreeNotification(this);
    FSceneObject = nullptr;
}

bool TzfFrame::RunTime()
{
    IzfScene* scene = GetScene();
    return !scene || !scene->GetDesignTime();
}

void TzfFrame::SetSceneObject(TzfCustomScene* AValue)
{
    if (AValue == FSceneObject) return;
    IzfScene* own = GetScene();
    if (AValue && own && own->GetComponent() == AValue) return;
    Detach();
    if (FSceneObject) FSceneObject->RemoveFreeNotification(this);
    FSceneObject = AValue;
    FDeferred = false;
    if (FSceneObject) FSceneObject->FreeNotification(this);
    if (FSceneObject && RunTime()) {
        // A scene shown by another frame is copied at the next paint.
        if (FSceneObject->HostFrame()) FDeferred = true;
        else Attach();
    }
    Repaint();
}

void TzfFrame::Attach()
{
    if (!FSceneObject || FSceneObject->HostFrame()) return;
    TzfObject* root = FSceneObject->GetRoot();
    if (!root) return;
    FSceneObject->SetHostFrame(this);
    root->SetParent(this);
    FBorrowed = root;
    if (TzfVisualObject* visual = root->GetVisual()) visual->SetAlign(TzfAlign::vaClient);
    Realign();
}

void TzfFrame::Detach()
{
    TzfCustomScene* scene = FSceneObject;
    TzfObject* root = FBorrowed;
    FBorrowed = nullptr;
    if (scene && root && root->Parent() == this) scene->AddObject(root);
    if (scene && scene->HostFrame() == this) scene->SetHostFrame(nullptr);
    if (TComponent* form = FSecondForm) {
        FSecondForm = nullptr;
        // The copy's scene goes with its form; it must not come back here.
        if (scene && scene->Owner() == form) {
            scene->RemoveFreeNotification(this);
            FSceneObject = nullptr;
        }
        if (!form->HasState(csDestroying)) delete form;
    }
}

void TzfFrame::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfVisualObject::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove) return;
    if (AComponent == FSceneObject) {
        // The scene is being destroyed: its root goes with it, nothing is
        // given back.
        if (FBorrowed && FBorrowed->Parent() == this) FBorrowed->SetParent(nullptr);
        FBorrowed = nullptr;
        FSceneObject = nullptr;
        FDeferred = false;
    }
    if (AComponent == FSecondForm) FSecondForm = nullptr;
}

void TzfFrame::Paint()
{
    if (FDeferred && RunTime() && FSceneObject) {
        FDeferred = false;
        if (FSceneObject->HostFrame()) {
            // Shown elsewhere already: a second copy of its form shows it
            // here.
            TComponent* owner = FSceneObject->Owner();
            const TClassInfo* cls = owner ? ClassRegistry().ClassOf(*owner) : nullptr;
            TComponent* form = cls ? cls->Create(nullptr) : nullptr;
            auto* copy = form ? dynamic_cast<TzfCustomScene*>(form->FindComponent(FSceneObject->Name())) : nullptr;
            if (!copy) {
                delete form;
                return;
            }
            FSceneObject->RemoveFreeNotification(this);
            FSceneObject = copy;
            FSceneObject->FreeNotification(this);
            FSecondForm = form;
            form->FreeNotification(this);
        }
        Attach();
        return;
    }
    if (!RunTime()) DrawPreview();
}

void TzfFrame::DrawPreview()
{
    TzfObject* first = FSceneObject ? FSceneObject->GetRoot() : nullptr;
    TzfVisualObject* root = first ? first->GetVisual() : nullptr;
    TzfCanvas* canvas = GetCanvas();
    if (!root || !canvas) return;
    const auto w = static_cast<std::int32_t>(zfRound(Width()));
    const auto h = static_cast<std::int32_t>(zfRound(Height()));
    if (w <= 0 || h <= 0) return;
    if (!FPreview) FPreview = std::make_unique<TzfBitmap>(w, h);
    else if (FPreview->Width() != w || FPreview->Height() != h) FPreview->SetSize(w, h);
    FPreview->Clear(0);
    const TzfRect saved = zfRect(root->Position()->X(), root->Position()->Y(),
        root->Position()->X() + root->Width(), root->Position()->Y() + root->Height());
    root->SetBounds(0, 0, Width(), Height());
    root->PaintTo(*FPreview->GetCanvas(), GetLocalRect(), nullptr);
    canvas->DrawBitmap(*FPreview, zfRect(0, 0, static_cast<float>(w), static_cast<float>(h)), GetLocalRect(), 1, false);
    root->SetBounds(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top);
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneHost(TClassRegistry& ARegistry)
{
    if (ARegistry.Find<TzfScene>()) return;
    using S = TzfCustomScene;
    // The window control's bounds, alignment, visibility and cursor are
    // the framework control's; then the scene's own.
    auto c = ARegistry.AddClass<TzfCustomScene, TCustomControl>(u"TzfCustomScene");
    c.Property(u"Hint", &S::Hint, &S::SetHint);
    c.Property(u"ShowHint", &S::ShowHint, &S::SetShowHint).Default(true);
    c.Property(u"AnimatedCaret", &S::AnimatedCaret, &S::SetAnimatedCaret).Default(true);
    c.SubObject(u"Fill", &S::Fill);
    c.Property(u"Transparency", &S::Transparency, &S::SetTransparency).Default(false);
    c.Property(u"Style", &S::Style, &S::SetStyle);
    c.Property(u"TabStop", &S::TabStop, &S::SetTabStop).Default(false);
    c.Property(u"ActiveControl", &S::ActiveControl, &S::SetActiveControl);
    ARegistry.AddClass<TzfScene, TzfCustomScene>(u"TzfScene");
    auto f = ARegistry.AddClass<TzfFrame, TzfVisualObject>(u"TzfFrame", u"Layout");
    f.Property(u"SceneObject", &TzfFrame::SceneObject, &TzfFrame::SetSceneObject);
}
