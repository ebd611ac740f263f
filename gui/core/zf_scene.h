// zf_scene.h - the public face of the zf_scene unit: the primitives, the
// scene interface and the object tree with its streams.
#pragma once

#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_style.h"
#include "gui/core/zf_scene_translate.h"
#include "gui/core/zf_scene_types.h"
#include "gui/core/zf_scene_visual.h"
