// Analytic colouring of meshes by measures of their own geometry and lists.
#include "builtins/utilities/analytic_colour.h"

#include <algorithm>
#include <cmath>

#include "builtins/utilities/transform_grammar.h"
#include "core/msh_faces.h"
#include "core/util.h"
#include "vocabulary/globals.h"

namespace {

constexpr std::string_view unsupported_word = "UN-SUPPORTED ANALYTIC-COLOURISATION-FUNCTION : '";
constexpr double grey_level = 0.25;

// Whole vertices held by the coordinate list. A D of zero or below gives 0 instead of a division
// by zero, and a trailing partial vertex is dropped: 10 coordinates at D = 3 give 3 vertices.
std::size_t vertex_total(const MSH& mesh) { return mesh.D > 0 ? mesh.V.size() / static_cast<std::size_t>(mesh.D) : 0; }

// The colour list holds exactly four values per vertex: a list of another
// length is replaced by zeros, one of the right length keeps its values.
void size_colours(MSH& mesh, std::size_t n) {
    if (mesh.C.size() != 4 * n) {
        // The zeros include alpha, so a vertex that no later step writes to stays at (0, 0, 0, 0).
        mesh.C.assign(4 * n, 0.0);
    }
}

// The whole mesh (a fragment view: its host's selected faces) in the grey
// that marks a measure without spread.
void give_uniform_grey(MSH& mesh) {
    // The view's own K names the tags to look for, so the colour goes to the matching faces of the
    // host and not to the view.
    if (mesh.host != nullptr) {
        MSH::colour_selected_faces(*mesh.host, mesh.K, grey_level, grey_level, grey_level, 1.0);
    } else {
        MSH::set_colour(mesh, grey_level, grey_level, grey_level, 1.0);
    }
}

// Writes one RGBA quadruple without a bounds check. C must already hold 4 * n values and v must be
// below n, which is why the callers run size_colours first.
void put(MSH& mesh, std::size_t v, double r, double g, double b, double a) {
    double* c = mesh.C.data() + 4 * v;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// Only three quarters of the colour circle is used: t = 0 is red and t = 1 stops at hue 270
// degrees instead of wrapping back to red. hsb_to_rgb returns nothing; its result sits in hsb_red,
// hsb_green and hsb_blue and must be read before another conversion overwrites them.
void put_hue(MSH& mesh, std::size_t v, double t) {
    MISC::hsb_to_rgb(0.75 * t, 1.0, 1.0);
    put(mesh, v, hsb_red, hsb_green, hsb_blue, 1.0);
}

// The ramp shared by the scalar measures: grey, hue, or blue to white.
void put_ramp(MSH& mesh, std::size_t v, double t, std::int32_t mode) {
    switch (mode) {
        case 0:
            put(mesh, v, t, t, t, 1.0);
            break;
        case 1:
            put_hue(mesh, v, t);
            break;
        case 2:
            // Red climbs from 0 and green from 0.5 while blue stays at 1: t = 0 gives (0, 0.5, 1),
            // t = 0.5 gives (0.5, 0.75, 1) and t = 1 gives white.
            put(mesh, v, t, 0.5 * t + 0.5, 1.0, 1.0);
            break;
        // A mode other than 0, 1 or 2 writes nothing, so the vertex keeps its earlier colour or
        // the zeros from size_colours.
        default:
            break;
    }
}

// The triangles of a mesh's faces: the mesh's own list for triangles (no
// copy), else the split quads or fanned polygons held in `made`.
struct Triangles {
    // Stays empty for a triangle mesh, whose list is used in place.
    std::vector<std::int32_t> made;
    const std::vector<std::int32_t>* list = nullptr;
};

// Picks the list by the face encoding T: 3 for triangles, 4 for quads, 0 for polygons. With
// another T it returns false and `list` stays null, so the result must be tested before `list` is
// dereferenced.
bool triangles_of(const MSH& mesh, Triangles& out) {
    switch (mesh.T) {
        case 3:
            out.list = &mesh.I;
            return true;
        case 4:
            out.made = GEOM::split_quads(mesh.I);
            out.list = &out.made;
            return true;
        case 0:
            out.made = GEOM::fan_triangulate(mesh.I);
            out.list = &out.made;
            return true;
        default:
            return false;
    }
}

// Calls fn(a, b, c) with the three corners of every triangle whose corners
// are all vertices of the mesh.
template <typename Fn>
void for_each_triangle(const std::vector<std::int32_t>& list, std::size_t n, Fn&& fn) {
    // The integer division drops an incomplete triangle at the end, so t[2] stays inside the list.
    const std::size_t count = list.size() / 3;
    const std::int32_t* t = list.data();
    for (std::size_t k = 0; k < count; ++k, t += 3) {
        // One corner out of range skips the whole triangle. The callbacks can therefore index
        // arrays of n entries without checks of their own.
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || static_cast<std::size_t>(t[0]) >= n ||
            static_cast<std::size_t>(t[1]) >= n || static_cast<std::size_t>(t[2]) >= n) {
            continue;
        }
        fn(static_cast<std::size_t>(t[0]), static_cast<std::size_t>(t[1]), static_cast<std::size_t>(t[2]));
    }
}

struct Vec3 {
    double x, y, z;
};

// Reads at a fixed stride of 3, so it suits only meshes with D = 3. The measures that call it
// return early for other dimensions.
Vec3 position(const MSH& mesh, std::size_t v) {
    const double* p = mesh.V.data() + 3 * v;
    return {p[0], p[1], p[2]};
}

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The cross product of two triangle edges is perpendicular to the triangle and twice its area
// long. The curvature measure uses the direction, the area measure the length.
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// The normal of vertex v at the mesh's coordinate stride; zero when the
// normal list does not reach it.
Vec3 vertex_normal(const MSH& mesh, std::size_t v) {
    const std::size_t at = v * static_cast<std::size_t>(mesh.D);
    if (at + 2 >= mesh.N.size()) {
        return {0.0, 0.0, 0.0};
    }
    return {mesh.N[at], mesh.N[at + 1], mesh.N[at + 2]};
}

void recompute_normals(MSH& mesh, std::int32_t D) { GEOM::compute_vertex_normals(mesh.V, mesh.I, mesh.T, mesh.N, D); }

// Face corners per vertex (corners naming no vertex are not counted).
std::vector<std::int32_t> corner_counts(const MSH& mesh, std::size_t n) {
    std::vector<std::int32_t> counts(n, 0);
    auto count = [&](std::int32_t v) {
        if (v >= 0 && static_cast<std::size_t>(v) < n) ++counts[static_cast<std::size_t>(v)];
    };
    if (mesh.T == 0) {
        MSH_FACES::for_each_polygon(mesh.I, [&](std::int64_t, const std::int32_t* c, std::int32_t size) {
            for (std::int32_t k = 0; k < size; ++k) count(c[k]);
        });
    } else {
        for (std::int32_t v : mesh.I) count(v);
    }
    return counts;
}

// Depth and elevation: the coordinate `axis` through the value ramp.
MSH& colourise_coordinate(MSH& mesh, std::int32_t colour_mode, std::int32_t axis) {
    const std::size_t n = vertex_total(mesh);
    // Without the test on D, a plane mesh asked for axis 2 would read v * 2 + 2, which is the x of
    // the next vertex.
    if (n == 0 || mesh.D <= axis) {
        return mesh;
    }
    std::vector<double> values(n);
    const std::size_t stride = static_cast<std::size_t>(mesh.D);
    for (std::size_t v = 0; v < n; ++v) {
        values[v] = mesh.V[v * stride + static_cast<std::size_t>(axis)];
    }
    return MISC::colourise_by_vertex_values(mesh, colour_mode, values, false);
}

}  // namespace

namespace MISC {

// Strips the word to its ASCII letters and compares the upper-case result with fixed names, so
// "_Depth2" selects DEPTH. The measures based on normals are told to rebuild them first, and
// PLANARITY is the curvature measure with its ramp reversed.
MSH& apply_analytic_colourisation(MSH& mesh, const std::string& word, std::int32_t colour_mode) {
    std::string letters;
    for (char ch : word) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) letters += ch;
    }
    const std::string key = UTIL::to_upper(letters);
    if (key == "DEPTH") return colourise_depth(mesh, colour_mode);
    if (key == "ELEVATION") return colourise_elevation(mesh, colour_mode);
    if (key == "VALENCE") return colourise_valence(mesh, colour_mode);
    if (key == "NORMAL") return colourise_normal(mesh, colour_mode, true);
    if (key == "VERTICALITY") return colourise_verticality(mesh, colour_mode, true);
    if (key == "PLANARITY") return colourise_curvature(mesh, colour_mode, true, true);
    if (key == "CURVATURE") return colourise_curvature(mesh, colour_mode, true, false);
    if (key == "QUALITY") return colourise_quality(mesh, colour_mode);
    if (key == "LENGTH") return colourise_length(mesh, colour_mode);
    if (key == "AREA") return colourise_area(mesh, colour_mode);
    if (key == "ORDER") return colourise_order(mesh, colour_mode);
    // The per-face lists: ID colours by the face numbers (F), TYPE by the
    // identifier tags (K).
    if (key == "OPERAND") return colourise_by_face_attribute(mesh, colour_mode, mesh.O);
    if (key == "ID") return colourise_by_face_attribute(mesh, colour_mode, mesh.F);
    if (key == "GROUP") return colourise_by_face_attribute(mesh, colour_mode, mesh.G);
    if (key == "TYPE") return colourise_by_face_attribute(mesh, colour_mode, mesh.K);
    // Prints the word as it was given, not the stripped key.
    UTIL::print_line(UTIL::concat(unsupported_word, word, "'"));
    return mesh;
}

MSH& colourise_depth(MSH& mesh, std::int32_t colour_mode) { return colourise_coordinate(mesh, colour_mode, 2); }

MSH& colourise_elevation(MSH& mesh, std::int32_t colour_mode) { return colourise_coordinate(mesh, colour_mode, 1); }

MSH& colourise_valence(MSH& mesh, std::int32_t colour_mode) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || mesh.T == 1 || mesh.T < 0 || mesh.I.empty()) {
        return mesh;
    }
    const std::vector<std::int32_t> counts = corner_counts(mesh, n);
    // n is above zero here, so counts has entries and both iterators can be dereferenced. Equal
    // extremes leave through the grey branch, which keeps the division by spread below from
    // dividing by zero.
    const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
    if (*low == *high) {
        give_uniform_grey(mesh);
        return mesh;
    }
    size_colours(mesh, n);
    const double smallest = *low;
    const double spread = static_cast<double>(*high) - smallest;
    for (std::size_t v = 0; v < n; ++v) {
        // The lowest count maps to 0 and the highest to 1: with counts from 2 to 6, a vertex with
        // 4 corners gets t = 0.5.
        const double t = (counts[v] - smallest) / spread;
        if (colour_mode == 0) {
            // The grey ramp starts at 0.25 here and not at 0, so the lowest valence is dark grey
            // instead of black; t = 0.5 gives 0.625.
            const double g = 0.75 * t + 0.25;
            put(mesh, v, g, g, g, 1.0);
        } else {
            put_ramp(mesh, v, t, colour_mode);
        }
    }
    return mesh;
}

MSH& colourise_normal(MSH& mesh, std::int32_t colour_mode, bool recompute_normals_first) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || mesh.D < 3) {
        return mesh;
    }
    size_colours(mesh, n);
    // The loop below reads mesh.N through vertex_normal, so a rebuild has to come before it.
    if (recompute_normals_first) recompute_normals(mesh, mesh.D);
    for (std::size_t v = 0; v < n; ++v) {
        const Vec3 nv = vertex_normal(mesh, v);
        // Moves each component from the range -1 to 1 into 0 to 1. The normal (0, 1, 0) becomes
        // (0.5, 1, 0.5) with a luma of 0.8576; a missing normal reads as zero and becomes an even
        // 0.5.
        const double mx = 0.5 * nv.x + 0.5;
        const double my = 0.5 * nv.y + 0.5;
        const double mz = 0.5 * nv.z + 0.5;
        // The weights add up to 1, so equal components give a luma of that same value.
        const double luma = 0.2126 * mx + 0.7152 * my + 0.0722 * mz;
        switch (colour_mode) {
            case 0:
                put(mesh, v, luma, luma, luma, 1.0);
                break;
            case 1:
                // The luma serves as the hue without the factor 0.75 of put_hue. For a unit normal
                // it lies between about 0.125 and 0.875, so the hue does not come round to its
                // start.
                MISC::hsb_to_rgb(luma, 0.5, 1.0);
                put(mesh, v, hsb_red, hsb_green, hsb_blue, 1.0);
                break;
            case 2:
                put(mesh, v, mx, my, mz, 1.0);
                break;
            default:
                break;
        }
    }
    return mesh;
}

MSH& colourise_verticality(MSH& mesh, std::int32_t colour_mode, bool recompute_normals_first) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || mesh.D < 3) {
        return mesh;
    }
    size_colours(mesh, n);
    if (recompute_normals_first) recompute_normals(mesh, mesh.D);
    for (std::size_t v = 0; v < n; ++v) {
        // The absolute value treats floors and ceilings alike, and a normal tilted by 45 degrees
        // gives about 0.29. A vertex beyond the end of the normal list reads as zero and gets 1,
        // the same as a wall.
        put_ramp(mesh, v, 1.0 - std::fabs(vertex_normal(mesh, v).y), colour_mode);
    }
    return mesh;
}

MSH& colourise_curvature(MSH& mesh, std::int32_t colour_mode, bool recompute_normals_first, bool invert) {
    const std::size_t n = vertex_total(mesh);
    Triangles triangles;
    if (n == 0 || mesh.D != 3 || !triangles_of(mesh, triangles)) {
        return mesh;
    }
    if (recompute_normals_first) recompute_normals(mesh, 3);
    std::vector<double> sums(n, 0.0);
    std::vector<std::int32_t> counts(n, 0);
    // Vertex normals read directly when the list covers every vertex.
    const bool full_normals = mesh.N.size() >= 3 * n;
    // Taken after the rebuild, because a rebuild may reallocate mesh.N and leave an earlier
    // pointer dangling.
    const double* normals = mesh.N.data();
    for_each_triangle(*triangles.list, n, [&](std::size_t a, std::size_t b, std::size_t c) {
        const Vec3 pa = position(mesh, a);
        Vec3 f = cross(sub(position(mesh, b), pa), sub(position(mesh, c), pa));
        const double squared = f.x * f.x + f.y * f.y + f.z * f.z;
        // Scales the face normal to length 1. A triangle with almost no area keeps its tiny cross
        // product, which avoids a division by zero.
        if (squared > 1e-15) {
            const double inverse = 1.0 / std::sqrt(squared);
            f = {f.x * inverse, f.y * inverse, f.z * inverse};
        }
        for (const std::size_t v : {a, b, c}) {
            const Vec3 nv =
                full_normals ? Vec3{normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]} : vertex_normal(mesh, v);
            // For unit normals this distance is 0 when they agree, about 1.41 at a right angle and
            // 2 when they are opposite, so it grows with the angle without an inverse cosine.
            sums[v] += length(sub(f, nv));
            ++counts[v];
        }
    });
    for (std::size_t v = 0; v < n; ++v) {
        // A vertex in no accepted triangle keeps 0, and that 0 still takes part when the range of
        // the ramp is found.
        if (counts[v] > 0) sums[v] /= counts[v];
    }
    return colourise_by_vertex_values(mesh, colour_mode, sums, invert);
}

MSH& colourise_quality(MSH& mesh, std::int32_t colour_mode) {
    const std::size_t n = vertex_total(mesh);
    Triangles triangles;
    if (n == 0 || mesh.D != 3 || !triangles_of(mesh, triangles)) {
        return mesh;
    }
    std::vector<double> sums(n, 0.0);
    std::vector<std::int32_t> counts(n, 0);
    for_each_triangle(*triangles.list, n, [&](std::size_t a, std::size_t b, std::size_t c) {
        const Vec3 pa = position(mesh, a);
        const Vec3 pb = position(mesh, b);
        const Vec3 pc = position(mesh, c);
        const double ab = length(sub(pb, pa));
        const double bc = length(sub(pc, pb));
        const double ca = length(sub(pa, pc));
        const double longest = std::max({ab, bc, ca});
        // Sides of 3, 4 and 5 give 0.6. When all three corners coincide the longest side is 0, and
        // the ratio is set to 0 instead of dividing by it.
        const double ratio = longest > 0.0 ? std::min({ab, bc, ca}) / longest : 0.0;
        for (const std::size_t v : {a, b, c}) {
            sums[v] += ratio;
            ++counts[v];
        }
    });
    for (std::size_t v = 0; v < n; ++v) {
        if (counts[v] > 0) sums[v] /= counts[v];
    }
    return colourise_by_vertex_values(mesh, colour_mode, sums, false);
}

MSH& colourise_area(MSH& mesh, std::int32_t colour_mode) {
    const std::size_t n = vertex_total(mesh);
    Triangles triangles;
    if (n == 0 || mesh.D != 3 || !triangles_of(mesh, triangles)) {
        return mesh;
    }
    std::vector<double> sums(n, 0.0);
    for_each_triangle(*triangles.list, n, [&](std::size_t a, std::size_t b, std::size_t c) {
        const Vec3 pa = position(mesh, a);
        const double area = 0.5 * length(cross(sub(position(mesh, b), pa), sub(position(mesh, c), pa)));
        // Each corner receives the whole area, not a third of it, and the sums are not averaged. A
        // right triangle with legs 2 and 3 adds 3 to each corner, and a vertex scores higher the
        // more triangles meet there.
        sums[a] += area;
        sums[b] += area;
        sums[c] += area;
    });
    return colourise_by_vertex_values(mesh, colour_mode, sums, false);
}

MSH& colourise_length(MSH& mesh, std::int32_t colour_mode) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || mesh.D != 3) {
        return mesh;
    }
    std::vector<std::int32_t> edges;
    // The edges come from the face encoding itself and not from triangles_of, so the diagonals
    // added by splitting quads or fanning polygons do not count as lengths.
    switch (mesh.T) {
        case 3:
            edges = GEOM::triangle_edges(mesh.I);
            break;
        case 4:
            // quad_edges lists the sides quad by quad, so a side shared by two quads appears twice
            // and adds its length twice.
            edges = GEOM::quad_edges(mesh.I);
            break;
        case 0:
            edges = GEOM::polygon_edges(mesh.I);
            break;
        default:
            return mesh;
    }
    std::vector<double> sums(n, 0.0);
    // Written as e + 1 < size so that an empty list ends the loop at once; size() - 1 would wrap
    // round to a huge unsigned number.
    for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
        const std::int32_t a = edges[e];
        const std::int32_t b = edges[e + 1];
        if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n) continue;
        const auto va = static_cast<std::size_t>(a);
        const auto vb = static_cast<std::size_t>(b);
        const double l = length(sub(position(mesh, vb), position(mesh, va)));
        sums[va] += l;
        sums[vb] += l;
    }
    return colourise_by_vertex_values(mesh, colour_mode, sums, false);
}

MSH& colourise_order(MSH& mesh, std::int32_t colour_mode) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || mesh.D < 1) {
        return mesh;
    }
    size_colours(mesh, n);
    for (std::size_t v = 0; v < n; ++v) {
        // Dividing by n and not n - 1 also works for a single vertex and keeps t below 1: four
        // vertices get 0, 0.25, 0.5 and 0.75.
        put_ramp(mesh, v, static_cast<double>(v) / static_cast<double>(n), colour_mode);
    }
    return mesh;
}

// Works in two passes. The face loop adds each face's colour to its corner vertices in mesh.C and
// counts the additions; the last loop divides by those counts. Between the passes mesh.C holds
// sums, not colours.
MSH& colourise_by_face_attribute(MSH& mesh, std::int32_t colour_mode, const std::vector<std::int32_t>& per_face) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || mesh.D < 1) {
        return mesh;
    }
    if (per_face.empty()) {
        give_uniform_grey(mesh);
        return mesh;
    }
    // The list may be one of the mesh's own, which the colouring does not touch.
    size_colours(mesh, n);
    // A sorted copy without repeats turns values into ranks and leaves the caller's list as it
    // was: 7, 7, 40, 3 becomes 3, 7, 40, so 40 has rank 2 however far it lies from 7.
    std::vector<std::int32_t> distinct = per_face;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() == 1) {
        give_uniform_grey(mesh);
        return mesh;
    }
    // The divisor is the number of distinct values, so s stays below 1: three values give 0, 1/3
    // and 2/3.
    const double k = static_cast<double>(distinct.size());
    // The faces add onto these entries, so colours from before must be cleared even when the list
    // already had the right length.
    std::fill(mesh.C.begin(), mesh.C.end(), 0.0);
    std::vector<std::int32_t> counts(n, 0);
    std::vector<double>& colours = mesh.C;
    MSH_FACES::for_each_face(mesh.I, mesh.T, [&](std::int64_t face, const std::int32_t* corners, std::int32_t size) {
        // Faces beyond the end of the attribute list add no colour.
        if (static_cast<std::size_t>(face) >= per_face.size()) return;
        // Each value of per_face is also in `distinct`, so lower_bound lands on the value itself
        // and its position is the rank.
        const auto rank = static_cast<std::size_t>(
            std::lower_bound(distinct.begin(), distinct.end(), per_face[static_cast<std::size_t>(face)]) -
            distinct.begin());
        const double s = static_cast<double>(rank) / k;
        // This grey remains for a mode other than 0, 1 or 2.
        double r = grey_level;
        double g = grey_level;
        double b = grey_level;
        if (colour_mode == 0) {
            r = g = b = s;
        } else if (colour_mode == 1) {
            MISC::hsb_to_rgb(0.75 * s, 1.0, 1.0);
            r = hsb_red;
            g = hsb_green;
            b = hsb_blue;
        } else if (colour_mode == 2) {
            // The palette repeats, so two ranks one palette length apart share a colour.
            const auto& entry = attribute_palette[rank % attribute_palette.size()];
            r = entry[0];
            g = entry[1];
            b = entry[2];
        }
        for (std::int32_t c = 0; c < size; ++c) {
            const std::int32_t v = corners[c];
            if (v < 0 || static_cast<std::size_t>(v) >= n) continue;
            double* out = colours.data() + 4 * static_cast<std::size_t>(v);
            out[0] += r;
            out[1] += g;
            out[2] += b;
            out[3] += 1.0;
            ++counts[static_cast<std::size_t>(v)];
        }
    });
    for (std::size_t v = 0; v < n; ++v) {
        if (counts[v] == 0) continue;
        // Alpha was added as 1 per corner, so the division brings it back to about 1. A face of
        // (1, 0, 0) and one of (0, 0, 1) meeting at a vertex give (0.5, 0, 0.5, 1).
        const double inverse = 1.0 / counts[v];
        for (std::size_t j = 0; j < 4; ++j) colours[4 * v + j] *= inverse;
    }
    return mesh;
}

// The last step of the coordinate, curvature, quality, area and length measures. The list must
// hold exactly one value per vertex, otherwise the mesh is returned untouched.
MSH& colourise_by_vertex_values(MSH& mesh, std::int32_t colour_mode, const std::vector<double>& values, bool invert) {
    const std::size_t n = vertex_total(mesh);
    if (n == 0 || values.size() != n) {
        return mesh;
    }
    size_colours(mesh, n);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double minimum = *low;
    const double spread = *high - minimum;
    // The negated comparison also catches a NaN spread, which spread <= 0.0 would let through to
    // the division.
    if (!(spread > 0.0)) {
        give_uniform_grey(mesh);
        return mesh;
    }
    for (std::size_t v = 0; v < n; ++v) {
        // With values from 2 to 6, a 3 gives t = 0.25, or 0.75 when inverted.
        const double t = (values[v] - minimum) / spread;
        put_ramp(mesh, v, invert ? 1.0 - t : t, colour_mode);
    }
    return mesh;
}

}  // namespace MISC

namespace GEOM {

std::vector<std::int32_t> quad_edges(const std::vector<std::int32_t>& indices) {
    const std::size_t quads = indices.size() / 4;
    // Two entries for each of the four sides. Indices left over after the last whole quad are
    // ignored.
    std::vector<std::int32_t> edges(8 * quads);
    for (std::size_t q = 0; q < quads; ++q) {
        const std::int32_t* c = indices.data() + 4 * q;
        std::int32_t* e = edges.data() + 8 * q;
        for (std::size_t k = 0; k < 4; ++k) {
            e[2 * k] = c[k];
            // The remainder joins the last corner to the first: the quad 5, 6, 7, 8 gives 5 6, 6
            // 7, 7 8, 8 5.
            e[2 * k + 1] = c[(k + 1) % 4];
        }
    }
    return edges;
}

}  // namespace GEOM
