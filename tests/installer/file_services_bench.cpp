// file_services_bench - the installer's data path on a large payload,
// measured against 7-Zip's own console on the same archive. Not a test:
// scripts/bench-extract.sh runs it. Each mode is its own process, so each
// peak memory figure belongs to one step.
//   file_services_bench copy <payload.dll> <archive out>   resource DB01FULL -> file
//   file_services_bench extract <archive> <folder>         MyFileOp::ExtractArchive
//   file_services_bench compare <folder> <folder>          same files, same bytes
// Prints one line "<mode> seconds=<s> peak_working_set_mb=<m>": the step's
// own time, without the process start.

#include "framework/paths.h"
#include "framework/win.h"
#include "installer/General_module.h"
#include "installer/Myfileop_class.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

class TBar : public IProgressBar {
public:
    void SetMin(float) override {}
    void SetMax(float AValue) override { FMax = AValue; }
    void SetValue(float AValue) override { FValue = AValue; }
    float Value() const override { return FValue; }
    float Max() const override { return FMax; }

private:
    float FValue = 0, FMax = 0;
};

void Report(const char* AMode, double ASeconds)
{
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    std::printf("%s seconds=%.3f peak_working_set_mb=%.1f\n", AMode, ASeconds, pmc.PeakWorkingSetSize / 1048576.0);
}

WideString Arg(wchar_t* AArg) { return FromWin(AArg); }

double Since(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

std::unique_ptr<MyFileOp> MakeFiles()
{
    auto files = std::make_unique<MyFileOp>(true);
    // The library beside this program, as the tests use it.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    files->ArchiverFolder = ExtractFilePath(FromWin(self));
    files->ProcessMessages = [] {};
    return files;
}

int Copy(const WideString& APayload, const WideString& AArchive)
{
    HMODULE module = LoadLibraryExW(WinStr(APayload), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return std::fprintf(stderr, "cannot load the payload\n"), 1;
    auto files = MakeFiles();
    files->ResourceModule = module;
    TBar mainBar, subBar;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = files->ResourceToFile(u"DB01FULL", AArchive, &mainBar, &subBar);
    Report("copy", Since(start));
    return ok ? 0 : 1;
}

int Extract(const WideString& AArchive, const WideString& AFolder)
{
    GeneralMod = nullptr;
    auto files = MakeFiles();
    TBar mainBar, subBar;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = files->ExtractArchive(AArchive, AFolder, &subBar, &mainBar);
    Report("extract", Since(start));
    return ok ? 0 : 1;
}

std::map<std::string, std::uintmax_t> Listing(const fs::path& ARoot)
{
    std::map<std::string, std::uintmax_t> files;
    for (const auto& e : fs::recursive_directory_iterator(ARoot))
        if (e.is_regular_file()) files[fs::relative(e.path(), ARoot).generic_u8string()] = e.file_size();
    return files;
}

int Compare(const WideString& A, const WideString& B)
{
    const auto a = Listing(fs::path(A));
    if (a != Listing(fs::path(B))) return std::printf("compare: the trees differ\n"), 1;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (const auto& [name, size] : a) {
        std::ifstream fa(fs::path(A) / fs::u8path(name), std::ios::binary), fb(fs::path(B) / fs::u8path(name), std::ios::binary);
        while (fa && fb) {
            fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
            fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
            if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0)
                return std::printf("compare: %s differs\n", name.c_str()), 1;
        }
    }
    std::printf("compare: %zu files identical\n", a.size());
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"copy" && argc == 4) return Copy(Arg(argv[2]), Arg(argv[3]));
    if (mode == L"extract" && argc == 4) return Extract(Arg(argv[2]), Arg(argv[3]));
    if (mode == L"compare" && argc == 4) return Compare(Arg(argv[2]), Arg(argv[3]));
    std::fprintf(stderr, "usage: file_services_bench copy|extract|compare ...\n");
    return 2;
}
