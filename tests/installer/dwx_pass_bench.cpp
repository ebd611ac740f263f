// dwx_pass_bench - the installation's DWX pass against plain reading and
// writing of the same files; scripts/bench-dwx.sh runs it under Wine, one
// process per step, and interleaves the steps. Not a test.
//   dwx_pass_bench make <folder> <files>   a folder of version 204 drawings
//   dwx_pass_bench pass <folder>           DowngradeDwxInFolder, as the installation runs it
//   dwx_pass_bench safe <folder>           each drawing read, written to a new file beside it, renamed over it
//   dwx_pass_bench rewrite <folder>        each drawing read, then written back under its
//                                          own name, as a program saves a file in place
//   dwx_pass_bench inplace <folder>        each drawing opened once, read, written over
//                                          its own bytes and closed (no safety at all)
// A timed step prints the benchmarks' report lines
// (tests/support/bench_report.h): "files <n> count", the drawings it took,
// "step <ms> ms", the walk and the files only, and "process <ms> ms", from
// the process's creation to the step's end.

#include "dwx/Klasadwx.h"
#include "framework/paths.h"
#include "framework/streams.h"
#include "framework/string_list.h"
#include "installer/Dodbinstallishthings_dwx.h"
#include "framework/win.h"
#include "tests/dwx/dwx_fixture.h"
#include "tests/support/bench_report.h"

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
        for (int i = 0; i < vertices; ++i) m.floats.push_back({i * 0.37f + n, -i * 1.5f, (i % 17) * 2.25f});
        for (int i = 0; i + 3 < vertices; ++i)
            m.faces.push_back({static_cast<std::uint8_t>(i),
                               {std::uint32_t(i), std::uint32_t(i + 1), std::uint32_t(i + 2), std::uint32_t(i + 3)}});
        f.meshes.push_back(m);
    }
    return MakeDwx(f);
}

int Make(const fs::path& AFolder, int ACount)
{
    fs::remove_all(AFolder);
    fs::create_directories(AFolder);
    for (int i = 0; i < ACount; ++i) {
        const std::string data = Drawing(i);
        TFileStream out((AFolder / ("drawing" + std::to_string(i) + ".dwx")).u16string(), TFileMode::fmCreate);
        out.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    }
    return 0;
}

void Report(std::chrono::steady_clock::time_point AStart, int AFiles)
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart).count();
    BenchReport("files", AFiles, "count");
    BenchReportStep(ms);
}

// The anchors walk the folder as the pass does and take the same files.
template <class TStep> int Plain(const fs::path& AFolder, TStep AStep)
{
    const auto start = std::chrono::steady_clock::now();
    int files = 0;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(AFolder)) {
        const std::u16string name = entry.path().u16string();
        if (name.size() < 4 || name.compare(name.size() - 3, 3, u"dwx") != 0) continue;
        ok = AStep(name) && ok;
        ++files;
    }
    Report(start, files);
    return ok ? 0 : 1;
}

// One open: the whole file read, written back from its start, closed.
bool InPlace(const std::u16string& AName)
{
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(AName.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0;
    std::vector<char> data(static_cast<size_t>(size.QuadPart));
    DWORD n = 0;
    ok = ok && ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &n, nullptr) && n == data.size();
    ok = ok && SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0;
    ok = ok && WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &n, nullptr) && n == data.size();
    CloseHandle(file);
    return ok;
}

int Pass(const fs::path& AFolder)
{
    TWrittenFiles ours;
    TDwxPassResult result;
    TStringList log;
    const auto start = std::chrono::steady_clock::now();
    DowngradeDwxInFolder(AFolder.u16string(), ours, result, log);
    Report(start, result.Converted);
    return result.Failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 3) return std::fprintf(stderr, "usage: dwx_pass_bench make|pass|rewrite|inplace|safe <folder> [files]\n"), 2;
    const fs::path folder = fs::u8path(argv[2]);
    if (mode == "make") return Make(folder, argc > 3 ? std::atoi(argv[3]) : 3000);
    if (mode == "pass") return Pass(folder);
    if (mode == "safe")
        return Plain(folder, [](const std::u16string& AName) {
            TMemoryStream data;
            data.LoadFromFile(AName);
            const std::u16string temp = AName + u".~new";
            data.SaveToFile(temp);
            fs::rename(fs::path(temp), fs::path(AName));
            return true;
        });
    if (mode == "rewrite")
        return Plain(folder, [](const std::u16string& AName) {
            TMemoryStream data;
            data.LoadFromFile(AName);
            data.SaveToFile(AName);
            return true;
        });
    if (mode == "inplace") return Plain(folder, InPlace);
    return std::fprintf(stderr, "unknown mode\n"), 2;
}
