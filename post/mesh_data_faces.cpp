// Quad vertex normals and splitting a MeshData by a per-face tag.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "post/face_layout.h"
#include "post/mesh_data.h"

namespace {

// A face or vertex normal is divided by its length only above this.
constexpr double NORMAL_LENGTH_EPSILON = 1e-9;

}  // namespace

MeshData& MeshData::quad_vertex_normals(MeshData& data) {
    if (data.face_size != 4 || data.stride != 3) return data;
    const std::size_t n = data.positions.size() / 3;
    // The list only grows; a longer one keeps its length. The reset that follows is needed because
    // the quads add to what is stored.
    if (data.normals.size() < 3 * n) data.normals.resize(3 * n);
    std::fill(data.normals.begin(), data.normals.end(), 0.0);
    // These pointers are taken after the resize, which may move the storage.
    const double* p = data.positions.data();
    double* normals = data.normals.data();
    const std::size_t quads = data.faces.size() / 4;
    for (std::size_t q = 0; q < quads; ++q) {
        const std::int32_t* quad = data.faces.data() + 4 * q;
        bool inside = true;
        // All four corners are tested although only three give the normal, because the sum is also
        // written to the fourth.
        for (std::size_t k = 0; k < 4; ++k) inside = inside && quad[k] >= 0 && static_cast<std::size_t>(quad[k]) < n;
        if (!inside) continue;
        const double* a = p + 3 * static_cast<std::size_t>(quad[0]);
        const double* b = p + 3 * static_cast<std::size_t>(quad[1]);
        const double* c = p + 3 * static_cast<std::size_t>(quad[2]);
        // Cross product of the edges from the first corner to the second and third. Corners
        // (0,0,0), (1,0,0), (1,1,0) give (0,0,1), so a quad seen counter-clockwise has its normal
        // towards the viewer.
        double x = (b[1] - a[1]) * (c[2] - a[2]) - (c[1] - a[1]) * (b[2] - a[2]);
        double y = (b[2] - a[2]) * (c[0] - a[0]) - (c[2] - a[2]) * (b[0] - a[0]);
        double z = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        const double length = std::sqrt(z * z + (y * y + x * x));
        // Scaling to length 1 makes large and small quads count equally. A square of side 1e-5 has
        // length 1e-10 and stays unscaled, so it adds almost nothing and a collapsed quad causes
        // no division by zero.
        if (length > NORMAL_LENGTH_EPSILON) {
            const double inv = 1.0 / length;
            x *= inv;
            y *= inv;
            z *= inv;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            double* target = normals + 3 * static_cast<std::size_t>(quad[k]);
            target[0] += x;
            target[1] += y;
            target[2] += z;
        }
    }
    // Sums of (0,0,1) and (1,0,0) become about (0.707, 0, 0.707). A vertex without quads, or whose
    // normals cancel out, keeps its near-zero sum instead of a unit normal.
    for (std::size_t i = 0; i + 2 < data.normals.size(); i += 3) {
        double* v = normals + i;
        const double length = std::sqrt(v[2] * v[2] + (v[1] * v[1] + v[0] * v[0]));
        if (length > NORMAL_LENGTH_EPSILON) {
            const double inv = 1.0 / length;
            v[0] *= inv;
            v[1] *= inv;
            v[2] *= inv;
        }
    }
    return data;
}

void MeshData::split_by_face_tag(std::vector<MeshData>& result, const MeshData& data,
                                 const std::vector<std::int32_t>& tags) {
    // Clearing first means each early return below leaves an empty result. It also means data and
    // tags must not refer to anything held inside result.
    result.clear();
    if (tags.empty()) return;

    // Distinct values in order of first occurrence; part_of[f] = part of face f.
    std::unordered_map<std::int32_t, std::int32_t> part_index;
    std::vector<std::int32_t> part_of(tags.size());
    for (std::size_t f = 0; f < tags.size(); ++f) {
        // The map's size is read before the insertion, so a new value gets the next free number:
        // tags 7, 2, 7, 5 give parts 0, 1, 0, 2. Part order comes from these numbers and not from
        // the map's iteration order.
        const auto [it, fresh] = part_index.try_emplace(tags[f], static_cast<std::int32_t>(part_index.size()));
        part_of[f] = it->second;
    }
    const std::size_t parts = part_index.size();
    // Decided before the encoding is looked at, so a record of any face size passes through here.
    if (parts == 1) {
        MeshData one;
        result.push_back(std::move(assign(one, data)));
        return;
    }
    if ((data.face_size != 4 && data.face_size != 0) || data.stride <= 0) return;
    const auto width = static_cast<std::size_t>(data.stride);
    const std::size_t n = data.positions.size() / width;
    POST::FaceLayout layout;
    // The loops below index faces, positions and renumber without range checks of their own, so
    // they depend on this call having accepted the face list.
    if (!POST::read_face_layout(data.faces, data.face_size, static_cast<std::int64_t>(n), layout)) return;
    const std::size_t face_count = layout.size.size();
    if (tags.size() != face_count) return;

    // Faces of each part in input order (counting sort by part).
    std::vector<std::size_t> part_start(parts + 1, 0);
    // Counts are stored one place up so that the running sum turns them into start offsets. Parts
    // 0, 1, 0, 2 count to 0, 2, 1, 1 and sum to 0, 2, 3, 4, where part p owns the range from entry
    // p up to entry p + 1.
    for (const std::int32_t p : part_of) ++part_start[static_cast<std::size_t>(p) + 1];
    for (std::size_t p = 0; p < parts; ++p) part_start[p + 1] += part_start[p];
    std::vector<std::size_t> ordered(face_count);
    {
        // A copy is advanced because part_start is still needed for the ranges below. In the same
        // example the faces end up ordered 0, 2, 1, 3.
        std::vector<std::size_t> cursor(part_start.begin(), part_start.end() - 1);
        for (std::size_t f = 0; f < face_count; ++f) ordered[cursor[static_cast<std::size_t>(part_of[f])]++] = f;
    }

    // An array of any other length cannot be matched to the vertices, and the parts then get none.
    const bool has_normals = data.normals.size() == 3 * n;
    const bool has_colours = data.colours.size() == 4 * n;
    const std::vector<std::int32_t>* lists[5] = {&data.O, &data.G, &data.F, &data.K, &data.source_face};
    // Shared by all parts, with -1 meaning not used by the current part; each pass must hand it
    // back entirely at -1.
    std::vector<std::int32_t> renumber(n, -1);
    std::vector<std::int32_t> used;
    result.reserve(parts);
    for (std::size_t p = 0; p < parts; ++p) {
        const std::size_t first = part_start[p];
        const std::size_t last = part_start[p + 1];
        // Used vertices, ascending, numbered 0, 1, ...
        used.clear();
        std::size_t corner_total = 0;
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t f = ordered[i];
            const auto start = static_cast<std::size_t>(layout.start[f]);
            const auto size = static_cast<std::size_t>(layout.size[f]);
            corner_total += size;
            for (std::size_t k = 0; k < size; ++k) {
                const std::int32_t v = data.faces[start + k];
                if (renumber[static_cast<std::size_t>(v)] == -1) {
                    // The 0 is only a mark that keeps a vertex from being collected twice; its
                    // real number is set after sorting.
                    renumber[static_cast<std::size_t>(v)] = 0;
                    used.push_back(v);
                }
            }
        }
        // Sorting keeps the vertices in their input order. If 9, 4, 6 were collected, they become
        // 4, 6, 9 with numbers 0, 1, 2, and a face 9, 4, 6 is written as 2, 0, 1.
        std::sort(used.begin(), used.end());
        std::vector<double> positions;
        std::vector<double> normals;
        std::vector<double> colours;
        positions.reserve(width * used.size());
        for (std::size_t j = 0; j < used.size(); ++j) {
            const auto v = static_cast<std::size_t>(used[j]);
            renumber[v] = static_cast<std::int32_t>(j);
            positions.insert(positions.end(), data.positions.begin() + static_cast<std::ptrdiff_t>(width * v),
                             data.positions.begin() + static_cast<std::ptrdiff_t>(width * (v + 1)));
            if (has_normals) {
                normals.insert(normals.end(), data.normals.begin() + static_cast<std::ptrdiff_t>(3 * v),
                               data.normals.begin() + static_cast<std::ptrdiff_t>(3 * (v + 1)));
            }
            if (has_colours) {
                colours.insert(colours.end(), data.colours.begin() + static_cast<std::ptrdiff_t>(4 * v),
                               data.colours.begin() + static_cast<std::ptrdiff_t>(4 * (v + 1)));
            }
        }
        std::vector<std::int32_t> faces;
        const std::size_t count = last - first;
        if (data.face_size == 0) {
            faces.reserve(1 + count + corner_total);
            // The count and then all sizes must precede the corners. Faces of 4 and 3 corners give
            // 2, 4, 3 and 7 corners, 10 entries in all.
            faces.push_back(static_cast<std::int32_t>(count));
            for (std::size_t i = first; i < last; ++i) faces.push_back(layout.size[ordered[i]]);
        } else {
            faces.reserve(corner_total);
        }
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t f = ordered[i];
            const auto start = static_cast<std::size_t>(layout.start[f]);
            const auto size = static_cast<std::size_t>(layout.size[f]);
            for (std::size_t k = 0; k < size; ++k) {
                faces.push_back(renumber[static_cast<std::size_t>(data.faces[start + k])]);
            }
        }
        MeshData part = from_arrays(std::move(positions), std::move(normals), std::move(colours), std::move(faces),
                                    data.face_size, data.stride);
        // Same order as in lists above, since the two are paired by index.
        std::vector<std::int32_t>* targets[5] = {&part.O, &part.G, &part.F, &part.K, &part.source_face};
        for (std::size_t l = 0; l < 5; ++l) {
            // A list without one entry a face stays empty in the part instead of being filled with
            // zeros.
            if (lists[l]->size() != face_count) continue;
            targets[l]->reserve(count);
            for (std::size_t i = first; i < last; ++i) targets[l]->push_back((*lists[l])[ordered[i]]);
        }
        // Only the entries this part touched are reset, which avoids a pass over all vertices for
        // each part. A vertex shared with a later part is then collected again and copied there
        // too.
        for (const std::int32_t v : used) renumber[static_cast<std::size_t>(v)] = -1;
        result.push_back(std::move(part));
    }
}
