/*
 * Turns flat vertex, index and colour arrays into an AMF text document, written to disk as it is
 * formed. The arrays are checked first, so the loops below can index them without bounds tests.
 * The file is opened only after those checks, which leaves an existing file at the path untouched
 * when the input is refused. Header, vertices and triangles then follow in document order, and the
 * result handed back is the one from closing the file.
 */
#include "export/amf_writer.h"

#include "core/util.h"
#include "export/markup_text.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"
#include "vocabulary/globals.h"

namespace EXPORT {

namespace {

// The name goes into both tags unescaped, so it must already be a valid XML name; the calls here
// pass fixed axis and channel letters.
void put_element(OutputFile& out, std::string_view name, double value) {
    out.put('<');
    out.put(name);
    out.put('>');
    out.put_general(value);
    out.put("</");
    out.put(name);
    out.put('>');
}

}  // namespace

WriteResult write_amf(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<double>& colours) {
    const std::vector<double> none;
    if (!mesh_arrays_consistent(positions, triangles, 3, 3, none, colours)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.put("<amf unit=\"meter\" version=\"1.1\">\n");
    out.put(UTIL::concat("\t<metadata name=\"name\">", xml_escaped(UTIL::base_name(path)), "</metadata>\n"));
    out.put(UTIL::concat("\t<metadata type=\"producer\">", xml_escaped(version_text), "</metadata>\n"));
    out.put("\t<object id=\"0\">\n");
    out.put("\t\t<mesh>\n");
    out.put("\t\t\t<vertices>\n");
    static constexpr std::string_view axes[3] = {"x", "y", "z"};
    static constexpr std::string_view channels[4] = {"r", "g", "b", "a"};
    const std::size_t vertices = positions.size() / 3;
    for (std::size_t i = 0; i < vertices; ++i) {
        out.put("\t\t\t\t<vertex><coordinates>");
        for (std::size_t k = 0; k < 3; ++k) {
            put_element(out, axes[k], positions[3 * i + k]);
        }
        out.put("</coordinates>");
        // Colours share the vertex number with the positions but hold four values per item: vertex
        // 2 reads positions 6 to 8 and colours 8 to 11.
        if (!colours.empty()) {
            out.put("<color>");
            for (std::size_t k = 0; k < 4; ++k) {
                put_element(out, channels[k], colours[4 * i + k]);
            }
            out.put("</color>");
        }
        out.put("</vertex>\n");
    }
    out.put("\t\t\t</vertices>\n");
    out.put("\t\t\t<volume>\n");
    // Indices go out unchanged, since AMF numbers vertices from zero in the order they were
    // written above.
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        out.put("\t\t\t\t<triangle><v1>");
        out.put_integer(triangles[t]);
        out.put("</v1><v2>");
        out.put_integer(triangles[t + 1]);
        out.put("</v2><v3>");
        out.put_integer(triangles[t + 2]);
        out.put("</v3></triangle>\n");
    }
    out.put("\t\t\t</volume>\n");
    out.put("\t\t</mesh>\n");
    out.put("\t</object>\n");
    out.put("</amf>\n");
    return out.close();
}

}  // namespace EXPORT
