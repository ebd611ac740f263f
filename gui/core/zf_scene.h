// zf_scene.h - the public face of the zf_scene unit: the primitives, the
// scene interface, the object tree with its streams, the scene host and
// popups, and the unit's start-up and shut-down.
#pragma once

#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_lang.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_popup.h"
#include "gui/core/zf_scene_style.h"
#include "gui/core/zf_scene_translate.h"
#include "gui/core/zf_scene_types.h"
#include "gui/core/zf_scene_visual.h"

// The unit's start-up. Every program that uses scenes calls it once from
// its entry routine before it creates a form or reads a style, and before
// the other units of the library register (their classes stand on these):
// it registers the framework's classes when nobody has yet and the unit's
// own with the class registry, so that form streams and style sheets can
// create them by name, lists the unit's resource, layout and popup classes
// by category and takes the layered-window entry from the window manager.
// OLE, which only drag and drop needs, is started by the first window's
// drop target after that window's first frame. Nothing runs from static
// initialisation.
//
// The calls count: only the first start-up runs, and only the shut-down
// that matches it runs in its turn (a second start-up or a shut-down
// without a start-up does nothing). A start-up after the last shut-down
// runs again; the class registry, which cannot forget, is then left as it
// is.
void InitializeZfScene();
// The unit's shut-down, after the forms are gone: lets go of the window
// manager's library, the animation timer, the default style, the class list
// by category, the resource and scene lists (not their objects) and the
// translation lists. OLE, once started, stays started for the thread.
void FinalizeZfScene();
