// Hostile DWX input: every truncation of the seed files, counts and indices
// that do not fit the bytes that are there, unusable scales; and the replay
// of the fuzz corpus. Each is "not loaded" and leaves the object empty.

#include "tests/dwx/dwx_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

bool IsEmptyObject(const KlasaDwx& d) { return HasNoGroups(d) && d.Version == 202 && d.FaceFlagBuffer.empty(); }

// What the fuzz target checks of every input: loading never fails hard,
// and whatever a loaded object saves loads again.
void ExpectSoundRoundTrips(const std::string& bytes)
{
    KlasaDwx d;
    if (LoadBytes(d, bytes) == 0) {
        EXPECT_TRUE(HasNoGroups(d));
        return;
    }
    for (std::uint8_t version : { 202, 203, 204 }) {
        EDwxSaveResult r;
        const std::string out = BuildBytes(d, version, &r);
        if (r != EDwxSaveResult::dsSaved) continue;
        KlasaDwx back;
        EXPECT_EQ(LoadBytes(back, out), version) << "saved as " << int(version);
        if (version == 204) {
            EXPECT_EQ(BuildBytes(back, 204), out);
        }
    }
}

} // namespace

TEST(DwxHostile, EveryTruncationIsNotLoaded)
{
    for (const auto& seed : FxSeedFiles()) {
        SCOPED_TRACE(seed.first);
        KlasaDwx whole;
        ASSERT_NE(LoadBytes(whole, seed.second), 0);
        for (std::size_t n = 0; n < seed.second.size(); ++n) {
            KlasaDwx d;
            ASSERT_EQ(LoadBytes(d, seed.second.substr(0, n)), 0) << "cut at " << n;
            ASSERT_TRUE(IsEmptyObject(d)) << "cut at " << n;
        }
    }
}

TEST(DwxHostile, CountsIndicesAndScalesThatDoNotFit)
{
    // Offsets in the sample files, from the layouts: the sample's 2D
    // sections take 714 bytes (circles 196, lines 92, polylines 166, arcs
    // 260); its first mesh group has 4 vertices and 2 faces.
    //   204: header 16; circles at 16, first circle count at 56, polylines at
    //        304, first point count at 348, first arc count at 510; M at 730,
    //        V at 770, F at 822, indices at 828.
    //   203: header 10; scale at 724, M at 740 (int32), V at 841 (3 bytes),
    //        F at 868, indices at 873.
    //   202: scale at 724, M at 740 (1 byte), V at 838, F at 864, indices at 868.
    //   201: table count at 10, scale at 14, M at 30, V at 128, indices at 158.
    struct Case {
        const char* name;
        std::uint8_t version;
        std::size_t offset;
        int width;
        std::uint32_t was; // what the sample holds there, to keep the offsets honest
        std::uint32_t value;
    };
    const std::uint32_t two = 0x40000000; // the float 2.0, the samples' scale
    const Case cases[] = {
        { "204 circle groups huge", 204, 16, 4, 2, 0x7FFFFFFF },
        { "204 circle groups negative", 204, 16, 4, 2, 0xFFFFFFFF },
        { "204 circle records huge", 204, 56, 4, 2, 0x7FFFFFFF },
        { "204 polyline points huge", 204, 348, 4, 0, 0x7FFFFFFF },
        { "204 polyline points negative", 204, 348, 4, 0, 0x80000000 },
        { "204 arc records huge", 204, 510, 4, 3, 0x10000000 },
        { "204 mesh groups huge", 204, 730, 4, 2, 0x7FFFFFFF },
        { "204 one mesh group more than there is", 204, 730, 4, 2, 3 },
        { "204 vertices huge", 204, 770, 4, 4, 0x7FFFFFFF },
        { "204 vertices negative", 204, 770, 4, 4, 0xFFFFFFFF },
        { "204 faces huge", 204, 822, 4, 2, 0x7FFFFFFF },
        { "204 index equal to the vertex count", 204, 828, 1, 0, 4 },
        { "204 index 255", 204, 828, 1, 0, 255 },
        { "203 mesh groups huge", 203, 740, 4, 2, 0x7FFFFFFF },
        { "203 vertices 16777215", 203, 841, 3, 4, 0xFFFFFF },
        { "203 faces 16777215", 203, 868, 3, 2, 0xFFFFFF },
        { "203 index equal to the vertex count", 203, 873, 3, 0, 4 },
        { "203 scale zero", 203, 724, 4, two, 0 },
        { "203 scale not a number", 203, 724, 4, two, 0x7FC00000 },
        { "203 scale infinite", 203, 724, 4, two, 0x7F800000 },
        { "203 scale so small the vertices overflow", 203, 724, 4, two, 1 },
        { "202 mesh groups 255", 202, 740, 1, 2, 255 },
        { "202 vertices 65535", 202, 838, 2, 4, 0xFFFF },
        { "202 faces 65535", 202, 864, 2, 2, 0xFFFF },
        { "202 index equal to the vertex count", 202, 868, 2, 0, 4 },
        { "202 scale zero", 202, 724, 4, two, 0 },
        { "201 table count huge", 201, 10, 4, 0, 0x7FFFFFFF },
        { "201 mesh groups 255", 201, 30, 1, 2, 255 },
        { "201 vertices 65535", 201, 128, 2, 4, 0xFFFF },
        { "201 index equal to the vertex count", 201, 158, 2, 0, 4 },
        { "201 scale negative infinite", 201, 14, 4, two, 0xFF800000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = MakeDwx(FxSample(c.version));
        ASSERT_LE(c.offset + c.width, bytes.size());
        std::uint32_t was = 0;
        for (int i = c.width; i-- > 0;) was = (was << 8) | static_cast<std::uint8_t>(bytes[c.offset + i]);
        ASSERT_EQ(was, c.was);
        for (int i = 0; i < c.width; ++i) bytes[c.offset + i] = static_cast<char>(c.value >> (8 * i));
        KlasaDwx d;
        EXPECT_EQ(LoadBytes(d, bytes), 0);
        EXPECT_TRUE(IsEmptyObject(d));
    }

    // The same through a file.
    TTempFolder t;
    std::string bytes = MakeDwx(FxSample(204));
    bytes[770] = '\xFF';
    t.WriteFile(u"hostile.dwx", bytes);
    KlasaDwx d;
    EXPECT_EQ(d.LoadDwx(t.File(u"hostile.dwx")), 0);
    EXPECT_TRUE(IsEmptyObject(d));
    EXPECT_EQ(d.SaveDwx(203, t.File(u"hostile.dwx")), EDwxSaveResult::dsNothingToSave);
    EXPECT_EQ(t.ReadFile(u"hostile.dwx"), bytes);
}

TEST(DwxHostile, CorpusReplay)
{
    // The seeds the fuzz target starts from, and every input it found and we
    // kept (copied beside this program from tests/dwx/corpus).
    std::vector<std::pair<std::string, std::string>> inputs = FxSeedFiles();
    const std::filesystem::path kept = std::filesystem::path(TestProgramFolder()) / "corpus";
    if (std::filesystem::is_directory(kept)) {
        for (const auto& e : std::filesystem::directory_iterator(kept)) {
            std::ifstream in(e.path(), std::ios::binary);
            inputs.emplace_back(e.path().filename().u8string(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.first);
        ExpectSoundRoundTrips(input.second);
    }
}
