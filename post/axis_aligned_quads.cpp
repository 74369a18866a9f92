#include "post/axis_aligned_quads.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "post/face_layout.h"
#include "post/half_edge_mesh.h"
#include "post/subdivision_texts.h"
#include "core/util.h"

namespace {

constexpr double AXIS_ZERO = 1e-7;       // a normal or edge component counted as zero
constexpr double AXIS_UNIT = 0.9999999;  // a normal component counted as a unit

bool finite_values(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The mesh's faces read by layout; false for a malformed list.
bool mesh_layout(const MSH& mesh, POST::FaceLayout& layout) {
    if (mesh.I.empty()) {
        layout = POST::FaceLayout();
        return true;
    }
    if (mesh.D != 3) return false;
    return POST::read_face_layout(mesh.I, mesh.T, static_cast<std::int64_t>(mesh.V.size() / 3), layout);
}

// The mesh with a count-prefixed face list (T 0): a triangle or quad list
// gains its face count and sizes; anything else is copied as it is.
MSH count_prefixed(const MSH& mesh) {
    MSH out = MSH::copy(mesh);
    if ((mesh.T == 3 || mesh.T == 4) && !mesh.I.empty()) {
        const std::size_t n = mesh.I.size() / static_cast<std::size_t>(mesh.T);
        std::vector<std::int32_t> I;
        I.reserve(1 + n + mesh.I.size());
        I.push_back(static_cast<std::int32_t>(n));
        I.insert(I.end(), n, mesh.T);
        I.insert(I.end(), mesh.I.begin(),
                 mesh.I.begin() + static_cast<std::ptrdiff_t>(n * static_cast<std::size_t>(mesh.T)));
        out.I = std::move(I);
        out.T = 0;
    }
    return out;
}

// The value read back from the six-decimal text of v + 0.0.
double quantise(double v) {
    const std::string text = std::to_string(v + 0.0);
    double q = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), q);
    return q;
}

// Index of the list value nearest to v; a tie goes to the lower index.
std::int32_t nearest_index(const std::vector<double>& list, double v) {
    const auto it = std::lower_bound(list.begin(), list.end(), v);
    auto i = static_cast<std::size_t>(it - list.begin());
    if (i == list.size()) return static_cast<std::int32_t>(list.size() - 1);
    if (i > 0 && std::fabs(v - list[i - 1]) <= std::fabs(list[i] - v)) --i;
    return static_cast<std::int32_t>(i);
}

double snap(double c) { return c < -0.5 ? -1.0 : (c > 0.5 ? 1.0 : 0.0); }

// A grid cell: the grid indices of its lowest corner and the axis its plane
// is normal to. In index space every cell of a plane is a unit square, so this
// names the same cell as its four corner points, without forming point ids
// that could overflow.
struct CellKey {
    std::array<std::int32_t, 3> low;
    std::int32_t axis;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        std::uint64_t h = 1469598103934665603ULL;
        for (const std::int32_t v : {k.low[0], k.low[1], k.low[2], k.axis}) {
            h ^= static_cast<std::uint32_t>(v);
            h *= 1099511628211ULL;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

struct CellState {
    std::int32_t count = 0;
    bool kept = false;
};

// One face's grid: a plane (first axis a1, second axis a2, constant axis a0
// at index c0) and the index ranges it covers.
struct FaceGrid {
    std::size_t face = 0;
    std::array<std::size_t, 3> axes{};  // first, second, constant
    std::int32_t lo1 = 0, lo2 = 0, c0 = 0;
    std::int32_t P1 = 0, P2 = 0;     // points along the first and second axis
    std::array<double, 3> normal{};  // snapped normal of the first corner
    bool reversed = false;
    std::vector<std::int32_t> inside;  // inside cells, in cell order (j * (P1 - 1) + i)
};

}  // namespace

namespace POST {

bool normals_axis_aligned(const MSH& mesh) {
    FaceLayout layout;
    if (!mesh_layout(mesh, layout)) return false;
    for (std::size_t f = 0; f < layout.size.size(); ++f) {
        for (std::int32_t k = 0; k < layout.size[f]; ++k) {
            const auto v = static_cast<std::size_t>(mesh.I[static_cast<std::size_t>(layout.start[f] + k)]);
            if (3 * v + 2 >= mesh.N.size()) return false;
            std::int32_t zero = 0;
            std::int32_t unit = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const double n = mesh.N[3 * v + c];
                if (-AXIS_ZERO < n && n < AXIS_ZERO) ++zero;
                if (n < -AXIS_UNIT || n > AXIS_UNIT) ++unit;
            }
            if (zero != 2 || unit != 1) return false;
        }
    }
    return true;
}

bool edges_axis_aligned(const MSH& mesh) {
    FaceLayout layout;
    if (!mesh_layout(mesh, layout)) return false;
    for (std::size_t f = 0; f < layout.size.size(); ++f) {
        const std::int32_t s = layout.size[f];
        for (std::int32_t k = 0; k < s; ++k) {
            const auto a = static_cast<std::size_t>(mesh.I[static_cast<std::size_t>(layout.start[f] + k)]);
            const auto b = static_cast<std::size_t>(mesh.I[static_cast<std::size_t>(layout.start[f] + (k + 1) % s)]);
            double d[3];
            std::int32_t small = 0;
            std::int32_t large = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                d[c] = mesh.V[3 * b + c] - mesh.V[3 * a + c];
                if (-AXIS_ZERO < d[c] && d[c] < AXIS_ZERO) ++small;
                if (d[c] < -AXIS_ZERO || d[c] > AXIS_ZERO) ++large;
            }
            if (small == 2 && large == 1) continue;
            if (small == 1 && large == 2) {
                double m[2];
                std::size_t j = 0;
                for (std::size_t c = 0; c < 3; ++c) {
                    if (d[c] < -AXIS_ZERO || d[c] > AXIS_ZERO) m[j++] = std::fabs(d[c]);
                }
                if (std::fabs(m[0] - m[1]) < AXIS_ZERO) continue;
            }
            return false;
        }
    }
    return true;
}

MeshData rebuild_axis_aligned_quads(const MeshData& source) {
    if (source.face_size != 0) return MeshData();
    MeshData work;
    MeshData::assign(work, source);
    if (work.stride != 3 || !finite_values(work.positions)) return MeshData();
    const std::size_t n = work.positions.size() / 3;
    FaceLayout layout;
    if (!read_face_layout(work.faces, 0, static_cast<std::int64_t>(n), layout)) return MeshData();
    const std::size_t face_count = layout.size.size();

    // Quantise to six decimals, then collect the distinct values of each axis
    // by their text (negative zero and zero share "0.000000").
    for (double& v : work.positions) v = quantise(v);
    std::array<std::vector<double>, 3> values;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = work.positions[3 * i + axis];
            if (seen.insert(std::to_string(v + 0.0)).second) values[axis].push_back(v);
        }
        std::sort(values[axis].begin(), values[axis].end());
    }
    std::vector<std::array<std::int32_t, 3>> index(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            index[i][axis] = nearest_index(values[axis], work.positions[3 * i + axis]);
    }
    const bool has_normals = work.normals.size() == 3 * n;
    const bool has_colours = work.colours.size() == 4 * n;

    // Each face's grid and its inside cells.
    std::vector<FaceGrid> grids;
    std::unordered_map<CellKey, CellState, CellKeyHash> cells;
    std::int64_t total_points = 0;
    std::int64_t total_cells = 0;
    for (std::size_t f = 0; f < face_count; ++f) {
        const auto start = static_cast<std::size_t>(layout.start[f]);
        const auto size = static_cast<std::size_t>(layout.size[f]);
        if (size == 0) continue;
        std::array<std::int32_t, 3> lo{};
        std::array<std::int32_t, 3> hi{};
        for (std::size_t k = 0; k < size; ++k) {
            const auto& g = index[static_cast<std::size_t>(work.faces[start + k])];
            for (std::size_t axis = 0; axis < 3; ++axis) {
                lo[axis] = k == 0 ? g[axis] : std::min(lo[axis], g[axis]);
                hi[axis] = k == 0 ? g[axis] : std::max(hi[axis], g[axis]);
            }
        }
        std::int32_t singles = 0;
        for (std::size_t axis = 0; axis < 3; ++axis) singles += lo[axis] == hi[axis] ? 1 : 0;
        if (singles == 0) continue;  // not planar in the grid
        if (singles >= 2) {
            UTIL::print_text(UTIL::concat(REBUILD_DEGENERATE_FACE, std::to_string(hi[0] - lo[0] + 1),
                                          REBUILD_COUNT_SEPARATOR, std::to_string(hi[1] - lo[1] + 1),
                                          REBUILD_COUNT_SEPARATOR, std::to_string(hi[2] - lo[2] + 1)));
            continue;  // a line or a point: no cell
        }
        FaceGrid grid;
        grid.face = f;
        if (lo[2] == hi[2]) {
            grid.axes = {0, 1, 2};
        } else if (lo[1] == hi[1]) {
            grid.axes = {0, 2, 1};
        } else {
            grid.axes = {2, 1, 0};
        }
        const auto [a1, a2, a0] = grid.axes;
        grid.lo1 = lo[a1];
        grid.lo2 = lo[a2];
        grid.c0 = lo[a0];
        grid.P1 = hi[a1] - lo[a1] + 1;
        grid.P2 = hi[a2] - lo[a2] + 1;
        total_points += std::int64_t{grid.P1} * grid.P2;
        total_cells += std::int64_t{grid.P1 - 1} * (grid.P2 - 1);
        if (total_points > SUBDIVISION_MAX_VERTICES || 4 * total_cells > SUBDIVISION_MAX_FACE_ENTRIES) {
            return MeshData();
        }
        const auto first = static_cast<std::size_t>(work.faces[start]);
        if (has_normals) {
            for (std::size_t c = 0; c < 3; ++c) grid.normal[c] = snap(work.normals[3 * first + c]);
        }

        // Orientation: the smooth normal of the grid's first vertex is that of
        // its one cell, taken at the cell's first three corners (point (0, 0),
        // (0, 1), (1, 1)); the quads turn round when it disagrees with the
        // snapped normal along the constant axis.
        std::array<double, 3> computed{};
        if (grid.P1 > 1 && grid.P2 > 1) {
            std::array<double, 3> a{}, b{}, c{};
            a[a0] = b[a0] = c[a0] = values[a0][static_cast<std::size_t>(grid.c0)];
            a[a1] = b[a1] = values[a1][static_cast<std::size_t>(grid.lo1)];
            c[a1] = values[a1][static_cast<std::size_t>(grid.lo1 + 1)];
            a[a2] = values[a2][static_cast<std::size_t>(grid.lo2)];
            b[a2] = c[a2] = values[a2][static_cast<std::size_t>(grid.lo2 + 1)];
            MeshData one = MeshData::from_arrays(
                {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], c[0], c[1], c[2]}, {}, {}, {0, 1, 2, 3}, 4, 3);
            MeshData::quad_vertex_normals(one);
            computed = {one.normals[0], one.normals[1], one.normals[2]};
        }
        grid.reversed = std::fabs(computed[a0] - grid.normal[a0]) > 0.1;

        // Inside test of each cell centre against the face outline in the plane.
        std::vector<double> f1(size);
        std::vector<double> s2(size);
        for (std::size_t k = 0; k < size; ++k) {
            const auto v = static_cast<std::size_t>(work.faces[start + k]);
            f1[k] = work.positions[3 * v + a1];
            s2[k] = work.positions[3 * v + a2];
        }
        // Row by row: the outline's crossings of the row's centre line, where
        // an edge counts when the line passes through (s_i, s_j] or (s_j, s_i];
        // a cell is inside when an odd number of them lie left of its centre.
        std::vector<double> crossings;
        for (std::int32_t j = 0; j + 1 < grid.P2; ++j) {
            const double c2 = (values[a2][static_cast<std::size_t>(grid.lo2 + j)] +
                               values[a2][static_cast<std::size_t>(grid.lo2 + j + 1)]) *
                              0.5;
            crossings.clear();
            for (std::size_t p = 0; p < size; ++p) {
                const std::size_t q = p == 0 ? size - 1 : p - 1;
                if ((s2[p] < c2 && c2 <= s2[q]) || (s2[q] < c2 && c2 <= s2[p])) {
                    crossings.push_back(f1[p] + (f1[q] - f1[p]) * (c2 - s2[p]) / (s2[q] - s2[p]));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            std::size_t left = 0;  // crossings strictly left of the current centre
            for (std::int32_t i = 0; i + 1 < grid.P1; ++i) {
                const double c1 = (values[a1][static_cast<std::size_t>(grid.lo1 + i)] +
                                   values[a1][static_cast<std::size_t>(grid.lo1 + i + 1)]) *
                                  0.5;
                while (left < crossings.size() && crossings[left] < c1) ++left;
                if (left % 2 == 0) continue;
                grid.inside.push_back(j * (grid.P1 - 1) + i);
                CellKey key{};
                key.low[a1] = grid.lo1 + i;
                key.low[a2] = grid.lo2 + j;
                key.low[a0] = grid.c0;
                key.axis = static_cast<std::int32_t>(a0);
                ++cells[key].count;
            }
        }
        grids.push_back(std::move(grid));
    }

    // Selection: a cell produced an odd number of times stays once, with the
    // first face that produced it.
    const std::vector<std::int32_t>* lists[5] = {&work.O, &work.G, &work.F, &work.K, &work.source_face};
    std::vector<MeshData> parts;
    parts.reserve(grids.size());
    std::vector<std::int32_t> kept_points;  // grid point numbers j * P1 + i of the kept quads' corners
    std::vector<std::int32_t> renumber;
    for (const FaceGrid& grid : grids) {
        const auto [a1, a2, a0] = grid.axes;
        std::vector<std::int32_t> quads;
        for (const std::int32_t cell : grid.inside) {
            const std::int32_t i = cell % (grid.P1 - 1);
            const std::int32_t j = cell / (grid.P1 - 1);
            CellKey key{};
            key.low[a1] = grid.lo1 + i;
            key.low[a2] = grid.lo2 + j;
            key.low[a0] = grid.c0;
            key.axis = static_cast<std::int32_t>(a0);
            CellState& state = cells[key];
            if (state.count % 2 == 0 || state.kept) continue;
            state.kept = true;
            const std::int32_t v = j * grid.P1 + i;
            if (grid.reversed) {
                quads.insert(quads.end(), {v + 1, v + grid.P1 + 1, v + grid.P1, v});
            } else {
                quads.insert(quads.end(), {v, v + grid.P1, v + grid.P1 + 1, v + 1});
            }
        }
        // Only the grid points that a kept quad uses, in grid order.
        kept_points.assign(quads.begin(), quads.end());
        std::sort(kept_points.begin(), kept_points.end());
        kept_points.erase(std::unique(kept_points.begin(), kept_points.end()), kept_points.end());
        std::vector<double> positions;
        std::vector<double> normals;
        std::vector<double> colours;
        positions.reserve(3 * kept_points.size());
        normals.reserve(3 * kept_points.size());
        const auto first = static_cast<std::size_t>(work.faces[static_cast<std::size_t>(layout.start[grid.face])]);
        for (const std::int32_t g : kept_points) {
            std::array<double, 3> p{};
            p[a1] = values[a1][static_cast<std::size_t>(grid.lo1 + g % grid.P1)];
            p[a2] = values[a2][static_cast<std::size_t>(grid.lo2 + g / grid.P1)];
            p[a0] = values[a0][static_cast<std::size_t>(grid.c0)];
            positions.insert(positions.end(), p.begin(), p.end());
            normals.insert(normals.end(), grid.normal.begin(), grid.normal.end());
            if (has_colours) {
                colours.insert(colours.end(), work.colours.begin() + static_cast<std::ptrdiff_t>(4 * first),
                               work.colours.begin() + static_cast<std::ptrdiff_t>(4 * first + 4));
            }
        }
        for (std::int32_t& q : quads) {
            q = static_cast<std::int32_t>(std::lower_bound(kept_points.begin(), kept_points.end(), q) -
                                          kept_points.begin());
        }
        const std::size_t kept = quads.size() / 4;
        MeshData part =
            MeshData::from_arrays(std::move(positions), std::move(normals), std::move(colours), std::move(quads), 4, 3);
        std::vector<std::int32_t>* targets[5] = {&part.O, &part.G, &part.F, &part.K, &part.source_face};
        for (std::size_t l = 0; l < 5; ++l) {
            if (lists[l]->size() == face_count) targets[l]->assign(kept, (*lists[l])[grid.face]);
        }
        parts.push_back(std::move(part));
    }
    MeshData result = MeshData::merge(parts);
    if (result.positions.empty() || result.faces.empty()) return MeshData({}, {}, 4, 3);
    return result;
}

bool rebuild_by_region(const MSH& mesh, MeshData& converted, MeshData& rebuilt) {
    const MSH polygons = count_prefixed(mesh);
    FaceLayout layout;
    if (!mesh_layout(polygons, layout) || !finite_values(polygons.V)) return false;
    if (!normals_axis_aligned(polygons) || !edges_axis_aligned(polygons)) return false;
    converted = MeshData::from_mesh(polygons);
    const std::size_t n = layout.size.size();

    // Regions of the whole rebuild, carried back to the faces they came from.
    MeshData whole = rebuild_axis_aligned_quads(converted);
    MeshData::weld_vertices(whole);
    HalfEdgeMesh half_edges;
    std::vector<std::int32_t> regions;
    if (HalfEdgeMesh::build(half_edges, whole)) HalfEdgeMesh::connected_regions(regions, half_edges);
    std::vector<std::int32_t> face_regions(n, -1);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const std::int32_t s = half_edges.faces[i].tags[4];
        if (s >= 0 && static_cast<std::size_t>(s) < n) face_regions[static_cast<std::size_t>(s)] = regions[i];
    }

    // Faces whose cells all cancelled take a region through a shared vertex.
    if (std::find(face_regions.begin(), face_regions.end(), -1) != face_regions.end()) {
        MeshData welded;
        MeshData::assign(welded, converted);
        MeshData::weld_vertices(welded);
        std::vector<std::int32_t> vertex_regions(welded.positions.size() / 3, -1);
        auto corner = [&](std::size_t f, std::int32_t k) {
            return static_cast<std::size_t>(welded.faces[static_cast<std::size_t>(layout.start[f] + k)]);
        };
        for (std::size_t f = 0; f < n; ++f) {
            if (face_regions[f] == -1) continue;
            for (std::int32_t k = 0; k < layout.size[f]; ++k) vertex_regions[corner(f, k)] = face_regions[f];
        }
        for (std::size_t f = 0; f < n; ++f) {
            if (face_regions[f] != -1) continue;
            for (std::int32_t k = 0; k < layout.size[f]; ++k) {
                if (vertex_regions[corner(f, k)] != -1) {
                    face_regions[f] = vertex_regions[corner(f, k)];
                    break;
                }
            }
        }
    }

    // Each region rebuilt on its own.
    std::vector<MeshData> parts;
    MeshData::split_by_face_tag(parts, converted, face_regions);
    for (MeshData& part : parts) {
        MeshData region = rebuild_axis_aligned_quads(part);
        MeshData::weld_vertices(region);
        MeshData::move_assign(part, region);
    }
    rebuilt = MeshData::merge(parts);
    return true;
}

void colour_by_source_face(MeshData& m, const MeshData& converted) {
    const std::size_t n = converted.positions.size() / 3;
    FaceLayout layout;
    if (converted.palette_size == 0 || converted.colour_index.size() != n ||
        converted.palette.size() != 4 * static_cast<std::size_t>(converted.palette_size) ||
        !read_face_layout(converted.faces, converted.face_size, static_cast<std::int64_t>(n), layout)) {
        m.colours.clear();
        return;
    }
    std::vector<std::int32_t> first_colour(layout.size.size(), -1);
    for (std::size_t f = 0; f < layout.size.size(); ++f) {
        if (layout.size[f] > 0) {
            first_colour[f] =
                converted
                    .colour_index[static_cast<std::size_t>(converted.faces[static_cast<std::size_t>(layout.start[f])])];
        }
    }
    const std::size_t vertices = m.positions.size() / 3;
    m.colours.resize(4 * vertices, 0.0);
    for (std::size_t c = 0; c < m.faces.size(); ++c) {
        const std::size_t q = c / 4;
        const std::int32_t v = m.faces[c];
        if (q >= m.source_face.size() || v < 0 || static_cast<std::size_t>(v) >= vertices) continue;
        const std::int32_t s = m.source_face[q];
        if (s < 0 || static_cast<std::size_t>(s) >= first_colour.size()) continue;
        const std::int32_t p = first_colour[static_cast<std::size_t>(s)];
        if (p < 0 || static_cast<std::uint32_t>(p) >= converted.palette_size) continue;
        std::copy_n(converted.palette.begin() + 4 * p, 4, m.colours.begin() + static_cast<std::ptrdiff_t>(4 * v));
    }
}

bool apply_oq(const MSH& mesh, std::vector<MSH>& result) {
    MeshData converted;
    MeshData m;
    if (!rebuild_by_region(mesh, converted, m)) return false;

    // Operand stage, each operand split by group and joined again, so that no
    // vertex is shared across operands or groups.
    std::vector<MeshData> operands;
    MeshData::split_by_face_tag(operands, m, m.O);
    for (MeshData& operand : operands) {
        std::vector<MeshData> groups;
        MeshData::split_by_face_tag(groups, operand, operand.G);
        MeshData joined = MeshData::merge(groups);
        MeshData::move_assign(operand, joined);
    }
    MeshData joined = MeshData::merge(operands);
    MeshData::move_assign(m, joined);
    MeshData::quad_vertex_normals(m);
    colour_by_source_face(m, converted);
    return MeshData::to_mesh(m, result);
}

}  // namespace POST
