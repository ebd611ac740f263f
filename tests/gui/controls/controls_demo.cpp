// The controls demo: labels, buttons (plain, cancel, repeating, toggling),
// a check box, three radio buttons in a group box, the close, expander and
// size-grip buttons, a progress bar, a track bar, scroll bars and a scroll
// box with more rows than it shows, a tree view with check boxes and a tab
// control with three pages, a splitter between two panes, an expander, a
// busy indicator and an angle dial, in a real window drawn through GDI+ with the
// default style, driven by posted mouse, wheel, key and character
// messages. It prints its event log (clicks, checks, radio changes,
// values, the tree's selection, checks and expanders, the page each tab
// switch shows, the pane's width after each splitter drag, the
// expander's height after each click on its button) as it goes, writes controls_demo.png beside the program for
// a person to look at, and exits 0 when the log is the expected one.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/controls_demo.exe

#include "framework/class_registry.h"
#include "framework/win.h"
#include "tests/gui/controls/demo_window.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_library.h"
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

std::string Num(float A)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", A);
    return buf;
}

class TDemo : public TDemoWindow {
public:
    static constexpr int kWidth = 640, kHeight = 470;

    TDemo() : TDemoWindow(L"ControlsDemoForm", L"Controls demo", kWidth, kHeight)
    {
        auto* title = Place(new TzfLabel(Scene.get()), 10, 8, 300, 18);
        title->SetText(u"Controls demo: buttons, checks, radios, bars and a tree");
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
        Close = Place(new TzfCloseButton(Scene.get()), kWidth - 28, 8);
        Close->SetCloseForm(false);
        Close->OnClick = TNotifyEvent([](TObject*) { Note("close"); });
        ExpanderButton = Clicks(Place(new TzfExpanderButton(Scene.get()), 230, 74, 16, 16), "expander");
        Place(new TzfSizeGrip(Scene.get()), kWidth - 18, kHeight - 18, 16, 16);

        // The ranged controls, and a scroll box whose rows overflow it.
        Progress = Place(new TzfProgressBar(Scene.get()), 10, 214, 200, 20);
        Track = Place(new TzfTrackBar(Scene.get()), 10, 246, 200, 15);
        Track->OnChange = TNotifyEvent([this](TObject*) { Note("track " + Num(Track->Value())); });
        Bar = Place(new TzfScrollBar(Scene.get()), 10, 276, 200, 18);
        Bar->SetViewportSize(20);
        Bar->OnChange = TNotifyEvent([this](TObject*) { Note("scroll " + Num(Bar->Value())); });
        auto* vbar = new TzfScrollBar(Scene.get());
        vbar->SetOrientation(TzfOrientation::zfVertical);
        Place(vbar, 222, 110, 18, 200);
        vbar->SetViewportSize(30);
        vbar->SetValue(20);
        Box = Place(new TzfFramedVertScrollBox(Scene.get()), 256, 110, 140, 200);
        Box->SetAnimated(false);
        for (int i = 1; i <= 16; ++i) {
            auto* row = new TzfLabel(Scene.get());
            row->SetText(u"Catalogue " + IntToStr(i));
            row->SetTextAlign(TzfTextAlign::zfTextAlignNear);
            // Top strips keep the order of their top edges.
            row->SetBounds(0, float(i - 1) * 20, 100, 20);
            row->SetAlign(TzfAlign::vaTop);
            row->SetParent(Box);
        }
        MakeTree();
        MakeTabs();
        MakeSplitAndExpander();
        Settle();
    }
    // Installations as the installer's target page lists them, in a tree
    // with check boxes: a product group open, another closed.
    void MakeTree()
    {
        Tree = Place(new TzfTreeView(Scene.get()), 424, 36, 200, 130);
        Tree->SetShowCheckboxes(true);
        Tree->BeginUpdate();
        const auto row = [this](TzfObject* AParent, const char16_t* AText, bool AChecked) {
            auto* item = new TzfTreeViewItem(Tree);
            item->SetText(AText);
            item->SetIsChecked(AChecked);
            if (AParent == Tree)
                Tree->AddObject(item);
            else
                item->SetParent(AParent);
            return item;
        };
        Products = row(Tree, u"CAD Ornel", false);
        Ornel72 = row(Products, u"CAD Ornel 7.2", true);
        Pelta = row(Products, u"CAD Pelta 5.0", false);
        Demos = row(Tree, u"Demo versions", false);
        row(Demos, u"CAD Ornel Demo 7.1", false);
        Manual = row(Tree, u"Manual folder", false);
        Products->SetIsExpanded(true);
        Tree->EndUpdate();
        Tree->OnChange = TNotifyEvent([this](TObject*) { Note("tree selected " + Text(Tree->Selected())); });
        Tree->OnChangeCheck = TNotifyEvent([](TObject* ASender) {
            auto* item = static_cast<TzfTreeViewItem*>(ASender);
            Note("tree check " + Text(item) + (item->IsChecked() ? " on" : " off"));
        });
        Tree->OnItemExpand = TNotifyEvent([](TObject* ASender) {
            auto* item = static_cast<TzfTreeViewItem*>(ASender);
            Note(std::string(item->IsExpanded() ? "tree open " : "tree close ") + Text(item));
        });
    }
    static std::string Text(TzfTreeViewItem* AItem) { return AItem ? WideToUtf8(AItem->GetText()) : "none"; }
    // Three tabs sharing the width, each with a page holding a label; every
    // switch prints the page it shows.
    void MakeTabs()
    {
        TabControl = Place(new TzfTabControl(Scene.get()), 420, 178, 206, 128);
        TabControl->SetFullSize(true);
        const char16_t* names[] = {u"Welcome", u"Target", u"Install"};
        for (const char16_t* name : names) {
            auto* item = new TzfTabItem(Scene.get());
            item->SetText(name);
            item->SetParent(TabControl);
            Tabs.push_back(item);
        }
        for (size_t i = 0; i < Tabs.size(); ++i) {
            auto* page = new TzfLayout(Scene.get());
            page->SetName(WideString(names[i]) + u"Page");
            page->SetParent(TabControl);
            auto* label = new TzfLabel(Scene.get());
            label->SetText(WideString(u"This is the ") + names[i] + u" page.");
            label->SetParent(page);
            label->SetBounds(10, 12, 160, 18);
            label->SetTextAlign(TzfTextAlign::zfTextAlignNear);
            Tabs[i]->SetLayout(page);
        }
        TabControl->SetItemIndex(0);
        TabControl->OnChange = TNotifyEvent([this](TObject*) {
            for (TzfTabItem* tab : Tabs)
                if (tab->Layout() && tab->Layout()->Visible()) Note("tab page " + WideToUtf8(tab->Layout()->Name()));
        });
    }

    // A pane and the rest of a frame with a splitter between them; an
    // expander holding two check boxes; a running busy indicator and an
    // angle dial showing its value.
    void MakeSplitAndExpander()
    {
        auto* frame = Place(new TzfLayout(Scene.get()), 10, 320, 300, 130);
        const auto pane = [&](TzfAlign AAlign, TzfColor AColor, const char16_t* AText) {
            auto* rect = new TzfRectangle(Scene.get());
            rect->SetWidth(100);
            rect->SetAlign(AAlign);
            rect->Fill()->SetSolidColor(AColor);
            rect->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
            rect->SetParent(frame);
            auto* label = new TzfLabel(Scene.get());
            label->SetText(AText);
            label->SetAlign(TzfAlign::vaClient);
            label->SetParent(rect);
            return rect;
        };
        Pane = pane(TzfAlign::vaLeft, 0xFFB9D3EEu, u"Pane");
        Splitter = new TzfSplitter(Scene.get());
        Splitter->Position()->SetX(200);
        Splitter->SetParent(frame);
        pane(TzfAlign::vaClient, 0xFFE8EEF4u, u"The rest");

        Expander = Place(new TzfExpander(Scene.get()), 330, 320, 180, 130);
        Expander->SetText(u"Databases");
        const char16_t* kinds[] = {u"Tiles", u"Walls"};
        for (int i = 0; i < 2; ++i) {
            auto* check = new TzfCheckBox(Scene.get());
            check->SetText(kinds[i]);
            check->SetBounds(10, 8 + 24.0f * i, 150, 19);
            check->SetParent(Expander);
        }
        auto* busy = Place(new TzfAniIndicator(Scene.get()), 530, 330, 40, 40);
        busy->SetEnabled(true);
        auto* dial = Place(new TzfAngleButton(Scene.get()), 585, 335, 36, 36);
        dial->SetValue(45);
        dial->SetShowValue(true);
    }

    template <class T>
    T* Clicks(T* AControl, const std::string& AName)
    {
        AControl->OnClick = TNotifyEvent([AName](TObject*) { Note("click " + AName); });
        return AControl;
    }

    // A notch of the wheel over A; the wheel's point is on the screen.
    void Wheel(TzfVisualObject& A, int ADelta)
    {
        const TzfPoint m = Middle(A);
        POINT p{LONG(m.x), LONG(m.y)};
        ClientToScreen(Window(), &p);
        Mouse(WM_MOUSEMOVE, 0, m);
        Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(ADelta)), MAKELPARAM(WORD(p.x), WORD(p.y)));
    }
    void PressAt(float X, float Y) { TDemoWindow::PressAt(zfPoint(X, Y)); }
    // Holds the left button on A for AMs of real time, the messages pumped.
    void Hold(TzfVisualObject& A, DWORD AMs)
    {
        Mouse(WM_MOUSEMOVE, 0, Middle(A));
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Middle(A));
        LetTimePass(AMs);
        Mouse(WM_LBUTTONUP, 0, Middle(A));
    }

    TzfButton* Install = nullptr;
    TzfSpeedButton* Repeat = nullptr;
    TzfButton* Toggle = nullptr;
    TzfCheckBox* Check = nullptr;
    std::vector<TzfRadioButton*> Radios;
    TzfExpanderButton* ExpanderButton = nullptr;
    TzfCloseButton* Close = nullptr;
    TzfProgressBar* Progress = nullptr;
    TzfTrackBar* Track = nullptr;
    TzfScrollBar* Bar = nullptr;
    TzfScrollBox* Box = nullptr;
    TzfTabControl* TabControl = nullptr;
    std::vector<TzfTabItem*> Tabs;
    int RepeatClicks = 0;
    TzfVisualObject* Pane = nullptr;
    TzfSplitter* Splitter = nullptr;
    TzfExpander* Expander = nullptr;
    TzfTreeView* Tree = nullptr;
    TzfTreeViewItem *Products = nullptr, *Ornel72 = nullptr, *Pelta = nullptr, *Demos = nullptr, *Manual = nullptr;
};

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
    demo.Click(*demo.ExpanderButton);
    demo.Hold(*demo.Repeat, 1000);
    demo.Click(*demo.Close);
    // 1000 ms give the repeats at 600, 700, 800, 900 and 1000 ms and the
    // release's click; a busy machine delays timer messages, so at least one
    // repeat is asked for, and none beyond the six.
    Note("repeat: held 1000 ms, " +
         std::string(demo.RepeatClicks >= 2 && demo.RepeatClicks <= 6 ? "2 to 6" : "wrong") + " clicks");
    demo.Click(*demo.Check); // checked again for the picture
    demo.Click(*demo.Toggle);
    demo.Click(*demo.Tabs[1]);
    demo.Click(*demo.Tabs[2]);
    demo.RightClick(*demo.Tabs[0]); // chooses nothing
    demo.Click(*demo.Tabs[2]);      // the chosen tab again: no change
    demo.Click(*demo.Tabs[1]);      // left chosen for the picture

    // The owner moves the progress bar: range first, value last.
    for (float v : {25.f, 60.f}) {
        demo.Progress->SetValue(v);
        TzfObject* indicator = demo.Progress->FindResource(u"hindicator");
        Note("progress " + Num(v) + " indicator " +
             Num(indicator && indicator->GetVisual() ? indicator->GetVisual()->Width() : -1));
    }
    // The track bar: a press on the groove jumps to the pointer, a drag of
    // the thumb follows it, the arrow keys step it.
    const float trackY = 246 + 7;
    demo.PressAt(10 + 150, trackY);
    demo.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, zfPoint(10 + 150, trackY)); // on the thumb now
    demo.Mouse(WM_MOUSEMOVE, MK_LBUTTON, zfPoint(10 + 100, trackY));
    demo.Mouse(WM_LBUTTONUP, 0, zfPoint(10 + 100, trackY));
    demo.Key(VK_RIGHT);
    demo.Key(VK_END);
    // The scroll bar: the right arrow twice, the left arrow once, then a
    // press on the groove beyond the thumb pages by the viewport.
    const float barY = 276 + 9;
    demo.PressAt(10 + 200 - 9, barY);
    demo.PressAt(10 + 200 - 9, barY);
    demo.PressAt(10 + 9, barY);
    demo.PressAt(10 + 150, barY);
    // The scroll box: its vertical bar shows 200 - 4 of the 320 rows; a
    // notch down scrolls three fifths of that, the bar's down arrow a fifth
    // more, to the end.
    TzfVisualObject* boxBar = demo.Box->VScrollBar();
    auto boxValue = [&] { return Num(boxBar ? static_cast<TzfScrollBar*>(boxBar)->Value() : -1); };
    Note(std::string("box bar ") + (boxBar && boxBar->Visible() ? "shown" : "missing") + " at " + boxValue());
    demo.Wheel(*demo.Box, -120);
    Note("box wheel down: " + boxValue());
    if (boxBar) {
        const TzfRect r = boxBar->GetAbsoluteRect();
        demo.PressAt((r.left + r.right) / 2, r.bottom - 9);
    }
    Note("box down arrow: " + boxValue());

    demo.Click(*demo.Pelta);                      // the row selects
    demo.Click(*demo.Pelta->CheckBox());          // the box checks the row it is on
    demo.Click(*demo.Ornel72->CheckBox());        // and unchecks another row's
    demo.Key(VK_DOWN);
    demo.Key(VK_DOWN);                            // onto the closed group
    demo.Key(VK_ADD);                             // opens it
    demo.Type(L'm');                              // type-ahead: "Manual folder"
    demo.Key(VK_HOME);
    demo.Click(*demo.Products->ExpanderButton()); // closing keeps the selection on it
    demo.Click(*demo.Products->ExpanderButton()); // open again
    demo.Click(*demo.Ornel72);                    // selected for the picture

    // The splitter: 30 to the right, then far to the left, where the pane
    // stops at MinSize, then back to 120.
    for (float dx : {30.f, -300.f, 100.f}) {
        const TzfPoint from = TDemo::Middle(*demo.Splitter);
        demo.Drag(from, zfPoint(from.x + dx, from.y));
        Note("splitter pane " + Num(demo.Pane->Width()) + ", splitter at " +
             Num(demo.Splitter->Position()->X()));
    }
    // The expander: its button collapses it to the button's height and
    // opens it to the button's plus the content's.
    for (int i = 0; i < 2; ++i) {
        if (TzfCustomButton* button = demo.Expander->ButtonPart()) demo.Click(*button);
        Note("expander " + std::string(demo.Expander->IsExpanded() ? "open " : "closed ") +
             Num(demo.Expander->Height()) + ", content " + Num(demo.Expander->Content()->Height()));
    }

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
        "tab page TargetPage",
        "tab page InstallPage",
        "tab page TargetPage",
        "progress 25 indicator 49",
        "progress 60 indicator 117.6",
        "track 75",
        "track 50",
        "track 51",
        "track 100",
        "scroll 1",
        "scroll 2",
        "scroll 1",
        "scroll 21",
        "box bar shown at 0",
        "box wheel down: 117.6",
        "box down arrow: 124",
        "tree selected CAD Pelta 5.0",
        "tree check CAD Pelta 5.0 on",
        "tree selected CAD Ornel 7.2",
        "tree check CAD Ornel 7.2 off",
        "tree selected CAD Pelta 5.0",
        "tree selected Demo versions",
        "tree open Demo versions",
        "tree selected Manual folder",
        "tree selected CAD Ornel",
        "tree close CAD Ornel",
        "tree open CAD Ornel",
        "tree selected CAD Ornel 7.2",
        "splitter pane 130, splitter at 130",
        "splitter pane 20, splitter at 20",
        "splitter pane 120, splitter at 120",
        "expander closed 25, content 105",
        "expander open 130, content 105",
    };
    int status = 0;
    if (Log != expected) {
        std::fprintf(stderr, "the event log differs from the expected one:\n");
        for (const std::string& line : expected) std::fprintf(stderr, "  expected: %s\n", line.c_str());
        status = 1;
    }
    std::printf("repeat clicks: %d\n", demo.RepeatClicks);
    std::printf("tree: %d rows reachable, checked:", demo.Tree->GlobalCount());
    for (int i = 0; i < demo.Tree->GlobalCount(); ++i)
        if (TzfTreeViewItem* item = demo.Tree->ItemByGlobalIndex(i); item && item->IsChecked())
            std::printf(" \"%s\"", WideToUtf8(item->GetText()).c_str());
    std::printf("\n");
    if (!WriteDemoPicture(demo, u"controls_demo.png")) status = 1;
    return status;
}

} // namespace

int main() { return RunDemoProgram(RunDemo); }
