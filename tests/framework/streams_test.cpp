// Memory and file streams: positions, short reads, hostile lengths, files.

#include "framework/exceptions.h"
#include "framework/paths.h"
#include "framework/streams.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>

// Exercises memory and file streams through their common position, size and read calls, along with
// the folder helpers used beside them. Read reports how many bytes it got, while ReadBuffer and
// ReadBytes throw EReadError when the full amount is not there. Tests that touch the disk each
// make a TTempFolder, so the names they use do not clash with another test's.
TEST(MemoryStream, WritesReadsAndSeeks)
{
    TMemoryStream s;
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 5);
    s.SetPosition(10);
    s.WriteBuffer("!", 1);
    EXPECT_EQ(s.Size(), 11) << "writing past the end grows the stream, zero-filled";
    EXPECT_EQ(s.Bytes()[7], 0);

    // Six back from the size of 11 is position 5, so the read covers the zeros at 5 to 9 and the
    // "!" at 10.
    s.Seek(-6, TSeekOrigin::soEnd);
    char buf[16] = {};
    EXPECT_EQ(s.Read(buf, 16), 6) << "a read stops at the end";
    EXPECT_EQ(s.Read(buf, 16), 0);
    EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), EStreamError);

    // The position stood at 11; shrinking to 2 has to pull it back to the new end.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), 2), "he");
}

TEST(MemoryStream, ShortReadsAndHostileLengthsFailCleanly)
{
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(0);
    // Sentinels around the target catch an overrun.
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    // The target is buf[2] to buf[5]. What a failed read leaves inside it is not checked, only the
    // bytes around it.
    EXPECT_THROW(s.ReadBuffer(buf + 2, 4), EReadError);
    EXPECT_EQ(buf[0], 'Z');
    EXPECT_EQ(buf[1], 'Z');
    EXPECT_EQ(buf[6], 'Z');

    s.SetPosition(0);
    EXPECT_THROW(s.ReadBytes(INT64_MAX), EReadError) << "checked before allocating";
    EXPECT_THROW(s.ReadBytes(-1), EReadError);
    EXPECT_EQ(s.ReadBytes(3).size(), 3u);
}

TEST(FileStream, RoundTripsThroughAFile)
{
    TTempFolder dir;
    const WideString name = dir.File(u"data.bin");
    {
        // The inner scope destroys the writer before the file is looked at and opened again.
        TFileStream out(name, TFileMode::fmCreate);
        out.WriteBuffer("0123456789", 10);
        out.SetSize(8);
    }
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(DirectoryExists(name));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir.Path()));

    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(m.Size(), 8);
    EXPECT_EQ(m.Position(), 0);

    TFileStream in(name, TFileMode::fmOpenRead);
    // SetSize(8) cut the file, so only two of the four bytes asked for remain after position 6.
    in.Seek(6, TSeekOrigin::soBeginning);
    char buf[4];
    EXPECT_THROW(in.ReadBuffer(buf, 4), EReadError) << "a truncated file is a read error";

    m.SaveToFile(dir.File(u"copy.bin"));
    EXPECT_EQ(dir.ReadFile(u"copy.bin"), "01234567");
}

TEST(Folders, ForceDirectoriesMakesEveryMissingParent)
{
    TTempFolder dir;
#ifdef _WIN32
    const WideString deep = dir.Path() + u"a\\b\\c\\";
#else
    const WideString deep = dir.Path() + u"a/b/c/";
#endif
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep)) << "an existing folder is fine";
    dir.WriteFile(u"file", "x");
    EXPECT_FALSE(ForceDirectories(dir.File(u"file"))) << "a file stands in the way";
    EXPECT_FALSE(ForceDirectories(u""));
}

TEST(FileStream, MissingFileIsAnOpenError)
{
    TTempFolder dir;
    EXPECT_THROW(TFileStream(dir.File(u"missing.bin"), TFileMode::fmOpenRead), EFOpenError);
    // fmCreate does not make a missing folder, and its failure has an exception type of its own.
    EXPECT_THROW(TFileStream(dir.File(u"no-such-folder/x.bin"), TFileMode::fmCreate), EFCreateError);
    EXPECT_FALSE(FileExists(dir.File(u"missing.bin")));
}

TEST(FileStream, HandlesNonAsciiNames)
{
    TTempFolder dir;
    const WideString name = dir.File(u"Materia\u0142y \u0417.txt");
    {
        TFileStream out(name, TFileMode::fmCreate);
        out.WriteBuffer("x", 1);
    }
    EXPECT_TRUE(FileExists(name));
}

TEST(Stream, CopyFromCopiesWholeSourceForZero)
{
    TMemoryStream src, dst;
    std::string big(200000, 'q');
    src.WriteBuffer(big.data(), static_cast<std::int64_t>(big.size()));
    // The write left src at its end, so a count of 0 has to copy from the start and not from the
    // current position.
    EXPECT_EQ(dst.CopyFrom(src, 0), 200000);
    EXPECT_EQ(dst.Size(), 200000);
    src.SetPosition(199999);
    EXPECT_THROW(dst.CopyFrom(src, 2), EReadError);
}
