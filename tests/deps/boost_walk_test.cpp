// The dependency chain of Boost for MinGW: a recursive walk with
// Boost.Filesystem and a name match with Boost.Regex, as the DWX pass does.

#include "tests/support/test_support.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(BoostChain, WalksAFolderAndMatchesNames)
{
    TTempFolder dir;
    namespace bfs = boost::filesystem;
    const bfs::path root(std::wstring(dir.Path().begin(), dir.Path().end()));
    bfs::create_directories(root / L"Plytki" / L"Sub");
    bfs::create_directories(root / L"Materia\u0142y");
    for (const auto& rel : {L"Plytki/a.dwx", L"Plytki/Sub/b.DWX", L"Plytki/c.dwx.bak", L"Materia\u0142y/d.dwx", L"e.txt"})
        dir.WriteFile(WideString(rel, rel + std::wcslen(rel)), "x");

    // The end anchor refuses c.dwx.bak, and icase lets b.DWX through.
    const boost::regex pattern(".(dwx)$", boost::regex::perl | boost::regex::icase);
    std::vector<std::string> found;
    // A default-constructed iterator marks the end of the walk. The iterator goes down into
    // subfolders by itself, so b.DWX in Plytki/Sub is reached without a loop of its own.
    for (bfs::recursive_directory_iterator it(root), end; it != end; ++it) {
        if (bfs::is_directory(it->status())) continue;
        // Only the last component is narrowed to char. The file names are plain ASCII, so the
        // Polish letter in the folder name never goes through that conversion.
        const std::string name = it->path().filename().string();
        if (boost::regex_search(name, pattern)) found.push_back(name);
    }
    // The order of directory entries is unspecified, so the names are sorted before they are
    // compared.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.dwx", "b.DWX", "d.dwx"}));

    boost::system::error_code ec;
    bfs::recursive_directory_iterator missing(root / L"nope", ec);
    EXPECT_TRUE(ec) << "a missing folder is reported, not thrown";
}
