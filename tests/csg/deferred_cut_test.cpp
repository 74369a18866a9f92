// A split build's spine may defer the cuts of rows far outside the box its
// walks stay in. The booleans must give exactly the results of the builds
// that cut every row in place, and the cases must really defer cuts (and, in
// one, look up shared cut points, which runs the operation again).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/msh.h"
#include "csg/bsp_tree.h"
#include "csg/cut_points.h"
#include "csg/ibsp.h"
#include "csg/pending_spine.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::box;
using CSGTEST::sausage;
using CSGTEST::sphere;
using CSGTEST::torus;
using CSGTEST::turned;

class DeferredCuts : public testing::Test {
protected:
    void TearDown() override {
        CSG::defer_far_cuts = true;
        current_store.reset();
        CSG::free_node_pool();
        csg_abort_flag = 0;
    }
};

// A chain of 60 spheres, made once: long enough for its spines to defer.
const MSH& long_sausage() {
    static const MSH made = sausage(60);
    return made;
}

// The operation with and without deferred cuts; how many cuts were deferred
// and how many shared cut points were looked up with them.
struct Outcome {
    MSH deferred;
    MSH in_place;
    std::int64_t cuts = 0;
    std::int64_t lookups = 0;
};

Outcome both_ways(const CSGTEST::BooleanOperation& op, const MSH& a, const MSH& b) {
    Outcome out;
    CSG::defer_far_cuts = false;
    op(out.in_place, a, b, 0);
    CSG::defer_far_cuts = true;
    const std::int64_t cuts = CSG::deferred_cuts;
    const std::int64_t lookups = CSG::cut_point_lookups;
    op(out.deferred, a, b, 0);
    out.cuts = CSG::deferred_cuts - cuts;
    out.lookups = CSG::cut_point_lookups - lookups;
    return out;
}

TEST_F(DeferredCuts, BooleansGiveTheResultsOfCutsMadeInPlace) {
    struct Pair {
        std::string name;
        std::function<MSH()> a;
        std::function<MSH()> b;
        bool defers;    // the union must defer cuts
        bool looks_up;  // and look up shared cut points
    };
    const std::vector<Pair> pairs = {
        {"SausageAndSphereAtTheEnd", [] { return MSH::copy(long_sausage()); },
         [] { return sphere(30, 0, 0, 1, 16, 8); }, true, false},
        {"SausageAndSphereInTheMiddle", [] { return MSH::copy(long_sausage()); },
         [] { return sphere(14.2, 0.6, 0.1, 0.7, 16, 8); }, true, false},
        {"SausageAndBoxAcross", [] { return MSH::copy(long_sausage()); },
         [] { return box(24.9, -2, -0.3, 25.3, 2, 0.3); }, true, false},
        {"TorusAndSmallSphere", [] { return torus(0, 0, 0, 2, 0.5, 96, 48); },
         [] { return sphere(2.45, 0, 0, 0.4, 16, 8); }, true, false},
        // A copy of one of the sausage's own spheres, and one turned by a
        // hundredth of a degree: faces coincide or nearly do, and the turned
        // copy's crossings are shallow, so shared cut points are looked up
        // and the operation is run again with its cuts made in place.
        {"SausageAndOneOfItsSpheres", [] { return MSH::copy(long_sausage()); },
         [] { return sphere(29.5, 0, 0, 1, 16, 8); }, true, false},
        {"SausageAndItsTurnedSphere", [] { return MSH::copy(long_sausage()); },
         [] { return turned(sphere(18, 0, 0, 1, 16, 8), 1e-2); }, true, true},
        {"FarSausageAndSphere",
         [] {
             MSH m = MSH::copy(long_sausage());
             for (std::size_t i = 0; i < m.V.size(); ++i) m.V[i] += 1e5;
             return m;
         },
         [] { return sphere(1e5 + 30, 1e5, 1e5, 1, 16, 8); }, true, false},
    };
    for (const Pair& pair : pairs) {
        const MSH a = pair.a();
        const MSH b = pair.b();
        for (const auto& [op_name, op] : CSGTEST::boolean_operations()) {
            for (const bool b_first : {false, true}) {
                const std::string name = pair.name + " " + op_name + (b_first ? " swapped" : "");
                const Outcome got = both_ways(op, b_first ? b : a, b_first ? a : b);
                CSGTEST::expect_same_mesh(got.deferred, got.in_place, name);
                if (op_name == "union" && !b_first) {
                    if (pair.defers) {
                        EXPECT_GT(got.cuts, 0) << name;
                    }
                    if (pair.looks_up) {
                        EXPECT_GT(got.lookups, 0) << name;
                    }
                }
            }
        }
    }
}

// Each further step of a long chain of unions, with and without deferred
// cuts, each chain going on from its own last result.
TEST_F(DeferredCuts, AChainOfUnionsIsTheSameAtEveryStep) {
    MSH deferred = MSH::copy(long_sausage());
    MSH in_place = MSH::copy(deferred);
    std::int64_t cuts = 0;
    for (int i = 60; i < 72; ++i) {
        const MSH next = sphere(0.5 * i, 0.01 * (i % 3), 0, 1, 16, 8);
        MSH a;
        MSH b;
        CSG::defer_far_cuts = false;
        IBSP::UNION(b, in_place, next, 0);
        CSG::defer_far_cuts = true;
        const std::int64_t before = CSG::deferred_cuts;
        IBSP::UNION(a, deferred, next, 0);
        cuts += CSG::deferred_cuts - before;
        CSGTEST::expect_same_mesh(a, b, "step " + std::to_string(i));
        deferred = std::move(a);
        in_place = std::move(b);
    }
    EXPECT_GT(cuts, 0);
}

}  // namespace
