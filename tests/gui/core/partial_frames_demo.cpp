// The partial frames demo: two small programs' windows whose frames are
// drawn only where something changed, and a window of one-line texts too
// large for their boxes, drawn through GDI+ and written beside the program
// for a person to look at:
//  - "partial_frames_rectangle_root.png": a root that is a plain cream
//    rectangle holding a label, a blue shape and a button, after two clicks
//    on the button (the label's text changed, the shape moved 60 right and
//    30 down) with the mouse left on it (hovered);
//  - "partial_frames_background.png": the same on a background with a fill
//    of its own over a blue-grey solid style, which stays hidden;
//  - "overflowing_text.png": the line "Overflowing line" at 40 pixels in
//    three boxes 200 wide and 16 high framed in grey, where it wraps into
//    "Overflowi" over "ng line", aligned to the top, the middle and the
//    bottom: the top box shows the top of the first line, the middle one
//    where the two lines meet, the bottom one the foot of the second, and
//    nothing shows outside the frames.
// It prints, for each window, how many pixels differ from the same window
// drawn whole afresh (0 for a sound frame).
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/core/partial_frames_demo.exe
// Exit code 0 when the three pictures were written and no pixel differed.
#include "tests/gui/core/partial_frames_scene.h"

#include "gui/controls/zf_library.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <cstdio>
#include <functional>

namespace {

// The pixels of the window after its steps that differ from a whole
// redraw, printed; false when the picture could not be written.
bool Shoot(TFrameWindow& AWindow, const char16_t* AFileName, int& ADiffering)
{
    AWindow.Settle();
    const std::vector<TzfColor> stepwise = AWindow.Pixels();
    const bool written = AWindow.SavePixels(stepwise, AFileName);
    const std::vector<TzfColor> whole = AWindow.WholeRedraw();
    ADiffering = 0;
    for (size_t i = 0; i < whole.size(); ++i) ADiffering += stepwise[i] != whole[i];
    std::printf("%s: %d pixels differ from a whole redraw%s\n", WideToUtf8(AFileName).c_str(), ADiffering,
                written ? "" : " (the picture was not written)");
    return written;
}

bool Program(const std::function<TzfVisualObject*(TzfScene&)>& AMakeRoot, const char16_t* AFileName)
{
    TFrameWindow w(320, 180, AMakeRoot);
    TFramesContent content;
    content.PlaceOn(*w.Root);
    w.Settle();
    const bool driven = w.Click(MiddleOf(*content.Button)) && w.Click(MiddleOf(*content.Button));
    if (!driven) std::fprintf(stderr, "the button could not be clicked\n");
    int differing = 0;
    return Shoot(w, AFileName, differing) && driven && differing == 0;
}

bool OverflowingTexts()
{
    TFrameWindow w(320, 150, [](TzfScene& AScene) {
        auto* root = new TzfBackground(&AScene);
        SolidFill(root->Fill(), 0xFFFFFFFFu);
        return root;
    });
    const TzfTextAlign aligns[] = {TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter,
                                   TzfTextAlign::zfTextAlignFar};
    for (int i = 0; i < 3; ++i) {
        const TzfRect box = zfRect(60, 30 + i * 40.0f, 260, 46 + i * 40.0f);
        auto* frame = new TzfRectangle(w.Scene.get());
        frame->SetParent(w.Root);
        frame->SetBounds(box.left - 2, box.top - 2, zfRectWidth(box) + 4, zfRectHeight(box) + 4);
        frame->Fill()->SetStyle(TzfBrushStyle::zfBrushNone);
        SolidFill(frame->Stroke(), 0xFFA0A0A0u);
        PlaceOverflowingText(*w.Root, box, aligns[i]);
    }
    int differing = 0;
    return Shoot(w, u"overflowing_text.png", differing) && differing == 0;
}

int Run()
{
    TzfResources sheet(nullptr);
    FillSolidBackgroundSheet(sheet);
    bool ok = Program(MakeRectangleRoot, u"partial_frames_rectangle_root.png");
    ok = Program([&sheet](TzfScene& AScene) { return MakeFilledBackground(AScene, sheet); },
                 u"partial_frames_background.png")
        && ok;
    ok = OverflowingTexts() && ok;
    return ok ? 0 : 1;
}

} // namespace

int main()
{
    InitializeZfLibrary();
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    const int status = Run();
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
    return status;
}
