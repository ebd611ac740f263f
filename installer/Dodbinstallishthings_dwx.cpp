// Dodbinstallishthings_dwx.cpp - the DWX pass, with Boost.Filesystem for the
// walk and Boost.Regex for the name test.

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

TDwxPassResult DowngradeDwxFiles(WideStringView ATargetFolder, const std::vector<WideString>& AInstalledFolders,
                                 ShellOps& AShell, TStringList& ALog)
{
    TDwxPassResult result;
    const WideString vostra = IncludeTrailingPathDelimiter(ATargetFolder) + u"vostra.dll";
    if (!FileExists(vostra)) return result;
    TVersion4 version;
    AShell.GetFileVersion4(vostra, version);
    if (!DwxDowngradeNeeded(version)) return result;
    for (const WideString& folder : AInstalledFolders) DowngradeDwxInFolder(folder, result, ALog);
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

void Walk(const bfs::path& APath, int ADepth, TDwxPassResult& AResult, TStringList& ALog)
{
    boost::system::error_code ec;
    if (bfs::is_directory(APath, ec)) {
        if (ADepth >= kMaxDepth) {
            ALog.Add(u"Couldn't read the dir (too deep): " + Text(APath));
            return;
        }
        bfs::directory_iterator it(APath, ec), end;
        if (ec) {
            ALog.Add(u"Couldn't read the dir: " + Text(APath));
            return;
        }
        for (; it != end; it.increment(ec)) {
            Walk(it->path(), ADepth + 1, AResult, ALog);
            if (ec) break;
        }
        if (ec) ALog.Add(u"Couldn't read the dir: " + Text(APath));
        return;
    }
    if (boost::regex_search(APath.wstring(), DwxName())) DowngradeDwxFile(Text(APath), AResult, ALog);
}

} // namespace

void DowngradeDwxInFolder(WideStringView APath, TDwxPassResult& AResult, TStringList& ALog)
{
    Walk(bfs::path(std::wstring(APath.begin(), APath.end())), 0, AResult, ALog);
}

void DowngradeDwxFile(WideStringView APath, TDwxPassResult& AResult, TStringList& ALog)
{
    KlasaDwx dwx;
    dwx.OnFaceIndexWarning = [&](const WideString& AMessage) {
        ALog.Add(u"DWX face index out of range in " + WideString(APath) + u": " + AMessage);
    };
    if (dwx.LoadDwx(APath) == 0) {
        // A drawing too new for the old library that does not even load
        // stays as it is; it may not be ours (kind folders are shared), so
        // the run does not fail for it, but the log says so.
        if (KlasaDwx().ProbeDwxHeader(APath) > 203) ALog.Add(u"Couldn't read the DWX file: " + WideString(APath));
        return;
    }
    if (dwx.Version <= 203) return; // already old enough
    switch (dwx.SaveDwx(203, APath)) {
    case EDwxSaveResult::dsSaved:
        ++AResult.Converted;
        return;
    case EDwxSaveResult::dsNothingToSave:
        // No mesh group: the writer has nothing to put in a file.
        ALog.Add(u"The DWX file holds no mesh to convert: " + WideString(APath));
        return;
    case EDwxSaveResult::dsRefused:
    case EDwxSaveResult::dsFailed:
        break;
    }
    ++AResult.Failed;
    ALog.Add(u"Couldn't convert the DWX file: " + WideString(APath));
}
