/*
 * Applies a script's post directives, in the order given, to a polygon mesh and the triangle mesh
 * that belongs to it. Each directive is matched by its leading word to a row, and each row works
 * on the pair the previous one left. The subdivision rows for quads and triangles turn the pair
 * into a single MeshData record, weld and subdivide it, and write the result back into both
 * meshes. A rebuild or subdivision that is refused prints its failure line, and the remaining
 * directives still run.
 */
#include "kernel/post_directives.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/util.h"
#include "export/colour_weld.h"
#include "interpreter/profiling.h"
#include "kernel/assembly_stages.h"
#include "kernel/console_texts.h"
#include "kernel/mesh_pair.h"
#include "kernel/post_stage_texts.h"
#include "post/corner_split.h"
#include "post/merge_vertices.h"
#include "post/axis_aligned_quads.h"
#include "post/half_edge_mesh.h"
#include "post/mesh_data.h"
#include "post/region_subdivision.h"
#include "post/resolve_t_junctions.h"
#include "primitives/prim.h"

namespace DRIVER {

namespace {

// ---- Subdivision steps ----------------------------------------------------

// The faces grouped by operand number; a record without operand numbers (or
// one the split cannot read) stays whole.
std::vector<MeshData> split_by_operand(const MeshData& u) {
    std::vector<MeshData> parts;
    MeshData::split_by_face_tag(parts, u, u.O);
    if (parts.empty()) parts.push_back(MeshData::copy(u));
    return parts;
}

// ---- helpers --------------------------------------------------------------

// A count-prefixed copy of a mesh whose faces are triangles or quads; a
// count-prefixed mesh is copied as it is.
MSH count_prefixed_copy(const MSH& mesh) {
    MSH copy = MSH::copy(mesh);
    if (mesh.T != 3 && mesh.T != 4) return copy;
    const std::size_t size = static_cast<std::size_t>(mesh.T);
    // Two triangles 0 1 2 and 2 1 3 become 2, 3 3, 0 1 2 2 1 3: the face count, one size per face,
    // then the corners. Indices left over after the last whole face are dropped.
    const std::size_t faces = mesh.I.size() / size;
    std::vector<std::int32_t> prefixed;
    prefixed.reserve(1 + faces + faces * size);
    prefixed.push_back(static_cast<std::int32_t>(faces));
    prefixed.insert(prefixed.end(), faces, static_cast<std::int32_t>(size));
    prefixed.insert(prefixed.end(), mesh.I.begin(), mesh.I.begin() + static_cast<std::ptrdiff_t>(faces * size));
    copy.I = std::move(prefixed);
    // Topology 0 marks the count-prefixed layout, so it has to change together with the index
    // list.
    copy.T = 0;
    return copy;
}

// Quads: topology 4, or count-prefixed faces of four corners each.
bool is_quad_mesh(const MSH& mesh) {
    if (mesh.T == 4) return mesh.I.size() % 4 == 0;
    if (mesh.T != 0) return false;
    if (mesh.I.empty()) return true;
    const std::int64_t n = mesh.I[0];
    // The count is checked against the list length before the sizes are read, so a wrong count
    // cannot lead past the end.
    if (n < 0 || static_cast<std::size_t>(n) + 1 > mesh.I.size()) return false;
    for (std::int64_t f = 1; f <= n; ++f) {
        if (mesh.I[static_cast<std::size_t>(f)] != 4) return false;
    }
    // Each quad takes one size entry and four corners, so two quads need exactly 1 + 2 * 5 = 11
    // entries.
    return mesh.I.size() == 1 + static_cast<std::size_t>(n) * 5;
}

// The corner entries of a count-prefixed list (behind the count and sizes).
std::vector<std::int32_t> bare_corners(const std::vector<std::int32_t>& faces) {
    if (faces.empty() || faces[0] < 0) return {};
    // For 2, 4 4 and eight corners the copy starts at entry 3. The clamp to the list length gives
    // an empty result when the count exceeds what is there.
    const std::size_t from = std::min(faces.size(), static_cast<std::size_t>(faces[0]) + 1);
    return std::vector<std::int32_t>(faces.begin() + static_cast<std::ptrdiff_t>(from), faces.end());
}

// Palette index of the first corner's vertex of every face of a count-prefixed list.
std::vector<std::int32_t> first_corner_palette(const MeshData& data) {
    std::vector<std::int32_t> result;
    if (data.faces.empty() || data.faces[0] < 0) return result;
    const std::size_t n = static_cast<std::size_t>(data.faces[0]);
    // This is the position of the current face's first corner, moved on by each face's size: with
    // sizes 4 and 3 it is 3 for the first face and 7 for the second.
    std::size_t at = 1 + n;
    for (std::size_t f = 0; f < n && f + 1 < data.faces.size(); ++f) {
        // A face whose vertex cannot be looked up still gets an entry, palette index 0, so the
        // result stays aligned with the face numbers.
        std::int32_t index = 0;
        if (at < data.faces.size()) {
            const std::int32_t vertex = data.faces[at];
            if (vertex >= 0 && static_cast<std::size_t>(vertex) < data.colour_index.size()) {
                index = data.colour_index[static_cast<std::size_t>(vertex)];
            }
        }
        result.push_back(index);
        at += static_cast<std::size_t>(std::max(data.faces[1 + f], 0));
    }
    return result;
}

// Every corner of the quads of `u` gives its vertex the palette colour of the
// face it descends from (source_face); a shared vertex keeps the last one.
void paint_from_palette(MeshData& u, const std::vector<std::int32_t>& face_palette,
                        const std::vector<double>& palette) {
    // Without a palette the colours already in the record are left alone.
    if (palette.empty() || u.stride <= 0) return;
    const std::size_t vertices = u.positions.size() / static_cast<std::size_t>(u.stride);
    u.colours.assign(4 * vertices, 0.0);
    for (std::size_t j = 0; j < u.faces.size(); ++j) {
        // The face list holds bare quad corners here, four per face, so corners 4 to 7 belong to
        // face 1.
        const std::size_t face = j / 4;
        if (face >= u.source_face.size()) break;
        const std::int32_t source = u.source_face[face];
        const std::int32_t vertex = u.faces[j];
        if (source < 0 || static_cast<std::size_t>(source) >= face_palette.size()) continue;
        if (vertex < 0 || static_cast<std::size_t>(vertex) >= vertices) continue;
        const std::size_t entry = 4 * static_cast<std::size_t>(face_palette[static_cast<std::size_t>(source)]);
        if (entry + 4 > palette.size()) continue;
        for (std::size_t k = 0; k < 4; ++k) u.colours[4 * static_cast<std::size_t>(vertex) + k] = palette[entry + k];
    }
}

// c Catmull-Clark steps, each followed by the quad normals, then the faces
// grouped by operand (vertices shared between operands are doubled).
// A refused step gives false.
bool subdivide_and_group(const MeshData& start, std::int32_t steps, MeshData& grouped) {
    // The steps run on a copy, so the caller's record is unchanged. With zero steps it is only
    // grouped, and no normals are computed.
    MeshData u = MeshData::copy(start);
    for (std::int32_t k = 0; k < steps; ++k) {
        MeshData next;
        if (!POST::catmull_clark_subdivide(next, u)) return false;
        u = std::move(next);
        MeshData::quad_vertex_normals(u);
    }
    // Grouping waits until the last step is done, so that the steps still see the vertices shared
    // between operands.
    grouped = MeshData::merge(split_by_operand(u));
    return true;
}

// From a count-prefixed record `source` of faces of `size` corners: its bare
// corner list welded, subdivided and grouped, coloured from the palette of
// each source face's first corner, and copied into the pair.
void subdivide_into_pair(const MeshData& source, std::int32_t size, std::int32_t steps, std::string_view failure,
                         MSH& polygons, MSH& triangles) {
    MeshData start = MeshData::copy(source);
    // The corner list and its face size are set before welding, while the source record keeps its
    // count-prefixed list and original vertex numbers for the colour lookup below.
    start.faces = bare_corners(source.faces);
    start.face_size = size;
    MeshData::weld_vertices(start);
    MeshData u;
    if (!subdivide_and_group(start, steps, u)) {
        print_line(failure);
        return;
    }
    // The palette index of each face is read from the unwelded source, whose corners still match
    // its per-vertex colour indices; the welded copy may number its vertices differently.
    paint_from_palette(u, first_corner_palette(source), source.palette);
    MeshPair result;
    if (!MeshData::to_mesh(u, result) || result.size() < 2) {
        print_line(failure);
        return;
    }
    // The pair is written only here, so a failure above leaves both meshes as they were passed in.
    MSH::copy_face_attributes(result[0], result[1], polygons, triangles);
}

// ---- rows -----------------------------------------------------------------

void normals_row(MSH& polygons, MSH& triangles) {
    GEOM::compute_vertex_normals_robust(polygons.V, polygons.I, polygons.T, polygons.N, polygons.D);
    GEOM::compute_vertex_normals(triangles.V, triangles.I, triangles.T, triangles.N, triangles.D);
    // Only the vertices both normal lists hold: after #SSV the lists differ.
    orient_normals_like(polygons, triangles);
}

// #OQ and #OSDS: the rebuild runs on the pair itself when the polygon mesh
// already has a vertex per corner, else on stand-alone duplicates split so.
void quad_rebuild_row(const std::string& directive, bool osds, MSH& polygons, MSH& triangles) {
    const std::string_view failure = osds ? TEXT::osds_failure : TEXT::oq_failure;
    std::int32_t steps = 0;
    // Only #OSDS carries a step count; #OQ leaves it at zero and does not use it.
    if (osds && !read_subdivision_count(directive, steps)) {
        print_line(failure);
        return;
    }
    MeshPair result(2);
    bool done = false;
    const auto rebuild = [&](MSH& mesh) {
        return osds ? POST::apply_osds(mesh, steps, result) : POST::apply_oq(mesh, result);
    };
    if (is_split_corner_form(polygons)) {
        // The polygon mesh needs no splitting in this branch, so only the normals of the pair are
        // matched before the rebuild.
        POST::match_normals(polygons, triangles);
        done = rebuild(polygons);
    } else {
        // Splitting and recomputing normals happen on the duplicates, so a refused rebuild leaves
        // the real pair untouched. The second duplicate serves the attribute transfer, and the
        // rebuild reads the first.
        MSH a = MSH::duplicate(polygons);
        MSH b = MSH::duplicate(triangles);
        POST::transfer_attributes(a, b);
        GEOM::compute_vertex_normals_robust(a.V, a.I, a.T, a.N, a.D);
        GEOM::compute_vertex_normals(b.V, b.I, b.T, b.N, b.D);
        done = rebuild(a);
    }
    if (done && result.size() >= 2) {
        MSH::copy_face_attributes(result[0], result[1], polygons, triangles);
    } else {
        print_line(failure);
    }
}

void qsds_row(const std::string& directive, MSH& polygons, MSH& triangles) {
    std::int32_t steps = 0;
    const std::int64_t faces = MSH::face_count(polygons);
    // The conditions are tested from left to right, so the budget is checked with a step count
    // that was read successfully. An empty mesh can pass the quad test, which is why the face
    // count is tested separately.
    if (!read_subdivision_count(directive, steps) || !is_quad_mesh(polygons) || faces == 0 ||
        !subdivision_within_budget(faces, steps, false)) {
        print_line(TEXT::qsds_failure);
        return;
    }
    POST::match_normals(polygons, triangles);
    subdivide_into_pair(MeshData::from_mesh(count_prefixed_copy(polygons)), 4, steps, TEXT::qsds_failure, polygons,
                        triangles);
}

void tsds_row(const std::string& directive, MSH& polygons, MSH& triangles) {
    std::int32_t steps = 0;
    if (!read_subdivision_count(directive, steps)) {
        print_line(TEXT::tsds_failure);
        return;
    }
    // No step leaves the triangles as they are (rather than a face-less result).
    if (steps == 0) return;
    const std::int64_t n = MSH::face_count(polygons);
    const std::int64_t t = static_cast<std::int64_t>(triangles.I.size() / 3);
    // The budget is counted from the triangles and not from the polygon faces, because the
    // triangles are what gets subdivided.
    if (n == 0 || t == 0 || !subdivision_within_budget(t, steps, true)) {
        print_line(TEXT::tsds_failure);
        return;
    }
    POST::match_normals(polygons, triangles);
    const std::int32_t d = polygons.D;

    std::vector<double> palette;
    std::vector<std::int32_t> palette_index;
    // Equal colours share one palette entry, and each vertex gets an index into the palette. The
    // final quads are later painted from these entries.
    const std::int32_t palette_count = EXPORT::weld_by_text_key(polygons.C, palette, palette_index);

    const std::size_t nf = static_cast<std::size_t>(n);
    const auto per_face = [&](const std::vector<std::int32_t>& list, bool numbered) {
        // An attribute list is used only if it has one entry per polygon. Otherwise every face
        // gets 0, or its own number where numbering is asked for.
        if (list.size() == nf) return list;
        std::vector<std::int32_t> out(nf, 0);
        if (numbered) {
            for (std::size_t f = 0; f < nf; ++f) out[f] = static_cast<std::int32_t>(f);
        }
        return out;
    };
    const std::vector<std::int32_t> face_o = per_face(polygons.O, false);
    const std::vector<std::int32_t> face_g = per_face(polygons.G, false);
    const std::vector<std::int32_t> face_k = per_face(polygons.K, false);
    const std::vector<std::int32_t> face_f = per_face(polygons.F, true);

    // Source face of each triangle.
    const std::size_t nt = static_cast<std::size_t>(t);
    std::vector<std::int32_t> source = triangles.triangle_faces;
    // Without one recorded face per triangle, the sources are rebuilt from the polygon sizes: a
    // face of n corners stands for n - 2 triangles. Sizes 4 and 3 give 0 0 1.
    if (source.size() != nt) {
        source.clear();
        const MSH prefixed = count_prefixed_copy(polygons);
        for (std::size_t f = 0; f < nf && 1 + f < prefixed.I.size(); ++f) {
            const std::int32_t size = prefixed.I[1 + f];
            for (std::int32_t k = 2; k < size; ++k) source.push_back(static_cast<std::int32_t>(f));
        }
        // The list is cut or padded with face 0 to one entry per triangle, which the lookups below
        // rely on.
        source.resize(nt, 0);
    }
    const auto per_triangle = [&](const std::vector<std::int32_t>& list) {
        std::vector<std::int32_t> out(nt, 0);
        for (std::size_t i = 0; i < nt; ++i) {
            const std::int32_t s = source[i];
            // A source outside the attribute list leaves the triangle's value at 0.
            if (s >= 0 && static_cast<std::size_t>(s) < list.size()) out[i] = list[static_cast<std::size_t>(s)];
        }
        return out;
    };
    std::vector<std::int32_t> prefixed_triangles;
    prefixed_triangles.reserve(1 + nt + triangles.I.size());
    prefixed_triangles.push_back(static_cast<std::int32_t>(nt));
    prefixed_triangles.insert(prefixed_triangles.end(), nt, 3);
    prefixed_triangles.insert(prefixed_triangles.end(), triangles.I.begin(),
                              triangles.I.begin() + static_cast<std::ptrdiff_t>(3 * nt));

    // The triangle indices are used here with the polygon mesh's positions and colours, so both
    // meshes have to number their vertices alike.
    MeshData m(polygons.V, prefixed_triangles, 0, d);
    m.colours = polygons.C;
    m.normals = triangles.N;
    m.O = per_triangle(face_o);
    m.G = per_triangle(face_g);
    m.F = per_triangle(face_f);
    m.K = per_triangle(face_k);
    m.source_face.resize(nt);
    // Each triangle is its own source face, since the colour lookup after subdivision goes by
    // triangle number. The polygon it came from is kept separately in source_polygon.
    for (std::size_t i = 0; i < nt; ++i) m.source_face[i] = static_cast<std::int32_t>(i);
    m.source_polygon = source;
    m.palette_size = static_cast<std::uint32_t>(palette_count);
    m.palette = palette;
    m.colour_index = palette_index;
    subdivide_into_pair(m, 3, steps, TEXT::tsds_failure, polygons, triangles);
}

enum class Row { RTJ, MMV, SSV, NXYZ, COLOUR, OSDS, QSDS, TSDS, OQ, NONE };

// The rows in matching order: the first word the directive starts with wins,
// so "#RGBA..." is a colour row and "#OSDS" is never taken for "#OQ".
struct RowWord {
    std::string_view word;
    Row row;
};
// A word that begins with another row's word has to stand before it, unless both lead to the same
// row as the colour words do.
constexpr std::array<RowWord, 12> kRows = {{
    {TEXT::post_rtj, Row::RTJ},
    {TEXT::post_mmv, Row::MMV},
    {TEXT::post_ssv, Row::SSV},
    {TEXT::post_nxyz, Row::NXYZ},
    {TEXT::post_rgb, Row::COLOUR},
    {TEXT::post_rgba, Row::COLOUR},
    {TEXT::post_hsb, Row::COLOUR},
    {TEXT::post_hsba, Row::COLOUR},
    {TEXT::post_osds, Row::OSDS},
    {TEXT::post_qsds, Row::QSDS},
    {TEXT::post_tsds, Row::TSDS},
    {TEXT::post_oq, Row::OQ},
}};

Row row_of(const std::string& directive) {
    // Matching ignores case, and comparing only the start lets a count follow the word.
    const std::string upper = UTIL::to_upper(directive);
    for (const RowWord& row : kRows) {
        if (upper.starts_with(row.word)) return row.row;
    }
    return Row::NONE;
}

}  // namespace

// Collects the digits and plus signs behind the five-character word and reads one number from
// them: "#OSDS(2)" gives 2, and a directive without digits gives 0. On false the count is left
// unchanged.
bool read_subdivision_count(const std::string& directive, std::int32_t& count) {
    constexpr std::size_t word_length = 5;
    std::string gathered;
    for (std::size_t i = word_length; i < directive.size(); ++i) {
        const char c = directive[i];
        if ((c >= '0' && c <= '9') || c == '+') gathered.push_back(c);
    }
    std::size_t at = 0;
    if (at < gathered.size() && gathered[at] == '+') ++at;  // a sign in front of the digits
    std::int64_t value = 0;
    for (; at < gathered.size() && gathered[at] >= '0' && gathered[at] <= '9'; ++at) {
        value = value * 10 + (gathered[at] - '0');
        // Checking after each digit keeps the 64-bit value from overflowing, however many digits
        // follow.
        if (value > INT32_MAX) return false;
    }
    count = static_cast<std::int32_t>(value);
    return true;
}

bool is_split_corner_form(const MSH& mesh) {
    const std::int64_t vertices = MSH::vertex_count(mesh);
    const std::int64_t size = static_cast<std::int64_t>(mesh.I.size());
    if (mesh.T == 3 || mesh.T == 4) return vertices == size;
    if (mesh.T != 0 || mesh.I.empty()) return false;
    // A count-prefixed list holds the count, one size per face and the corners. A cube of six
    // quads has 1 + 6 + 24 = 31 entries, so 24 vertices pass (24 + 6 + 1) and 8 shared ones do
    // not.
    return vertices + static_cast<std::int64_t>(mesh.I[0]) + 1 == size;
}

bool subdivision_within_budget(std::int64_t faces, std::int64_t steps, bool from_triangles) {
    if (faces < 0 || steps < 0) return false;
    std::int64_t after = faces;
    for (std::int64_t k = 0; k < steps; ++k) {
        // A step makes one quad per corner: a triangle gives three, and every later face is a quad
        // and gives four. Ten triangles become 30 and then 120 faces, ten quads 40 and then 160.
        after *= (k == 0 && from_triangles) ? 3 : 4;
        // A closed quad mesh has about as many vertices as faces.
        if (!PRIM::within_budget(after, 4 * after)) return false;
    }
    // With zero steps the loop does not run, so this is the check of the starting count.
    return PRIM::within_budget(after, 4 * after);
}

void apply_post_directives(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles) {
    for (const std::string& directive : directives) {
        const Row row = row_of(directive);
        // Colour directives and unknown words are skipped before a profiling step is opened, so
        // they leave no step behind.
        if (row == Row::NONE || row == Row::COLOUR) continue;
        PROFILE::begin_step(directive);
        switch (row) {
            case Row::RTJ:
                POST::resolve_t_junctions(polygons, triangles);
                break;
            case Row::MMV:
                POST::merge_vertices(polygons, triangles, true);
                break;
            case Row::SSV:
                POST::transfer_attributes(polygons, triangles);
                break;
            case Row::NXYZ:
                normals_row(polygons, triangles);
                break;
            case Row::OSDS:
                quad_rebuild_row(directive, true, polygons, triangles);
                break;
            case Row::QSDS:
                qsds_row(directive, polygons, triangles);
                break;
            case Row::TSDS:
                tsds_row(directive, polygons, triangles);
                break;
            case Row::OQ:
                quad_rebuild_row(directive, false, polygons, triangles);
                break;
            // Both are filtered out above; naming them gives every Row value a case in the switch.
            case Row::COLOUR:
            case Row::NONE:
                break;
        }
        // A refused row returns from its own function, so this line still closes the step opened
        // for it.
        PROFILE::end_step();
    }
}

}  // namespace DRIVER
