// Manual rectification of a planar set and the uneven-valence report.
#include "post/manual_rectify.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/msh_faces.h"
#include "post/console_line.h"
#include "post/manifold_rectify.h"
#include "post/planar_validation.h"
#include "post/rectify_texts.h"

namespace POST {

namespace {

namespace TEXT = RECTIFY_TEXT;

// Faces rebuilt one by one into a count-prefixed index list.
struct FaceList {
    // One entry per face; its corners sit in `corners` as consecutive runs in the same face order,
    // so both lists must grow together.
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;

    void add(const std::int32_t* f, std::size_t s) {
        sizes.push_back(static_cast<std::int32_t>(s));
        corners.insert(corners.end(), f, f + s);
    }
    void add(const std::vector<std::int32_t>& face) { add(face.data(), face.size()); }

    // Layout is the face count, then the sizes, then the corners: faces (0 1 2) and (2 1 3 4) give
    // 2, 3, 4, 0, 1, 2, 2, 1, 3, 4.
    std::vector<std::int32_t> index_list() const {
        std::vector<std::int32_t> I{static_cast<std::int32_t>(sizes.size())};
        I.insert(I.end(), sizes.begin(), sizes.end());
        I.insert(I.end(), corners.begin(), corners.end());
        return I;
    }
};

// Repairs one face that runs along problem edges. Returns false when a rule
// leaves the face out; sets `irregular` for the two cases without a rule.
bool repair_face(const std::int32_t* f, std::int32_t s, const std::unordered_map<std::string, std::int64_t>& counts,
                 bool& irregular, std::vector<std::int32_t>& face) {
    const std::size_t m = static_cast<std::size_t>(s);
    // problem[p] stands for the edge from corner p to corner p + 1, wrapping at the end; j counts
    // such edges.
    std::vector<bool> problem(m, false);
    std::size_t j = 0;
    for (std::size_t p = 0; p < m; ++p) {
        const std::int32_t a = f[p];
        const std::int32_t b = f[(p + 1) % m];
        // Edges from a vertex to itself were not counted by the caller, so they are never problem
        // edges.
        const auto count = a != b ? counts.find(edge_key(a, b)) : counts.end();
        if (count != counts.end() && count->second > 1) {
            problem[p] = true;
            ++j;
        }
    }
    // Replaces whatever the previous face left in the caller's buffer; the early returns of true
    // hand back this unaltered copy.
    face.assign(f, f + m);
    if (j == 0) {
        return true;
    }
    std::unordered_map<std::int32_t, std::size_t> occurrences;
    for (std::size_t p = 0; p < m; ++p) {
        ++occurrences[f[p]];
    }
    const std::size_t u = occurrences.size();
    // With all corners distinct there is nothing to cut, so the face stays despite its problem
    // edges and check_planar_set judges the assembled set later.
    if (u == m) {
        return true;
    }
    auto repeated = [&](std::int32_t v) { return occurrences[v] > 1; };

    if (j == 1) {
        // Drop the repeated ends of the one problem edge.
        std::vector<bool> marked(m, true);
        for (std::size_t p = 0; p < m; ++p) {
            if (!problem[p]) {
                continue;
            }
            // Only the position on the problem edge is cleared, not the vertex's other occurrence:
            // in 0 1 2 3 1 with problem edge 3 -> 1, the last corner goes and 0 1 2 3 remains.
            if (repeated(f[p])) {
                marked[p] = false;
            }
            if (repeated(f[(p + 1) % m])) {
                marked[(p + 1) % m] = false;
            }
        }
        face.clear();
        for (std::size_t p = 0; p < m; ++p) {
            if (marked[p]) {
                face.push_back(f[p]);
            }
        }
        return face.size() > 2;
    }
    // m == u + 1 means exactly one vertex occurs twice.
    if (m - j > 2 && m == u + 1) {
        print_line(TEXT::special_case);
        irregular = true;
        // Cut out the fold after the repeated corner.
        face.clear();
        for (std::size_t p = 0; p < m;) {
            face.push_back(f[p]);
            // Keeps the first occurrence and skips the two corners after it: 0 1 2 1 3 4 becomes 0
            // 1 3 4.
            p += repeated(f[p]) ? 3 : 1;
        }
        return face.size() >= 3;
    }
    // For example 0 1 0 2 with two problem edges has only two others left and is dropped.
    if (m - j < 3) {
        return false;
    }
    print_line(TEXT::special_case_dual);
    irregular = true;
    return true;
}

}  // namespace

MSH manually_rectify_planar_set(const MSH& planar_set) {
    // Counted over the whole set before any repair, because an edge becomes a problem through its
    // use in other faces too.
    std::unordered_map<std::string, std::int64_t> counts;
    MSH_FACES::for_each_polygon(planar_set.I, [&](std::int64_t, const std::int32_t* f, std::int32_t s) {
        for (std::int32_t p = 0; p < s; ++p) {
            if (f[p] != f[(p + 1) % s]) {
                ++counts[edge_key(f[p], f[(p + 1) % s])];
            }
        }
    });

    FaceList faces;
    // Never reset between faces, so a single irregular face discards all the repairs collected in
    // `faces`.
    bool irregular = false;
    std::vector<std::int32_t> face;
    MSH_FACES::for_each_polygon(planar_set.I, [&](std::int64_t, const std::int32_t* f, std::int32_t s) {
        if (repair_face(f, s, counts, irregular, face)) {
            faces.add(face);
        }
    });

    // Faces without a rule to repair them, or a repair that still reuses a
    // directed edge, send the set as it came in to manifold rectification.
    MSH result = irregular ? rectify_manifold(planar_set) : MSH::duplicate(planar_set);
    if (!irregular) {
        result.I = faces.index_list();
        // A true result means the repaired list failed the check; rectification then restarts from
        // planar_set, not from the repaired faces.
        if (check_planar_set(result)) {
            result = rectify_manifold(planar_set);
        }
    }
    report_uneven_valence(result, std::string(TEXT::manual_rectify_stage));
    return result;
}

// Counts edge ends per vertex and prints those with an odd total. A closed polygon adds an even
// number to each of its vertices, so odd totals come from two-corner faces: segments 0 1 and 1 2
// give 1, 2, 1, reporting vertices 0 and 2.
void report_uneven_valence(const MSH& planar_set, const std::string& stage_label) {
    const std::int64_t vertices = MSH::vertex_count(planar_set);
    std::vector<std::int64_t> ends(static_cast<std::size_t>(vertices > 0 ? vertices : 0), 0);
    // Ends outside the vertex list name no vertex and are not counted.
    auto count_end = [&](std::int32_t v) {
        if (v >= 0 && v < vertices) {
            ++ends[static_cast<std::size_t>(v)];
        }
    };
    MSH_FACES::for_each_polygon(planar_set.I, [&](std::int64_t, const std::int32_t* f, std::int32_t s) {
        // A two-corner face is one segment; walking it as a ring would count it in both directions
        // and hide its odd ends.
        const std::int32_t edges = s == 2 ? 1 : s;
        for (std::int32_t i = 0; i < edges; ++i) {
            const std::int32_t a = f[i];
            const std::int32_t b = f[(i + 1) % s];
            if (a != b) {
                count_end(a);
                count_end(b);
            }
        }
    });
    std::int64_t odd = 0;
    for (std::size_t v = 0; v < ends.size(); ++v) {
        if ((ends[v] & 1) != 0) {
            print_line(std::string(TEXT::vertex_id).append(std::to_string(v)));
            ++odd;
        }
    }
    if (odd > 0) {
        print_line(std::string(TEXT::uneven_valence)
                       .append(stage_label)
                       .append(TEXT::invalid_parity_count)
                       .append(std::to_string(odd)));
    }
}

}  // namespace POST
