// Target_choice.cpp - the target page's rules.

#include "app/Target_choice.h"

#include "framework/paths.h"

TCadAppInstalled ChooseTarget(const TTargetPageState& AState, const TCadAppInstalledVec& AOffered,
                              const TCadAppInstalled* AFirstCheckedItem, const TCadAppInstalled& AManualTarget)
{
    if (AState.MainVisible && AState.MainChecked)
        return AOffered.empty() ? TCadAppInstalled() : AOffered.front();
    if (AState.RemainingVisible && AState.RemainingChecked)
        return AFirstCheckedItem ? *AFirstCheckedItem : TCadAppInstalled();
    if (AState.ManualVisible && AState.ManualChecked) {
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
    if (AUsableDrives.count(DriveKeyOfPath(APathText)) == 0) return verdict;
    verdict.ForwardEnabled = true;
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
