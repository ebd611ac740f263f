// Target_choice.cpp - the target page's rules.

#include "app/Target_choice.h"

#include "framework/paths.h"

#include <vector>

// Turns the target page's state into an installation, judges a folder chosen by hand and shortens
// paths for display. The warning flag links the first two: a usable folder that matches no product
// line raises it, and the choice then takes the path text instead of the last match. A group
// counts only when both visible and checked, and the first such group decides, even if it has
// nothing to give but an empty target.
TCadAppInstalled ChooseTarget(const TTargetPageState& AState, const TCadAppInstalledVec& AOffered,
                              const TCadAppInstalled* AFirstCheckedItem, const TCadAppInstalled& AManualTarget)
{
    if (AState.MainVisible && AState.MainChecked)
        return AOffered.empty() ? TCadAppInstalled() : AOffered.front();
    if (AState.RemainingVisible && AState.RemainingChecked)
        return AFirstCheckedItem ? *AFirstCheckedItem : TCadAppInstalled();
    if (AState.ManualVisible && AState.ManualChecked) {
        // AManualTarget may belong to an earlier folder here, so the path is read from the page.
        if (AState.WarningVisible)
            return TCadAppInstalled(EProductLine::plNone, IncludeTrailingPathDelimiter(AState.PathText));
        return AManualTarget;
    }
    return TCadAppInstalled();
}

WideString DriveKeyOfPath(WideStringView APath)
{
    const WideString drive = ExtractFileDrive(APath);
    if (drive.empty()) return WideString();
    return UpperCase(drive.substr(0, 1));
}

TManualFolderVerdict JudgeManualFolder(const WideString& APathText,
                                       const std::map<WideString, TLogicalDriveFound>& AUsableDrives,
                                       bool ANeedVersions, const TInstallationCheck& ACheck)
{
    TManualFolderVerdict verdict;
    // The defaults serve as the refusal: forward disabled, warning shown.
    if (AUsableDrives.count(DriveKeyOfPath(APathText)) == 0) return verdict;
    verdict.ForwardEnabled = true;
    // ACheck receives only the line, so the caller must bind it to the same folder as APathText.
    for (int line = 1; line <= 6 && !verdict.Matched && !APathText.empty(); ++line) {
        bool allPresent = false, allVersionsOk = false;
        const EProductLine productLine = static_cast<EProductLine>(line);
        if (ACheck(productLine, allPresent, allVersionsOk) && allPresent && (!ANeedVersions || allVersionsOk)) {
            verdict.Matched = true;
            verdict.Target = TCadAppInstalled(productLine, APathText);
        }
    }
    verdict.WarningVisible = !verdict.Matched;
    return verdict;
}

WideString ShortenPathInMiddle(const WideString& APath, const TTextFits& AFits)
{
    if (AFits(APath)) return APath;
    static const WideString kEllipsis = u"...";
    const WideString drive = ExtractFileDrive(APath);
    const bool trailing = !APath.empty() && APath.back() == u'\\';
    // The folders after the drive, the empty names of doubled delimiters
    // dropped.
    std::vector<WideString> names;
    WideString name;
    // Runs one step past the end so that a last name without a closing delimiter is stored too.
    for (size_t i = drive.size(); i <= APath.size(); ++i) {
        if (i == APath.size() || APath[i] == u'\\') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += APath[i];
        }
    }
    // With fewer than two folders the path comes back whole, although it does not fit.
    if (names.size() < 2) return APath;
    const WideString head = drive + u"\\" + kEllipsis;
    const WideString tail = trailing ? WideString(u"\\") : WideString();
    // Fewest folders left out first: the longest shortened path that fits.
    for (size_t keep = names.size() - 1; keep >= 1; --keep) {
        // "C:\a\b\c" is tried as "C:\...\b\c", then as "C:\...\c".
        WideString candidate = head;
        for (size_t i = names.size() - keep; i < names.size(); ++i) candidate += u"\\" + names[i];
        candidate += tail;
        if (AFits(candidate)) return candidate;
    }
    // The last folder alone is too wide: the end of its name, as much as
    // fits.
    const WideString& last = names.back();
    // No delimiter follows the ellipsis here: "Ornel" first becomes "C:\...rnel".
    for (size_t cut = 1; cut < last.size(); ++cut) {
        const WideString candidate = head + last.substr(cut) + tail;
        if (AFits(candidate)) return candidate;
    }
    // Last resort, returned without asking AFits.
    return head + tail;
}
