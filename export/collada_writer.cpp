/*
 * Writes a triangle mesh as COLLADA text, either as one geometry or split into parts that share
 * the same input arrays. Validation comes first and also yields the ranges that say which slice of
 * vertices and triangles belongs to which part. For a part, its slice of positions and normals
 * becomes source elements, and its triangle indices are shifted to count from the part's first
 * vertex. The closing visual scene refers back to the geometries by id, so both places must build
 * the ids from the same text.
 */
#include "export/collada_writer.h"

#include <algorithm>

#include "core/util.h"
#include "export/markup_text.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"
#include "vocabulary/globals.h"

namespace EXPORT {

namespace {

constexpr std::string_view collada_namespace = "http://www.collada.org/2005/11/COLLADASchema";
// The stem is found by cutting this many characters off the file name; the ending itself is not
// compared.
constexpr std::size_t suffix_length = 4;  // ".dae"

void append_integer(std::string& out, std::int64_t value) { out += std::to_string(value); }

// Two empty lists mean a mesh without colours. Otherwise there must be one number per vertex, and
// each must select a row of the table: 8 values make 2 colours, so 0 and 1 are accepted and 2 is
// refused. Numbers given with an empty table fail too, because no number is below 0 colours.
bool colours_consistent(std::size_t vertices, const std::vector<double>& distinct,
                        const std::vector<std::int32_t>& numbers) {
    if (distinct.empty() && numbers.empty()) {
        return true;
    }
    if (distinct.size() % 4 != 0 || numbers.size() != vertices) {
        return false;
    }
    const auto colours = static_cast<std::int64_t>(distinct.size() / 4);
    return std::all_of(numbers.begin(), numbers.end(), [&](std::int32_t k) { return k >= 0 && k < colours; });
}

void put_line(OutputFile& out, int indent, std::string_view markup) {
    for (int i = 0; i < indent; ++i) {
        out.put('\t');
    }
    out.put(markup);
    out.put('\n');
}

}  // namespace

// Builds the element in memory and leaves the writing to the caller. The float array's id is the
// source id with "A" appended, and the accessor points at that same id, so the two must change
// together.
std::string write_collada_source(const std::string& id, const std::string& name, std::int32_t first, std::int32_t count,
                                 const std::vector<double>& values, std::int32_t stride,
                                 const std::vector<std::string>& parameter_names) {
    std::string text;
    // Only a size estimate to spare reallocations; longer numbers still fit because the string
    // grows.
    text.reserve(256 + 14 * static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
    text += "\t\t\t\t<source id=\"" + id + "\" name=\"" + name + "\">\n";
    text += "\t\t\t\t\t<float_array id=\"" + id + "A\" count=\"";
    append_integer(text, count);
    text += "\">";
    // Negative arguments are raised to 0 before the cast, which would otherwise turn them into
    // huge sizes. With 10 values, first 6 and count 9, the end is min(10, 15) = 10 and four values
    // are written. A first beyond the values leaves the loop without a pass.
    const std::size_t from = static_cast<std::size_t>(std::max<std::int32_t>(first, 0));
    const std::size_t to = std::min(values.size(), from + static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
    for (std::size_t i = from; i < to; ++i) {
        if (i != from) {
            text += ' ';
        }
        append_general(text, values[i]);
    }
    text += "</float_array>\n";
    text += "\t\t\t\t\t<technique_common>\n";
    text += "\t\t\t\t\t\t<accessor count=\"";
    // A stride of 0 gives 0 items instead of a division by zero.
    append_integer(text, stride != 0 ? count / stride : 0);
    text += "\" source=\"#" + id + "A\" stride=\"";
    append_integer(text, stride);
    text += "\">\n";
    for (const std::string& parameter : parameter_names) {
        text += "\t\t\t\t\t\t\t<param name=\"" + parameter + "\" type=\"float\"/>\n";
    }
    text += "\t\t\t\t\t\t</accessor>\n";
    text += "\t\t\t\t\t</technique_common>\n";
    text += "\t\t\t\t</source>\n";
    return text;
}

WriteResult write_dae(const std::string& path, const std::vector<std::string>& part_names,
                      const std::vector<std::int32_t>& part_vertex_counts,
                      const std::vector<std::int32_t>& part_triangle_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<double>& normals,
                      const std::vector<double>& distinct_colours, const std::vector<std::int32_t>& colour_numbers) {
    const std::vector<double> none;
    const std::size_t vertices = positions.size() / 3;
    // Filled by the consistency check below and read by the geometry loop, so the check must run
    // before any part is addressed.
    PartRanges ranges;
    if (!parted_mesh_consistent(positions, triangles, 3, 3, normals, none, part_names, part_vertex_counts,
                                part_triangle_counts, ranges) ||
        !colours_consistent(vertices, distinct_colours, colour_numbers)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    // The sources address their values with int32 firsts and counts.
    if (positions.size() > 0x7fffffffu || distinct_colours.size() > 0x7fffffffu) {
        return refuse_size_limit(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    const std::string base = UTIL::base_name(path);
    // "cube.dae" gives "cube"; a name of four characters or fewer gives an empty stem. Escaping
    // happens once here because the stem is used in attributes further down.
    const std::string stem =
        xml_escaped(base.size() > suffix_length ? base.substr(0, base.size() - suffix_length) : std::string());
    const bool has_normals = !normals.empty();
    // Decided by the numbers, not the table, since the triangle loop looks up one number per
    // vertex.
    const bool has_colours = !colour_numbers.empty();
    const std::vector<std::string> xyz = {"X", "Y", "Z"};
    const std::vector<std::string> rgba = {"R", "G", "B", "A"};

    put_line(out, 0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    put_line(out, 0, UTIL::concat("<COLLADA xmlns=\"", collada_namespace, "\" version=\"1.4.1\">"));
    put_line(out, 1, "<asset>");
    put_line(out, 2, "<contributor>");
    put_line(out, 3, "<author>KETH-User</author>");
    put_line(out, 3, UTIL::concat("<authoring_tool>", xml_escaped(version_text), "</authoring_tool>"));
    put_line(out, 2, "</contributor>");
    put_line(out, 2, "<unit name=\"meter\" meter=\"1\"/>");
    put_line(out, 2, "<up_axis>Y_UP</up_axis>");
    put_line(out, 1, "</asset>");
    put_line(out, 1, "<library_geometries>");

    const std::size_t geometries = part_names.empty() ? 1 : part_names.size();
    for (std::size_t g = 0; g < geometries; ++g) {
        const bool whole = part_names.empty();
        // Ids must be unique in the document, so the sources of part 0 become "E0P", "E0N" and
        // "E0C". A whole mesh needs no prefix.
        const std::string prefix = whole ? std::string() : UTIL::concat("E", std::to_string(g));
        const std::string geometry = whole ? stem : xml_escaped(part_names[g]);
        // The start lists hold one entry more than there are parts, so entry g + 1 is the end of
        // part g. With vertex counts 4 and 6 the starts are 0, 4 and 10: part 1 has base 4 and 10
        // - 4 = 6 vertices, hence first value 12 and 18 values.
        const std::int64_t base_vertex = whole ? 0 : ranges.vertex_start[g];
        const std::int64_t part_vertices =
            whole ? static_cast<std::int64_t>(vertices) : ranges.vertex_start[g + 1] - base_vertex;
        const std::int64_t first_triangle = whole ? 0 : ranges.face_start[g];
        const std::int64_t triangle_count =
            whole ? static_cast<std::int64_t>(triangles.size() / 3) : ranges.face_start[g + 1] - first_triangle;
        // The size check above keeps both products within int32, because they count entries of the
        // positions list.
        const auto first_value = static_cast<std::int32_t>(3 * base_vertex);
        const auto value_count = static_cast<std::int32_t>(3 * part_vertices);

        put_line(out, 2, UTIL::concat("<geometry id=\"", geometry, "\" name=\"", geometry, "\">"));
        put_line(out, 3, "<mesh>");
        out.put(write_collada_source(prefix + "P", prefix + "P", first_value, value_count, positions, 3, xyz));
        if (has_normals) {
            out.put(write_collada_source(prefix + "N", prefix + "N", first_value, value_count, normals, 3, xyz));
        }
        if (has_colours) {
            // The whole colour table is repeated in each geometry, since the colour numbers refer
            // to the full table and are not renumbered per part.
            out.put(write_collada_source(prefix + "C", prefix + "C", 0,
                                         static_cast<std::int32_t>(distinct_colours.size()), distinct_colours, 4,
                                         rgba));
        }
        // The triangles refer to this element rather than to the position source directly, as
        // COLLADA requires for the VERTEX input.
        put_line(out, 4, UTIL::concat("<vertices id=\"", prefix, "V\">"));
        put_line(out, 5, UTIL::concat("<input semantic=\"POSITION\" source=\"#", prefix, "P\"/>"));
        put_line(out, 4, "</vertices>");
        put_line(out, 4, UTIL::concat("<triangles count=\"", std::to_string(triangle_count), "\">"));
        put_line(out, 5, UTIL::concat("<input offset=\"0\" semantic=\"VERTEX\" source=\"#", prefix, "V\"/>"));
        if (has_normals) {
            put_line(out, 5, UTIL::concat("<input offset=\"1\" semantic=\"NORMAL\" source=\"#", prefix, "N\"/>"));
        }
        if (has_colours) {
            // The offset is the place of the colour number within a corner's group of indices, so
            // it moves from 2 to 1 when there are no normals. It has to agree with the order
            // written in the loop below.
            put_line(out, 5,
                     UTIL::concat("<input offset=\"", has_normals ? "2" : "1", "\" semantic=\"COLOR\" source=\"#",
                                  prefix, "C\"/>"));
        }
        out.put("\t\t\t\t\t<p>");
        const std::size_t from = 3 * static_cast<std::size_t>(first_triangle);
        const std::size_t to = from + 3 * static_cast<std::size_t>(triangle_count);
        for (std::size_t i = from; i < to; ++i) {
            if (i != from) {
                out.put(' ');
            }
            const std::int32_t stored = triangles[i];
            // The sources of a part start at its own first vertex, so the index is made relative
            // to it. With base vertex 4, a stored index 6 is written as 2.
            const std::int64_t local = stored - base_vertex;
            out.put_integer(local);
            // Normals are stored one per vertex in the same slice as positions, so the local index
            // serves for both.
            if (has_normals) {
                out.put(' ');
                out.put_integer(local);
            }
            if (has_colours) {
                out.put(' ');
                // Looked up with the stored index, because this list covers the whole mesh. For
                // stored 6, base 4 and colour number 5, a corner with normals reads "2 2 5".
                out.put_integer(colour_numbers[static_cast<std::size_t>(stored)]);
            }
        }
        out.put("</p>\n");
        put_line(out, 4, "</triangles>");
        put_line(out, 3, "</mesh>");
        put_line(out, 2, "</geometry>");
    }

    put_line(out, 1, "</library_geometries>");
    put_line(out, 1, "<library_visual_scenes>");
    put_line(out, 2, "<visual_scene id=\"Scene\" name=\"Scene\">");
    put_line(out, 3, UTIL::concat("<node id=\"node\" name=\"", stem, "\">"));
    if (part_names.empty()) {
        put_line(out, 4, UTIL::concat("<instance_geometry url=\"#", stem, "\"/>"));
    } else {
        for (std::size_t p = 0; p < part_names.size(); ++p) {
            // Escaped in the same way as the geometry id above, so that the url matches it.
            const std::string part = xml_escaped(part_names[p]);
            // The node id is the bare prefix, such as "E0", and so differs from the source ids,
            // which add a letter to it.
            put_line(out, 4,
                     UTIL::concat("<node id=\"E", std::to_string(p), "\" name=\"", part,
                                  "\"><instance_geometry url=\"#", part, "\"/></node>"));
        }
    }
    put_line(out, 3, "</node>");
    put_line(out, 2, "</visual_scene>");
    put_line(out, 1, "</library_visual_scenes>");
    put_line(out, 1, "<scene>");
    put_line(out, 2, "<instance_visual_scene url=\"#Scene\"/>");
    put_line(out, 1, "</scene>");
    put_line(out, 0, "</COLLADA>");
    return out.close();
}

}  // namespace EXPORT
