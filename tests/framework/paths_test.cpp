// Windows path texts, the same on every platform.

#include "framework/paths.h"

#include <gtest/gtest.h>

TEST(PathTexts, SplitLikeWindows)
{
    struct Case { const char16_t* path; const char16_t* drive; const char16_t* folder; const char16_t* name; const char16_t* ext; };
    // On a network path, server and share together count as the drive. "C:reda.exe" has no
    // backslash after the colon, so its folder is just "C:", the current folder of that drive. The
    // dot in "a.b" belongs to a folder and makes no extension.
    const Case cases[] = {
        {u"C:\\Cad\\reda.exe", u"C:", u"C:\\Cad\\", u"reda.exe", u".exe"},
        {u"C:reda.exe", u"C:", u"C:", u"reda.exe", u".exe"},
        {u"\\\\server\\share\\db\\x.fdb", u"\\\\server\\share", u"\\\\server\\share\\db\\", u"x.fdb", u".fdb"},
        {u"reda", u"", u"", u"reda", u""},
        {u"C:\\a.b\\file", u"C:", u"C:\\a.b\\", u"file", u""},
        {u"C:\\Cad\\", u"C:", u"C:\\Cad\\", u"", u""},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.path));
        EXPECT_EQ(ExtractFileDrive(c.path), c.drive);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    }
}

TEST(PathTexts, TrailingDelimiters)
{
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Cad"), u"C:\\Cad\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Cad\\"), u"C:\\Cad\\");
    // An empty path becomes a lone backslash, the root of the current drive, so callers must
    // handle "no folder" beforehand.
    EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"C:\\Cad\\"), u"C:\\Cad");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"C:\\Cad"), u"C:\\Cad");
    // Without an extension the new one is appended. The second case replaces ".ini" and leaves the
    // dot in "w.x" alone.
    EXPECT_EQ(ChangeFileExt(u"C:\\w\\DB01", u".7z"), u"C:\\w\\DB01.7z");
    EXPECT_EQ(ChangeFileExt(u"C:\\w.x\\a.ini", u".bak"), u"C:\\w.x\\a.bak");
}
