// Triangulation of the polygons of one planar set through the tessellator,
// with the optional mapping of vertices made at edge crossings back onto input
// vertices at the same position.
#include "post/tessellator/tessellate.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellator.h"

namespace {

// Absolute tolerance for each axis in the units of the input coordinates. It does not scale with
// the size of the model.
constexpr double kSamePosition = 1e-11;

// The polygon list is well formed: a count, that many non-negative sizes, and
// as many corners, each naming a vertex with finite coordinates.
bool valid_polygon_list(const std::vector<double>& positions, const std::vector<std::int32_t>& polygons) {
    if (polygons.empty()) return false;
    // The list {2, 3, 4, ...} announces two polygons of 3 and 4 corners and so needs at least 1 +
    // 2 + 7 = 10 entries. Entries beyond that are accepted and ignored. The sums are 64-bit, so
    // large 32-bit sizes cannot overflow them.
    const std::int64_t count = polygons[0];
    const std::int64_t length = static_cast<std::int64_t>(polygons.size());
    if (count < 0 || 1 + count > length) return false;
    std::int64_t corners = 0;
    for (std::int64_t k = 1; k <= count; ++k) {
        if (polygons[static_cast<std::size_t>(k)] < 0) return false;
        corners += polygons[static_cast<std::size_t>(k)];
    }
    if (1 + count + corners > length) return false;
    const std::int64_t vertex_count = static_cast<std::int64_t>(positions.size() / 3);
    for (std::int64_t k = 1 + count; k < 1 + count + corners; ++k) {
        const std::int32_t m = polygons[static_cast<std::size_t>(k)];
        if (m < 0 || m >= vertex_count) return false;
        for (int a = 0; a < 3; ++a) {
            // Only vertices named by a corner are tested. A non-finite vertex that no polygon uses
            // does not reject the list.
            if (!std::isfinite(positions[3 * static_cast<std::size_t>(m) + static_cast<std::size_t>(a)])) return false;
        }
    }
    return true;
}

bool same_position(const TessVertexData& a, double x, double y, double z) {
    return std::fabs(a.x - x) < kSamePosition && std::fabs(a.y - y) < kSamePosition &&
           std::fabs(a.z - z) < kSamePosition;
}

// Some triangle corner names a vertex without a source index.
bool refers_to_new_vertex(const std::vector<TessOutputVertex>& vertices, const std::vector<int>& elements) {
    // The indices are used unchecked, so the caller has to verify their range first.
    for (int k : elements) {
        if (vertices[static_cast<std::size_t>(k)].source_index < 0) return true;
    }
    return false;
}

// Gives vertices made at crossings the source index of a vertex at the same
// position: first of another output vertex (the last match wins), then of the
// nearest input vertex used by some polygon.
void map_new_vertices_by_position(std::vector<TessOutputVertex>& vertices, const std::vector<int>& elements,
                                  const std::vector<double>& positions, const std::vector<std::int32_t>& polygons) {
    for (std::size_t j = 0; j < vertices.size(); ++j) {
        if (vertices[j].source_index >= 0) continue;
        const TessVertexData& a = *vertices[j].data;
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            if (k == j || vertices[k].source_index < 0) continue;
            const TessVertexData& b = *vertices[k].data;
            // An index assigned here counts as a source for later j. A new vertex may therefore
            // take its index from another new vertex that was mapped before it.
            if (same_position(a, b.x, b.y, b.z)) vertices[j].source_index = vertices[k].source_index;
        }
    }
    // Unmapped vertices matter only if a triangle uses them, so the search through the input is
    // skipped when none does.
    if (!refers_to_new_vertex(vertices, elements)) return;

    const std::size_t vertex_count = positions.size() / 3;
    // Only zero or non-zero matters below. Unused vertices are left out because their coordinates
    // were never validated and they belong to no polygon.
    std::vector<std::int64_t> use_count(vertex_count, 0);
    const std::size_t count = static_cast<std::size_t>(polygons[0]);
    std::size_t corners = 0;
    for (std::size_t k = 1; k <= count; ++k) corners += static_cast<std::size_t>(polygons[k]);
    for (std::size_t k = 1 + count; k < 1 + count + corners; ++k) ++use_count[static_cast<std::size_t>(polygons[k])];

    for (TessOutputVertex& v : vertices) {
        if (v.source_index >= 0) continue;
        const TessVertexData& a = *v.data;
        double best_distance = std::numeric_limits<double>::infinity();
        std::int64_t best = -1;
        for (std::size_t i = 0; i < vertex_count; ++i) {
            if (use_count[i] == 0) continue;
            const double x = positions[3 * i];
            const double y = positions[3 * i + 1];
            const double z = positions[3 * i + 2];
            if (!same_position(a, x, y, z)) continue;
            const double dx = a.x - x;
            const double dy = a.y - y;
            const double dz = a.z - z;
            const double distance = dx * dx + dy * dy + dz * dz;
            // The strict comparison keeps the lowest index when two input vertices are equally
            // near.
            if (best < 0 || distance < best_distance) {
                best_distance = distance;
                best = static_cast<std::int64_t>(i);
            }
        }
        // Without a match the index stays negative, and the caller then discards the whole
        // triangulation if a triangle uses this vertex.
        if (best >= 0) v.source_index = static_cast<int>(best);
    }
}

}  // namespace

// Fills result with three input vertex indices per triangle, or leaves it empty on failure; a
// partial triangulation is not returned. result must not be the same vector as polygons, since it
// is cleared before polygons is read.
std::vector<std::int32_t>& POST::tessellate_polygons(std::vector<std::int32_t>& result,
                                                     const std::vector<double>& positions,
                                                     const std::vector<std::int32_t>& polygons, int map_new_vertices) {
    result.clear();
    if (!valid_polygon_list(positions, polygons)) return result;

    Tessellator tess;
    Tessellator::init(tess);
    // Points to a local object, so it has to be reset before the function returns.
    current_tessellator = &tess;

    const std::size_t count = static_cast<std::size_t>(polygons[0]);
    // Runs on through all polygons without a reset. With sizes 3 and 4 the first polygon reads
    // entries 3 to 5 and the second 6 to 9.
    std::size_t corner = 1 + count;
    std::vector<TessContourPoint> points;
    for (std::size_t p = 1; p <= count; ++p) {
        const std::size_t size = static_cast<std::size_t>(polygons[p]);
        points.clear();
        for (std::size_t k = 0; k < size; ++k, ++corner) {
            const std::int32_t m = polygons[corner];
            // Each corner gets its own record, even when polygons share a vertex. The input index
            // m travels with it and comes back as source_index.
            TessVertexData* data = TessVertexData::allocate();
            data->x = positions[3 * static_cast<std::size_t>(m)];
            data->y = positions[3 * static_cast<std::size_t>(m) + 1];
            data->z = positions[3 * static_cast<std::size_t>(m) + 2];
            points.push_back({data, m});
        }
        Tessellator::add_contour(tess, points, TESS_ORIENT_AS_GIVEN);
    }

    // Under the odd rule a contour nested inside another cuts a hole whichever way it runs. The
    // final 3 is the corner count per element, which the factor 3 below relies on.
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 3);
    // The copied entries still point to their vertex data, so the mapping has to finish before the
    // pools are released.
    std::vector<TessOutputVertex> vertices(tess.out_vertices.begin(),
                                           tess.out_vertices.begin() + tess.out_vertex_count);
    const std::ptrdiff_t element_count = 3 * static_cast<std::ptrdiff_t>(tess.out_element_count);
    std::vector<int> elements(tess.out_elements.begin(), tess.out_elements.begin() + element_count);

    bool usable = true;
    // Runs before refers_to_new_vertex, which indexes vertices without a check.
    for (int k : elements) usable = usable && k >= 0 && k < static_cast<int>(vertices.size());
    if (usable && refers_to_new_vertex(vertices, elements)) {
        // One new vertex used by a triangle is enough to reject everything. A four-corner polygon
        // shaped like a bow tie gets a vertex at its crossing, so its result is empty here; with
        // mapping it survives only if a used input vertex lies at that point.
        if (map_new_vertices == 0) {
            usable = false;
        } else {
            map_new_vertices_by_position(vertices, elements, positions, polygons);
            usable = !refers_to_new_vertex(vertices, elements);
        }
    }
    if (usable) {
        result.reserve(elements.size());
        for (int k : elements) result.push_back(vertices[static_cast<std::size_t>(k)].source_index);
    }

    current_tessellator = nullptr;
    // Reached for usable and rejected results alike. The early return above needs no release
    // because nothing was set up by then.
    tess_release_pools();
    TessPriorityQueue::release(tess.event_queue);
    return result;
}
