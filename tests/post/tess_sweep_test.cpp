// The tessellator's sweep on contours given directly in (s, t): after the sweep
// every face of the mesh is s-monotone, the half-edge links are consistent,
// and the inside faces cover exactly the area that the winding rule selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "post/tessellator/tess_dict.h"
#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellate.h"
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

    void add(const Contour& points, const std::vector<double>& z = {}) {
        TessHalfEdge* e = nullptr;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Point& p = points[k];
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
            d->z = k < z.size() ? z[k] : 0.0;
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
        {"vertex on another contour's edge",
         {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 1}, {3, 0}, {3, 2}}},
         TESS_RULE_ODD,
         5.0},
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

std::vector<const TessVertex*> vertices_at(const SweepRun& run, double s, double t) {
    std::vector<const TessVertex*> out;
    for (TessVertex* v = run.tess.mesh.v_head->next; v != run.tess.mesh.v_head; v = v->next) {
        if (v->s == s && v->t == t) out.push_back(v);
    }
    return out;
}

TEST(TessSweep, CoincidentVerticesMergeIntoOneThatKeepsItsSourceAndPosition) {
    SweepRun run;
    run.add(unit_square, {1, 1, 1, 1});                 // sources 0..3; (1, 1) is source 2
    run.add(shifted(unit_square, 1, 1), {2, 2, 2, 2});  // sources 4..7; (1, 1) is source 4
    run.sweep(TESS_RULE_ODD);
    run.expect_sound_mesh();
    const auto at_corner = vertices_at(run, 1, 1);
    ASSERT_EQ(at_corner.size(), 1u);
    const TessVertex* v = at_corner[0];
    EXPECT_EQ(v->source_index, 4);
    EXPECT_EQ(v->data->z, 2.0);  // its own data, not a blend
    EXPECT_EQ(v->data->x, 1.0);
    EXPECT_TRUE(run.new_vertices().empty());
    EXPECT_NEAR(run.inside_area(), 2.0, 1e-15);
}

TEST(TessSweep, CrossingEdgesMeetAtANewVertexWithTheWeightedPosition) {
    // (0,0)-(3,3) crosses (0,2)-(2,0) at (1, 1). Along the first edge the ends are
    // at L1 distances 2 and 4 (weights 1/3 and 1/6), along the second 2 and 2
    // (weights 1/4 each); z carries the ends' weights into the new position.
    SweepRun run;
    run.add({{0, 0}, {3, 3}, {0, 2}, {2, 0}}, {6, 12, 20, 28});
    run.sweep(TESS_RULE_NONZERO);
    run.expect_sound_mesh();
    const auto made = run.new_vertices();
    ASSERT_EQ(made.size(), 1u);
    const TessVertex* i = made[0];
    EXPECT_EQ(i->source_index, -1);
    EXPECT_NEAR(i->s, 1.0, 1e-15);
    EXPECT_NEAR(i->t, 1.0, 1e-15);
    EXPECT_NEAR(i->data->x, 1.0, 1e-15);
    EXPECT_NEAR(i->data->y, 1.0, 1e-15);
    EXPECT_NEAR(i->data->z, 6.0 / 3 + 12.0 / 6 + 20.0 / 4 + 28.0 / 4, 1e-12);
    // The loop (0,0) (3,3) (1,1) ... winds +1 on one side of the crossing and -1 on the other.
    EXPECT_NEAR(run.inside_area(), 1.0 + 2.0, 1e-12);
}

TEST(TessSweep, TwoEdgesBetweenTheSameVerticesBecomeOneWithBothWindings) {
    SweepRun run;
    run.add(unit_square);
    run.add(unit_square);
    run.sweep(TESS_RULE_MAGNITUDE_TWO);
    run.expect_sound_mesh();
    const auto corner = vertices_at(run, 0, 0);
    ASSERT_EQ(corner.size(), 1u);
    const auto right = vertices_at(run, 1, 0);
    ASSERT_EQ(right.size(), 1u);
    int edges = 0;
    for (TessHalfEdge* e = run.tess.mesh.e_head->next; e != run.tess.mesh.e_head; e = e->next) {
        for (TessHalfEdge* h : {e, e->sym}) {
            if (h->origin == corner[0] && h->destination() == right[0]) {
                ++edges;
                EXPECT_EQ(h->winding, 2);
                EXPECT_EQ(h->sym->winding, -2);
            }
        }
    }
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(run.inside_area(), 1.0);
}

TEST(TessSweep, EventOnAnEdgeSplitsIt) {
    // The triangle's corner (2, 1) lies on the square's right edge.
    SweepRun run;
    run.add({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    run.add({{2, 1}, {3, 0}, {3, 2}});
    run.sweep(TESS_RULE_ODD);
    run.expect_sound_mesh();
    const auto t_vertex = vertices_at(run, 2, 1);
    ASSERT_EQ(t_vertex.size(), 1u);
    int degree = 0;
    const TessHalfEdge* e = t_vertex[0]->edge;
    do {
        ++degree;
        e = e->onext;
    } while (e != t_vertex[0]->edge);
    EXPECT_GE(degree, 4);  // two halves of the square's edge and two triangle edges
    EXPECT_TRUE(run.new_vertices().empty());
}

TEST(TessSweep, VerticesOutsideTheSentinelsLeaveEverythingOutside) {
    // A coordinate at or beyond the sentinel edges cannot be swept: no face is
    // inside (so the tessellation writes nothing) rather than an edge meeting a
    // sentinel edge, whose ends have no position.
    for (double far : {4e150, -5e150, 1e300}) {
        SweepRun run;
        run.add({{0, 0}, {far, 0}, {far, 1}, {0, 1}});
        run.add({{1, -1}, {2, -1}, {1, 3}});
        run.sweep(TESS_RULE_NONZERO);
        EXPECT_EQ(run.inside_faces(), 0) << far;
    }
    SweepRun near;
    near.add({{0, 0}, {3.9e150, 0}, {3.9e150, 1}, {0, 1}});
    near.sweep(TESS_RULE_NONZERO);
    near.expect_sound_mesh();
    EXPECT_GT(near.inside_faces(), 0);
}

TEST(TessSweep, FarCoordinatesThroughThePolygonTessellation) {
    // Two crossing polygons and a square, scaled: within the sentinels they are
    // triangulated (the square) or refused for unmapped crossings; beyond them
    // the result is empty, never a crash.
    for (double scale : {1.0, 1e100, 1e150, 5e150, 1e200, 1e300}) {
        std::vector<double> positions = {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0, 1, -1, 0, 3, 1, 0, 1, 3, 0};
        for (double& x : positions) x *= scale;
        std::vector<std::int32_t> triangles;
        POST::tessellate_polygons(triangles, positions, {2, 4, 3, 0, 1, 2, 3, 4, 5, 6}, 1);
        EXPECT_TRUE(triangles.empty()) << scale;
        POST::tessellate_polygons(triangles, positions, {1, 4, 0, 2, 1, 3}, 0);
        EXPECT_EQ(triangles.size(), scale * 2 < 4e150 ? 6u : 0u) << scale;
    }
}

TEST(TessSweep, SelfIntersectingContoursThroughThePolygonTessellation) {
    // A pentagram in the plane z = x (its crossings are the inner pentagon's
    // corners) with those five points as one-corner polygons for the mapping:
    // under the odd rule the five tips remain, the centre (wound twice) does not.
    const double pi = 3.14159265358979323846;
    std::vector<double> positions;
    auto add = [&](double u, double v) {
        positions.insert(positions.end(), {u, v, u});
        return static_cast<std::int32_t>(positions.size() / 3 - 1);
    };
    std::vector<std::int32_t> star, inner;
    for (int k = 0; k < 5; ++k)
        star.push_back(add(std::cos(pi / 2 + k * 4 * pi / 5), std::sin(pi / 2 + k * 4 * pi / 5)));
    const double r = std::cos(2 * pi / 5) / std::cos(pi / 5);
    for (int k = 0; k < 5; ++k)
        inner.push_back(add(r * std::cos(3 * pi / 2 + k * 2 * pi / 5), r * std::sin(3 * pi / 2 + k * 2 * pi / 5)));
    std::vector<std::int32_t> polygons{6, 5, 1, 1, 1, 1, 1};
    polygons.insert(polygons.end(), star.begin(), star.end());
    polygons.insert(polygons.end(), inner.begin(), inner.end());

    std::vector<std::int32_t> triangles;
    POST::tessellate_polygons(triangles, positions, polygons, 0);
    EXPECT_TRUE(triangles.empty());  // crossings are new vertices
    POST::tessellate_polygons(triangles, positions, polygons, 1);
    ASSERT_EQ(triangles.size(), 15u);
    for (std::size_t k = 0; k < triangles.size(); k += 3) {
        int tips = 0, inners = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            tips += triangles[k + c] < 5;
            inners += triangles[k + c] >= 5;
        }
        EXPECT_EQ(tips, 1);
        EXPECT_EQ(inners, 2);
        // Counter-clockwise in (x, y), like the star (the plane faces +z and -x).
        const double* a = &positions[3 * static_cast<std::size_t>(triangles[k])];
        const double* b = &positions[3 * static_cast<std::size_t>(triangles[k + 1])];
        const double* c = &positions[3 * static_cast<std::size_t>(triangles[k + 2])];
        EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);
    }

    // A bow tie whose crossing is a corner of another polygon: two triangles.
    const std::vector<double> bow = {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0, 1, 1, 0};
    POST::tessellate_polygons(triangles, bow, {2, 4, 1, 0, 1, 2, 3, 4}, 1);
    ASSERT_EQ(triangles.size(), 6u);
    EXPECT_EQ(std::count(triangles.begin(), triangles.end(), 4), 2);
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
        case TESS_RULE_ODD:
            return (w & 1) != 0;
        case TESS_RULE_NONZERO:
            return w != 0;
        case TESS_RULE_POSITIVE:
            return w > 0;
        case TESS_RULE_NEGATIVE:
            return w < 0;
        default:
            return w >= 2 || w <= -2;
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
                    for (const Point& offset :
                         {Point{0.0123457, 0.5314159}, Point{0.5271828, 0.0161803}, Point{0.7071067, 0.2718281}}) {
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

// Random axis-aligned rectangles on a small grid, through the polygon
// tessellation: shared corners and edges, corners on other rectangles' edges,
// overlapping collinear edges and crossings. A one-corner polygon at every grid
// point gives each crossing an input vertex to map to. Laid into three planes;
// the triangles name input vertices, turn counter-clockwise like the
// rectangles, and cover exactly the grid cells that an odd number of
// rectangles cover.
TEST(TessSweep, RectanglesThroughThePolygonTessellationCoverTheOddCells) {
    constexpr int n = 6;
    std::mt19937 random(1214);
    std::uniform_int_distribution<int> coordinate(0, n);
    std::uniform_int_distribution<int> rectangle_count(1, 5);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::array<int, 4>> rectangles(static_cast<std::size_t>(rectangle_count(random)));
        for (auto& r : rectangles) {
            int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
            if (a == b) b = a == n ? 0 : a + 1;
            if (c == d) d = c == n ? 0 : c + 1;
            r = {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
        }
        for (int plane = 0; plane < 3; ++plane) {
            SCOPED_TRACE(testing::Message() << "round " << round << " plane " << plane);
            // (u, v) of every vertex, and its position in the plane.
            std::vector<Point> uv;
            std::vector<double> positions;
            auto vertex = [&](int u, int v) {
                uv.push_back({double(u), double(v)});
                const double x[3][3] = {
                    {double(u), double(v), 0.5}, {3.0, double(u), double(v)}, {double(v), -2.0, double(u)}};
                positions.insert(positions.end(), x[plane], x[plane] + 3);
                return static_cast<std::int32_t>(uv.size() - 1);
            };
            std::vector<std::int32_t> sizes;
            std::vector<std::int32_t> corners;
            for (const auto& r : rectangles) {
                sizes.push_back(4);
                for (const auto& c : {std::array<int, 2>{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}}) {
                    corners.push_back(vertex(c[0], c[1]));
                }
            }
            for (int u = 0; u <= n; ++u) {
                for (int v = 0; v <= n; ++v) {
                    sizes.push_back(1);
                    corners.push_back(vertex(u, v));
                }
            }
            std::vector<std::int32_t> polygons{static_cast<std::int32_t>(sizes.size())};
            polygons.insert(polygons.end(), sizes.begin(), sizes.end());
            polygons.insert(polygons.end(), corners.begin(), corners.end());

            std::vector<std::int32_t> triangles;
            POST::tessellate_polygons(triangles, positions, polygons, 1);
            ASSERT_EQ(triangles.size() % 3, 0u);
            for (std::size_t k = 0; k < triangles.size(); k += 3) {
                const Point& a = uv[static_cast<std::size_t>(triangles[k])];
                const Point& b = uv[static_cast<std::size_t>(triangles[k + 1])];
                const Point& c = uv[static_cast<std::size_t>(triangles[k + 2])];
                EXPECT_GE((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);
            }
            int wrong = 0;
            for (int u = 0; u < n; ++u) {
                for (int v = 0; v < n; ++v) {
                    const double su = u + 0.3141592, sv = v + 0.5271828;
                    int covering = 0;
                    for (const auto& r : rectangles) covering += r[0] <= u && u < r[2] && r[1] <= v && v < r[3];
                    int hits = 0;
                    for (std::size_t k = 0; k < triangles.size(); k += 3) {
                        bool in = true;
                        for (std::size_t e = 0; e < 3; ++e) {
                            const Point& a = uv[static_cast<std::size_t>(triangles[k + e])];
                            const Point& b = uv[static_cast<std::size_t>(triangles[k + (e + 1) % 3])];
                            in = in && (b[0] - a[0]) * (sv - a[1]) - (b[1] - a[1]) * (su - a[0]) > 0.0;
                        }
                        hits += in;
                    }
                    wrong += hits != covering % 2;
                }
            }
            ASSERT_EQ(wrong, 0);
        }
    }
}

}  // namespace
