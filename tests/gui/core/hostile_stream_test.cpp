// Hostile form streams: named bad fixtures, truncation at every offset,
// huge lengths and deep nesting, and the replay of the fuzz corpus. Every
// reader must fail cleanly: the documented result, no crash, no unbounded
// allocation or recursion.
//
// [SECTION] Bad fixtures, truncation and limits
// [SECTION] Nesting across readers

#include "framework/filer.h"
#include "framework/form_text.h"
#include "framework/forms.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_style.h"
#include "tests/gui/core/fuzz/form_fuzz_targets.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include "framework/streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// ---------------------------------------------------------------- [SECTION] Bad fixtures, truncation and limits

TEST(HostileStreams, NamedFixturesFailCleanly)
{
    EnsureFuzzClasses();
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
    EnsureFuzzClasses();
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
    EnsureFuzzClasses();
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
    EnsureFuzzClasses();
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
        // Refused with the nesting named, rather than as an empty result a
        // reader this one runs inside would take for an empty value.
        auto s = StreamOf(bytes);
        EXPECT_THROW(CreateObjectFromBinStream(nullptr, *s), ENestingTooDeep);
        TMemoryStream out;
        auto again = StreamOf(bytes);
        EXPECT_THROW(ObjectBinaryToText(*again, out), EReadError);
    }

    const std::string nestedText = Repeat("object T\r\n", depth) + Repeat("end\r\n", depth);
    const std::string nestedList = "object T\r\n  A = " + Repeat("(", depth) + "\r\nend\r\n";
    for (const std::string* text : {&nestedText, &nestedList}) {
        auto s = StreamOf(*text);
        TMemoryStream out;
        EXPECT_THROW(ObjectTextToBinary(*s, out), ENestingTooDeep);
        auto again = StreamOf(*text);
        EXPECT_THROW(CreateObjectFromStream(nullptr, *again), ENestingTooDeep);
        // With an owner the deep list is refused as it is; the deep objects
        // never read, as the top object, of no class, ends the read before
        // its pieces.
        auto third = StreamOf(*text);
        TTestShape owner(nullptr);
        try {
            EXPECT_EQ(CreateObjectFromStream(&owner, *third), nullptr);
        } catch (const ENestingTooDeep&) {
            EXPECT_EQ(text, &nestedList);
        }
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
}

// ---------------------------------------------------------------- [SECTION] Nesting across readers

// A sheet (a TTestShape with a style name) inside ALevels forms, each the
// "ResourcesBin" of a style sheet in the next: every level starts a reader
// inside the reader of the level above.
std::vector<std::uint8_t> SheetsNested(int ALevels)
{
    TTestShape inner(nullptr);
    inner.SetResourceName(u"innerstyle");
    std::vector<std::uint8_t> bytes = ToBinary(inner);
    for (int i = 0; i < ALevels; ++i) bytes = FormWithSheet(bytes);
    return bytes;
}

TzfResources* SheetIn(TComponent& ARoot)
{
    for (int i = 0; i < ARoot.ComponentCount(); ++i)
        if (auto* sheet = dynamic_cast<TzfResources*>(ARoot.Components(i))) return sheet;
    return nullptr;
}

std::string TextOf(const std::vector<std::uint8_t>& ABinary)
{
    auto in = StreamOf(ABinary);
    TMemoryStream out;
    ObjectBinaryToText(*in, out);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
}

void ExpectNestingNamed(const Exception& AError)
{
    const std::string said = WideToUtf8(AError.Message());
    EXPECT_NE(said.find("nests deeper than 200 levels at "), std::string::npos) << said;
}

// Style sheets nested within the limit read whole, every level; nested
// beyond it (2000 levels overflowed the stack natively, 900 under Wine),
// every way in ends in one error that names where, and the process lives.
TEST(NestedReaders, SheetsNestedInSheetsShareOneDepthLimit)
{
    EnsureFuzzClasses();
    {
        SCOPED_TRACE("ten levels read whole");
        auto s = StreamOf(SheetsNested(10));
        std::unique_ptr<TzfObject> root(CreateObjectFromBinStream(nullptr, *s));
        ASSERT_NE(root, nullptr);
        TComponent* level = root.get();
        for (int i = 0; i < 10; ++i) {
            TzfResources* sheet = SheetIn(*level);
            ASSERT_NE(sheet, nullptr) << "level " << i;
            ASSERT_NE(sheet->StyleRoot(), nullptr) << "level " << i;
            level = sheet->StyleRoot();
        }
        EXPECT_EQ(dynamic_cast<TzfObject*>(level)->ResourceName(), u"innerstyle");
    }

    const std::vector<std::uint8_t> deep = SheetsNested(2000);
    const std::string deepText = TextOf(deep);
    {
        SCOPED_TRACE("binary stream");
        auto s = StreamOf(deep);
        try {
            delete CreateObjectFromBinStream(nullptr, *s);
            ADD_FAILURE() << "read";
        } catch (const ENestingTooDeep& e) {
            ExpectNestingNamed(e);
        }
        EXPECT_THROW(ReadStrict(deep), ENestingTooDeep);
        // A form reading it says which of its components failed.
        TTestShape form(nullptr);
        auto again = StreamOf(deep);
        try {
            ReadFormStream(form, *again);
            ADD_FAILURE() << "read";
        } catch (const EFormError& e) {
            const std::string said = WideToUtf8(e.Message());
            EXPECT_NE(said.find("Error reading TTestShape.Sheet: "), std::string::npos) << said;
            EXPECT_NE(said.find("deeper than 200 levels"), std::string::npos) << said;
        }
        EXPECT_EQ(form.ComponentCount(), 0);
    }
    {
        SCOPED_TRACE("sheet lines");
        TzfResources sheet(nullptr);
        TzfWideStringList lines;
        lines.SetTextStr(Utf8ToWide(deepText));
        try {
            sheet.SetResource(&lines);
            ADD_FAILURE() << "read";
        } catch (const ENestingTooDeep& e) {
            ExpectNestingNamed(e);
        }
        EXPECT_EQ(sheet.StyleRoot(), nullptr);
        EXPECT_EQ(ReadNesting(), 0);
    }
    {
        SCOPED_TRACE("text form");
        auto s = StreamOf(deepText);
        EXPECT_THROW(delete CreateObjectFromStream(nullptr, *s), ENestingTooDeep);
        TTestShape owner(nullptr);
        auto again = StreamOf(deepText);
        EXPECT_THROW(LoadObjectFromStream(&owner, *again), ENestingTooDeep);
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
    {
        SCOPED_TRACE("the same stream after the failures reads as before");
        auto s = StreamOf(SheetsNested(3));
        std::unique_ptr<TzfObject> root(CreateObjectFromBinStream(nullptr, *s));
        ASSERT_NE(root, nullptr);
        EXPECT_NE(SheetIn(*root)->StyleRoot(), nullptr);
    }
}

// A sheet's file that holds a sheet naming the same file: each load reads
// the file again inside the last, until the one limit ends it.
TEST(NestedReaders, ASheetFileNamingItselfEndsAtTheLimit)
{
    EnsureFuzzClasses();
    TTempFolder folder;
    const WideString path = folder.File(u"self.zfstyle");
    folder.WriteFile(u"self.zfstyle", "object TzfBackground\r\n  object Again: TzfResources\r\n    FileName = '"
                                          + WideToUtf8(path) + "'\r\n  end\r\nend\r\n");
    TzfResources sheet(nullptr);
    try {
        sheet.SetFileName(path);
        ADD_FAILURE() << "read";
    } catch (const ENestingTooDeep& e) {
        ExpectNestingNamed(e);
    }
    EXPECT_EQ(sheet.StyleRoot(), nullptr);
    EXPECT_EQ(ReadNesting(), 0);
}

// Floats that are not finite numbers, or too large for the property, are
// refused with the property named; the rest of the object reads.
TEST(HostileStreams, NonFiniteFloatsAreRefusedWithThePropertyNamed)
{
    EnsureFuzzClasses();
    std::uint8_t extendedBeyondDouble[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}; // 2^16383
    std::uint8_t extendedNaN[10];
    DoubleToExtended(std::nan(""), extendedNaN);
    auto doubleBits = [](double AValue) {
        std::uint64_t bits;
        std::memcpy(&bits, &AValue, 8);
        std::string b;
        for (int i = 0; i < 8; ++i) b += static_cast<char>(bits >> (8 * i));
        return b;
    };
    const struct {
        const char* Name;
        std::string Value; // tag and payload
        const char* Says;
    } cases[] = {
        {"extended beyond the double range", "\x05" + std::string(reinterpret_cast<char*>(extendedBeyondDouble), 10),
         "Width is infinite"},
        {"extended NaN", "\x05" + std::string(reinterpret_cast<char*>(extendedNaN), 10), "Width is not a number"},
        {"double NaN", "\x15" + doubleBits(std::nan("")), "Width is not a number"},
        {"double -INF", "\x15" + doubleBits(-HUGE_VAL), "Width is infinite"},
        {"double beyond the float range", "\x15" + doubleBits(1e300), "Width cannot hold "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string stream = "TPF0" + Short("TTestShape") + Short("Shape1") + Short("Width") + c.Value
                                 + Short("Count") + "\x02\x07" + std::string(2, '\0');
        const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
        try {
            ReadStrict(bytes);
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            const std::string said = WideToUtf8(e.Message());
            EXPECT_NE(said.find(c.Says), std::string::npos) << said;
        }
        // The library's reader skips the property and keeps the rest: what
        // it read saves and converts to text again.
        auto s = StreamOf(bytes);
        std::unique_ptr<TzfObject> shape(CreateObjectFromBinStream(nullptr, *s));
        auto* test = dynamic_cast<TTestShape*>(shape.get());
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->Width(), 0);
        EXPECT_EQ(test->Count(), 7);
        EXPECT_NO_THROW(ToText(*test));
    }
}

// The seeds of the formats nested in forms hold what they were written
// from, in both forms, so the fuzzers start from pictures that reach the
// codec, path records and paint value texts rather than from empty frames.
TEST(HostileStreams, SeedsCarryTheNestedFormats)
{
    EnsureFuzzClasses();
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
    EnsureFuzzClasses();
    int count = 0;
    for (const char* folder : {"corpus", "bad"}) {
        for (const TFixture& file : FixturesIn(folder)) {
            SCOPED_TRACE(file.Name);
            FuzzBinaryForm(file.Bytes.data(), file.Bytes.size());
            FuzzTextForm(file.Bytes.data(), file.Bytes.size());
            EXPECT_NO_THROW(FuzzPathText(file.Bytes.data(), file.Bytes.size()));
            EXPECT_NO_THROW(FuzzSheetBinary(file.Bytes.data(), file.Bytes.size()));
            FuzzSheetText(file.Bytes.data(), file.Bytes.size());
            FuzzNestedResources(file.Bytes.data(), file.Bytes.size());
            ++count;
        }
    }
    EXPECT_GE(count, 26);
}
