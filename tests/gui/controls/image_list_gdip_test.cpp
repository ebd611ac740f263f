// The image list's "Images" under Wine, through GDI+'s codecs: a picture
// with transparent pixels is stored as PNG and comes back exactly, an
// opaque one as JPEG and comes back close.

#include "gui/controls/zf_actions.h"
#include "tests/gui/controls/gdip_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

int Channel(TzfColor C, int AShift) { return static_cast<int>((C >> AShift) & 0xFF); }

TEST(GdipImageList, ImagesRoundTripThroughTheCodec)
{
    ASSERT_TRUE(StartGdipShapes());
    TzfImageList list(nullptr);
    TzfBitmap wide(64, 32); // fitted to 32 x 16: transparent bands above and below
    wide.Clear(0xFF2040C0u);
    TzfBitmap square(32, 32);
    square.Clear(0xFFD02020u);
    list.Add(wide);
    list.Add(square);

    TMemoryStream stored;
    list.WriteImages(stored);
    const auto* bytes = static_cast<const std::uint8_t*>(stored.Memory());
    std::int32_t count, first;
    std::memcpy(&count, bytes, 4);
    std::memcpy(&first, bytes + 4, 4);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::memcmp(bytes + 8, "\x89PNG", 4), 0);
    EXPECT_EQ(bytes[8 + first + 4], 0xFF); // the JPEG's start-of-image marker
    EXPECT_EQ(bytes[8 + first + 5], 0xD8);

    stored.SetPosition(0);
    TzfImageList copy(nullptr);
    copy.ReadImages(stored);
    ASSERT_EQ(copy.GetCount(), 2);
    TzfBitmap* png = copy.GetBitmap(0);
    ASSERT_EQ(png->Width(), 32);
    ASSERT_EQ(png->Height(), 32);
    // PNG keeps straight colours: pixels of the smoothed edge rows, stored
    // premultiplied here, may come back a unit off.
    int off = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(Channel(png->GetPixels(x, y), shift) - Channel(list.GetBitmap(0)->GetPixels(x, y), shift)) > 2)
                    ++off;
    EXPECT_EQ(off, 0);
    EXPECT_EQ(png->GetPixels(16, 2), 0u);
    EXPECT_EQ(png->GetPixels(16, 16), 0xFF2040C0u);

    TzfBitmap* jpeg = copy.GetBitmap(1);
    ASSERT_EQ(jpeg->Width(), 32);
    ASSERT_EQ(jpeg->Height(), 32);
    const TzfColor c = jpeg->GetPixels(16, 16);
    EXPECT_EQ(Channel(c, 24), 255);
    EXPECT_LE(std::abs(Channel(c, 16) - 0xD0), 8);
    EXPECT_LE(std::abs(Channel(c, 8) - 0x20), 8);
    EXPECT_LE(std::abs(Channel(c, 0) - 0x20), 8);
}

} // namespace
