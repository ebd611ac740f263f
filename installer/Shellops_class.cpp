// Shellops_class.cpp - system folders, version resources, processes.
//
// [SECTION] Folders
// [SECTION] Version resources
// [SECTION] Version texts
// [SECTION] Processes

#include "installer/Shellops_class.h"

#include "framework/paths.h"
#include "framework/registry.h"
#include "framework/win.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The temporary folder with a trailing backslash, or "".
WideString QueryTempPath()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    return n >= 1 && n <= MAX_PATH ? IncludeTrailingPathDelimiter(FromWin(temp, n)) : WideString();
}

} // namespace

ShellOps::ShellOps() : TempPath(QueryTempPath()) {}

// ---------------------------------------------------------------- [SECTION] Folders

namespace {

enum class TPlatform : std::uint8_t { NT, Win9x, Other };

TPlatform QueryPlatform()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // the platform id is all we need
    if (!GetVersionExW(&info)) return TPlatform::Other;
#pragma GCC diagnostic pop
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) return TPlatform::NT;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return TPlatform::Win9x;
    return TPlatform::Other;
}

// The folder of a CSIDL. AFound tells whether the shell located it at all;
// a located folder whose path cannot be made gives "".
WideString ShellFolder(int ACsidl, IMalloc* AAlloc, bool& AFound)
{
    LPITEMIDLIST list = nullptr;
    AFound = SUCCEEDED(SHGetSpecialFolderLocation(nullptr, ACsidl, &list)) && list;
    if (!AFound) return {};
    wchar_t path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListW(list, path);
    AAlloc->Free(list);
    return ok ? FromWin(path) : WideString();
}

} // namespace

void ShellOps::InitSystemFolders()
{
    FFolders = TFolders();
    const bool shell = FindFolders(FFolders);
    FFolders.Found = true;
    // Without the shell's allocator nothing is filled, the temporary
    // folder included.
    TempPath = shell ? QueryTempPath() : WideString();
}

bool ShellOps::FindFolders(TFolders& AFolders)
{
    const TPlatform platform = QueryPlatform();
    IMalloc* alloc = nullptr;
    if (FAILED(SHGetMalloc(&alloc)) || !alloc) return false;

    // Fallback values come from Windows' own keys: read access is enough.
    TRegistry reg(kRegRead);
    reg.SetRootKey(TRegRoot::rkLocalMachine);
    const WideString currentVersion = u"\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION";
    (void)reg.OpenKey(currentVersion, false);
    try {
        bool found = false;
        AFolders.ProgramFiles = ShellFolder(CSIDL_PROGRAM_FILES, alloc, found);
        if (!found) AFolders.ProgramFiles = reg.ReadString(u"ProgramFilesDir");

        AFolders.Windows = ShellFolder(CSIDL_WINDOWS, alloc, found);
        if (!found) {
            if (platform == TPlatform::Win9x) {
                AFolders.Windows = reg.ReadString(u"SystemRoot");
            } else if (platform == TPlatform::NT) {
                reg.CloseKey();
                if (reg.OpenKey(u"\\SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION", false))
                    AFolders.Windows = reg.ReadString(u"SystemRoot");
                reg.CloseKey();
                (void)reg.OpenKey(currentVersion, false);
            } else {
                AFolders.Windows = u"C:\\WINDOWS";
            }
        }

        AFolders.System = ShellFolder(CSIDL_SYSTEM, alloc, found);
        if (!found) {
            if (platform == TPlatform::Win9x)
                AFolders.System = IncludeTrailingPathDelimiter(AFolders.Windows) + u"SYSTEM";
            else if (platform == TPlatform::NT)
                AFolders.System = IncludeTrailingPathDelimiter(AFolders.Windows) + u"SYSTEM32";
        }

        AFolders.CommonFiles = ShellFolder(CSIDL_PROGRAM_FILES_COMMON, alloc, found);
        if (!found) AFolders.CommonFiles = reg.ReadString(u"CommonFilesDir");

        AFolders.Fonts = ShellFolder(CSIDL_FONTS, alloc, found);
        if (!found) AFolders.Fonts = IncludeTrailingPathDelimiter(AFolders.Windows) + u"Fonts";
    } catch (const std::exception&) {
        // A registry value of another type ends the fallbacks; what was
        // found so far stays.
    }
    alloc->Release();
    reg.CloseKey();
    return true;
}

// ---------------------------------------------------------------- [SECTION] Version resources

int ShellOps::QueryVersionString(WideStringView AFileName, WideStringView AValueName, WideChar* ABuffer, int ABufSize)
{
    if (!ABuffer || ABufSize <= 0) return 0;
    ABuffer[0] = 0;
    const WideString file(AFileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(WinStr(file), &handle);
    if (size == 0) return 0;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(WinStr(file), 0, size, block.data())) return 0;

    void* translation = nullptr;
    UINT translationLen = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &translationLen)
        || translationLen < sizeof(DWORD))
        return 0;
    // The entry holds the language in its low half and the code page in its
    // high half; the sub-block name wants the language first.
    DWORD entry;
    std::memcpy(&entry, translation, sizeof entry);
    const DWORD swapped = (entry << 16) | (entry >> 16);

    static const char kHex[] = "0123456789abcdef";
    WideString name = u"\\StringFileInfo\\";
    for (int shift = 28; shift >= 0; shift -= 4) name.push_back(static_cast<WideChar>(kHex[(swapped >> shift) & 0xF]));
    name += u"\\";
    name += AValueName;
    if (name.size() > 99) name.resize(99); // the name's buffer holds 100 characters

    void* value = nullptr;
    UINT valueLen = 0;
    if (!VerQueryValueW(block.data(), WinStr(name), &value, &valueLen) || !value) return 0;
    // valueLen counts characters and may include the terminating zero.
    const auto* text = static_cast<const WideChar*>(value);
    size_t len = 0;
    while (len < valueLen && text[len] != 0) ++len;
    const size_t copy = std::min(len, static_cast<size_t>(ABufSize - 1));
    std::copy(text, text + copy, ABuffer);
    ABuffer[copy] = 0;
    return static_cast<int>(len);
}

WideString ShellOps::GetVersionString(WideStringView AFileName, WideStringView AValueName)
{
    WideChar buffer[255];
    if (QueryVersionString(AFileName, AValueName, buffer, 255) == 0) return {};
    return Trim(WideString(buffer));
}

WideString ShellOps::GetFileVersionText(WideStringView AFileName)
{
    if (!FileExists(AFileName)) return {};
    return GetVersionString(AFileName, u"FileVersion");
}

WideString ShellOps::GetFileVersionMajorMinor(WideStringView AFileName, TVersionMajorMinor& AVersion)
{
    const WideString text = GetFileVersionText(AFileName);
    AVersion = ParseVersionMajorMinor(text);
    return text;
}

WideString ShellOps::GetFileVersion4(WideStringView AFileName, TVersion4& AVersion)
{
    const WideString text = GetFileVersionText(AFileName);
    AVersion = ParseVersion4(text);
    return text;
}

// ---------------------------------------------------------------- [SECTION] Version texts

// A part of a version text as a decimal integer, -1 when it is none.
static std::int32_t VersionNumber(WideStringView APart)
{
    if (APart.empty()) return -1;
    std::int64_t value = 0;
    for (WideChar c : APart) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX) return -1;
    }
    return static_cast<std::int32_t>(value);
}

TVersion4 ShellOps::ParseVersion4(WideStringView AText)
{
    TVersion4 v;
    const WideString text = Trim(AText);
    if (text.empty()) return v;
    std::int32_t* slots[4] = {&v.Major, &v.Minor, &v.Release, &v.Build};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = text.find(u'.', start);
        const size_t end = dot == WideString::npos ? text.size() : dot;
        *slots[i] = VersionNumber(WideStringView(text).substr(start, end - start));
        if (dot == WideString::npos) break;
        start = dot + 1;
    }
    return v;
}

TVersionMajorMinor ShellOps::ParseVersionMajorMinor(WideStringView AText)
{
    const TVersion4 v = ParseVersion4(AText);
    return {v.Major, v.Minor};
}

// ---------------------------------------------------------------- [SECTION] Processes

namespace {

struct TCloseTarget {
    DWORD ProcessId;
};

BOOL CALLBACK CloseWindowsOfProcess(HWND AWindow, LPARAM AParam)
{
    const auto* target = reinterpret_cast<const TCloseTarget*>(AParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(AWindow, &pid);
    if (pid == target->ProcessId) PostMessageW(AWindow, WM_CLOSE, 0, 0);
    return TRUE; // always the next window
}

// The platform's processes.
class TSystemProcesses final : public IProcessSource {
public:
    bool ListIds(std::vector<std::uint32_t>& AIds) override
    {
        std::vector<DWORD> ids(256);
        DWORD bytes = 0;
        for (;;) {
            if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return false;
            if (bytes < ids.size() * sizeof(DWORD)) break;
            ids.resize(ids.size() * 2);
        }
        AIds.assign(ids.begin(), ids.begin() + bytes / sizeof(DWORD));
        return true;
    }

    bool Ask(std::uint32_t AId, void*& AHandle, WideString& APath) override
    {
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, AId);
        if (!process) return false;
        wchar_t path[MAX_PATH * 2];
        DWORD length = MAX_PATH * 2;
        if (!QueryFullProcessImageNameW(process, 0, path, &length)) {
            CloseHandle(process);
            return false;
        }
        AHandle = process;
        APath = FromWin(path, length);
        return true;
    }

    bool StillActive(void* AHandle) override
    {
        DWORD code = 0;
        return GetExitCodeProcess(static_cast<HANDLE>(AHandle), &code) && code == STILL_ACTIVE;
    }

    void Close(void* AHandle) override { CloseHandle(static_cast<HANDLE>(AHandle)); }

    bool Snapshot(std::vector<std::pair<std::uint32_t, WideString>>& AProcesses) override
    {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return false;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            AProcesses.emplace_back(entry.th32ProcessID, FromWin(entry.szExeFile));
        CloseHandle(snapshot);
        return true;
    }
};

// The name compared: the image's file name, without its folder, blanks or
// case.
WideString ImageName(WideStringView APath) { return LowerCase(Trim(ExtractFileName(WideString(APath)))); }

} // namespace

// Each process is asked once for its image's file name, with the least
// rights there are, and kept open: an open process keeps its id, so the
// same id in a later list is the same process and is not asked again.
// Under Wine the list of ids is one request to the server, asking a process
// three; a snapshot of the process list takes ten or more milliseconds on a
// busy machine, which the wizard's check every 250 ms cannot afford. A
// process that cannot be asked even that (on Windows the system's own,
// always) gets its name from one snapshot, taken only when such a process
// appears, and keeps it while its id stays listed.
struct ShellOps::TKnownProcesses {
    explicit TKnownProcesses(std::unique_ptr<IProcessSource> ASource) : Source(std::move(ASource)) {}
    ~TKnownProcesses()
    {
        for (auto& known : Asked) Source->Close(known.second.Handle);
    }

    struct TAsked {
        void* Handle;
        WideString Name;
    };
    std::unique_ptr<IProcessSource> Source;
    std::map<std::uint32_t, TAsked> Asked;
    std::map<std::uint32_t, WideString> Unaskable;

    // Whether a process of that name runs.
    bool Runs(const WideString& AWanted)
    {
        std::vector<std::uint32_t> ids;
        if (!Source->ListIds(ids)) {
            // Only the snapshot can tell then.
            std::vector<std::pair<std::uint32_t, WideString>> snapshot;
            Source->Snapshot(snapshot);
            for (const auto& process : snapshot)
                if (ImageName(process.second) == AWanted) return true;
            return false;
        }
        std::map<std::uint32_t, TAsked> asked;
        std::map<std::uint32_t, WideString> unaskable;
        std::vector<std::uint32_t> strangers;
        for (const std::uint32_t id : ids) {
            // The idle and the system process have no image to ask for.
            if (id == 0 || id == 4) continue;
            if (const auto known = Asked.find(id); known != Asked.end()) {
                asked.insert(*known);
                Asked.erase(known);
            } else if (const auto seen = Unaskable.find(id); seen != Unaskable.end()) {
                unaskable.insert(*seen);
            } else {
                void* handle = nullptr;
                WideString path;
                if (Source->Ask(id, handle, path)) asked[id] = {handle, ImageName(path)};
                else strangers.push_back(id);
            }
        }
        // Without a snapshot they stay strangers, asked again next time.
        std::vector<std::pair<std::uint32_t, WideString>> snapshot;
        if (!strangers.empty() && Source->Snapshot(snapshot)) {
            std::sort(strangers.begin(), strangers.end());
            // One that ended between the list and the snapshot is not
            // remembered; its id, listed again, is asked again.
            for (const auto& [id, file] : snapshot)
                if (std::binary_search(strangers.begin(), strangers.end(), id)) unaskable[id] = ImageName(file);
        }
        // The ones gone from the list.
        for (auto& known : Asked) Source->Close(known.second.Handle);
        Asked = std::move(asked);
        Unaskable = std::move(unaskable);
        for (const auto& known : Unaskable)
            if (known.second == AWanted) return true;
        // Still listed for the handle we hold, but ended: not running.
        for (const auto& known : Asked)
            if (known.second.Name == AWanted && Source->StillActive(known.second.Handle)) return true;
        return false;
    }
};

void ShellOps::SetProcessSource(std::unique_ptr<IProcessSource> ASource)
{
    FKnownProcesses = std::make_shared<TKnownProcesses>(std::move(ASource));
}

bool ShellOps::FindOrCloseProcess(WideStringView AExeName, bool AClose)
{
    // The name compared is the process's image file name (the file it was
    // started from, its first module, so the name its module list would
    // give). Finding asks each process once for that name (see
    // TKnownProcesses); a process found is running even where its rights
    // keep us from opening it. Closing opens the ones a snapshot finds,
    // waits and ends.
    const WideString wanted = LowerCase(Trim(AExeName));
    if (!AClose) {
        if (!FKnownProcesses) FKnownProcesses = std::make_shared<TKnownProcesses>(std::make_unique<TSystemProcesses>());
        return FKnownProcesses->Runs(wanted);
    }
    std::vector<std::pair<std::uint32_t, WideString>> processes;
    if (!TSystemProcesses().Snapshot(processes)) return false;
    bool result = false;
    for (const auto& [id, file] : processes) {
        if (ImageName(file) != wanted) continue;
        const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        if (!process) continue;
        TCloseTarget target{id};
        EnumWindows(CloseWindowsOfProcess, reinterpret_cast<LPARAM>(&target));
        if (WaitForSingleObject(process, 5000) == WAIT_OBJECT_0) result = true;
        else result = TerminateProcess(process, 0) != 0;
        CloseHandle(process);
    }
    return result;
}

int ShellOps::RunAndWait(WideStringView AFileName, WideStringView AParameters)
{
    if (!FileExists(AFileName)) return -1;
    SHELLEXECUTEINFOW info{};
    WideString file, parameters;
    try {
        file = AFileName;
        parameters = AParameters;
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.hwnd = static_cast<HWND>(OwnerWindow);
        info.lpVerb = nullptr;
        info.lpFile = WinStr(file);
        info.lpParameters = WinStr(parameters);
        info.lpDirectory = nullptr;
        info.nShow = SW_HIDE;
    } catch (...) {
        return -2;
    }
    ShellExecuteExW(&info);

    DWORD wait;
    for (;;) {
        wait = info.hProcess ? WaitForSingleObject(info.hProcess, 100) : WAIT_FAILED;
        if (wait != WAIT_TIMEOUT) break;
        if (ProcessMessages) ProcessMessages();
        else ProcessPendingMessages();
    }
    if (wait == WAIT_FAILED) {
        if (info.hProcess) CloseHandle(info.hProcess);
        return -3;
    }
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}
