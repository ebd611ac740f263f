// fake_scene.h - a scene host for tests of visual objects. It keeps its
// root objects as the real host does, records every update rectangle it is
// asked to redraw, and offers the switches a test needs: the update switch,
// design mode, the dirty rectangles of the frame being painted, the mouse
// position, the selected object and the animated caret. Its canvas is a
// recording canvas.
//
//     TFakeSceneHost host;
//     auto* root = new TzfVisualObject(&host);
//     host.AddObject(root);
//     host.UpdateRects.clear();
//     root->SetOpacity(0.5f);
//     EXPECT_FALSE(host.UpdateRects.empty());
#pragma once

#include "gui/core/zf_scene.h"
#include "tests/gui/core/recording_canvas.h"

#include <memory>
#include <string>
#include <vector>

class TFakeSceneHost : public TComponent, public IzfScene {
public:
    // The canvas is ACanvasWidth x ACanvasHeight, with a back buffer.
    explicit TFakeSceneHost(std::int32_t ACanvasWidth = 200, std::int32_t ACanvasHeight = 200);
    ~TFakeSceneHost() override;

    // What objects asked to redraw, oldest first; recorded even while the
    // update switch is off, so a test sees a request that ignored it.
    std::vector<TzfRect> UpdateRects;
    // The other requests that reach a host, by name ("BeginVCLDrag",
    // "SetDesignRoot", "DoDesignSelect", "Notification remove", ...).
    std::vector<std::string> Calls;
    std::vector<TzfObject*> Roots;
    // The dirty rectangles of the frame being painted.
    std::vector<TzfRect> DirtyRects;
    bool DisableUpdate = false;
    bool DesignTime = false;
    bool AnimatedCaret = false;
    TzfPoint MousePos;
    // Added to a point by LocalToScreen (after truncation).
    TzfPoint ScreenOrigin;
    TzfVisualObject* Selected = nullptr;
    TzfVisualObject* DesignPlaceObject = nullptr;
    TComponent* SceneOwner = nullptr;
    TRecordingCanvas& Recorder() { return *FCanvas; }

    // Whether some recorded update rectangle contains R (edges included).
    bool Covered(const TzfRect& R) const;

    // ---- input, dispatched as a host does it. Points are absolute; each
    // object is handed its local coordinates. Objects freed by their own
    // handlers on the way are never touched again.
    // The top-most object under P, the last root first.
    TzfVisualObject* ObjectAt(const TzfPoint& P);
    // The object under P gets the press; when its DragMode asks for it, it
    // then begins an automatic drag.
    void SendMouseDown(TMouseButton AButton, TShiftState AShift, const TzfPoint& P);
    // The captured object gets the move; without capture the hovered
    // object changes (MouseLeave, then MouseEnter) and the one under P
    // gets it.
    void SendMouseMove(TShiftState AShift, const TzfPoint& P);
    // The release happens where the mouse is: P becomes the mouse position
    // first (without a move), then the captured object, else the one under
    // P, gets it.
    void SendMouseUp(TMouseButton AButton, TShiftState AShift, const TzfPoint& P);
    // The mouse leaves the window: the hovered object is told.
    void SendMouseLeaveWindow();
    // Escape, Enter, arrows, Home, End and the numeric-pad plus and minus
    // are offered to the root's DialogKey first; Tab moves the focus along
    // the tab order (Shift+Tab backwards, both wrapping round); whatever is
    // left goes to the focused object's KeyDown.
    void SendKeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift);
    void SendKeyUp(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift);
    // During a drag, the drop target under P (FindTarget) changes: the old
    // one gets DragLeave, the new one DragEnter.
    void SendDragOver(const TzfPoint& P, const TzfDragObject& AData);
    // The target under P gets DragDrop; one left behind gets DragLeave.
    void SendDrop(const TzfPoint& P, const TzfDragObject& AData);
    TzfVisualObject* Hovered() const { return FHovered; }
    TzfVisualObject* DragTarget() const { return FDragTarget; }

    void AddObject(TzfObject* AObject) override;
    void RemoveObject(TzfObject* AObject) override;
    void BeginUpdate() override { Calls.push_back("BeginUpdate"); }
    void EndUpdate() override { Calls.push_back("EndUpdate"); }
    void EndUpdateWOInvalidate() override { Calls.push_back("EndUpdateWOInvalidate"); }
    void BeginDrag() override { Calls.push_back("BeginDrag"); }
    void BeginResize() override { Calls.push_back("BeginResize"); }
    void AddUpdateRect(const TzfRect& R) override { UpdateRects.push_back(R); }
    void InsertObject(WideStringView) override { Calls.push_back("InsertObject"); }
    TzfControl* GetActiveControl() override { return nullptr; }
    bool GetDisableUpdate() override { return DisableUpdate; }
    void SetDisableUpdate(bool AValue) override { DisableUpdate = AValue; }
    bool GetDesignTime() override { return DesignTime; }
    TzfCanvas* GetCanvas() override { return FCanvas.get(); }
    TzfObject* GetRoot() override { return Roots.empty() ? nullptr : Roots.front(); }
    TComponent* GetOwner() override { return SceneOwner; }
    TComponent* GetComponent() override { return this; }
    TzfResources* GetStyle() override { return nullptr; }
    void SetStyle(TzfResources*) override {}
    bool GetTransparency() override { return false; }
    void UpdateResource() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    TzfVisualObject* GetSelected() override { return DesignTime ? Selected : nullptr; }
    TzfVisualObject* GetDesignPlaceObject() override { return DesignTime ? DesignPlaceObject : nullptr; }
    int GetUpdateRectsCount() override { return static_cast<int>(DirtyRects.size()); }
    TzfRect GetUpdateRect(int AIndex) override { return DirtyRects.at(static_cast<size_t>(AIndex)); }
    void SetCaptured(TzfVisualObject* AValue) override { FCaptured = AValue; }
    TzfVisualObject* GetCaptured() override { return FCaptured; }
    // Tells the object losing the focus, then the one gaining it.
    void SetFocused(TzfVisualObject* AValue) override;
    TzfVisualObject* GetFocused() override { return FFocused; }
    void SetDesignRoot(TzfVisualObject*) override { Calls.push_back("SetDesignRoot"); }
    TzfPoint GetMousePos() override { return MousePos; }
    TzfPoint LocalToScreen(const TzfPoint& P) override;
    void BeginVCLDrag(TObject*) override { Calls.push_back("BeginVCLDrag"); }
    void DoDesignSelect(TObject*) override { Calls.push_back("DoDesignSelect"); }
    bool GetAnimatedCaret() override { return AnimatedCaret; }

private:
    std::unique_ptr<TRecordingCanvas> FCanvas;
    TzfVisualObject* FCaptured = nullptr;
    TzfVisualObject* FFocused = nullptr;
    TzfVisualObject* FHovered = nullptr;
    TzfVisualObject* FDragTarget = nullptr;
    // The object being sent a message; cleared when it is freed on the way.
    TzfVisualObject* FSending = nullptr;
    bool FDestroying = false;

    void MoveFocus(bool ABackwards);
    // Sends AObject its part and tells whether it still lives afterwards.
    template <class F>
    bool Send(TzfVisualObject* AObject, F ACall);
};
