// Klasadwx_quantised.cpp - versions 201, 202 and 203 of the DWX format, which
// store mesh coordinates as int16 multiples of 1 / VertexScale. 202 and 203
// share the header and the 2D sections with 204; their mesh groups differ
// only in the width of the counts and indices (2 or 3 bytes). 201 has no 2D
// sections and the mesh groups of 202.
//
// [SECTION] Version 203
// [SECTION] Version 202
// [SECTION] Version 201

#include "dwx/Klasadwx_internal.h"

#include <cmath>
#include <limits>

namespace {

struct TQuantisedLayout {
    unsigned GroupCountWidth;  // bytes of the mesh-group count
    unsigned CountWidth;       // bytes of the vertex and face counts
    unsigned IndexWidth;       // bytes of a face index
    std::size_t MaxGroupCount; // mesh groups the file can count
    std::size_t MaxCount;      // vertices or faces a group can count
};

constexpr TQuantisedLayout kLayout202 { 1, 2, 2, 0xFF, 0xFFFF };
constexpr TQuantisedLayout kLayout203 { 4, 3, 3, 0x7FFFFFFF, 0xFFFFFF };

// NAME, ATTR, 57 reserved bytes and the two int16 before the vertex count.
constexpr std::size_t kGroupHeader = 32 + 4 + 57 + 2 + 2;
constexpr std::size_t kReservedAfterAttribute = 57 + 2 + 2;

// A scale the stored integers can be divided by: the quotient of every int16
// must be a finite float, or the object would hold coordinates no caller can
// use.
void RequireUsableScale(float AScale)
{
    if (!std::isfinite(AScale) || AScale == 0.0f
        || !std::isfinite(static_cast<float>(32768.0 / std::fabs(static_cast<double>(AScale)))))
        throw EDwxMalformed(u"unusable vertex scale in DWX file");
}

// The stored value divided by the scale, rounded once to float (the double
// quotient of an int16 and a float rounds to the same float as an exact one).
float Unquantise(std::int16_t AValue, float AScale)
{
    return static_cast<float>(static_cast<double>(AValue) / static_cast<double>(AScale));
}

// The coordinate times the scale, exact in double, truncated toward zero;
// false when that does not fit an int16 (or is not a number).
bool Quantise(float ACoordinate, float AScale, std::int16_t& AValue)
{
    const double product = static_cast<double>(ACoordinate) * static_cast<double>(AScale);
    if (!(product > -32769.0 && product < 32768.0)) return false;
    AValue = static_cast<std::int16_t>(product);
    return true;
}

bool TenthsFit(const std::array<std::int32_t, 3>& ATenths)
{
    for (const std::int32_t t : ATenths)
        if (t < std::numeric_limits<std::int16_t>::min() || t > std::numeric_limits<std::int16_t>::max()) return false;
    return true;
}

void ReadTenths(TDwxReader& AIn, KlasaDwx& ADwx)
{
    for (std::int32_t& t : ADwx.ExtentsTenths) t = AIn.I16();
}

// AGroupCount mesh groups of the 202 (also 201) or 203 layout. Corners are
// made relative to AOrigin when one is given.
void ReadQuantisedMeshes(TDwxReader& AIn, KlasaDwx& ADwx, std::size_t AGroupCount, const TQuantisedLayout& ALayout,
                         const CpunktF* AOrigin)
{
    DefinicjaObiektu& g = ADwx.Geometry;
    SizeMeshLists(g, AGroupCount);
    for (std::size_t i = 0; i < AGroupCount; ++i) {
        g.MeshNames[i] = ReadDwxName(AIn);
        g.MeshAttributes[i] = AIn.I32();
        AIn.Skip(kReservedAfterAttribute);
        vcV& vertices = g.Vertices[i];
        vertices.resize(AIn.Count(AIn.Unsigned(ALayout.CountWidth), 6));
        if (!vertices.empty()) RequireUsableScale(ADwx.VertexScale);
        for (CpunktF& p : vertices) {
            p.x = Unquantise(AIn.I16(), ADwx.VertexScale);
            p.y = Unquantise(AIn.I16(), ADwx.VertexScale);
            p.z = Unquantise(AIn.I16(), ADwx.VertexScale);
        }
        const std::size_t faces = AIn.Count(AIn.Unsigned(ALayout.CountWidth), 1 + 4 * ALayout.IndexWidth);
        ReadFaceList(AIn, ADwx, i, faces, ALayout.IndexWidth, AOrigin);
    }
}

bool WriteQuantisedMeshes(TDwxWriter& AOut, const KlasaDwx& ADwx, const TQuantisedLayout& ALayout,
                          EIndexWarning AWarning)
{
    const DefinicjaObiektu& g = ADwx.Geometry;
    if (g.MeshNames.size() > ALayout.MaxGroupCount) return false;
    AOut.Unsigned(static_cast<std::uint32_t>(g.MeshNames.size()), ALayout.GroupCountWidth);
    bool indicesOk = true;
    for (std::size_t i = 0; i < g.MeshNames.size(); ++i) {
        const vcV& vertices = g.Vertices[i];
        const vcF& faces = g.Faces[i];
        if (vertices.size() > ALayout.MaxCount || faces.size() > ALayout.MaxCount) return false;
        if (!WriteDwxName(AOut, g.MeshNames[i])) return false;
        AOut.I32(g.MeshAttributes[i]);
        // The reserved bytes mean nothing to any reader; zeros keep files
        // reproducible.
        AOut.Zeros(57);
        AOut.I16(1);
        AOut.I16(1);
        AOut.Unsigned(static_cast<std::uint32_t>(vertices.size()), ALayout.CountWidth);
        for (const CpunktF& p : vertices) {
            for (const float c : { p.x, p.y, p.z }) {
                std::int16_t q = 0;
                if (!Quantise(c, ADwx.VertexScale, q)) return false;
                AOut.I16(q);
            }
        }
        AOut.Unsigned(static_cast<std::uint32_t>(faces.size()), ALayout.CountWidth);
        indicesOk = WriteFaceList(AOut, ADwx, faces, vertices.size(), ALayout.IndexWidth, AWarning) && indicesOk;
    }
    return indicesOk;
}

// Versions 202 and 203 differ after the header only in their mesh layout.
bool WriteQuantisedFile(TDwxWriter& AOut, const KlasaDwx& ADwx, std::uint8_t AVersion,
                        const TQuantisedLayout& ALayout, EIndexWarning AWarning)
{
    if (!TenthsFit(ADwx.ExtentsTenths)) return false;
    AOut.Raw("DWX", 3);
    AOut.U8(AVersion);
    for (const std::int32_t t : ADwx.ExtentsTenths) AOut.I16(static_cast<std::int16_t>(t));
    if (!WriteSections2D(AOut, ADwx.Geometry)) return false;
    AOut.F32(ADwx.VertexScale);
    for (const float extent : ADwx.Extents) AOut.F32(extent);
    return WriteQuantisedMeshes(AOut, ADwx, ALayout, AWarning);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Version 203

void KlasaDwx::ReadDwxV203(TDwxReader& AIn)
{
    AIn.Skip(3);
    Version = AIn.U8();
    ReadTenths(AIn, *this);
    ReadSections2D(AIn, Geometry);
    VertexScale = AIn.F32();
    for (std::size_t a = 0; a < 3; ++a) {
        Extents[a] = AIn.F32();
        Geometry.Extents[a] = Extents[a];
    }
    const std::size_t groups = AIn.Count(AIn.I32(), kGroupHeader + 3 + 3);
    ReadQuantisedMeshes(AIn, *this, groups, kLayout203, nullptr);
}

bool KlasaDwx::WriteDwxV203(TDwxWriter& AOut) const
{
    return WriteQuantisedFile(AOut, *this, 203, kLayout203, EIndexWarning::iwWarn);
}

// ---------------------------------------------------------------- [SECTION] Version 202

void KlasaDwx::ReadDwxV202(TDwxReader& AIn)
{
    AIn.Skip(3);
    Version = AIn.U8();
    ReadTenths(AIn, *this);
    ReadSections2D(AIn, Geometry);
    // The extents of 202 come from the header tenths; the three floats after
    // the scale are not read back.
    for (std::size_t a = 0; a < 3; ++a) {
        Extents[a] = static_cast<float>(static_cast<double>(ExtentsTenths[a]) / 10.0);
        Geometry.Extents[a] = Extents[a];
    }
    VertexScale = AIn.F32();
    AIn.Skip(12);
    const std::size_t groups = AIn.Count(AIn.U8(), kGroupHeader + 2 + 2);
    ReadQuantisedMeshes(AIn, *this, groups, kLayout202, nullptr);
}

bool KlasaDwx::WriteDwxV202(TDwxWriter& AOut) const
{
    // Version 202 has no index warning: a bad index only refuses the save.
    return WriteQuantisedFile(AOut, *this, 202, kLayout202, EIndexWarning::iwSilent);
}

// ---------------------------------------------------------------- [SECTION] Version 201

void KlasaDwx::ReadDwxV201(TDwxReader& AIn)
{
    AIn.Skip(3);
    Version = AIn.U8();
    ReadTenths(AIn, *this);
    // A table of 12-byte entries nothing uses; none when the count is zero
    // or negative.
    const std::int32_t entries = AIn.I32();
    if (entries > 0) AIn.Skip(AIn.Count(entries, 12) * 12);
    // The header holds an origin in tenths; corner copies are made relative
    // to it, the vertices keep their stored coordinates. For every int16 the
    // double product rounds to the same float as the exact one.
    CpunktF origin;
    origin.x = static_cast<float>(static_cast<double>(ExtentsTenths[0]) * 0.1);
    origin.y = static_cast<float>(static_cast<double>(ExtentsTenths[1]) * 0.1);
    origin.z = static_cast<float>(static_cast<double>(ExtentsTenths[2]) * 0.1);
    VertexScale = AIn.F32();
    AIn.Skip(12);
    const std::size_t groups = AIn.Count(AIn.U8(), kGroupHeader + 2 + 2);
    ReadQuantisedMeshes(AIn, *this, groups, kLayout202, &origin);
    // The origin is not kept.
    ExtentsTenths = {};
    Extents = {};
    Geometry.Extents = {};
}
