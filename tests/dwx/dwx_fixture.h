// dwx_fixture.h - a small writer of DWX files for the tests, the fuzz seeds
// and the benchmark. It is written from the file layouts alone and shares no
// code with the unit, so what it makes is an independent expectation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Little-endian fields appended to a byte string.
struct FxBytes {
    std::string b;

    void U8(std::uint8_t v) { b.push_back(static_cast<char>(v)); }
    void Le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I16(std::int16_t v) { Le(static_cast<std::uint16_t>(v), 2); }
    void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
    void F32(float v);
    void F64(double v);
    // A 32-byte NAME field: the text, a zero byte, then APad for the rest.
    void Name(const std::string& s, char APad = 0);
    void Zeros(std::size_t n) { b.append(n, '\0'); }
};

struct FxFace {
    std::uint8_t flag = 0;
    std::array<std::uint32_t, 4> idx {};
};

struct FxMesh {
    std::string name;
    std::int32_t attr = 0;
    std::vector<std::array<float, 3>> floats;       // version 204 vertices
    std::vector<std::array<std::int16_t, 3>> ints;  // versions 201 to 203 vertices
    std::vector<FxFace> faces;
};

// Fixed-size 2D records are given as their raw bytes.
struct FxRecordGroup {
    std::string name;
    std::int32_t attr = 0;
    std::vector<std::string> records;
};

struct FxPoly {
    std::uint8_t flag = 0;
    std::array<double, 3> point {};
    std::vector<std::array<double, 4>> points; // x, y, z and the double of each pair
};

struct FxPolyGroup {
    std::string name;
    std::int32_t attr = 0;
    std::vector<FxPoly> polys;
};

struct FxFile {
    std::uint8_t version = 204;
    std::array<float, 3> extents {};          // 204 header; 202 and 203: the floats after the scale
    std::array<std::int16_t, 3> tenths {};    // 201 to 203 header
    float scale = 1.0f;                       // 201 to 203
    std::vector<FxRecordGroup> circles, lines, arcs;
    std::vector<FxPolyGroup> polylines;
    std::int32_t tableCount = 0;              // 201: the table's count field
    std::vector<std::string> table;           // 201: 12-byte entries
    std::vector<FxMesh> meshes;
};

// The index width of a version 204 group, by the format's table.
int FxIndexWidth(std::uint32_t vertexCount);

// The bytes of the four 2D sections (versions 202 to 204).
std::string FxSections2D(const FxFile& f);
// The whole file in f.version (201 to 204).
std::string MakeDwx(const FxFile& f);

// A record of n bytes filled with a pattern that starts at seed.
std::string FxRecord(std::size_t n, std::uint8_t seed);
// 2D sections with every kind of group: records, an empty group, polylines
// with and without points.
void FxAddSample2D(FxFile& f);
// A small file of each version with 2D sections (202 to 204) and two mesh
// groups; the values are plain enough to check by hand.
FxFile FxSample(std::uint8_t version);

// Named seed files for the fuzz target and the corpus replay.
std::vector<std::pair<std::string, std::string>> FxSeedFiles();
