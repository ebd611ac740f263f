// Dodbinstallishthings_dwx.h - the DWX pass of an installation: when the
// target's "vostra.dll" is older than 2.0.6, every DWX object file above
// format version 203 under the folders just installed is rewritten as 203,
// which the old library can read.
//
// The pass lets no window messages through. A file is rewritten only after it
// loaded completely, and through a temporary file (a failed save leaves it as
// it was); a file that cannot be converted is logged and left alone, and
// fails the pass only when this installation has just written it.
#pragma once

#include "framework/text.h"
#include "installer/Shellops_class.h"

#include <set>
#include <vector>

class TStringList;

// The files this installation has just written. Paths match without regard
// to case or to "/" against "\", as the file system compares them.
class TWrittenFiles {
public:
    void Add(WideStringView APath);
    bool Contains(WideStringView APath) const;
    bool empty() const { return FPaths.empty(); }

private:
    static WideString Key(WideStringView APath);
    std::set<WideString> FPaths;
};

struct TDwxPassResult {
    int Converted = 0; // files rewritten as 203
    int Failed = 0;    // files above 203 that could not be rewritten
};

// Whether a target whose "vostra.dll" carries this version needs the pass:
// versions below 2.0.6 do; 2.0.6 and later, and a file without a version
// (major -1), do not.
bool DwxDowngradeNeeded(const TVersion4& AVostraVersion);

// The whole pass for a target folder: tests "vostra.dll" there, then walks
// each folder of AInstalledFolders in turn (a folder listed twice is walked
// twice, as the databases that share it ask). Failures are logged to ALog.
TDwxPassResult DowngradeDwxFiles(WideStringView ATargetFolder, const std::vector<WideString>& AInstalledFolders,
                                 const TWrittenFiles& AOurs, ShellOps& AShell, TStringList& ALog);

// Walks a folder depth first, in the order the file system lists it, and
// converts every file whose path ends in lower-case "dwx" after at least one
// other character; a path that is not a folder is such a file or nothing.
void DowngradeDwxInFolder(WideStringView APath, const TWrittenFiles& AOurs, TDwxPassResult& AResult,
                          TStringList& ALog);

// Converts one file when it is a DWX file above version 203. Whose file it
// is decides what a failure means: a drawing of AOurs (this installation
// has just written it) that stays above 203, because it does not load, is
// of a version no reader knows or cannot be written as 203, counts as
// Failed; a drawing that was there before is logged and left as it was.
void DowngradeDwxFile(WideStringView APath, const TWrittenFiles& AOurs, TDwxPassResult& AResult,
                      TStringList& ALog);
