// framework_image_test.cpp - bitmaps and canvases to and from the
// framework's raster images: 32-bit pixels copied as they are, 24-bit ones
// made opaque, transparent colours, other graphics drawn over the magenta
// key and made opaque, pictures both ways, and the pairs that are refused.
//
// [SECTION] From framework bitmaps
// [SECTION] Other graphics
// [SECTION] Pictures and the way back

#include "tests/framework/test_graphic.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using TPixels = std::vector<std::uint32_t>;

class FrameworkImageTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestClasses(); }
    // Constructed with the fixture, so it is in place before SetUp and lasts beyond the test body.
    TUseTestClasses FClasses;
};

// Lists row after row from the top, so pixel (x, y) is entry y * Width + x. MakeZfBitmap reads its
// list in the same order, which lets expected values be written as they look.
TPixels PixelsOf(const TzfBitmap& B)
{
    TPixels p;
    for (std::int32_t y = 0; y < B.Height(); ++y)
        for (std::int32_t x = 0; x < B.Width(); ++x)
            p.push_back(B.GetPixels(x, y));
    return p;
}

// APixels must hold at least W * H entries, since the index is not checked. In a bitmap 4 wide,
// entry 5 lands at x = 1, y = 1.
std::unique_ptr<TzfBitmap> MakeZfBitmap(std::int32_t W, std::int32_t H, const TPixels& APixels)
{
    auto b = std::make_unique<TzfBitmap>(W, H);
    for (std::int32_t i = 0; i < W * H; ++i)
        b->SetPixels(i % W, i / W, APixels[static_cast<size_t>(i)]);
    return b;
}

// Counts change notifications from the moment it is made. The handler keeps the address of this
// object, so a watch must not be copied or moved while the bitmap can still change.
struct TWatch {
    int Changed = 0;
    explicit TWatch(TzfBitmap& B)
    {
        B.OnChanged = TNotifyEvent([this](TObject*) { ++Changed; });
        // Starts from false, so a true seen later comes from the call under test and not from
        // making the bitmap.
        B.SetNeedUpdate(false);
    }
};

// Pixel values, 0xAARRGGBB; H is premultiplied half-transparent.
constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kMagenta = 0xFFFF00FFu,
                        H = 0x80402010u, O = 0xFF000000u, S = 0x01020304u;

} // namespace

// ---------------------------------------------------------------- [SECTION] From framework bitmaps

TEST_F(FrameworkImageTest, PixelsOfDeviceIndependentBitmapsAreCopied)
{
    using PF = TPixelFormat;
    using HT = TBitmapHandleType;
    struct Case {
        const char* name;
        PF format;
        HT handle;
        bool transparent;
        TColor key;
        TPixels source, expected;
    };
    // Keys are compared by colour alone, and a match becomes 0 in all four bytes. A TColor holds
    // red in its lowest byte, so clRed is 0x0000FF, which as a pixel would be blue; the third case
    // fails if the bytes are not swapped. clNone is 0x1FFFFFFF, and a pixel of just that value
    // must survive. In 24-bit sources black becomes opaque black, while a keyed pixel has alpha 0.
    const Case cases[] = {
        { "32-bit as it is", PF::pf32bit, HT::bmDIB, false, clFuchsia, { H, 0x00FF00FFu, kRed },
            { H, 0x00FF00FFu, kRed } },
        { "32-bit key at any alpha", PF::pf32bit, HT::bmDIB, true, clFuchsia, { H, 0x00FF00FFu, kMagenta },
            { H, 0, 0 } },
        { "32-bit red keys red, not blue", PF::pf32bit, HT::bmDIB, true, clRed, { kRed, kBlue, H }, { 0, kBlue, H } },
        { "32-bit clNone keys nothing", PF::pf32bit, HT::bmDIB, true, clNone, { 0x1FFFFFFFu, H, kRed },
            { 0x1FFFFFFFu, H, kRed } },
        { "24-bit made opaque", PF::pf24bit, HT::bmDIB, false, clFuchsia, { 0x112233u, 0x00FF00u, 0 },
            { 0xFF112233u, kGreen, O } },
        { "24-bit key", PF::pf24bit, HT::bmDIB, true, clLime, { 0x112233u, 0x00FF00u, 0 }, { 0xFF112233u, 0, O } },
        { "24-bit device-dependent too", PF::pf24bit, HT::bmDDB, false, clFuchsia, { 0x0000FFu, 0, 0 },
            { kBlue, O, O } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeFrameworkBitmap(c.format, c.handle, 3, 1, c.source);
        source->SetTransparent(c.transparent);
        source->SetTransparentColor(c.key);
        // Confirms that setting the transparency left the handle type alone; otherwise the case
        // would run under the wrong name.
        ASSERT_EQ(source->HandleType(), c.handle);
        // Neither side matches the 3 x 1 source, so the assignment has to resize as well as copy.
        TzfBitmap target(5, 5);
        TWatch watch(target);
        target.Assign(source.get());
        EXPECT_EQ(target.Width(), 3);
        EXPECT_EQ(target.Height(), 1);
        EXPECT_EQ(PixelsOf(target), c.expected);
        EXPECT_TRUE(target.NeedUpdate());
        // Resizing and copying together count as one change.
        EXPECT_EQ(watch.Changed, 1);
    }

    // An empty bitmap leaves one transparent pixel.
    TBitmap empty;
    empty.SetPixelFormat(TPixelFormat::pf32bit);
    // Starts red, so the 0 expected below shows that the pixel was cleared and not merely kept.
    auto target = MakeZfBitmap(1, 1, { kRed });
    target->Assign(&empty);
    EXPECT_EQ(PixelsOf(*target), (TPixels { 0 }));
}

// ---------------------------------------------------------------- [SECTION] Other graphics

TEST_F(FrameworkImageTest, OtherGraphicsAreDrawnAndMadeOpaque)
{
    using PF = TPixelFormat;
    using HT = TBitmapHandleType;
    // No key column is needed, since each source uses red. The format and handle type are what
    // send a bitmap down the drawing path instead of the direct copy.
    struct Case {
        const char* name;
        PF format;
        HT handle;
        bool transparent;
        TPixels expected;
    };
    // Each source is 2 x 1 {H, red}, red its transparent colour. What is
    // left undrawn ends opaque black.
    const Case cases[] = {
        { "32-bit device-dependent", PF::pf32bit, HT::bmDDB, false, { 0xFF402010u, kRed } },
        { "device format", PF::pfDevice, HT::bmDDB, false, { 0xFF402010u, kRed } },
        { "device format, transparent", PF::pfDevice, HT::bmDIB, true, { 0xFF402010u, O } },
    };
    // H is 0x80402010 and ends as 0xFF402010: only the alpha byte is replaced, and the colour is
    // not scaled back up from its premultiplied value. In the transparent case red is never drawn,
    // so its pixel still holds the key background and turns opaque black.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeFrameworkBitmap(c.format, c.handle, 2, 1, { H, kRed });
        source->SetTransparent(c.transparent);
        source->SetTransparentColor(clRed);
        // The same size as the source: what was there must not show through.
        auto target = MakeZfBitmap(2, 1, { S, S });
        TWatch watch(*target);
        target->Assign(source.get());
        EXPECT_EQ(PixelsOf(*target), c.expected);
        EXPECT_TRUE(target->NeedUpdate());
        EXPECT_EQ(watch.Changed, 1);
    }

    // Paints only the left half of its area, so in each row of four the first two pixels are red
    // and the last two end opaque black, with no trace of S.
    TTestHalfGraphic half(4, 2, clRed);
    auto target = MakeZfBitmap(4, 2, TPixels(8, S));
    target->Assign(&half);
    EXPECT_EQ(PixelsOf(*target), (TPixels { kRed, kRed, O, O, kRed, kRed, O, O }));

    // One zero side is enough to count as empty: the height of 3 is ignored, and the 4 x 2 target
    // shrinks to a single transparent pixel.
    TTestHalfGraphic empty(0, 3, clRed);
    target->Assign(&empty);
    EXPECT_EQ(target->Width(), 1);
    EXPECT_EQ(PixelsOf(*target), (TPixels { 0 }));
}

TEST_F(FrameworkImageTest, DrawGraphicKeepsWhatTheGraphicLeavesUndrawn)
{
    // The sides are rounded one by one. From 0.5 to 2.5 becomes 0 to 2, and the bottom 1.5 becomes
    // 2, so both rows are filled; from 1.5 to 3.5 becomes 2 to 4, the last two columns. Sides
    // beyond the bitmap are clipped, and a left side that is not a number acts as 0.
    struct Case {
        const char* name;
        TzfRect r;
        TPixels expected;
    };
    // A 1 x 1 red 24-bit bitmap into a 4 x 2 bitmap of S; sides rounded to
    // the nearest pixel, halves to even.
    const Case cases[] = {
        { "whole pixels", zfRect(1, 0, 3, 1), { S, kRed, kRed, S, S, S, S, S } },
        { "halves to even", zfRect(0.5f, 0.5f, 2.5f, 1.5f), { kRed, kRed, S, S, kRed, kRed, S, S } },
        { "odd halves up", zfRect(1.5f, 0, 3.5f, 1), { S, S, kRed, kRed, S, S, S, S } },
        { "beyond the bitmap", zfRect(-10, -10, 1e9f, 1e9f), TPixels(8, kRed) },
        { "not a number", zfRect(NAN, 0, 2, 1), { kRed, kRed, S, S, S, S, S, S } },
    };
    // One pixel is enough, as it is stretched over the whole rectangle. Being 24-bit it has no
    // alpha of its own, yet arrives opaque.
    auto red = MakeFrameworkBitmap(TPixelFormat::pf24bit, TBitmapHandleType::bmDIB, 1, 1, { 0xFF0000u });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = MakeZfBitmap(4, 2, TPixels(8, S));
        TWatch watch(*target);
        target->DrawGraphic(red.get(), c.r);
        EXPECT_EQ(PixelsOf(*target), c.expected);
        // Unlike Assign, drawing does not notify.
        EXPECT_EQ(watch.Changed, 0);
    }

    // Drawn pixels arrive with all four bytes, alpha unchanged; the key
    // colour itself is taken for undrawn.
    auto mixed
        = MakeFrameworkBitmap(TPixelFormat::pf32bit, TBitmapHandleType::bmDIB, 3, 1, { H, kMagenta, 0x00FF00FFu });
    auto target = MakeZfBitmap(3, 1, { S, S, S });
    target->DrawGraphic(mixed.get(), zfRect(0, 0, 3, 1));
    // H replaces S with its alpha intact, where Assign would have forced a drawn pixel opaque.
    // Both magentas, with alpha FF and with alpha 0, count as undrawn, so the key is matched
    // without its alpha.
    EXPECT_EQ(PixelsOf(*target), (TPixels { H, S, S }));
    // A null graphic is accepted and changes nothing.
    target->DrawGraphic(nullptr, zfRect(0, 0, 3, 1));
    EXPECT_EQ(PixelsOf(*target), (TPixels { H, S, S }));
}

// ---------------------------------------------------------------- [SECTION] Pictures and the way back

TEST_F(FrameworkImageTest, PicturesBothWays)
{
    // A picture's graphic is drawn, whatever it is: alpha does not survive.
    TPicture picture;
    // The temporary bitmap is freed at the end of this statement, so the picture has to hold a
    // copy of its own.
    picture.SetGraphic(MakeFrameworkBitmap(TPixelFormat::pf32bit, TBitmapHandleType::bmDIB, 2, 1, { H, kBlue }).get());
    TzfBitmap target(1, 1);
    TWatch watch(target);
    target.Assign(&picture);
    // The same kind of bitmap assigned directly keeps H as it is; going through a picture costs it
    // the alpha.
    EXPECT_EQ(PixelsOf(target), (TPixels { 0xFF402010u, kBlue }));
    EXPECT_EQ(watch.Changed, 1);
    EXPECT_TRUE(target.NeedUpdate());

    TPicture nothing;
    // A picture without a graphic acts like an empty bitmap and leaves one transparent pixel.
    target.Assign(&nothing);
    EXPECT_EQ(PixelsOf(target), (TPixels { 0 }));

    // Back: a new 32-bit device-independent bitmap, rows as they are.
    auto source = MakeZfBitmap(2, 2, { H, kRed, 0, kGreen });
    TPicture back;
    int changes = 0;
    back.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    back.Assign(source.get());
    // Making the bitmap and filling it must reach the picture's listener as a single change.
    EXPECT_EQ(changes, 1);
    auto* bitmap = dynamic_cast<TBitmap*>(back.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap->HandleType(), TBitmapHandleType::bmDIB);
    // The two rows differ, so rows stored upside down would show here.
    EXPECT_EQ(FrameworkPixels(*bitmap), (TPixels { H, kRed, 0, kGreen }));

    // And round again: the same pixels.
    TzfBitmap again(1, 1);
    // The bitmap still belongs to the picture and is only read. Being 32-bit and
    // device-independent, it takes the direct copy, which is why the alpha survives the round
    // trip.
    again.Assign(bitmap);
    EXPECT_EQ(PixelsOf(again), PixelsOf(*source));
}

TEST_F(FrameworkImageTest, FrameworkBitmapBecomesA32BitDIB)
{
    auto source = MakeZfBitmap(2, 1, { H, kRed });
    // Differs from the source in size, pixel format and handle type, so each of them has to be
    // replaced.
    auto bitmap = MakeFrameworkBitmap(TPixelFormat::pf24bit, TBitmapHandleType::bmDDB, 5, 5, TPixels(25, 0));
    int changes = 0;
    bitmap->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    bitmap->Assign(source.get());
    EXPECT_EQ(bitmap->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap->HandleType(), TBitmapHandleType::bmDIB);
    EXPECT_EQ(FrameworkPixels(*bitmap), (TPixels { H, kRed }));
    // A lower bound only: the number of steps that notify is left open.
    EXPECT_GE(changes, 1);
}

TEST_F(FrameworkImageTest, CanvasIntoFrameworkImages)
{
    TRecordingCanvas canvas(2, 1);
    // The pixels are written straight into the back buffer, without any drawing call, so the test
    // depends on the copy alone.
    canvas.BufferBits()[0] = H;
    canvas.BufferBits()[1] = kRed;
    TPicture picture;
    picture.Assign(&canvas);
    auto* held = dynamic_cast<TBitmap*>(picture.Graphic());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(FrameworkPixels(*held), (TPixels { H, kRed }));

    auto bitmap = MakeFrameworkBitmap(TPixelFormat::pf24bit, TBitmapHandleType::bmDDB, 1, 1, { 0 });
    bitmap->Assign(&canvas);
    EXPECT_EQ(bitmap->HandleType(), TBitmapHandleType::bmDIB);
    // The half-transparent H could not have survived in the 24-bit format the bitmap started with.
    EXPECT_EQ(FrameworkPixels(*bitmap), (TPixels { H, kRed }));

    // Without a back buffer only the size changes: the pixels the bitmap
    // had stay, the new ones are empty.
    TRecordingCanvas printer(nullptr, 3, 2);
    auto kept = MakeFrameworkBitmap(TPixelFormat::pf32bit, TBitmapHandleType::bmDIB, 1, 1, { kGreen });
    kept->Assign(&printer);
    // The old pixel stays at the top left of the 3 x 2 area, and the other five are 0.
    EXPECT_EQ(FrameworkPixels(*kept), (TPixels { kGreen, 0, 0, 0, 0, 0 }));
    // A picture that held nothing still takes on the canvas size.
    TPicture sized;
    sized.Assign(&printer);
    EXPECT_EQ(sized.Width(), 3);
    EXPECT_EQ(sized.Height(), 2);
}

TEST_F(FrameworkImageTest, UnrelatedPairsAreRefused)
{
    TzfBitmap bitmap(1, 1);
    TFont font;
    TBrush brush;
    TzfFont zfFont;
    // The calls capture the local objects by reference, so the table is good only within this
    // test.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        { "framework font into bitmap", [&] { bitmap.Assign(&font); }, "Cannot assign a TFont to a TzfBitmap" },
        { "framework brush into bitmap", [&] { bitmap.Assign(&brush); }, "Cannot assign a TBrush to a TzfBitmap" },
        { "bitmap into framework font", [&] { font.Assign(&bitmap); }, "Cannot assign a TzfBitmap to a TFont" },
        { "bitmap into library font", [&] { zfFont.Assign(&bitmap); }, "Cannot assign a TzfBitmap to a TzfFont" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting text differs from each expected message, so a call that throws nothing
        // fails the comparison below. An exception of another type is not caught here and fails
        // the test by itself.
        std::string message = "no exception";
        try {
            c.call();
        } catch (const EConvertError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
    }
    // The refused assignments must leave the target's size as it was.
    EXPECT_EQ(bitmap.Width(), 1);
}
