// Hostile form streams: named bad fixtures, truncation at every offset,
// huge lengths and deep nesting, and the replay of the fuzz corpus. Every
// reader must fail cleanly: the documented result, no crash, no unbounded
// allocation or recursion.

#include "framework/filer.h"
#include "framework/form_text.h"
#include "tests/gui/core/fuzz/form_fuzz_targets.h"
#include "tests/gui/core/test_classes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadFileBytes(const fs::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const char* AFolder)
{
    std::vector<fs::path> files;
    const fs::path folder = fs::path(TestProgramFolder()) / AFolder;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The strict reader: no hooks, every error propagates.
void ReadStrict(const std::vector<std::uint8_t>& ABytes)
{
    TTestShape target(nullptr);
    auto s = StreamOf(ABytes);
    TReader reader(*s);
    reader.ReadRootComponent(target);
}

std::string Repeat(const std::string& AText, int ACount)
{
    std::string r;
    r.reserve(AText.size() * static_cast<size_t>(ACount));
    for (int i = 0; i < ACount; ++i) r += AText;
    return r;
}

std::string Short(const std::string& AText) { return std::string(1, static_cast<char>(AText.size())) + AText; }

} // namespace

TEST(HostileStreams, NamedFixturesFailCleanly)
{
    EnsureTestClasses();
    const auto files = FilesIn("bad");
    ASSERT_EQ(files.size(), 15u) << "every fixture of bad/ was copied beside the program";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = ReadFileBytes(file);
        if (file.extension() == ".bin") {
            EXPECT_THROW(ReadStrict(bytes), EReadError);
            auto s = StreamOf(bytes);
            std::unique_ptr<TzfObject> made(CreateObjectFromBinStream(nullptr, *s));
            // Only a bad property value is skipped by the lenient reader.
            EXPECT_EQ(made != nullptr, file.filename() == "string_for_integer.bin");
        } else {
            auto s = StreamOf(bytes);
            TMemoryStream out;
            EXPECT_THROW(ObjectTextToBinary(*s, out), EReadError);
            auto again = StreamOf(bytes);
            EXPECT_EQ(CreateObjectFromStream(nullptr, *again), nullptr);
        }
    }
}

TEST(HostileStreams, TruncationAtEveryOffsetFails)
{
    EnsureTestClasses();
    auto tree = MakeRichTree();
    const auto binary = ToBinary(*tree);
    for (size_t n = 0; n < binary.size(); ++n) {
        const std::vector<std::uint8_t> cut(binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(n));
        auto s = StreamOf(cut);
        ASSERT_EQ(CreateObjectFromBinStream(nullptr, *s), nullptr) << "cut at " << n;
        ASSERT_THROW(ReadStrict(cut), EReadError) << "cut at " << n;
        TMemoryStream text;
        auto again = StreamOf(cut);
        ASSERT_THROW(ObjectBinaryToText(*again, text), EReadError) << "cut at " << n;
    }

    const std::string text = ToText(*tree);
    const size_t lastEnd = text.rfind("end");
    for (size_t n = 0; n <= lastEnd; ++n) {
        auto s = StreamOf(text.substr(0, n));
        TMemoryStream out;
        ASSERT_THROW(ObjectTextToBinary(*s, out), EReadError) << "cut at " << n;
        auto again = StreamOf(text.substr(0, n));
        TTestShape owner(nullptr);
        ASSERT_EQ(CreateObjectFromStream(&owner, *again), nullptr) << "cut at " << n;
    }
}

TEST(HostileStreams, HugeLengthsAreRefusedBeforeAllocating)
{
    EnsureTestClasses();
    const std::string head = "TPF0" + Short("TTestShape") + Short("");
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"long string", std::string("\x0c\xff\xff\xff\xff", 5)},
        {"UTF-8 string", std::string("\x14\xfe\xff\xff\xff", 5)},
        {"wide string", std::string("\x12\xff\xff\xff\xff", 5)},
        {"binary", std::string("\x0a\xff\xff\xff\x7f", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = head + Short("Caption") + c.value + std::string(64, 'x');
        const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
        EXPECT_THROW(ReadStrict(bytes), EReadError);
        TMemoryStream out;
        auto s = StreamOf(bytes);
        EXPECT_THROW(ObjectBinaryToText(*s, out), EReadError);
    }
}

TEST(HostileStreams, DeepNestingIsRefusedNotRecursed)
{
    EnsureTestClasses();
    const int depth = 100000;
    const std::string head = "TPF0" + Short("TTestShape") + Short("");
    const std::string child = Short("TTestShape") + Short("") + std::string(1, '\0');
    const std::string objects = head + std::string(1, '\0') + Repeat(child, depth) + std::string(static_cast<size_t>(depth) + 1, '\0');
    const std::string lists = head + Short("Tag") + std::string(static_cast<size_t>(depth), '\x01')
                            + std::string(static_cast<size_t>(depth) + 2, '\0');
    const std::string items = head + Short("Keys") + Repeat(std::string("\x0e\x01", 2) + Short("Value"), depth);
    for (const std::string* stream : {&objects, &lists, &items}) {
        const std::vector<std::uint8_t> bytes(stream->begin(), stream->end());
        EXPECT_THROW(ReadStrict(bytes), EReadError);
        auto s = StreamOf(bytes);
        EXPECT_EQ(CreateObjectFromBinStream(nullptr, *s), nullptr);
        TMemoryStream out;
        auto again = StreamOf(bytes);
        EXPECT_THROW(ObjectBinaryToText(*again, out), EReadError);
    }

    const std::string nestedText = Repeat("object T\r\n", depth) + Repeat("end\r\n", depth);
    const std::string nestedList = "object T\r\n  A = " + Repeat("(", depth) + "\r\nend\r\n";
    for (const std::string* text : {&nestedText, &nestedList}) {
        auto s = StreamOf(*text);
        TMemoryStream out;
        EXPECT_THROW(ObjectTextToBinary(*s, out), EParserError);
        auto again = StreamOf(*text);
        TTestShape owner(nullptr);
        EXPECT_EQ(CreateObjectFromStream(&owner, *again), nullptr);
    }
}

// Every seed of the fuzzers, every input they ever found and every bad
// fixture runs through both fuzz targets in both builds.
TEST(HostileStreams, FuzzCorpusReplays)
{
    EnsureTestClasses();
    int count = 0;
    for (const char* folder : {"corpus", "bad"}) {
        for (const fs::path& file : FilesIn(folder)) {
            SCOPED_TRACE(file.string());
            const auto bytes = ReadFileBytes(file);
            FuzzBinaryForm(bytes.data(), bytes.size());
            FuzzTextForm(bytes.data(), bytes.size());
            ++count;
        }
    }
    EXPECT_GE(count, 21);
}
