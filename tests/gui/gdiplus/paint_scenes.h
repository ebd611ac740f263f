// paint_scenes.h - scenes whose painting the benchmark times and the tests
// count: a grid of rounded rectangles with gradient fills and strokes, and
// a page laid out like the installer's wizard (header, step list, a
// clipping list of rows with check boxes, a progress bar, buttons), on a
// scene host without a window that draws into its GDI+ back buffer; and
// the same shapes drawn straight through GDI+ with objects made once.
#pragma once

#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene_host.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include <memory>
#include <vector>

// Registers the classes the scenes need and starts GDI+ with its canvas as
// the default one; false when GDI+ cannot start.
bool StartPaintScenes();

// A host whose update rectangles can be set directly.
class TPaintScene : public TzfScene {
public:
    using TzfScene::TzfScene;
    using TzfCustomScene::SetUpdateRects;
};

enum class TPaintSceneKind : std::uint8_t { zfGridScene, zfWizardScene };

// A host of 559 x 426 with its back buffer and one root filling it, and the
// scene of the kind under the root. The grid's shapes are listed in Grid.
struct TBuiltScene {
    std::unique_ptr<TPaintScene> Host;
    TzfVisualObject* Root = nullptr;
    std::vector<TzfRectangle*> Shapes; // every shape, in painting order
};
TBuiltScene BuildPaintScene(TPaintSceneKind AKind);

// The rectangles of the host's whole client area, and of one shape's area
// rounded outward to whole units, as the host queues them.
std::vector<TzfRect> WholeArea(const TPaintScene& AHost);
std::vector<TzfRect> ShapeArea(TzfRectangle& AShape);

// The scene's shapes as a list of GDI+ paths, brushes, pens and matrices
// made once, drawn with one transform, fill and stroke each, and a save,
// clip and restore around the children of a clipping shape.
class TDirectPainter {
public:
    explicit TDirectPainter(TBuiltScene& AScene);
    ~TDirectPainter();
    // Clears the host's back buffer as the host does and draws every shape.
    void Paint();
    // Clears one area and draws, clipped to it, the shapes that meet it.
    void PaintArea(const TzfRect& AArea);

private:
    struct TItem;
    void Collect(TzfVisualObject& AObject);
    void PaintItems(const TzfRect* AArea);
    TzfCanvas& FCanvas;
    std::unique_ptr<TGPGraphics> FGraphics;
    std::unique_ptr<TGPMatrix> FIdentity;
    std::vector<std::unique_ptr<TItem>> FItems;
};
