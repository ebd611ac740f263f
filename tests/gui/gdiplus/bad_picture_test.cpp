// Hostile pictures through the image codec on Wine's GDI+: a valid picture
// of every format cut at every offset and damaged byte by byte, headers
// claiming absurd sizes, and a replay of the files in bad/. Each must load
// cleanly or fail with false and the bitmap untouched; none may crash, and
// no header's size may reach an allocation.
#include "tests/gui/gdiplus/gdip_test_util.h"

#include "gui/core/zf_scene_bitmap.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/support/test_support.h"

#include "framework/streams.h"
#include "framework/text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class GdipBadPictures : public GdipRunningTest {
protected:
    void SetUp() override
    {
        GdipRunningTest::SetUp();
        DefaultCanvasClass = zfCanvasClassOf<TzfCanvasGdiPlus>();
    }
    void TearDown() override { DefaultCanvasClass = nullptr; }
};

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& B, std::size_t At, std::uint32_t V, bool ABig)
{
    B[At] = std::uint8_t(ABig ? V >> 8 : V);
    B[At + 1] = std::uint8_t(ABig ? V : V >> 8);
}

void Put32(Bytes& B, std::size_t At, std::uint32_t V, bool ABig)
{
    for (int i = 0; i < 4; ++i) B[At + i] = std::uint8_t(V >> (ABig ? 24 - 8 * i : 8 * i));
}

// A GIF of AFrames images of AWidth x AHeight on a 2 x 2 screen with a
// palette of two colours; every image has the same four pixels of LZW data.
Bytes Gif(int AFrames, std::uint32_t AWidth, std::uint32_t AHeight)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF};
    const Bytes image = {',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x44, 0x34, 5, 0};
    for (int i = 0; i < AFrames; ++i) {
        const std::size_t at = gif.size();
        gif.insert(gif.end(), image.begin(), image.end());
        Put16(gif, at + 5, AWidth, false);
        Put16(gif, at + 7, AHeight, false);
    }
    gif.push_back(';');
    return gif;
}

// A valid picture of each format: the codec's own for what GDI+ writes, by
// hand for GIF (Wine writes none that reads back) and ICO (no encoder).
struct TSample {
    const char* name;
    Bytes bytes;
};

std::vector<TSample> Samples()
{
    TzfBitmap bitmap(8, 6);
    bitmap.Clear(0xFF2060A0u);
    bitmap.ClearRect(zfRect(0, 0, 3, 3), 0x80FF0000u);
    std::vector<TSample> samples;
    for (const char* format : {"png", "bmp", "tiff", "jpeg"}) {
        TMemoryStream stream;
        TzfFilterGdiPlus().SaveToStream(stream, bitmap, Utf8ToWide(format), u"");
        samples.push_back({format, stream.Bytes()});
    }
    samples.push_back({"gif", Gif(1, 2, 2)});
    // A 2 x 2 icon with a 32-bit image and its mask.
    Bytes icon(6 + 16 + 40 + 16 + 8, 0);
    Put16(icon, 2, 1, false);
    Put16(icon, 4, 1, false);
    icon[6] = 2;
    icon[7] = 2;
    Put16(icon, 6 + 4, 1, false);
    Put16(icon, 6 + 6, 32, false);
    Put32(icon, 6 + 8, 40 + 16 + 8, false);
    Put32(icon, 6 + 12, 22, false);
    Put32(icon, 22, 40, false);
    Put32(icon, 26, 2, false);
    Put32(icon, 30, 4, false);
    Put16(icon, 34, 1, false);
    Put16(icon, 36, 32, false);
    for (int i = 0; i < 4; ++i) Put32(icon, 62 + 4 * i, 0xFF00FF00u, false);
    samples.push_back({"ico", icon});
    return samples;
}

// Loads the bytes into a marked bitmap; false results must leave it as it
// was. Answers the codec's result.
bool LoadChecked(const Bytes& ABytes)
{
    TzfBitmap bitmap(3, 3);
    bitmap.Clear(0xFF123456u);
    TMemoryStream stream;
    if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), std::int64_t(ABytes.size()));
    stream.SetPosition(0);
    const bool loaded = TzfFilterGdiPlus().LoadFromStream(stream, bitmap);
    if (!loaded) {
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Height(), 3);
        EXPECT_EQ(bitmap.GetPixels(1, 1), zfPremultyAlpha(0xFF123456u)) << "a refused picture touched the bitmap";
    } else {
        EXPECT_GT(bitmap.Width() * bitmap.Height(), 0);
    }
    return loaded;
}

// The named fixtures beside the program, from the list the build writes.
std::vector<std::string> FixtureNames()
{
    TFileStream list(TestProgramFolder() + u"picture_fixtures.list", TFileMode::fmOpenRead);
    const Bytes bytes = list.ReadBytes(list.Size());
    std::vector<std::string> names;
    std::string line;
    for (std::uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty()) names.push_back(line);
            line.clear();
        } else if (b != '\r') {
            line += char(b);
        }
    }
    return names;
}

WideString FixturePath(const std::string& AName)
{
    WideString path = TestProgramFolder() + Utf8ToWide(AName);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

} // namespace

// Every sample loads whole; cut at every offset it loads or fails
// cleanly, and so it does with each byte damaged in turn.
TEST_F(GdipBadPictures, TruncatedAndDamagedPicturesOfEveryFormat)
{
    for (const TSample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        ASSERT_GT(sample.bytes.size(), 20u);
        ASSERT_TRUE(LoadChecked(sample.bytes)) << "the whole sample loads";
        int refused = 0;
        for (std::size_t cut = 0; cut < sample.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            refused += !LoadChecked(Bytes(sample.bytes.begin(), sample.bytes.begin() + cut));
        }
        EXPECT_GT(refused, 0);
        // Damage spread over the whole file, one byte at a time, plus a
        // run of 0xFF over the header.
        const std::size_t step = std::max<std::size_t>(1, sample.bytes.size() / 97);
        for (std::size_t at = 0; at < sample.bytes.size(); at += step) {
            SCOPED_TRACE(at);
            Bytes damaged = sample.bytes;
            damaged[at] ^= 0xA5;
            LoadChecked(damaged);
        }
        Bytes smeared = sample.bytes;
        std::fill(smeared.begin() + 2, smeared.begin() + std::min<std::size_t>(smeared.size(), 40), 0xFF);
        LoadChecked(smeared);
    }
}

// A header of each format claiming sides or a pixel count past the
// bitmap limits is refused before any decoder sees it; the same header
// with a modest size is let through.
TEST_F(GdipBadPictures, AbsurdSizesAreRefusedByTheHeader)
{
    struct Case {
        const char* name;
        std::size_t widthAt, heightAt;
        bool bigEndian;
        bool sixteenBits;
    };
    const auto samples = Samples();
    const auto sample = [&](const char* AName) {
        return std::find_if(samples.begin(), samples.end(), [&](const TSample& S) { return std::strcmp(S.name, AName) == 0; })
            ->bytes;
    };
    const Case cases[] = {
        {"png", 16, 20, true, false},
        {"bmp", 18, 22, false, false},
        {"gif", 6, 8, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t side : {65535u, 40000u}) {
            SCOPED_TRACE(side);
            Bytes bytes = sample(c.name);
            if (c.sixteenBits) {
                Put16(bytes, c.widthAt, side, c.bigEndian);
                Put16(bytes, c.heightAt, side, c.bigEndian);
            } else {
                Put32(bytes, c.widthAt, side, c.bigEndian);
                Put32(bytes, c.heightAt, side, c.bigEndian);
            }
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
            stream.SetPosition(0);
            EXPECT_EQ(CheckImageHeader(stream), TImageHeaderVerdict::zfHeaderRefused);
            EXPECT_EQ(stream.Position(), 0) << "the check leaves the stream where it was";
            EXPECT_FALSE(LoadChecked(bytes));
        }
    }
    // Frames that fit one by one but not all together: decoders keep them all.
    for (const Bytes& frames : {Gif(20, 30000, 1000), Gif(1, 65535, 2)}) {
        TMemoryStream stream;
        stream.WriteBuffer(frames.data(), std::int64_t(frames.size()));
        stream.SetPosition(0);
        EXPECT_EQ(CheckImageHeader(stream), TImageHeaderVerdict::zfHeaderRefused);
        EXPECT_FALSE(LoadChecked(frames));
    }
    // Within the limits: one side at the limit, the other small.
    Bytes tall = sample("png");
    Put32(tall, 16, 1, true);
    Put32(tall, 20, std::uint32_t(kzfMaxBitmapSide), true);
    TMemoryStream stream;
    stream.WriteBuffer(tall.data(), std::int64_t(tall.size()));
    stream.SetPosition(0);
    EXPECT_EQ(CheckImageHeader(stream), TImageHeaderVerdict::zfHeaderFits);
    for (const TSample& s : samples) {
        SCOPED_TRACE(s.name);
        TMemoryStream good;
        good.WriteBuffer(s.bytes.data(), std::int64_t(s.bytes.size()));
        good.SetPosition(0);
        EXPECT_EQ(CheckImageHeader(good), TImageHeaderVerdict::zfHeaderFits);
    }
}

// Every file of bad/ is refused through a stream, a file, the size query
// and both thumbnail paths, leaving the bitmap untouched.
TEST_F(GdipBadPictures, ReplayOfHostileFiles)
{
    const std::vector<std::string> names = FixtureNames();
    ASSERT_GE(names.size(), 20u) << "every picture of bad/ was copied beside the program";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TFileStream file(FixturePath(name), TFileMode::fmOpenRead);
        // A directory that names itself as the next one must only not hang
        // the decoder: its first directory is a whole 2 x 2 picture.
        if (name == "bad/tiff_directory_loop.tif") {
            EXPECT_TRUE(LoadChecked(file.ReadBytes(file.Size())));
            continue;
        }
        EXPECT_FALSE(LoadChecked(file.ReadBytes(file.Size())));
        TzfFilterGdiPlus filter;
        TzfBitmap bitmap(3, 3);
        bitmap.Clear(0xFF123456u);
        EXPECT_FALSE(filter.LoadFromFile(FixturePath(name), 90, bitmap));
        EXPECT_FALSE(filter.LoadFromFile(FixturePath(name), 30, bitmap));
        EXPECT_FALSE(filter.LoadThumbnailFromFile(FixturePath(name), 10, 10, true, bitmap));
        EXPECT_FALSE(filter.LoadThumbnailFromFile(FixturePath(name), 10, 10, false, bitmap));
        const TzfPoint size = filter.GetImageSize(FixturePath(name));
        EXPECT_EQ(size.x, 0);
        EXPECT_EQ(size.y, 0);
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.GetPixels(2, 2), zfPremultyAlpha(0xFF123456u));
    }
}
