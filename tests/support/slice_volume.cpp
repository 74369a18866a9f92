#include "support/slice_volume.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TESTSUPPORT {

namespace {

// A section edge in the plane z = constant, of solid `solid`.
struct Segment {
    double x0, y0, x1, y1;
    int solid;
};

struct Prepared {
    std::vector<std::vector<double>> coordinates;  // per solid, relative to the centre
    std::vector<std::vector<std::array<std::int32_t, 3>>> triangles;
    // Per solid and triangle: its lowest and highest z, for the sections.
    std::vector<std::vector<std::array<double, 2>>> spans;
};

// The edges where the plane z = h cuts the solids' triangles. `h` is never a
// corner's z (sections are taken strictly inside the stretches between them).
std::vector<Segment> section(const Prepared& p, double h) {
    std::vector<Segment> out;
    for (std::size_t s = 0; s < p.triangles.size(); ++s) {
        const std::vector<double>& V = p.coordinates[s];
        for (std::size_t t = 0; t < p.triangles[s].size(); ++t) {
            const auto& span = p.spans[s][t];
            if (!(span[0] < h && h < span[1])) continue;
            const auto& tri = p.triangles[s][t];
            double points[2][2];
            int found = 0;
            for (int k = 0; k < 3 && found < 2; ++k) {
                const double* a = &V[3 * static_cast<std::size_t>(tri[static_cast<std::size_t>(k)])];
                const double* b = &V[3 * static_cast<std::size_t>(tri[static_cast<std::size_t>((k + 1) % 3)])];
                if ((a[2] < h) == (b[2] < h)) continue;
                const double u = (h - a[2]) / (b[2] - a[2]);
                points[found][0] = a[0] + (b[0] - a[0]) * u;
                points[found][1] = a[1] + (b[1] - a[1]) * u;
                ++found;
            }
            if (found == 2) {
                out.push_back({points[0][0], points[0][1], points[1][0], points[1][1], static_cast<int>(s)});
            }
        }
    }
    return out;
}

// The length of the combined inside along the line y = w of a section.
double combined_length(const std::vector<Segment>& segments, std::size_t solids, double w, SliceBoolean kind,
                       std::vector<std::pair<double, int>>& crossings, std::vector<int>& inside) {
    crossings.clear();
    for (const Segment& g : segments) {
        if ((g.y0 < w) == (g.y1 < w)) continue;
        const double u = (w - g.y0) / (g.y1 - g.y0);
        crossings.emplace_back(g.x0 + (g.x1 - g.x0) * u, g.solid);
    }
    std::sort(crossings.begin(), crossings.end());
    inside.assign(solids, 0);
    int inside_count = 0;
    double length = 0;
    double last = 0;
    const auto in = [&] {
        switch (kind) {
            case SliceBoolean::Union:
                return inside_count > 0;
            case SliceBoolean::Intersection:
                return inside_count == static_cast<int>(solids);
            case SliceBoolean::Difference:
                break;
        }
        return inside[0] != 0 && inside_count == 1;
    };
    for (const auto& [x, s] : crossings) {
        if (in()) length += x - last;
        int& state = inside[static_cast<std::size_t>(s)];
        state = 1 - state;
        inside_count += state != 0 ? 1 : -1;
        last = x;
    }
    return length;
}

// The area of the combined section at height h.
double section_area(const Prepared& p, double h, SliceBoolean kind) {
    const std::vector<Segment> segments = section(p, h);
    if (segments.empty()) return 0;
    // The y-values where the length along a line can bend: segment ends and
    // crossings of segments of different solids.
    std::vector<double> breaks;
    breaks.reserve(2 * segments.size());
    for (const Segment& g : segments) {
        breaks.push_back(g.y0);
        breaks.push_back(g.y1);
    }
    // Pairs are met in order of their lowest y, each with the segments that
    // start below its top.
    std::vector<std::size_t> order(segments.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto low_y = [&segments](std::size_t i) { return std::min(segments[i].y0, segments[i].y1); };
    std::sort(order.begin(), order.end(), [&low_y](std::size_t i, std::size_t j) { return low_y(i) < low_y(j); });
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
        const Segment& a = segments[order[oi]];
        const double a_top = std::max(a.y0, a.y1);
        for (std::size_t oj = oi + 1; oj < order.size() && low_y(order[oj]) <= a_top; ++oj) {
            const Segment& b = segments[order[oj]];
            if (a.solid == b.solid) continue;
            if (std::max(a.x0, a.x1) < std::min(b.x0, b.x1) || std::max(b.x0, b.x1) < std::min(a.x0, a.x1)) continue;
            const double rx = a.x1 - a.x0, ry = a.y1 - a.y0;
            const double sx = b.x1 - b.x0, sy = b.y1 - b.y0;
            const double denominator = rx * sy - ry * sx;
            if (denominator == 0) continue;
            const double qx = b.x0 - a.x0, qy = b.y0 - a.y0;
            const double t = (qx * sy - qy * sx) / denominator;
            const double u = (qx * ry - qy * rx) / denominator;
            if (t < 0 || t > 1 || u < 0 || u > 1) continue;
            breaks.push_back(a.y0 + ry * t);
        }
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    std::vector<std::pair<double, int>> crossings;
    std::vector<int> inside;
    double area = 0;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double width = breaks[k + 1] - breaks[k];
        if (!(width > 0)) continue;
        const double middle = breaks[k] + 0.5 * width;
        area += width * combined_length(segments, p.triangles.size(), middle, kind, crossings, inside);
    }
    return area;
}

// The heights where an edge of one solid passes through a triangle of
// another: there a section corner of one solid enters or leaves the other,
// and the section area bends between corner heights. With these among the
// stretch ends the area is one quadratic along most stretches, which the
// rule integrates exactly; a bend left inside a stretch can fool the test
// of the halves against the whole (two crossed prisms were 2e-9 short).
void add_crossing_heights(const Prepared& p, std::vector<double>& heights) {
    using Box = std::array<double, 6>;
    const auto corner = [&p](std::size_t s, std::int32_t v) {
        return &p.coordinates[s][3 * static_cast<std::size_t>(v)];
    };
    std::vector<std::vector<Box>> boxes(p.triangles.size());
    for (std::size_t s = 0; s < p.triangles.size(); ++s) {
        for (const auto& t : p.triangles[s]) {
            Box b{};
            for (std::size_t k = 0; k < 3; ++k) {
                b[k] = std::min({corner(s, t[0])[k], corner(s, t[1])[k], corner(s, t[2])[k]});
                b[3 + k] = std::max({corner(s, t[0])[k], corner(s, t[1])[k], corner(s, t[2])[k]});
            }
            boxes[s].push_back(b);
        }
    }
    for (std::size_t s = 0; s < p.triangles.size(); ++s) {
        for (const auto& t : p.triangles[s]) {
            for (std::size_t e = 0; e < 3; ++e) {
                const std::int32_t i = t[e], j = t[(e + 1) % 3];
                if (i > j) continue;  // each edge once, from the triangle that runs it upwards in index
                const double* a = corner(s, i);
                const double* b = corner(s, j);
                for (std::size_t o = 0; o < p.triangles.size(); ++o) {
                    if (o == s) continue;
                    for (std::size_t f = 0; f < p.triangles[o].size(); ++f) {
                        const Box& box = boxes[o][f];
                        bool apart = false;
                        for (std::size_t k = 0; k < 3 && !apart; ++k) {
                            apart = std::max(a[k], b[k]) < box[k] || std::min(a[k], b[k]) > box[3 + k];
                        }
                        if (apart) continue;
                        const auto& g = p.triangles[o][f];
                        const double* q0 = corner(o, g[0]);
                        const double* q1 = corner(o, g[1]);
                        const double* q2 = corner(o, g[2]);
                        const double u[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
                        const double w[3] = {q2[0] - q0[0], q2[1] - q0[1], q2[2] - q0[2]};
                        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                             u[0] * w[1] - u[1] * w[0]};
                        const double da = n[0] * (a[0] - q0[0]) + n[1] * (a[1] - q0[1]) + n[2] * (a[2] - q0[2]);
                        const double db = n[0] * (b[0] - q0[0]) + n[1] * (b[1] - q0[1]) + n[2] * (b[2] - q0[2]);
                        if ((da < 0) == (db < 0) || da == db) continue;
                        const double r = da / (da - db);
                        const double x[3] = {a[0] + (b[0] - a[0]) * r, a[1] + (b[1] - a[1]) * r,
                                             a[2] + (b[2] - a[2]) * r};
                        // Inside the triangle: on the inner side of each of its edges.
                        bool inside = true;
                        for (std::size_t k = 0; k < 3 && inside; ++k) {
                            const double* c = corner(o, g[k]);
                            const double* d = corner(o, g[(k + 1) % 3]);
                            const double m[3] = {(d[1] - c[1]) * (x[2] - c[2]) - (d[2] - c[2]) * (x[1] - c[1]),
                                                 (d[2] - c[2]) * (x[0] - c[0]) - (d[0] - c[0]) * (x[2] - c[2]),
                                                 (d[0] - c[0]) * (x[1] - c[1]) - (d[1] - c[1]) * (x[0] - c[0])};
                            inside = m[0] * n[0] + m[1] * n[1] + m[2] * n[2] >= 0;
                        }
                        if (inside) heights.push_back(x[2]);
                    }
                }
            }
        }
    }
}

// Three-point Gauss-Legendre rule on [a, b] (exact for quintics).
double gauss3(const Prepared& p, double a, double b, SliceBoolean kind) {
    static const double node = std::sqrt(0.6);
    const double middle = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    return half * (5.0 / 9.0 * section_area(p, middle - half * node, kind) + 8.0 / 9.0 * section_area(p, middle, kind) +
                   5.0 / 9.0 * section_area(p, middle + half * node, kind));
}

// The rule refined on halves until the halves agree with the whole (the
// section area bends where edges of different solids meet, between corners).
double integrate(const Prepared& p, double a, double b, double whole, double tolerance, SliceBoolean kind, int depth) {
    const double middle = 0.5 * (a + b);
    const double left = gauss3(p, a, middle, kind);
    const double right = gauss3(p, middle, b, kind);
    if (depth >= 40 || std::fabs(left + right - whole) <= tolerance) return left + right;
    return integrate(p, a, middle, left, 0.5 * tolerance, kind, depth + 1) +
           integrate(p, middle, b, right, 0.5 * tolerance, kind, depth + 1);
}

}  // namespace

double slice_volume(const std::vector<TriangleSolid>& solids, SliceBoolean kind, double relative_tolerance) {
    if (solids.empty()) return 0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double low[3] = {inf, inf, inf};
    double high[3] = {-inf, -inf, -inf};
    for (const TriangleSolid& s : solids) {
        for (std::size_t i = 0; i + 2 < s.coordinates.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], s.coordinates[i + k]);
                high[k] = std::max(high[k], s.coordinates[i + k]);
            }
        }
    }
    if (!(low[0] <= high[0])) return 0;
    double centre[3];
    for (std::size_t k = 0; k < 3; ++k) centre[k] = 0.5 * low[k] + 0.5 * high[k];
    Prepared p;
    std::vector<double> heights;
    for (const TriangleSolid& s : solids) {
        std::vector<double> V = s.coordinates;
        for (std::size_t i = 0; i + 2 < V.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k) V[i + k] -= centre[k];
            heights.push_back(V[i + 2]);
        }
        std::vector<std::array<double, 2>> spans;
        spans.reserve(s.triangles.size());
        for (const auto& t : s.triangles) {
            const double a = V[3 * static_cast<std::size_t>(t[0]) + 2];
            const double b = V[3 * static_cast<std::size_t>(t[1]) + 2];
            const double c = V[3 * static_cast<std::size_t>(t[2]) + 2];
            spans.push_back({std::min({a, b, c}), std::max({a, b, c})});
        }
        p.coordinates.push_back(std::move(V));
        p.triangles.push_back(s.triangles);
        p.spans.push_back(std::move(spans));
    }
    add_crossing_heights(p, heights);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    const double box = (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]);
    const double tolerance = relative_tolerance * box / static_cast<double>(std::max<std::size_t>(1, heights.size()));
    double volume = 0;
    for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
        const double a = heights[i];
        const double b = heights[i + 1];
        volume += integrate(p, a, b, gauss3(p, a, b, kind), tolerance, kind, 0);
    }
    return volume;
}

TriangleSolid triangle_solid(const std::vector<double>& coordinates,
                             const std::vector<std::vector<std::int32_t>>& faces) {
    TriangleSolid s;
    s.coordinates = coordinates;
    for (const auto& f : faces) {
        for (std::size_t i = 1; i + 1 < f.size(); ++i) s.triangles.push_back({f[0], f[i], f[i + 1]});
    }
    return s;
}

}  // namespace TESTSUPPORT
