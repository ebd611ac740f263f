// The property inspector under the default style and the fake scene host:
// the rows it lists for a probe with a property of every kind, the editor
// each kind gets, edits read back through the registry, the keys that move
// between rows committing the pending text, texts that do not convert, and
// components destroyed while they are shown.
//
// [SECTION] Rows
// [SECTION] Editors
// [SECTION] Texts that do not convert
// [SECTION] Keys and placement
// [SECTION] Destroyed objects
// [SECTION] Construction and registration

#include "framework/dialogs.h"
#include "framework/forms.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/design/zf_design_recording.h"
#include "gui/design/zf_dsgn.h"
#include "gui/design/zf_dsgn_bmp.h"
#include "gui/design/zf_inspector.h"
#include "tests/gui/design/design_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TKeyCode kEnd = 35, kHome = 36, kUp = 38, kDown = 40, kAdd = 107, kSubtract = 109;

std::string Utf8(const WideString& A) { return WideToUtf8(A); }

class Inspector : public TDesignFixture {
protected:
    // The designed form: its published Handle is what event rows bind.
    THandlerOwner Form{nullptr};
    std::unique_ptr<TzfRecordingDesigner> Designer;
    TProbe* Probe = nullptr;
    TzfObject* Peer = nullptr;
    TzfInspector* View = nullptr;
    std::vector<std::string> Errors;

    void SetUp() override
    {
        TDesignFixture::SetUp();
        Designer = std::make_unique<TzfRecordingDesigner>(&Form);
        Probe = new TProbe(&Form);
        Probe->SetName(u"Probe1");
        Probe->SetCount(42);
        Probe->SetRatio(2.5f);
        Probe->SetCaption(u"Hello");
        Probe->SetMood(TProbeMood::pmBusy);
        Probe->SetEnabled(true);
        Probe->SetCorners({TzfCorner::zfCornerTopRight});
        Probe->SetBig(std::int64_t(1) << 40);
        Probe->Part()->SetDepth(3);
        Probe->Part()->SetNote(u"inner");
        Peer = new TzfObject(&Form);
        Peer->SetName(u"Peer1");
        Probe->SetPeer(Peer);
        View = Add<TzfInspector>(10, 10);
        View->SetBounds(10, 10, 300, 380);
        View->SetShowEvents(true);
        View->SetSelectedObject(Probe);
        Styled();
        Application->OnException = TExceptionEvent(
            [this](TObject*, const Exception& AError) { Errors.push_back(Utf8(AError.Message())); });
    }
    void TearDown() override
    {
        Application->OnException = TExceptionEvent();
        TDesignFixture::TearDown();
    }
    void Styled()
    {
        View->ApplyResource();
        View->Realign();
    }

    // A row by its path of names ("Part.Depth"); nullptr when not listed.
    TzfTreeViewItem* Row(const std::string& APath)
    {
        TzfTreeViewItem* found = nullptr;
        size_t start = 0;
        while (start <= APath.size()) {
            const size_t dot = std::min(APath.find('.', start), APath.size());
            const WideString name = Utf8ToWide(APath.substr(start, dot - start));
            TzfTreeViewItem* next = nullptr;
            const int count = found ? found->GetCount() : View->GetCount();
            for (int i = 0; i < count && !next; ++i) {
                TzfTreeViewItem* row = found ? found->ItemByIndex(i) : View->ItemByIndex(i);
                if (row->GetText() == name) next = row;
            }
            if (!next) return nullptr;
            found = next;
            start = dot + 1;
        }
        return found;
    }
    std::string Value(const std::string& APath) { return Utf8(View->ValueLabel(Row(APath))->GetText()); }
    // The names of the rows under AParent (the top level for nullptr).
    std::vector<std::string> Names(TzfTreeViewItem* AParent = nullptr)
    {
        std::vector<std::string> names;
        const int count = AParent ? AParent->GetCount() : View->GetCount();
        for (int i = 0; i < count; ++i)
            names.push_back(Utf8((AParent ? AParent->ItemByIndex(i) : View->ItemByIndex(i))->GetText()));
        return names;
    }
    void Select(const std::string& APath)
    {
        TzfTreeViewItem* row = Row(APath);
        ASSERT_NE(row, nullptr) << APath;
        View->SetSelected(row);
        ASSERT_EQ(View->Selected(), row);
    }
    TKeyCode Key(TKeyCode AKey)
    {
        WideChar c = 0;
        Host.SendKeyDown(AKey, c, TShiftState{});
        return AKey;
    }
    std::string Selected() { return View->Selected() ? Utf8(View->Selected()->GetText()) : "none"; }
    static std::string Text(const TPropValue& AValue)
    {
        if (auto v = std::get_if<std::int32_t>(&AValue)) return std::to_string(*v);
        if (auto v = std::get_if<std::int64_t>(&AValue)) return std::to_string(*v);
        if (auto v = std::get_if<double>(&AValue)) return Utf8(FloatToStr(*v));
        if (auto v = std::get_if<WideString>(&AValue)) return Utf8(*v);
        if (auto v = std::get_if<TEnumValue>(&AValue)) return "#" + std::to_string(v->Ordinal);
        if (auto v = std::get_if<TSetValue>(&AValue)) return "bits " + std::to_string(v->Bits);
        return "?";
    }
    std::string Read(const std::string& APath) { return Text(*GetPropValue(*Probe, Utf8ToWide(APath))); }
};

// ---------------------------------------------------------------- [SECTION] Rows

TEST_F(Inspector, ListsWritablePropertiesSortedWithTheirValuesByKind)
{
    // Read-only Serial is missing; the names sort ignoring case.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Big", "Buddy", "Caption", "Corners", "Count", "Enabled", "Fill",
                                                  "Font", "Mood", "Name", "OnPing", "Part", "Peer", "Ratio", "Tag"}));
    struct TLabelCase {
        const char* Row;
        const char* Text;
    };
    const TLabelCase cases[] = {
        {"Count", "42"},      {"Tag", "0"},          {"Ratio", "2.5"},       {"Caption", "Hello"},
        {"Name", "Probe1"},   {"Mood", "pmBusy"},    {"Enabled", "True"},    {"Peer", "Peer1"},
        {"Buddy", ""},        {"Part", "TProbePart"}, {"Font", "TzfFont"},   {"Fill", "TzfBrush"},
        // 64-bit integers, sets and events show nothing until edited.
        {"Big", ""},          {"Corners", ""},       {"OnPing", ""},         {"Part.Depth", "3"},
        {"Part.Note", "inner"},
    };
    for (const TLabelCase& c : cases) {
        SCOPED_TRACE(c.Row);
        TzfTreeViewItem* row = Row(c.Row);
        ASSERT_NE(row, nullptr);
        TzfLabel* label = View->ValueLabel(row);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Utf8(label->GetText()), c.Text);
        EXPECT_EQ(label->Parent(), row);
        EXPECT_EQ(row->LinkText, row->GetText());
        EXPECT_TRUE(row->Locked());
        EXPECT_FALSE(row->Stored());
        EXPECT_FALSE(label->Stored());
        EXPECT_EQ(label->Position()->X(), 150);
        EXPECT_EQ(label->Height(), row->Height() + 2);
    }
    // A nested object opens under its row, collapsed, without its events;
    // a scene object is only named.
    EXPECT_EQ(Names(Row("Part")), (std::vector<std::string>{"Depth", "Note"}));
    EXPECT_FALSE(Row("Part")->IsExpanded());
    EXPECT_EQ(Row("Part.Depth")->LinkObject, Probe->Part());
    EXPECT_EQ(Row("Count")->LinkObject, Probe);
    EXPECT_EQ(Row("Peer")->GetCount(), 0);
    EXPECT_EQ(Row("Font.Family") != nullptr, true);
    EXPECT_EQ(Row("Font.Size") != nullptr, true);
}

TEST_F(Inspector, ShowsOnlyEventsOrOnlyPropertiesAsAsked)
{
    View->SetShowProperties(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"OnPing"}));
    View->SetShowProperties(true);
    View->SetShowEvents(false);
    EXPECT_EQ(Row("OnPing"), nullptr);
    EXPECT_NE(Row("Count"), nullptr);
}

TEST_F(Inspector, DisabledPropertiesAreCopiedAndSkippedIgnoringCaseAtTheNextRebuild)
{
    TzfWideStringList names;
    names.Add(u"caption");
    names.Add(u"TAG");
    View->SetDisabledProperties(&names);
    names.Add(u"Count");
    EXPECT_EQ(View->DisabledProperties()->Count(), 2);
    EXPECT_NE(Row("Caption"), nullptr); // no rebuild yet
    View->RebuildList();
    EXPECT_EQ(Row("Caption"), nullptr);
    EXPECT_EQ(Row("Tag"), nullptr);
    EXPECT_NE(Row("Count"), nullptr);

    // Every name disabled leaves nothing.
    for (const TPropInfo* prop : ClassRegistry().Find<TProbe>()->Properties()) names.Add(prop->Name);
    View->SetDisabledProperties(&names);
    View->RebuildList();
    EXPECT_EQ(View->GetCount(), 0);
}

TEST_F(Inspector, AComponentWithoutPublishedPropertiesGivesAnEmptyTree)
{
    // Not registered: the registry knows no property of it.
    struct TBare : TComponent {
        using TComponent::TComponent;
    } bare(nullptr);
    View->SetSelectedObject(&bare);
    EXPECT_EQ(View->GetCount(), 0);
    EXPECT_FALSE(View->Editor()->Visible());
    View->SetSelectedObject(nullptr);
    EXPECT_EQ(View->GetCount(), 0);
}

TEST_F(Inspector, ReferencesBackToAnOpenObjectAreNotOpenedAgain)
{
    auto* other = new TProbe(&Form);
    other->SetBuddy(Probe);
    Probe->SetBuddy(other);
    View->RebuildList();
    // Probe > Buddy (other) > its rows, whose Buddy (Probe) stays closed.
    ASSERT_NE(Row("Buddy.Buddy"), nullptr);
    EXPECT_EQ(Value("Buddy.Buddy"), "TProbe");
    EXPECT_EQ(Row("Buddy.Buddy")->GetCount(), 0);
    Probe->SetBuddy(Probe);
    View->RebuildList();
    EXPECT_EQ(Value("Buddy"), "TProbe");
    EXPECT_EQ(Row("Buddy")->GetCount(), 0);
}

// ---------------------------------------------------------------- [SECTION] Editors

TEST_F(Inspector, EachKindGetsItsEditorFilledWithTheValue)
{
    Probe->OnPing.Bind(TMethod{&Form, Form.ClassInfo()->FindMethod(u"Handle")},
                       [this](TObject* S) { Form.Handle(S); });
    enum class TEd { Text, Choice, Button, None };
    struct TEditorCase {
        const char* Row;
        TEd Editor;
        const char* Text; // the editor's text
    };
    const TEditorCase cases[] = {
        {"Count", TEd::Text, "42"},       {"Ratio", TEd::Text, "2.5"},
        {"Caption", TEd::Text, "Hello"},  {"Big", TEd::Text, "1099511627776"},
        {"Corners", TEd::Text, "zfCornerTopRight"},
        {"OnPing", TEd::Text, "Handle"},  {"Mood", TEd::Choice, "pmBusy"},
        {"Enabled", TEd::Choice, "True"}, {"Font", TEd::Button, "Edit..."},
        {"Fill", TEd::Button, "Edit..."}, {"Peer", TEd::None, ""},
        {"Part", TEd::None, ""},          {"Part.Depth", TEd::Text, "3"},
    };
    for (const TEditorCase& c : cases) {
        SCOPED_TRACE(c.Row);
        Select(c.Row);
        TzfLabel* label = View->ValueLabel(Row(c.Row));
        TzfControl* editor = View->Editor();
        switch (c.Editor) {
        case TEd::Text:
            EXPECT_EQ(editor, View->TextEditor());
            EXPECT_EQ(Utf8(View->TextEditor()->GetText()), c.Text);
            break;
        case TEd::Choice:
            EXPECT_EQ(editor, View->ChoiceEditor());
            EXPECT_EQ(Utf8(View->ChoiceEditor()->GetText()), c.Text);
            break;
        case TEd::Button:
            EXPECT_EQ(editor, View->ButtonEditor());
            EXPECT_EQ(Utf8(View->ButtonEditor()->GetText()), c.Text);
            break;
        case TEd::None: break;
        }
        if (c.Editor == TEd::None) {
            EXPECT_FALSE(editor->Visible());
            EXPECT_TRUE(label->Visible());
            continue;
        }
        // The editor covers the row's label, which hides, and has the focus.
        EXPECT_TRUE(editor->Visible());
        EXPECT_EQ(editor->LinkObject, label);
        EXPECT_FALSE(label->Visible());
        EXPECT_TRUE(editor->IsFocused());
        EXPECT_FALSE(editor->Stored());
        int visible = 0;
        for (TzfControl* e : {static_cast<TzfControl*>(View->TextEditor()),
                              static_cast<TzfControl*>(View->ChoiceEditor()),
                              static_cast<TzfControl*>(View->ButtonEditor())})
            visible += e->Visible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
    }
    // The label the last editor covered shows again.
    EXPECT_TRUE(View->ValueLabel(Row("Fill"))->Visible());
}

TEST_F(Inspector, NoRowOrANewListLeavesNoEditorAndNoHiddenValue)
{
    Select("Count");
    TzfLabel* label = View->ValueLabel(Row("Count"));
    ASSERT_FALSE(label->Visible());
    View->SetSelected(nullptr);
    EXPECT_TRUE(label->Visible());
    EXPECT_FALSE(View->TextEditor()->Visible());
    EXPECT_EQ(View->TextEditor()->LinkObject, nullptr);

    Select("Mood");
    View->SetShowEvents(false);
    EXPECT_FALSE(View->ChoiceEditor()->Visible());
    EXPECT_EQ(View->ChoiceEditor()->LinkObject, nullptr);
    EXPECT_EQ(View->Selected(), nullptr);
}

TEST_F(Inspector, ChoicesAreTheEnumerationsNamesAndBooleansFalseAndTrue)
{
    Select("Mood");
    TzfWideStringList* items = View->ChoiceEditor()->Items();
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(Utf8(items->Get(0)) + Utf8(items->Get(1)) + Utf8(items->Get(2)), "pmCalmpmBusypmAngry");
    EXPECT_EQ(View->ChoiceEditor()->ItemIndex(), 1);
    Select("Enabled");
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(Utf8(items->Get(0)), "False");
    EXPECT_EQ(Utf8(items->Get(1)), "True");
    EXPECT_EQ(View->ChoiceEditor()->ItemIndex(), 1);
}

TEST_F(Inspector, TypedTextsAreWrittenThroughTheRegistry)
{
    struct TEditCase {
        const char* Row;
        const char* Typed;
        const char* ReadBack; // through GetPropValue
    };
    const TEditCase cases[] = {
        {"Count", "-12", "-12"},
        {"Ratio", "0.75", "0.75"},
        {"Caption", "Good bye", "Good bye"},
        {"Name", "Probe9", "Probe9"},
        {"Big", "-1099511627777", "-1099511627777"},
        {"Corners", "zfCornerTopLeft,zfCornerBottomRight", "bits 9"},
        {"Corners", "[zfCornerBottomLeft]", "bits 4"},
        {"Part.Depth", "9", "9"},
        {"Part.Note", "deep", "deep"},
        {"Font.Size", "14.5", "14.5"},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " <- " + c.Typed);
        Select(c.Row);
        View->TextEditor()->SetText(Utf8ToWide(c.Typed));
        // Enter commits the text box, whose change writes the property.
        EXPECT_EQ(Key(13), 13);
        EXPECT_EQ(Read(c.Row), c.ReadBack);
        EXPECT_EQ(Value(c.Row), c.Typed);
        EXPECT_TRUE(Errors.empty());
    }
}

TEST_F(Inspector, ChoicesAreWrittenAsOrdinals)
{
    Select("Mood");
    View->ChoiceEditor()->SetItemIndex(2);
    EXPECT_EQ(Probe->Mood(), TProbeMood::pmAngry);
    EXPECT_EQ(Value("Mood"), "pmAngry");
    Select("Enabled");
    View->ChoiceEditor()->SetItemIndex(0);
    EXPECT_FALSE(Probe->Enabled());
    EXPECT_EQ(Value("Enabled"), "False");
}

TEST_F(Inspector, EventsAreBoundThroughTheDesignerHook)
{
    Select("OnPing");
    View->TextEditor()->SetText(u"Handle");
    View->DoEditorChange(View->TextEditor());
    const std::vector<std::string>& log = Designer->Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "AddMethod Handle");
    EXPECT_EQ(log.back(), "Modified THandlerOwner") << "binding a handler is a change of the form";
    EXPECT_EQ(Value("OnPing"), "Handle");
    Probe->OnPing(Probe);
    EXPECT_EQ(Form.Calls, 1);
    // Back on the row, the hook names the handler.
    Select("Count");
    Select("OnPing");
    EXPECT_EQ(Utf8(View->TextEditor()->GetText()), "Handle");

    // A name the hook makes nothing of (a typing error) is refused with a
    // message: the handler stays bound and the row shows it, so the row
    // never shows a name the event is no longer bound to.
    View->TextEditor()->SetText(u"Handel");
    EXPECT_EQ(Key(13), 13);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("Handel"), std::string::npos) << Errors[0];
    EXPECT_TRUE(Probe->OnPing.Method());
    EXPECT_EQ(Value("OnPing"), "Handle");
    // An empty name unbinds.
    View->TextEditor()->SetText(u"");
    EXPECT_EQ(Key(13), 13);
    EXPECT_FALSE(Probe->OnPing.Method());
    EXPECT_EQ(Value("OnPing"), "");
}

// Leaving a row writes nothing unless its text was changed: a handler bound
// in code, or to another component's method, stays as it is: one Down
// passes over both without clearing the first or rebinding the second to
// the form's method.
TEST_F(Inspector, LeavingARowUnchangedWritesNothing)
{
    THandlerOwner other(nullptr);
    Probe->OnPing.Bind(TMethod{&other, other.ClassInfo()->FindMethod(u"Handle")},
                       [&other](TObject* S) { other.Handle(S); });
    Probe->SetRatio(0.3f);
    for (const char* row : {"OnPing", "Ratio"}) {
        SCOPED_TRACE(row);
        Select(row);
        Key(kDown);
        EXPECT_NE(Selected(), row);
    }
    EXPECT_EQ(Probe->OnPing.Method().Data, &other);
    Probe->OnPing(Probe);
    EXPECT_EQ(other.Calls, 1);
    EXPECT_EQ(Form.Calls, 0);
    EXPECT_EQ(Probe->Ratio(), 0.3f);
    Probe->OnPing = TNotifyEvent([](TObject*) {});
    Select("OnPing");
    EXPECT_EQ(Key(kDown), 0);
    EXPECT_TRUE(static_cast<bool>(Probe->OnPing)) << "a handler bound in code is not cleared";
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Designer->ModifiedCount(), 0);
}

// A typed value is written before the list is made for another object; a
// text that does not convert is refused with its message, and the other
// object is shown all the same. What the user typed is never dropped.
TEST_F(Inspector, APendingEditIsCommittedBeforeTheSelectionChanges)
{
    TProbe other(&Form);
    Select("Count");
    View->TextEditor()->SetText(u"77");
    View->SetSelectedObject(&other);
    EXPECT_EQ(Probe->Count(), 77);
    EXPECT_EQ(View->SelectedObject(), &other);
    EXPECT_EQ(Designer->ModifiedCount(), 1);

    View->SetSelectedObject(Probe);
    Select("Count");
    View->TextEditor()->SetText(u"seven");
    View->SetSelectedObject(&other);
    EXPECT_EQ(Probe->Count(), 77);
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(View->SelectedObject(), &other);
    View->SetSelectedObject(nullptr);
}

// When the designer hears of a change (a drag in a design scene, another
// editor), the rows read their values again; so does the editor unless the
// user has typed into it. A nested object replaced is listed anew.
TEST_F(Inspector, RowsRefreshWhenTheDesignerIsToldOfAChange)
{
    Select("Count");
    Probe->SetCount(5);
    Probe->SetRatio(0.25f);
    EXPECT_EQ(Value("Count"), "42") << "nothing told yet";
    zfDesignModified(&Form);
    EXPECT_EQ(Value("Count"), "5");
    EXPECT_EQ(Value("Ratio"), "0.25");
    EXPECT_EQ(Utf8(View->TextEditor()->GetText()), "5");
    View->TextEditor()->SetText(u"9");
    Probe->SetCount(6);
    zfDesignModified(&Form);
    EXPECT_EQ(Utf8(View->TextEditor()->GetText()), "9") << "a typed text is kept";
    EXPECT_EQ(Value("Count"), "6");

    auto* buddy = new TProbe(&Form);
    buddy->SetCount(12);
    Probe->SetBuddy(buddy);
    zfDesignModified(&Form);
    ASSERT_NE(Row("Buddy.Count"), nullptr);
    EXPECT_EQ(Value("Buddy.Count"), "12");
    EXPECT_EQ(Selected(), "Count") << "the row stays selected";
    EXPECT_EQ(Utf8(View->TextEditor()->GetText()), "9") << "and the text typed into it";
    delete buddy;
}

// The inspector's own edits are changes the designer must hear of.
TEST_F(Inspector, AnEditTellsTheDesigner)
{
    Select("Count");
    View->TextEditor()->SetText(u"3");
    EXPECT_EQ(Key(13), 13);
    EXPECT_EQ(Designer->ModifiedCount(), 1);
    EXPECT_EQ(Designer->Log().back(), "Modified THandlerOwner");
}

// Floats show the shortest text that reads back as the same float: 0.3, not
// the 17 digits of the double nearest to the 32-bit value.
TEST_F(Inspector, FloatsShowTheirShortestText)
{
    struct TFloatCase {
        float Value;
        const char* Shown;
    };
    const TFloatCase cases[] = {{0.3f, "0.3"}, {12.7f, "12.7"}, {2.5f, "2.5"}, {-0.1f, "-0.1"},
                                {100000.f, "100000"}, {1e-7f, "1e-07"}, {0, "0"}};
    for (const TFloatCase& c : cases) {
        SCOPED_TRACE(c.Shown);
        Probe->SetRatio(c.Value);
        View->RebuildList();
        EXPECT_EQ(Value("Ratio"), c.Shown);
        Select("Ratio");
        EXPECT_EQ(Utf8(View->TextEditor()->GetText()), c.Shown);
    }
}

// A brush of a nested component opens the shared brush designer on that
// component: freeing it clears the designer, whose next edit writes
// nowhere. Following the selected component only, the designer would
// write its next edit into the freed brush.
TEST_F(Inspector, TheBrushDesignerFollowsTheComponentThatOwnsTheBrush)
{
    // The designer's scene draws on the recording canvas.
    TUseTestClasses classes;
    auto* buddy = new TProbe(&Form);
    Probe->SetBuddy(buddy);
    View->RebuildList();
    Row("Buddy")->SetIsExpanded(true);
    Select("Buddy.Fill");
    ASSERT_EQ(View->Editor(), View->ButtonEditor());
    View->DoEditorChange(View->ButtonEditor());
    ASSERT_NE(zfDesign, nullptr);
    EXPECT_EQ(zfDesign->Brush(), buddy->Fill());
    EXPECT_EQ(zfDesign->Comp(), buddy);
    delete buddy;
    EXPECT_EQ(zfDesign->Brush(), nullptr);
    zfDesign->textSolidHex->SetText(u"#FFFF0000");
    zfDesign->textSolidHexChange(zfDesign->textSolidHex);
    delete zfDesign;
}

// Sub-objects without a setter (a position, margins, a resource's brush)
// are listed as rows of their own: their values are edited there, and a
// resource's brush gets its "Edit..." button. Skipped, their values could
// not be edited at all.
TEST_F(Inspector, SubObjectsWithoutASetterOpenAsRows)
{
    auto* rect = new TzfRectangle(&Form);
    rect->SetParent(Root);
    rect->SetBounds(10, 20, 50, 40);
    rect->SetRotateAngle(12.7f);
    View->SetSelectedObject(rect);
    for (const char* row : {"Position", "Position.X", "Position.Y", "RotateCenter.X", "Margins.Left",
                            "Padding.Bottom", "Scale.X", "Scale.Y"}) {
        SCOPED_TRACE(row);
        EXPECT_NE(Row(row), nullptr);
    }
    EXPECT_EQ(Value("RotateAngle"), "12.7");
    EXPECT_EQ(Value("Position.X"), "10");
    Row("Position")->SetIsExpanded(true);
    Select("Position.X");
    View->TextEditor()->SetText(u"33");
    EXPECT_EQ(Key(13), 13);
    EXPECT_FLOAT_EQ(rect->Position()->X(), 33);
    Select("Position");
    EXPECT_FALSE(View->Editor()->Visible()) << "a position has no editor of its own";

    auto* resource = new TzfBrushObject(&Form);
    View->SetSelectedObject(resource);
    Select("Brush");
    EXPECT_EQ(View->Editor(), View->ButtonEditor());
    EXPECT_TRUE(View->ButtonEditor()->Visible());
    View->SetSelectedObject(nullptr);
}

TEST_F(Inspector, WithoutADesignerHookEventRowsEditNothing)
{
    Designer.reset();
    Select("OnPing");
    EXPECT_EQ(View->Editor(), View->TextEditor());
    EXPECT_EQ(View->TextEditor()->GetText(), u"");
    View->TextEditor()->SetText(u"Handle");
    View->DoEditorChange(View->TextEditor());
    EXPECT_FALSE(Probe->OnPing.Method());
    EXPECT_EQ(Value("OnPing"), "");
}

TEST_F(Inspector, TheFontButtonOpensTheFontDialogOnTheFont)
{
    Probe->Font()->SetFamily(u"Tahoma");
    Probe->Font()->SetSize(11);
    TRecordingDialogService dialogs;
    std::string proposed;
    bool answer = false;
    dialogs.AnswerFont = [&](TFontDialog& ADialog) {
        proposed = Utf8(ADialog.Font().Name()) + " " + std::to_string(ADialog.Font().Height());
        ADialog.Font().SetName(u"Georgia");
        ADialog.Font().SetHeight(-20);
        return answer;
    };
    Select("Font");
    View->ButtonEditor()->Click(); // Cancel: the font stays
    EXPECT_EQ(proposed, "Tahoma -11");
    EXPECT_EQ(Probe->Font()->Family(), u"Tahoma");
    answer = true;
    View->ButtonEditor()->Click();
    EXPECT_EQ(Probe->Font()->Family(), u"Georgia");
    EXPECT_EQ(Probe->Font()->Size(), 20);
    EXPECT_EQ(dialogs.Requests.size(), 2u);
}

#ifndef _WIN32
// Natively there is neither a canvas class nor a window system: the modal
// editor a button opens fails to come up, and that failure, reported like
// any other, names the editor's form. (Under Windows the editors' own
// tests and demo pages drive them.)
TEST_F(Inspector, BitmapsAndPathDataOpenTheirModalEditors)
{
    auto* path = new TzfPath(&Form);
    auto* image = new TzfImage(&Form);
    struct TButtonCase {
        TComponent* Object;
        const char* Row;
        const char* Form;
    };
    const TButtonCase cases[] = {{path, "Data", "TzfPathDataDesigner"}, {image, "Bitmap", "TzfBitmapEditor"}};
    for (const TButtonCase& c : cases) {
        SCOPED_TRACE(c.Row);
        View->SetSelectedObject(c.Object);
        Select(c.Row);
        ASSERT_EQ(View->Editor(), View->ButtonEditor());
        Errors.clear();
        View->ButtonEditor()->Click();
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find(c.Form), std::string::npos) << Errors[0];
    }
    EXPECT_EQ(zfBitmapEditor, nullptr);
}
#endif

// ---------------------------------------------------------------- [SECTION] Texts that do not convert

TEST_F(Inspector, ATextThatDoesNotConvertLeavesPropertyAndLabel)
{
    struct TBadCase {
        const char* Row;
        const char* Typed;
        const char* Kept;
    };
    const TBadCase cases[] = {
        {"Count", "twelve", "42"}, {"Count", "99999999999", "42"}, {"Ratio", "2,5x", "2.5"},
        {"Big", "1e3", "1099511627776"}, {"Corners", "zfCornerMiddle", "bits 2"},
        {"Corners", "[zfCornerTopLeft", "bits 2"},
    };
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " <- " + c.Typed);
        Select(c.Row);
        const std::string label = Value(c.Row);
        View->TextEditor()->SetText(Utf8ToWide(c.Typed));
        EXPECT_THROW(View->DoEditorChange(View->TextEditor()), EConvertError);
        EXPECT_EQ(Read(c.Row), c.Kept);
        EXPECT_EQ(Value(c.Row), label);
        // The editor takes the value again, or the next move would commit
        // the bad text once more.
        View->RebuildEditor();
        EXPECT_EQ(Utf8(View->TextEditor()->GetText()), Read(c.Row).rfind("bits", 0) == 0 ? "zfCornerTopRight" : c.Kept);
    }
}

TEST_F(Inspector, ABadTextIsReportedOnceAndKeepsItsRowUntilMended)
{
    Select("Ratio");
    View->TextEditor()->SetText(u"abc");
    // Down would commit and move: the commit fails, the user is told, and
    // the row and the typed text stay.
    EXPECT_EQ(Key(kDown), 0);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "'abc' is not a valid floating point value");
    EXPECT_EQ(Selected(), "Ratio");
    EXPECT_EQ(View->TextEditor()->GetText(), u"abc");
    EXPECT_EQ(Probe->Ratio(), 2.5f);
    // The focus leaving the editor, then a click on another row, meet the
    // same failure again: one report is enough.
    View->SetFocus();
    View->SetSelected(Row("Count"));
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Selected(), "Ratio");

    View->TextEditor()->SetText(u"3.25");
    View->SetSelected(Row("Count"));
    EXPECT_EQ(Probe->Ratio(), 3.25f);
    EXPECT_EQ(Selected(), "Count");
    EXPECT_EQ(Errors.size(), 1u);
}

// ---------------------------------------------------------------- [SECTION] Keys and placement

TEST_F(Inspector, ArrowKeysCommitThePendingTextAndMove)
{
    Select("Count");
    View->TextEditor()->SetText(u"77");
    EXPECT_EQ(Key(kDown), 0);
    EXPECT_EQ(Probe->Count(), 77);
    EXPECT_EQ(Value("Count"), "77");
    EXPECT_EQ(Selected(), "Enabled");
    EXPECT_TRUE(View->ChoiceEditor()->IsFocused());
    EXPECT_EQ(Key(kUp), 0);
    EXPECT_EQ(Selected(), "Count");
    View->TextEditor()->SetText(u"78");
    EXPECT_EQ(Key(kUp), 0);
    EXPECT_EQ(Probe->Count(), 78);
    EXPECT_EQ(Selected(), "Corners");
}

TEST_F(Inspector, KeysMoveOnlyWhileAnEditorHasTheFocus)
{
    const int last = View->GlobalCount() - 1;
    struct TKeyCase {
        const char* From;
        TKeyCode Key;
        TKeyCode Left; // the key after the inspector had it
        const char* To;
    };
    const TKeyCase cases[] = {
        {"Mood", kHome, 0, "Big"},          {"Mood", kEnd, 0, "Tag"},
        // In the text editor Home and End move the caret.
        {"Count", kHome, kHome, "Count"},   {"Count", kEnd, kEnd, "Count"},
        {"Big", kUp, 0, "Big"},             {"Tag", kDown, 0, "Tag"},
        {"Caption", kUp, 0, "Buddy"},       {"Caption", 65, 65, "Caption"},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " key " + std::to_string(c.Key));
        Select(c.From);
        if (View->Editor()->Visible()) {
            EXPECT_EQ(Key(c.Key), c.Left);
        }
        EXPECT_EQ(Selected(), c.To);
    }
    EXPECT_EQ(View->ItemByGlobalIndex(last)->GetText(), u"Tag");

    // The numeric pad opens and closes the row of the focused editor.
    Select("Font");
    ASSERT_TRUE(View->ButtonEditor()->IsFocused());
    EXPECT_EQ(Key(kAdd), 0);
    EXPECT_TRUE(Row("Font")->IsExpanded());
    EXPECT_EQ(Key(kSubtract), 0);
    EXPECT_FALSE(Row("Font")->IsExpanded());
    // With the tree itself focused the tree's own keys apply.
    Select("Count");
    View->SetFocus();
    Key(kDown);
    EXPECT_EQ(Selected(), "Enabled");
}

TEST_F(Inspector, TheEditorLiesOverTheValueColumnAlsoAfterScrolling)
{
    View->SetBounds(10, 10, 300, 120);
    Styled();
    auto check = [this](const std::string& APath) {
        SCOPED_TRACE(APath);
        TzfTreeViewItem* row = Row(APath);
        TzfControl* editor = View->Editor();
        ASSERT_TRUE(editor->Visible());
        const float level = static_cast<float>(row->Level());
        EXPECT_EQ(editor->Position()->X(), level * row->Height() + 150);
        EXPECT_EQ(editor->Height(), row->Height() - 2);
        // One unit short of the viewport's right edge, in the content.
        const float right = View->ContentLayout()->Position()->X() + View->ContentLayout()->Width() -
                            View->Content()->Position()->X() - 1;
        EXPECT_FLOAT_EQ(editor->Position()->X() + editor->Width(), right);
        // On the row as the user sees it.
        EXPECT_FLOAT_EQ(editor->LocalToAbsolute(zfPoint(0, 0)).y, row->LocalToAbsolute(zfPoint(0, 0)).y + 1);
    };
    Select("Count");
    check("Count");
    Row("Part")->SetIsExpanded(true);
    Select("Part.Depth");
    check("Part.Depth");
    Select("Tag"); // far down: the tree scrolls
    ASSERT_NE(View->VScrollBar(), nullptr);
    EXPECT_GT(TzfScrollBox::BarValue(View->VScrollBar()), 0);
    check("Tag");
    TzfScrollBox::SetBarValue(View->VScrollBar(), TzfScrollBox::BarValue(View->VScrollBar()) - 10);
    check("Tag");
}

// ---------------------------------------------------------------- [SECTION] Destroyed objects

TEST_F(Inspector, ADestroyedSelectedObjectIsForgottenWithItsRows)
{
    Select("Count");
    View->TextEditor()->SetText(u"5");
    delete Probe;
    EXPECT_EQ(View->SelectedObject(), nullptr);
    EXPECT_EQ(View->GetCount(), 0);
    EXPECT_FALSE(View->TextEditor()->Visible());
    EXPECT_EQ(View->TextEditor()->LinkObject, nullptr);
    // Nothing of it is read again: a rebuild, keys, the focus leaving.
    View->RebuildList();
    View->RebuildEditor();
    Key(kDown);
    View->SetFocus();
    EXPECT_TRUE(Errors.empty());
}

TEST_F(Inspector, ADestroyedObjectWithoutRowsIsForgottenToo)
{
    // A class the registry does not know lists nothing, and is still heard
    // of when it goes.
    struct TUnlisted : TComponent {
        using TComponent::TComponent;
    };
    auto* unlisted = new TUnlisted(nullptr);
    View->SetSelectedObject(unlisted);
    EXPECT_EQ(View->GetCount(), 0);
    delete unlisted;
    EXPECT_EQ(View->SelectedObject(), nullptr);
    View->RebuildList();
    EXPECT_TRUE(Errors.empty());
}

TEST_F(Inspector, ADestroyedNestedComponentTakesItsRowsAlong)
{
    auto* buddy = new TProbe(&Form);
    buddy->SetCount(5);
    Probe->SetBuddy(buddy);
    View->RebuildList();
    Row("Buddy")->SetIsExpanded(true);
    Select("Buddy.Count");
    EXPECT_EQ(Utf8(View->TextEditor()->GetText()), "5");
    delete buddy;
    EXPECT_EQ(Probe->Buddy(), nullptr);
    EXPECT_EQ(Row("Buddy")->GetCount(), 0);
    EXPECT_EQ(Value("Buddy"), "");
    EXPECT_FALSE(View->TextEditor()->Visible());
    EXPECT_NE(Row("Count"), nullptr);
    Select("Count");
    View->TextEditor()->SetText(u"6");
    EXPECT_EQ(Key(kDown), 0);
    EXPECT_EQ(Probe->Count(), 6);
}

// ---------------------------------------------------------------- [SECTION] Construction and registration

TEST_F(Inspector, StartsWithHiddenEditorsOutOfSight)
{
    TzfInspector fresh(nullptr);
    EXPECT_EQ(fresh.Resource(), u"treeviewstyle");
    EXPECT_FALSE(fresh.HideSelectionUnfocused());
    EXPECT_TRUE(fresh.ShowProperties());
    EXPECT_FALSE(fresh.ShowEvents());
    for (TzfControl* editor : {static_cast<TzfControl*>(fresh.TextEditor()),
                               static_cast<TzfControl*>(fresh.ChoiceEditor()),
                               static_cast<TzfControl*>(fresh.ButtonEditor())}) {
        EXPECT_FALSE(editor->Visible());
        EXPECT_FALSE(editor->Stored());
        EXPECT_TRUE(editor->DisableFocusEffect());
        EXPECT_EQ(editor->Resource(), u"inspectorEditor");
        EXPECT_EQ(editor->Position()->X(), 2000);
        EXPECT_EQ(editor->Owner(), &fresh);
    }
    EXPECT_EQ(fresh.Editor(), fresh.ButtonEditor());
    EXPECT_EQ(fresh.TextEditor()->Padding()->Left(), 0);

    const TClassInfo* info = ClassRegistry().FindClass(u"TzfInspector");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Category(), u"Design");
    std::vector<std::string> own;
    for (const auto& prop : info->OwnProperties()) own.push_back(Utf8(prop->Name));
    EXPECT_EQ(own, (std::vector<std::string>{"DisabledProperties", "SelectedObject", "ShowProperties", "ShowEvents"}));
}

} // namespace
