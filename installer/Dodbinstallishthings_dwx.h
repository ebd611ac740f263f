// Dodbinstallishthings_dwx.h - the DWX pass of an installation: when the
// target's "vostra.dll" is older than 2.0.6, every DWX object file above
// format version 203 under the folders just installed is rewritten as 203,
// which the old library can read.
//
// The pass lets no window messages through. A file is rewritten only after it
// loaded completely, and through a temporary file (a failed save leaves it as
// it was); a file that cannot be converted is logged and left alone.
#pragma once

#include "framework/text.h"
#include "installer/Shellops_class.h"

#include <vector>

class TStringList;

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
                                 ShellOps& AShell, TStringList& ALog);

// Walks a folder depth first, in the order the file system lists it, and
// converts every file whose path ends in lower-case "dwx" after at least one
// other character; a path that is not a folder is such a file or nothing.
void DowngradeDwxInFolder(WideStringView APath, TDwxPassResult& AResult, TStringList& ALog);

// Converts one file when it is a DWX file above version 203.
void DowngradeDwxFile(WideStringView APath, TDwxPassResult& AResult, TStringList& ALog);
