// The main of every GoogleTest program of the project, with the start mark
// the test run's launchers read.
//
// A launcher that finds a test ended with nothing to show must tell a
// program that never ran (Wine now and then fails to start a process, and
// such a test is run once more) from one that ran and died before saying
// anything: a static constructor that crashes, an early exit. Silence cannot
// tell them apart; this file can. Before any other static constructor of
// the program runs, it creates the file DBINST_TEST_START_MARK names, when
// the launcher set it: a program whose mark exists was reached, and its
// failure is its own.
#include <cstdio>
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The lowest priority a program may use, so that it runs before the
// constructors of every other object of the program (those run at the
// default priority). The libraries the program loads are started before
// it: a fault there is not the program's own code, and counts as not
// reached.
__attribute__((constructor(101))) void LeaveStartMark()
{
    const char* mark = std::getenv("DBINST_TEST_START_MARK");
    if (mark == nullptr || *mark == '\0') {
        return;
    }
    if (std::FILE* file = std::fopen(mark, "wb")) {
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
