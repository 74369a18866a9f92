// Inset rings: the roof of a straight-line skeleton built by shrinking a
// polygon in safe steps. Each step moves every remaining edge inwards by the
// largest distance that keeps the ring simple; the band between two rings
// becomes one face per edge (a triangle where the edge shrinks to nothing).
// A ring that comes to touch itself is cut into pieces that are roofed on
// their own, on top of the height reached.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

#include "shapes/geom_2d.h"

namespace GEOM::internal_2D {
namespace {

struct Point {
    double x = 0;
    double y = 0;
};

Point at(const std::vector<double>& points, std::size_t i) { return {points[2 * i], points[2 * i + 1]}; }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The segments a -> b and c -> d meet with both parameters in [0, 1];
// parallel segments (zero denominator) never meet.
bool segments_meet(Point a, Point b, Point c, Point d) {
    const double rx = b.x - a.x;
    const double ry = b.y - a.y;
    const double qx = d.x - c.x;
    const double qy = d.y - c.y;
    const double denominator = rx * qy - ry * qx;
    if (denominator == 0) return false;
    const double wx = c.x - a.x;
    const double wy = c.y - a.y;
    const double s = (wx * qy - wy * qx) / denominator;
    const double u = (wx * ry - wy * rx) / denominator;
    return s >= 0 && s <= 1 && u >= 0 && u <= 1;
}

// Bounds of an edge, widened a little so that no pair the exact test
// accepts through rounding is left out by the bounds.
struct EdgeBox {
    double x0, x1, y0, y1;
    std::size_t edge;
};

// Height of a face point is its second value; every face holds 9 or 12 values.
void append_triangle(std::vector<std::vector<double>>& entry, Point a, double ha, Point b, double hb, Point c,
                     double hc) {
    entry.push_back({a.x, ha, a.y, b.x, hb, b.y, c.x, hc, c.y});
}

void append_quad(std::vector<std::vector<double>>& entry, Point a, double ha, Point b, double hb, Point c, double hc,
                 Point d, double hd) {
    entry.push_back({a.x, ha, a.y, b.x, hb, b.y, c.x, hc, c.y, d.x, hd, d.y});
}

// Nested pieces deeper than this are left without a roof rather than
// followed further (every level starts on a smaller, higher ring).
constexpr int max_piece_depth = 64;

constexpr double coincident = 1e-9;  // ring positions that are one point
constexpr double touching = 1e-11;   // ring points that touch
constexpr double on_line = 0.99999999999;

using Outline = std::pair<std::vector<double>, std::vector<std::size_t>>;  // points and their edge indices

// The unfinished ring positions in index order, with their indices.
Outline unfinished_ring(const std::vector<Point>& R, const std::vector<bool>& finished) {
    Outline ring;
    for (std::size_t u = 0; u < R.size(); ++u) {
        if (finished[u]) continue;
        ring.first.insert(ring.first.end(), {R[u].x, R[u].y});
        ring.second.push_back(u);
    }
    return ring;
}

// Point k lies inside the edge a -> b (lengths compared in extended precision).
bool lies_on_edge(Point a, Point b, Point p) {
    const auto length = [](Point s, Point t) {
        const long double dx = static_cast<long double>(t.x) - static_cast<long double>(s.x);
        const long double dy = static_cast<long double>(t.y) - static_cast<long double>(s.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    const long double L = length(a, b);
    const long double d1 = length(a, p);
    const long double d2 = length(b, p);
    return d1 < L && d2 < L && L / (d1 + d2) >= static_cast<long double>(on_line) &&
           d1 >= static_cast<long double>(touching) && d2 >= static_cast<long double>(touching);
}

// Ring points resting on other ring edges inserted into those edges, each
// carrying the index of the edge it lies on; the ring unchanged when none does.
Outline insert_touching_points(const Outline& ring) {
    const std::vector<double>& A = ring.first;
    const std::size_t m = A.size() / 2;
    if (m <= 2) return ring;
    std::vector<std::vector<std::pair<double, std::size_t>>> on_edge(m);
    bool any = false;
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t j = (i + 1) % m;
        for (std::size_t k = 0; k < m; ++k) {
            if (k == i || k == j) continue;
            if (lies_on_edge(at(A, i), at(A, j), at(A, k))) {
                on_edge[i].emplace_back(distance(at(A, i), at(A, k)), k);
                any = true;
            }
        }
    }
    if (!any) return ring;
    Outline rebuilt;
    for (std::size_t i = 0; i < m; ++i) {
        rebuilt.first.insert(rebuilt.first.end(), {A[2 * i], A[2 * i + 1]});
        rebuilt.second.push_back(ring.second[i]);
        std::stable_sort(on_edge[i].begin(), on_edge[i].end(),
                         [](const auto& p, const auto& q) { return p.first < q.first; });
        for (const auto& [unused, k] : on_edge[i]) {
            rebuilt.first.insert(rebuilt.first.end(), {A[2 * k], A[2 * k + 1]});
            rebuilt.second.push_back(ring.second[i]);
        }
    }
    return rebuilt;
}

// Positions first .. first + count - 1 of the outline, wrapping.
Outline piece_of(const Outline& outline, std::size_t first, std::size_t count) {
    const std::size_t m = outline.second.size();
    Outline piece;
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t p = (first + t) % m;
        piece.first.insert(piece.first.end(), {outline.first[2 * p], outline.first[2 * p + 1]});
        piece.second.push_back(outline.second[p]);
    }
    return piece;
}

// The outline cut at its coincident points into simple pieces, first in
// first out; outlines without a coincident pair and pieces of fewer than
// three points are dropped.
std::vector<Outline> split_at_touches(const Outline& ring) {
    std::vector<Outline> simple;
    std::deque<Outline> queue;
    queue.push_back(ring);
    while (!queue.empty()) {
        const Outline outline = std::move(queue.front());
        queue.pop_front();
        const std::size_t m = outline.second.size();
        std::size_t a = m;
        std::size_t b = m;
        for (std::size_t i = 0; i < m && a == m; ++i) {
            for (std::size_t j = i + 1; j < m; ++j) {
                if (distance(at(outline.first, i), at(outline.first, j)) < touching) {
                    a = i;
                    b = j;
                    break;
                }
            }
        }
        if (a == m) continue;
        for (Outline piece : {piece_of(outline, a, b - a), piece_of(outline, b, m - (b - a))}) {
            if (piece.second.size() < 3) continue;
            if (has_self_intersection(piece.first)) {
                queue.push_back(std::move(piece));
            } else {
                simple.push_back(std::move(piece));
            }
        }
    }
    return simple;
}

bool holds_nan(const std::vector<double>& face) {
    return std::any_of(face.begin(), face.end(), [](double v) { return std::isnan(v); });
}

RoofFaces inset_rings(const std::vector<double>& P, int depth) {
    const std::size_t n = P.size() / 2;
    RoofFaces result(n);
    if (n < 3) return result;

    // First band from the outline to the first safe inset.
    double d = max_simple_inset(P);
    std::vector<double> ring;
    offset_polygon(ring, P, 1, d);
    std::vector<Point> R(n);
    for (std::size_t i = 0; i < n; ++i) R[i] = at(ring, i);
    double h = d;
    std::vector<bool> finished(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (distance(R[j], R[i]) <= coincident) {
            append_triangle(result[i], at(P, j), 0, at(P, i), 0, R[i], d);
            finished[i] = true;
        } else {
            append_quad(result[i], at(P, j), 0, at(P, i), 0, R[i], d, R[j], d);
        }
    }

    // Spikes: two edges folded back onto each other finish together.
    for (bool marked = true; marked;) {
        marked = false;
        std::vector<std::size_t> act;
        for (std::size_t u = 0; u < n; ++u) {
            if (!finished[u]) act.push_back(u);
        }
        const std::size_t m = act.size();
        for (std::size_t k = 0; k < m; ++k) {
            if (distance(R[act[k]], R[act[(k + 2) % m]]) > coincident) continue;
            for (const std::size_t u : {act[k], act[(k + 1) % m]}) {
                if (!finished[u]) marked = true;
                finished[u] = true;
            }
            ++k;
        }
    }

    // Layers.
    bool complete = false;
    const auto unfinished_count = [&finished] {
        return static_cast<std::size_t>(std::count(finished.begin(), finished.end(), false));
    };
    for (std::size_t layer = 0;; ++layer) {
        const std::size_t m = unfinished_count();
        if (m == 0) {
            complete = true;
            break;
        }
        if (m == n) break;  // nothing finished yet: the ring touches itself
        if (m < 3) {
            complete = true;
            break;
        }
        const Outline A = unfinished_ring(R, finished);
        d = max_simple_inset(A.first);
        if (d <= coincident) break;
        std::vector<double> N;
        offset_polygon(N, A.first, 1, d);
        const std::vector<bool> before = finished;
        std::size_t k = 0;
        for (std::size_t u = 0; u < n; ++u) {
            if (before[u]) continue;
            const Point cur = R[u];
            const Point nxt = R[(u + 1) % n];
            const Point Nk = at(N, k);
            const Point Nk1 = at(N, (k + 1) % m);
            if (distance(Nk1, Nk) <= coincident) {
                append_triangle(result[u], nxt, h, cur, h, Nk, h + d);
                finished[u] = true;
            } else {
                append_quad(result[u], nxt, h, cur, h, Nk, h + d, Nk1, h + d);
            }
            ++k;
        }
        if (unfinished_count() < 3) {
            complete = true;
        } else {
            h += d;
            for (std::size_t q = 0; q < m; ++q) {
                R[A.second[q]] = at(N, q);
                const std::size_t s = (A.second[q] + 1) % n;
                if (finished[s]) R[s] = at(N, (q + 1) % m);
            }
        }
        if (layer >= n || complete) break;
    }

    // Final step: a ring that touches itself is cut into pieces roofed on their own.
    if (!complete && depth < max_piece_depth) {
        const Outline touched = insert_touching_points(unfinished_ring(R, finished));
        for (const Outline& piece : split_at_touches(touched)) {
            RoofFaces S = inset_rings(piece.first, depth + 1);
            for (std::size_t q = 0; q < S.size(); ++q) {
                for (std::vector<double>& face : S[q]) {
                    for (std::size_t v = 1; v < face.size(); v += 3) face[v] += h;
                    result[piece.second[q]].push_back(std::move(face));
                }
            }
        }
    }

    // Faces from degenerate offsets hold NaN values: removed last.
    for (auto& entry : result) {
        entry.erase(std::remove_if(entry.begin(), entry.end(), holds_nan), entry.end());
    }
    return result;
}

}  // namespace

bool has_self_intersection(const std::vector<double>& points) {
    const std::size_t n = points.size() / 2;
    if (n <= 3) return false;
    // Every pair of edges that are not neighbours is tested both ways round
    // (as the pair and as its reverse); only pairs whose widened bounds
    // overlap can meet, so the others are skipped by a sweep along x.
    std::vector<EdgeBox> boxes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = at(points, i);
        const Point b = at(points, (i + 1) % n);
        const double slack = 1e-9 * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y)) + 1e-300;
        boxes[i] = {std::min(a.x, b.x) - slack, std::max(a.x, b.x) + slack, std::min(a.y, b.y) - slack,
                    std::max(a.y, b.y) + slack, i};
        if (!std::isfinite(boxes[i].x0) || !std::isfinite(boxes[i].x1) || !std::isfinite(boxes[i].y0) ||
            !std::isfinite(boxes[i].y1)) {
            // Bounds that cannot be compared: no pruning at all.
            boxes[i] = {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), i};
        }
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const EdgeBox& p, const EdgeBox& q) { return p.x0 < q.x0 || (p.x0 == q.x0 && p.edge < q.edge); });
    const auto neighbours = [n](std::size_t i, std::size_t k) {
        return i == k || (i + 1) % n == k || (k + 1) % n == i;
    };
    for (std::size_t s = 0; s < n; ++s) {
        const EdgeBox& e = boxes[s];
        for (std::size_t t = s + 1; t < n && !(boxes[t].x0 > e.x1); ++t) {
            const EdgeBox& f = boxes[t];
            if (f.y0 > e.y1 || f.y1 < e.y0 || neighbours(e.edge, f.edge)) continue;
            const Point a = at(points, e.edge);
            const Point b = at(points, (e.edge + 1) % n);
            const Point c = at(points, f.edge);
            const Point d = at(points, (f.edge + 1) % n);
            if (segments_meet(a, b, c, d) || segments_meet(c, d, a, b)) return true;
        }
    }
    return false;
}

double max_simple_inset(const std::vector<double>& points) {
    const std::size_t n = points.size() / 2;
    if (n == 0) return 0;
    double shortest = std::numeric_limits<double>::infinity();
    double longest = 0;
    double xmin = std::numeric_limits<double>::infinity();
    double xmax = -xmin;
    double ymin = xmin;
    double ymax = -xmin;
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = at(points, i);
        const double L = distance(p, at(points, (i + 1) % n));
        shortest = std::min(shortest, L);
        longest = std::max(longest, L);
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    const double E = std::max(xmax - xmin, ymax - ymin);
    double step = shortest / 4;
    if (!(step > 1e-15)) return 0;

    // Tries in 64 bits, capped: a very short edge beside long ones would
    // otherwise ask for billions of offsets.
    const double wanted = std::trunc(longest / shortest + 1) * 100;
    const std::int64_t tries =
        wanted < static_cast<double>(max_inset_tries) ? static_cast<std::int64_t>(wanted) : max_inset_tries;

    double result = 0;
    std::vector<double> Q;
    for (std::int64_t t = 0; t < tries; ++t) {
        const double candidate = result + step;
        offset_polygon(Q, points, 1, candidate);
        bool fails = false;
        // A point path crossing the next one: an edge has shrunk past zero and turned over.
        for (std::size_t j = 0; j < n && !fails; ++j) {
            const std::size_t k = (j + 1) % n;
            fails = segments_meet(at(points, j), at(Q, j), at(points, k), at(Q, k));
        }
        if (!fails) fails = has_self_intersection(Q);
        if (fails) {
            step *= 0.5;
        } else {
            result = candidate;
        }
        if (result > E || step <= 1e-15) break;
    }
    return result;
}

RoofFaces compute_inset_rings(const std::vector<double>& points) { return inset_rings(points, 0); }

}  // namespace GEOM::internal_2D
