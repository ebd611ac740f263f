// dwx_make_corpus <folder> - writes the DWX fuzz target's seed files, made by
// the tests' own writer, into an existing folder.
#include "tests/dwx/dwx_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dwx_make_corpus <folder>\n");
        return 2;
    }
    for (const auto& seed : FxSeedFiles()) {
        std::ofstream out(std::string(argv[1]) + "/" + seed.first, std::ios::binary | std::ios::trunc);
        out.write(seed.second.data(), static_cast<std::streamsize>(seed.second.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", seed.first.c_str());
            return 1;
        }
    }
    return 0;
}
