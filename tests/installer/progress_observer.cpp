// progress_observer - what another process sees of an installation's
// progress: opens the blocks "CAD_UpdateProgress" and "CAD_DbInstall" by
// name and prints them.
//   progress_observer         the fields as text, one per line
//   progress_observer --raw   the bytes of both blocks (4096 + 1024)
// Exit code 1 when a block does not exist.
#include "tests/installer/progress_blocks.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    TProgressBlocks blocks;
    if (!blocks.Open()) {
        std::fprintf(stderr, "progress blocks not found\n");
        return 1;
    }
    // Plain LF line ends and raw bytes, whatever the C run-time would do.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc > 1 && std::strcmp(argv[1], "--raw") == 0) {
        std::fwrite(blocks.UpdateBytes(), 1, TProgressBlocks::kUpdateSize, stdout);
        std::fwrite(blocks.DbInstallBytes(), 1, TProgressBlocks::kDbInstallSize, stdout);
        return 0;
    }
    std::fputs(blocks.Read().Text().c_str(), stdout);
    return 0;
}
