// bare_page - the yardstick of the installer's start-up: a bare window,
// written straight on the platform's window functions and GDI+, that
// paints the shapes of the wizard's welcome page (the title and bottom
// bars, the banner with its picture, the tab's caption, the group box,
// the welcome picture with its shadow, the page's lines of text and
// the two buttons) into a back buffer of the same size and puts it on the
// screen, as the wizard's scene does. Nothing is read from a form and no
// style is bound: what is left is what any program pays to show that page.
// wizard_driver's bench starts it beside the installer.
//
// Usage: bare_page.exe <pictures folder>  (the build's app\forms, which
// holds banner.png and welcome.png). It ends on WM_CLOSE.
#include <windows.h>
// GDI+'s headers expect the COM declarations that a lean windows.h leaves out.
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>

using namespace Gdiplus;

namespace {

constexpr int kWidth = 559;
constexpr int kHeight = 426;
const wchar_t kCaption[] = L"Bare welcome page";

std::wstring gPictures;
std::unique_ptr<Bitmap> gBanner, gWelcome;

void RoundRect(GraphicsPath& APath, REAL X, REAL Y, REAL W, REAL H, REAL R)
{
    APath.AddArc(X, Y, 2 * R, 2 * R, 180, 90);
    APath.AddArc(X + W - 2 * R, Y, 2 * R, 2 * R, 270, 90);
    APath.AddArc(X + W - 2 * R, Y + H - 2 * R, 2 * R, 2 * R, 0, 90);
    APath.AddArc(X, Y + H - 2 * R, 2 * R, 2 * R, 90, 90);
    APath.CloseFigure();
}

void Button(Graphics& G, REAL X, REAL Y, const wchar_t* AText, const Font& AFont, bool AFocused)
{
    GraphicsPath path;
    RoundRect(path, X, Y, 112, 23, 3);
    LinearGradientBrush fill(PointF(0, Y), PointF(0, Y + 23), Color(255, 250, 250, 250), Color(255, 215, 218, 224));
    G.FillPath(&fill, &path);
    Pen border(AFocused ? Color(255, 60, 110, 180) : Color(255, 120, 126, 136), AFocused ? 2.0f : 1.0f);
    G.DrawPath(&border, &path);
    SolidBrush ink(Color(255, 0, 0, 0));
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    G.DrawString(AText, -1, &AFont, RectF(X, Y, 112, 23), &centred, &ink);
}

void PaintPage(Graphics& G)
{
    G.SetSmoothingMode(SmoothingModeAntiAlias);
    G.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    // The page's background.
    SolidBrush page(Color(255, 232, 236, 242));
    G.FillRectangle(&page, 0, 0, kWidth, kHeight);
    // The title bar and the banner.
    LinearGradientBrush title(PointF(0, 0), PointF(0, 27), Color(255, 40, 70, 110), Color(255, 20, 45, 80));
    G.FillRectangle(&title, 0, 0, kWidth, 27);
    FontFamily sans(L"Microsoft Sans Serif");
    Font bold(&sans, 12, FontStyleBold, UnitPixel);
    Font regular(&sans, 12, FontStyleRegular, UnitPixel);
    Font caption(&sans, 13, FontStyleRegular, UnitPixel);
    SolidBrush white(Color(255, 255, 255, 255)), ink(Color(255, 0, 0, 0));
    StringFormat middle;
    middle.SetLineAlignment(StringAlignmentCenter);
    G.DrawString(L"The installation of the databases", -1, &bold, RectF(16, 0, 410, 27), &middle, &white);
    LinearGradientBrush banner(PointF(0, 27), PointF(kWidth, 27), Color(255, 10, 50, 110), Color(255, 70, 130, 200));
    G.FillRectangle(&banner, 0, 27, kWidth, 56);
    if (gBanner) G.DrawImage(gBanner.get(), RectF(0, 27, kWidth, 56));
    // The tab's caption and the group box.
    G.DrawString(L"Welcome", -1, &caption, RectF(10, 86, 300, 22), &middle, &ink);
    GraphicsPath box;
    RoundRect(box, 12, 116, 535, 254, 4);
    SolidBrush boxFill(Color(255, 248, 249, 251));
    G.FillPath(&boxFill, &box);
    Pen boxEdge(Color(255, 170, 176, 186), 1);
    G.DrawPath(&boxEdge, &box);
    // The welcome picture on its shadow (a few widening translucent rims).
    for (int i = 4; i >= 1; --i) {
        GraphicsPath rim;
        RoundRect(rim, 26 - i + 3.0f, 124 - i + 3.0f, 96 + 2.0f * i, 140 + 2.0f * i, 4.0f + i);
        SolidBrush shade(Color(static_cast<BYTE>(8 * (5 - i)), 0, 0, 0));
        G.FillPath(&shade, &rim);
    }
    if (gWelcome) G.DrawImage(gWelcome.get(), RectF(26, 124, 96, 140));
    // The page's texts.
    const wchar_t* const lines[] = {
        L"Welcome to the Installer of databases:",
        L" - The Demo Terracotta tiles database",
        L" - The Demo kitchen interior design database",
        L"Databases will be installed on your computer.",
    };
    const REAL tops[] = {128, 158, 180, 208};
    StringFormat wrap;
    for (size_t i = 0; i < sizeof lines / sizeof *lines; ++i)
        G.DrawString(lines[i], -1, &regular, RectF(134, tops[i], 400, 20), &wrap, &ink);
    G.DrawString(L"Before you continue, please close the programs CAD Ornel, CAD Ornel Sorvin, CAD Pelta and "
                 L"CAD Ornel PRO, and the program Reda.",
                 -1, &regular, RectF(134, 234, 400, 44), &wrap, &ink);
    // The bottom bar and its buttons.
    LinearGradientBrush bottom(PointF(0, 376), PointF(0, kHeight), Color(255, 214, 220, 230), Color(255, 190, 198, 210));
    G.FillRectangle(&bottom, 0, 376, kWidth, 50);
    Button(G, 12, 390, L"Cancel", regular, false);
    Button(G, 435, 390, L"Next >>", regular, true);
}

LRESULT CALLBACK WindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    switch (AMsg) {
    case WM_CREATE:
        gBanner.reset(Bitmap::FromFile((gPictures + L"banner.png").c_str()));
        gWelcome.reset(Bitmap::FromFile((gPictures + L"welcome.png").c_str()));
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(AWnd, &ps);
        {
            Bitmap buffer(kWidth, kHeight, PixelFormat32bppPARGB);
            {
                Graphics back(&buffer);
                PaintPage(back);
            }
            Graphics screen(dc);
            screen.DrawImage(&buffer, 0, 0);
        }
        EndPaint(AWnd, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(AWnd); return 0;
    case WM_DESTROY:
        gBanner.reset();
        gWelcome.reset();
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
