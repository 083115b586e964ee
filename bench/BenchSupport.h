// Helpers shared by the benchmark programs: resident memory from
// /proc/self/status and smaps_rollup, wall-clock seconds, and the Google Benchmark main body.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace BenchSupport {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
inline long long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1));
    }
    return 0;
}

// Kilobytes of resident memory the process gave back lazily (MADV_FREE): the
// kernel takes them whenever it needs them, so they are not in use.
inline long long lazyFreeKilobytes()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("LazyFree:", 0) == 0)
            return std::stoll(line.substr(9));
    }
    return 0;
}

// Lets VmHWM measure from now on; false when the kernel refuses.
inline bool resetPeakResidentMemory()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return bool(clearRefs);
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The body of a benchmark program's main.
inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
