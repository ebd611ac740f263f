// progress_observer - what another process sees of an installation's
// progress: opens the blocks "CAD_UpdateProgress" and "CAD_DbInstall" by
// name and prints them.
//   progress_observer         the fields as text, one per line
//   progress_observer --raw   the bytes of both blocks (4096 + 1024)
// Exit code 1 when a block does not exist.
#include "framework/win.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

static const unsigned char* OpenBlock(const char* AName, SIZE_T ASize)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, AName);
    if (!mapping) return nullptr;
    return static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, ASize));
}

// A zero-terminated text of at most ASize bytes.
static void PrintField(const char* ALabel, const unsigned char* AField, size_t ASize)
{
    const void* zero = std::memchr(AField, 0, ASize);
    const size_t len = zero ? static_cast<const unsigned char*>(zero) - AField : ASize;
    std::printf("%s=%.*s\n", ALabel, static_cast<int>(len), reinterpret_cast<const char*>(AField));
}

int main(int argc, char** argv)
{
    const unsigned char* update = OpenBlock("CAD_UpdateProgress", 4096);
    const unsigned char* db = OpenBlock("CAD_DbInstall", 1024);
    if (!update || !db) {
        std::fprintf(stderr, "progress blocks not found\n");
        return 1;
    }
    // Plain LF line ends and raw bytes, whatever the C run-time would do.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc > 1 && std::strcmp(argv[1], "--raw") == 0) {
        std::fwrite(update, 1, 4096, stdout);
        std::fwrite(db, 1, 1024, stdout);
        return 0;
    }
    std::printf("percent=%u\n", update[0]);
    PrintField("message", update + 1, 1024);
    PrintField("total", db, 256);
    PrintField("done", db + 256, 256);
    return 0;
}
