// file_services_bench - the installer's data path on a large payload,
// measured against 7-Zip's own console on the same archive and against a
// plain copy. Not a test: scripts/bench-extract.sh runs it. Each mode is its
// own process, so each peak memory figure belongs to one step. The copy and
// the extraction run as the installation runs them: with both bars, the
// shared-memory progress blocks and a real message pump of a window.
//   file_services_bench copy <payload.dll> <archive out>    resource DB01FULL -> file (says whether it
//                                                           read the library's file or its mapping)
//   file_services_bench plaincopy <file> <copy>             the same bytes, 32 KB reads and writes
//   file_services_bench extract <archive> <folder> [threads memory-MB]
//                                                           MyFileOp::ExtractArchive (other decoder limits)
//   file_services_bench compare <folder> <folder>           same files, same bytes
//   file_services_bench payload <folder> <megabytes>        a catalogue database's tree of that size
// A timed step prints its figures in the benchmarks' report lines
// (tests/support/bench_report.h): "step <ms> ms", the step alone, and
// "process <ms> ms", from the process's creation to the step's end; the
// copy also "read_library_file 1|0 count", whether it read the library's
// file (1) or fell back to its mapped resource (0).

#include "framework/paths.h"
#include "framework/win.h"
#include "installer/General_module.h"
#include "installer/Myfileop_class.h"
#include "tests/support/bench_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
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

WideString Arg(wchar_t* AArg) { return FromWin(AArg); }

double Since(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart).count();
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
    BenchReportStep(Since(start));
    BenchReport("read_library_file", files->ResourceReadFromFile ? 1 : 0, "count");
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
    BenchReportStep(Since(start));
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
    BenchReportStep(Since(start));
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
    if (a != Listing(fs::path(B))) return std::fprintf(stderr, "compare: the trees differ\n"), 1;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (const auto& [name, size] : a) {
        std::ifstream fa(fs::path(A) / fs::u8path(name), std::ios::binary), fb(fs::path(B) / fs::u8path(name), std::ios::binary);
        while (fa && fb) {
            fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
            fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
            if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0)
                return std::fprintf(stderr, "compare: %s differs\n", name.c_str()), 1;
        }
    }
    BenchReport("identical_files", static_cast<double>(a.size()), "count");
    return 0;
}

// A catalogue database as the product ships them, by share of the bytes:
// 35 % one database file, 25 % pictures of 256 KB, 25 % descriptions of
// 1 MB, 15 % small files (drawings, settings) of 1 to 31 KB, 16 KB on
// average, in folders of 200; about 1,080 files at 100 MB and 11,100 at
// 1 GB. Pictures are packed already (random bytes); descriptions are text of
// a small vocabulary; the database and the small files are half records
// that repeat with small changes, half random. The same size always gives
// the same tree.
class TPayloadMaker {
public:
    explicit TPayloadMaker(const fs::path& ARoot) : FRoot(ARoot) {}

    int Make(std::int64_t AMegabytes)
    {
        const std::int64_t total = AMegabytes << 20;
        const std::int64_t pictures = total / 4 / (256 << 10);
        const std::int64_t texts = total / 4 / (1 << 20);
        const std::int64_t small = total * 15 / 100 / (16 << 10);
        std::int64_t files = 0;
        std::int64_t bytes = 0;
        auto put = [&](const fs::path& ARelative, const std::string& AData) {
            fs::create_directories((FRoot / ARelative).parent_path());
            std::ofstream out(FRoot / ARelative, std::ios::binary);
            out.write(AData.data(), static_cast<std::streamsize>(AData.size()));
            ++files;
            bytes += static_cast<std::int64_t>(AData.size());
            return static_cast<bool>(out);
        };
        bool ok = true;
        // The database file, written in pieces so that no gigabyte sits in memory.
        {
            fs::create_directories(FRoot);
            std::ofstream out(FRoot / "Baza.fdb", std::ios::binary);
            for (std::int64_t left = total * 35 / 100; left > 0;) {
                const std::string page = Mixed(static_cast<size_t>(std::min<std::int64_t>(left, 1 << 20)));
                out.write(page.data(), static_cast<std::streamsize>(page.size()));
                left -= static_cast<std::int64_t>(page.size());
                bytes += static_cast<std::int64_t>(page.size());
            }
            ok = ok && static_cast<bool>(out);
            ++files;
        }
        for (std::int64_t i = 0; i < pictures; ++i)
            ok = put(fs::path("Textury") / ("t" + std::to_string(10000 + i) + ".png"), Random(256 << 10)) && ok;
        for (std::int64_t i = 0; i < texts; ++i)
            ok = put(fs::path("Opisy") / ("opis" + std::to_string(1000 + i) + ".txt"), Text(1 << 20)) && ok;
        for (std::int64_t i = 0; i < small; ++i) {
            const size_t size = static_cast<size_t>(1024 + Next() % (30 << 10));
            const char* ext = i % 3 == 0 ? ".ini" : ".dwx";
            ok = put(fs::path("Obiekty") / ("g" + std::to_string(100 + i / 200)) / ("o" + std::to_string(100000 + i) + ext),
                     Mixed(size)) && ok;
        }
        std::fprintf(stderr, "payload: %lld files, %lld bytes\n", static_cast<long long>(files), static_cast<long long>(bytes));
        return ok ? 0 : 1;
    }

private:
    std::uint64_t Next()
    {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return FState;
    }
    std::string Random(size_t ASize)
    {
        std::string s(ASize, '\0');
        for (size_t i = 0; i < ASize; i += 8) {
            const std::uint64_t v = Next();
            std::memcpy(&s[i], &v, std::min<size_t>(8, ASize - i));
        }
        return s;
    }
    // Records of 64 bytes: every other one repeats a template with a counter
    // and a few changed bytes, the others are random.
    std::string Mixed(size_t ASize)
    {
        std::string s = Random(ASize);
        for (size_t at = 0; at + 64 <= ASize; at += 128) {
            std::memcpy(&s[at], "REC:", 4);
            const std::uint32_t n = static_cast<std::uint32_t>(at / 128);
            std::memcpy(&s[at + 4], &n, 4);
            std::memset(&s[at + 8], ' ', 48);
            s[at + 8 + Next() % 48] = static_cast<char>('A' + Next() % 26);
            std::memcpy(&s[at + 56], "\r\nPAD:\r\n", 8);
        }
        return s;
    }
    std::string Text(size_t ASize)
    {
        static const char* const kWords[] = {
            "plytka", "gres", "szkliwiona", "matowa", "polerowana", "kolor", "bialy", "szary", "antracyt",
            "bez", "format", "30x60", "60x60", "120x60", "rektyfikowana", "sciana", "podloga", "lazienka",
            "kuchnia", "kolekcja", "dekor", "listwa", "cokol", "mozaika", "drewnopodobna", "kamien", "beton",
            "marmur", "polysk", "satyna", "klasa", "scieralnosci", "mrozoodporna", "antyposlizgowa", "R10",
            "grubosc", "8mm", "10mm", "opakowanie", "m2", "sztuk", "producent", "seria", "wzor", "faktura"};
        constexpr size_t kCount = sizeof kWords / sizeof kWords[0];
        std::string s;
        s.reserve(ASize + 32);
        int inLine = 0;
        while (s.size() < ASize) {
            s += kWords[Next() % kCount];
            if (++inLine == 12) {
                s += "\r\n";
                inLine = 0;
            } else {
                s += ' ';
            }
        }
        s.resize(ASize);
        return s;
    }

    fs::path FRoot;
    std::uint64_t FState = 0x9E3779B97F4A7C15ull;
};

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
    if (mode == L"payload" && argc == 4) return TPayloadMaker(fs::path(Arg(argv[2]))).Make(std::wcstol(argv[3], nullptr, 10));
    std::fprintf(stderr, "usage: file_services_bench copy|plaincopy|extract|compare|payload ...\n");
    return 2;
}
