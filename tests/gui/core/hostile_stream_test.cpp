// Hostile form streams: named bad fixtures, truncation at every offset,
// huge lengths and deep nesting, and the replay of the fuzz corpus. Every
// reader must fail cleanly: the documented result, no crash, no unbounded
// allocation or recursion.

#include "framework/filer.h"
#include "framework/form_text.h"
#include "gui/core/zf_scene_path.h"
#include "tests/gui/core/fuzz/form_fuzz_targets.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include "framework/streams.h"

#include <algorithm>

namespace {

// A fixture beside the test program, by its path relative to the program's
// folder ("bad/utf16.txt"). Read through the framework's file stream: Wine
// hands the program a \\?\unix\ path that only the plain file API takes.
struct TFixture {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
    bool IsBinary() const { return Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".bin") == 0; }
};

WideString FixturePath(const std::string& AName)
{
    WideString path = TestProgramFolder() + Utf8ToWide(AName);
#ifdef _WIN32
    std::replace(path.begin(), path.end(), u'/', u'\\');
#endif
    return path;
}

std::vector<std::uint8_t> ReadFixtureBytes(const std::string& AName)
{
    TFileStream file(FixturePath(AName), TFileMode::fmOpenRead);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(file.Size()));
    if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

// The fixtures under AFolder, from the list the build writes beside them.
std::vector<TFixture> FixturesIn(const std::string& AFolder)
{
    const std::vector<std::uint8_t> list = ReadFixtureBytes("stream_fixtures.list");
    std::vector<TFixture> result;
    std::string line;
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != '\n') {
            if (list[i] != '\r') line += static_cast<char>(list[i]);
            continue;
        }
        if (line.compare(0, AFolder.size() + 1, AFolder + "/") == 0 && line.find(".md") == std::string::npos)
            result.push_back({line, ReadFixtureBytes(line)});
        line.clear();
    }
    return result;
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
    const auto files = FixturesIn("bad");
    ASSERT_EQ(files.size(), 15u) << "every fixture of bad/ was copied beside the program";
    for (const TFixture& file : files) {
        SCOPED_TRACE(file.Name);
        const auto& bytes = file.Bytes;
        if (file.IsBinary()) {
            EXPECT_THROW(ReadStrict(bytes), EReadError);
            auto s = StreamOf(bytes);
            std::unique_ptr<TzfObject> made(CreateObjectFromBinStream(nullptr, *s));
            // Only a bad property value is skipped by the lenient reader.
            EXPECT_EQ(made != nullptr, file.Name == "bad/string_for_integer.bin");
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

// The seeds of the formats nested in forms hold what they were written
// from, in both forms, so the fuzzers start from pictures that reach the
// codec, path records and paint value texts rather than from empty frames.
TEST(HostileStreams, SeedsCarryTheNestedFormats)
{
    EnsureTestClasses();
    const TUseTestClasses codec;
    for (const char* form : {"binary/", "text/"}) {
        const bool binary = form[0] == 'b';
        auto read = [&](const std::string& AName) {
            const auto bytes = ReadFixtureBytes("corpus/" + std::string(form) + AName + (binary ? ".bin" : ".txt"));
            auto s = StreamOf(bytes);
            return std::unique_ptr<TzfObject>(binary ? CreateObjectFromBinStream(nullptr, *s)
                                                     : CreateObjectFromStream(nullptr, *s));
        };
        SCOPED_TRACE(form);
        const auto path = read("path_resource");
        auto* star = dynamic_cast<TzfPathObject*>(path.get());
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->Path()->GetPathString().rfind("M 0,0 C 1,2 3,4 5,6 L 0.500,-1 Z M 10,10 L 15,10 ", 0), 0u);

        const auto bitmap = read("bitmap_resource");
        auto* picture = dynamic_cast<TzfBitmapObject*>(bitmap.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Bitmap()->Width(), 3);
        EXPECT_EQ(picture->Bitmap()->Height(), 2);

        const auto visual = read("visual_points");
        auto* panel = dynamic_cast<TzfVisualObject*>(visual.get());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Margins()->GetRect(), zfRect(1, 2, 3, 4));
        EXPECT_EQ(panel->Position()->GetPoint(), zfPoint(270, 267));
        ASSERT_EQ(panel->GetChildrenCount(), 3);
        auto* glow = dynamic_cast<TzfBrushObject*>(panel->GetChild(0));
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->Brush()->Gradient()->RadialTransform()->Scale()->GetPoint(), zfPoint(2, 1));
        auto* tiles = dynamic_cast<TzfBrushObject*>(panel->GetChild(2));
        ASSERT_NE(tiles, nullptr);
        EXPECT_EQ(tiles->Brush()->Bitmap()->Bitmap()->Width(), 2);
    }
}

// Every seed of the fuzzers, every input they ever found and every bad
// fixture runs through every fuzz target in both builds: the form readers
// and the path text reader.
TEST(HostileStreams, FuzzCorpusReplays)
{
    EnsureTestClasses();
    int count = 0;
    for (const char* folder : {"corpus", "bad"}) {
        for (const TFixture& file : FixturesIn(folder)) {
            SCOPED_TRACE(file.Name);
            FuzzBinaryForm(file.Bytes.data(), file.Bytes.size());
            FuzzTextForm(file.Bytes.data(), file.Bytes.size());
            EXPECT_NO_THROW(FuzzPathText(file.Bytes.data(), file.Bytes.size()));
            ++count;
        }
    }
    EXPECT_GE(count, 21);
}
