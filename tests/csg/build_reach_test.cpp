// A split build told the box its walks stay within leaves out the children
// that no walk from that box can reach: the booleans must give exactly the
// results of the full trees, and the trees must really be smaller.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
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
using CSGTEST::cylinder;
using CSGTEST::sausage;
using CSGTEST::sphere;
using CSGTEST::torus;
using CSGTEST::turned;

class BuildReach : public testing::Test {
protected:
    void TearDown() override {
        use_build_reach = true;
        current_store.reset();
        CSG::free_node_pool();
        csg_abort_flag = 0;
    }
};

TEST_F(BuildReach, BooleansGiveTheResultsOfTheFullTrees) {
    struct Pair {
        std::string name;
        std::function<MSH()> a;
        std::function<MSH()> b;
    };
    const std::vector<Pair> pairs = {
        // The chain's own step: a small operand at the end of a long one.
        {"SausageAndSphereAtTheEnd", [] { return sausage(14); }, [] { return sphere(7, 0, 0, 1, 16, 8); }},
        {"SausageAndSphereInTheMiddle", [] { return sausage(14); }, [] { return sphere(3.2, 0.6, 0.1, 0.7, 16, 8); }},
        // Both operands large and not convex; the small one first.
        {"SphereAndSausage", [] { return sphere(1.1, 0.3, -0.2, 0.8, 12, 6); }, [] { return sausage(10); }},
        {"TorusAndSmallSphere", [] { return torus(0, 0, 0, 2, 0.5, 64, 32); },
         [] { return sphere(2.45, 0, 0, 0.4, 16, 8); }},
        {"TorusAndTurnedTorus", [] { return torus(0, 0, 0, 2, 0.5, 40, 20); },
         [] { return turned(torus(2, 0, 0, 1, 0.3, 24, 12), 90); }},
        {"TorusAndCylinder", [] { return torus(0, 0, 0, 2, 0.5, 48, 24); },
         [] { return cylinder(0, 0, 1.9, -1, 1, 32); }},
        {"TorusAndBoxOnItsRim", [] { return torus(0, 0, 0, 2, 0.5, 48, 24); },
         [] { return box(1.8, -0.2, -1, 2.6, 0.2, 1); }},
        // The other operand's box touches the torus only along a face.
        {"TorusAndTouchingBox", [] { return torus(0, 0, 0, 2, 0.5, 32, 16); },
         [] { return box(2.5, -1, -1, 3.5, 1, 1); }},
        {"SameTorus", [] { return torus(0, 0, 0, 2, 0.5, 32, 16); }, [] { return torus(0, 0, 0, 2, 0.5, 32, 16); }},
        // Far from the origin: the tolerances and the margins grow with the coordinates.
        {"FarTorusAndSphere", [] { return torus(1e5, 1e5, 1e5, 2, 0.5, 48, 24); },
         [] { return sphere(1e5 + 2.45, 1e5, 1e5, 0.4, 16, 8); }},
    };
    const auto operations = CSGTEST::boolean_operations();
    for (const Pair& pair : pairs) {
        const MSH a = pair.a();
        const MSH b = pair.b();
        for (const auto& [op_name, op] : operations) {
            for (const bool b_first : {false, true}) {
                const std::string name = pair.name + " " + op_name + (b_first ? " swapped" : "");
                const MSH& left = b_first ? b : a;
                const MSH& right = b_first ? a : b;
                MSH full;
                MSH reached;
                use_build_reach = false;
                op(full, left, right, 0);
                use_build_reach = true;
                op(reached, left, right, 0);
                CSGTEST::expect_same_mesh(reached, full, name);
            }
        }
    }
}

// The mesh's store, published with a node pool for its trees; all its rows.
std::vector<std::int32_t> publish(const MSH& mesh) {
    CSG::free_node_pool();
    auto s = std::make_unique<IBSP>();
    IBSP::build_from_mesh(*s, mesh);
    std::vector<std::int32_t> rows(static_cast<std::size_t>(s->polygon_count));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int32_t>(i);
    current_store = std::move(s);
    CSG::reserve_node_pool(4 * static_cast<std::int32_t>(rows.size()));
    return rows;
}

// Nodes of the split tree of all the mesh's rows, with and without a reach box.
std::size_t tree_nodes(const MSH& mesh, const double* reach) {
    const std::vector<std::int32_t> rows = publish(mesh);
    INode root;
    INode::build_split(root, *current_store, rows, reach);
    EXPECT_EQ(csg_abort_flag, 0);
    std::vector<const INode*> nodes = {&root};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->front != nullptr) nodes.push_back(nodes[i]->front);
        if (nodes[i]->back != nullptr) nodes.push_back(nodes[i]->back);
    }
    current_store.reset();
    CSG::free_node_pool();
    return nodes.size();
}

TEST_F(BuildReach, ABoxAtOneEndLeavesMostOfTheTreeOut) {
    const MSH long_solid = sausage(20);
    const std::array<double, 6> end = {9.0, -1.0, -1.0, 10.5, 1.0, 1.0};
    const std::array<double, 6> everywhere = {-2.0, -2.0, -2.0, 12.0, 2.0, 2.0};
    const std::size_t full = tree_nodes(long_solid, nullptr);
    EXPECT_LT(5 * tree_nodes(long_solid, end.data()), 4 * full);
    // A box around everything reaches every node.
    EXPECT_EQ(tree_nodes(long_solid, everywhere.data()), full);
}

// Points within the reach classify by the tree's first parting node as by
// the whole tree (whose points are those of the full tree), and in a long
// solid reached at one end that node lies below a run of one-way nodes.
TEST_F(BuildReach, WalksFromTheReachStartBelowTheOneWayRun) {
    const MSH long_solid = sausage(40);
    struct Reach {
        std::string name;
        std::array<double, 6> box;
        bool skips;  // whether the walks start below the root
    };
    const std::vector<Reach> reaches = {
        {"end", {18.6, -1.1, -1.0, 20.6, 0.9, 1.0}, true},
        {"middle", {12.0, -0.8, -0.6, 13.5, 0.8, 0.9}, true},
        {"everywhere", {-2.0, -2.0, -2.0, 22.0, 2.0, 2.0}, false},
    };
    for (const Reach& r : reaches) {
        const std::vector<std::int32_t> rows = publish(long_solid);
        INode full;
        INode::build_split(full, *current_store, rows);
        INode reached;
        INode::build_split(reached, *current_store, rows, r.box.data());
        ASSERT_EQ(csg_abort_flag, 0) << r.name;
        const INode& start = INode::reached_root(reached);
        EXPECT_EQ(&start != &reached, r.skips) << r.name;
        EXPECT_EQ(&INode::reached_root(full), &full) << r.name;
        // A grid over the box, its faces and corners included.
        std::size_t inside = 0;
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 6; ++j) {
                for (int k = 0; k <= 6; ++k) {
                    const double x = r.box[0] + (r.box[3] - r.box[0]) * i / 8.0;
                    const double y = r.box[1] + (r.box[4] - r.box[1]) * j / 6.0;
                    const double z = r.box[2] + (r.box[5] - r.box[2]) * k / 6.0;
                    const std::int32_t want = INode::classify_point(full, x, y, z);
                    ASSERT_EQ(INode::classify_point(start, x, y, z), want) << r.name << " " << x << " " << y << " " << z;
                    ASSERT_EQ(INode::classify_point(reached, x, y, z), want) << r.name << " " << x << " " << y << " " << z;
                    if (want < 0) ++inside;
                }
            }
        }
        EXPECT_GT(inside, 50u) << r.name;
        current_store.reset();
    }
}

}  // namespace
