// Dodbinstallishthings_dwx.cpp - the DWX pass, with Boost.Filesystem for the
// walk and Boost.Regex for the name test.
//
// [SECTION] Scratch folder
// [SECTION] Walk and files

#include "installer/Dodbinstallishthings_dwx.h"

#include "dwx/Klasadwx.h"
#include "framework/paths.h"
#include "framework/string_list.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

namespace bfs = boost::filesystem;

bool DwxDowngradeNeeded(const TVersion4& AVostraVersion)
{
    const TVersion4& v = AVostraVersion;
    if (v.Major < 0 || v.Major > 2) return false;
    if (v.Major == 2) {
        if (v.Minor > 0) return false;
        if (v.Minor < 0) return true;
        return v.Release < 6;
    }
    // Major 0 or 1: every such version is below 2.0.6.
    return true;
}

void TWrittenFiles::Add(WideStringView APath) { FPaths.insert(Key(APath)); }

bool TWrittenFiles::Contains(WideStringView APath) const { return FPaths.count(Key(APath)) != 0; }

WideString TWrittenFiles::Key(WideStringView APath)
{
    WideString key = UpperCase(APath);
    for (auto& c : key)
        if (c == u'/') c = u'\\';
    // Doubled delimiters name the same file as single ones; a share's
    // leading pair stays.
    WideString out;
    out.reserve(key.size());
    for (size_t i = 0; i < key.size(); ++i)
        if (!(key[i] == u'\\' && i > 1 && key[i - 1] == u'\\')) out += key[i];
    return out;
}

TDwxPassResult DowngradeDwxFiles(WideStringView ATargetFolder, const std::vector<WideString>& AInstalledFolders,
                                 const TWrittenFiles& AOurs, ShellOps& AShell, TStringList& ALog)
{
    TDwxPassResult result;
    const WideString vostra = IncludeTrailingPathDelimiter(ATargetFolder) + u"vostra.dll";
    if (!FileExists(vostra)) return result;
    TVersion4 version;
    AShell.GetFileVersion4(vostra, version);
    if (!DwxDowngradeNeeded(version)) return result;
    for (const WideString& folder : AInstalledFolders) DowngradeDwxInFolder(folder, AOurs, result, ALog);
    return result;
}

namespace {

// Junctions can make a folder its own descendant; no database is this deep.
constexpr int kMaxDepth = 64;

const boost::wregex& DwxName()
{
    static const boost::wregex pattern(L".(dwx)$", boost::regex::perl);
    return pattern;
}

WideString Text(const bfs::path& APath)
{
    const std::wstring w = APath.wstring();
    return WideString(w.begin(), w.end());
}

// AIsDirectory: what the folder listing said of the path (its status comes
// with the listing on Windows, so no entry is looked up a second time).
void Walk(const bfs::path& APath, bool AIsDirectory, int ADepth, const TWrittenFiles& AOurs, TDwxPassResult& AResult,
          TStringList& ALog, TDwxScratchFolder* AScratch)
{
    boost::system::error_code ec;
    if (AIsDirectory) {
        if (ADepth >= kMaxDepth) {
            ALog.Add(u"Couldn't read the dir (too deep): " + Text(APath));
            return;
        }
        bfs::directory_iterator it(APath, ec), end;
        if (ec) {
            ALog.Add(u"Couldn't read the dir: " + Text(APath));
            return;
        }
        // The drawings of this folder are saved through a scratch folder of
        // their own in it, made at the first save and removed when the
        // folder is done (or the walk is left by an exception).
        TDwxScratchFolder scratch(Text(APath));
        for (; it != end; it.increment(ec)) {
            if (scratch.IsScratch(it->path().filename().wstring())) {
                // Ours, or one a crashed pass left: never a drawing's folder.
                scratch.RemoveLeftover();
                continue;
            }
            boost::system::error_code statusError;
            const bool isDirectory = bfs::is_directory(it->status(statusError));
            Walk(it->path(), isDirectory, ADepth + 1, AOurs, AResult, ALog, &scratch);
            if (ec) break;
        }
        if (ec) ALog.Add(u"Couldn't read the dir: " + Text(APath));
        return;
    }
    if (boost::regex_search(APath.wstring(), DwxName()))
        DowngradeDwxFile(Text(APath), AOurs, AResult, ALog, AScratch);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Scratch folder

const char16_t* const TDwxScratchFolder::kName = u"~dwxpass.tmp";

TDwxScratchFolder::TDwxScratchFolder(WideStringView AParent)
    : FPath(IncludeTrailingPathDelimiter(AParent) + kName)
{
}

TDwxScratchFolder::~TDwxScratchFolder() { Remove(); }

bool TDwxScratchFolder::IsScratch(const std::wstring& AName)
{
    const WideString name(AName.begin(), AName.end());
    return SameText(name, kName);
}

WideString TDwxScratchFolder::Folder()
{
    if (FMade) return FPath;
    if (FFailed) return WideString();
    const bfs::path path(std::wstring(FPath.begin(), FPath.end()));
    boost::system::error_code ec;
    // A crashed pass may have left it, with a half-written file inside.
    if (bfs::exists(path, ec)) bfs::remove_all(path, ec);
    if (!bfs::create_directory(path, ec) || ec) {
        FFailed = true;
        return WideString();
    }
    FMade = true;
    return FPath;
}

void TDwxScratchFolder::RemoveLeftover()
{
    if (!FMade) Remove(true);
}

void TDwxScratchFolder::Remove(bool AAlways)
{
    if (!FMade && !AAlways) return;
    boost::system::error_code ec;
    bfs::remove_all(bfs::path(std::wstring(FPath.begin(), FPath.end())), ec);
    FMade = false;
}

// ---------------------------------------------------------------- [SECTION] Walk and files

void DowngradeDwxInFolder(WideStringView APath, const TWrittenFiles& AOurs, TDwxPassResult& AResult,
                          TStringList& ALog)
{
    const bfs::path path(std::wstring(APath.begin(), APath.end()));
    boost::system::error_code ec;
    const bool isDirectory = bfs::is_directory(path, ec);
    Walk(path, isDirectory, 0, AOurs, AResult, ALog, nullptr);
}

void DowngradeDwxFile(WideStringView APath, const TWrittenFiles& AOurs, TDwxPassResult& AResult,
                      TStringList& ALog, TDwxScratchFolder* AScratch)
{
    const WideString path(APath);
    const bool ours = AOurs.Contains(path);
    // A drawing that stays above 203 fails the pass when this installation
    // put it there; one that was there before (kind folders are shared) is
    // not ours to judge, so the run does not fail for it.
    auto staysAbove203 = [&](const WideString& AWhy) {
        if (ours) {
            ++AResult.Failed;
            ALog.Add(AWhy + path);
        } else {
            ALog.Add(AWhy + path + u" (it was there before this installation and is left as it was)");
        }
    };
    KlasaDwx dwx;
    dwx.OnFaceIndexWarning = [&](const WideString& AMessage) {
        ALog.Add(u"DWX face index out of range in " + path + u": " + AMessage);
    };
    const std::uint8_t loaded = dwx.LoadDwx(path);
    if (loaded == 0) {
        // Not a DWX file at all, or one too old to matter: nothing to do.
        if (KlasaDwx().ProbeDwxHeader(path) > 203) staysAbove203(u"Couldn't read the DWX file: ");
        return;
    }
    if (dwx.Version <= 203) return; // already old enough
    if (dwx.Version > 204) {
        staysAbove203(u"The DWX file is of version " + IntToStr(static_cast<int>(dwx.Version))
                      + u", which this installer cannot read: ");
        return;
    }
    // Without a scratch folder (or when it cannot be made) the temporary
    // file goes beside the drawing: slower in a large folder, as safe.
    if (AScratch) dwx.TempFolder = AScratch->Folder();
    switch (dwx.SaveDwx(203, path)) {
    case EDwxSaveResult::dsSaved:
        ++AResult.Converted;
        return;
    case EDwxSaveResult::dsNothingToSave:
        // No mesh group: the writer has nothing to put in a file.
        staysAbove203(u"The DWX file holds no mesh to convert: ");
        return;
    case EDwxSaveResult::dsRefused:
    case EDwxSaveResult::dsFailed:
        break;
    }
    staysAbove203(u"Couldn't convert the DWX file: ");
}
