// Chains of booleans: every chain gives, to the last bit of every array, the
// mesh that the entry operations give step by step on the previous step's
// mesh, whichever way its steps end (ordinary steps held as result stores,
// operands far away or empty, disjoint and nested operands, results read back
// under a smaller tolerance factor, planes carried by the member operations);
// far from the origin, but for the rounding of the running result where it
// lies, which the chain does not take between its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/kernel_settings.h"
#include "csg/boolean_chain.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/row_boxes.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::box;
using CSGTEST::sphere;
using Op = CSG::ChainOperation;

struct Step {
    Op op;
    MSH operand;
};

struct ChainCase {
    std::string name;
    MSH first;
    std::vector<Step> steps;
    // Some steps work far from the origin (see expect_identical_but_rounding).
    bool far = false;
};

MSH coloured(MSH m, double r, double g, double b) {
    MSH::set_colour(m, r, g, b, 1.0);
    return m;
}

MSH step_by_step(const ChainCase& c) {
    MSH running = MSH::copy(c.first);
    for (const Step& s : c.steps) {
        MSH next;
        switch (s.op) {
            case Op::Union:
                IBSP::UNION(next, running, s.operand, 0);
                break;
            case Op::Difference:
                IBSP::DIFFERENCE(next, running, s.operand, 0);
                break;
            case Op::Intersect:
                IBSP::INTERSECT(next, running, s.operand, 0);
                break;
        }
        running = std::move(next);
    }
    return running;
}

MSH chained(const ChainCase& c) {
    CSG::BooleanChain chain;
    CSG::start_chain(chain, c.first);
    for (const Step& s : c.steps) CSG::chain_step(chain, s.op, s.operand);
    return CSG::chain_result(chain);
}

std::vector<ChainCase> chain_cases() {
    std::vector<ChainCase> cases;
    {
        // Overlapping spheres: most rows of the running result pass many steps unchanged.
        ChainCase c{"sausage", sphere(0, 0, 0, 1, 16, 8), {}};
        for (int i = 1; i < 24; ++i) c.steps.push_back({Op::Union, sphere(0.5 * i, 0, 0, 1, 16, 8)});
        cases.push_back(std::move(c));
    }
    {
        // Holes drilled one by one: rows turned over by the differences.
        ChainCase c{"drilled_box", box(0, 0, 0, 4, 1, 1), {}};
        for (int i = 0; i < 8; ++i) c.steps.push_back({Op::Difference, sphere(0.5 * i, 0.5, 1, 0.3, 12, 6)});
        cases.push_back(std::move(c));
    }
    {
        // Intersections and unions in turn, with coloured operands.
        cases.push_back({"mixed_coloured",
                         coloured(sphere(0, 0, 0, 1, 16, 8), 1, 0, 0),
                         {{Op::Union, coloured(box(-0.5, -0.5, -0.5, 1.5, 0.5, 0.5), 0, 1, 0)},
                          {Op::Intersect, box(-0.8, -0.8, -0.8, 1.2, 0.8, 0.8)},
                          {Op::Union, coloured(sphere(1.2, 0, 0, 0.5, 12, 6), 0, 0, 1)},
                          {Op::Difference, sphere(0, 0, 0.8, 0.4, 12, 6)},
                          {Op::Intersect, sphere(0.3, 0, 0, 1.2, 16, 8)},
                          {Op::Union, sphere(0.9, 0.3, 0, 0.5, 12, 6)}}});
    }
    {
        // Disjoint operands (results copied whole), a nested one, and empty operands.
        cases.push_back({"disjoint_nested_empty",
                         box(0, 0, 0, 1, 1, 1),
                         {{Op::Union, box(3, 0, 0, 4, 1, 1)},
                          {Op::Union, box(0.25, 0.25, 0.25, 0.75, 0.75, 0.75)},
                          {Op::Union, MSH{}},
                          {Op::Difference, MSH{}},
                          {Op::Difference, box(6, 0, 0, 7, 1, 1)},
                          {Op::Union, sphere(0.5, 0.5, 1, 0.4, 12, 6)},
                          {Op::Intersect, box(10, 0, 0, 11, 1, 1)},
                          {Op::Union, box(0, 0, 0, 1, 1, 1)},
                          {Op::Intersect, MSH{}},
                          {Op::Union, sphere(0, 0, 0, 1, 12, 6)}}});
    }
    {
        // Far from the origin the steps work on meshes moved near it; a step
        // near the origin afterwards holds its result again.
        cases.push_back({"far_then_near",
                         sphere(1e6, 0, 0, 1, 12, 6),
                         {{Op::Union, sphere(1e6 + 0.5, 0, 0, 1, 12, 6)},
                          {Op::Union, sphere(1e6 + 1, 0, 0, 1, 12, 6)},
                          {Op::Intersect, sphere(1e6 + 0.5, 0, 0, 1.2, 12, 6)},
                          {Op::Difference, sphere(1e6, 0, 0, 10, 12, 6)},
                          {Op::Union, sphere(0, 0, 0, 1, 12, 6)},
                          {Op::Union, sphere(0.5, 0, 0, 1, 12, 6)}},
                         true});
    }
    {
        // Large coordinates scale the tolerances up; the intersection brings
        // the result back near the origin, where the next step reads it under
        // a smaller factor than the one its rows were last cleaned under.
        cases.push_back({"shrinking_tolerances",
                         box(0, 0, 0, 300, 1, 1),
                         {{Op::Union, sphere(150, 0.5, 0.5, 0.8, 12, 6)},
                          {Op::Union, sphere(151, 0.5, 0.5, 0.8, 12, 6)},
                          {Op::Intersect, box(149, -1, -1, 152, 2, 2)},
                          {Op::Union, sphere(150.5, 0.5, 1, 0.5, 12, 6)},
                          {Op::Union, sphere(151.5, 0.5, 1, 0.5, 12, 6)}},
                         true});
    }
    {
        // Steps that read the held result again after the operation: a union
        // with a copy turned a millionth of a degree (retried on the snapped
        // copy) and one with an open box (checked against its operands).
        MSH open_box = box(-0.5, -0.5, 0.2, 0.5, 0.5, 1.5);
        open_box.I = {5, 4, 4, 4, 4, 4, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 3, 0, 4, 7};
        cases.push_back({"read_again",
                         sphere(0, 0, 0, 1, 32, 16),
                         {{Op::Union, box(3, 0, 0, 3.1, 0.1, 0.1)},
                          {Op::Union, CSGTEST::turned(sphere(0, 0, 0, 1, 32, 16), 1e-6)},
                          {Op::Union, open_box},
                          {Op::Union, sphere(0.5, 0, 0, 1, 16, 8)}}});
    }
    return cases;
}

class BooleanChain : public testing::TestWithParam<int> {
protected:
    void SetUp() override { kernel_settings.accelerate_operand_swap = static_cast<std::uint8_t>(GetParam()); }
    void TearDown() override {
        kernel_settings.accelerate_operand_swap = 0;
        keep_polygon_planes = 0;
        CSG::carry_row_boxes = true;
        CSG::work_in_place = true;
        EXPECT_EQ(current_store, nullptr);
        EXPECT_EQ(CSG::lent_vertex_owner, nullptr);
        EXPECT_EQ(csg_abort_flag, 0);
    }

    static void expect_identical(const MSH& got, const MSH& want, const std::string& name) {
        CSGTEST::expect_same_mesh(got, want, name);
        EXPECT_EQ(got.N, want.N) << name;
        EXPECT_EQ(got.T, want.T) << name;
        EXPECT_EQ(got.D, want.D) << name;
        EXPECT_EQ(got.convex, want.convex) << name;
    }

    // Far from the origin a step takes the running result as the last step
    // computed it near the origin, not that result rounded where it lies and
    // moved near the origin again, as the steps taken one by one do: the
    // chain's mesh has every list of theirs, its positions within that
    // rounding's reach of theirs.
    static void expect_identical_but_rounding(const MSH& got, const MSH& want, const std::string& name) {
        ASSERT_EQ(got.V.size(), want.V.size()) << name;
        for (std::size_t k = 0; k < got.V.size(); ++k) ASSERT_NEAR(got.V[k], want.V[k], 1e-9) << name << " " << k;
        MSH placed = MSH::copy(got);
        placed.V = want.V;
        expect_identical(placed, want, name);
    }

    static void expect_chain_gives(const ChainCase& c, const MSH& got, const MSH& want) {
        if (c.far) {
            expect_identical_but_rounding(got, want, c.name);
        } else {
            expect_identical(got, want, c.name);
        }
    }
};

TEST_P(BooleanChain, GivesTheMeshesOfTheStepsOneByOne) {
    for (const ChainCase& c : chain_cases()) {
        const MSH want = step_by_step(c);
        ASSERT_FALSE(want.V.empty()) << c.name;
        expect_chain_gives(c, chained(c), want);
    }
}

// The member operations carry each polygon's plane from step to step; steps
// far from the origin, which move their operands near it, give the volumes
// they give without carried planes (they once cut the moved operands by the
// planes of where they had been and aborted).
TEST_P(BooleanChain, CarriesPolygonPlanesAsTheMeshesDo) {
    const std::vector<ChainCase> cases = chain_cases();
    std::vector<double> planeless;
    for (const ChainCase& c : cases) planeless.push_back(CSGTEST::volume(step_by_step(c)));
    keep_polygon_planes = 1;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MSH want = step_by_step(cases[i]);
        ASSERT_FALSE(want.V.empty()) << cases[i].name;
        EXPECT_NEAR(CSGTEST::volume(want), planeless[i], 1e-9 * planeless[i]) << cases[i].name;
        expect_chain_gives(cases[i], chained(cases[i]), want);
    }
}

// Row bounds carried from step to step are the bounds computed afresh:
// chains that carry them and chains that compute every bound give the same
// meshes, with and without carried planes.
TEST_P(BooleanChain, CarriedRowBoundsGiveTheResultsOfBoundsComputedAfresh) {
    for (const std::uint8_t planes : {0, 1}) {
        keep_polygon_planes = planes;
        for (const ChainCase& c : chain_cases()) {
            CSG::carry_row_boxes = false;
            const MSH want = chained(c);
            CSG::carry_row_boxes = true;
            expect_identical(chained(c), want, c.name + (planes != 0 ? " with planes" : ""));
        }
    }
}

// After every step each row of the held result carries, to the last bit, the
// lowest and highest corner values of the row as the next step reads it
// back (rows turned over by a difference with their corners reversed).
TEST_P(BooleanChain, HeldRowsCarryTheBoundsOfTheirCornersAsReadBack) {
    for (const ChainCase& c : chain_cases()) {
        CSG::BooleanChain chain;
        CSG::start_chain(chain, c.first);
        std::size_t held_steps = 0;
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            CSG::chain_step(chain, c.steps[step].op, c.steps[step].operand);
            if (!chain.holding) continue;
            ++held_steps;
            IBSP rows;
            ASSERT_TRUE(IBSP::gather_result_rows(rows, chain.held));
            const std::size_t n = rows.index_arrays.size();
            ASSERT_EQ(chain.held.row_boxes.size(), 6 * n) << c.name << " step " << step;
            for (std::size_t k = 0; k < n; ++k) {
                double want[6] = {};
                std::fill(want, want + 3, std::numeric_limits<double>::infinity());
                std::fill(want + 3, want + 6, -std::numeric_limits<double>::infinity());
                for (std::int32_t i = 0; i < rows.vertex_counts[k]; ++i) {
                    const double* p = rows.positions.data() + 3 * static_cast<std::size_t>(rows.index_arrays[k][i]);
                    for (int a = 0; a < 3; ++a) {
                        want[a] = std::min(want[a], p[a]);
                        want[3 + a] = std::max(want[3 + a], p[a]);
                    }
                }
                const double* got = chain.held.row_boxes.data() + 6 * k;
                ASSERT_EQ(std::memcmp(got, want, sizeof want), 0) << c.name << " step " << step << " row " << k;
            }
        }
        EXPECT_GT(held_steps, 0U) << c.name;
        CSG::chain_result(chain);
    }
}

// A chain whose result is a solid: the union of overlapping spheres keeps
// every vertex of the ends and stays closed, and the chain can run again
// after its result has been taken.
TEST_P(BooleanChain, ResultIsClosedAndTheChainCanBeReused) {
    CSG::BooleanChain chain;
    for (int round = 0; round < 2; ++round) {
        CSG::start_chain(chain, sphere(0, 0, 0, 1, 16, 8));
        for (int i = 1; i < 6; ++i) CSG::chain_step(chain, Op::Union, sphere(0.5 * i, 0, 0, 1, 16, 8));
        const MSH result = CSG::chain_result(chain);
        EXPECT_EQ(CSGTEST::closed_and_oriented(result), "") << round;
        EXPECT_NEAR(CSGTEST::volume(result), CSGTEST::volume(CSGTEST::sausage(6)), 1e-12);
        EXPECT_FALSE(chain.holding);
        EXPECT_TRUE(CSG::chain_result(chain).V.empty());
    }
}

// Working in place (the working store taking the operands' columns over, the
// result taking the working store's, the held result read back in one pass)
// gives, to the last bit, what copying every store gives: chains and the
// step-by-step meshes, with and without carried planes.
TEST_P(BooleanChain, WorkingInPlaceGivesTheResultsOfCopiedStores) {
    for (const std::uint8_t planes : {0, 1}) {
        keep_polygon_planes = planes;
        for (const ChainCase& c : chain_cases()) {
            const std::string name = c.name + (planes != 0 ? " with planes" : "");
            CSG::work_in_place = false;
            const MSH copied_chain = chained(c);
            const MSH copied_steps = step_by_step(c);
            CSG::work_in_place = true;
            expect_identical(chained(c), copied_chain, name);
            expect_identical(step_by_step(c), copied_steps, name + " step by step");
        }
    }
}

// Held results share index arrays with the stores they came from; however
// long the chain, the arenas kept alive for them stay a bounded nest (a
// chain of disjoint unions copies each result whole from its working store).
TEST_P(BooleanChain, HeldResultsKeepABoundedNestOfArenas) {
    const auto depth = [](const auto& self, const IndexArena& arena) -> int {
        int deepest = 0;
        for (const auto& borrowed : arena.borrowed) deepest = std::max(deepest, 1 + self(self, *borrowed));
        return deepest;
    };
    CSG::BooleanChain chain;
    CSG::start_chain(chain, box(0, 0, 0, 1, 1, 1));
    for (int i = 1; i < 40; ++i) {
        // Disjoint boxes, every fifth step one overlapping the last.
        const double x = i % 5 == 0 ? 2.0 * i - 2.5 : 2.0 * i;
        CSG::chain_step(chain, Op::Union, box(x, 0, 0, x + 1, 1, 1));
        ASSERT_TRUE(chain.holding) << i;
        ASSERT_NE(chain.held.storage, nullptr) << i;
        EXPECT_LE(depth(depth, *chain.held.storage), 2) << i;
    }
    const MSH result = CSG::chain_result(chain);
    EXPECT_EQ(CSGTEST::closed_and_oriented(result), "");
}

// Bitwise equality of double columns (NaN marks and signed zeros included).
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

std::vector<std::vector<std::int32_t>> corner_lists(const IBSP& s) {
    std::vector<std::vector<std::int32_t>> out;
    for (std::size_t k = 0; k < s.index_arrays.size(); ++k) {
        if (s.index_arrays[k] == nullptr) {
            out.push_back({-99});
        } else {
            out.emplace_back(s.index_arrays[k], s.index_arrays[k] + s.vertex_counts[k]);
        }
    }
    return out;
}

void expect_same_columns(const IBSP& got, const IBSP& want, const std::string& name) {
    EXPECT_TRUE(same_bits(got.positions, want.positions)) << name;
    EXPECT_TRUE(same_bits(got.colours, want.colours)) << name;
    EXPECT_TRUE(same_bits(got.planes, want.planes)) << name;
    EXPECT_TRUE(same_bits(got.row_boxes, want.row_boxes)) << name;
    EXPECT_EQ(got.vertex_counts, want.vertex_counts) << name;
    EXPECT_EQ(std::tie(got.O, got.F, got.G, got.K), std::tie(want.O, want.F, want.G, want.K)) << name;
    EXPECT_EQ(corner_lists(got), corner_lists(want)) << name;
    EXPECT_EQ(std::tie(got.seed_vertex_count, got.vertex_count, got.vertex_capacity, got.seed_polygon_count,
                       got.polygon_count, got.polygon_capacity, got.convex),
              std::tie(want.seed_vertex_count, want.vertex_count, want.vertex_capacity, want.seed_polygon_count,
                       want.polygon_count, want.polygon_capacity, want.convex))
        << name;
}

// After every step of every chain, a held result that reads back whole gives
// in one pass the store, settled rows and carried bounds of the two stages.
TEST_P(BooleanChain, HeldResultsReadBackInOnePassAsInTwoStages) {
    for (const std::uint8_t planes : {0, 1}) {
        keep_polygon_planes = planes;
        std::size_t compared = 0;
        std::size_t known_whole = 0;
        for (const ChainCase& c : chain_cases()) {
            CSG::BooleanChain chain;
            CSG::start_chain(chain, c.first);
            for (std::size_t step = 0; step < c.steps.size(); ++step) {
                CSG::chain_step(chain, c.steps[step].op, c.steps[step].operand);
                const std::string name = c.name + " step " + std::to_string(step);
                // A result known to read back whole does.
                if (chain.holding && chain.whole) {
                    EXPECT_TRUE(IBSP::reads_back_whole(chain.held)) << name;
                    ++known_whole;
                }
                if (!chain.holding || !IBSP::reads_back_whole(chain.held)) continue;
                IBSP rows;
                ASSERT_TRUE(IBSP::gather_result_rows(rows, chain.held)) << name;
                rows.row_boxes = chain.held.row_boxes;
                const std::size_t n = rows.index_arrays.size();
                IBSP want;
                std::vector<std::uint8_t> want_settled;
                IBSP::settle_result_rows(want, rows, chain.settled, want_settled);

                std::vector<double> boxes = chain.held.row_boxes;
                IBSP got;
                std::vector<std::uint8_t> got_settled;
                IBSP other;
                IBSP::build_from_mesh(other, c.steps[step].operand);
                if (!IBSP::read_back_rows(got, chain.held, chain.settled, got_settled, boxes, other)) {
                    // Refused only where cleaning drops or splits rows.
                    EXPECT_NE(want.index_arrays.size(), n) << name;
                    continue;
                }
                expect_same_columns(got, want, name);
                EXPECT_EQ(got_settled, want_settled) << name;
                ++compared;
            }
            CSG::chain_result(chain);
        }
        EXPECT_GT(compared, 20U);
        EXPECT_GT(known_whole, 20U);
    }
}

// A store of two unit squares side by side and a point above them: the rows
// are listed per case, turned over where their plane says so.
IBSP square_store(const std::vector<std::vector<std::int32_t>>& rows, const std::vector<double>& orientation,
                  std::size_t colours_short = 0, const std::vector<double>& extra = {}) {
    IBSP r;
    r.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0, 1, 0, 1e-13, 1, 1, 0.5};
    r.positions.insert(r.positions.end(), extra.begin(), extra.end());
    const std::size_t vertices = r.positions.size() / 3;
    for (std::size_t v = 0; v < vertices; ++v) {
        const double c = static_cast<double>(v) / 8.0;
        r.colours.insert(r.colours.end(), {c, 1 - c, 0.5, 1});
    }
    r.colours.resize(r.colours.size() - 4 * colours_short);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::int32_t* a = IBSP::allocate_indices(r, static_cast<std::int32_t>(rows[k].size()));
        std::copy(rows[k].begin(), rows[k].end(), a);
        r.index_arrays.push_back(a);
        r.vertex_counts.push_back(static_cast<std::int32_t>(rows[k].size()));
        const double o = orientation[k];
        r.planes.insert(r.planes.end(), {0, 0, o, 0, o});
        r.O.push_back(0);
        r.F.push_back(static_cast<std::int32_t>(k));
        r.G.push_back(3);
        r.K.push_back(static_cast<std::int32_t>(20 + k));
    }
    return r;
}

// Which results read back whole, and for those whether one pass reads them
// (not where cleaning drops or splits a row); where it does, it gives the
// store of the two stages.
TEST(OnePassReadBack, ReadsWhatCleaningKeepsAndRefusesTheRest) {
    struct Case {
        std::string name;
        std::vector<std::vector<std::int32_t>> rows;
        std::vector<double> orientation;
        std::size_t colours_short;
        bool whole;
        bool one_pass;
        std::vector<double> extra = {};  // vertices 8 on
    };
    const std::vector<std::int32_t> left = {0, 1, 2, 3};
    const std::vector<std::int32_t> right = {1, 4, 5, 2};
    const std::vector<Case> cases = {
        {"squares and a turned triangle", {left, right, {3, 2, 7}}, {1, -1, -1}, 0, false, false},
        {"every vertex used", {left, right, {6, 4, 7}}, {1, -1, 1}, 0, true, true},
        {"a corner close to another", {{0, 6, 1, 2, 3}, right, {1, 2, 7}}, {1, 1, -1}, 0, true, true},
        {"a vertex without colour", {left, right, {6, 4, 7}}, {1, 1, 1}, 1, false, false},
        {"a row without area", {left, right, {0, 1, 4}, {6, 4, 7}}, {1, 1, 1, 1}, 0, true, false},
        {"a row out of its plane", {{0, 1, 7, 3}, right, {6, 4, 2}}, {1, 1, 1}, 0, true, false},
        {"a corner naming no vertex", {left, right, {6, 4, 8}}, {1, 1, 1}, 0, false, false},
        // Too small for a plane of its own: planed by the first square (same source face).
        {"a tiny triangle", {left, right, {6, 4, 7}, {0, 8, 9}}, {1, 1, 1, 1}, 0, true, true, {1e-3, 0, 0, 0, 1e-3, 0}},
    };
    for (const std::uint8_t planes : {0, 1}) {
        keep_polygon_planes = planes;
        for (const Case& c : cases) {
            const std::string name = c.name + (planes != 0 ? " with planes" : "");
            IBSP result = square_store(c.rows, c.orientation, c.colours_short, c.extra);
            if (!c.extra.empty()) result.F.back() = 0;
            ASSERT_EQ(IBSP::reads_back_whole(result), c.whole) << name;
            if (!c.whole) continue;
            const std::vector<std::uint8_t> settled;
            std::vector<double> boxes(6 * c.rows.size(), 0.25);
            IBSP got;
            std::vector<std::uint8_t> got_settled;
            ASSERT_EQ(IBSP::read_back_rows(got, result, settled, got_settled, boxes, IBSP{}), c.one_pass) << name;
            if (!c.one_pass) {
                EXPECT_EQ(boxes.size(), 6 * c.rows.size()) << name << ": the bounds are left for the two stages";
                continue;
            }
            IBSP rows;
            ASSERT_TRUE(IBSP::gather_result_rows(rows, result)) << name;
            rows.row_boxes.assign(6 * c.rows.size(), 0.25);
            IBSP want;
            std::vector<std::uint8_t> want_settled;
            IBSP::settle_result_rows(want, rows, settled, want_settled);
            expect_same_columns(got, want, name);
            EXPECT_EQ(got_settled, want_settled) << name;
        }
    }
    keep_polygon_planes = 0;
}

// Compacting a working store in place gives the store used_subset copies
// from it, whichever rows are listed in whatever order, and leaves the
// source its carried bounds.
TEST(CompactUsedSubset, GivesTheStoreUsedSubsetCopies) {
    struct Case {
        std::string name;
        std::vector<std::int32_t> listed;
        bool named;  // every listed corner names a vertex
    };
    // Rows 0-2 use vertices 0-5; row 3 alone uses 6 and 7; row 4 has no
    // array; row 5 names vertices out of range; row 6 uses 7 and 0.
    const std::vector<std::vector<std::int32_t>> rows = {{0, 1, 2, 3}, {1, 4, 5, 2}, {3, 2, 5}, {6, 7, 1},
                                                         {0, 1, 2},    {0, -1, 9},   {7, 0, 2}};
    const std::vector<Case> cases = {
        {"every row in place", {0, 1, 2, 3, 4, 5, 6}, false},
        {"leading rows in place, then out of order", {0, 1, 6, 2, 5, 4}, false},
        {"first row left out", {1, 2, 3}, true},
        {"rows turned around", {6, 5, 3, 2, 1, 0}, false},
        {"last vertices unused", {0, 2, 1}, true},
        {"first vertices unused", {3, 6}, true},
        {"a vertex in the middle unused", {0, 1, 6, 4}, true},
        {"nothing", {}, true},
    };
    for (const Case& c : cases) {
        IBSP source = square_store(rows, std::vector<double>(rows.size(), 1.0));
        source.index_arrays[4] = nullptr;
        source.vertex_count = static_cast<std::int32_t>(source.positions.size() / 3);
        source.row_boxes.assign(6 * rows.size(), 0.5);
        const IBSP want = IBSP::used_subset(source, c.listed);
        bool named = !c.named;
        const IBSP got = IBSP::compact_used_subset(source, c.listed, &named);
        expect_same_columns(got, want, c.name);
        EXPECT_EQ(named, c.named) << c.name;
        EXPECT_EQ(source.row_boxes, std::vector<double>(6 * rows.size(), 0.5)) << c.name;
    }
}

// A result store read back directly: the store that build_from_mesh makes of
// the mesh convert_to_mesh writes, for rows that cleaning keeps, rebuilds
// without a repeated corner, splits, drops, turns over or plans by their
// source face, with and without colours and carried planes.
class ReadBack : public testing::TestWithParam<std::tuple<bool, int>> {
protected:
    void TearDown() override { keep_polygon_planes = 0; }

    static IBSP result_store(bool colours) {
        IBSP r;
        r.positions = {
            0, 0, 0, 1, 0, 0,   1, 1, 0, 0,    1, 0, 1, 0,    0,   // 0..3 a square, 4 repeats 1
            5, 5, 5, 1, 1, 0.5, 2, 0, 0, 1e-3, 0, 0, 0, 1e-3, 0};  // 5 unused, 6 lifts a corner, 9 and 10 tiny
        const std::size_t vertices = r.positions.size() / 3;
        for (std::size_t v = 0; v < vertices; ++v) {
            const double c = static_cast<double>(v) / 10.0;
            r.colours.insert(r.colours.end(), {c, 1 - c, 0.5, 1});
        }
        if (!colours) r.colours.resize(4 * (vertices - 1));
        const std::vector<std::vector<std::int32_t>> rows = {{0, 1, 2, 3}, {0, 1, 4, 2}, {0, 1, 6, 3}, {0, 1, 7},
                                                             {0, 8, 9},    {3, 2, 1, 0}, {0, 1, 2}};
        const std::vector<double> orientation = {1, 1, 1, 1, 1, -1, 1};
        for (std::size_t k = 0; k < rows.size(); ++k) {
            std::int32_t* a = IBSP::allocate_indices(r, static_cast<std::int32_t>(rows[k].size()));
            std::copy(rows[k].begin(), rows[k].end(), a);
            // The last row has lost its array.
            r.index_arrays.push_back(k + 1 == rows.size() ? nullptr : a);
            r.vertex_counts.push_back(static_cast<std::int32_t>(rows[k].size()));
            const double o = orientation[k];
            r.planes.insert(r.planes.end(), {0, 0, o * 0.25, 0.125, o});
            r.O.push_back(k == 5 ? 1 : 0);
            r.F.push_back(k == 4 ? 0 : static_cast<std::int32_t>(k));
            r.G.push_back(7);
            r.K.push_back(static_cast<std::int32_t>(10 + k));
        }
        return r;
    }

    static std::vector<std::vector<std::int32_t>> corners(const IBSP& s) {
        std::vector<std::vector<std::int32_t>> out;
        for (std::size_t k = 0; k < s.index_arrays.size(); ++k)
            out.emplace_back(s.index_arrays[k], s.index_arrays[k] + s.vertex_counts[k]);
        return out;
    }

    static void expect_same_store(const IBSP& got, const IBSP& want) {
        const auto vertex_columns = [](const IBSP& s) { return std::tie(s.positions, s.colours, s.seed_vertex_count); };
        const auto row_columns = [](const IBSP& s) {
            return std::tie(s.planes, s.vertex_counts, s.O, s.F, s.G, s.K, s.seed_polygon_count, s.convex);
        };
        EXPECT_EQ(vertex_columns(got), vertex_columns(want));
        EXPECT_EQ(row_columns(got), row_columns(want));
        EXPECT_EQ(corners(got), corners(want));
    }
};

TEST_P(ReadBack, GivesTheStoreOfTheWrittenMesh) {
    const auto [colours, planes] = GetParam();
    keep_polygon_planes = static_cast<std::uint8_t>(planes);
    const IBSP result = result_store(colours);
    MSH mesh;
    IBSP::convert_to_mesh(mesh, result);
    IBSP want;
    IBSP::build_from_mesh(want, mesh);

    IBSP rows;
    ASSERT_TRUE(IBSP::gather_result_rows(rows, result));
    IBSP got;
    std::vector<std::uint8_t> settled;
    IBSP::settle_result_rows(got, rows, {}, settled);
    expect_same_store(got, want);
    // Settled: the square and the turned square, which come out whole with
    // every corner and the plane of their first corners; not the quad that
    // loses a repeated corner, the triangles of the lifted quad or the tiny
    // triangle planed by its source face (unless planes are carried).
    const std::vector<std::uint8_t> expected =
        planes != 0 ? std::vector<std::uint8_t>{1, 0, 0, 0, 1, 1} : std::vector<std::uint8_t>{1, 0, 0, 0, 0, 1};
    EXPECT_EQ(settled, expected);

    // Read back once more with the settled rows taken as they are: the same store.
    IBSP again_rows;
    ASSERT_TRUE(IBSP::gather_result_rows(again_rows, got));
    IBSP again;
    std::vector<std::uint8_t> settled_again;
    IBSP::settle_result_rows(again, again_rows, settled, settled_again);
    MSH written;
    IBSP::convert_to_mesh(written, got);
    IBSP again_want;
    IBSP::build_from_mesh(again_want, written);
    expect_same_store(again, again_want);
}

TEST(ReadBackRefusal, ACornerNamingNoVertexIsNotRead) {
    IBSP r;
    r.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    r.colours.assign(12, 1.0);
    std::int32_t* a = IBSP::allocate_indices(r, 3);
    a[0] = 0;
    a[1] = 1;
    a[2] = 3;
    r.index_arrays = {a};
    r.vertex_counts = {3};
    r.planes = {0, 0, 1, 0, 1};
    r.O = r.F = r.G = r.K = {0};
    IBSP rows;
    EXPECT_FALSE(IBSP::gather_result_rows(rows, r));
}

INSTANTIATE_TEST_SUITE_P(ColoursAndPlanes, ReadBack, testing::Combine(testing::Bool(), testing::Values(0, 1)));

INSTANTIATE_TEST_SUITE_P(OperandOrder, BooleanChain, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("as_written") : std::string("shorter_first");
                         });

}  // namespace
