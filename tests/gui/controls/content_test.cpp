// Text, image and path shapes on the recording canvas, whose text metrics
// are fixed (7 units a character, lines of 12): the rectangles and flags
// handed to the canvas, auto-size and stretch, the image's fit, tile,
// original, stretch and nine-part drawing, the path's wrap modes, the
// design-time frame and the hit tests.
//
// [SECTION] Text
// [SECTION] Image
// [SECTION] Path

#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/shape_scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// The log is filtered by the start of each line, so "Draw" lets through DrawBitmap, DrawRect and
// DrawPath, and the order of the calls is kept. State calls such as SaveCanvas are dropped here; a
// test that needs them reads scene.Log() afterwards. Each call returns the lines of its own paint
// only, which lets a test draw the same object twice and count afresh.
Lines Drawn(TShapeScene& AScene, TzfVisualObject& AObject)
{
    return AScene.Paint(AObject, {"Fill", "Draw", "Measure", "Multy", "IntersectClip"});
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Text

TEST(TextShape, DrawsInTheLocalRectangleWithItsFlagsAndFillColour)
{
    TShapeScene scene;
    auto* text = scene.Add<TzfText>(120, 30);
    text->SetText(u"Hello");
    text->SetHorzTextAlign(TzfTextAlign::zfTextAlignNear);
    text->SetWordWrap(false);
    text->Font()->SetSize(20);
    // The vertical alignment is never set above, so the final zfTextAlignCenter also pins the
    // default.
    EXPECT_EQ(Drawn(scene, *text),
              (Lines{"FillText (0,0,120,30) (0,0,120,30) Hello false 1 zfTextAlignNear zfTextAlignCenter"}));
    EXPECT_EQ(scene.host.Recorder().Fill()->Color(), 0xFF000000u) << "black by default";
    EXPECT_EQ(scene.host.Recorder().Font()->Size(), 20) << "the canvas takes the text's font";
    EXPECT_EQ(text->Stroke()->Style(), TzfBrushStyle::zfBrushNone);
}

TEST(TextShape, SetTextWithTheSameTextDoesNothing)
{
    TShapeScene scene;
    auto* text = scene.Add<TzfText>(120, 30);
    // Auto-size is on so that a second SetText that did not stop early would show up as a
    // MeasureText line in the log.
    text->SetAutoSize(true);
    text->SetWordWrap(false);
    text->SetText(u"Same");
    const float width = text->Width();
    // The first SetText may repaint and measure, so both records are emptied here and whatever
    // they hold later can come only from the repeated call.
    scene.host.UpdateRects.clear();
    scene.Log().clear();
    text->SetText(u"Same");
    EXPECT_TRUE(scene.host.UpdateRects.empty());
    EXPECT_TRUE(scene.Log().empty()) << "no measuring either";
    EXPECT_EQ(text->Width(), width);
    EXPECT_EQ(text->GetData().ToString(), u"Same");
    // Data and text are two ways to the same value: GetData returned the text above, and a string
    // given to SetData becomes the text.
    text->SetData(Variant(u"Other"));
    EXPECT_EQ(text->Text(), u"Other");
}

// With the fixed metrics a text of n characters measures 7n x 12.
TEST(TextShape, AutoSizeFollowsTheMeasuredText)
{
    TShapeScene scene;
    // The 5.5 in the expected widths is half of the default font size of 11, so "Hello" gives 5 *
    // 7 + 5.5 = 40.5. A height or width that stays at 80 or 200 is the object's starting size,
    // left alone by that case.
    const struct {
        const char* name;
        bool wordWrap;
        TzfTextAlign vert;
        WideString text;
        float width, height;
    } cases[] = {
        {"unwrapped, centred: width from the text plus half the font size", false, TzfTextAlign::zfTextAlignCenter,
         u"Hello", 35 + 5.5f, 80},
        {"unwrapped, near: the height follows too", false, TzfTextAlign::zfTextAlignNear, u"Hello", 35 + 5.5f, 12},
        {"unwrapped, far: as near", false, TzfTextAlign::zfTextAlignFar, u"Hi", 14 + 5.5f, 12},
        {"wrapped keeps its width", true, TzfTextAlign::zfTextAlignNear, u"Hello", 200, 12},
        {"an empty text changes nothing", false, TzfTextAlign::zfTextAlignNear, u"", 200, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* text = scene.Add<TzfText>(200, 80);
        text->SetWordWrap(c.wordWrap);
        text->SetVertTextAlign(c.vert);
        text->SetText(c.text);
        // Auto-size is switched on last, so the object is still 200 x 80 until this call and the
        // checks below show what switching it on does by itself.
        text->SetAutoSize(true);
        EXPECT_EQ(text->Width(), c.width);
        EXPECT_EQ(text->Height(), c.height);
        delete text;
    }

    // Later changes follow while AutoSize is on: text, font, realignment.
    auto* text = scene.Add<TzfText>(200, 80);
    // The vertical alignment stays at its centred default here, so only the width is expected to
    // follow.
    text->SetWordWrap(false);
    text->SetAutoSize(true);
    text->SetText(u"abc");
    EXPECT_EQ(text->Width(), 21 + 5.5f);
    // The recording canvas measures 7 units a character at any font size, so the text stays 21
    // wide and only the added half size moves, from 5.5 to 15.
    text->Font()->SetSize(30);
    EXPECT_EQ(text->Width(), 21 + 15);
    // A width set by hand does not last under auto-size: once Realign has run, the 500 is replaced
    // by the measured 36.
    text->SetWidth(500);
    text->Realign();
    EXPECT_EQ(text->Width(), 21 + 15);
    // Measured near/near in a square of 1000 when unwrapped.
    scene.Log().clear();
    // The object itself is centred, yet the expected line says near for both directions: measuring
    // uses its own alignment and its own large square, not the object's settings or bounds.
    text->AdjustSize();
    EXPECT_EQ(scene.host.Recorder().Calls("MeasureText"),
              (Lines{"MeasureText (0,0,1000,1000) (0,0,1000,1000) abc false zfTextAlignNear zfTextAlignNear"}));
}

TEST(TextShape, StretchSwitchesAutoSizeOffAndScalesTheMeasuredBox)
{
    TShapeScene scene;
    auto* text = scene.Add<TzfText>(70, 24);
    // Auto-size has to be on first, otherwise the check after SetStretch(true) would pass without
    // stretch having done anything.
    text->SetAutoSize(true);
    text->SetStretch(true);
    EXPECT_FALSE(text->AutoSize());
    text->SetStretch(false);
    EXPECT_FALSE(text->AutoSize()) << "switching stretch off leaves auto-size off";
    text->SetStretch(true);
    text->SetText(u"Hello");
    // The rectangle expected for FillText is the measured 35 x 12 box grown by 4 on every side, in
    // units from before the scaling. The matrix must therefore be applied between measuring and
    // filling, which the order of the three lines pins.
    text->Font()->SetSize(12);
    // "Hello" measures 35 x 12: twice as wide and twice as high to fill 70 x 24.
    EXPECT_EQ(Drawn(scene, *text),
              (Lines{"MeasureText (0,0,1000,1000) (0,0,1000,1000) Hello false zfTextAlignCenter zfTextAlignCenter",
                     "MultyMatrix [2,0,0,0,2,0,0,0,1]",
                     "FillText (-4,-4,39,16) (-4,-4,39,16) Hello false 1 zfTextAlignCenter zfTextAlignCenter"}));

    text->SetText(u"");
    const Lines empty = Drawn(scene, *text);
    // An empty text still goes through measure, matrix and fill. The assertion ends the test if a
    // line is missing, so that empty[1] is never read out of range.
    ASSERT_EQ(empty.size(), 3u);
    EXPECT_EQ(empty[1], "MultyMatrix [1,0,0,0,1,0,0,0,1]") << "nothing measured, nothing scaled";
}

// ---------------------------------------------------------------- [SECTION] Image

namespace {

// The bitmap is a local that is gone when this returns, while the tests paint later. They
// therefore rely on SetBitmap taking over the contents and not keeping the pointer.
void Sized(TzfImage& AImage, std::int32_t W, std::int32_t H)
{
    TzfBitmap b(W, H);
    AImage.SetBitmap(&b);
}

} // namespace

TEST(ImageShape, WrapModesPlaceTheBitmap)
{
    TShapeScene scene;
    // In each DrawBitmap line the first rectangle is the part of the bitmap and the second is its
    // place in the object. For the 300 x 60 bitmap, fit scales by 100 / 300 to 100 x 20 and
    // centres it: (50 - 20) / 2 = 15, hence 15 to 35.
    const struct {
        const char* name;
        TzfImageWrap mode;
        std::int32_t bw, bh;
        bool noInterpolation;
        Lines expected;
    } cases[] = {
        {"fit: a small bitmap keeps its size, centred", TzfImageWrap::zfImageFit, 10, 10, false,
         {"DrawBitmap (0,0,10,10) (45,20,55,30) 1 false"}},
        {"fit: a large one shrinks with its aspect", TzfImageWrap::zfImageFit, 200, 100, false,
         {"DrawBitmap (0,0,200,100) (0,0,100,50) 1 false"}},
        {"fit without interpolation", TzfImageWrap::zfImageFit, 300, 60, true,
         {"DrawBitmap (0,0,300,60) (0,15,100,35) 1 true"}},
        {"stretch", TzfImageWrap::zfImageStretch, 10, 20, false, {"DrawBitmap (0,0,10,20) (0,0,100,50) 1 false"}},
        {"original: at its size, clipped to the object", TzfImageWrap::zfImageOriginal, 300, 20, false,
         {"IntersectClipRect (0,0,100,50)", "DrawBitmap (0,0,300,20) (0,0,300,20) 1 true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* image = scene.Add<TzfImage>(100, 50);
        Sized(*image, c.bw, c.bh);
        image->SetWrapMode(c.mode);
        // The last flag of DrawBitmap follows this setting for fit and stretch, but the original
        // mode reports true even though its case passes false.
        image->SetDisableInterpolation(c.noInterpolation);
        EXPECT_EQ(Drawn(scene, *image), c.expected);
        delete image;
    }
}

// n and m are W / BW and H / BH rounded: columns 0..3 and rows 0..1 for a
// 30 x 30 bitmap in 100 x 40, columns outermost, inside a saved clip.
TEST(ImageShape, TilesColumnsOutermostInsideTheClip)
{
    TShapeScene scene;
    auto* image = scene.Add<TzfImage>(100, 40);
    Sized(*image, 30, 30);
    image->SetWrapMode(TzfImageWrap::zfImageTile);
    Lines expected = {"IntersectClipRect (0,0,100,40)"};
    // Both loops include their upper bound: 100 / 30 rounds to 3 and 40 / 30 to 1, which gives 4 *
    // 2 = 8 tiles. The last column runs from 90 to 120, past the object's edge at 100, so the clip
    // has to come before the tiles.
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j)
            expected.push_back("DrawBitmap (0,0,30,30) " + Rc(zfRect(30.f * i, 30.f * j, 30.f * i + 30, 30.f * j + 30))
                               + " 1 true");
    EXPECT_EQ(Drawn(scene, *image), expected);
    const Lines states = LinesOf(scene.Log(), {"SaveCanvas", "RestoreCanvas"});
    ASSERT_EQ(states.size(), 2u);
    // What follows "SaveCanvas " identifies the saved state, and the restore has to name that same
    // state, or the clip would not be undone.
    EXPECT_EQ(states[1], "RestoreCanvas " + states[0].substr(std::string("SaveCanvas ").size()));

    // A linked resource's bitmap is drawn, and the tiles step by its size.
    auto* resource = new TzfBitmapObject(&scene.host);
    resource->SetName(u"tilepic");
    resource->Bitmap()->SetSize(60, 25);
    image->Bitmap()->SetResourceName(u"tilepic");
    const Lines linked = Drawn(scene, *image);
    // 100 / 60 rounds to 2, and with both bounds included that makes three columns and three rows.
    // The extra line is the clip at index 0, so tiles start at index 1 and the second column
    // starts at index 4.
    ASSERT_EQ(linked.size(), 1u + 3 * 3) << "columns 0..2, rows 0..2 (1.6 rounds to 2)";
    EXPECT_EQ(linked[1], "DrawBitmap (0,0,60,25) (0,0,60,25) 1 true");
    EXPECT_EQ(linked[2], "DrawBitmap (0,0,60,25) (0,25,60,50) 1 true");
    EXPECT_EQ(linked[4], "DrawBitmap (0,0,60,25) (60,0,120,25) 1 true");
}

// A tiny tile in a huge object is held to a bounded count (1024 steps).
TEST(ImageShape, TileCountsStayBounded)
{
    TShapeScene scene;
    auto* image = scene.Add<TzfImage>(1e7f, 2);
    Sized(*image, 1, 1);
    image->SetWrapMode(TzfImageWrap::zfImageTile);
    // The width alone would ask for ten million columns. The limit of 1024 steps gives 1025
    // columns with both ends counted, and 2 / 1 gives rows 0 to 2, so 1 + 1025 * 3 = 3076 lines
    // are expected.
    EXPECT_EQ(Drawn(scene, *image).size(), 1u + 1025u * 3u);
}

TEST(ImageShape, NinePartsKeepTheMarginsAtTheirSize)
{
    TShapeScene scene;
    auto* image = scene.Add<TzfImage>(100, 30);
    Sized(*image, 16, 16);
    image->SetWrapMode(TzfImageWrap::zfImageTile); // plays no part
    scene.host.UpdateRects.clear();
    image->BitmapMargins()->SetRect(zfRect(4, 4, 4, 4));
    EXPECT_TRUE(scene.host.UpdateRects.empty()) << "margins are written straight";
    // The margins cut the 16 x 16 bitmap at 4 and 12 and the 100 x 30 object at 4 and 96 across
    // and at 4 and 26 down. Corners stay 4 x 4, edges stretch in one direction and the middle in
    // both. The parts go row by row, unlike the tiles, and no clip line appears although the tile
    // mode is set.
    EXPECT_EQ(Drawn(scene, *image), (Lines{
                                        "DrawBitmap (0,0,4,4) (0,0,4,4) 1 true",
                                        "DrawBitmap (4,0,12,4) (4,0,96,4) 1 true",
                                        "DrawBitmap (12,0,16,4) (96,0,100,4) 1 true",
                                        "DrawBitmap (0,4,4,12) (0,4,4,26) 1 true",
                                        "DrawBitmap (4,4,12,12) (4,4,96,26) 1 true",
                                        "DrawBitmap (12,4,16,12) (96,4,100,26) 1 true",
                                        "DrawBitmap (0,12,4,16) (0,26,4,30) 1 true",
                                        "DrawBitmap (4,12,12,16) (4,26,96,30) 1 true",
                                        "DrawBitmap (12,12,16,16) (96,26,100,30) 1 true",
                                    }));
}

TEST(ImageShape, BitmapChangesRepaintAndLoadingTellsItsHandler)
{
    TShapeScene scene;
    auto* image = scene.Add<TzfImage>(50, 50);
    scene.host.UpdateRects.clear();
    image->Bitmap()->SetSize(8, 8);
    image->Bitmap()->BitmapChanged();
    EXPECT_FALSE(scene.host.UpdateRects.empty());
    int loaded = 0;
    image->OnBitmapLoaded = TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, image);
        ++loaded;
    });
    // The bitmap's loaded notification is raised by hand, so no file is needed. The handler must
    // receive the image as sender, not the bitmap passed here.
    image->Bitmap()->DoLoaded(image->Bitmap());
    EXPECT_EQ(loaded, 1);

    // GetData hands the bitmap out as an object; SetData copies a bitmap
    // in, ignores other objects and takes any other value as a file name.
    EXPECT_EQ(VariantToObject(image->GetData()), image->Bitmap());
    // The width of 3 differs from the 8 set earlier, so finding it proves the copy. The two later
    // calls must leave it at 3.
    TzfBitmap other(3, 4);
    image->SetData(ObjectToVariant(&other));
    EXPECT_EQ(image->Bitmap()->Width(), 3);
    TObject notPersistent;
    image->SetData(ObjectToVariant(&notPersistent));
    EXPECT_EQ(image->Bitmap()->Width(), 3);
    image->SetData(Variant(u"no-such-picture.zraw"));
    EXPECT_EQ(image->Bitmap()->Width(), 3) << "a missing file changes nothing";
}

TEST(ImageShape, DesignModeDrawsADashedFrameFirst)
{
    TShapeScene scene;
    auto* image = scene.Add<TzfImage>(100, 50);
    scene.host.DesignTime = true;
    // No bitmap has been set, yet two lines are expected: the frame, half a unit inside the
    // bounds, and one drawing call after it. That second call is the one left when the object is
    // locked.
    const Lines lines = Drawn(scene, *image);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "DrawRect (0.500,0.500,99.500,49.500) 0 0 15 1 0");
    EXPECT_EQ(scene.host.Recorder().StrokeDash(), TzfStrokeDash::zfDashSolid) << "the dash goes back";
    image->SetLocked(true);
    EXPECT_EQ(Drawn(scene, *image).size(), 1u) << "a locked object draws no frame";
}

// ---------------------------------------------------------------- [SECTION] Path

namespace {

// A triangle with bounds (0, 0, 10, 20).
void Triangle(TzfPath& APath)
{
    // The path data is a local as well, so the shape must keep the points themselves and not this
    // object.
    TzfPathData p;
    p.SetData(u"M 0 0 L 10 0 L 10 20 Z");
    APath.SetData(&p);
}

} // namespace

// Object 100 x 50 with a stroke of 2: the shape rectangle is (1,1,99,49).
TEST(PathShape, WrapModesPlaceThePathInTheShapeRectangle)
{
    TShapeScene scene;
    const std::string path = " 1 M 0,0 L 10,0 L 10,20 Z";
    // A stroke of 2 insets the object by half its thickness, 1 on each side. Fit leaves the 10 x
    // 20 path unscaled in that room and centres it on (50, 25), giving 45 to 55 and 15 to 35. Only
    // the original mode clips, since its path is not fitted to the object.
    const struct {
        const char* name;
        TzfPathWrap mode;
        Lines expected;
    } cases[] = {
        {"stretch", TzfPathWrap::zfPathStretch, {"FillPath (1,1,99,49)" + path, "DrawPath (1,1,99,49)" + path}},
        {"fit: smaller than the room, centred", TzfPathWrap::zfPathFit,
         {"FillPath (45,15,55,35)" + path, "DrawPath (45,15,55,35)" + path}},
        {"original: its own place moved by the inset", TzfPathWrap::zfPathOriginal,
         {"IntersectClipRect (0,0,100,50)", "FillPath (1,1,11,21)" + path, "DrawPath (1,1,11,21)" + path}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shape = scene.Add<TzfPath>(100, 50);
        shape->SetStrokeThickness(2);
        Triangle(*shape);
        shape->SetWrapMode(c.mode);
        EXPECT_EQ(Drawn(scene, *shape), c.expected);
        delete shape;
    }

    // Tiles: n = 100 / 10 = 10, m = 50 / 20 = 2.5 to the even 2; each step
    // adds twice the inset.
    auto* tiled = scene.Add<TzfPath>(100, 50);
    tiled->SetStrokeThickness(2);
    Triangle(*tiled);
    tiled->SetWrapMode(TzfPathWrap::zfPathTile);
    // Only the fills are collected, so one index stands for one tile and the outline calls do not
    // have to be counted.
    const Lines fills = scene.Paint(*tiled, {"FillPath"});
    // Both ends are included, giving 11 columns of 3 rows. A step is the path's size plus 2 * 1,
    // so the second row starts at 1 + 22 = 23 and the second column, at index 3, at 1 + 12 = 13.
    ASSERT_EQ(fills.size(), 11u * 3u);
    EXPECT_EQ(fills[0], "FillPath (1,1,11,21)" + path);
    EXPECT_EQ(fills[1], "FillPath (1,23,11,43)" + path);
    EXPECT_EQ(fills[3], "FillPath (13,1,23,21)" + path);
}

TEST(PathShape, EmptyPathDrawsOnlyTheDesignFrame)
{
    TShapeScene scene;
    auto* shape = scene.Add<TzfPath>(40, 40);
    // Without points there is no fill, no outline and not even a clip.
    EXPECT_TRUE(Drawn(scene, *shape).empty());
    scene.host.DesignTime = true;
    EXPECT_EQ(Drawn(scene, *shape), (Lines{"DrawRect (0.500,0.500,39.500,39.500) 0 0 15 1 0"}));
}

TEST(PathShape, HitTestAsksTheCanvasOnlyForARealPath)
{
    TShapeScene scene;
    auto* shape = scene.Add<TzfPath>(100, 50);
    EXPECT_TRUE(shape->pointInObject(50, 25)) << "no points: the rectangle";
    EXPECT_TRUE(scene.host.Recorder().Calls("PtInPath").empty());
    TzfPathData one;
    one.MoveTo(zfPoint(3, 3));
    shape->SetData(&one);
    EXPECT_TRUE(shape->pointInObject(50, 25)) << "one point: the rectangle";
    EXPECT_TRUE(scene.host.Recorder().Calls("PtInPath").empty());

    Triangle(*shape);
    shape->SetWrapMode(TzfPathWrap::zfPathFit); // the test maps onto the shape rectangle whatever the mode
    // The answer is ignored, because what matters is the question put to the canvas: the point,
    // the rectangle and the path.
    shape->pointInObject(50, 25);
    // The default stroke insets the rectangle by 0.5. Had fit been applied, the rectangle would
    // have been the 10 x 20 box in the middle.
    EXPECT_EQ(scene.host.Recorder().Calls("PtInPath"), (Lines{"PtInPath (50,25) (0.500,0.500,99.500,49.500) M 0,0 L 10,0 L 10,20 Z"}));

    // The PtInPath line from the previous step would still be in the log and fail the last check
    // if it were not cleared.
    scene.Log().clear();
    scene.host.DesignTime = true;
    EXPECT_TRUE(shape->pointInObject(99, 49)) << "in design mode the whole rectangle picks";
    EXPECT_TRUE(scene.host.Recorder().Calls("PtInPath").empty());
}

TEST(PathShape, DataChangesRepaint)
{
    TShapeScene scene;
    auto* shape = scene.Add<TzfPath>(100, 50);
    scene.host.UpdateRects.clear();
    // The change is made on the path data directly, not through the shape's own SetData, so a
    // repaint shows that the shape is told of changes to its data.
    shape->Data()->SetData(u"M 0 0 L 5 5");
    EXPECT_FALSE(scene.host.UpdateRects.empty());
    // Emptied again so that the second check sees only the repaint caused by the new wrap mode.
    scene.host.UpdateRects.clear();
    shape->SetWrapMode(TzfPathWrap::zfPathTile);
    EXPECT_FALSE(scene.host.UpdateRects.empty());
}
