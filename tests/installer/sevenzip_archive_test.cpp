// The 7-Zip wrapper against archives made by 7zz at build time: listing,
// extraction with the password, refusals, damage, cancelling.

#include "framework/paths.h"
#include "framework/win.h"
#include "installer/Sevenzip_archive.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Runs the 7-Zip wrapper on fixture archives beside the test program and compares what lands in a
// temporary folder with the source tree or with an expected failure. Open gives a wrapper with its
// password set; a test then lists the archive, sets the handlers it needs, extracts, and looks at
// the error text and, through Tree, at the folder. Handlers capture the test's locals by
// reference, so the extraction has to run while those are in scope. A failed extraction may keep
// finished items, but no temporary file.
const WideString kPassword = u"kwiat_zielonej_lampki";

WideString Fixture(WideStringView AName) { return TestProgramFolder() + WideString(AName); }

std::unique_ptr<T7zDecompressArchive> Open(WideStringView AName, const WideString& APassword = kPassword)
{
    // A missing library, a bad archive or a wrong password does not show here; tests learn of it
    // from ListFiles or ExtractAll.
    auto a = std::make_unique<T7zDecompressArchive>(Fixture(u"7z.dll"), Fixture(AName));
    a->SetPassword(APassword);
    return a;
}

// Every file below a folder, relative path -> content.
std::map<std::string, std::string> Tree(const WideString& AFolder)
{
    std::map<std::string, std::string> files;
    const fs::path root(AFolder);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_directory()) {
            // Folders count as entries too: the slash keeps an empty folder apart from an empty
            // file, so a comparison notices a folder that is missing or extra.
            files[fs::relative(e.path(), root).u8string() + "/"] = "";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        // Keys keep the backslashes Windows uses, so the part of a target path below the root can
        // be looked up in the map directly.
        files[fs::relative(e.path(), root).u8string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

} // namespace

TEST(SevenZipArchive, ExtractsEveryItemKeepingFolders)
{
    const auto source = Tree(Fixture(u"archive_src\\tree"));
    ASSERT_EQ(source.count("big.bin"), 1u);
    for (const char16_t* name : {u"arc_hidden.7z", u"arc_plain.7z"}) {
        SCOPED_TRACE(WideToUtf8(name));
        auto archive = Open(name);
        ASSERT_TRUE(archive->ListFiles()) << WideToUtf8(archive->ErrorText());
        // The total counts unpacked bytes; 20 of them are readme.txt, 18 characters of text and a
        // two-byte line end.
        EXPECT_EQ(archive->TotalSize(), 3000000u + 20 + 19);

        TTempFolder dir;
        const DWORD thread = GetCurrentThreadId();
        std::vector<WideString> targets;
        // Atomic because the replace check runs on the decoding thread. The other two handlers are
        // expected on the calling thread, so they write plain variables.
        std::atomic<int> checked{0};
        std::uint64_t lastProgress = 0;
        bool otherThread = false;
        archive->CanReplaceTarget = [&](const WideString&) {
            ++checked;
            return true;
        };
        archive->OnExtractItem = [&](int, const WideString& ATarget) {
            otherThread |= GetCurrentThreadId() != thread;
            targets.push_back(ATarget);
        };
        archive->OnProgress = [&](std::uint64_t ADone) {
            otherThread |= GetCurrentThreadId() != thread;
            lastProgress = ADone;
        };
        // The target folder does not exist yet and is given without a closing backslash; the
        // extraction has to create it and still build correct item paths.
        ASSERT_TRUE(archive->ExtractAll(dir.Path() + u"target")) << WideToUtf8(archive->ErrorText());
        EXPECT_FALSE(otherThread) << "handlers run on the calling thread only";
        EXPECT_EQ(Tree(dir.Path() + u"target\\"), source);
        EXPECT_EQ(targets.size(), 4u) << "once per file, not for folders";
        EXPECT_EQ(checked, 4) << "each file's target is checked once";
        EXPECT_TRUE(std::find(targets.begin(), targets.end(), dir.Path() + u"target\\Materia\u0142y\\kolory.ini") != targets.end());
        EXPECT_GT(lastProgress, 0u);
        EXPECT_EQ(archive->ErrorText(), u"");
    }
}

// The decoder writes, closes and renames each item itself and never waits
// for the calling thread, which is told of the items in order: when an item
// is told, every one before it already has its own name and all its bytes,
// and at the end no temporary file is left.
TEST(SevenZipArchive, EachItemIsCompleteWhenTheNextIsTold)
{
    const auto source = Tree(Fixture(u"archive_src\\tree"));
    auto archive = Open(u"arc_plain.7z");
    ASSERT_TRUE(archive->ListFiles());
    TTempFolder dir;
    const WideString root = dir.Path() + u"target\\";
    std::vector<std::string> told;
    std::vector<int> indexes;
    archive->OnExtractItem = [&](int AIndex, const WideString& ATarget) {
        // Each earlier item is read by its own name: walking the folder
        // while the decoder renames the next item's temporary file could
        // meet an entry that is gone by the time it is read.
        for (const auto& earlier : told) {
            std::ifstream in(fs::path(root.c_str()) / fs::u8path(earlier), std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            EXPECT_TRUE(in.is_open() && bytes == source.at(earlier)) << earlier;
        }
        // Added only after the loop, because the item being told may still be unfinished; the next
        // call checks it. The last item has no next call and is covered by the tree comparison at
        // the end. Cutting at root.size() gives a relative path because root ends with a
        // backslash.
        told.push_back(WideToUtf8(ATarget.substr(root.size())));
        indexes.push_back(AIndex);
    };
    ASSERT_TRUE(archive->ExtractAll(root)) << WideToUtf8(archive->ErrorText());
    EXPECT_EQ(told.size(), 4u);
    EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end())) << "told in item order";
    EXPECT_EQ(Tree(root), source);
}

TEST(SevenZipArchive, ReplacesExistingFilesAndHonoursRefusals)
{
    TTempFolder dir;
    // Longer than the 20 bytes that replace it, so writing over the old file without shortening it
    // would leave a tail and fail the exact comparison below.
    dir.WriteFile(u"readme.txt", "old content that is longer than the new one");
    auto archive = Open(u"arc_hidden.7z");
    ASSERT_TRUE(archive->ListFiles());
    archive->CanReplaceTarget = [](const WideString& ATarget) { return ExtractFileName(ATarget) != u"kolory.ini"; };
    EXPECT_FALSE(archive->ExtractAll(dir.Path())) << "a refused item fails the extraction";
    EXPECT_EQ(dir.ReadFile(u"readme.txt"), "Catalogue of tiles\r\n");
    EXPECT_FALSE(FileExists(dir.Path() + u"Materia\u0142y\\kolory.ini"));
    EXPECT_TRUE(FileExists(dir.Path() + u"big.bin")) << "the others are written";
    EXPECT_NE(archive->ErrorText().find(u"refused"), WideString::npos);
}

TEST(SevenZipArchive, BadArchivesFailAndLeaveNothing)
{
    // Each fails when it is listed or, at the latest, when it is extracted.
    // The error text names the cause.
    struct Case { const char* name; const char16_t* file; const char16_t* password; const char16_t* why; };
    const Case cases[] = {
        {"hidden headers, wrong password", u"arc_hidden.7z", u"wrong", u"wrong password"},
        {"made with another password", u"arc_otherpw.7z", kPassword.c_str(), u"password"},
        {"truncated", u"arc_truncated.7z", kPassword.c_str(), u"arc_truncated.7z"},
        {"not an archive", u"archive_src\\tree\\readme.txt", kPassword.c_str(), u"not a 7z archive"},
        {"missing file", u"no_such.7z", kPassword.c_str(), u"no_such.7z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto archive = Open(c.file, c.password);
        const bool listed = archive->ListFiles();
        // Hidden headers cannot be read without the right password, so that case can fail at
        // listing. An archive with readable headers may list well and fail only when its data is
        // decoded. Either way the same cause must be in the error text.
        if (!listed) {
            EXPECT_NE(archive->ErrorText().find(c.why), WideString::npos) << WideToUtf8(archive->ErrorText());
            continue;
        }
        TTempFolder dir;
        EXPECT_FALSE(archive->ExtractAll(dir.Path()));
        EXPECT_NE(archive->ErrorText().find(c.why), WideString::npos) << WideToUtf8(archive->ErrorText());
        for (const auto& [path, content] : Tree(dir.Path())) {
            EXPECT_EQ(path.find(".tmp"), std::string::npos) << "no temporary file stays: " << path;
            // Other whole items may stay, since they can be finished before the damage is met; the
            // big one must not be there under its own name.
            if (path == "big.bin") ADD_FAILURE() << "the damaged item is not left half-written";
        }
    }
}

TEST(SevenZipArchive, ItemsThatLeaveTheTargetAreRefused)
{
    for (const char16_t* name : {u"arc_escape.7z", u"arc_absolute.7z"}) {
        SCOPED_TRACE(WideToUtf8(name));
        TTempFolder dir;
        auto archive = Open(name);
        ASSERT_TRUE(archive->ListFiles());
        // The target lies two folders deep, so an item that climbs one or two levels out of it
        // still lands inside dir, where the entry count below finds it.
        EXPECT_FALSE(archive->ExtractAll(dir.Path() + u"in\\target"));
        EXPECT_NE(archive->ErrorText().find(u"leaves the target"), WideString::npos);
        EXPECT_EQ(dir.ReadFile(u"in\\target\\inside.txt"), "inside\n") << "the safe item is still written";
        const auto tree = Tree(dir.Path());
        EXPECT_EQ(tree.size(), 3u) << "in/, in/target/, the safe item, and nothing else";
    }
}

TEST(SevenZipArchive, CancelStopsAndRemovesThePartialItem)
{
    TTempFolder dir;
    auto archive = Open(u"arc_hidden.7z");
    ASSERT_TRUE(archive->ListFiles());
    // The first report already cancels, from inside the running extraction; a later one would only
    // cancel again.
    archive->OnProgress = [&](std::uint64_t) { archive->Cancel(); };
    EXPECT_FALSE(archive->ExtractAll(dir.Path()));
    EXPECT_TRUE(archive->Cancelled());
    for (const auto& [path, content] : Tree(dir.Path()))
        EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

// A handler that throws while 7-Zip is inside its extraction: the exception
// stops at the wrapper, the extraction fails, and no item stays half
// written.
TEST(SevenZipArchive, HandlersThatThrowFailTheExtraction)
{
    enum class THook : std::uint8_t { ReplaceCheck, ItemTold, Progress };
    struct Case {
        const char* name;
        THook hook;
    };
    const Case cases[] = {{"the replace check, on the decoding thread", THook::ReplaceCheck},
                          {"the item handler", THook::ItemTold},
                          {"the progress handler", THook::Progress}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder dir;
        auto archive = Open(u"arc_plain.7z");
        ASSERT_TRUE(archive->ListFiles());
        switch (c.hook) {
        case THook::ReplaceCheck:
            // The return type is spelled out because a lambda that only throws would otherwise
            // return void, which does not fit a handler that has to give a bool.
            archive->CanReplaceTarget = [](const WideString&) -> bool { throw std::runtime_error("check"); };
            break;
        case THook::ItemTold:
            archive->OnExtractItem = [](int, const WideString&) { throw std::runtime_error("hook"); };
            break;
        case THook::Progress:
            archive->OnProgress = [](std::uint64_t) { throw std::runtime_error("progress"); };
            break;
        }
        // Starts as true so that an ExtractAll that threw, and so never assigned it, fails the
        // second check as well.
        bool result = true;
        EXPECT_NO_THROW(result = archive->ExtractAll(dir.Path()));
        EXPECT_FALSE(result);
        EXPECT_NE(archive->ErrorText(), u"");
        for (const auto& [path, content] : Tree(dir.Path()))
            EXPECT_EQ(path.find(".tmp"), std::string::npos) << "no temporary file stays: " << path;
    }
}

TEST(SevenZipArchive, MissingLibraryIsReported)
{
    // The wrapper can be built with a library that does not exist; the listing reports it.
    // Extracting after that failed listing must return false too.
    T7zDecompressArchive archive(Fixture(u"no_such_7z.dll"), Fixture(u"arc_hidden.7z"));
    EXPECT_FALSE(archive.ListFiles());
    EXPECT_NE(archive.ErrorText().find(u"archive library"), WideString::npos);
    TTempFolder dir;
    EXPECT_FALSE(archive.ExtractAll(dir.Path()));
}

TEST(SevenZipArchive, UnsafeItemPaths)
{
    struct Case { const char16_t* path; bool unsafe; };
    // Windows drops dots and spaces at the end of a name, so "dir." and "a " would not be created
    // as written, and ".. " could turn into "..". A part that is ".." is refused even where the
    // path would stay inside, as in dir/../a, while the dots within a..b.txt are harmless. A colon
    // means a drive or a stream. Device names count in a subfolder and with an extension, as
    // nul.txt does, but console.txt merely begins like one.
    const Case cases[] = {
        {u"a.txt", false}, {u"dir\\sub\\a.txt", false}, {u"a..b.txt", false},
        {u"...", true}, {u".. \\a", true}, {u"dir.\\a", true}, {u"a ", true},
        {u"", true}, {u"..\\a.txt", true}, {u"dir\\..\\..\\a", true}, {u"dir/../a", true},
        {u"\\windows\\a", true}, {u"/etc/a", true}, {u"\\\\server\\share\\a", true},
        {u"C:\\a", true}, {u"c:a", true}, {u"a.txt:stream", true},
        {u"CON", true}, {u"dir\\nul.txt", true}, {u"LPT1", true}, {u"com9.ini", true}, {u"console.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.path));
        EXPECT_EQ(T7zDecompressArchive::IsUnsafeItemPath(c.path), c.unsafe);
    }
}
