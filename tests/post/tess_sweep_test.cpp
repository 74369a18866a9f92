// The tessellator's sweep on contours given directly in (s, t): after the sweep
// every face of the mesh is s-monotone, the half-edge links are consistent,
// and the inside faces cover exactly the area that the winding rule selects.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "post/tessellator/tess_dict.h"
#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellator.h"

namespace {

using Point = std::array<double, 2>;
using Contour = std::vector<Point>;

// One tessellator with its mesh heads; contours are added the way the polygon
// tessellation adds them (a loop edge split once per further point), with
// (x, y, z) = (s, t, 0). Everything is released when the run ends.
class SweepRun {
public:
    SweepRun() {
        TessMesh::make_heads(tess.mesh);
        tess.sentinel_extent = 4e150;
        current_tessellator = &tess;
    }
    ~SweepRun() {
        TessPriorityQueue::release(tess.event_queue);
        current_tessellator = nullptr;
        tess_release_pools();
    }
    SweepRun(const SweepRun&) = delete;
    SweepRun& operator=(const SweepRun&) = delete;

    void add(const Contour& points) {
        TessHalfEdge* e = nullptr;
        for (const Point& p : points) {
            if (e == nullptr) {
                e = TessMesh::make_edge(tess.mesh);
                TessMesh::splice(tess.mesh, e, e->sym);
            } else {
                TessMesh::split_edge(tess.mesh, e);
                e = e->lnext;
            }
            TessVertexData* d = TessVertexData::allocate();
            d->x = p[0];
            d->y = p[1];
            e->origin->data = d;
            e->origin->source_index = next_source++;
            e->origin->s = p[0];
            e->origin->t = p[1];
            e->winding = 1;
            e->sym->winding = -1;
        }
    }

    void sweep(int rule) {
        tess.winding_rule = rule;
        Tessellator::sweep(tess);
    }

    // Sum of the signed areas in (s, t) of the inside faces.
    double inside_area() const {
        double area = 0.0;
        for (TessFace* f = tess.mesh.f_head->next; f != tess.mesh.f_head; f = f->next) {
            if (f->inside) area += face_area(f);
        }
        return area;
    }

    int inside_faces() const {
        int n = 0;
        for (TessFace* f = tess.mesh.f_head->next; f != tess.mesh.f_head; f = f->next) n += f->inside;
        return n;
    }

    static double face_area(const TessFace* f) {
        double a = 0.0;
        const TessHalfEdge* e = f->edge;
        do {
            const TessVertex* o = e->origin;
            const TessVertex* d = e->destination();
            a += (o->s - d->s) * (o->t + d->t);
            e = e->lnext;
        } while (e != f->edge);
        return 0.5 * a;
    }

    // Links consistent, every inside face monotone in s with positive area, and no
    // vertex left with a region link or in the dictionary.
    void expect_sound_mesh() const {
        const TessMesh& m = tess.mesh;
        for (TessVertex* v = m.v_head->next; v != m.v_head; v = v->next) {
            const TessHalfEdge* e = v->edge;
            int guard = 0;
            do {
                ASSERT_EQ(e->origin, v);
                ASSERT_EQ(e->sym->sym, e);
                ASSERT_EQ(e->region, nullptr);
                e = e->onext;
            } while (e != v->edge && ++guard < 100000);
        }
        for (TessFace* f = m.f_head->next; f != m.f_head; f = f->next) {
            const TessHalfEdge* e = f->edge;
            int turns = 0;
            do {
                ASSERT_EQ(e->left_face, f);
                ASSERT_EQ(e->lnext->origin, e->destination());
                const bool right = GEOM::tess_vertex_less_equal(e->origin, e->destination());
                const bool next_right = GEOM::tess_vertex_less_equal(e->lnext->origin, e->lnext->destination());
                turns += right != next_right;
                e = e->lnext;
            } while (e != f->edge);
            if (f->inside) {
                EXPECT_LE(turns, 2) << "inside face not monotone in s";
                EXPECT_GE(face_area(f), 0.0);  // zero-area slivers between collinear edges may stay
            }
        }
        EXPECT_EQ(tess.dict_head->next, tess.dict_head);
    }

    // The vertices made by the sweep (source index -1, with data).
    std::vector<const TessVertex*> new_vertices() const {
        std::vector<const TessVertex*> out;
        for (TessVertex* v = tess.mesh.v_head->next; v != tess.mesh.v_head; v = v->next) {
            if (v->source_index < 0 && v->data != nullptr) out.push_back(v);
        }
        return out;
    }

    Tessellator tess;
    int next_source = 0;
};

const Contour unit_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Contour reversed(Contour c) { return Contour(c.rbegin(), c.rend()); }

Contour shifted(Contour c, double ds, double dt) {
    for (Point& p : c) {
        p[0] += ds;
        p[1] += dt;
    }
    return c;
}

struct AreaCase {
    const char* name;
    std::vector<Contour> contours;
    int rule;
    double area;
};

TEST(TessSweep, InsideAreaFollowsTheWindingRule) {
    const Contour big = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Contour hole = reversed({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    const Contour bow_tie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};  // crossing at (1, 1): one triangle each way
    const Contour a = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Contour b = shifted(a, 1, 1);  // overlap 1, union 7
    // Pentagram: five crossing edges; centre pentagon wound twice.
    Contour star;
    for (int k = 0; k < 5; ++k) {
        const double angle = 3.14159265358979323846 / 2 + k * 4 * 3.14159265358979323846 / 5;
        star.push_back({std::cos(angle), std::sin(angle)});
    }
    // Areas of the pentagram (unit circumradius): the inner pentagon and the five tips.
    const double inner_r = std::cos(2 * 3.14159265358979323846 / 5) / std::cos(3.14159265358979323846 / 5);
    const double pentagon = 2.5 * inner_r * inner_r * std::sin(2 * 3.14159265358979323846 / 5);
    // The star's total area (tips plus centre) by decomposition: 5 kites between the
    // circumradius points and the inner pentagon's vertices.
    const double star_area = 5 * inner_r * std::sin(3.14159265358979323846 / 5);

    const std::vector<AreaCase> cases = {
        {"convex square", {unit_square}, TESS_RULE_ODD, 1.0},
        {"clockwise square, odd", {reversed(unit_square)}, TESS_RULE_ODD, -1.0},
        {"clockwise square, positive", {reversed(unit_square)}, TESS_RULE_POSITIVE, 0.0},
        {"clockwise square, negative", {reversed(unit_square)}, TESS_RULE_NEGATIVE, -1.0},
        {"concave U", {{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}}, TESS_RULE_ODD, 7.0},
        {"comb", {{{0, 0}, {5, 0}, {5, 2}, {4, 1}, {3, 2}, {2, 1}, {1, 2}, {0, 1}}}, TESS_RULE_ODD, 7.5},
        {"square with hole", {big, hole}, TESS_RULE_ODD, 12.0},
        {"square with hole, non-zero", {big, hole}, TESS_RULE_NONZERO, 12.0},
        {"hole given counter-clockwise, odd", {big, reversed(hole)}, TESS_RULE_ODD, 12.0},
        {"hole given counter-clockwise, non-zero", {big, reversed(hole)}, TESS_RULE_NONZERO, 16.0},
        {"hole given counter-clockwise, magnitude two", {big, reversed(hole)}, TESS_RULE_MAGNITUDE_TWO, 4.0},
        {"overlap, odd", {a, b}, TESS_RULE_ODD, 6.0},
        {"overlap, non-zero", {a, b}, TESS_RULE_NONZERO, 7.0},
        {"overlap, positive", {a, b}, TESS_RULE_POSITIVE, 7.0},
        {"overlap, negative", {a, b}, TESS_RULE_NEGATIVE, 0.0},
        {"overlap, magnitude two", {a, b}, TESS_RULE_MAGNITUDE_TWO, 1.0},
        {"overlap, unknown rule", {a, b}, 7, 0.0},
        {"pentagram, odd", {star}, TESS_RULE_ODD, star_area - pentagon},
        {"pentagram, non-zero", {star}, TESS_RULE_NONZERO, star_area},
        {"pentagram, magnitude two", {star}, TESS_RULE_MAGNITUDE_TWO, pentagon},
        {"bow tie, odd", {bow_tie}, TESS_RULE_ODD, 2.0},
        {"bow tie, positive", {bow_tie}, TESS_RULE_POSITIVE, 1.0},
        {"bow tie, negative", {bow_tie}, TESS_RULE_NEGATIVE, 1.0},
        {"same square twice, odd", {unit_square, unit_square}, TESS_RULE_ODD, 0.0},
        {"same square twice, non-zero", {unit_square, unit_square}, TESS_RULE_NONZERO, 1.0},
        {"same square twice, magnitude two", {unit_square, unit_square}, TESS_RULE_MAGNITUDE_TWO, 1.0},
        {"square and its reverse", {unit_square, reversed(unit_square)}, TESS_RULE_NONZERO, 0.0},
        {"squares sharing an edge", {unit_square, shifted(unit_square, 1, 0)}, TESS_RULE_ODD, 2.0},
        {"squares sharing a corner", {unit_square, shifted(unit_square, 1, 1)}, TESS_RULE_ODD, 2.0},
        {"collinear corners", {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}, TESS_RULE_ODD, 4.0},
        {"vertex on another contour's edge", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 1}, {3, 0}, {3, 2}}},
         TESS_RULE_ODD, 5.0},
        {"repeated points", {{{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}}}, TESS_RULE_ODD, 1.0},
        {"contours of one and two points", {{{5, 5}}, {{6, 6}, {7, 7}}, unit_square}, TESS_RULE_ODD, 1.0},
        {"zero-area sliver", {{{0, 0}, {2, 0}, {1, 0}}}, TESS_RULE_ODD, 0.0},
        {"vertical edges", {{{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}}}, TESS_RULE_ODD, -2.0},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        SweepRun run;
        for (const Contour& contour : c.contours) run.add(contour);
        run.sweep(c.rule);
        run.expect_sound_mesh();
        // Inside faces are counter-clockwise, so a rule that selects clockwise area
        // reports it as the magnitude.
        EXPECT_NEAR(run.inside_area(), std::fabs(c.area), 1e-12);
    }
}

// Winding number of p with respect to the contours (independent of the sweep).
int winding_number(const std::vector<Contour>& contours, double s, double t) {
    int w = 0;
    for (const Contour& c : contours) {
        for (std::size_t k = 0; k < c.size(); ++k) {
            const Point& a = c[k];
            const Point& b = c[(k + 1) % c.size()];
            const double side = (b[0] - a[0]) * (t - a[1]) - (s - a[0]) * (b[1] - a[1]);
            if (a[1] <= t && t < b[1] && side > 0) ++w;
            if (b[1] <= t && t < a[1] && side < 0) --w;
        }
    }
    return w;
}

bool rule_selects(int rule, int w) {
    switch (rule) {
    case TESS_RULE_ODD: return (w & 1) != 0;
    case TESS_RULE_NONZERO: return w != 0;
    case TESS_RULE_POSITIVE: return w > 0;
    case TESS_RULE_NEGATIVE: return w < 0;
    default: return w >= 2 || w <= -2;
    }
}

bool face_contains(const TessFace* f, double s, double t) {
    bool in = false;
    const TessHalfEdge* e = f->edge;
    do {
        const TessVertex* a = e->origin;
        const TessVertex* b = e->destination();
        if ((a->t > t) != (b->t > t) && s < a->s + (t - a->t) * (b->s - a->s) / (b->t - a->t)) in = !in;
        e = e->lnext;
    } while (e != f->edge);
    return in;
}

// Random contours on a small integer grid: repeated points, collinear and
// overlapping edges, vertices on edges and many crossings. At sample points
// off every edge, exactly the points whose winding number the rule selects lie
// in one inside face, and none lies in two.
TEST(TessSweep, RandomGridContoursCoverExactlyTheSelectedArea) {
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> coordinate(0, 6);
    std::uniform_int_distribution<int> corners(1, 9);
    std::uniform_int_distribution<int> contour_count(1, 3);
    const int rules[] = {TESS_RULE_ODD, TESS_RULE_NONZERO, TESS_RULE_POSITIVE, TESS_RULE_NEGATIVE,
                         TESS_RULE_MAGNITUDE_TWO};
    for (int round = 0; round < 300; ++round) {
        std::vector<Contour> contours(static_cast<std::size_t>(contour_count(random)));
        for (Contour& c : contours) {
            c.resize(static_cast<std::size_t>(corners(random)));
            for (Point& p : c) p = {double(coordinate(random)), double(coordinate(random))};
        }
        for (int rule : rules) {
            SCOPED_TRACE(testing::Message() << "round " << round << " rule " << rule);
            SweepRun run;
            for (const Contour& c : contours) run.add(c);
            run.sweep(rule);
            run.expect_sound_mesh();
            int wrong = 0;
            for (int i = 0; i < 7; ++i) {
                for (int j = 0; j < 7; ++j) {
                    for (const Point& offset : {Point{0.0123457, 0.5314159}, Point{0.5271828, 0.0161803},
                                                Point{0.7071067, 0.2718281}}) {
                        const double s = i + offset[0];
                        const double t = j + offset[1];
                        int hits = 0;
                        for (TessFace* f = run.tess.mesh.f_head->next; f != run.tess.mesh.f_head; f = f->next) {
                            if (f->inside && face_contains(f, s, t)) ++hits;
                        }
                        const int expected = rule_selects(rule, winding_number(contours, s, t)) ? 1 : 0;
                        wrong += hits != expected;
                    }
                }
            }
            ASSERT_EQ(wrong, 0);
        }
    }
}

}  // namespace
