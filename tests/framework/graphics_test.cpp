// graphics_test.cpp - the framework's raster images: colours, bitmap rows,
// sizes and pixel formats, the canvas's fill and nearest-neighbour stretch
// with transparent colours, copies, and the picture that holds a graphic.
//
// [SECTION] Colours
// [SECTION] Rows, sizes and formats
// [SECTION] The canvas
// [SECTION] Copies

#include "tests/framework/test_graphic.h"

#include "framework/class_registry.h"
#include "framework/graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using TPixels = std::vector<std::uint32_t>;

// The class registry belongs to the process, while gtest builds a new fixture object for each
// test, so the setup has to tolerate being run many times.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static flag outlives the fixture objects. The first test registers the classes and
        // freezes the registry, and later tests return before touching it again.
        static bool done = false;
        if (done) return;
        done = true;
        RegisterFrameworkClasses(ClassRegistry());
        ClassRegistry().Freeze();
    }
};

// Builds a 32-bit device-independent bitmap. The pixel values are listed row by row from the top,
// so a W of 2 and an H of 2 take { top left, top right, bottom left, bottom right }.
std::unique_ptr<TBitmap> Bitmap32(std::int32_t W, std::int32_t H, const TPixels& APixels)
{
    return MakeFrameworkBitmap(TPixelFormat::pf32bit, TBitmapHandleType::bmDIB, W, H, APixels);
}

// Runs the call and hands back its exception text. A call that returns normally gives "no
// exception", so a refusal that did not happen shows up as a readable text mismatch. Only the
// framework's Exception and its descendants are caught here.
std::string MessageOf(const std::function<void()>& ACall)
{
    try {
        ACall();
    } catch (const Exception& e) {
        return e.what();
    }
    return "no exception";
}

// Pixel values, 0xAARRGGBB.
constexpr std::uint32_t P = 0x11223344u, Q = 0xFF556677u, R = 0x80402010u, S = 0x01010101u;
// Red sits in bits 16 to 23 here, but in the low byte of a TColor. So clRed, 0x0000FF, corresponds
// to kRed, 0xFFFF0000, once the bytes are swapped and the alpha is set.
constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kMagenta = 0xFFFF00FFu;

} // namespace

// ---------------------------------------------------------------- [SECTION] Colours

TEST_F(GraphicsTest, PlainColoursPassAndSystemColoursAskThePlatform)
{
    struct Case {
        const char* name;
        TColor in, out;
    };
    // clNone and clDefault lie above 0xFFFFFF and still come back unchanged, so a caller cannot
    // take every result of ColorToRGB for an RGB value.
    const Case cases[] = {
        { "black", clBlack, 0 },
        { "red in the low byte", clRed, 0xFF },
        { "fuchsia", clFuchsia, 0xFF00FF },
        { "white", clWhite, 0xFFFFFF },
        { "none", clNone, 0x1FFFFFFF },
        { "default", clDefault, 0x20000000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorToRGB(c.in), c.out);
    }
#ifdef _WIN32
    // The button colour depends on the desktop's settings, so the test checks the range of the
    // answer and not an exact value. Elsewhere there is no desktop to ask and the answer is -1.
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_GE(face, 0);
    EXPECT_LE(face, 0xFFFFFF);
#else
    EXPECT_EQ(ColorToRGB(clBtnFace), -1);
#endif
}

// ---------------------------------------------------------------- [SECTION] Rows, sizes and formats

TEST_F(GraphicsTest, RowsAreTopFirstAndPacked)
{
    // A default-constructed bitmap has no pixels, which the last check of this test relies on.
    TBitmap fresh;
    EXPECT_TRUE(fresh.Empty());
    EXPECT_EQ(fresh.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_EQ(fresh.HandleType(), TBitmapHandleType::bmDDB);

    struct Case {
        const char* name;
        TPixelFormat format;
        std::int32_t bytes;
    };
    const Case cases[] = { { "24-bit", TPixelFormat::pf24bit, 3 }, { "32-bit", TPixelFormat::pf32bit, 4 },
        { "device", TPixelFormat::pfDevice, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeFrameworkBitmap(c.format, TBitmapHandleType::bmDIB, 3, 2, { 1, 2, 3, 4, 5, 6 });
        EXPECT_EQ(b->BytesPerPixel(), c.bytes);
        // Rows have no padding: three 24-bit pixels take 9 bytes, where a Windows DIB row would be
        // rounded up to 12. Code that exchanges rows with Windows has to allow for the difference.
        EXPECT_EQ(b->ScanLine(1) - b->ScanLine(0), 3 * c.bytes);
        EXPECT_EQ(b->ScanLine(0)[0], 1); // top row first
        // The low byte of a pixel value is stored first, so the byte at offset 2 * 3 = 6 (24-bit)
        // or 2 * 4 = 8 (32-bit) is the blue of the third pixel.
        EXPECT_EQ(b->ScanLine(1)[2 * c.bytes], 6); // last pixel of the bottom row
        // With a height of 2 the valid rows are 0 and 1, so these are the nearest indexes outside
        // on both sides.
        for (std::int32_t row : { -1, 2 })
            EXPECT_EQ(MessageOf([&] { b->ScanLine(row); }), "Scan line index out of range");
    }
    // Without pixels even row 0 does not exist.
    EXPECT_THROW(fresh.ScanLine(0), EInvalidGraphicOperation);
}

TEST_F(GraphicsTest, SizesKeepSharedPixelsAndRefuseHugeOnes)
{
    auto b = Bitmap32(2, 2, { P, Q, R, S });
    int changes = 0;
    b->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    // Setting the size it already has is not a change, so OnChange stays silent.
    b->SetSize(2, 2);
    EXPECT_EQ(changes, 0);
    // From 2 x 2 to 3 x 1, pixels keep their column and row: P and Q stay in the top row, the new
    // third column is zero, and R and S go with the lower row.
    b->SetSize(3, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { P, Q, 0 }));

    struct Huge {
        const char* name;
        std::int32_t w, h;
    };
    // 20000 x 20000 makes 400 million pixels, or 1.6 billion bytes at four bytes each. The refusal
    // must come before the old pixels are given up, since the bitmap has to stay the 3 x 1 it was.
    const Huge huge[] = { { "wide", kMaxBitmapSide + 1, 1 }, { "too many pixels", 20000, 20000 } };
    for (const auto& c : huge) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(b->SetSize(c.w, c.h), EOutOfMemory);
        EXPECT_EQ(FrameworkPixels(*b), (TPixels { P, Q, 0 }));
    }
    // A negative side counts as zero and raises nothing. The bitmap just becomes empty.
    b->SetSize(-4, 2);
    EXPECT_EQ(b->Width(), 0);
    EXPECT_TRUE(b->Empty());
}

TEST_F(GraphicsTest, PixelFormatConvertsPixelsAndDeviceIndependentFormatsMakeADIB)
{
    auto b = Bitmap32(2, 1, { 0x80112233u, 0x00445566u });
    // Going through 24 bits loses the alpha for good: 0x80112233 becomes 0x112233, and the way
    // back can only make it opaque, 0xFF112233, not 0x80 again.
    b->SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { 0x112233u, 0x445566u }));
    b->SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { 0xFF112233u, 0xFF445566u })); // had no alpha: opaque

    // The handle type changes by itself, leaving format and pixels alone.
    b->SetHandleType(TBitmapHandleType::bmDDB);
    EXPECT_EQ(b->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { 0xFF112233u, 0xFF445566u }));
    // The format is already pf32bit, yet the call must still turn the bitmap into a DIB. An early
    // return for an equal format would break this.
    b->SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(b->HandleType(), TBitmapHandleType::bmDIB);

    // A device bitmap also has four bytes per pixel, so its alpha byte, 0x80 in R, survives and is
    // not forced to 0xFF as it is when coming from 24 bits.
    auto device = MakeFrameworkBitmap(TPixelFormat::pfDevice, TBitmapHandleType::bmDDB, 1, 1, { R });
    device->SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(FrameworkPixels(*device), (TPixels { R })); // the same four bytes
}

// ---------------------------------------------------------------- [SECTION] The canvas

TEST_F(GraphicsTest, FillRectClipsAndPaintsOpaque)
{
    auto b = Bitmap32(3, 2, { 0, 0, 0, 0, 0, 0 });
    int changes = 0;
    b->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    b->Canvas()->Brush()->SetColor(clRed);
    // Right and bottom are exclusive. Clipped to the 3 x 2 bitmap, the rectangle leaves columns 0
    // and 1 of row 1. OnChange fires once for the whole fill, not once per pixel.
    b->Canvas()->FillRect(Rect(-5, 1, 2, 9));
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { 0, 0, 0, kRed, kRed, 0 }));
    EXPECT_EQ(changes, 1);

    b->Canvas()->Brush()->SetColor(clNone); // no RGB value: nothing
    b->Canvas()->FillRect(Rect(0, 0, 3, 2));
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { 0, 0, 0, kRed, kRed, 0 }));

    auto rgb = MakeFrameworkBitmap(TPixelFormat::pf24bit, TBitmapHandleType::bmDIB, 2, 1, { 0, 0 });
    rgb->Canvas()->Brush()->SetColor(clBlue);
    // Covers column 1 alone. A 24-bit row has no alpha byte, so the blue reads back as 0x0000FF
    // and not as kBlue.
    rgb->Canvas()->FillRect(Rect(1, 0, 2, 1));
    EXPECT_EQ(FrameworkPixels(*rgb), (TPixels { 0, 0x0000FFu }));
}

TEST_F(GraphicsTest, StretchDrawTakesThePixelUnderEachCentre)
{
    struct Case {
        const char* name;
        std::int32_t sw;
        TPixels source;
        TRect r;
        TPixels expected;
    };
    // Targets are 4 x 2 of S; sources one row high.
    const Case cases[] = {
        { "double size", 2, { P, Q }, Rect(0, 0, 4, 2), { P, P, Q, Q, P, P, Q, Q } },
        { "same size, moved", 2, { P, Q }, Rect(1, 1, 3, 2), { S, S, S, S, S, P, Q, S } },
        { "half outside on the left", 2, { P, Q }, Rect(-2, 0, 2, 1), { Q, Q, S, S, S, S, S, S } },
        { "half size", 4, { P, Q, R, S }, Rect(0, 0, 2, 1), { Q, S, S, S, S, S, S, S } },
        { "no width", 2, { P, Q }, Rect(2, 0, 2, 2), { S, S, S, S, S, S, S, S } },
        { "right before left", 2, { P, Q }, Rect(3, 0, 1, 2), { S, S, S, S, S, S, S, S } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Bitmap32(c.sw, 1, c.source);
        auto target = Bitmap32(4, 2, TPixels(8, S));
        target->Canvas()->StretchDraw(c.r, source.get());
        EXPECT_EQ(FrameworkPixels(*target), c.expected);
    }
}

TEST_F(GraphicsTest, StretchDrawBetweenFormats)
{
    auto rgb = MakeFrameworkBitmap(TPixelFormat::pf24bit, TBitmapHandleType::bmDIB, 1, 1, { 0x112233u });
    auto target = Bitmap32(1, 1, { 0 });
    target->Canvas()->StretchDraw(Rect(0, 0, 1, 1), rgb.get());
    EXPECT_EQ(FrameworkPixels(*target), (TPixels { 0xFF112233u })); // 24-bit arrives opaque

    // The pixel is copied and not blended: the half-transparent R replaces the opaque pixel drawn
    // before it.
    auto alpha = Bitmap32(1, 1, { R });
    target->Canvas()->StretchDraw(Rect(0, 0, 1, 1), alpha.get());
    EXPECT_EQ(FrameworkPixels(*target), (TPixels { R })); // alpha kept

    // In the other direction the alpha byte is dropped, and 0x80402010 arrives as 0x402010.
    rgb->Canvas()->StretchDraw(Rect(0, 0, 1, 1), alpha.get());
    EXPECT_EQ(FrameworkPixels(*rgb), (TPixels { R & 0xFFFFFFu }));
}

TEST_F(GraphicsTest, TransparentColourIsLeftUndrawn)
{
    struct Case {
        const char* name;
        TPixels source;
        bool transparent;
        TColor key;
        TPixels expected;
    };
    // Fuchsia reads the same in both byte orders, so it could not reveal a missing swap of red and
    // blue; the red case does. The low 24 bits of clNone are 0xFFFFFF, so merely masking it would
    // make white transparent, which the last case rules out.
    const Case cases[] = {
        { "fuchsia key", { kMagenta, kGreen }, true, clFuchsia, { S, kGreen } },
        { "the key at any alpha", { 0x00FF00FFu, kGreen }, true, clFuchsia, { S, kGreen } },
        // TColor has red in the low byte, the row blue: red keys red.
        { "red keys red, not blue", { kRed, kBlue }, true, clRed, { S, kBlue } },
        { "not transparent", { kMagenta, kGreen }, false, clFuchsia, { kMagenta, kGreen } },
        { "clNone keys nothing, white included", { 0xFFFFFFFFu, kGreen }, true, clNone, { 0xFFFFFFFFu, kGreen } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Bitmap32(2, 1, c.source);
        // The flag decides whether the key is used at all. With it off, a pixel of the key's
        // colour is drawn like the others.
        source->SetTransparent(c.transparent);
        source->SetTransparentColor(c.key);
        auto target = Bitmap32(2, 1, { S, S });
        target->Canvas()->StretchDraw(Rect(0, 0, 2, 1), source.get());
        EXPECT_EQ(FrameworkPixels(*target), c.expected);
    }

    // Without a colour of its own, the bottom-left pixel's colour.
    auto automatic = Bitmap32(2, 2, { kGreen, kGreen, 0xFF112233u, kGreen });
    EXPECT_EQ(automatic->TransparentMode(), TTransparentMode::tmAuto);
    // The bottom-left pixel is 0xFF112233. As a TColor its red, 0x11, moves to the low byte, which
    // gives 0x332211.
    EXPECT_EQ(automatic->TransparentColor(), 0x332211);
    automatic->SetTransparent(true);
    // TransparentPixel answers in the byte order of the rows and without alpha, ready for
    // comparing with pixels, so it gives 0x112233 and not 0x332211.
    EXPECT_EQ(automatic->TransparentPixel(), std::optional<std::uint32_t>(0x112233u));
    // Setting a colour also switches the mode from automatic to fixed. clRed, 0x0000FF, becomes
    // 0xFF0000 in row order.
    automatic->SetTransparentColor(clRed);
    EXPECT_EQ(automatic->TransparentMode(), TTransparentMode::tmFixed);
    EXPECT_EQ(automatic->TransparentPixel(), std::optional<std::uint32_t>(0xFF0000u));
}

TEST_F(GraphicsTest, StretchDrawOntoItselfReadsTheOldPixels)
{
    auto b = Bitmap32(3, 1, { P, Q, R });
    // Shifts the row right by one, with column 3 clipped away. Copying in place from left to right
    // would read back the P just written to column 1 and give P, P, P.
    b->Canvas()->StretchDraw(Rect(1, 0, 4, 1), b.get());
    EXPECT_EQ(FrameworkPixels(*b), (TPixels { P, P, Q }));
}

TEST_F(GraphicsTest, StretchDrawOfOtherGraphics)
{
    auto target = Bitmap32(4, 1, { 0, 0, 0, 0 });
    // A graphic that is not a bitmap paints itself into the rectangle. This one fills the left
    // half, so 2 of the 4 columns turn red.
    TTestHalfGraphic half(1, 1, clRed);
    target->Canvas()->StretchDraw(Rect(0, 0, 4, 1), &half);
    EXPECT_EQ(FrameworkPixels(*target), (TPixels { kRed, kRed, 0, 0 }));

    // A graphic without width and a null graphic both draw nothing and raise nothing, so no blue
    // may appear.
    TTestHalfGraphic empty(0, 5, clBlue);
    target->Canvas()->StretchDraw(Rect(0, 0, 4, 1), &empty);
    target->Canvas()->StretchDraw(Rect(0, 0, 4, 1), nullptr);
    EXPECT_EQ(FrameworkPixels(*target), (TPixels { kRed, kRed, 0, 0 }));
}

// ---------------------------------------------------------------- [SECTION] Copies

TEST_F(GraphicsTest, BitmapCopiesCarryEverything)
{
    // Setting a pixel format can turn a bitmap into a DIB, so pairing 24-bit with bmDDB shows
    // whether a copy restores the handle type too.
    auto source = MakeFrameworkBitmap(TPixelFormat::pf24bit, TBitmapHandleType::bmDDB, 2, 1, { 0x112233u, 0x445566u });
    source->SetTransparent(true);
    source->SetTransparentColor(clLime);

    TBitmap copy;
    int changes = 0;
    copy.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    copy.Assign(source.get());
    // Several properties and the pixels are copied, but listeners hear of it once.
    EXPECT_EQ(changes, 1);
    const std::unique_ptr<TGraphic> cloned = source->Clone();
    // Clone returns a TGraphic, so the cast checks that the clone really is a TBitmap. It gives
    // null if not, hence the assertion before use.
    for (const TBitmap* b : { static_cast<const TBitmap*>(&copy), dynamic_cast<const TBitmap*>(cloned.get()) }) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(b->HandleType(), TBitmapHandleType::bmDDB);
        EXPECT_TRUE(b->Transparent());
        EXPECT_EQ(b->TransparentColor(), clLime);
        EXPECT_EQ(FrameworkPixels(*b), (TPixels { 0x112233u, 0x445566u }));
    }

    // Assigning null empties the bitmap instead of raising an exception.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

TEST_F(GraphicsTest, PictureKeepsACopyAndPassesChangesOn)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);

    auto original = Bitmap32(2, 1, { P, Q });
    picture.SetGraphic(original.get());
    EXPECT_EQ(changes, 1);
    // The picture holds its own copy, so resizing the original afterwards must not reach it: it
    // stays 2 x 1.
    original->SetSize(5, 5);
    ASSERT_NE(picture.Graphic(), original.get());
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 1);

    // Bitmap() gives the held object itself and not a copy, so resizing it changes the picture and
    // fires the picture's OnChange.
    TBitmap* held = picture.Bitmap();
    EXPECT_EQ(held, picture.Graphic());
    held->SetSize(3, 1);
    EXPECT_EQ(changes, 2);

    TTestHalfGraphic half(4, 4, clRed);
    picture.Assign(&half);
    EXPECT_EQ(picture.Width(), 4);
    // Bitmap() is more than a getter: asked while another kind of graphic is held, it replaces
    // that graphic, and the 4 x 4 content is gone.
    TBitmap* replaced = picture.Bitmap(); // not a bitmap: an empty one instead
    EXPECT_TRUE(replaced->Empty());

    TPicture other;
    other.SetGraphic(original.get());
    picture.Assign(&other);
    // The width is 5 because the original had grown to 5 x 5 before this second copy was taken.
    // Each picture ends up with its own graphic.
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_NE(picture.Graphic(), other.Graphic());

    TBitmap into;
    into.Assign(&picture); // the picture hands over its bitmap
    EXPECT_EQ(into.Width(), 5);

    picture.Assign(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST_F(GraphicsTest, UnrelatedClassesAreRefused)
{
    TPicture picture;
    TPicture withHalf;
    TTestHalfGraphic half(1, 1, clRed);
    withHalf.SetGraphic(&half);
    TBitmap bitmap;
    TFont font;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // The message names the source first and the target second. An empty picture has no bitmap to
    // give, and one holding another graphic is refused as well: unlike Bitmap(), Assign puts no
    // empty bitmap in its place.
    const Case cases[] = {
        { "picture into font", [&] { font.Assign(&picture); }, "Cannot assign a TPicture to a TFont" },
        { "font into picture", [&] { picture.Assign(&font); }, "Cannot assign a TFont to a TPicture" },
        { "font into bitmap", [&] { bitmap.Assign(&font); }, "Cannot assign a TFont to a TBitmap" },
        { "empty picture into bitmap", [&] { bitmap.Assign(&picture); }, "Cannot assign a TPicture to a TBitmap" },
        { "picture of another graphic into bitmap", [&] { bitmap.Assign(&withHalf); },
            "Cannot assign a TPicture to a TBitmap" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf(c.call), c.message);
    }
}
