// paint_bench.cpp - what painting a scene costs against drawing the same
// shapes straight through GDI+ with objects made once. One run measures one
// side, "scene" or "direct" (the first argument), over that many frames
// (the second, default 200): per-frame medians, GDI+ calls (counted in the
// loader layer), GDI+ objects made and heap allocations (counted by the
// replaced operator new of allocation_counter.cpp) per frame, for full
// repaints of a grid of 200 rounded gradient rectangles and of a wizard
// page, and for the repaint of one small shape, unchanged and changed, as
// report lines (tests/support/bench_report.h). Both pictures of each scene
// are written beside the program as PNG files, and the pixels in which
// they differ are counted.
//
// Run by scripts/bench-paint.sh, which interleaves the two sides; not a
// test.

#include "tests/gui/gdiplus/paint_scenes.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/bench_report.h"

#include "gui/core/zf_scene_bitmap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- measuring

struct TFrameCost {
    double Ms = 0;
    std::uint64_t Calls = 0;
    std::uint64_t Objects = 0;
    std::uint64_t Allocs = 0;
};

// Times AFrame alone; APrepare (setting the rectangles) runs first, outside
// the measurement.
TFrameCost Measure(const std::function<void()>& APrepare, const std::function<void()>& AFrame)
{
    if (APrepare) APrepare();
    const TGdipCounters before = GdipCounters();
    const std::uint64_t allocs = gAllocations;
    const auto start = std::chrono::steady_clock::now();
    AFrame();
    const auto stop = std::chrono::steady_clock::now();
    TFrameCost cost;
    cost.Ms = std::chrono::duration<double, std::milli>(stop - start).count();
    cost.Calls = GdipCounters().Calls - before.Calls;
    cost.Objects = GdipCounters().ObjectsMade - before.ObjectsMade;
    cost.Allocs = gAllocations - allocs;
    return cost;
}

struct TSummary {
    double MedianMs = 0;
    std::uint64_t Calls = 0, MaxCalls = 0, Objects = 0, Allocs = 0, MaxAllocs = 0;
};

TSummary Summarize(std::vector<TFrameCost> ACosts)
{
    TSummary s;
    std::vector<double> ms;
    for (const TFrameCost& c : ACosts) ms.push_back(c.Ms);
    std::sort(ms.begin(), ms.end());
    s.MedianMs = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::vector<std::uint64_t> calls, allocs;
    for (const TFrameCost& c : ACosts) {
        calls.push_back(c.Calls);
        allocs.push_back(c.Allocs);
        s.Objects += c.Objects;
        s.MaxCalls = std::max(s.MaxCalls, c.Calls);
        s.MaxAllocs = std::max(s.MaxAllocs, c.Allocs);
    }
    std::sort(calls.begin(), calls.end());
    std::sort(allocs.begin(), allocs.end());
    s.Calls = calls[calls.size() / 2];
    s.Allocs = allocs[allocs.size() / 2];
    return s;
}

// "<label> <median ms> ms", then "<label>_gdip_calls", "<label>_gdip_objects"
// and "<label>_heap_allocations", each a frame's count (the median frame's;
// objects made, the mean over the frames: most frames make none).
void Report(const std::string& ALabel, const TSummary& S, std::size_t AFrames)
{
    BenchReport(ALabel.c_str(), S.MedianMs, "ms");
    BenchReport((ALabel + "_gdip_calls").c_str(), static_cast<double>(S.Calls), "count");
    BenchReport((ALabel + "_gdip_objects").c_str(), static_cast<double>(S.Objects) / static_cast<double>(AFrames),
                "count");
    BenchReport((ALabel + "_heap_allocations").c_str(), static_cast<double>(S.Allocs), "count");
}

std::vector<TzfColor> Pixels(TzfCanvas& ACanvas)
{
    std::vector<TzfColor> pixels(static_cast<std::size_t>(ACanvas.Width()) * ACanvas.Height());
    ACanvas.SaveToBits(pixels.data());
    return pixels;
}

void SavePicture(TzfCanvas& ACanvas, const std::string& AName)
{
    TzfBitmap picture(ACanvas.Width(), ACanvas.Height());
    ACanvas.SaveToBits(picture.Bits());
    TzfFilterGdiPlus filter;
    if (!filter.SaveToFile(Utf8ToWide(AName), picture, WideString()))
    {
        std::fprintf(stderr, "could not write %s\n", AName.c_str());
        std::exit(1);
    }
}

// Differing by more than a small step in any channel: anti-aliased edges
// may round apart.
std::size_t Differing(const std::vector<TzfColor>& A, const std::vector<TzfColor>& B)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < A.size() && i < B.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>(A[i] >> shift & 0xFF), b = static_cast<int>(B[i] >> shift & 0xFF);
            if (std::abs(a - b) > 8) {
                ++n;
                break;
            }
        }
    return n;
}

// One side's figures for one scene: its first frame, then the medians of
// AFrames full repaints, and for each of the small shapes the medians of
// AFrames repaints of its area, with the shape unchanged and with its stroke
// changed before every frame (the direct side draws the area each time:
// it has no way to know what changed). Then how many pixels the two
// pictures differ in, each side drawing both once.
void RunScene(TPaintSceneKind AKind, const std::string& AName, bool AScene, int AFrames,
              const std::vector<std::size_t>& ASmallShapes)
{
    TBuiltScene scene = BuildPaintScene(AKind);
    TPaintScene& host = *scene.Host;
    TzfCanvas& canvas = *host.GetCanvas();
    TDirectPainter direct(scene);
    const std::vector<TzfRect> whole = WholeArea(host);
    const auto setWhole = [&] { host.SetUpdateRects(whole); };
    const auto draw = [&] { host.Draw(); };
    const auto paintDirect = [&] { direct.Paint(); };
    const auto frame = [&] { return AScene ? Measure(setWhole, draw) : Measure(nullptr, paintDirect); };
    std::fprintf(stderr, "%s: %zu shapes on %d x %d, %d frames\n", AName.c_str(), scene.Shapes.size(), host.Width(),
                 host.Height(), AFrames);

    // Warm: the first frames make what later ones keep.
    Report(AName + "_first_frame", Summarize({frame()}), 1);
    for (int i = 0; i < 3; ++i) frame();
    std::vector<TFrameCost> costs;
    for (int i = 0; i < AFrames; ++i) costs.push_back(frame());
    Report(AName + "_full_repaint", Summarize(costs), costs.size());

    for (std::size_t index : ASmallShapes) {
        TzfRectangle& small = *scene.Shapes[index];
        const std::vector<TzfRect> area = ShapeArea(small);
        const TzfRect& a = area.front();
        std::fprintf(stderr, "%s shape %zu: area (%g,%g,%g,%g), %zu shapes drawn under and over it\n", AName.c_str(),
                     index, a.left, a.top, a.right, a.bottom,
                     static_cast<std::size_t>(std::count_if(scene.Shapes.begin(), scene.Shapes.end(), [&](TzfRectangle* S) {
                         return zfIntersectRect(S->GetUpdateRect(), a);
                     })));
        const auto setArea = [&] { host.SetUpdateRects(area); };
        const auto areaFrame = [&] { return AScene ? Measure(setArea, draw) : Measure(nullptr, [&] { direct.PaintArea(a); }); };
        std::vector<TFrameCost> unchanged, changed;
        areaFrame();
        for (int i = 0; i < AFrames; ++i) unchanged.push_back(areaFrame());
        bool flip = false;
        const TzfColor stroke = small.Stroke()->Color();
        for (int i = 0; i < AFrames; ++i) {
            flip = !flip;
            small.Stroke()->SetSolidColor(flip ? 0xFFC02020u : stroke);
            changed.push_back(areaFrame());
        }
        small.Stroke()->SetSolidColor(stroke);
        const std::string shape = AName + "_shape" + std::to_string(index);
        Report(shape + "_unchanged", Summarize(unchanged), unchanged.size());
        Report(shape + "_changed", Summarize(changed), changed.size());
    }

    // The two pictures, side by side in the build tree.
    Measure(setWhole, draw);
    const std::vector<TzfColor> scenePixels = Pixels(canvas);
    direct.Paint();
    const std::vector<TzfColor> directPixels = Pixels(canvas);
    SavePicture(canvas, "paint_bench_" + AName + "_direct.png");
    Measure(setWhole, draw);
    SavePicture(canvas, "paint_bench_" + AName + "_scene.png");
    BenchReport((AName + "_pixels_differing").c_str(), static_cast<double>(Differing(scenePixels, directPixels)),
                "count");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string side = argc > 1 ? argv[1] : "";
    if (side != "scene" && side != "direct") {
        std::fprintf(stderr, "usage: paint_bench scene|direct [frames]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    gCountAllocations = true;
    if (!StartPaintScenes()) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    // The grid's middle shape; a step of the wizard's side list, and a
    // check box of its clipping list, over a row and the large list.
    RunScene(TPaintSceneKind::zfGridScene, "grid", side == "scene", frames, {100});
    RunScene(TPaintSceneKind::zfWizardScene, "wizard", side == "scene", frames, {4, 22});
    return 0;
}
