// Input on visual objects, dispatched by the fake host as a scene host
// does it: press and release sequences with clicks, double clicks and
// capture, hovering, keys and the popup menu, dialog keys, focus and the
// Tab order, drag and drop with automatic drags, the triggers that state
// changes fire, and handlers that free their own sender.
//
// Sequences are traced into one text: "a.down(L 10,10)" is an event or an
// operation reaching object a, and "#a" (or "#-") names the captured
// object after each step.
//
// [SECTION] Mouse
// [SECTION] Keys and the popup menu
// [SECTION] Focus and tab order
// [SECTION] Drag and drop
// [SECTION] Triggers
// [SECTION] Handlers that free their sender

#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// "%g" drops trailing zeros, so 10.0f prints as "10" and the traces can be written with whole
// numbers. It keeps six significant digits, so the longest output fits well inside 32 characters.
std::string Num(float AValue)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(AValue));
    return buf;
}

// The default branch returns "M" for the middle button and for whatever else is not left or right.
const char* ButtonName(TMouseButton AButton)
{
    switch (AButton) {
    case TMouseButton::mbLeft: return "L";
    case TMouseButton::mbRight: return "R";
    default: return "M";
    }
}

// The blank goes in front of an entry and only when the log already holds text, so a trace has no
// leading blank and can be compared whole with a literal.
void Append(std::string& ALog, const std::string& AEntry)
{
    if (!ALog.empty()) ALog += ' ';
    ALog += AEntry;
}

// A control that writes every event and focus call reaching it into a
// shared trace.
class TLoggedControl : public TzfControl {
public:
    // Events are recorded by handlers set here, focus calls and dialog keys by the overrides
    // below. The handlers capture this, and ALog is kept by reference, so the string must live
    // longer than the control.
    TLoggedControl(TComponent* AOwner, std::string AName, std::string& ALog)
        : TzfControl(AOwner), FName(std::move(AName)), FLog(ALog)
    {
        // X and Y arrive relative to the control: a press at (20,20) on a control placed at
        // (10,10) logs "down(L 10,10)". For a double press "+dbl " takes the place of the plain
        // blank, giving "down(L+dbl 10,10)".
        OnMouseDown = TzfMouseEvent([this](TObject*, TMouseButton B, TShiftState S, float X, float Y) {
            Log(std::string("down(") + ButtonName(B) + (S.Contains(TShiftStateFlag::ssDouble) ? "+dbl " : " ") + Num(X)
                + "," + Num(Y) + ")");
        });
        OnMouseUp = TzfMouseEvent([this](TObject*, TMouseButton B, TShiftState, float X, float Y) {
            Log(std::string("up(") + ButtonName(B) + " " + Num(X) + "," + Num(Y) + ")");
        });
        OnClick = TNotifyEvent([this](TObject*) { Log("click"); });
        OnDblClick = TNotifyEvent([this](TObject*) { Log("dbl"); });
        OnMouseEnter = TNotifyEvent([this](TObject*) { Log("enter"); });
        OnMouseLeave = TNotifyEvent([this](TObject*) { Log("leave"); });
        // The handler takes the key by reference but leaves it unchanged, so a dialog key such as
        // 27 is still unhandled afterwards and goes on to DialogKey.
        OnKeyDown = TzfKeyEvent([this](TKeyCode& K, WideChar&, TShiftState) { Log("key(" + std::to_string(K) + ")"); });
        OnKeyUp = TzfKeyEvent([this](TKeyCode& K, WideChar&, TShiftState) { Log("keyup(" + std::to_string(K) + ")"); });
        // OnDragOver is left unset, so a control made here accepts no drag until a test assigns
        // that handler.
        OnDragEnter = TzfDragEnterEvent([this](TObject*, const TzfDragObject&, TzfPoint) { Log("dragenter"); });
        OnDragLeave = TzfDragLeaveEvent([this](TObject*) { Log("dragleave"); });
        OnDragDrop = TzfDragDropEvent([this](TObject*, const TzfDragObject&, TzfPoint) { Log("drop"); });
        OnDragStart = TzfDragStartEvent([this](TObject*) { Log("dragstart"); });
    }

    // Written once the ancestors were told.
    void EnterFocus() override
    {
        // The base call comes first because it is what tells the ancestors. Focusing g0 inside
        // group therefore logs "group.childfocus g0.focus"; logging first would turn the two
        // around.
        TzfControl::EnterFocus();
        Log("focus");
    }
    void KillFocus() override
    {
        // Logged ahead of the base call, so "unfocus" stands before anything the base class sets
        // off.
        Log("unfocus");
        TzfControl::KillFocus();
    }
    // Records the call without passing it to the base class. The argument, the object below that
    // gets the focus, is not part of the entry.
    void EnterFocusChildren(TzfVisualObject*) override { Log("childfocus"); }
    void DialogKey(TKeyCode& AKey, TShiftState AShift) override
    {
        Log("dialogkey");
        // A key of 0 means that it was taken. Otherwise the base class offers it to the children,
        // so a parent's entry comes before its child's, as in "first.dialogkey inner.dialogkey".
        if (TakesDialogKey) AKey = 0;
        else TzfControl::DialogKey(AKey, AShift);
    }

    void Log(const std::string& AWhat) { Append(FLog, FName + "." + AWhat); }

    // Read on each DialogKey call, so a test can switch it between cases on the same control.
    bool TakesDialogKey = false;

private:
    std::string FName;
    // All controls of a fixture write into this one string, which is what puts the events of
    // different objects into a single order.
    std::string& FLog;
};

// The framework's pop-up menu, shown through a recording menu service that
// writes where it was opened and picks the menu's one item, whose handler
// writes that it ran.
class TFakeMenu : public TPopupMenu {
public:
    explicit TFakeMenu(std::string& ALog) : TPopupMenu(nullptr), FLog(ALog)
    {
        // The item's handler appends "item" to the shared trace, so the word appears only if the
        // choice made below is really carried out.
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(u"Item");
        item->OnClick = TNotifyEvent([this](TObject*) { Append(FLog, "item"); });
        Items()->Add(item);
        // Runs after the service has recorded the opening, since it reads the last entry of Shown.
        // It logs the position first and then returns the item to pick, hence "popup(115,216)
        // item" in that order.
        FService.Choose = [this](TPopupMenu& AMenu) {
            const auto& shown = FService.Shown.back();
            Append(FLog, "popup(" + std::to_string(shown.X) + "," + std::to_string(shown.Y) + ")");
            return AMenu.Items()->Items(0);
        };
    }

private:
    std::string& FLog;
    TRecordingMenuService FService;
};

// An animation that writes every trigger name it is offered.
class TRecordingAnimation : public TzfAnimation {
public:
    TRecordingAnimation(TComponent* AOwner, std::string& ALog) : TzfAnimation(AOwner), FLog(ALog) {}
    // The name comes without a value, so the mouse entering and the mouse leaving both log
    // "IsMouseOver". It is logged before the base class decides whether this animation starts, so
    // an empty log means that no trigger was offered at all.
    void StartTrigger(TzfObject* AInstance, std::string_view ATrigger) override
    {
        Append(FLog, std::string(ATrigger));
        TzfAnimation::StartTrigger(AInstance, ATrigger);
    }

private:
    std::string& FLog;
};

// A root of 200 x 200 at the host's origin, which is at (100, 200) on the
// screen. The trace outlives the host and its objects.
struct InputFixture {
    InputFixture()
    {
        EnsureTestClasses();
        // The offset differs in x and y, so a swapped or forgotten conversion to screen
        // coordinates shows up in a trace: the scene point (15,16) must become (115,216).
        host.ScreenOrigin = zfPoint(100, 200);
        root = new TzfVisualObject(&host);
        root->SetBounds(0, 0, 200, 200);
        host.AddObject(root);
    }
    // R is given by its edges in the parent's coordinates and turned into position and size:
    // (10,10,60,40) becomes 50 x 30 at (10,10). The control is owned by the host, so callers do
    // not delete it. It can take the focus unless the test switches that off, and a null AParent
    // means the root.
    TLoggedControl* Add(const char* AName, const TzfRect& R, TzfVisualObject* AParent = nullptr)
    {
        auto* o = new TLoggedControl(&host, AName, log);
        o->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
        o->SetCanFocused(true);
        o->SetParent(AParent ? AParent : root);
        return o;
    }
    // Gives "#-" when nothing is captured and "#?" when the captured object is neither a nor b.
    // The const_cast lets a const fixture call the host's GetCaptured.
    std::string Captured() const
    {
        TzfVisualObject* c = const_cast<TFakeSceneHost&>(host).GetCaptured();
        if (!c) return "#-";
        return std::string("#") + (c == a ? "a" : c == b ? "b" : "?");
    }

    // Must stay declared before host. Members are destroyed in reverse order, so the controls,
    // which hold a reference to this string, go while it still exists.
    std::string log;
    TFakeSceneHost host;
    TzfVisualObject* root = nullptr;
    // Add does not fill in a and b. A test that uses Captured has to assign them itself, or a
    // captured object is reported as "#?".
    TzfVisualObject* a = nullptr;
    TzfVisualObject* b = nullptr;
};

enum class Act { Down, DblDown, Up, Move, LeaveWindow };
// One input of a sequence, with the point in scene coordinates. Move ignores the button, and
// LeaveWindow ignores both the point and the button.
struct Step {
    Act act;
    float x = 0, y = 0;
    TMouseButton button = TMouseButton::mbLeft;
};

Step Down(float X, float Y, TMouseButton B = TMouseButton::mbLeft) { return {Act::Down, X, Y, B}; }
// Stands for the second press of a double click with the left button. A whole double click is
// therefore Down, Up, DblDown, Up.
Step DblDown(float X, float Y) { return {Act::DblDown, X, Y}; }
Step Up(float X, float Y, TMouseButton B = TMouseButton::mbLeft) { return {Act::Up, X, Y, B}; }
Step Move(float X, float Y) { return {Act::Move, X, Y}; }
Step LeaveWindow() { return {Act::LeaveWindow}; }

// Turns a step into the matching call on the host, so the host picks the object that gets it. The
// shift state is empty except for ssDouble, which is the sole difference between Down and DblDown.
void RunStep(InputFixture& F, const Step& S)
{
    const TzfPoint p = zfPoint(S.x, S.y);
    switch (S.act) {
    case Act::Down: F.host.SendMouseDown(S.button, TShiftState(), p); break;
    case Act::DblDown: F.host.SendMouseDown(S.button, TShiftState{TShiftStateFlag::ssDouble}, p); break;
    case Act::Up: F.host.SendMouseUp(S.button, TShiftState(), p); break;
    case Act::Move: F.host.SendMouseMove(TShiftState(), p); break;
    case Act::LeaveWindow: F.host.SendMouseLeaveWindow(); break;
    }
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Mouse

// a covers (10,10)-(60,40), b (70,10)-(120,40); both take the focus.
TEST(InputMouse, PressAndReleaseSequences)
{
    // The trace has one "#" mark for each step, so the entries between two marks belong to one
    // step, and a step that reached nobody still leaves its mark.
    struct Case {
        const char* name;
        bool autoCapture;
        std::vector<Step> steps;
        const char* trace;
    };
    // The edge cases follow from a being 50 wide: x = 60 is local 50 and still clicks, while 61 is
    // local 51 and does not. While a holds the capture it also gets points over b, so a release at
    // (80,20) is logged as "a.up(L 70,10)", and b is entered only with the next move.
    const Case cases[] = {
        {"a left click focuses, captures and clicks", true, {Down(20, 20), Up(20, 20)},
         "a.focus a.down(L 10,10) #a a.up(L 10,10) a.click #-"},
        {"a release on the right edge clicks", true, {Down(20, 20), Up(60, 20)},
         "a.focus a.down(L 10,10) #a a.up(L 50,10) a.click #-"},
        {"a release one unit outside does not click", true, {Down(20, 20), Up(61, 20)},
         "a.focus a.down(L 10,10) #a a.up(L 51,10) #-"},
        {"a double click clicks once and double-clicks once", true,
         {Down(20, 20), Up(20, 20), DblDown(20, 20), Up(20, 20)},
         "a.focus a.down(L 10,10) #a a.up(L 10,10) a.click #- a.down(L+dbl 10,10) a.dbl #a a.up(L 10,10) #-"},
        {"a right press opens the menu at the screen point, never captures or clicks", true,
         {Down(15, 16, TMouseButton::mbRight), Up(15, 16, TMouseButton::mbRight)},
         "a.focus a.down(R 5,6) popup(115,216) item #- a.up(R 5,6) #-"},
        {"a middle press captures and its release frees, without a click", true,
         {Down(20, 20, TMouseButton::mbMiddle), Up(20, 20, TMouseButton::mbMiddle)},
         "a.focus a.down(M 10,10) #a a.up(M 10,10) #-"},
        {"a press outside released inside does not click", true, {Down(150, 150), Up(20, 20)},
         "#- a.up(L 10,10) #-"},
        {"without capture a release outside never reaches the object, nor does its click later", false,
         {Move(20, 20), Down(20, 20), Move(100, 100), Up(100, 100), Down(100, 100), Up(20, 20)},
         "a.enter #- a.focus a.down(L 10,10) #- a.leave #- #- #- a.up(L 10,10) #-"},
        {"the mouse over state follows the pointer", true,
         {Move(20, 20), Move(30, 20), Move(80, 20), Move(150, 150), Move(80, 20), LeaveWindow()},
         "a.enter #- #- a.leave b.enter #- b.leave #- b.enter #- b.leave #-"},
        {"the captured object keeps the mouse until released", true,
         {Move(20, 20), Down(20, 20), Move(80, 20), Up(80, 20), Move(81, 20)},
         "a.enter #- a.focus a.down(L 10,10) #a #a a.up(L 70,10) #- a.leave b.enter #-"},
        {"a press on another object moves the focus", true, {Down(20, 20), Up(20, 20), Down(80, 20)},
         "a.focus a.down(L 10,10) #a a.up(L 10,10) a.click #- a.unfocus b.focus b.down(L 10,10) #b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for every case, so that focus, capture and hover state do not carry over
        // from one sequence to the next.
        InputFixture f;
        TFakeMenu menu(f.log);
        f.a = f.Add("a", zfRect(10, 10, 60, 40));
        f.b = f.Add("b", zfRect(70, 10, 120, 40));
        for (TzfVisualObject* o : {f.a, f.b}) {
            o->SetAutoCapture(c.autoCapture);
            o->SetPopupMenu(&menu);
        }
        for (const Step& s : c.steps) {
            RunStep(f, s);
            // Added even when the step logged nothing, so that a capture taken or dropped silently
            // is still seen.
            Append(f.log, f.Captured());
        }
        EXPECT_EQ(f.log, c.trace);
        // The menu is declared after the fixture and so is destroyed first, while a and b still
        // exist. The references to it have to be cleared before that.
        f.a->SetPopupMenu(nullptr);
        f.b->SetPopupMenu(nullptr);
    }
}

TEST(InputMouse, WheelCarriesTheHostsMousePosition)
{
    InputFixture f;
    auto* a = f.Add("a", zfRect(10, 10, 60, 40));
    TzfPoint seen;
    // The handler's answer depends on the direction, so 120 must come back as handled and -120 as
    // not handled.
    a->OnMouseWheel = TzfMouseWheelEvent([&](TObject*, TShiftState, int D, TzfPoint P, bool& H) {
        seen = P;
        H = D > 0;
    });
    f.host.MousePos = zfPoint(33, 44);
    bool handled = false;
    // Called on the object directly and without a point, so the position the handler sees can only
    // come from the host's MousePos.
    a->MouseWheel(TShiftState(), 120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(seen.x, 33);
    EXPECT_EQ(seen.y, 44);

    TzfVisualObject alone(nullptr);
    // The copied handler writes to the same seen variable. It still holds 33 and handled is still
    // true from the first call, so 0 and false show that the handler ran again.
    alone.OnMouseWheel = a->OnMouseWheel;
    alone.MouseWheel(TShiftState(), -120, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(seen.x, 0) << "no scene, no position";
}

TEST(InputMouse, DesignModeDoublePressMakesTheDesignRootWithoutFocus)
{
    InputFixture f;
    auto* a = f.Add("a", zfRect(10, 10, 60, 40));
    f.host.DesignTime = true;
    // Sent to the object itself, which can take the focus. In normal mode a press would focus it;
    // here the focus must stay empty and the host must get exactly one SetDesignRoot call.
    a->MouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateFlag::ssDouble}, 5, 5);
    EXPECT_EQ(f.host.GetFocused(), nullptr);
    EXPECT_EQ(std::count(f.host.Calls.begin(), f.host.Calls.end(), "SetDesignRoot"), 1);
}

// ---------------------------------------------------------------- [SECTION] Keys and the popup menu

TEST(InputKeys, ContextMenuKeyOpensTheMenuAtTheCentreAndOtherKeysReachTheHandler)
{
    InputFixture f;
    TFakeMenu menu(f.log);
    auto* a = f.Add("a", zfRect(10, 10, 60, 40));
    a->SetPopupMenu(&menu);
    f.host.SetFocused(a);
    // Drops the "a.focus" entry that SetFocused has just logged.
    f.log.clear();

    for (TKeyCode key : {TKeyCode(93), TKeyCode(65)}) {
        WideChar ch = 0;
        f.host.SendKeyDown(key, ch, TShiftState());
        // The release reuses the variable that the press took by reference, so "a.keyup(93)" also
        // shows that opening the menu left the key unchanged.
        f.host.SendKeyUp(key, ch, TShiftState());
    }
    // The centre of (10,10)-(60,40) is (35,25), and the screen origin (100,200) makes it
    // (135,225). Key 93 opens the menu in place of reaching OnKeyDown, so there is no "a.key(93)",
    // yet its release is delivered as usual.
    EXPECT_EQ(f.log, "popup(135,225) item a.keyup(93) a.key(65) a.keyup(65)");
    EXPECT_EQ(menu.PopupComponent(), a);

    // A point no screen has opens nothing; neither does an object without
    // a menu, nor one outside a scene.
    f.log.clear();
    // Neither 1e20 nor NaN fits an integer screen coordinate, and C++ leaves such a conversion
    // undefined, so the point has to be rejected before it is converted.
    a->ContextMenu(zfPoint(1e20f, 0));
    a->ContextMenu(zfPoint(std::nanf(""), 0));
    a->SetPopupMenu(nullptr);
    a->ContextMenu(zfPoint(1, 1));
    TLoggedControl alone(nullptr, "alone", f.log);
    alone.SetPopupMenu(&menu);
    TKeyCode key = 93;
    WideChar ch = 0;
    // Without a scene no menu opens, but key 93 still does not reach OnKeyDown. The right press is
    // delivered to its handler, which is why the trace holds that one entry.
    alone.KeyDown(key, ch, TShiftState());
    alone.MouseDown(TMouseButton::mbRight, TShiftState(), 1, 1);
    EXPECT_EQ(f.log, "alone.down(R 1,1)");
    a->SetPopupMenu(nullptr);
}

// The focused object has the key first; a dialog key it leaves is offered
// to the tree, and stops at the first child that takes it.
TEST(InputKeys, DialogKeysStopAtTheFirstChildThatTakesThem)
{
    InputFixture f;
    auto* hidden = f.Add("hidden", zfRect(0, 0, 10, 10));
    auto* disabled = f.Add("disabled", zfRect(0, 0, 10, 10));
    auto* first = f.Add("first", zfRect(0, 0, 10, 10));
    auto* inner = f.Add("inner", zfRect(0, 0, 5, 5), first);
    f.Add("last", zfRect(0, 0, 10, 10));
    auto* focused = f.Add("focused", zfRect(20, 20, 30, 30));
    // Neither the hidden nor the disabled control may appear in a trace, although both come before
    // first in the tree and would be asked earlier.
    hidden->SetVisible(false);
    disabled->SetEnabled(false);
    f.host.SetFocused(focused);

    struct Case {
        const char* name;
        bool innerTakes;
        TKeyCode key;
        const char* trace;
        TKeyCode after;
    };
    // In the first case inner takes key 27, so last is not asked and the key ends as 0. In the
    // second nobody takes 13: it passes through the whole tree, reaches the focused control again
    // as the last child, and keeps its value.
    const Case cases[] = {
        {"taken below the first child", true, 27, "focused.key(27) first.dialogkey inner.dialogkey", 0},
        {"offered to every child after the focused object", false, 13,
         "focused.key(13) first.dialogkey inner.dialogkey last.dialogkey focused.dialogkey", 13},
        {"not a dialog key", true, 65, "focused.key(65)", 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<TLoggedControl*>(inner)->TakesDialogKey = c.innerTakes;
        // Clears the previous case, and on the first pass the entry from focusing the control
        // above.
        f.log.clear();
        TKeyCode key = c.key;
        WideChar ch = 0;
        f.host.SendKeyDown(key, ch, TShiftState());
        EXPECT_EQ(f.log, c.trace);
        EXPECT_EQ(key, c.after);
    }
}

// ---------------------------------------------------------------- [SECTION] Focus and tab order

TEST(InputFocus, TabWalksTheTabOrderSkippingWhatCannotTakeTheFocus)
{
    InputFixture f;
    auto* c0 = f.Add("c0", zfRect(0, 0, 10, 10));
    f.Add("c1", zfRect(0, 0, 10, 10));
    auto* group = f.Add("group", zfRect(0, 0, 50, 50));
    // The group cannot take the focus itself, but Tab must still go into it and reach g0 and g1.
    group->SetCanFocused(false);
    f.Add("g0", zfRect(0, 0, 10, 10), group);
    f.Add("g1", zfRect(0, 0, 10, 10), group);
    f.Add("hidden", zfRect(0, 0, 10, 10))->SetVisible(false);
    f.Add("disabled", zfRect(0, 0, 10, 10))->SetEnabled(false);
    f.Add("plain", zfRect(0, 0, 10, 10))->SetCanFocused(false);
    auto* c2 = f.Add("c2", zfRect(0, 0, 10, 10));
    // Moving c2 to the front shifts the others by one, so c0 gets 1. The walk is then c2, c0, c1,
    // g0, g1 and back to c2.
    c2->SetTabOrder(0);
    EXPECT_EQ(c0->GetTabOrder(), 1);

    struct Case {
        bool backwards;
        const char* trace;
    };
    // The cases share one fixture and each starts from the focus the last one left, so their order
    // matters. The sixth step wraps forwards from g1 to c2, and the seventh wraps backwards from
    // c2 to g1.
    const Case cases[] = {
        {false, "c2.focus"},
        {false, "c2.unfocus c0.focus"},
        {false, "c0.unfocus c1.focus"},
        {false, "c1.unfocus group.childfocus g0.focus"},
        {false, "g0.unfocus group.childfocus g1.focus"},
        {false, "g1.unfocus c2.focus"},
        {true, "c2.unfocus group.childfocus g1.focus"},
        {true, "g1.unfocus group.childfocus g0.focus"},
        {true, "g0.unfocus c1.focus"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        f.log.clear();
        TKeyCode key = 9;
        WideChar ch = 0;
        TShiftState shift;
        if (c.backwards) shift.Include(TShiftStateFlag::ssShift);
        f.host.SendKeyDown(key, ch, shift);
        EXPECT_EQ(f.log, c.trace);
        EXPECT_EQ(key, 0) << "Tab is consumed";
        ASSERT_NE(f.host.GetFocused(), nullptr);
        EXPECT_TRUE(f.host.GetFocused()->IsFocused());
    }

    // An object that cannot take the focus does not ask for it.
    f.log.clear();
    TzfVisualObject* before = f.host.GetFocused();
    // The empty log shows that the focused object was not even asked to give up the focus first.
    group->SetFocus();
    EXPECT_EQ(f.host.GetFocused(), before);
    EXPECT_EQ(f.log, "");
}

TEST(InputFocus, FocusRepaintsTheLargerAreaAndHonoursDisableFocusEffect)
{
    InputFixture f;
    auto* a = f.Add("a", zfRect(10, 10, 60, 40));
    std::string triggers;
    auto* probe = new TRecordingAnimation(&f.host, triggers);
    probe->SetParent(a);
    a->SetDisableFocusEffect(true);
    // Drops the areas recorded while the scene was built, so that the check below rests on the
    // focus change alone.
    f.host.UpdateRects.clear();
    a->SetFocus();
    EXPECT_TRUE(a->IsFocused());
    // The bounds (10,10)-(60,40) grown by 5 on each side give (5,5)-(65,45).
    EXPECT_TRUE(f.host.Covered(zfRect(5, 5, 65, 45))) << "focused objects take 5 more on every side";
    EXPECT_EQ(triggers, "") << "no focus effect";
    // Cleared again, or the area recorded when the focus came would satisfy the check for when it
    // goes.
    f.host.UpdateRects.clear();
    f.host.SetFocused(nullptr);
    EXPECT_FALSE(a->IsFocused());
    EXPECT_TRUE(f.host.Covered(zfRect(5, 5, 65, 45))) << "the larger area is repainted on the way out";
}

TEST(InputFocus, StreamedTabOrdersTakeEffectAfterLoading)
{
    EnsureTestClasses();
    TzfControl source(nullptr);
    TzfControl* c[3];
    for (auto*& x : c) {
        x = new TzfControl(&source);
        x->SetParent(&source);
    }
    c[0]->SetName(u"first");
    c[1]->SetName(u"second");
    c[2]->SetName(u"third");
    // Moving the first child to the end shifts the other two down, so the tab order differs from
    // the child order. A reader that ignored the stored values would return the children as 0, 1,
    // 2 and fail.
    c[0]->SetTabOrder(2); // the streamed tab orders become 2, 0 and 1
    const std::string text = ToText(source);

    TFakeSceneHost host;
    auto* copy = new TzfControl(&host);
    host.AddObject(copy);
    auto in = StreamOf(text);
    copy->LoadFromStream(*in);
    ASSERT_EQ(copy->GetChildrenCount(), 3);
    std::vector<TzfVisualObject*> list;
    copy->GetTabOrderList(list, true);
    ASSERT_EQ(list.size(), 3u);
    // The stored orders are 2, 0 and 1 for children 0, 1 and 2, so sorting by them gives child 1,
    // child 2, child 0.
    EXPECT_EQ(list[0], copy->GetChild(1));
    EXPECT_EQ(list[1], copy->GetChild(2));
    EXPECT_EQ(list[2], copy->GetChild(0));

    // Depth first when recursive; only the children otherwise.
    auto* grand = new TzfControl(&host);
    // Placed below the child that is first in the tab order, so a depth-first list must have it
    // second, ahead of the remaining children.
    grand->SetParent(copy->GetChild(1));
    list.clear();
    copy->GetTabOrderList(list, true);
    EXPECT_EQ(list, (std::vector<TzfVisualObject*>{copy->GetChild(1)->GetVisual(), grand,
                                                    copy->GetChild(2)->GetVisual(), copy->GetChild(0)->GetVisual()}));
    list.clear();
    copy->GetTabOrderList(list, false);
    EXPECT_EQ(list.size(), 3u);
}

// ---------------------------------------------------------------- [SECTION] Drag and drop

TEST(InputDrag, TheDropTargetChangesWithThePointAndTakesTheDrop)
{
    InputFixture f;
    auto* a = f.Add("a", zfRect(10, 10, 60, 40));
    f.Add("b", zfRect(70, 10, 120, 40)); // accepts nothing
    a->OnDragOver = TzfDragOverEvent([](TObject*, const TzfDragObject&, TzfPoint, bool& Accept) { Accept = true; });
    TzfDragObject data;

    struct Case {
        const char* name;
        TzfPoint p;
        bool drop;
        const char* trace;
        bool over;
    };
    // The steps build on each other: a must be entered again after b before the drop, which then
    // logs "a.drop" alone. The drop also ends the drag over state, without a "dragleave" entry.
    const Case cases[] = {
        {"entering a", {20, 20}, false, "a.dragenter", true},
        {"moving within a", {30, 20}, false, "", true},
        {"over b, which accepts nothing", {80, 20}, false, "a.dragleave", false},
        {"back over a", {20, 20}, false, "a.dragenter", true},
        {"dropped on a", {20, 20}, true, "a.drop", false},
        {"dropped on nothing", {150, 150}, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.log.clear();
        if (c.drop) f.host.SendDrop(c.p, data);
        else f.host.SendDragOver(c.p, data);
        EXPECT_EQ(f.log, c.trace);
        EXPECT_EQ(a->IsDragOver(), c.over);
    }
}

TEST(InputDrag, AutomaticDragsStartFromThePressTheirModeAsksFor)
{
    struct Case {
        TzfDragMode mode;
        TMouseButton button;
        bool drags;
    };
    const Case cases[] = {
        {TzfDragMode::zfDragManual, TMouseButton::mbLeft, false},
        {TzfDragMode::zfDragAutomatic, TMouseButton::mbRight, true},
        {TzfDragMode::zfDragLeftAutomatic, TMouseButton::mbLeft, true},
        {TzfDragMode::zfDragLeftAutomatic, TMouseButton::mbRight, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        InputFixture f;
        auto* a = f.Add("a", zfRect(10, 10, 60, 40));
        a->SetCanFocused(false);
        a->SetDragMode(c.mode);
        f.host.SendMouseDown(c.button, TShiftState(), zfPoint(20, 20));
        // Counts the host's calls, while the next check looks for the control's own OnDragStart
        // entry. The two must agree with the table, so a drag announced but not begun fails, as
        // does the reverse.
        const bool started = std::count(f.host.Calls.begin(), f.host.Calls.end(), "BeginVCLDrag") == 1;
        EXPECT_EQ(started, c.drags);
        EXPECT_EQ(f.log.find("a.dragstart") != std::string::npos, c.drags) << f.log;
    }
}

// ---------------------------------------------------------------- [SECTION] Triggers

TEST(InputTriggers, StateChangesStartTheirAnimationsAndSwitchTheirEffects)
{
    InputFixture f;
    // A registered class: triggers read the state through its properties.
    auto* a = new TzfControl(&f.host);
    a->SetBounds(10, 10, 50, 30);
    a->SetCanFocused(true);
    a->SetParent(f.root);
    std::string triggers;
    // Has no trigger set, so it serves purely to record which names are offered to a's children.
    auto* probe = new TRecordingAnimation(&f.host, triggers);
    probe->SetParent(a);
    // Makes an animation that starts on the given state. No time passes in this test, so with a
    // duration of 10 a started run stays running until another trigger stops it, and Running() can
    // be read as a state.
    auto watch = [&](const char* ATrigger) {
        auto* anim = new TzfAnimation(&f.host);
        anim->SetTrigger(Utf8ToWide(ATrigger));
        anim->SetDuration(10);
        anim->SetParent(a);
        return anim;
    };
    TzfAnimation* over = watch("IsMouseOver=true");
    TzfAnimation* focused = watch("IsFocused=true");
    TzfAnimation* dragged = watch("IsDragOver=true");
    auto* effect = new TzfEffect(&f.host);
    effect->SetTrigger(u"IsMouseOver=true");
    // Starts switched off, so it can be found on in the first case only because the trigger
    // enabled it.
    effect->SetEnabled(false);
    effect->SetParent(a);
    a->OnDragOver = TzfDragOverEvent([](TObject*, const TzfDragObject&, TzfPoint, bool& Accept) { Accept = true; });
    TzfDragObject data;

    struct Case {
        const char* name;
        std::function<void()> act;
        const char* fired;
        bool overRuns, focusedRuns, draggedRuns, effectOn;
    };
    // The steps run in order on one object. A trigger stops the runs it does not match: the press
    // ends the mouse over run while the mouse is still over a, and the mouse leaving ends the
    // focus run while a keeps the focus. The effect follows its own property alone and stays on
    // through the press and release.
    const Case cases[] = {
        {"the mouse enters", [&] { f.host.SendMouseMove(TShiftState(), zfPoint(20, 20)); }, "IsMouseOver", true, false,
         false, true},
        {"a press focuses", [&] { f.host.SendMouseDown(TMouseButton::mbLeft, TShiftState(), zfPoint(20, 20)); },
         "IsFocused", false, true, false, true},
        {"the release changes no state", [&] { f.host.SendMouseUp(TMouseButton::mbLeft, TShiftState(), zfPoint(20, 20)); },
         "", false, true, false, true},
        {"the mouse leaves", [&] { f.host.SendMouseMove(TShiftState(), zfPoint(150, 150)); }, "IsMouseOver", false,
         false, false, false},
        {"a drag enters", [&] { f.host.SendDragOver(zfPoint(20, 20), data); }, "IsDragOver", false, false, true, false},
        {"the drop", [&] { f.host.SendDrop(zfPoint(20, 20), data); }, "IsDragOver", false, false, false, false},
        {"the focus goes", [&] { f.host.SetFocused(nullptr); }, "IsFocused", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        triggers.clear();
        c.act();
        EXPECT_EQ(triggers, c.fired);
        EXPECT_EQ(over->Running(), c.overRuns);
        EXPECT_EQ(focused->Running(), c.focusedRuns);
        EXPECT_EQ(dragged->Running(), c.draggedRuns);
        EXPECT_EQ(effect->Enabled(), c.effectOn);
    }
}

// ---------------------------------------------------------------- [SECTION] Handlers that free their sender

// Each handler frees the object it was fired for; the sanitizer build
// proves that neither the object nor the host touches it afterwards.
TEST(InputLifetime, HandlersMayFreeTheirSender)
{
    using Setup = std::function<void(TzfVisualObject&)>;
    auto freeIt = [](TObject* S) { delete S; };
    // A state trigger's run without time to run finishes at once, inside
    // the state change; its OnFinish frees the object.
    auto finishFrees = [](const char* ATrigger) {
        // The name is captured by value because the returned hook runs long after this call has
        // ended.
        return [ATrigger](TzfVisualObject& O) {
            // The animation is owned by O and is also its child, so deleting O in OnFinish takes
            // away the very animation that is firing the event. This is the hardest case for the
            // code that started it.
            auto* animation = new TzfAnimation(&O);
            animation->SetTrigger(Utf8ToWide(ATrigger));
            animation->SetDuration(0);
            animation->SetParent(&O);
            animation->OnFinish = TNotifyEvent([&O](TObject*) { delete &O; });
        };
    };
    struct Case {
        const char* name;
        Setup hook;
        std::vector<Step> steps;
        // Sent after the steps, with 0 meaning that no key is sent. The key case first clicks, so
        // that the object has the focus and receives it.
        TKeyCode key;
        bool drag;
    };
    // Most sequences go on after the event that frees the object, such as the release after a
    // press, so the host must cope with input at a place where its object has just vanished.
    const std::vector<Case> cases = {
        {"OnMouseDown", [&](TzfVisualObject& O) {
             O.OnMouseDown = TzfMouseEvent([&](TObject* S, TMouseButton, TShiftState, float, float) { freeIt(S); });
         }, {Down(20, 20), Up(20, 20)}, 0, false},
        {"OnMouseUp", [&](TzfVisualObject& O) {
             O.OnMouseUp = TzfMouseEvent([&](TObject* S, TMouseButton, TShiftState, float, float) { freeIt(S); });
         }, {Down(20, 20), Up(20, 20), Move(20, 20)}, 0, false},
        {"OnClick", [&](TzfVisualObject& O) { O.OnClick = TNotifyEvent(freeIt); },
         {Down(20, 20), Up(20, 20), Down(20, 20)}, 0, false},
        {"OnDblClick", [&](TzfVisualObject& O) { O.OnDblClick = TNotifyEvent(freeIt); },
         {Down(20, 20), Up(20, 20), DblDown(20, 20), Up(20, 20)}, 0, false},
        {"OnMouseEnter", [&](TzfVisualObject& O) { O.OnMouseEnter = TNotifyEvent(freeIt); },
         {Move(20, 20), Move(25, 20)}, 0, false},
        {"OnMouseLeave", [&](TzfVisualObject& O) { O.OnMouseLeave = TNotifyEvent(freeIt); },
         {Move(20, 20), Move(150, 150)}, 0, false},
        {"OnDragStart", [&](TzfVisualObject& O) {
             // Automatic mode makes the plain left press of the steps start the drag, and with it
             // OnDragStart.
             O.SetDragMode(TzfDragMode::zfDragAutomatic);
             O.OnDragStart = TzfDragStartEvent(freeIt);
         }, {Down(20, 20), Up(20, 20)}, 0, false},
        {"OnKeyDown", [&](TzfVisualObject& O) {
             // This event passes no sender, so the handler captures the object itself.
             O.OnKeyDown = TzfKeyEvent([&O](TKeyCode&, WideChar&, TShiftState) { delete &O; });
         }, {Down(20, 20), Up(20, 20)}, 65, false},
        {"OnDragEnter", [&](TzfVisualObject& O) {
             O.OnDragEnter = TzfDragEnterEvent([&](TObject* S, const TzfDragObject&, TzfPoint) { freeIt(S); });
         }, {}, 0, true},
        {"OnDragDrop", [&](TzfVisualObject& O) {
             O.OnDragDrop = TzfDragDropEvent([&](TObject* S, const TzfDragObject&, TzfPoint) { freeIt(S); });
         }, {}, 0, true},
        {"OnFinish of the run the press's focus starts", finishFrees("IsFocused=true"), {Down(20, 20), Up(20, 20)}, 0,
         false},
        {"OnFinish of the run the mouse entering starts", finishFrees("IsMouseOver=true"), {Move(20, 20), Move(25, 20)}, 0,
         false},
        {"OnFinish of the run the drag entering starts", finishFrees("IsDragOver=true"), {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        // Once the hook's event has fired, this pointer refers to a freed object, so nothing below
        // may go through it.
        auto* a = new TzfControl(&f.host);
        a->SetBounds(10, 10, 50, 30);
        a->SetCanFocused(true);
        a->SetAutoCapture(true);
        a->SetParent(f.root);
        a->OnDragOver = TzfDragOverEvent([](TObject*, const TzfDragObject&, TzfPoint, bool& Accept) { Accept = true; });
        c.hook(*a);
        for (const Step& s : c.steps) RunStep(f, s);
        if (c.key) {
            TKeyCode key = c.key;
            WideChar ch = 0;
            f.host.SendKeyDown(key, ch, TShiftState());
        }
        if (c.drag) {
            TzfDragObject data;
            // With OnDragEnter the object is gone after this call and the drop finds nothing
            // there; with OnDragDrop it is freed by the drop itself.
            f.host.SendDragOver(zfPoint(20, 20), data);
            f.host.SendDrop(zfPoint(20, 20), data);
        }
        // The object was the root's one child, so a count of 0 shows that the event really fired.
        // Without this check a handler that was not called would pass unnoticed.
        EXPECT_EQ(f.root->GetChildrenCount(), 0) << "the handler ran and freed its sender";
        EXPECT_EQ(f.host.GetFocused(), nullptr);
        EXPECT_EQ(f.host.GetCaptured(), nullptr);
        EXPECT_EQ(f.host.DragTarget(), nullptr);
        EXPECT_NE(f.host.Hovered(), static_cast<TzfVisualObject*>(a));
    }
}
