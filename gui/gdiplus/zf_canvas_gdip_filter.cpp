// zf_canvas_gdip_filter.cpp - TzfFilterGdiPlus, the image codec over GDI+:
// the COM stream GDI+ reads and writes through, the header check that keeps
// hostile sizes away from the decoders, encoders by MIME type, and loading,
// rotating, thumbnailing and saving pictures.
//
// Sections: [SECTION] Stream adapter, [SECTION] Header check,
// [SECTION] Encoders, [SECTION] Loading, [SECTION] Saving
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_utils.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// ---------------------------------------------------------------- [SECTION] Stream adapter

TMyStreamAdapter* TMyStreamAdapter::Create(TStream& AStream, TStreamOwnership AOwnership)
{
    return new TMyStreamAdapter(AStream, AOwnership);
}

TMyStreamAdapter::~TMyStreamAdapter()
{
    if (FOwnership == TStreamOwnership::soOwned) delete &FStream;
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::QueryInterface(REFIID AIid, void** AObject)
{
    if (!AObject) return E_POINTER;
    if (IsEqualIID(AIid, IID_IUnknown) || IsEqualIID(AIid, IID_ISequentialStream) || IsEqualIID(AIid, IID_IStream)) {
        *AObject = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *AObject = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TMyStreamAdapter::AddRef() { return ++FReferences; }

ULONG STDMETHODCALLTYPE TMyStreamAdapter::Release()
{
    const ULONG left = --FReferences;
    if (left == 0) delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Read(void* ABuffer, ULONG ACount, ULONG* ARead)
{
    if (ARead) *ARead = 0;
    if (!ABuffer) return STG_E_INVALIDPOINTER;
    try {
        const std::int64_t read = FStream.Read(ABuffer, ACount);
        if (ARead) *ARead = static_cast<ULONG>(read);
        return S_OK;
    } catch (...) {
        return S_FALSE;
    }
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Write(const void* ABuffer, ULONG ACount, ULONG* AWritten)
{
    if (AWritten) *AWritten = 0;
    if (!ABuffer) return STG_E_INVALIDPOINTER;
    try {
        const std::int64_t written = FStream.Write(ABuffer, ACount);
        if (AWritten) *AWritten = static_cast<ULONG>(written);
        return S_OK;
    } catch (...) {
        return STG_E_CANTSAVE;
    }
}

// The whole 64-bit move: our streams seek in 64 bits, so nothing is cut.
HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Seek(LARGE_INTEGER AMove, DWORD AOrigin, ULARGE_INTEGER* APosition)
{
    TSeekOrigin origin;
    switch (AOrigin) {
    case STREAM_SEEK_SET: origin = TSeekOrigin::soBeginning; break;
    case STREAM_SEEK_CUR: origin = TSeekOrigin::soCurrent; break;
    case STREAM_SEEK_END: origin = TSeekOrigin::soEnd; break;
    default: return STG_E_INVALIDFUNCTION;
    }
    try {
        const std::int64_t position = FStream.Seek(AMove.QuadPart, origin);
        if (APosition) APosition->QuadPart = static_cast<ULONGLONG>(position);
        return S_OK;
    } catch (...) {
        return STG_E_INVALIDPOINTER;
    }
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::SetSize(ULARGE_INTEGER ASize)
{
    if (ASize.QuadPart > static_cast<ULONGLONG>(INT64_MAX)) return E_FAIL;
    try {
        const auto size = static_cast<std::int64_t>(ASize.QuadPart);
        FStream.SetSize(size);
        return FStream.Size() == size ? S_OK : E_FAIL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::CopyTo(IStream* ATarget, ULARGE_INTEGER ACount, ULARGE_INTEGER* ARead,
                                                   ULARGE_INTEGER* AWritten)
{
    constexpr ULONGLONG kChunk = 1 << 20;
    ULONGLONG totalRead = 0, totalWritten = 0;
    HRESULT result = S_OK;
    try {
        if (!ATarget) return STG_E_INVALIDPOINTER;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(ACount.QuadPart, kChunk)));
        while (totalRead < ACount.QuadPart) {
            const ULONGLONG want = std::min(ACount.QuadPart - totalRead, kChunk);
            const std::int64_t got = FStream.Read(buffer.data(), static_cast<std::int64_t>(want));
            if (got <= 0) break;
            totalRead += static_cast<ULONGLONG>(got);
            ULONG written = 0;
            result = ATarget->Write(buffer.data(), static_cast<ULONG>(got), &written);
            totalWritten += written;
            if (FAILED(result)) break;
            if (written < static_cast<ULONG>(got)) {
                result = E_FAIL;
                break;
            }
        }
    } catch (...) {
        result = E_UNEXPECTED;
    }
    if (ARead) ARead->QuadPart = totalRead;
    if (AWritten) AWritten->QuadPart = totalWritten;
    return result;
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Commit(DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Revert() { return STG_E_REVERTED; }
HRESULT STDMETHODCALLTYPE TMyStreamAdapter::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}
HRESULT STDMETHODCALLTYPE TMyStreamAdapter::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Stat(STATSTG* AStat, DWORD)
{
    if (!AStat) return S_OK;
    try {
        std::memset(AStat, 0, sizeof(*AStat));
        AStat->type = STGTY_STREAM;
        AStat->cbSize.QuadPart = static_cast<ULONGLONG>(FStream.Size());
        FILETIME now{}, local{};
        GetSystemTimeAsFileTime(&now);
        FileTimeToLocalFileTime(&now, &local);
        AStat->mtime = AStat->ctime = AStat->atime = local;
        AStat->grfLocksSupported = LOCK_WRITE;
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT STDMETHODCALLTYPE TMyStreamAdapter::Clone(IStream** AStream)
{
    if (AStream) *AStream = nullptr;
    return E_NOTIMPL;
}

// ---------------------------------------------------------------- [SECTION] Header check
//
// Decoders size their pixel memory from the header before they find out
// that the data is not there, so a sixty-byte file claiming 60000 x 60000
// pixels would cost gigabytes. The sizes are read here first, from the
// stream itself, and checked against the limits every TzfBitmap keeps.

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
    if (AWidth > std::uint64_t(kzfMaxBitmapSide) || AHeight > std::uint64_t(kzfMaxBitmapSide)) return V::zfHeaderRefused;
    return AWidth * AHeight > std::uint64_t(kzfMaxBitmapPixels) ? V::zfHeaderRefused : V::zfHeaderFits;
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

// ---------------------------------------------------------------- [SECTION] Encoders

std::int32_t GetEncoderClsid(const WideString& AMimeType, CLSID& AClsid)
{
    std::uint32_t count = 0, size = 0;
    if (GetImageEncodersSize(count, size) != TGpStatus::Ok || size == 0 || count == 0) return -1;
    if (std::uint64_t(count) * sizeof(TGpImageCodecInfo) > size) return -1;
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[size]);
    if (!memory) return -1;
    auto* encoders = reinterpret_cast<TGpImageCodecInfo*>(memory.get());
    if (GetImageEncoders(count, size, encoders) != TGpStatus::Ok) return -1;
    std::int32_t found = -1;
    for (std::uint32_t i = 0; i < count; ++i)
        if (encoders[i].MimeType && FromWin(encoders[i].MimeType) == AMimeType) {
            AClsid = encoders[i].Clsid;
            found = static_cast<std::int32_t>(i);
        }
    return found;
}

// ---------------------------------------------------------------- [SECTION] Loading

namespace {

// A decoded picture with its size, or nothing: a header refused, nothing
// GDI+ could decode, no pixels, or more pixels than a TzfBitmap takes.
struct TDecoded {
    std::unique_ptr<TGPImage> Image;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    explicit operator bool() const { return Image != nullptr; }
};

TDecoded Decode(TStream& AStream, IStream* AAdapter)
{
    TDecoded decoded;
    if (CheckImageHeader(AStream) == TImageHeaderVerdict::zfHeaderRefused) return decoded;
    auto image = std::make_unique<TGPImage>(AAdapter, true);
    if (!image->Handle()) return decoded;
    const std::uint32_t w = image->Width(), h = image->Height();
    if (w == 0 || h == 0 || SizeVerdict(w, h) != TImageHeaderVerdict::zfHeaderFits) return decoded;
    decoded.Image = std::move(image);
    decoded.Width = static_cast<std::int32_t>(w);
    decoded.Height = static_cast<std::int32_t>(h);
    return decoded;
}

// A GDI+ bitmap over the TzfBitmap's own pixels, so drawing into it fills
// them; nullptr when the bitmap has no pixels.
std::unique_ptr<TGPBitmap> OverPixels(TzfBitmap& ABitmap)
{
    if (!ABitmap.Bits()) return nullptr;
    auto bitmap = std::make_unique<TGPBitmap>(ABitmap.Width(), ABitmap.Height(), ABitmap.Width() * 4,
                                              kPixelFormat32bppPARGB, reinterpret_cast<std::uint8_t*>(ABitmap.Bits()));
    if (!bitmap->Handle()) return nullptr;
    return bitmap;
}

// Draws the image into the whole bitmap; with AMatrix, through that
// world transform and at the image's own size.
void DrawInto(TzfBitmap& ABitmap, TGPImage& AImage, const TzfMatrix* AMatrix = nullptr)
{
    const auto target = OverPixels(ABitmap);
    if (!target) return;
    TGPGraphics graphics(*target);
    if (AMatrix) {
        graphics.SetTransform(TGPMatrix(AMatrix->m11, AMatrix->m12, AMatrix->m21, AMatrix->m22, AMatrix->m31,
                                        AMatrix->m32));
        graphics.DrawImage(AImage, MakeRect(0.0f, 0.0f, float(AImage.Width()), float(AImage.Height())));
    } else {
        graphics.DrawImage(AImage, MakeRect(0, 0, ABitmap.Width(), ABitmap.Height()));
    }
    ABitmap.SetNeedUpdate(true);
}

TzfMatrix Translation(float DX, float DY) { return TzfMatrix{1, 0, 0, 0, 1, 0, DX, DY, 1}; }

// A turn by a whole multiple of 90 degrees, done by GDI+ on a second
// decoding of the picture and copied in whole rows.
void LoadTurned(TStream& AStream, std::int64_t AStart, IStream* AAdapter, const TDecoded& AImage, int ADegrees,
                TzfBitmap& ABitmap)
{
    const bool sideways = ADegrees == 90 || ADegrees == 270;
    ABitmap.SetSize(sideways ? AImage.Height : AImage.Width, sideways ? AImage.Width : AImage.Height);
    AStream.SetPosition(AStart);
    TGPBitmap turned(AAdapter, true);
    if (!turned.Handle() || !ABitmap.Bits()) return;
    if (ADegrees == 90) turned.RotateFlip(TGpRotateFlipType::Rotate90FlipNone);
    if (ADegrees == 180) turned.RotateFlip(TGpRotateFlipType::Rotate180FlipNone);
    if (ADegrees == 270) turned.RotateFlip(TGpRotateFlipType::Rotate270FlipNone);
    // A second decoding that disagrees about the size is not copied.
    if (turned.Width() != std::uint32_t(ABitmap.Width()) || turned.Height() != std::uint32_t(ABitmap.Height())) return;
    TGpBitmapData data{};
    if (turned.LockBits(MakeRect(0, 0, ABitmap.Width(), ABitmap.Height()), kImageLockModeRead, kPixelFormat32bppPARGB,
                        data) != TGpStatus::Ok)
        return;
    const std::size_t rowBytes = std::size_t(ABitmap.Width()) * 4;
    for (std::int32_t y = 0; y < ABitmap.Height(); ++y)
        std::memcpy(ABitmap.Bits() + std::size_t(y) * ABitmap.Width(),
                    static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride, rowBytes);
    turned.UnlockBits(data);
    ABitmap.SetNeedUpdate(true);
}

// Any other angle: the picture drawn turned about its centre into a bitmap
// of its turned bounds.
void LoadRotated(TGPImage& AImage, std::int32_t AWidth, std::int32_t AHeight, float ADegrees, TzfBitmap& ABitmap)
{
    TzfMatrix m = zfMatrixMultiply(Translation(-AWidth / 2.0f, -AHeight / 2.0f),
                                   zfCreateRotationMatrix(zfDegToRad(ADegrees)));
    std::vector<TzfPoint> corners;
    for (const TzfPoint& p : {zfPoint(0, 0), zfPoint(float(AWidth), 0), zfPoint(float(AWidth), float(AHeight)),
                              zfPoint(0, float(AHeight))})
        corners.push_back(zfPointFromVector(zfVectorTransform(zfVector(p), m)));
    const TzfRect bounds = zfNormalizeRect(corners);
    const float w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    m = zfMatrixMultiply(m, Translation(w / 2, h / 2));
    ABitmap.SetSize(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
    DrawInto(ABitmap, AImage, &m);
}

} // namespace

WideString TzfFilterGdiPlus::GetFileTypes() { return u"*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico;*.jps"; }

TzfPoint TzfFilterGdiPlus::GetImageSize(const WideString& AFileName)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    TStreamAdapterRef adapter(file);
    const TDecoded image = Decode(file, adapter.Get());
    return image ? zfPoint(float(image.Width), float(image.Height)) : zfPoint(0, 0);
}

bool TzfFilterGdiPlus::LoadFromFile(const WideString& AFileName, float ARotate, TzfBitmap& ABitmap)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    TStreamAdapterRef adapter(file);
    const std::int64_t start = file.Position();
    TDecoded image = Decode(file, adapter.Get());
    if (!image) return false;
    // An angle that is no finite number turns nothing.
    const double angle = std::isfinite(ARotate) ? ARotate : 0.0;
    double whole = 0;
    if (std::modf(angle, &whole) == 0 && std::fmod(whole, 90) == 0) {
        LoadTurned(file, start, adapter.Get(), image, static_cast<int>(std::fmod(whole, 360)), ABitmap);
    } else {
        LoadRotated(*image.Image, image.Width, image.Height, static_cast<float>(angle), ABitmap);
    }
    return true;
}

bool TzfFilterGdiPlus::LoadThumbnailFromFile(const WideString& AFileName, float AFitWidth, float AFitHeight,
                                             bool AUseEmbedded, TzfBitmap& ABitmap)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    TStreamAdapterRef adapter(file);
    TDecoded image = Decode(file, adapter.Get());
    if (!image) return false;
    TzfRect fitted = zfRect(0, 0, float(image.Width), float(image.Height));
    float ratio = zfFitRect(fitted, zfRect(0, 0, AFitWidth, AFitHeight));
    // Thumbnails are never larger than the picture.
    if (!(ratio >= 1)) {
        ratio = 1;
        fitted = zfRect(0, 0, float(image.Width), float(image.Height));
    }
    if (AUseEmbedded) {
        const auto w = std::max<std::uint32_t>(1, std::uint32_t(image.Width / ratio));
        const auto h = std::max<std::uint32_t>(1, std::uint32_t(image.Height / ratio));
        auto thumbnail = image.Image->GetThumbnailImage(w, h);
        if (!thumbnail || !thumbnail->Handle()) return false;
        const std::uint32_t tw = thumbnail->Width(), th = thumbnail->Height();
        if (tw == 0 || th == 0 || SizeVerdict(tw, th) != TImageHeaderVerdict::zfHeaderFits) return false;
        ABitmap.SetSize(static_cast<std::int32_t>(tw), static_cast<std::int32_t>(th));
        DrawInto(ABitmap, *thumbnail);
        return true;
    }
    // The picture drawn into the fitted size: the reduction by the ratio
    // that a lowered resolution of the target would give.
    ABitmap.SetSize(static_cast<std::int32_t>(fitted.right - fitted.left),
                    static_cast<std::int32_t>(fitted.bottom - fitted.top));
    DrawInto(ABitmap, *image.Image);
    return true;
}

bool TzfFilterGdiPlus::LoadFromStream(TStream& AStream, TzfBitmap& ABitmap)
{
    TStreamAdapterRef adapter(AStream);
    TDecoded image = Decode(AStream, adapter.Get());
    if (!image) return false;
    ABitmap.SetSize(image.Width, image.Height);
    DrawInto(ABitmap, *image.Image);
    return true;
}

// ---------------------------------------------------------------- [SECTION] Saving

namespace {

// The MIME type of a format name or an extension without its dot; empty
// for one the codec does not write.
WideString MimeTypeOf(const WideString& AFormat)
{
    const WideString f = LowerCase(AFormat);
    if (f == u"jpeg" || f == u"jpg" || f == u"jps") return u"image/jpeg";
    if (f == u"png") return u"image/png";
    if (f == u"bmp") return u"image/bmp";
    if (f == u"tif" || f == u"tiff") return u"image/tiff";
    if (f == u"gif") return u"image/gif";
    return WideString();
}

constexpr GUID kEncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
constexpr int kMaxEncoderParameters = 11;
constexpr ULONG kEncoderParameterValueTypeLong = 4;

// The encoder parameter block of a parameter text, laid out as GDI+'s own
// record with room for its entries.
struct TParameterBlock {
    UINT Count = 0;
    TGpEncoderParameter Parameter[kMaxEncoderParameters]{};
    LONG Quality = 0;   // shared by every quality entry: the last one's value

    const TGpEncoderParameters* Get() const { return reinterpret_cast<const TGpEncoderParameters*>(this); }
};
static_assert(offsetof(TParameterBlock, Parameter) == offsetof(TGpEncoderParameters, Parameter),
              "the block is read as GDI+'s record");

// "name=value" tokens cut at single spaces; each "quality" (any case)
// adds an entry. Throws EConvertError for a quality that is no integer.
bool ParseParameters(const WideString& AParams, TParameterBlock& ABlock)
{
    if (AParams.empty()) return false;
    WideString rest = AParams;
    while (!rest.empty()) {
        const WideString token = WideGetToken(rest, u" ", u"");
        const auto equals = token.find(u'=');
        const WideString name = Trim(WideStringView(token).substr(0, equals));
        if (!SameText(name, u"quality")) continue;
        const WideString value = equals == WideString::npos ? WideString() : Trim(WideStringView(token).substr(equals + 1));
        ABlock.Quality = StrToInt(value);
        if (ABlock.Count < kMaxEncoderParameters) {
            TGpEncoderParameter& entry = ABlock.Parameter[ABlock.Count++];
            entry.Guid = kEncoderQuality;
            entry.NumberOfValues = 1;
            entry.Type = kEncoderParameterValueTypeLong;
            entry.Value = &ABlock.Quality;
        }
    }
    return true;
}

// The encoder, the bitmap over the pixels and the parameters, then the
// write; AWrite gets the image, the encoder and the block (or nullptr).
template <class TWrite>
bool Encode(TzfBitmap& ABitmap, const WideString& AMimeType, const WideString& AParams, TWrite AWrite)
{
    CLSID encoder{};
    if (AMimeType.empty() || GetEncoderClsid(AMimeType, encoder) < 0) return false;
    TParameterBlock block;
    const bool withParameters = ParseParameters(AParams, block);
    const auto image = OverPixels(ABitmap);
    if (!image) return false;
    return AWrite(*image, encoder, withParameters ? block.Get() : nullptr) == TGpStatus::Ok;
}

} // namespace

bool TzfFilterGdiPlus::SaveToFile(const WideString& AFileName, TzfBitmap& ABitmap, const WideString& AParams)
{
    WideString extension = ExtractFileExt(AFileName);
    if (!extension.empty() && extension[0] == u'.') extension.erase(0, 1);
    return Encode(ABitmap, MimeTypeOf(extension), AParams,
                  [&](TGPImage& AImage, const CLSID& AEncoder, const TGpEncoderParameters* ABlock) {
                      return AImage.Save(AFileName, AEncoder, ABlock);
                  });
}

bool TzfFilterGdiPlus::SaveToStream(TStream& AStream, TzfBitmap& ABitmap, const WideString& AFormat,
                                    const WideString& AParams)
{
    WideString mime = MimeTypeOf(AFormat);
    if (mime.empty()) mime = u"image/png";
    // Each picture is encoded into a stream of its own and then written at
    // the target's position: an encoder may seek to the start of the stream
    // it is given (Wine's BMP encoder does), which would overwrite what the
    // target holds before its position.
    return Encode(ABitmap, mime, AParams, [&](TGPImage& AImage, const CLSID& AEncoder, const TGpEncoderParameters* ABlock) {
        TMemoryStream encoded;
        TGpStatus status;
        {
            TStreamAdapterRef adapter(encoded);
            status = AImage.Save(adapter.Get(), AEncoder, ABlock);
        }
        if (status != TGpStatus::Ok) return status;
        try {
            AStream.WriteBuffer(encoded.Memory(), encoded.Size());
        } catch (const EStreamError&) {
            return TGpStatus::Win32Error;
        }
        return TGpStatus::Ok;
    });
}
