// files_win.cpp - file streams and existence tests on Windows, through the
// wide API so that any folder name survives whatever the ANSI code page.

#include "framework/exceptions.h"
#include "framework/paths.h"
#include "framework/streams.h"
#include "framework/win.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Implements the path tests, directory creation and TFileStream with Win32 calls. The constructor
// turns the mode into access, sharing and disposition and keeps the handle as an integer in
// FHandle, which H casts back for the other members. Read and Write stop at the first failure and
// return the bytes done so far, while opening, seeking and resizing throw. RenameReplacing works
// on the open handle instead of the path, so the stream stays usable under its new name.
bool FileExists(WideStringView APath)
{
    const DWORD attrs = GetFileAttributesW(WinStr(WideString(APath)));
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(WideStringView APath)
{
    const DWORD attrs = GetFileAttributesW(WinStr(WideString(APath)));
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(WideStringView APath)
{
    const WideString path = ExcludeTrailingPathDelimiter(APath);
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    const WideString parent = ExcludeTrailingPathDelimiter(ExtractFilePath(path));
    // A drive root ("C:") or a share has no parent to make.
    if (!parent.empty() && parent != path && parent.back() != kDriveDelim && !ForceDirectories(parent)) return false;
    // CreateDirectoryW fails when the directory has appeared since the test above, made by another
    // process for instance; the second test accepts that case.
    return CreateDirectoryW(WinStr(path), nullptr) || DirectoryExists(path);
}

// TFileStream::Write calls through this pointer, so assigning another function redirects the
// writes of all file streams. A replacement has to set the written count as WriteFile does,
// because Write advances by it.
TWriteFileFunction WriteFileFunction = &::WriteFile;

bool RenameOpenFileReplacing(HANDLE AFile, WideStringView ANewName)
{
    // The name goes zero-terminated: the system reads it as a path.
    const size_t nameBytes = ANewName.size() * sizeof(WCHAR);
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes + sizeof(WCHAR), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    // The length is in bytes and leaves out the terminator: "a.txt" gives 10.
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, ANewName.data(), nameBytes);
    return SetFileInformationByHandle(AFile, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

static HANDLE H(std::intptr_t AHandle) { return reinterpret_cast<HANDLE>(AHandle); }

TFileStream::TFileStream(WideStringView AFileName, TFileMode AMode) : FFileName(AFileName)
{
    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    switch (AMode) {
    // Sharing for writing lets a file be read while another handle has it open for writing; the
    // other modes admit further readers only.
    case TFileMode::fmOpenRead: access = GENERIC_READ; share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    case TFileMode::fmOpenWrite: access = GENERIC_WRITE; break;
    case TFileMode::fmOpenReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    case TFileMode::fmCreate: access = GENERIC_READ | GENERIC_WRITE; disposition = CREATE_ALWAYS; break;
    // A new file may also be renamed while open (RenameReplacing): nobody
    // else holds it, so the right to do so takes nothing from anyone.
    case TFileMode::fmCreateNew: access = GENERIC_READ | GENERIC_WRITE | DELETE; disposition = CREATE_NEW; break;
    }
    HANDLE h = CreateFileW(WinStr(FFileName), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // GetLastError is read before the message is put together, since later system calls may
        // overwrite it.
        const WideString why = SysErrorMessage(GetLastError());
        if (AMode == TFileMode::fmCreate || AMode == TFileMode::fmCreateNew)
            throw EFCreateError(u"Cannot create file \"" + FFileName + u"\". " + why);
        throw EFOpenError(u"Cannot open file \"" + FFileName + u"\". " + why);
    }
    FHandle = reinterpret_cast<std::intptr_t>(h);
}

TFileStream::~TFileStream()
{
    if (H(FHandle) != INVALID_HANDLE_VALUE) CloseHandle(H(FHandle));
}

std::int64_t TFileStream::Read(void* ABuffer, std::int64_t ACount)
{
    std::int64_t done = 0;
    while (done < ACount) {
        DWORD n = 0;
        // The cap of 1 GiB keeps the cast to DWORD exact: a request for 5 GiB would otherwise be
        // cut to its low 32 bits.
        const DWORD want = static_cast<DWORD>(std::min<std::int64_t>(ACount - done, 1 << 30));
        if (!ReadFile(H(FHandle), static_cast<char*>(ABuffer) + done, want, &n, nullptr) || n == 0) break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* ABuffer, std::int64_t ACount)
{
    std::int64_t done = 0;
    while (done < ACount) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::int64_t>(ACount - done, 1 << 30));
        if (!WriteFileFunction(H(FHandle), static_cast<const char*>(ABuffer) + done, want, &n, nullptr) || n == 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t AOffset, TSeekOrigin AOrigin)
{
    const DWORD method = AOrigin == TSeekOrigin::soBeginning ? FILE_BEGIN : AOrigin == TSeekOrigin::soCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance, result;
    distance.QuadPart = AOffset;
    if (!SetFilePointerEx(H(FHandle), distance, &result, method))
        throw EStreamError(u"Invalid stream position");
    return result.QuadPart;
}

void TFileStream::SetSize(std::int64_t ASize)
{
    // SetEndOfFile cuts or extends at the file pointer, so the pointer is moved to ASize first and
    // put back afterwards. With ASize 40, a position of 10 is restored and one of 100 becomes 40.
    const std::int64_t pos = Position();
    SetPosition(ASize);
    if (!SetEndOfFile(H(FHandle)))
        throw EStreamError(u"Cannot set the size of \"" + FFileName + u"\"");
    SetPosition(std::min(pos, ASize));
}

bool TFileStream::RenameReplacing(WideStringView ANewName)
{
    // Renaming by handle needs the DELETE right, which only fmCreateNew asks for above; a refused
    // rename returns false and leaves FFileName as it was.
    if (!RenameOpenFileReplacing(H(FHandle), ANewName)) return false;
    FFileName = WideString(ANewName);
    return true;
}
