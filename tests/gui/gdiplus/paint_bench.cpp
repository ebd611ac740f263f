// paint_bench.cpp - what painting a scene costs against drawing the same
// shapes straight through GDI+ with objects made once, in one process and
// one run: per-frame medians and their ratio, GDI+ calls (counted in the
// loader layer), GDI+ objects made and heap allocations (counted by the
// replaced operator new of allocation_counter.cpp) per frame, for full repaints of a grid of 200 rounded
// gradient rectangles and of a wizard page, and for the repaint of one
// small shape, unchanged and changed. Both pictures of each scene are
// written beside the program as PNG files, and the pixels in which they
// differ are counted.
//
// Run by scripts/bench-paint.sh; not a test.

#include "tests/gui/gdiplus/paint_scenes.h"
#include "tests/support/allocation_counter.h"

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

void Print(const char* ALabel, const TSummary& S, std::size_t AFrames)
{
    std::printf("  %-34s median %8.3f ms | GDI+ calls %5llu (max %llu) | GDI+ objects made %llu in %zu frames | "
                "heap allocations %llu (max %llu)\n",
                ALabel, S.MedianMs, static_cast<unsigned long long>(S.Calls),
                static_cast<unsigned long long>(S.MaxCalls), static_cast<unsigned long long>(S.Objects), AFrames,
                static_cast<unsigned long long>(S.Allocs), static_cast<unsigned long long>(S.MaxAllocs));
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
        std::printf("  (could not write %s)\n", AName.c_str());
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

void RunScene(TPaintSceneKind AKind, const char* AName, int ARounds, int AFrames,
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

    std::printf("%s: %zu shapes on %d x %d, %d rounds of %d frames each way, interleaved\n", AName,
                scene.Shapes.size(), host.Width(), host.Height(), ARounds, AFrames);

    // Warm: the first frames make what later ones keep.
    const TFrameCost first = Measure(setWhole, draw);
    std::printf("  first scene frame: %.3f ms, %llu GDI+ calls, %llu GDI+ objects made, %llu heap allocations\n",
                first.Ms, static_cast<unsigned long long>(first.Calls),
                static_cast<unsigned long long>(first.Objects), static_cast<unsigned long long>(first.Allocs));
    for (int i = 0; i < 3; ++i) {
        Measure(setWhole, draw);
        Measure(nullptr, paintDirect);
    }

    std::vector<TFrameCost> sceneCosts, directCosts;
    for (int round = 0; round < ARounds; ++round) {
        for (int i = 0; i < AFrames; ++i) sceneCosts.push_back(Measure(setWhole, draw));
        for (int i = 0; i < AFrames; ++i) directCosts.push_back(Measure(nullptr, paintDirect));
    }
    const TSummary sceneSum = Summarize(sceneCosts), directSum = Summarize(directCosts);
    Print("scene, full repaint", sceneSum, sceneCosts.size());
    Print("direct GDI+, objects made once", directSum, directCosts.size());
    std::printf("  ratio scene / direct: %.3f; GDI+ calls per shape: scene %.2f, direct %.2f\n",
                sceneSum.MedianMs / directSum.MedianMs,
                static_cast<double>(sceneSum.Calls) / static_cast<double>(scene.Shapes.size()),
                static_cast<double>(directSum.Calls) / static_cast<double>(scene.Shapes.size()));

    // The two pictures, side by side in the build tree.
    Measure(setWhole, draw);
    const std::vector<TzfColor> scenePixels = Pixels(canvas);
    SavePicture(canvas, std::string("paint_bench_") + AName + "_scene.png");
    direct.Paint();
    const std::vector<TzfColor> directPixels = Pixels(canvas);
    SavePicture(canvas, std::string("paint_bench_") + AName + "_direct.png");
    std::printf("  pixels differing between the two pictures: %zu of %zu\n", Differing(scenePixels, directPixels),
                scenePixels.size());

    // Small shapes, one at a time: unchanged, then changed before every
    // frame, and their area drawn straight through GDI+.
    for (std::size_t index : ASmallShapes) {
        TzfRectangle& small = *scene.Shapes[index];
        const std::vector<TzfRect> area = ShapeArea(small);
        const TzfRect& a = area.front();
        std::printf("  shape %zu, area (%g,%g,%g,%g), %zu shapes drawn under and over it:\n", index, a.left, a.top,
                    a.right, a.bottom,
                    static_cast<std::size_t>(std::count_if(scene.Shapes.begin(), scene.Shapes.end(), [&](TzfRectangle* S) {
                        return zfIntersectRect(S->GetUpdateRect(), a);
                    })));
        const auto setArea = [&] { host.SetUpdateRects(area); };
        std::vector<TFrameCost> unchanged, changed, directArea;
        Measure(setArea, draw);
        for (int i = 0; i < ARounds * AFrames; ++i) unchanged.push_back(Measure(setArea, draw));
        bool flip = false;
        const TzfColor stroke = small.Stroke()->Color();
        for (int i = 0; i < ARounds * AFrames; ++i) {
            flip = !flip;
            small.Stroke()->SetSolidColor(flip ? 0xFFC02020u : stroke);
            changed.push_back(Measure(setArea, draw));
        }
        small.Stroke()->SetSolidColor(stroke);
        for (int i = 0; i < ARounds * AFrames; ++i)
            directArea.push_back(Measure(nullptr, [&] { direct.PaintArea(a); }));
        Print("repainted, unchanged", Summarize(unchanged), unchanged.size());
        Print("the same area, direct GDI+", Summarize(directArea), directArea.size());
        Print("repainted, its stroke changed", Summarize(changed), changed.size());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    gCountAllocations = true;
    if (!StartPaintScenes()) {
        std::printf("GDI+ did not start\n");
        return 1;
    }
    // The grid's middle shape; a step of the wizard's side list, and a
    // check box of its clipping list, over a row and the large list.
    RunScene(TPaintSceneKind::zfGridScene, "grid", rounds, frames, {100});
    RunScene(TPaintSceneKind::zfWizardScene, "wizard", rounds, frames, {4, 22});
    return 0;
}
