// file_services_fixture.cpp - see file_services_fixture.h.

#include "tests/installer/file_services_fixture.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Archive items are written from the decoder's threads.
std::atomic<std::int64_t> RoomLeft{0};

// Stands in for the platform's write while a TDiskSpaceLimit lives. With 1000 bytes of room, a
// 32768-byte write puts 1000 on disk, reports 1000 written and fails; the next one finds no room
// and writes nothing.
BOOL WINAPI WriteUntilFull(HANDLE AFile, LPCVOID AData, DWORD ASize, LPDWORD AWritten, LPOVERLAPPED AOverlapped)
{
    std::int64_t room = RoomLeft.load();
    DWORD take = 0;
    // The room is claimed before the write, so two threads cannot spend the same bytes. A failed
    // exchange reloads room, and take is worked out again from it; a negative limit counts as
    // zero.
    do {
        take = static_cast<DWORD>(std::min<std::int64_t>(ASize, std::max<std::int64_t>(room, 0)));
    } while (!RoomLeft.compare_exchange_weak(room, room - take));
    DWORD n = 0;
    if (take > 0 && !WriteFile(AFile, AData, take, &n, AOverlapped)) return FALSE;
    if (AWritten) *AWritten = n;
    if (take < ASize) {
        // Set after the real write, which could otherwise overwrite the error the caller reads.
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

std::function<void(std::uint32_t)> WriteHook;

BOOL WINAPI WriteAfterHook(HANDLE AFile, LPCVOID AData, DWORD ASize, LPDWORD AWritten, LPOVERLAPPED AOverlapped)
{
    if (WriteHook) WriteHook(ASize);
    return WriteFile(AFile, AData, ASize, AWritten, AOverlapped);
}

} // namespace

// Shares the one WriteFileFunction pointer with TDiskSpaceLimit: the later object takes effect,
// and the end of either restores the platform's write, so the two do not combine.
TWriteHook::TWriteHook(std::function<void(std::uint32_t ASize)> AHook)
{
    WriteHook = std::move(AHook);
    // Redirected last, once the hook is in place; the destructor undoes both in the opposite
    // order.
    WriteFileFunction = &WriteAfterHook;
}

TWriteHook::~TWriteHook()
{
    WriteFileFunction = &::WriteFile;
    WriteHook = nullptr;
}

TDiskSpaceLimit::TDiskSpaceLimit(std::int64_t ABytes)
{
    RoomLeft = ABytes;
    WriteFileFunction = &WriteUntilFull;
}

TDiskSpaceLimit::~TDiskSpaceLimit()
{
    WriteFileFunction = &::WriteFile;
}

TPayloadModule::TPayloadModule(WideStringView AName)
{
    const WideString path = TestProgramFolder() + WideString(AName);
    FHandle = LoadLibraryExW(WinStr(path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // A constructor cannot use ASSERT_NE, which returns a value-less result; on failure the handle
    // stays null and the destructor skips it.
    EXPECT_NE(FHandle, nullptr) << WideToUtf8(path);
}

TPayloadModule::~TPayloadModule()
{
    if (FHandle) FreeLibrary(static_cast<HMODULE>(FHandle));
}

void FileServicesFixture::SetUp()
{
    TGeneralModEnvironment env;
    env.ExeFolder = Folder.Path();
    env.ProcessMessages = [this] { ++Pumps; };
    Config = std::make_unique<TGeneralMod>(std::move(env));
    GeneralMod = Config.get();
    Config->GeneralLog.Clear();

    Files = std::make_unique<MyFileOp>(true);
    // Everything the services write stays in the test's folder.
    Files->Shell->TempPath = Folder.Path() + u"temp\\";
    ForceDirectories(Files->Shell->TempPath);
    Files->ArchiverFolder = TestProgramFolder();
    Files->RuntimeLibraryFolder = Folder.Path() + u"syswow64\\";
}

// Files goes before the payload whose handle it holds, and the global pointer is cleared before
// its module is destroyed.
void FileServicesFixture::TearDown()
{
    Files.reset();
    Payload.reset();
    GeneralMod = nullptr;
    Config.reset();
}

void FileServicesFixture::UsePayload(WideStringView AName)
{
    Payload = std::make_unique<TPayloadModule>(AName);
    Files->ResourceModule = Payload->Handle();
}

std::vector<WideString> FileServicesFixture::GeneralLogLines() const
{
    return std::vector<WideString>(Config->GeneralLog.begin(), Config->GeneralLog.end());
}

void FileServicesFixture::Put(WideStringView AName, const std::string& ABytes) const
{
    ForceDirectories(ExtractFilePath(Folder.File(AName)));
    Folder.WriteFile(AName, ABytes);
}

std::map<std::string, std::string> FileServicesFixture::Tree(const WideString& AFolder)
{
    std::map<std::string, std::string> files;
    const fs::path root(AFolder);
    // The iterator would throw on a missing folder; here it gives the same empty map as an empty
    // one.
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).generic_u8string();
        if (e.is_directory()) {
            // The slash keeps an empty folder "keep/" distinct from an empty file "keep", so
            // comparing trees catches both.
            files[rel + "/"] = "";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        files[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}
