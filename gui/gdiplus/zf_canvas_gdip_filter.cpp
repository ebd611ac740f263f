// zf_canvas_gdip_filter.cpp - TzfFilterGdiPlus, the image codec over GDI+:
// the COM stream GDI+ reads and writes through, the header check that keeps
// hostile sizes away from the decoders, encoders by MIME type, and loading,
// rotating, thumbnailing and saving pictures.
//
// [SECTION] Stream adapter
// [SECTION] Encoders
// [SECTION] Loading
// [SECTION] Saving
//
// The header check is in zf_canvas_gdip_header.cpp.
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
    if (w == 0 || h == 0 || !ImageSizeFits(w, h)) return decoded;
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
        if (tw == 0 || th == 0 || !ImageSizeFits(tw, th)) return false;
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
