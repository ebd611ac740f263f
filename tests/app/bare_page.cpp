// bare_page - the yardstick of the installer's start-up: a bare window,
// written straight on the platform's window functions and GDI+, that
// paints what the wizard's welcome page shows on its first frame, shape
// for shape and with the same kinds of GDI+ work: the title bar's and the
// bottom bar's gradients with the bar's top line, the two rounded buttons
// with their outlines and bold captions, the tab page's gradient, the
// translucent rounded group box with its outline and caption, the welcome
// picture on its shadow (the picture's alpha tinted, blurred and cut out
// under the picture, as the page's shadow is made), the page's texts
// (clipped to their boxes, with the page's fonts and ClearType hint) and
// the banner. It draws them into a 32-bit DIB section through a GDI+
// surface on its device context, with the page's quality settings, and
// copies that to the window with BitBlt, as the wizard's scene does.
// Nothing is read from a form and no style is bound, and nothing the page
// hides is drawn (the wizard's root background lies wholly under the
// bars and the tab page; the tab headers lie under the banner): what is
// left is what any program pays to show that page.
// wizard_driver's bench starts it beside the installer.
//
// Usage: bare_page.exe <pictures folder> [--save <file.png>]
//   The pictures folder is the build's app\forms, which holds banner.png
//   and welcome.png. With --save the back buffer of the first paint is
//   also written to that PNG file, for comparing the page by eye. It ends
//   on WM_CLOSE.
#include <windows.h>
// GDI+'s headers expect the COM declarations that a lean windows.h leaves out.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr int kWidth = 559;
constexpr int kHeight = 426;
const wchar_t kCaption[] = L"Bare welcome page";
const wchar_t kFamily[] = L"Microsoft Sans Serif";

// The welcome picture's place and its shadow: 2 px away at 45 degrees,
// the picture's edge widened by 6 px (softness 0.3), blurred with a radius
// of 8 px at 40 % black.
constexpr float kPictureX = 22, kPictureY = 120;
constexpr int kShadowMargin = 6;
constexpr int kShadowRadius = 8;
constexpr int kShadowAlpha = 102;
constexpr float kShadowDistance = 2;

// A picture decoded into premultiplied pixels of our own, wrapped by GDI+.
struct TPicture {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::unique_ptr<Bitmap> Image;
};

std::wstring gPictures, gSaveTo;
TPicture gBanner, gWelcome;
HDC gBufferDC = nullptr;
HBITMAP gBufferBitmap = nullptr;
HGDIOBJ gOldBitmap = nullptr;
void* gBufferBits = nullptr;

bool LoadPicture(const std::wstring& AFile, TPicture& APicture)
{
    Bitmap file(AFile.c_str());
    if (file.GetLastStatus() != Ok) return false;
    APicture.Width = static_cast<int>(file.GetWidth());
    APicture.Height = static_cast<int>(file.GetHeight());
    APicture.Pixels.assign(static_cast<size_t>(APicture.Width) * APicture.Height, 0);
    BitmapData data{};
    data.Width = APicture.Width;
    data.Height = APicture.Height;
    data.Stride = APicture.Width * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = APicture.Pixels.data();
    Rect all(0, 0, APicture.Width, APicture.Height);
    if (file.LockBits(&all, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppPARGB, &data) != Ok)
        return false;
    file.UnlockBits(&data);
    APicture.Image = std::make_unique<Bitmap>(APicture.Width, APicture.Height, data.Stride, PixelFormat32bppPARGB,
                                              reinterpret_cast<BYTE*>(APicture.Pixels.data()));
    return true;
}

// One pass of the triangle blur (weights radius + 1 - |i|, edges held)
// along lines of ACount values AStep apart.
void BlurLine(const std::vector<int>& AIn, std::vector<int>& AOut, int AStart, int AStep, int ACount)
{
    const int r1 = kShadowRadius + 1, divisor = r1 * r1;
    for (int i = 0; i < ACount; ++i) {
        int sum = 0;
        for (int k = -kShadowRadius; k <= kShadowRadius; ++k) {
            const int at = std::min(ACount - 1, std::max(0, i + k));
            sum += (r1 - std::abs(k)) * AIn[static_cast<size_t>(AStart + at * AStep)];
        }
        AOut[static_cast<size_t>(AStart + i * AStep)] = sum / divisor;
    }
}

// The welcome picture's shadow: its alpha, placed at the margin, tinted
// to the shadow's black, blurred, and cut out where the picture itself will
// lie once the shadow is drawn at its distance.
std::unique_ptr<Bitmap> MakeShadow(std::vector<std::uint32_t>& APixels, int& AWidth, int& AHeight)
{
    const TPicture& p = gWelcome;
    const int w = p.Width + 2 * kShadowMargin, h = p.Height + 2 * kShadowMargin;
    std::vector<int> mask(static_cast<size_t>(w) * h, 0), a(mask.size()), b(mask.size());
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            mask[static_cast<size_t>(y + kShadowMargin) * w + x + kShadowMargin] =
                static_cast<int>(p.Pixels[static_cast<size_t>(y) * p.Width + x] >> 24);
    for (size_t i = 0; i < mask.size(); ++i) a[i] = mask[i] * kShadowAlpha / 255;
    for (int y = 0; y < h; ++y) BlurLine(a, b, y * w, 1, w);
    for (int x = 0; x < w; ++x) BlurLine(b, a, x, w, h);
    const int shift = static_cast<int>(std::lround(kShadowDistance * std::cos(3.14159265f / 4)));
    APixels.assign(mask.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mx = x + shift, my = y + shift;
            const int m = mx < w && my < h ? mask[static_cast<size_t>(my) * w + mx] : 0;
            const int alpha = a[static_cast<size_t>(y) * w + x] * (255 - m) / 255;
            APixels[static_cast<size_t>(y) * w + x] = static_cast<std::uint32_t>(alpha) << 24;
        }
    AWidth = w;
    AHeight = h;
    return std::make_unique<Bitmap>(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(APixels.data()));
}

// A linear gradient from the top to the bottom of the box, as the page's
// fills are: two stops set as the brush's blend colours.
void FillGradient(Graphics& G, const RectF& ABox, ARGB ATop, ARGB ABottom)
{
    LinearGradientBrush brush(PointF(ABox.X, ABox.Y), PointF(ABox.X, ABox.Y + ABox.Height), Color(ATop),
                              Color(ABottom));
    brush.SetWrapMode(WrapModeTileFlipX);
    const Color colors[] = {Color(ATop), Color(ABottom)};
    const REAL positions[] = {0, 1};
    brush.SetInterpolationColors(colors, positions, 2);
    G.FillRectangle(&brush, ABox);
}

// A rectangle with quarter-circle corners of radius R drawn as Bezier
// curves, joined by the straight sides.
void RoundedRect(GraphicsPath& APath, REAL X, REAL Y, REAL W, REAL H, REAL R)
{
    const REAL k = R * 0.4477152502f, right = X + W, bottom = Y + H;
    APath.AddBezier(X, Y + R, X, Y + k, X + k, Y, X + R, Y);
    APath.AddBezier(right - R, Y, right - k, Y, right, Y + k, right, Y + R);
    APath.AddBezier(right, bottom - R, right, bottom - k, right - k, bottom, right - R, bottom);
    APath.AddBezier(X + R, bottom, X + k, bottom, X, bottom - k, X, bottom - R);
    APath.CloseFigure();
}

void FillAndOutline(Graphics& G, REAL X, REAL Y, REAL W, REAL H, REAL R, ARGB AFill, ARGB AEdge)
{
    GraphicsPath path(FillModeAlternate);
    RoundedRect(path, X, Y, W, H, R);
    SolidBrush fill{Color(AFill)};
    G.FillPath(&fill, &path);
    SolidBrush edgeInk{Color(AEdge)};
    Pen edge(&edgeInk, 1);
    edge.SetLineCap(LineCapFlat, LineCapFlat, DashCapFlat);
    edge.SetLineJoin(LineJoinMiter);
    G.DrawPath(&edge, &path);
}

// A text in its box, clipped to it; an unwrapped line's layout reaches a
// third of the em past the sides its alignment leaves free, so the glyphs
// of a line that fits are never dropped at the far margin. The ink is
// kept just short of opaque, as on the page.
void Text(Graphics& G, const wchar_t* AText, const Font& AFont, REAL APixels, RectF ABox, ARGB AInk, bool AWrap,
          StringAlignment AAlign)
{
    StringFormat format(StringFormatFlagsNoClip | (AWrap ? 0 : StringFormatFlagsNoWrap), 0);
    format.SetAlignment(AAlign);
    format.SetLineAlignment(StringAlignmentCenter);
    RectF layout = ABox;
    if (!AWrap) {
        const REAL room = APixels / 3;
        layout.Width += room;
        if (AAlign == StringAlignmentCenter) {
            layout.X -= room;
            layout.Width += room;
        }
    }
    const BYTE alpha = static_cast<BYTE>((AInk >> 24) * 0.99f);
    SolidBrush ink{Color((AInk & 0xFFFFFF) | static_cast<ARGB>(alpha) << 24)};
    const GraphicsState state = G.Save();
    G.SetClip(ABox, CombineModeIntersect);
    G.DrawString(AText, -1, &AFont, layout, &format, &ink);
    G.Restore(state);
}

void Picture(Graphics& G, Bitmap& AImage, const RectF& ADst, InterpolationMode AMode)
{
    G.SetInterpolationMode(AMode);
    G.DrawImage(&AImage, ADst, 0, 0, static_cast<REAL>(AImage.GetWidth()), static_cast<REAL>(AImage.GetHeight()),
                UnitPixel);
}

void Button(Graphics& G, REAL X, REAL Y, const wchar_t* AText, const Font& AFont, ARGB AEdge)
{
    FillAndOutline(G, X + 0.5f, Y + 0.5f, 111, 22, 3, 0xFFF4F6F9, AEdge);
    Text(G, AText, AFont, 12, RectF(X, Y, 112, 23), 0xFF1F2933, false, StringAlignmentCenter);
}

void PaintPage(Graphics& G)
{
    FontFamily sans(kFamily);
    // The page's sizes are in pixels, given to GDI+ in points (96 dpi).
    Font bold(&sans, 12 * 0.75f, FontStyleBold, UnitPoint);
    Font regular(&sans, 12 * 0.75f, FontStyleRegular, UnitPoint);
    Font caption(&sans, 13 * 0.75f, FontStyleBold, UnitPoint);
    // The title bar.
    FillGradient(G, RectF(0, 0, kWidth, 27), 0xFF2D5E93, 0xFF17385E);
    Text(G, L"The installation of the databases", bold, 12, RectF(16, 0, 410, 27), 0xFFFFFFFF, false,
         StringAlignmentNear);
    // The bottom bar, its top line and its buttons.
    FillGradient(G, RectF(0, 376, kWidth, 50), 0xFFE9EEF3, 0xFFC9D3DD);
    SolidBrush line{Color(0xFF9AA8B6)};
    G.FillRectangle(&line, RectF(0, 376, kWidth, 1));
    Button(G, 435, 390, L"Next >>", bold, 0xFF5C83B2);
    Button(G, 12, 390, L"Cancel", bold, 0xFF8795A6);
    // The tab page, the group box over it and the box's caption.
    FillGradient(G, RectF(0, 82, kWidth, 295), 0xFFF8FAFC, 0xFFE4EAF0);
    FillAndOutline(G, 10.5f, 115.5f, 538, 255, 5, 0xC0FFFFFF, 0xFFA9B7C6);
    Text(G, L"Welcome", caption, 13, RectF(22, 88, 527, 18), 0xFF17385E, false, StringAlignmentNear);
    // The welcome picture on its shadow.
    if (gWelcome.Image) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        const std::unique_ptr<Bitmap> shadow = MakeShadow(pixels, w, h);
        const REAL d = kShadowDistance * std::cos(3.14159265f / 4) - kShadowMargin;
        Picture(G, *shadow, RectF(kPictureX + d, kPictureY + d, static_cast<REAL>(w), static_cast<REAL>(h)),
                InterpolationModeNearestNeighbor);
        Picture(G, *gWelcome.Image,
                RectF(kPictureX, kPictureY, static_cast<REAL>(gWelcome.Width), static_cast<REAL>(gWelcome.Height)),
                InterpolationModeHighQuality);
    }
    // The page's texts.
    Text(G, L"Welcome to the Installer of databases:", bold, 12, RectF(134, 116, 403, 40), 0xFF000000, true,
         StringAlignmentNear);
    Text(G, L" - The Demo Terracotta tiles database ", regular, 12, RectF(134, 156, 403, 20), 0xFF000000, false,
         StringAlignmentNear);
    Text(G, L" - The Demo kitchen interior design database ", regular, 12, RectF(134, 176, 403, 20), 0xFF000000,
         false, StringAlignmentNear);
    Text(G, L"Databases will be installed on your computer.", regular, 12, RectF(134, 204, 403, 22), 0xFF000000,
         false, StringAlignmentNear);
    Text(G,
         L"Before you continue, please close the programs CAD Ornel, CAD Ornel Sorvin, CAD Pelta and "
         L"CAD Ornel PRO, and the program Reda.",
         regular, 12, RectF(134, 226, 403, 44), 0xFF000000, true, StringAlignmentNear);
    // The banner, last, over the top of the tab control.
    if (gBanner.Image)
        Picture(G, *gBanner.Image, RectF(0, 27, static_cast<REAL>(gBanner.Width), static_cast<REAL>(gBanner.Height)),
                InterpolationModeHighQuality);
}

// The back buffer: a top-down 32-bit DIB section in a memory device
// context, made once.
bool MakeBuffer()
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    gBufferBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &gBufferBits, nullptr, 0);
    if (!gBufferBitmap || !gBufferBits) return false;
    gBufferDC = CreateCompatibleDC(nullptr);
    if (!gBufferDC) return false;
    gOldBitmap = SelectObject(gBufferDC, gBufferBitmap);
    return true;
}

void FreeBuffer()
{
    if (gBufferDC) {
        if (gOldBitmap) SelectObject(gBufferDC, gOldBitmap);
        DeleteDC(gBufferDC);
    }
    if (gBufferBitmap) DeleteObject(gBufferBitmap);
    gBufferDC = nullptr;
    gBufferBitmap = nullptr;
}

// The back buffer as a PNG file (its pixels read as opaque).
bool SaveBuffer(const std::wstring& AFile)
{
    UINT count = 0, size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    if (GetImageEncoders(count, size, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(codecs[i].MimeType) == L"image/png") {
            Bitmap shot(kWidth, kHeight, kWidth * 4, PixelFormat32bppRGB, static_cast<BYTE*>(gBufferBits));
            return shot.Save(AFile.c_str(), &codecs[i].Clsid, nullptr) == Ok;
        }
    return false;
}

void Paint(HWND AWnd)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(AWnd, &ps);
    if (gBufferDC || MakeBuffer()) {
        {
            Graphics back(gBufferDC);
            back.SetSmoothingMode(SmoothingModeHighQuality);
            back.SetPixelOffsetMode(PixelOffsetModeHalf);
            back.SetInterpolationMode(InterpolationModeHighQuality);
            back.SetCompositingMode(CompositingModeSourceOver);
            back.SetTextContrast(2);
            back.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
            PaintPage(back);
        }
        BitBlt(dc, 0, 0, kWidth, kHeight, gBufferDC, 0, 0, SRCCOPY);
        if (!gSaveTo.empty()) {
            SaveBuffer(gSaveTo);
            gSaveTo.clear();
        }
    }
    EndPaint(AWnd, &ps);
}

LRESULT CALLBACK WindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    switch (AMsg) {
    case WM_CREATE:
        LoadPicture(gPictures + L"banner.png", gBanner);
        LoadPicture(gPictures + L"welcome.png", gWelcome);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(AWnd); return 0;
    case WM_CLOSE: DestroyWindow(AWnd); return 0;
    case WM_DESTROY:
        gBanner = TPicture();
        gWelcome = TPicture();
        FreeBuffer();
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    gPictures = argc > 1 ? argv[1] : L"";
    if (!gPictures.empty() && gPictures.back() != L'\\') gPictures += L'\\';
    if (argc > 3 && std::wstring(argv[2]) == L"--save") gSaveTo = argv[3];
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"BareWelcomePage";
    RegisterClassExW(&wc);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    const HWND window = CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, kCaption, WS_POPUP | WS_VISIBLE, x, y,
                                        kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    GdiplusShutdown(token);
    return 0;
}
