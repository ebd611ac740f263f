// The DWX versions field by field: what each reader fills, what each writer
// writes, sizes from the layouts, round trips and the 204 to 203 conversion.
//
// [SECTION] Sizes
// [SECTION] Version 204
// [SECTION] Version 203
// [SECTION] 204 to 203
// [SECTION] Version 202
// [SECTION] Version 201

#include "tests/dwx/dwx_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Everything the file says, compared with the object a reader filled.
// Vertices of 201 to 203 are the stored integers divided by the scale.
void ExpectMatches(const KlasaDwx& d, const FxFile& f)
{
    const DefinicjaObiektu& g = d.Geometry;
    // The list lengths are asserted before anything is indexed, since the loop below reads all
    // four lists with one index. A failing ASSERT returns from this helper alone, so the calling
    // test goes on to its next statement.
    ASSERT_EQ(g.MeshNames.size(), f.meshes.size());
    ASSERT_EQ(g.MeshAttributes.size(), f.meshes.size());
    ASSERT_EQ(g.Vertices.size(), f.meshes.size());
    ASSERT_EQ(g.Faces.size(), f.meshes.size());
    for (std::size_t i = 0; i < f.meshes.size(); ++i) {
        SCOPED_TRACE("mesh " + f.meshes[i].name);
        const FxMesh& m = f.meshes[i];
        EXPECT_EQ(g.MeshNames[i], m.name);
        EXPECT_EQ(g.MeshAttributes[i], m.attr);
        const std::size_t count = f.version == 204 ? m.floats.size() : m.ints.size();
        ASSERT_EQ(g.Vertices[i].size(), count);
        for (std::size_t k = 0; k < count; ++k) {
            const CpunktF& p = g.Vertices[i][k];
            for (int a = 0; a < 3; ++a) {
                // The division runs in double and is rounded to float once, and the comparison
                // below is exact. A stored 12 at scale 10 must therefore read as the float nearest
                // 1.2, with no tolerance for a reader that rounds differently.
                const float want = f.version == 204 ? m.floats[k][a] : static_cast<float>(m.ints[k][a] / double(f.scale));
                EXPECT_EQ((&p.x)[a], want) << "vertex " << k << " axis " << a;
            }
        }
        ASSERT_EQ(g.Faces[i].size(), m.faces.size());
        for (std::size_t k = 0; k < m.faces.size(); ++k) {
            const CfaceF& face = g.Faces[i][k];
            EXPECT_EQ(face.Flag, m.faces[k].flag);
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(face.Indices[j], static_cast<std::int32_t>(m.faces[k].idx[j]));
                // Version 201 is left out because its corners are the vertices less the origin in
                // the header, so they differ from the vertices unless that origin is zero. The
                // Dwx201 tests check them. In the later versions a corner equals the vertex its
                // index names.
                if (f.version != 201) {
                    const CpunktF& v = g.Vertices[i][m.faces[k].idx[j]];
                    EXPECT_EQ(face.Corners[j].x, v.x);
                    EXPECT_EQ(face.Corners[j].y, v.y);
                    EXPECT_EQ(face.Corners[j].z, v.z);
                }
            }
        }
    }
    // The parameters are generic so that one body serves circles, lines and arcs, whose records
    // are compared as raw bytes through Data. An ASSERT that fails in here leaves the lambda only,
    // and the remaining sections are still compared.
    const auto sameRecords = [](const auto& names, const auto& attrs, const auto& groups,
                                const std::vector<FxRecordGroup>& want) {
        ASSERT_EQ(names.size(), want.size());
        ASSERT_EQ(attrs.size(), want.size());
        ASSERT_EQ(groups.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(names[i], want[i].name);
            EXPECT_EQ(attrs[i], want[i].attr);
            ASSERT_EQ(groups[i].size(), want[i].records.size());
            for (std::size_t k = 0; k < groups[i].size(); ++k)
                EXPECT_EQ(std::string(groups[i][k].Data.begin(), groups[i][k].Data.end()), want[i].records[k]);
        }
    };
    sameRecords(g.CircleNames, g.CircleAttributes, g.Circles, f.circles);
    sameRecords(g.LineNames, g.LineAttributes, g.Lines, f.lines);
    sameRecords(g.ArcNames, g.ArcAttributes, g.Arcs, f.arcs);
    ASSERT_EQ(g.PolylineNames.size(), f.polylines.size());
    ASSERT_EQ(g.PolylineAttributes.size(), f.polylines.size());
    ASSERT_EQ(g.Polylines.size(), f.polylines.size());
    for (std::size_t i = 0; i < f.polylines.size(); ++i) {
        EXPECT_EQ(g.PolylineNames[i], f.polylines[i].name);
        EXPECT_EQ(g.PolylineAttributes[i], f.polylines[i].attr);
        ASSERT_EQ(g.Polylines[i].size(), f.polylines[i].polys.size());
        for (std::size_t k = 0; k < g.Polylines[i].size(); ++k) {
            const CPoly& p = g.Polylines[i][k];
            const FxPoly& w = f.polylines[i].polys[k];
            EXPECT_EQ(p.Flag, w.flag);
            EXPECT_EQ(p.Point.x, w.point[0]);
            EXPECT_EQ(p.Point.y, w.point[1]);
            EXPECT_EQ(p.Point.z, w.point[2]);
            ASSERT_EQ(p.PolyPoints.size(), w.points.size());
            for (std::size_t q = 0; q < w.points.size(); ++q) {
                EXPECT_EQ(p.PolyPoints[q].first.x, w.points[q][0]);
                EXPECT_EQ(p.PolyPoints[q].first.y, w.points[q][1]);
                EXPECT_EQ(p.PolyPoints[q].first.z, w.points[q][2]);
                EXPECT_EQ(p.PolyPoints[q].second, w.points[q][3]);
            }
        }
    }
    // The flag buffer keeps the last mesh group's flags.
    if (!f.meshes.empty()) {
        // A last group without faces must leave the buffer empty, even when earlier groups had
        // flags. A file without mesh groups gets no check of the buffer here.
        std::vector<std::uint8_t> flags;
        for (const auto& face : f.meshes.back().faces) flags.push_back(face.flag);
        EXPECT_EQ(d.FaceFlagBuffer, flags);
    }
}

FxFile WithoutGroups(std::uint8_t version)
{
    FxFile f;
    f.version = version;
    return f;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Sizes

TEST(DwxLayout, SizesFollowTheLayouts)
{
    // The sample's 2D sections: circles 4 + (40 + 2 * 56) + 40, lines
    // 4 + 40 + 48, polylines 4 + 40 + 29 + (29 + 2 * 32), arcs 4 + 40 + 3 * 72.
    EXPECT_EQ(FxSections2D(FxSample(204)).size(), 196u + 92u + 166u + 260u);

    struct Case { const char* name; std::uint8_t version; std::size_t size; };
    // Each total is the fixed part of its layout. 204 has a 16-byte header, four section counts of
    // 4 bytes and a 4-byte mesh count, giving 36. 203 has 10 + 16, then 16 for scale and extents,
    // then 4, giving 46. 202 differs from 203 by its one-byte mesh count, giving 43. 201 has 10, a
    // 4-byte table count, 16 and 1, giving 31.
    const Case cases[] = {
        { "204 without groups", 204, 36 }, { "203 without groups", 203, 46 },
        { "202 without groups", 202, 43 }, { "201 without groups", 201, 31 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = MakeDwx(WithoutGroups(c.version));
        EXPECT_EQ(bytes.size(), c.size);
        KlasaDwx d;
        // LoadBytes returns the version on success and 0 on failure, so a file without groups
        // counts as loaded although the object stays empty.
        EXPECT_EQ(LoadBytes(d, bytes), c.version);
        EXPECT_EQ(d.Version, c.version);
        EXPECT_TRUE(HasNoGroups(d));
    }
}

TEST(DwxLayout, WrittenMeshGroupSizes)
{
    // One group of three vertices and one face (0, 1, 2, 2), and one empty group.
    const KlasaDwx tri = OneMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2, 2 } });
    const KlasaDwx empty = OneMesh({}, {});
    struct Case { const char* name; const KlasaDwx* d; std::uint8_t version; std::size_t size; };
    // The first number of each size is the file without groups, the second the group itself. The
    // quantised layouts spend 6 bytes on a vertex. A face costs one flag byte and four indices, of
    // 3 bytes in 203 (13) and 2 bytes in 202 (9). In 204 the index width depends on the group,
    // here 1 byte (5).
    const Case cases[] = {
        { "204, 3 vertices, 1 face: 32+4+4+36+4+1+4", &tri, 204, 36 + 85 },
        { "203, 3 vertices, 1 face: 103+18+13", &tri, 203, 46 + 134 },
        { "203, empty group", &empty, 203, 46 + 103 },
        { "202, 3 vertices, 1 face: 101+18+9", &tri, 202, 43 + 128 },
        { "202, empty group", &empty, 202, 43 + 101 },
        { "204, empty group: 44", &empty, 204, 36 + 44 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildBytes(*c.d, c.version).size(), c.size);
    }
}

// ---------------------------------------------------------------- [SECTION] Version 204

TEST(Dwx204, ReadsEveryField)
{
    const FxFile f = FxSample(204);
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, MakeDwx(f)), 204);
    EXPECT_EQ(d.Version, 204);
    // 204 holds its vertices as floats and has no scale field, so the reader sets 1. That value
    // matters later, because a save as 203 multiplies the coordinates by it.
    EXPECT_EQ(d.VertexScale, 1.0f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(d.Extents[a], f.extents[a]);
        EXPECT_EQ(d.Geometry.Extents[a], f.extents[a]);
    }
    // The third value shows the truncation: 75.25 gives 752.5 tenths, kept as 752.
    EXPECT_EQ(d.ExtentsTenths, (std::array<std::int32_t, 3> { 1205, 600, 752 }));
    ExpectMatches(d, f);
}

TEST(Dwx204, ExtentsTenthsTruncateTowardZero)
{
    // The product with ten has to be formed in more than float precision. In float arithmetic 0.7f
    // * 10 rounds up to exactly 7 and 3276.7f * 10 to 32767, while the expected tenths are 6 and
    // 32766.
    struct Case { float extent; std::int32_t tenths; };
    // 0.7 as a float lies just below 0.7, so its tenths are 6.
    const Case cases[] = { { 12.34f, 123 }, { -0.07f, 0 }, { 100.0f, 1000 }, { 0.7f, 6 },
                           { -12.34f, -123 }, { 3276.7f, 32766 }, { 3276.75f, 32767 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extent);
        FxFile f = WithoutGroups(204);
        f.extents = { c.extent, 0, 0 };
        KlasaDwx d;
        ASSERT_EQ(LoadBytes(d, MakeDwx(f)), 204);
        EXPECT_EQ(d.ExtentsTenths[0], c.tenths);
    }
}

TEST(Dwx204, IndexWidthFollowsVertexCount)
{
    const std::pair<std::uint32_t, unsigned> cases[] = { { 0, 1 }, { 255, 1 }, { 256, 2 }, { 65535, 2 },
                                                         { 65536, 3 }, { 16777215, 3 }, { 16777216, 4 },
                                                         { 0xFFFFFFFFu, 4 } };
    // The width comes from the vertex count and not from the highest index in use. With 256
    // vertices the highest index is 255 and would fit one byte, yet the width is already 2.
    for (const auto& c : cases) EXPECT_EQ(DwxIndexWidth(c.first), c.second) << c.first;

    // Files with three-byte indices read back whole.
    FxFile f;
    FxMesh m;
    m.name = "big";
    // 65536 is the smallest count that needs three-byte indices. The face below uses the last
    // vertex, 65535, and 300, so that more than the lowest byte of an index has to survive.
    for (int i = 0; i < 65536; ++i) m.floats.push_back({ float(i), 0, 0 });
    m.faces = { { 3, { 65535, 0, 300, 65534 } } };
    f.meshes = { m };
    const std::string bytes = MakeDwx(f);
    // The terms are the file without groups, the group's name, attribute and two counts (44), 12
    // bytes per vertex, one flag and four indices of 3 bytes.
    EXPECT_EQ(bytes.size(), 36 + 44 + 12u * 65536 + 1 + 12);
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, bytes), 204);
    ExpectMatches(d, f);
    EXPECT_EQ(BuildBytes(d, 204), bytes);
}

TEST(Dwx204, RoundTripIsByteIdentical)
{
    for (const std::string& bytes : { MakeDwx(FxSample(204)), MakeDwx(WithoutGroups(204)) }) {
        KlasaDwx d;
        ASSERT_EQ(LoadBytes(d, bytes), 204);
        if (d.Geometry.Faces.empty()) continue; // never written
        EXPECT_EQ(BuildBytes(d, 204), bytes);
        // Neither 0 nor 250 names a layout. For an object loaded from a 204 file both give 204,
        // with the same bytes as asking for it.
        EXPECT_EQ(BuildBytes(d, 0), bytes);
        EXPECT_EQ(BuildBytes(d, 250), bytes);
    }
}

TEST(Dwx204, NameFieldEndsAtItsZeroByte)
{
    FxFile f = FxSample(204);
    std::string bytes = MakeDwx(f);
    // Fill the first circle group's name field after "circles\0" with 'x'.
    const std::size_t name = 16 + 4;
    // The circle section starts after the 16-byte header with its 4-byte group count, so the first
    // name field covers bytes 20 to 51. This check keeps that offset honest before the bytes are
    // overwritten. The explicit length 8 is needed because the literal contains a zero byte.
    ASSERT_EQ(bytes.substr(name, 8), std::string("circles\0", 8));
    for (std::size_t i = name + 8; i < name + 32; ++i) bytes[i] = 'x';
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, bytes), 204);
    EXPECT_EQ(d.Geometry.CircleNames[0], "circles");
    // Written back, the field holds zeros after the name.
    EXPECT_EQ(BuildBytes(d, 204), MakeDwx(f));

    // A field without any zero byte gives its first 31 bytes.
    for (std::size_t i = name; i < name + 32; ++i) bytes[i] = 'y';
    // The object is loaded a second time without being cleared. Entry 0 must be the new name, so a
    // load has to replace the earlier groups and not append to them.
    ASSERT_EQ(LoadBytes(d, bytes), 204);
    EXPECT_EQ(d.Geometry.CircleNames[0], std::string(31, 'y'));
}

TEST(Dwx204, IndicesAreWrittenInTheGroupsWidth)
{
    // Index 300 among 301 vertices: the two bytes 0x2C 0x01, after the one flag byte.
    const std::string bytes = BuildBytes(OneMesh(std::vector<CpunktF>(301), { { 300, 255, 0, 1 } }), 204);
    // The offset is the file without groups (36), the name, attribute and vertex count (40), 301
    // vertices of 12 bytes, the face count (4) and one flag. All flags of a group stand before its
    // first index.
    const std::size_t indices = 36 + 40 + 12 * 301 + 4 + 1;
    ASSERT_EQ(bytes.size(), indices + 8);
    EXPECT_EQ(bytes.substr(indices), std::string("\x2C\x01\xFF\x00\x00\x00\x01\x00", 8));
}

TEST(Dwx204, FaceIndexOutOfRangeIsReportedAndRefused)
{
    // The messages are expected in corner order, one for each corner that is out of range, so the
    // check goes on after the first bad one. A negative index is reported in the same form, as "-1
    // >= 5".
    struct Case { const char* name; std::size_t vertices; std::array<std::int32_t, 4> idx; std::vector<std::string> messages; };
    const Case cases[] = {
        { "300 among 255", 255, { 0, 300, 1, 2 }, { "300 >= 255" } },
        { "-1 among 5", 5, { 0, 1, -1, 2 }, { "-1 >= 5" } },
        { "7 and 5 among 5", 5, { 7, 1, 2, 5 }, { "7 >= 5", "5 >= 5" } },
        { "no vertices", 0, { 0, 0, 1, 0 }, { "0 >= 0", "0 >= 0", "1 >= 0", "0 >= 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint8_t version : { 204, 203 }) {
            KlasaDwx d = OneMesh(std::vector<CpunktF>(c.vertices), { c.idx });
            std::vector<std::string> seen;
            d.OnFaceIndexWarning = [&](const WideString& m) { seen.push_back(WideToUtf8(m)); };
            EDwxSaveResult r;
            // A refusal hands back no bytes at all, not the part that was built before the bad
            // face was met.
            EXPECT_EQ(BuildBytes(d, version, &r), "");
            EXPECT_EQ(r, EDwxSaveResult::dsRefused);
            EXPECT_EQ(seen, c.messages);
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Version 203

TEST(Dwx203, ReadsEveryFieldAndRoundTrips)
{
    const FxFile f = FxSample(203); // scale 2: vertices keep halves
    const std::string bytes = MakeDwx(f);
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, bytes), 203);
    EXPECT_EQ(d.VertexScale, 2.0f);
    EXPECT_EQ(d.ExtentsTenths, (std::array<std::int32_t, 3> { 1205, 600, -15 }));
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(d.Extents[a], f.extents[a]);
        EXPECT_EQ(d.Geometry.Extents[a], f.extents[a]);
    }
    ExpectMatches(d, f);
    EXPECT_EQ(BuildBytes(d, 203), bytes);
    EXPECT_EQ(BuildBytes(d, 0), bytes);

    // The extents after the scale are the 203 file's own, not the header's.
    FxFile other = f;
    other.extents = { 9.0f, -8.0f, 7.5f };
    ASSERT_EQ(LoadBytes(d, MakeDwx(other)), 203);
    EXPECT_EQ(d.Extents, (std::array<float, 3> { 9.0f, -8.0f, 7.5f }));
    // The header tenths and the extents are two separate values in the object, and the writer must
    // not derive one from the other. Here the header still says 1205 while the float after the
    // scale is 9.0, whose tenths would be 90.
    EXPECT_EQ(BuildBytes(d, 203), MakeDwx(other));
}

TEST(DwxQuantised, CoordinatesTruncateTowardZero)
{
    // stored is the coordinate times the scale, cut toward zero, and readBack is stored divided by
    // the scale: 1.26 * 10 = 12.6 is stored as 12 and reads as 1.2. The range applies to the cut
    // value, so 32767.9 still fits as 32767 while 32768 is refused.
    struct Case { const char* name; float scale; float coordinate; bool fits; std::int16_t stored; float readBack; };
    const Case cases[] = {
        { "1.9 at scale 1", 1.0f, 1.9f, true, 1, 1.0f },
        { "-1.9 at scale 1", 1.0f, -1.9f, true, -1, -1.0f },
        { "0.5 at scale 1", 1.0f, 0.5f, true, 0, 0.0f },
        { "1.26 at scale 10", 10.0f, 1.26f, true, 12, static_cast<float>(1.2) },
        { "-1.26 at scale 10", 10.0f, -1.26f, true, -12, static_cast<float>(-1.2) },
        { "32767.9 at scale 1", 1.0f, 32767.9f, true, 32767, 32767.0f },
        { "-32768.5 at scale 1", 1.0f, -32768.5f, true, -32768, -32768.0f },
        { "32768 does not fit", 1.0f, 32768.0f, false, 0, 0 },
        { "-32769 does not fit", 1.0f, -32769.0f, false, 0, 0 },
        { "3276.8 at scale 10 does not fit", 10.0f, 3276.8f, false, 0, 0 },
        { "not a number", 1.0f, std::numeric_limits<float>::quiet_NaN(), false, 0, 0 },
        { "infinite", 1.0f, std::numeric_limits<float>::infinity(), false, 0, 0 },
    };
    for (const Case& c : cases) {
        for (std::uint8_t version : { 203, 202 }) {
            SCOPED_TRACE(std::string(c.name) + " as " + std::to_string(version));
            KlasaDwx d = OneMesh({ { c.coordinate, 0, 0 } }, {});
            d.VertexScale = c.scale;
            EDwxSaveResult r;
            const std::string bytes = BuildBytes(d, version, &r);
            if (!c.fits) {
                EXPECT_EQ(r, EDwxSaveResult::dsRefused);
                continue;
            }
            // The first vertex follows the group's 97 + 3 (or 2) byte header.
            const std::size_t at = version == 203 ? 46 + 100 : 43 + 99;
            // ReadLe takes two bytes starting at this offset, so both must exist before the value
            // is read.
            ASSERT_GT(bytes.size(), at + 1);
            EXPECT_EQ(ReadLe<std::int16_t>(bytes, at), c.stored);
            KlasaDwx back;
            ASSERT_EQ(LoadBytes(back, bytes), version);
            EXPECT_EQ(back.Geometry.Vertices[0][0].x, c.readBack);
        }
    }
}

TEST(DwxQuantised, ScaleTenMovesSomeValuesTowardZero)
{
    // A stored 7 reads as the float nearest 0.7, which lies below 0.7 and so
    // is written back as 6.
    FxFile f = WithoutGroups(203);
    f.scale = 10.0f;
    FxMesh m;
    m.name = "m";
    // 10 at scale 10 reads as exactly 1.0 and comes back as 10, whereas 7 and -7 each lose one
    // step. At scale 2 the stored values read as halves, which a float holds exactly, and so the
    // scale 2 samples round trip byte for byte.
    m.ints = { { 7, -7, 10 } };
    f.meshes = { m };
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, MakeDwx(f)), 203);
    EXPECT_EQ(d.Geometry.Vertices[0][0].x, 0.7f);
    m.ints = { { 6, -6, 10 } };
    f.meshes = { m };
    EXPECT_EQ(BuildBytes(d, 203), MakeDwx(f));
}

// ---------------------------------------------------------------- [SECTION] 204 to 203

TEST(DwxConversion, From204To203)
{
    const FxFile from = FxSample(204);
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, MakeDwx(from)), 204);

    // What the 203 file must hold: the header tenths, the same 2D sections,
    // scale 1, the 204 extents, and every coordinate truncated toward zero.
    FxFile want = from;
    want.version = 203;
    want.tenths = { 1205, 600, 752 };
    want.scale = 1.0f;
    for (FxMesh& m : want.meshes) {
        for (const auto& v : m.floats)
            m.ints.push_back({ static_cast<std::int16_t>(std::trunc(v[0])), static_cast<std::int16_t>(std::trunc(v[1])),
                               static_cast<std::int16_t>(std::trunc(v[2])) });
    }
    const std::string converted = BuildBytes(d, 203);
    EXPECT_EQ(converted, MakeDwx(want));
    // The 2D sections are carried byte for byte.
    EXPECT_EQ(converted.substr(10, 714), MakeDwx(from).substr(16, 714));
    // Floats after the arcs: 1.0, 120.5, 60.0, 75.25.
    EXPECT_EQ(ReadLe<float>(converted, 724), 1.0f);
    EXPECT_EQ(ReadLe<float>(converted, 728), 120.5f);
    EXPECT_EQ(ReadLe<float>(converted, 736), 75.25f);
    // Group sizes change from 44 + 12V + F(1 + 4W) to 103 + 6V + 13F.
    EXPECT_EQ(MakeDwx(from).size(), 16u + 714 + 4 + (44 + 48 + 2 * 5) + (44 + 36 + 5));
    // The converted file grows from 921 to 1031 bytes although each vertex shrinks from 12 bytes
    // to 6. Scale and extents add 16 bytes, each group's fixed part grows from 44 to 103, and each
    // face from 5 to 13.
    EXPECT_EQ(converted.size(), 10u + 714 + 16 + 4 + (103 + 24 + 2 * 13) + (103 + 18 + 13));
}

TEST(DwxConversion, ExtentsBeyondTheHeaderAreRefused)
{
    // The float nearest -3276.9 lies just above it and still fits.
    for (const float extent : { 3276.8f, -3276.95f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), 1.0e30f }) {
        SCOPED_TRACE(extent);
        FxFile f = FxSample(204);
        f.extents[1] = extent;
        KlasaDwx d;
        // Loading must succeed with these extents, because 204 stores them as floats. The refusal
        // belongs to the writers whose header holds tenths: 3276.8 would need 32768, one more than
        // the largest value that fits.
        ASSERT_EQ(LoadBytes(d, MakeDwx(f)), 204);
        EDwxSaveResult r;
        EXPECT_EQ(BuildBytes(d, 203, &r), "");
        EXPECT_EQ(r, EDwxSaveResult::dsRefused);
        EXPECT_EQ(BuildBytes(d, 202, &r), "");
        EXPECT_EQ(r, EDwxSaveResult::dsRefused);
        // This build comes after two refusals, so it also shows that a refused save leaves the
        // object as it was.
        EXPECT_EQ(BuildBytes(d, 204), MakeDwx(f)); // 204 keeps them as floats
    }
}

// ---------------------------------------------------------------- [SECTION] Version 202

TEST(Dwx202, ReadsEveryFieldAndRoundTrips)
{
    const FxFile f = FxSample(202);
    const std::string bytes = MakeDwx(f);
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, bytes), 202);
    EXPECT_EQ(d.VertexScale, 2.0f);
    ExpectMatches(d, f);
    EXPECT_EQ(BuildBytes(d, 202), bytes);
    // There is no 201 output: a request for 201 gives the 202 layout.
    EXPECT_EQ(BuildBytes(d, 201), bytes);

    // The extents come from the header tenths, whatever the floats hold.
    FxFile odd = f;
    odd.extents = { 9.0f, 9.0f, 9.0f };
    ASSERT_EQ(LoadBytes(d, MakeDwx(odd)), 202);
    EXPECT_EQ(d.Extents, (std::array<float, 3> { 120.5f, 60.0f, -1.5f }));
    EXPECT_EQ(d.Geometry.Extents, d.Extents);
    // The floats are written from the object's extents, which the reader took from the header,
    // 1205 / 10 = 120.5. The saved file therefore equals the plain sample and not the one with 9.0
    // in it.
    EXPECT_EQ(BuildBytes(d, 202), bytes);
}

TEST(Dwx202, WritesTheObjectsExtentsAfterTheScale)
{
    KlasaDwx d = OneMesh({}, {});
    d.Extents = { 1.0f, 2.0f, 3.0f };
    const std::string bytes = BuildBytes(d, 202);
    ASSERT_EQ(bytes.size(), 43u + 101u);
    // The offset 30 is the 10-byte header, four empty section counts of 4 bytes and the 4-byte
    // scale.
    EXPECT_EQ(ReadLe<float>(bytes, 30), 1.0f);
    EXPECT_EQ(ReadLe<float>(bytes, 34), 2.0f);
    EXPECT_EQ(ReadLe<float>(bytes, 38), 3.0f);
}

TEST(Dwx202, LimitsOfTheLayoutAreRefused)
{
    struct Case { const char* name; KlasaDwx d; };
    KlasaDwx groups = OneMesh({}, {});
    // OneMesh already supplies one group, so 255 more make 256, one beyond what the one-byte mesh
    // count can hold. All four lists grow together, since lists of unequal length are refused for
    // their own reason and would hide the limit meant here.
    for (int i = 0; i < 255; ++i) {
        groups.Geometry.MeshNames.push_back("g");
        groups.Geometry.MeshAttributes.push_back(0);
        groups.Geometry.Vertices.emplace_back();
        groups.Geometry.Faces.emplace_back();
    }
    // Each entry breaks one rule: the one-byte group count, the two-byte vertex count (at most
    // 65535), the index range, the 32-byte name field that needs room for a zero byte, and equal
    // list lengths. The last two entries are completed below by position, so their order matters.
    Case cases[] = {
        { "256 mesh groups", groups },
        { "65536 vertices", OneMesh(std::vector<CpunktF>(65536), {}) },
        { "index 7 among 5", OneMesh(std::vector<CpunktF>(5), { { 0, 1, 7, 2 } }) },
        { "name of 32 bytes", OneMesh({}, {}) },
        { "attribute list too short", OneMesh({}, {}) },
    };
    cases[3].d.Geometry.MeshNames[0] = std::string(32, 'n');
    cases[4].d.Geometry.MeshAttributes.clear();
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        int warnings = 0;
        c.d.OnFaceIndexWarning = [&](const WideString&) { ++warnings; };
        EDwxSaveResult r;
        EXPECT_EQ(BuildBytes(c.d, 202, &r), "");
        EXPECT_EQ(r, EDwxSaveResult::dsRefused);
        EXPECT_EQ(warnings, 0); // version 202 has no warning
    }
    // One group fewer fits.
    groups.Geometry.MeshNames.pop_back();
    groups.Geometry.MeshAttributes.pop_back();
    groups.Geometry.Vertices.pop_back();
    groups.Geometry.Faces.pop_back();
    // 255 groups are the most that fit: 43 + 255 * 101 = 25798 bytes.
    EXPECT_EQ(BuildBytes(groups, 202).size(), 43u + 255u * 101u);
}

// ---------------------------------------------------------------- [SECTION] Version 201

TEST(Dwx201, ReadsMeshesAndDropsTheOrigin)
{
    FxFile f = WithoutGroups(201);
    f.tenths = { 10, 20, 30 };
    f.scale = 10.0f;
    FxMesh m;
    m.name = "m";
    m.attr = 4;
    // At scale 10 these read as 1.5, 2.5 and 3.5, which a float holds exactly, so the save at the
    // end of the test can give back 15, 25 and 35.
    m.ints = { { 15, 25, 35 }, { 0, 0, 0 } };
    m.faces = { { 9, { 0, 1, 0, 1 } } };
    f.meshes = { m };
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, MakeDwx(f)), 201);
    EXPECT_EQ(d.Version, 201);
    EXPECT_EQ(d.VertexScale, 10.0f);
    ExpectMatches(d, f);
    const CfaceF& face = d.Geometry.Faces[0][0];
    EXPECT_EQ(d.Geometry.Vertices[0][0].x, 1.5f);
    EXPECT_EQ(d.Geometry.Vertices[0][0].z, 3.5f);
    // A corner is the stored vertex less the three header values, divided by the scale: (15 - 10)
    // / 10 = 0.5. The second vertex is all zeros and gives (0 - 10) / 10 = -1.0. The vertices
    // themselves stay unshifted.
    EXPECT_EQ(face.Corners[0].x, 0.5f);
    EXPECT_EQ(face.Corners[0].y, 0.5f);
    EXPECT_EQ(face.Corners[0].z, 0.5f);
    EXPECT_EQ(face.Corners[1].x, -1.0f);
    EXPECT_EQ(face.Corners[1].y, -2.0f);
    EXPECT_EQ(face.Corners[1].z, -3.0f);
    // In a 201 file the header values act as an origin, not as extents, so 10, 20 and 30 must not
    // turn up in any of the extent fields.
    EXPECT_EQ(d.ExtentsTenths, (std::array<std::int32_t, 3> {}));
    EXPECT_EQ(d.Extents, (std::array<float, 3> {}));
    EXPECT_EQ(d.Geometry.Extents, (std::array<float, 3> {}));

    // Saved, it becomes a 202 file with a zero header and empty 2D sections.
    FxFile want = f;
    want.version = 202;
    want.tenths = {};
    want.extents = {};
    // The stored vertices are expected unchanged and the header zero, so the origin is lost on
    // saving. Read back as 202, the corners equal the vertices.
    EXPECT_EQ(BuildBytes(d, 0), MakeDwx(want));
    EXPECT_EQ(BuildBytes(d, 201), MakeDwx(want));
}

TEST(Dwx201, CornersEqualVerticesAtOriginZero)
{
    FxFile f = FxSample(201);
    f.tenths = {};
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, MakeDwx(f)), 201);
    for (std::size_t i = 0; i < d.Geometry.Faces.size(); ++i)
        for (const CfaceF& face : d.Geometry.Faces[i])
            for (int j = 0; j < 4; ++j) {
                // ExpectMatches leaves the corners of 201 files out, so the comparison with the
                // indexed vertex is made here, for an origin of zero.
                const CpunktF& v = d.Geometry.Vertices[i][face.Indices[j]];
                EXPECT_EQ(face.Corners[j].x, v.x);
                EXPECT_EQ(face.Corners[j].y, v.y);
                EXPECT_EQ(face.Corners[j].z, v.z);
            }
}

TEST(Dwx201, TableBeforeTheScaleIsSkipped)
{
    struct Case { const char* name; std::int32_t count; int entries; std::size_t scaleAt; };
    // The scale follows the 4-byte count at offset 10 and 12 bytes for each entry: 14 + 2 * 12 =
    // 38. A negative count is read as an empty table, so the scale then stands at 14.
    const Case cases[] = { { "two entries", 2, 2, 38 }, { "none", 0, 0, 14 }, { "count -1", -1, 0, 14 },
                           { "count INT32_MIN", std::numeric_limits<std::int32_t>::min(), 0, 14 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FxFile f = FxSample(201);
        f.tableCount = c.count;
        // The entries are added apart from the count, which lets a file claim -1 while holding
        // none.
        for (int i = 0; i < c.entries; ++i) f.table.push_back(FxRecord(12, static_cast<std::uint8_t>(i)));
        const std::string bytes = MakeDwx(f);
        // This checks the built file, not the reader: a misplaced scale would make the load below
        // prove nothing about the table.
        ASSERT_EQ(ReadLe<float>(bytes, c.scaleAt), f.scale);
        KlasaDwx d;
        ASSERT_EQ(LoadBytes(d, bytes), 201);
        ExpectMatches(d, f);
    }
}
