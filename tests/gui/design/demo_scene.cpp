// demo_scene.cpp - the design demo's "scene" page: a form at design time
// holding a scene with a few controls, the recording designer as the hook,
// driven with posted mouse messages as a user would: a click selects a
// button, a drag moves it under its neighbour (its centre snaps onto the
// neighbour's), a drag by its bottom-right corner resizes it (the corner
// snaps onto the check box's right edge). The page prints the designer's
// log and the root's text form, writes them to design_scene.txt, and
// writes design_scene_snap.png (mid-drag, with the snap lines),
// design_scene.png (the selection frame, its bottom-right handle hot),
// design_scene_place.png (a button dragged over the check box, with the
// hint of where ALT would put it) and design_scene_grid.png (the snap grid
// shown at a size of 10, after the Delete key took a button away).

#include "framework/forms.h"
#include "framework/streams.h"
#include "gui/design/zf_design_recording.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/gui/design/design_demo.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct TSceneDemo {
    TForm* Form = nullptr;
    TzfScene* Scene = nullptr;
    TzfBackground* Root = nullptr;

    HWND Window() const { return static_cast<HWND>(Scene->Handle()); }
    static void Settle() { SettleInput(); }
    // A mouse message at (X, Y) of the scene, to the window under it.
    void Post(UINT AMsg, WPARAM AW, int X, int Y) const
    {
        POINT at{X, Y};
        ClientToScreen(Window(), &at);
        PostMouseAndSettle(AMsg, AW, at);
    }
    bool Picture(const char16_t* AName) const
    {
        SettleAnimations();
        InvalidateRect(Window(), nullptr, FALSE);
        Settle();
        TzfCanvas* canvas = Scene->GetCanvas();
        TzfBitmap picture(canvas->Width(), canvas->Height());
        canvas->SaveToBits(picture.Bits());
        const WideString file = ExePath() + AName;
        if (!picture.SaveToFile(file, u"")) {
            std::printf("could not write %s\n", WideToUtf8(file).c_str());
            return false;
        }
        std::printf("wrote %s\n", WideToUtf8(file).c_str());
        return true;
    }
};

template <class T>
T* AddControl(TSceneDemo& ADemo, const char16_t* AName, float X, float Y, float W, float H, const char16_t* AText)
{
    auto* control = new T(ADemo.Form);
    control->SetName(AName);
    control->SetParent(ADemo.Root);
    control->SetBounds(X, Y, W, H);
    control->SetText(AText);
    return control;
}

std::string PointText(const TzfPoint& P)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", P.x, P.y);
    return text;
}

int RunScenePage()
{
    int failures = 0;
    const auto check = [&](bool AHeld, const std::string& AWhat) {
        std::printf("%s: %s\n", AHeld ? "ok" : "FAILED", AWhat.c_str());
        if (!AHeld) ++failures;
    };

    TSceneDemo demo;
    demo.Form = new TForm(nullptr);
    demo.Form->SetName(u"DesignForm");
    // What a form designer does to the form it shows: everything the form
    // makes from here on is at design time, the scene host among it.
    demo.Form->SetDesigning(true);
    demo.Form->SetBorderStyle(TFormBorderStyle::bsNone);
    demo.Form->SetBounds(60, 60, 460, 300);
    TzfRecordingDesigner designer(demo.Form);
    demo.Scene = new TzfScene(demo.Form);
    demo.Scene->SetName(u"zfScene1");
    demo.Scene->SetAlign(TAlign::alClient);
    demo.Scene->SetParent(demo.Form);
    check(demo.Scene->GetDesignTime(), "the scene made on the designed form is at design time");
    demo.Root = new TzfBackground(demo.Form);
    demo.Root->SetName(u"Root1");
    demo.Root->Fill()->SetColor(u"#FFF4F4F4");
    demo.Root->SetAlign(TzfAlign::vaClient);
    demo.Scene->AddObject(demo.Root);
    AddControl<TzfButton>(demo, u"zfButton1", 40, 40, 120, 32, u"OK");
    auto* moved = AddControl<TzfButton>(demo, u"zfButton2", 260, 40, 120, 32, u"Cancel");
    AddControl<TzfCheckBox>(demo, u"zfCheckBox1", 40, 220, 160, 24, u"Remember me");
    demo.Form->Show();
    SettleAnimations();

    const auto hitTest = [&](int X, int Y) {
        return SendMessageW(demo.Window(), CM_DESIGNHITTEST, 0, MAKELPARAM(WORD(X), WORD(Y)));
    };
    check(hitTest(320, 56) == 1, "the scene wants the mouse over a button (CM_DESIGNHITTEST)");

    // Select: a click on the second button.
    demo.Post(WM_MOUSEMOVE, 0, 320, 56);
    demo.Post(WM_LBUTTONDOWN, MK_LBUTTON, 320, 56);
    demo.Post(WM_LBUTTONUP, 0, 320, 56);
    check(demo.Scene->Selected() == moved, "a click selects zfButton2");

    // Move: 219 left and 80 down puts its centre one unit right of the
    // first button's; it snaps onto it, and its left edge then meets the
    // check box's. The picture is taken with the button still held.
    demo.Post(WM_LBUTTONDOWN, MK_LBUTTON, 320, 56);
    demo.Post(WM_MOUSEMOVE, MK_LBUTTON, 101, 136);
    std::printf("mid-drag: zfButton2 at %s, %d guide objects\n", PointText(moved->Position()->GetPoint()).c_str(),
                static_cast<int>(demo.Scene->DesignGuideObjects().size()));
    check(demo.Scene->DesignGuideObjects().size() == 2, "the button and the check box guide the move");
    if (!demo.Picture(u"design_scene_snap.png")) ++failures;
    demo.Post(WM_LBUTTONUP, 0, 101, 136);
    const TzfPoint at = moved->Position()->GetPoint();
    check(at.x == 40 && at.y == 120, "zfButton2 moved and snapped to (40, 120): " + PointText(at));

    // Resize: the bottom-right corner (160, 152) dragged to (198, 170)
    // lands on the check box's right edge (x 200).
    demo.Post(WM_MOUSEMOVE, 0, 160, 152);
    demo.Post(WM_LBUTTONDOWN, MK_LBUTTON, 160, 152);
    demo.Post(WM_MOUSEMOVE, MK_LBUTTON, 198, 170);
    demo.Post(WM_LBUTTONUP, 0, 198, 170);
    const TzfPoint size = zfPoint(moved->Width(), moved->Height());
    check(size.x == 160 && size.y == 50, "zfButton2 resized by its corner to 160 x 50: " + PointText(size));
    check(moved->Position()->GetPoint().x == 40 && moved->Position()->GetPoint().y == 120,
          "the opposite corner stayed");
    check(hitTest(450, 290) == 1, "the root fills the scene, so every point is the scene's");

    // The mouse rests on the bottom-right handle: drawn red in the picture.
    demo.Post(WM_MOUSEMOVE, 0, 200, 170);
    check(demo.Scene->DesignHot(TzfDesignHandle::BottomRight), "the handle under the mouse is hot");
    if (!demo.Picture(u"design_scene.png")) ++failures;

    int modified = 0;
    std::string log;
    for (const std::string& line : designer.Log()) {
        log += line + "\n";
        if (line == "Modified DesignForm") ++modified;
    }
    check(modified == 3, "the designer was told of the click, the move and the resize");
    TMemoryStream text;
    demo.Root->SaveToStream(text);
    const std::string form(text.Bytes().begin(), text.Bytes().end());
    std::printf("designer log:\n%s\nthe root's text form:\n%s\n", log.c_str(), form.c_str());
    check(form.find("zfButton2") != std::string::npos, "the text form holds the moved button");
    {
        std::ofstream out(WideToUtf8(ExePath() + u"design_scene.txt"), std::ios::binary);
        out << "designer log:\n" << log << "\nthe root's text form:\n" << form;
        check(out.good(), "wrote design_scene.txt");
    }

    // The place hint: the first button dragged over the check box shows
    // where ALT would put it; the picture is taken mid-drag, and the
    // button goes back where it was before the release.
    demo.Post(WM_MOUSEMOVE, 0, 100, 56);
    demo.Post(WM_LBUTTONDOWN, MK_LBUTTON, 100, 56);
    demo.Post(WM_MOUSEMOVE, MK_LBUTTON, 150, 236);
    check(demo.Scene->GetDesignPlaceObject() != nullptr
              && demo.Scene->GetDesignPlaceObject()->Name() == u"zfCheckBox1",
          "the check box under the dragged button is the place to put it");
    if (!demo.Picture(u"design_scene_place.png")) ++failures;
    demo.Post(WM_MOUSEMOVE, MK_LBUTTON, 100, 56);
    demo.Post(WM_LBUTTONUP, 0, 100, 56);
    check(demo.Scene->GetDesignPlaceObject() == nullptr, "the release forgets the place");

    // The Delete key, as the user presses it on the window that holds the
    // keyboard focus (the scene's, as after a click that activates it): the
    // selected button goes and the designer hears it; pressed again on the
    // root, nothing goes.
    SetFocus(demo.Window());
    demo.Settle();
    const auto pressDelete = [&] {
        PostKeyAndSettle(WM_KEYDOWN, VK_DELETE, 0x01530001);
        PostKeyAndSettle(WM_KEYUP, VK_DELETE, LPARAM(0xC1530001u));
    };
    TzfVisualObject* doomed = demo.Scene->Selected();
    check(doomed && doomed->Name() == u"zfButton1", "zfButton1 is selected before Delete");
    designer.ClearLog();
    pressDelete();
    check(demo.Root->FindComponent(u"zfButton1") == nullptr && demo.Form->FindComponent(u"zfButton1") == nullptr,
          "Delete took zfButton1 away");
    check(demo.Scene->Selected() == demo.Root, "its parent, the root, is selected");
    check(!designer.Log().empty() && designer.Log().front() == "DeleteObject zfButton1" &&
              designer.Log().back() == "Modified DesignForm",
          "the designer heard of the deletion and the change");
    pressDelete();
    check(demo.Scene->GetRoot() == demo.Root && demo.Root->GetChildrenCount() > 0, "Delete on the root frees nothing");

    // "Show snap grid" at a snap size of 10: the grid is drawn.
    demo.Scene->SetSnapGridSize(10);
    demo.Scene->SetSnapGridShow(true);
    if (!demo.Picture(u"design_scene_grid.png")) ++failures;

    delete demo.Form;
    return failures == 0 ? 0 : 1;
}

} // namespace

static const bool added = AddDesignDemoPage({ "scene", RunScenePage });
