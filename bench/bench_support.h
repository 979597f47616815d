#pragma once
// What the benchmark programs share: wall time since a moment and the process's peak memory.

#include <sys/resource.h>

#include <chrono>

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

}  // namespace ormolan::bench
