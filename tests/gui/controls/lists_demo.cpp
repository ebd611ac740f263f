// The lists demo: a string list box in two columns with check boxes and
// alternating rows, a horizontal list, and a string combo box, in a real
// window drawn through GDI+ with the default style, driven by posted mouse,
// key and character messages. A click, the arrow keys and type-ahead pick
// items in the list and a check box checks one; a click on the combo box
// drops its list down in a popup window of its own, a click there chooses
// an item and closes it, and the keys on the face choose others. It prints
// its event log and the items chosen, writes lists_demo.png (the window)
// and lists_demo_dropdown.png (the open drop-down) beside the program, and
// exits 0 when the log is the expected one.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/lists_demo.exe

#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_listbox.h"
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

std::string Text(TObject* AItem)
{
    auto* item = dynamic_cast<TzfListBoxItem*>(AItem);
    return item ? WideToUtf8(item->GetText()) : "none";
}

HWND MakeForm(int W, int H)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"ListsDemoForm";
    RegisterClassW(&wc);
    const HWND form = CreateWindowExW(0, L"ListsDemoForm", L"Lists demo", WS_POPUP, 60, 60, W, H, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ShowWindow(form, SW_SHOWNOACTIVATE);
    return form;
}

class TDemo {
public:
    static constexpr int kWidth = 470, kHeight = 290;

    TDemo()
    {
        Form = MakeForm(kWidth, kHeight);
        Scene = std::make_unique<TzfScene>(nullptr);
        Scene->SetParentWindow(Form);
        Scene->SetBounds(0, 0, kWidth, kHeight);
        Scene->SetVisible(true);
        auto* root = new TzfBackground(Scene.get());
        root->Fill()->SetStyle(TzfBrushStyle::zfBrushNone);
        root->SetAlign(TzfAlign::vaClient);
        Scene->AddObject(root);
        Root = root;

        auto* title = Place(new TzfLabel(Scene.get()), 10, 8, 400, 18);
        title->SetText(u"Lists demo: a list box in two columns, a horizontal list, a combo box");
        title->SetTextAlign(TzfTextAlign::zfTextAlignNear);

        List = Place(new TzfStringListBox(Scene.get()), 10, 36, 250, 140);
        List->SetColumns(2);
        List->SetShowCheckboxes(true);
        List->SetAlternatingRowBackground(true);
        // The picture shows the selection after the combo box took the focus.
        List->SetHideSelectionUnfocused(false);
        for (const char16_t* s : {u"Tiles", u"Walls", u"Materials", u"Archive", u"Kitchens", u"Doors", u"Lamps",
                                  u"Floors", u"Roofs"})
            List->Items()->Add(s);
        List->OnChange = TNotifyEvent([](TObject* ASender) { Note("list selected " + Text(ASender)); });
        List->OnChangeCheck = TNotifyEvent([](TObject* ASender) {
            auto* item = static_cast<TzfListBoxItem*>(ASender);
            Note("list check " + Text(item) + (item->IsChecked() ? " on" : " off"));
        });

        Horz = Place(new TzfHorzListBox(Scene.get()), 10, 190, 250, 65);
        Horz->BeginUpdate();
        for (const char16_t* s : {u"Red", u"Green", u"Blue", u"Cyan", u"Magenta", u"Yellow", u"Black"}) {
            auto* item = new TzfListBoxItem(Scene.get());
            item->SetText(s);
            item->SetWidth(70);
            item->SetParent(Horz);
        }
        Horz->EndUpdate();
        Horz->SetItemHeight(19);
        Horz->SetItemIndex(4);
        Horz->SetHideSelectionUnfocused(false);

        auto* caption = Place(new TzfLabel(Scene.get()), 280, 36, 170, 18);
        caption->SetText(u"Product:");
        caption->SetTextAlign(TzfTextAlign::zfTextAlignNear);
        Combo = Place(new TzfStringComboBox(Scene.get()), 280, 58, 170, 23);
        for (const char16_t* s : {u"CAD Ornel", u"CAD Pelta", u"CAD Ornel PRO", u"CAD Ornel Demo"})
            Combo->Items()->Add(s);
        Combo->SetDropDownCount(4);
        Combo->OnChange = TNotifyEvent([this](TObject*) {
            Note("combo chosen " + Text(Combo->DropDownList()->Selected()));
        });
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
    void Post(HWND AWindow, UINT AMsg, WPARAM AW, LPARAM AL)
    {
        PostMessageW(AWindow, AMsg, AW, AL);
        Settle();
    }
    // A click on A in the window of its scene (the demo's, or a popup's).
    void Click(TzfVisualObject& A, HWND AWindow = nullptr)
    {
        const HWND w = AWindow ? AWindow : Window();
        Post(w, WM_MOUSEMOVE, 0, At(Middle(A)));
        Post(w, WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(A)));
        Post(w, WM_LBUTTONUP, 0, At(Middle(A)));
    }
    void Key(WPARAM AKey)
    {
        Post(Window(), WM_KEYDOWN, AKey, 1);
        Post(Window(), WM_KEYUP, AKey, LPARAM(0xC0000001u));
    }
    void Type(wchar_t ACharacter) { Post(Window(), WM_CHAR, ACharacter, 1); }
    static void Pump(DWORD AMs)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < AMs) {
            ProcessPendingMessages();
            Sleep(5);
        }
    }
    // The scene's canvas as a picture, once the style animations (0.1 s)
    // have ended.
    static bool SavePicture(TzfCustomScene& AScene, HWND AWindow, const WideString& AFile)
    {
        Pump(300);
        InvalidateRect(AWindow, nullptr, FALSE);
        UpdateWindow(AWindow);
        ProcessPendingMessages();
        TzfCanvas* canvas = AScene.GetCanvas();
        if (!canvas) return false;
        TzfBitmap picture(canvas->Width(), canvas->Height());
        canvas->SaveToBits(picture.Bits());
        return picture.SaveToFile(AFile, u"");
    }

    HWND Form = nullptr;
    std::unique_ptr<TzfScene> Scene;
    TzfVisualObject* Root = nullptr;
    TzfStringListBox* List = nullptr;
    TzfHorzListBox* Horz = nullptr;
    TzfStringComboBox* Combo = nullptr;
};

int RunDemo()
{
    TDemo demo;
    TzfStringListBox& list = *demo.List;
    demo.Click(*list.ItemByIndex(2)); // "Materials"
    demo.Key(VK_DOWN);                // a row down in two columns: "Kitchens"
    demo.Key(VK_RIGHT);               // the next item: "Doors"
    demo.Type(L'w');                  // type-ahead: "Walls"
    demo.Click(*list.ItemByIndex(3)->CheckBox()); // checks "Archive", which the list selects

    // The combo box: a click drops the list down in its popup window.
    TzfStringComboBox& combo = *demo.Combo;
    demo.Click(combo);
    TzfPopup* popup = combo.DropDownPopup();
    const bool open = popup && popup->IsOpen() && popup->PopupScene();
    Note(std::string("drop-down ") + (open ? "open" : "missing"));
    int status = 0;
    if (open) {
        const HWND dropDown = static_cast<HWND>(popup->PopupScene()->Handle());
        RECT r{};
        GetWindowRect(static_cast<HWND>(popup->PopupForm()->Handle()), &r);
        Note("drop-down " + std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top));
        const WideString shot = ExePath() + u"lists_demo_dropdown.png";
        if (!TDemo::SavePicture(*popup->PopupScene(), dropDown, shot)) {
            std::fprintf(stderr, "the drop-down picture was not written\n");
            status = 1;
        }
        demo.Click(*combo.DropDownList()->ItemByIndex(2), dropDown); // "CAD Ornel PRO"
    }
    Note(std::string("drop-down ") + (popup && !popup->IsOpen() ? "closed" : "still open"));
    demo.Key(VK_DOWN); // the face has the focus from its click
    demo.Key(VK_HOME);
    demo.Key(VK_END);

    const std::vector<std::string> expected = {
        "list selected Materials",
        "list selected Kitchens",
        "list selected Doors",
        "list selected Walls",
        "list selected Archive",
        "list check Archive on",
        "drop-down open",
        "drop-down 170 x 76",
        "combo chosen CAD Ornel PRO",
        "drop-down closed",
        "combo chosen CAD Ornel Demo",
        "combo chosen CAD Ornel",
        "combo chosen CAD Ornel Demo",
    };
    if (Log != expected) {
        std::fprintf(stderr, "the event log differs from the expected one:\n");
        for (const std::string& line : expected) std::fprintf(stderr, "  expected: %s\n", line.c_str());
        status = 1;
    }
    std::printf("list: \"%s\" selected, checked:", WideToUtf8(list.GetData().ToString()).c_str());
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.ItemByIndex(i)->IsChecked()) std::printf(" \"%s\"", Text(list.ItemByIndex(i)).c_str());
    std::printf("\ncombo box: \"%s\"\n", WideToUtf8(combo.GetData().ToString()).c_str());
    demo.Key(VK_UP); // "CAD Ornel PRO" for the picture
    const WideString file = ExePath() + u"lists_demo.png";
    if (!TDemo::SavePicture(*demo.Scene, demo.Window(), file)) {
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
    InitializeZfLibrary();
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
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
    return status;
}
