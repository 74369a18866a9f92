/*
 * Runs a batch loop passed in as a function pointer, measures it by the wall clock and turns its
 * error count into closing lines and a bool. The version block likewise takes its title printer as
 * a parameter.
 */
#include "kernel/common/timed_run.h"

#include <chrono>
#include <cstdint>
#include <sstream>

#include "core/util.h"
#include "kernel/common/console_lines.h"

namespace DRIVER {

namespace {

std::int64_t clock_microseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

bool run_timed(const std::vector<std::string>& words, ScriptLoop loop) {
    const std::int64_t start = clock_microseconds();
    const int errors = loop(words);
    const std::int64_t stop = clock_microseconds();
    const std::int64_t elapsed_us = stop > start ? stop - start : 0;  // the wall clock may step back
    const std::int64_t ns = elapsed_us * 1000;
    const double seconds = static_cast<double>(ns) / 1e9;
    // Integer division drops the fraction: 1234567 microseconds give 1234 ms, while the stream's
    // default six significant digits show 1.23457 seconds.
    const std::int64_t ms = ns / 1000000;
    std::ostringstream time_text;
    time_text << seconds << TEXT::seconds_open << ms << TEXT::milliseconds_close;

    print_separator();
    // A negative count, meaning nothing was run, prints no time after the separator, yet still
    // returns false below.
    if (errors == 0) {
        print_line(UTIL::concat(TEXT::total_time, time_text.str()));
        print_separator();
    } else if (errors > 0) {
        print_line(UTIL::concat(std::to_string(errors), TEXT::errors_during_run));
        print_line(UTIL::concat(TEXT::partial_time, time_text.str()));
        print_separator();
    }
    return errors == 0;
}

void print_version(TitlePrinter print_title) {
    print_title();
    print_box(TEXT::build_version);
    print_box(TEXT::build_date);
    print_separator();
}

}  // namespace DRIVER
