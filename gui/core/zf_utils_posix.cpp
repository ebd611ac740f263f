// zf_utils_posix.cpp - the program-path and version helpers when the code
// runs natively (tests and host tools).

#include "gui/core/zf_utils.h"

#include "framework/paths.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

WideString ExeName()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? Utf8ToWide(std::string_view(buf, static_cast<size_t>(n))) : WideString();
}

bool IsFileReadOnly(WideStringView AFileName)
{
    struct stat st {};
    const std::string name = WideToUtf8(FileExists(AFileName) ? WideString(AFileName) : ExeName());
    return ::stat(name.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Not Windows at all.
bool IsWin2kUp() { return false; }
