// design_demo_main.cpp - the design demo's entry: the library with its
// design-time classes and hooks started, then every page in turn (or only
// those named on the command line); the exit code is 1 when any page
// failed.

#include "gui/controls/zf_library.h"
#include "gui/design/zf_design.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/design/design_demo.h"

#include "framework/exceptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    InitializeZfLibrary(RegisterZfDesign);
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    InitializeZfDesign();
    std::vector<TDesignDemoPage> pages = DesignDemoPages();
    std::sort(pages.begin(), pages.end(),
        [](const TDesignDemoPage& A, const TDesignDemoPage& B) { return std::strcmp(A.Name, B.Name) < 0; });
    int failed = 0;
    for (const TDesignDemoPage& page : pages) {
        const bool chosen = argc < 2 || std::any_of(argv + 1, argv + argc,
            [&](const char* AName) { return std::strcmp(AName, page.Name) == 0; });
        if (!chosen) continue;
        std::printf("== %s\n", page.Name);
        std::fflush(stdout);
        int status = 1;
        try {
            status = page.Run();
        } catch (const Exception& e) {
            std::fprintf(stderr, "page %s failed: %s\n", page.Name, e.what());
        }
        if (status != 0) {
            std::printf("page %s FAILED\n", page.Name);
            ++failed;
        }
    }
    FinalizeZfDesign();
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
    return failed == 0 ? 0 : 1;
}
