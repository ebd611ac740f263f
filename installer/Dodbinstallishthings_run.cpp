// Dodbinstallishthings_run.cpp - the installation run: the archive copies
// (the first 40 % of the overall progress), the extraction into the target
// (the other 60 %), and the DWX pass.
//
// [SECTION] Copy phase
// [SECTION] Install phase
// [SECTION] DWX pass

#include "installer/Dodbinstallishthings.h"

#include "framework/paths.h"
#include "framework/progress_views.h"
#include "framework/win.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

// The phase factors are the extended-precision reciprocals of the doubles
// 0.4 and 0.6, and the products are formed in extended precision: a sum of
// 100 gives 249, not 250. Both fractions are exact in a 64-bit mantissa.
constexpr long double kCopyFactor = 90071992547409915.0L / 36028797018963968.0L;     // / 2^55
constexpr long double kInstallFactor = 7686143364045646791.0L / 4611686018427387904.0L; // / 2^62

// A product that does not fit (a hostile TARGETSIZE, say) is capped.
std::int64_t ToInt64(long double AValue)
{
    if (!(AValue == AValue)) return 0;
    if (AValue >= 9.2233720368547758e18L) return std::numeric_limits<std::int64_t>::max();
    if (AValue <= -9.2233720368547758e18L) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(AValue);
}

bool IsFolderKind(EDatabaseType AType)
{
    return AType == EDatabaseType::dtInterior || AType == EDatabaseType::dtCabinets || AType == EDatabaseType::dtHousehold;
}

// Marks the engine as running an installation phase for a scope.
class TRunScope {
public:
    explicit TRunScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TRunScope() { FFlag = false; }

private:
    bool& FFlag;
};

} // namespace

std::int64_t TDoDbInstallThings::CopyPhaseTotal(std::int64_t AArchiveSizes)
{
    return ToInt64(static_cast<long double>(AArchiveSizes) * kCopyFactor);
}

std::int64_t TDoDbInstallThings::InstallPhaseTotal(std::int64_t ATargetSizes)
{
    return ToInt64(std::floor(static_cast<long double>(ATargetSizes) * kInstallFactor));
}

std::int64_t TDoDbInstallThings::InstallPhaseStart(std::int64_t AInstallTotal)
{
    return ToInt64(std::floor(static_cast<long double>(AInstallTotal) * static_cast<long double>(0.4)));
}

std::int64_t TDoDbInstallThings::SumArchiveSizes() const
{
    std::int64_t sum = 0;
    for (const auto& [type, databases] : DatabaseMap) {
        for (const auto& db : databases) {
            const std::int64_t size = FileOp->ResourceSize(db.ArchiveResourceName);
            if (size > 0) sum += size;
        }
    }
    return sum;
}

std::int64_t TDoDbInstallThings::SumTargetSizes() const
{
    std::int64_t sum = 0;
    for (const auto& [type, databases] : DatabaseMap)
        for (const auto& db : databases)
            if (MyFileOp::IsValidDatabase(db) && db.TargetSize > 0
                && sum <= std::numeric_limits<std::int64_t>::max() - db.TargetSize)
                sum += db.TargetSize;
    return sum;
}

WideString TDoDbInstallThings::GetDatabaseDisplayName(const TDatabaseEmbedded& ADatabase) const
{
    if (!ADatabase.Baza.empty()) return ADatabase.Baza;
    if (!ADatabase.TargetName.empty()) return ADatabase.TargetName;
    return GeneralMod->GetDatabaseKindName(ADatabase.Type);
}

void TDoDbInstallThings::Log(const WideString& ALine)
{
    if (GeneralMod) GeneralMod->InstallationLog.Add(ALine);
}

void TDoDbInstallThings::LetMessagesThrough()
{
    if (GeneralMod) GeneralMod->ProcessMessages();
    StopIfCancelled();
}

bool TDoDbInstallThings::RemoveWorkFolder(const WideString& AFolder) { return FileOp->RemoveFolder(AFolder, false); }

void TDoDbInstallThings::LeaveNoWorkFolder()
{
    const WideString work = ExcludeTrailingPathDelimiter(FileOp->GetWorkFolder());
    if (!RemoveWorkFolder(work)) Log(u"Couldn't delete the dir: " + work);
}

void TDoDbInstallThings::StopIfCancelled()
{
    if (!FCancelConfirmed) return;
    LeaveNoWorkFolder();
    Log(u"The installation was cancelled by the user");
    EndProcess(kExitCancelled);
}

// ---------------------------------------------------------------- [SECTION] Copy phase

bool TDoDbInstallThings::ExtractDatabaseArchives(IProgressBar* AMainBar, IProgressBar* ASubBar, IStatusText* AStatus)
{
    TRunScope running(FRunning);
    const WideString work = ExcludeTrailingPathDelimiter(FileOp->GetWorkFolder());
    // A deletion that only fails leaves old copies, which the copies below
    // replace one by one.
    RemoveWorkFolder(work);
    if (!ForceDirectories(work)) {
        Log(u"Couldn't create the dir: " + work);
        FFailed = true;
        return false;
    }

    const std::int64_t total = CopyPhaseTotal(SumArchiveSizes());
    FileOp->StartSharedProgress(total, 0, AStatus ? AStatus->Text() : WideString());
    const bool bars = AMainBar && ASubBar;
    if (bars) {
        AMainBar->SetMin(0);
        AMainBar->SetMax(static_cast<float>(total));
        AMainBar->SetValue(0);
        ASubBar->SetMin(0);
        ASubBar->SetMax(100);
        ASubBar->SetValue(0);
        LetMessagesThrough();
    }

    bool allCopied = true;
    int position = 1;
    // Two databases may carry one target name. Their copies must not share
    // a file, or the later copy would replace the earlier before either is
    // extracted and the first database would be installed with the
    // second's content: a name already taken in this run gets the
    // database's position in the walk.
    std::set<WideString> taken;
    for (auto& [type, databases] : DatabaseMap) {
        for (auto& db : databases) {
            Log(u"Extracting the archive for database: " + db.Baza);
            if (!MyFileOp::IsValidDatabase(db)) {
                Log(u"The database (" + db.Baza + u") is not read correctly");
                FFailed = true;
                return false;
            }
            const WideString name = db.TargetName.empty() ? u"DB" + IntToStr(position) : db.TargetName;
            WideString file = ChangeFileExt(name, u".7z");
            for (int n = position; !taken.insert(LowerCase(file)).second; ++n)
                file = ChangeFileExt(name, u"") + u"_" + IntToStr(n) + u".7z";
            const WideString archive = IncludeTrailingPathDelimiter(work) + file;

            const WideString message = FillTextPlace(TextById(GeneralMod, 244), GetDatabaseDisplayName(db));
            FileOp->UpdateSharedProgress(0, message, false);
            if (AStatus) AStatus->SetText(message);
            LetMessagesThrough();

            const bool copied = FileOp->ResourceToFile(db.ArchiveResourceName, archive, AMainBar, ASubBar);
            LetMessagesThrough();

            db.ArchiveFilePath = archive;
            db.ArchiveSize = FileOp->ResourceSize(db.ArchiveResourceName);
            if (copied) {
                Log(u"The " + db.Baza + u" database archive extracted");
            } else {
                Log(u"The " + db.Baza + u" database archive could not be copied");
                allCopied = false;
                FFailed = true;
            }
            ++position;
        }
    }
    return allCopied;
}

// ---------------------------------------------------------------- [SECTION] Install phase

bool TDoDbInstallThings::InstallDatabases(WideStringView ATargetFolder, IProgressBar* AMainBar, IProgressBar* ASubBar,
                                          IStatusText* AStatus)
{
    TRunScope running(FRunning);
    const WideString work = ExcludeTrailingPathDelimiter(FileOp->GetWorkFolder());
    // Whatever stops the phase, the archive copies do not stay behind.
    auto fail = [&](const WideString& ALine) {
        Log(ALine);
        FFailed = true;
        if (!RemoveWorkFolder(work)) Log(u"Couldn't delete the dir: " + work);
        return false;
    };

    const std::int64_t total = InstallPhaseTotal(SumTargetSizes());
    const std::int64_t start = InstallPhaseStart(total);
    const bool bars = AMainBar && ASubBar;
    if (bars) {
        AMainBar->SetMin(0);
        AMainBar->SetMax(static_cast<float>(total));
        AMainBar->SetValue(static_cast<float>(start));
        ASubBar->SetMin(0);
        ASubBar->SetMax(100);
        ASubBar->SetValue(0);
        LetMessagesThrough();
    }
    FileOp->StartSharedProgress(total, start, u"");

    bool allInstalled = true;
    for (auto& [type, databases] : DatabaseMap) {
        for (auto& db : databases) {
            Log(u"Installing the database: " + db.Baza);
            if (!MyFileOp::IsValidDatabase(db) || db.ArchiveFilePath.empty())
                return fail(u"The database (" + db.Baza + u") is not extracted correctly");

            // No target at all (the wizard's choice when nothing was found)
            // must not become the root of the current drive.
            WideString folder =
                ATargetFolder.empty() ? WideString() : GeneralMod->GetDatabaseTargetFolder(ATargetFolder, db.Type);
            if (!folder.empty() && IsFolderKind(db.Type))
                folder = IncludeTrailingPathDelimiter(folder) + db.TargetName + u"\\";
            const WideString bare = ExcludeTrailingPathDelimiter(folder);
            // A file standing where the folder must go counts as a folder
            // that cannot be made.
            if (folder.empty() || (!DirectoryExists(bare) && !ForceDirectories(bare)))
                return fail(u"Couldn't create the dir: " + bare);

            const WideString message = FillTextPlace(TextById(GeneralMod, 152), GetDatabaseDisplayName(db));
            if (AStatus) AStatus->SetText(message);
            FileOp->UpdateSharedProgress(0, message, false);
            LetMessagesThrough();

            const float before = AMainBar ? AMainBar->Value() : 0.0f;
            const bool extracted = FileOp->ExtractArchive(db.ArchiveFilePath, folder, ASubBar, AMainBar);
            StopIfCancelled();
            db.InstalledFolder = folder;
            if (bars) {
                AMainBar->SetValue(static_cast<float>(db.TargetSize) + before);
                ASubBar->SetValue(ASubBar->Max());
                LetMessagesThrough();
            }
            FileOp->UpdateSharedProgress(db.TargetSize, u"", true);
            if (extracted) {
                Log(u"The " + db.Baza + u" database installed");
            } else {
                Log(u"The " + db.Baza + u" database could not be installed");
                allInstalled = false;
                FFailed = true;
            }
        }
    }

    if (!RemoveWorkFolder(work)) {
        Log(u"Couldn't delete the dir: " + work);
        FFailed = true;
        return false;
    }
    return allInstalled;
}

// ---------------------------------------------------------------- [SECTION] DWX pass

void TDoDbInstallThings::DowngradeDwxFiles(WideStringView ATargetFolder)
{
    DwxFilesConverted = 0;
    // Without a target there is no "vostra.dll" to ask, and the root of the
    // current drive is not one.
    if (ATargetFolder.empty()) return;
    std::vector<WideString> folders;
    for (const auto& [type, databases] : DatabaseMap)
        for (const auto& db : databases)
            if (!db.InstalledFolder.empty()) folders.push_back(db.InstalledFolder);
    TWrittenFiles ours;
    for (const WideString& file : FileOp->ExtractedFiles) ours.Add(file);
    TStringList scratch;
    TStringList& log = GeneralMod ? GeneralMod->InstallationLog : scratch;
    const TDwxPassResult result = ::DowngradeDwxFiles(ATargetFolder, folders, ours, *FileOp->Shell, log);
    DwxFilesConverted = result.Converted;
    if (result.Failed > 0) FFailed = true;
}
