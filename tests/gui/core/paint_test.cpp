// Paint values: gradient colours, the transform's matrix, bounds and
// points, change events of brushes and fonts, copying, the links of
// resource and visual brushes, and their form streams (binary and text),
// hostile input included.
//
// [SECTION] Gradient
// [SECTION] Transform
// [SECTION] Bounds and points
// [SECTION] Brush and font events
// [SECTION] Links
// [SECTION] Streams

#include "framework/filer.h"
#include "framework/form_text.h"
#include "framework/graphics.h"
#include "gui/core/zf_scene_paint.h"
#include "tests/gui/core/test_classes.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// An owner of every kind of paint value, as visual objects and canvases
// hold them.
class TPaintHolder : public TzfObject {
public:
    explicit TPaintHolder(TComponent* AOwner) : TzfObject(AOwner) {}
    TzfBrush* Fill() const { return FFill.get(); }
    TzfBrush* Stroke() const { return FStroke.get(); }
    TzfFont* Font() const { return FFont.get(); }
    TzfBounds* Margins() const { return FMargins.get(); }
    TzfBounds* Padding() const { return FPadding.get(); }
    TzfPosition* Position() const { return FPosition.get(); }

private:
    // These constructor arguments are the defaults the stream tests measure against: a fresh
    // holder writes nothing, and Padding starts at (2,2,2,2), so zeroing it is a change while zero
    // Margins are not.
    std::unique_ptr<TzfBrush> FFill = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu);
    std::unique_ptr<TzfBrush> FStroke = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushNone, 0xFF000000u);
    std::unique_ptr<TzfFont> FFont = std::make_unique<TzfFont>();
    std::unique_ptr<TzfBounds> FMargins = std::make_unique<TzfBounds>(zfRect(0, 0, 0, 0));
    std::unique_ptr<TzfBounds> FPadding = std::make_unique<TzfBounds>(zfRect(2, 2, 2, 2));
    std::unique_ptr<TzfPosition> FPosition = std::make_unique<TzfPosition>(zfPoint(0, 0));
};

// paint_probe.cpp defines a function of the same name with external linkage; the unnamed namespace
// keeps the two apart at link time.
void EnsurePaintClasses()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        auto h = r.AddClass<TPaintHolder, TzfObject>(u"TPaintHolder");
        // The names given here become the property prefixes in the streams: the colour of the part
        // registered as Fill appears as "Fill.Color". Renaming one breaks the expected lines of
        // the stream tests.
        h.SubObject(u"Fill", &TPaintHolder::Fill);
        h.SubObject(u"Stroke", &TPaintHolder::Stroke);
        h.SubObject(u"Font", &TPaintHolder::Font);
        h.SubObject(u"Margins", &TPaintHolder::Margins);
        h.SubObject(u"Padding", &TPaintHolder::Padding);
        h.SubObject(u"Position", &TPaintHolder::Position);
    });
}

class Paint : public ::testing::Test {
protected:
    // Runs before each test of the fixture; the registration inside happens once, so the repeated
    // calls add nothing.
    void SetUp() override { EnsurePaintClasses(); }
};

// Counts the announcements of one value and remembers the senders.
struct TEventLog {
    int Count = 0;
    TObject* Sender = nullptr;
    // The handler captures this log by address. It may fire only while the log lives, and a copy
    // of the log would not receive the counts.
    TNotifyEvent Handler()
    {
        return TNotifyEvent([this](TObject* ASender) {
            ++Count;
            Sender = ASender;
        });
    }
};

// Appends behind the stops already there. A new gradient brings two of its own, so the first added
// stop gets index 2 unless the points were cleared before.
TzfGradientPoint* AddStop(TzfGradient& AGradient, TzfColor AColor, float AOffset)
{
    auto stop = static_cast<TzfGradientPoint*>(AGradient.Points()->Add());
    stop->SetColorValue(AColor);
    stop->SetOffset(AOffset);
    return stop;
}

std::string Narrow(const WideString& AText) { return WideToUtf8(AText); }

// Colours compared as text show up in a failure as #AARRGGBB rather than as a decimal number.
std::string ColorText(TzfColor AColor) { return Narrow(zfColorToStr(AColor)); }

} // namespace

// ---------------------------------------------------------------- [SECTION] Gradient

TEST_F(Paint, GradientColourAtAPlace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Stop {
        TzfColor Color;
        float Offset;
    };
    // T is the place asked for. In the unsorted case the offsets are 0, 1 and 0.5: at T 0.75 the
    // last stop in list order that lies below T is the third, and no stop follows it to blend
    // with, so its colour is taken as it is.
    struct Case {
        const char* Name;
        std::vector<Stop> Stops; // empty: the new gradient's own two stops
        bool Clear;              // start from no stops at all
        float T;
        TzfColor Want;
    };
    // Channels of the half-way colour between #80204060 and #FFA0C0E0:
    // 0x80 + trunc(0x7F / 2) = 0xBF, 0x20 + 0x40 = 0x60, 0x40 + 0x40 = 0x80,
    // 0x60 + 0x40 = 0xA0.
    const Case cases[] = {
        {"new gradient, middle", {}, false, 0.5f, 0xFF7F7F7Fu},
        {"below 0 takes 0", {}, false, -1, 0xFF000000u},
        {"above 1 takes 1", {}, false, 2, 0xFFFFFFFFu},
        {"NaN takes 0", {}, false, nan, 0xFF000000u},
        {"no stops", {}, true, 0.5f, 0},
        {"one stop", {{0xFF123456u, 0}}, true, 0.5f, 0},
        {"equal offsets, at them", {{0xFF000000u, 0.5f}, {0xFFFFFFFFu, 0.5f}}, true, 0.5f, 0xFF000000u},
        {"equal offsets, above", {{0xFF000000u, 0.5f}, {0xFFFFFFFFu, 0.5f}}, true, 0.7f, 0xFFFFFFFFu},
        {"equal offsets, below", {{0xFF000000u, 0.5f}, {0xFFFFFFFFu, 0.5f}}, true, 0.3f, 0xFF000000u},
        {"three stops, second half", {{0xFF102030u, 0}, {0x80204060u, 0.5f}, {0xFFA0C0E0u, 1}}, true, 0.75f,
         0xBF6080A0u},
        {"three stops, on the middle one", {{0xFF102030u, 0}, {0x80204060u, 0.5f}, {0xFFA0C0E0u, 1}}, true, 0.5f,
         0x80204060u},
        {"unsorted: last stop below T wins", {{0xFF102030u, 0}, {0x80204060u, 1}, {0xFFA0C0E0u, 0.5f}}, true, 0.75f,
         0xFFA0C0E0u},
        {"infinite span stays at its start", {{0xFF102030u, -inf}, {0x80204060u, inf}}, true, 0.5f, 0xFF102030u},
    };
    // Worked case: with stops at 0, 0.5 and 1, T 0.75 lies between the last two, at (0.75 - 0.5) /
    // (1 - 0.5) = 0.5 of the way, which gives the half-way colour 0xBF6080A0. The new gradient's
    // middle is 0x7F in each colour channel because 255 / 2 is truncated, not rounded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfGradient g;
        // Must come before the stops are added; otherwise the gradient's own two stay in front and
        // take part in the blend.
        if (c.Clear) g.Points()->Clear();
        for (const Stop& s : c.Stops) AddStop(g, s.Color, s.Offset);
        EXPECT_EQ(ColorText(g.InterpolateColor(c.T)), ColorText(c.Want));
    }
}

TEST_F(Paint, GradientStopsAndTheirIndex)
{
    TzfGradient g;
    TEventLog log;
    g.OnChanged = log.Handler();
    // SetColor writes stop 0 and SetColor1 stop 1. Both take colour text, and reading it back
    // gives the normalised form, so "Red" returns as "#FFFF0000".
    g.SetColor(u"#FF00FF00");
    g.SetColor1(u"Red");
    g.Points()->GetPoint(1)->SetOffset(0.25f);
    EXPECT_EQ(Narrow(g.Points()->GetPoint(0)->GetColor()), "#FF00FF00");
    EXPECT_EQ(Narrow(g.Points()->GetPoint(1)->GetColor()), "#FFFF0000");
    EXPECT_EQ(log.Count, 0) << "stops change silently";
    // Because stops do not announce themselves, code that edits them has to call Change to let the
    // listeners know.
    g.Change();
    EXPECT_EQ(log.Count, 1);
    // Two stops make 0 and 1 the valid indices; both the first index past the end and a negative
    // one must raise the list error.
    EXPECT_THROW(g.Points()->GetPoint(2), EListError);
    EXPECT_THROW(g.Points()->GetPoint(-1), EListError);

    g.Points()->Clear();
    g.SetColor(u"#FF00FF00"); // nothing to colour: no effect, no failure
    EXPECT_EQ(g.Points()->Count(), 0);
}

// ---------------------------------------------------------------- [SECTION] Transform

TEST_F(Paint, TransformMatrixIsRebuiltByItsPoints)
{
    TzfTransform t;
    TEventLog log;
    t.OnChanged = log.Handler();
    // Each SetPoint rebuilds the matrix and announces once, hence the count of two.
    t.Scale()->SetPoint(zfPoint(2, 3));
    t.Position()->SetPoint(zfPoint(10, 20));
    EXPECT_EQ(log.Count, 2);
    EXPECT_EQ(log.Sender, &t);
    // With the angle still 0, the scale lands on the diagonal (m11, m22) and the position in the
    // third row (m31, m32).
    const TzfMatrix m = t.Matrix();
    EXPECT_EQ(m.m11, 2);
    EXPECT_EQ(m.m22, 3);
    EXPECT_EQ(m.m31, 10);
    EXPECT_EQ(m.m32, 20);

    // Stores the angle but leaves the matrix as it was: m11 stays 2 and m12 stays 0 until one of
    // the transform's points is set.
    t.SetRotateAngle(90);
    EXPECT_EQ(log.Count, 2) << "the angle alone announces nothing";
    EXPECT_EQ(t.Matrix().m11, 2);
    EXPECT_EQ(t.Matrix().m12, 0);

    t.RotateCenter()->SetX(0.25f); // any point rebuilds, even the unused centre
    EXPECT_EQ(log.Count, 3);
    // Shows the order of the steps: (1,0) turned by 90 degrees is (0,1), scaled by (2,3) it is
    // (0,3), moved by (10,20) it is (10,23). Scaling before turning would give (10,22) instead.
    const TzfVector v = zfVectorTransform(zfVector(1, 0), t.Matrix());
    // Compared with a tolerance because the cosine of 90 degrees does not come out as an exact
    // zero in floating point.
    EXPECT_NEAR(v.x, 10, 1e-4);
    EXPECT_NEAR(v.y, 23, 1e-4);
}

TEST_F(Paint, RadialGradientCopyKeepsTheTargetsAngle)
{
    TzfGradient source, target;
    source.SetStyle(TzfGradientStyle::zfRadialGradient);
    source.RadialTransform()->SetRotateAngle(30);
    // Setting the scale after the angle rebuilds the source's matrix with the 30 degrees in it, so
    // the source's m11 is about 4 * 0.866 = 3.46 and not 4.
    source.RadialTransform()->Scale()->SetPoint(zfPoint(4, 5));
    source.StartPosition()->SetPoint(zfPoint(0.5f, 0.5f)); // not copied for a radial gradient
    AddStop(source, 0xFF0000FFu, 0.5f);
    TEventLog log;
    target.OnChanged = log.Handler();
    target.Assign(&source);
    // Style, transform and stops all change in one Assign, yet the listener hears of it once.
    EXPECT_EQ(log.Count, 1);
    EXPECT_EQ(log.Sender, &target);
    EXPECT_EQ(target.RadialTransform()->RotateAngle(), 0);
    // A plain 4 and 5 on the diagonal mean that the target built its matrix from the copied scale
    // and its own angle 0; taking over the source's matrix would bring the rotation along.
    EXPECT_EQ(target.RadialTransform()->Matrix().m11, 4);
    EXPECT_EQ(target.RadialTransform()->Matrix().m22, 5);
    EXPECT_EQ(target.StartPosition()->GetPoint(), zfPoint(0, 0));
    // The source has its own two stops plus the added one. The target started with two as well, so
    // three means that its stops were replaced; appending would give five.
    ASSERT_EQ(target.Points()->Count(), 3);
    EXPECT_EQ(target.Points()->GetPoint(2)->ColorValue(), 0xFF0000FFu);
    EXPECT_NE(target.Points()->GetPoint(2), source.Points()->GetPoint(2)) << "copies, not shared stops";

    target.Assign(&target); // copying itself keeps the stops
    EXPECT_EQ(target.Points()->Count(), 3);
}

// ---------------------------------------------------------------- [SECTION] Bounds and points

TEST_F(Paint, BoundsGeometryAndEvents)
{
    TzfBounds b(zfRect(0, 0, 0, 0));
    TEventLog log;
    b.OnChanged = log.Handler();
    // Of the three sets that follow, this is the one that changes a value; the next two repeat
    // what is already stored.
    b.SetRect(zfRect(1, 2, 3, 4));
    b.SetRect(zfRect(1, 2, 3, 4));
    b.SetLeft(1);
    EXPECT_EQ(log.Count, 1) << "equal sets announce nothing";
    EXPECT_EQ(log.Sender, &b);
    // MarginRect moves each side inwards: 0 + 1, 0 + 2, 100 - 3, 50 - 4. PaddinRect moves the same
    // sides outwards: 0 - 1, 0 - 2, 100 + 3, 50 + 4.
    EXPECT_EQ(b.MarginRect(zfRect(0, 0, 100, 50)), zfRect(1, 2, 97, 46));
    EXPECT_EQ(b.PaddinRect(zfRect(0, 0, 100, 50)), zfRect(-1, -2, 103, 54));
    // Width and Height treat the four values as a rectangle, 3 - 1 and 4 - 2. They are not the
    // sums of the opposite margins, which would be 4 and 6.
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_FALSE(b.MarginEmpty());

    TzfBounds other(zfRect(5, 5, 5, 5));
    // Copies the current values but not the default. A brush copy differs here: it takes over the
    // source's default style and colour too.
    other.Assign(&b);
    EXPECT_EQ(other.GetRect(), zfRect(1, 2, 3, 4));
    EXPECT_EQ(other.DefaultRect(), zfRect(5, 5, 5, 5)) << "the default stays";
}

TEST_F(Paint, PositionSetPointAlwaysAnnounces)
{
    TzfPosition p(zfPoint(0, 0));
    TEventLog log;
    p.OnChanged = log.Handler();
    // A single coordinate is compared with the stored one first, so setting the same 0 stays
    // silent.
    p.SetX(0);
    EXPECT_EQ(log.Count, 0);
    // Setting the whole point makes no such comparison: the same (0,0) is announced, and so is the
    // Assign of an equal position below.
    p.SetPoint(zfPoint(0, 0));
    EXPECT_EQ(log.Count, 1);
    TzfPosition q(zfPoint(0, 0));
    p.Assign(&q);
    EXPECT_EQ(log.Count, 2);
    p.SetPoint(zfPoint(3, 4));
    // Mirrors the point along the normal (0,1): the dot product is 3 * 0 + 4 * 1 = 4, and (3,4)
    // minus 2 * 4 times the normal is (3,-4).
    p.Reflect(zfVector(0, 1, 0));
    EXPECT_EQ(p.GetPoint(), zfPoint(3, -4));
}

// ---------------------------------------------------------------- [SECTION] Brush and font events

TEST_F(Paint, BrushAnnouncesEachRealChangeOnce)
{
    // Captured by reference in the cases below and declared outside the loop, so both pictures
    // outlive each brush that links to them.
    TzfVisualObject picture(nullptr);
    TzfVisualObject otherPicture(nullptr);
    struct Case {
        const char* Name;
        std::function<void(TzfBrush&)> Change;
        int Want;
    };
    // Want counts from a solid white brush whose bitmap tiles, so the "same" rows repeat these
    // starting values. Gradient, bitmap and visual parts announce even while the style is solid
    // and does not use them. Gradient stops and the resource name stay silent, and a copy is
    // announced even when nothing differs.
    const Case cases[] = {
        {"solid colour", [](TzfBrush& b) { b.SetSolidColor(0xFF000000u); }, 1},
        {"same solid colour", [](TzfBrush& b) { b.SetSolidColor(0xFFFFFFFFu); }, 0},
        {"colour text", [](TzfBrush& b) { b.SetColor(u"Black"); }, 1},
        {"style", [](TzfBrush& b) { b.SetStyle(TzfBrushStyle::zfBrushGradient); }, 1},
        {"same style", [](TzfBrush& b) { b.SetStyle(TzfBrushStyle::zfBrushSolid); }, 0},
        {"gradient style", [](TzfBrush& b) { b.Gradient()->SetStyle(TzfGradientStyle::zfRadialGradient); }, 1},
        {"gradient end", [](TzfBrush& b) { b.Gradient()->StopPosition()->SetX(1); }, 1},
        {"radial transform point", [](TzfBrush& b) { b.Gradient()->RadialTransform()->Position()->SetY(2); }, 1},
        {"gradient stop", [](TzfBrush& b) { b.Gradient()->Points()->GetPoint(0)->SetOffset(0.5f); }, 0},
        {"wrap mode", [](TzfBrush& b) { b.Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTileStretch); }, 1},
        {"same wrap mode", [](TzfBrush& b) { b.Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTile); }, 0},
        {"resource name", [](TzfBrush& b) { b.Resource()->SetResourceName(u"x"); }, 0},
        {"visual object", [&](TzfBrush& b) { b.Visual()->SetVisualObject(&picture); }, 1},
        {"visual object twice",
         [&](TzfBrush& b) {
             b.Visual()->SetVisualObject(&picture);
             b.Visual()->SetVisualObject(&picture);
         },
         1},
        {"visual object replaced",
         [&](TzfBrush& b) {
             // Two real changes, from no object to picture and from picture to otherPicture, so
             // this case expects two announcements, where setting the same object twice gives one.
             b.Visual()->SetVisualObject(&picture);
             b.Visual()->SetVisualObject(&otherPicture);
         },
         2},
        {"copy of an equal brush", [](TzfBrush& b) { TzfBrush same(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu); b.Assign(&same); }, 1},
        {"copy of a gradient brush",
         [](TzfBrush& b) {
             // The source has no listener, so its own edits are not counted. What the case
             // measures is that one Assign carrying a style, a colour and two positions announces
             // once.
             TzfBrush source(TzfBrushStyle::zfBrushGradient, 0xFF102030u);
             source.Gradient()->StartPosition()->SetPoint(zfPoint(0, 0.5f));
             source.Gradient()->StopPosition()->SetPoint(zfPoint(1, 0.5f));
             b.Assign(&source);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu);
        TEventLog log;
        // Attached after construction, so nothing the constructor sets can be counted.
        brush.OnChanged = log.Handler();
        c.Change(brush);
        EXPECT_EQ(log.Count, c.Want);
        // Sender stays null while nothing was announced, so it is compared only when the count is
        // above zero.
        if (log.Count) {
            EXPECT_EQ(log.Sender, &brush) << "the brush names itself, not its part";
        }
    }
}

TEST_F(Paint, BrushCopyTakesTheStyleAndItsPart)
{
    TzfBrush source(TzfBrushStyle::zfBrushGradient, 0xFF102030u);
    source.Gradient()->StopPosition()->SetPoint(zfPoint(1, 0.5f));
    source.Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTileOriginal); // not the style's part
    TzfBrush target(TzfBrushStyle::zfBrushNone, 0);
    target.Assign(&source);
    EXPECT_EQ(target.Style(), TzfBrushStyle::zfBrushGradient);
    // The copy takes over the defaults as well. They come from the source's constructor arguments,
    // not from the None style and zero colour the target was built with.
    EXPECT_EQ(target.DefaultStyle(), TzfBrushStyle::zfBrushGradient);
    EXPECT_EQ(target.DefaultColor(), 0xFF102030u);
    EXPECT_EQ(target.Color(), 0xFF102030u);
    EXPECT_EQ(target.Gradient()->StopPosition()->GetPoint(), zfPoint(1, 0.5f));
    // The source's wrap mode was changed, but a gradient style copies its gradient alone, so the
    // target's bitmap part keeps its starting mode.
    EXPECT_EQ(target.Bitmap()->WrapMode(), TzfWrapMode::zfWrapTile);

    // SetColor reaches the first stop of a gradient brush only.
    target.SetColor(u"#FF00FF00");
    EXPECT_EQ(target.Color(), 0xFF00FF00u);
    EXPECT_EQ(target.Gradient()->Points()->GetPoint(0)->ColorValue(), 0xFF00FF00u);
    TzfBrush solid(TzfBrushStyle::zfBrushSolid, 0);
    solid.SetColor(u"#FF00FF00");
    // For a solid brush the same call changes the brush's colour and leaves the first stop of its
    // unused gradient at black.
    EXPECT_EQ(solid.Gradient()->Points()->GetPoint(0)->ColorValue(), 0xFF000000u);

    // A bitmap brush copies its picture.
    TzfBrush pictured(TzfBrushStyle::zfBrushBitmap, 0);
    // The size has to be set before the pixel: (1,2) is the last pixel of a picture 2 wide and 3
    // high, so it also shows that the copy reaches the far corner.
    pictured.Bitmap()->Bitmap()->SetSize(2, 3);
    pictured.Bitmap()->Bitmap()->SetPixels(1, 2, 0xFF0000FFu);
    TEventLog log;
    target.OnChanged = log.Handler();
    target.Assign(&pictured);
    EXPECT_EQ(log.Count, 1);
    EXPECT_EQ(target.Bitmap()->Bitmap()->Width(), 2);
    EXPECT_EQ(target.Bitmap()->Bitmap()->GetPixels(1, 2), 0xFF0000FFu);

    // A gradient brush that never looked at its gradient copies the default
    // one (black to white, top to bottom) over a changed one, and the two
    // stay apart afterwards.
    TzfBrush untouched(TzfBrushStyle::zfBrushGradient, 0);
    // By now the target's gradient has been given a green first stop and a stop position of (1,
    // 0.5). The checks below expect black and (0,1), so the copy has to write default values too
    // and may not skip a source gradient for being unused.
    target.Assign(&untouched);
    const TzfGradient& copied = *target.Gradient();
    ASSERT_EQ(copied.Points()->Count(), 2);
    EXPECT_EQ(copied.Points()->GetPoint(0)->ColorValue(), 0xFF000000u);
    EXPECT_EQ(copied.Points()->GetPoint(1)->ColorValue(), 0xFFFFFFFFu);
    EXPECT_EQ(copied.StopPosition()->GetPoint(), zfPoint(0, 1));
    // Edits the target after the copy; the source's second stop must stay white, which it would
    // not if both brushes held the same gradient.
    target.Gradient()->Points()->GetPoint(1)->SetColorValue(0xFF0000FFu);
    EXPECT_EQ(untouched.Gradient()->Points()->GetPoint(1)->ColorValue(), 0xFFFFFFFFu);
}

TEST_F(Paint, FontAnnouncesEachRealChangeOnce)
{
    struct Case {
        const char* Name;
        std::function<void(TzfFont&)> Change;
        int Want;
    };
    // The "same" rows spell out a new font's values: Verdana, size 11, regular, clear type on.
    // Family names are compared with regard to case, so "verdana" counts as a change. Both copies
    // announce once, from an equal font as well as from a framework font.
    const Case cases[] = {
        {"family", [](TzfFont& f) { f.SetFamily(u"Tahoma"); }, 1},
        {"same family", [](TzfFont& f) { f.SetFamily(u"Verdana"); }, 0},
        {"family differs in case only", [](TzfFont& f) { f.SetFamily(u"verdana"); }, 1},
        {"size", [](TzfFont& f) { f.SetSize(12); }, 1},
        {"same size", [](TzfFont& f) { f.SetSize(11); }, 0},
        {"style", [](TzfFont& f) { f.SetStyle(TzfFontStyle::zfFontBold); }, 1},
        {"same style", [](TzfFont& f) { f.SetStyle(TzfFontStyle::zfFontRegular); }, 0},
        {"clear type", [](TzfFont& f) { f.SetClearType(false); }, 1},
        {"same clear type", [](TzfFont& f) { f.SetClearType(true); }, 0},
        {"copy of an equal font", [](TzfFont& f) { TzfFont same; f.Assign(&same); }, 1},
        {"copy of a framework font", [](TzfFont& f) { TFont font; f.Assign(&font); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfFont font;
        TEventLog log;
        font.OnChanged = log.Handler();
        // The font is new for each case and the handler is already attached, so the count belongs
        // to this one change.
        c.Change(font);
        EXPECT_EQ(log.Count, c.Want);
        if (log.Count) {
            EXPECT_EQ(log.Sender, &font);
        }
    }
}

TEST_F(Paint, FontConvertsToAndFromTheFrameworkFont)
{
    TzfFont font;
    // Italic is set first so that the first copy can show the style surviving: bold with underline
    // matches no single style value, and the old one is kept.
    font.SetStyle(TzfFontStyle::zfFontItalic);
    TFont framework;
    framework.SetName(u"Tahoma");
    // A negative height becomes a positive size of the same amount: -13 gives 13.
    framework.SetHeight(-13);
    framework.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    font.Assign(&framework);
    EXPECT_EQ(font.Size(), 13);
    EXPECT_EQ(Narrow(font.Family()), "Tahoma");
    EXPECT_EQ(font.Style(), TzfFontStyle::zfFontItalic) << "a set with underline has no single style";
    framework.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
    font.Assign(&framework);
    EXPECT_EQ(font.Style(), TzfFontStyle::zfFontBoldItalic);
    // The smallest 32-bit integer has no positive counterpart in its own type. The expected
    // 2147483648 is a power of two, which a float holds exactly, so the sign has to be turned in a
    // wider or floating type.
    framework.SetHeight(std::numeric_limits<std::int32_t>::min());
    font.Assign(&framework);
    EXPECT_EQ(font.Size(), 2147483648.0f);

    struct Case {
        const char* Name;
        float Size;
        std::int32_t Want;
    };
    // Want is the negated size, rounded to the nearest integer with halves going to the even
    // neighbour: 10.5 gives -10 and 11.5 gives -12. Sizes beyond the integer range are held at its
    // ends, with the sign turned: 1e30 ends at the smallest integer, -1e30 at the largest.
    const Case heights[] = {
        {"half rounds to even, down", 10.5f, -10},
        {"half rounds to even, up", 11.5f, -12},
        {"negative size", -4, 4},
        {"beyond the integers", 1e30f, std::numeric_limits<std::int32_t>::min()},
        {"beyond the integers, negative", -1e30f, std::numeric_limits<std::int32_t>::max()},
        {"not a number keeps the height", std::numeric_limits<float>::quiet_NaN(), -99},
    };
    for (const Case& c : heights) {
        SCOPED_TRACE(c.Name);
        TzfFont f;
        f.SetSize(c.Size);
        f.SetStyle(TzfFontStyle::zfFontUnderline);
        TFont target;
        // Neither -99 nor strike-out comes from the source font, so finding them afterwards shows
        // that the copy left the field untouched. That is expected of the height for a size that
        // is not a number, and of the style in each case.
        target.SetHeight(-99);
        target.SetStyle({TFontStyle::fsStrikeOut});
        target.Assign(&f);
        EXPECT_EQ(target.Height(), c.Want);
        EXPECT_EQ(Narrow(target.Name()), "Verdana");
        EXPECT_EQ(target.Style(), TFontStyles{TFontStyle::fsStrikeOut}) << "underline leaves the set alone";
    }
}

TEST_F(Paint, CopyingBetweenUnrelatedClassesIsRefused)
{
    TzfFont font;
    // Values other than the defaults, so the checks at the end can tell an untouched target from
    // one that was reset.
    font.SetSize(20);
    TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0xFF112233u);
    TzfBounds bounds(zfRect(0, 0, 0, 0));
    TzfGradientPoints stops(nullptr);
    struct Case {
        const char* Name;
        std::function<void()> Copy;
        const char* Message;
    };
    const Case cases[] = {
        {"brush into font", [&] { font.Assign(&brush); }, "Cannot assign a TzfBrush to a TzfFont"},
        {"font into brush", [&] { brush.Assign(&font); }, "Cannot assign a TzfFont to a TzfBrush"},
        {"nothing into bounds", [&] { bounds.Assign(nullptr); }, "Cannot assign a nil to a TzfBounds"},
        {"font into stops", [&] { stops.Assign(&font); }, "Cannot assign a TzfFont to a TzfGradientPoints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Caught by hand because the message is checked as well: it names the source's class
        // first, then the target's, and "nil" when there is no source. A copy that goes through
        // without an exception is reported by ADD_FAILURE.
        try {
            c.Copy();
            ADD_FAILURE() << "copied";
        } catch (const EConvertError& e) {
            EXPECT_EQ(Narrow(e.Message()), c.Message);
        }
    }
    // A refused copy must leave its target as it was, so the class check has to come before the
    // first value is written.
    EXPECT_EQ(font.Size(), 20);
    EXPECT_EQ(brush.Color(), 0xFF112233u);
}

// ---------------------------------------------------------------- [SECTION] Links

TEST_F(Paint, ResourceBrushFollowsItsNamedObject)
{
    // This blue is the brush's own colour, the one GetSolidColor falls back to whenever the name
    // leads to no brush object.
    TzfBrush brush(TzfBrushStyle::zfBrushResource, 0xFF0000FFu);
    brush.Resource()->SetResourceName(u"propertytabcolor");
    EXPECT_EQ(brush.GetSolidColor(), 0xFF0000FFu) << "nothing by that name yet";
    {
        // Lives in its own block so that it is freed while brush, declared outside, still links to
        // it.
        TzfBrushObject red(nullptr);
        // Setting the component name fills in the resource name too, and that is the name the
        // brush finds it by.
        red.SetName(u"propertytabcolor");
        EXPECT_EQ(Narrow(red.ResourceName()), "propertytabcolor");
        red.Brush()->SetSolidColor(0xFFFF0000u);
        EXPECT_EQ(brush.GetSolidColor(), 0xFFFF0000u);
        EXPECT_EQ(brush.Resource()->Resource(), &red);
        EXPECT_EQ(brush.Color(), 0xFF0000FFu) << "its own colour stays";

        TzfBrush copy(TzfBrushStyle::zfBrushSolid, 0);
        copy.Assign(&brush);
        EXPECT_EQ(copy.Color(), 0xFFFF0000u) << "a copy takes the resolved colour";
        EXPECT_EQ(copy.Resource()->Resource(), &red);
        // copy goes first: it must leave red's list, or red would tell a
        // freed part (ASan).
    }
    EXPECT_EQ(brush.Resource()->Resource(), nullptr) << "freeing the object drops the link";
    // The pointer is dropped but the name is kept, which is what lets a later object of the same
    // name take over.
    EXPECT_EQ(Narrow(brush.Resource()->GetResourceName()), "propertytabcolor");
    EXPECT_EQ(brush.GetSolidColor(), 0xFF0000FFu);

    TzfBrushObject green(nullptr);
    // Sets the resource name alone, without a component name; this is enough for the brush to find
    // it.
    green.SetResourceName(u"propertytabcolor");
    green.Brush()->SetSolidColor(0xFF00FF00u);
    EXPECT_EQ(brush.GetSolidColor(), 0xFF00FF00u) << "the name is looked up again";

    // Something else by that name is no brush.
    TzfVisualObject impostor(nullptr);
    impostor.SetResourceName(u"other");
    // Drops the link to green first, so that the new name decides what the brush finds next.
    brush.Resource()->SetResource(nullptr);
    brush.Resource()->SetResourceName(u"other");
    // The name does belong to a living object, but to one that is no TzfBrushObject. GetBrush
    // therefore gives null and the colour falls back to the brush's own.
    EXPECT_EQ(brush.Resource()->GetBrush(), nullptr);
    EXPECT_EQ(brush.GetSolidColor(), 0xFF0000FFu);

    // Linking takes the object's name; the source's name wins on a copy.
    TzfBrushResource link;
    link.SetResource(&green);
    EXPECT_EQ(Narrow(link.GetResourceName()), "propertytabcolor");
    TzfBrushResource named;
    named.SetResourceName(u"mine");
    named.Assign(&link);
    // Changes the name only. Green still answers to "propertytabcolor", so a lookup of "renamed"
    // could not lead to it; that named ends up linked to green shows that Assign hands over the
    // link itself along with the name.
    link.SetResourceName(u"renamed");
    named.Assign(&link);
    EXPECT_EQ(named.Resource(), &green);
    EXPECT_EQ(Narrow(named.GetResourceName()), "renamed");
}

TEST_F(Paint, ResourceBrushChainsEnd)
{
    // a -> b -> a: resolving stops where it started.
    TzfBrushObject a(nullptr), b(nullptr);
    a.SetName(u"a");
    b.SetName(u"b");
    a.Brush()->SetStyle(TzfBrushStyle::zfBrushResource);
    // The two brushes get different colours, so the result tells where resolving ended: asked at a
    // it must return a's colour, asked at b that of b.
    a.Brush()->SetSolidColor(0xFF0000AAu);
    a.Brush()->Resource()->SetResourceName(u"b");
    b.Brush()->SetStyle(TzfBrushStyle::zfBrushResource);
    b.Brush()->SetSolidColor(0xFF0000BBu);
    b.Brush()->Resource()->SetResourceName(u"a");
    EXPECT_EQ(a.Brush()->GetSolidColor(), 0xFF0000AAu);
    EXPECT_EQ(b.Brush()->GetSolidColor(), 0xFF0000BBu);

    TzfBrushObject self(nullptr);
    self.SetName(u"self");
    // The shortest loop, a brush that names its own object. No colour was set, so the expected
    // white is the one a new brush object starts with.
    self.Brush()->SetStyle(TzfBrushStyle::zfBrushResource);
    self.Brush()->Resource()->SetResourceName(u"self");
    EXPECT_EQ(self.Brush()->GetSolidColor(), 0xFFFFFFFFu);
    TzfBrush copy(TzfBrushStyle::zfBrushNone, 0);
    // Copying resolves the colour as well, so Assign has to end on the same loop.
    copy.Assign(self.Brush());
    EXPECT_EQ(copy.Color(), 0xFFFFFFFFu);
}

TEST_F(Paint, VisualBrushLinkLivesWhileBothEndsLive)
{
    TzfBrush brush(TzfBrushStyle::zfBrushVisual, 0);
    TEventLog log;
    brush.OnChanged = log.Handler();
    {
        TzfVisualObject picture(nullptr);
        brush.Visual()->SetVisualObject(&picture);
        // Held by a pointer so that it can be freed before picture, the opposite of brush, which
        // outlives it. The two orders cover both ways the link can end.
        auto early = std::make_unique<TzfVisual>();
        early->Assign(brush.Visual());
        EXPECT_EQ(early->VisualObject(), &picture);
        early.reset(); // unregisters; picture must not tell it later (ASan)
    }
    EXPECT_EQ(brush.Visual()->VisualObject(), nullptr);
    // The one announcement is from setting the link; the brush's listener is not called when
    // picture is freed.
    EXPECT_EQ(log.Count, 1) << "the object going clears the link silently";
}

// ---------------------------------------------------------------- [SECTION] Streams

namespace {

// A root with a gradient fill, a resource stroke, a styled font, bounds and
// a position, and a visual child whose fill is a visual brush of a named
// sibling.
std::unique_ptr<TPaintHolder> MakePaintTree()
{
    // The shared sample for the round trip and truncation tests. Its values differ from the
    // defaults on purpose, since a value equal to its default is not written and would not be
    // tested.
    auto root = std::make_unique<TPaintHolder>(nullptr);
    root->SetName(u"Root");
    TzfBrush* fill = root->Fill();
    // The style decides which part of the brush is written, so the gradient's points below reach
    // the stream only because of this line.
    fill->SetStyle(TzfBrushStyle::zfBrushGradient);
    fill->Gradient()->StartPosition()->SetPoint(zfPoint(0, 0.5f));
    fill->Gradient()->StopPosition()->SetPoint(zfPoint(1, 0.5f));
    AddStop(*fill->Gradient(), 0x80FF0000u, 0.25f);
    root->Stroke()->SetStyle(TzfBrushStyle::zfBrushResource);
    root->Stroke()->Resource()->SetResourceName(u"propertytabcolor");
    // All four font values differ from a new font's Verdana, 11, regular and clear type on, so
    // each of them gets its own line.
    root->Font()->SetFamily(u"Tahoma");
    root->Font()->SetSize(13.5f);
    root->Font()->SetStyle(TzfFontStyle::zfFontBold);
    root->Font()->SetClearType(false);
    root->Margins()->SetRect(zfRect(1, 2, 3, 4));
    root->Position()->SetPoint(zfPoint(270, 267));

    // Root is passed both as owner and as parent. After reading, the children are found again by
    // name with FindComponent.
    auto picture = new TzfVisualObject(root.get());
    picture->SetName(u"Picture");
    picture->SetParent(root.get());
    auto user = new TPaintHolder(root.get());
    user->SetName(u"User");
    user->SetParent(root.get());
    user->Fill()->SetStyle(TzfBrushStyle::zfBrushVisual);
    // A pointer in memory, but the stream holds the name "Picture", so the sibling has to be named
    // for the link to come back.
    user->Fill()->Visual()->SetVisualObject(picture);
    user->Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    user->Stroke()->SetSolidColor(0xFF00FF00u);
    user->Fill()->Gradient()->SetStyle(TzfGradientStyle::zfRadialGradient); // not written: not the style's part
    return root;
}

// ReadRoot and the conversions between binary and text take these bytes; LoadFromBinStream is
// given those of ToBinary instead.
std::vector<std::uint8_t> ToNamedBinary(TComponent& ARoot)
{
    TMemoryStream s;
    TWriter writer(s);
    writer.WriteDescendent(ARoot);
    return s.Bytes();
}


} // namespace

TEST_F(Paint, StreamsWriteOnlyWhatDiffers)
{
    struct Case {
        const char* Name;
        std::function<void(TPaintHolder&)> Change;
        std::vector<std::string> Want; // the property lines, in order
    };
    const Case cases[] = {
        {"fresh values write nothing", [](TPaintHolder&) {}, {}},
        {"bounds away from their default",
         [](TPaintHolder& h) { h.Margins()->SetRect(zfRect(2, 2, 2, 2)); },
         {"Margins.Rect = '(2,2,2,2)'"}},
        {"bounds back at their default",
         [](TPaintHolder& h) {
             // Moves the bounds away and back again: what counts is the value at the time of
             // writing, not whether it was ever set.
             h.Margins()->SetRect(zfRect(2, 2, 2, 2));
             h.Margins()->SetRect(zfRect(0, 0, 0, 0));
             h.Padding()->SetRect(zfRect(2, 2, 2, 2));
         },
         {}},
        {"zeroed padding differs from its default", [](TPaintHolder& h) { h.Padding()->SetRect(zfRect(0, 0, 0, 0)); },
         {"Padding.Rect = '(0,0,0,0)'"}},
        {"a position", [](TPaintHolder& h) { h.Position()->SetPoint(zfPoint(0.5f, -3)); },
         {"Position.Point = '(0.500,-3)'"}},
        {"solid colour", [](TPaintHolder& h) { h.Fill()->SetSolidColor(0xFF000000u); }, {"Fill.Color = '#FF000000'"}},
        {"gradient brush writes no colour",
         [](TPaintHolder& h) {
             // The colour is changed before the style, yet the expected lines hold none: a
             // gradient brush writes its style and gradient, not its solid colour.
             h.Fill()->SetSolidColor(0xFF000000u);
             h.Fill()->SetStyle(TzfBrushStyle::zfBrushGradient);
         },
         {"Fill.Style = zfBrushGradient", "Fill.Gradient.Points = <", "Fill.Gradient.Style = zfLinearGradient"}},
        {"radial gradient writes its transform",
         [](TPaintHolder& h) {
             h.Stroke()->SetStyle(TzfBrushStyle::zfBrushGradient);
             h.Stroke()->Gradient()->SetStyle(TzfGradientStyle::zfRadialGradient);
             // Changed but missing from the expected lines: a radial gradient writes its transform
             // in place of the start and stop positions.
             h.Stroke()->Gradient()->StartPosition()->SetPoint(zfPoint(3, 3));
             h.Stroke()->Gradient()->RadialTransform()->SetRotateAngle(45);
         },
         {"Stroke.Style = zfBrushGradient", "Stroke.Gradient.Points = <", "Stroke.Gradient.Style = zfRadialGradient",
          "Stroke.Gradient.RadialTransform.RotateAngle = 45.000000000000000000"}},
        {"transform points away from their defaults",
         [](TPaintHolder& h) {
             h.Fill()->SetStyle(TzfBrushStyle::zfBrushGradient);
             h.Fill()->Gradient()->SetStyle(TzfGradientStyle::zfRadialGradient);
             h.Fill()->Gradient()->RadialTransform()->Scale()->SetPoint(zfPoint(2, 1));
             // Zero is not the default of the rotation centre, so it has to be written; leaving it
             // out would bring the default back on reading.
             h.Fill()->Gradient()->RadialTransform()->RotateCenter()->SetPoint(zfPoint(0, 0));
             h.Fill()->Gradient()->RadialTransform()->Projection()->SetPoint(zfPoint(9, 9)); // never published
         },
         {"Fill.Style = zfBrushGradient", "Fill.Gradient.Points = <", "Fill.Gradient.Style = zfRadialGradient",
          "Fill.Gradient.RadialTransform.Scale.Point = '(2,1)'",
          "Fill.Gradient.RadialTransform.RotateCenter.Point = '(0,0)'"}},
        {"resource brush writes its name only",
         [](TPaintHolder& h) {
             // A local object, freed when this case's change returns and so before the holder is
             // written. What is left to write is the name.
             TzfBrushObject target(nullptr);
             target.SetName(u"tab");
             h.Stroke()->SetStyle(TzfBrushStyle::zfBrushResource);
             h.Stroke()->Resource()->SetResource(&target);
             h.Stroke()->Resource()->SetResourceName(u"tab"); // the object goes with this block
         },
         {"Stroke.Style = zfBrushResource", "Stroke.Resource.ResourceName = 'tab'"}},
        {"font without clear type", [](TPaintHolder& h) { h.Font()->SetClearType(false); }, {"Font.ClearType = False"}},
        {"font family and size",
         [](TPaintHolder& h) {
             // Family, size and style are expected in this order, which is the order of writing;
             // clear type keeps its default and is left out.
             h.Font()->SetFamily(u"Tahoma");
             h.Font()->SetSize(9);
             h.Font()->SetStyle(TzfFontStyle::zfFontStrikeout);
         },
         {"Font.Family = 'Tahoma'", "Font.Size = 9.000000000000000000", "Font.Style = zfFontStrikeout"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintHolder h(nullptr);
        c.Change(h);
        const std::string text = ToText(h);
        std::vector<std::string> lines;
        // Skips the header line; the 2 is the length of the line break.
        size_t at = text.find("\r\n") + 2; // after "object TPaintHolder"
        for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string line = text.substr(at, end - at);
            // Keeps lines indented by exactly two spaces, the holder's own properties. The closing
            // "end" has no indent, and the items of a stop collection are indented deeper, so a
            // collection counts with its opening line "Fill.Gradient.Points = <" alone.
            if (line.rfind("  ", 0) != 0 || line.rfind("    ", 0) == 0) continue; // items of a collection
            lines.push_back(line.substr(2));
        }
        // Joined into one string each, so a missing, extra or misplaced line shows up in a single
        // comparison.
        std::string joined, want;
        for (const auto& l : lines) joined += l + "|";
        for (const auto& w : c.Want) want += w + "|";
        EXPECT_EQ(joined, want) << text;
    }
}

TEST_F(Paint, TreeRoundTripsThroughBinaryAndText)
{
    const auto tree = MakePaintTree();
    const std::vector<std::uint8_t> bytes = ToNamedBinary(*tree);
    const std::string text = TextFromBinary(bytes);
    // One line for each kind of value in the tree. The last two belong to the half-transparent
    // stop that was added at 0.25.
    for (const char* line : {"Fill.Gradient.StartPosition.Point = '(0,0.500)'", "Stroke.Resource.ResourceName = 'propertytabcolor'",
                             "Font.Size = 13.500000000000000000", "Margins.Rect = '(1,2,3,4)'",
                             "Position.Point = '(270,267)'", "Fill.Visual.VisualObject = Picture",
                             "Color = '#80FF0000'", "Offset = 0.250000000000000000"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // User's gradient was made radial, but User's fill is a visual brush and Root's gradient is
    // linear, so no radial transform may appear anywhere in the text.
    EXPECT_EQ(text.find("Fill.Gradient.RadialTransform"), std::string::npos) << text;

    TPaintHolder copy(nullptr);
    ReadRoot(copy, bytes);
    // Writing the copy again must give the same bytes, which covers all written values at once;
    // the checks further down are for values that matter one by one.
    EXPECT_EQ(ToNamedBinary(copy), bytes);
    EXPECT_EQ(BinaryFromText(text), bytes);

    auto user = dynamic_cast<TPaintHolder*>(copy.FindComponent(u"User"));
    ASSERT_NE(user, nullptr);
    // The link must point to the Picture inside the copy, found by name, and not to the one in the
    // original tree.
    EXPECT_EQ(user->Fill()->Visual()->VisualObject(), copy.FindComponent(u"Picture"));
    EXPECT_EQ(copy.Font()->Style(), TzfFontStyle::zfFontBold);
    EXPECT_FALSE(copy.Font()->ClearType());
    // A new gradient already has two stops. Three after reading means that the stream's collection
    // replaced them; added to them, there would be five.
    ASSERT_EQ(copy.Fill()->Gradient()->Points()->Count(), 3);
    EXPECT_EQ(copy.Fill()->Gradient()->Points()->GetPoint(2)->ColorValue(), 0x80FF0000u);
    EXPECT_EQ(copy.Margins()->GetRect(), zfRect(1, 2, 3, 4));

    // The same through the object's own text form.
    TPaintHolder fromText(nullptr);
    // Goes through ToText and LoadFromStream this time, so the result is compared in the form
    // ToBinary writes.
    auto in = StreamOf(ToText(*tree));
    fromText.LoadFromStream(*in);
    EXPECT_EQ(ToBinary(fromText), ToBinary(*tree));
}

TEST_F(Paint, StreamsReadEveryWayOfSettingAValue)
{
    // The published sides and coordinates are read although never written;
    // a brush object's name becomes its resource name.
    const std::string text = "object TPaintHolder\r\n"
                             "  Margins.Left = 5\r\n"
                             "  Margins.Bottom = 6.5\r\n"
                             "  Position.Y = 7\r\n"
                             "  Padding.Rect = 'not a rectangle'\r\n"
                             "  object Tab: TzfBrushObject\r\n"
                             "    Brush.Color = 'Red'\r\n"
                             "  end\r\n"
                             "end\r\n";
    TPaintHolder h(nullptr);
    auto in = StreamOf(text);
    h.LoadFromStream(*in);
    // Left and Bottom come from the text; Top and Right are not mentioned and keep their default
    // 0.
    EXPECT_EQ(h.Margins()->GetRect(), zfRect(5, 0, 0, 6.5f));
    EXPECT_EQ(h.Position()->GetPoint(), zfPoint(0, 7));
    // The default padding is (2,2,2,2), so zeros show that the unreadable text did overwrite it.
    EXPECT_EQ(h.Padding()->GetRect(), zfRect(0, 0, 0, 0)) << "a text that is no rectangle reads as zero";
    auto tab = dynamic_cast<TzfBrushObject*>(h.FindComponent(u"Tab"));
    ASSERT_NE(tab, nullptr);
    // The text gives this object only its component name; the resource name follows from it on
    // reading, as it does when SetName is called in code.
    EXPECT_EQ(Narrow(tab->ResourceName()), "Tab");
    EXPECT_EQ(tab->Brush()->Color(), 0xFFFF0000u);
}

TEST_F(Paint, BadStreamInputIsRefused)
{
    struct Case {
        const char* Name;
        const char* Line;
    };
    const Case cases[] = {
        {"unknown brush style", "Fill.Style = zfBrushPlaid"},
        {"style as a number", "Fill.Style = 3"},
        {"rectangle as a number", "Margins.Rect = 5"},
        {"point as a list", "Position.Point = ('(1,2)')"},
        {"stops that are no collection", "Fill.Gradient.Points = 'x'"},
        {"stop with an unknown property", "Fill.Gradient.Points = <\r\n    item\r\n      Width = 1\r\n    end>"},
        {"size as text", "Font.Size = 'big'"},
        {"clear type as a number", "Font.ClearType = 2"},
        {"unknown part", "Fill.Pattern.Color = 'Red'"},
        {"transform angle as text", "Fill.Gradient.RadialTransform.RotateAngle = 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The bad property stands in an otherwise valid form with a brush object and a visual
        // object, so the error can come from that one line alone.
        const std::string text = std::string("object TPaintHolder\r\n  ") + c.Line +
                                 "\r\n  object Tab: TzfBrushObject\r\n  end\r\n"
                                 "  object Pic: TzfVisualObject\r\n  end\r\nend\r\n";
        TPaintHolder h(nullptr);
        auto in = StreamOf(text);
        // Expects the base class because the faults differ in kind: unknown names, wrong value
        // types and unknown parts need not raise the same exception.
        EXPECT_THROW(h.LoadFromStream(*in), Exception) << "text form lets reading errors through";
        // After the error the style and both links still have their starting values, so a refused
        // line has set nothing halfway.
        EXPECT_EQ(h.Fill()->Style(), TzfBrushStyle::zfBrushSolid);
        EXPECT_EQ(h.Fill()->Visual()->VisualObject(), nullptr);
        EXPECT_EQ(h.Stroke()->Resource()->Resource(), nullptr);
    }

    // Links to what is not there or is of the wrong kind are left unset.
    for (const char* line : {"Fill.Visual.VisualObject = Nobody", "Fill.Visual.VisualObject = Tab",
                             "Stroke.Resource.Resource = Pic"}) {
        SCOPED_TRACE(line);
        // Tab and Pic are declared after the line that names them. Nobody does not exist, Tab is
        // no visual object and Pic is no brush object, so all three links stay null without an
        // exception.
        const std::string text = std::string("object TPaintHolder\r\n  ") + line +
                                 "\r\n  object Tab: TzfBrushObject\r\n  end\r\n"
                                 "  object Pic: TzfVisualObject\r\n  end\r\nend\r\n";
        TPaintHolder h(nullptr);
        auto in = StreamOf(text);
        EXPECT_NO_THROW(h.LoadFromStream(*in));
        EXPECT_EQ(h.Fill()->Visual()->VisualObject(), nullptr);
        EXPECT_EQ(h.Stroke()->Resource()->Resource(), nullptr);
    }
}

TEST_F(Paint, TruncatedStreamsFailCleanly)
{
    const auto tree = MakePaintTree();
    // Uses ToBinary because that is the form LoadFromBinStream reads.
    const std::vector<std::uint8_t> bytes = ToBinary(*tree);
    // Tries each cut from an empty stream up to one byte short of the whole; the full length is
    // left out because it would load. Each cut must end in a read error, so no shortened stream
    // may pass as complete or fail with another kind of exception.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        // A new holder for each length, so nothing read from a shorter piece is carried into the
        // next attempt.
        TPaintHolder h(nullptr);
        auto in = StreamOf(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_THROW(h.LoadFromBinStream(*in), EReadError);
    }
}
