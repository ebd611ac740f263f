// The image codec's header check in both trees (natively under the
// sanitizers): the sizes of every format it knows, refusals above the
// bitmap limits, headers cut at every offset and damaged byte by byte, and
// streams that fail while they are read. The stream is left where it was.
#include "gui/core/zf_scene_bitmap.h"
#include "gui/gdiplus/zf_canvas_gdip_header.h"

#include "framework/exceptions.h"
#include "framework/streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using V = TImageHeaderVerdict;

// Writes the low ACount bytes of Value at offset At, growing the buffer when it ends too soon.
// Growth fills with zeros, so a field a builder skips over reads as 0. For 0x0102 and a count of
// 2, ABig stores 01 02, otherwise 02 01. The count must stay at 4 or less, or the shift reaches
// the width of Value.
void Put(Bytes& B, std::size_t At, std::uint32_t Value, int ACount, bool ABig)
{
    if (B.size() < At + ACount) B.resize(At + ACount);
    for (int i = 0; i < ACount; ++i) B[At + i] = std::uint8_t(Value >> (ABig ? 8 * (ACount - 1 - i) : 8 * i));
}

Bytes Png(std::uint32_t W, std::uint32_t H)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    Put(b, 16, W, 4, true);
    Put(b, 20, H, 4, true);
    // Bit depth 8 and colour type 6, then zeros. The bytes end here, before the interlace byte and
    // the checksum, so a PNG that fits must pass on this much alone.
    Put(b, 24, 0x08060000, 4, true);
    return b;
}

Bytes Bmp(std::int32_t W, std::int32_t H)
{
    Bytes b = {'B', 'M'};
    Put(b, 14, 40, 4, false);
    Put(b, 18, std::uint32_t(W), 4, false);
    // A negative height marks a top-down bitmap and goes in as two's complement: -50 is stored as
    // 0xFFFFFFCE.
    Put(b, 22, std::uint32_t(H), 4, false);
    Put(b, 26, 1, 2, false);
    return b;
}

// W and H are the screen's size, while each frame carries its own, which may be larger than the
// screen.
Bytes Gif(std::uint32_t W, std::uint32_t H, int AFrames = 1, std::uint32_t AFrameW = 2, std::uint32_t AFrameH = 2)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put(b, 6, W, 2, false);
    Put(b, 8, H, 2, false);
    b.push_back(0x80);   // two palette entries
    b.push_back(0);
    b.push_back(0);
    b.insert(b.end(), {0xFF, 0, 0, 0, 0, 0xFF});
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});   // an extension before the images
    for (int i = 0; i < AFrames; ++i) {
        const std::size_t at = b.size();
        // The pixel data is the same whatever size the frame declares. Only the four size bytes, 5
        // to 8 from the comma, are overwritten below.
        b.insert(b.end(), {',', 0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 3, 0x44, 0x34, 5, 0});
        Put(b, at + 5, AFrameW, 2, false);
        Put(b, at + 7, AFrameH, 2, false);
    }
    b.push_back(';');
    return b;
}

Bytes Jpeg(std::uint32_t W, std::uint32_t H)
{
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
               0xFF, 0xC0, 0, 11, 8};
    const std::size_t at = b.size();
    // A JPEG frame header holds the height before the width.
    Put(b, at, H, 2, true);
    Put(b, at + 2, W, 2, true);
    b.insert(b.end(), {1, 1, 0x11, 0, 0xFF, 0xD9});
    return b;
}

// Each directory takes 30 bytes: a count of 2, two 12-byte entries and a 4-byte link to the next
// one.
Bytes Tiff(std::uint32_t W, std::uint32_t H, bool ABig, int ADirectories = 1)
{
    Bytes b = ABig ? Bytes{'M', 'M', 0, '*'} : Bytes{'I', 'I', '*', 0};
    Put(b, 4, 8, 4, ABig);
    std::size_t at = 8;
    for (int d = 0; d < ADirectories; ++d) {
        Put(b, at, 2, 2, ABig);
        Put(b, at + 2, 256, 2, ABig);
        Put(b, at + 4, 3, 2, ABig);   // a SHORT width
        Put(b, at + 6, 1, 4, ABig);
        // A SHORT sits in the first two bytes of its 4-byte value field in either byte order, so
        // it is written as 2 bytes and the rest stays 0. W must therefore fit in 16 bits.
        Put(b, at + 10, W, 2, ABig);
        Put(b, at + 14, 257, 2, ABig);
        Put(b, at + 16, 4, 2, ABig);   // a LONG length
        Put(b, at + 18, 1, 4, ABig);
        Put(b, at + 22, H, 4, ABig);
        // With two directories the first, at 8, links to 38; the last one's 0 ends the chain.
        const std::uint32_t next = d + 1 < ADirectories ? std::uint32_t(at + 30) : 0;
        Put(b, at + 26, next, 4, ABig);
        at += 30;
    }
    return b;
}

// One icon image: a DIB header of W x 2H, or a PNG's.
Bytes Icon(std::uint32_t W, std::uint32_t H, bool APng)
{
    Bytes b = {0, 0, 1, 0, 1, 0};
    Bytes image;
    if (APng) {
        image = Png(W, H);
    } else {
        Put(image, 0, 40, 4, false);
        Put(image, 4, W, 4, false);
        // An icon's DIB height counts the colour rows and the mask rows, so a 32 high icon stores
        // 64.
        Put(image, 8, 2 * H, 4, false);
    }
    Put(b, 6 + 8, std::uint32_t(image.size()), 4, false);
    // The image starts at 22, after the 6-byte icon header and one 16-byte entry. The entry's own
    // width and height bytes stay 0, so the size is found only in the image.
    Put(b, 6 + 12, 22, 4, false);
    b.resize(22);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// Puts ALead filler bytes before the image and starts the check after them, so offsets taken from
// the stream's beginning instead of its position would miss the header.
V Verdict(const Bytes& ABytes, std::int64_t ALead = 0)
{
    TMemoryStream stream;
    for (std::int64_t i = 0; i < ALead; ++i) stream.WriteBuffer("x", 1);
    if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), std::int64_t(ABytes.size()));
    stream.SetPosition(ALead);
    const V verdict = CheckImageHeader(stream);
    EXPECT_EQ(stream.Position(), ALead) << "the check leaves the stream where it was";
    return verdict;
}

const std::uint32_t kSide = std::uint32_t(kzfMaxBitmapSide);

struct Case {
    const char* name;
    Bytes bytes;
    V verdict;
    // Whether every cut of a refused file stays refused: not when what is
    // too large comes after a size that fits, since a file cut before it
    // holds nothing too large.
    bool cutStaysRefused = true;
};

// Some rows are refused only for a sum: 30 GIF frames of 30000 x 1000 make 900 million pixels, and
// three TIFF directories of 30000 x 8000 make 720 million.
std::vector<Case> Cases()
{
    return {
        {"png", Png(640, 480), V::zfHeaderFits},
        {"png, side at the limit", Png(kSide, 1), V::zfHeaderFits},
        {"png, side past the limit", Png(kSide + 1, 1), V::zfHeaderRefused},
        {"png, too many pixels", Png(kSide, kSide), V::zfHeaderRefused},
        {"png, 2^31 - 1 wide", Png(0x7FFFFFFF, 1), V::zfHeaderRefused},
        {"bmp", Bmp(100, 50), V::zfHeaderFits},
        {"bmp, top-down", Bmp(100, -50), V::zfHeaderFits},
        {"bmp, height -2^31", Bmp(4, INT32_MIN), V::zfHeaderRefused},
        {"bmp, huge", Bmp(60000, 60000), V::zfHeaderRefused},
        {"gif", Gif(2, 2), V::zfHeaderFits},
        {"gif, huge screen", Gif(65535, 65535), V::zfHeaderRefused},
        {"gif, image past its screen and the limit", Gif(2, 2, 1, 65535), V::zfHeaderRefused, false},
        {"gif, frames too many together", Gif(2, 2, 30, 30000, 1000), V::zfHeaderRefused, false},
        {"jpeg", Jpeg(800, 600), V::zfHeaderFits},
        {"jpeg, huge", Jpeg(65535, 65535), V::zfHeaderRefused},
        {"tiff, little-endian", Tiff(300, 200, false), V::zfHeaderFits},
        {"tiff, big-endian", Tiff(300, 200, true), V::zfHeaderFits},
        {"tiff, huge", Tiff(60000, 60000, false), V::zfHeaderRefused},
        {"tiff, directories too many together", Tiff(30000, 8000, true, 3), V::zfHeaderRefused, false},
        {"icon", Icon(32, 32, false), V::zfHeaderFits},
        {"icon with a png", Icon(256, 256, true), V::zfHeaderFits},
        {"icon, huge", Icon(60000, 60000, false), V::zfHeaderRefused},
        {"icon, huge png", Icon(60000, 60000, true), V::zfHeaderRefused},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, V::zfHeaderUnknown},
        {"nothing", Bytes{}, V::zfHeaderUnknown},
    };
}

// A stream whose reads fail.
class TFailingStream : public TMemoryStream {
public:
    std::int64_t Read(void*, std::int64_t) override { throw EReadError(u"read failed"); }
};

} // namespace

TEST(ImageHeaderCheck, SizesOfEveryFormat)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Verdict(c.bytes), c.verdict);
        EXPECT_EQ(Verdict(c.bytes, 7), c.verdict) << "read from the stream's position";
    }
    // Writing still works and only Read throws. The check must turn the exception into a refusal,
    // not let it out or answer unknown.
    TFailingStream failing;
    failing.WriteBuffer("\x89PNG", 4);
    failing.SetPosition(0);
    EXPECT_EQ(CheckImageHeader(failing), V::zfHeaderRefused);
}

// Cut anywhere, a known format is refused or let through to its decoder;
// damaged anywhere, nothing reads outside the bytes (the sanitizers watch).
TEST(ImageHeaderCheck, CutAndDamagedHeaders)
{
    // The fixed seed makes every run damage the same bytes. The sequence runs on through all
    // cases, so adding or moving a case changes the damage done to those after it.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            const V verdict = Verdict(Bytes(c.bytes.begin(), c.bytes.begin() + cut));
            // Unknown is accepted too, as a cut inside the signature leaves nothing to recognise.
            if (c.verdict == V::zfHeaderRefused && c.cutStaysRefused) {
                EXPECT_NE(verdict, V::zfHeaderFits) << cut;
            }
        }
        // An empty case is skipped, since the index below is taken modulo the size.
        for (int round = 0; round < 300 && !c.bytes.empty(); ++round) {
            Bytes damaged = c.bytes;
            for (int k = 0; k < 3; ++k) damaged[next() % damaged.size()] = std::uint8_t(next() >> 16);
            // Damage may lead to any verdict, so none is expected; Verdict still checks the
            // stream's position.
            Verdict(damaged);
        }
    }
}
