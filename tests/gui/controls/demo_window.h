// demo_window.h - what the window demos and tests share: a borderless form
// holding one scene with a clear background root, and the means to drive
// it the way a user would (tests/support/window_input.h): keys and
// characters posted to the window that holds the keyboard focus, mouse
// messages to the window under the point, each step settled until its
// input is handled and no frame is owed. Modifier keys are held through
// the thread's keyboard state, which the scene reads for a key's shift
// state. A test that counts the work of its steps runs the animations on
// a stepped clock (tests/support/stepped_animations.h), so that no real
// timer draws inside a count.
#pragma once

#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_library.h"
#include "gui/core/zf_scene.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/support/stepped_animations.h"
#include "tests/support/window_input.h"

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
        ::HoldKeys({});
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
    // Until what was posted is handled and no window owes a frame.
    static void Settle() { SettleInput(); }
    // A message that carries no point of this window (a wheel's, whose
    // point is on the screen; an input method's) to this window, settled.
    void Post(UINT AMsg, WPARAM AW, LPARAM AL)
    {
        PostMessageW(Window(), AMsg, AW, AL);
        Settle();
    }
    // A mouse message at the scene point P, to the window under it (this
    // one, or an open popup's over it), settled.
    void Mouse(UINT AMsg, WPARAM AKeys, const TzfPoint& P) { MouseIn(Window(), AMsg, AKeys, P); }
    static LPARAM At(const TzfPoint& P) { return MAKELPARAM(WORD(int(P.x)), WORD(int(P.y))); }
    static TzfPoint Middle(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }

    void Click(TzfVisualObject& A) { PressAt(Middle(A)); }
    void PressAt(const TzfPoint& P) { PressIn(Window(), P); }
    // A click at P of another window of the program, such as an open
    // popup's.
    void PressIn(HWND AWindow, const TzfPoint& P)
    {
        MouseIn(AWindow, WM_MOUSEMOVE, 0, P);
        MouseIn(AWindow, WM_LBUTTONDOWN, MK_LBUTTON, P);
        MouseIn(AWindow, WM_LBUTTONUP, 0, P);
    }
    // A left click at P of this window as the mouse makes it: through the
    // system's input queue, so the window under it takes the activation
    // from whichever had it, an open popup's included.
    void RealClick(const TzfPoint& P)
    {
        POINT at{LONG(P.x), LONG(P.y)};
        ClientToScreen(Window(), &at);
        SendClickAt(at);
    }
    void RightClick(TzfVisualObject& A)
    {
        Mouse(WM_MOUSEMOVE, 0, Middle(A));
        Mouse(WM_RBUTTONDOWN, MK_RBUTTON, Middle(A));
        Mouse(WM_RBUTTONUP, 0, Middle(A));
    }
    void DoubleClick(TzfVisualObject& A)
    {
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Middle(A));
        Mouse(WM_LBUTTONUP, 0, Middle(A));
        Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, Middle(A));
        Mouse(WM_LBUTTONUP, 0, Middle(A));
    }
    // A press at AFrom, one move to ATo and the release there.
    void Drag(const TzfPoint& AFrom, const TzfPoint& ATo)
    {
        Mouse(WM_MOUSEMOVE, 0, AFrom);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, AFrom);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, ATo);
        Mouse(WM_LBUTTONUP, 0, ATo);
    }
    // The modifiers held from now on (VK_SHIFT, VK_CONTROL); none lets go.
    static void HoldKeys(std::initializer_list<int> AKeys) { ::HoldKeys(AKeys); }
    // A key as the keyboard sends it, to the window that holds the
    // keyboard focus: its key-down, which the message loop's
    // TranslateMessage makes the character of, and its key-up.
    static void Key(WPARAM AKey, std::initializer_list<int> AHeld = {}) { PressKey(AKey, 0, AHeld); }
    // A character as the keyboard sends it, to the window that holds the
    // keyboard focus; Ctrl letters arrive as control characters (Ctrl+C is
    // 3).
    static void Type(wchar_t ACharacter, std::initializer_list<int> AHeld = {})
    {
        const wchar_t text[] = {ACharacter, 0};
        TypeChars(text, AHeld);
    }
    static void Type(const wchar_t* AText) { TypeChars(AText); }
    // The window as it is now, after the style animations the last steps
    // started have ended, into a picture file.
    bool SavePicture(const WideString& AFile)
    {
        SettleAnimations();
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

private:
    static void MouseIn(HWND AWindow, UINT AMsg, WPARAM AKeys, const TzfPoint& P)
    {
        POINT at{LONG(P.x), LONG(P.y)};
        ClientToScreen(AWindow, &at);
        PostMouseAndSettle(AMsg, AKeys, at);
    }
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
