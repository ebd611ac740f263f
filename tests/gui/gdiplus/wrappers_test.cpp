// The wrapper objects on the real GDI+: drawn pixels (coverage and colours
// away from edges, never anti-aliased values), paths, statuses and encoders.
#include "tests/gui/gdiplus/gdip_test_util.h"

#include "gui/gdiplus/zf_canvas_gdip.h"

#include <memory>
#include <string>

using GdipDrawing = GdipRunningTest;
using GdipStatus = GdipRunningTest;

// A solid fill covers its rectangle and nothing else, in its colour; a
// translucent colour lands premultiplied.
TEST_F(GdipDrawing, SolidFillCoversItsRectangleOnly)
{
    struct Case {
        const char* name;
        // The brush colour is given with straight alpha, while `inside` is what the PARGB buffer
        // must hold after the blend.
        TGpARGB brush;
        std::uint32_t inside;   // premultiplied
        int tolerance;
    };
    // Alpha 0x80 scales red 0xFF down to 0xFF * 0x80 / 0xFF = 0x80, so 0x80FF0000 is stored as
    // 0x80800000. Two steps of tolerance leave room for rounding in the blend; an opaque colour
    // has to land exactly.
    const Case cases[] = {
        {"opaque", 0xFF2040C0, 0xFF2040C0, 0},
        {"half transparent red", 0x80FF0000, 0x80800000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPixelBlock pixels(40, 30);
        // The bitmap draws straight into the memory of `pixels`, with rows of 40 * 4 = 160 bytes.
        // That memory has to outlive the bitmap, which the order of the two declarations ensures.
        TGPBitmap bitmap(40, 30, 40 * 4, kPixelFormat32bppPARGB, pixels.Bits());
        ASSERT_EQ(bitmap.LastStatus(), TGpStatus::Ok);
        {
            // The graphics object lives in an inner scope, so that it is destroyed and its drawing
            // finished before the pixels are read.
            TGPGraphics graphics(bitmap);
            TGPSolidBrush brush(c.brush);
            ASSERT_EQ(graphics.LastStatus(), TGpStatus::Ok);
            EXPECT_EQ(graphics.SetSmoothingMode(TGpSmoothingMode::SmoothingModeHighQuality), TGpStatus::Ok);
            EXPECT_EQ(graphics.FillRectangle(brush, MakeRect(10.f, 5.f, 20.f, 15.f)), TGpStatus::Ok);
        }
        // Inside, two pixels in from every edge of 10..30 x 5..20.
        EXPECT_EQ(PixelsOff(pixels, 12, 7, 28, 18, c.inside, c.tolerance), 0);
        // Outside, two pixels away from it.
        EXPECT_EQ(PixelsOff(pixels, 0, 0, 40, 3, 0), 0);
        EXPECT_EQ(PixelsOff(pixels, 0, 22, 40, 30, 0), 0);
        EXPECT_EQ(PixelsOff(pixels, 0, 0, 8, 30, 0), 0);
        EXPECT_EQ(PixelsOff(pixels, 32, 0, 40, 30, 0), 0);
    }
}

// A bitmap with GDI+'s own memory is read back through locked bits; a clip
// saved with the state keeps the fill to its half until the state returns.
TEST_F(GdipDrawing, ClipAndStateOnABitmapOfItsOwn)
{
    TGPBitmap bitmap(32, 16, kPixelFormat32bppPARGB);
    ASSERT_EQ(bitmap.LastStatus(), TGpStatus::Ok);
    EXPECT_EQ(bitmap.Width(), 32u);
    EXPECT_EQ(bitmap.Height(), 16u);
    {
        TGPGraphics graphics(bitmap);
        TGPSolidBrush green(0xFF00C000);
        TGPSolidBrush blue(0xFF0000C0);
        // The state is saved before the clip is set; saved after it, the clip would be part of the
        // state and survive Restore.
        const TGpGraphicsState state = graphics.Save();
        EXPECT_EQ(graphics.SetClip(MakeRect(0.f, 0.f, 16.f, 16.f)), TGpStatus::Ok);
        // The fill spans all 32 columns but the clip ends at 16, so only the left half may turn
        // green. The fill's own status is not looked at here: a failure would still show in
        // LastStatus below.
        graphics.FillRectangle(green, MakeRect(0.f, 0.f, 32.f, 16.f));
        EXPECT_EQ(graphics.Restore(state), TGpStatus::Ok);
        graphics.FillRectangle(blue, MakeRect(0.f, 8.f, 32.f, 8.f));
        EXPECT_EQ(graphics.LastStatus(), TGpStatus::Ok);
    }
    TPixelBlock pixels(32, 16);
    // With the user input buffer flag GDI+ writes into memory the caller supplies, so the size,
    // stride and Scan0 have to be filled in before LockBits. The pixels are then copied into
    // `pixels`, 128 bytes a row.
    TGpBitmapData data{};
    data.Width = 32;
    data.Height = 16;
    data.Stride = 32 * 4;
    data.PixelFormat = kPixelFormat32bppPARGB;
    data.Scan0 = pixels.Bits();
    ASSERT_EQ(bitmap.LockBits(MakeRect(0, 0, 32, 16), kImageLockModeRead | kImageLockModeUserInputBuf,
                              kPixelFormat32bppPARGB, data),
              TGpStatus::Ok);
    EXPECT_EQ(bitmap.UnlockBits(data), TGpStatus::Ok);

    // The range stays clear of the clip's edge at x = 16 and of the blue fill that starts at y =
    // 8.
    EXPECT_EQ(PixelsOff(pixels, 1, 1, 14, 6, 0xFF00C000), 0) << "the clipped fill";
    EXPECT_EQ(PixelsOff(pixels, 18, 1, 31, 6, 0), 0) << "outside the clip";
    // This range crosses x = 16, so blue on both sides of it shows that the clip is gone.
    EXPECT_EQ(PixelsOff(pixels, 1, 10, 31, 15, 0xFF0000C0), 0) << "after the state came back";
}

// Points of a path come out whole even into a record that held fewer: GDI+
// writes as many points as the record says it has room for.
TEST_F(GdipDrawing, PathDataAndHitTest)
{
    TGPGraphicsPath path;
    EXPECT_EQ(path.AddEllipse(0, 0, 100, 50), TGpStatus::Ok);
    EXPECT_EQ(path.StartFigure(), TGpStatus::Ok);
    EXPECT_EQ(path.AddLine(200, 0, 210, 0), TGpStatus::Ok);
    const std::int32_t count = path.PointCount();
    // More than four points guarantees that the record prepared below for two is really too small.
    ASSERT_GT(count, 4);

    TPathData data;
    data.Count = 2;
    data.Points.resize(2);
    data.Types.resize(2);
    ASSERT_EQ(path.GetPathData(data), TGpStatus::Ok);
    ASSERT_EQ(data.Count, count);
    ASSERT_EQ(data.Points.size(), size_t(count));
    // The low three bits of a point type hold its kind, 0 being a start point; the higher bits are
    // flags and are masked off.
    EXPECT_EQ(data.Types[0] & 0x07, 0) << "a figure starts";
    // The last point is the end of the line, added after the ellipse. Finding it at the last index
    // shows that the arrays were filled to their end and not just in the two places they first
    // had.
    EXPECT_FLOAT_EQ(data.Points[count - 1].X, 210.f);
    EXPECT_FLOAT_EQ(data.Points[count - 1].Y, 0.f);

    EXPECT_TRUE(path.IsVisible(50, 25));
    // The ellipse has its centre at (50, 25) and radii 50 and 25. For (2, 2) the sum (48/50)² +
    // (23/25)² is about 1.77, above 1 and so outside, although the point lies in the bounding box.
    EXPECT_FALSE(path.IsVisible(2, 2)) << "the ellipse's corner";
    EXPECT_FALSE(path.IsVisible(150, 25));

    TGPGraphicsPath empty;
    TPathData none;
    EXPECT_EQ(empty.GetPathData(none), TGpStatus::Ok);
    EXPECT_EQ(none.Count, 0);
}

// A failure stays the last status through later successes; a wrapper whose
// creation failed holds nothing and answers 0 or false.
TEST_F(GdipStatus, AFailureIsKeptAfterLaterSuccesses)
{
    TGPLinearGradientBrush gradient(MakePoint(0, 0), MakePoint(10, 0), 0xFFFF0000, 0xFF0000FF);
    ASSERT_EQ(gradient.LastStatus(), TGpStatus::Ok);
    EXPECT_EQ(gradient.SetInterpolationColors(nullptr, nullptr, 0), TGpStatus::InvalidParameter);
    // Each call returns its own result, here Ok, while LastStatus goes on reporting the earlier
    // failure.
    EXPECT_EQ(gradient.SetWrapMode(TGpWrapMode::WrapModeTileFlipX), TGpStatus::Ok);
    EXPECT_EQ(gradient.LastStatus(), TGpStatus::InvalidParameter);

    TPixelBlock pixels(10, 10);
    TGPBitmap bitmap(10, 10, 40, kPixelFormat32bppPARGB, pixels.Bits());
    TGPGraphics graphics(bitmap);
    TGPBitmap broken(0, 0, kPixelFormat32bppPARGB);
    TGPSolidBrush red(0xFFFF0000);
    // Which error a failed image gives is left open. The test only needs some failure, which it
    // keeps and compares after a fill that succeeds.
    EXPECT_NE(graphics.DrawImage(broken, 0, 0), TGpStatus::Ok);
    const TGpStatus failure = graphics.LastStatus();
    EXPECT_NE(failure, TGpStatus::Ok);
    EXPECT_EQ(graphics.FillRectangle(red, MakeRect(0.f, 0.f, 10.f, 10.f)), TGpStatus::Ok);
    EXPECT_EQ(graphics.LastStatus(), failure);

    // The regions are the output of the call, and an empty list gives it nowhere to put a result.
    std::vector<TGPRegion*> noRegions;
    TGPFontFamily sans(u"Tahoma");
    TGPFont font(sans, 10, kFontStyleRegular, TGpUnit::UnitPixel);
    TGPStringFormat format;
    EXPECT_EQ(graphics.MeasureCharacterRanges(u"abc", font, MakeRect(0.f, 0.f, 50.f, 20.f), format, noRegions),
              TGpStatus::InvalidParameter);
}

TEST_F(GdipStatus, FailedCreationsHoldNothing)
{
    TGPBitmap empty(0, 0, kPixelFormat32bppPARGB);
    EXPECT_EQ(empty.Handle(), nullptr);
    EXPECT_NE(empty.LastStatus(), TGpStatus::Ok);
    EXPECT_EQ(empty.Width(), 0u);
    EXPECT_EQ(empty.Height(), 0u);
    EXPECT_EQ(empty.HorizontalResolution(), 0.f);

    TGPImage unread(nullptr);
    EXPECT_EQ(unread.Handle(), nullptr);
    EXPECT_NE(unread.LastStatus(), TGpStatus::Ok);
    // A thumbnail of an image that failed to load is still an object, not a null pointer, and it
    // carries a failure of its own. Callers therefore have to check the status rather than the
    // pointer.
    std::unique_ptr<TGPImage> thumb = unread.GetThumbnailImage(4, 4);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Handle(), nullptr);
    EXPECT_NE(thumb->LastStatus(), TGpStatus::Ok);

    TGPFontFamily missing(u"No Such Family Anywhere");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.LastStatus(), TGpStatus::FontFamilyNotFound);
    EXPECT_FALSE(missing.IsStyleAvailable(kFontStyleRegular));
    // Cloning a missing family gives another unavailable family, with a failed status as well.
    std::unique_ptr<TGPFontFamily> copy = missing.Clone();
    EXPECT_FALSE(copy->IsAvailable());
    EXPECT_NE(copy->LastStatus(), TGpStatus::Ok);
}

TEST_F(GdipStatus, FontsFormatsAndTheSharedFamily)
{
    TGPFontFamily* sans = TGPFontFamily::GenericSansSerif();
    ASSERT_NE(sans, nullptr);
    // The generic family is one shared object, so callers get the same pointer each time and must
    // not delete it. A clone, in contrast, belongs to whoever asked for it.
    EXPECT_EQ(TGPFontFamily::GenericSansSerif(), sans) << "made once";
    EXPECT_TRUE(sans->IsAvailable()) << int(sans->LastStatus());
    std::unique_ptr<TGPFontFamily> copy = sans->Clone();
    EXPECT_TRUE(copy->IsAvailable());

    TGPStringFormat format(kStringFormatFlagsNoWrap);
    EXPECT_EQ(format.FormatFlags(), kStringFormatFlagsNoWrap);
    EXPECT_EQ(format.SetFormatFlags(kStringFormatFlagsNoClip), TGpStatus::Ok);
    // Setting the flags replaces the old ones: NoWrap from the constructor is gone, not combined
    // with NoClip.
    EXPECT_EQ(format.FormatFlags(), kStringFormatFlagsNoClip);
    const TGpCharacterRange ranges[] = {MakeCharacterRange(0, 1), MakeCharacterRange(1, 2)};
    EXPECT_EQ(format.SetMeasurableCharacterRanges(2, ranges), TGpStatus::Ok);
    EXPECT_EQ(format.MeasurableCharacterRangeCount(), 2);
    EXPECT_EQ(format.LastStatus(), TGpStatus::Ok);
}

TEST_F(GdipStatus, EncodersAreListed)
{
    std::uint32_t count = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(count, size), TGpStatus::Ok);
    ASSERT_GT(count, 0u);
    // The size is in bytes and also covers the strings the records point to, so it may exceed
    // count * sizeof. The buffer has to be allocated from it, and must stay alive as long as the
    // names are read.
    ASSERT_GE(size, count * sizeof(TGpImageCodecInfo));
    std::vector<std::uint8_t> buffer(size);
    auto* encoders = reinterpret_cast<TGpImageCodecInfo*>(buffer.data());
    ASSERT_EQ(GetImageEncoders(count, size, encoders), TGpStatus::Ok);
    bool png = false;
    for (std::uint32_t i = 0; i < count; ++i)
        png = png || (encoders[i].MimeType && std::wstring(encoders[i].MimeType) == L"image/png");
    EXPECT_TRUE(png);
}
