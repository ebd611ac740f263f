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
#include <string>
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

// The empty folder through which the drawings of one folder are saved:
// "~dwxpass.tmp" inside it, made at the first save and removed with
// everything in it when the object goes (a crashed pass's leftover is
// removed by the next pass that walks the folder). Making a temporary
// file's new name beside thousands of drawings is slow under some file
// systems; in an empty folder it is cheap, and the rename stays on the
// drawing's volume.
class TDwxScratchFolder {
public:
    static const char16_t* const kName;
    explicit TDwxScratchFolder(WideStringView AParent);
    ~TDwxScratchFolder();
    TDwxScratchFolder(const TDwxScratchFolder&) = delete;
    TDwxScratchFolder& operator=(const TDwxScratchFolder&) = delete;

    // The folder, made now if need be; "" when it cannot be made.
    WideString Folder();
    // A folder entry of that name (any case).
    static bool IsScratch(const std::wstring& AName);
    // Removes the folder when this object has not made it (a leftover).
    void RemoveLeftover();

private:
    void Remove(bool AAlways = false);
    WideString FPath;
    bool FMade = false;
    bool FFailed = false;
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
// With a scratch folder, the temporary file of the save is made there.
void DowngradeDwxFile(WideStringView APath, const TWrittenFiles& AOurs, TDwxPassResult& AResult,
                      TStringList& ALog, TDwxScratchFolder* AScratch = nullptr);
