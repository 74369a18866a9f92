// Booleans as keth writes them, for the tests that run scripts through keth:
// the triangle file of a script measured, the part of keth's transcript that
// belongs to one script, and numbers written back exactly into scripts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "csg/csg_fixtures.h"
#include "post/binary_ply.h"

namespace CSGTEST {

struct WrittenResult {
    double volume = 0;
    std::string closed_problem;
    bool written = false;
};

// The triangle file `stem`_TESS.ply in `dir`: its volume and the closed-surface
// check by exact position. A script whose result is empty writes no file and
// measures as empty. Volumes are summed about (at, at, at): far away, sums
// about the origin would cancel the volume away.
inline WrittenResult measure_written(const std::filesystem::path& dir, const std::string& stem, double at = 0) {
    WrittenResult m;
    const std::filesystem::path file = dir / (stem + "_TESS.ply");
    if (!std::filesystem::exists(file)) return m;
    const MSH mesh = TESTPLY::read_binary_ply(file);
    m.written = true;
    m.volume = volume(mesh, at, at, at);
    m.closed_problem = TESTPLY::closed_problem(mesh, 0.0, 0.0);
    return m;
}

// The part of keth's transcript that belongs to the script `name`.keth.
inline std::string script_section(const std::string& output, const std::string& name) {
    const std::string marker = "%  SCRIPT - ";
    std::size_t at = 0;
    while ((at = output.find(marker, at)) != std::string::npos) {
        const std::size_t line_end = output.find('\n', at);
        const std::string line = output.substr(at, line_end - at);
        const std::size_t next = output.find(marker, at + marker.size());
        if (line.ends_with("/" + name + ".keth")) {
            return output.substr(at, next == std::string::npos ? std::string::npos : next - at);
        }
        at += marker.size();
    }
    return {};
}

// A number as a script literal that reads back as the same double.
inline std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace CSGTEST
