/*
 * Writes a mesh as USD text in one of two layouts. write_usda validates the arrays, fills the part
 * ranges, writes the stage header and then picks either one shared grey material or a split of
 * each part into one Mesh per distinct colour. Both layouts walk the faces once, in order, through
 * a FaceCursor and gather the values as text in MeshLists, because counts, indices and points are
 * separate arrays in the output. Material text is collected on the side and written last, under
 * the "_materials" prim that the mesh bindings point to.
 */
#include "export/usd_writer.h"

#include <algorithm>

#include "core/util.h"
#include "export/colour_weld.h"
#include "export/markup_text.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"
#include "vocabulary/globals.h"

namespace EXPORT {

namespace {

// An identity matrix, so coordinates stay as given. USD applies a transform op only when
// xformOpOrder lists it, so this line and the next belong together.
constexpr std::string_view transform_line =
    "matrix4d xformOp:transform = ( (1,0,0,0), (0,1,0,0), (0,0,1,0), (0,0,0,1) )";
constexpr std::string_view transform_order_line = "uniform token[] xformOpOrder = [\"xformOp:transform\"]";
// Used both in the mesh bindings and as the name of the material; the path literal in write_usda
// repeats it and must change with it.
constexpr std::string_view grey_material = "material";

// Lines of the document: the part indent, `depth` TABs, the text and LF.
class Lines {
public:
    // Keeps a reference, so the OutputFile must outlive this object.
    explicit Lines(OutputFile& out) : out_(out) {}
    // Copies the text, so the argument may be a temporary. The prefix stays in force until the
    // next call.
    void set_prefix(std::string_view prefix) { prefix_ = prefix; }
    // Prefix and TABs are written even for empty text: put(1, "") gives a line holding a TAB, not
    // a bare line end.
    void put(int depth, std::string_view text) {
        out_.put(prefix_);
        for (int i = 0; i < depth; ++i) {
            out_.put('\t');
        }
        out_.put(text);
        out_.put('\n');
    }
    OutputFile& file() { return out_; }

private:
    OutputFile& out_;
    std::string prefix_;
};

// The value lists of one Mesh prim.
struct MeshLists {
    // Comma-separated values without the outer brackets, which put_mesh_body adds. An empty string
    // means no value yet, and the append functions use that to decide about the comma.
    std::string counts;
    std::string indices;
    std::string points;
    std::string normals;
};

void append_separated(std::string& list, std::int64_t value) {
    if (!list.empty()) {
        list += ',';
    }
    list += std::to_string(value);
}

// Picks the three values from 3 * vertex on, so it serves positions and normals alike as long as
// both have one triple per vertex.
void append_vector(std::string& list, const std::vector<double>& values, std::size_t vertex) {
    if (!list.empty()) {
        list += ',';
    }
    list += '(';
    append_general(list, values[3 * vertex]);
    list += ',';
    append_general(list, values[3 * vertex + 1]);
    list += ',';
    append_general(list, values[3 * vertex + 2]);
    list += ')';
}

// Subtracting offset turns mesh-wide vertex numbers into numbers local to the Mesh prim: corner 12
// with offset 10 is written as 2.
void add_face(MeshLists& lists, const std::int32_t* corners, std::size_t count, std::int64_t offset) {
    append_separated(lists.counts, static_cast<std::int64_t>(count));
    for (std::size_t c = 0; c < count; ++c) {
        append_separated(lists.indices, corners[c] - offset);
    }
}

// Point and normal are appended in the same call, which keeps the two lists parallel as the
// "vertex" interpolation requires.
void add_vertex(MeshLists& lists, const std::vector<double>& positions, const std::vector<double>& normals,
                std::size_t vertex) {
    append_vector(lists.points, positions, vertex);
    if (!normals.empty()) {
        append_vector(lists.normals, normals, vertex);
    }
}

void put_mesh_body(Lines& lines, int depth, const MeshLists& lists, bool has_normals, std::string_view material_name) {
    lines.put(depth, "uniform bool doubleSided = 0");
    lines.put(depth, UTIL::concat("int[] faceVertexCounts = [", lists.counts, "]"));
    lines.put(depth, UTIL::concat("int[] faceVertexIndices = [", lists.indices, "]"));
    // The path is absolute, so a material of exactly this name must end up under "_materials".
    lines.put(depth, UTIL::concat("rel material:binding = </_materials/", material_name, ">"));
    if (has_normals) {
        lines.put(depth, UTIL::concat("normal3f[] normals = [", lists.normals, "]("));
        lines.put(depth + 1, "interpolation = \"vertex\"");
        lines.put(depth, ")");
    }
    lines.put(depth, UTIL::concat("point3f[] points = [", lists.points, "]"));
    // Without this USD falls back to Catmull-Clark subdivision and would show the mesh smoothed.
    lines.put(depth, "uniform token subdivisionScheme = \"none\"");
}

// An Xform at depth 1 holding one Mesh of the same name.
void put_xform_mesh(Lines& lines, const std::string& name, const MeshLists& lists, bool has_normals,
                    std::string_view material_name) {
    lines.put(1, UTIL::concat("def Xform \"", name, "\""));
    lines.put(1, "{");
    lines.put(2, UTIL::concat("def Mesh \"", name, "\""));
    lines.put(2, "{");
    put_mesh_body(lines, 3, lists, has_normals, material_name);
    lines.put(2, "}");
    lines.put(1, "}");
}

// Leaves the brace open; the layout that calls it writes the closing one at depth 0.
void put_outer_open(Lines& lines, const std::string& model) {
    lines.put(0, UTIL::concat("def Xform \"", model, "\""));
    lines.put(0, "{");
    lines.put(1, transform_line);
    lines.put(1, transform_order_line);
}

// One face of a part: its corners in the face list.
struct FaceRef {
    // Not owned, and numbered over the whole mesh; users subtract the part's first vertex before
    // indexing part-local arrays.
    const std::int32_t* corners;
    std::size_t count;
};

// The one-material layout: the whole mesh, or one Mesh prim per part.
void put_one_material_layout(Lines& lines, const std::string& model, const std::vector<std::string>& part_names,
                             const PartRanges& ranges, const std::vector<double>& positions,
                             const std::vector<std::int32_t>& faces, std::int32_t T,
                             const std::vector<double>& normals) {
    const bool has_normals = !normals.empty();
    // One cursor serves all parts, since each part's faces begin where the previous part's end.
    // The parts must therefore be visited in order.
    FaceCursor cursor(faces, T);
    const std::int32_t* corners = nullptr;
    std::size_t count = 0;
    put_outer_open(lines, model);
    // Without part names the whole mesh is handled as a single part, and the ranges are not
    // consulted.
    const std::size_t parts = part_names.empty() ? 1 : part_names.size();
    for (std::size_t p = 0; p < parts; ++p) {
        MeshLists lists;
        // Part p owns the vertices from vertex_start[p] up to but not including vertex_start[p +
        // 1], so the array needs one entry more than there are parts.
        const std::int64_t first = part_names.empty() ? 0 : ranges.vertex_start[p];
        const std::int64_t last =
            part_names.empty() ? static_cast<std::int64_t>(positions.size() / 3) : ranges.vertex_start[p + 1];
        if (part_names.empty()) {
            while (cursor.next(corners, count)) {
                add_face(lists, corners, count, 0);
            }
        } else {
            // The bound is tested before the cursor moves; the other way round, each part would
            // swallow the first face of the next one. With face_start {0, 4, 10} the first part
            // takes 4 faces and the second 6.
            for (std::int64_t f = ranges.face_start[p]; f < ranges.face_start[p + 1] && cursor.next(corners, count);
                 ++f) {
                // Each Mesh has its own points list starting at 0, hence the shift by the part's
                // first vertex.
                add_face(lists, corners, count, first);
            }
        }
        for (std::int64_t v = first; v < last; ++v) {
            add_vertex(lists, positions, normals, static_cast<std::size_t>(v));
        }
        lines.put(1, "");
        if (part_names.empty()) {
            lines.put(1, UTIL::concat("def Mesh \"", model, "\""));
            lines.put(1, "{");
            put_mesh_body(lines, 2, lists, has_normals, grey_material);
            lines.put(1, "}");
        } else {
            put_xform_mesh(lines, usd_identifier(part_names[p]), lists, has_normals, grey_material);
        }
    }
    lines.put(0, "}");
    lines.put(0, "");
}

// The per-colour layout; the materials it makes are appended to `materials`.
void put_per_colour_layout(Lines& lines, const std::string& model, const std::vector<std::string>& part_names,
                           const PartRanges& ranges, const std::vector<double>& positions,
                           const std::vector<std::int32_t>& faces, std::int32_t T, const std::vector<double>& normals,
                           const std::vector<double>& colours, std::string& materials) {
    const bool has_normals = !normals.empty();
    const std::size_t parts = part_names.empty() ? 1 : part_names.size();
    // With two or more parts everything moves one TAB deeper, inside an outer Xform named after
    // the model; a single part is itself the outermost prim.
    const std::string indent = parts >= 2 ? "\t" : "";
    if (parts >= 2) {
        put_outer_open(lines, model);
        lines.put(1, "");
    }
    FaceCursor cursor(faces, T);
    std::vector<FaceRef> part_faces;
    std::vector<double> part_colours;
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
    std::vector<bool> marked;            // one bit per part vertex, cleared after each group
    std::vector<std::int32_t> renumber;  // part-local vertex -> group vertex
    std::vector<std::int32_t> group_vertices;
    std::vector<std::int32_t> local_corners;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::int64_t first = part_names.empty() ? 0 : ranges.vertex_start[p];
        const std::int64_t last =
            part_names.empty() ? static_cast<std::int64_t>(positions.size() / 3) : ranges.vertex_start[p + 1];
        const auto part_vertex_count = static_cast<std::size_t>(last - first);
        part_faces.clear();
        const std::int32_t* corners = nullptr;
        std::size_t count = 0;
        const std::int64_t face_total =
            part_names.empty() ? face_count(faces, T) : ranges.face_start[p + 1] - ranges.face_start[p];
        // As in the other layout, the count is tested before the cursor advances. The faces are
        // kept because they are visited again by colour.
        for (std::int64_t f = 0; f < face_total && cursor.next(corners, count); ++f) {
            part_faces.push_back({corners, count});
        }
        // Colours are cut out four values per vertex, so welding sees only this part and its
        // colour numbers restart at 0 in each part.
        part_colours.assign(colours.begin() + 4 * first, colours.begin() + 4 * last);
        // Leaves the distinct colours, four values each, in distinct and one colour number per
        // part vertex in numbers.
        const std::int32_t colour_count = weld_by_text_key(part_colours, distinct, numbers);

        // Faces grouped by the colour of their first vertex, in face order within a colour.
        std::vector<std::size_t> group_start(static_cast<std::size_t>(colour_count) + 1, 0);
        std::vector<std::int32_t> face_colour(part_faces.size(), 0);
        for (std::size_t f = 0; f < part_faces.size(); ++f) {
            const FaceRef& face = part_faces[f];
            // The first corner decides for the whole face, even if other corners differ. A face
            // without corners has nothing to look up and goes to colour 0.
            face_colour[f] = face.count > 0 ? numbers[static_cast<std::size_t>(face.corners[0] - first)] : 0;
            // Counted one slot further on, so that the running sum below turns counts into start
            // positions.
            ++group_start[static_cast<std::size_t>(face_colour[f]) + 1];
        }
        // For face colours {1, 0, 1} the counts {0, 1, 2} become the starts {0, 1, 3}: colour 0
        // owns slot 0 and colour 1 owns slots 1 and 2.
        for (std::size_t k = 0; k < static_cast<std::size_t>(colour_count); ++k) {
            group_start[k + 1] += group_start[k];
        }
        std::vector<std::size_t> order(part_faces.size());
        {
            // A moving copy of the starts, because group_start itself is still needed as the group
            // bounds. Filling in face order keeps that order within a colour; the example gives
            // order {1, 0, 2}.
            std::vector<std::size_t> at(group_start.begin(), group_start.end() - 1);
            for (std::size_t f = 0; f < part_faces.size(); ++f) {
                order[at[static_cast<std::size_t>(face_colour[f])]++] = f;
            }
        }

        const std::string part = part_names.empty() ? model : usd_identifier(part_names[p]);
        // Clears the prefix left by the previous part, as the next two lines carry the indent in
        // their own text.
        lines.set_prefix("");
        lines.put(0, UTIL::concat(indent, "def Xform \"", part, "\""));
        lines.put(0, UTIL::concat(indent, "{"));
        // put_xform_mesh writes at fixed depths; the prefix is what moves its lines inside the
        // outer Xform.
        lines.set_prefix(indent);
        marked.assign(part_vertex_count, false);
        renumber.assign(part_vertex_count, 0);
        for (std::int32_t k = 0; k < colour_count; ++k) {
            const std::size_t from = group_start[static_cast<std::size_t>(k)];
            const std::size_t to = group_start[static_cast<std::size_t>(k) + 1];
            // A colour that is the first corner of no face owns no faces. It gets neither mesh nor
            // material, so the numbers in the prim names may have gaps.
            if (from == to) {
                continue;
            }
            group_vertices.clear();
            for (std::size_t i = from; i < to; ++i) {
                const FaceRef& face = part_faces[order[i]];
                for (std::size_t c = 0; c < face.count; ++c) {
                    const auto local = static_cast<std::size_t>(face.corners[c] - first);
                    // The mark lets a vertex shared by several faces of the group enter the list
                    // once.
                    if (!marked[local]) {
                        marked[local] = true;
                        group_vertices.push_back(static_cast<std::int32_t>(local));
                    }
                }
            }
            // Sorting keeps the points in the part's vertex order rather than in the order faces
            // happen to meet them.
            std::sort(group_vertices.begin(), group_vertices.end());
            MeshLists lists;
            for (std::size_t n = 0; n < group_vertices.size(); ++n) {
                const auto local = static_cast<std::size_t>(group_vertices[n]);
                // The position in the sorted list becomes the new number: local vertices {7, 2, 5}
                // sort to {2, 5, 7}, so 7 is renumbered to 2. Old entries from earlier groups need
                // no reset, since each corner of this group's faces is overwritten here before it
                // is read.
                renumber[local] = static_cast<std::int32_t>(n);
                // Only the touched marks are cleared, so a group costs time by its own size and
                // not by that of the part.
                marked[local] = false;
                // Adding first goes back to the mesh-wide number that positions and normals are
                // indexed by.
                add_vertex(lists, positions, normals, local + static_cast<std::size_t>(first));
            }
            for (std::size_t i = from; i < to; ++i) {
                const FaceRef& face = part_faces[order[i]];
                local_corners.resize(face.count);
                for (std::size_t c = 0; c < face.count; ++c) {
                    local_corners[c] = renumber[static_cast<std::size_t>(face.corners[c] - first)];
                }
                // The corners are already numbered within the group, so the offset is 0.
                add_face(lists, local_corners.data(), face.count, 0);
            }
            // Colour 2 of part "body" gives the prims "body_2" and the material "body_2_material".
            // The mesh binding and the material definition both use that last name and must agree.
            const std::string group = UTIL::concat(part, "_", std::to_string(k));
            const std::string material = group + "_material";
            const auto c = 4 * static_cast<std::size_t>(k);
            materials += write_usd_material(material, "_materials/" + material, distinct[c], distinct[c + 1],
                                            distinct[c + 2], distinct[c + 3]);
            put_xform_mesh(lines, group, lists, has_normals, material);
        }
        lines.put(0, "}");
        if (p + 1 < parts) {
            lines.put(0, "");
        }
    }
    // The caller goes on using the same Lines object, so the part indent must not leak into the
    // closing brace or the materials block.
    lines.set_prefix("");
    if (parts >= 2) {
        lines.put(0, "}");
        lines.put(0, "");
    }
}

}  // namespace

// Returns the text already indented for a prim one level deep. material_path comes without its
// leading slash, which is added here, and must name the place where the text is finally put,
// because the surface connection is an absolute path to the shader inside it.
std::string write_usd_material(const std::string& material_name, const std::string& material_path, double r, double g,
                               double b, double a) {
    std::string text;
    text += "\tdef Material \"" + material_name + "\"\n";
    text += "\t{\n";
    text += "\t\ttoken outputs:surface.connect = </" + material_path + "/Principled_BSDF.outputs:surface>\n";
    text += "\t\tdef Shader \"Principled_BSDF\"\n";
    text += "\t\t{\n";
    text += "\t\t\tuniform token info:id = \"UsdPreviewSurface\"\n";
    text += "\t\t\tfloat inputs:clearcoat = 0\n";
    text += "\t\t\tfloat inputs:clearcoatRoughness = 0.05\n";
    text += "\t\t\tfloat3 inputs:diffuseColor = (";
    append_general(text, r);
    text += ", ";
    append_general(text, g);
    text += ", ";
    append_general(text, b);
    text += ")\n";
    text += "\t\t\tfloat inputs:ior = 1.0\n";
    text += "\t\t\tfloat inputs:metallic = 0\n";
    text += "\t\t\tfloat inputs:opacity = ";
    append_general(text, a);
    text += "\n";
    text += "\t\t\tfloat inputs:roughness = 0.5\n";
    text += "\t\t\tfloat inputs:specular = 0.5\n";
    text += "\t\t\ttoken outputs:surface\n";
    text += "\t\t}\n";
    text += "\t}\n";
    return text;
}

WriteResult write_usda(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                       const std::vector<std::int32_t>& part_vertex_counts,
                       const std::vector<std::int32_t>& part_face_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                       const std::vector<double>& normals, const std::vector<double>& colours, bool out_of_order) {
    PartRanges ranges;
    // Also fills ranges, which both layouts index by part without further checks, so nothing may
    // use them before this has succeeded.
    if (!parted_mesh_consistent(positions, faces, T, D, normals, colours, part_names, part_vertex_counts,
                                part_face_counts, ranges)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    Lines lines(out);
    // USD recognises the text format by this line, so it must stay the first one.
    lines.put(0, "#usda 1.0");
    lines.put(0, "(");
    lines.put(1, UTIL::concat("doc = \"", version_text, "\""));
    lines.put(1, "metersPerUnit = 1");
    lines.put(1, "upAxis = \"Y\"");
    lines.put(0, ")");
    lines.put(0, "");

    const std::string model = usd_identifier(name);
    std::string materials;
    // The split needs both colours and out_of_order. If only colours are given, the grey layout is
    // written and the colours do not appear in the file.
    if (colours.empty() || !out_of_order) {
        put_one_material_layout(lines, model, part_names, ranges, positions, faces, T, normals);
        materials = write_usd_material(std::string(grey_material), "_materials/material", 0.75, 0.75, 0.75, 1.0);
    } else {
        put_per_colour_layout(lines, model, part_names, ranges, positions, faces, T, normals, colours, materials);
    }
    lines.put(0, "def \"_materials\"");
    lines.put(0, "{");
    // Goes around Lines because the text already holds its own TABs and line ends. Bindings are
    // resolved by path, so the materials may follow the meshes that use them.
    out.put(materials);
    lines.put(0, "}");
    return out.close();
}

}  // namespace EXPORT
