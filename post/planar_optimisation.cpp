#include "post/planar_optimisation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "core/msh_faces.h"
#include "csg/placement.h"
#include "post/manifold_rectify.h"
#include "post/on_edge.h"
#include "post/optimise_planar_set.h"
#include "post/planar_triangulation.h"
#include "post/split_by_tag.h"

namespace {

// One attempt at a planar set of f faces: merge (two faces or more),
// triangulate, drop collinear triangles, and re-triangulate with split edges
// when no triangle came out.
MSH attempt_planar_set(const MSH& planar_set, std::int32_t faces) {
    MSH work = MSH::copy(planar_set);
    if (faces >= 2) work = OPTIMISE_PLANAR_SET(work);
    if (!work.V.empty()) work.triangles = POST::triangulate_planar_sets(work);
    work.triangles = POST::resolve_planar_t_junctions(work.V, std::move(work.triangles));
    if (!work.V.empty() && work.triangles.empty()) work = POST::retriangulate_groups(work);
    return work;
}

bool accepted(const MSH& work) { return !work.V.empty() && !work.triangles.empty(); }

// The set's pieces as the engine cut them, each triangulated on its own, so the
// triangles cover exactly what the pieces cover (overlapping or opposite pieces
// included, which a tessellation of the whole set would cancel or drop).
MSH unmerged_pieces(const MSH& planar_set) {
    MSH work = MSH::copy(planar_set);
    if (work.V.empty() || work.T != 0 || work.I.empty()) return work;
    MSH piece = MSH::init(work.V, {}, 0, 3);
    std::vector<std::int32_t> triangles;
    const std::vector<std::int32_t>& I = work.I;
    const auto faces = static_cast<std::size_t>(std::max(0, I[0]));
    std::size_t at = 1 + faces;
    for (std::size_t f = 0; f < faces && 1 + f < I.size(); ++f) {
        const auto s = static_cast<std::size_t>(std::max(0, I[1 + f]));
        if (at + s > I.size()) break;
        piece.I.assign({1, static_cast<std::int32_t>(s)});
        piece.I.insert(piece.I.end(), I.begin() + static_cast<std::ptrdiff_t>(at),
                       I.begin() + static_cast<std::ptrdiff_t>(at + s));
        const std::vector<std::int32_t> part = POST::triangulate_planar_sets(piece);
        triangles.insert(triangles.end(), part.begin(), part.end());
        at += s;
    }
    work.triangles = POST::resolve_planar_t_junctions(work.V, std::move(triangles));
    return work;
}

using Vector = std::array<double, 3>;

void add_edge_moment(Vector& sum, const std::vector<double>& V, std::int32_t a, std::int32_t b) {
    const Vector p = POST::vertex_point(V, a);
    const Vector q = POST::vertex_point(V, b);
    sum[0] += p[1] * q[2] - p[2] * q[1];
    sum[1] += p[2] * q[0] - p[0] * q[2];
    sum[2] += p[0] * q[1] - p[1] * q[0];
}

bool valid_corner(const std::vector<double>& V, std::int32_t v) {
    return v >= 0 && 3 * static_cast<std::size_t>(v) + 2 < V.size();
}

// Twice the vector area of the set's faces (the sum of p x q over their
// edges), and the sum of their edge lengths.
Vector faces_area(const MSH& set, double& perimeter) {
    Vector sum{0, 0, 0};
    perimeter = 0;
    const std::vector<std::int32_t>& I = set.I;
    if (set.T != 0 || I.empty()) return sum;
    const auto faces = static_cast<std::size_t>(std::max(0, I[0]));
    std::size_t at = 1 + faces;
    for (std::size_t f = 0; f < faces && 1 + f < I.size(); ++f) {
        const auto s = static_cast<std::size_t>(std::max(0, I[1 + f]));
        if (at + s > I.size()) break;
        for (std::size_t k = 0; k < s; ++k) {
            const std::int32_t a = I[at + k], b = I[at + (k + 1) % s];
            if (!valid_corner(set.V, a) || !valid_corner(set.V, b)) continue;
            add_edge_moment(sum, set.V, a, b);
            const Vector p = POST::vertex_point(set.V, a), q = POST::vertex_point(set.V, b);
            perimeter += std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
        }
        at += s;
    }
    return sum;
}

// Twice the vector area of a triangle list.
Vector triangles_area(const std::vector<double>& V, const std::vector<std::int32_t>& triangles) {
    Vector sum{0, 0, 0};
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t a = triangles[t + k], b = triangles[t + (k + 1) % 3];
            if (valid_corner(V, a) && valid_corner(V, b)) add_edge_moment(sum, V, a, b);
        }
    }
    return sum;
}

// True when the triangles of a merged set cover, with sign, what its pieces
// cover: their vector areas differ by no more than a strip `strip` plane
// tolerances wide along the pieces' edges (one: what dropping vertices within
// the tolerance of a straight outline may change), plus rounding.
bool covers_the_pieces(const MSH& planar_set, const MSH& merged, double strip = 1.0) {
    double perimeter = 0;
    const Vector pieces = faces_area(planar_set, perimeter);
    const Vector triangles = triangles_area(merged.V, merged.triangles);
    const double difference =
        std::hypot(pieces[0] - triangles[0], pieces[1] - triangles[1], pieces[2] - triangles[2]) / 2;
    const double size = std::hypot(pieces[0], pieces[1], pieces[2]) / 2;
    return difference <= strip * perimeter * POST::FLAT_HEIGHT_LIMIT * CSG::tolerance_scale + 1e-12 * size;
}

// Whether every face of a count-prefixed set is a needle: all its corners
// within the merge's reach of a side (scaled) of the line through its two
// farthest corners.
bool only_needles(const MSH& set) {
    const std::vector<std::int32_t>& I = set.I;
    if (set.T != 0 || I.empty() || I[0] < 1) return false;
    const auto faces = static_cast<std::size_t>(I[0]);
    const long double reach = POST::PLANAR_SET_EDGE_REACH * CSG::tolerance_scale;
    std::size_t at = 1 + faces;
    for (std::size_t f = 0; f < faces; ++f) {
        if (1 + f >= I.size()) return false;
        const auto n = static_cast<std::size_t>(std::max(0, I[1 + f]));
        if (n < 3 || at + n > I.size()) return false;
        for (std::size_t k = 0; k < n; ++k) {
            if (!valid_corner(set.V, I[at + k])) return false;
        }
        double farthest = 0;
        Vector A{}, B{};
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const Vector P = POST::vertex_point(set.V, I[at + i]), Q = POST::vertex_point(set.V, I[at + j]);
                const double d = std::hypot(Q[0] - P[0], Q[1] - P[1], Q[2] - P[2]);
                if (d > farthest) {
                    farthest = d;
                    A = P;
                    B = Q;
                }
            }
        }
        if (!(farthest > 0)) return false;
        for (std::size_t k = 0; k < n; ++k) {
            if (!(POST::distance_from_line(A, B, POST::vertex_point(set.V, I[at + k])) <= reach)) return false;
        }
        at += n;
    }
    return true;
}

// One planar set optimised: merged, triangulated and, where that fails,
// tried again or replaced by its unmerged pieces.
MSH optimised_set(MSH planar_set) {
    const std::int32_t faces = planar_set.I.empty() ? 0 : planar_set.I[0];
    planar_set_retry = false;
    planar_set_rectify_failed = false;
    // A single face is not merged: its first attempt only reads it, so the
    // set takes its triangles itself when they come out, without the copy
    // the general path works on. Otherwise the general path runs from the
    // start and gives what it always gives.
    if (faces < 2 && !planar_set.V.empty()) {
        std::vector<std::int32_t> triangles =
            POST::resolve_planar_t_junctions(planar_set.V, POST::triangulate_planar_sets(planar_set));
        if (!triangles.empty() && !planar_set_rectify_failed) {
            planar_set.triangles = std::move(triangles);
            MSH::fill_triangle_sources(planar_set, 0);
            return planar_set;
        }
        planar_set_retry = false;
        planar_set_rectify_failed = false;
    }
    // A set of needles only (a sliver cut into pieces no wider than the
    // reach at which the merge takes a corner for a point on a side) covers
    // nothing the merge could outline: it would take each needle's corners
    // for points on the sides of its neighbours, and of its own, fold the
    // needles shut and trace an outline without corners its neighbouring
    // sets keep. Its pieces are kept as they were cut, each triangulated on
    // its own.
    if (faces >= 2 && only_needles(planar_set)) {
        MSH pieces = unmerged_pieces(planar_set);
        if (accepted(pieces)) {
            MSH::fill_triangle_sources(pieces, 0);
            return pieces;
        }
    }
    MSH work = attempt_planar_set(planar_set, faces);
    if (!accepted(work)) {
        planar_set_retry = true;
        work = attempt_planar_set(planar_set, faces);
    }
    // A merge whose rectification failed would hand on polygons that do
    // not cover the set: its unmerged pieces, triangulated, are kept instead.
    // So would a merge that needed repair and whose triangles no longer
    // cover what the pieces cover (a face dropped as folded), a merge that
    // leaves outlines from which no triangle comes (the set would be dropped
    // whole, leaving its neighbours open), and a first merge whose triangles
    // miss what the pieces cover by more than a strip of a hundred plane
    // tolerances along their edges (an outline touching itself at two
    // corners, around a hole cut to the set's edge, triangulated as if the
    // hole were covered), and a merge whose boundary could not be traced
    // into loops (slivers between the pieces can leave a corner on an odd
    // number of boundary edges; the set would be dropped whole). A set
    // without boundary (every edge used an even number of times) still
    // contributes nothing.
    constexpr double first_merge_strip = 100.0;
    const bool outlines_without_triangles = !work.V.empty() && work.triangles.empty();
    // The boundary edges of the last merge stay in its work lists: a merge
    // that found some but traced no loop from them lost the set.
    const bool lost_the_set = faces >= 2 && work.V.empty() && planar_work_lists.boundary_first.count > 0;
    if (planar_set_rectify_failed || outlines_without_triangles || lost_the_set ||
        (accepted(work) && !covers_the_pieces(planar_set, work, planar_set_retry ? 1.0 : first_merge_strip))) {
        MSH pieces = unmerged_pieces(planar_set);
        if (accepted(pieces)) work = std::move(pieces);
    }
    MSH::fill_triangle_sources(work, 0);
    return work;
}

// Optimised sets of a group in set order. Every `joined_sets` sets are joined
// into one mesh as they come, so that a group of many small sets is not held
// as that many meshes until its merge.
struct GroupParts {
    std::vector<MSH> parts;  // joined runs and sets, in set order
    std::size_t loose = 0;   // sets at the end of `parts` not joined yet
};

constexpr std::size_t joined_sets = 1024;

// Whether joining parts[first ...] first and merging the group then gives the
// group's merge of the sets themselves, byte for byte: every set has
// vertices, the same dimension and topology, well-formed faces, a face number
// per face (the merge numbers the faces of a set without them from 0) and no
// normals (it computes missing ones per mesh).
bool joinable(const std::vector<MSH>& parts, std::size_t first) {
    const MSH& head = parts[first];
    for (std::size_t i = first; i < parts.size(); ++i) {
        const MSH& set = parts[i];
        if (set.V.empty() || set.D != head.D || set.T != head.T || set.T < 0 || !set.N.empty()) return false;
        const std::int64_t faces =
            MSH_FACES::for_each_face(set.I, set.T, [](std::int64_t, const std::int32_t*, std::int32_t) {});
        if (set.T == 0 && (set.I.empty() || faces != set.I[0])) return false;
        if (static_cast<std::int64_t>(set.F.size()) != faces) return false;
    }
    return true;
}

// Optimised planar sets as they come, grouped by group number (groups in
// order of first occurrence); finish() merges and welds each group.
class GroupCollector {
public:
    void place(MSH planar_set) {
        // A set that lost all its faces has no group number and contributes nothing.
        if (planar_set.G.empty()) return;
        const auto [entry, inserted] = group_of_number_.try_emplace(planar_set.G.front(), groups_.size());
        if (inserted) groups_.emplace_back();
        GroupParts& group = groups_[entry->second];
        group.parts.push_back(std::move(planar_set));
        if (++group.loose < joined_sets) return;
        const std::size_t first = group.parts.size() - group.loose;
        group.loose = 0;
        if (!joinable(group.parts, first)) return;
        std::vector<MSH*> members;
        members.reserve(joined_sets);
        for (std::size_t i = first; i < group.parts.size(); ++i) members.push_back(&group.parts[i]);
        MSH joined = MSH::merge(members);
        group.parts.resize(first);
        group.parts.push_back(std::move(joined));
    }

    void finish(std::vector<MSH>& groups_out) {
        for (GroupParts& group : groups_) {
            MSH merged = MSH::merge_vector(group.parts);
            // The merged group holds the parts' data: their storage goes now.
            group.parts = std::vector<MSH>();
            if (!POST::weld_group_vertices_in_place(merged)) merged = MSH{};
            groups_out.push_back(std::move(merged));
        }
        groups_.clear();
    }

private:
    std::vector<GroupParts> groups_;
    std::unordered_map<std::int32_t, std::size_t> group_of_number_;
};

// The planar sets of one operand part, optimised one at a time, grouped by
// group number (groups in order of first occurrence), each group merged and
// welded.
void optimise_operand(const MSH& operand, std::vector<MSH>& groups_out) {
    GroupCollector groups;
    // The sets are cut from the operand one at a time, each replaced by its
    // optimised form before the next is cut.
    const POST::TagRuns runs = POST::tag_runs(operand, operand.F);
    if (runs.first.empty()) {
        for (MSH& planar_set : POST::split_by_tag(operand, operand.F))
            groups.place(optimised_set(std::move(planar_set)));
    } else {
        for (std::size_t r = 0; r < runs.first.size(); ++r)
            groups.place(optimised_set(POST::build_tag_part(operand, runs.first[r], runs.count[r], runs.offsets)));
    }
    groups.finish(groups_out);
}

// optimise_operand for the operand part that build_tag_part(mesh, first,
// count, offsets) would give, without building it: the planar sets are cut
// from the mesh itself. A part's sets are those of its planar-set runs, which
// are the mesh's runs within the part; the part numbers its vertices anew, but
// a set takes the positions and colours of its corners either way (the part
// has colours exactly when the mesh has them, and is a count-prefixed 3-D
// mesh as the mesh is where it has runs). A part of one planar-set number, of
// one face or without corners is built and optimised as it is.
void optimise_operand_of(const MSH& mesh, std::int32_t first, std::int32_t count,
                         const std::vector<std::int32_t>& offsets, std::vector<MSH>& groups_out) {
    const auto number = [&](std::int32_t face) {
        return static_cast<std::size_t>(face) < mesh.F.size() ? mesh.F[static_cast<std::size_t>(face)] : 0;
    };
    bool several = false;
    bool cornered = false;  // the part has vertices
    for (std::int32_t f = first; f < first + count; ++f) {
        several = several || number(f) != number(first);
        cornered = cornered || mesh.I[static_cast<std::size_t>(f) + 1] > 0;
    }
    if (count < 2 || !several || !cornered) {
        optimise_operand(POST::build_tag_part(mesh, first, count, offsets), groups_out);
        return;
    }
    GroupCollector groups;
    std::int32_t start = first;
    for (std::int32_t f = first + 1; f <= first + count; ++f) {
        if (f == first + count || number(f) != number(start)) {
            groups.place(optimised_set(POST::build_tag_part(mesh, start, f - start, offsets)));
            start = f;
        }
    }
    groups.finish(groups_out);
}

}  // namespace

namespace POST {

std::vector<MSH> optimise_planar_sets(const MSH& mesh) {
    // Far from the origin the sets are merged, triangulated and welded
    // relative to the mesh's centre and moved back afterwards.
    // A mesh that keeps its coordinates from before translations moved it
    // far away is optimised on those, as near the origin.
    CSG::PlacementShift shift = CSG::placement_shift({&mesh});
    CSG::PlacementShift magnitude = shift;
    MSH near;
    std::vector<MSH> kept;
    if (shift.active && CSG::near_frame({&mesh}, kept, shift, magnitude)) {
        near = std::move(kept.front());
    } else if (shift.active) {
        near = MSH::copy(mesh);
        CSG::apply_shift(near, shift, -1.0);
    }
    const MSH& source = shift.active ? near : mesh;
    const CSG::ScaledTolerances scaled(magnitude);
    std::vector<MSH> groups;
    // The operand parts are split_by_tag's by operand number; where it cuts
    // runs, each is optimised from the source without a copy of its own.
    const TagRuns operand_runs = tag_runs(source, source.O);
    if (operand_runs.first.empty()) {
        std::vector<MSH> operands = split_by_tag(source, source.O);
        near = MSH{};
        // Each operand part's storage goes once its groups are made.
        for (MSH& operand : operands) {
            optimise_operand(operand, groups);
            operand = MSH{};
        }
    } else {
        for (std::size_t r = 0; r < operand_runs.first.size(); ++r) {
            optimise_operand_of(source, operand_runs.first[r], operand_runs.count[r], operand_runs.offsets, groups);
        }
        near = MSH{};
    }

    MSH polygons = MSH::merge_vector(groups);
    groups = std::vector<MSH>();
    // The triangle mesh is the polygon mesh with the cached triangles as its
    // faces: the two index lists are set aside while the rest is copied.
    std::vector<std::int32_t> triangle_list = std::exchange(polygons.triangles, {});
    std::vector<std::int32_t> polygon_list = std::exchange(polygons.I, {});
    MSH triangles = MSH::duplicate(polygons);
    polygons.I = std::move(polygon_list);
    triangles.I = std::move(triangle_list);
    triangles.T = 3;
    polygons.triangle_faces.clear();

    // Worked on coordinates kept from before translations, the pair keeps them.
    if (shift.near) {
        for (MSH* part : {&polygons, &triangles}) {
            part->near_V = part->V;
            part->near_offset = shift.offset;
        }
    }
    CSG::apply_shift(polygons, shift, 1.0);
    CSG::apply_shift(triangles, shift, 1.0);

    std::vector<MSH> pair;
    pair.push_back(std::move(polygons));
    pair.push_back(std::move(triangles));
    return pair;
}

MSH retriangulate_groups(const MSH& planar_set) {
    MSH rebuilt = MSH::duplicate(planar_set);
    rebuilt.I = insert_vertices_on_edges(rebuilt);
    if (!rebuilt.V.empty()) rebuilt.triangles = triangulate_planar_sets(rebuilt);
    if (rebuilt.triangles.empty()) return MSH::copy(planar_set);
    return rebuilt;
}

}  // namespace POST
