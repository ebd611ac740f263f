// canvas_test.cpp - the abstract canvas: its three kinds, the back buffer
// (a DIB section under Wine, a pixel block natively), the paint state and
// its saved slots, and the operations built on a temporary path, checked
// through the recording canvas.
//
// [SECTION] Kinds and the back buffer
// [SECTION] Paint state
// [SECTION] Path operations

#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#ifdef _WIN32
#include "framework/win.h"
#endif

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Googletest builds a new fixture for each TEST_F, so FClasses exists before SetUp runs and is
// destroyed after the test body. The last test in this file uses plain TEST to stay outside this
// setup.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestClasses(); }
    TUseTestClasses FClasses;
};

// A target for the flush operations: a memory device context with a DIB
// section on Windows, a pixel surface natively.
class TFlushTarget {
public:
    // Both branches leave FBits on W * H zeroed pixels, top row first and without padding, so that
    // At can index either kind the same way.
    TFlushTarget(std::int32_t W, std::int32_t H) : FWidth(W)
    {
#ifdef _WIN32
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = W;
        // A negative height makes the DIB top-down. With a positive one, row 0 in memory would be
        // the bottom row and At would read the picture upside down.
        info.bmiHeader.biHeight = -H;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel every row is already a multiple of four bytes, so the stride is
        // exactly W pixels.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        FBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FDC = CreateCompatibleDC(nullptr);
        // The bitmap that was selected before is kept, because the destructor has to put it back.
        FOld = SelectObject(FDC, FBitmap);
        FBits = static_cast<TzfColor*>(bits);
        // Zero marks a pixel that no flush has touched; the tests compare against it outside the
        // copied area.
        for (std::int32_t i = 0; i < W * H; ++i) FBits[i] = 0;
#else
        FPixels.assign(static_cast<size_t>(W * H), 0u);
        // FSurface and FBits point into FPixels, so the vector must not change its size after
        // this.
        FSurface = {FPixels.data(), W, H};
        FBits = FPixels.data();
#endif
    }
    ~TFlushTarget()
    {
#ifdef _WIN32
        // The order matters: GDI does not delete a bitmap that is still selected into a device
        // context, so the old one goes back first and FBitmap is deleted last.
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
        DeleteObject(FBitmap);
#endif
    }
    TzfDC DC()
    {
#ifdef _WIN32
        GdiFlush();
        return FDC;
#else
        return &FSurface;
#endif
    }
    TzfColor At(std::int32_t X, std::int32_t Y)
    {
#ifdef _WIN32
        // GDI may hold drawing calls back in a batch. Reading the bits directly needs the flush
        // first, or the pixels could still be the old ones.
        GdiFlush();
#endif
        // There is no range check: X must lie in 0 to FWidth - 1 and Y within the height given to
        // the constructor.
        return FBits[Y * FWidth + X];
    }

private:
    std::int32_t FWidth;
    TzfColor* FBits = nullptr;
#ifdef _WIN32
    HBITMAP FBitmap = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOld = nullptr;
#else
    std::vector<TzfColor> FPixels;
    TzfPixelSurface FSurface;
#endif
};

// The stroked pieces of a path: each line entry of non-zero length as
// "x1,y1-x2,y2", from the point before it.
std::vector<std::string> StrokedSegments(const std::string& APathText)
{
    std::vector<std::string> segments;
    // The point where the pen stands, kept as text. In "M 0,0 L 10,0" the M entry sets it to
    // "0,0", and the L entry then yields "0,0-10,0".
    std::string from;
    size_t i = 0;
    while (i < APathText.size()) {
        const char kind = APathText[i];
        // Steps over the entry's letter and the space after it, so each entry is expected to carry
        // a point.
        i += 2;
        // The last entry has no space after it: find returns npos, min turns that into the text's
        // size, and the next i lies past the end and stops the loop.
        const size_t end = std::min(APathText.find(' ', i), APathText.size());
        const std::string point = APathText.substr(i, end - i);
        i = end + 1;
        // Points are compared as text, so a line whose two ends print alike counts as having no
        // length.
        if (kind == 'L' && point != from) segments.push_back(from + "-" + point);
        // Moves update the point too, so a gap between two figures never becomes a segment.
        from = point;
    }
    return segments;
}

// The path text of the single line that starts with APrefix.
std::string OnlyPath(const TRecordingCanvas& ACanvas, const std::string& APrefix, std::string* ARect = nullptr)
{
    const auto calls = ACanvas.Calls(APrefix);
    // The ASSERT macros return without a value and can't be used in a function that returns a
    // string, so a miss is recorded here and the empty list is handled by hand.
    EXPECT_EQ(calls.size(), 1u);
    if (calls.empty()) return {};
    // "FillPath (l,t,r,b) opacity entries"
    const std::string& line = calls[0];
    // In "FillPath (0,0,10,10) 0.5 M 0,0" the closing bracket is at 19, so the opacity starts at
    // 21, the space after it is at 24 and the path text starts at 25.
    const size_t rectStart = line.find('('), rectEnd = line.find(')');
    if (ARect) *ARect = line.substr(rectStart, rectEnd - rectStart + 1);
    const size_t opacityEnd = line.find(' ', rectEnd + 2);
    // An empty path leaves only the space after the opacity, and the substring from there is empty
    // as well.
    return opacityEnd == std::string::npos ? std::string() : line.substr(opacityEnd + 1);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Kinds and the back buffer

TEST_F(CanvasTest, ThreeKindsByConstructor)
{
    TRecordingCanvas own(8, 4);
    EXPECT_EQ(own.Width(), 8);
    EXPECT_EQ(own.Height(), 4);
    EXPECT_TRUE(own.Buffered());
    EXPECT_NE(own.BufferBits(), nullptr);
#ifdef _WIN32
    EXPECT_NE(own.BufferDC(), nullptr);
    EXPECT_NE(own.BufferHandle(), nullptr);
#endif
    // A new canvas starts with an opaque white solid fill, an opaque black stroke and a thickness
    // of 0.
    EXPECT_EQ(own.Fill()->Style(), TzfBrushStyle::zfBrushSolid);
    EXPECT_EQ(own.Fill()->Color(), 0xFFFFFFFFu);
    EXPECT_EQ(own.Stroke()->Color(), 0xFF000000u);
    EXPECT_EQ(own.StrokeThickness(), 0);

    // Declared before the canvas, so it is destroyed after it; the canvas refers to this very
    // object, as the address check shows.
    TzfBitmap bitmap(5, 3);
    TRecordingCanvas onBitmap(bitmap);
    EXPECT_EQ(onBitmap.Width(), 5);
    EXPECT_EQ(onBitmap.Bitmap(), &bitmap);
    EXPECT_EQ(onBitmap.BufferBits(), nullptr);

    // A printer canvas has no pixels of its own: the pixel operations pass.
    TRecordingCanvas printer(nullptr, 10, 10);
    EXPECT_FALSE(printer.Buffered());
    EXPECT_EQ(printer.BufferBits(), nullptr);
    printer.Clear(0xFFFFFFFFu);
    printer.ClearRect(zfRect(0, 0, 5, 5), 0xFFFFFFFFu);
    // A buffer of 10 x 10 would store 100 values from this address on. Without pixels nothing may
    // be written, so the single variable has to keep its value.
    TzfColor sentinel = 0x12345678u;
    printer.SaveToBits(&sentinel);
    EXPECT_EQ(sentinel, 0x12345678u);
    TMemoryStream stream;
    printer.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 0);

    EXPECT_NE(zfCreateCanvas(3, 3)->BufferBits(), nullptr);
}

TEST_F(CanvasTest, ResizeBufferOnlyForARealChange)
{
    TRecordingCanvas empty(0, 0); // equal to the initial size: no buffer
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.BufferBits(), nullptr);

    TRecordingCanvas canvas(5, 5);
    // A request for 0 is raised to 1 on each side, so there is still a buffer afterwards.
    canvas.ResizeBuffer(0, 0);
    EXPECT_EQ(canvas.Width(), 1);
    EXPECT_EQ(canvas.Height(), 1);
    EXPECT_NE(canvas.BufferBits(), nullptr);
    canvas.ResizeBuffer(0, 0); // the stored size is 1 x 1, so it is made again
    EXPECT_NE(canvas.BufferBits(), nullptr);
    canvas.ResizeBuffer(6, 2);
    canvas.Clear(0x11223344u);
    // SaveToBits fills width times height values, here 6 * 2 = 12; the caller provides the room.
    std::vector<TzfColor> copy(12);
    canvas.SaveToBits(copy.data());
    EXPECT_EQ(copy, std::vector<TzfColor>(12, 0x11223344u));

    // Beyond the limits: refused before anything is allocated, and the
    // canvas goes on without pixels.
    try {
        // The side is one past the limit. A try block is used because the message is checked as
        // well as the type.
        canvas.ResizeBuffer(kzfMaxBitmapSide + 1, 100000);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Can't allocate the DIB handle");
    }
    EXPECT_EQ(canvas.BufferBits(), nullptr);
    EXPECT_EQ(canvas.BufferDC(), nullptr);
    // Neither call may touch the missing buffer. The null target is acceptable here because there
    // is nothing to copy.
    canvas.ClearRect(zfRect(0, 0, 5, 5), 1);
    canvas.FlushBuffer(0, 0, nullptr);
}

TEST_F(CanvasTest, ClearRectStoresTheValueAsGiven)
{
    // The integers are the pixels expected to change, with r2 and b exclusive. A left edge of 1.9
    // starts at pixel 1, while right edges of 2.5 and 3.5 end at 2 and 4, as rounding halves to
    // even gives. Edges such as 1e30 don't fit an integer, so they must be limited before they are
    // converted.
    struct Case { const char* name; TzfRect r; int l, t, r2, b; };
    const Case cases[] = {
        {"clipped at the top left", zfRect(-5, -5, 2.5f, 2.5f), 0, 0, 2, 2},
        {"inside", zfRect(1.9f, 1, 3.5f, 3), 1, 1, 4, 3},
        {"NaN", zfRect(std::nanf(""), 0, 3, 3), 0, 0, 3, 3}, // a NaN left counts as far left
        {"past every edge", zfRect(-1e30f, -1e30f, 1e30f, 1e30f), 0, 0, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas(6, 4);
        canvas.Clear(0);
        canvas.ClearRect(c.r, 0x80FF0000u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool in = x >= c.l && x < c.r2 && y >= c.t && y < c.b;
                // With alpha 0x80 a premultiplied red would be stored as 0x80. The expected 0xFF
                // shows that ClearRect writes the value without converting it.
                EXPECT_EQ(canvas.BufferBits()[y * 6 + x], in ? 0x80FF0000u : 0u) << x << "," << y;
            }
    }
}

TEST_F(CanvasTest, FlushCopiesWholePixelsOfTheRectangle)
{
    TRecordingCanvas canvas(30, 10);
    // Every pixel holds its own index, 0 to 299, under full alpha, so a pixel copied from the
    // wrong place shows up and none equals the target's 0.
    for (int i = 0; i < 300; ++i) canvas.BufferBits()[i] = 0xFF000000u | static_cast<TzfColor>(i);
    TFlushTarget target(40, 20);
    canvas.FlushBufferRect(2, 3, target.DC(), zfRect(10.7f, 0, 20.2f, 5));
    // Columns 10 to 20 and rows 0 to 5 of the buffer, inclusive, at (2, 3).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // The position given to the flush is where the buffer's origin lands, not the
            // rectangle's corner. Buffer pixel (10, 0) therefore appears at (12, 3) with the value
            // 0xFF00000A.
            const int bx = x - 2, by = y - 3;
            const bool in = bx >= 10 && bx <= 20 && by >= 0 && by <= 5;
            EXPECT_EQ(target.At(x, y), in ? 0xFF000000u | static_cast<TzfColor>(by * 30 + bx) : 0u) << x << "," << y;
        }

    TFlushTarget whole(40, 20);
    canvas.FlushBuffer(5, 1, whole.DC());
    EXPECT_EQ(whole.At(5, 1), 0xFF000000u);
    // The last buffer pixel, (29, 9), lands at (5 + 29, 1 + 9) and has index 9 * 30 + 29 = 299.
    // Column 35 is the first one beyond it.
    EXPECT_EQ(whole.At(34, 10), 0xFF000000u | 299u);
    EXPECT_EQ(whole.At(35, 10), 0u);
    // Rectangles far outside, or NaN, copy nothing and stay safe.
    canvas.FlushBufferRect(0, 0, whole.DC(), zfRect(-1e30f, std::nanf(""), 1e30f, 1e30f));
}

TEST_F(CanvasTest, BufferIntoABitmapOrAStoredPicture)
{
    TRecordingCanvas canvas(2, 1);
    canvas.BufferBits()[0] = 0xFF0000FFu;
    // Half transparent, with a blue no greater than the alpha, so it can stand as a premultiplied
    // value; it has to survive both the assignment and the stored picture unchanged.
    canvas.BufferBits()[1] = 0x80000080u;
    TzfBitmap bitmap(7, 7);
    // The bitmap takes the canvas's size and gives up its own 7 x 7.
    bitmap.Assign(&canvas);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.GetPixels(0, 0), 0xFF0000FFu);
    EXPECT_EQ(bitmap.GetPixels(1, 0), 0x80000080u);

    TMemoryStream stream;
    canvas.SaveToStream(stream);
    EXPECT_EQ(TTestFilter::LastFormat, u"png");
    // Writing left the position at the end of the stream, so it has to go back before the picture
    // is read.
    stream.SetPosition(0);
    TzfBitmap picture(stream);
    EXPECT_EQ(picture.GetPixels(1, 0), 0x80000080u);

    TzfFont font;
    EXPECT_THROW(font.Assign(&canvas), EConvertError);
}

// ---------------------------------------------------------------- [SECTION] Paint state

TEST_F(CanvasTest, StrokeDashPatterns)
{
    using D = TzfStrokeDash;
    struct Case { const char* name; D style; std::vector<float> dash; };
    const Case cases[] = {
        {"dash", D::zfDashDash, {3, 1}},
        {"dot", D::zfDashDot, {1, 1}},
        {"dash dot", D::zfDashDashDot, {3, 1, 1, 1}},
        {"dash dot dot", D::zfDashDashDotDot, {3, 1, 1, 1, 1, 1}},
        {"solid", D::zfDashSolid, {}},
        {"out of range", static_cast<D>(17), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas(1, 1);
        // A pattern and an offset are set first, so that a style which failed to replace them
        // would leave {7, 7} or 2 behind.
        canvas.SetCustomDash({7, 7}, 2);
        canvas.SetStrokeDash(c.style);
        EXPECT_EQ(canvas.Dash(), c.dash);
        EXPECT_EQ(canvas.DashOffset(), 0);
    }
    TRecordingCanvas canvas(1, 1);
    canvas.SetStrokeDash(D::zfDashDot);
    // This also switches the style to custom. The later request for dots is thus a real change and
    // rebuilds {1, 1}, although dots were the last named style.
    canvas.SetCustomDash({5, 2}, 1);
    EXPECT_EQ(canvas.StrokeDash(), D::zfDashCustom);
    canvas.SetStrokeDash(D::zfDashCustom); // keeps the pattern
    EXPECT_EQ(canvas.Dash(), (std::vector<float>{5, 2}));
    EXPECT_EQ(canvas.DashOffset(), 1);
    canvas.SetStrokeDash(D::zfDashDot); // after a custom pattern, built again
    EXPECT_EQ(canvas.Dash(), (std::vector<float>{1, 1}));
}

TEST_F(CanvasTest, SavedStatesComeBackAndFreeTheirSlot)
{
    TRecordingCanvas canvas(4, 4);
    TzfMatrix moved = IdentityMatrix;
    moved.m31 = 10;
    canvas.SetMatrix(moved);
    canvas.Fill()->SetSolidColor(0xFF112233u);
    canvas.SetStrokeThickness(2);
    canvas.SetStrokeDash(TzfStrokeDash::zfDashDash);
    canvas.Font()->SetFamily(u"Tahoma");
    // The same state is saved twice without a restore between, so each save needs its own number
    // and its own slot.
    const std::uint32_t first = canvas.SaveCanvas();
    const std::uint32_t second = canvas.SaveCanvas();
    EXPECT_NE(first, second);
    EXPECT_EQ(canvas.SaveData().size(), 2u);

    canvas.SetMatrix(IdentityMatrix);
    canvas.Fill()->SetSolidColor(0xFF000000u);
    canvas.Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    canvas.SetStrokeThickness(9);
    canvas.SetStrokeCap(TzfStrokeCap::zfCapRound);
    canvas.SetStrokeDash(TzfStrokeDash::zfDashDot);
    canvas.Font()->SetFamily(u"Arial");
    // The older state is restored while the newer one stays saved: states are found by their
    // number and need not come back in reverse order.
    canvas.RestoreCanvas(first);
    EXPECT_EQ(canvas.Matrix().m31, 10);
    EXPECT_EQ(canvas.Fill()->Color(), 0xFF112233u);
    // The stroke style and the cap were never set before the save, so these two checks expect the
    // defaults to come back.
    EXPECT_EQ(canvas.Stroke()->Style(), TzfBrushStyle::zfBrushSolid);
    EXPECT_EQ(canvas.StrokeThickness(), 2);
    EXPECT_EQ(canvas.StrokeCap(), TzfStrokeCap::zfCapFlat);
    EXPECT_EQ(canvas.Dash(), (std::vector<float>{3, 1}));
    EXPECT_EQ(canvas.Font()->Family(), u"Tahoma");
    EXPECT_EQ(canvas.Calls("FontChanged").size(), 3u); // Tahoma, Arial, and back

    // The freed slot is taken again; a state that is not saved (or is
    // restored twice) changes nothing.
    canvas.SaveCanvas();
    // Still two: the state saved second and the new one, which took the slot freed by the first
    // restore.
    EXPECT_EQ(canvas.SaveData().size(), 2u);
    canvas.SetStrokeThickness(5);
    // The new state in the reused slot has thickness 2. Staying at 5 shows that the old number no
    // longer matches that slot.
    canvas.RestoreCanvas(first);
    canvas.RestoreCanvas(12345);
    EXPECT_EQ(canvas.StrokeThickness(), 5);
}

TEST_F(CanvasTest, StateSaverRestoresOnEveryWayOut)
{
    TRecordingCanvas canvas(4, 4);
    canvas.SetStrokeThickness(1);
    try {
        // The saver lives inside the try block, so unwinding destroys it and restores the state
        // before the handler runs: 1, then 8, then 1 again.
        TzfCanvasStateSaver saver(canvas);
        canvas.SetStrokeThickness(8);
        throw Exception(u"painting failed");
    } catch (const Exception&) {
    }
    EXPECT_EQ(canvas.StrokeThickness(), 1);
    EXPECT_EQ(canvas.Calls("RestoreCanvas").size(), 1u);
}

TEST_F(CanvasTest, TextSizesComeFromMeasureText)
{
    TRecordingCanvas canvas(4, 4);
    EXPECT_EQ(canvas.TextWidth(u"abc"), 21);
    EXPECT_EQ(canvas.TextHeight(u"abc"), 12);
    EXPECT_EQ(canvas.TextWidth(u""), 0);
    // The order and the rectangles count too: a width is measured in a box 20 high, a height in
    // one of 10000 x 10000.
    EXPECT_EQ(canvas.Calls("MeasureText"),
              (std::vector<std::string>{
                  "MeasureText (0,0,10000,20) (0,0,10000,20) abc false zfTextAlignNear zfTextAlignCenter",
                  "MeasureText (0,0,10000,10000) (0,0,10000,10000) abc false zfTextAlignNear zfTextAlignCenter",
                  "MeasureText (0,0,10000,20) (0,0,10000,20)  false zfTextAlignNear zfTextAlignCenter"}));
}

// ---------------------------------------------------------------- [SECTION] Path operations

TEST_F(CanvasTest, PolygonsBecomePaths)
{
    // A marker in the point list that ends the current figure. It is not a corner, and the
    // expected rectangles don't include it.
    const TzfPoint X = ClosePolygon;
    struct Case { const char* name; bool fill; TzfPolygon points; const char* path; const char* rect; };
    const Case cases[] = {
        {"closed triangle filled", true, {{0, 0}, {10, 0}, {10, 10}, X}, "M 0,0 L 10,0 L 10,10 Z", "(0,0,10,10)"},
        {"open triangle filled keeps its last point", true, {{0, 0}, {10, 0}, {10, 10}}, "M 0,0 L 10,0 L 10,10 Z", "(0,0,10,10)"},
        {"open triangle stroked open", false, {{0, 0}, {10, 0}, {10, 10}}, "M 0,0 L 10,0 L 10,10", "(0,0,10,10)"},
        {"closed triangle stroked closed", false, {{0, 0}, {10, 0}, {10, 10}, X}, "M 0,0 L 10,0 L 10,10 Z", "(0,0,10,10)"},
        {"a point after a close starts a figure", false, {{0, 0}, {5, 0}, {5, 5}, X, {20, 20}, {30, 20}},
         "M 0,0 L 5,0 L 5,5 Z M 20,20 L 30,20", "(0,0,30,20)"},
        {"nothing", true, {}, "", "(0,0,0,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas(1, 1);
        std::string rect;
        // Filling closes a figure that was left open, while drawing keeps it open; the same three
        // points therefore end in Z only when filled.
        if (c.fill) canvas.FillPolygon(c.points, 0.5f);
        else canvas.DrawPolygon(c.points, 0.5f);
        EXPECT_EQ(OnlyPath(canvas, c.fill ? "FillPath" : "DrawPath", &rect), c.path);
        EXPECT_EQ(rect, c.rect);
        // The spaces on both sides make the search match the whole opacity field and not part of
        // another number.
        EXPECT_NE(canvas.Calls(c.fill ? "FillPath" : "DrawPath")[0].find(" " + Num(0.5f) + " "), std::string::npos);
    }
}

TEST_F(CanvasTest, ArcsAreDrawnWhereTheyLie)
{
    TRecordingCanvas canvas(1, 1);
    canvas.FillArc(zfPoint(0, 0), zfPoint(10, 5), 0, 360, 1);
    canvas.DrawArc(zfPoint(0, 0), zfPoint(10, 5), 0, 90, 1);
    canvas.FillArc(zfPoint(3, 3), zfPoint(10, 5), 45, 0, 1);
    const auto fills = canvas.Calls("FillPath");
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(fills.size(), 2u);
    for (const auto& [line, sweep, prefix] : {std::tuple{fills[0], 360.0f, "FillPath"},
                                              std::tuple{canvas.Calls("DrawPath")[0], 90.0f, "DrawPath"}}) {
        SCOPED_TRACE(prefix);
        TzfPathData expected;
        // The expected path is built from the same centre, radii and angles. Comparing the
        // recorded rectangle with its bounds shows that the arc is passed on without being moved
        // or scaled.
        expected.AddArc(zfPoint(0, 0), zfPoint(10, 5), 0, sweep);
        EXPECT_EQ(line, std::string(prefix) + " " + Rc(expected.GetBounds()) + " 1 " + PathText(expected));
    }
    EXPECT_EQ(fills[1], "FillPath (0,0,0,0) 1 "); // a sweep of 0: an empty path
}

TEST_F(CanvasTest, RectSidesStrokeOnlyTheChosenSides)
{
    using S = TzfSide;
    const TzfRect r = zfRect(0, 0, 10, 5);
    struct Case { const char* name; TzfSides sides; std::vector<std::string> segments; };
    // The segments run clockwise from the top left corner: top to the right, right side down,
    // bottom to the left, left side up. That is why the left side reads "0,5-0,0", and why the
    // order in which the sides are listed has no effect.
    const Case cases[] = {
        {"top only", {S::zfSideTop}, {"0,0-10,0"}},
        {"left only", {S::zfSideLeft}, {"0,5-0,0"}},
        {"right only", {S::zfSideRight}, {"10,0-10,5"}},
        {"top and bottom", {S::zfSideTop, S::zfSideBottom}, {"0,0-10,0", "10,5-0,5"}},
        {"all four", {S::zfSideTop, S::zfSideLeft, S::zfSideBottom, S::zfSideRight},
         {"0,0-10,0", "10,0-10,5", "10,5-0,5", "0,5-0,0"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas(1, 1);
        // With zero radii and no corners chosen, only straight sides can add length.
        canvas.DrawRectSides(r, 0, 0, {}, 1, c.sides, TzfCornerType::zfCornerRound);
        std::string rect;
        EXPECT_EQ(StrokedSegments(OnlyPath(canvas, "DrawPath", &rect)), c.segments);
        EXPECT_EQ(rect, Rc(r)); // the path spans R, so nothing is scaled
    }
}

TEST_F(CanvasTest, RectSidesWithEveryCornerFollowTheRectangleOutline)
{
    const TzfCorners all{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight, TzfCorner::zfCornerBottomLeft,
                         TzfCorner::zfCornerBottomRight};
    const TzfSides sides{TzfSide::zfSideTop, TzfSide::zfSideLeft, TzfSide::zfSideBottom, TzfSide::zfSideRight};
    for (TzfCornerType type : {TzfCornerType::zfCornerRound, TzfCornerType::zfCornerBevel,
                               TzfCornerType::zfCornerInnerRound, TzfCornerType::zfCornerInnerLine}) {
        SCOPED_TRACE(static_cast<int>(type));
        TRecordingCanvas canvas(1, 1);
        const TzfRect r = zfRect(2, 4, 42, 24);
        // The horizontal radius of 30 is more than half the width of 40, so this also checks that
        // both ways of building the shape treat an oversized radius alike.
        canvas.DrawRectSides(r, 30, 6, all, 1, sides, type);
        TzfPathData outline;
        outline.AddRectangle(r, 30, 6, all, type);
        // The outline closes with a line back to its start, not a close.
        std::string expected = PathText(outline);
        // The next step cuts off the last character, which is right only if the outline really
        // ends in a close.
        ASSERT_EQ(expected.substr(expected.size() - 2), " Z");
        // Only the Z is removed and the space before it stays. The start point is the left edge,
        // 2, and the top edge plus the vertical radius, 4 + 6 = 10.
        expected = expected.substr(0, expected.size() - 1) + "L 2,10";
        EXPECT_EQ(OnlyPath(canvas, "DrawPath"), expected);
    }
}

TEST_F(CanvasTest, TemporaryPathsAreFreedWhenDrawingFails)
{
    // LeakSanitizer in the native tree reports a path left behind.
    TRecordingCanvas canvas(1, 1);
    // Makes the recording canvas throw from its path calls, while the temporary path of the
    // operation still exists.
    canvas.FailPaths = true;
    const TzfPolygon triangle{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_THROW(canvas.FillPolygon(triangle, 1), Exception);
    EXPECT_THROW(canvas.DrawPolygon(triangle, 1), Exception);
    EXPECT_THROW(canvas.FillArc(zfPoint(0, 0), zfPoint(5, 5), 0, 90, 1), Exception);
    EXPECT_THROW(canvas.DrawArc(zfPoint(0, 0), zfPoint(5, 5), 0, 90, 1), Exception);
    EXPECT_THROW(canvas.DrawRectSides(zfRect(0, 0, 5, 5), 1, 1, {}, 1, {TzfSide::zfSideTop}, TzfCornerType::zfCornerRound),
                 Exception);
    // Two fills and three strokes: each call is recorded before it throws, which shows that every
    // operation got as far as handing over its path.
    EXPECT_EQ(canvas.Calls("FillPath").size() + canvas.Calls("DrawPath").size(), 5u);
}

TEST(CanvasWithoutBackEnd, CreationFailsCleanly)
{
    // The checks below mean something only while no canvas class is registered, so a class left
    // over from an earlier test stops this one at once.
    ASSERT_EQ(DefaultCanvasClass, nullptr);
    EXPECT_THROW(zfCreateCanvas(10, 10), EzfNoClass);
    EXPECT_THROW(zfCreatePrinterCanvas(nullptr, 10, 10), EzfNoClass);
}
