// demo_inspector.cpp - the design demo's "inspector" page: a property
// inspector beside a sample button in a real window, driven by posted
// clicks and keys: the button's Enabled switched through the popup of
// "False" and "True", a new Text and Width typed, each change seen on the
// button; inspector.png shows the text editor laid over the value column,
// inspector_font.png the font's "Edit..." button and its opened rows,
// inspector_floats.png float rows and the position's rows.
//
// The popup's menu is answered by the recording menu service: a native
// menu's tracking loop would wait for a user the demo does not have.

#include "framework/menus.h"
#include "gui/controls/zf_textbox.h"
#include "gui/design/zf_design_recording.h"
#include "gui/design/zf_inspector.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/gui/design/design_demo.h"

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const WideString& A) { return WideToUtf8(A); }

void Note(const std::string& ALine)
{
    std::printf("%s\n", ALine.c_str());
    std::fflush(stdout);
}

struct TInspectorDemo {
    TDemoWindow Window{L"InspectorDemo", L"Inspector", 700, 640};
    TzfButton* Sample = nullptr;
    TzfInspector* View = nullptr;
    bool Ok = true;

    TInspectorDemo()
    {
        Sample = Window.Place(new TzfButton(Window.Scene.get()), 30, 40, 140, 32);
        Sample->SetName(u"SampleButton");
        Sample->SetText(u"Sample");
        View = Window.Place(new TzfInspector(Window.Scene.get()), 220, 10, 460, 620);
        View->SetSelectedObject(Sample);
        Window.Settle();
    }

    TzfTreeViewItem* Row(const WideString& AName)
    {
        for (int i = 0; i < View->GetCount(); ++i)
            if (View->ItemByIndex(i)->GetText() == AName) return View->ItemByIndex(i);
        return nullptr;
    }
    // A click on the row's name, scrolled into reach with the wheel first.
    bool ClickRow(const WideString& AName)
    {
        TzfTreeViewItem* row = Row(AName);
        if (!row) {
            Check(false, "no row " + Utf8(AName));
            return false;
        }
        const float top = View->LocalToAbsolute(zfPoint(0, 30)).y;
        const float bottom = View->LocalToAbsolute(zfPoint(0, View->Height() - 30)).y;
        for (int turns = 0; turns < 40; ++turns) {
            const float rowTop = row->LocalToAbsolute(zfPoint(0, 0)).y;
            const int delta = rowTop + row->Height() > bottom ? -WHEEL_DELTA : rowTop < top ? WHEEL_DELTA : 0;
            if (delta == 0) break;
            const TzfPoint at = TDemoWindow::Middle(*View);
            POINT screen{LONG(at.x), LONG(at.y)};
            ClientToScreen(Window.Window(), &screen);
            Window.Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(delta)), MAKELPARAM(screen.x, screen.y));
            SettleAnimations();
        }
        Window.PressAt(row->LocalToAbsolute(zfPoint(30, row->Height() / 2)));
        return Check(View->Selected() == row, "row " + Utf8(AName) + " selected");
    }
    bool Check(bool AHeld, const std::string& AWhat)
    {
        Note((AHeld ? "ok: " : "FAILED: ") + AWhat);
        Ok = Ok && AHeld;
        return AHeld;
    }
    std::string Label(const WideString& AName)
    {
        TzfLabel* label = View->ValueLabel(Row(AName));
        return label ? Utf8(label->GetText()) : "?";
    }
};

int RunInspectorPage()
{
    TRecordingMenuService menus;
    TzfRecordingDesigner designer;
    TInspectorDemo demo;
    Note("rows: " + std::to_string(demo.View->GetCount()) + " for " + Utf8(demo.Sample->Name()));

    // Enabled through the popup: the menu offers "False" and "True".
    if (demo.ClickRow(u"Enabled")) {
        demo.Check(demo.View->Editor() == demo.View->ChoiceEditor(), "a popup edits Enabled");
        menus.ChooseCaption(u"False");
        demo.Window.Click(*demo.View->ChoiceEditor());
        if (!menus.Shown.empty()) {
            std::string offered;
            for (const auto& item : menus.Shown.back().Items) offered += " " + Utf8(item.Caption);
            Note("popup offered:" + offered);
        }
        demo.Check(!demo.Sample->Enabled(), "the button is disabled");
        demo.Check(demo.Label(u"Enabled") == "False", "the row shows False");
    }

    // A new Text: the value is selected whole, so typing replaces it; Down
    // commits it and moves on.
    if (demo.ClickRow(u"Text")) {
        demo.Check(demo.View->TextEditor()->IsFocused(), "the text editor has the focus");
        demo.Window.Type(L"Renamed");
        demo.Window.Key(VK_DOWN);
        demo.Check(demo.Sample->GetText() == u"Renamed", "the button reads " + Utf8(demo.Sample->GetText()));
        demo.Check(demo.View->Selected() != demo.Row(u"Text"), "Down moved to the next row");
    }

    // A new Width, committed with Enter; the editor stays for the picture.
    if (demo.ClickRow(u"Width")) {
        demo.Window.Type(L"180");
        demo.Window.Key(VK_RETURN);
        demo.Check(demo.Sample->Width() == 180, "the button is " + std::to_string(int(demo.Sample->Width())) + " wide");
        demo.Check(demo.Label(u"Width") == "180", "the row shows 180");
        TzfControl* editor = demo.View->Editor();
        TzfTreeViewItem* row = demo.Row(u"Width");
        const float editorTop = editor->LocalToAbsolute(zfPoint(0, 0)).y;
        const float rowTop = row->LocalToAbsolute(zfPoint(0, 0)).y;
        demo.Check(editor->Visible() && editorTop == rowTop + 1, "the editor lies on the Width row");
        const float editorRight = editor->LocalToAbsolute(zfPoint(editor->Width(), 0)).x;
        const float viewRight = demo.View->LocalToAbsolute(zfPoint(demo.View->Width(), 0)).x;
        demo.Check(editorRight < viewRight, "the editor ends inside the inspector");
    }
    if (!WriteDemoPicture(demo.Window, u"inspector.png")) demo.Ok = false;

    // The font: an "Edit..." button over its value, and its own properties
    // as child rows, opened with the numeric pad's plus.
    if (demo.ClickRow(u"Font")) {
        demo.Check(demo.View->Editor() == demo.View->ButtonEditor() && demo.View->ButtonEditor()->Visible(),
                   "an Edit... button edits Font");
        demo.Window.Key(VK_ADD);
        TzfTreeViewItem* font = demo.Row(u"Font");
        std::string children;
        for (int i = 0; i < font->GetCount(); ++i) children += " " + Utf8(font->ItemByIndex(i)->GetText());
        Note("font rows:" + children);
        demo.Check(font->IsExpanded() && font->GetCount() > 0, "the font's rows are open");
    }
    if (!WriteDemoPicture(demo.Window, u"inspector_font.png")) demo.Ok = false;

    // Values changed elsewhere (code here, a drag in a design scene) show as
    // soon as the designer is told; floats read as typed, and the button's
    // position opens as rows of its own.
    demo.Sample->SetOpacity(0.3f);
    demo.Sample->SetRotateAngle(12.7f);
    zfDesignModified(demo.Window.Scene.get());
    demo.Window.Settle();
    demo.Check(demo.Label(u"Opacity") == "0.3", "Opacity reads " + demo.Label(u"Opacity"));
    demo.Check(demo.Label(u"RotateAngle") == "12.7", "RotateAngle reads " + demo.Label(u"RotateAngle"));
    if (demo.ClickRow(u"Position")) {
        demo.Window.Key(VK_ADD);
        TzfTreeViewItem* position = demo.Row(u"Position");
        demo.Check(position->IsExpanded() && position->GetCount() >= 2, "the position's rows are open");
    }
    if (!WriteDemoPicture(demo.Window, u"inspector_floats.png")) demo.Ok = false;
    return demo.Ok ? 0 : 1;
}

const bool added = AddDesignDemoPage({"inspector", RunInspectorPage});

} // namespace
