// The controls demo: labels, buttons (plain, cancel, repeating, toggling),
// a check box, three radio buttons in a group box, the close, expander and
// size-grip buttons, in a real window drawn through GDI+ with the default
// style, driven by posted mouse and key messages. It prints its event log
// (clicks, checks, radio changes) as it goes, writes controls_demo.png
// beside the program for a person to look at, and exits 0 when the log is
// the expected one.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/controls_demo.exe

#include "framework/class_registry.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_effects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Log;

void Note(const std::string& ALine)
{
    std::printf("%s\n", ALine.c_str());
    std::fflush(stdout);
    Log.push_back(ALine);
}

HWND MakeForm(int W, int H)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"ControlsDemoForm";
    RegisterClassW(&wc);
    const HWND form = CreateWindowExW(0, L"ControlsDemoForm", L"Controls demo", WS_POPUP, 60, 60, W, H, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(form, SW_SHOWNOACTIVATE);
    return form;
}

class TDemo {
public:
    TDemo()
    {
        Form = MakeForm(420, 240);
        Scene = std::make_unique<TzfScene>(nullptr);
        Scene->SetParentWindow(Form);
        Scene->SetBounds(0, 0, 420, 240);
        Scene->SetVisible(true);
        auto* root = new TzfBackground(Scene.get());
        root->Fill()->SetStyle(TzfBrushStyle::zfBrushNone);
        root->SetAlign(TzfAlign::vaClient);
        Scene->AddObject(root);
        Root = root;

        auto* title = Place(new TzfLabel(Scene.get()), 10, 8, 300, 18);
        title->SetText(u"Controls demo: buttons, checks and radios");
        title->SetTextAlign(TzfTextAlign::zfTextAlignNear);
        Install = Clicks(Place(new TzfButton(Scene.get()), 10, 36), "Install");
        Install->SetText(u"Install");
        auto* cancel = Clicks(Place(new TzfButton(Scene.get()), 100, 36), "Cancel");
        cancel->SetText(u"Cancel");
        cancel->SetCancel(true);
        Repeat = Place(new TzfSpeedButton(Scene.get()), 190, 36);
        Repeat->SetText(u"+");
        Repeat->OnClick = TNotifyEvent([this](TObject*) { ++RepeatClicks; });
        Toggle = Place(new TzfButton(Scene.get()), 226, 36);
        Toggle->SetText(u"Toggle");
        Toggle->SetStaysPressed(true);
        Toggle->OnClick = TNotifyEvent([this](TObject*) {
            Note(std::string("click Toggle pressed=") + (Toggle->IsPressed() ? "1" : "0"));
        });
        Check = Place(new TzfCheckBox(Scene.get()), 10, 72);
        Check->SetText(u"Materials");
        Check->OnChange = TNotifyEvent(
            [this](TObject*) { Note(std::string("check Materials ") + (Check->IsChecked() ? "on" : "off")); });
        auto* group = Place(new TzfGroupBox(Scene.get()), 10, 100, 200, 100);
        group->SetText(u"Product");
        group->SetTextAlign(TzfTextAlign::zfTextAlignNear);
        const char16_t* products[] = {u"CAD Ornel", u"CAD Pelta", u"CAD Ornel PRO"};
        for (int i = 0; i < 3; ++i) {
            auto* radio = new TzfRadioButton(Scene.get());
            radio->SetParent(group);
            radio->SetBounds(10, 24 + 24.0f * i, 180, 19);
            radio->SetText(products[i]);
            if (i == 0) radio->SetIsChecked(true);
            const std::string name = WideToUtf8(products[i]);
            radio->OnChange = TNotifyEvent(
                [name, radio](TObject*) { Note("radio " + name + (radio->IsChecked() ? " on" : " off")); });
            Radios.push_back(radio);
        }
        Close = Place(new TzfCloseButton(Scene.get()), 392, 8);
        Close->SetCloseForm(false);
        Close->OnClick = TNotifyEvent([](TObject*) { Note("close"); });
        Expander = Clicks(Place(new TzfExpanderButton(Scene.get()), 230, 74, 16, 16), "expander");
        Place(new TzfSizeGrip(Scene.get()), 402, 222, 16, 16);
        Settle();
    }
    ~TDemo()
    {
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
    template <class T>
    T* Clicks(T* AControl, const std::string& AName)
    {
        AControl->OnClick = TNotifyEvent([AName](TObject*) { Note("click " + AName); });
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
    static LPARAM At(const TzfPoint& P) { return MAKELPARAM(WORD(int(P.x)), WORD(int(P.y))); }
    static TzfPoint Middle(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }
    void Post(UINT AMsg, WPARAM AW, LPARAM AL)
    {
        PostMessageW(Window(), AMsg, AW, AL);
        Settle();
    }
    void Click(TzfVisualObject& A)
    {
        Post(WM_MOUSEMOVE, 0, At(Middle(A)));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(A)));
        Post(WM_LBUTTONUP, 0, At(Middle(A)));
    }
    void DoubleClick(TzfVisualObject& A)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(A)));
        Post(WM_LBUTTONUP, 0, At(Middle(A)));
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, At(Middle(A)));
        Post(WM_LBUTTONUP, 0, At(Middle(A)));
    }
    void Key(WPARAM AKey)
    {
        Post(WM_KEYDOWN, AKey, 1);
        Post(WM_KEYUP, AKey, LPARAM(0xC0000001u));
    }
    // Holds the left button on A for AMs of real time, the messages pumped.
    void Hold(TzfVisualObject& A, DWORD AMs)
    {
        Post(WM_MOUSEMOVE, 0, At(Middle(A)));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(A)));
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < AMs) {
            ProcessPendingMessages();
            Sleep(5);
        }
        Post(WM_LBUTTONUP, 0, At(Middle(A)));
    }

    bool SavePicture(const WideString& AFile)
    {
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
    TzfButton* Install = nullptr;
    TzfSpeedButton* Repeat = nullptr;
    TzfButton* Toggle = nullptr;
    TzfCheckBox* Check = nullptr;
    std::vector<TzfRadioButton*> Radios;
    TzfExpanderButton* Expander = nullptr;
    TzfCloseButton* Close = nullptr;
    int RepeatClicks = 0;
};

void RegisterClasses(TClassRegistry& ARegistry)
{
    RegisterFrameworkClasses(ARegistry);
    RegisterZfScene(ARegistry);
    RegisterZfSceneHost(ARegistry);
    RegisterZfAni(ARegistry);
    RegisterZfShapes(ARegistry);
    RegisterZfEffects(ARegistry);
    RegisterZfLayouts(ARegistry);
    RegisterZfControls(ARegistry);
    ARegistry.Freeze();
}

int RunDemo()
{
    TDemo demo;
    demo.Click(*demo.Install);
    demo.DoubleClick(*demo.Install);
    demo.Click(*demo.Toggle);
    demo.Click(*demo.Toggle);
    demo.Click(*demo.Check);
    demo.Key(VK_SPACE); // the check box has the focus from its click
    demo.Click(*demo.Radios[2]);
    demo.Click(*demo.Radios[2]); // a checked radio button stays checked
    demo.Key(VK_ESCAPE);         // offered as a dialog key: the cancel button
    demo.Click(*demo.Expander);
    demo.Hold(*demo.Repeat, 1000);
    demo.Click(*demo.Close);
    // 1000 ms give the repeats at 600, 700, 800, 900 and 1000 ms and the
    // release's click; a busy machine delays timer messages, so at least one
    // repeat is asked for, and none beyond the six.
    Note("repeat: held 1000 ms, " +
         std::string(demo.RepeatClicks >= 2 && demo.RepeatClicks <= 6 ? "2 to 6" : "wrong") + " clicks");
    demo.Click(*demo.Check); // checked again for the picture
    demo.Click(*demo.Toggle);

    const std::vector<std::string> expected = {
        "click Install",
        "click Install",
        "click Install",
        "click Toggle pressed=1",
        "click Toggle pressed=0",
        "check Materials on",
        "check Materials off",
        "radio CAD Ornel off",
        "radio CAD Ornel PRO on",
        "click Cancel",
        "click expander",
        "close",
        "repeat: held 1000 ms, 2 to 6 clicks",
        "check Materials on",
        "click Toggle pressed=1",
    };
    int status = 0;
    if (Log != expected) {
        std::fprintf(stderr, "the event log differs from the expected one:\n");
        for (const std::string& line : expected) std::fprintf(stderr, "  expected: %s\n", line.c_str());
        status = 1;
    }
    std::printf("repeat clicks: %d\n", demo.RepeatClicks);
    const WideString file = ExePath() + u"controls_demo.png";
    if (!demo.SavePicture(file)) {
        std::fprintf(stderr, "the picture was not written\n");
        status = 1;
    } else {
        std::printf("wrote %s\n", WideToUtf8(file).c_str());
    }
    return status;
}

} // namespace

int main()
{
    RegisterClasses(ClassRegistry());
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    int status = 1;
    try {
        status = RunDemo();
    } catch (const Exception& e) {
        std::fprintf(stderr, "the demo failed: %s\n", e.what());
    }
    FreeDefaultStyles();
    FinalizeZfCanvasGdip();
    return status;
}
