// file_services_bench - the installer's data path on a large payload,
// measured against 7-Zip's own console on the same archive and against a
// plain copy. Not a test: scripts/bench-extract.sh runs it. Each mode is its
// own process, so each peak memory figure belongs to one step. The copy and
// the extraction run as the installation runs them: with both bars, the
// shared-memory progress blocks and a real message pump of a window.
//   file_services_bench copy <payload.dll> <archive out>    resource DB01FULL -> file
//   file_services_bench plaincopy <file> <copy>             the same bytes, 32 KB reads and writes
//   file_services_bench extract <archive> <folder> [threads memory-MB]
//                                                           MyFileOp::ExtractArchive (other decoder limits)
//   file_services_bench compare <folder> <folder>           same files, same bytes
// Prints one line "<mode> seconds=<s> process_seconds=<p>
// peak_working_set_mb=<m>": the step's own time, and the time from the
// process's creation to the step's end (what 7-Zip's console reports as its
// "Global Time" with -bt, so the two compare like for like).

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
#include <vector>
#include <cwchar>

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
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& A) { return (std::uint64_t(A.dwHighDateTime) << 32) | A.dwLowDateTime; };
    std::printf("%s seconds=%.3f process_seconds=%.3f peak_working_set_mb=%.1f\n", AMode, ASeconds,
                static_cast<double>(ticks(now) - ticks(created)) / 1e7, pmc.PeakWorkingSetSize / 1048576.0);
}

WideString Arg(wchar_t* AArg) { return FromWin(AArg); }

double Since(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

// The pump of the installer's wizard: every pending message of the thread
// is dispatched. A window of its own gives it real messages to take.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::unique_ptr<MyFileOp> MakeFiles()
{
    static HWND window = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
    (void)window;
    CreateProgressBlocks();
    StartSharedProgress(1, 0, u"bench");
    auto files = std::make_unique<MyFileOp>(true);
    // The library beside this program, as the tests use it.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    files->ArchiverFolder = ExtractFilePath(FromWin(self));
    files->ProcessMessages = PumpMessages;
    return files;
}

int Copy(const WideString& APayload, const WideString& AArchive)
{
    // Loaded as the installer's own resources are: a mapped image.
    HMODULE module = LoadLibraryW(WinStr(APayload));
    if (!module) return std::fprintf(stderr, "cannot load the payload\n"), 1;
    auto files = MakeFiles();
    files->ResourceModule = module;
    TBar mainBar, subBar;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = files->ResourceToFile(u"DB01FULL", AArchive, &mainBar, &subBar);
    Report("copy", Since(start));
    return ok ? 0 : 1;
}

int PlainCopy(const WideString& AFrom, const WideString& ATo)
{
    const auto start = std::chrono::steady_clock::now();
    HANDLE in = CreateFileW(WinStr(AFrom), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE out = CreateFileW(WinStr(ATo), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return std::fprintf(stderr, "cannot open\n"), 1;
    std::vector<char> buffer(32768);
    DWORD n = 0, written = 0;
    bool ok = true;
    while (ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) && n > 0)
        if (!WriteFile(out, buffer.data(), n, &written, nullptr) || written != n) { ok = false; break; }
    CloseHandle(in);
    CloseHandle(out);
    Report("plaincopy", Since(start));
    return ok ? 0 : 1;
}

int Extract(const WideString& AArchive, const WideString& AFolder, int AThreads, int AMemoryMb)
{
    GeneralMod = nullptr;
    auto files = MakeFiles();
    if (AThreads >= 0) files->DecoderThreads = static_cast<std::uint32_t>(AThreads);
    if (AMemoryMb >= 0) files->DecoderMemory = std::uint64_t(AMemoryMb) << 20;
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
    if (mode == L"plaincopy" && argc == 4) return PlainCopy(Arg(argv[2]), Arg(argv[3]));
    if (mode == L"extract" && (argc == 4 || argc == 6))
        return Extract(Arg(argv[2]), Arg(argv[3]), argc == 6 ? std::wcstol(argv[4], nullptr, 10) : -1,
                       argc == 6 ? std::wcstol(argv[5], nullptr, 10) : -1);
    if (mode == L"compare" && argc == 4) return Compare(Arg(argv[2]), Arg(argv[3]));
    std::fprintf(stderr, "usage: file_services_bench copy|extract|compare ...\n");
    return 2;
}
