// demo_colors.cpp - the design demo's "colors" page: a saturation and
// lightness square linked to a swatch, a hue strip driving the square and
// a gradient bar driving the strip, in a real window. Posted mouse input
// picks a hue on the strip and a point on the square, adds a stop to the
// gradient and drags it; each result is printed and checked, and the
// window is written to colors_demo.png.

#include "gui/design/zf_colors.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/gui/design/design_demo.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string Hex(TzfColor C)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(C));
    return text;
}

struct TColorsChecks {
    int Failed = 0;
    void Check(bool AHeld, const char* AWhat)
    {
        std::printf("  %s: %s\n", AHeld ? "ok" : "FAILED", AWhat);
        if (!AHeld) ++Failed;
    }
};

bool Near(float A, float B, float ATolerance = 0.01f) { return std::fabs(A - B) <= ATolerance; }

// The square's colour with its alpha, as its swatch should show it.
TzfColor QuadColor(const TzfColorQuad& AQuad)
{
    const auto alpha = static_cast<TzfColor>(std::lround(AQuad.Alpha() * 255)) & 0xFF;
    return (HSLtoRGB(AQuad.Hue(), AQuad.Sat(), AQuad.Lum()) & 0x00FFFFFFu) | (alpha << 24);
}

void Report(const char* AStep, TzfColorPicker& APicker, TzfColorQuad& AQuad, TzfColorBox& ABox)
{
    std::printf("%s: strip hue %.4f (colour %s); square hue %.4f sat %.4f lum %.4f alpha %.4f; swatch %s\n", AStep,
                APicker.Hue(), Hex(APicker.GetColor()).c_str(), AQuad.Hue(), AQuad.Sat(), AQuad.Lum(), AQuad.Alpha(),
                Hex(ABox.Color()).c_str());
}

int RunColorsPage()
{
    TDemoWindow window(L"ZfColorsDemo", L"Colours", 420, 250);
    window.Root->SetHitTest(false);
    auto* backdrop = new TzfRectangle(window.Scene.get());
    window.Place(backdrop, 0, 0, 420, 250);
    backdrop->Fill()->SetSolidColor(0xFF3A3A3Au);
    backdrop->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    backdrop->SetHitTest(false);

    auto* quad = window.Place(new TzfColorQuad(window.Scene.get()), 20, 20, 160, 160);
    auto* picker = window.Place(new TzfColorPicker(window.Scene.get()), 200, 20, 22, 160);
    auto* box = window.Place(new TzfColorBox(window.Scene.get()), 240, 20, 160, 60);
    auto* edit = window.Place(new TzfGradientEdit(window.Scene.get()), 20, 200, 380, 30);
    quad->SetColorBox(box);
    picker->SetColorQuad(quad);
    // Red to a half transparent blue, so that a stop between them shows the
    // board through the swatch.
    TzfGradient start;
    start.Points()->GetPoint(0)->SetColorValue(0xFFFF0000u);
    start.Points()->GetPoint(1)->SetColorValue(0x800000FFu);
    edit->SetGradient(&start);
    edit->SetColorPicker(picker);
    window.Settle();

    TColorsChecks checks;
    Report("linked to stop 0", *picker, *quad, *box);
    checks.Check(Hex(box->Color()) == "#FFFF0000", "the first stop's red reaches the swatch through strip and square");

    // A hue half way down the strip.
    window.PressAt(picker->LocalToAbsolute(zfPoint(11, 80)));
    Report("hue picked on the strip", *picker, *quad, *box);
    checks.Check(Near(picker->Hue(), 0.5f) && quad->Hue() == picker->Hue(), "the strip and the square take hue 0.5");
    checks.Check(Hex(box->Color()) == "#FF00FFFF", "the swatch shows cyan");

    // A point three quarters right and a quarter down the square.
    window.PressAt(quad->LocalToAbsolute(zfPoint(120, 40)));
    Report("point picked on the square", *picker, *quad, *box);
    checks.Check(Near(quad->Sat(), 0.75f) && Near(quad->Lum(), 0.75f), "saturation and lightness 0.75");
    checks.Check(box->Color() == QuadColor(*quad), "the swatch shows the square's colour");

    // A press on the middle of the bar adds a stop there.
    const TzfColor middle = edit->Gradient()->InterpolateColor(0.5f);
    window.PressAt(edit->LocalToAbsolute(zfPoint(190, 10)));
    Report("stop added on the bar", *picker, *quad, *box);
    const int count = edit->Gradient()->Points()->Count();
    checks.Check(count == 3 && edit->CurrentPoint() == 1, "a third stop, current, between the two");
    checks.Check(count == 3 && edit->Gradient()->Points()->GetPoint(1)->ColorValue() == middle,
                 ("the new stop takes the colour there, " + Hex(middle)).c_str());
    checks.Check(Near(quad->Alpha(), float(middle >> 24) / 255) && (box->Color() >> 24) == (middle >> 24),
                 "its alpha reaches the square and the swatch");

    // Its handle dragged to 0.8 of the bar.
    window.Drag(edit->LocalToAbsolute(zfPoint(190, 25)), edit->LocalToAbsolute(zfPoint(10 + 0.8f * 360, 25)));
    std::printf("stop dragged:");
    for (int i = 0; i < edit->Gradient()->Points()->Count(); ++i) {
        const TzfGradientPoint* p = edit->Gradient()->Points()->GetPoint(i);
        std::printf(" %.3f %s%s", p->Offset(), Hex(p->ColorValue()).c_str(), i == edit->CurrentPoint() ? "*" : "");
    }
    std::printf("\n");
    checks.Check(edit->Gradient()->Points()->Count() == 3 && edit->CurrentPoint() == 1 &&
                     Near(edit->Gradient()->Points()->GetPoint(1)->Offset(), 0.8f),
                 "the stop sits at 0.8 and stays current");

    if (!WriteDemoPicture(window, u"colors_demo.png")) ++checks.Failed;
    return checks.Failed == 0 ? 0 : 1;
}

const bool added = AddDesignDemoPage({"colors", RunColorsPage});

} // namespace
