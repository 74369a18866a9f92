// The rounding of a polyhedron with faces of one size and vertices of one
// valence: faces inset by the radius, every edge a circular strip, every
// vertex a patch of concentric rows on a sphere, all with shared vertices.

#include <algorithm>
#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

struct Vec {
    double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
Vec lerp(Vec a, Vec b, double t) { return a + (b - a) * t; }
Vec bezier(Vec p0, Vec q, Vec p2, double t) { return lerp(lerp(p0, q, t), lerp(q, p2, t), t); }

// Curve interpolation pairs by the vertex count of the input solid.
void guide_weights(std::size_t vertices, double& alpha, double& beta) {
    // Each weight places the control point of a patch row between the vertex (0) and the centroid
    // of its inset corners (1). alpha shapes the outermost row, beta the innermost, and the rows
    // between blend the two. Only the vertex count decides, so any solid with 8 vertices gets 0.75
    // and 0.5.
    switch (vertices) {
        case 4:
            alpha = 0.75, beta = 0.25;
            return;
        case 6:
            alpha = 0.5, beta = 0.25;
            return;
        case 8:
            alpha = 0.75, beta = 0.5;
            return;
        case 12:
            alpha = 0.325, beta = 0.25;
            return;
        case 20:
            alpha = 0.75, beta = 0.655;
            return;
        default:
            alpha = 1.0, beta = 1.0;
            return;
    }
}

// Per vertex: the reflection axis and the sphere the patch lies on.
struct VertexFrame {
    Vec position;
    Vec centroid;
    Vec axis;
    Vec centre;
    double radius = 0;
    // Flips the part of x that lies along the axis and keeps the rest; this needs an axis of unit
    // length.
    Vec reflect(Vec x) const { return x - axis * (2 * dot(x, axis)); }
    // Slides x along its ray from the centre until it is radius away, so x must not be the centre
    // itself.
    Vec project(Vec x) const { return centre + (x - centre) * (radius / length(x - centre)); }
};

}  // namespace

// corners * a covers the inset corners and the 2(a - 1) points on each of corners / 2 edges. S
// adds up the rows of one patch sector, with a - 2j points in row j. A cube with a = 4 has one row
// and S = 2, giving 24 * 4 + 8 * (3 * 2 + 1) = 152.
std::int64_t rounded_polyhedron_vertex_count(std::int64_t corners, std::int64_t vertices, std::int64_t valence,
                                             std::int64_t a) {
    const std::int64_t rows = (a + 1) / 2 - 1;  // ceil(a/2) - 1
    const std::int64_t S = rows > 0 ? rows * a - rows * (rows + 1) : 0;
    return corners * a + vertices * (valence * S + (a % 2 == 0 ? 1 : 0));
}

// Vertices are written in four blocks: inset corners, edge points, patch rows and, for even a, one
// centre per vertex. The faces then compute their indices from block offsets, so a change in the
// order or number of points must be repeated in block, e, W, centre_start and the counts. Regular
// faces and equal edges are a precondition, since lengths are measured on a single edge.
MSH& round_polyhedron(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                      std::int32_t a, double r) {
    // !(r > 0) also turns away NaN, which a test for r <= 0 would let through.
    if (a <= 0 || !(r > 0) || a > max_generated_vertices) {
        detail::make_empty(out);
        return out;
    }
    MSH work;
    std::vector<std::int32_t> opp;
    std::vector<std::vector<std::int32_t>> rings;
    // r serves as the chamfer size, and mode 1 asks for the half-edge partners. Only the first nC
    // vertices of work, the inset corners, are used later; its strips and polygons are replaced by
    // rounded ones. If the chamfer rejects the input, rings stays empty and the next test catches
    // it.
    chamfer_uniform_polyhedron(work, vertices, faces, 1, opp, true, r, rings);
    if (work.V.empty() || rings.empty() || rings[0].empty()) {
        detail::make_empty(out);
        return out;
    }
    const std::int32_t nF = faces[0];
    const std::int32_t n = faces[1];
    const std::size_t nC = static_cast<std::size_t>(n) * static_cast<std::size_t>(nF);
    const std::size_t nV = rings.size();
    const std::size_t k = rings[0].size();
    for (const auto& ring : rings) {
        if (ring.size() != k) {  // every vertex must have the valence of vertex 0
            detail::make_empty(out);
            return out;
        }
    }
    for (const std::int32_t o : opp) {
        if (o < 0) {  // an open edge
            detail::make_empty(out);
            return out;
        }
    }
    // Every half-edge has a partner by now, so there are exactly half as many edges as corners.
    const std::size_t nE = nC / 2;
    const std::int64_t a64 = a;
    const std::int64_t rows_out = (a64 + 1) / 2 - 1;
    const std::int64_t S = rows_out > 0 ? rows_out * a64 - rows_out * (rows_out + 1) : 0;
    const std::int64_t half = a64 / 2;
    // Quads in one sector of a patch, equal to half * (a - half): 1, 2, 4 and 6 for a = 2, 3, 4
    // and 5. An odd a adds one polygon in the middle of each vertex patch, which is the a % 2 in
    // face_total.
    const std::int64_t Q = half * (a64 + 1) - half * (half + 1);
    const std::int64_t vertex_total = rounded_polyhedron_vertex_count(
        static_cast<std::int64_t>(nC), static_cast<std::int64_t>(nV), static_cast<std::int64_t>(k), a64);
    const std::int64_t face_total = nF + a64 * static_cast<std::int64_t>(nE) +
                                    static_cast<std::int64_t>(nV) * (static_cast<std::int64_t>(k) * Q + (a % 2));
    // The totals are tested in 64 bits, before the buffers are reserved and before indices are
    // narrowed to 32 bits.
    if (!within_budget(vertex_total, 1 + 5 * face_total + static_cast<std::int64_t>(nC))) {
        detail::make_empty(out);
        return out;
    }

    const std::int32_t* corner_vertex = faces.data() + 1 + nF;
    const auto next = [n](std::size_t c) { return (c % n + 1 == static_cast<std::size_t>(n)) ? c + 1 - n : c + 1; };
    const auto input = [&vertices](std::size_t v) {
        return Vec{vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]};
    };
    const auto inset = [&work](std::size_t c) { return Vec{work.V[3 * c], work.V[3 * c + 1], work.V[3 * c + 2]}; };
    const auto vertex_of = [corner_vertex](std::size_t c) { return static_cast<std::size_t>(corner_vertex[c]); };
    const auto direction = [&](std::size_t c) {
        const Vec e = input(vertex_of(next(c))) - input(vertex_of(c));
        return e * (1 / length(e));
    };

    // The first edge of face 0 stands for all edges. d is the length that the inset takes off an
    // edge, and t_off is the share lost at each end: a unit cube with r = 0.1 has aS = 0.8, t_off
    // = 0.1 and d = 0.2.
    const double aR = length(input(vertex_of(1)) - input(vertex_of(0)));
    const double aS = length(inset(1) - inset(0));
    const double t_off = (1 - aS / aR) * 0.5;
    const double d = aR - aS;

    // The cross-section curve at the vertex of corner x along half-edge x.
    struct Curve {
        Vec p0, q, p2;
    };
    const auto section = [&](std::size_t x) {
        const std::size_t w = static_cast<std::size_t>(opp[x]);
        // At both ends of an edge the curve starts in the face of the lower-numbered half-edge.
        // Point i at one end then lies across from point i at the other, and the strip quads do
        // not twist.
        if (x < w) {
            const Vec A = input(vertex_of(x));
            const Vec E = input(vertex_of(next(x))) - A;
            return Curve{inset(x), A + E * t_off, inset(next(w))};
        }
        const std::size_t c = w;
        const Vec A = input(vertex_of(c));
        const Vec B = input(vertex_of(next(c)));
        return Curve{inset(next(c)), B - (B - A) * t_off, inset(x)};
    };

    std::vector<VertexFrame> frames(nV);
    for (std::size_t v = 0; v < nV; ++v) {
        VertexFrame& f = frames[v];
        f.position = input(v);
        Vec sum{0, 0, 0};
        for (const std::int32_t c : rings[v]) sum = sum + inset(static_cast<std::size_t>(c));
        f.centroid = sum * (1.0 / static_cast<double>(k));
        const Vec axis = f.position - f.centroid;
        const double axis_length = length(axis);
        // A vertex that coincides with its centroid keeps the near-zero axis, which avoids a
        // division by zero.
        f.axis = axis_length > 1e-9 ? axis * (1 / axis_length) : axis;
        // One ring corner is enough to find the sphere, because the edges at a vertex are taken to
        // be alike.
        const auto x0 = static_cast<std::size_t>(rings[v][0]);
        const Curve K = section(x0);
        const double cU = length(K.p2 - K.p0);
        const Vec M = (K.p0 + K.p2) * 0.5;
        const Vec D = f.position + direction(x0) * (d / 2);
        // h is the distance from the edge point D to the chord, so r has to exceed half the chord.
        // The circle touching both faces has its centre (cU / 2)^2 / h beyond the chord. For a
        // unit cube with r = 0.1 that is 0.005 / 0.0707 = 0.0707, which puts the centre 0.1 inside
        // each face and makes the radius 0.1.
        const double h = std::sqrt(r * r - (cU / 2) * (cU / 2));
        f.centre = M + (M - D) * (1 / length(M - D)) * ((cU / 2) * (cU / 2) / h);
        f.radius = length(f.centre - K.p0);
    }

    std::vector<double> coordinates;
    coordinates.reserve(static_cast<std::size_t>(vertex_total) * 3);
    const auto put = [&coordinates](Vec p) { coordinates.insert(coordinates.end(), {p.x, p.y, p.z}); };
    // Block 1 keeps the corner numbering, so a corner number from a ring or a face is directly its
    // output vertex index.
    coordinates.insert(coordinates.end(), work.V.begin(), work.V.begin() + static_cast<std::ptrdiff_t>(3 * nC));

    // Block 2: interior points of the cross-sections, on the vertex spheres.
    std::vector<std::int32_t> block(nC, 0);  // b(c) of each corner
    {
        std::int32_t at = static_cast<std::int32_t>(nC);
        for (std::size_t c = 0; c < nC; ++c) {
            const std::size_t w = static_cast<std::size_t>(opp[c]);
            if (c > w) continue;
            // Both half-edges share one range: a - 1 points for the end at c, then a - 1 for the
            // end at w. For a cube with a = 4 the first edge takes 24 to 29 and the twelfth ends
            // at 95.
            block[c] = block[w] = at;
            at += 2 * (a - 1);
            for (const std::size_t x : {c, w}) {
                const Curve K = section(x);
                const VertexFrame& f = frames[vertex_of(x)];
                // The curve's ends, i = 0 and i = a, are inset corners already stored in block 1,
                // so only the points between them are added.
                for (std::int32_t i = 1; i < a; ++i)
                    put(f.project(bezier(K.p0, K.q, K.p2, static_cast<double>(i) / a)));
            }
        }
    }

    // Block 3: the patch rows, and block 4: the centres of even counts.
    double alpha = 1;
    double beta = 1;
    guide_weights(nV, alpha, beta);
    const std::int64_t inner_rows = (a64 + 1) / 2 - 1;
    for (std::size_t v = 0; v < nV; ++v) {
        const VertexFrame& f = frames[v];
        // Runs from inset corner m over the vertex to the mirrored point beyond the axis, reaching
        // the axis at t = 0.5. Rows use t = j / a below 0.5 and so stay on their own side.
        const auto meridian = [&](std::size_t m, double t) {
            const Vec I = inset(static_cast<std::size_t>(rings[v][m]));
            return bezier(I, f.position, f.position + f.reflect(f.position - I), t);
        };
        // The counterpart of meridian for an edge: it starts on the edge leaving ring corner m,
        // level with the inset, and s moves its control point from the vertex towards the
        // centroid.
        const auto guide = [&](std::size_t m, double s, double t) {
            const Vec Dm = f.position + direction(static_cast<std::size_t>(rings[v][m])) * (d / 2);
            const Vec H = f.position - (f.position - f.centroid) * s;
            return bezier(Dm, H, H + f.reflect(H - Dm), t);
        };
        for (std::size_t m = 0; m < k; ++m) {
            const std::size_t m1 = (m + 1) % k;
            for (std::int64_t j = 1; j <= inner_rows; ++j) {
                const double tj = static_cast<double>(j) / a;
                const Vec Pa = meridian(m, tj);
                const Vec Pb = meridian(m1, tj);
                // Sector m lies between ring corners m and m + 1, and the edge leaving corner m +
                // 1 is the one their two faces share, hence m1 in both guides.
                const Vec Qa = guide(m1, alpha, tj);
                const Vec Qb = guide(m1, beta, tj);
                // Goes from 0 on the outermost row to 1 on the innermost. A single row takes 0,
                // which avoids dividing by zero.
                const double w = inner_rows < 2 ? 0 : static_cast<double>(j - 1) / static_cast<double>(inner_rows - 1);
                const std::int64_t count = a64 - 2 * j;
                // The point at t = 1 is left out, because it is the first point of the same row in
                // the next sector. With a = 5 the rows hold 3 points and 1 point.
                for (std::int64_t i = 0; i < count; ++i) {
                    const double t = static_cast<double>(i) / static_cast<double>(count);
                    put(f.project(lerp(bezier(Pa, Qa, Pb, t), bezier(Pa, Qb, Pb, t), w)));
                }
            }
        }
    }
    // With an even a the rows stop short of the axis, so the middle gets a point of its own: the
    // mean of the k meridians at their halfway mark, moved onto the sphere.
    if (a % 2 == 0) {
        for (std::size_t v = 0; v < nV; ++v) {
            const VertexFrame& f = frames[v];
            Vec sum{0, 0, 0};
            for (std::size_t m = 0; m < k; ++m) {
                const Vec I = inset(static_cast<std::size_t>(rings[v][m]));
                sum = sum + bezier(I, f.position, f.position + f.reflect(f.position - I), 0.5);
            }
            put(f.project(sum * (1.0 / static_cast<double>(k))));
        }
    }

    // Faces, written straight into the counted list: sizes from entry 1,
    // indices after the last size.
    const std::int64_t index_total = static_cast<std::int64_t>(nC) + 4 * a64 * static_cast<std::int64_t>(nE) +
                                     4 * static_cast<std::int64_t>(nV * k) * Q +
                                     (a % 2 == 1 ? static_cast<std::int64_t>(nV * k) : 0);
    std::vector<std::int32_t> face_list(static_cast<std::size_t>(1 + face_total + index_total));
    face_list[0] = static_cast<std::int32_t>(face_total);
    std::int32_t* size_at = face_list.data() + 1;
    std::int32_t* index_at = face_list.data() + 1 + face_total;
    // Advances the size and index positions together, which the comparison at the end of the
    // function depends on.
    const auto quad = [&](std::int32_t p, std::int32_t q, std::int32_t s, std::int32_t t) {
        *size_at++ = 4;
        index_at[0] = p;
        index_at[1] = q;
        index_at[2] = s;
        index_at[3] = t;
        index_at += 4;
    };
    for (std::int32_t f = 0; f < nF; ++f) {
        *size_at++ = n;
        // Corner j of face f is vertex f * n + j, since block 1 follows the corner order.
        for (std::int32_t j = 0; j < n; ++j) *index_at++ = f * n + j;
    }
    for (std::size_t c = 0; c < nC; ++c) {
        const std::size_t w = static_cast<std::size_t>(opp[c]);
        if (c > w) continue;
        const auto ci = static_cast<std::int32_t>(c);
        const auto wi = static_cast<std::int32_t>(w);
        const auto nc = static_cast<std::int32_t>(next(c));
        const auto nw = static_cast<std::int32_t>(next(w));
        // With one segment there are no points between the inset edges, and the strip is the same
        // flat quad that the chamfer makes.
        if (a == 1) {
            quad(nc, ci, nw, wi);
            continue;
        }
        const std::int32_t b = block[c];
        // kc and kw give the points at the two ends of the edge, both counted from the face of c.
        // One quad leaves the inset edge of c, a - 2 quads follow and one closes on the inset edge
        // of w, a quads in all.
        const auto kc = [b](std::int32_t i) { return b + i; };
        const auto kw = [b, a](std::int32_t i) { return b + a - 1 + i; };
        quad(nc, ci, kc(0), kw(0));
        for (std::int32_t l = 0; l <= a - 3; ++l) quad(kc(l + 1), kw(l + 1), kw(l), kc(l));
        quad(nw, wi, kw(a - 2), kc(a - 2));
    }

    // Point i of the cross-section at corner x, counted from the face of x. For the higher
    // half-edge the points are stored starting at the other face, so they are read backwards: with
    // a = 4 and block start b, i = 0 gives b + 5 and i = 2 gives b + 3.
    const auto e = [&](std::int32_t x, std::int32_t i) {
        const auto xs = static_cast<std::size_t>(x);
        return static_cast<std::size_t>(x) < static_cast<std::size_t>(opp[xs]) ? block[xs] + i
                                                                               : block[xs] + 2 * a - 3 - i;
    };
    // Blocks 1 and 2 fill nC * a vertices; the patches follow with S points a sector, and the
    // centres come after them.
    const std::int64_t patch_start = static_cast<std::int64_t>(nC) * a64;
    const std::int64_t centre_start = patch_start + static_cast<std::int64_t>(nV * k) * S;
    const auto ki = static_cast<std::int32_t>(k);
    for (std::size_t v = 0; v < nV; ++v) {
        const auto& ring = rings[v];
        const auto x = [&](std::int32_t m) { return ring[static_cast<std::size_t>(((m % ki) + ki) % ki)]; };
        // Index of point i in row j of sector m, in the order block 3 was written. m wraps both
        // ways, because the faces ask for m - 1 and m + 1. With a = 5, row 2 starts 3 points after
        // row 1.
        const auto W = [&](std::int32_t m, std::int64_t j, std::int64_t i) {
            const std::int64_t sector = ((m % ki) + ki) % ki;
            const std::int64_t row_offset = (j - 1) * a64 - (j - 1) * j;  // rows 1 .. j-1
            return static_cast<std::int32_t>(patch_start + (static_cast<std::int64_t>(v) * ki + sector) * S +
                                             row_offset + i);
        };
        // This index is used only when a is even, as an odd a stores no centres.
        const auto centre = static_cast<std::int32_t>(centre_start + static_cast<std::int64_t>(v));
        if (a == 1) {
            *size_at++ = ki;
            index_at = std::copy(ring.begin(), ring.end(), index_at);
            continue;
        }
        for (std::int32_t m = 0; m < ki; ++m) {
            if (a == 2) {
                // No rows exist for a = 2, so each sector is one quad from its inset corner to the
                // centre.
                quad(x(m), e(x(m + 1), 0), centre, e(x(m), 0));
            } else if (a == 3) {
                quad(x(m), e(x(m + 1), 1), W(m, 1, 0), e(x(m), 0));
                quad(e(x(m), 1), e(x(m), 0), W(m, 1, 0), W(m - 1, 1, 0));
            } else if (a == 4) {
                quad(x(m), e(x(m + 1), 2), W(m, 1, 0), e(x(m), 0));
                quad(e(x(m), 1), e(x(m), 0), W(m, 1, 0), W(m - 1, 1, 1));
                quad(e(x(m), 2), e(x(m), 1), W(m - 1, 1, 1), W(m - 1, 1, 0));
                quad(centre, W(m - 1, 1, 1), W(m, 1, 0), W(m, 1, 1));
            } else {
                // The corner quad joins the inset corner, the nearest point on each of its two
                // cross-sections and the first point of row 1. Since e counts from the face of x(m
                // + 1), a - 2 is the point nearest to corner x(m).
                quad(x(m), e(x(m + 1), a - 2), W(m, 1, 0), e(x(m), 0));
                for (std::int32_t i = 0; i <= a - 3; ++i) {
                    // The band beside the shared edge ends at the first point of the next sector's
                    // row, because that point is not stored twice.
                    const std::int32_t Z = i == a - 3 ? W(m + 1, 1, 0) : W(m, 1, i + 1);
                    quad(W(m, 1, i), e(x(m + 1), a - 2 - i), e(x(m + 1), a - 3 - i), Z);
                }
                for (std::int32_t rp = 0; rp <= a / 2 - 2; ++rp) {
                    const std::int64_t j = rp + 1;
                    const std::int64_t last = a64 - 2 * rp - 4;
                    // True only on the innermost row of an even a, such as j = 2 for a = 6, where
                    // the patch closes on the centre instead of another row.
                    const bool inner_empty = a64 - 2 * (j + 1) <= 0;
                    for (std::int64_t l = 0; l <= last; ++l) {
                        if (l == 0) {
                            quad(W(m, j, 0), W(m, j, 1), inner_empty ? centre : W(m, j + 1, 0),
                                 W(m - 1, j, a64 - 2 * j - 1));
                        } else {
                            // Row j + 1 has two points fewer than row j, so the quads lag by one
                            // inside, and the last one closes on the next sector.
                            const std::int32_t Z = l == last ? W(m + 1, j + 1, 0) : W(m, j + 1, l);
                            quad(W(m, j, l), W(m, j, l + 1), Z, W(m, j + 1, l - 1));
                        }
                    }
                }
            }
        }
    }
    if (a % 2 == 1 && a >= 3) {
        // The innermost row of an odd a has one point in each sector, and these k points bound the
        // polygon that closes the patch. For a = 1 the ring itself was used above.
        const std::int64_t j = (a64 - 1) / 2;
        for (std::size_t v = 0; v < nV; ++v) {
            *size_at++ = ki;
            for (std::int32_t m = 0; m < ki; ++m) {
                *index_at++ = static_cast<std::int32_t>(patch_start + (static_cast<std::int64_t>(v) * ki + m) * S +
                                                        (j - 1) * a64 - (j - 1) * j);
            }
        }
    }

    // The counts above and the face walk agree; a list not filled exactly
    // would be malformed, so it is never handed out.
    if (size_at != face_list.data() + 1 + face_total || index_at != face_list.data() + face_list.size() ||
        coordinates.size() != static_cast<std::size_t>(3 * vertex_total)) {
        detail::make_empty(out);
        return out;
    }
    detail::make_counted_mesh(out, std::move(coordinates), std::move(face_list));
    return out;
}

namespace {

MSH& round_table(MSH& out, PolyhedronKind kind, std::int32_t a, double r) {
    // The table is a static object that outlives the call, so a reference is enough.
    const PolyhedronTable& t = polyhedron_table(kind);
    return round_polyhedron(out, t.vertices, t.faces, a, r);
}

}  // namespace

MSH& make_rounded_tetrahedron(MSH& out, std::int32_t a, double r) {
    return round_table(out, PolyhedronKind::tetrahedron, a, r);
}
MSH& make_rounded_octahedron(MSH& out, std::int32_t a, double r) {
    return round_table(out, PolyhedronKind::octahedron, a, r);
}
MSH& make_rounded_dodecahedron(MSH& out, std::int32_t a, double r) {
    return round_table(out, PolyhedronKind::dodecahedron, a, r);
}
MSH& make_rounded_icosahedron(MSH& out, std::int32_t a, double r) {
    return round_table(out, PolyhedronKind::icosahedron, a, r);
}
MSH& make_rounded_hexahedron(MSH& out, std::int32_t a, double r) {
    return round_table(out, PolyhedronKind::hexahedron, a, r);
}

}  // namespace PRIM
