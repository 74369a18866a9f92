// CPU time of the child processes of a benchmark program.
#pragma once

#include <sys/resource.h>

// CPU seconds (user and system) of every waited-for descendant so far: a
// child's own waited-for children are included.
inline double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
