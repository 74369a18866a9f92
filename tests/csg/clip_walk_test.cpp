// The clipping walk hands a node's whole list to one child where the box of
// the clipped rows lies on one side of the node's plane: the pieces, the
// order they are made in and every boolean result must be those of splitting
// each row at each node.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/msh.h"
#include "csg/bsp_tree.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::box;
using CSGTEST::sausage;
using CSGTEST::sphere;
using CSGTEST::torus;

class ClipWalk : public testing::Test {
protected:
    void TearDown() override {
        use_clip_box = true;
        current_store.reset();
        CSG::free_node_pool();
        csg_abort_flag = 0;
    }
};

MSH moved(MSH m, double dx, double dy, double dz) {
    CSGTEST::translate(m, dx, dy, dz);
    return m;
}

struct Case {
    std::string name;
    std::function<MSH()> tree;     // the tree's rows
    std::function<MSH()> clipped;  // the rows clipped by it
};

std::vector<Case> cases() {
    return {
        // A chain step: the sphere passes the long run of the sausage's nodes.
        {"SausageAndSphereAtTheEnd", [] { return sausage(12); }, [] { return sphere(6, 0.1, 0, 1, 16, 8); }},
        {"SausageAndSphereInTheMiddle", [] { return sausage(12); }, [] { return sphere(2.7, 0.5, 0.2, 0.6, 12, 6); }},
        {"FarSausageAndSphere", [] { return moved(sausage(10), 3e5, -2e5, 1e5); },
         [] { return moved(sphere(4.5, 0, 0.1, 1, 16, 8), 3e5, -2e5, 1e5); }},
        {"TorusAndSphereOnItsTube", [] { return torus(0, 0, 0, 2, 0.5, 48, 24); },
         [] { return sphere(2.45, 0, 0, 0.4, 16, 8); }},
        // Faces of the clipped box lie just beyond the tolerance of the
        // tree's planes and just within it: the box test must leave those
        // rows to the split.
        {"BoxesBeyondTheTolerance", [] { return box(0, 0, 0, 1, 1, 1); },
         [] { return box(1.0 + 2e-11, 0.2, 0.2, 2, 0.8, 0.8); }},
        {"BoxesWithinTheTolerance", [] { return box(0, 0, 0, 1, 1, 1); },
         [] { return box(0.5, 0.25, 1.0 - 5e-12, 1.5, 0.75, 2); }},
    };
}

struct Clipped {
    std::vector<std::vector<std::int32_t>> corners;  // of each output row, in order
    std::vector<std::int32_t> sources;
    std::vector<double> positions;                  // of the whole store
    std::int32_t polygons = 0;
};

// The tree's split build (reaching the clipped rows' box), then the clipped
// rows through it, as a union's first clip does.
Clipped clip(const Case& c, bool use_box) {
    use_clip_box = use_box;
    IBSP sa;
    IBSP sb;
    IBSP::build_from_mesh(sa, c.tree());
    IBSP::build_from_mesh(sb, c.clipped());
    const std::int32_t na = sa.seed_polygon_count;
    current_store = IBSP::concatenate(sa, sb);
    IBSP& store = *current_store;
    CSG::reserve_node_pool(4 * store.polygon_count);
    std::vector<std::int32_t> rows_a;
    std::vector<std::int32_t> rows_b;
    double reach[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (std::int32_t r = 0; r < store.polygon_count; ++r) {
        (r < na ? rows_a : rows_b).push_back(r);
        if (r < na) continue;
        const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(r)];
        for (std::int32_t k = 0; k < store.vertex_counts[static_cast<std::size_t>(r)]; ++k) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
            for (int a = 0; a < 3; ++a) {
                reach[a] = std::min(reach[a], p[a]);
                reach[3 + a] = std::max(reach[3 + a], p[a]);
            }
        }
    }
    INode tree;
    INode::build_split(tree, store, rows_a, reach);
    Clipped out;
    for (const std::int32_t r : INode::clip_polygons(tree, rows_b)) {
        const auto row = static_cast<std::size_t>(r);
        const std::int32_t* idx = store.index_arrays[row];
        out.corners.emplace_back(idx, idx + store.vertex_counts[row]);
        out.sources.push_back(store.K[row]);
    }
    out.positions.assign(store.positions.begin(), store.positions.begin() + 3 * store.vertex_count);
    out.polygons = store.polygon_count;
    current_store.reset();
    CSG::free_node_pool();
    return out;
}

TEST_F(ClipWalk, PiecesAreThoseOfSplittingEveryRowAtEveryNode) {
    for (const Case& c : cases()) {
        const Clipped split = clip(c, false);
        const Clipped boxed = clip(c, true);
        ASSERT_FALSE(split.corners.empty()) << c.name;
        EXPECT_EQ(boxed.corners, split.corners) << c.name;
        EXPECT_EQ(boxed.sources, split.sources) << c.name;
        EXPECT_EQ(boxed.polygons, split.polygons) << c.name;
        ASSERT_EQ(boxed.positions.size(), split.positions.size()) << c.name;
        EXPECT_EQ(std::memcmp(boxed.positions.data(), split.positions.data(), split.positions.size() * sizeof(double)),
                  0)
            << c.name;
    }
}

TEST_F(ClipWalk, BooleansGiveTheResultsOfSplittingEveryRow) {
    for (const Case& c : cases()) CSGTEST::expect_same_either_way(use_clip_box, c.tree(), c.clipped(), c.name);
}

}  // namespace
