// The installer's two windows under Wine, in one process: the message box
// (its answer after each way of closing it, and the keyboard), and the
// wizard on the demo payload with a demo installation named on the command
// line: the pages it goes through, the skipped and the shown overwrite
// page, the folder chosen by hand, the exits, and a PNG of every page and
// of the message box written beside the program for a person to look at.

#include "app/Installer_startup.h"
#include "app/Maindbinstall_form.h"
#include "app/Page_texts.h"
#include "app/Message_form.h"
#include "framework/dialogs.h"
#include "framework/paths.h"
#include "framework/timer.h"
#include "framework/win.h"
#include "gui/controls/zf_effects.h"
#include "gui/core/zf_scene.h"
#include "installer/Myfileop_class.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/stepped_animations.h"
#include "tests/support/test_support.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How the tests see the process end: the way out throws this.
struct TProcessEnded {
    int Code;
};

// Runs AAction from inside whatever message loop runs next (a modal one),
// as a user's input would arrive there.
std::function<void()> gPending;
void CALLBACK RunPending(HWND, UINT, UINT_PTR AId, DWORD)
{
    KillTimer(nullptr, AId);
    auto action = std::move(gPending);
    gPending = nullptr;
    if (action) action();
}
void Soon(std::function<void()> AAction)
{
    gPending = std::move(AAction);
    SetTimer(nullptr, 0, 30, RunPending);
}

// Until what was posted is handled and no window owes a frame.
void Settle(HWND) { SettleInput(); }

HWND SceneWindow(TzfScene* AScene) { return static_cast<HWND>(AScene->Handle()); }

// A click at A's middle, posted to the window under it.
void PostClick(TzfScene* AScene, TzfVisualObject& A)
{
    const TzfPoint p = A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2));
    POINT at {LONG(p.x), LONG(p.y)};
    ClientToScreen(SceneWindow(AScene), &at);
    for (UINT msg : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
        EXPECT_TRUE(PostMouseAt(msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at)) << "a window lies under the click";
}

// A key goes where the keyboard sends it: the window holding the focus of
// the thread, which the shown window must have passed on to its scene.
void PostKey(TzfScene* AScene, WPARAM AKey)
{
    const HWND focus = FocusWindow();
    EXPECT_EQ(focus, SceneWindow(AScene)) << "the keyboard reaches the scene";
    if (!focus) return;
    PostMessageW(focus, WM_KEYDOWN, AKey, 1);
    PostMessageW(focus, WM_KEYUP, AKey, LPARAM(0xC0000001u));
}

// Tab, as often as the page has tab stops, until AControl has the focus;
// whether it got it.
bool TabTo(TzfScene* AScene, TzfVisualObject* AControl)
{
    for (int i = 0; i < 12 && AScene->GetFocused() != AControl; ++i) {
        PostKey(AScene, VK_TAB);
        Settle(SceneWindow(AScene));
    }
    return AScene->GetFocused() == AControl;
}

// The scene's back buffer as a PNG beside the program.
void SavePicture(TzfScene* AScene, const char* AName)
{
    // The styles animate a change of state (a check mark fades in over
    // 0.1 s): the picture shows the state the test has just set once they
    // have run their course.
    SettleAnimations();
    InvalidateRect(SceneWindow(AScene), nullptr, FALSE);
    Settle(SceneWindow(AScene));
    TzfCanvas* canvas = AScene->GetCanvas();
    TzfBitmap picture(canvas->Width(), canvas->Height());
    canvas->SaveToBits(picture.Bits());
    const WideString file = TestProgramFolder() + Utf8ToWide(AName);
    EXPECT_TRUE(picture.SaveToFile(file, u"")) << AName;
}

// A radio button's caption is drawn whole on the screen: where GDI+
// measures the caption's last character, as its text part lays it out,
// the scene's back buffer holds its ink, inside the part's box: a caption
// measured to fit must not lose its closing character to the drawing.
void ExpectCaptionDrawnWhole(TzfScene* AScene, TzfRadioButton& AButton)
{
    TzfText* part = AButton.TextPart();
    TzfCanvas* canvas = AScene->GetCanvas();
    ASSERT_TRUE(part && canvas);
    const WideString caption = part->Text();
    ASSERT_FALSE(caption.empty());
    canvas->Font()->Assign(part->Font());
    TzfRect box = zfRect(0, 0, part->Width(), part->Height());
    canvas->MeasureText(box, box, caption, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
    const float last = canvas->TextWidth(caption.substr(caption.size() - 1));
    EXPECT_LE(box.right, part->Width()) << "the caption fits its part";
    // The last character's advance, in the buffer's pixels, against the
    // part's background just left of the caption's glyphs.
    const TzfPoint from = part->LocalToAbsolute(zfPoint(box.right - last, box.top));
    const TzfPoint to = part->LocalToAbsolute(zfPoint(box.right, box.bottom));
    const TzfPoint paper = part->LocalToAbsolute(zfPoint(box.left - 1, (box.top + box.bottom) / 2));
    const std::uint32_t* bits = canvas->BufferBits();
    const std::uint32_t background = bits[int(paper.y) * canvas->Width() + int(paper.x)];
    const auto luma = [](std::uint32_t C) { return int((C >> 16) & 0xFF) + int((C >> 8) & 0xFF) + int(C & 0xFF); };
    int inked = 0;
    for (int y = int(from.y); y < int(std::ceil(to.y)); ++y)
        for (int x = int(from.x); x < int(std::ceil(to.x)); ++x)
            if (luma(background) - luma(bits[y * canvas->Width() + x]) > 150) ++inked;
    EXPECT_GT(inked, 2) << "ink of the caption's last character between x " << from.x << " and " << to.x;
}

class InstallerWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartInstallerLibraries()); }

    void SetUp() override
    {
        Target = Folder.Path() + u"Cad Ornel\\";
        ForceDirectories(Target);
        for (const char16_t* f : {u"CadOrnel.exe", u"Dastro.dll", u"vostra.dll"})
            fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\" + f), fs::path(Target + f));
        EndProcessHandler = [](int ACode) { throw TProcessEnded{ACode}; };
        PlatformNoticeHandler = [this](WideStringView AMessage, WideStringView) { Notices.push_back(WideString(AMessage)); };
        TGeneralModEnvironment env;
        env.ExeFolder = Folder.Path();
        env.Parameters = {u"/path:" + Target, u"/product:CO"};
        // The program's own pass, paced as the program paces it; OnPump
        // runs at every chance the step gives, passed or not (a short
        // installation may let no pass through).
        env.ProcessMessages = [this] {
            ProcessPendingMessagesPaced();
            if (OnPump) OnPump();
        };
        Config = std::make_unique<TGeneralMod>(std::move(env));
        GeneralMod = Config.get();
        UsePayload(u"demo_payload.dll");
        TEngineEnvironment& engine = TFormMainDbInstall::EngineEnvironment;
        engine.ArchiverFolder = Folder.Path() + u"system32\\";
        engine.RuntimeLibraryFolder = Folder.Path() + u"syswow64\\";
        engine.TempFolder = Folder.Path() + u"temp\\";
        for (const WideString& f : {engine.ArchiverFolder, engine.RuntimeLibraryFolder, engine.TempFolder})
            ForceDirectories(f);
        CreateProgressBlocks();
    }
    void TearDown() override
    {
        SetSelectDirectoryHook(nullptr);
        delete Box;
        FormMessage = nullptr;
        Box = nullptr;
        EndProcessHandler = nullptr;
        PlatformNoticeHandler = nullptr;
        GeneralMod = nullptr;
        Config.reset();
        TFormMainDbInstall::EngineEnvironment = TEngineEnvironment();
        if (Payload) FreeLibrary(Payload);
        CloseProgressBlocks();
    }

    // The payload library beside the program that the wizards made from
    // now on install.
    void UsePayload(const WideString& AName)
    {
        if (Payload) FreeLibrary(Payload);
        Payload = LoadLibraryExW(WinStr(TestProgramFolder() + AName), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(Payload, nullptr);
        TFormMainDbInstall::EngineEnvironment.ResourceModule = Payload;
    }

    WideString WorkFolder() const { return Folder.Path() + u"temp\\cad_db_extraction_temp"; }

    TFormMessage* MakeMessageBox()
    {
        Box = new TFormMessage(nullptr);
        FormMessage = Box;
        return Box;
    }

    // A wizard shown on the screen; it is left to the process's end like
    // the program's, so that an ended process leaves no half-freed window
    // behind (the engine it made is never freed either).
    // Shown, the wizard looks for the installations from a timer of its own
    // once its first paint is done: it is settled when that timer has
    // stopped (the form's published timers poll for as long as it lives).
    TFormMainDbInstall* MakeWizard()
    {
        auto* wizard = new TFormMainDbInstall(nullptr);
        wizard->Show();
        EXPECT_TRUE(SettleUntil([wizard] {
            for (int i = 0; i < wizard->ComponentCount(); ++i) {
                auto* timer = dynamic_cast<TTimer*>(wizard->Components(i));
                if (timer && timer != wizard->TimerCheckRunningStuff && timer != wizard->TimerDiskSpaceInfo
                    && timer->Enabled())
                    return false;
            }
            return true;
        })) << "the wizard looked for the installations";
        return wizard;
    }

    // A wizard on the screen showing its install page (without running the
    // installation), as it stands while the installation runs.
    TFormMainDbInstall* WizardOnInstallPage()
    {
        MakeMessageBox();
        TFormMainDbInstall* wizard = MakeWizard();
        TzfTabControl* tabs = wizard->TabControlMain;
        for (int i = 0; i < 5; ++i)
            if (tabs->TabItem(i) == wizard->TabItem04InstallDbs) tabs->SetItemIndex(i);
        wizard->ButtonMkay->SetVisible(false);
        return wizard;
    }

    // A wizard on the screen taken from the welcome page to the target page
    // by Enter, as the user goes.
    TFormMainDbInstall* WizardOnTargetPage()
    {
        MakeMessageBox();
        TFormMainDbInstall* wizard = MakeWizard();
        TzfScene* scene = wizard->zfSceneMainAndOnly;
        PostKey(scene, VK_RETURN);
        Settle(SceneWindow(scene));
        EXPECT_EQ(wizard->ShownPage(), 1);
        return wizard;
    }

    // Cancel is pressed during the copy of the archives and the question
    // answered Yes; the run goes on to its next safe point. The press
    // comes the way a user's does, while the installation lets messages
    // through: the wizard takes the way out at once, held back behind no
    // work, by the mouse and by the keyboard alike.
    enum class TWayOut { Click, SpaceOnFocus };
    void CancelDuringTheInstallation(TWayOut AWay)
    {
        TFormMessage* box = MakeMessageBox();
        TFormMainDbInstall* wizard = MakeWizard();
        TzfScene* scene = wizard->zfSceneMainAndOnly;
        PostKey(scene, VK_RETURN);
        Settle(SceneWindow(scene));
        ASSERT_EQ(wizard->ShownPage(), 1);
        if (AWay == TWayOut::SpaceOnFocus) {
            ASSERT_TRUE(TabTo(scene, wizard->ButtonExit)) << "Tab reaches Cancel";
        }
        bool asked = false;
        OnPump = [&] {
            if (asked || wizard->CurrentStep != 3) return;
            asked = true;
            Soon([box] { PostClick(box->zfSceneMainAndOnly, *box->ButtonYes); });
            if (AWay == TWayOut::SpaceOnFocus)
                PostKey(scene, VK_SPACE);
            else
                PostClick(scene, *wizard->ButtonExit);
        };
        EXPECT_EQ(EndedWith([&] { wizard->ButtonMkayClick(nullptr); }), 2);
        OnPump = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_FALSE(DirectoryExists(WorkFolder()));
        for (const auto& e : fs::recursive_directory_iterator(fs::path(Target)))
            EXPECT_EQ(e.path().u8string().find(".tmp"), std::string::npos) << e.path().u8string();
    }

    // The code the process ended with inside AAction; -1 when it did not.
    static int EndedWith(const std::function<void()>& AAction)
    {
        try {
            AAction();
        } catch (const TProcessEnded& e) {
            return e.Code;
        }
        return -1;
    }

    TTempFolder Folder;
    WideString Target;
    std::unique_ptr<TGeneralMod> Config;
    HMODULE Payload = nullptr;
    TFormMessage* Box = nullptr;
    std::vector<WideString> Notices;
    // Runs whenever a long step lets messages through.
    std::function<void()> OnPump;
};

} // namespace

TEST_F(InstallerWindows, MessageBoxAnswersOnlyYes)
{
    // The box's bars take their looks from the wizard's sheet, as in the
    // program, where the wizard comes first.
    MakeWizard()->Hide();
    TFormMessage* box = MakeMessageBox();
    struct Case {
        const char* name;
        std::function<void()> action;
        int answer;
    };
    const Case cases[] = {
        {"Yes",
         [box] {
             // The question as the user sees it.
             SavePicture(box->zfSceneMainAndOnly, "message_question.png");
             PostClick(box->zfSceneMainAndOnly, *box->ButtonYes);
         },
         1},
        {"No", [box] { PostClick(box->zfSceneMainAndOnly, *box->ButtonNo); }, 0},
        {"the window's close command", [box] { PostMessageW(static_cast<HWND>(box->Handle()), WM_CLOSE, 0, 0); }, 0},
        {"Enter at once: No is the default", [box] { PostKey(box->zfSceneMainAndOnly, VK_RETURN); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Soon(c.action);
        box->ShowQuestion(TextById(GeneralMod, 242), TextById(GeneralMod, 19), false);
        EXPECT_EQ(box->Answer(), c.answer);
        EXPECT_FALSE(box->Visible());
        EXPECT_EQ(box->Caption(), TextById(GeneralMod, 19));
    }

    // Enter with Yes as the default answers Yes.
    Soon([box] { PostKey(box->zfSceneMainAndOnly, VK_RETURN); });
    box->ShowQuestion(u"Really?", u"Question", true);
    EXPECT_EQ(box->Answer(), 1);

    // A warning leaves the answer as it was, whichever way it closes.
    Soon([box] {
        SavePicture(box->zfSceneMainAndOnly, "message_warning.png");
        PostClick(box->zfSceneMainAndOnly, *box->ButtonOk);
    });
    box->ShowWarning(TextById(GeneralMod, 224), TextById(GeneralMod, 20));
    EXPECT_EQ(box->Answer(), 1);
    EXPECT_FALSE(box->ButtonYes->Visible());
    EXPECT_TRUE(box->ButtonOk->Visible());
}

TEST_F(InstallerWindows, WizardRunsForwardAndSkipsTheOverwritePageWhenNothingIsThere)
{
    MakeMessageBox();
    TFormMainDbInstall* wizard = MakeWizard();
    TzfScene* scene = wizard->zfSceneMainAndOnly;
    EXPECT_EQ(wizard->Caption(), TextById(GeneralMod, 208));
    EXPECT_EQ(wizard->CurrentStep, 0);
    EXPECT_EQ(wizard->ShownPage(), 0);
    EXPECT_EQ(wizard->ButtonMkay->GetText(), TextById(GeneralMod, 23) + u" >>");
    EXPECT_TRUE(wizard->TextWelcomeDb01->Visible() && wizard->TextWelcomeDb02->Visible());
    EXPECT_FALSE(wizard->TextWelcomeDb03->Visible());
    EXPECT_EQ(scene->GetFocused(), wizard->ButtonMkay) << "the active control has the focus at once";
    SavePicture(scene, "wizard_page0_welcome.png");

    // Tab takes the focus, shown, to the next button; back on the forward
    // button, Enter presses it.
    PostKey(scene, VK_TAB);
    Settle(SceneWindow(scene));
    EXPECT_EQ(scene->GetFocused(), wizard->ButtonExit);
    SavePicture(scene, "wizard_page0_tab.png");
    wizard->ButtonMkay->SetFocus();
    Settle(SceneWindow(scene));

    // Enter presses the default button.
    PostKey(scene, VK_RETURN);
    Settle(SceneWindow(scene));
    EXPECT_EQ(wizard->CurrentStep, 1);
    EXPECT_EQ(wizard->ShownPage(), 1);
    EXPECT_TRUE(wizard->RadioButtonChoosePathMainOne->Visible());
    EXPECT_TRUE(wizard->RadioButtonChoosePathMainOne->IsChecked());
    EXPECT_EQ(wizard->GetChosenTarget().Path, Target);
    EXPECT_EQ(wizard->ButtonMkay->GetText(), TextById(GeneralMod, 226));
    SavePicture(scene, "wizard_page1_target.png");
    EXPECT_EQ(wizard->RadioButtonChoosePathMainOne->GetText().back(), u')');
    ExpectCaptionDrawnWhole(scene, *wizard->RadioButtonChoosePathMainOne);

    // The exit question answered No: the wizard stays where it was.
    Soon([] { PostKey(FormMessage ? static_cast<TFormMessage*>(FormMessage)->zfSceneMainAndOnly : nullptr, VK_RETURN); });
    EXPECT_EQ(EndedWith([&] { PostClick(scene, *wizard->ButtonExit); Settle(SceneWindow(scene)); }), -1);
    EXPECT_EQ(wizard->CurrentStep, 1);
    // The click left the focus on the exit button, which Enter would press
    // again: the user goes back to the forward button first.
    EXPECT_EQ(scene->GetFocused(), wizard->ButtonExit);
    wizard->ButtonMkay->SetFocus();

    // Nothing of the payload is in the target: straight on to the
    // installation, then the final page. The install page is put up and
    // drawn by the installation's first pass (the passes are paced by what
    // a frame costs, so a small installation may let none through on its
    // own, and goes from the target page to the final page); until then
    // the window keeps the page it shows. A key waiting for the window, as
    // a user's, lets that pass in at once.
    bool keyed = false, pictured = false;
    OnPump = [&] {
        if (pictured || wizard->CurrentStep != 3) return;
        if (wizard->ShownPage() != 3) {
            EXPECT_EQ(wizard->ShownPage(), 1);
            EXPECT_TRUE(wizard->ButtonMkay->Visible());
            if (!keyed) PostKey(scene, VK_SHIFT);
            keyed = true;
            return;
        }
        pictured = true;
        EXPECT_FALSE(wizard->ButtonMkay->Visible());
        EXPECT_NE(wizard->TextInstallDiskSpaceInfo->Text(), u"");
        SavePicture(scene, "wizard_page3_install.png");
    };
    wizard->ButtonMkay->Click();
    OnPump = nullptr;
    EXPECT_TRUE(pictured);
    EXPECT_EQ(wizard->CurrentStep, 4);
    EXPECT_EQ(wizard->ShownPage(), 4);
    EXPECT_FALSE(wizard->Engine().Failed());
    EXPECT_TRUE(DirectoryExists(Target + u"Plytki\\DemoTiles"));
    EXPECT_TRUE(wizard->ButtonMkay->Visible());
    EXPECT_FALSE(wizard->ButtonExit->Visible());
    EXPECT_EQ(wizard->ButtonMkay->GetText(), TextById(GeneralMod, 25));
    EXPECT_EQ(wizard->TextFinalMessage->Text(), TextById(GeneralMod, 77));
    SavePicture(scene, "wizard_page4_final.png");

    // There is no way back: every step leads on, the last to itself; and
    // the final page ends the process with 0.
    const std::pair<int, int> steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 4}};
    for (auto [from, to] : steps) EXPECT_EQ(TFormMainDbInstall::NextStep(from), to) << from;
    wizard->ButtonMkay->SetVisible(true);
    EXPECT_EQ(EndedWith([&] { wizard->ButtonMkay->Click(); }), 0);
    EXPECT_EQ(wizard->CurrentStep, 4);
}

// Ends the process with a message when the test is not done by then: a
// hang of the installation is a failure, not a test run that never ends.
class TWatchdog {
public:
    TWatchdog(DWORD AMilliseconds, const char* AWhat) : FMilliseconds(AMilliseconds), FWhat(AWhat)
    {
        FDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        FThread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    ~TWatchdog()
    {
        SetEvent(FDone);
        WaitForSingleObject(FThread, INFINITE);
        CloseHandle(FThread);
        CloseHandle(FDone);
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    static DWORD WINAPI Watch(void* AParam)
    {
        auto* self = static_cast<TWatchdog*>(AParam);
        if (WaitForSingleObject(self->FDone, self->FMilliseconds) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "%s did not end within %lu ms\n", self->FWhat, self->FMilliseconds);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 99);
        }
        return 0;
    }
    DWORD FMilliseconds;
    const char* FWhat;
    HANDLE FDone = nullptr;
    HANDLE FThread = nullptr;
};

// A slow machine, a virtual one or a remote session without graphics
// acceleration draws every frame late; the installation must still end,
// and its window must keep to a small share of its time: the passes that
// let the window draw come at the pace of what a frame costs, never at
// every chance the work gives them. Every frame of the wizard is made to
// take 60 ms more, longer than the animation timer's tick, and the
// installation is made a larger one: at each of its own chances it works
// ten times 20 ms more, giving the window a chance after each.
TEST_F(InstallerWindows, TheInstallationEndsWhenEveryFrameIsSlow)
{
    constexpr DWORD kFrameMs = 60, kWorkMs = 20;
    constexpr int kMoreChances = 10;
    MakeMessageBox();
    TFormMainDbInstall* wizard = MakeWizard();
    TzfScene* scene = wizard->zfSceneMainAndOnly;
    // The root's handler runs last in every frame, whatever it draws.
    TzfVisualObject* root = scene->GetRoot()->GetVisual();
    int frames = 0;
    root->OnPaint = TOnPaintEvent([&frames](TObject*, TzfCanvas*, const TzfRect&) {
        ++frames;
        Sleep(kFrameMs);
    });
    // To the target page as the user goes: Enter on the forward button.
    PostKey(scene, VK_RETURN);
    Settle(SceneWindow(scene));
    ASSERT_EQ(wizard->CurrentStep, 1);
    EXPECT_GE(FullFrameCostMs(), double(kFrameMs)) << "the window knows what its frames cost";

    // Installing, by Enter again. The passes are paced by what a frame
    // costs from the installation's start, and a short installation may
    // let none through; the user's key (Shift, which does nothing) at its
    // start lets the first one in, so the install page is drawn and the
    // pace after it is the one under test. The frames and the time counted
    // are those between the installation's first chance to let the window
    // draw and its last.
    struct TChance {
        int Frames;
        DWORD At;
    };
    std::vector<TChance> chances;
    OnPump = [&] {
        if (chances.empty()) PostKey(scene, VK_SHIFT);
        chances.push_back({frames, GetTickCount()});
        for (int i = 0; i < kMoreChances; ++i) {
            Sleep(kWorkMs);
            ProcessPendingMessagesPaced();
            chances.push_back({frames, GetTickCount()});
        }
    };
    TWatchdog watchdog(180000, "the installation with slow frames");
    PostKey(scene, VK_RETURN);
    Settle(SceneWindow(scene));
    OnPump = nullptr;
    root->OnPaint = TOnPaintEvent();
    EXPECT_EQ(wizard->CurrentStep, 4);
    EXPECT_FALSE(wizard->Engine().Failed());
    EXPECT_TRUE(DirectoryExists(Target + u"Plytki\\DemoTiles"));
    EXPECT_TRUE(DirectoryExists(Target + u"dodatki\\DemoKitchen"));
    ASSERT_GE(chances.size(), 2u);
    const int drawn = chances.back().Frames - chances.front().Frames;
    const DWORD took = chances.back().At - chances.front().At;
    std::printf("installing: %lu ms, %zu chances to draw, %d frames of %lu ms drawn\n", took, chances.size(), drawn,
                kFrameMs);
    // The install page and its bars drawn again and again, slow each time.
    EXPECT_GE(drawn, 3) << "the slow frames are met all along the installation";
    // A pass comes once the work since the last one is several times what
    // the pass cost: the frames take a tenth of the time or so, where a
    // frame at every chance would take three quarters of it.
    EXPECT_LE(DWORD(drawn) * kFrameMs, took / 4 + kFrameMs) << "the installation waits behind its frames";
    // The final page ends the process with 0 (by a call: the way out throws
    // through the button, which a window procedure would catch).
    EXPECT_EQ(EndedWith([&] { wizard->ButtonMkay->Click(); }), 0);
}

TEST_F(InstallerWindows, WizardAsksBeforeOverwritingAndEndsWithTwoOnYes)
{
    MakeMessageBox();
    // The databases are in place already.
    TFormMainDbInstall* first = MakeWizard();
    first->ButtonMkayClick(nullptr);
    first->ButtonMkayClick(nullptr);
    ASSERT_EQ(first->CurrentStep, 4);
    first->Hide();

    TFormMainDbInstall* wizard = MakeWizard();
    TzfScene* scene = wizard->zfSceneMainAndOnly;
    wizard->ButtonMkayClick(nullptr);
    wizard->ButtonMkayClick(nullptr);
    EXPECT_EQ(wizard->CurrentStep, 2);
    EXPECT_EQ(wizard->ShownPage(), 2);
    EXPECT_FALSE(wizard->ButtonChoosePathChooseManuallyBrowse->Enabled());
    EXPECT_EQ(wizard->TextVerifyPathHeader->Text(), TextById(GeneralMod, 238));
    for (auto [name, dates] : wizard->OverwriteRows) EXPECT_EQ(name->Visible(), dates->Visible());
    EXPECT_TRUE(wizard->TextVerifyPathDbname02->Visible());
    EXPECT_FALSE(wizard->TextVerifyPathDbname03->Visible());
    SavePicture(scene, "wizard_page2_overwrite.png");

    Soon([] { PostClick(static_cast<TFormMessage*>(FormMessage)->zfSceneMainAndOnly,
                        *static_cast<TFormMessage*>(FormMessage)->ButtonYes); });
    EXPECT_EQ(EndedWith([&] { wizard->Close(); }), 2);
}

TEST_F(InstallerWindows, FolderChosenByHandMustLieOnAUsableDrive)
{
    MakeMessageBox();
    TFormMainDbInstall* wizard = MakeWizard();
    wizard->ButtonMkayClick(nullptr);
    wizard->UsableDrives = {{u"C", {u"C", 1, 2}}};
    WideString answer;
    int asked = 0;
    SetSelectDirectoryHook([&](const WideString& ACaption, const WideString&, WideString& ADirectory, TSelectDirExtOpts) {
        ++asked;
        EXPECT_EQ(ACaption, TextById(GeneralMod, 234));
        if (answer.empty()) return false;
        ADirectory = answer;
        return true;
    });

    // Choosing the third button with the placeholder opens the dialog at
    // once; cancelling it chooses nothing: the placeholder stays, no
    // warning, and Install waits for a folder.
    wizard->RadioButtonChoosePathChooseManually->SetIsChecked(true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wizard->TextChoosePathChooseManuallyPath->Text(), TextById(GeneralMod, 235));
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    EXPECT_FALSE(wizard->TextChoosePathChooseManuallyWarning->Visible());
    EXPECT_EQ(wizard->GetChosenTarget().Path, u"");

    struct Case {
        const char* name;
        WideString folder;
        bool forward, warning;
        EProductLine line;
    };
    const WideString target = ExcludeTrailingPathDelimiter(Target);
    const Case cases[] = {
        {"a drive that is not usable", u"Q:\\Somewhere", false, true, EProductLine::plNone},
        {"the demo installation on a usable drive", target, true, false, EProductLine::plCadOrnel},
        {"a usable drive without any product", Folder.Path() + u"temp", true, true, EProductLine::plNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.folder;
        if (c.folder.size() > 1 && c.folder[1] == u':' && UpperCase(c.folder.substr(0, 1)) != u"Q")
            wizard->UsableDrives = {{UpperCase(c.folder.substr(0, 1)), {c.folder.substr(0, 1), 1, 2}}};
        wizard->ButtonChoosePathChooseManuallyBrowseClick(nullptr);
        EXPECT_EQ(wizard->TextChoosePathChooseManuallyPath->Text(), IncludeTrailingPathDelimiter(c.folder));
        EXPECT_EQ(wizard->ButtonMkay->Enabled(), c.forward);
        EXPECT_EQ(wizard->TextChoosePathChooseManuallyWarning->Visible(), c.warning);
        EXPECT_EQ(wizard->GetChosenTarget().ProductLine, c.line);
        EXPECT_EQ(wizard->GetChosenTarget().Path, IncludeTrailingPathDelimiter(c.folder));
    }
    SavePicture(wizard->zfSceneMainAndOnly, "wizard_page1_manual_warning.png");

    // A cancelled dialog after a choice leaves the choice as it was.
    answer.clear();
    wizard->ButtonChoosePathChooseManuallyBrowseClick(nullptr);
    EXPECT_EQ(wizard->TextChoosePathChooseManuallyPath->Text(), IncludeTrailingPathDelimiter(Folder.Path() + u"temp"));
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    EXPECT_TRUE(wizard->TextChoosePathChooseManuallyWarning->Visible());

    // A folder too long for the row shows shortened in its middle; the
    // target is the whole folder.
    WideString deep = u"C:\\";
    while (deep.size() < 200) deep += u"Very_long_folder_name_for_the_installer\\";
    deep += u"Chosen";
    wizard->UsableDrives = {{u"C", {u"C", 1, 2}}};
    answer = deep;
    wizard->ButtonChoosePathChooseManuallyBrowseClick(nullptr);
    const WideString shown = wizard->TextChoosePathChooseManuallyPath->Text();
    EXPECT_EQ(shown.substr(0, 7), u"C:\\...\\") << WideToUtf8(shown);
    EXPECT_EQ(shown.substr(shown.size() - 7), u"Chosen\\") << WideToUtf8(shown);
    EXPECT_EQ(wizard->ManualPath(), deep + u"\\");
    EXPECT_EQ(wizard->GetChosenTarget().Path, deep + u"\\");
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    SavePicture(wizard->zfSceneMainAndOnly, "wizard_page1_manual_long.png");

    // Back to the first installation: the folder's texts grey, no dialog.
    wizard->RadioButtonChoosePathMainOne->SetIsChecked(true);
    EXPECT_EQ(asked, 6);
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    EXPECT_FALSE(wizard->ButtonChoosePathChooseManuallyBrowse->Enabled());
    EXPECT_EQ(wizard->GetChosenTarget().Path, Target);
}

// With no installation found the target page holds Install, and the Enter
// that came to the page finds the focus nowhere: it neither opens the folder
// dialog nor installs. Tab reaches Browse; a cancelled dialog leaves the
// focus there; a usable folder hands it to Install, and Enter goes on.
TEST_F(InstallerWindows, WithNothingFoundEnterWaitsForAFolderThenGoesOn)
{
    Config->CommandLinePath.clear();
    Config->CurrentInstallationPaths.clear();
    const WideString chosen = Folder.Path() + u"Chosen\\";
    ForceDirectories(chosen);
    WideString answer;
    int asked = 0;
    SetSelectDirectoryHook([&](const WideString&, const WideString&, WideString& ADirectory, TSelectDirExtOpts) {
        ++asked;
        if (answer.empty()) return false;
        ADirectory = answer;
        return true;
    });
    TFormMainDbInstall* wizard = WizardOnTargetPage();
    TzfScene* scene = wizard->zfSceneMainAndOnly;
    const HWND window = SceneWindow(scene);
    ASSERT_EQ(wizard->ShownPage(), 1);
    ASSERT_FALSE(wizard->RadioButtonChoosePathMainOne->Visible()) << "no installation offered";
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    EXPECT_EQ(scene->GetFocused(), nullptr) << "the held page starts with the focus nowhere";

    PostKey(scene, VK_RETURN);
    Settle(window);
    EXPECT_EQ(asked, 0) << "Enter opens no folder dialog";
    EXPECT_EQ(wizard->ShownPage(), 1);

    TzfButton* browse = wizard->ButtonChoosePathChooseManuallyBrowse;
    ASSERT_TRUE(TabTo(scene, browse)) << "Tab reaches Browse";
    PostKey(scene, VK_SPACE);
    Settle(window);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(wizard->ButtonMkay->Enabled());
    EXPECT_EQ(scene->GetFocused(), browse) << "a cancelled dialog leaves the focus where it was";

    answer = ExcludeTrailingPathDelimiter(chosen);
    PostKey(scene, VK_SPACE);
    Settle(window);
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(wizard->ButtonMkay->Enabled());
    EXPECT_EQ(scene->GetFocused(), wizard->ButtonMkay) << "the chosen folder lets Install take the focus";
    SavePicture(scene, "wizard_page1_nothing_found_chosen.png");

    PostKey(scene, VK_RETURN);
    Settle(window);
    EXPECT_EQ(wizard->ShownPage(), 4);
    EXPECT_FALSE(wizard->Engine().Failed());
    EXPECT_TRUE(fs::exists(fs::path(chosen + u"Plytki\\DemoTiles.fdb"))) << "installed in the chosen folder";
}

TEST_F(InstallerWindows, FurtherInstallationsAreATreeWithOneCheckedItem)
{
    // A second installation, of CAD Ornel Sorvin, found beside the one the
    // command line names; and a third of CAD Ornel Demo.
    struct TFound {
        EProductLine Line;
        const char16_t* Folder;
    };
    for (const TFound& f : {TFound{EProductLine::plCadOrnelSorvin, u"Sorvin\\"}, TFound{EProductLine::plCadOrnelDemo, u"Demo\\"}}) {
        const WideString folder = Folder.Path() + f.Folder;
        ForceDirectories(folder);
        fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\CadOrnel.exe"),
                      fs::path(folder + GeneralMod->GetProductExeName(f.Line)));
        for (const char16_t* file : {u"Dastro.dll", u"vostra.dll"})
            fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\" + file), fs::path(folder + file));
        Config->CurrentInstallationPaths[f.Line] = folder;
    }
    MakeMessageBox();
    TFormMainDbInstall* wizard = MakeWizard();
    TzfTreeView* tree = wizard->TreeViewPaths;
    ASSERT_EQ(tree->GetCount(), 2);
    EXPECT_TRUE(tree->ItemByIndex(0)->IsChecked());
    EXPECT_FALSE(tree->ItemByIndex(1)->IsChecked());
    EXPECT_EQ(tree->ItemByIndex(0)->GetText(),
              FillTextPlaces(TextById(GeneralMod, 229), {GeneralMod->GetProductDisplayName(EProductLine::plCadOrnelSorvin) + u" 2.3",
                                                         Folder.Path() + u"Sorvin\\"}));
    wizard->ButtonMkayClick(nullptr);
    EXPECT_TRUE(wizard->RadioButtonChoosePathRemainingOnes->Visible());
    EXPECT_FALSE(tree->Enabled()) << "the main installation is chosen";
    EXPECT_EQ(wizard->GetChosenTarget().Path, Target);

    wizard->RadioButtonChoosePathRemainingOnes->SetIsChecked(true);
    EXPECT_TRUE(tree->Enabled());
    EXPECT_EQ(wizard->GetChosenTarget().Path, Folder.Path() + u"Sorvin\\");
    // A click on the second row leaves it the only checked one.
    wizard->TreeViewPathsClick(tree->ItemByIndex(1));
    EXPECT_FALSE(tree->ItemByIndex(0)->IsChecked());
    EXPECT_TRUE(tree->ItemByIndex(1)->IsChecked());
    EXPECT_EQ(tree->Selected(), tree->ItemByIndex(1));
    EXPECT_EQ(wizard->GetChosenTarget().ProductLine, EProductLine::plCadOrnelDemo);
    // Unchecking the only checked item through its check box checks it
    // again.
    tree->ItemByIndex(1)->SetIsChecked(false);
    wizard->TreeViewPathsChangeCheck(tree->ItemByIndex(1));
    EXPECT_TRUE(tree->ItemByIndex(1)->IsChecked());
    SavePicture(wizard->zfSceneMainAndOnly, "wizard_page1_tree.png");
}

// The target chosen from the keyboard alone: Enter leaves the welcome page,
// Tab walks to the choice of the further installations and Space checks
// it, Enter goes on. The verification page lists what that installation
// holds, keys pressed there reach nothing of the page left behind, and the
// databases go where the page showed.
TEST_F(InstallerWindows, TargetChosenWithTabSpaceAndEnterIsTheOneInstalled)
{
    // A further installation, holding one of the payload's databases
    // already, beside the empty one the command line names.
    const WideString sorvin = Folder.Path() + u"Sorvin\\";
    ForceDirectories(sorvin + u"Plytki");
    fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\CadOrnel.exe"),
                  fs::path(sorvin + GeneralMod->GetProductExeName(EProductLine::plCadOrnelSorvin)));
    for (const char16_t* file : {u"Dastro.dll", u"vostra.dll"})
        fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\" + file), fs::path(sorvin + file));
    std::ofstream(fs::path(sorvin + u"Plytki\\DemoTiles.ini"), std::ios::binary)
        << "[info]\r\nBAZA=Demo tiles\r\nMDATE=2020-05-12\r\n";
    Config->CurrentInstallationPaths[EProductLine::plCadOrnelSorvin] = sorvin;

    TFormMainDbInstall* wizard = WizardOnTargetPage();
    TzfScene* scene = wizard->zfSceneMainAndOnly;
    const HWND window = SceneWindow(scene);
    ASSERT_EQ(wizard->ShownPage(), 1);
    EXPECT_EQ(scene->GetFocused(), wizard->ButtonMkay) << "the new page starts on the forward button";

    TzfRadioButton* further = wizard->RadioButtonChoosePathRemainingOnes;
    ASSERT_TRUE(TabTo(scene, further)) << "Tab reaches the radio button";
    EXPECT_FALSE(further->IsChecked());
    PostKey(scene, VK_SPACE);
    Settle(window);
    EXPECT_TRUE(further->IsChecked());
    EXPECT_FALSE(wizard->RadioButtonChoosePathMainOne->IsChecked());
    EXPECT_EQ(wizard->GetChosenTarget().Path, sorvin);
    SavePicture(scene, "wizard_page1_keyboard_choice.png");

    // Enter, unused by the radio button, goes to the forward button.
    PostKey(scene, VK_RETURN);
    Settle(window);
    ASSERT_EQ(wizard->ShownPage(), 2) << "the chosen installation holds a database: the verification page";
    EXPECT_TRUE(wizard->TextVerifyPathDbname01->Visible());
    EXPECT_EQ(scene->GetFocused(), wizard->ButtonMkay);
    SavePicture(scene, "wizard_page2_keyboard_verify.png");

    // Round the tab stops of the verification page: none of the target
    // page's, and the choice stays.
    for (int i = 0; i < 6; ++i) {
        PostKey(scene, VK_TAB);
        Settle(window);
        TzfVisualObject* focused = scene->GetFocused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->CheckParentVisible());
        for (TzfVisualObject* left : {static_cast<TzfVisualObject*>(wizard->RadioButtonChoosePathMainOne),
                                      static_cast<TzfVisualObject*>(further),
                                      static_cast<TzfVisualObject*>(wizard->RadioButtonChoosePathChooseManually),
                                      static_cast<TzfVisualObject*>(wizard->TreeViewPaths)})
            EXPECT_NE(focused, left);
        if (focused == wizard->ButtonMkay) break;
    }
    ASSERT_EQ(scene->GetFocused(), wizard->ButtonMkay);
    EXPECT_EQ(wizard->GetChosenTarget().Path, sorvin);

    // Space presses the focused forward button: the installation runs.
    PostKey(scene, VK_SPACE);
    Settle(window);
    EXPECT_EQ(wizard->ShownPage(), 4);
    EXPECT_FALSE(wizard->Engine().Failed());
    EXPECT_TRUE(fs::exists(fs::path(sorvin + u"Plytki\\DemoTiles.fdb"))) << "installed where the page showed";
    EXPECT_FALSE(fs::exists(fs::path(Target + u"Plytki\\DemoTiles.fdb"))) << "nothing in the other installation";
}

TEST_F(InstallerWindows, AFailedInstallationSaysSoAndEndsWithThree)
{
    UsePayload(u"payload_damaged.dll");
    MakeMessageBox();
    TFormMainDbInstall* wizard = MakeWizard();
    wizard->ButtonMkayClick(nullptr);
    wizard->ButtonMkayClick(nullptr);
    EXPECT_EQ(wizard->CurrentStep, 4);
    EXPECT_TRUE(wizard->Engine().Failed());
    EXPECT_EQ(wizard->TextFinalMessage->Text(), TextById(GeneralMod, 273));
    EXPECT_EQ(wizard->GroupBoxFinal->GetText(), TextById(GeneralMod, 275)) << "no caption of a completed installation";
    EXPECT_FALSE(wizard->Image2->Visible());
    const TzfBitmap* shown = wizard->ImageFinished->Bitmap();
    const TzfBitmap* failed = wizard->ImageSpecimenFailed->Bitmap();
    ASSERT_EQ(shown->Width(), failed->Width());
    ASSERT_EQ(shown->Height(), failed->Height());
    EXPECT_TRUE(std::equal(shown->Bits(), shown->Bits() + shown->Width() * shown->Height(), failed->Bits()))
        << "the picture of a failure, not the check mark";
    EXPECT_TRUE(DirectoryExists(Target + u"dodatki\\DemoKitchen")) << "the sound database is installed";
    SavePicture(wizard->zfSceneMainAndOnly, "wizard_page4_failed.png");
    EXPECT_EQ(EndedWith([&] { wizard->ButtonMkayClick(nullptr); }), 3);
}

TEST_F(InstallerWindows, YesDuringTheInstallationStopsAtASafePointAndEndsWithTwo)
{
    CancelDuringTheInstallation(TWayOut::Click);
}

TEST_F(InstallerWindows, SpaceOnTheFocusedCancelDuringTheInstallationAsksAtOnce)
{
    CancelDuringTheInstallation(TWayOut::SpaceOnFocus);
}

TEST_F(InstallerWindows, OneDatabaseTakesTheSingularTexts)
{
    UsePayload(u"payload_wrong_password.dll"); // the demo tiles database alone
    MakeMessageBox();
    TFormMainDbInstall* wizard = MakeWizard();
    EXPECT_EQ(wizard->Caption(), TextById(GeneralMod, 207));
    EXPECT_EQ(wizard->TextWindowTitle->Text(), TextById(GeneralMod, 207));
    EXPECT_EQ(wizard->GroupBoxInstallDbs->GetText(), TextById(GeneralMod, 207));
    EXPECT_EQ(wizard->GroupBoxFinal->GetText(), TextById(GeneralMod, 248));
    EXPECT_EQ(wizard->TextWelcomeFoot01->Text(), TextById(GeneralMod, 247));
    for (TzfText* row : wizard->WelcomeRows) EXPECT_FALSE(row->Visible());
}

TEST_F(InstallerWindows, AnInstallerWithoutDatabasesEndsWithTheNoticeBeforeAnyWindow)
{
    TFormMainDbInstall::EngineEnvironment.ResourceModule = GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(EndedWith([] { new TFormMainDbInstall(nullptr); }), 3);
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0], TextById(GeneralMod, 224));
}

// A shadow that counts the pictures it makes.
class TCountingShadow : public TzfShadowEffect {
public:
    using TzfShadowEffect::TzfShadowEffect;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override
    {
        ++Made;
        TzfShadowEffect::ProcessEffect(ACanvas, ABitmap, AData);
    }
    int Made = 0;
};

// The shadow the form gives AObject is swapped for a counting one alike.
TCountingShadow* CountShadowOf(TzfVisualObject& AObject)
{
    for (int i = 0; i < AObject.GetChildrenCount(); ++i)
        if (auto* shadow = dynamic_cast<TzfShadowEffect*>(AObject.GetChild(i))) shadow->SetEnabled(false);
    auto* counting = new TCountingShadow(&AObject);
    counting->SetDistance(2);
    counting->SetDirection(45);
    counting->SetSoftness(0.3f);
    counting->SetOpacity(0.4f);
    counting->SetParent(&AObject);
    return counting;
}

std::vector<std::uint32_t> BufferPixels(TzfScene& AScene, const char* AName)
{
    TzfCanvas* canvas = AScene.GetCanvas();
    TzfBitmap picture(canvas->Width(), canvas->Height());
    canvas->SaveToBits(picture.Bits());
    EXPECT_TRUE(picture.SaveToFile(TestProgramFolder() + Utf8ToWide(AName), u"")) << AName;
    return std::vector<std::uint32_t>(picture.Bits(), picture.Bits() + canvas->Width() * canvas->Height());
}

// While the installation runs, a frame draws the bars' and the status
// line's areas, not the page: nothing outside them is painted, a shadow
// is not made again (the bar's outline stays as its indicator moves and
// glows, the static text's does not change at all), a window merely
// uncovered is copied, and after many such frames the page is exactly
// what a full repaint draws.
TEST_F(InstallerWindows, MovingBarsRedrawTheirAreasOnlyAndLeaveNoStalePixels)
{
    TFormMainDbInstall* wizard = WizardOnInstallPage();
    TzfProgressBar* main = wizard->ProgressBarInstallMainProcess;
    TzfProgressBar* sub = wizard->ProgressBarInstallSubProcess;
    main->SetValue(10);
    sub->SetValue(10);
    wizard->TextInstallSubActivity->SetText(u"Installation of Demo Terracotta database");
    TCountingShadow* barShadow = CountShadowOf(*sub);
    TCountingShadow* textShadow = CountShadowOf(*wizard->TextInstallDiskSpaceInfo);
    TzfScene* host = wizard->zfSceneMainAndOnly;
    const HWND scene = SceneWindow(host);
    Settle(scene);
    ASSERT_GE(barShadow->Made, 1);
    ASSERT_GE(textShadow->Made, 1);

    // Every frame's area, seen from the root's paint handler (the root lies
    // under every area), and the paints of the far static text.
    TzfVisualObject* root = host->GetRoot()->GetVisual();
    std::vector<double> areas;
    root->OnPaint = TOnPaintEvent([&](TObject*, TzfCanvas*, const TzfRect&) {
        double area = 0;
        for (int i = 0; i < host->GetUpdateRectsCount(); ++i) {
            const TzfRect r = host->GetUpdateRect(i);
            area += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
        }
        areas.push_back(area);
    });
    int farPaints = 0;
    wizard->TextInstallDiskSpaceInfo->OnPaint = TOnPaintEvent([&](TObject*, TzfCanvas*, const TzfRect&) { ++farPaints; });
    const auto areaOf = [](TzfVisualObject& AObject) {
        const TzfRect r = AObject.GetUpdateRect();
        return static_cast<double>(std::trunc(r.right) + 1 - std::trunc(r.left))
            * (std::trunc(r.bottom) + 1 - std::trunc(r.top));
    };
    const double allowed = areaOf(*main) + areaOf(*sub) + areaOf(*wizard->TextInstallSubActivity);
    barShadow->Made = textShadow->Made = 0;
    for (int f = 0; f < 40; ++f) {
        main->SetValue(static_cast<float>(10 + f * 2));
        sub->SetValue(static_cast<float>((10 + f * 7) % 100));
        if (f % 10 == 0)
            wizard->TextInstallSubActivity->SetText(f % 20 ? u"Installation of Demo Terracotta database"
                                                           : u"Copying the archive of: Demo Kitchen database");
        // The glow's ticks come through too.
        ProcessPendingMessages();
        UpdateWindow(scene);
    }
    ASSERT_FALSE(areas.empty());
    const double window = static_cast<double>(host->Width()) * host->Height();
    EXPECT_LE(*std::max_element(areas.begin(), areas.end()), allowed)
        << "the bars' and the status line's areas, of a window of " << window;
    EXPECT_LT(allowed, window / 4);
    EXPECT_EQ(farPaints, 0) << "paints of a text no frame's area reached";
    EXPECT_EQ(barShadow->Made, 0) << "shadows made of a bar whose indicator moved";
    EXPECT_EQ(textShadow->Made, 0) << "shadows made of a text that did not change";

    // Uncovered: copied, nothing painted.
    areas.clear();
    InvalidateRect(scene, nullptr, FALSE);
    UpdateWindow(scene);
    EXPECT_TRUE(areas.empty()) << "frames drawn for a window merely uncovered";

    // No message between the two pictures: the glow stands still.
    const std::vector<std::uint32_t> incremental = BufferPixels(*host, "wizard_page3_after_moving_frames.png");
    root->Repaint();
    UpdateWindow(scene);
    EXPECT_EQ(areas.size(), 1u);
    const std::vector<std::uint32_t> full = BufferPixels(*host, "wizard_page3_full_repaint.png");
    size_t differing = 0;
    for (size_t i = 0; i < full.size(); ++i) differing += incremental[i] != full[i];
    EXPECT_EQ(differing, 0u) << "pixels the frames left unlike a full repaint";
    EXPECT_EQ(barShadow->Made + textShadow->Made, 0);
    root->OnPaint = TOnPaintEvent();
    wizard->TextInstallDiskSpaceInfo->OnPaint = TOnPaintEvent();
    wizard->Hide();
}

// The install page drawn again with nothing changed, through the window's
// paint message, the whole page or a progress bar asking to be redrawn, or
// the window uncovered: once the first frames have made what the canvas
// keeps (fonts, layouts, outlines), a frame makes no heap allocation.
TEST_F(InstallerWindows, AnUnchangedFrameOfTheInstallPageAllocatesNothing)
{
    TFormMainDbInstall* wizard = WizardOnInstallPage();
    wizard->ProgressBarInstallMainProcess->SetValue(50);
    wizard->ProgressBarInstallSubProcess->SetValue(30);
    wizard->TextInstallSubActivity->SetText(u"Installation of Demo Terracotta database");
    const HWND scene = SceneWindow(wizard->zfSceneMainAndOnly);
    Settle(scene);
    const TzfRect bar = wizard->ProgressBarInstallSubProcess->GetUpdateRect();
    const RECT barArea{static_cast<LONG>(bar.left), static_cast<LONG>(bar.top), static_cast<LONG>(bar.right),
                       static_cast<LONG>(bar.bottom)};
    TzfVisualObject* page = wizard->zfSceneMainAndOnly->GetRoot()->GetVisual();
    const auto frame = [&](const RECT* AArea) {
        // Asked for through the scene, as an object asks: drawn again.
        if (AArea) wizard->ProgressBarInstallSubProcess->Repaint();
        else page->Repaint();
        UpdateWindow(scene);
        // Uncovered: copied from the buffer.
        InvalidateRect(scene, AArea, FALSE);
        UpdateWindow(scene);
    };
    for (int i = 0; i < 3; ++i) {
        frame(nullptr);
        frame(&barArea);
    }
    const std::uint64_t before = gAllocations;
    gCountAllocations = true;
    for (int i = 0; i < 20; ++i) frame(i % 2 ? &barArea : nullptr);
    gCountAllocations = false;
    EXPECT_EQ(gAllocations - before, 0u) << "heap allocations of 20 unchanged frames";
    wizard->Hide();
}

namespace {

// Every paint of the thread's windows, seen by the thread's message hooks
// before the window's procedure runs (posted by the queue or sent by
// UpdateWindow), with whether its update area covered the whole client
// area.
struct TPaintSeen {
    HWND Window;
    bool Whole;
    RECT Area;
};
std::vector<TPaintSeen>* gPaintsSeen = nullptr;

void NotePaint(HWND AWindow)
{
    RECT update{}, client{};
    if (!gPaintsSeen || !GetUpdateRect(AWindow, &update, FALSE) || !GetClientRect(AWindow, &client)) return;
    gPaintsSeen->push_back({AWindow,
                            update.left <= client.left && update.top <= client.top && update.right >= client.right
                                && update.bottom >= client.bottom,
                            update});
}

LRESULT CALLBACK PaintGetMessageHook(int ACode, WPARAM AWParam, LPARAM ALParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(ALParam);
    if (ACode == HC_ACTION && AWParam == PM_REMOVE && msg->message == WM_PAINT) NotePaint(msg->hwnd);
    return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
}

LRESULT CALLBACK PaintSentHook(int ACode, WPARAM AWParam, LPARAM ALParam)
{
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(ALParam);
    if (ACode == HC_ACTION && msg->message == WM_PAINT) NotePaint(msg->hwnd);
    return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
}

} // namespace

// Start-up draws the wizard's page once: the window shown is painted whole
// one time, and what follows while it settles (the forward button's focus
// look fading in) repaints only what changed.
TEST_F(InstallerWindows, StartUpPaintsTheWholeWindowOnce)
{
    std::vector<TPaintSeen> paints;
    gPaintsSeen = &paints;
    const HHOOK posted = SetWindowsHookExW(WH_GETMESSAGE, PaintGetMessageHook, nullptr, GetCurrentThreadId());
    const HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROC, PaintSentHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(posted && sent);
    auto* wizard = new TFormMainDbInstall(nullptr);
    // Not yet shown, the wizard waits for nothing: the search that follows
    // the first paint is not polled for (it fired every millisecond).
    int timers = 0;
    const DWORD hiddenUntil = GetTickCount() + 300;
    while (static_cast<LONG>(hiddenUntil - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER) ++timers;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    EXPECT_LE(timers, 10) << "timer messages while the wizard is hidden";
    EXPECT_FALSE(wizard->RadioButtonChoosePathMainOne->Visible()) << "no installation looked for while hidden";
    wizard->Show();
    EXPECT_FALSE(wizard->RadioButtonChoosePathMainOne->Visible()) << "no installation looked for before the first paint";
    // The program's loop for as long as the page's animations take, and
    // on until the installation is found behind the page: the search
    // starts after the first paint, and on a busy core it took longer than
    // the animations. A minute is far above what any machine takes; past
    // it, the checks below say what is missing.
    const DWORD start = GetTickCount();
    auto found = [&] { return wizard->RadioButtonChoosePathMainOne->Visible(); };
    while (GetTickCount() - start < 1500 || (!found() && GetTickCount() - start < 60000)) {
        ProcessPendingMessages();
        Sleep(5);
    }
    UnhookWindowsHookEx(posted);
    UnhookWindowsHookEx(sent);
    gPaintsSeen = nullptr;
    const HWND scene = SceneWindow(wizard->zfSceneMainAndOnly);
    int whole = 0, parts = 0;
    // What may change after the first frame is the forward button's focus
    // look fading in, and the nearly clear tab strip above the page (the
    // tabs' selection look); nothing of the page itself, nor anything on
    // a hidden page (a tree view binding its scroll bars' style within the
    // first frame would ask for their area at once).
    const TzfRect forward = wizard->ButtonMkay->GetAbsoluteRect();
    const TzfRect page = wizard->GroupBoxWelcome->GetAbsoluteRect();
    for (const TPaintSeen& p : paints) {
        if (p.Window != scene) continue;
        (p.Whole ? whole : parts) += 1;
        const TzfRect area = zfRect(p.Area.left, p.Area.top, p.Area.right, p.Area.bottom);
        const bool onForward = area.left >= forward.left - 4 && area.right <= forward.right + 4 &&
                               area.top >= forward.top - 4 && area.bottom <= forward.bottom + 4;
        const bool aboveThePage = area.bottom <= page.top;
        if (!p.Whole) { EXPECT_TRUE(onForward || aboveThePage) << "a partial frame of " << zfRectToString(area); }
    }
    std::printf("scene window paints at start-up: %d whole, %d partial\n", whole, parts);
    EXPECT_EQ(whole, 1);
    // Once the page is up, the installation is found behind it: the target
    // page offers it before the user goes there.
    EXPECT_EQ(wizard->ShownPage(), 0);
    EXPECT_TRUE(wizard->RadioButtonChoosePathMainOne->Visible());
    EXPECT_NE(wizard->RadioButtonChoosePathMainOne->GetText().find(Target), WideString::npos);
    wizard->Hide();
}

// Enter pressed before the first paint confirms nothing: the user has not
// seen the welcome page. Enter once it is drawn takes the user to a target
// page that offers the found installation (looked for after the first
// paint), chosen.
TEST_F(InstallerWindows, EnterBeforeTheFirstPaintConfirmsNothing)
{
    MakeMessageBox();
    auto* wizard = new TFormMainDbInstall(nullptr);
    wizard->Show();
    TzfScene* scene = wizard->zfSceneMainAndOnly;
    PostKey(scene, VK_RETURN);
    Settle(SceneWindow(scene));
    EXPECT_EQ(wizard->ShownPage(), 0) << "a page never drawn was confirmed";
    EXPECT_EQ(wizard->InputGate().DrawnPage(), 0);
    PostKey(scene, VK_RETURN);
    Settle(SceneWindow(scene));
    ASSERT_EQ(wizard->ShownPage(), 1);
    EXPECT_TRUE(wizard->RadioButtonChoosePathMainOne->Visible());
    EXPECT_TRUE(wizard->RadioButtonChoosePathMainOne->IsChecked());
    EXPECT_EQ(wizard->GetChosenTarget().Path, Target);
    EXPECT_TRUE(wizard->ButtonMkay->Enabled());
    wizard->Hide();
}
