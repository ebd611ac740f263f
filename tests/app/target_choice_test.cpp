// The target page's rules: which installation the page's state stands for,
// and the folder chosen by hand on usable and unusable drives.

#include "app/Target_choice.h"

#include <gtest/gtest.h>

namespace {

const TCadAppInstalled kFirst(EProductLine::plCadOrnel, u"C:\\Cad\\");
const TCadAppInstalled kSecond(EProductLine::plCadPelta, u"D:\\Pelta\\");
const TCadAppInstalled kManual(EProductLine::plCadOrnelPro, u"E:\\Pro\\");

std::u16string Text(const TCadAppInstalled& A) { return IntToStr(int(A.ProductLine)) + u" " + A.Path; }

} // namespace

TEST(TargetChoice, TheFirstRuleThatAppliesChoosesTheTarget)
{
    struct Case {
        const char* name;
        TTargetPageState state;
        const TCadAppInstalled* checkedItem;
        std::u16string target;
    };
    TTargetPageState main;
    main.MainVisible = main.MainChecked = true;
    TTargetPageState mainHidden = main;
    mainHidden.MainVisible = false;
    TTargetPageState remaining;
    remaining.RemainingVisible = remaining.RemainingChecked = true;
    TTargetPageState manual;
    manual.ManualChecked = true;
    manual.PathText = u"F:\\Folder";
    TTargetPageState manualWarned = manual;
    manualWarned.WarningVisible = true;
    const Case cases[] = {
        {"the main installation", main, &kSecond, u"1 C:\\Cad\\"},
        {"a hidden main radio button counts for nothing", mainHidden, &kSecond, u"0 "},
        {"the first checked tree item", remaining, &kSecond, u"4 D:\\Pelta\\"},
        {"no checked tree item", remaining, nullptr, u"0 "},
        {"the folder that matched a line", manual, nullptr, u"5 E:\\Pro\\"},
        {"the folder of no known line, with a delimiter", manualWarned, nullptr, u"0 F:\\Folder\\"},
        {"nothing checked", TTargetPageState(), &kSecond, u"0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(ChooseTarget(c.state, {kFirst, kSecond}, c.checkedItem, kManual)), c.target);
    }
}

TEST(TargetChoice, DriveKeys)
{
    EXPECT_EQ(DriveKeyOfPath(u"c:\\Cad\\"), u"C");
    EXPECT_EQ(DriveKeyOfPath(u"Please select a directory"), u"");
    EXPECT_EQ(DriveKeyOfPath(u""), u"");
    EXPECT_EQ(DriveKeyOfPath(u"\\\\server\\share\\x"), u"\\");
}

TEST(TargetChoice, FolderChosenByHand)
{
    const std::map<WideString, TLogicalDriveFound> drives = {{u"C", {u"C", 1, 2}}, {u"D", {u"D", 1, 2}}};
    // The folder holds the program files of lines 1 and 5; line 1's are too
    // old.
    std::vector<int> asked;
    const TInstallationCheck check = [&](EProductLine ALine, bool& AAllPresent, bool& AAllVersionsOk) {
        asked.push_back(int(ALine));
        AAllPresent = ALine == EProductLine::plCadOrnel || ALine == EProductLine::plCadOrnelPro;
        AAllVersionsOk = ALine == EProductLine::plCadOrnelPro;
        return true;
    };
    const TInstallationCheck nothingThere = [](EProductLine, bool&, bool&) { return false; };

    struct Case {
        const char* name;
        WideString path;
        bool needVersions;
        const TInstallationCheck* check;
        bool forward, warning;
        std::u16string target;
    };
    const Case cases[] = {
        {"line 1 is tried before line 5", u"d:\\Cad\\", false, &check, true, false, u"1 d:\\Cad\\"},
        {"with FDB databases the versions count", u"C:\\Cad\\", true, &check, true, false, u"5 C:\\Cad\\"},
        {"a usable drive but no product: accepted with the warning", u"C:\\Empty\\", false, &nothingThere, true,
         true, u"0 "},
        {"an unusable drive: refused with the warning", u"Q:\\Cad\\", false, &check, false, true, u"0 "},
        {"the placeholder has no drive: refused", u"Please select a directory", false, &check, false, true, u"0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TManualFolderVerdict verdict = JudgeManualFolder(c.path, drives, c.needVersions, *c.check);
        EXPECT_EQ(verdict.ForwardEnabled, c.forward);
        EXPECT_EQ(verdict.WarningVisible, c.warning);
        EXPECT_EQ(verdict.Matched, !c.warning);
        EXPECT_EQ(Text(verdict.Target), c.target);
    }
    asked.clear();
    JudgeManualFolder(u"Q:\\Cad\\", drives, false, check);
    EXPECT_TRUE(asked.empty()) << "a folder on an unusable drive is not examined";
}
