// design_demo.h - the design demo: one program whose pages each open a
// scene at design time or an editor on a sample object, drive it with
// posted input as a user would, print what happened and write PNG
// screenshots beside the program. Each page lives in a file of its own
// and adds itself to the list (the files are the program's own sources,
// so nothing drops the registration).
#pragma once

#include <vector>

struct TDesignDemoPage {
    const char* Name;
    // 0 when everything the page checked held; it prints what it did.
    int (*Run)();
};

inline std::vector<TDesignDemoPage>& DesignDemoPages()
{
    static std::vector<TDesignDemoPage> pages;
    return pages;
}

// At namespace scope in a page's file:
//     static const bool added = AddDesignDemoPage({"scene", RunScenePage});
inline bool AddDesignDemoPage(const TDesignDemoPage& APage)
{
    DesignDemoPages().push_back(APage);
    return true;
}
