/*
 * Cuts a polygon mesh into separate meshes, one for each run of neighbouring faces with the same
 * tag. split_by_tag gets the runs and corner offsets from tag_runs, which also decides whether the
 * mesh can be cut, and passes them to build_tag_part run by run. Runs of several faces are
 * assembled in split_scratch, whose lists must have count 0 and whose vertex table must hold only
 * -1 when a part is begun; build_tag_part restores that state before it returns.
 */
#include "post/split_by_tag.h"

#include <algorithm>
#include <cstddef>

SplitScratch split_scratch;

namespace {

// Appends `n` values; when count + n reaches the capacity, the capacity first
// becomes max(2 capacity, 2 (count + n)).
void append_values(DoubleList& list, const double* values, std::int32_t n) {
    // The sum is taken in 64 bits so that it cannot wrap before the comparison. With capacity 20
    // and count 18, three more values need 21, so the capacity becomes max(40, 42) = 42.
    const std::int64_t needed = std::int64_t{list.count} + n;
    if (needed >= list.capacity) {
        const std::int64_t grown = std::max<std::int64_t>(2 * std::int64_t{list.capacity}, 2 * needed);
        list.capacity = static_cast<std::int32_t>(std::min<std::int64_t>(grown, INT32_MAX));
        list.items.resize(static_cast<std::size_t>(list.capacity));
    }
    std::copy(values, values + n, list.items.begin() + list.count);
    list.count += n;
}

// Copies only the first count items; what lies behind them is spare capacity or left over from an
// earlier part.
template <typename List>
auto used(const List& list) {
    return std::vector<typename decltype(list.items)::value_type>(list.items.begin(), list.items.begin() + list.count);
}

// A per-face entry of the mesh, or 0 for a list without that face.
std::int32_t face_entry(const std::vector<std::int32_t>& list, std::int32_t face) {
    return static_cast<std::size_t>(face) < list.size() ? list[static_cast<std::size_t>(face)] : 0;
}

// The count-prefixed face list is well formed for the faces that have tags:
// non-negative sizes, every vertex id of those faces within the vertices.
// `faces` is how many faces take part.
bool faces_are_readable(const MSH& mesh, std::int64_t faces) {
    const auto& I = mesh.I;
    const std::int64_t n = I[0];
    if (n < faces || static_cast<std::int64_t>(I.size()) < n + 1) return false;
    const std::int64_t vertices = MSH::vertex_count(mesh);
    // Vertex ids start behind the count and the n sizes: with n = 2 the first id is I[3]. The end
    // of a face is checked before its ids are read.
    std::int64_t at = n + 1;
    for (std::int64_t f = 0; f < faces; ++f) {
        const std::int64_t size = I[static_cast<std::size_t>(f + 1)];
        if (size < 0 || at + size > static_cast<std::int64_t>(I.size())) return false;
        for (std::int64_t k = 0; k < size; ++k) {
            const std::int64_t v = I[static_cast<std::size_t>(at + k)];
            if (v < 0 || v >= vertices) return false;
        }
        at += size;
    }
    // tag_runs sums these sizes into 32-bit offsets, so the total has to fit.
    return at - (n + 1) <= INT32_MAX;
}

// Colours are carried only when every vertex has its four values.
bool has_vertex_colours(const MSH& mesh) {
    return mesh.C.size() / 4 >= static_cast<std::size_t>(MSH::vertex_count(mesh));
}

}  // namespace

namespace POST {

// Expects a run from tag_runs, whose checks cover the sizes and ids read here. One face is copied
// corner by corner; several faces are renumbered through the scratch lists.
MSH build_tag_part(const MSH& mesh, std::int32_t first, std::int32_t count, const std::vector<std::int32_t>& offsets) {
    const auto& I = mesh.I;
    const std::size_t n = static_cast<std::size_t>(I[0]);
    const bool coloured = has_vertex_colours(mesh);
    // With n = 2 and offsets {0, 3}, corner 2 of face 1 is I[2 + 1 + 3 + 2] = I[8].
    const auto corner = [&](std::int32_t face, std::int32_t k) {
        return I[n + 1 + static_cast<std::size_t>(offsets[static_cast<std::size_t>(face)]) +
                 static_cast<std::size_t>(k)];
    };
    const auto size_of = [&](std::int32_t face) { return I[static_cast<std::size_t>(face) + 1]; };

    if (count == 1) {
        const std::int32_t m = size_of(first);
        std::vector<double> positions;
        std::vector<double> colours;
        const auto corners = static_cast<std::size_t>(std::max(m, 0));
        std::vector<std::int32_t> faces;
        faces.reserve(2 + corners);
        faces.push_back(1);
        faces.push_back(m);
        positions.reserve(3 * corners);
        if (coloured) colours.reserve(4 * corners);
        // Each corner becomes a vertex of its own, numbered by its position in the face: ids 5, 7,
        // 5 become 0, 1, 2, and the position of 5 is stored twice.
        for (std::int32_t k = 0; k < m; ++k) {
            const auto v = static_cast<std::size_t>(corner(first, k));
            positions.insert(positions.end(), mesh.V.begin() + 3 * v, mesh.V.begin() + 3 * v + 3);
            if (coloured) colours.insert(colours.end(), mesh.C.begin() + 4 * v, mesh.C.begin() + 4 * v + 4);
            faces.push_back(k);
        }
        MSH part = MSH::init(std::move(positions), std::move(faces), mesh.T, mesh.D);
        part.C = std::move(colours);
        part.O = {face_entry(mesh.O, first)};
        part.G = {face_entry(mesh.G, first)};
        part.F = {face_entry(mesh.F, first)};
        part.K = {face_entry(mesh.K, first)};
        return part;
    }

    SplitScratch& s = split_scratch;
    // The part's face list has the layout of the mesh's: the count, then all sizes, then the ids,
    // which is why the sizes get a pass of their own.
    IntegerList::push(s.faces, count);
    for (std::int32_t f = first; f < first + count; ++f) IntegerList::push(s.faces, size_of(f));
    // The vertex table spans the mesh's vertices once and is kept between
    // parts; only the entries this part set are cleared again.
    const auto vertices = static_cast<std::size_t>(MSH::vertex_count(mesh));
    if (s.part_vertex.size() < vertices) s.part_vertex.resize(vertices, -1);
    for (std::int32_t f = first; f < first + count; ++f) {
        for (std::int32_t k = 0; k < size_of(f); ++k) {
            const std::int32_t v = corner(f, k);
            const auto at = static_cast<std::size_t>(v);
            if (at >= s.part_vertex.size()) s.part_vertex.resize(at + 1, -1);
            std::int32_t& number = s.part_vertex[at];
            // A negative entry means not placed yet. Faces (5, 7, 9) and (9, 7, 2) become (0, 1,
            // 2) and (2, 1, 3), and placed ends as 5, 7, 9, 2.
            if (number < 0) {
                number = static_cast<std::int32_t>(s.placed.size());
                s.placed.push_back(v);
                append_values(s.positions, mesh.V.data() + 3 * at, 3);
                if (coloured) append_values(s.colours, mesh.C.data() + 4 * at, 4);
            }
            IntegerList::push(s.faces, number);
        }
    }
    for (std::int32_t f = first; f < first + count; ++f) {
        IntegerList::push(s.O, face_entry(mesh.O, f));
        IntegerList::push(s.G, face_entry(mesh.G, f));
        IntegerList::push(s.F, face_entry(mesh.F, f));
        IntegerList::push(s.K, face_entry(mesh.K, f));
    }
    MSH part = MSH::init(used(s.positions), used(s.faces), 0, 3);
    part.C = used(s.colours);
    part.O = used(s.O);
    part.G = used(s.G);
    part.F = used(s.F);
    part.K = used(s.K);
    s.positions.count = 0;
    s.colours.count = 0;
    s.faces.count = 0;
    s.O.count = 0;
    s.G.count = 0;
    s.F.count = 0;
    s.K.count = 0;
    // An entry left set would give the next part a vertex number that belongs to this one. placed
    // names the entries to clear, so it may only be emptied afterwards.
    for (const std::int32_t v : s.placed) s.part_vertex[static_cast<std::size_t>(v)] = -1;
    s.placed.clear();
    return part;
}

TagRuns tag_runs(const MSH& mesh, const std::vector<std::int32_t>& tags) {
    TagRuns runs;
    if (mesh.V.empty() || tags.empty() || mesh.T < 0 || mesh.I.empty()) return runs;
    const auto [low, high] = std::minmax_element(tags.begin(), tags.end());
    if (*low == *high) return runs;
    // Only faces that exist take part; a mesh that is not a readable 3-D
    // polygon mesh (the layout every part is built in) is not cut.
    const std::int64_t faces = std::min<std::int64_t>(static_cast<std::int64_t>(tags.size()), mesh.I[0]);
    if (mesh.T != 0 || mesh.D != 3 || faces <= 0 || !faces_are_readable(mesh, faces)) return runs;
    const auto face_total = static_cast<std::int32_t>(faces);

    IntegerList& values = split_scratch.runs;
    values.count = 0;
    IntegerList::push(values, tags[0]);
    for (std::int32_t i = 1; i < face_total; ++i) {
        if (tags[static_cast<std::size_t>(i)] != tags[static_cast<std::size_t>(i) - 1]) {
            IntegerList::push(values, tags[static_cast<std::size_t>(i)]);
        }
    }
    runs.first.reserve(static_cast<std::size_t>(values.count));
    runs.count.reserve(static_cast<std::size_t>(values.count));
    runs.offsets.resize(static_cast<std::size_t>(face_total));
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < face_total; ++i) {
        runs.offsets[static_cast<std::size_t>(i)] = sum;
        sum += mesh.I[static_cast<std::size_t>(i) + 1];
    }
    std::int32_t start = 0;
    // The loop goes one step past the last face to close the final run; i == face_total is tested
    // first so that tags[i] is not read there. Tags 4, 4, 7, 4 give first {0, 2, 3} and count {2,
    // 1, 1}.
    for (std::int32_t i = 1; i <= face_total; ++i) {
        if (i == face_total || tags[static_cast<std::size_t>(i)] != tags[static_cast<std::size_t>(start)]) {
            runs.first.push_back(start);
            runs.count.push_back(i - start);
            start = i;
        }
    }
    return runs;
}

std::vector<MSH> split_by_tag(const MSH& mesh, const std::vector<std::int32_t>& tags) {
    if (mesh.V.empty()) return {};
    const TagRuns runs = tag_runs(mesh, tags);
    if (runs.first.empty()) return {MSH::copy(mesh)};
    std::vector<MSH> parts;
    parts.reserve(runs.first.size());
    for (std::size_t r = 0; r < runs.first.size(); ++r)
        parts.push_back(build_tag_part(mesh, runs.first[r], runs.count[r], runs.offsets));
    return parts;
}

void reset_split_scratch() {
    SplitScratch& s = split_scratch;
    DoubleList::reset(s.positions);
    DoubleList::reset(s.colours);
    IntegerList::reset(s.faces);
    IntegerList::reset(s.O);
    IntegerList::reset(s.G);
    IntegerList::reset(s.F);
    IntegerList::reset(s.K);
    IntegerList::reset(s.runs);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::int32_t>().swap(s.part_vertex);
    std::vector<std::int32_t>().swap(s.placed);
}

}  // namespace POST
