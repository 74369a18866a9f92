/*
 * Writes a triangle mesh as the XML model document of 3MF. The input is checked first, then one
 * pass over the triangles decides how many colour attributes each of them needs, and only then is
 * the file opened and written from top to bottom. Colours are not stored per vertex: the colour
 * group lists the distinct ones, and triangles refer to them by position in that list. The table
 * order and the colour numbers must therefore stay in step.
 */
#include "export/threemf_writer.h"

#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "export/markup_text.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"
#include "vocabulary/globals.h"

namespace EXPORT {

namespace {

// XML namespaces are compared as plain strings, so these must match the published names exactly.
// The second is bound to the prefix "m" in the model tag, even when no colours follow.
constexpr std::string_view core_namespace = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02";
constexpr std::string_view material_namespace = "http://schemas.microsoft.com/3dmanufacturing/material/2015/02";

// Appends two hex digits. The clamp comes before the cast because converting a double that int
// cannot hold is undefined; NaN passes through a clamp unchanged and so needs its own test. A
// channel of 0.5 gives 127.5, truncated to 127, which is 7 and 15, so "7F".
void put_channel(std::string& out, double channel) {
    const double scaled = channel * 255.0;
    int d = 0;
    if (!std::isnan(scaled)) {
        d = static_cast<int>(std::clamp(scaled, 0.0, 255.0));
    }
    const int digits[2] = {d / 16, d % 16};
    for (int k : digits) {
        out += static_cast<char>(k < 10 ? '0' + k : 'A' + (k - 10));
    }
}

// The leading blank lets calls follow one another directly after the tag name.
void put_tag_attribute(OutputFile& out, std::string_view name, std::int64_t value) {
    out.put(' ');
    out.put(name);
    out.put("=\"");
    out.put_integer(value);
    out.put('"');
}

}  // namespace

std::string threemf_colour_text(double r, double g, double b, double a) {
    std::string text;
    text.reserve(8);
    for (double channel : {r, g, b, a}) {
        put_channel(text, channel);
    }
    return text;
}

WriteResult write_3mf_model(const std::string& path, const std::vector<double>& positions,
                            const std::vector<std::int32_t>& triangles, const std::vector<double>& distinct_colours,
                            const std::vector<std::int32_t>& colour_numbers) {
    // Stands in for normals and per-vertex colours in the shared check, as this format gets its
    // colours through the table instead.
    const std::vector<double> none;
    const std::size_t vertices = positions.size() / 3;
    const auto colours = static_cast<std::int64_t>(distinct_colours.size() / 4);
    // Either array alone counts as coloured, so for a mesh with vertices a table without numbers
    // is refused rather than silently dropped.
    const bool coloured = !distinct_colours.empty() || !colour_numbers.empty();
    // The loops below index positions and colour_numbers by triangle corner without further tests,
    // so they rely on this check having passed. With 2 colours the numbers 0 and 1 are accepted
    // and 2 is refused.
    if (!mesh_arrays_consistent(positions, triangles, 3, 3, none, none) ||
        (coloured && (distinct_colours.size() % 4 != 0 || colour_numbers.size() != vertices ||
                      !std::all_of(colour_numbers.begin(), colour_numbers.end(),
                                   [&](std::int32_t k) { return k >= 0 && k < colours; })))) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    // One colour number per corner only when some triangle mixes colours.
    bool per_corner = false;
    if (coloured && colours > 1) {
        // Stops at the first mixed triangle. With colour_numbers {0, 0, 1}, triangle 0 1 2 has c0
        // = 0 but a third corner of 1, so per_corner becomes true.
        for (std::size_t t = 0; t < triangles.size() && !per_corner; t += 3) {
            const std::int32_t c0 = colour_numbers[static_cast<std::size_t>(triangles[t])];
            per_corner = colour_numbers[static_cast<std::size_t>(triangles[t + 1])] != c0 ||
                         colour_numbers[static_cast<std::size_t>(triangles[t + 2])] != c0;
        }
    }

    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.put(UTIL::concat("<model unit=\"meter\" xml:lang=\"en-US\" xmlns=\"", core_namespace, "\" xmlns:m=\"",
                         material_namespace, "\">\n"));
    // The file name may hold characters such as & or <, which would break the XML if written
    // unescaped.
    out.put(UTIL::concat("\t<metadata name=\"name\">", xml_escaped(UTIL::base_name(path)), "</metadata>\n"));
    out.put(UTIL::concat("\t<metadata type=\"producer\">", xml_escaped(version_text), "</metadata>\n"));
    out.put("\t<resources>\n");
    if (coloured) {
        out.put("\t\t<m:colorgroup id=\"1\">\n");
        // Entries are numbered from 0 by their order here, which is what p1, p2 and p3 refer to.
        for (std::size_t c = 0; c + 3 < distinct_colours.size(); c += 4) {
            out.put("\t\t\t<m:color color=\"#");
            out.put(threemf_colour_text(distinct_colours[c], distinct_colours[c + 1], distinct_colours[c + 2],
                                        distinct_colours[c + 3]));
            out.put("\"/>\n");
        }
        out.put("\t\t</m:colorgroup>\n");
    }
    out.put("\t\t<object id=\"0\" type=\"model\">\n");
    out.put("\t\t\t<mesh>\n");
    out.put("\t\t\t\t<vertices>\n");
    for (std::size_t i = 0; i < vertices; ++i) {
        out.put("\t\t\t\t\t<vertex x=\"");
        out.put_general(positions[3 * i]);
        out.put("\" y=\"");
        out.put_general(positions[3 * i + 1]);
        out.put("\" z=\"");
        out.put_general(positions[3 * i + 2]);
        out.put("\"/>\n");
    }
    out.put("\t\t\t\t</vertices>\n");
    out.put("\t\t\t\t<triangles>\n");
    static constexpr std::string_view corner_names[3] = {"v1", "v2", "v3"};
    static constexpr std::string_view colour_names[3] = {"p1", "p2", "p3"};
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        out.put("\t\t\t\t\t<triangle");
        for (std::size_t k = 0; k < 3; ++k) {
            put_tag_attribute(out, corner_names[k], triangles[t + k]);
        }
        if (coloured) {
            // Names the colour group by its id, so both places must use the same number.
            out.put(" pid=\"1\"");
            // A lone p1 colours the whole triangle, so the first corner's number is enough when no
            // triangle mixes colours.
            const std::size_t written = per_corner ? 3 : 1;
            for (std::size_t k = 0; k < written; ++k) {
                put_tag_attribute(out, colour_names[k], colour_numbers[static_cast<std::size_t>(triangles[t + k])]);
            }
        }
        out.put("/>\n");
    }
    out.put("\t\t\t\t</triangles>\n");
    out.put("\t\t\t</mesh>\n");
    out.put("\t\t</object>\n");
    out.put("\t</resources>\n");
    out.put("\t<build>\n");
    out.put("\t\t<item objectid=\"0\"/>\n");
    out.put("\t</build>\n");
    out.put("</model>\n");
    return out.close();
}

}  // namespace EXPORT
