// Dodbinstallishthings.h - TDoDbInstallThings, the installation engine: the
// catalogue of embedded databases, the targets offered to the user, the
// checks of an installation, the installation run and the exits.
//
// [SECTION] Message box and process exit
// [SECTION] TDoDbInstallThings
//
// One engine is made by the wizard window and kept until the process ends.
// Every operation runs on the GUI thread. The installation run reports the
// truth: a phase that could not do its whole work returns false, names what
// failed in the installation log, and Failed() stays true afterwards.
#pragma once

#include "installer/Dodbinstallishthings_dwx.h"
#include "installer/General_module.h"
#include "installer/Myfileop_class.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IProgressBar;
class IStatusText;

// ---------------------------------------------------------------- [SECTION] Message box and process exit

// The program's message box as the engine uses it; the wizard's message box
// form implements it.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Question picture, Yes and No buttons; sets Answer to 0 first; returns
    // when the box closes.
    virtual void ShowQuestion(WideStringView AMessage, WideStringView ACaption, bool AYesFocused) = 0;
    // Warning picture and an OK button; leaves Answer as it was.
    virtual void ShowWarning(WideStringView AMessage, WideStringView ACaption) = 0;
    // 1 after Yes.
    virtual std::uint8_t Answer() const = 0;
};

// The one message box of the program; none until the start-up routine has
// made it (after the wizard window).
extern IMessageBox* FormMessage;

// Process exit codes.
constexpr int kExitFinished = 0;
constexpr int kExitCancelled = 2;
constexpr int kExitFatal = 3;

// Ends the process with the code, without any clean-up of the program's
// objects. Tests replace the way out with a handler that must not return
// (it throws); the real one is the platform's process exit.
[[noreturn]] void EndProcess(int AExitCode);
extern std::function<void(int AExitCode)> EndProcessHandler;

// Shows a notice with the platform's message box (a warning with an OK
// button) when the program's own box does not exist yet. Tests replace it.
extern std::function<void(WideStringView AMessage, WideStringView ACaption)> PlatformNoticeHandler;

// A notice under the caption "Notice" (text 20): the program's message box
// when it exists, else the platform's, with the warning icon. Returns once
// the user has closed it.
void ShowNotice(WideStringView AMessage);

// ---------------------------------------------------------------- [SECTION] TDoDbInstallThings

using EDatabaseTypeVec = std::vector<EDatabaseType>;

// What the engine takes from its surroundings; tests replace parts of it.
struct TEngineEnvironment {
    // Module whose resources are the payload (HMODULE); nullptr: the program.
    void* ResourceModule = nullptr;
    // Where the 7-Zip library lives; "" means the system folder.
    WideString ArchiverFolder;
    // Where the family's run-time library goes; "" means the 32-bit system
    // folder (the system folder on 32-bit Windows).
    WideString RuntimeLibraryFolder;
    // The temporary folder the work folder goes into; "" means the system's.
    WideString TempFolder;
    // False: the engine is made without looking for the family's
    // installations, and the caller runs ClassifyInstallations before it
    // needs the targets (the wizard does once its first page is on the
    // screen, which shows none of them).
    bool FindInstallations = true;
};

class TDoDbInstallThings {
public:
    TDoDbInstallThings();
    explicit TDoDbInstallThings(const TEngineEnvironment& AEnvironment);
    ~TDoDbInstallThings();
    TDoDbInstallThings(const TDoDbInstallThings&) = delete;
    TDoDbInstallThings& operator=(const TDoDbInstallThings&) = delete;

    // -- the catalogue
    void LoadDatabaseMap();
    int GetDatabaseCount() const;
    TDatabaseEmbeddedVecAfterTypeMap GetDatabaseMap() const { return DatabaseMap; }
    EDatabaseTypeVec GetDatabaseTypes() const;
    bool IsAnyDatabaseFdb() const;
    // Puts the archiver libraries into the system folder when missing.
    [[nodiscard]] bool PrepareArchiverLibraries();

    // -- targets
    // False when the folder is missing or empty (outputs untouched); else
    // true, with whether every program file of the line is there and
    // whether all of them are at their required versions.
    bool CheckInstallation(WideStringView AFolder, EProductLine ALine, bool& AAllPresent, bool& AAllVersionsOk);
    void ClassifyInstallations();
    TCadAppInstalledVec GetOfferedTargets() const { return OfferedTargets; }
    bool GetProgramVersionText(WideStringView AFolder, EProductLine ALine, WideString& AText);
    TDatabaseAndTargetDatePairVec GetDatabasesInTarget(WideStringView AFolder);
    bool IsCadProgramRunning();

    // -- exits
    // Asks whether to leave. Yes ends the process with exit code 2; during
    // an installation run it asks the run to stop at its next safe point,
    // where the run removes what it half wrote and ends the process, and
    // returns false so the window stays until then. No returns false.
    bool ConfirmExit();
    // Shows the message (the message box when it exists, else the
    // platform's) and ends the process with exit code 3.
    [[noreturn]] void FatalNoticeAndExit(WideStringView AMessage);

    // -- the installation run (in this order, once)
    std::int64_t SumArchiveSizes() const;
    std::int64_t SumTargetSizes() const;
    WideString GetDatabaseDisplayName(const TDatabaseEmbedded& ADatabase) const;
    bool ExtractDatabaseArchives(IProgressBar* AMainBar, IProgressBar* ASubBar, IStatusText* AStatus);
    bool InstallDatabases(WideStringView ATargetFolder, IProgressBar* AMainBar, IProgressBar* ASubBar,
                          IStatusText* AStatus);
    void DowngradeDwxFiles(WideStringView ATargetFolder);
    // True once any phase of the run failed.
    bool Failed() const { return FFailed; }

    // The totals of the two phases' progress (bytes).
    static std::int64_t CopyPhaseTotal(std::int64_t AArchiveSizes);
    static std::int64_t InstallPhaseTotal(std::int64_t ATargetSizes);
    static std::int64_t InstallPhaseStart(std::int64_t AInstallTotal);

    // -- state
    TDatabaseEmbeddedVecAfterTypeMap DatabaseMap;
    TCadAppInstalled CommandLineTarget;
    TCadAppInstalledVec Group1Compatible;
    TCadAppInstalledVec Group2Compatible;
    TCadAppInstalledVec Group3Compatible;
    TCadAppInstalledVec Group1TooOld;
    TCadAppInstalledVec Group2TooOld;
    TCadAppInstalledVec OfferedTargets;
    std::int32_t DwxFilesConverted = 0;
    std::unique_ptr<MyFileOp> FileOp;

private:
    void Log(const WideString& ALine);
    void LetMessagesThrough();
    // After a confirmed cancel: removes the work folder and ends the process
    // with exit code 2. Does nothing otherwise.
    void StopIfCancelled();
    // Before the process ends: the work folder (the catalogue's copies of
    // the descriptions, the archive copies) goes, whatever way out is taken.
    void LeaveNoWorkFolder();
    // Deletes the work folder; false when it is still there.
    bool RemoveWorkFolder(const WideString& AFolder);

    bool FRunning = false;
    bool FCancelConfirmed = false;
    bool FFailed = false;
};

// "%s" in a translated text, filled by substitution (the text is never used
// as a format): the first "%s" becomes AValue.
WideString FillTextPlace(WideStringView AText, WideStringView AValue);
