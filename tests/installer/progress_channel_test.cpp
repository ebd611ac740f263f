// The shared-memory progress channel as another process sees it: the test
// reports, the observer program reads the blocks by name.
//
// The block names are global to the Wine session, so these tests hold a
// CTest resource lock and never run beside each other.

#include "framework/win.h"
#include "installer/Myfileop_class.h"
#include "tests/installer/progress_observer_client.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drives the progress functions in the test process and checks the result through a second
// process, so a value counts only once it is in the named memory. The fixture creates the blocks
// before each of its tests and closes them afterwards. Each look starts the observer anew, either
// for the parsed fields or, through ObserveRaw, for the bytes of both blocks, so it has to come
// between creation and closing. The last test makes and closes the blocks itself because it must
// occupy their names first.
struct TBlocks {
    std::string Update; // 4096 bytes
    std::string Db;     // 1024 bytes
};

TBlocks ObserveRaw()
{
    const std::string raw = RunObserver("--raw");
    // The observer writes the update block first and the install block right behind it, so the cut
    // is at 4096. Another length, such as the empty output of an observer that found no blocks,
    // gives two empty strings. Callers therefore assert a size before they index or cut the
    // result.
    if (raw.size() != 4096 + 1024) return {};
    return {raw.substr(0, 4096), raw.substr(4096)};
}

// The text of a zero-terminated field.
std::string FieldText(const std::string& ABlock, size_t AOffset, size_t ASize)
{
    const std::string field = ABlock.substr(AOffset, ASize);
    // Without a zero, find gives npos and the whole field is kept, so a message that lost its
    // terminator shows as 1024 characters instead of 1023.
    return field.substr(0, field.find('\0'));
}

class ProgressChannel : public ::testing::Test {
protected:
    void SetUp() override { CreateProgressBlocks(); }
    void TearDown() override { CloseProgressBlocks(); }
};

} // namespace

TEST_F(ProgressChannel, FreshBlocksHoldOnlyZeros)
{
    const TBlocks b = ObserveRaw();
    ASSERT_EQ(b.Update.size(), 4096u);
    EXPECT_EQ(b.Update, std::string(4096, '\0'));
    EXPECT_EQ(b.Db, std::string(1024, '\0'));
    EXPECT_EQ(RunObserver(""), "percent=0\nmessage=\ntotal=\ndone=\n");
}

TEST_F(ProgressChannel, StepsShowDoneAndCommitStoreIt)
{
    // For a start, a is the total and b the amount already done; for an update, a is the step and
    // b is not used.
    struct Step { const char* name; bool start; std::int64_t a, b; const char16_t* message; bool commit;
                  const char* observed; };
    // The rows run in order on the same blocks, so each builds on what the earlier ones left. The
    // percentage counts done plus the step: with 250 of 1000 committed, a step of 500 shows 75
    // while done stays 250. An uncommitted step is not remembered: the first 250 is replaced by
    // the second, not added to it.
    const Step steps[] = {
        {"start", true, 1000, 0, u"Copying TILES", false, "percent=0\nmessage=Copying TILES\ntotal=1000\ndone=0\n"},
        {"part of an item", false, 250, 0, u"", false, "percent=25\nmessage=Copying TILES\ntotal=1000\ndone=0\n"},
        {"item committed", false, 250, 0, u"", true, "percent=25\nmessage=Copying TILES\ntotal=1000\ndone=250\n"},
        {"next item, part", false, 500, 0, u"Next", false, "percent=75\nmessage=Next\ntotal=1000\ndone=250\n"},
        {"restart, done given", true, 1000, 400, u"", false, "percent=0\nmessage=\ntotal=1000\ndone=400\n"},
        {"zero step shows done", false, 0, 0, u"", false, "percent=40\nmessage=\ntotal=1000\ndone=400\n"},
        {"total 0 divides by 1", true, 0, 0, u"", false, "percent=0\nmessage=\ntotal=0\ndone=0\n"},
        {"zero of zero", false, 0, 0, u"", false, "percent=0\nmessage=\ntotal=0\ndone=0\n"},
        {"overshoot is clamped", true, 100, 0, u"", false, "percent=0\nmessage=\ntotal=100\ndone=0\n"},
        {"above 100", false, 500, 0, u"", false, "percent=100\nmessage=\ntotal=100\ndone=0\n"},
        {"below 0", false, -50, 0, u"", false, "percent=0\nmessage=\ntotal=100\ndone=0\n"},
        {"negative total", true, -5, 0, u"", false, "percent=0\nmessage=\ntotal=-5\ndone=0\n"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // A start writes percentage 0 even when done is given: 400 of 1000 shows 0 until the zero
        // step turns it into 40. An empty message clears the field on a start but leaves the shown
        // text alone on an update.
        if (s.start) StartSharedProgress(s.a, s.b, s.message);
        else UpdateSharedProgress(s.a, s.message, s.commit);
        EXPECT_EQ(RunObserver(""), s.observed);
    }
}

TEST_F(ProgressChannel, FieldsLandAtTheirOffsets)
{
    // Long values go in first so that their remains would show under the shorter ones. The last
    // step writes 250 and its zero over the first four bytes of 123456, which leaves the 5 and the
    // 6 behind.
    StartSharedProgress(1000, 123456, u"A message of twenty!");
    UpdateSharedProgress(0, u"Short", false);
    StartSharedProgress(1000, 123456, u"");
    UpdateSharedProgress(-123206, u"Short", true); // done becomes 250 over "123456"

    const TBlocks b = ObserveRaw();
    ASSERT_EQ(b.Db.size(), 1024u);
    EXPECT_EQ(b.Db.substr(0, 5), std::string("1000\0", 5));
    EXPECT_EQ(b.Db.substr(5, 251), std::string(251, '\0')) << "a start clears the whole field";
    // The literal is split after the first zero because \056 would be read as a single octal
    // escape. The explicit length keeps the zeros in the string.
    EXPECT_EQ(b.Db.substr(256, 8), std::string("250\0" "56\0\0", 8)) << "remains of the longer text stay";
    EXPECT_EQ(b.Db.substr(512), std::string(512, '\0'));

    EXPECT_EQ(static_cast<unsigned char>(b.Update[0]), 25u) << "(123456 - 123206) / 1000";
    EXPECT_EQ(b.Update.substr(1, 6), std::string("Short\0", 6));
    EXPECT_EQ(b.Update.substr(7, 1018), std::string(1018, '\0')) << "a new message clears the field";
    // The message field takes bytes 1 to 1024, behind the percentage byte, which leaves 4096 -
    // 1025 = 3071 bytes.
    EXPECT_EQ(b.Update.substr(1025), std::string(3071, '\0'));
}

TEST_F(ProgressChannel, LongMessagesAreCutInsideTheirField)
{
    StartSharedProgress(10, 0, WideString(3000, u'x'));
    const TBlocks b = ObserveRaw();
    ASSERT_EQ(b.Update.size(), 4096u);
    // 3000 characters would still fit in the block, so the cut must come from the field's own
    // limit: 1024 bytes less one for the zero.
    EXPECT_EQ(FieldText(b.Update, 1, 1024), std::string(1023, 'x'));
    EXPECT_EQ(b.Update[1024], '\0') << "always zero-terminated";
    EXPECT_EQ(b.Update.substr(1025), std::string(3071, '\0')) << "nothing written past the field";
}

TEST_F(ProgressChannel, DamagedNumbersReadAsZero)
{
    // Another process scribbles over the done field.
    HANDLE m = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "CAD_DbInstall");
    ASSERT_NE(m, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 1024));
    // No start ran in this test, so the total is written by hand, with its zero. The unreadable
    // done value then counts as 0, and the step gives 0 + 500 of 1000.
    std::memcpy(view, "1000", 5);
    std::memset(view + 256, '9', 256); // no terminator, and far beyond 64 bits
    UpdateSharedProgress(500, u"", true);
    EXPECT_EQ(RunObserver(""), "percent=50\nmessage=\ntotal=1000\ndone=500\n");

    // Fields left without their zero are terminated when written back.
    std::memset(view, '7', 256);
    HANDLE u = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "CAD_UpdateProgress");
    ASSERT_NE(u, nullptr);
    auto* update = static_cast<char*>(MapViewOfFile(u, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
    std::memset(update + 1, 'A', 1024);
    UpdateSharedProgress(1, u"", true);
    const TBlocks b = ObserveRaw();
    ASSERT_EQ(b.Db.size(), 1024u);
    // Bytes 255 and 1024 are the last of the total and message fields: the zero replaces a 7 and
    // an A there and does not spill into what follows.
    EXPECT_EQ(b.Db[255], '\0');
    EXPECT_EQ(b.Update[1024], '\0');
    EXPECT_EQ(FieldText(b.Update, 1, 1024), std::string(1023, 'A'));
    UnmapViewOfFile(update);
    CloseHandle(u);
    UnmapViewOfFile(view);
    CloseHandle(m);
}

TEST(ProgressChannelFaults, UnusableBlocksAreSkipped)
{
    // An object of another kind holds one name: that block cannot be made.
    HANDLE squatter = CreateEventA(nullptr, TRUE, FALSE, "CAD_DbInstall");
    ASSERT_NE(squatter, nullptr);
    CreateProgressBlocks();
    EXPECT_FALSE(DbInstallBlock->HasView());
    EXPECT_EQ(DbInstallBlock->UsableSize(), 0);
    // No expectation follows these two calls: that they return although one block has no view is
    // the whole check.
    StartSharedProgress(100, 0, u"x");
    UpdateSharedProgress(50, u"y", true);
    CloseProgressBlocks();
    CloseHandle(squatter);

    // A smaller block made first by someone else is opened, never overrun.
    HANDLE small = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "CAD_UpdateProgress");
    ASSERT_NE(small, nullptr);
    CreateProgressBlocks();
    ASSERT_TRUE(UpdateProgressBlock->HasView());
    // Windows maps whole pages, so a mapping made with 16 bytes can offer more than that, but the
    // wrapper must not claim more than its own block size.
    EXPECT_GE(UpdateProgressBlock->UsableSize(), 16);
    EXPECT_LE(UpdateProgressBlock->UsableSize(), kUpdateProgressBlockSize);
    StartSharedProgress(100, 0, WideString(2000, u'z'));
    UpdateSharedProgress(50, u"", true);
    CloseProgressBlocks();
    CloseHandle(small);
}
