// bench_report.h - the one line format of the benchmark programs, read by
// scripts/bench-lib.sh:
//   <operation> <value> <unit>
// one figure a line on standard output (the operation a word of letters,
// digits and "_"; the unit "ms", "MiB", "count" or "%"), and nothing else
// there: what a program says besides its figures goes to standard error.
// The script times the whole process and takes its peak memory itself.
#pragma once

#include "framework/win.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

inline void BenchReport(const char* AOperation, double AValue, const char* AUnit)
{
    std::printf("%s %.3f %s\n", AOperation, AValue, AUnit);
    std::fflush(stdout);
}

// Milliseconds from the process's creation until now: what 7-Zip's console
// reports as its "Global Time" with -bt, so that the two compare like for
// like (Wine's start of the process left out, the program's own kept).
inline double BenchProcessMilliseconds()
{
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& A) { return (std::uint64_t(A.dwHighDateTime) << 32) | A.dwLowDateTime; };
    return static_cast<double>(ticks(now) - ticks(created)) / 1e4;
}

inline double BenchMedian(std::vector<double> AValues)
{
    if (AValues.empty()) return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// A timed step of a program measured as a whole process: "step <ms> ms",
// the step alone, then "process <ms> ms", from the process's creation to
// the step's end.
inline void BenchReportStep(double AMilliseconds)
{
    BenchReport("step", AMilliseconds, "ms");
    BenchReport("process", BenchProcessMilliseconds(), "ms");
}
