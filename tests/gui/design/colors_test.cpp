// colors_test.cpp - the colour-editing controls: the colours the square and
// the strip are made of and pick, the links between square, strip, swatch
// and gradient bar, and the gradient bar's stop editing with the mouse.
//
// [SECTION] Conversions
// [SECTION] The square
// [SECTION] The strip
// [SECTION] The swatch
// [SECTION] The gradient bar

#include "gui/design/zf_colors.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/design/design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Tests compare colours as text, so a failed expectation prints readable digits. The two highest
// digits are alpha, then red, green and blue: opaque red becomes "#FFFF0000". Sixteen characters
// leave room for the sign, eight digits and the terminator.
std::string Hex(TzfColor C)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(C));
    return text;
}

// A recording canvas that also notes the brush colour of each ellipse and
// rectangle it is asked to draw.
class TColorCanvas : public TRecordingCanvas {
public:
    using TRecordingCanvas::TRecordingCanvas;
    // One entry for each call of the three overrides below, in call order. It stays apart from the
    // base class's log, whose lines are compared whole and so must not gain a colour.
    std::vector<std::string> Colors;
    void FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override
    {
        TRecordingCanvas::FillRect(R, AXRadius, AYRadius, ACorners, AOpacity, ACornerType);
        // The brush is read at the moment of the call because the next shape may find another
        // colour in it; reading it once after painting would show just the last one.
        Colors.push_back("FillRect " + Hex(Fill()->GetSolidColor()));
    }
    void FillEllipse(const TzfRect& R, float AOpacity) override
    {
        TRecordingCanvas::FillEllipse(R, AOpacity);
        Colors.push_back("FillEllipse " + Hex(Fill()->GetSolidColor()));
    }
    void DrawEllipse(const TzfRect& R, float AOpacity) override
    {
        TRecordingCanvas::DrawEllipse(R, AOpacity);
        // The pen's thickness is added so that outlines of different width can be told apart: the
        // square's marker gives "1", the gradient bar's handles give "0".
        Colors.push_back("DrawEllipse " + Hex(Stroke()->GetSolidColor()) + " " + Num(StrokeThickness()));
    }
};

std::string Fmt(float AValue)
{
    // %g keeps six significant digits and drops trailing zeros, so a float 0.6 prints as "0.6" and
    // small rounding noise does not upset the text comparisons.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(AValue));
    return text;
}

// The shift state tells a mouse move which buttons are held. Moves sent with kNone stand for
// hovering and must not pick or drag.
const TShiftState kLeft{TShiftStateFlag::ssLeft};
const TShiftState kNone{};

class ColorsTest : public TDesignFixture {
protected:
    // AControl painted 1:1 into a bitmap of its size on a recording canvas:
    // the cached bitmaps land in the pixels, the rest is in the log.
    struct TPaper {
        // Pixels has to be declared before Canvas: members are initialised in declaration order,
        // and the canvas is constructed on the bitmap. They are destroyed in reverse, so the
        // bitmap outlives the canvas that refers to it.
        TzfBitmap Pixels;
        TColorCanvas Canvas;
        explicit TPaper(TzfVisualObject& AControl)
            : Pixels(static_cast<std::int32_t>(AControl.Width()), static_cast<std::int32_t>(AControl.Height())),
              Canvas(Pixels)
        {
            // Painting happens once, in the constructor, so a paper is a snapshot. After a change
            // to the control a test has to build a new one to see the effect.
            AControl.PaintTo(Canvas, zfRect(0, 0, AControl.Width(), AControl.Height()), nullptr);
        }
        // The pixel is returned as stored, which means premultiplied: a bar of half-transparent
        // white 80FFFFFF reads back as 80808080.
        std::string Pixel(int X, int Y) const { return Hex(Pixels.GetPixels(X, Y)); }
        int Count(const std::string& APrefix) const { return static_cast<int>(Canvas.Calls(APrefix).size()); }
    };

    template <class T>
    T* Make(float X, float Y, float W, float H)
    {
        // Tests that loop over cases delete the returned control at the end of each round, so that
        // no state of one case reaches the next.
        auto* control = new T(&Host);
        control->SetParent(Root);
        control->SetBounds(X, Y, W, H);
        return control;
    }

    // The pointer leads into the editor's own gradient, so writing through it changes the stop
    // directly. The index must name an existing stop.
    static TzfGradientPoint* Stop(TzfGradientEdit& AEdit, int AIndex) { return AEdit.Gradient()->Points()->GetPoint(AIndex); }
    // The stops as "offset:colour" texts, in index order.
    static std::vector<std::string> Stops(TzfGradientEdit& AEdit)
    {
        std::vector<std::string> result;
        for (int i = 0; i < AEdit.Gradient()->Points()->Count(); ++i)
            result.push_back(Fmt(Stop(AEdit, i)->Offset()) + ":" + Hex(Stop(AEdit, i)->ColorValue()));
        return result;
    }
    // Replaces the stops by the given ones, in the given order; callers list them by rising
    // offset.
    static void SetStops(TzfGradientEdit& AEdit, const std::vector<std::pair<float, TzfColor>>& AStops)
    {
        TzfGradient g;
        // A new gradient already holds a black stop at 0 and a white one at 1, which would
        // otherwise stay in front of the added ones.
        g.Points()->Clear();
        for (const auto& s : AStops) {
            auto* p = static_cast<TzfGradientPoint*>(g.Points()->Add());
            p->SetOffset(s.first);
            p->SetColorValue(s.second);
        }
        // The gradient is a local that ends with this function, so the tests depend on the editor
        // taking over the contents and not the pointer.
        AEdit.SetGradient(&g);
    }
    // Local points of a 200 x 20 editor: handle centres sit at
    // 10 + offset x 180, in the strip from y 10 to 20.
    static float HandleX(float AOffset) { return 10 + AOffset * 180; }
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Conversions

TEST(ColorConversions, HslToRgbAndBack)
{
    // Up to lightness 0.5 the largest channel is l x (1 + s) and the smallest l x (1 - s). For the
    // strip's red that is 0.95 and 0.05, times 255 gives 242.25 and 12.75, rounded to F2 and 0D.
    // The result is opaque throughout the table.
    struct Case {
        float h, s, l;
        const char* rgb;
    } cases[] = {
        {0, 1, 0.5f, "#FFFF0000"},           {1.0f / 3, 1, 0.5f, "#FF00FF00"},  {2.0f / 3, 1, 0.5f, "#FF0000FF"},
        {0, 0.9f, 0.5f, "#FFF20D0D"},        // the strip's red: 242 and 12.75 rounded
        {0, 1, 0.75f, "#FFFF8080"},          // 127.5 rounds to even 128
        {0.25f, 0, 0.5f, "#FF808080"},       // no saturation: grey whatever the hue
        {0, 0.5f, 0.25f, "#FF602020"},       // 95.625 and 31.875
        {0, 0.2f, 0.5f, "#FF996666"},        {1, 1, 0.5f, "#FFFF0000"}, // hue 1 wraps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(Hex(HSLtoRGB(c.h, c.s, c.l)), c.rgb);
    }

    // The fourth row worked out: the channels are 192, 32 and 128, so lightness is 224 / 510 and
    // saturation 160 / 224. Hue is (32 - 128) / 160 / 6 = -0.1, and adding 1 makes it 0.9.
    struct Back {
        TzfColor rgb;
        float h, s, l;
    } backs[] = {
        {0xFFFF8080u, 0, 1, (1 + 128.0f / 255) / 2}, // lightness above 0.5: (max - min) / (2 - max - min)
        {0x00602020u, 0, 0.5f, 128.0f / 510},        // below: (max - min) / (max + min); alpha ignored
        {0xFF20C020u, 1.0f / 3, 0.7142857f, 0.4392157f},
        {0xFF2020C0u, 2.0f / 3, 0.7142857f, 0.4392157f},
        {0xFFC02080u, 0.9f, 0.7142857f, 0.4392157f}, // negative hue gets 1 added
    };
    for (const Back& c : backs) {
        SCOPED_TRACE(Hex(c.rgb));
        // The start values lie outside the range of the results, so an output that RGBtoHSL left
        // unwritten would fail the checks.
        float h = -1, s = -1, l = -1;
        RGBtoHSL(c.rgb, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-5);
        EXPECT_NEAR(s, c.s, 1e-5);
        EXPECT_NEAR(l, c.l, 1e-5);
    }
}

// ---------------------------------------------------------------- [SECTION] The square

TEST_F(ColorsTest, QuadPixelsRunSaturationRightAndLightnessDown)
{
    // Saturation is x / 50 and lightness 1 - y / 40, divided by the full size and not by the last
    // pixel's index. Pixel (25, 30) therefore has saturation 0.5 and lightness 0.25.
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 40);
    struct Case {
        float hue;
        int x, y;
        const char* pixel;
    } cases[] = {
        {0, 0, 0, "#FFFFFFFF"},         // top: lightness 1
        {0, 0, 20, "#FF808080"},        // left: saturation 0
        {0, 25, 20, "#FFBF4040"},       // saturation 0.5, lightness 0.5
        {0, 10, 20, "#FF996666"},       // saturation 0.2
        {0, 25, 30, "#FF602020"},       // lightness 0.25
        {1.0f / 3, 25, 20, "#FF40BF40"}, // another hue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pixel) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        quad->SetHue(c.hue);
        // The paper is built inside the loop because it paints on construction, and the hue has to
        // be set before that.
        TPaper paper(*quad);
        EXPECT_EQ(paper.Pixel(c.x, c.y), c.pixel);
    }
}

TEST_F(ColorsTest, QuadMarkerSitsOnTheChosenPointInItsColour)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 40);
    // The marker's centre follows from these two values: x = 0.5 x 50 = 25 and y = (1 - 0.25) x 40
    // = 30. The three circles around it have radii 5, 4 and 3.
    quad->SetSat(0.5f);
    quad->SetLum(0.25f);
    TPaper paper(*quad);
    // Centre (25, 30): black ring, white ring inside it, the colour inside that.
    const std::vector<std::string> want = {
        "DrawBitmap " + Rc(zfRect(0, 0, 50, 40)) + " " + Rc(zfRect(0, 0, 50, 40)) + " 1 false",
        "DrawEllipse " + Rc(zfRect(20, 25, 30, 35)) + " 1",
        "DrawEllipse " + Rc(zfRect(21, 26, 29, 34)) + " 1",
        "FillEllipse " + Rc(zfRect(22, 27, 28, 33)) + " 1",
    };
    std::vector<std::string> drawn;
    // The log also holds lines for clipping and saved states. Keeping just those that draw or fill
    // lets the test fix the drawing order without depending on the rest.
    for (const auto& line : paper.Canvas.Log)
        if (line.rfind("Draw", 0) == 0 || line.rfind("Fill", 0) == 0) drawn.push_back(line);
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(paper.Canvas.Colors, (std::vector<std::string>{"DrawEllipse #FF000000 1", "DrawEllipse #FFFFFFFF 1",
                                                               "FillEllipse #FF602020"}));

    // The marker may stick out by half its size.
    const TzfRect inherited = quad->TzfControl::GetAbsoluteRect();
    // The qualified call above bypasses the override and gives the base class's rectangle. The
    // square's own one is 5 wider on all four sides, the radius of the marker's outer ring, since
    // the marker's centre may lie on an edge.
    EXPECT_EQ(Rc(quad->GetAbsoluteRect()),
              Rc(zfRect(inherited.left - 5, inherited.top - 5, inherited.right + 5, inherited.bottom + 5)));
}

TEST_F(ColorsTest, QuadKeepsItsBitmapUntilTheHueChanges)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 40);
    // The hue is set before the first paint, and that paint builds the bitmap at 50 x 40. The
    // later steps look at the source rectangle of DrawBitmap, which reveals the size the bitmap
    // was built at.
    quad->SetHue(0.1f);
    { TPaper first(*quad); }
    quad->SetBounds(0, 0, 80, 60);
    quad->SetSat(0.3f); // not the hue: the old pixels are stretched
    {
        TPaper stretched(*quad);
        // The source is still 50 x 40 while the target is the new 80 x 60, so neither the resize
        // nor the saturation led to a rebuild.
        EXPECT_EQ(stretched.Canvas.Calls("DrawBitmap").front(),
                  "DrawBitmap " + Rc(zfRect(0, 0, 50, 40)) + " " + Rc(zfRect(0, 0, 80, 60)) + " 1 false");
    }
    // A new hue changes all the saturated pixels, so the bitmap has to be rebuilt, and it then
    // takes the control's current size of 80 x 60.
    quad->SetHue(0.2f);
    TPaper rebuilt(*quad);
    EXPECT_EQ(rebuilt.Canvas.Calls("DrawBitmap").front(),
              "DrawBitmap " + Rc(zfRect(0, 0, 80, 60)) + " " + Rc(zfRect(0, 0, 80, 60)) + " 1 false");
}

TEST_F(ColorsTest, SettersLimitToZeroAndOne)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 40);
    auto* picker = Make<TzfColorPicker>(60, 0, 20, 40);
    // Both controls are passed to each function so that setters of two classes fit one table. The
    // lambdas capture nothing, which is what allows them to convert to plain function pointers.
    struct Setter {
        const char* name;
        void (*set)(TzfColorQuad&, TzfColorPicker&, float);
        float (*get)(TzfColorQuad&, TzfColorPicker&);
    } setters[] = {
        {"quad Hue", [](TzfColorQuad& q, TzfColorPicker&, float v) { q.SetHue(v); },
         [](TzfColorQuad& q, TzfColorPicker&) { return q.Hue(); }},
        {"quad Sat", [](TzfColorQuad& q, TzfColorPicker&, float v) { q.SetSat(v); },
         [](TzfColorQuad& q, TzfColorPicker&) { return q.Sat(); }},
        {"quad Lum", [](TzfColorQuad& q, TzfColorPicker&, float v) { q.SetLum(v); },
         [](TzfColorQuad& q, TzfColorPicker&) { return q.Lum(); }},
        {"quad Alpha", [](TzfColorQuad& q, TzfColorPicker&, float v) { q.SetAlpha(v); },
         [](TzfColorQuad& q, TzfColorPicker&) { return q.Alpha(); }},
        {"picker Hue", [](TzfColorQuad&, TzfColorPicker& p, float v) { p.SetHue(v); },
         [](TzfColorQuad&, TzfColorPicker& p) { return p.Hue(); }},
    };
    // Pairs of the value passed in and the value expected back. NAN needs its own row because
    // comparisons with it are false, so a limit written with the wrong comparison would let it
    // through.
    const float values[][2] = {{-0.5f, 0}, {1.7f, 1}, {0.3f, 0.3f}, {NAN, 0}, {1, 1}, {0, 0}};
    for (const Setter& s : setters)
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(v[0]));
            // Starting from 0.6, which no row expects, shows that the second call really stored
            // something. Without it a setter that ignored its argument could pass on the value
            // left by the row before.
            s.set(*quad, *picker, 0.6f);
            s.set(*quad, *picker, v[0]);
            EXPECT_EQ(s.get(*quad, *picker), v[1]);
        }
}

TEST_F(ColorsTest, QuadTellsItsBoxAndOnlyRepaintsForWhatItShows)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 40);
    auto* box = Make<TzfColorBox>(100, 100, 30, 20);
    quad->SetColorBox(box);
    int changes = 0;
    quad->OnChange = TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, quad);
        ++changes;
    });
    // The rectangle is taken before any change and compared with the update rectangles that the
    // host collects. Clearing that list before a step limits the check to what the step itself
    // repaints.
    const TzfRect square = quad->GetUpdateRect();

    Host.UpdateRects.clear();
    quad->SetAlpha(0.5f);
    EXPECT_EQ(changes, 1);
    // Hue, saturation and lightness are still 0 here, so the colour is black and alpha alone
    // shows: 128 is hex 80.
    EXPECT_EQ(Hex(box->Color()), "#80000000") << "0.5 x 255 = 127.5 rounds to even";
    EXPECT_FALSE(Host.Covered(square)) << "alpha is not shown in the square";
    EXPECT_TRUE(Host.Covered(box->GetUpdateRect()));

    quad->SetAlpha(0.5f);
    EXPECT_EQ(changes, 1) << "an unchanged value does nothing";

    quad->SetAlpha(1);
    // The count reaches 5 because all four setters up to SetLum change a value: alpha back to 1 is
    // the second event, hue the third, saturation the fourth and lightness the fifth.
    quad->SetHue(2.0f / 3);
    quad->SetSat(1);
    Host.UpdateRects.clear();
    quad->SetLum(0.5f);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(Hex(box->Color()), "#FF0000FF");
    EXPECT_TRUE(Host.Covered(square));

    // Deleting the swatch must clear the link in the square, or the next setter would write to
    // freed memory. The setter after it still raises OnChange, hence the sixth event.
    delete box;
    EXPECT_EQ(quad->ColorBox(), nullptr);
    quad->SetLum(0.2f); // the freed box is not told
    EXPECT_EQ(changes, 6);
}

TEST_F(ColorsTest, QuadPicksWithTheLeftButtonAndIgnoresAnAxisOfNoSize)
{
    // On a 50 x 40 square the point (10, 30) picks saturation 10 / 50 = 0.2 and lightness 1 - 30 /
    // 40 = 0.25. A point at (80, -20) would give 1.6 and 1.5, both limited to 1. An axis of size 0
    // keeps its value, as there is nothing to divide by, while the other axis still picks.
    struct Case {
        const char* name;
        float w, h;
        TShiftState shift;
        bool release; // a click: press and release without a move
        float x, y;
        float sat, lum; // expected; 0.4 and 0.6 are the values before
    } cases[] = {
        {"move", 50, 40, kLeft, false, 10, 30, 0.2f, 0.25f},
        {"move beyond the edges", 50, 40, kLeft, false, 80, -20, 1, 1},
        {"move without the button", 50, 40, kNone, false, 10, 30, 0.4f, 0.6f},
        {"click", 50, 40, kNone, true, 25, 10, 0.5f, 0.75f},
        {"no width", 0, 40, kLeft, false, 10, 30, 0.4f, 0.25f},
        {"no height", 50, 0, kLeft, false, 10, 30, 0.2f, 0.6f},
        {"no size", 0, 0, kLeft, true, 10, 30, 0.4f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* quad = Make<TzfColorQuad>(0, 0, c.w, c.h);
        // The start values differ from the picked ones in all rows, so a kept value and a picked
        // one cannot be confused.
        quad->SetSat(0.4f);
        quad->SetLum(0.6f);
        // A release names its button as an argument, so it picks even with an empty shift state,
        // as the "click" row shows. A move knows the button through the shift state alone.
        if (c.release)
            quad->MouseUp(TMouseButton::mbLeft, c.shift, c.x, c.y);
        else
            quad->MouseMove(c.shift, c.x, c.y, 0, 0);
        EXPECT_FLOAT_EQ(quad->Sat(), c.sat);
        EXPECT_FLOAT_EQ(quad->Lum(), c.lum);
        delete quad;
    }
}

TEST_F(ColorsTest, QuadDragKeepsTheMouse)
{
    // The square begins at (20, 20), so host points are 20 more than local ones: (70, 70) is its
    // middle.
    auto* quad = Make<TzfColorQuad>(20, 20, 100, 100);
    EXPECT_TRUE(quad->AutoCapture());
    Host.SendMouseDown(TMouseButton::mbLeft, kLeft, zfPoint(70, 70));
    // Local (280, 280) lies outside the 100 x 100 square. The move still arrives because the press
    // captured the mouse, and the pick is limited to the bottom right corner.
    Host.SendMouseMove(kLeft, zfPoint(300, 300)); // far outside: still the quad's
    EXPECT_EQ(quad->Sat(), 1);
    EXPECT_EQ(quad->Lum(), 0);
    // The release picks once more at its own position: local (25, 25) gives saturation 0.25 and
    // lightness 1 - 0.25 = 0.75.
    Host.SendMouseUp(TMouseButton::mbLeft, kNone, zfPoint(45, 45));
    EXPECT_FLOAT_EQ(quad->Sat(), 0.25f);
    EXPECT_FLOAT_EQ(quad->Lum(), 0.75f);
}

// ---------------------------------------------------------------- [SECTION] The strip

TEST_F(ColorsTest, PickerStripRunsTheHueDownAtSaturationPointNine)
{
    // Hue is y / 60, so row 20 is a third (green) and row 40 two thirds (blue). Both x 0 and x 19
    // are read in the top row to show that the colour does not depend on x.
    auto* picker = Make<TzfColorPicker>(0, 0, 20, 60);
    picker->SetHue(1.0f / 3);
    TPaper paper(*picker);
    const struct {
        int x, y;
        const char* pixel;
    } cases[] = {{0, 0, "#FFF20D0D"}, {19, 0, "#FFF20D0D"}, {5, 20, "#FF0DF20D"}, {5, 40, "#FF0D0DF2"}};
    for (const auto& c : cases) EXPECT_EQ(paper.Pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
    // The marker at (10, 20), in the strip's colour there.
    EXPECT_EQ(paper.Canvas.Calls("FillEllipse"), std::vector<std::string>{"FillEllipse " + Rc(zfRect(7, 17, 13, 23)) + " 1"});
    // The marker is the last shape painted, so its colour is the last entry.
    EXPECT_EQ(paper.Canvas.Colors.back(), "FillEllipse #FF0DF20D");
    // Yet its Color is at full saturation.
    EXPECT_EQ(Hex(picker->GetColor()), "#FF00FF00");
    picker->SetHue(0);
    EXPECT_EQ(Hex(picker->GetColor()), "#FFFF0000");

    const TzfRect inherited = picker->TzfControl::GetAbsoluteRect();
    // The strip grows by 5 to the left and right only; unlike the square, its top and bottom stay
    // as inherited.
    EXPECT_EQ(Rc(picker->GetAbsoluteRect()),
              Rc(zfRect(inherited.left - 5, inherited.top, inherited.right + 5, inherited.bottom)));
}

TEST_F(ColorsTest, PickerMovesTheHueOfItsQuad)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 50);
    auto* picker = Make<TzfColorPicker>(60, 0, 20, 50);
    picker->SetColorQuad(quad);
    // Position 25 of 50 gives hue 0.5, and the strip hands it on to its linked square in the same
    // call.
    picker->MouseMove(kLeft, 10, 25, 0, 0);
    EXPECT_EQ(picker->Hue(), 0.5f);
    EXPECT_EQ(quad->Hue(), 0.5f);
    picker->MouseMove(kNone, 10, 40, 0, 0);
    EXPECT_EQ(picker->Hue(), 0.5f) << "no button, no pick";
    // The release picks at 10 / 50 = 0.2 although the shift state is empty, as in the square.
    picker->MouseUp(TMouseButton::mbLeft, kNone, 10, 10);
    EXPECT_EQ(picker->Hue(), 0.2f);
    EXPECT_EQ(quad->Hue(), 0.2f);

    // With no height the position cannot be divided into a hue, so the strip has to keep its
    // value.
    picker->SetHeight(0);
    picker->MouseMove(kLeft, 10, 40, 0, 0);
    EXPECT_EQ(picker->Hue(), 0.2f) << "a strip of no height picks nothing";

    // The strip must drop its link when the square is freed; the SetHue that follows would
    // otherwise reach a deleted object.
    delete quad;
    EXPECT_EQ(picker->ColorQuad(), nullptr);
    picker->SetHue(0.7f);
}

TEST_F(ColorsTest, PickerSetColorSetsTheHueThenAlphaHueSatLumOfTheQuad)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 50);
    auto* box = Make<TzfColorBox>(0, 60, 50, 20);
    auto* picker = Make<TzfColorPicker>(60, 0, 20, 50);
    quad->SetColorBox(box);
    picker->SetColorQuad(quad);
    // The start values are chosen so that the new colour changes hue, saturation and lightness. A
    // setter given its old value raises no event, and its step would be missing from the list.
    picker->SetHue(0.5f);
    quad->SetSat(0.1f);
    quad->SetLum(0.1f);
    std::vector<std::string> seen;
    // The handler records all four values at each event, which makes the order of the setters
    // visible: a value not yet set still shows its old number.
    quad->OnChange = TNotifyEvent([&](TObject*) {
        seen.push_back(Fmt(quad->Alpha()) + " " + Fmt(quad->Hue()) + " " + Fmt(quad->Sat()) + " " + Fmt(quad->Lum()));
    });
    picker->SetColor(0x80FF8080u);
    EXPECT_EQ(picker->Hue(), 0);
    // These print as 0.501961 and 0.75098: FF8080 has a largest channel of 1 and a smallest of 128
    // / 255, and lightness is their mean.
    const std::string alpha = Fmt(128.0f / 255), lum = Fmt((1 + 128.0f / 255) / 2);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "0 0 0.1 0.1",             // the strip's own hue reaches the quad first
                        alpha + " 0 0.1 0.1",      // alpha
                        alpha + " 0 1 0.1",        // hue unchanged: no event; saturation
                        alpha + " 0 1 " + lum,     // lightness
                    }));
    // The swatch passed through the intermediate colours, but the last event leaves it with
    // exactly the colour given to SetColor.
    EXPECT_EQ(Hex(box->Color()), "#80FF8080");
}

// ---------------------------------------------------------------- [SECTION] The swatch

TEST_F(ColorsTest, BoxShowsItsColourOverACheckerboard)
{
    auto* box = Make<TzfColorBox>(0, 0, 30, 20);
    EXPECT_EQ(box->Color(), 0u);
    Host.UpdateRects.clear();
    box->SetColor(0x80FF0000u);
    EXPECT_TRUE(Host.Covered(box->GetUpdateRect()));
    Host.UpdateRects.clear();
    // Setting the same colour again must not ask for a repaint, so the list cleared just before
    // stays empty.
    box->SetColor(0x80FF0000u);
    EXPECT_TRUE(Host.UpdateRects.empty());

    TPaper paper(*box);
    const auto& log = paper.Canvas.Log;
    // Gives the index of the first matching line, or the length of the log if there is none.
    const auto at = [&](const std::string& ALine) { return std::find(log.begin(), log.end(), ALine) - log.begin(); };
    const auto fills = paper.Canvas.Calls("FillRect");
    const auto filled = [&](const TzfRect& R) {
        // The comparison covers the rectangle and the two corner radii of 0; whatever follows in
        // the line, such as the opacity, is left open.
        return std::any_of(fills.begin(), fills.end(),
                           [&](const std::string& ALine) { return ALine.rfind("FillRect " + Rc(R) + " 0 0 ", 0) == 0; });
    };
    // White, then the grey cells with i + j odd over (0..4) x (0..3), then
    // the colour over everything.
    ASSERT_EQ(fills.size(), 1u + 10u + 1u);
    EXPECT_EQ(fills.front().rfind("FillRect " + Rc(zfRect(0, 0, 30, 20)), 0), 0u);
    EXPECT_EQ(fills.back().rfind("FillRect " + Rc(zfRect(0, 0, 30, 20)), 0), 0u);
    EXPECT_TRUE(filled(zfRect(10, 0, 20, 10)));
    // Cell i = 4, j = 3 has the odd sum 7 and is filled although it lies outside the 30 x 20 box.
    // The cell above it, with sum 6, is not.
    EXPECT_TRUE(filled(zfRect(40, 30, 50, 40)));
    EXPECT_FALSE(filled(zfRect(0, 0, 10, 10)));
    EXPECT_FALSE(filled(zfRect(40, 20, 50, 30)));
    std::vector<std::string> colors = paper.Canvas.Colors;
    EXPECT_EQ(colors.front(), "FillRect #FFFFFFFF");
    EXPECT_EQ(colors[1], "FillRect #FFD3D3D3");
    EXPECT_EQ(colors.back(), "FillRect #80FF0000");
    // The cells reach past the box, so the clip has to be set before they are drawn. Saving the
    // state first and restoring it afterwards keeps that clip from affecting later drawing.
    EXPECT_LT(at("SaveCanvas 0"), at("IntersectClipRect " + Rc(zfRect(0, 0, 30, 20))));
    EXPECT_LT(at("IntersectClipRect " + Rc(zfRect(0, 0, 30, 20))), at("RestoreCanvas 0"));
}

// ---------------------------------------------------------------- [SECTION] The gradient bar

TEST_F(ColorsTest, GradientEditStartsWithTwoStopsAndGivesHandleRects)
{
    auto* edit = Make<TzfGradientEdit>(0, 0, 200, 20);
    // Made without a parent or bounds, so the size and stops checked below are the constructor's
    // own.
    auto* fresh = new TzfGradientEdit(&Host);
    EXPECT_EQ(fresh->Width(), 200);
    EXPECT_EQ(fresh->Height(), 20);
    EXPECT_TRUE(fresh->AutoCapture());
    EXPECT_EQ(fresh->CurrentPoint(), 0);
    EXPECT_EQ(Stops(*fresh), (std::vector<std::string>{"0:#FF000000", "1:#FFFFFFFF"}));
    delete fresh;

    // A handle's rectangle reaches 5 to each side of its centre: offset 0.5 is centred at x 100
    // and spans 95 to 105. An index before the first or after the last stop gives an empty
    // rectangle.
    SetStops(*edit, {{0, 0xFF000000u}, {0.5f, 0xFF808080u}, {1, 0xFFFFFFFFu}});
    const struct {
        int index;
        TzfRect rect;
    } cases[] = {{-1, zfRect(0, 0, 0, 0)},
                 {0, zfRect(5, 10, 15, 20)},
                 {1, zfRect(95, 10, 105, 20)},
                 {2, zfRect(185, 10, 195, 20)},
                 {3, zfRect(0, 0, 0, 0)}};
    for (const auto& c : cases) EXPECT_EQ(Rc(edit->GetPointRect(c.index)), Rc(c.rect)) << c.index;
}

TEST_F(ColorsTest, GradientPressOnTheBarAddsAStopBeforeTheNextLaterOne)
{
    // Left with its default stops, black and white, it supplies the colour expected for a stop
    // added halfway between those two.
    TzfGradient reference;
    // The x position is turned back into an offset by (x - 10) / 180, so x 2 falls below 0 and is
    // limited to 0. The new stop goes before the first stop with a larger offset, hence after an
    // equal one, at index 1. Its colour is the gradient's at that place: 0.75 lies halfway between
    // stops at 0.5 and 1, so their colours are mixed by 0.5.
    struct Case {
        const char* name;
        std::vector<std::pair<float, TzfColor>> stops;
        float x, y;
        std::vector<std::string> after; // empty: unchanged
        int current;
    } cases[] = {
        {"between the default two", {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}}, HandleX(0.5f), 5,
         {"0:#FF000000", "0.5:" + Hex(reference.InterpolateColor(0.5f)), "1:#FFFFFFFF"}, 1},
        {"left of the bar: offset 0", {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}}, 2, 5,
         {"0:#FF000000", "0:#FF000000", "1:#FFFFFFFF"}, 1},
        {"among three", {{0, 0xFF000000u}, {0.5f, 0xFF0000FFu}, {1, 0xFFFFFFFFu}}, HandleX(0.75f), 1,
         {"0:#FF000000", "0.5:#FF0000FF", "0.75:" + Hex(zfInterpolateColor(0xFF0000FFu, 0xFFFFFFFFu, 0.5f)),
          "1:#FFFFFFFF"},
         2},
        {"right of the last stop", {{0, 0xFF000000u}, {0.5f, 0xFFFFFFFFu}}, HandleX(0.75f), 5, {}, 0},
        {"at the right end", {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}}, 200, 5, {}, 0},
        {"on the top edge", {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}}, HandleX(0.5f), 0, {}, 0},
        {"in the handle strip", {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}}, HandleX(0.5f), 10, {}, 0},
        // A gradient of one stop takes a second one anywhere: refused, it
        // could never become a gradient again.
        {"one stop, pressed left of it", {{0.5f, 0xFF000000u}}, HandleX(0.2f), 5, {"0.2:#FF000000", "0.5:#FF000000"}, 0},
        {"one stop, pressed right of it", {{0.5f, 0xFF000000u}}, HandleX(0.8f), 5, {"0.5:#FF000000", "0.8:#FF000000"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = Make<TzfGradientEdit>(0, 0, 200, 20);
        SetStops(*edit, c.stops);
        const auto before = Stops(*edit);
        int changes = 0, selections = 0;
        edit->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
        edit->OnSelectPoint = TNotifyEvent([&](TObject*) { ++selections; });
        edit->MouseDown(TMouseButton::mbLeft, kLeft, c.x, c.y);
        // The move goes 40 to the right, which would shift a dragged stop by about 0.22. The stops
        // compared afterwards show that a press on the bar only adds.
        edit->MouseMove(kLeft, c.x + 40, c.y, 0, 0);
        edit->MouseUp(TMouseButton::mbLeft, kNone, c.x + 40, c.y);
        EXPECT_EQ(Stops(*edit), c.after.empty() ? before : c.after) << "and the new stop is not dragged";
        EXPECT_EQ(edit->CurrentPoint(), c.current);
        EXPECT_EQ(changes, c.after.empty() ? 0 : 1);
        // OnSelectPoint follows the index, not the adding. A stop inserted at index 0 leaves the
        // index at 0, so that row has one change but no selection.
        EXPECT_EQ(selections, c.current == 0 ? 0 : 1);
        delete edit;
    }
}

TEST_F(ColorsTest, GradientOtherButtonsAddNothing)
{
    auto* edit = Make<TzfGradientEdit>(0, 0, 200, 20);
    // The same point adds a stop when pressed with the left button, so the button alone makes the
    // difference.
    edit->MouseDown(TMouseButton::mbMiddle, kNone, HandleX(0.5f), 5);
    edit->MouseUp(TMouseButton::mbMiddle, kNone, HandleX(0.5f), 5);
    EXPECT_EQ(Stops(*edit).size(), 2u);
}

TEST_F(ColorsTest, GradientDragPastANeighbourSwapsAndTheCurrentIndexFollows)
{
    auto* edit = Make<TzfGradientEdit>(0, 0, 200, 20);
    SetStops(*edit, {{0, 0xFF000000u}, {0.25f, 0xFFFF0000u}, {0.5f, 0xFF00FF00u}, {1, 0xFFFFFFFFu}});
    int selections = 0, changes = 0;
    edit->OnSelectPoint = TNotifyEvent([&](TObject*) { ++selections; });
    edit->OnChange = TNotifyEvent([&](TObject*) { ++changes; });

    // The press lands at (55, 15), in the middle of the second handle. The drag that starts here
    // lasts over all the moves until the release.
    edit->MouseDown(TMouseButton::mbLeft, kLeft, HandleX(0.25f), 15);
    EXPECT_EQ(edit->CurrentPoint(), 1);
    EXPECT_EQ(selections, 2) << "once for the new index, once more for the press";

    // Offset 0.6 is past the neighbour at 0.5, so the two change places and the stops stay sorted.
    // The current index moves from 1 to 2 with the dragged stop, and offset and swap together
    // raise a single OnChange.
    edit->MouseMove(kLeft, HandleX(0.6f), 15, 0, 0);
    EXPECT_EQ(Stops(*edit), (std::vector<std::string>{"0:#FF000000", "0.5:#FF00FF00", "0.6:#FFFF0000", "1:#FFFFFFFF"}));
    EXPECT_EQ(edit->CurrentPoint(), 2);
    EXPECT_EQ(changes, 1);

    // Back past two neighbours: one place per move.
    edit->MouseMove(kLeft, HandleX(0.1f), 15, 0, 0);
    EXPECT_EQ(Stops(*edit), (std::vector<std::string>{"0:#FF000000", "0.1:#FFFF0000", "0.5:#FF00FF00", "1:#FFFFFFFF"}));
    EXPECT_EQ(edit->CurrentPoint(), 1);
    // (-30 - 10) / 180 is negative and becomes 0, the offset of the first stop. Since only a
    // smaller or larger offset leads to a swap, the dragged stop keeps index 1.
    edit->MouseMove(kLeft, -30, 15, 0, 0);
    EXPECT_EQ(Stops(*edit), (std::vector<std::string>{"0:#FF000000", "0:#FFFF0000", "0.5:#FF00FF00", "1:#FFFFFFFF"}))
        << "offsets are limited to 0; an equal neighbour is not passed";
    // The same rule at the other end: 400 is limited to 1, the stop passes the one at 0.5 but not
    // the equal one at 1, and ends at index 2.
    edit->MouseMove(kLeft, 400, 15, 0, 0);
    EXPECT_EQ(Stops(*edit), (std::vector<std::string>{"0:#FF000000", "0.5:#FF00FF00", "1:#FFFF0000", "1:#FFFFFFFF"}));
    EXPECT_EQ(edit->CurrentPoint(), 2);

    edit->MouseMove(kNone, HandleX(0.3f), 15, 0, 0);
    EXPECT_EQ(Stop(*edit, 2)->Offset(), 1) << "without the button nothing moves";
    // The release ends the drag, so the next move does nothing even though it reports the left
    // button as held.
    edit->MouseUp(TMouseButton::mbLeft, kNone, HandleX(0.3f), 15);
    edit->MouseMove(kLeft, HandleX(0.3f), 15, 0, 0);
    EXPECT_EQ(Stop(*edit, 2)->Offset(), 1) << "after the release nothing moves";
}

// What the drag shows is what the release does: a stop hidden while it is
// dragged well above or below the bar goes on release, one still drawn
// stays; and two stops always stay, so the bar keeps a place to add one.
// The cases hold an end stop dragged far below, a middle stop dragged
// above, and the last two stops dragged away.
TEST_F(ColorsTest, GradientReleaseDoesWhatTheDragShowedAndKeepsTwoStops)
{
    // The editor is 20 high, and a stop is hidden once it is more than 10 outside: y 30 still
    // shows it, 31 does not, and above the bar -11 hides it. After a removal the index goes down
    // by one but not below 0, so removing stop 2 leaves 1 and removing stop 0 leaves 0. With two
    // stops or fewer, nothing is hidden at any distance.
    struct Case {
        const char* name;
        int count; // stops at 0, 0.5, 1 (first count of them)
        float handle;
        float y;      // dragged to, then released there
        bool hidden;  // while dragged there
        int left;     // stops after the release
        int current;  // after the release
    } cases[] = {
        {"middle, 11 below", 3, 0.5f, 31, true, 2, 0},
        {"middle, exactly 10 below", 3, 0.5f, 30, false, 3, 1},
        {"middle, 11 above", 3, 0.5f, -11, true, 2, 0},
        {"middle, on the bar", 3, 0.5f, 5, false, 3, 1},
        {"last, far below", 3, 1, 100, true, 2, 1},
        {"first, far below", 3, 0, 100, true, 2, 0},
        {"first of two, far below", 2, 0, 100, false, 2, 0},
        {"last of two, far above", 2, 0.5f, -100, false, 2, 1},
        {"the only stop", 1, 0, 100, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = Make<TzfGradientEdit>(0, 0, 200, 20);
        std::vector<std::pair<float, TzfColor>> stops = {{0, 0xFF000000u}, {0.5f, 0xFF808080u}, {1, 0xFFFFFFFFu}};
        // Cutting the list from the end leaves stops at 0 and 0.5 for a count of two. The handle
        // of a row has to be the offset of a stop that remains.
        stops.resize(static_cast<size_t>(c.count));
        SetStops(*edit, stops);
        edit->MouseDown(TMouseButton::mbLeft, kLeft, HandleX(c.handle), 15);
        // Dragged straight out: the offset stays where the handle is.
        edit->MouseMove(kLeft, HandleX(c.handle), c.y, 0, 0);
        {
            TPaper paper(*edit);
            // Handles are the only ellipses that are filled, one for each visible stop, so their
            // number tells what the user sees during the drag.
            EXPECT_EQ(paper.Count("FillEllipse"), c.hidden ? c.count - 1 : c.count);
        }
        int changes = 0;
        // The handler is attached after the move, so it counts only what the release changes.
        edit->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
        edit->MouseUp(TMouseButton::mbLeft, kNone, HandleX(c.handle), c.y);
        EXPECT_EQ(edit->Gradient()->Points()->Count(), c.left);
        EXPECT_EQ(edit->CurrentPoint(), c.current);
        EXPECT_EQ(changes, c.left < c.count ? 1 : 0);
        TPaper after(*edit);
        // A stop that was kept must be visible again, which shows that the release also ends the
        // hiding.
        EXPECT_EQ(after.Count("FillEllipse"), c.left) << "a release shows every stop left";
        delete edit;
    }
}

TEST_F(ColorsTest, GradientPaintsBarCheckerboardAndHandles)
{
    auto* edit = Make<TzfGradientEdit>(0, 0, 200, 20);
    // Translucent stops: the bar's pixels are premultiplied as every
    // bitmap's are, so the board shows through without brightening.
    SetStops(*edit, {{0, 0x80FFFFFFu}, {1, 0xFF0000FFu}});
    edit->SetCurrentPoint(1);
    TPaper paper(*edit);
    EXPECT_EQ(paper.Pixel(10, 5), "#80808080");
    // The bar's bitmap is 200 wide but drawn into the 180 between x 10 and 190. Column 189 of the
    // paper therefore comes from column 199 of the bitmap, while column 100 is still 100 in both.
    EXPECT_EQ(paper.Pixel(189, 0), Hex(zfPremultyAlpha(edit->Gradient()->InterpolateColor(199.0f / 200))));
    EXPECT_EQ(paper.Pixel(100, 9), Hex(zfPremultyAlpha(edit->Gradient()->InterpolateColor(100.0f / 200))));
    EXPECT_EQ(paper.Pixel(100, 10), "#00000000") << "the handle strip is not the bar";

    const auto& log = paper.Canvas.Log;
    const auto at = [&](const std::string& ALine) { return std::find(log.begin(), log.end(), ALine) - log.begin(); };
    const std::string bar = Rc(zfRect(10, 0, 190, 10));
    const auto board = at("IntersectClipRect " + bar);
    const auto picture = at("DrawBitmap " + Rc(zfRect(0, 0, 200, 10)) + " " + bar + " 1 false");
    // The search gives the log's length for a line that is not there, and the loop below starts
    // one after the position found. Going on without the line would start past the end.
    ASSERT_LT(picture, static_cast<long>(log.size()));
    EXPECT_LT(board, picture);
    // Stop 0, then the current stop 1 with its white outline.
    std::vector<std::string> handles;
    // Only ellipses after the bar's bitmap are collected, which also shows that the handles lie on
    // top of it.
    for (auto line = log.begin() + picture + 1; line != log.end(); ++line)
        if (line->find("Ellipse") != std::string::npos) handles.push_back(*line);
    EXPECT_EQ(handles, (std::vector<std::string>{
                           "FillEllipse " + Rc(zfRect(6, 11, 14, 19)) + " 1",
                           "DrawEllipse " + Rc(zfRect(6, 11, 14, 19)) + " 1",
                           "FillEllipse " + Rc(zfRect(186, 11, 194, 19)) + " 1",
                           "DrawEllipse " + Rc(zfRect(186, 11, 194, 19)) + " 1",
                           "DrawEllipse " + Rc(zfRect(185, 10, 195, 20)) + " 1",
                       }));
    // The last five colours belong to the five ellipses above; the entries before them come from
    // the checkerboard. Handles are filled with the stop's colour as it is, not premultiplied:
    // 80FFFFFF and not 80808080.
    const std::vector<std::string> tail(paper.Canvas.Colors.end() - 5, paper.Canvas.Colors.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"FillEllipse #80FFFFFF", "DrawEllipse #FF757575 0", "FillEllipse #FF0000FF",
                                               "DrawEllipse #FF757575 0", "DrawEllipse #FFFFFFFF 0"}));

    // The stops change without telling the editor; the next paint shows it.
    Stop(*edit, 0)->SetColorValue(0xFF00FF00u);
    // Only a new paint can show the change, so the bar has to read the stops' colours when it
    // paints and may not rely on having been notified.
    TPaper again(*edit);
    EXPECT_EQ(again.Pixel(10, 5), "#FF00FF00");
}

TEST_F(ColorsTest, GradientPassesTheCurrentStopToItsPicker)
{
    auto* quad = Make<TzfColorQuad>(0, 0, 50, 50);
    auto* picker = Make<TzfColorPicker>(60, 0, 20, 50);
    auto* edit = Make<TzfGradientEdit>(0, 60, 200, 20);
    picker->SetColorQuad(quad);
    SetStops(*edit, {{0, 0xFFFF0000u}, {0.5f, 0xFF00FF00u}, {1, 0x800000FFu}});

    // Linking alone passes on the current stop. The alpha check proves it, since a new square has
    // alpha 0 and the red stop has alpha 1.
    edit->SetColorPicker(picker);
    EXPECT_EQ(quad->Hue(), 0) << "stop 0 is red";
    EXPECT_EQ(quad->Alpha(), 1);

    int selections = 0;
    edit->OnSelectPoint = TNotifyEvent([&](TObject*) { ++selections; });
    // Stop 2 is 800000FF, so the picker gets hue 2 / 3 for blue and the square behind it gets
    // alpha 128 / 255. The colour travels from editor to picker and from there to the square.
    edit->SetCurrentPoint(2);
    EXPECT_EQ(selections, 1);
    EXPECT_FLOAT_EQ(picker->Hue(), 2.0f / 3);
    EXPECT_FLOAT_EQ(quad->Alpha(), 128.0f / 255);
    edit->SetCurrentPoint(2);
    EXPECT_EQ(selections, 1) << "the same index does nothing";

    // Indices that name no stop pass nothing on (and do not fail).
    for (int index : {-1, 3, 40}) {
        edit->SetCurrentPoint(index);
        // Asks for the stop to be passed on once more, so both the index change and the direct
        // call are tried with an index that has no stop. The picker keeps the blue from before.
        edit->UpdateGradient();
        EXPECT_FLOAT_EQ(picker->Hue(), 2.0f / 3) << index;
        EXPECT_EQ(Rc(edit->GetPointRect(index)), Rc(zfRect(0, 0, 0, 0)));
    }
    // A press on a handle makes the index valid again and passes on green, hue 1 / 3.
    edit->MouseDown(TMouseButton::mbLeft, kLeft, HandleX(0.5f), 15);
    EXPECT_EQ(edit->CurrentPoint(), 1);
    EXPECT_FLOAT_EQ(picker->Hue(), 1.0f / 3);

    // A changed stop reaches the picker through the change.
    Stop(*edit, 1)->SetColorValue(0xFFFFFF00u);
    int changes = 0;
    // The handler still sees the old green hue, and the check after Change finds yellow, 1 / 6.
    // Code in OnChange therefore cannot count on the linked picker being up to date.
    edit->OnChange = TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, edit);
        EXPECT_FLOAT_EQ(picker->Hue(), 1.0f / 3) << "OnChange comes before the picker is told";
        ++changes;
    });
    edit->Gradient()->Change();
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(picker->Hue(), 1.0f / 6);

    // A gradient of fewer stops during a drag: the drag and release touch
    // nothing that is gone.
    edit->OnChange = TNotifyEvent();
    edit->MouseDown(TMouseButton::mbLeft, kLeft, HandleX(1), 15);
    EXPECT_EQ(edit->CurrentPoint(), 2);
    // The drag holds stop 2, and now only index 0 exists. The following move and release must
    // check the index before they use it, and y 100 also takes them through the place where a
    // release removes stops.
    SetStops(*edit, {{0, 0xFF000000u}});
    edit->MouseMove(kLeft, HandleX(0.3f), 100, 0, 0);
    edit->MouseUp(TMouseButton::mbLeft, kNone, HandleX(0.3f), 100);
    EXPECT_EQ(Stops(*edit), std::vector<std::string>{"0:#FF000000"});

    delete picker;
    EXPECT_EQ(edit->ColorPicker(), nullptr);
    EXPECT_EQ(quad->Hue(), quad->Hue());
    // With the picker freed, choosing a stop has to work without anyone to pass the colour to.
    edit->SetCurrentPoint(0);
}

TEST_F(ColorsTest, RegisteredUnderColorsWithTheirPublishedNamesInOrder)
{
    // The properties are compared in order, and the list holds just those a class adds itself. An
    // empty list means that the class publishes nothing beyond its parent's.
    const std::vector<std::pair<const char16_t*, std::vector<std::u16string>>> classes = {
        {u"TzfColorQuad", {u"Hue", u"Lum", u"Sat", u"Alpha", u"ColorBox", u"OnChange"}},
        {u"TzfColorPicker", {u"Hue", u"ColorQuad"}},
        {u"TzfGradientEdit", {u"OnChange", u"OnSelectPoint", u"ColorPicker"}},
        {u"TzfColorBox", {}},
    };
    std::vector<std::u16string> order, want;
    // All classes in the category are collected in the order the registry gives them, so an
    // additional class or a changed order fails the last comparison.
    for (const auto& info : ClassRegistry().Classes())
        if (info->Category() == u"Colors") order.push_back(info->Name());
    for (const auto& c : classes) {
        want.push_back(c.first);
        const TClassInfo* info = ClassRegistry().FindClass(c.first);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Parent(), ClassRegistry().FindClass(u"TzfControl"));
        std::vector<std::u16string> own;
        for (const auto& p : info->OwnProperties()) own.push_back(p->Name);
        EXPECT_EQ(own, c.second) << WideToUtf8(c.first);
    }
    EXPECT_EQ(order, want);
}

TEST_F(ColorsTest, LinksSurviveTheTextForm)
{
    // Each link names an object that comes earlier in the text, and the four objects are siblings
    // under the form.
    const std::string source("object Form: TzfVisualObject\n"
                          "  object Box: TzfColorBox\n  end\n"
                          "  object Quad: TzfColorQuad\n    Hue = 0.25\n    Lum = 0.5\n    Sat = 1\n    Alpha = 1\n"
                          "    ColorBox = Box\n  end\n"
                          "  object Picker: TzfColorPicker\n    Hue = 0.25\n    ColorQuad = Quad\n  end\n"
                          "  object Edit: TzfGradientEdit\n    ColorPicker = Picker\n  end\n"
                          "end\n");
    TzfVisualObject loaded(nullptr);
    TzfVisualObject* form = &loaded;
    TMemoryStream in;
    in.Write(source.data(), std::int64_t(source.size()));
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before loading.
    in.SetPosition(0);
    form->LoadFromStream(in);
    ASSERT_EQ(form->GetChildrenCount(), 4);
    auto* box = dynamic_cast<TzfColorBox*>(form->GetChild(0));
    auto* quad = dynamic_cast<TzfColorQuad*>(form->GetChild(1));
    auto* picker = dynamic_cast<TzfColorPicker*>(form->GetChild(2));
    auto* edit = dynamic_cast<TzfGradientEdit*>(form->GetChild(3));
    // A child of the wrong class makes its cast null. Stopping here keeps the checks below from
    // using such a pointer.
    ASSERT_TRUE(box && quad && picker && edit);
    EXPECT_EQ(quad->ColorBox(), box);
    EXPECT_EQ(picker->ColorQuad(), quad);
    EXPECT_EQ(edit->ColorPicker(), picker);
    // Saving must write the links back by the object's name, so that the text can be loaded again.
    const std::string text = SavedText(*form);
    EXPECT_NE(text.find("ColorBox = Box"), std::string::npos) << text;
    EXPECT_NE(text.find("ColorPicker = Picker"), std::string::npos) << text;
}
