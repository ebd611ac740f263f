// zf_canvas_gdip_header.cpp - the sizes a picture's header claims, read
// before any decoder sees the picture. Platform-free, so the native tree
// runs it under the sanitizers.
//
// Decoders size their pixel memory from the header before they find out
// that the data is not there, so a sixty-byte file claiming 60000 x 60000
// pixels would cost gigabytes. The sizes are read here first, from the
// stream itself, and checked against the limits every TzfBitmap keeps.

#include "gui/gdiplus/zf_canvas_gdip_header.h"

#include "gui/core/zf_scene_bitmap.h"

#include "framework/exceptions.h"

#include <cstdlib>
#include <cstring>

namespace {

// Reads from the stream by absolute offsets; a read past the end fails.
class THeaderReader {
public:
    explicit THeaderReader(TStream& AStream) : FStream(AStream), FStart(AStream.Position()), FSize(AStream.Size()) {}
    ~THeaderReader()
    {
        try {
            FStream.SetPosition(FStart);
        } catch (...) {
        }
    }
    std::int64_t Size() const { return FSize - FStart; }
    bool Bytes(std::int64_t AOffset, void* ABuffer, std::int64_t ACount)
    {
        if (AOffset < 0 || ACount < 0 || AOffset > Size() - ACount) return false;
        FStream.SetPosition(FStart + AOffset);
        return FStream.Read(ABuffer, ACount) == ACount;
    }
    bool U8(std::int64_t AOffset, std::uint32_t& AValue)
    {
        std::uint8_t b = 0;
        if (!Bytes(AOffset, &b, 1)) return false;
        AValue = b;
        return true;
    }
    bool U16(std::int64_t AOffset, bool ABigEndian, std::uint32_t& AValue)
    {
        std::uint8_t b[2];
        if (!Bytes(AOffset, b, 2)) return false;
        AValue = ABigEndian ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]);
        return true;
    }
    bool U32(std::int64_t AOffset, bool ABigEndian, std::uint32_t& AValue)
    {
        std::uint8_t b[4];
        if (!Bytes(AOffset, b, 4)) return false;
        AValue = ABigEndian ? (std::uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3])
                            : (std::uint32_t(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0]);
        return true;
    }
    bool Starts(std::int64_t AOffset, const char* ASignature, std::size_t ALength)
    {
        std::uint8_t b[16];
        return ALength <= sizeof(b) && Bytes(AOffset, b, std::int64_t(ALength)) &&
               std::memcmp(b, ASignature, ALength) == 0;
    }

private:
    TStream& FStream;
    std::int64_t FStart;
    std::int64_t FSize;
};

using V = TImageHeaderVerdict;

V SizeVerdict(std::uint64_t AWidth, std::uint64_t AHeight)
{
    return ImageSizeFits(AWidth, AHeight) ? V::zfHeaderFits : V::zfHeaderRefused;
}

V PngVerdict(THeaderReader& R, std::int64_t AAt, std::uint64_t* AWidth = nullptr, std::uint64_t* AHeight = nullptr)
{
    std::uint32_t w = 0, h = 0;
    if (!R.Starts(AAt + 12, "IHDR", 4) || !R.U32(AAt + 16, true, w) || !R.U32(AAt + 20, true, h))
        return V::zfHeaderRefused;
    if (AWidth) *AWidth = w;
    if (AHeight) *AHeight = h;
    return SizeVerdict(w, h);
}

// A device-independent bitmap's header (a BMP file's after its 14 bytes,
// an icon's image): the old 12-byte form has 16-bit sides.
V DibVerdict(THeaderReader& R, std::int64_t AAt, bool AIconHeight, std::uint64_t* AWidth = nullptr,
             std::uint64_t* AHeight = nullptr)
{
    std::uint32_t size = 0, w = 0, h = 0;
    if (!R.U32(AAt, false, size)) return V::zfHeaderRefused;
    if (size == 12) {
        if (!R.U16(AAt + 4, false, w) || !R.U16(AAt + 6, false, h)) return V::zfHeaderRefused;
    } else {
        if (!R.U32(AAt + 4, false, w) || !R.U32(AAt + 8, false, h)) return V::zfHeaderRefused;
        // Negative sides are legal (a top-down picture) except the one
        // that has no positive counterpart.
        const auto sw = static_cast<std::int32_t>(w), sh = static_cast<std::int32_t>(h);
        if (sw == INT32_MIN || sh == INT32_MIN) return V::zfHeaderRefused;
        w = static_cast<std::uint32_t>(std::abs(sw));
        h = static_cast<std::uint32_t>(std::abs(sh));
    }
    // An icon's image stacks its mask under its colours.
    if (AIconHeight) h /= 2;
    if (AWidth) *AWidth = w;
    if (AHeight) *AHeight = h;
    return SizeVerdict(w, h);
}

// Adds a frame's pixels to the file's total; false once a frame or the
// total passes the limits, since decoders keep every frame.
bool CountFrame(std::uint64_t AWidth, std::uint64_t AHeight, std::uint64_t& ATotal)
{
    if (SizeVerdict(AWidth, AHeight) != V::zfHeaderFits) return false;
    ATotal += AWidth * AHeight;
    return ATotal <= std::uint64_t(kzfMaxBitmapPixels);
}

// The logical screen and every image of the file, walking its blocks.
V GifVerdict(THeaderReader& R)
{
    std::uint32_t w = 0, h = 0, packed = 0;
    if (!R.U16(6, false, w) || !R.U16(8, false, h) || !R.U8(10, packed)) return V::zfHeaderRefused;
    if (SizeVerdict(w, h) != V::zfHeaderFits) return V::zfHeaderRefused;
    std::int64_t at = 13 + ((packed & 0x80) ? 3 * (2 << (packed & 7)) : 0);
    // Sub-blocks: a length byte, that many bytes, up to a zero length.
    const auto skipBlocks = [&R](std::int64_t& AAt) {
        for (std::uint32_t length = 0;; AAt += length) {
            if (!R.U8(AAt++, length)) return false;
            if (length == 0) return true;
        }
    };
    std::uint64_t total = 0;
    for (;;) {
        std::uint32_t kind = 0, label = 0;
        // A file that ends without its trailer is the decoder's to judge.
        if (!R.U8(at, kind) || kind == 0x3B) return V::zfHeaderFits;
        if (kind == 0x21) {
            if (!R.U8(at + 1, label)) return V::zfHeaderFits;
            at += 2;
            if (!skipBlocks(at)) return V::zfHeaderFits;
        } else if (kind == 0x2C) {
            std::uint32_t fw = 0, fh = 0, local = 0;
            if (!R.U16(at + 5, false, fw) || !R.U16(at + 7, false, fh) || !R.U8(at + 9, local))
                return V::zfHeaderRefused;
            if (!CountFrame(fw, fh, total)) return V::zfHeaderRefused;
            at += 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0) + 1;   // and the code size
            if (!skipBlocks(at)) return V::zfHeaderFits;
        } else {
            return V::zfHeaderFits;
        }
    }
}

// Walks the marker segments up to the first frame header.
V JpegVerdict(THeaderReader& R)
{
    std::int64_t at = 2;
    for (int segments = 0; segments < 4096; ++segments) {
        std::uint32_t mark = 0, marker = 0;
        if (!R.U8(at, mark) || mark != 0xFF || !R.U8(at + 1, marker)) return V::zfHeaderRefused;
        if (marker == 0xFF) {   // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return V::zfHeaderRefused;   // no frame before the data
        std::uint32_t length = 0;
        if (!R.U16(at + 2, true, length) || length < 2) return V::zfHeaderRefused;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::uint32_t h = 0, w = 0;
            if (!R.U16(at + 5, true, h) || !R.U16(at + 7, true, w)) return V::zfHeaderRefused;
            return SizeVerdict(w, h);
        }
        at += 2 + length;
    }
    return V::zfHeaderRefused;
}

// Every image directory of the file; each frame must fit on its own.
V TiffVerdict(THeaderReader& R, bool ABigEndian)
{
    std::uint32_t offset = 0;
    if (!R.U32(4, ABigEndian, offset)) return V::zfHeaderRefused;
    bool any = false;
    std::uint64_t total = 0;
    for (int directories = 0; directories < 64 && offset != 0; ++directories) {
        std::uint32_t count = 0;
        if (!R.U16(offset, ABigEndian, count)) return V::zfHeaderRefused;
        std::uint64_t w = 0, h = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int64_t entry = std::int64_t(offset) + 2 + std::int64_t(i) * 12;
            std::uint32_t tag = 0, type = 0, value = 0;
            if (!R.U16(entry, ABigEndian, tag) || !R.U16(entry + 2, ABigEndian, type)) return V::zfHeaderRefused;
            if (tag != 256 && tag != 257) continue;
            const bool ok = type == 3 ? R.U16(entry + 8, ABigEndian, value) : R.U32(entry + 8, ABigEndian, value);
            if (!ok) return V::zfHeaderRefused;
            (tag == 256 ? w : h) = value;
        }
        if (!CountFrame(w, h, total)) return V::zfHeaderRefused;
        any = true;
        if (!R.U32(std::int64_t(offset) + 2 + std::int64_t(count) * 12, ABigEndian, offset)) break;
    }
    return any ? V::zfHeaderFits : V::zfHeaderRefused;
}

// Every image an icon or cursor file lists, each a PNG or a DIB.
V IconVerdict(THeaderReader& R)
{
    std::uint32_t count = 0;
    if (!R.U16(4, false, count) || count == 0) return V::zfHeaderRefused;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t offset = 0;
        if (!R.U32(6 + std::int64_t(i) * 16 + 12, false, offset)) return V::zfHeaderRefused;
        std::uint64_t w = 0, h = 0;
        const V verdict = R.Starts(offset, "\x89PNG\r\n\x1a\n", 8) ? PngVerdict(R, offset, &w, &h)
                                                                     : DibVerdict(R, offset, true, &w, &h);
        if (verdict == V::zfHeaderRefused || !CountFrame(w, h, total)) return V::zfHeaderRefused;
    }
    return V::zfHeaderFits;
}

} // namespace

bool ImageSizeFits(std::uint64_t AWidth, std::uint64_t AHeight)
{
    if (AWidth > std::uint64_t(kzfMaxBitmapSide) || AHeight > std::uint64_t(kzfMaxBitmapSide)) return false;
    return AWidth * AHeight <= std::uint64_t(kzfMaxBitmapPixels);
}

TImageHeaderVerdict CheckImageHeader(TStream& AStream)
{
    try {
        THeaderReader r(AStream);
        if (r.Starts(0, "\x89PNG\r\n\x1a\n", 8)) return PngVerdict(r, 0);
        if (r.Starts(0, "BM", 2)) return DibVerdict(r, 14, false);
        if (r.Starts(0, "GIF87a", 6) || r.Starts(0, "GIF89a", 6)) return GifVerdict(r);
        if (r.Starts(0, "\xFF\xD8", 2)) return JpegVerdict(r);
        if (r.Starts(0, "II*\0", 4)) return TiffVerdict(r, false);
        if (r.Starts(0, "MM\0*", 4)) return TiffVerdict(r, true);
        if (r.Starts(0, "\0\0\1\0", 4) || r.Starts(0, "\0\0\2\0", 4)) return IconVerdict(r);
        return V::zfHeaderUnknown;
    } catch (const Exception&) {
        // A stream that fails while its header is read holds no picture.
        return V::zfHeaderRefused;
    }
}

