// clipboard_win.cpp - the platform's clipboard: Unicode text and
// device-independent bitmaps in global memory.

#include "framework/clipboard.h"
#include "framework/graphics.h"
#include "framework/services_internal.h"

#include "framework/services_win.h"

#include <cstdint>
#include <cstring>

namespace {

// Another program may hold the clipboard open for a moment (a clipboard
// manager reading what was just copied): opening is tried a few times.
constexpr int kOpenTries = 5;
constexpr DWORD kOpenWaitMs = 20;

// The clipboard open for the length of a scope; closed on every way out.
class TOpenClipboard {
public:
    TOpenClipboard()
    {
        for (int i = 0; i < kOpenTries && !FOpen; ++i) {
            if (i) Sleep(kOpenWaitMs);
            FOpen = OpenClipboard(ServiceWindow()) != FALSE;
        }
    }
    ~TOpenClipboard()
    {
        if (FOpen) CloseClipboard();
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool IsOpen() const { return FOpen; }

private:
    bool FOpen = false;
};

// Global memory locked for the length of a scope.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL AMemory) : FMemory(AMemory), FData(AMemory ? GlobalLock(AMemory) : nullptr) {}
    ~TGlobalLock()
    {
        if (FData) GlobalUnlock(FMemory);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    void* Data() const { return FData; }
    size_t Size() const { return FData ? GlobalSize(FMemory) : 0; }

private:
    HGLOBAL FMemory;
    void* FData;
};

[[noreturn]] void Fail(const char16_t* AWhat)
{
    throw EClipboardException(WideString(AWhat) + u": " + SysErrorMessage(GetLastError()));
}

// Empties the clipboard and hands it AMemory in AFormat. The clipboard
// takes the memory only when it accepts it; otherwise it is freed here.
void HandOver(UINT AFormat, HGLOBAL AMemory)
{
    if (!EmptyClipboard()) {
        GlobalFree(AMemory);
        Fail(u"Cannot empty the clipboard");
    }
    if (!SetClipboardData(AFormat, AMemory)) {
        GlobalFree(AMemory);
        Fail(u"The clipboard refused the data");
    }
}

// Movable global memory of ASize bytes filled by AFill; the clipboard
// wants it shareable.
template <class F>
HGLOBAL FilledMemory(size_t ASize, F AFill)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, ASize);
    if (!memory) Fail(u"Out of memory for the clipboard");
    {
        TGlobalLock lock(memory);
        if (!lock.Data()) {
            GlobalFree(memory);
            Fail(u"Cannot lock memory for the clipboard");
        }
        AFill(static_cast<std::uint8_t*>(lock.Data()));
    }
    return memory;
}

// Reads a device-independent bitmap of 24 or 32 bits a pixel, rows in
// either order, into ABitmap; false for anything else or for a header that
// claims more than the memory holds.
bool ReadDib(const std::uint8_t* AData, size_t ASize, TBitmap& ABitmap)
{
    BITMAPINFOHEADER h;
    if (ASize < sizeof h) return false;
    std::memcpy(&h, AData, sizeof h);
    if (h.biSize < sizeof h || h.biSize > ASize || h.biPlanes != 1) return false;
    if (h.biBitCount != 24 && h.biBitCount != 32) return false;
    std::uint64_t offset = h.biSize;
    if (h.biCompression == BI_BITFIELDS && h.biBitCount == 32) {
        // The masks follow a plain header and sit at the same place inside
        // the longer ones; only the usual order is read.
        if (h.biSize == sizeof h) offset += 3 * sizeof(DWORD);
        DWORD masks[3];
        if (offset < sizeof h + sizeof masks || offset > ASize) return false;
        std::memcpy(masks, AData + sizeof h, sizeof masks);
        if (masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF) return false;
    } else if (h.biCompression != BI_RGB) {
        return false;
    }
    offset += std::uint64_t(h.biClrUsed) * sizeof(RGBQUAD); // a palette a true-colour picture may carry
    const std::int64_t width = h.biWidth;
    const bool topDown = h.biHeight < 0;
    const std::int64_t height = topDown ? -std::int64_t(h.biHeight) : h.biHeight;
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height > kMaxBitmapPixels)
        return false;
    const int source = h.biBitCount / 8;
    const std::uint64_t stride = (std::uint64_t(width) * h.biBitCount + 31) / 32 * 4;
    if (offset > ASize || stride * std::uint64_t(height) > ASize - offset) return false;

    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    bool anyAlpha = false;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* in = AData + offset + stride * std::uint64_t(topDown ? y : height - 1 - y);
        std::uint8_t* out = picture.ScanLine(static_cast<std::int32_t>(y));
        for (std::int64_t x = 0; x < width; ++x, in += source, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = source == 4 ? in[3] : 255;
            anyAlpha = anyAlpha || out[3] != 0;
        }
    }
    // Most programs leave the fourth byte 0: such a picture is opaque.
    if (!anyAlpha)
        for (std::int32_t y = 0; y < picture.Height(); ++y)
            for (std::int32_t x = 0; x < picture.Width(); ++x) picture.ScanLine(y)[x * 4 + 3] = 255;
    ABitmap.Assign(&picture);
    return true;
}

class TNativeClipboard : public IClipboard {
public:
    bool HasText() override { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

    // Reading a clipboard that another program holds gives nothing rather
    // than an error: menus ask on every opening whether there is text.
    WideString GetText() override
    {
        TOpenClipboard open;
        if (!open.IsOpen()) return WideString();
        TGlobalLock lock(GetClipboardData(CF_UNICODETEXT));
        const auto* text = static_cast<const char16_t*>(lock.Data());
        if (!text) return WideString();
        // Up to the terminating zero, never past the memory's end.
        const size_t most = lock.Size() / sizeof(char16_t);
        size_t length = 0;
        while (length < most && text[length] != 0) ++length;
        return WideString(text, length);
    }

    void SetText(const WideString& AText) override
    {
        // Opened before anything is allocated: a clipboard held by another
        // program costs nothing.
        TOpenClipboard open;
        if (!open.IsOpen()) Fail(u"Cannot open the clipboard");
        const size_t bytes = 2 * AText.size() + 2;
        HGLOBAL memory = FilledMemory(bytes, [&](std::uint8_t* AOut) { std::memcpy(AOut, AText.c_str(), bytes); });
        HandOver(CF_UNICODETEXT, memory);
    }

    bool HasBitmap() override { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }

    bool GetBitmap(TBitmap& ABitmap) override
    {
        TOpenClipboard open;
        if (!open.IsOpen()) return false;
        TGlobalLock lock(GetClipboardData(CF_DIB));
        return lock.Data() && ReadDib(static_cast<const std::uint8_t*>(lock.Data()), lock.Size(), ABitmap);
    }

    // Written as a 32-bit DIB with its rows bottom first, the order every
    // reader of the format takes.
    void SetBitmap(const TBitmap& ABitmap) override
    {
        if (ABitmap.Empty()) throw EClipboardException(u"No picture to copy");
        TBitmap pixels;
        pixels.Assign(const_cast<TBitmap*>(&ABitmap)); // Assign reads its source only
        pixels.SetPixelFormat(TPixelFormat::pf32bit);
        TOpenClipboard open;
        if (!open.IsOpen()) Fail(u"Cannot open the clipboard");
        const std::int32_t w = pixels.Width(), h = pixels.Height();
        const size_t row = size_t(w) * 4;
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(row * size_t(h));
        HGLOBAL memory = FilledMemory(sizeof header + row * size_t(h), [&](std::uint8_t* AOut) {
            std::memcpy(AOut, &header, sizeof header);
            for (std::int32_t y = 0; y < h; ++y)
                std::memcpy(AOut + sizeof header + row * size_t(h - 1 - y), pixels.ScanLine(y), row);
        });
        HandOver(CF_DIB, memory);
    }
};

} // namespace

IClipboard& PlatformClipboard()
{
    static TNativeClipboard clipboard;
    return clipboard;
}
