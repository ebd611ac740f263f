// actions_win.cpp - the platform image list: a Windows image list of 32-bit
// images with a mask.

#include "framework/actions.h"

#include "framework/win.h"

#include <commctrl.h>

#include <cstring>

namespace {

// Owns its HIMAGELIST. FHandle stays null when creation failed, and the methods then act as an
// empty list: Reset does nothing, AddMasked answers false and Count is 0.
class TWinImageList : public TPlatformImageList {
public:
    TWinImageList(std::int32_t AWidth, std::int32_t AHeight)
        : FHandle(ImageList_Create(AWidth, AHeight, ILC_COLOR32 | ILC_MASK, 4, 4))
    {
    }
    ~TWinImageList() override
    {
        if (FHandle) ImageList_Destroy(FHandle);
    }

    void Reset(std::int32_t AWidth, std::int32_t AHeight) override
    {
        // A new image size also removes every image.
        if (FHandle) ImageList_SetIconSize(FHandle, AWidth, AHeight);
    }

    bool AddMasked(const TBitmap& ABitmap, TColor AMaskColor) override
    {
        if (!FHandle || ABitmap.Empty()) return false;
        HBITMAP bitmap = ToDib(ABitmap);
        if (!bitmap) return false;
        // COLORREF uses the low three bytes, so the top byte is cut off: 0x02FF00FF becomes
        // 0x00FF00FF. The call returns -1 on failure.
        const int index = ImageList_AddMasked(FHandle, bitmap, static_cast<COLORREF>(AMaskColor) & 0xFFFFFFu);
        // The image list has copied the pixels by now, so the section is deleted whether or not
        // the add succeeded.
        DeleteObject(bitmap);
        return index >= 0;
    }

    int Count() const override { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }
    void* Handle() const override { return FHandle; }

private:
    // A top-down 32-bit section holding the bitmap's pixels.
    static HBITMAP ToDib(const TBitmap& ABitmap)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = ABitmap.Width();
        // A negative height makes the section top-down, so that rows written from y = 0 onwards
        // are not turned upside down.
        info.bmiHeader.biHeight = -ABitmap.Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!dib || !bits) return dib;
        const int bpp = ABitmap.BytesPerPixel();
        auto* out = static_cast<std::uint8_t*>(bits);
        for (std::int32_t y = 0; y < ABitmap.Height(); ++y) {
            const std::uint8_t* row = ABitmap.ScanLine(y);
            // Rows of 32-bit pixels need no padding, so out simply runs on from one row to the
            // next.
            for (std::int32_t x = 0; x < ABitmap.Width(); ++x, out += 4) {
                std::memcpy(out, row + x * bpp, 3);
                // A source with 4 bytes per pixel keeps its own alpha; otherwise the pixel becomes
                // opaque. With bpp 3, the pixel at x = 2 is read from offset 6 and gets 255.
                out[3] = bpp == 4 ? row[x * bpp + 3] : 255;
            }
        }
        return dib;
    }

    HIMAGELIST FHandle;
};

} // namespace

std::unique_ptr<TPlatformImageList> NewPlatformImageList(std::int32_t AWidth, std::int32_t AHeight)
{
    return std::make_unique<TWinImageList>(AWidth, AHeight);
}
