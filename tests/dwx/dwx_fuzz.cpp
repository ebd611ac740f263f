// dwx_fuzz.cpp - libFuzzer target for the DWX reader (fuzz_dwx, run by
// scripts/fuzz-dwx.sh).
//
// Any input: loading never fails hard, a rejected input leaves the object
// empty, and whatever a loaded object saves loads again (as 204 to the same
// bytes). A broken promise stops the run with the input kept.

#include "dwx/Klasadwx_internal.h"

#include <cstdlib>

namespace {

bool Empty(const KlasaDwx& d)
{
    const DefinicjaObiektu& g = d.Geometry;
    return g.MeshNames.empty() && g.Faces.empty() && g.Vertices.empty() && g.CircleNames.empty()
        && g.Circles.empty() && g.LineNames.empty() && g.PolylineNames.empty() && g.ArcNames.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    KlasaDwx d;
    if (KlasaDwxAccess::LoadFromBytes(d, AData, ASize) == 0) {
        if (!Empty(d)) std::abort();
        return 0;
    }
    for (const std::uint8_t version : { 202, 203, 204 }) {
        std::vector<std::uint8_t> out;
        if (KlasaDwxAccess::BuildBytes(d, version, out) != EDwxSaveResult::dsSaved) continue;
        KlasaDwx back;
        if (KlasaDwxAccess::LoadFromBytes(back, out.data(), out.size()) != version) std::abort();
        if (version == 204) {
            std::vector<std::uint8_t> again;
            if (KlasaDwxAccess::BuildBytes(back, 204, again) != EDwxSaveResult::dsSaved || again != out) std::abort();
        }
    }
    return 0;
}
