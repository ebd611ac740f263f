// Maindbinstall_form.cpp - the wizard window.
//
// [SECTION] Construction
// [SECTION] Input
// [SECTION] Step machine
// [SECTION] Timers
// [SECTION] Target page
// [SECTION] Page texts

#include "app/Maindbinstall_form.h"

#include "app/Page_texts.h"
#include "framework/dialogs.h"
#include "framework/paths.h"
#include "framework/progress_views.h"
#include "framework/timer.h"
#include "framework/win.h"

#include <functional>
#include <utility>

TEngineEnvironment TFormMainDbInstall::EngineEnvironment;
bool TFormMainDbInstall::InputWitness = false;

// The engine reports to the two widget interfaces; these pass that on to
// the page's bar and text objects. A bar's value is held until the next
// message pass (Show, run by the pass's prelude, and at the step's end):
// the engine reports every piece it copies, a moved bar costs a layout and
// an invalidation, and between passes nothing is drawn anyway.
class TzfProgressBarView : public IProgressBar {
public:
    explicit TzfProgressBarView(TzfProgressBar* ABar) : FBar(ABar), FValue(ABar->Value()) {}
    void SetMin(float AValue) override
    {
        Show();
        FBar->SetMin(AValue);
        FValue = FBar->Value();
    }
    void SetMax(float AValue) override
    {
        Show();
        FBar->SetMax(AValue);
        FValue = FBar->Value();
    }
    void SetValue(float AValue) override
    {
        FValue = AValue;
        FHeld = true;
    }
    float Value() const override { return FHeld ? FValue : FBar->Value(); }
    float Max() const override { return FBar->Max(); }
    void Show()
    {
        if (!FHeld) return;
        FHeld = false;
        FBar->SetValue(FValue);
    }

private:
    TzfProgressBar* FBar;
    float FValue;
    bool FHeld = false;
};

class TzfTextView : public IStatusText {
public:
    explicit TzfTextView(TzfText* AText) : FText(AText) {}
    void SetText(WideStringView AText) override { FText->SetText(WideString(AText)); }
    WideString Text() const override { return FText->Text(); }

private:
    TzfText* FText;
};

static const char16_t* const kTextNormal = u"#FF000000";
static const char16_t* const kTextWarning = u"#FFC04040";
static const char16_t* const kTextGrey = u"#60000000";

static WideString Txt(std::int32_t AId) { return TextById(GeneralMod, AId); }

// The window property that leads the scene's window to the wizard.
static const wchar_t* const kWizardProp = L"DbInstallWizard";

// Posted to the scene's window when presses wait for a work that ended.
static UINT HandOnMessage()
{
    static const UINT message = RegisterWindowMessageW(L"DbInstallWizardHandOnPresses");
    return message;
}

static void SetTextColour(TzfText* AText, const char16_t* AColour) { AText->Fill()->SetColor(AColour); }

// ---------------------------------------------------------------- [SECTION] Construction

// The places of an object and its children, worked out now.
static void SettlePlaces(TzfObject* AObject)
{
    if (TzfVisualObject* visual = AObject->GetVisual()) visual->GetAbsoluteMatrix();
    for (int i = 0; i < AObject->GetChildrenCount(); ++i) SettlePlaces(AObject->GetChild(i));
}

TFormMainDbInstall::TFormMainDbInstall(TComponent* AOwner) : TFormMainDbInstallPublished(AOwner)
{
    InitInheritedComponent(*this);
    ManualTarget = TCadAppInstalled();
    // The welcome page shows none of the installations: they are looked
    // for once it is on the screen (FindTargets).
    TEngineEnvironment environment = EngineEnvironment;
    environment.FindInstallations = false;
    FEngine = new TDoDbInstallThings(environment);
    if (FEngine->GetDatabaseCount() < 1 || !FEngine->PrepareArchiverLibraries())
        FEngine->FatalNoticeAndExit(Txt(224));
    FMainBarView = std::make_unique<TzfProgressBarView>(ProgressBarInstallMainProcess);
    FSubBarView = std::make_unique<TzfProgressBarView>(ProgressBarInstallSubProcess);
    FActivityView = std::make_unique<TzfTextView>(TextInstallSubActivity);
    SetupWizardWidgets();
    FillTexts();
    // The controls' styles are bound now, with the texts in place, rather
    // than by the first frame's paint: a style bound within a frame lays its
    // control out again, which asks for a second whole frame right after
    // the first.
    // Then every object's place, which binding the styles moves. The
    // window does not exist yet and its first paint draws the whole scene,
    // so no object asks for its area to be drawn again on the way, which
    // would cost a look at every object's area, effects included.
    TzfScene* scene = zfSceneMainAndOnly;
    const bool hold = !scene->GetDisableUpdate();
    if (hold) scene->BeginUpdate();
    if (TzfObject* root = scene->GetRoot()) {
        if (TzfVisualObject* visual = root->GetVisual()) visual->ApplyResource();
        SettlePlaces(root);
    }
    if (hold) scene->EndUpdateWOInvalidate();
    // The target page's installations and drives are found right after the
    // first paint: a timer's message comes only once no window of the
    // thread has anything left to paint. It runs only while the wizard is
    // shown (SetVisible), and once: a hidden form has no paint to wait for.
    FTargetsTimer = new TTimer(this);
    FTargetsTimer->SetEnabled(false);
    FTargetsTimer->SetInterval(1);
    FTargetsTimer->SetOnTimer(TNotifyEvent([this](TObject*) { FindTargets(); }));
}

void TFormMainDbInstall::SetVisible(bool AValue)
{
    TFormMainDbInstallPublished::SetVisible(AValue);
    if (Visible()) GateSceneInput();
    if (FTargetsTimer) FTargetsTimer->SetEnabled(Visible() && !FTargetsFound);
}

// The engine stays: the process ends while it still works with it. The
// scene's window gets its own procedure back before the scene goes.
TFormMainDbInstall::~TFormMainDbInstall()
{
    const HWND wnd = static_cast<HWND>(FSceneWindow);
    if (wnd && IsWindow(wnd)) {
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, FSceneProc);
        RemovePropW(wnd, kWizardProp);
    }
}

// ---------------------------------------------------------------- [SECTION] Input

TFormMainDbInstall::TWork::TWork(TFormMainDbInstall& AForm) : FForm(AForm)
{
    FForm.FInput.BeginWork();
    FForm.Witness(kWitnessWorking, 1, false);
}

// Presses that waited are handed on from the message loop, not from inside
// whatever ended the work: the loop is where a press would have come.
TFormMainDbInstall::TWork::~TWork()
{
    const bool waiting = FForm.FInput.EndWork();
    if (!FForm.FInput.Working()) FForm.Witness(kWitnessWorking, 0, false);
    if (waiting && FForm.FSceneWindow) PostMessageW(static_cast<HWND>(FForm.FSceneWindow), HandOnMessage(), 0, 0);
}

void TFormMainDbInstall::Witness(const wchar_t* AName, std::intptr_t AValue, bool AAdd)
{
    if (!InputWitness || !HandleAllocated()) return;
    const HWND wnd = static_cast<HWND>(Handle());
    const auto before = reinterpret_cast<std::intptr_t>(GetPropW(wnd, AName));
    SetPropW(wnd, AName, reinterpret_cast<HANDLE>(AAdd ? before + AValue : AValue));
}

static LRESULT CALLBACK WizardSceneProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    auto* form = static_cast<TFormMainDbInstall*>(GetPropW(AWnd, kWizardProp));
    if (!form) return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
    return form->GateSceneMessage(AMsg, AWParam, ALParam);
}

void TFormMainDbInstall::GateSceneInput()
{
    if (FSceneWindow || !zfSceneMainAndOnly->HandleAllocated()) return;
    const HWND wnd = static_cast<HWND>(zfSceneMainAndOnly->Handle());
    SetPropW(wnd, kWizardProp, this);
    FSceneProc = SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WizardSceneProc));
    FSceneWindow = wnd;
}

std::intptr_t TFormMainDbInstall::PassToScene(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    return CallWindowProcW(reinterpret_cast<WNDPROC>(FSceneProc), static_cast<HWND>(FSceneWindow), AMsg, AWParam,
                           ALParam);
}

std::intptr_t TFormMainDbInstall::GateSceneMessage(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    if (AMsg == HandOnMessage()) {
        HandOnHeldPresses();
        return 0;
    }
    if (AMsg == WM_PAINT) {
        const std::intptr_t result = PassToScene(AMsg, AWParam, ALParam);
        // A frame drawn while the scene holds its updates shows the page
        // that was there before.
        if (!zfSceneMainAndOnly->GetDisableUpdate()) FInput.PageDrawn(ShownPage(), GetTickCount());
        return result;
    }
    // A press the window could not take when it came (the wizard disabled
    // by its folder dialog, its exit question or any other modal window) is
    // dropped here, as the scene would drop it, and never held: handed on
    // after the modal window, it would act on what the user chose there
    // without a page having shown it.
    if (!zfSceneWindowTakesInput(FSceneWindow, AMsg)) {
        Witness(kWitnessRefused, 1);
        Witness(kWitnessInput, 1);
        return 0;
    }
    const TInputKind kind = KindOfInput(AMsg, AWParam, ALParam);
    if (kind == TInputKind::Passive) return PassToScene(AMsg, AWParam, ALParam);
    THeldPress press;
    press.Message = AMsg;
    press.WParam = AWParam;
    press.LParam = ALParam;
    const bool working = FInput.Working();
    const TInputVerdict verdict =
        FInput.Arrive(kind, ShownPage(), static_cast<std::uint32_t>(GetMessageTime()), press);
    if (verdict == TInputVerdict::Hold) Witness(kWitnessHeld, 1);
    if (kind == TInputKind::WayOut && working) Witness(kWitnessWayOut, 1);
    const std::intptr_t result = verdict == TInputVerdict::Take ? PassToScene(AMsg, AWParam, ALParam) : 0;
    Witness(kWitnessInput, 1);
    return result;
}

TInputKind TFormMainDbInstall::KindOfInput(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    switch (AMsg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: {
        // The cancel button, or anything of its look, under the pointer.
        const float x = static_cast<short>(LOWORD(ALParam));
        const float y = static_cast<short>(HIWORD(ALParam));
        bool exit = false;
        for (TzfObject* at = zfSceneMainAndOnly->ObjectByPoint(x, y); at && !exit; at = at->Parent())
            exit = at == ButtonExit;
        FWayOutPressed = exit && ButtonExit->Visible() && ButtonExit->Enabled();
        return FWayOutPressed ? TInputKind::WayOut : TInputKind::Press;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        const bool exit = FWayOutPressed;
        FWayOutPressed = false;
        return exit ? TInputKind::WayOut : TInputKind::Press;
    }
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: {
        // Space or Enter on a focused cancel button is the way out by the
        // keyboard, as a click on it is by the mouse.
        const bool key = AMsg == WM_CHAR ? (AWParam == ' ' || AWParam == '\r')
                                         : (AWParam == VK_SPACE || AWParam == VK_RETURN);
        bool exit = false;
        if (key)
            for (TzfObject* at = zfSceneMainAndOnly->GetFocused(); at && !exit; at = at->Parent())
                exit = at == ButtonExit;
        return exit && ButtonExit->Visible() && ButtonExit->Enabled() ? TInputKind::WayOut : TInputKind::Press;
    }
    case WM_DEADCHAR:
    case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
    case WM_IME_STARTCOMPOSITION: case WM_IME_COMPOSITION: case WM_IME_CHAR:
        return TInputKind::Press;
    default:
        return TInputKind::Passive;
    }
}

void TFormMainDbInstall::HandOnHeldPresses()
{
    while (const std::optional<THeldPress> press = FInput.NextHeld(ShownPage()))
        PassToScene(press->Message, press->WParam, press->LParam);
}

// ---------------------------------------------------------------- [SECTION] Step machine

void TFormMainDbInstall::SetupWizardWidgets()
{
    CurrentStep = 0;
    WelcomeRows = {TextWelcomeDb01, TextWelcomeDb02, TextWelcomeDb03,
                   TextWelcomeDb04, TextWelcomeDb05, TextWelcomeDb06};
    OverwriteRows = {{TextVerifyPathDbname01, TextVerifyPathDbdates01},
                     {TextVerifyPathDbname02, TextVerifyPathDbdates02},
                     {TextVerifyPathDbname03, TextVerifyPathDbdates03},
                     {TextVerifyPathDbname04, TextVerifyPathDbdates04}};
    // The tabs are there to hold the pages, not to be seen: nearly clear and
    // two units high, so that the page fills almost the whole control.
    for (TzfTabItem* item : {TabItem01Welcome, TabItem02ChoosePath, TabItem03VerifyPath, TabItem04InstallDbs,
                             TabItem05Final}) {
        item->SetOpacity(0.01f);
        item->SetHeight(2);
    }
    std::int32_t first = 0;
    GoToStep(first);
}

std::int32_t TFormMainDbInstall::NextStep(std::int32_t AStep) { return AStep < 3 ? AStep + 1 : 4; }

// The tab control shows the chosen item's page and hides the others. The
// page's objects get their places on the screen at once: the tab control
// draws the page itself, and an object whose place is first worked out
// inside that frame asks for its area to be drawn again: a second frame of
// the page right after the first.
//
// A press in progress (a mouse button held on a control) belongs to the
// page it was made on: the forward button is the same object on every page,
// and its release would click it on a page the user has not seen. The page
// change lets go of it, as the window losing the mouse does, so that the
// release completes nothing, whenever and however it comes.
void TFormMainDbInstall::ShowPage(TzfTabItem* APage)
{
    const bool change = TabControlMain->ItemIndex() != APage->Index();
    TabControlMain->SetItemIndex(APage->Index());
    SettlePlaces(APage);
    if (change && FSceneWindow && zfSceneMainAndOnly->GetCaptured()) PassToScene(WM_CANCELMODE, 0, 0);
}

std::int32_t TFormMainDbInstall::ShownPage() const
{
    const TzfTabItem* shown = TabControlMain->TabItem(TabControlMain->ItemIndex());
    const TzfTabItem* pages[] = {TabItem01Welcome, TabItem02ChoosePath, TabItem03VerifyPath, TabItem04InstallDbs,
                                 TabItem05Final};
    for (std::int32_t i = 0; i < 5; ++i)
        if (pages[i] == shown) return i;
    return -1;
}

void TFormMainDbInstall::GoToStep(std::int32_t& AStep)
{
    // A step's actions let messages through (the search for the targets,
    // the look for databases already in the target, the installation):
    // presses wait until the step is entered, and then reach only the page
    // they were made on (Wizard_input.h).
    TWork work(*this);
    CurrentStep = AStep;
    switch (CurrentStep) {
    case 0:
        ButtonMkay->SetText(Txt(23) + u" >>");
        ButtonExit->SetText(Txt(22));
        TimerCheckRunningStuffTimer(this);
        TimerCheckRunningStuff->SetInterval(250);
        TimerCheckRunningStuff->SetEnabled(true);
        ShowPage(TabItem01Welcome);
        FocusForward();
        break;
    case 1:
        TimerCheckRunningStuff->SetEnabled(false);
        // Forward may come before the search that follows the first paint.
        FindTargets();
        RecheckFirstPathItem();
        FitTargetTexts();
        // The welcome page's check left Next enabled; Install is enabled
        // only for a target that can receive the databases.
        EnableForwardForTarget();
        ButtonMkay->SetText(Txt(226));
        ButtonExit->SetText(Txt(22));
        ShowPage(TabItem02ChoosePath);
        FocusForward();
        break;
    case 2: {
        ButtonChoosePathChooseManuallyBrowse->SetEnabled(false);
        if (PrepareVerifyPathPage()) {
            std::int32_t next = NextStep(CurrentStep);
            GoToStep(next);
            return;
        }
        ShowPage(TabItem03VerifyPath);
        ButtonMkay->SetText(Txt(226));
        ButtonExit->SetText(Txt(22));
        FocusForward();
        break;
    }
    case 3: {
        // The install page is put up by the step's first message pass,
        // which draws it, once the step has worked several times what a
        // whole frame costs: until a frame is drawn the window shows the
        // page it showed, so a short installation that lets no pass
        // through goes from there to the final page, without the cost of
        // laying out and filling a page nobody would see.
        bool pageUp = false;
        const auto putPageUp = [this, &pageUp] {
            if (!pageUp) {
                pageUp = true;
                TimerDiskSpaceInfoTimer(this);
                TimerDiskSpaceInfo->SetInterval(1000);
                TimerDiskSpaceInfo->SetOnTimer(
                    TNotifyEvent([this](TObject* ASender) { TimerDiskSpaceInfoTimer(ASender); }));
                TimerDiskSpaceInfo->SetEnabled(true);
                ShowPage(TabItem04InstallDbs);
                ButtonMkay->SetVisible(false);
                ButtonExit->SetText(Txt(22));
            }
            ShowHeldProgress();
        };
        BeginPacedWork();
        {
            // Ended also by a stop that leaves the step (the exit question).
            struct TPrelude {
                explicit TPrelude(std::function<void()> APrelude) { SetPacedPassPrelude(std::move(APrelude)); }
                ~TPrelude() { SetPacedPassPrelude(nullptr); }
            } prelude(putPageUp);
            FEngine->ExtractDatabaseArchives(FMainBarView.get(), FSubBarView.get(), FActivityView.get());
            FEngine->InstallDatabases(FConfirmedTarget.Path, FMainBarView.get(), FSubBarView.get(),
                                      FActivityView.get());
        }
        // The bars' last values are not handed to them: the final page
        // takes the install page's place before anything is drawn.
        TimerDiskSpaceInfo->SetEnabled(false);
        TimerDiskSpaceInfo->SetOnTimer(TNotifyEvent());
        FEngine->DowngradeDwxFiles(FConfirmedTarget.Path);
        std::int32_t next = NextStep(CurrentStep);
        GoToStep(next);
        break;
    }
    default:
        // A failed installation does not claim success anywhere on its
        // final page: the caption says it did not complete, the text that
        // some databases could not be installed, the picture shows a
        // failure instead of the check mark, the ribbon of a good
        // installation goes; and the process ends with the fatal-error code.
        if (FEngine->Failed()) {
            GroupBoxFinal->SetText(Txt(275));
            TextFinalMessage->SetText(Txt(273));
            ImageFinished->SetBitmap(ImageSpecimenFailed->Bitmap());
            Image2->SetVisible(false);
        }
        ShowPage(TabItem05Final);
        ButtonMkay->SetVisible(true);
        ButtonMkay->SetText(Txt(25));
        ButtonExit->SetVisible(false);
        FocusForward();
        break;
    }
}

// Each page starts with the forward button focused, as a wizard's Next:
// Enter goes on from there, wherever the user had tabbed on the page before
// (a button clicked or tabbed to keeps the focus, and Enter would press it).
// A page that holds its forward button starts with the focus nowhere, so
// that Enter does nothing: Browse or Exit, next along the tab order, would
// open the folder dialog or ask to leave.
void TFormMainDbInstall::FocusForward()
{
    if (ButtonMkay->Visible() && ButtonMkay->Enabled()) ButtonMkay->SetFocus();
    else zfSceneMainAndOnly->SetFocused(nullptr);
}

// A held forward button that had the focus leaves it nowhere rather than to
// the next tab stop, for the same reason.
void TFormMainDbInstall::SetForwardEnabled(bool AEnabled)
{
    if (!AEnabled && zfSceneMainAndOnly->GetFocused() == ButtonMkay) zfSceneMainAndOnly->SetFocused(nullptr);
    ButtonMkay->SetEnabled(AEnabled);
}

void TFormMainDbInstall::ShowHeldProgress()
{
    FMainBarView->Show();
    FSubBarView->Show();
}

void TFormMainDbInstall::ButtonMkayClick(TObject*)
{
    if (TabControlMain->TabItem(TabControlMain->ItemIndex()) == TabItem05Final) {
        Close();
        return;
    }
    std::int32_t next = NextStep(CurrentStep);
    GoToStep(next);
}

void TFormMainDbInstall::ButtonExitClick(TObject*) { Close(); }

void TFormMainDbInstall::FormCloseQuery(TObject*, bool& ACanClose)
{
    if (TabControlMain->TabItem(TabControlMain->ItemIndex()) == TabItem05Final)
        EndProcess(FEngine->Failed() ? kExitFatal : kExitFinished);
    ACanClose = FEngine->ConfirmExit();
}

void TFormMainDbInstall::FormActivate(TObject*) {}

// ---------------------------------------------------------------- [SECTION] Timers

void TFormMainDbInstall::TimerCheckRunningStuffTimer(TObject*)
{
    const bool running = FEngine->IsCadProgramRunning();
    // Every 250 ms: the foot's look is set only when the answer changed.
    if (!FRunningShown || *FRunningShown != running) {
        SetTextColour(TextWelcomeFoot02, running ? kTextWarning : kTextNormal);
        TextWelcomeFoot02->Font()->SetStyle(running ? TzfFontStyle::zfFontBold : TzfFontStyle::zfFontRegular);
        FRunningShown = running;
    }
    TzfScene* scene = zfSceneMainAndOnly;
    const bool wasHeld = !ButtonMkay->Enabled();
    SetForwardEnabled(!running);
    // While the page is held, Enter does nothing: the focus the disabled
    // forward button leaves goes nowhere, and so does the focus the window's
    // first activation gives Exit (where Enter would ask to leave), once the
    // window is up; a user may still tab to Exit. It comes back to the
    // forward button when the program ends.
    if (running && Visible() && !FHoldSeen) {
        FHoldSeen = true;
        if (scene->GetFocused() == ButtonExit) scene->SetFocused(nullptr);
    }
    if (!running) FHoldSeen = false;
    if (!running && wasHeld) FocusForward();
    Application->ProcessMessages();
}

void TFormMainDbInstall::TimerDiskSpaceInfoTimer(TObject*)
{
    const WideString drive = UpperCase(ExtractFileDrive(FConfirmedTarget.Path));
    const WideString megabytes = GeneralMod->SizeToMegabytesText(FEngine->FileOp->DriveFreeBytes(drive));
    const WideString format = Txt(125) + u" " + Txt(126);
    TextInstallDiskSpaceInfo->SetText(FillTextPlaces(format, {drive.substr(0, 1), megabytes}));
}

// ---------------------------------------------------------------- [SECTION] Target page

// The display name of an installation: the line's name and, but for the
// PRO lines, the version of its program ("" when unreadable, which leaves
// the blank).
static WideString InstallationDisplayName(TDoDbInstallThings& AEngine, const TCadAppInstalled& AApp)
{
    WideString name = GeneralMod->GetProductDisplayName(AApp);
    if (GeneralMod->IsNonProLine(AApp)) {
        WideString version;
        AEngine.GetProgramVersionText(AApp.Path, AApp.ProductLine, version);
        name += u" " + version;
    }
    return name;
}

void TFormMainDbInstall::FindTargets()
{
    if (FTargetsFound) return;
    // The look into each installation's folder lets messages through: a
    // press on the welcome page waits for the target page to be filled.
    TWork work(*this);
    GateSceneInput();
    FTargetsFound = true;
    if (FTargetsTimer) FTargetsTimer->SetEnabled(false);
    FEngine->ClassifyInstallations();
    UsableDrives.clear();
    for (const TLogicalDriveFound& drive : FEngine->FileOp->ScanTargetDrives())
        UsableDrives[UpperCase(drive.Drive.substr(0, 1))] = drive;
    // Filled behind the welcome page, which nothing of it changes: no
    // frame is asked for (the target page is drawn whole when it is shown).
    TzfScene* scene = zfSceneMainAndOnly;
    const bool behind = ShownPage() != 1 && !scene->GetDisableUpdate();
    if (behind) scene->BeginUpdate();
    try {
        FillTargetChoice();
    } catch (...) {
        if (behind) scene->EndUpdateForRepaint();
        throw;
    }
    if (behind) scene->EndUpdateForRepaint();
}

void TFormMainDbInstall::FillTargetChoice()
{
    const TCadAppInstalledVec targets = FEngine->GetOfferedTargets();
    RadioButtonChoosePathMainOne->SetVisible(!targets.empty());
    if (!targets.empty())
        RadioButtonChoosePathMainOne->SetText(
            FillTextPlaces(Txt(227), {InstallationDisplayName(*FEngine, targets[0]), targets[0].Path}));
    const bool further = targets.size() >= 2;
    RadioButtonChoosePathRemainingOnes->SetVisible(further);
    TreeViewPaths->SetVisible(further);
    if (further) {
        RadioButtonChoosePathRemainingOnes->SetText(Txt(228));
        for (size_t i = 1; i < targets.size(); ++i) {
            auto* item = new TzfTreeViewItem(TreeViewPaths);
            item->SetText(FillTextPlaces(Txt(229), {InstallationDisplayName(*FEngine, targets[i]), targets[i].Path}));
            item->SetIsChecked(i == 1);
            TreeViewPaths->BeginUpdate();
            TreeViewPaths->AddObject(item);
            TreeViewPaths->EndUpdate();
            TreeTargets[item] = targets[i];
        }
    }

    RadioButtonChoosePathChooseManually->SetText(Txt(230));
    TextChoosePathChooseManuallyWarning->SetText(Txt(FEngine->IsAnyDatabaseFdb() ? 232 : 231));
    FManualPath.clear();
    TextChoosePathChooseManuallyPath->SetText(Txt(235));
    TextChoosePathChooseManuallyWarning->SetVisible(false);
    ManualTarget = TCadAppInstalled();
    TzfRadioButton* start = RadioButtonChoosePathMainOne->Visible() ? RadioButtonChoosePathMainOne
                                                                   : RadioButtonChoosePathChooseManually;
    start->SetIsChecked(true);
    RadioButtonChoosePathChange(start);
}

void TFormMainDbInstall::RadioButtonChoosePathChange(TObject* ASender)
{
    auto* radio = dynamic_cast<TzfRadioButton*>(ASender);
    if (!radio || !radio->IsChecked()) return;
    const bool warning = TextChoosePathChooseManuallyWarning->Visible();
    if (radio == RadioButtonChoosePathMainOne || radio == RadioButtonChoosePathRemainingOnes) {
        if (radio == RadioButtonChoosePathRemainingOnes) TreeViewPaths->SetEnabled(true);
        else if (TreeViewPaths->Visible()) TreeViewPaths->SetEnabled(false);
        SetTextColour(TextChoosePathChooseManuallyPath, kTextGrey);
        ButtonChoosePathChooseManuallyBrowse->SetEnabled(false);
        if (warning) SetTextColour(TextChoosePathChooseManuallyWarning, kTextGrey);
        EnableForwardForTarget();
    } else if (radio == RadioButtonChoosePathChooseManually) {
        if (TreeViewPaths->Visible()) TreeViewPaths->SetEnabled(false);
        SetTextColour(TextChoosePathChooseManuallyPath, kTextNormal);
        ButtonChoosePathChooseManuallyBrowse->SetEnabled(true);
        // Install waits for a folder: nothing is installed to nowhere.
        EnableForwardForTarget();
        if (FManualPath.empty() && RadioButtonChoosePathMainOne->Visible())
            ButtonChoosePathChooseManuallyBrowseClick(ButtonChoosePathChooseManuallyBrowse);
        if (TextChoosePathChooseManuallyWarning->Visible())
            SetTextColour(TextChoosePathChooseManuallyWarning, kTextWarning);
    }
}

bool TFormMainDbInstall::ManualFolderUsable() const
{
    return UsableDrives.count(DriveKeyOfPath(FManualPath)) > 0;
}

void TFormMainDbInstall::EnableForwardForTarget()
{
    // Before the target page the forward button is the welcome page's Next,
    // which the check for the running CAD program decides.
    if (CurrentStep != 1) return;
    SetForwardEnabled(!RadioButtonChoosePathChooseManually->IsChecked() || ManualFolderUsable());
}

TzfTreeViewItem* TFormMainDbInstall::FirstCheckedPathItem(TzfTreeView* ATree)
{
    for (int i = 0; i < ATree->GetCount(); ++i)
        if (TzfTreeViewItem* item = ATree->ItemByIndex(i); item && item->IsChecked()) return item;
    return nullptr;
}

void TFormMainDbInstall::CheckSinglePathItem(TzfTreeViewItem* AItem)
{
    TzfTreeView* tree = TreeViewPaths;
    tree->BeginUpdate();
    TzfTreeViewItem* item = AItem;
    for (int i = 0; i < tree->GetCount() && !item; ++i)
        if (tree->ItemByIndex(i)->IsSelected()) item = tree->ItemByIndex(i);
    if (!item && tree->GetCount() > 0) item = tree->ItemByIndex(0);
    if (item) {
        for (int i = 0; i < tree->GetCount(); ++i) tree->ItemByIndex(i)->SetIsChecked(tree->ItemByIndex(i) == item);
        tree->SetSelected(item);
    }
    tree->EndUpdate();
}

// Runs AAction with the event detached, so that the checks it changes do
// not come back into it; the event is attached again on every way out.
static void WithEventDetached(TNotifyEvent& AEvent, const std::function<void()>& AAction)
{
    struct TReattach {
        TNotifyEvent& Event;
        TNotifyEvent Saved;
        ~TReattach() { Event = std::move(Saved); }
    } reattach{AEvent, std::move(AEvent)};
    AEvent = TNotifyEvent();
    AAction();
}

void TFormMainDbInstall::TreeViewPathsClick(TObject* ASender)
{
    WithEventDetached(TreeViewPaths->OnClick,
                      [&] { CheckSinglePathItem(dynamic_cast<TzfTreeViewItem*>(ASender)); });
}

void TFormMainDbInstall::TreeViewPathsChangeCheck(TObject* ASender)
{
    WithEventDetached(TreeViewPaths->OnChangeCheck,
                      [&] { CheckSinglePathItem(dynamic_cast<TzfTreeViewItem*>(ASender)); });
}

void TFormMainDbInstall::RecheckFirstPathItem()
{
    const bool enabled = TreeViewPaths->Enabled();
    TreeViewPaths->SetEnabled(true);
    TreeViewPaths->BeginUpdate();
    if (TreeViewPaths->GetCount() > 0) {
        // Set, cleared and set again: a check box that is already there
        // reports the changes, and the tree's handler then leaves this item
        // the only checked and the selected one.
        TzfTreeViewItem* first = TreeViewPaths->ItemByIndex(0);
        first->SetIsChecked(true);
        first->SetIsChecked(false);
        first->SetIsChecked(true);
    }
    TreeViewPaths->EndUpdate();
    TreeViewPaths->SetEnabled(enabled);
}

// The folder the browser starts in: the path text's nearest existing
// folder, or none.
static WideString BrowseStartFolder(const WideString& APathText)
{
    WideString folder = IncludeTrailingPathDelimiter(APathText);
    while (!ExtractFileName(ExcludeTrailingPathDelimiter(folder)).empty() && !DirectoryExists(folder)) {
        const WideString parent = IncludeTrailingPathDelimiter(ExtractFilePath(ExcludeTrailingPathDelimiter(folder)));
        if (parent == folder) break;
        folder = parent;
    }
    return DirectoryExists(folder) ? folder : WideString();
}

void TFormMainDbInstall::ButtonChoosePathChooseManuallyBrowseClick(TObject*)
{
    // The dialog is not the wizard's child, and the check of the folder
    // lets messages through: the page's presses wait for the verdict, and
    // then go to the page that shows it.
    TWork work(*this);
    WideString folder = BrowseStartFolder(FManualPath);
    const WideString prompt = Txt(FEngine->GetDatabaseCount() < 2 ? 233 : 234);
    Witness(kWitnessInDialog, 1, false);
    const bool chosen =
        SelectDirectory(prompt, WideString(), folder,
                        std::uint8_t(TSelectDirExtOpt::sdNewFolder) | std::uint8_t(TSelectDirExtOpt::sdNewUI), nullptr);
    Witness(kWitnessInDialog, 0, false);
    // A cancelled dialog chose nothing: the page stays as it was, its
    // folder, warning and Install button included.
    if (!chosen) return;
    // The folder shows together with its verdict: the checks of the
    // product lines let messages through, and a page painted half way
    // would show the folder with the old warning and Install button.
    FManualPath = IncludeTrailingPathDelimiter(folder);
    const bool wasHeld = !ButtonMkay->Enabled();
    ValidateManualPath();
    ShowManualPath();
    // A folder that lets Install go on ends the page's hold, as the end of
    // the CAD program does on the welcome page: Install takes the focus
    // from Browse, and Enter goes on instead of opening the dialog again.
    if (wasHeld && ButtonMkay->Enabled()) FocusForward();
}

void TFormMainDbInstall::ValidateManualPath()
{
    const WideString path = FManualPath;
    const TManualFolderVerdict verdict =
        JudgeManualFolder(path, UsableDrives, FEngine->IsAnyDatabaseFdb(),
                          [&](EProductLine ALine, bool& AAllPresent, bool& AAllVersionsOk) {
                              return FEngine->CheckInstallation(path, ALine, AAllPresent, AAllVersionsOk);
                          });
    if (verdict.Matched) ManualTarget = verdict.Target;
    SetForwardEnabled(verdict.ForwardEnabled);
    TextChoosePathChooseManuallyWarning->SetVisible(verdict.WarningVisible);
}

TTargetPageState TFormMainDbInstall::TargetPageState() const
{
    TTargetPageState state;
    state.MainVisible = RadioButtonChoosePathMainOne->Visible();
    state.MainChecked = RadioButtonChoosePathMainOne->IsChecked();
    state.RemainingVisible = RadioButtonChoosePathRemainingOnes->Visible();
    state.RemainingChecked = RadioButtonChoosePathRemainingOnes->IsChecked();
    state.ManualVisible = RadioButtonChoosePathChooseManually->Visible();
    state.ManualChecked = RadioButtonChoosePathChooseManually->IsChecked();
    state.WarningVisible = TextChoosePathChooseManuallyWarning->Visible();
    state.PathText = FManualPath;
    return state;
}

// Whether texts fit a width in a font, measured as the scene's canvas draws
// them: laid out near in a box of that width, the glyphs' box (which starts
// a small margin in) ends inside it. Before the window has its canvas
// nothing can be measured, and every text is left whole.
static TTextFits FitsWidth(TzfScene* AScene, TzfFont* AFont, float AWidth)
{
    TzfCanvas* canvas = AScene->GetCanvas();
    if (!canvas || !(AWidth > 0)) return [](const WideString&) { return true; };
    return [canvas, AFont, AWidth](const WideString& AText) {
        canvas->Font()->Assign(AFont);
        TzfRect box = zfRect(0, 0, AWidth, 20);
        canvas->MeasureText(box, box, AText, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
        return box.right <= AWidth;
    };
}

// The width a radio button's caption has: its style's text part, or, while
// the style is not applied yet, the button less the style's circle (15) and
// the gap after it (5).
static float CaptionWidth(TzfRadioButton* AButton)
{
    TzfText* part = AButton->TextPart();
    return part && part->Width() > 0 ? part->Width() : AButton->Width() - 20;
}

void TFormMainDbInstall::ShowManualPath()
{
    if (FManualPath.empty()) {
        TextChoosePathChooseManuallyPath->SetText(Txt(235));
        return;
    }
    TzfText* text = TextChoosePathChooseManuallyPath;
    text->SetText(ShortenPathInMiddle(FManualPath, FitsWidth(zfSceneMainAndOnly, text->Font(), text->Width())));
}

void TFormMainDbInstall::FitTargetTexts()
{
    const TCadAppInstalledVec targets = FEngine->GetOfferedTargets();
    if (!targets.empty()) {
        TzfRadioButton* main = RadioButtonChoosePathMainOne;
        const WideString name = InstallationDisplayName(*FEngine, targets[0]);
        const TTextFits fits = FitsWidth(zfSceneMainAndOnly, main->Font(), CaptionWidth(main));
        const WideString path = ShortenPathInMiddle(targets[0].Path, [&](const WideString& APath) {
            return fits(FillTextPlaces(Txt(227), {name, APath}));
        });
        main->SetText(FillTextPlaces(Txt(227), {name, path}));
    }
    ShowManualPath();
}

TCadAppInstalled TFormMainDbInstall::GetChosenTarget()
{
    TzfTreeViewItem* checked = FirstCheckedPathItem(TreeViewPaths);
    const auto found = TreeTargets.find(checked);
    return ChooseTarget(TargetPageState(), FEngine->GetOfferedTargets(),
                        found == TreeTargets.end() ? nullptr : &found->second, ManualTarget);
}

// ---------------------------------------------------------------- [SECTION] Page texts

static void ShowRow(TzfText* AText, const TTextRow& ARow)
{
    AText->SetText(ARow.Text);
    AText->SetVisible(ARow.Visible);
}

void TFormMainDbInstall::FillTexts()
{
    const TTextLookup texts = [](std::int32_t AId) { return Txt(AId); };
    const bool single = FEngine->GetDatabaseCount() < 2;
    const WideString title = Txt(single ? 207 : 208);
    TextWindowTitle->SetText(title);
    Application->SetTitle(title);
    SetCaption(title);
    GroupBoxWelcome->SetText(Txt(243));
    const TWelcomeTexts welcome = MakeWelcomeTexts(texts, FEngine->GetDatabaseMap());
    TextWelcomeHead->SetText(welcome.Head);
    for (size_t i = 0; i < WelcomeRows.size(); ++i) ShowRow(WelcomeRows[i], welcome.Rows[i]);
    TextWelcomeFoot01->SetText(welcome.Foot01);
    TextWelcomeFoot02->SetText(Txt(223));
    GroupBoxChoosePath->SetText(Txt(59));
    ButtonChoosePathChooseManuallyBrowse->SetText(Txt(74));
    // Until the installations are found the target page offers none.
    RadioButtonChoosePathMainOne->SetVisible(false);
    RadioButtonChoosePathRemainingOnes->SetVisible(false);
    TreeViewPaths->SetVisible(false);
    GroupBoxVerifyPath->SetText(Txt(236));
    GroupBoxInstallDbs->SetText(title);
    TextInstallMainActivity->SetText(Txt(246));
    GroupBoxFinal->SetText(Txt(single ? 248 : 245));
    TextFinalMessage->SetText(Txt(77));
}

bool TFormMainDbInstall::PrepareVerifyPathPage()
{
    const TTextLookup texts = [](std::int32_t AId) { return Txt(AId); };
    // Taken once: what this page lists is where the installation goes,
    // whatever the target page's controls say afterwards.
    FConfirmedTarget = GetChosenTarget();
    const TOverwriteTexts page = MakeOverwriteTexts(texts, FEngine->GetDatabasesInTarget(FConfirmedTarget.Path));
    TextVerifyPathHeader->SetText(page.Header);
    TextVerifyPathFoota->SetText(page.Foot);
    for (size_t i = 0; i < OverwriteRows.size(); ++i) {
        ShowRow(OverwriteRows[i].first, page.Names[i]);
        ShowRow(OverwriteRows[i].second, page.Dates[i]);
    }
    return page.NothingToOverwrite;
}

void RegisterMainDbInstallForm(TClassRegistry& ARegistry)
{
    RegisterFormMainDbInstallClass<TFormMainDbInstall>(ARegistry);
}
