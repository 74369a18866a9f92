// Split builds sort long pending lists through spines: the trees, the pieces
// they cut and every boolean result must be those of the plain sort.
#include <gtest/gtest.h>

#include <cstring>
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

// Restores the flag after each test.
class BuildSpines : public testing::Test {
protected:
    void TearDown() override {
        use_build_spines = true;
        current_store.reset();
        CSG::free_node_pool();
        csg_abort_flag = 0;
    }
};

// Two tori united: a solid that is not convex, with long runs of nodes
// taking nearly all rows.
MSH torus_pair() {
    MSH a = torus(0, 0, 0, 2, 0.5, 40, 20);
    MSH b = torus(0.6, 0.2, 0.1, 2, 0.5, 32, 16);
    MSH r;
    IBSP::UNION(r, a, b, 0);
    return r;
}

struct Built {
    std::unique_ptr<IBSP> store;
    std::vector<INode*> nodes;  // breadth-first
};

// The split tree of all of the mesh's rows, built with or without spines;
// the store and the node pool stay published until the next build.
void build(const MSH& mesh, bool spines, INode& root, Built& out) {
    use_build_spines = spines;
    CSG::free_node_pool();
    auto s = std::make_unique<IBSP>();
    IBSP::build_from_mesh(*s, mesh);
    std::vector<std::int32_t> rows(static_cast<std::size_t>(s->polygon_count));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int32_t>(i);
    current_store = std::move(s);
    CSG::reserve_node_pool(4 * static_cast<std::int32_t>(rows.size()));
    INode::build_split(root, *current_store, rows);
    ASSERT_EQ(csg_abort_flag, 0);
    out.nodes.clear();
    out.nodes.push_back(&root);
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        if (out.nodes[i]->front != nullptr) out.nodes.push_back(out.nodes[i]->front);
        if (out.nodes[i]->back != nullptr) out.nodes.push_back(out.nodes[i]->back);
    }
    out.store = std::move(current_store);
}

std::vector<std::int32_t> indices_of(const IBSP& s, std::int32_t row) {
    const std::int32_t* idx = s.index_arrays[static_cast<std::size_t>(row)];
    if (idx == nullptr) return {};
    return std::vector<std::int32_t>(idx, idx + s.vertex_counts[static_cast<std::size_t>(row)]);
}

TEST_F(BuildSpines, TreesAndPiecesAreThoseOfThePlainSort) {
    const std::vector<std::pair<std::string, MSH>> meshes = {
        {"torus", torus(0, 0, 0, 2, 0.5, 48, 24)},
        {"sausage", sausage(10)},
        {"torus pair", torus_pair()},
        // Far from the origin the boxes' margins and the rounding of their
        // side tests are largest.
        {"far torus",
         [] {
             MSH far = torus(0, 0, 0, 2, 0.5, 48, 24);
             CSGTEST::translate(far, 1e5, -3e4, 2e5);
             return far;
         }()},
    };
    for (const auto& [name, mesh] : meshes) {
        INode plain_root;
        INode spine_root;
        Built plain;
        Built spined;
        build(mesh, false, plain_root, plain);
        // The plain tree's nodes live in the pool: keep it while the second is built.
        std::vector<std::unique_ptr<INode[]>> kept_pool;
        kept_pool.swap(node_pool_blocks);
        build(mesh, true, spine_root, spined);
        ASSERT_EQ(plain.nodes.size(), spined.nodes.size()) << name;
        for (std::size_t i = 0; i < plain.nodes.size(); ++i) {
            const INode& p = *plain.nodes[i];
            const INode& q = *spined.nodes[i];
            ASSERT_EQ(std::memcmp(p.plane, q.plane, sizeof p.plane), 0) << name << " node " << i;
            ASSERT_EQ(p.polygons, q.polygons) << name << " node " << i;
            ASSERT_EQ(p.front == nullptr, q.front == nullptr) << name << " node " << i;
            ASSERT_EQ(p.back == nullptr, q.back == nullptr) << name << " node " << i;
        }
        // Same pieces, made in the same order.
        const IBSP& a = *plain.store;
        const IBSP& b = *spined.store;
        ASSERT_GE(a.seed_polygon_count, 1000) << name;
        ASSERT_EQ(a.polygon_count, b.polygon_count) << name;
        ASSERT_EQ(a.vertex_count, b.vertex_count) << name;
        EXPECT_EQ(std::memcmp(a.positions.data(), b.positions.data(), 3 * sizeof(double) * a.vertex_count), 0) << name;
        for (std::int32_t r = 0; r < a.polygon_count; ++r) {
            ASSERT_EQ(indices_of(a, r), indices_of(b, r)) << name << " row " << r;
            ASSERT_EQ(a.K[static_cast<std::size_t>(r)], b.K[static_cast<std::size_t>(r)]) << name << " row " << r;
        }
    }
}

TEST_F(BuildSpines, BooleansGiveTheResultsOfThePlainSort) {
    struct Pair {
        std::string name;
        std::function<MSH()> a;
        std::function<MSH()> b;
    };
    const std::vector<Pair> pairs = {
        {"SausageAndSphere", [] { return sausage(12); }, [] { return sphere(3, 0.4, 0.2, 1, 16, 8); }},
        {"TorusAndSphere", [] { return torus(0, 0, 0, 2, 0.5, 64, 32); }, [] { return sphere(2, 0, 0, 0.4, 16, 8); }},
        {"TorusPairAndTorus", torus_pair, [] { return torus(0.3, 0.3, 0.2, 1.8, 0.4, 24, 12); }},
        {"TorusAndCylinder", [] { return torus(0, 0, 0, 2, 0.5, 48, 24); },
         [] { return cylinder(0, 0, 1.9, -1, 1, 32); }},
        {"TorusAndBox", [] { return torus(0, 0, 0, 2, 0.5, 48, 24); }, [] { return box(0, -3, -1, 3, 3, 1); }},
        {"SameTorus", [] { return torus(0, 0, 0, 2, 0.5, 32, 16); }, [] { return torus(0, 0, 0, 2, 0.5, 32, 16); }},
    };
    const auto operations = CSGTEST::boolean_operations();
    for (const Pair& pair : pairs) {
        const MSH a = pair.a();
        const MSH b = pair.b();
        for (const auto& [op_name, op] : operations) {
            const std::string name = pair.name + " " + op_name;
            MSH plain;
            MSH spined;
            use_build_spines = false;
            op(plain, a, b, 0);
            use_build_spines = true;
            op(spined, a, b, 0);
            ASSERT_FALSE(plain.I.empty()) << name;
            CSGTEST::expect_same_mesh(spined, plain, name);
        }
    }
}

}  // namespace
