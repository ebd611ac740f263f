// Target_choice.h - the rules of the target page: which installation the
// page's state stands for, and whether a folder chosen by hand may receive
// the databases. Platform-free; the window feeds them its state.
#pragma once

#include "framework/text.h"
#include "installer/General_module.h"

#include <functional>
#include <map>

// What the target page shows and what is checked on it.
struct TTargetPageState {
    bool MainVisible = false;
    bool MainChecked = false;
    bool RemainingVisible = false;
    bool RemainingChecked = false;
    bool ManualVisible = true;
    bool ManualChecked = false;
    bool WarningVisible = false;
    WideString PathText;
};

// The target the page stands for, by the first rule that applies: the first
// offered installation; the one behind the first checked tree item
// (AFirstCheckedItem, null when none is checked); the folder chosen by hand
// (the last one that matched a product line, or the path text as a folder
// of no known line while the warning shows); else line 0 with no path.
TCadAppInstalled ChooseTarget(const TTargetPageState& AState, const TCadAppInstalledVec& AOffered,
                              const TCadAppInstalled* AFirstCheckedItem, const TCadAppInstalled& AManualTarget);

// The key of a path's drive among the usable drives: the upper-case first
// character of its drive part ("" when it has none).
WideString DriveKeyOfPath(WideStringView APath);

// Whether the installation at a folder is one of a product line: false when
// the folder is empty or missing; else true with both flags set.
using TInstallationCheck = std::function<bool(EProductLine ALine, bool& AAllPresent, bool& AAllVersionsOk)>;

struct TManualFolderVerdict {
    bool ForwardEnabled = false;
    bool WarningVisible = true;
    bool Matched = false;
    TCadAppInstalled Target; // when Matched: the first line that fits, and the path
};

// A folder chosen by hand: on a drive of AUsableDrives it is accepted, as
// the first product line, 1 to 6, whose program files it holds (at the
// required versions when ANeedVersions), or as a folder of no known line
// with the warning shown. On any other drive it is refused.
TManualFolderVerdict JudgeManualFolder(const WideString& APathText,
                                       const std::map<WideString, TLogicalDriveFound>& AUsableDrives,
                                       bool ANeedVersions, const TInstallationCheck& ACheck);

// Whether a text fits where it is to be shown.
using TTextFits = std::function<bool(const WideString& AText)>;

// A path too long for its place, shortened in its middle so that the user
// still sees which folder it is: the drive (or the server and share) and an
// ellipsis stay in front of as many of the last folders as fit
// ("C:\...\Products\CAD Ornel\"). When even the last folder alone does not
// fit, the end of its name stays. A path that fits, or has no folders to leave
// out, comes back as it is.
WideString ShortenPathInMiddle(const WideString& APath, const TTextFits& AFits);
