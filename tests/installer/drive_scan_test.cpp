// The drive services: the scan of the private Wine prefix's real drives, the
// size and write rules against drives the test makes up, and free space.

#include "framework/paths.h"
#include "framework/win.h"
#include "tests/installer/file_services_fixture.h"

#include <gmock/gmock.h>

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using DriveScan = FileServicesFixture;

// Has to match the file name the scan itself uses. A mismatch shows up only in the expected log
// lines for E and F; the checks that no such file is left behind would pass without testing
// anything.
const WideString kProbeName = u"temp_file_for_write_permissions_checkup__safe_to_delete.txt";

} // namespace

TEST_F(DriveScan, ScansThePrefixDrivesWithOneLinePerLetter)
{
    // The private prefix has C: (its own drive_c) and T: (the build tree),
    // both on a disk far larger than the limit, and no Z:.
    const auto drives = Files->ScanTargetDrives();
    // The scan logs one line per letter from C to Z, found or not, so a letter's line sits at its
    // distance from C: C at 0, Q at 14, Z at 23. The size is asserted first because the lines are
    // indexed below.
    const auto lines = GeneralLogLines();
    ASSERT_EQ(lines.size(), 24u);
    for (WideChar letter = u'C'; letter <= u'Z'; ++letter) {
        const WideString line = lines[static_cast<size_t>(letter - u'C')];
        SCOPED_TRACE(WideToUtf8(line));
        EXPECT_THAT(U8(line), StartsWith(U8(u"Examining drive " + WideString(1, letter) + u": Type = ")));
        const bool found = std::any_of(drives.begin(), drives.end(),
                                       [&](const TLogicalDriveFound& d) { return d.Drive == WideString(1, letter); });
        // The suffix is 16 characters long. The length check comes first because a shorter line
        // would make the subtraction wrap around and substr throw. The comparison works both ways:
        // a drive is returned exactly when its line ends like this.
        EXPECT_EQ(found, U8(line).size() >= 16 && U8(line).substr(U8(line).size() - 16) == " Yaaay, added up");
        EXPECT_FALSE(FileExists(WideString(1, letter) + u":\\" + kProbeName)) << "the test file is removed";
    }
    EXPECT_EQ(lines[u'Q' - u'C'], u"Examining drive Q: Type = 1;") << "no drive Q in the prefix";
    EXPECT_EQ(lines[u'Z' - u'C'], u"Examining drive Z: Type = 1;") << "the host's root is not a drive";
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].Drive, u"C");
    for (const auto& d : drives) {
        // The limit is exclusive, so a drive of exactly 10000000000 bytes must not be returned.
        EXPECT_GT(d.TotalBytes, 10000000000LL);
        EXPECT_GE(d.FreeBytes, 0);
        EXPECT_LE(d.FreeBytes, d.TotalBytes);
    }
}

TEST_F(DriveScan, OffersOnlyLargeFixedWritableDrives)
{
    // Made-up drives: the write check goes into folders of the test.
    struct Drive { std::uint32_t type; std::int64_t total; bool writable; };
    const std::map<WideChar, Drive> drives = {
        {u'D', {3, 10000000000LL, true}},     // exactly the limit: too small
        {u'E', {3, 10000000001LL, true}},     // one byte more
        {u'F', {3, 20000000000LL, false}},    // its root refuses the test file
        {u'G', {2, 20000000000LL, true}},     // removable
        {u'H', {4, 20000000000LL, true}},     // network
        {u'I', {3, 50000000000LL, true}},
    };
    // The scan passes in the root made below, so the letter is the last folder of that path:
    // "...\E\" loses its delimiter, leaving "E". Letters outside the table answer 1, no such root.
    Files->Drives.DriveType = [&](const WideString& ARoot) -> std::uint32_t {
        const auto it = drives.find(ExtractFileName(ExcludeTrailingPathDelimiter(ARoot))[0]);
        return it == drives.end() ? 1 : it->second.type;
    };
    // For F the folder is never created, so the test file can't be written there and the drive is
    // refused.
    Files->Drives.Root = [&](WideChar ALetter) {
        const WideString root = Folder.File(WideString(1, ALetter) + u"\\");
        const auto it = drives.find(ALetter);
        if (it != drives.end() && it->second.writable) ForceDirectories(root);
        return root;
    };
    // Drive numbers start at 1 for A, so 5 gives 'A' + 5 - 1 = 'E'.
    Files->Drives.TotalBytes = [&](int ANumber) -> std::int64_t {
        const auto it = drives.find(static_cast<WideChar>(u'A' + ANumber - 1));
        return it == drives.end() ? -1 : it->second.total;
    };
    // A different value for each drive, so 5000 for E proves that the scan asked with number 5.
    Files->Drives.FreeBytes = [&](int ANumber) -> std::int64_t { return ANumber * 1000; };

    const auto found = Files->ScanTargetDrives();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Drive, u"E");
    EXPECT_EQ(found[0].FreeBytes, 5000);
    EXPECT_EQ(found[0].TotalBytes, 10000000001LL);
    EXPECT_EQ(found[1].Drive, u"I");

    const auto lines = GeneralLogLines();
    ASSERT_EQ(lines.size(), 24u);
    // Each line stops at the check that ruled the drive out: D after its size, with no write
    // tried, G and H after their type, with no size asked.
    EXPECT_EQ(lines[1], u"Examining drive D: Type = 3; Size = 10000000000;");
    EXPECT_EQ(lines[2], u"Examining drive E: Type = 3; Size = 10000000001; Trying the checkup file: "
                            + Folder.File(u"E\\") + kProbeName + u"; Yaaay, added up");
    EXPECT_EQ(lines[3], u"Examining drive F: Type = 3; Size = 20000000000; Trying the checkup file: "
                            + Folder.File(u"F\\") + kProbeName + u";");
    EXPECT_EQ(lines[4], u"Examining drive G: Type = 2;");
    EXPECT_EQ(lines[5], u"Examining drive H: Type = 4;");
    EXPECT_EQ(lines[0], u"Examining drive C: Type = 1;");
    EXPECT_FALSE(FileExists(Folder.File(u"E\\") + kProbeName));
}

TEST_F(DriveScan, FreeSpaceByDriveLetter)
{
    int asked = -1;
    Files->Drives.FreeBytes = [&](int ANumber) -> std::int64_t {
        asked = ANumber;
        return 1234567;
    };
    struct Case { const char16_t* drive; int number; };
    // Case and anything after the letter make no difference. A first character that is not a
    // letter becomes number 0, and the probe is still asked.
    const Case cases[] = {{u"d", 4}, {u"D:\\", 4}, {u"q", 17}, {u"Z", 26}, {u"7", 0}, {u"\\", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.drive));
        WideString text;
        EXPECT_EQ(Files->FreeSpaceText(c.drive, text), 1234567);
        EXPECT_EQ(asked, c.number);
        EXPECT_EQ(text, u"1 234 567");
    }
    WideString text = u"unchanged";
    // Reset to a value no case above produces, so the check below shows that an empty name never
    // reaches the probe, not even as 0.
    asked = -1;
    EXPECT_EQ(Files->FreeSpaceText(u"", text), -1);
    EXPECT_EQ(text, u"unchanged");
    EXPECT_EQ(asked, -1);

    struct Grouping { std::int64_t bytes; const char16_t* text; };
    // The space first appears at 1000. A free space of -1 is still written out as text, unlike the
    // empty name above, which leaves the text alone.
    const Grouping groupings[] = {{0, u"0"}, {999, u"999"}, {1000, u"1 000"}, {-1, u"-1"},
                                  {123456789012LL, u"123 456 789 012"}};
    for (const auto& g : groupings) {
        Files->Drives.FreeBytes = [&](int) { return g.bytes; };
        // The comma operator makes the call fill the text before it is compared; the extra
        // parentheses keep the macro from taking the comma as an argument separator.
        EXPECT_EQ((Files->FreeSpaceText(u"c", text), text), g.text);
    }

    // The platform's answer for the prefix: C: exists, Q: does not.
    Files->Drives = TDriveProbe::Platform();
    EXPECT_GT(Files->DriveFreeBytes(u"c"), 0);
    EXPECT_EQ(Files->DriveFreeBytes(u"q"), -1);
}
