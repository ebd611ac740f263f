// scene_input_window_test.cpp - the scene host's input through its real
// window procedure: mouse, double click, hover and leave, wheel, keys,
// characters and Tab as tables of message sequences and the events they
// give; the capture held while the mouse leaves the window; the top-level
// window moved from an empty area or a mover object and resized by a size
// grip; hints; an exception thrown by a click handler caught at the window
// procedure; and a drop of a data object of the test's own through the
// host's registered OLE drop target.
//
// [SECTION] Mouse, wheel, keys and characters
// [SECTION] Capture
// [SECTION] Moving and sizing the form
// [SECTION] Hints
// [SECTION] Exceptions
// [SECTION] OLE drop

#include "tests/gui/core/scene_host_fixture.h"

#include "framework/forms.h"
#include "framework/win.h"

#include <imm.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

HWND Wnd(TzfWindowHandle A) { return static_cast<HWND>(A); }

std::string Utf8(const WideString& A) { return WideToUtf8(A); }

// Marks an object as a size grip.
class TGripProbe : public TPaintProbe, public IzfSizeGrip {
public:
    using TPaintProbe::TPaintProbe;
};

// A top-level window standing in for a form: a plain popup with a white
// background.
HWND MakeForm(int X, int Y, int W, int H)
{
    // The window class belongs to the process while SetUp runs again and again, and a second
    // RegisterClassW under the same name would fail. The flag is set only on success, so a failed
    // registration is tried again at the next call.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"SceneInputForm";
        registered = RegisterClassW(&wc) != 0;
    }
    // WS_POPUP alone gives no caption or border, so the client area is the whole window: a form of
    // 200 x 150 has exactly that much room for the scene, and the rectangles checked later need no
    // frame added.
    const HWND form = CreateWindowExW(0, L"SceneInputForm", L"", WS_POPUP, X, Y, W, H, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    // Shown without activation, so the window that was active before the test stays active.
    ShowWindow(form, SW_SHOWNOACTIVATE);
    return form;
}

// Public: the table rows below drive it.
class SceneInput : public ::testing::Test {
public:
    TSceneHostClasses Classes;
    HWND Form = nullptr;
    std::unique_ptr<TTestScene> Host;
    TPaintProbe* Back = nullptr;
    // Plain pointers to objects living in the scene; the fixture never deletes them itself. SetUp
    // sets them anew each time, and they must not be used after the scene or its children are
    // gone.
    TPaintProbe *A = nullptr, *B = nullptr, *C = nullptr, *P = nullptr, *Q = nullptr;
    TGripProbe* Grip = nullptr;
    // The handlers set by Watch append here in the order in which they are called, and some steps
    // add lines of their own, such as the focused name. The tests compare the whole list, so an
    // extra event fails as surely as a missing one.
    std::vector<std::string> Log;

    // A form at (100, 100) of 200 x 150 filled by the scene: an empty
    // background, three focusable objects A, B, C in a row, a wheel
    // target P holding Q, and a size grip in the bottom-right corner.
    void SetUp() override
    {
        // The real pointer stays away: only the test's messages move the
        // mouse over the scene.
        SetCursorPos(1250, 1000);
        Form = MakeForm(100, 100, 200, 150);
        Host = std::make_unique<TTestScene>(nullptr);
        Host->SetParentWindow(Form);
        Host->SetBounds(0, 0, 200, 150);
        Host->SetVisible(true);
        Back = MakeProbe("Back", 0, 0, 10, 10);
        // With no hit test the background lets the mouse through, so a point such as (150, 100),
        // which no other object covers, counts as an empty area. The hover gaps and the moving of
        // the form depend on this.
        Back->SetHitTest(false);
        Host->AddObject(Back);
        A = Add("A", 10, 10, 40, 30, true);
        B = Add("B", 60, 10, 40, 30, true);
        C = Add("C", 110, 10, 40, 30, true);
        P = Add("P", 10, 60, 80, 60, false);
        // Q sits at (20, 20) within P, which is at (10, 60), so in the scene it covers x 30 to 50
        // and y 80 to 100. The wheel case aims at its middle, (40, 90).
        Q = MakeProbe("Q", 20, 20, 20, 20);
        Q->SetParent(P);
        Watch(Q);
        Grip = new TGripProbe(nullptr);
        Grip->SetName(u"Grip");
        // Covers the last 20 x 20 pixels of the scene, so (190, 140) is the middle of the grip.
        Grip->SetBounds(180, 130, 20, 20);
        Grip->SetParent(Back);
        // Only P has a wheel handler; Q has none, so a wheel turn over Q can be logged only by
        // passing up to P. Setting AHandled claims the turn.
        P->OnMouseWheel = TzfMouseWheelEvent([this](TObject*, TShiftState, int ADelta, TzfPoint, bool& AHandled) {
            Log.push_back("P wheel " + std::to_string(ADelta));
            AHandled = true;
        });
        // Creating and showing the windows may leave messages waiting. They are worked off first,
        // then any hover is dropped, and the log is cleared last, so that each test starts with no
        // hovered object and an empty log.
        Settle();
        Send(WM_MOUSELEAVE, 0, 0);
        Log.clear();
    }
    void TearDown() override
    {
        // The scene goes while its parent window still exists. The other way round, DestroyWindow
        // would take the child windows down with the form, under a scene object that is still
        // alive.
        Host.reset();
        DestroyWindow(Form);
        // Clears whatever Hold left pressed, so a step that stops between Shift(true) and
        // Shift(false) can't change the keys of the next case.
        BYTE keys[256] {};
        SetKeyboardState(keys);
    }

    // The position is relative to Back, which lies at (0, 0), so it is the position in the scene
    // as well.
    TPaintProbe* Add(const char* AName, float X, float Y, float W, float H, bool AFocusable)
    {
        TPaintProbe* o = MakeProbe(AName, X, Y, W, H);
        o->SetCanFocused(AFocusable);
        o->SetParent(Back);
        Watch(o);
        return o;
    }
    // Every event of the object goes into Log as "<name> <event>".
    void Watch(TPaintProbe* O)
    {
        // The handlers outlive this call, so each one keeps its own copy of the name.
        const std::string n = Utf8(O->Name());
        O->OnClick = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " click"); });
        O->OnDblClick = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " dblclick"); });
        O->OnMouseEnter = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " enter"); });
        O->OnMouseLeave = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " leave"); });
        // The coordinates are the object's own: a press at (20, 20) in the window reaches A,
        // placed at (10, 10), as 10,10. Any button other than the left one is logged as R.
        O->OnMouseDown = TzfMouseEvent([this, n](TObject*, TMouseButton AButton, TShiftState AShift, float X, float Y) {
            Log.push_back(n + " down " + (AButton == TMouseButton::mbLeft ? "L" : "R")
                + (AShift.Contains(TShiftStateFlag::ssDouble) ? " double" : "") + " " + Num(X) + "," + Num(Y));
        });
        O->OnMouseUp = TzfMouseEvent([this, n](TObject*, TMouseButton, TShiftState, float X, float Y) {
            Log.push_back(n + " up " + Num(X) + "," + Num(Y));
        });
        // The character is added only when there is one, so a plain key gives "keydown 88" and a
        // typed character gives "keydown 0 q".
        O->OnKeyDown = TzfKeyEvent([this, n](TKeyCode& AKey, WideChar& AChar, TShiftState) {
            Log.push_back(n + " keydown " + std::to_string(AKey) + (AChar ? " " + Utf8(WideString(1, AChar)) : ""));
        });
        O->OnKeyUp = TzfKeyEvent([this, n](TKeyCode& AKey, WideChar& AChar, TShiftState) {
            Log.push_back(n + " keyup " + std::to_string(AKey) + (AChar ? " " + Utf8(WideString(1, AChar)) : ""));
        });
    }

    HWND Window() { return Wnd(Host->Handle()); }
    void Settle()
    {
        // Handling a message or painting can post further messages, so one pass may not be enough;
        // the later rounds pick up what the earlier ones caused.
        for (int i = 0; i < 3; ++i) {
            ProcessPendingMessages();
            UpdateWindow(Window());
        }
    }
    // SendMessageW runs the window procedure at once, past the message loop. The events are
    // therefore in Log when it returns, and no WM_CHAR is made from a WM_KEYDOWN: a case that
    // wants a character must send it.
    LRESULT Send(UINT AMsg, WPARAM AW, LPARAM AL) { return SendMessageW(Window(), AMsg, AW, AL); }
    // The casts keep the low 16 bits, so negative coordinates survive the packing: -30 becomes
    // 0xFFE2, which reads back as -30 when taken as a signed 16-bit value.
    static LPARAM At(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }
    // For the inputs that carry screen positions, the wheel message and the OLE calls. With the
    // form at (100, 100), the point (40, 90) becomes (140, 190).
    POINT Screen(int X, int Y)
    {
        POINT p { X, Y };
        ClientToScreen(Window(), &p);
        return p;
    }
    void Move(int X, int Y, WPARAM AKeys = 0) { Send(WM_MOUSEMOVE, AKeys, At(X, Y)); }
    // No move comes before the press, so a click from the fresh state logs no "enter".
    void Click(int X, int Y)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(X, Y));
        Send(WM_LBUTTONUP, 0, At(X, Y));
    }
    void Key(WORD AKey)
    {
        // The last argument is a repeat count of 1. For the release the two top bits are set too,
        // as Windows does for a key that was down and is now going up.
        Send(WM_KEYDOWN, AKey, 1);
        Send(WM_KEYUP, AKey, 0xC0000001);
    }
    void Shift(bool ADown) { Hold(VK_SHIFT, ADown); }
    void Ctrl(bool ADown) { Hold(VK_CONTROL, ADown); }
    // Changes one entry in this thread's key table, where 0x80 means held down, and leaves the
    // others as they are. Key messages don't carry Shift or Ctrl, so the state has to be in place
    // before the message is sent. It stays until it is released here or cleared by TearDown.
    static void Hold(int AKey, bool ADown)
    {
        BYTE keys[256] {};
        GetKeyboardState(keys);
        keys[AKey] = ADown ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    std::string FocusedName()
    {
        TzfVisualObject* f = Host->GetFocused();
        return f ? Utf8(f->Name()) : "none";
    }
};

// One row of the table: Name labels a failure, Steps drives the fixture it is given, and Expected
// is the full content of Log afterwards. Steps may clear Log halfway to leave out the events of
// its preparation.
struct TInputCase {
    const char* Name;
    std::function<void(SceneInput&)> Steps;
    std::vector<std::string> Expected;
};

// ---------------------------------------------------------------- [SECTION] Mouse, wheel, keys and characters

TEST_F(SceneInput, MessagesReachTheObjectTheyAreFor)
{
    const TInputCase cases[] = {
        { "a click inside",
            [](SceneInput& t) { t.Click(20, 20); },
            { "A down L 10,10", "A up 10,10", "A click" } },
        { "a right press opens no click",
            [](SceneInput& t) {
                // B begins at (60, 10), so the point (70, 20) is 10,10 within it.
                t.Send(WM_RBUTTONDOWN, MK_RBUTTON, At(70, 20));
                t.Send(WM_RBUTTONUP, 0, At(70, 20));
            },
            { "B down R 10,10", "B up 10,10" } },
        { "a double click clicks once and double-clicks once",
            [](SceneInput& t) {
                t.Click(20, 20);
                // Windows sends the second press of a double click as WM_LBUTTONDBLCLK in place of
                // WM_LBUTTONDOWN. The object still gets a mouse down for it, marked as double,
                // then the double click, and the release after it gives no second click.
                t.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(20, 20));
                t.Send(WM_LBUTTONUP, 0, At(20, 20));
            },
            { "A down L 10,10", "A up 10,10", "A click", "A down L double 10,10", "A dblclick", "A up 10,10" } },
        { "the release goes where the mouse last moved",
            [](SceneInput& t) {
                t.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
                // A doesn't capture the mouse here, so the move hands it over to B even with the
                // button held. B gets the release, and A gets no click. There is no "A leave"
                // either, because A was pressed without ever being hovered.
                t.Move(70, 20, MK_LBUTTON);
                t.Send(WM_LBUTTONUP, 0, At(70, 20));
            },
            { "A down L 10,10", "B enter", "B up 10,10" } },
        { "hover moves from object to object and leaves with the window",
            [](SceneInput& t) {
                t.Move(20, 20);
                // Still inside A, so this move must add nothing to the log.
                t.Move(30, 25);
                t.Move(70, 20);
                t.Move(105, 20); // between B and C: the background does not hit
                t.Move(120, 20);
                t.Send(WM_MOUSELEAVE, 0, 0);
            },
            { "A enter", "A leave", "B enter", "B leave", "C enter", "C leave" } },
        { "the wheel over a child without a handler reaches its parent",
            [](SceneInput& t) {
                // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages,
                // which carry client ones.
                const POINT s = t.Screen(40, 90);
                // The turn is a signed value in the high word; -120 is one notch towards the user.
                // The cast to WORD keeps its sign bits within those 16 bits.
                t.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(s.x, s.y));
            },
            { "P wheel -120" } },
        { "keys go to the focused object",
            [](SceneInput& t) {
                // The click gives A the focus. Its own events are then cleared away, so only the
                // keys remain to be compared; the cases below begin in the same way.
                t.Click(20, 20);
                t.Log.clear();
                t.Key('X');
            },
            { "A keydown 88", "A keyup 88" } },
        { "characters arrive as key downs with key 0",
            [](SceneInput& t) {
                t.Click(20, 20);
                t.Log.clear();
                t.Send(WM_CHAR, L'q', 1);
                // The message holds one UTF-16 unit, and the log holds UTF-8: 0x0416 is expected
                // as the two bytes D0 96.
                t.Send(WM_CHAR, 0x0416, 1); // a Cyrillic letter, whole
            },
            { "A keydown 0 q", "A keydown 0 \xD0\x96" } },
        { "control letters come as the letter's key down and up with Ctrl alone",
            [](SceneInput& t) {
                t.Click(20, 20);
                t.Log.clear();
                // The key state tells a shortcut from a bare control character. With Ctrl alone,
                // code 3 stands for the third letter, c, and 26 for z. Each single WM_CHAR gives
                // both the key down and the key up.
                t.Ctrl(true);
                t.Send(WM_CHAR, 3, 1);
                t.Send(WM_CHAR, 26, 1);
                t.Ctrl(false);
            },
            { "A keydown 0 c", "A keyup 0 c", "A keydown 0 z", "A keyup 0 z" } },
        // A letter made of Ctrl+Shift+Z would be typed by a text control,
        // which takes the shortcuts with Ctrl alone.
        { "control characters with Ctrl and Shift stay control characters",
            [](SceneInput& t) {
                t.Click(20, 20);
                t.Log.clear();
                t.Ctrl(true);
                t.Shift(true);
                // The same code 26 as above, but with Shift held as well it arrives unchanged as
                // 0x1A, and with a key down only. Likewise 22 arrives as 0x16.
                t.Send(WM_CHAR, 26, 1);
                t.Send(WM_CHAR, 22, 1);
                t.Shift(false);
                t.Ctrl(false);
            },
            { "A keydown 0 \x1A", "A keydown 0 \x16" } },
        { "Enter is a key, never a character",
            [](SceneInput& t) {
                t.Click(20, 20);
                t.Log.clear();
                t.Send(WM_KEYDOWN, VK_RETURN, 1);
                // In a running program TranslateMessage adds this character after the key down of
                // Enter. The scene must drop it, or the object would see Enter twice.
                t.Send(WM_CHAR, 13, 1);
            },
            { "A keydown 13" } },
        { "Tab moves the focus and is not a key of the focused object",
            [](SceneInput& t) {
                t.Click(20, 20);
                t.Log.clear();
                // From A the focus goes to B, to C and round to A again; with Shift it goes back
                // from A to C and then to B. The expected log holds only the "focus" lines, so a
                // Tab that reached an object as a key down would fail the case.
                t.Send(WM_KEYDOWN, VK_TAB, 1);
                t.Log.push_back("focus " + t.FocusedName());
                t.Send(WM_KEYDOWN, VK_TAB, 1);
                t.Log.push_back("focus " + t.FocusedName());
                t.Send(WM_KEYDOWN, VK_TAB, 1);
                t.Log.push_back("focus " + t.FocusedName());
                t.Shift(true);
                t.Send(WM_KEYDOWN, VK_TAB, 1);
                t.Log.push_back("focus " + t.FocusedName());
                t.Send(WM_KEYDOWN, VK_TAB, 1);
                t.Shift(false);
                t.Log.push_back("focus " + t.FocusedName());
            },
            { "focus B", "focus C", "focus A", "focus C", "focus B" } },
        { "Tab skips hidden and disabled objects",
            [](SceneInput& t) {
                // With B hidden and C disabled, A is the only stop left, so Tab comes back to
                // where it started. The next case builds new objects, so nothing has to be
                // restored.
                t.B->SetVisible(false);
                t.C->SetEnabled(false);
                t.Click(20, 20);
                t.Send(WM_KEYDOWN, VK_TAB, 1);
                t.Log.clear();
                t.Log.push_back("focus " + t.FocusedName());
            },
            { "focus A" } },
        { "a finished input-method string arrives as one key down per character",
            [](SceneInput& t) {
                t.Click(20, 20);
                t.Log.clear();
                const HIMC context = ImmGetContext(t.Window());
                // A failed assertion leaves only this lambda; the loop still compares the log and
                // goes on to the next case.
                ASSERT_NE(context, nullptr);
                const wchar_t text[] = L"абв";
                // The length is in bytes and leaves out the terminator: four wchar_t take 8 bytes,
                // less 2 gives 6 for the three letters.
                ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text), sizeof(text) - sizeof(wchar_t),
                    nullptr, 0);
                // Completing the composition turns the pending text into the result string, which
                // the window then hands on character by character.
                ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
                ImmReleaseContext(t.Window(), context);
                t.Settle();
            },
            { "A keydown 0 \xD0\xB0", "A keydown 0 \xD0\xB1", "A keydown 0 \xD0\xB2" } },
        { "the window wants arrows, Tab and characters",
            [](SceneInput& t) { t.Log.push_back(std::to_string(t.Send(WM_GETDLGCODE, 0, 0))); },
            { "131" } },
    };
    for (const TInputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already run SetUp once before the body, so that scene is torn down
        // first. Every row thus gets a new form, scene and log, and the last one is left for the
        // framework's own TearDown.
        TearDown();
        SetUp();
        c.Steps(*this);
        EXPECT_EQ(Log, c.Expected);
    }
}

// With two objects in the tab order Tab goes from one to the other and
// back, as with more.
TEST_F(SceneInput, TabWalksAShortListBothWays)
{
    // Removes the fixture's objects, Back included, so A, B and the others must not be touched in
    // the rest of this test. The new probes aren't watched, which is why the focus is asked for
    // directly.
    Host->DeleteChildren();
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
    Host->AddObject(root);
    TPaintProbe* first = MakeProbe("First", 10, 10, 20, 20);
    TPaintProbe* second = MakeProbe("Second", 40, 10, 20, 20);
    for (TPaintProbe* o : { first, second }) {
        o->SetCanFocused(true);
        o->SetParent(root);
    }
    first->SetFocus();
    Send(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(FocusedName(), "Second");
    Send(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(FocusedName(), "First");
    // The focus is on First, so a step back has to wrap round the start of the list to reach
    // Second.
    Shift(true);
    Send(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(FocusedName(), "Second");
    Shift(false);
}

// ---------------------------------------------------------------- [SECTION] Capture

TEST_F(SceneInput, ACapturedObjectKeepsTheMouseOutsideTheWindow)
{
    // Makes the press itself take the capture. Two things are checked: the scene remembers the
    // captured object, and the window holds the system's capture, without which Windows would send
    // it no moves from outside.
    A->SetAutoCapture(true);
    Move(20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    EXPECT_EQ(Host->GetCaptured(), A);
    EXPECT_EQ(GetCapture(), Window());
    // Over B and then out of the window: the move goes to A, nobody else
    // is hovered.
    Move(70, 20, MK_LBUTTON);
    Move(-30, -20, MK_LBUTTON);
    // With an object captured, this message must not end the hover; that waits for the release.
    Send(WM_MOUSELEAVE, 0, 0);
    Settle();
    EXPECT_EQ(Host->GetCaptured(), A);
    EXPECT_EQ(Host->Hovered(), A);
    // Released outside: A gets the release (no click there) and the hover
    // ends, since the mouse is no longer over the window.
    Send(WM_LBUTTONUP, 0, At(-30, -20));
    // The release at (-30, -20) is logged relative to A at (10, 10), hence -40,-30. No "B enter"
    // appears, although the mouse passed over B on its way out.
    EXPECT_EQ(Log, (std::vector<std::string> { "A enter", "A down L 10,10", "A up -40,-30", "A leave" }));
    EXPECT_EQ(Host->GetCaptured(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Without a captured object, leaving the window drops the hover at once.
    Log.clear();
    Move(70, 20);
    Send(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Log, (std::vector<std::string> { "B enter", "B leave" }));
}

// ---------------------------------------------------------------- [SECTION] Moving and sizing the form

TEST_F(SceneInput, TheFormMovesWithAnEmptyAreaOrAMoverAndResizesWithAGrip)
{
    // Asks the system for the form's real place and size, written as "left,top widthxheight".
    const auto formRect = [this] {
        RECT r;
        GetWindowRect(Form, &r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
            + std::to_string(r.bottom - r.top);
    };
    ASSERT_EQ(formRect(), "100,100 200x150");
    // A press on the empty background grabs the form.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(150, 100));
    EXPECT_TRUE(Host->HostDragging());
    // Moved by (20, 10) from the grab point, so the form goes from (100, 100) to (120, 110).
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(170, 110));
    EXPECT_EQ(formRect(), "120,110 200x150");
    // The window moved under the mouse: the grab point is where it was.
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(150, 100));
    EXPECT_EQ(formRect(), "120,110 200x150");
    // The positions are relative to a window that moves along, so each move is measured from the
    // grab point (150, 100): here (-10, +5), which takes the form from (120, 110) to (110, 115).
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(140, 105));
    EXPECT_EQ(formRect(), "110,115 200x150");
    Send(WM_LBUTTONUP, 0, At(140, 105));
    EXPECT_FALSE(Host->HostDragging());
    Send(WM_MOUSEMOVE, 0, At(10, 5));
    EXPECT_EQ(formRect(), "110,115 200x150") << "released: the form stays";

    // A mover object asks for the same in its own press.
    A->OnMouseDown = TzfMouseEvent([this](TObject*, TMouseButton, TShiftState, float, float) { Host->BeginDrag(); });
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    // The grab point is that of the press, (20, 20), so this move is (-5, +10) and the form goes
    // from (110, 115) to (105, 125).
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(15, 30));
    Send(WM_LBUTTONUP, 0, At(15, 30));
    EXPECT_EQ(formRect(), "105,125 200x150");

    // The grip: the size follows the mouse, the place stays, the cursor
    // is the sizing one, and the grip itself gets no press.
    Log.clear();
    // The press on the grip starts a resize where the same press on an empty area would start a
    // move.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(190, 140));
    EXPECT_TRUE(Host->HostResizing());
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(210, 160));
    EXPECT_EQ(formRect(), "105,125 220x170");
    EXPECT_EQ(Host->Cursor(), crSizeNWSE);
    // While sizing, the top-left corner stays put, so positions don't shift as they do in a move.
    // The size comes from the distance to the press point (190, 140): first (+20, +20) gives 220 x
    // 170, now (+10, +10) gives 210 x 160.
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(200, 150));
    EXPECT_EQ(formRect(), "105,125 210x160");
    Send(WM_LBUTTONUP, 0, At(200, 150));
    EXPECT_FALSE(Host->HostResizing());
    EXPECT_TRUE(Log.empty());
    // Hovering the grip shows the sizing cursor, elsewhere the default.
    Send(WM_MOUSEMOVE, 0, At(190, 140));
    EXPECT_EQ(Host->Cursor(), crSizeNWSE);
    Send(WM_MOUSEMOVE, 0, At(150, 100));
    EXPECT_EQ(Host->Cursor(), crDefault);
}

// ---------------------------------------------------------------- [SECTION] Hints

TEST_F(SceneInput, TheHintIsTheObjectsWhenItShowsHints)
{
    // Set so that falling back to the host's hint would show up: the rows without an object's hint
    // expect an empty string, not this text.
    Host->SetHint(u"The host's own");
    A->SetHint(u"Alpha");
    A->SetShowHint(true);
    B->SetHint(u"Beta"); // ShowHint off
    struct Case { const char* Name; int X, Y; const char* Hint; TzfRect Rect; };
    const Case cases[] = {
        { "an object showing hints", 20, 20, "Alpha", zfRect(10, 10, 50, 40) },
        { "an object not showing hints", 70, 20, "", zfRect(0, 0, 200, 150) },
        { "nothing under the mouse", 150, 100, "", zfRect(0, 0, 200, 150) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfHintInfo info;
        info.CursorPos = zfPoint(static_cast<float>(c.X), static_cast<float>(c.Y));
        // A leftover text in the record proves that the window writes the hint even when it has
        // none to give.
        info.HintStr = u"stale";
        Send(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(Utf8(info.HintStr), c.Hint);
        // The rectangle is compared only where a hint is expected; for A at (10, 10) of 40 x 30 it
        // is 10, 10, 50, 40.
        if (*c.Hint) { EXPECT_EQ(Rc(info.CursorRect), Rc(c.Rect)); }
    }
}

// ---------------------------------------------------------------- [SECTION] Exceptions

TEST_F(SceneInput, AnExceptionFromAClickHandlerStopsAtTheWindow)
{
    std::vector<std::string> shown;
    Application->OnException = TExceptionEvent([&](TObject*, const Exception& E) { shown.push_back(Utf8(E.Message())); });
    int clicks = 0;
    // Replaces the logging handler from Watch, so A's clicks are now counted and no longer logged.
    // The count goes up before the throw and so includes the failed calls.
    A->OnClick = TNotifyEvent([&](TObject*) {
        ++clicks;
        throw Exception(u"the handler failed");
    });
    // Posted and not sent, so the messages come through the message loop as in a running program.
    // The direct clicks further down cover the other way in.
    PostMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    PostMessageW(Window(), WM_LBUTTONUP, 0, At(20, 20));
    ProcessPendingMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shown, std::vector<std::string> { "the handler failed" });
    // The program goes on: the next clicks are handled as well.
    Click(20, 20);
    Click(70, 20);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(Log.back(), "B click");
    // The handler refers to a local variable of this test, while Application lives on, so it has
    // to be removed before the test returns.
    Application->OnException = TExceptionEvent();
}

// ---------------------------------------------------------------- [SECTION] OLE drop

// A data object of the test's own: files as CF_HDROP and, or, a Unicode
// text, in global memory as the shell hands them over.
class TTestDataObject final : public IDataObject {
public:
    // An empty list or an empty text means that the object doesn't offer that format.
    TTestDataObject(std::vector<std::wstring> AFiles, std::wstring AText)
        : FFiles(std::move(AFiles)), FText(std::move(AText))
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AIid, void** AOut) override
    {
        if (IsEqualIID(AIid, IID_IUnknown) || IsEqualIID(AIid, IID_IDataObject)) {
            *AOut = this;
            // A pointer handed out counts as a reference, which the caller gives back with
            // Release.
            AddRef();
            return S_OK;
        }
        *AOut = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    // Only counts and never deletes, so the test can still read Refs after the drag.
    ULONG STDMETHODCALLTYPE Release() override { return --FRefs; } // lives on the test's stack
    ULONG Refs() const { return FRefs; }

    // Each call allocates a new block and hands it over: with pUnkForRelease null, the receiver
    // frees it, usually through ReleaseStgMedium. Formats that aren't offered are refused before
    // anything is allocated.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* AFormat, STGMEDIUM* AMedium) override
    {
        if (!(AFormat->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        HGLOBAL memory = nullptr;
        if (AFormat->cfFormat == CF_HDROP && !FFiles.empty()) {
            // Every name takes its length and a terminator, and one more zero closes the list.
            // Names of 3 and 5 characters need 1 + 4 + 6 = 11. The closing zero is never written:
            // it comes from GMEM_ZEROINIT.
            size_t chars = 1;
            for (const auto& f : FFiles) chars += f.size() + 1;
            memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
            auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
            // The names start right behind the header, and fWide marks them as UTF-16.
            drop->pFiles = sizeof(DROPFILES);
            drop->fWide = TRUE;
            auto* names = reinterpret_cast<wchar_t*>(drop + 1);
            for (const auto& f : FFiles) {
                std::memcpy(names, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
                names += f.size() + 1;
            }
            GlobalUnlock(memory);
        } else if (AFormat->cfFormat == CF_UNICODETEXT && !FText.empty()) {
            memory = GlobalAlloc(GMEM_MOVEABLE, (FText.size() + 1) * sizeof(wchar_t));
            std::memcpy(GlobalLock(memory), FText.c_str(), (FText.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(memory);
        } else {
            return DV_E_FORMATETC;
        }
        AMedium->tymed = TYMED_HGLOBAL;
        AMedium->hGlobal = memory;
        AMedium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Must offer the same formats as GetData, or a target would be promised data that it then
    // can't get.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* AFormat) override
    {
        if (AFormat->cfFormat == CF_HDROP && !FFiles.empty()) return S_OK;
        if (AFormat->cfFormat == CF_UNICODETEXT && !FText.empty()) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* AOut) override
    {
        AOut->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<std::wstring> FFiles;
    std::wstring FText;
    // Starts at 1 for the test's own hold, so a count of 1 after a drag means that every AddRef
    // was matched by a Release.
    ULONG FRefs = 1;
};

TEST_F(SceneInput, DropsThroughTheRegisteredDropTargetReachTheObjectUnderThePoint)
{
    // What the system's drag loop calls: the target registered for the
    // window.
    auto* target = static_cast<IDropTarget*>(GetPropW(Window(), L"OleDropTargetInterface"));
    // RegisterDragDrop keeps the target as a property of the window, so null here means that
    // nothing was registered. The pointer is only borrowed: the test adds no reference and
    // releases none.
    ASSERT_NE(target, nullptr);
    std::vector<std::string> drops;
    // Only A and B accept a drag; the empty area stays without a taker and serves as the refusing
    // place.
    for (TPaintProbe* o : { A, B }) {
        const std::string n = Utf8(o->Name());
        o->OnDragOver = TzfDragOverEvent([](TObject*, const TzfDragObject&, TzfPoint, bool& AAccept) { AAccept = true; });
        o->OnDragEnter = TzfDragEnterEvent([&drops, n](TObject*, const TzfDragObject&, TzfPoint) {
            drops.push_back(n + " drag enter");
        });
        o->OnDragLeave = TzfDragLeaveEvent([&drops, n](TObject*) { drops.push_back(n + " drag leave"); });
        // The point is in scene coordinates, unlike that of the mouse events: a drop at (75, 25)
        // on B, which starts at (60, 10), is logged as 75,25.
        o->OnDragDrop = TzfDragDropEvent([&drops, n](TObject*, const TzfDragObject& AData, TzfPoint P) {
            std::string files;
            for (const WideString& f : AData.Files) files += " [" + Utf8(f) + "]";
            drops.push_back(n + " drop at " + Num(P.x) + "," + Num(P.y) + " files" + files + " data ["
                + Utf8(VarToStr(AData.Data)) + "]");
        });
    }
    const auto point = [this](int X, int Y) {
        const POINT s = Screen(X, Y);
        return POINTL { s.x, s.y };
    };
    // 307 characters, more than MAX_PATH (260), so a name read into a buffer of that fixed size
    // would come out cut.
    const std::wstring longName = L"C:\\" + std::wstring(300, L'n') + L".txt";
    TTestDataObject files({ L"C:\\data\\Материалы.fdb", longName }, L"");
    // The effect goes both ways: the allowed effects on the way in, the chosen one on the way out.
    // It is filled again before the calls whose answer is checked.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragEnter(&files, MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(20, 20), &effect), S_OK);
    // Both copy and link were allowed; an accepted drag is answered with link alone.
    EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK));
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(70, 20), &effect), S_OK);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(150, 100), &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE)) << "nothing takes drops there";
    // Coming back from the empty area enters B a second time, which is why "B drag enter" is
    // expected twice, with a leave between.
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(75, 25), &effect), S_OK);
    EXPECT_EQ(target->Drop(&files, 0, point(75, 25), &effect), S_OK);
    // The data of a file drop is the first name only, while the file list holds both, the long one
    // uncut.
    EXPECT_EQ(drops, (std::vector<std::string> { "A drag enter", "A drag leave", "B drag enter", "B drag leave",
                         "B drag enter",
                         "B drop at 75,25 files [C:\\data\\Материалы.fdb] [" + Utf8(FromWin(longName.c_str()))
                             + "] data [C:\\data\\Материалы.fdb]" }));
    EXPECT_EQ(TzfCustomScene::CurrentDragTarget(), nullptr);
    EXPECT_EQ(files.Refs(), 1u) << "the drag's references are all given back";

    // Text only; the drag then leaves the window.
    drops.clear();
    // With no files CF_HDROP is refused, so the file list arrives empty and the data is the text
    // itself.
    TTestDataObject text({}, L"Плитка 30x30");
    EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(target->Drop(&text, 0, point(20, 20), &effect), S_OK);
    EXPECT_EQ(drops, (std::vector<std::string> { "A drag enter", "A drop at 20,20 files data [Плитка 30x30]" }));
    drops.clear();
    EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(drops, (std::vector<std::string> { "A drag enter", "A drag leave" }));
    EXPECT_EQ(text.Refs(), 1u);

    // A drop handler that throws: shown, the drop ends cleanly.
    std::vector<std::string> shown;
    Application->OnException = TExceptionEvent([&](TObject*, const Exception& E) { shown.push_back(Utf8(E.Message())); });
    // An exception must not cross the COM call into the caller. It goes to Application's handler,
    // Drop still returns S_OK, and the current target and the references are given up as after a
    // normal drop.
    A->OnDragDrop = TzfDragDropEvent([](TObject*, const TzfDragObject&, TzfPoint) { throw Exception(u"drop failed"); });
    EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point(20, 20), &effect), S_OK);
    EXPECT_EQ(target->Drop(&text, 0, point(20, 20), &effect), S_OK);
    EXPECT_EQ(shown, std::vector<std::string> { "drop failed" });
    EXPECT_EQ(TzfCustomScene::CurrentDragTarget(), nullptr);
    EXPECT_EQ(text.Refs(), 1u);
    Application->OnException = TExceptionEvent();

    // A scene without a root refuses the drag.
    Host->DeleteChildren();
    // A value other than DROPEFFECT_NONE goes in, so the check below proves that the refusal
    // writes the effect. This part comes last because A and B are gone with the children.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, point(20, 20), &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
}

} // namespace
