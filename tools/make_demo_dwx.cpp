// make_demo_dwx - writes a DWX drawing of a box (a tile, a board, a simple
// piece of furniture) for the demo payload, with the project's own writer.
//
//   make_demo_dwx <file> <version> <width> <depth> <height> [<name>]
//
// Sizes are in the drawing's units; version is 202, 203 or 204.
#include "dwx/Klasadwx.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: make_demo_dwx <file> <version> <width> <depth> <height> [<name>]\n");
        return 2;
    }
    const int version = std::atoi(argv[2]);
    const float w = static_cast<float>(std::atof(argv[3]));
    const float d = static_cast<float>(std::atof(argv[4]));
    const float h = static_cast<float>(std::atof(argv[5]));
    const std::string name = argc > 6 ? argv[6] : "box";
    if (version < 202 || version > 204 || !(w > 0) || !(d > 0) || !(h > 0)) {
        std::fprintf(stderr, "make_demo_dwx: bad version or size\n");
        return 2;
    }

    KlasaDwx dwx;
    dwx.Geometry.MeshNames = {name};
    dwx.Geometry.MeshAttributes = {1};
    dwx.Geometry.Vertices = {{
        {0, 0, 0}, {w, 0, 0}, {w, d, 0}, {0, d, 0},
        {0, 0, h}, {w, 0, h}, {w, d, h}, {0, d, h},
    }};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    vcF faces;
    for (const auto& q : quads) {
        CfaceF f;
        for (int i = 0; i < 4; ++i) f.Indices[i] = q[i];
        faces.push_back(f);
    }
    dwx.Geometry.Faces = {faces};
    dwx.Extents = {w, d, h};
    // Version 204 keeps the extents in the geometry section.
    dwx.Geometry.Extents = {w, d, h};
    dwx.ExtentsTenths = {static_cast<std::int32_t>(w * 10), static_cast<std::int32_t>(d * 10), static_cast<std::int32_t>(h * 10)};
    // Versions up to 203 keep coordinates as 16-bit integers times the scale.
    dwx.VertexScale = 10.0f;

    const std::string file = argv[1];
    const EDwxSaveResult r = dwx.SaveDwx(static_cast<std::uint8_t>(version), Utf8ToWide(file));
    if (r != EDwxSaveResult::dsSaved) {
        std::fprintf(stderr, "make_demo_dwx: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
