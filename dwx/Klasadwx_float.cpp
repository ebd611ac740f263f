// Klasadwx_float.cpp - version 204 of the DWX format: float extents and
// vertices, face indices in the fewest bytes the group's vertex count needs.

#include "dwx/Klasadwx_internal.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::size_t kMaxInt32 = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
// NAME, ATTR, V and F: the least a mesh group takes.
constexpr std::size_t kMeshGroupFrame = 32 + 4 + 4 + 4;

// An extent in whole tenths, truncated toward zero; the product is exact in
// double. Values an int16 cannot hold are kept (clamped to int32, and
// INT32_MIN for an extent that is not finite) so that a save as 202 or 203
// can tell them apart and refuse.
std::int32_t TenthsOf(float AExtent)
{
    const double tenths = static_cast<double>(AExtent) * 10.0;
    if (std::isnan(tenths)) return std::numeric_limits<std::int32_t>::min();
    if (tenths >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (tenths <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(tenths);
}

} // namespace

void KlasaDwx::ReadDwxV204(TDwxReader& AIn)
{
    AIn.Skip(3);
    Version = AIn.U8();
    for (std::size_t a = 0; a < 3; ++a) {
        Extents[a] = AIn.F32();
        Geometry.Extents[a] = Extents[a];
    }
    ReadSections2D(AIn, Geometry);

    const std::size_t groups = AIn.Count(AIn.I32(), kMeshGroupFrame);
    SizeMeshLists(Geometry, groups);
    for (std::size_t i = 0; i < groups; ++i) {
        Geometry.MeshNames[i] = ReadDwxName(AIn);
        Geometry.MeshAttributes[i] = AIn.I32();
        vcV& vertices = Geometry.Vertices[i];
        vertices.resize(AIn.Count(AIn.I32(), 12));
        for (CpunktF& p : vertices) {
            p.x = AIn.F32();
            p.y = AIn.F32();
            p.z = AIn.F32();
        }
        const unsigned width = DwxIndexWidth(static_cast<std::uint32_t>(vertices.size()));
        const std::size_t faces = AIn.Count(AIn.I32(), 1 + 4 * width);
        ReadFaceList(AIn, *this, i, faces, width, nullptr);
    }

    VertexScale = 1.0f;
    for (std::size_t a = 0; a < 3; ++a) ExtentsTenths[a] = TenthsOf(Extents[a]);
}

bool KlasaDwx::WriteDwxV204(TDwxWriter& AOut) const
{
    const DefinicjaObiektu& g = Geometry;
    AOut.Raw("DWX", 3);
    AOut.U8(204);
    for (const float extent : g.Extents) AOut.F32(extent);
    if (!WriteSections2D(AOut, g)) return false;

    if (g.MeshNames.size() > kMaxInt32) return false;
    AOut.I32(static_cast<std::int32_t>(g.MeshNames.size()));
    bool indicesOk = true;
    for (std::size_t i = 0; i < g.MeshNames.size(); ++i) {
        const vcV& vertices = g.Vertices[i];
        const vcF& faces = g.Faces[i];
        if (vertices.size() > kMaxInt32 || faces.size() > kMaxInt32) return false;
        if (!WriteDwxName(AOut, g.MeshNames[i])) return false;
        AOut.I32(g.MeshAttributes[i]);
        AOut.I32(static_cast<std::int32_t>(vertices.size()));
        for (const CpunktF& p : vertices) {
            AOut.F32(p.x);
            AOut.F32(p.y);
            AOut.F32(p.z);
        }
        AOut.I32(static_cast<std::int32_t>(faces.size()));
        const unsigned width = DwxIndexWidth(static_cast<std::uint32_t>(vertices.size()));
        indicesOk = WriteFaceList(AOut, *this, faces, vertices.size(), width, EIndexWarning::iwWarn) && indicesOk;
    }
    return indicesOk;
}
