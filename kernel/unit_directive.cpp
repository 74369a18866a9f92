#include "kernel/unit_directive.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/util.h"
#include "kernel/post_stage_texts.h"

namespace DRIVER {

namespace {

// The named units in the order they are applied; the word forms of one unit
// share its row.
struct UnitRow {
    std::array<std::string_view, 3> words;
    double factor;
};

constexpr std::array<UnitRow, 5> kUnits = {{
    {{"#UNIT:CM", "", ""}, 0.01},
    {{"#UNIT:MM", "", ""}, 0.001},
    {{"#UNIT:IN", "#UNIT:INCH", ""}, 0.0254},
    {{"#UNIT:FT", "#UNIT:FEET", "#UNIT:FOOT"}, 0.3048},
    {{"#UNIT:KM", "", ""}, 1000.0},
}};

int named_unit(const std::string& upper) {
    for (std::size_t u = 0; u < kUnits.size(); ++u) {
        for (std::string_view word : kUnits[u].words) {
            if (!word.empty() && upper == word) return static_cast<int>(u);
        }
    }
    return -1;
}

// The number of a custom directive: its digits, '.', '-' and '+' in order,
// read as the longest decimal prefix. False when nothing was gathered or the
// gathered text does not begin a number.
bool custom_factor(const std::string& directive, double& factor) {
    std::string gathered;
    for (char c : directive) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') gathered.push_back(c);
    }
    if (gathered.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(gathered.c_str(), &end);
    if (end == gathered.c_str()) return false;
    factor = value;
    return true;
}

void scale_mesh(MSH& mesh, double factor) {
    if (mesh.host != nullptr) {
        MSH::scale_selected_faces(*mesh.host, mesh.D, mesh.K, factor, factor, factor, factor);
    } else {
        for (double& x : mesh.V) x *= factor;
        // A mirror through the origin in an odd dimension turns the mesh inside
        // out: reverse its faces and cached triangles and turn its normals.
        if (factor < 0.0 && mesh.D > 0 && mesh.D % 2 == 1) {
            MSH::flip(mesh);
            if (mesh.T != 0) {
                for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
                    std::swap(mesh.triangles[t], mesh.triangles[t + 2]);
                }
            }
            for (double& n : mesh.N) n = -n;
        }
    }
    OBJ::compute_bounds(mesh.V, mesh.D, mesh);
}

}  // namespace

void apply_unit_directive(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles) {
    std::array<bool, kUnits.size()> named{};
    bool custom = false;
    double custom_value = 1.0;
    for (const std::string& directive : directives) {
        const std::string upper = UTIL::to_upper(directive);
        const int unit = named_unit(upper);
        if (unit >= 0) {
            named[static_cast<std::size_t>(unit)] = true;
        } else if (upper.starts_with(TEXT::unit_word)) {
            if (custom_factor(directive, custom_value)) custom = true;
        }
    }
    const auto apply = [&](double factor) {
        scale_mesh(polygons, factor);
        scale_mesh(triangles, factor);
    };
    for (std::size_t u = 0; u < kUnits.size(); ++u) {
        if (named[u]) apply(kUnits[u].factor);
    }
    if (custom) apply(custom_value);
}

}  // namespace DRIVER
