// Cutting a mesh down to the faces whose vertices all pass coordinate
// thresholds: the vertex mask, and the stand-alone sub-mesh it selects.
#include <cmath>

#include "core/msh.h"
#include "core/msh_faces.h"

namespace {

// The face count of an index list: |I| / T for triangles and quads, I[0] for
// polygons, none for any other topology.
std::int64_t faces_of(const MSH& mesh) {
    // Integer division leaves out an incomplete trailing face: 10 indices with T = 3 count as 3
    // faces.
    if (mesh.T == 3 || mesh.T == 4) return static_cast<std::int64_t>(mesh.I.size() / static_cast<std::size_t>(mesh.T));
    // An empty list or a negative count yields 0, so I[0] is read only when it exists.
    if (mesh.T == 0) return mesh.I.empty() || mesh.I[0] < 0 ? 0 : mesh.I[0];
    return 0;
}

// Calls fn(face, corners, size) for every face of a triangle, quad or polygon list.
template <typename Fn>
void each_face(const MSH& mesh, Fn&& fn) {
    if (mesh.T == 3 || mesh.T == 4 || mesh.T == 0) MSH_FACES::for_each_face(mesh.I, mesh.T, fn);
}

// A negative direction makes the threshold an upper limit; zero or a positive one makes it a lower
// limit. Any non-zero inclusive admits equality: c = 2 against threshold 2 passes with inclusive 1
// and fails with 0, in both directions.
bool passes(double c, double threshold, std::int32_t inclusive, std::int32_t direction) {
    // A vertex with NaN on a tested axis is therefore never selected, whichever way the test
    // points.
    if (std::isnan(c)) return false;
    if (direction < 0) return inclusive != 0 ? c <= threshold : c < threshold;
    return inclusive != 0 ? c >= threshold : c > threshold;
}

// One threshold on one coordinate, axis 0 to 2. Inclusive and direction are not stored here
// because all tests of a call share them.
struct AxisTest {
    std::int32_t axis;
    double value;
};

// Builds the mask by joining the tests with "and", then leaves the cutting to
// subset_by_vertex_mask. An empty test list would select every vertex; the callers below pass one
// to three tests.
MSH select(const MSH& mesh, const std::vector<AxisTest>& tests, std::int32_t inclusive, std::int32_t direction) {
    if (mesh.V.empty() || mesh.D != 3) return MSH::init({}, {}, -1, -1);
    const std::size_t n = mesh.V.size() / 3;
    std::vector<bool> mask(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        bool all = true;
        for (const AxisTest& t : tests) {
            // The axis range is tested first, so a bad axis never reaches the index into V. It
            // fails for every vertex and thus selects nothing.
            if (t.axis < 0 || t.axis > 2 ||
                !passes(mesh.V[3 * i + static_cast<std::size_t>(t.axis)], t.value, inclusive, direction)) {
                all = false;
                break;
            }
        }
        mask[i] = all;
    }
    return MSH::subset_by_vertex_mask(mesh, mask);
}

}  // namespace

MSH MSH::select_by_threshold(const MSH& mesh, std::int32_t axis, std::int32_t inclusive, std::int32_t direction,
                             double value) {
    return select(mesh, {{axis, value}}, inclusive, direction);
}

MSH MSH::select_by_threshold_2(const MSH& mesh, std::int32_t axis1, std::int32_t axis2, std::int32_t inclusive,
                               std::int32_t direction, double value1, double value2) {
    return select(mesh, {{axis1, value1}, {axis2, value2}}, inclusive, direction);
}

// Here direction comes last, after the values, while the one- and two-axis forms take it before
// them. Integers and doubles convert implicitly, so arguments in the wrong order can still
// compile.
MSH MSH::select_by_threshold_3(const MSH& mesh, std::int32_t axis1, std::int32_t axis2, std::int32_t axis3,
                               std::int32_t inclusive, double value1, double value2, double value3,
                               std::int32_t direction) {
    return select(mesh, {{axis1, value1}, {axis2, value2}, {axis3, value3}}, inclusive, direction);
}

// Works in three stages: renumber the selected vertices, collect the faces that survive, then copy
// the per-vertex and per-face lists by the same two selections. T is passed on unchanged, so quads
// stay quads and polygons stay polygons.
MSH MSH::subset_by_vertex_mask(const MSH& mesh, const std::vector<bool>& mask) {
    if (mesh.V.empty() || mesh.D != 3) return MSH::init({}, {}, -1, -1);
    const std::size_t n = mesh.V.size() / 3;
    // Also guards the index: a negative corner, or one beyond the vertices or the mask, counts as
    // unselected. A mask shorter than the vertex list is thus allowed.
    auto selected = [&](std::int32_t v) {
        return v >= 0 && static_cast<std::size_t>(v) < n && static_cast<std::size_t>(v) < mask.size() &&
               mask[static_cast<std::size_t>(v)];
    };

    // Renumbering of the selected vertices, in their old order.
    std::vector<std::int32_t> renumber(n, -1);
    std::vector<double> V;
    std::int32_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!selected(static_cast<std::int32_t>(i))) continue;
        // Mask {1, 0, 1, 1} gives renumber {0, -1, 1, 2}; the -1 later tells carry_vertex to skip
        // that vertex.
        renumber[i] = next++;
        V.insert(V.end(), mesh.V.begin() + static_cast<std::ptrdiff_t>(3 * i),
                 mesh.V.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    }

    // Kept faces: every corner selected (a face without corners is kept).
    const std::int64_t face_total = faces_of(mesh);
    std::vector<std::int64_t> kept;
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    // All corners are checked before anything is stored, so kept, sizes and corners stay in step.
    // A face with one unselected corner is dropped whole, not clipped.
    each_face(mesh, [&](std::int64_t f, const std::int32_t* c, std::int32_t size) {
        for (std::int32_t k = 0; k < size; ++k) {
            if (!selected(c[k])) return;
        }
        kept.push_back(f);
        sizes.push_back(size);
        for (std::int32_t k = 0; k < size; ++k) corners.push_back(renumber[static_cast<std::size_t>(c[k])]);
    });

    std::vector<std::int32_t> I;
    // Polygon lists hold the count, then all sizes, then all corners: a kept triangle and quad
    // become 2, 3, 4 and seven corners. Triangle and quad lists have no such prefix.
    if (mesh.T == 0) {
        I.reserve(1 + sizes.size() + corners.size());
        I.push_back(static_cast<std::int32_t>(kept.size()));
        I.insert(I.end(), sizes.begin(), sizes.end());
    }
    I.insert(I.end(), corners.begin(), corners.end());
    MSH result = MSH::init(std::move(V), std::move(I), mesh.T, 3);

    // Per-vertex colours and normals of the selected vertices.
    auto carry_vertex = [&](const std::vector<double>& from, std::vector<double>& to, std::size_t per) {
        // A list too short for all vertices is not carried at all, which leaves the result's list
        // empty instead of partly filled.
        if (from.empty() || from.size() < per * n) return;
        for (std::size_t i = 0; i < n; ++i) {
            if (renumber[i] < 0) continue;
            to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(per * i),
                      from.begin() + static_cast<std::ptrdiff_t>(per * i + per));
        }
    };
    carry_vertex(mesh.C, result.C, 4);
    carry_vertex(mesh.N, result.N, 3);

    // Per-face lists of the kept faces.
    auto carry_face = [&](const std::vector<std::int32_t>& from, std::vector<std::int32_t>& to) {
        // The same rule per face: a list shorter than the face count is left out. Entries are
        // picked by old face number, in the order of kept, so they line up with the new faces.
        if (from.empty() || static_cast<std::int64_t>(from.size()) < face_total) return;
        to.reserve(kept.size());
        for (std::int64_t f : kept) to.push_back(from[static_cast<std::size_t>(f)]);
    };
    carry_face(mesh.O, result.O);
    carry_face(mesh.G, result.G);
    carry_face(mesh.K, result.K);
    carry_face(mesh.F, result.F);
    return MSH::copy(result);
}
