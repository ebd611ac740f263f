// The lists demo: a string list box in two columns with check boxes and
// alternating rows, a horizontal list, and a string combo box, in a real
// window drawn through GDI+ with the default style, driven by posted mouse,
// key and character messages. A click, the arrow keys and type-ahead pick
// items in the list and a check box checks one; a click on the combo box
// drops its list down in a popup window of its own, a click there chooses
// an item and closes it, and the keys on the face choose others; opened
// again, it closes on a real click elsewhere in the window and on a real
// click on its face; opened once more beside another program
// (other_program.exe), it closes when that program's window is clicked
// (lists_demo_left_open.png and lists_demo_left_closed.png show the screen
// before and after). It prints
// its event log and the items chosen, writes lists_demo.png (the window)
// and lists_demo_dropdown.png (the open drop-down) beside the program;
// then a drop-down of three items (lists_demo_dropdown3.png), closed by
// Escape, and the list filled with 100,000 strings scrolled to the middle
// (lists_demo_100k.png). A flyout (a popup that does not stay open) under
// the "Options" button holds a second combo box: a real click opens its
// list over the flyout, a real click on an item chooses it, the flyout
// staying open, and a click elsewhere closes the flyout
// (lists_demo_flyout_open.png with the list open over the flyout,
// lists_demo_flyout_chosen.png after the choice). It exits 0 when the log
// is the expected one.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/lists_demo.exe

#include "gui/controls/zf_listbox.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/gui/controls/other_program.h"
#include "tests/gui/gdiplus/screen_shot.h"

#include <cstdio>
#include <initializer_list>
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

class TDemo : public TDemoWindow {
public:
    static constexpr int kWidth = 470, kHeight = 290;

    TDemo() : TDemoWindow(L"ListsDemoForm", L"Lists demo", kWidth, kHeight)
    {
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

        Options = Place(new TzfButton(Scene.get()), 280, 100, 170, 23);
        Options->SetText(u"Options");
        // The flyout: placed under the button, closed when the user goes
        // elsewhere.
        Flyout = new TzfPopup(Scene.get());
        Flyout->SetBounds(0, 0, 170, 76);
        Flyout->SetPlacementTarget(Options);
        Flyout->SetParent(Root);
        auto* back = new TzfRectangle(Scene.get());
        back->SetAlign(TzfAlign::vaContents);
        back->Fill()->SetColor(u"#FFF4F4F4");
        back->Stroke()->SetColor(u"#FF8A8A8A");
        back->SetParent(Flyout);
        auto* label = new TzfLabel(Scene.get());
        label->SetBounds(10, 8, 150, 18);
        label->SetText(u"Catalogue format:");
        label->SetTextAlign(TzfTextAlign::zfTextAlignNear);
        label->SetParent(Flyout);
        Format = new TzfStringComboBox(Scene.get());
        Format->SetBounds(10, 34, 150, 23);
        Format->SetParent(Flyout);
        for (const char16_t* s : {u"Firebird 2.5", u"Firebird 3", u"DWX 203", u"DWX 204"}) Format->Items()->Add(s);
        Format->SetDropDownCount(4);
        Format->SetItemIndex(0);
        Format->OnChange = TNotifyEvent([this](TObject*) {
            Note("format chosen " + Text(Format->DropDownList()->Selected()));
        });
        Options->OnClick = TNotifyEvent([this](TObject*) { Flyout->Popup(); });
        Settle();
    }
    // The open drop-down's scene as a picture, once the style animations
    // (0.1 s) have ended.
    static bool SaveDropDown(TzfCustomScene& AScene, const WideString& AFile)
    {
        SettleAnimations();
        const HWND window = static_cast<HWND>(AScene.Handle());
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        ProcessPendingMessages();
        TzfCanvas* canvas = AScene.GetCanvas();
        if (!canvas) return false;
        TzfBitmap picture(canvas->Width(), canvas->Height());
        canvas->SaveToBits(picture.Bits());
        return picture.SaveToFile(AFile, u"");
    }

    TzfStringListBox* List = nullptr;
    TzfHorzListBox* Horz = nullptr;
    TzfStringComboBox* Combo = nullptr;
    TzfButton* Options = nullptr;
    TzfPopup* Flyout = nullptr;
    TzfStringComboBox* Format = nullptr;
};

// The screen around the demo's window, the other program's window when
// there is one, and the windows of those of APopups that show, into
// AFileName beside the program.
bool PictureScreen(TDemo& ADemo, std::initializer_list<TzfPopup*> APopups, HWND AOther, const char16_t* AFileName)
{
    SettleAnimations(); // the style animations end
    SettleInput();
    RECT shot {}, part {};
    GetWindowRect(ADemo.Form, &shot);
    if (AOther && GetWindowRect(AOther, &part)) UnionRect(&shot, &shot, &part);
    for (TzfPopup* popup : APopups)
        if (popup->PopupForm() && GetWindowRect(static_cast<HWND>(popup->PopupForm()->Handle()), &part))
            UnionRect(&shot, &shot, &part);
    InflateRect(&shot, 10, 10);
    const WideString file = ExePath() + AFileName;
    if (!SaveScreen(shot, file)) {
        std::fprintf(stderr, "the screen picture was not written\n");
        return false;
    }
    std::printf("wrote %s\n", WideToUtf8(file).c_str());
    return true;
}

bool LeaveForAnotherProgram(TDemo& ADemo, TzfStringComboBox& ACombo)
{
    RECT form {};
    GetWindowRect(ADemo.Form, &form);
    TOtherProgram other(RECT { form.right + 30, form.top + 40, form.right + 230, form.top + 190 });
    if (!other.Window()) {
        std::fprintf(stderr, "other_program.exe did not show its window\n");
        return false;
    }
    TzfPopup& popup = *ACombo.DropDownPopup();
    ADemo.RealClick(TDemo::Middle(ACombo));
    Note(std::string("drop-down ") + (popup.IsOpen() ? "open beside another program" : "missing"));
    bool pictured = PictureScreen(ADemo, { &popup }, other.Window(), u"lists_demo_left_open.png");
    const POINT at = other.Inside();
    SendClickAt(at);
    // The drop-down's window goes within a generous bound.
    SettleUntil([&popup] { return !popup.IsOpen(); });
    Note(std::string("drop-down ") + (popup.IsOpen() ? "still open over another program" : "closed when another program was clicked"));
    pictured = PictureScreen(ADemo, { &popup }, other.Window(), u"lists_demo_left_closed.png") && pictured;
    return pictured;
}

// The combo box in the flyout, used with real clicks.
bool UseTheFlyout(TDemo& ADemo)
{
    TzfPopup& flyout = *ADemo.Flyout;
    TzfStringComboBox& format = *ADemo.Format;
    TzfPopup& list = *format.DropDownPopup();
    ADemo.RealClick(TDemo::Middle(*ADemo.Options));
    SettleUntil([&] { return flyout.IsOpen(); });
    Note(std::string("flyout ") + (flyout.IsOpen() ? "open" : "missing"));
    if (!flyout.IsOpen()) return false;
    const auto onScreen = [](TzfVisualObject& AObject, const TzfPoint& P) {
        const TzfPoint at = AObject.GetScene()->LocalToScreen(AObject.LocalToAbsolute(P));
        return POINT { LONG(at.x), LONG(at.y) };
    };
    SendClickAt(onScreen(format, zfPoint(format.Width() / 2, format.Height() / 2)));
    SettleUntil([&] { return list.IsOpen(); });
    Note(std::string("format list ") + (list.IsOpen() ? "open" : "missing")
        + (flyout.IsOpen() ? " over the open flyout" : ", the flyout closed"));
    bool pictured = PictureScreen(ADemo, { &flyout, &list }, nullptr, u"lists_demo_flyout_open.png");
    if (!list.IsOpen()) return false;
    TzfListBoxItem& item = *format.DropDownList()->ItemByIndex(2); // "DWX 203"
    SendClickAt(onScreen(item, zfPoint(item.Width() / 2, item.Height() / 2)));
    SettleUntil([&] { return !list.IsOpen(); });
    LetTimePass(300); // the flyout's watch looks a few times
    Note(std::string("format list ") + (list.IsOpen() ? "still open" : "closed")
        + (flyout.IsOpen() ? ", the flyout open" : ", the flyout closed"));
    pictured = PictureScreen(ADemo, { &flyout, &list }, nullptr, u"lists_demo_flyout_chosen.png") && pictured;
    ADemo.RealClick(zfPoint(400, 250)); // an empty place
    SettleUntil([&] { return !flyout.IsOpen(); });
    Note(std::string("flyout ") + (flyout.IsOpen() ? "still open" : "closed by a click elsewhere"));
    return pictured;
}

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
        if (!TDemo::SaveDropDown(*popup->PopupScene(), shot)) {
            std::fprintf(stderr, "the drop-down picture was not written\n");
            status = 1;
        }
        demo.PressIn(dropDown, TDemo::Middle(*combo.DropDownList()->ItemByIndex(2))); // "CAD Ornel PRO"
    }
    Note(std::string("drop-down ") + (popup && !popup->IsOpen() ? "closed" : "still open"));
    demo.Key(VK_DOWN); // the face has the focus from its click
    demo.Key(VK_HOME);
    demo.Key(VK_END);

    // Opened again and closed by a click elsewhere in the window, as a
    // user's mouse makes it; then once more, closed by a click on the face.
    demo.Click(combo);
    Note(std::string("drop-down ") + (popup && popup->IsOpen() ? "open again" : "missing"));
    demo.RealClick(zfPoint(400, 250)); // an empty place
    Note(std::string("drop-down ") + (popup && !popup->IsOpen() ? "closed by a click elsewhere" : "still open"));
    demo.RealClick(TDemo::Middle(combo));
    Note(std::string("drop-down ") + (popup && popup->IsOpen() ? "open by a real click" : "missing"));
    demo.RealClick(TDemo::Middle(combo));
    Note(std::string("drop-down ") + (popup && !popup->IsOpen() ? "closed by a click on the face" : "still open"));

    // Opened once more and left for another program: a real click on that
    // program's window closes it. The screen is pictured with the
    // drop-down open beside the other program, and after the click.
    if (!LeaveForAnotherProgram(demo, combo)) status = 1;

    // The flyout's combo box.
    if (!UseTheFlyout(demo)) status = 1;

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
        "drop-down open again",
        "drop-down closed by a click elsewhere",
        "drop-down open by a real click",
        "drop-down closed by a click on the face",
        "drop-down open beside another program",
        "drop-down closed when another program was clicked",
        "flyout open",
        "format list open over the open flyout",
        "format chosen DWX 203",
        "format list closed, the flyout open",
        "flyout closed by a click elsewhere",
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
    if (!WriteDemoPicture(demo, u"lists_demo.png")) status = 1;

    // A combo box of three items drops down three rows, not four.
    combo.Items()->Delete(3);
    demo.Click(combo);
    if (popup && popup->IsOpen() && popup->PopupScene()) {
        RECT r{};
        GetWindowRect(static_cast<HWND>(popup->PopupForm()->Handle()), &r);
        std::printf("three items drop down %d x %d\n", int(r.right - r.left), int(r.bottom - r.top));
        if (r.bottom - r.top != 3 * 19) status = 1;
        if (!TDemo::SaveDropDown(*popup->PopupScene(), ExePath() + u"lists_demo_dropdown3.png")) status = 1;
        TDemo::Key(VK_ESCAPE); // the open list holds the keyboard
        SettleAnimations();
        std::printf("Escape %s the drop-down\n", popup->IsOpen() ? "left open" : "closed");
        if (popup->IsOpen()) status = 1;
    } else {
        status = 1;
    }

    // The list with 100,000 strings, scrolled to the middle.
    TzfWideStringList strings;
    strings.BeginUpdate();
    for (int i = 0; i < 100000; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Item %06d", i);
        strings.Add(Utf8ToWide(text));
    }
    strings.EndUpdate();
    const DWORD start = GetTickCount();
    list.SetItems(&strings);
    const DWORD filled = GetTickCount();
    list.SetItemIndex(50001);
    demo.Settle();
    std::printf("100,000 strings: filled in %lu ms, scrolled to the middle and painted in %lu ms\n",
                (unsigned long)(filled - start), (unsigned long)(GetTickCount() - filled));
    if (!WriteDemoPicture(demo, u"lists_demo_100k.png")) status = 1;
    return status;
}

} // namespace

int main() { return RunDemoProgram(RunDemo); }
