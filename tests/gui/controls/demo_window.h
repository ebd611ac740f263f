// demo_window.h - what the window demos share: a borderless form holding
// one scene with a clear background root, and the means to drive it the
// way a user would, with posted mouse, key and character messages, each
// followed by a pump and a paint. Modifier keys are held through the
// thread's keyboard state, which the scene reads for a key's shift state.
#pragma once

#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_library.h"
#include "gui/core/zf_scene.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <cstdio>
#include <initializer_list>
#include <memory>

class TDemoWindow {
public:
    // A form of AWidth x AHeight at (60, 60), shown without taking the
    // activation, of the window class AClassName.
    TDemoWindow(const wchar_t* AClassName, const wchar_t* ACaption, int AWidth, int AHeight)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = AClassName;
        RegisterClassW(&wc);
        Form = CreateWindowExW(0, AClassName, ACaption, WS_POPUP, 60, 60, AWidth, AHeight, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ShowWindow(Form, SW_SHOWNOACTIVATE);
        Scene = std::make_unique<TzfScene>(nullptr);
        Scene->SetParentWindow(Form);
        Scene->SetBounds(0, 0, float(AWidth), float(AHeight));
        Scene->SetVisible(true);
        auto* root = new TzfBackground(Scene.get());
        root->Fill()->SetStyle(TzfBrushStyle::zfBrushNone);
        root->SetAlign(TzfAlign::vaClient);
        Scene->AddObject(root);
        Root = root;
    }
    ~TDemoWindow()
    {
        HoldKeys({});
        Scene.reset();
        DestroyWindow(Form);
    }

    template <class T>
    T* Place(T* AControl, float X, float Y, float W = 0, float H = 0)
    {
        AControl->SetParent(Root);
        AControl->SetBounds(X, Y, W > 0 ? W : AControl->Width(), H > 0 ? H : AControl->Height());
        return AControl;
    }

    HWND Window() { return static_cast<HWND>(Scene->Handle()); }
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            ProcessPendingMessages();
            UpdateWindow(Window());
        }
    }
    void Post(UINT AMsg, WPARAM AW, LPARAM AL)
    {
        PostMessageW(Window(), AMsg, AW, AL);
        Settle();
    }
    static LPARAM At(const TzfPoint& P) { return MAKELPARAM(WORD(int(P.x)), WORD(int(P.y))); }
    static TzfPoint Middle(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }

    void Click(TzfVisualObject& A) { PressAt(Middle(A)); }
    void PressAt(const TzfPoint& P) { PressIn(Window(), P); }
    // A click at P of another window of the program, such as an open
    // popup's, its messages pumped and this window painted.
    void PressIn(HWND AWindow, const TzfPoint& P)
    {
        for (UINT msg : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)}) {
            PostMessageW(AWindow, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, At(P));
            Settle();
        }
    }
    // A left click at P of this window as the mouse makes it: through the
    // system's input queue, so the window under it takes the activation
    // from whichever had it, an open popup's included.
    void RealClick(const TzfPoint& P)
    {
        POINT at{LONG(P.x), LONG(P.y)};
        ClientToScreen(Window(), &at);
        SetCursorPos(at.x, at.y);
        for (DWORD flags : {DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = flags;
            SendInput(1, &input, sizeof(INPUT));
            Pump(60);
        }
        Settle();
    }
    void RightClick(TzfVisualObject& A)
    {
        Post(WM_MOUSEMOVE, 0, At(Middle(A)));
        Post(WM_RBUTTONDOWN, MK_RBUTTON, At(Middle(A)));
        Post(WM_RBUTTONUP, 0, At(Middle(A)));
    }
    void DoubleClick(TzfVisualObject& A)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(A)));
        Post(WM_LBUTTONUP, 0, At(Middle(A)));
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, At(Middle(A)));
        Post(WM_LBUTTONUP, 0, At(Middle(A)));
    }
    // A press at AFrom, one move to ATo and the release there.
    void Drag(const TzfPoint& AFrom, const TzfPoint& ATo)
    {
        Post(WM_MOUSEMOVE, 0, At(AFrom));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(AFrom));
        Post(WM_MOUSEMOVE, MK_LBUTTON, At(ATo));
        Post(WM_LBUTTONUP, 0, At(ATo));
    }
    // The modifiers held from now on (VK_SHIFT, VK_CONTROL); none lets go.
    static void HoldKeys(std::initializer_list<int> AKeys)
    {
        BYTE keys[256]{};
        for (int k : AKeys) keys[k] = 0x80;
        SetKeyboardState(keys);
    }
    void Key(WPARAM AKey, std::initializer_list<int> AHeld = {})
    {
        HoldKeys(AHeld);
        Post(WM_KEYDOWN, AKey, 1);
        Post(WM_KEYUP, AKey, LPARAM(0xC0000001u));
        HoldKeys({});
    }
    // A character as the keyboard sends it; Ctrl letters arrive as control
    // characters (Ctrl+C is 3).
    void Type(wchar_t ACharacter, std::initializer_list<int> AHeld = {})
    {
        HoldKeys(AHeld);
        Post(WM_CHAR, ACharacter, 1);
        HoldKeys({});
    }
    void Type(const wchar_t* AText)
    {
        for (; *AText; ++AText) Type(*AText);
    }
    // Lets the messages through for AMs of real time.
    static void Pump(DWORD AMs)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < AMs) {
            ProcessPendingMessages();
            Sleep(5);
        }
    }
    // The window as it is now, after the style animations the last steps
    // started (0.1 s) have ended, into a picture file.
    bool SavePicture(const WideString& AFile)
    {
        Pump(300);
        InvalidateRect(Window(), nullptr, FALSE);
        Settle();
        TzfCanvas* canvas = Scene->GetCanvas();
        TzfBitmap picture(canvas->Width(), canvas->Height());
        canvas->SaveToBits(picture.Bits());
        return picture.SaveToFile(AFile, u"");
    }

    HWND Form = nullptr;
    std::unique_ptr<TzfScene> Scene;
    TzfVisualObject* Root = nullptr;
};

// Writes the window's picture as AFileName beside the program and says
// where; false, with a line on the error output, when it was not written.
inline bool WriteDemoPicture(TDemoWindow& AWindow, const char16_t* AFileName)
{
    const WideString file = ExePath() + AFileName;
    if (!AWindow.SavePicture(file)) {
        std::fprintf(stderr, "the picture was not written\n");
        return false;
    }
    std::printf("wrote %s\n", WideToUtf8(file).c_str());
    return true;
}

// A demo program's main: the library and GDI+ started, ARun's exit code
// (1 when it raised), everything shut down again.
inline int RunDemoProgram(int (*ARun)())
{
    InitializeZfLibrary();
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    int status = 1;
    try {
        status = ARun();
    } catch (const Exception& e) {
        std::fprintf(stderr, "the demo failed: %s\n", e.what());
    }
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
    return status;
}
