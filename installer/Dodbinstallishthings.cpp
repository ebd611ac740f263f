// Dodbinstallishthings.cpp - the engine: catalogue, targets, checks, exits.
//
// [SECTION] Construction and the catalogue
// [SECTION] Targets
// [SECTION] Exits

#include "installer/Dodbinstallishthings.h"

#include "framework/paths.h"
#include "framework/win.h"

// Builds the installer's picture of what it carries and where that can go, and holds the ways out
// of the process. The constructor sets up the file helper, reads the embedded databases into
// DatabaseMap through it and then, unless told to wait, sorts the installations it finds into
// groups and merges them into OfferedTargets. That sorting reads DatabaseMap, so the catalogue has
// to be loaded first. The exits share one order: talk to the user, remove the work folder, end the
// process.
IMessageBox* FormMessage = nullptr;
std::function<void(int)> EndProcessHandler;
std::function<void(WideStringView, WideStringView)> PlatformNoticeHandler;

void EndProcess(int AExitCode)
{
    if (EndProcessHandler) EndProcessHandler(AExitCode);
    ExitProcess(static_cast<UINT>(AExitCode));
}

// Replaces the first "%s" only, and the inserted value is not searched again: "Copy %s to %s" with
// "A" gives "Copy A to %s". A text without the mark comes back unchanged.
WideString FillTextPlace(WideStringView AText, WideStringView AValue)
{
    WideString text(AText);
    const size_t at = text.find(u"%s");
    if (at != WideString::npos) text.replace(at, 2, AValue);
    return text;
}

// ---------------------------------------------------------------- [SECTION] Construction and the catalogue

TDoDbInstallThings::TDoDbInstallThings() : TDoDbInstallThings(TEngineEnvironment()) {}

TDoDbInstallThings::TDoDbInstallThings(const TEngineEnvironment& AEnvironment)
{
    FileOp = std::make_unique<MyFileOp>(true);
    FileOp->ResourceModule = AEnvironment.ResourceModule;
    // An empty folder setting is skipped rather than assigned, so the helper keeps the folder it
    // chose for itself.
    if (!AEnvironment.ArchiverFolder.empty()) FileOp->ArchiverFolder = AEnvironment.ArchiverFolder;
    if (!AEnvironment.RuntimeLibraryFolder.empty()) FileOp->RuntimeLibraryFolder = AEnvironment.RuntimeLibraryFolder;
    if (!AEnvironment.TempFolder.empty()) FileOp->Shell->TempPath = IncludeTrailingPathDelimiter(AEnvironment.TempFolder);
    // Needs FileOp, and must come before ClassifyInstallations, which drops targets according to
    // the database types found here.
    LoadDatabaseMap();
    if (AEnvironment.FindInstallations) ClassifyInstallations();
}

TDoDbInstallThings::~TDoDbInstallThings() = default;

void TDoDbInstallThings::LoadDatabaseMap()
{
    DatabaseMap = FileOp->BuildDatabaseTypeMap();
}

// Counts databases, not types: one type with two databases and another with three give 5.
int TDoDbInstallThings::GetDatabaseCount() const
{
    int count = 0;
    for (const auto& [type, databases] : DatabaseMap) count += static_cast<int>(databases.size());
    return count;
}

EDatabaseTypeVec TDoDbInstallThings::GetDatabaseTypes() const
{
    EDatabaseTypeVec types;
    // A type whose list is empty is left out, so callers can rely on each returned type having at
    // least one database.
    for (const auto& [type, databases] : DatabaseMap)
        if (!databases.empty()) types.push_back(type);
    return types;
}

bool TDoDbInstallThings::IsAnyDatabaseFdb() const
{
    for (const auto& [type, databases] : DatabaseMap)
        for (const auto& db : databases)
            if (db.FormatFdb) return true;
    return false;
}

bool TDoDbInstallThings::PrepareArchiverLibraries()
{
    return FileOp->PrepareArchiverLibraries();
}

// ---------------------------------------------------------------- [SECTION] Targets

bool TDoDbInstallThings::CheckInstallation(WideStringView AFolder, EProductLine ALine, bool& AAllPresent,
                                           bool& AAllVersionsOk)
{
    const WideString folder = IncludeTrailingPathDelimiter(AFolder);
    if (FileOp->IsFolderEmpty(folder)) return false;
    bool allPresent = true;
    bool allVersionsOk = true;
    for (const TProgramFileForCheckup& file : GeneralMod->GetProgramFilesToCheck(ALine)) {
        // One missing file settles the answer, so the remaining files are not looked up.
        if (!allPresent) break;
        const WideString path = folder + file.FileName;
        TVersionMajorMinor version;
        // A name missing from a folder of many names is looked for through
        // the whole folder.
        FileOp->LookAside([&] {
            allPresent = allPresent && FileExists(path);
            FileOp->Shell->GetFileVersionMajorMinor(path, version);
        });
        // The minor number counts only when the majors are equal: with 2.5 required, 3.0 and 2.5
        // pass and 2.4 fails. A missing file makes this flag false too, so callers must look at
        // AAllPresent first to tell "incomplete" from "too old".
        allVersionsOk = allVersionsOk && allPresent
                        && (version.Major > file.RequiredMajor
                            || (version.Major == file.RequiredMajor && version.Minor >= file.RequiredMinor));
    }
    AAllPresent = allPresent;
    AAllVersionsOk = allVersionsOk;
    return true;
}

// Folders compare lower-cased, trimmed and with a trailing backslash.
static WideString NormalFolder(WideStringView AFolder)
{
    return IncludeTrailingPathDelimiter(LowerCase(Trim(AFolder)));
}

// Rebuilds every target list from nothing, so it can be run again. The steps are: accept the
// command-line folder, sort the found installations, drop those the embedded databases rule out,
// then merge the rest in the group order.
void TDoDbInstallThings::ClassifyInstallations()
{
    CommandLineTarget = TCadAppInstalled();
    Group1Compatible.clear();
    Group2Compatible.clear();
    Group3Compatible.clear();
    Group1TooOld.clear();
    Group2TooOld.clear();

    bool allPresent = false, allVersionsOk = false;
    // The command-line folder needs its program files to be present, but its version result is not
    // looked at: a target named there is offered even when a found one of the same age would land
    // in a too-old list.
    if (GeneralMod->StartMode == 4 && !GeneralMod->CommandLinePath.empty()
        && GeneralMod->CommandLineProduct != EProductLine::plNone
        && CheckInstallation(GeneralMod->CommandLinePath, GeneralMod->CommandLineProduct, allPresent, allVersionsOk)
        && allPresent)
        CommandLineTarget = TCadAppInstalled(GeneralMod->CommandLineProduct,
                                             IncludeTrailingPathDelimiter(GeneralMod->CommandLinePath));

    // Each found installation goes to its group's compatible or too-old
    // list; group 3 keeps no too-old list.
    auto sort = [&](std::initializer_list<EProductLine> ALines, TCadAppInstalledVec& ACompatible,
                    TCadAppInstalledVec* ATooOld) {
        for (EProductLine line : ALines) {
            const WideString path = GeneralMod->GetCurrentInstallationPath(line);
            // The flags are shared by all passes of the loop. allPresent is read only after
            // CheckInstallation returned true, since a false return leaves the value of the
            // previous line in it.
            if (path.empty() || !CheckInstallation(path, line, allPresent, allVersionsOk) || !allPresent) continue;
            const TCadAppInstalled app(line, IncludeTrailingPathDelimiter(path));
            if (allVersionsOk) ACompatible.push_back(app);
            else if (ATooOld) ATooOld->push_back(app);
        }
    };
    sort({EProductLine::plCadOrnel, EProductLine::plCadOrnelSorvin, EProductLine::plCadOrnelDemo}, Group1Compatible,
         &Group1TooOld);
    sort({EProductLine::plCadPelta}, Group2Compatible, &Group2TooOld);
    sort({EProductLine::plCadOrnelPro, EProductLine::plCadOrnelProDemo}, Group3Compatible, nullptr);

    // The embedded types narrow the choice. Tiles with at least one FDB database rule out the
    // too-old programs of groups 1 and 2, while cabinets or household databases rule out group 1
    // altogether. Group 3 is not touched here.
    for (EDatabaseType type : GetDatabaseTypes()) {
        if (type == EDatabaseType::dtTiles) {
            bool fdb = false;
            for (const auto& db : DatabaseMap[type]) fdb = fdb || db.FormatFdb;
            if (fdb) {
                Group1TooOld.clear();
                Group2TooOld.clear();
            }
        } else if (type == EDatabaseType::dtCabinets || type == EDatabaseType::dtHousehold) {
            Group1Compatible.clear();
            Group1TooOld.clear();
        }
    }
    // A too-old installation is a fallback: it stays only while its own group has nothing
    // compatible and group 3 has nothing compatible either.
    if (!Group1Compatible.empty()) Group1TooOld.clear();
    if (!Group2Compatible.empty()) Group2TooOld.clear();
    if (!Group3Compatible.empty()) {
        Group1TooOld.clear();
        Group2TooOld.clear();
    }

    // The first key of the map decides the group order; dtNone stands in for an empty catalogue,
    // where begin() must not be dereferenced.
    const EDatabaseType smallest = DatabaseMap.empty() ? EDatabaseType::dtNone : DatabaseMap.begin()->first;
    OfferedTargets.clear();
    const bool hasCommandLineTarget =
        CommandLineTarget.ProductLine != EProductLine::plNone && !CommandLineTarget.Path.empty();
    // Goes in before the groups, so it holds index 0. The duplicate search below depends on that
    // and starts at 1.
    if (hasCommandLineTarget) OfferedTargets.push_back(CommandLineTarget);
    auto append = [&](const TCadAppInstalledVec& AList) { OfferedTargets.insert(OfferedTargets.end(), AList.begin(), AList.end()); };
    for (EProductGroup group : GeneralMod->GetProductGroupOrder(smallest)) {
        if (group == EProductGroup::pgOrnel) append(Group1Compatible.empty() ? Group1TooOld : Group1Compatible);
        else if (group == EProductGroup::pgPelta) append(Group2Compatible.empty() ? Group2TooOld : Group2Compatible);
        else if (group == EProductGroup::pgPro) append(Group3Compatible);
    }

    // The command-line target is offered once: a found entry of the same
    // folder (whatever its line) goes.
    if (hasCommandLineTarget && OfferedTargets.size() > 1) {
        // Both sides go through NormalFolder, so "C:\Cad" and "c:\cad\" count as the same folder.
        const WideString wanted = NormalFolder(CommandLineTarget.Path);
        for (size_t i = 1; i < OfferedTargets.size(); ++i) {
            if (NormalFolder(OfferedTargets[i].Path) == wanted) {
                OfferedTargets.erase(OfferedTargets.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
}

// On false AText keeps its old value. The numbers are joined without padding, so major 2 and minor
// 10 give "2.10".
bool TDoDbInstallThings::GetProgramVersionText(WideStringView AFolder, EProductLine ALine, WideString& AText)
{
    if (AFolder.empty()) return false;
    const WideString exe = IncludeTrailingPathDelimiter(AFolder) + GeneralMod->GetProductExeName(ALine);
    if (!FileExists(exe)) return false;
    TVersionMajorMinor version;
    FileOp->Shell->GetFileVersionMajorMinor(exe, version);
    AText = IntToStr(version.Major) + u"." + IntToStr(version.Minor);
    return true;
}

// Looks only for databases this installer carries, and pairs each one found in the folder with the
// date read there. The result follows the catalogue's order.
TDatabaseAndTargetDatePairVec TDoDbInstallThings::GetDatabasesInTarget(WideStringView AFolder)
{
    TDatabaseAndTargetDatePairVec found;
    for (const auto& [type, databases] : DatabaseMap) {
        for (const auto& db : databases) {
            TDatabaseDate date;
            if (FileOp->FindInstalledDatabaseIni(AFolder, db, date)) found.push_back({db, date});
        }
    }
    return found;
}

bool TDoDbInstallThings::IsCadProgramRunning()
{
    const std::vector<WideString> names = {GeneralMod->CadEngineExeName};
    for (const WideString& name : names)
        if (FileOp->Shell->FindOrCloseProcess(name, false)) return true;
    return false;
}

// ---------------------------------------------------------------- [SECTION] Exits

bool TDoDbInstallThings::ConfirmExit()
{
    // With no message box the question cannot be asked, and the answer is taken as no.
    if (!FormMessage) return false;
    FormMessage->ShowQuestion(TextById(GeneralMod, 242), TextById(GeneralMod, 19), false);
    // ShowQuestion resets Answer to 0 before it shows the box, so an earlier Yes cannot be
    // mistaken for this one.
    if (FormMessage->Answer() != 1) return false;
    if (FRunning) {
        // Inside the run the process ends once the run has reached a safe
        // point and removed what it half wrote. Until then the window must
        // stay: the run is still working with it on the call stack, so the
        // answer to "may it close" is no.
        FCancelConfirmed = true;
        FileOp->RequestCancel();
        return false;
    }
    // EndProcess runs no clean-up of objects, so the work folder has to go before it. It does not
    // return either, which is why no return value follows.
    LeaveNoWorkFolder();
    EndProcess(kExitCancelled);
}

void ShowNotice(WideStringView AMessage)
{
    const WideString caption = TextById(GeneralMod, 20);
    if (FormMessage) {
        FormMessage->ShowWarning(AMessage, caption);
    } else if (PlatformNoticeHandler) {
        PlatformNoticeHandler(AMessage, caption);
    } else {
        // MessageBoxW needs a null-terminated string, which a view does not promise, hence the
        // copy.
        const WideString message(AMessage);
        MessageBoxW(nullptr, WinStr(message), WinStr(caption), MB_OK | MB_ICONWARNING);
    }
}

// The notice waits for the user, so the work folder is still there while the message is being read
// and goes once it is closed.
void TDoDbInstallThings::FatalNoticeAndExit(WideStringView AMessage)
{
    ShowNotice(AMessage);
    LeaveNoWorkFolder();
    EndProcess(kExitFatal);
}
