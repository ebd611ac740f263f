// ani_test.cpp - the property animations: each kind stepped by an injected
// clock from start to stop, dotted property paths and paths that lead
// nowhere, start values taken from the property, targets and animations
// freed while they run, the Animate operations, and the classes as form
// streams name them.
//
// The clock moves in quarter seconds over runs of one second, so progress
// values are exact binary fractions and expected values can be worked out
// by hand.
//
// [SECTION] Test objects
// [SECTION] Fixture
// [SECTION] Colour
// [SECTION] Paths
// [SECTION] Start values
// [SECTION] Gradient
// [SECTION] Bounds
// [SECTION] Bitmap
// [SECTION] Key frames
// [SECTION] Path
// [SECTION] Lifetimes
// [SECTION] Animate operations
// [SECTION] Streams

#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/stepped_clock.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// ---------------------------------------------------------------- [SECTION] Test objects

// A shape as the controls publish theirs: a fill brush, a colour kept as an
// integer, a picture, a text and a reference to another shape.
class TAniShape : public TzfVisualObject {
public:
    // The fill is made by its member initialiser before this body runs, so the handler can be set
    // at once. It captures this, which is sound because the shape owns the brush.
    explicit TAniShape(TComponent* AOwner) : TzfVisualObject(AOwner)
    {
        FFill->OnChanged = TNotifyEvent([this](TObject*) { ++FillChanges; });
    }

    // The getter lends the brush; the shape keeps owning it. Paths such as "Fill.Color" go through
    // this pointer.
    TzfBrush* Fill() const { return FFill.get(); }
    std::int32_t Tint() const { return FTint; }
    void SetTint(std::int32_t AValue) { FTint = AValue; }
    TzfBitmap* Picture() const { return FPicture.get(); }
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue) { FCaption = AValue; }
    TAniShape* Buddy() const { return FBuddy; }
    // The shape neither owns its buddy nor hears of its end. A test that frees the buddy has to
    // clear this reference itself before a path is resolved through it again.
    void SetBuddy(TAniShape* AValue) { FBuddy = AValue; }

    // This counts announcements, not changed values, which lets a test check that several changes
    // within one frame are announced once.
    int FillChanges = 0;

private:
    // Opaque white is the value from which the Animate tests run when they take the current
    // colour.
    std::unique_ptr<TzfBrush> FFill = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu);
    std::int32_t FTint = 0;
    std::unique_ptr<TzfBitmap> FPicture = std::make_unique<TzfBitmap>(1, 1);
    WideString FCaption = u"caption";
    TAniShape* FBuddy = nullptr;
};

void EnsureAniTestClasses()
{
    // The registration runs once however many tests ask for it. The names given here are the ones
    // the dotted paths are matched against, so a test path works only for what is listed.
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        auto s = r.AddClass<TAniShape, TzfVisualObject>(u"TAniShape", u"Shapes");
        // A sub-object is registered with a getter alone: a path can pass through it and a stream
        // writes its properties, but the object itself is not replaced.
        s.SubObject(u"Fill", &TAniShape::Fill);
        s.Property(u"Tint", &TAniShape::Tint, &TAniShape::SetTint).Default(0);
        s.SubObject(u"Picture", &TAniShape::Picture);
        s.Property(u"Caption", &TAniShape::Caption, &TAniShape::SetCaption);
        s.Property(u"Buddy", &TAniShape::Buddy, &TAniShape::SetBuddy);
    });
}

std::string Utf8(const WideString& AText) { return WideToUtf8(AText); }
std::string ColorText(TzfColor AColor) { return Utf8(zfColorToStr(AColor)); }

// The shape's place, to a thousandth: a spline meets its points only up
// to rounding.
::testing::AssertionResult At(TzfVisualObject& AObject, float AX, float AY)
{
    const TzfPoint p = AObject.Position()->GetPoint();
    if (std::fabs(p.x - AX) < 1e-3f && std::fabs(p.y - AY) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << zfPointToString(p);
}

// This gives the object's saved form as a string, so tests can search it for pieces or compare two
// objects as a whole.
std::string TextForm(TzfObject& AObject)
{
    TMemoryStream s;
    AObject.SaveToStream(s);
    return std::string(s.Bytes().begin(), s.Bytes().end());
}

// ---------------------------------------------------------------- [SECTION] Fixture

class AniTest : public TSteppedClockTest {
protected:
    void SetUp() override
    {
        // The classes must be known before an animation resolves its first path, and the clock
        // must be in place before one starts. Root joins the host last, which puts it in a scene.
        EnsureAniTestClasses();
        StartClock();
        Root = new TAniShape(nullptr);
        Host.AddObject(Root);
    }
    void TearDown() override
    {
        // Root goes first, and its animations with it, while the clock still stands. Tests that
        // delete Root themselves set it to null, and deleting null does nothing.
        delete Root;
        StopClock();
    }

    // An animation of one second owned and parented by AParent.
    template <class A>
    static A* Make(TzfObject* AParent, const WideString& APropertyName = u"")
    {
        auto a = new A(AParent);
        // The parent is also the owner, so deleting the parent frees the animation. Tests that
        // delete it earlier do so to keep it out of later steps.
        a->SetParent(AParent);
        a->SetDuration(1);
        // The path animation moves its parent and has no property to name. The check is made at
        // compile time, so SetPropertyName isn't even compiled for it.
        if constexpr (!std::is_same_v<A, TzfPathAnimation>) a->SetPropertyName(APropertyName);
        return a;
    }

    // aniThread is null as long as no animation has needed it, and that counts as none running.
    static int RunningCount() { return aniThread ? aniThread->Count() : 0; }

    TFakeSceneHost Host;
    TAniShape* Root = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Colour

TEST_F(AniTest, ColourMovesEachChannelOnTextAndIntegerProperties)
{
    // From #FF000000 to #7FFF4020: each channel moves by the truncated
    // share of its own change (alpha -128, red 255, green 64, blue 32).
    const char* const kExpected[] = {"#FF000000", "#DF3F1008", "#BF7F2010", "#9FBF3018", "#7FFF4020"};
    struct Case {
        const char* name;
        const char16_t* path;
        std::function<TzfColor()> read;
    };
    // The integer property holds the same 32 bits with a sign: 0xFF000000 is a negative number
    // there, so it is cast back to TzfColor before it is compared.
    const Case cases[] = {
        {"text property", u"Fill.Color", [this] { return zfStrToColor(Root->Fill()->GetColor()); }},
        {"names ignore ASCII case", u"fILL.color", [this] { return zfStrToColor(Root->Fill()->GetColor()); }},
        {"integer property", u"Tint", [this] { return static_cast<TzfColor>(Root->Tint()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Make<TzfColorAnimation>(Root, c.path);
        a->SetStartValue(u"#FF000000");
        a->SetStopValue(u"#7FFF4020");
        a->Start();
        for (int i = 0; i < 5; ++i) {
            // The first pass takes no step, because Start itself already writes the start value.
            // The four steps that follow are a quarter second each and complete the run of one
            // second.
            if (i > 0) Step();
            // At the first quarter alpha is 255 - 32 = 223 (DF), red is 63.75 cut to 63 (3F),
            // green is 16 (10) and blue is 8. Rounding to the nearest would make red 64 and miss
            // the expected text.
            EXPECT_EQ(ColorText(c.read()), kExpected[i]) << "quarter " << i;
        }
        EXPECT_FALSE(a->Running());
        delete a;
    }
}

// ---------------------------------------------------------------- [SECTION] Paths

TEST_F(AniTest, DottedPathsReachTheRightObjectOrNothing)
{
    auto child = new TAniShape(Root);
    child->SetParent(Root);
    // The buddy is outside the tree and has no parent, so the reference is the one way a path from
    // the child can reach it.
    TAniShape buddy(nullptr);
    child->SetBuddy(&buddy);

    // The order matches the four values that read returns. kNowhere is 4 and equals none of the
    // indices 0 to 3, so for those cases all four values must still be 1.
    enum TWhere { kChildOpacity, kRootOpacity, kBuddyOpacity, kChildMarginTop, kNowhere };
    struct Case {
        const char* name;
        const char16_t* path;
        TWhere where;
        bool resolved; // a property of that name was found, of whatever kind
    };
    const Case cases[] = {
        {"own property", u"Opacity", kChildOpacity, true},
        {"grandparent through Parent", u"Parent.Opacity", kRootOpacity, true},
        {"object through a reference", u"Buddy.Opacity", kBuddyOpacity, true},
        {"side of owned bounds", u"Margins.Top", kChildMarginTop, true},
        {"segment naming nothing is passed over", u"Nothing.Opacity", kChildOpacity, true},
        {"segment naming a text is passed over", u"Caption.Opacity", kChildOpacity, true},
        {"blanks around segments", u" Parent . Opacity ", kRootOpacity, true},
        {"last segment naming nothing", u"Opacity.Nothing", kNowhere, false},
        {"unknown property of a sub-object", u"Fill.Nothing", kNowhere, false},
        {"reference holding nil", u"Parent.Buddy.Opacity", kNowhere, false},
        {"a text is not a float", u"Caption", kNowhere, true},
        {"an object is not a float", u"Fill", kNowhere, true},
        {"empty path", u"", kNowhere, false},
    };
    const auto read = [&] {
        return std::vector<float>{child->Opacity(), Root->Opacity(), buddy.Opacity(), child->Margins()->Top()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four values start at 1, which is neither the start value 0.5 nor the stop value
        // 0.25. A write to the wrong object therefore shows, even if it happened only at the
        // start.
        child->SetOpacity(1);
        Root->SetOpacity(1);
        buddy.SetOpacity(1);
        child->Margins()->SetTop(1);
        auto a = Make<TzfFloatAnimation>(child, c.path);
        a->SetStartValue(0.5f);
        a->SetStopValue(0.25f);
        a->Start();
        Step(1000);
        EXPECT_FALSE(a->Running()) << "a run without a target still ends";
        // Resolving and writing are separate questions. "Caption" is found, so it counts as
        // resolved, but it is a text and the float is not written into it.
        EXPECT_EQ(a->Target().Resolved(), c.resolved);
        const std::vector<float> values = read();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i == c.where ? 0.25f : 1.0f) << i;
        // A float sent to a text property, or to a path passing through one, must not leave its
        // digits in the text.
        EXPECT_EQ(Utf8(child->Caption()), "caption");
        delete a;
    }
}

TEST_F(AniTest, PathIsResolvedOnceAndAgainOnlyAfterItsObjectWent)
{
    // The buddy has no owner, so the test can delete it in the middle of a run.
    auto buddy = new TAniShape(nullptr);
    Root->SetBuddy(buddy);
    auto a = Make<TzfFloatAnimation>(Root, u"Buddy.Width");
    a->SetStopValue(80);
    a->Start();
    Step(1000);
    EXPECT_EQ(buddy->Width(), 80);

    // A new path counts for nothing while the old one holds.
    a->SetPropertyName(u"Height");
    a->SetStopValue(90);
    // The name is now "Height", yet the run still goes to the buddy's width: 80 becomes 90, and
    // Root's height keeps its 50. The target found at the first start is used as long as it lives.
    a->Start();
    Step(1000);
    EXPECT_EQ(buddy->Width(), 90);
    EXPECT_EQ(Root->Height(), 50);

    // The target goes in the middle of a run: the run goes on without it,
    // and the next start resolves the path afresh.
    a->SetStopValue(10);
    a->Start();
    Step();
    // Deleting the buddy has to clear the target held by the animation, because the next step
    // would otherwise write into freed memory. The shape's own reference is cleared by hand on the
    // next line.
    delete buddy;
    Root->SetBuddy(nullptr);
    EXPECT_FALSE(a->Target().Resolved());
    Step();
    Step(1000);
    EXPECT_FALSE(a->Running());
    // With the old target gone, this start looks up the path as it now reads, "Height", and so
    // ends with Root's height at 10.
    a->Start();
    Step(1000);
    EXPECT_EQ(Root->Height(), 10);
}

// ---------------------------------------------------------------- [SECTION] Start values

TEST_F(AniTest, StartFromCurrentTakesThePropertysValueWhenTheRunStarts)
{
    for (bool fromCurrent : {false, true}) {
        SCOPED_TRACE(fromCurrent ? "from the property" : "from StartValue");
        Root->SetOpacity(0.5f);
        Root->Fill()->SetColor(u"#FF0000FF");

        auto f = Make<TzfFloatAnimation>(Root, u"Opacity");
        f->SetStartFromCurrent(fromCurrent);
        // The start value is set in both passes. With StartFromCurrent it must lose to the
        // property's value, which is why it differs from 0.5.
        f->SetStartValue(0);
        f->SetStopValue(1);
        auto c = Make<TzfColorAnimation>(Root, u"Fill.Color");
        c->SetStartFromCurrent(fromCurrent);
        c->SetStartValue(u"#FF000000");
        c->SetStopValue(u"#FFFF0000");
        f->Start();
        c->Start();
        EXPECT_EQ(Root->Opacity(), fromCurrent ? 0.5f : 0.0f);
        EXPECT_EQ(Utf8(Root->Fill()->GetColor()), fromCurrent ? "#FF0000FF" : "#FF000000");
        Step();
        Step();
        // Half way from 0.5 to 1 is 0.75, and half way from 0 to 1 is 0.5. These fractions are
        // exact, so plain equality is enough.
        EXPECT_EQ(Root->Opacity(), fromCurrent ? 0.75f : 0.5f);
        // Red 0 -> 255 and blue 255 -> 0 meet at 127 and 128.
        EXPECT_EQ(Utf8(Root->Fill()->GetColor()), fromCurrent ? "#FF7F0080" : "#FF7F0000");
        delete f;
        delete c;
    }
}

// ---------------------------------------------------------------- [SECTION] Gradient

TEST_F(AniTest, GradientMovesTheStopsAllThreeGradientsHave)
{
    const auto setStops = [](TzfGradient& AGradient, std::initializer_list<const char16_t*> AColors) {
        // The old stops are cleared first, so a gradient ends with just the colours given,
        // whatever it held by default.
        AGradient.Points()->Clear();
        for (const char16_t* color : AColors)
            static_cast<TzfGradientPoint*>(AGradient.Points()->Add())->SetColor(color);
    };
    const auto stops = [](TzfGradient& AGradient) {
        std::string text;
        // A space follows each stop, the last one too, so the expected strings end in a space.
        for (int i = 0; i < AGradient.Points()->Count(); ++i) text += Utf8(AGradient.Points()->GetPoint(i)->GetColor()) + " ";
        return text;
    };
    TzfGradient& target = *Root->Fill()->Gradient();
    // The target has three stops, the start gradient two and the stop gradient three. The smallest
    // number decides, so two stops move and the third keeps its #FF123456 throughout.
    setStops(target, {u"#FF000000", u"#FF000000", u"#FF123456"});

    auto a = Make<TzfGradientAnimation>(Root, u"Fill.Gradient");
    setStops(*a->StartValue(), {u"#FF000000", u"#FF0000FF"});
    setStops(*a->StopValue(), {u"#FFFF0000", u"#FF00FF00", u"#FFFFFFFF"});
    a->Start();
    EXPECT_EQ(stops(target), "#FF000000 #FF0000FF #FF123456 ");
    Step();
    // The count is read after the first step, because building the stops and starting the run have
    // already announced changes. The next frame alters two stops and may add only one.
    const int changes = Root->FillChanges;
    Step();
    EXPECT_EQ(Root->FillChanges, changes + 1) << "one announcement per frame";
    EXPECT_EQ(stops(target), "#FF7F0000 #FF007F80 #FF123456 ") << "the third stop is not in the start gradient";
    Step(1000);
    EXPECT_EQ(stops(target), "#FFFF0000 #FF00FF00 #FF123456 ");

    // From the current gradient: the start gradient becomes a copy of it.
    setStops(target, {u"#FF202020", u"#FF404040"});
    a->SetStartFromCurrent(true);
    a->Start();
    // The start gradient held #FF000000 and #FF0000FF before; it has now been overwritten with the
    // target's two colours. A run from the current value thus changes the animation's own
    // StartValue.
    EXPECT_EQ(stops(*a->StartValue()), "#FF202020 #FF404040 ");
    EXPECT_EQ(stops(target), "#FF202020 #FF404040 ");
    delete a;
}

// ---------------------------------------------------------------- [SECTION] Bounds

TEST_F(AniTest, BoundsMoveSideBySide)
{
    // The sides differ from one another, so a mix-up between them would show. From 0, a quarter of
    // the way gives 2.5, 5, 7.5 and 10.
    TzfBounds stop(NullRect);
    stop.SetRect(zfRect(10, 20, 30, 40));

    auto padding = Make<TzfRectAnimation>(Root, u"Padding");
    padding->SetStopValue(&stop);
    padding->Start();
    Step();
    EXPECT_EQ(zfRectToString(Root->Padding()->GetRect()), "(2.500,5,7.500,10)");
    // Current holds the value of the latest frame, the same one that was written to the property.
    EXPECT_EQ(zfRectToString(padding->Current()->GetRect()), "(2.500,5,7.500,10)");
    Step(1000);
    EXPECT_EQ(zfRectToString(Root->Padding()->GetRect()), "(10,20,30,40)");

    Root->Margins()->SetRect(zfRect(4, 4, 4, 4));
    auto margins = Make<TzfRectAnimation>(Root, u"Margins");
    margins->SetStartFromCurrent(true);
    margins->SetStopValue(&stop);
    margins->Start();
    EXPECT_EQ(zfRectToString(margins->StartValue()->GetRect()), "(4,4,4,4)");
    Step();
    Step();
    // Each side goes half way from 4 to its own stop: 4 to 10 gives 7, 4 to 20 gives 12, 4 to 30
    // gives 17 and 4 to 40 gives 22.
    EXPECT_EQ(zfRectToString(Root->Margins()->GetRect()), "(7,12,17,22)");

    // Bounds are copied into bounds only; a float is left alone.
    auto wrong = Make<TzfRectAnimation>(Root, u"Width");
    wrong->SetStopValue(&stop);
    wrong->Start();
    Step(1000);
    EXPECT_EQ(Root->Width(), 50);
}

// ---------------------------------------------------------------- [SECTION] Bitmap

TEST_F(AniTest, BitmapCrossFadesBothPicturesIntoTheProperty)
{
    // While this object lives, bitmaps get a recording canvas, which is what makes the drawing
    // calls readable. The next test leaves it out on purpose.
    TUseTestClasses classes;
    auto a = Make<TzfBitmapAnimation>(Root, u"Fill.Bitmap.Bitmap");
    a->StartValue()->SetSize(2, 2);
    a->StartValue()->Clear(0xFFFF0000u);
    a->StopValue()->SetSize(4, 4);
    a->StopValue()->Clear(0xFF0000FFu);
    a->Start();
    // The calls are read afresh from the Current bitmap each time and include those of earlier
    // frames, so the checks below look at the end of the list.
    const auto draws = [&] {
        auto canvas = dynamic_cast<TRecordingCanvas*>(a->Current()->GetCanvas());
        return canvas ? canvas->Calls("DrawBitmap") : std::vector<std::string>{};
    };
    Step();
    std::vector<std::string> calls = draws();
    // The last two calls are the latest frame: the start picture at 1 - 0.25 = 0.75, then the stop
    // picture over it at 0.25. The calls before them come from the frame drawn by Start.
    ASSERT_GE(calls.size(), 2u);
    // Both pictures scaled into the start picture's size.
    EXPECT_EQ(calls[calls.size() - 2], "DrawBitmap (0,0,2,2) (0,0,2,2) 0.750 false");
    EXPECT_EQ(calls[calls.size() - 1], "DrawBitmap (0,0,4,4) (0,0,2,2) 0.250 false");
    TzfBitmap& target = *Root->Fill()->Bitmap()->Bitmap();
    // The property's picture was 1 by 1 or empty of any such size by itself; it takes the size of
    // the start picture, not the 4 by 4 of the stop picture.
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 2);
    Step(1000);
    calls = draws();
    EXPECT_EQ(calls.back(), "DrawBitmap (0,0,4,4) (0,0,2,2) 1 false");
    EXPECT_EQ(Utf8(a->PropertyName()), "Fill.Bitmap.Bitmap") << "the path stays as written";

    // A second cross-fade on the same parent freezes the first where it
    // stands.
    auto second = Make<TzfBitmapAnimation>(Root, u"Picture");
    a->Start();
    Step();
    // The number is taken just before the second animation starts. Taking the first run to its end
    // would draw one more frame and raise it, so an equal number afterwards means it was merely
    // halted.
    const size_t firstDraws = draws().size();
    second->Start();
    EXPECT_FALSE(a->Running());
    EXPECT_TRUE(second->Running());
    EXPECT_EQ(draws().size(), firstDraws) << "frozen, not taken to its end";
    delete second;
    delete a;
}

TEST_F(AniTest, BitmapWithoutACanvasClassDrawsNothing)
{
    auto a = Make<TzfBitmapAnimation>(Root, u"Picture");
    // The size of 3 makes a copy visible: had the start picture reached the property, its width
    // would be 3 instead of 1.
    a->StartValue()->SetSize(3, 3);
    EXPECT_NO_THROW({
        a->Start();
        Step(1000);
    });
    EXPECT_EQ(Root->Picture()->Width(), 1);
}

// ---------------------------------------------------------------- [SECTION] Key frames

TEST(AniKeys, KeyStaysWithinTheProgress)
{
    EnsureAniTestClasses();
    TzfFloatKeyAnimation a(nullptr);
    // The key is made through the animation, which keeps it; the test only borrows the pointer. No
    // clock is needed, as nothing is started.
    TzfFloatKey* key = a.AddKey(0, 0);
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {1.5f, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1},
    };
    for (const auto& [in, out] : cases) {
        // Values are held to the range 0 to 1, so 1.5 becomes 1 and -1 becomes 0. A NaN is neither
        // below 0 nor above 1, so comparing with the two limits alone would let it through; it
        // must end as 0.
        key->SetKey(in);
        EXPECT_EQ(key->Key(), out) << in;
    }
}

TEST_F(AniTest, FloatKeysUseTheFirstPairThatEnclosesTheProgress)
{
    auto a = Make<TzfFloatKeyAnimation>(Root, u"Width");
    // Unsorted places are kept: two keys at 0.5 make a jump.
    a->AddKey(0, 0);
    a->AddKey(0.5f, 10);
    a->AddKey(0.5f, 50);
    a->AddKey(1, 30);
    a->Start();
    // At 0.25 the first pair gives 5. At 0.5 the pair from 0 to 0.5 is found first, so the width
    // is 10, not 50. At 0.75 the pair from 50 to 30 applies and gives 40.
    const float expected[] = {0, 5, 10, 40, 30};
    for (int i = 0; i < 5; ++i) {
        if (i > 0) Step();
        EXPECT_EQ(Root->Width(), expected[i]) << "quarter " << i;
    }

    // One key has no pair: nothing is written.
    Root->SetWidth(50);
    auto single = Make<TzfFloatKeyAnimation>(Root, u"Width");
    single->AddKey(0.5f, 7);
    single->Start();
    Step(1000);
    EXPECT_EQ(Root->Width(), 50);
}

TEST_F(AniTest, ProgressOutsideTheKeysWritesNothing)
{
    auto a = Make<TzfFloatKeyAnimation>(Root, u"Width");
    a->SetInterpolation(TzfInterpolationType::zfInterpolationBack);
    a->AddKey(0, 100);
    a->AddKey(1, 200);
    a->Start();
    EXPECT_EQ(Root->Width(), 100);
    // Back dips below 0 at a quarter (0.0625 (2.70158 / 4 - 1.70158)).
    Step();
    // The progress is about -0.064 here and no pair of keys encloses it, so the width keeps what
    // the start wrote. Extending the first pair instead would give about 93.6.
    EXPECT_EQ(Root->Width(), 100);
    // At three quarters: 0.5625 (2.70158 x 0.75 - 1.70158) = 0.18262.
    Step();
    Step();
    EXPECT_NEAR(Root->Width(), 118.262f, 0.01f);
}

TEST_F(AniTest, ColourKeysAndTheirStartFromTheProperty)
{
    Root->Fill()->SetColor(u"#FF0000FF");
    auto a = Make<TzfColorKeyAnimation>(Root, u"Fill.Color");
    a->AddKey(0, u"#FF000000");
    a->AddKey(1, u"#FFFF0000");
    // The fill is blue at this point, but StartFromCurrent is still off, so the run begins at the
    // first key's black and no blue appears half way.
    a->Start();
    Step();
    Step();
    EXPECT_EQ(Utf8(Root->Fill()->GetColor()), "#FF7F0000");

    a->SetStartFromCurrent(true);
    Root->Fill()->SetColor(u"#FF0000FF");
    a->Start();
    // Starting from the current value rewrites the first key itself, from black to the property's
    // blue. The key keeps that value after the run.
    EXPECT_EQ(Utf8(static_cast<TzfColorKey*>(a->Keys()->Key(0))->Value()), "#FF0000FF");
    Step();
    Step();
    EXPECT_EQ(Utf8(Root->Fill()->GetColor()), "#FF7F0080");

    Root->SetOpacity(0.5f);
    auto f = Make<TzfFloatKeyAnimation>(Root, u"Opacity");
    f->SetStartFromCurrent(true);
    f->AddKey(0, 0);
    f->AddKey(1, 1);
    f->Start();
    EXPECT_EQ(static_cast<TzfFloatKey*>(f->Keys()->Key(0))->Value(), 0.5f);
    Step();
    Step();
    // The first key was 0 and has become 0.5, so half way to 1 is 0.75; with the old key it would
    // be 0.5.
    EXPECT_EQ(Root->Opacity(), 0.75f);
}

// ---------------------------------------------------------------- [SECTION] Path

TEST_F(AniTest, PathMovesTheParentFromWhereItStood)
{
    Root->Position()->SetPoint(zfPoint(10, 20));
    auto a = Make<TzfPathAnimation>(Root);
    // The path's points are offsets from where the parent stood at the start, not places: half of
    // 100 added to 10 gives 60, while the height of 20 stays.
    a->Path()->SetData(u"M 0,0 L 100,0");
    a->Start();
    EXPECT_EQ(a->MovedObject(), Root);
    Step();
    Step();
    EXPECT_TRUE(At(*Root, 60, 20));
    Step(1000);
    EXPECT_TRUE(At(*Root, 110, 20));

    // A closed figure: its end mark stands on the point before it, so the
    // run ends back at the start.
    Root->Position()->SetPoint(zfPoint(10, 20));
    a->Path()->SetData(u"M 0,0 L 100,0 L 100,50 Z");
    a->Start();
    // ClosePolygon is a mark stored among the points. Taken for a real place, it would send the
    // object there, so none may remain in the polygon that the run follows.
    for (const TzfPoint& p : a->Polygon()) EXPECT_NE(p, ClosePolygon);
    Step(1000);
    EXPECT_TRUE(At(*Root, 10, 20));

    // One point has nowhere to go.
    a->Path()->SetData(u"M 5,5");
    a->Start();
    Step();
    EXPECT_TRUE(At(*Root, 10, 20));
    Step(1000);
    EXPECT_TRUE(At(*Root, 10, 20));
}

TEST_F(AniTest, PathTurnsTheParentAlongItsWay)
{
    struct Case {
        const char* name;
        bool inverse;
        float angle;
    };
    // Down and to the right: the arc cosine of dy / length is 45 degrees;
    // backwards it is 135, turned by 180.
    const Case cases[] = {{"forwards", false, -45}, {"backwards", true, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Root->Position()->SetPoint(zfPoint(0, 0));
        // Position and angle are reset for each case, since the run before has moved and turned
        // the same object.
        Root->SetRotateAngle(0);
        auto a = Make<TzfPathAnimation>(Root);
        a->Path()->SetData(u"M 0,0 L 100,100");
        a->SetRotate(true);
        a->SetInverse(c.inverse);
        a->Start();
        // The first step of a first run starts from where the object stood,
        // not from the path's first point.
        Step();
        // Two steps are needed because the first takes its direction from the starting place. By
        // the second the move lies along the line, and the angle can be checked.
        Step();
        EXPECT_NEAR(Root->RotateAngle(), c.angle, 0.01f);
        delete a;
    }
}

TEST_F(AniTest, PathSwitcherAppliesNothing)
{
    TUseTestClasses classes; // the shape's picture is stored through a codec
    const std::string before = TextForm(*Root);
    auto a = Make<TzfPathSwitcher>(Root, u"Data");
    // The run is shorter than one quarter-second step, so a single step ends it.
    a->SetDuration(0.001f);
    a->SetPathTrue(u"M 0,0 L 1,1");
    a->SetPathFalse(u"M 1,1 L 0,0");
    a->Start();
    Step();
    EXPECT_FALSE(a->Running());
    // The switcher must leave the tree before the shape is saved, or it would be written as a
    // child and the two texts would differ for that reason alone.
    a->SetParent(nullptr);
    EXPECT_EQ(TextForm(*Root), before);
    EXPECT_EQ(TzfPathSwitcher(nullptr).Duration(), 0.001f);
}

// ---------------------------------------------------------------- [SECTION] Lifetimes

TEST_F(AniTest, FreeingTheParentMidRunLeavesNothingBehind)
{
    auto child = new TAniShape(Root);
    child->SetParent(Root);
    // Four kinds run under the same child, and one of them writes to a property of the parent.
    // They must leave the running list whether their target dies with them or lives on.
    Make<TzfFloatAnimation>(child, u"Opacity")->Start();
    Make<TzfColorAnimation>(child, u"Parent.Fill.Color")->Start();
    Make<TzfRectAnimation>(child, u"Margins")->Start();
    Make<TzfPathAnimation>(child)->Start();
    Step();
    EXPECT_EQ(RunningCount(), 4);
    delete child;
    EXPECT_EQ(RunningCount(), 0);
    // One more step after the deletion: an animation still listed would now be run after it was
    // freed.
    Step();
}

TEST_F(AniTest, TargetsThatGoWhileTheAnimationLivesAreForgotten)
{
    // The animation's parent leaves its grandparent, which it still
    // drives through "Parent.Opacity"; then the grandparent is freed.
    auto child = new TAniShape(nullptr);
    child->SetParent(Root);
    auto up = Make<TzfFloatAnimation>(child, u"Parent.Opacity");
    up->SetStartValue(1);
    up->SetStopValue(0);
    up->Start();
    Step();
    EXPECT_EQ(Root->Opacity(), 0.75f);
    // Leaving the parent doesn't change the target: "Parent.Opacity" was resolved at the start and
    // still means Root. Adding the child to the host keeps it in a scene while Root is deleted.
    child->SetParent(nullptr);
    Host.AddObject(child);
    delete Root;
    Root = nullptr;
    Step();
    EXPECT_FALSE(up->Target().Resolved());

    // The path animation's moved object goes the same way.
    auto other = new TAniShape(child);
    other->SetParent(child);
    auto path = new TzfPathAnimation(child);
    // The path animation is owned by the child but moves its parent, which is the other shape.
    // Ownership and parenthood are kept apart so that the moved object can be deleted without the
    // animation.
    path->SetParent(other);
    path->SetDuration(1);
    path->Path()->SetData(u"M 0,0 L 10,10");
    path->Start();
    Step();
    // Moved back under the child, the animation survives the deletion of the other shape, and the
    // object it was moving must be forgotten at that moment. The later steps then have nothing to
    // move, yet the run still ends.
    path->SetParent(child);
    delete other;
    EXPECT_EQ(path->MovedObject(), nullptr);
    Step();
    Step(1000);
    EXPECT_EQ(RunningCount(), 0);
    delete child;
}

// ---------------------------------------------------------------- [SECTION] Animate operations

TEST_F(AniTest, AnimateFloatAndColourRunFromTheCurrentValueAndFreeThemselves)
{
    Root->SetOpacity(1);
    Root->AnimateFloat(u"Opacity", 0.2f, 1);
    Root->AnimateColor(u"Fill.Color", u"#FF0000FF", 1);
    ASSERT_EQ(Root->GetChildrenCount(), 2);
    EXPECT_NE(dynamic_cast<TzfFloatAnimation*>(Root->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<TzfColorAnimation*>(Root->GetChild(1)), nullptr);
    Step();
    Step();
    // Half way from 1 to 0.2 is 0.6. As 0.2 has no exact binary form, the middle is compared
    // within a tolerance, while the end must be exactly the stop value.
    EXPECT_NEAR(Root->Opacity(), 0.6f, 1e-6f);
    // White to blue: red and green 255 - 127.
    EXPECT_EQ(Utf8(Root->Fill()->GetColor()), "#FF8080FF");
    Step(1000);
    EXPECT_EQ(Root->Opacity(), 0.2f);
    EXPECT_EQ(Utf8(Root->Fill()->GetColor()), "#FF0000FF");
    // At the end of their runs the animations are gone both as children and as owned components,
    // so repeated calls don't pile up on the object.
    EXPECT_EQ(Root->GetChildrenCount(), 0);
    EXPECT_EQ(Root->ComponentCount(), 0);
    EXPECT_EQ(RunningCount(), 0);
}

TEST_F(AniTest, AnimateFloatDelayKeepsItsAnimation)
{
    // The arguments are the stop value 100, a duration of 1 and a delay of 0.5. Two steps use up
    // the delay without touching the width; two more reach the middle between 50 and 100, which is
    // 75.
    Root->AnimateFloatDelay(u"Width", 100, 1, 0.5f);
    Step();
    Step();
    EXPECT_EQ(Root->Width(), 50) << "the delay is used up";
    Step();
    Step();
    EXPECT_EQ(Root->Width(), 75);
    Step(1000);
    EXPECT_EQ(Root->Width(), 100);
    // Unlike AnimateFloat, the finished animation stays as a child. It has stopped, and it is
    // freed with Root.
    ASSERT_EQ(Root->GetChildrenCount(), 1);
    EXPECT_FALSE(static_cast<TzfAnimation*>(Root->GetChild(0))->Running());
}

TEST_F(AniTest, AnimateFloatWaitReturnsWhenTheRunHasEnded)
{
    // The pump steps the clock by 33 ms a call.
    Root->AnimateFloatWait(u"Opacity", 0, 0.33f);
    EXPECT_EQ(Root->Opacity(), 0);
    EXPECT_EQ(Root->GetChildrenCount(), 0);
    EXPECT_EQ(RunningCount(), 0);
}

TEST_F(AniTest, AnimateOutsideASceneSetsTheValueAtOnce)
{
    // This shape was never added to the host. With no scene to run in, both calls write the stop
    // value directly, leave no child behind and don't even create aniThread.
    TAniShape alone(nullptr);
    alone.AnimateFloat(u"Opacity", 0.3f, 1);
    alone.AnimateColor(u"Fill.Color", u"#FF112233", 1);
    EXPECT_EQ(alone.Opacity(), 0.3f);
    EXPECT_EQ(Utf8(alone.Fill()->GetColor()), "#FF112233");
    EXPECT_EQ(alone.GetChildrenCount(), 0);
    EXPECT_EQ(aniThread, nullptr);
}

TEST_F(AniTest, AnimatedObjectFreedMidRun)
{
    Root->AnimateFloat(u"Opacity", 0, 1);
    Root->AnimateColor(u"Fill.Color", u"#FF000000", 1);
    Root->AnimateFloatDelay(u"Width", 0, 1, 0.25f);
    Step();
    EXPECT_EQ(RunningCount(), 3);
    // One of the three has a delay, and it too is counted and must go with its object. The final
    // step would reach any that stayed listed.
    delete Root;
    Root = nullptr;
    EXPECT_EQ(RunningCount(), 0);
    Step();
}

// ---------------------------------------------------------------- [SECTION] Streams

TEST_F(AniTest, EveryKindIsListedAndStreamedByName)
{
    std::vector<std::string> listed;
    for (const TzfObjectListEntry& e : ObjectList())
        if (SameText(e.Category, u"Animations")) listed.push_back(Utf8(e.Class->Name()));
    // The names are sorted, so this checks which classes are listed but not their order in the
    // palette.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"TzfBitmapAnimation", "TzfColorAnimation", "TzfColorKeyAnimation",
                                                "TzfFloatAnimation", "TzfFloatKeyAnimation", "TzfGradientAnimation",
                                                "TzfPathAnimation", "TzfPathSwitcher", "TzfRectAnimation"}))
        << "the key classes are not listed";

    TUseTestClasses classes; // the bitmaps are stored through a codec
    // One animation of each of the nine kinds is added to Root, and each gets at least one value
    // of its own, because the stream is searched for those values below. They are never started.
    auto color = Make<TzfColorAnimation>(Root, u"Fill.Color");
    color->SetStopValue(u"#FF102030");
    color->SetTrigger(u"IsMouseOver=true");
    auto gradient = Make<TzfGradientAnimation>(Root, u"Fill.Gradient");
    // The stop gradient gets its points changed here; this is what makes the piece
    // "StopValue.Points = <" appear in the text.
    gradient->StopValue()->SetColor(u"#FF000000");
    static_cast<TzfGradientPoint*>(gradient->StopValue()->Points()->Add())->SetColor(u"#FF405060");
    auto floats = Make<TzfFloatAnimation>(Root, u"Opacity");
    floats->SetStopValue(0.5f);
    floats->SetStartFromCurrent(true);
    auto rect = Make<TzfRectAnimation>(Root, u"Padding");
    rect->StopValue()->SetRect(zfRect(1, 2, 3, 4));
    auto bitmap = Make<TzfBitmapAnimation>(Root, u"Picture");
    bitmap->StopValue()->SetSize(2, 1);
    auto colorKeys = Make<TzfColorKeyAnimation>(Root, u"Fill.Color");
    colorKeys->AddKey(0, u"#FF000000");
    colorKeys->AddKey(1, u"#FFFFFFFF");
    auto floatKeys = Make<TzfFloatKeyAnimation>(Root, u"Margins.Top");
    floatKeys->AddKey(0.5f, 3);
    auto path = Make<TzfPathAnimation>(Root);
    path->Path()->SetData(u"M 0,0 L 10,0");
    path->SetRotate(true);
    auto switcher = Make<TzfPathSwitcher>(Root, u"Data");
    switcher->SetPathTrue(u"M 0,0 L 1,1");

    const std::string text = TextForm(*Root);
    for (const char* piece :
         {"object TzfColorAnimation", "StopValue = '#FF102030'", "Trigger = 'IsMouseOver=true'",
          "StopValue.Points = <", "StartFromCurrent = True", "StopValue.Rect = '(1,2,3,4)'", "StopValue.PNG = {",
          "Keys = <", "Value = '#FFFFFFFF'", "Key = 0.500000000000000000", "Path.Path = {", "Rotate = True",
          "PathTrue = 'M 0,0 L 1,1'", "object TzfPathSwitcher"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    // The key animations always say where they start from.
    EXPECT_NE(text.find("PropertyName = 'Margins.Top'\r\n    Keys = <"), std::string::npos) << text;
    EXPECT_NE(text.find("StartFromCurrent = False"), std::string::npos) << text;

    TMemoryStream in;
    in.Write(text.data(), static_cast<std::int64_t>(text.size()));
    // Writing leaves the position at the end of the stream, so it goes back to 0 before loading.
    in.SetPosition(0);
    TAniShape copy(nullptr);
    copy.LoadFromStream(in);
    EXPECT_EQ(copy.GetChildrenCount(), 9);
    // The copy is saved again and compared as a whole, so a value lost or altered in any of the
    // nine children shows, even if no piece above asks for it.
    EXPECT_EQ(TextForm(copy), text);
}

} // namespace
