// bench_report.h - the one line the installer's benchmark programs print
// for a timed step, read by scripts/bench-lib.sh.
#pragma once

#include "framework/win.h"

#include <psapi.h>

#include <cstdint>
#include <cstdio>

// "<what> seconds=<s> process_seconds=<p> peak_working_set_mb=<m>": the
// step's own time, the time from the process's creation to the step's end
// (what 7-Zip's console reports as its "Global Time" with -bt, so the two
// compare like for like), and the process's peak memory.
inline void ReportStep(const char* AWhat, double ASeconds)
{
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& A) { return (std::uint64_t(A.dwHighDateTime) << 32) | A.dwLowDateTime; };
    std::printf("%s seconds=%.3f process_seconds=%.3f peak_working_set_mb=%.1f\n", AWhat, ASeconds,
                static_cast<double>(ticks(now) - ticks(created)) / 1e7, pmc.PeakWorkingSetSize / 1048576.0);
}
