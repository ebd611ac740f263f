// dwx_bench [files] [folder] - the cost of the installation's DWX pass.
//
// Writes a folder of generated version 204 drawings, then times two passes
// over it: plainly reading each file and writing the same bytes back, and
// converting each file to version 203 in place as the installation does
// (load, save as 203 through a temporary file). Prints both and their ratio,
// and, to show where the difference goes, the plain pass writing through a
// temporary file and a rename as the conversion does, and the conversion's
// work in memory alone.
// Not a test: timings belong here, never in CTest.

#include "dwx/Klasadwx_internal.h"
#include "framework/streams.h"
#include "tests/dwx/dwx_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A drawing of a few kilobytes: the sample's 2D sections and three meshes of
// a few hundred vertices and faces, varied by n.
std::string Drawing(int n)
{
    FxFile f = FxSample(204);
    for (int g = 0; g < 3; ++g) {
        FxMesh m;
        m.name = "mesh" + std::to_string(g);
        const int vertices = 150 + (n * 7 + g * 31) % 200;
        for (int i = 0; i < vertices; ++i)
            m.floats.push_back({ i * 0.37f + n, -i * 1.5f, (i % 17) * 2.25f });
        for (int i = 0; i + 3 < vertices; ++i)
            m.faces.push_back({ static_cast<std::uint8_t>(i), { std::uint32_t(i), std::uint32_t(i + 1),
                                                                std::uint32_t(i + 2), std::uint32_t(i + 3) } });
        f.meshes.push_back(m);
    }
    return MakeDwx(f);
}

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 3000;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "dwx-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);

    std::vector<WideString> names;
    std::uint64_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const fs::path p = folder / ("drawing" + std::to_string(i) + ".dwx");
        const std::string data = Drawing(i);
        TFileStream out(p.u16string(), TFileMode::fmCreate);
        out.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        names.push_back(p.u16string());
        bytes += data.size();
    }

    auto start = std::chrono::steady_clock::now();
    for (const WideString& name : names) {
        TMemoryStream m;
        m.LoadFromFile(name);
        m.SaveToFile(name);
    }
    const double plain = Seconds(start);

    start = std::chrono::steady_clock::now();
    for (const WideString& name : names) {
        TMemoryStream m;
        m.LoadFromFile(name);
        m.SaveToFile(name + u".~save");
        fs::rename(fs::path(name + u".~save"), fs::path(name));
    }
    const double plainReplace = Seconds(start);

    std::vector<std::vector<std::uint8_t>> contents;
    for (const WideString& name : names) {
        TMemoryStream m;
        m.LoadFromFile(name);
        contents.push_back(m.Bytes());
    }
    start = std::chrono::steady_clock::now();
    for (const auto& content : contents) {
        KlasaDwx d;
        std::vector<std::uint8_t> out;
        if (KlasaDwxAccess::LoadFromBytes(d, content.data(), content.size()) != 204
            || KlasaDwxAccess::BuildBytes(d, 203, out) != EDwxSaveResult::dsSaved)
            return 1;
    }
    const double inMemory = Seconds(start);

    start = std::chrono::steady_clock::now();
    int converted = 0;
    for (const WideString& name : names) {
        KlasaDwx d;
        if (d.LoadDwx(name) > 203 && d.SaveDwx(203, name) == EDwxSaveResult::dsSaved) ++converted;
    }
    const double convert = Seconds(start);

    const double mb = bytes / 1048576.0;
    std::printf("%d files, %.1f MB of version 204\n", count, mb);
    std::printf("plain read and write: %.3f s, %.1f MB/s, %.0f files/s\n", plain, mb / plain, count / plain);
    std::printf("plain, replacing:     %.3f s (read, write a temporary file, rename it over)\n", plainReplace);
    std::printf("convert in memory:    %.3f s (parse 204, build 203, no files)\n", inMemory);
    std::printf("convert to 203:       %.3f s, %.1f MB/s, %.0f files/s (%d converted)\n", convert, mb / convert,
                count / convert, converted);
    std::printf("ratio convert / plain: %.2f\n", convert / plain);
    fs::remove_all(folder);
    return converted == count ? 0 : 1;
}
