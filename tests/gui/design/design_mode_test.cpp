// design_mode_test.cpp - a real scene host at design time on a designed
// form, natively: inserting objects, the design popup's structure and each
// of its commands, copy and paste and loading through the text form (and
// refusing damaged texts whole), the style commands and the tab-order
// editor. The recording designer is the hook, the recording menu and
// dialog services stand in for the platform's.
//
// [SECTION] Inserting
// [SECTION] The popup
// [SECTION] Delete, hide, order
// [SECTION] Copy, paste, load
// [SECTION] Styles
// [SECTION] The tab order

#include "framework/dialogs.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_popup.h"
#include "gui/core/zf_scene_style.h"
#include "gui/design/zf_design_mode.h"
#include "gui/design/zf_design_recording.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/design/design_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only the direct children are read, in menu order. To look into a submenu, a test finds its item
// first and calls this again on that item.
std::vector<WideString> Captions(const TMenuItem& AItem)
{
    std::vector<WideString> captions;
    for (int i = 0; i < AItem.Count(); ++i) captions.push_back(AItem.Items(i)->Caption());
    return captions;
}

// The text form without the TabOrder lines: an object's tab order is its
// place among its new siblings, not a part of what was copied.
std::string WithoutTabOrder(const std::string& AText)
{
    // The text is cut line by line and each kept line is copied with its own line end, so the
    // result differs from the input only by the lines left out.
    std::string out;
    size_t pos = 0;
    while (pos < AText.size()) {
        size_t end = AText.find('\n', pos);
        // The end is put behind the line feed, or at the end of the text when the last line has
        // none, so every round moves on by at least one character. For "a\nb" the first line is
        // "a\n" (end 2) and the second is "b" (end 3), where the loop stops.
        end = end == std::string::npos ? AText.size() : end + 1;
        const std::string line = AText.substr(pos, end - pos);
        // The search covers the whole line, so indented lines of nested objects go too. A text
        // value that contained "TabOrder = " would also be dropped.
        if (line.find("TabOrder = ") == std::string::npos) out += line;
        pos = end;
    }
    return out;
}

// The names come in child order, which is also the painting order: the last name is the object in
// front. The order and paste tests rely on that.
std::vector<WideString> ChildNames(TzfObject& AObject)
{
    std::vector<WideString> names;
    for (int i = 0; i < AObject.GetChildrenCount(); ++i) names.push_back(AObject.GetChild(i)->Name());
    return names;
}

// The form owns the host and the objects inserted into it, and the raw pointers below only look at
// them. SceneRoot, Panel and Button are null until MakeTree runs, and a test that deletes one of
// these objects must not use its pointer afterwards.
class DesignMode : public TDesignFixture {
protected:
    void SetUp() override
    {
        TDesignFixture::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        // The flag is set before the host is built, because the host takes its design time from
        // its owner and the flag is then there whenever the host asks for it.
        Form->SetState(csDesigning, true);
        Form->SetName(u"Form1");
        Designer = std::make_unique<TzfRecordingDesigner>(Form.get());
        Scene = new TzfScene(Form.get());
        Scene->SetBounds(0, 0, 400, 300);
        InstallZfDesignMode(true);
        // The callback holds the fixture's address, so TearDown has to take it out again before
        // the fixture is gone. Tests read Messages to see whether a command complained, and an
        // empty list means that it did not.
        SetDesignMessageFunction([this](const WideString& AText) { Messages.push_back(AText); });
        // The buffer is shared by the whole process. It is emptied before and after each test, so
        // that no test can paste what another one copied.
        CopyBuffer().clear();
    }
    // The callbacks go first, since they point into the fixture or into the locals of a finished
    // test. The form is freed before the designer built on it, so the designer is still alive
    // while the form takes down its components.
    void TearDown() override
    {
        SetDesignMessageFunction(nullptr);
        // SetUp installs no such function, but the tab-order tests do, with lambdas that hold
        // references to their own locals. Clearing it here keeps them from being called after the
        // test has returned.
        SetTabOrderShowFunction(nullptr);
        InstallZfDesignMode(false);
        CopyBuffer().clear();
        Form.reset();
        Designer.reset();
        TDesignFixture::TearDown();
    }

    // A background root filling the host, selected, and a panel at (50, 40)
    // in it holding a button.
    void MakeTree()
    {
        // Each insertion goes under the current selection and then selects the new object. That
        // alone builds the chain from background to panel to button, named zfBackground1, zfPanel1
        // and zfButton1, so the order of these calls matters.
        Scene->InsertObject(u"TzfBackground");
        SceneRoot = Scene->Selected();
        Scene->InsertObject(u"TzfPanel");
        Panel = Scene->Selected();
        Panel->SetBounds(50, 40, 200, 150);
        Scene->InsertObject(u"TzfButton");
        Button = Scene->Selected();
        // Building the tree has already written to the designer's log. It is emptied here, so that
        // a test compares only the entries its own commands make.
        Designer->ClearLog();
    }
    // This sets the host's selection only and writes nothing to the designer's log. The command
    // table further down relies on it: its copy row selects the button and still expects an empty
    // log.
    void Select(TzfVisualObject* AObject) { Scene->SetDesignSelected(AObject); }

    // Opens the design popup and picks the item the path of captions names
    // ("Grid", "Snap to grid"); an empty path cancels.
    void Choose(std::vector<WideString> APath)
    {
        // The path is captured by value because the callback stays in the menu service after this
        // method returns and answers later popups too. A caption that is not found turns the item
        // into null, and the null is carried through the rest of the path, which ends as a cancel.
        Menus.Choose = [APath](TPopupMenu& AMenu) -> TMenuItem* {
            TMenuItem* item = AMenu.Items();
            for (const WideString& caption : APath) {
                item = item ? item->Find(caption) : nullptr;
            }
            // With an empty path the loop never runs and item would still be the menu's root item,
            // so the cancel has to be returned explicitly.
            return APath.empty() ? nullptr : item;
        };
        Scene->OpenDesignPopup();
    }
    // The count covers whatever the form owns, not just the scene objects, so tests compare it
    // before and after a step and never against a fixed number. It also catches an object that was
    // created but never given a parent.
    int FormComponents() const { return Form->ComponentCount(); }

    TUseTestClasses Classes;
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TzfRecordingDesigner> Designer;
    TzfScene* Scene = nullptr;
    TzfVisualObject* SceneRoot = nullptr;
    TzfVisualObject* Panel = nullptr;
    TzfVisualObject* Button = nullptr;
    TRecordingMenuService Menus;
    std::vector<WideString> Messages;
};

// ---------------------------------------------------------------- [SECTION] Inserting

TEST_F(DesignMode, TheHostIsAtDesignTimeOnADesignedForm)
{
    EXPECT_TRUE(Scene->GetDesignTime());
    TzfScene runTime(nullptr);
    EXPECT_FALSE(runTime.GetDesignTime());
}

TEST_F(DesignMode, InsertingCreatesOnlyRegisteredSceneObjectsWhereTheyMayGo)
{
    // Both of the next insertions have to leave this count alone. That shows that nothing was
    // created at all, not merely that nothing was put into the host.
    const int before = FormComponents();
    Scene->InsertObject(u"THandlerOwner"); // registered, but no scene object
    Scene->InsertObject(u"TzfNoSuchClass");
    EXPECT_EQ(FormComponents(), before);
    EXPECT_EQ(Scene->GetCount(), 0);

    // Into an empty host the first object goes as the root, selected, with
    // neither the text rule nor DesignInsert.
    int selectedChanges = 0;
    // The handler checks that the sender is the host and counts the calls. Putting in the root has
    // to raise the event exactly once.
    Scene->OnSelectedChange = TNotifyEvent([&](TObject* S) {
        EXPECT_EQ(S, Scene);
        ++selectedChanges;
    });
    Scene->InsertObject(u"TzfBackground");
    ASSERT_EQ(Scene->GetCount(), 1);
    EXPECT_EQ(Scene->GetRoot()->Name(), u"zfBackground1");
    EXPECT_EQ(Scene->Selected(), Scene->GetRoot());
    EXPECT_EQ(selectedChanges, 1);

    // With no selection and a root, nothing more is created.
    Scene->SetDesignSelected(nullptr);
    const int withRoot = FormComponents();
    Scene->InsertObject(u"TzfButton");
    EXPECT_EQ(FormComponents(), withRoot);
    EXPECT_EQ(Scene->GetCount(), 1);
    EXPECT_EQ(Scene->GetRoot()->GetChildrenCount(), 0);
}

TEST_F(DesignMode, AnInsertedObjectIsNamedSelectedAndAnnouncedInOrder)
{
    MakeTree();
    std::vector<std::string> atEvent;
    int modifiedAtEvent = -1;
    // The handler keeps only what it saw last. If selecting the panel raises the event as well,
    // the insertion's own event overwrites that, so the checks below see the log as it stood when
    // the new object was announced.
    Scene->OnSelectedChange = TNotifyEvent([&](TObject*) {
        atEvent = Designer->Log();
        modifiedAtEvent = Designer->ModifiedCount();
    });
    // The insertions that built the tree may have been counted already, so the checks use the
    // difference to this value.
    const int modified = Designer->ModifiedCount();
    Select(Panel);
    // The insertion goes through the interface this time, and the results are read from the host
    // object, so both have to lead to the same behaviour.
    IzfScene* asScene = Scene;
    asScene->InsertObject(u"TzfButton");
    TzfVisualObject* inserted = Scene->Selected();
    ASSERT_NE(inserted, Panel);
    EXPECT_EQ(inserted->Parent(), Panel);
    EXPECT_EQ(inserted->Owner(), Form.get());
    // The tree's own button already has the name zfButton1, so the hook hands out the next free
    // number.
    EXPECT_EQ(inserted->Name(), u"zfButton2");
    EXPECT_EQ(dynamic_cast<TzfButton*>(inserted)->GetText(), u"Button");
    EXPECT_EQ(atEvent, (std::vector<std::string>{"UniqueName TzfButton zfButton2", "AddObject zfButton2",
                                                 "SelectObject zfButton2"}));
    EXPECT_EQ(modifiedAtEvent, modified) << "Modified comes after the host's event";
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    EXPECT_EQ(Designer->Log().back(), "Modified Form1");
}

TEST_F(DesignMode, TheTextRuleTouchesOnlyClassesWithATextProperty)
{
    MakeTree();
    struct TCase {
        const char16_t* ClassName;
        const char16_t* Text; // nullptr: the class has no text
    };
    // Where a class has a text, it is the class name without its first three letters: TzfCheckBox
    // becomes CheckBox. The rectangle is the counterexample, an insertion that has to work without
    // a text being set.
    const TCase cases[] = {
        {u"TzfButton", u"Button"},
        {u"TzfLabel", u"Label"},
        {u"TzfCheckBox", u"CheckBox"},
        {u"TzfRectangle", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.ClassName));
        // The insertion selects what it made, so without this line the second class would go into
        // the button from the first round instead of into the panel.
        Select(Panel);
        Scene->InsertObject(c.ClassName);
        TzfVisualObject* made = Scene->Selected();
        ASSERT_NE(made, Panel);
        auto* text = dynamic_cast<TzfTextControl*>(made);
        if (c.Text) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetText(), c.Text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
    }
}

TEST_F(DesignMode, AnObjectFromThePopupLandsUnderTheMouseOnce)
{
    MakeTree();
    struct TCase {
        const char* Name;
        TzfPoint InsertPoint; // screen = client natively
        const char16_t* ClassName;
        bool Placed;
        TzfPoint Expected; // in the panel, which sits at (50, 40)
    };
    // The panel sits at (50, 40), so a point at (150, 100) in the host becomes (100, 60) in the
    // panel. The host is 400 by 300 and its edge still counts as inside: (400, 300) gives (350,
    // 260), while an x of 401 is outside and leaves the object at its default place.
    const TCase cases[] = {
        {"inside the host", zfPoint(150, 100), u"TzfButton", true, zfPoint(100, 60)},
        {"on the host's edge", zfPoint(400, 300), u"TzfButton", true, zfPoint(350, 260)},
        {"right of the host", zfPoint(401, 100), u"TzfButton", false, {}},
        {"no popup point", zfPoint(-1, -1), u"TzfButton", false, {}},
        {"x of 0 is no popup point", zfPoint(0, 100), u"TzfButton", false, {}},
        {"items keep their place", zfPoint(150, 100), u"TzfListBoxItem", false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(Panel);
        // A second object of the same class is made through the registry just to read the position
        // it starts with. That is the expected place whenever the insert point is not used, and
        // the object is freed at the end of the round.
        std::unique_ptr<TComponent> fresh(ClassRegistry().FindClass(c.ClassName)->Create(nullptr));
        const TzfPoint fallback = dynamic_cast<TzfVisualObject*>(fresh.get())->Position()->GetPoint();
        Scene->SetDesignInsertPoint(c.InsertPoint);
        Scene->InsertObject(c.ClassName);
        TzfVisualObject* made = Scene->Selected();
        ASSERT_NE(made, Panel);
        const TzfPoint at = made->Position()->GetPoint();
        const TzfPoint want = c.Placed ? c.Expected : fallback;
        EXPECT_FLOAT_EQ(at.x, want.x);
        EXPECT_FLOAT_EQ(at.y, want.y);
        // The point is used up by every insertion, even one that did not place its object.
        // Otherwise a later insertion that did not come from the popup would land at an old mouse
        // position.
        EXPECT_EQ(Scene->DesignInsertPoint(), zfPoint(-1, -1));
    }
}

TEST_F(DesignMode, WithoutAWindowOwnerNothingIsPlacedAndWithoutAHookNothingIsNamed)
{
    // Dropping the designer takes the hook away, so from here on nobody hands out names. The owner
    // below is a plain component in the design state, which is enough for design time but gives no
    // window to convert the mouse position with.
    Designer.reset();
    TComponent owner(nullptr);
    owner.SetState(csDesigning, true);
    auto* scene = new TzfScene(&owner);
    scene->SetBounds(0, 0, 400, 300);
    scene->SetDesignInsertPoint(zfPoint(120, 80));
    scene->InsertObject(u"TzfBackground");
    // The first insertion has used the point up, so it is set again for the button. Without that,
    // the check on the position would pass for the wrong reason.
    scene->SetDesignInsertPoint(zfPoint(120, 80));
    scene->InsertObject(u"TzfButton");
    TzfVisualObject* button = scene->Selected();
    ASSERT_NE(button, scene->GetRoot());
    EXPECT_EQ(button->Name(), u"");
    EXPECT_NE(button->Position()->GetPoint(), zfPoint(120, 80));
    // The text rule belongs to the host and not to the hook, so the button gets its text even
    // though it has no name.
    EXPECT_EQ(dynamic_cast<TzfButton*>(button)->GetText(), u"Button");
}

// ---------------------------------------------------------------- [SECTION] The popup

TEST_F(DesignMode, ThePopupListsTheCommandsTheSelectionAllows)
{
    MakeTree();
    // The list box and the shape are added directly and not through the host, so they change
    // neither the selection nor the designer's log.
    auto* list = new TzfListBox(Form.get());
    Panel->AddObject(list);
    auto* shape = new TzfRectangle(Form.get());
    Panel->AddObject(shape);
    struct TCase {
        const char* Name;
        TzfVisualObject* Selected;
        std::vector<WideString> Top;
    };
    const std::vector<WideString> tail = {u"Order", u"Edit", u"Grid"};
    // The head is taken by value and the three entries common to all cases are put behind it. Each
    // row therefore spells out only what depends on the selection.
    auto with = [&](std::vector<WideString> AHead) {
        AHead.insert(AHead.end(), tail.begin(), tail.end());
        return AHead;
    };
    const TCase cases[] = {
        {"nothing selected", nullptr, with({u"Add object", u"Delete object", u"Load From File..."})},
        {"a button", Button,
         with({u"Add object", u"Delete object", u"Load From File...", u"Hide in Design-time", u"Edit Default Style...",
               u"Edit Custom Style...", u"Tab Order..."})},
        {"a list box holds items", list,
         with({u"Add ListBoxItem", u"Add object", u"Delete object", u"Load From File...", u"Hide in Design-time",
               u"Edit Default Style...", u"Edit Custom Style...", u"Tab Order..."})},
        {"a shape is no control", shape,
         with({u"Add object", u"Delete object", u"Load From File...", u"Hide in Design-time"})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(c.Selected);
        Menus.Shown.clear();
        // The popup is opened and cancelled. Its items stay in DesignPopup afterwards, which is
        // where the checks read them.
        Choose({});
        ASSERT_EQ(Menus.Shown.size(), 1u);
        EXPECT_EQ(Captions(*Scene->DesignPopup()->Items()), c.Top);
        EXPECT_EQ(Menus.Shown[0].Menu, Scene->DesignPopup());
        // At the cursor (natively (0, 0)), which is where an added object goes.
        const TzfPoint cursor = zfPopupCursorPos();
        EXPECT_EQ(Menus.Shown[0].X, static_cast<int>(cursor.x));
        EXPECT_EQ(Menus.Shown[0].Y, static_cast<int>(cursor.y));
        // Opening the popup stores the cursor position as the insert point, even if the popup is
        // cancelled. The next insertion uses that point up.
        EXPECT_EQ(Scene->DesignInsertPoint(), cursor);
    }
    TMenuItem* order = Scene->DesignPopup()->Items()->Find(u"Order");
    TMenuItem* edit = Scene->DesignPopup()->Items()->Find(u"Edit");
    EXPECT_EQ(Captions(*order), (std::vector<WideString>{u"Bring to front", u"Send to back"}));
    EXPECT_EQ(Captions(*edit), (std::vector<WideString>{u"Copy to clipboard", u"Paste from clipboard"}));

    // A right click at design time opens it; a left one does not.
    Menus.Shown.clear();
    Scene->MouseDown(TMouseButton::mbLeft, {}, 10, 10);
    Scene->MouseUp(TMouseButton::mbLeft, {}, 10, 10);
    EXPECT_TRUE(Menus.Shown.empty());
    // The answer left behind by the last cancelled Choose is still in the menu service, so this
    // popup is recorded but picks nothing.
    Scene->MouseDown(TMouseButton::mbRight, {}, 10, 10);
    Scene->MouseUp(TMouseButton::mbRight, {}, 10, 10);
    EXPECT_EQ(Menus.Shown.size(), 1u);

    // With the popup switched off, a direct call to open it must do nothing as well, not just a
    // right click.
    Scene->SetDesignPopupEnabled(false);
    Menus.Shown.clear();
    Choose({});
    EXPECT_TRUE(Menus.Shown.empty());
}

TEST_F(DesignMode, AddObjectHoldsEveryListedClassOnceUnderItsCategory)
{
    Choose({});
    TMenuItem* add = Scene->DesignPopup()->Items()->Find(u"Add object");
    ASSERT_NE(add, nullptr);
    std::vector<WideString> categories;
    // Only neighbouring entries are compared, so this gives one caption per category as long as
    // the list is grouped by category. If a category were split in two it would appear twice here,
    // and the strict comparison below would fail.
    for (const auto& entry : ObjectList())
        if (categories.empty() || categories.back() != entry.Category) categories.push_back(entry.Category);
    ASSERT_EQ(Captions(*add), categories);
    for (size_t i = 1; i < categories.size(); ++i)
        EXPECT_LT(CompareText(categories[i - 1], categories[i]), 0) << "sorted, each once";
    size_t items = 0;
    for (int i = 0; i < add->Count(); ++i) {
        const std::vector<WideString> names = Captions(*add->Items(i));
        SCOPED_TRACE(WideToUtf8(add->Items(i)->Caption()));
        // Equal neighbours are allowed here, unlike for the categories. The total at the end makes
        // sure that no entry of the list is missing or added.
        for (size_t k = 1; k < names.size(); ++k) EXPECT_LE(CompareText(names[k - 1], names[k]), 0);
        for (const WideString& name : names) {
            // A caption is the class name without Tzf, so putting the prefix back must lead to a
            // registered class. A caption that cannot be turned back this way would be a menu
            // entry without a class behind it.
            const TClassInfo* info = ClassRegistry().FindClass(u"Tzf" + name);
            ASSERT_NE(info, nullptr) << WideToUtf8(name);
        }
        items += names.size();
    }
    EXPECT_EQ(items, ObjectList().size());
    const TClassInfo* button = ClassRegistry().FindClass(u"TzfButton");
    auto entry = std::find_if(ObjectList().begin(), ObjectList().end(),
                              [&](const TzfObjectListEntry& E) { return E.Class == button; });
    ASSERT_NE(entry, ObjectList().end());
    EXPECT_NE(add->Find(entry->Category)->Find(u"Button"), nullptr);
}

TEST_F(DesignMode, ChoosingAClassInsertsIt)
{
    MakeTree();
    Select(Panel);
    const TClassInfo* button = ClassRegistry().FindClass(u"TzfButton");
    // The category is looked up in the object list and not written out, so the test still works
    // when the button is listed under another category.
    WideString category;
    for (const auto& e : ObjectList())
        if (e.Class == button) category = e.Category;
    Choose({u"Add object", category, u"Button"});
    TzfVisualObject* made = Scene->Selected();
    EXPECT_EQ(made->Parent(), Panel);
    EXPECT_EQ(made->ClassName(), u"TzfButton");

    // The list box's own item, through "Add ListBoxItem".
    auto* list = new TzfListBox(Form.get());
    Panel->AddObject(list);
    Select(list);
    Choose({u"Add ListBoxItem"});
    EXPECT_EQ(Scene->Selected()->ClassName(), u"TzfListBoxItem");
}

TEST_F(DesignMode, GridItemsShowAndSwitchTheSnappingModes)
{
    struct TCase {
        const char* Name;
        bool Grid, Lines;
        const char16_t* Clicked;
        bool ShowAfter, GridAfter, LinesAfter;
    };
    // In each of the three rows that click a snapping mode, the two modes end up opposite to each
    // other. Clicking the checked grid mode, for example, turns grid from on to off and lines from
    // off to on. Only "Snap disabled" leaves both off, and showing the grid touches neither.
    const TCase cases[] = {
        {"snap to grid switches lines off", false, true, u"Snap to grid", false, true, false},
        {"snap to lines switches grid off", true, false, u"Snap to lines", false, false, true},
        {"snapping off switches both off", true, false, u"Snap disabled", false, false, false},
        {"clicking a checked mode unchecks it", true, false, u"Snap to grid", false, false, true},
        {"show grid", false, false, u"Show snap grid", true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All three settings are written anew in each round, because the click in the round before
        // has changed them on the same host.
        Scene->SetSnapGridShow(false);
        Scene->SetDesignSnapToGrid(c.Grid);
        Scene->SetDesignSnapToLines(c.Lines);
        Choose({});
        TMenuItem* grid = Scene->DesignPopup()->Items()->Find(u"Grid");
        ASSERT_EQ(Captions(*grid), (std::vector<WideString>{u"Show snap grid", u"Snap to grid", u"Snap to lines",
                                                             u"Snap disabled"}));
        // The tags run from 1 to 4 in menu order, one more than the item's index.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(grid->Items(i)->Tag(), i + 1);
        EXPECT_FALSE(grid->Items(0)->Checked());
        EXPECT_EQ(grid->Items(1)->Checked(), c.Grid);
        EXPECT_EQ(grid->Items(2)->Checked(), c.Lines);
        // "Snap disabled" has no setting of its own. It is shown as checked exactly when the other
        // two modes are both off.
        EXPECT_EQ(grid->Items(3)->Checked(), !c.Grid && !c.Lines);

        Choose({u"Grid", c.Clicked});
        EXPECT_EQ(Scene->DesignSnapGridShow(), c.ShowAfter);
        EXPECT_EQ(Scene->DesignSnapToGrid(), c.GridAfter);
        EXPECT_EQ(Scene->DesignSnapToLines(), c.LinesAfter);
    }
}

// ---------------------------------------------------------------- [SECTION] Delete, hide, order

TEST_F(DesignMode, DeletingSelectsTheParentOrTheRootAndNeverFreesTheRoot)
{
    MakeTree();
    // Deleting the root is a command without effect: the root stays in the host and stays
    // selected.
    Select(SceneRoot);
    Choose({u"Delete object"});
    EXPECT_EQ(Scene->GetRoot(), SceneRoot);
    EXPECT_EQ(Scene->Selected(), SceneRoot);

    // A visual parent takes the selection.
    Select(Button);
    Choose({u"Delete object"});
    EXPECT_EQ(Scene->Selected(), Panel);
    EXPECT_EQ(Panel->GetChildrenCount(), 0);

    // Under a parent that is no visual object, the root does.
    auto* holder = new TzfObject(Form.get());
    Panel->AddObject(holder);
    auto* inner = new TzfButton(Form.get());
    holder->AddObject(inner);
    Select(inner);
    const int before = FormComponents();
    Choose({u"Delete object"});
    EXPECT_EQ(Scene->Selected(), SceneRoot);
    EXPECT_EQ(holder->GetChildrenCount(), 0);
    // Exactly one component is gone. The holder loses its child but is not deleted along with it.
    EXPECT_EQ(FormComponents(), before - 1);
}

// Every command that changes the form tells the designer, or the change
// would not be saved; a deletion and a new object are announced, and a
// deletion tells the new selection, so the designer never keeps a freed
// object as its selection. The table holds Paste, Delete, the order and
// the other commands.
TEST_F(DesignMode, EveryCommandThatChangesTheFormTellsTheDesigner)
{
    MakeTree();
    TTempFolder folder;
    folder.WriteFile(u"button.zfscene", SavedText(*Button));
    TRecordingDialogService dialogs;
    dialogs.AnswerOpen = [&](TOpenDialog& D) {
        D.FileName = folder.File(u"button.zfscene");
        return true;
    };
    struct TCommandCase {
        const char* Name;
        std::function<void()> Run;
        std::vector<std::string> Log;
    };
    // The rows build on one another and must stay in this order. The paste row needs the buffer
    // the copy row filled, paste and load take the names zfButton2 and zfButton3 in turn, and the
    // button is deleted only after the last row that uses it.
    const TCommandCase cases[] = {
        {"copy changes nothing", [&] { Select(Button); Choose({u"Edit", u"Copy to clipboard"}); }, {}},
        {"paste", [&] { Select(Panel); Choose({u"Edit", u"Paste from clipboard"}); },
         {"UniqueName TzfButton zfButton2", "AddObject zfButton2", "Modified Form1"}},
        {"load", [&] { Select(Panel); Choose({u"Load From File..."}); },
         {"UniqueName TzfButton zfButton3", "AddObject zfButton3", "Modified Form1"}},
        {"send to back", [&] { Select(Button); Choose({u"Order", u"Send to back"}); }, {"Modified Form1"}},
        {"bring to front", [&] { Select(Button); Choose({u"Order", u"Bring to front"}); }, {"Modified Form1"}},
        {"hide", [&] { Select(Button); Choose({u"Hide in Design-time"}); },
         {"SelectObject zfPanel1", "Modified Form1"}},
        {"delete", [&] { Select(Button); Choose({u"Delete object"}); },
         {"DeleteObject zfButton1", "SelectObject zfPanel1", "Modified Form1"}},
        {"delete the root", [&] { Select(SceneRoot); Choose({u"Delete object"}); }, {}},
    };
    for (const TCommandCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Designer->ClearLog();
        c.Run();
        EXPECT_EQ(Designer->Log(), c.Log);
    }
    // The last row selected the root in the host, but neither that selection nor the refused
    // deletion reached the designer. Its selection is therefore still the panel it was told about
    // when the button was deleted.
    ASSERT_FALSE(Designer->Selection().empty());
    EXPECT_EQ(Designer->Selection()[0], Panel) << "the designer's selection is no freed object";
    EXPECT_TRUE(Messages.empty());
}

TEST_F(DesignMode, HidingInvertsTheFlagAndHandsTheSelectionUp)
{
    MakeTree();
    Select(Button);
    Choose({u"Hide in Design-time"});
    EXPECT_TRUE(Button->DesignHide());
    EXPECT_EQ(Scene->Selected(), Panel);

    // A hidden object can still be selected from code, which is how the test gets back to the
    // button to show it again.
    Select(Button);
    // This opening picks nothing. It only has the menu built for the hidden button, so that the
    // check mark can be read before the next opening clicks the item.
    Choose({});
    EXPECT_TRUE(Scene->DesignPopup()->Items()->Find(u"Hide in Design-time")->Checked());
    Choose({u"Hide in Design-time"});
    EXPECT_FALSE(Button->DesignHide());
    EXPECT_EQ(Scene->Selected(), Button) << "showing it again keeps it selected";

    Select(SceneRoot);
    Choose({u"Hide in Design-time"});
    EXPECT_FALSE(SceneRoot->DesignHide()) << "the root is never hidden";
}

TEST_F(DesignMode, OrderBringsToFrontAndSendsToBack)
{
    MakeTree();
    Select(Panel);
    Scene->InsertObject(u"TzfLabel");
    TzfVisualObject* label = Scene->Selected();
    // The label was inserted second and is in front of the button. The test begins from this
    // order, then moves the button to the end of the list and back to the start.
    ASSERT_EQ(ChildNames(*Panel), (std::vector<WideString>{u"zfButton1", u"zfLabel1"}));
    Select(Button);
    Choose({u"Order", u"Bring to front"});
    EXPECT_EQ(ChildNames(*Panel), (std::vector<WideString>{u"zfLabel1", u"zfButton1"}));
    Choose({u"Order", u"Send to back"});
    EXPECT_EQ(ChildNames(*Panel), (std::vector<WideString>{u"zfButton1", u"zfLabel1"}));
    (void)label;
}

// ---------------------------------------------------------------- [SECTION] Copy, paste, load

TEST_F(DesignMode, PasteRecreatesTheCopiedObjectUnderTheSelectionWithTheHooksName)
{
    MakeTree();
    // The text and the bounds are changed from what an insertion gives, so a paste that created a
    // fresh button without reading the copied values would not match.
    dynamic_cast<TzfButton*>(Button)->SetText(u"Press me");
    Button->SetBounds(12, 14, 90, 30);
    Select(Button);
    Choose({u"Edit", u"Copy to clipboard"});
    const std::string copied = SavedText(*Button);
    EXPECT_EQ(CopyBuffer(), copied);

    Select(SceneRoot);
    Choose({u"Edit", u"Paste from clipboard"});
    // The root now holds the panel and the pasted button. The copy was taken from inside the
    // panel, so this also shows that the selection decides the parent, not the place the object
    // was copied from.
    ASSERT_EQ(SceneRoot->GetChildrenCount(), 2);
    TzfObject* pasted = SceneRoot->GetChild(1);
    EXPECT_EQ(pasted->Name(), u"zfButton2");
    EXPECT_EQ(pasted->Owner(), Form.get());
    // The two buttons are called zfButton1 and zfButton2, and their texts still have to be equal
    // here. The tab order is left out because the copy has other siblings than the original.
    EXPECT_EQ(WithoutTabOrder(SavedText(*pasted)), WithoutTabOrder(copied)) << "the same object but for its name";
    EXPECT_EQ(Scene->Selected(), SceneRoot) << "the pasted object is not selected";

    // Nothing selected: under the root. A tree comes with its children,
    // each named by the hook.
    Select(Panel);
    Scene->CopyElement(nullptr);
    Select(nullptr);
    Scene->PasteElement(nullptr);
    ASSERT_EQ(SceneRoot->GetChildrenCount(), 3);
    TzfObject* panelCopy = SceneRoot->GetChild(2);
    EXPECT_EQ(panelCopy->ClassName(), u"TzfPanel");
    // The button inside the pasted panel may not keep the name it was copied with. The tree's
    // button and the first paste hold numbers 1 and 2, so it becomes zfButton3.
    EXPECT_EQ(ChildNames(*panelCopy), (std::vector<WideString>{u"zfButton3"}));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(DesignMode, PasteWithAnEmptyBufferDoesNothing)
{
    MakeTree();
    // SetUp emptied the buffer and nothing has been copied since. An empty buffer counts as
    // nothing to paste and not as a damaged text, so no message is expected either.
    const int before = FormComponents();
    Choose({u"Edit", u"Paste from clipboard"});
    EXPECT_EQ(FormComponents(), before);
    EXPECT_TRUE(Messages.empty());
}

// Every way a copied text or a design file can be broken; each is refused
// whole, with a message, and the form keeps exactly what it had.
struct TBadText {
    std::string Name;
    std::string Text;
    // An empty string is found in every message, so a row with an empty part only demands that
    // there is a message, whatever its wording.
    const char* Says; // a part of the message
};

// Layouts nested ALevels deep, lines ended by AEnd.
std::string Nested(int ALevels, const std::string& AEnd)
{
    std::string text;
    // Each level is indented by one more space and closed in reverse order. Two levels give
    // "object TzfLayout", " object TzfLayout", " end" and "end".
    for (int i = 0; i < ALevels; ++i) text += std::string(static_cast<size_t>(i), ' ') + "object TzfLayout" + AEnd;
    for (int i = ALevels - 1; i >= 0; --i) text += std::string(static_cast<size_t>(i), ' ') + "end" + AEnd;
    return text;
}

// AText with every CR LF as AEnd.
std::string WithLineEnds(const std::string& AText, const std::string& AEnd)
{
    std::string result;
    for (size_t i = 0; i < AText.size(); ++i) {
        // Near the end of the text compare simply looks at fewer characters, so a CR in last place
        // is no match and is copied like any other character. A lone CR or LF elsewhere is copied
        // unchanged too.
        if (AText.compare(i, 2, "\r\n") == 0) {
            result += AEnd;
            // The loop itself steps over the CR and this steps over the LF, so each pair is
            // replaced once.
            ++i;
        } else {
            result += AText[i];
        }
    }
    return result;
}

std::vector<TBadText> BadTexts(const std::string& AGood)
{
    // Each row names the part of the message that tells this damage from the others. The binary
    // row gives its length of 16 because the text holds zero characters, where a plain literal
    // would end early. The 250 nested layouts are above the limit of 200 levels.
    std::vector<TBadText> bad = {
        {"empty", "", "empty"},
        {"blank lines", "\r\n  \r\n", "empty"},
        {"binary", std::string("TPF0\x0bTzfButton\0\0", 16), "binary"},
        {"no object", "hello world\r\n", "does not start with an object"},
        {"unknown class", "object zfThing1: TzfThing\r\nend\r\n", "unknown class \"TzfThing\""},
        {"unknown nested class",
         "object zfPanel1: TzfPanel\r\n  object zfThing1: TzfThing\r\n  end\r\nend\r\n", "unknown class \"TzfThing\""},
        {"no scene object", "object Handler1: THandlerOwner\r\nend\r\n", "no scene object"},
        {"unknown property", "object zfButton1: TzfButton\r\n  Colour = 5\r\nend\r\n", "damaged"},
        // The parser ends a line at a lone CR too, and reads an object
        // wherever a property's value ends: no class hides from the check.
        {"nested sheet, CR line ends", "object zfPanel1: TzfPanel\r  object S: TzfResources\r  end\rend\r",
         "\"TzfResources\" is no scene object"},
        {"nested sheet, LF line ends", "object zfPanel1: TzfPanel\n  object S: TzfResources\n  end\nend\n",
         "\"TzfResources\" is no scene object"},
        {"nested sheet on a property's line",
         "object zfPanel1: TzfPanel\r\n  Tag = 1 object S: TzfResources end\r\nend\r\n",
         "\"TzfResources\" is no scene object"},
        {"nested too deep", Nested(250, "\r"), "nests too deep"},
    };
    // Cut before the last "end": every shorter cut of the good text that
    // still starts with an object.
    for (size_t cut = 8; cut + 5 < AGood.size(); cut += 7)
        bad.push_back({"cut at " + std::to_string(cut), AGood.substr(0, cut), ""});
    return bad;
}

TEST_F(DesignMode, ADamagedCopyIsRefusedWholeWithAMessage)
{
    MakeTree();
    Select(Panel);
    Scene->CopyElement(nullptr);
    // This is a copy and not a reference, because the loop below overwrites the buffer with one
    // damaged text after another.
    const std::string good = CopyBuffer();
    // The copied text must hold the nested button. Otherwise the cuts made from it would never
    // break off inside a child object.
    ASSERT_NE(good.find("TzfButton"), std::string::npos);
    for (const TBadText& b : BadTexts(good)) {
        SCOPED_TRACE(b.Name);
        if (b.Text.empty()) continue; // an empty buffer is no copy at all
        CopyBuffer() = b.Text;
        Messages.clear();
        // Both the count and the saved text are compared. The count notices an object that was
        // made and left without a parent, and the text notices a change to an object already in
        // the tree.
        const int before = FormComponents();
        const std::string rootBefore = SavedText(*SceneRoot);
        Select(SceneRoot);
        Scene->PasteElement(nullptr);
        EXPECT_EQ(FormComponents(), before);
        EXPECT_EQ(SavedText(*SceneRoot), rootBefore);
        // One damaged text gives one message, however many errors it holds. The assertion also
        // protects the access to the first message below.
        ASSERT_EQ(Messages.size(), 1u);
        const std::string said = WideToUtf8(Messages[0]);
        EXPECT_NE(said.find("Nothing was pasted"), std::string::npos) << said;
        EXPECT_NE(said.find(b.Says), std::string::npos) << said;
    }
}

// A copied text is checked and read the same whatever its line ends (CR LF,
// LF, a lone CR); one holding a style sheet is refused before anything of
// it is made, so the file the sheet names is never read.
TEST_F(DesignMode, TextsAreCheckedAlikeWhateverTheirLineEnds)
{
    MakeTree();
    Select(Panel);
    Scene->CopyElement(nullptr);
    const std::string good = CopyBuffer();
    // Without a CR LF in the text, WithLineEnds would change nothing and the three rounds below
    // would all test the same text.
    ASSERT_NE(good.find("\r\n"), std::string::npos);
    TTempFolder folder;
    folder.WriteFile(u"probe.zfstyle", "object TzfBackground\r\n  object TReadProbe\r\n  end\r\nend\r\n");
    // A panel holds a style sheet whose file name points to the probe's file. If the paste created
    // the sheet and set that name, the file would be read and the probe counter would rise.
    const std::string sheetText = "object zfPanel9: TzfPanel\r\n  object Sheet1: TzfResources\r\n    FileName = '"
                                + WideToUtf8(folder.File(u"probe.zfstyle")) + "'\r\n  end\r\nend\r\n";
    {
        SCOPED_TRACE("the probe's file reads when a sheet loads it");
        // This block proves that the probe works: loading the file through a sheet raises the
        // counter by one. Without it, an unchanged counter after the refused pastes would say
        // nothing.
        const int before = TReadProbe::Made;
        TzfResources sheet(nullptr);
        sheet.SetFileName(folder.File(u"probe.zfstyle"));
        EXPECT_EQ(TReadProbe::Made, before + 1);
    }
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // A text that starts with LF is the LF case. The other two start with CR and differ in the
        // second character, which for a lone CR is the closing zero of the literal.
        SCOPED_TRACE(end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR");
        Messages.clear();
        Select(SceneRoot);
        // The good text is pasted in every round and stays, so the number of children is read anew
        // each time. It is also the index at which the next pasted panel will appear.
        const int children = SceneRoot->GetChildrenCount();
        CopyBuffer() = WithLineEnds(good, end);
        Scene->PasteElement(nullptr);
        EXPECT_TRUE(Messages.empty());
        ASSERT_EQ(SceneRoot->GetChildrenCount(), children + 1);
        EXPECT_EQ(ChildNames(*SceneRoot->GetChild(children)).size(), 1u) << "the panel comes with its button";

        const int made = TReadProbe::Made;
        // This is taken after the good paste and before the two refused ones, so it serves both of
        // them as the number that must not change.
        const int components = FormComponents();
        CopyBuffer() = WithLineEnds(sheetText, end);
        Scene->PasteElement(nullptr);
        EXPECT_EQ(TReadProbe::Made, made) << "the sheet's file was read";
        EXPECT_EQ(FormComponents(), components);
        ASSERT_EQ(Messages.size(), 1u);
        const std::string said = WideToUtf8(Messages[0]);
        EXPECT_NE(said.find("\"TzfResources\" is no scene object. Nothing was pasted."), std::string::npos) << said;

        // Nested too deep for the limit: refused with a message, the
        // process alive.
        Messages.clear();
        CopyBuffer() = Nested(1000, end);
        Scene->PasteElement(nullptr);
        EXPECT_EQ(FormComponents(), components);
        ASSERT_EQ(Messages.size(), 1u);
        // The expected part stops after the first digit of the line number, so the test fixes the
        // limit of 200 levels and the wording but not the exact line.
        EXPECT_NE(WideToUtf8(Messages[0]).find("nests too deep (The stream nests deeper than 200 levels at line 2"),
                  std::string::npos)
            << WideToUtf8(Messages[0]);
    }
}

TEST_F(DesignMode, LoadFromFileReadsADesignFileUnderTheSelection)
{
    MakeTree();
    Select(Button);
    const std::string text = SavedText(*Button);
    TTempFolder folder;
    folder.WriteFile(u"button.zfscene", text);
    TRecordingDialogService dialogs;
    // The filter is read while the dialog is being answered, since the dialog object itself may be
    // gone once the command has returned.
    WideString filter;
    dialogs.AnswerOpen = [&](TOpenDialog& D) {
        filter = D.Filter;
        D.FileName = folder.File(u"button.zfscene");
        return true;
    };
    // The file holds the button, but the panel is selected now. The loaded object has to land
    // under the selection, beside the button it was saved from.
    Select(Panel);
    Choose({u"Load From File..."});
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(filter, u"Zephyra Files|*.zfscene;*.zf");
    ASSERT_EQ(Panel->GetChildrenCount(), 2);
    TzfObject* loaded = Panel->GetChild(1);
    EXPECT_EQ(loaded->Name(), u"zfButton2");
    EXPECT_EQ(WithoutTabOrder(SavedText(*loaded)), WithoutTabOrder(text));

    // Cancelled: nothing.
    dialogs.AnswerOpen = nullptr;
    Choose({u"Load From File..."});
    EXPECT_EQ(Panel->GetChildrenCount(), 2);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(DesignMode, ABrokenOrMissingDesignFileIsRefusedWithAMessage)
{
    MakeTree();
    Select(Panel);
    const std::string good = SavedText(*Panel);
    TTempFolder folder;
    TRecordingDialogService dialogs;
    // The dialog's answer reads this variable by reference, so one callback serves every file and
    // each round only changes the path.
    WideString chosen;
    dialogs.AnswerOpen = [&](TOpenDialog& D) {
        D.FileName = chosen;
        return true;
    };
    // The helper runs the load command once, checks that the form is untouched and returns the
    // message for further checks. Because it returns a value, it cannot use the ASSERT macros,
    // which need a function returning void.
    auto expectUnchanged = [&](const std::string& AExpectedPart) {
        const int before = FormComponents();
        const std::string rootBefore = SavedText(*SceneRoot);
        Messages.clear();
        Choose({u"Load From File..."});
        EXPECT_EQ(FormComponents(), before);
        EXPECT_EQ(SavedText(*SceneRoot), rootBefore);
        EXPECT_EQ(Messages.size(), 1u);
        // The number of messages was only expected and not asserted, so the list may still be
        // empty here. An empty string then takes the place of the message and the next check fails
        // without an access out of range.
        const std::string said = Messages.empty() ? std::string() : WideToUtf8(Messages[0]);
        EXPECT_NE(said.find(AExpectedPart), std::string::npos) << said;
        return said;
    };
    // The empty text is not skipped here as it is for pasting. An empty file is something the user
    // has actually chosen, so it needs a message like any other damaged one.
    for (const TBadText& b : BadTexts(good)) {
        SCOPED_TRACE(b.Name);
        folder.WriteFile(u"bad.zf", b.Text);
        chosen = folder.File(u"bad.zf");
        const std::string said = expectUnchanged(b.Says);
        EXPECT_NE(said.find("Nothing was loaded"), std::string::npos) << said;
        EXPECT_NE(said.find("bad.zf"), std::string::npos) << said;
    }
    SCOPED_TRACE("missing file");
    chosen = folder.File(u"missing.zf");
    expectUnchanged("missing.zf");
}

// ---------------------------------------------------------------- [SECTION] Styles

TEST_F(DesignMode, ACustomStyleIsACloneUnderANewSheetNamedByTheHook)
{
    MakeTree();
    Select(Button);
    // The form begins without a style sheet, so the sheet found below must have been made by the
    // command.
    ASSERT_EQ(Scene->GetStyle(), nullptr);
    Choose({u"Edit Custom Style..."});
    TzfResources* sheet = Scene->GetStyle();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Owner(), Form.get());
    EXPECT_EQ(sheet->Name(), u"zfResources1");
    ASSERT_NE(dynamic_cast<TzfBackground*>(sheet->StyleRoot()), nullptr);
    auto* button = dynamic_cast<TzfControl*>(Button);
    // The control is given the clone's name, so it looks for the copy in the sheet from now on and
    // changes to the copy show on this control.
    EXPECT_EQ(button->Resource(), u"zfButton1Style2");
    TzfObject* clone = sheet->StyleRoot()->FindResource(u"zfButton1Style2");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Parent(), sheet->StyleRoot());
    EXPECT_EQ(clone->Owner(), Form.get()) << "the style lives as long as the form";
    // A style kept for editing must not fill or dock to the sheet's root, so its alignment has to
    // be none in the copy.
    EXPECT_EQ(clone->GetVisual()->Align(), TzfAlign::vaNone);
    EXPECT_EQ(Designer->Log().back(), "EditStyle zfButton1Style2");

    // Again: the sheet holds the style now, so nothing more is cloned.
    const int styles = sheet->StyleRoot()->GetChildrenCount();
    Choose({u"Edit Custom Style..."});
    EXPECT_EQ(sheet->StyleRoot()->GetChildrenCount(), styles);
    EXPECT_EQ(Scene->GetStyle(), sheet);
}

TEST_F(DesignMode, TheDefaultStyleIsCopiedUnderItsClassNameOnce)
{
    MakeTree();
    Select(Button);
    Choose({u"Edit Default Style..."});
    TzfResources* sheet = Scene->GetStyle();
    ASSERT_NE(sheet, nullptr);
    // The control has no style name of its own, so the copy is stored under the name that goes
    // with its class: TzfButton loses Tzf and gains Style.
    TzfObject* clone = sheet->StyleRoot()->FindResource(u"ButtonStyle");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(dynamic_cast<TzfControl*>(Button)->Resource(), u"") << "the control keeps looking by class";
    EXPECT_EQ(Designer->Log().back(), "EditStyle ButtonStyle");
    const int styles = sheet->StyleRoot()->GetChildrenCount();
    Choose({u"Edit Default Style..."});
    EXPECT_EQ(sheet->StyleRoot()->GetChildrenCount(), styles);
}

TEST_F(DesignMode, ControlsInsideACopiedStyleGetTheirOwnStylesCopiedToo)
{
    // A list item's style holds a check box, itself a styled control.
    MakeTree();
    auto* hudRow = new TzfListBoxItem(Form.get());
    hudRow->SetName(u"HudRow");
    // This row asks for a style by name, so the default style command copies that one under the
    // same name and not the one for the row's class.
    hudRow->SetResource(u"hudlistboxitemstyle");
    Panel->AddObject(hudRow);
    Select(hudRow);
    Choose({u"Edit Default Style..."});
    TzfObject& root = *Scene->GetStyle()->StyleRoot();
    // One command has added two styles: the row's own and the one used by the check box inside it.
    EXPECT_EQ(ChildNames(root).size(), 2u);
    TzfObject* item = root.FindResource(u"hudlistboxitemstyle");
    TzfObject* check = root.FindResource(u"hudcheckboxstyle");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(item->Parent(), &root);
    EXPECT_EQ(check->Parent(), &root) << "beside the item's style, not inside it";
    EXPECT_EQ(Designer->Log().back(), "EditStyle hudlistboxitemstyle");

    // A custom style names the inner control's copy after the selection,
    // and the inner control looks for that.
    auto* row = new TzfListBoxItem(Form.get());
    row->SetName(u"Row");
    Panel->AddObject(row);
    Select(row);
    Choose({u"Edit Custom Style..."});
    EXPECT_EQ(row->Resource(), u"RowStyle2");
    TzfObject* custom = root.FindResource(u"RowStyle2");
    ASSERT_NE(custom, nullptr);
    // The check box is looked up inside the cloned style, not in the row on the form, because it
    // is the clone that must point to the copied inner style.
    std::vector<TzfObject*> inside;
    custom->AddControlsToList(inside);
    auto innerCheck = std::find_if(inside.begin(), inside.end(),
                                   [](TzfObject* O) { return dynamic_cast<TzfCheckBox*>(O) != nullptr; });
    ASSERT_NE(innerCheck, inside.end());
    const WideString innerName = dynamic_cast<TzfControl*>(*innerCheck)->Resource();
    EXPECT_EQ(innerName.substr(0, 3), u"Row") << WideToUtf8(innerName);
    // The name held by the inner check box must lead to a style that is really there, directly
    // under the sheet's root. A name without a copy behind it would leave the check box without
    // its style.
    ASSERT_NE(root.FindResource(innerName), nullptr);
    EXPECT_EQ(root.FindResource(innerName)->Parent(), &root);
}

TEST_F(DesignMode, WithoutAHookStylesAreCopiedButNotHandedOn)
{
    MakeTree();
    Designer.reset();
    Select(Button);
    Button->SetName(u"OkButton");
    Scene->SetDesignSelected(Button);
    doDesignPopupCreateStyle(*Scene);
    TzfResources* sheet = Scene->GetStyle();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Name(), u"");
    // With no hook to number the names, the style is stored under the control's own name. The
    // sheet stays unnamed for the same reason.
    EXPECT_EQ(dynamic_cast<TzfControl*>(Button)->Resource(), u"OkButton");
    EXPECT_NE(sheet->StyleRoot()->FindResource(u"OkButton"), nullptr);
}

// ---------------------------------------------------------------- [SECTION] The tab order

class DesignTabOrder : public DesignMode {
protected:
    void SetUp() override
    {
        DesignMode::SetUp();
        MakeTree();
        for (const char16_t* name : {u"Second", u"Third"}) {
            // The insertion before has selected its new button, so the panel is selected again to
            // make all three buttons siblings.
            Select(Panel);
            Scene->InsertObject(u"TzfButton");
            Scene->Selected()->SetName(name);
        }
        Button->SetName(u"First");
        // A part of a style sits in the tab list too; the editor skips it.
        auto* part = new TzfRectangle(Form.get());
        Panel->AddObject(part);
        // Not being stored is what marks the rectangle as part of a style. It stays in the
        // parent's tab list all the same, so positions in that list and rows in the editor do not
        // match one to one.
        part->SetStored(false);
        Panel->GetVisual()->GetTabOrderList(TabList, false);
        // The part is put between First and Second. A single move of Second therefore has to carry
        // it past the part as well, or the rows would look unchanged after the click.
        part->SetTabOrder(1);
    }
    // The result is null when the form holds no component of that name or when the component is
    // not a visual object.
    TzfVisualObject* Named(const char16_t* AName) { return dynamic_cast<TzfVisualObject*>(Form->FindComponent(AName)); }
    std::vector<TzfVisualObject*> TabList;
    static std::vector<WideString> Rows(TzfListBox& AList)
    {
        std::vector<WideString> rows;
        for (int i = 0; i < AList.GetCount(); ++i) rows.push_back(AList.ItemByIndex(i)->GetText());
        return rows;
    }
};

TEST_F(DesignTabOrder, TheEditorListsTheSiblingsAndMovesTheChosenOne)
{
    ASSERT_EQ(TabList.size(), 4u) << "the part is in the parent's tab list";
    Select(Named(u"Second"));
    int shown = 0;
    // This function takes the place of showing the editor and waiting for the user. All checks on
    // the editor run inside it, because the form, the list and the rows exist only until the
    // command returns.
    SetTabOrderShowFunction([&](TzfTabOrderEditor& E) {
        ++shown;
        EXPECT_EQ(TzfTabOrderEditor::Active(), &E);
        TForm& form = *E.Form();
        EXPECT_EQ(form.Owner(), Application);
        EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsNone);
        EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
        EXPECT_EQ(form.Width(), 400);
        EXPECT_EQ(form.Height(), 300);
        EXPECT_TRUE(E.Scene()->Transparency());
        EXPECT_EQ(E.Scene()->GetRoot(), E.Window());
        EXPECT_EQ(E.Window()->GetText(), u"TabOrder Editor");
        EXPECT_FALSE(E.Window()->ShowSizeGrip());
        struct TButtonCase {
            TzfHudButton* Button;
            const char16_t* Text;
            float Top;
        };
        // Both buttons are 50 wide and start at 330, so they end at 380 inside the form's width of
        // 400. The list's right padding of 86 ends the list at 314, to the left of them.
        for (const TButtonCase& b : {TButtonCase{E.UpButton(), u"Up", 50}, TButtonCase{E.DownButton(), u"Down", 90}}) {
            SCOPED_TRACE(WideToUtf8(b.Text));
            EXPECT_EQ(b.Button->GetText(), b.Text);
            EXPECT_EQ(b.Button->Position()->GetPoint(), zfPoint(330, b.Top));
            EXPECT_EQ(b.Button->Width(), 50);
            EXPECT_EQ(b.Button->Height(), 26);
            EXPECT_EQ(b.Button->LinkObject, E.List());
            EXPECT_EQ(b.Button->Owner(), &form);
        }
        TzfHudListBox& list = *E.List();
        EXPECT_EQ(list.Align(), TzfAlign::vaClient);
        EXPECT_EQ(list.Padding()->GetRect(), zfRect(26, 45, 86, 33));
        EXPECT_FALSE(list.HideSelectionUnfocused());
        EXPECT_EQ(list.ItemHeight(), 20);

        EXPECT_EQ(Rows(list), (std::vector<WideString>{u"First", u"Second", u"Third"}));
        EXPECT_EQ(list.ItemIndex(), 1) << "the selection";
        // Each row carries a link to its control. That is how a move in the list finds the object
        // whose tab order it has to change.
        EXPECT_EQ(list.ItemByIndex(1)->LinkObject, Named(u"Second"));
        EXPECT_EQ(list.ItemByIndex(0)->Owner(), &form);

        // The fixture's insertions have already been counted, so the clicks are measured against
        // this value.
        const int modified = Designer->ModifiedCount();
        E.UpButton()->Click();
        EXPECT_EQ(Rows(list), (std::vector<WideString>{u"Second", u"First", u"Third"}));
        EXPECT_EQ(list.ItemIndex(), 0) << "the moved control stays chosen";
        EXPECT_EQ(Designer->ModifiedCount(), modified + 1) << "a move is a change of the form";
        E.UpButton()->Click();
        EXPECT_EQ(Rows(list), (std::vector<WideString>{u"Second", u"First", u"Third"})) << "the first stays first";
        EXPECT_EQ(Designer->ModifiedCount(), modified + 1) << "no move, no change";
        // Second starts in the first row here. Two clicks take it to the second and third row, and
        // the third click finds it in last place and changes nothing.
        E.DownButton()->Click();
        E.DownButton()->Click();
        E.DownButton()->Click();
        EXPECT_EQ(Rows(list), (std::vector<WideString>{u"First", u"Third", u"Second"})) << "the last stays last";
        EXPECT_EQ(list.ItemIndex(), 2);

        // The rows are made anew by a rebuild, so the chosen place has to be remembered as an
        // index and set again afterwards.
        list.SetItemIndex(1);
        E.doDesignTabOrderRebuildList(list);
        EXPECT_EQ(list.ItemIndex(), 1) << "a rebuild keeps the chosen place";
        return mrOk;
    });
    Choose({u"Tab Order..."});
    // The checks above run only if the editor is really shown. Without this count the test would
    // pass if the command did nothing.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TzfTabOrderEditor::Active(), nullptr);
    // The order is read from the panel after the editor is gone, so it must have been written to
    // the controls and not just to the rows of the list.
    std::vector<TzfVisualObject*> order;
    Panel->GetTabOrderList(order, false);
    EXPECT_EQ(order.back(), Named(u"Second")) << "the order stays with the controls";
    EXPECT_EQ(Panel->GetChild(1), Named(u"Second")) << "the painting order is not the tab order";
}

TEST_F(DesignTabOrder, TheRootHasNoSiblingsToOrder)
{
    int shown = 0;
    // The function counts the call and then, through the comma, returns mrOk. The count has to
    // stay at zero, because the command must stop before it shows an editor.
    SetTabOrderShowFunction([&](TzfTabOrderEditor&) { return ++shown, mrOk; });
    Select(SceneRoot);
    doDesignPopupTabOrder(*Scene);
    EXPECT_EQ(shown, 0);
}

} // namespace
