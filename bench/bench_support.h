#pragma once
// What the benchmark programs share: wall time since a moment and the process's peak memory.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace ormolan::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The largest resident set the process has had, in kilobytes.
inline long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline double PeakMegabytes() {
    return double(PeakKilobytes()) / 1024.0;
}

// The resident set now, in megabytes (0 where /proc is not there).
inline double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace ormolan::bench
