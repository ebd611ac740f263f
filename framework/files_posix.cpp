// files_posix.cpp - file streams and existence tests when the code runs
// natively. Path texts are handed to the system as UTF-8.

#include "framework/exceptions.h"
#include "framework/paths.h"
#include "framework/streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Maps path tests, directory creation and TFileStream onto POSIX calls. The constructor stores an
// open descriptor in FHandle, the other members work on it and the destructor closes it. Read and
// Write report trouble by returning less than was asked for, while opening, seeking and resizing
// throw. FFileName serves the error texts and is also the source path of a rename, so
// RenameReplacing has to keep it in step with the file on disk.
static std::string NativePath(WideStringView APath) { return WideToUtf8(APath); }

bool FileExists(WideStringView APath)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as a file; a path that
    // cannot be examined counts as absent.
    return ::stat(NativePath(APath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(WideStringView APath)
{
    struct stat st {};
    return ::stat(NativePath(APath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(WideStringView APath)
{
    std::string path = NativePath(APath);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return false;
    // Starting at 1 keeps a leading slash from being taken for an empty name: "/a/b" makes "/a"
    // and then "/a/b".
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // mkdir also reports EEXIST when a plain file holds the name, so only this test tells whether
    // a directory stands there.
    return DirectoryExists(APath);
}

TFileStream::TFileStream(WideStringView AFileName, TFileMode AMode) : FFileName(AFileName)
{
    int flags = O_RDONLY;
    switch (AMode) {
    case TFileMode::fmOpenRead: flags = O_RDONLY; break;
    case TFileMode::fmOpenWrite: flags = O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags = O_RDWR; break;
    case TFileMode::fmCreate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmCreateNew: flags = O_RDWR | O_CREAT | O_EXCL; break;
    }
    const int fd = ::open(NativePath(AFileName).c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        const WideString why = AsciiToWide(std::strerror(errno));
        if (AMode == TFileMode::fmCreate || AMode == TFileMode::fmCreateNew)
            throw EFCreateError(u"Cannot create file \"" + FFileName + u"\". " + why);
        throw EFOpenError(u"Cannot open file \"" + FFileName + u"\". " + why);
    }
    FHandle = fd;
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0) ::close(static_cast<int>(FHandle));
}

std::int64_t TFileStream::Read(void* ABuffer, std::int64_t ACount)
{
    std::int64_t done = 0;
    while (done < ACount) {
        const ssize_t n = ::read(static_cast<int>(FHandle), static_cast<char*>(ABuffer) + done,
                                 static_cast<size_t>(std::min<std::int64_t>(ACount - done, 1 << 30)));
        // A signal that arrives before any data is no failure, so the call is repeated; zero means
        // the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* ABuffer, std::int64_t ACount)
{
    std::int64_t done = 0;
    while (done < ACount) {
        const ssize_t n = ::write(static_cast<int>(FHandle), static_cast<const char*>(ABuffer) + done,
                                  static_cast<size_t>(std::min<std::int64_t>(ACount - done, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t AOffset, TSeekOrigin AOrigin)
{
    const int whence = AOrigin == TSeekOrigin::soBeginning ? SEEK_SET : AOrigin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(static_cast<int>(FHandle), static_cast<off_t>(AOffset), whence);
    if (pos < 0) throw EStreamError(u"Invalid stream position");
    return pos;
}

void TFileStream::SetSize(std::int64_t ASize)
{
    if (ASize < 0 || ::ftruncate(static_cast<int>(FHandle), static_cast<off_t>(ASize)) != 0)
        throw EStreamError(u"Cannot set the size of \"" + FFileName + u"\"");
    // ftruncate leaves the file position alone; after shrinking it would lie past the end, and a
    // later write there would leave a gap of zeros.
    if (Position() > ASize) SetPosition(ASize);
}

bool TFileStream::RenameReplacing(WideStringView ANewName)
{
    if (::rename(NativePath(FFileName).c_str(), NativePath(ANewName).c_str()) != 0) return false;
    FFileName = WideString(ANewName);
    return true;
}
