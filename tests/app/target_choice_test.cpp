// The target page's rules: which installation the page's state stands for,
// and the folder chosen by hand on usable and unusable drives.

#include "app/Target_choice.h"

#include <gtest/gtest.h>

namespace {

// The three differ in product line and in drive, so the text of a result tells which one came
// back. Their lines print as 1, 4 and 5.
const TCadAppInstalled kFirst(EProductLine::plCadOrnel, u"C:\\Cad\\");
const TCadAppInstalled kSecond(EProductLine::plCadPelta, u"D:\\Pelta\\");
const TCadAppInstalled kManual(EProductLine::plCadOrnelPro, u"E:\\Pro\\");

// Line number and path in one string, so a single comparison checks both. A target with no line
// and no path reads "0 ", with the space kept.
std::u16string Text(const TCadAppInstalled& A) { return IntToStr(int(A.ProductLine)) + u" " + A.Path; }

} // namespace

TEST(TargetChoice, TheFirstRuleThatAppliesChoosesTheTarget)
{
    struct Case {
        const char* name;
        TTargetPageState state;
        // Null stands for a tree with no checked item.
        const TCadAppInstalled* checkedItem;
        std::u16string target;
    };
    TTargetPageState main;
    main.MainVisible = main.MainChecked = true;
    // MainChecked stays true in the copy, so visibility alone separates this state from the one
    // before.
    TTargetPageState mainHidden = main;
    mainHidden.MainVisible = false;
    TTargetPageState remaining;
    remaining.RemainingVisible = remaining.RemainingChecked = true;
    TTargetPageState manual;
    manual.ManualChecked = true;
    manual.PathText = u"F:\\Folder";
    // The path has no trailing delimiter, while the expected target has one. With the warning set,
    // this typed folder must win over kManual, which is still passed in.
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
        // The list and kManual are the same for each case, so only the state and the checked item
        // decide. The main case expects kFirst, the front of the list, although kSecond is checked
        // in the tree.
        EXPECT_EQ(Text(ChooseTarget(c.state, {kFirst, kSecond}, c.checkedItem, kManual)), c.target);
    }
}

TEST(TargetChoice, DriveKeys)
{
    // A lower-case drive letter gives the upper-case key, the form in which the drive map of the
    // next test is keyed.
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
    // Leaves both flags untouched, so the verdict has to rest on the returned false.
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
        // Accepting a folder is not the same as matching it: the empty folder on drive C enables
        // the forward button, yet Matched is false.
        EXPECT_EQ(verdict.Matched, !c.warning);
        EXPECT_EQ(Text(verdict.Target), c.target);
    }
    // The cases above have filled the list through the shared lambda; without clearing it the
    // check below would fail on their entries.
    asked.clear();
    JudgeManualFolder(u"Q:\\Cad\\", drives, false, check);
    EXPECT_TRUE(asked.empty()) << "a folder on an unusable drive is not examined";
}

// A path too wide for its place keeps its drive and its last folders; here
// a text fits when it has at most the case's number of characters.
TEST(TargetChoice, LongPathsAreShortenedInTheirMiddle)
{
    struct Case {
        const char* name;
        std::u16string path;
        size_t room;
        std::u16string shown;
    };
    // Worked for the third case: "C:\...\" takes 7 characters and three last folders 9, which
    // makes 16 of 17; a fourth would make 19. The last two cases return text wider than the room,
    // so a caller cannot rely on the result fitting.
    const Case cases[] = {
        {"a path that fits stays whole", u"C:\\Cad\\Ornel\\", 13, u"C:\\Cad\\Ornel\\"},
        {"one folder left out", u"C:\\Programs\\Cad\\Ornel\\", 19, u"C:\\...\\Cad\\Ornel\\"},
        {"as many last folders as fit", u"C:\\a1\\b2\\c3\\d4\\e5\\", 17, u"C:\\...\\c3\\d4\\e5\\"},
        {"without a trailing delimiter", u"C:\\Programs\\Cad\\Ornel", 15, u"C:\\...\\Ornel"},
        {"the end of a last folder too wide alone", u"C:\\Programs\\Very_long_folder_name\\", 14,
         u"C:\\...er_name\\"},
        {"a server's share stays", u"\\\\server\\share\\Programs\\Cad\\Ornel\\", 26,
         u"\\\\server\\share\\...\\Ornel\\"},
        {"a single folder has nothing to leave out", u"C:\\Very_long_folder_name\\", 5,
         u"C:\\Very_long_folder_name\\"},
        {"nothing fits: the drive and the ellipsis", u"C:\\a\\b\\", 2, u"C:\\...\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int measured = 0;
        // Stands in for measuring drawn text, and counts how often it is asked.
        const std::u16string shown = ShortenPathInMiddle(c.path, [&](const WideString& AText) {
            ++measured;
            return AText.size() <= c.room;
        });
        EXPECT_EQ(WideToUtf8(shown), WideToUtf8(c.shown));
        EXPECT_LT(measured, 64) << "a measurement per candidate, not per character of the path";
    }

    // The 230-character folder of a user's installation: what shows fits,
    // names the drive and ends with the folder itself.
    std::u16string deep = u"C:\\";
    while (deep.size() < 200) deep += u"Very_long_folder_name_for_the_installer\\";
    deep += u"CAD Ornel 5\\";
    // The drive, the ellipsis and the last folder take 7 + 12 = 19 characters. One 40-character
    // folder before it makes 59, still within 60; a second would make 99.
    const std::u16string shown = ShortenPathInMiddle(deep, [](const WideString& AText) { return AText.size() <= 60; });
    EXPECT_LE(shown.size(), 60u);
    EXPECT_EQ(shown.substr(0, 7), u"C:\\...\\");
    EXPECT_EQ(shown.substr(shown.size() - 12), u"CAD Ornel 5\\");
}
