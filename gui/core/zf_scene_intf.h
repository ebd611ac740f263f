// zf_scene_intf.h - IzfScene, the interface through which every object of a
// tree reaches the scene host it is shown in. Objects hold it without
// counting references; all objects of one tree hold the same host.
#pragma once

#include "framework/components.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_scene_types.h"

// How long an owed frame holds the animations of its scene at most: a frame
// that never comes (the window was hidden or minimised after asking for it)
// stops holding them then.
constexpr std::uint32_t kzfFramePendingLimitMs = 250;

class IzfScene {
public:
    virtual ~IzfScene() = default;

    virtual void AddObject(TzfObject* AObject) = 0;
    virtual void RemoveObject(TzfObject* AObject) = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void EndUpdateWOInvalidate() = 0;
    // Ends BeginUpdate for a caller that repaints, right after, every object
    // it changed meanwhile: a scene that keeps its picture between frames
    // then draws only those, where EndUpdateWOInvalidate has to take the
    // whole picture as changed.
    virtual void EndUpdateForRepaint() { EndUpdateWOInvalidate(); }
    virtual void BeginDrag() = 0;
    virtual void BeginResize() = 0;
    // An absolute rectangle to redraw on the next paint.
    virtual void AddUpdateRect(const TzfRect& R) = 0;
    // True while an area the scene asked its window to redraw waits for
    // the frame that draws it (a slow frame): the animation timer does not
    // advance the scene's animations again until it is drawn. A window that
    // cannot draw (hidden or minimised) owes nothing, nor does one that
    // owes a frame longer than kzfFramePendingLimitMs, and a scene without
    // a window of its own never waits.
    virtual bool GetFramePending() { return false; }
    virtual void InsertObject(WideStringView AClassName) = 0;
    virtual TzfControl* GetActiveControl() = 0;
    // While set, objects ask for no repaints and do not grow their update
    // rectangles.
    virtual bool GetDisableUpdate() = 0;
    virtual void SetDisableUpdate(bool AValue) = 0;
    virtual bool GetDesignTime() = 0;
    virtual TzfCanvas* GetCanvas() = 0;
    // The first root object; nullptr when there is none.
    virtual TzfObject* GetRoot() = 0;
    virtual TComponent* GetOwner() = 0;
    // The host control itself.
    virtual TComponent* GetComponent() = 0;
    virtual TzfResources* GetStyle() = 0;
    virtual void SetStyle(TzfResources* AValue) = 0;
    virtual bool GetTransparency() = 0;
    virtual void UpdateResource() = 0;
    virtual void Notification(TComponent* AComponent, TOperation AOperation) = 0;
    virtual TzfVisualObject* GetSelected() = 0;
    virtual TzfVisualObject* GetDesignPlaceObject() = 0;
    virtual int GetUpdateRectsCount() = 0;
    virtual TzfRect GetUpdateRect(int AIndex) = 0;
    virtual void SetCaptured(TzfVisualObject* AValue) = 0;
    virtual TzfVisualObject* GetCaptured() = 0;
    virtual void SetFocused(TzfVisualObject* AValue) = 0;
    virtual TzfVisualObject* GetFocused() = 0;
    virtual void SetDesignRoot(TzfVisualObject* AValue) = 0;
    virtual TzfPoint GetMousePos() = 0;
    virtual TzfPoint LocalToScreen(const TzfPoint& P) = 0;
    virtual void BeginVCLDrag(TObject* ASource) = 0;
    virtual void DoDesignSelect(TObject* AObject) = 0;
    virtual bool GetAnimatedCaret() = 0;
};

// The mark of a size grip: a press on an object that carries it resizes
// the top-level window its scene sits in instead of reaching the object.
class IzfSizeGrip {
public:
    virtual ~IzfSizeGrip() = default;
};
