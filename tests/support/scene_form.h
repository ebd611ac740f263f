// scene_form.h - what the window tests of the GUI library stand on: the
// library and GDI+ started once for the test program, and a borderless
// form whose client area is one scene with a background root, as a
// program's own window would be. Windows only; header-only.
#pragma once

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_library.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_style.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <gtest/gtest.h>

// The library and GDI+ for the whole test program. Register it once, at
// namespace scope:
//     TSceneLibrary* const gLibrary = TSceneLibrary::Register();
// and assert Started in each test's SetUp.
class TSceneLibrary : public ::testing::Environment {
public:
    static TSceneLibrary* Register()
    {
        return static_cast<TSceneLibrary*>(::testing::AddGlobalTestEnvironment(new TSceneLibrary));
    }
    void SetUp() override
    {
        InitializeZfLibrary();
        Started = InitializeZfCanvasGdip() == TGdipStartResult::zfGdipStarted;
    }
    void TearDown() override
    {
        FinalizeZfLibrary();
        FinalizeZfCanvasGdip();
    }
    bool Started = false;
};

// The screen point of the point (X, Y) of AObject, as a click through the
// system's input queue needs it (SendClickAt).
inline POINT ScreenPoint(TzfVisualObject& AObject, float X, float Y)
{
    const TzfPoint p = AObject.GetScene()->LocalToScreen(AObject.LocalToAbsolute(zfPoint(X, Y)));
    return POINT { static_cast<LONG>(p.x), static_cast<LONG>(p.y) };
}

// A borderless form at (ALeft, ATop), AWidth x AHeight, not yet shown: a
// scene fills it and a background root fills the scene. The form owns
// everything the test adds to it and goes with the object.
struct TSceneForm {
    TSceneForm(int ALeft, int ATop, int AWidth, int AHeight)
    {
        Form = new TForm(nullptr);
        Form->SetBorderStyle(TFormBorderStyle::bsNone);
        Form->SetBounds(ALeft, ATop, AWidth, AHeight);
        Scene = new TzfScene(Form);
        Scene->SetAlign(TAlign::alClient);
        Scene->SetParent(Form);
        Root = new TzfBackground(Scene);
        Root->SetAlign(TzfAlign::vaClient);
        Scene->AddObject(Root);
    }
    ~TSceneForm() { delete Form; }
    TSceneForm(const TSceneForm&) = delete;
    TSceneForm& operator=(const TSceneForm&) = delete;

    HWND Window() const { return static_cast<HWND>(Form->Handle()); }

    TForm* Form;
    TzfScene* Scene;
    TzfBackground* Root;
};
