// other_program.cpp - another program for the window tests to click: one
// plain window of the class "DbInstOtherProgram" at the place its command
// line gives (left top width height), shown as any program's window is,
// until it is closed. It knows nothing of the library.

#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK OtherWndProc(HWND AWindow, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    if (AMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(AWindow, AMsg, AWParam, ALParam);
}

} // namespace

int main(int argc, char** argv)
{
    const auto number = [&](int AIndex, int ADefault) { return AIndex < argc ? std::atoi(argv[AIndex]) : ADefault; };
    const int left = number(1, 0), top = number(2, 0), width = number(3, 200), height = number(4, 150);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc {};
    wc.lpfnWndProc = OtherWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"DbInstOtherProgram";
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(0, wc.lpszClassName, L"Another program", WS_POPUP | WS_BORDER, left, top,
        width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
