// partial_frames_scene.h - what the partial-frame test and its demo share:
// a borderless form holding one scene with a root of the caller's making,
// driven by the mouse as a user drives it (the cursor placed, the messages
// posted to the window under it), waited on until nothing is left to do;
// and the small program content put on the roots, a label, a shape and a
// button whose clicks change the label's text and then move the shape.
#pragma once

#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_utils.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

inline void SolidFill(TzfBrush* ABrush, TzfColor AColor)
{
    ABrush->SetStyle(TzfBrushStyle::zfBrushSolid);
    ABrush->SetSolidColor(AColor);
}

inline TzfPoint MiddleOf(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }

// A borderless topmost form at (60, 60) holding one scene with the root
// AMakeRoot makes, shown without taking the activation.
class TFrameWindow {
public:
    TFrameWindow(int AWidth, int AHeight, const std::function<TzfVisualObject*(TzfScene&)>& AMakeRoot)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PartialFramesWindow";
        RegisterClassW(&wc);
        Form = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Partial frames", WS_POPUP, 60, 60, AWidth, AHeight,
                               nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(Form, SW_SHOWNOACTIVATE);
        Scene = std::make_unique<TzfScene>(nullptr);
        Scene->SetParentWindow(Form);
        Scene->SetBounds(0, 0, float(AWidth), float(AHeight));
        Scene->SetVisible(true);
        Root = AMakeRoot(*Scene);
        Scene->AddObject(Root);
    }
    ~TFrameWindow()
    {
        Scene.reset();
        DestroyWindow(Form);
    }
    TFrameWindow(const TFrameWindow&) = delete;
    TFrameWindow& operator=(const TFrameWindow&) = delete;

    HWND Window() { return static_cast<HWND>(Scene->Handle()); }

    // Lets the messages through until none waits, the window owes no frame
    // and no animation runs; between passes it sleeps until a message
    // comes. False when that state does not come within a bound far beyond
    // any real need (an animation that never ends).
    bool Settle()
    {
        for (int pass = 0; pass < 2000; ++pass) {
            ProcessPendingMessages();
            UpdateWindow(Window());
            MSG waiting;
            const bool messages = PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
            const bool owed = Scene->GetFramePending() || GetUpdateRect(Window(), nullptr, FALSE);
            const bool animating = aniThread && aniThread->Count() > 0;
            if (!messages && !owed && !animating) return true;
            if (!messages) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
        return false;
    }

    // The back buffer's pixels, row by row.
    std::vector<TzfColor> Pixels()
    {
        TzfCanvas& canvas = *Scene->GetCanvas();
        std::vector<TzfColor> bits(size_t(canvas.Width()) * size_t(canvas.Height()));
        canvas.SaveToBits(bits.data());
        return bits;
    }
    bool SavePixels(const std::vector<TzfColor>& APixels, const WideString& AFileName)
    {
        TzfBitmap picture(Scene->GetCanvas()->Width(), Scene->GetCanvas()->Height());
        std::copy(APixels.begin(), APixels.end(), picture.Bits());
        return picture.SaveToFile(ExePath() + AFileName, u"");
    }
    // The window drawn whole afresh, every object painted again: updates
    // ended without a change leave the kept picture stale.
    std::vector<TzfColor> WholeRedraw()
    {
        Scene->BeginUpdate();
        Scene->EndUpdate();
        Settle();
        return Pixels();
    }

    // The mouse moved to P (client units) as a user moves it: the cursor is
    // put there and the move goes to the window under it. False when that
    // is not the scene's window, or the window does not settle.
    bool MoveMouse(const TzfPoint& P)
    {
        HWND under = nullptr;
        POINT client{};
        if (!Under(P, under, client)) return false;
        PostMessageW(under, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        return Settle();
    }
    // A left click at P, after the mouse moved there.
    bool Click(const TzfPoint& P)
    {
        HWND under = nullptr;
        POINT client{};
        if (!MoveMouse(P) || !Under(P, under, client)) return false;
        PostMessageW(under, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        PostMessageW(under, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        return Settle();
    }

    HWND Form = nullptr;
    std::unique_ptr<TzfScene> Scene;
    TzfVisualObject* Root = nullptr;

private:
    // The cursor put at P, the window under it and P in its client units.
    bool Under(const TzfPoint& P, HWND& AWindow, POINT& AClient)
    {
        POINT screen{LONG(P.x), LONG(P.y)};
        ClientToScreen(Window(), &screen);
        SetCursorPos(screen.x, screen.y);
        AWindow = WindowFromPoint(screen);
        AClient = screen;
        ScreenToClient(AWindow, &AClient);
        return AWindow == Window();
    }
};

// What a small program puts on its root: a label, a shape and a button
// whose first click changes the label's text and whose later ones move the
// shape.
struct TFramesContent {
    TzfLabel* Label = nullptr;
    TzfRectangle* Shape = nullptr;
    TzfButton* Button = nullptr;
    int Clicks = 0;

    void PlaceOn(TzfVisualObject& ARoot)
    {
        Label = new TzfLabel(ARoot.Owner());
        Label->SetParent(&ARoot);
        Label->SetBounds(20, 16, 260, 20);
        Label->SetText(u"Catalogue: Tiles 2026");
        Shape = new TzfRectangle(ARoot.Owner());
        Shape->SetParent(&ARoot);
        Shape->SetBounds(20, 50, 70, 44);
        SolidFill(Shape->Fill(), 0xFF2E6DB4u);
        Button = new TzfButton(ARoot.Owner());
        Button->SetParent(&ARoot);
        Button->SetBounds(180, 130, 100, 28);
        Button->SetText(u"Install");
        Button->OnClick = TNotifyEvent([this](TObject*) {
            if (++Clicks == 1) Label->SetText(u"Installing: Interior and appliances");
            else Shape->Position()->SetPoint(zfPoint(Shape->Position()->X() + 60, Shape->Position()->Y() + 30));
        });
    }
};

// A root that is a plain opaque rectangle.
inline TzfVisualObject* MakeRectangleRoot(TzfScene& AScene)
{
    auto* root = new TzfRectangle(&AScene);
    SolidFill(root->Fill(), 0xFFF3EFE6u);
    return root;
}

// A style sheet whose background style is a plain solid rectangle.
inline void FillSolidBackgroundSheet(TzfResources& ASheet)
{
    ASheet.Resource()->SetText(u"object TzfVisualObject\r\n"
                               u"  object TzfRectangle\r\n"
                               u"    ResourceName = 'backgroundstyle'\r\n"
                               u"    Fill.Style = zfBrushSolid\r\n"
                               u"    Fill.Color = '#FF6F8FAF'\r\n"
                               u"    Stroke.Style = zfBrushNone\r\n"
                               u"  end\r\n"
                               u"end\r\n");
}

// A background with a solid fill of its own, in a scene styled by ASheet.
inline TzfVisualObject* MakeFilledBackground(TzfScene& AScene, TzfResources& ASheet)
{
    AScene.SetStyle(&ASheet);
    auto* root = new TzfBackground(&AScene);
    SolidFill(root->Fill(), 0xFFFAF6EEu);
    return root;
}

// A text of one line in a large font, in a box narrower and lower than
// the line, AVAlign vertically; wrapped at words (as a text is made) or not.
inline TzfText* PlaceOverflowingText(TzfVisualObject& ARoot, const TzfRect& ABox, TzfTextAlign AVAlign,
                                     bool AWordWrap = true)
{
    auto* text = new TzfText(ARoot.Owner());
    text->SetParent(&ARoot);
    text->SetWordWrap(AWordWrap);
    text->Font()->SetFamily(u"Tahoma");
    text->Font()->SetSize(40);
    SolidFill(text->Fill(), 0xFF203040u);
    text->SetText(u"Overflowing line");
    text->SetVertTextAlign(AVAlign);
    text->SetBounds(ABox.left, ABox.top, zfRectWidth(ABox), zfRectHeight(ABox));
    return text;
}
