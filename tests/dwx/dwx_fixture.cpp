/*
 * Builds DWX files byte by byte from plain structures, so tests can compare a reader or writer
 * with bytes made independently. MakeDwx picks the layout by version and appends each section to
 * one FxBytes buffer, using shared helpers for the 2D sections and for the integer mesh groups of
 * versions 201 to 203. The sample functions fill an FxFile with fixed values, and FxSeedFiles
 * turns such structures into named files. Nothing is validated on the way: counts come from the
 * vectors, except the 201 table count, which the caller sets.
 */
#include "tests/dwx/dwx_fixture.h"

#include <cstring>

void FxBytes::F32(float v)
{
    std::uint32_t bits;
    // Copies the bit pattern without breaking the aliasing rules; Le then writes the low byte
    // first. 1.0f is 0x3F800000 and comes out as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    Le(bits, 4);
}

void FxBytes::F64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Le(bits, 8);
}

void FxBytes::Name(const std::string& s, char APad)
{
    b += s;
    b.push_back('\0');
    // The text, its zero byte and the padding make 32 bytes: "box" takes 3 + 1 + 28. The name may
    // have at most 31 characters, since the subtraction is unsigned and would wrap.
    b.append(31 - s.size(), APad);
}

// Callers pass the vertex count, not the highest index. A group of 256 vertices therefore takes
// two bytes per index although its highest index, 255, would fit in one.
int FxIndexWidth(std::uint32_t v)
{
    if (v < 256u) return 1;
    if (v < 65536u) return 2;
    if (v < 16777216u) return 3;
    return 4;
}

static void RecordSection(FxBytes& out, const std::vector<FxRecordGroup>& groups)
{
    out.I32(static_cast<std::int32_t>(groups.size()));
    for (const auto& g : groups) {
        out.Name(g.name);
        out.I32(g.attr);
        out.I32(static_cast<std::int32_t>(g.records.size()));
        // Records go out raw with no length before them, so each must already have the exact size
        // its section expects.
        for (const auto& r : g.records) out.b += r;
    }
}

// The order circles, lines, polylines, arcs is part of the layout, as nothing in the bytes marks
// where a section starts.
std::string FxSections2D(const FxFile& f)
{
    FxBytes out;
    RecordSection(out, f.circles);
    RecordSection(out, f.lines);
    out.I32(static_cast<std::int32_t>(f.polylines.size()));
    for (const auto& g : f.polylines) {
        out.Name(g.name);
        out.I32(g.attr);
        out.I32(static_cast<std::int32_t>(g.polys.size()));
        for (const auto& p : g.polys) {
            out.I32(static_cast<std::int32_t>(p.points.size()));
            out.U8(p.flag);
            // The single point is written even when the point list is empty. A polyline takes 29
            // bytes plus 32 for each point, so the sample's two-point one takes 93.
            for (double d : p.point) out.F64(d);
            for (const auto& q : p.points)
                for (double d : q) out.F64(d);
        }
    }
    RecordSection(out, f.arcs);
    return out.b;
}

// The mesh group of versions 201 to 203: count and index width 2 or 3.
static void QuantisedGroup(FxBytes& out, const FxMesh& m, int width)
{
    out.Name(m.name);
    out.I32(m.attr);
    out.Zeros(57);
    out.I16(1);
    out.I16(1);
    // Both counts use the same width as the indices, so with width 2 a group can hold at most
    // 65535 vertices or faces before the count is cut off.
    out.Le(m.ints.size(), width);
    for (const auto& v : m.ints)
        for (std::int16_t c : v) out.I16(c);
    out.Le(m.faces.size(), width);
    // All flags come first and then all indices; the two are not interleaved face by face.
    for (const auto& face : m.faces) out.U8(face.flag);
    for (const auto& face : m.faces)
        for (std::uint32_t i : face.idx) out.Le(i, width);
}

std::string MakeDwx(const FxFile& f)
{
    FxBytes out;
    out.b = "DWX";
    out.U8(f.version);
    if (f.version == 204) {
        for (float e : f.extents) out.F32(e);
        out.b += FxSections2D(f);
        out.I32(static_cast<std::int32_t>(f.meshes.size()));
        for (const auto& m : f.meshes) {
            out.Name(m.name);
            out.I32(m.attr);
            out.I32(static_cast<std::int32_t>(m.floats.size()));
            for (const auto& v : m.floats)
                for (float c : v) out.F32(c);
            out.I32(static_cast<std::int32_t>(m.faces.size()));
            const int w = FxIndexWidth(static_cast<std::uint32_t>(m.floats.size()));
            for (const auto& face : m.faces) out.U8(face.flag);
            for (const auto& face : m.faces)
                for (std::uint32_t i : face.idx) out.Le(i, w);
        }
        return out.b;
    }
    for (std::int16_t t : f.tenths) out.I16(t);
    // Version 201 has no 2D sections: any circles, lines, polylines or arcs in f are left out of
    // the file.
    if (f.version == 201) {
        // Written as given and not taken from table.size(), so a caller can make the count
        // disagree with the entries.
        out.I32(f.tableCount);
        for (const auto& e : f.table) out.b += e;
        out.F32(f.scale);
        out.Zeros(12);
        out.U8(static_cast<std::uint8_t>(f.meshes.size()));
        for (const auto& m : f.meshes) QuantisedGroup(out, m, 2);
        return out.b;
    }
    out.b += FxSections2D(f);
    out.F32(f.scale);
    for (float e : f.extents) out.F32(e);
    // Only 203 has a four-byte mesh count here. The single byte of 202 would turn 256 groups into
    // 0.
    if (f.version == 203) out.I32(static_cast<std::int32_t>(f.meshes.size()));
    else out.U8(static_cast<std::uint8_t>(f.meshes.size()));
    for (const auto& m : f.meshes) QuantisedGroup(out, m, f.version == 203 ? 3 : 2);
    return out.b;
}

std::string FxRecord(std::size_t n, std::uint8_t seed)
{
    std::string r(n, '\0');
    // The sum is cut to one byte, so the pattern wraps: with seed 1 it runs 1, 8, 15, and byte 55
    // is 386 - 256 = 130.
    for (std::size_t i = 0; i < n; ++i) r[i] = static_cast<char>(seed + 7 * i);
    return r;
}

void FxAddSample2D(FxFile& f)
{
    f.circles = { { "circles", 11, { FxRecord(56, 1), FxRecord(56, 2) } }, { "no circles", 12, {} } };
    f.lines = { { "lines", -13, { FxRecord(48, 3) } } };
    // One polyline without points and one with two cover both shapes of the variable-length
    // record.
    FxPoly bare;
    bare.flag = 0x81;
    bare.point = { 1.5, -2.25, 3.0 };
    FxPoly twoPoints;
    twoPoints.flag = 2;
    twoPoints.point = { 0.0, 0.5, 0.0 };
    twoPoints.points = { { 1.0, 2.0, 3.0, 0.25 }, { -4.0, 5.5, 6.0, -1.0 } };
    f.polylines = { { "outline", 14, { bare, twoPoints } } };
    f.arcs = { { "arcs", 15, { FxRecord(72, 4), FxRecord(72, 5), FxRecord(72, 6) } } };
}

FxFile FxSample(std::uint8_t version)
{
    FxFile f;
    f.version = version;
    if (version != 201) FxAddSample2D(f);
    FxMesh box;
    box.name = "box";
    box.attr = 7;
    FxMesh tri;
    tri.name = "triangle";
    tri.attr = -2;
    if (version == 204) {
        f.extents = { 120.5f, 60.0f, 75.25f };
        box.floats = { { 0, 0, 0 }, { 1.5f, 0, 0 }, { 1.5f, 2.25f, 0 }, { 0, 2.25f, -3.75f } };
        tri.floats = { { 10, 20, 30 }, { -1, -2, -3 }, { 0.5f, 0.25f, 0.125f } };
    } else {
        // The tenths are ten times the extents: 1205 beside 120.5, and -15 beside -1.5.
        f.tenths = { 1205, 600, -15 };
        f.extents = { 120.5f, 60.0f, -1.5f };
        f.scale = 2.0f;
        // The box's 1.5 in version 204 is 3 here, in line with the scale of 2.
        box.ints = { { 0, 0, 0 }, { 3, 0, 0 }, { 3, 5, 0 }, { 0, 5, -8 } };
        tri.ints = { { 20, 40, 60 }, { -2, -4, -6 }, { 1, 1, 1 } };
    }
    box.faces = { { 1, { 0, 1, 2, 3 } }, { 0x80, { 3, 2, 1, 0 } } };
    tri.faces = { { 5, { 0, 1, 2, 2 } } };
    // Tests rely on this order and on the triangle's three vertices: they take meshes[1] as the
    // triangle and expect the warning "7 >= 3" for a bad index in it.
    f.meshes = { box, tri };
    return f;
}

std::vector<std::pair<std::string, std::string>> FxSeedFiles()
{
    std::vector<std::pair<std::string, std::string>> seeds;
    for (std::uint8_t v : { 201, 202, 203, 204 }) {
        seeds.emplace_back("sample" + std::to_string(v) + ".dwx", MakeDwx(FxSample(v)));
        FxFile empty;
        // Only the version is set, so the file holds its header fields and zero counts, the
        // smallest input for each layout.
        empty.version = v;
        seeds.emplace_back("empty" + std::to_string(v) + ".dwx", MakeDwx(empty));
    }
    // A 204 group wide enough for two-byte indices.
    FxFile wide;
    FxMesh m;
    m.name = "wide";
    for (int i = 0; i < 300; ++i) m.floats.push_back({ float(i), float(-i), 0.5f });
    // With 300 vertices FxIndexWidth gives 2. Index 299 is 0x012B, written 2B 01, and 256 is
    // written 00 01, so a reader that takes one byte or swaps the two gets wrong values.
    m.faces = { { 0, { 0, 299, 256, 1 } } };
    wide.meshes = { m };
    seeds.emplace_back("wide204.dwx", MakeDwx(wide));
    // A 201 file with a table before the scale.
    FxFile table = FxSample(201);
    // Must match the two entries set next for the scale to be found after them.
    table.tableCount = 2;
    table.table = { FxRecord(12, 9), FxRecord(12, 10) };
    seeds.emplace_back("table201.dwx", MakeDwx(table));
    return seeds;
}
