// dwx_test_util.h - shortcuts the DWX tests share.
#pragma once

#include "dwx/Klasadwx_internal.h"
#include "tests/dwx/dwx_fixture.h"

#include <cstring>
#include <string>
#include <vector>

// Loads from an exactly sized heap copy, so that the sanitizers catch any
// read past the end.
inline std::uint8_t LoadBytes(KlasaDwx& d, const std::string& bytes)
{
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    return KlasaDwxAccess::LoadFromBytes(d, copy.data(), copy.size());
}

// The bytes a save as version would write; "" when it would write nothing.
inline std::string BuildBytes(const KlasaDwx& d, std::uint8_t version, EDwxSaveResult* result = nullptr)
{
    std::vector<std::uint8_t> out;
    const EDwxSaveResult r = KlasaDwxAccess::BuildBytes(d, version, out);
    if (result) *result = r;
    return r == EDwxSaveResult::dsSaved ? std::string(out.begin(), out.end()) : std::string();
}

inline bool HasNoGroups(const KlasaDwx& d)
{
    const DefinicjaObiektu& g = d.Geometry;
    return g.MeshNames.empty() && g.Faces.empty() && g.Vertices.empty() && g.MeshAttributes.empty()
        && g.CircleNames.empty() && g.Circles.empty() && g.LineNames.empty() && g.Lines.empty()
        && g.PolylineNames.empty() && g.Polylines.empty() && g.ArcNames.empty() && g.Arcs.empty();
}

template <class T> T ReadLe(const std::string& bytes, std::size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// A one-group object built in code, as the installer never makes one but
// the writers' limits are easiest to reach this way.
inline KlasaDwx OneMesh(std::vector<CpunktF> vertices, std::vector<std::array<std::int32_t, 4>> faces)
{
    KlasaDwx d;
    DefinicjaObiektu& g = d.Geometry;
    g.MeshNames = { "mesh" };
    g.MeshAttributes = { 0 };
    g.Vertices = { std::move(vertices) };
    g.Faces.resize(1);
    for (const auto& idx : faces) {
        CfaceF f;
        f.Indices = idx;
        g.Faces[0].push_back(f);
    }
    return d;
}
