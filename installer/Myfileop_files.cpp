// Myfileop_files.cpp - MyFileOp: construction and its own log, paths, files
// and folders through the shell, and the drive services.
//
// [SECTION] Construction and logging
// [SECTION] Paths, files and folders
// [SECTION] Drives

#include "installer/Myfileop_class.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <shellapi.h>

#include <chrono>
#include <future>
#include <system_error>
#include <thread>

namespace {

WideString TimeOfDay()
{
    wchar_t buf[64];
    const int n = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buf, 64);
    return n > 1 ? FromWin(buf, static_cast<size_t>(n - 1)) : WideString();
}

// The system folder of this process, with a trailing delimiter: where the
// 64-bit archive library goes and is loaded from.
WideString SystemFolderOfProcess(const ShellOps& AShell)
{
    wchar_t buf[MAX_PATH];
    const UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return IncludeTrailingPathDelimiter(FromWin(buf, n));
    return AShell.SystemFolder();
}

// Where the family's run-time library goes, with a trailing delimiter. The
// products are 32-bit programs: on 64-bit Windows they load it from the
// 32-bit system folder, elsewhere from the system folder.
WideString RuntimeLibraryFolderOf(const ShellOps& AShell)
{
    if (GeneralMod && GeneralMod->Is64BitWindows) {
        wchar_t buf[MAX_PATH];
        const UINT n = GetSystemWow64DirectoryW(buf, MAX_PATH);
        if (n > 0 && n < MAX_PATH) return IncludeTrailingPathDelimiter(FromWin(buf, n));
    }
    return SystemFolderOfProcess(AShell);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Construction and logging

MyFileOp::MyFileOp(bool ALoggingEnabled)
    : LoggingEnabled(ALoggingEnabled), Log(std::make_unique<TStringList>())
{
    CheckOsVersion();
    Shell = std::make_unique<ShellOps>();
    ArchiverFolder = SystemFolderOfProcess(*Shell);
    RuntimeLibraryFolder = RuntimeLibraryFolderOf(*Shell);
    Drives = TDriveProbe::Platform();
    ResetExtractionFields();
}

MyFileOp::~MyFileOp()
{
    OpsHistory.clear();
}

void MyFileOp::LogLine(WideStringView AText)
{
    if (LoggingEnabled) Log->Add(TimeOfDay() + u": " + WideString(AText));
}

void MyFileOp::CheckOsVersion()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info; // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
    OsSupported = ok && info.dwPlatformId > 0 && info.dwBuildNumber > 1000;
    if (!OsSupported) LogLine(u"Wykryto nieobslugiwaną wersję systemu operacyjnego");
}

int MyFileOp::RecordOperation(WideStringView APath, WideStringView ASecondPath, std::int32_t AOperation)
{
    OpsHistory.push_back({WideString(APath), WideString(ASecondPath), AOperation, TimeOfDay()});
    return static_cast<int>(OpsHistory.size());
}

void MyFileOp::GeneralLogLine(const WideString& AText)
{
    if (GeneralMod) GeneralMod->GeneralLog.Add(AText);
}

void MyFileOp::LetMessagesThrough()
{
    if (ProcessMessages) ProcessMessages();
    else if (GeneralMod) GeneralMod->ProcessMessages();
}

// The system reads a folder whole at the first look into it (Wine does, to
// list it in order): a folder of tens of thousands of long names holds a
// single call for seconds, and no message would come through meanwhile, not
// even the user's way out. The look runs on a thread of its own, and this
// one lets messages through while it waits, at the pace of every other
// step. The look touches nothing but its own data and the file system.
void MyFileOp::LookAside(const std::function<void()>& ALook)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread looker;
    try {
        looker = std::thread([&] {
            try {
                ALook();
            } catch (...) {
                done.set_exception(std::current_exception());
                return;
            }
            done.set_value();
        });
    } catch (const std::system_error&) {
        // No thread to spare: the look runs here, holding the messages.
        ALook();
        LetMessagesThrough();
        return;
    }
    // A handler run while messages go through may leave by an exception
    // (a test's end of the process does): the look is waited for first, as
    // it writes into this frame.
    try {
        while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) LetMessagesThrough();
    } catch (...) {
        looker.join();
        throw;
    }
    looker.join();
    LetMessagesThrough();
    finished.get();
}

// ---------------------------------------------------------------- [SECTION] Paths, files and folders

bool MyFileOp::PathExists(WideStringView APath) const
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(WinStr(WideString(APath)), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

bool MyFileOp::DeletePath(WideStringView APath, bool ASilent)
{
    WideString path(APath);
    if (!path.empty() && path.back() == kPathDelim) path += u"*.*";
    // The shell takes a list of names ending in two zeros.
    WideString list = path;
    list.push_back(u'\0');
    SHFILEOPSTRUCTW op{};
    op.hwnd = static_cast<HWND>(OwnerWindow);
    op.wFunc = FO_DELETE;
    op.pFrom = WinStr(list);
    op.pTo = nullptr;
    // No undo: the deletion is final.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | (ASilent ? FOF_SILENT : 0);
    if (SHFileOperationW(&op) != 0) {
        LogLine(u"Kasowanie " + path + u" nie powiodło się");
        return false;
    }
    if (op.fAnyOperationsAborted) {
        LogLine(u"Kasowanie " + path + u" zostało przerwane");
        return false;
    }
    RecordOperation(path, u"", 3);
    return true;
}

bool MyFileOp::RemoveFolder(WideStringView AFolder, bool ASilent)
{
    if (!PathExists(AFolder)) return true;
    const WideString folder(AFolder);
    SetFileAttributesW(WinStr(folder), FILE_ATTRIBUTE_NORMAL);
    DeletePath(folder, ASilent);
    return !PathExists(folder);
}

TDatabaseDate MyFileOp::GetFileDate(WideStringView APath) const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    SYSTEMTIME st;
    if (!GetFileAttributesExW(WinStr(WideString(APath)), GetFileExInfoStandard, &data)
        || !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &st))
        return {};
    return {st.wYear, st.wMonth, st.wDay};
}

bool MyFileOp::IsFolderEmpty(WideStringView AFolder)
{
    const WideString folder = IncludeTrailingPathDelimiter(AFolder);
    bool empty = true;
    LookAside([&] {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(WinStr(folder + u"*"), &data);
        if (find == INVALID_HANDLE_VALUE) return;
        do {
            const WideString name = FromWin(data.cFileName);
            if (name != u"." && name != u"..") empty = false;
        } while (empty && FindNextFileW(find, &data));
        FindClose(find);
    });
    return empty;
}

std::vector<WideString> MyFileOp::ListFilesByMask(WideStringView AFolder, WideStringView AMask)
{
    std::vector<WideString> files;
    const WideString folder = ExcludeTrailingPathDelimiter(AFolder);
    const WideString mask(AMask);
    LookAside([&] {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(WinStr(folder + u"\\" + mask), &data);
        if (find == INVALID_HANDLE_VALUE) return;
        do {
            const WideString name = FromWin(data.cFileName);
            if (name != u"." && name != u".." && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(folder + u"\\" + name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    });
    return files;
}

bool MyFileOp::DeleteExistingFile(WideStringView APath)
{
    const WideString path(APath);
    if (!FileExists(path)) return true;
    return DeleteFileW(WinStr(path)) != 0;
}

bool MyFileOp::CanReplaceExistingFile(WideStringView APath)
{
    const WideString path(APath);
    const DWORD attributes = GetFileAttributesW(WinStr(path));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    // A read-only file cannot be renamed over; the new copy replaces it.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(WinStr(path), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Whoever holds the file open without allowing its deletion keeps it from
    // being replaced as well: asking for delete access finds that out without
    // touching the file.
    const HANDLE file = CreateFileW(WinStr(path), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// ---------------------------------------------------------------- [SECTION] Drives

namespace {

WideString RootOfDriveNumber(int ADriveNumber)
{
    return WideString(1, static_cast<WideChar>(u'A' + ADriveNumber - 1)) + u":\\";
}

// Total and caller-available bytes of a drive by number; 0 is the current
// drive. False for a drive that does not exist.
bool DiskSpace(int ADriveNumber, std::int64_t& AFree, std::int64_t& ATotal)
{
    ULARGE_INTEGER avail, total, free;
    const WideString root = ADriveNumber > 0 ? RootOfDriveNumber(ADriveNumber) : WideString();
    // A missing drive must not bring up the system's "insert a disk" box.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = GetDiskFreeSpaceExW(ADriveNumber > 0 ? WinStr(root) : nullptr, &avail, &total, &free);
    SetErrorMode(oldMode);
    if (!ok) return false;
    AFree = static_cast<std::int64_t>(avail.QuadPart);
    ATotal = static_cast<std::int64_t>(total.QuadPart);
    return true;
}

int DriveNumberOf(WideChar ALetter)
{
    const WideChar c = (ALetter >= u'a' && ALetter <= u'z') ? static_cast<WideChar>(ALetter - 32) : ALetter;
    return (c >= u'A' && c <= u'Z') ? c - u'A' + 1 : 0;
}

// 1234567 as "1 234 567".
WideString GroupedByBlanks(std::int64_t AValue)
{
    const WideString digits = IntToStr(AValue);
    const size_t sign = (!digits.empty() && digits[0] == u'-') ? 1 : 0;
    WideString out = digits.substr(0, sign);
    const size_t count = digits.size() - sign;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out += u' ';
        out += digits[sign + i];
    }
    return out;
}

} // namespace

TDriveProbe TDriveProbe::Platform()
{
    TDriveProbe probe;
    probe.DriveType = [](const WideString& ARoot) { return static_cast<std::uint32_t>(GetDriveTypeW(WinStr(ARoot))); };
    probe.TotalBytes = [](int ANumber) -> std::int64_t {
        std::int64_t free = 0, total = 0;
        return DiskSpace(ANumber, free, total) ? total : -1;
    };
    probe.FreeBytes = [](int ANumber) -> std::int64_t {
        std::int64_t free = 0, total = 0;
        return DiskSpace(ANumber, free, total) ? free : -1;
    };
    probe.Root = [](WideChar ALetter) { return WideString(1, ALetter) + u":\\"; };
    return probe;
}

std::int64_t MyFileOp::FreeSpaceText(WideStringView ADrive, WideString& AText) const
{
    if (ADrive.empty()) return -1;
    const std::int64_t free = Drives.FreeBytes(DriveNumberOf(ADrive[0]));
    AText = GroupedByBlanks(free);
    return free;
}

std::int64_t MyFileOp::DriveFreeBytes(WideStringView ADrive) const
{
    WideString text;
    return FreeSpaceText(ADrive, text);
}

TLogicalDriveFoundVec MyFileOp::ScanTargetDrives()
{
    constexpr std::int64_t kSmallestTarget = 10000000000LL;
    constexpr std::uint32_t kDriveFixed = 3;
    TLogicalDriveFoundVec found;
    for (WideChar letter = u'C'; letter <= u'Z'; ++letter) {
        const WideString drive(1, letter);
        WideString line = u"Examining drive " + drive + u":";
        const WideString root = Drives.Root(letter);
        const std::uint32_t type = Drives.DriveType(root);
        line += u" Type = " + IntToStr(type) + u";";
        if (type == kDriveFixed) {
            const std::int64_t size = Drives.TotalBytes(DriveNumberOf(letter));
            line += u" Size = " + IntToStr(size) + u";";
            if (size > kSmallestTarget) {
                const WideString probe = root + u"temp_file_for_write_permissions_checkup__safe_to_delete.txt";
                line += u" Trying the checkup file: " + probe + u";";
                HANDLE file = CreateFileW(WinStr(probe), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                          FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file != INVALID_HANDLE_VALUE) {
                    CloseHandle(file);
                    DeleteFileW(WinStr(probe));
                    line += u" Yaaay, added up";
                    found.push_back({drive, DriveFreeBytes(drive), size});
                }
            }
        }
        GeneralLogLine(line);
    }
    return found;
}
