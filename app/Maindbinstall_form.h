// Maindbinstall_form.h - TFormMainDbInstall, the installer's main window: a
// borderless window whose client area is one scene showing the five-page
// wizard (welcome, target, overwrite confirmation, installation, final).
//
// The window creates the engine, checks at once that the installer can
// work at all, fills every text from the text table, lets the user choose
// the target and runs the whole installation on its fourth page. The steps
// run forward only. Every way out ends the process with an exit code: 0
// from the final page after a good installation, 3 after one that failed,
// 2 after a confirmed cancel.
#pragma once

#include "app/Forms_published.h"
#include "app/Target_choice.h"
#include "app/Wizard_input.h"
#include "installer/Dodbinstallishthings.h"

#include <optional>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class TzfProgressBarView;
class TzfTextView;

class TFormMainDbInstall : public TFormMainDbInstallPublished {
public:
    // Reads TFORMMAINDBINSTALL and makes the engine; an installer without
    // a database, or one that cannot put its libraries in place, ends here
    // with the fatal notice (exit code 3).
    explicit TFormMainDbInstall(TComponent* AOwner);
    ~TFormMainDbInstall() override;

    // Where the engine takes its payload and folders from; tests set it
    // before the window is made.
    static TEngineEnvironment EngineEnvironment;

    // -- step machine
    void SetupWizardWidgets();
    // 0 gives 1, 1 gives 2, 2 gives 3, 3 and 4 give 4.
    static std::int32_t NextStep(std::int32_t AStep);
    void GoToStep(std::int32_t& AStep);
    void FocusForward();
    // The welcome page was seen held by a running CAD program.
    bool FHoldSeen = false;
    // The running-program check's answer the welcome page shows.
    std::optional<bool> FRunningShown;
    std::int32_t CurrentStep = 0;
    // The page shown now (0 to 4), as the page control selects it.
    std::int32_t ShownPage() const;

    // -- the target page
    // Looks for the installations and the usable drives and fills the
    // target page with them, once (after the first paint, or when the user
    // goes forward before that).
    void FindTargets();
    void FillTargetChoice();
    // The first item, in index order, whose check state is set; null when
    // none is.
    static TzfTreeViewItem* FirstCheckedPathItem(TzfTreeView* ATree);
    // Leaves AItem (null: the selected item, or else item 0) the only
    // checked and the selected item.
    void CheckSinglePathItem(TzfTreeViewItem* AItem);
    void RecheckFirstPathItem();
    TCadAppInstalled GetChosenTarget();
    // The target the confirmation page was prepared for, taken from the
    // target page once, when step 2 is entered; the installation, its
    // free-space display and the DWX pass go there.
    const TCadAppInstalled& ConfirmedTarget() const { return FConfirmedTarget; }

    // -- page texts
    void FillTexts();
    // True when the chosen target holds none of the databases.
    bool PrepareVerifyPathPage();

    // Shown, the wizard looks for the installations once its first paint
    // is done; hidden, it waits for nothing.
    void SetVisible(bool AValue) override;

    // -- published handlers
    void FormActivate(TObject* ASender) override;
    void FormCloseQuery(TObject* ASender, bool& ACanClose) override;
    void ButtonMkayClick(TObject* ASender) override;
    void ButtonExitClick(TObject* ASender) override;
    void TimerCheckRunningStuffTimer(TObject* ASender) override;
    void TimerDiskSpaceInfoTimer(TObject* ASender) override;
    void RadioButtonChoosePathChange(TObject* ASender) override;
    void TreeViewPathsClick(TObject* ASender) override;
    void TreeViewPathsChangeCheck(TObject* ASender) override;
    void ButtonChoosePathChooseManuallyBrowseClick(TObject* ASender) override;

    TDoDbInstallThings& Engine() { return *FEngine; }

    // The rule the scene's input goes through (Wizard_input.h).
    const TWizardInputGate& InputGate() const { return FInput; }
    // A test build has the wizard show on its window, as properties a
    // driving program reads: how many presses and releases it has done
    // with, how many of them waited for a work, were the way out taken
    // during one, or came when the window could not take them, and whether
    // a work runs now and whether the folder dialog has not returned yet
    // (1, else 0). Set before the window is made.
    static bool InputWitness;
    static constexpr const wchar_t* kWitnessInput = L"DbInstallInputHandled";
    static constexpr const wchar_t* kWitnessHeld = L"DbInstallHeldInWork";
    static constexpr const wchar_t* kWitnessWayOut = L"DbInstallWayOutInWork";
    static constexpr const wchar_t* kWitnessRefused = L"DbInstallRefusedPresses";
    static constexpr const wchar_t* kWitnessWorking = L"DbInstallWorking";
    static constexpr const wchar_t* kWitnessInDialog = L"DbInstallInFolderDialog";
    // A message of the scene's window, before the scene sees it: presses
    // go through the rule, frames tell it which page was drawn.
    std::intptr_t GateSceneMessage(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam);

    std::vector<TzfText*> WelcomeRows;
    std::vector<std::pair<TzfText*, TzfText*>> OverwriteRows;
    std::map<TzfTreeViewItem*, TCadAppInstalled> TreeTargets;
    TCadAppInstalled ManualTarget;
    std::map<WideString, TLogicalDriveFound> UsableDrives;

    // The folder chosen by hand, with a trailing delimiter; empty while the
    // page shows the placeholder. The page shows it shortened when it is
    // too long for its place.
    const WideString& ManualPath() const { return FManualPath; }

private:
    // The wizard's own work that lets messages through, for as long as the
    // object lives: presses wait meanwhile (Wizard_input.h).
    class TWork {
    public:
        explicit TWork(TFormMainDbInstall& AForm);
        ~TWork();
        TWork(const TWork&) = delete;
        TWork& operator=(const TWork&) = delete;

    private:
        TFormMainDbInstall& FForm;
    };
    friend class TWork;
    // The scene's window hands its messages to GateSceneMessage first,
    // from the time it exists.
    void GateSceneInput();
    TInputKind KindOfInput(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam);
    // Adds AValue to the witness property AName, or sets it to AValue
    // (test builds only).
    void Witness(const wchar_t* AName, std::intptr_t AValue, bool AAdd = true);
    void HandOnHeldPresses();
    std::intptr_t PassToScene(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam);

    void ShowPage(TzfTabItem* APage);
    void SetForwardEnabled(bool AEnabled);
    void ValidateManualPath();
    // Whether the folder chosen by hand lies on a drive fit to receive the
    // databases.
    bool ManualFolderUsable() const;
    // On the target page, Install is enabled for a found installation, and
    // for a folder chosen by hand once one on a usable drive is chosen.
    void EnableForwardForTarget();
    // The paths on the target page, shortened in their middle where they
    // are too wide for their places, measured in the texts' fonts.
    void FitTargetTexts();
    void ShowManualPath();
    // The bars' values the engine reported since the last message pass.
    void ShowHeldProgress();
    TTargetPageState TargetPageState() const;

    WideString FManualPath;
    TCadAppInstalled FConfirmedTarget;
    TWizardInputGate FInput;
    void* FSceneWindow = nullptr;
    std::intptr_t FSceneProc = 0; // the scene window's own procedure
    // A mouse button went down on the cancel button: its release is the
    // way out too.
    bool FWayOutPressed = false;
    // Runs FindTargets after the first paint; owned by the form.
    TTimer* FTargetsTimer = nullptr;
    bool FTargetsFound = false;
    // Owned and never freed: the engine lives until the process ends.
    TDoDbInstallThings* FEngine = nullptr;
    std::unique_ptr<TzfProgressBarView> FMainBarView;
    std::unique_ptr<TzfProgressBarView> FSubBarView;
    std::unique_ptr<TzfTextView> FActivityView;
};

void RegisterMainDbInstallForm(TClassRegistry& ARegistry);
