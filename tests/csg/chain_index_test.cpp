// Walking long chains through their spatial index must give exactly the
// results of the node-by-node walks: same rows, vertices and planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "csg/boolean_chain.h"
#include "csg/bsp_tree.h"
#include "csg/chain_index.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

struct Case {
    const char* name;
    MSH a;
    MSH b;
};

std::vector<Case> cases() {
    MSH cyl = CSGTEST::cylinder(0.2, 0.1, 0.7, -1.5, 1.5, 40);
    MSH box = CSGTEST::box(-0.3, -2, -2, 0.4, 2, 2);
    MSH far_a = CSGTEST::sphere(0, 0, 0, 1, 24, 13);
    MSH far_b = CSGTEST::sphere(0.5, 0.2, 0, 1, 24, 13);
    CSGTEST::translate(far_a, 1e4, -2e4, 3e4);
    CSGTEST::translate(far_b, 1e4, -2e4, 3e4);
    return {
        {"Spheres", CSGTEST::sphere(0, 0, 0, 1, 24, 13), CSGTEST::sphere(0.5, 0, 0, 1, 24, 13)},
        {"SphereCylinder", CSGTEST::sphere(0, 0, 0, 1, 20, 11), cyl},
        {"BoxSphere", box, CSGTEST::sphere(0, 0, 0, 1, 20, 11)},
        {"FarFromOrigin", far_a, far_b},
        {"Nested", CSGTEST::sphere(0, 0, 0, 2, 20, 11), CSGTEST::sphere(0.1, 0, 0, 0.5, 20, 11)},
        // Chains long enough for the refinement to pass over whole runs of nodes.
        {"LongChains", CSGTEST::sphere(0, 0, 0, 1, 64, 33), CSGTEST::sphere(0.5, 0.1, 0, 1, 64, 33)},
    };
}

// The chain tree of a solid's rows, in a working store of its own (the
// current store while the chain lives).
struct Chain {
    INode root;
    explicit Chain(const MSH& mesh) {
        current_store = std::make_unique<IBSP>();
        IBSP::build_from_mesh(*current_store, mesh);
        std::vector<std::int32_t> rows(current_store->index_arrays.size());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int32_t>(i);
        CSG::reserve_node_pool(static_cast<std::int32_t>(4 * rows.size()));
        INode::build_chain(root, *current_store, rows);
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() {
        CSG::free_node_pool();
        current_store.reset();
    }
};

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ChainIndex, IndexedWalksMatchTheFullWalksBitForBit) {
    for (const Case& c : cases()) {
        for (int op = 0; op < 3; ++op) {
            MSH with[2];
            for (int pass = 0; pass < 2; ++pass) {
                use_chain_index = pass == 0;
                if (op == 0) IBSP::UNION(with[pass], c.a, c.b, 0);
                if (op == 1) IBSP::DIFFERENCE(with[pass], c.a, c.b, 0);
                if (op == 2) IBSP::INTERSECT(with[pass], c.a, c.b, 0);
            }
            use_chain_index = true;
            EXPECT_TRUE(same_bits(with[0].V, with[1].V)) << c.name << " op " << op;
            EXPECT_TRUE(same_bits(with[0].C, with[1].C)) << c.name << " op " << op;
            EXPECT_EQ(with[0].I, with[1].I) << c.name << " op " << op;
            EXPECT_EQ(with[0].O, with[1].O) << c.name << " op " << op;
            EXPECT_EQ(with[0].F, with[1].F) << c.name << " op " << op;
            EXPECT_FALSE(with[0].V.empty()) << c.name << " op " << op;
        }
    }
}

// Points classified through the index, inside the indexed region and far
// outside it (where a chain is tried by the direction of the point), get the
// class of the node-by-node walk; the grid includes points on the box's
// extended face planes, where the class depends on the node the walk ends at.
TEST(ChainIndex, ClassifiedPointsMatchTheNodeWalk) {
    const struct {
        const char* name;
        MSH mesh;
    } solids[] = {
        {"Sphere", CSGTEST::sphere(0.5, 0, 0, 1, 40, 21)},
        {"Box", CSGTEST::box(-1, -1, -1, 1, 1, 1)},
        {"Cylinder", CSGTEST::cylinder(0.2, 0.1, 0.7, -1.5, 1.5, 40)},
    };
    for (const auto& solid : solids) {
        Chain chain(solid.mesh);
        IBSP& store = *current_store;
        INode& root = chain.root;
        std::vector<double> boxes;
        for (double x = -0.3; x <= 0.3; x += 0.1) {
            for (double y = -0.3; y <= 0.3; y += 0.1) boxes.insert(boxes.end(), {x, y, 0.2, x, y, 0.2});
        }
        // The chain as built (continuing through back children) and inverted.
        for (int inverted = 0; inverted < 2; ++inverted) {
            if (inverted == 1) INode::invert(root);
            CSG::ChainIndex index(root, store, CSG::ChainIndex::Mode::Classify);
            ASSERT_TRUE(index.valid()) << solid.name;
            index.build(boxes, 6);
            int differing = 0;
            int outside = 0;
            for (double x = -3; x <= 3; x += 0.25) {
                for (double y = -3; y <= 3; y += 0.25) {
                    for (double z = -3; z <= 3; z += 0.25) {
                        if (!index.affecting_list(x, y, z)) ++outside;
                        if (index.classify(x, y, z) != INode::classify_point(root, x, y, z)) ++differing;
                    }
                }
            }
            EXPECT_EQ(differing, 0) << solid.name << " inverted " << inverted;
            EXPECT_GT(outside, 1000) << solid.name;
        }
    }
}

// An index refined around points everywhere near a long convex chain (inside,
// outside, on its faces and at its corners) decides whole cells outside the
// chain at once and passes over runs of nodes: every point it was built for,
// and points between them, still gets the class of the node-by-node walk.
TEST(ChainIndex, PointsAroundALongChainMatchTheNodeWalk) {
    const MSH solids[] = {CSGTEST::sphere(0.1, -0.2, 0.05, 1, 64, 33), CSGTEST::cylinder(0, 0, 0.9, -1, 1, 200)};
    for (const MSH& solid : solids) {
        Chain chain(solid);
        IBSP& store = *current_store;
        INode& root = chain.root;
        std::vector<double> points;
        for (double x = -1.3; x <= 1.3; x += 0.1) {
            for (double y = -1.3; y <= 1.3; y += 0.1) {
                for (double z = -1.3; z <= 1.3; z += 0.1) points.insert(points.end(), {x, y, z});
            }
        }
        points.insert(points.end(), store.positions.begin(), store.positions.end());
        std::vector<double> boxes;
        for (std::size_t p = 0; p < points.size(); p += 3) {
            boxes.insert(boxes.end(),
                         {points[p], points[p + 1], points[p + 2], points[p], points[p + 1], points[p + 2]});
        }
        // Midpoints of consecutive vertices lie on edges and faces.
        for (std::size_t p = 3; p < store.positions.size(); p += 3) {
            for (int k = 0; k < 3; ++k) points.push_back((store.positions[p - 3 + k] + store.positions[p + k]) * 0.5);
        }
        for (int inverted = 0; inverted < 2; ++inverted) {
            if (inverted == 1) INode::invert(root);
            CSG::ChainIndex index(root, store, CSG::ChainIndex::Mode::Classify);
            ASSERT_TRUE(index.valid());
            ASSERT_GE(index.size(), std::size_t{200});
            index.build(boxes, 6);
            int differing = 0;
            int counts[3] = {0, 0, 0};
            for (std::size_t p = 0; p < points.size(); p += 3) {
                const std::int32_t walked = INode::classify_point(root, points[p], points[p + 1], points[p + 2]);
                if (index.classify(points[p], points[p + 1], points[p + 2]) != walked) ++differing;
                ++counts[walked + 1];
            }
            EXPECT_EQ(differing, 0) << "inverted " << inverted;
            // Many points inside and outside were tried.
            EXPECT_GT(counts[0], 100) << "inverted " << inverted;
            EXPECT_GT(counts[2], 100) << "inverted " << inverted;
        }
    }
}

// The lists of a clip index leave out only nodes that a point of the cell
// goes on past: for points inside and near the boxes the index was built
// around, every node the walk meets before the point leaves the chain is
// listed unless the point lies on the chain's side of it beyond the
// tolerance. Chains as built and inverted (continuing through front
// children), of lengths that are and are not whole runs of nodes; lists
// are ascending.
TEST(ChainIndex, ClipListsLeaveOutOnlyNodesEveryPointGoesOnPast) {
    const struct {
        const char* name;
        MSH mesh;
    } solids[] = {
        {"Sphere", CSGTEST::sphere(0.1, -0.2, 0.05, 1, 48, 25)},
        {"OddSphere", CSGTEST::sphere(0, 0, 0, 1, 37, 19)},
        {"Cylinder", CSGTEST::cylinder(0, 0, 0.9, -1, 1, 203)},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double epsilon = 1e-11;
    int lengths[2] = {0, 0};  // chains of whole runs of eight nodes, and others
    for (const auto& solid : solids) {
        Chain chain(solid.mesh);
        INode& root = chain.root;
        // Boxes around points spread over the solid's surface and within it.
        std::vector<double> boxes;
        std::vector<double> points;
        const std::vector<double>& positions = current_store->positions;
        for (std::size_t p = 0; p + 2 < positions.size(); p += 3) {
            const double scale = p % 2 == 0 ? 1.0 : 0.6;
            double box[6];
            for (int k = 0; k < 3; ++k) {
                const double c = positions[p + static_cast<std::size_t>(k)] * scale;
                box[k] = c - 0.02;
                box[3 + k] = c + 0.02;
            }
            boxes.insert(boxes.end(), box, box + 6);
            for (int trial = 0; trial < 3; ++trial) {
                for (int k = 0; k < 3; ++k) points.push_back(box[k] + (box[3 + k] - box[k]) * 0.5 * (1.0 + unit(random)));
            }
        }
        for (int inverted = 0; inverted < 2; ++inverted) {
            if (inverted == 1) INode::invert(root);
            CSG::ChainIndex index(root, *current_store, CSG::ChainIndex::Mode::Clip);
            ASSERT_TRUE(index.valid()) << solid.name;
            ++lengths[index.size() % 8 == 0 ? 0 : 1];
            index.build(boxes, 5);
            int listed_points = 0;
            int missing = 0;
            int unsorted = 0;
            for (std::size_t p = 0; p < points.size(); p += 3) {
                const auto list = index.affecting_list(points[p], points[p + 1], points[p + 2]);
                if (!list) continue;
                ++listed_points;
                if (!std::is_sorted(list->begin(), list->end()) ||
                    std::adjacent_find(list->begin(), list->end()) != list->end())
                    ++unsorted;
                auto next = list->begin();
                for (std::int32_t i = 0; i < static_cast<std::int32_t>(index.size()); ++i) {
                    const INode* n = index.node(i);
                    const double s = ((n->plane[0] * points[p] + n->plane[1] * points[p + 1]) +
                                      n->plane[2] * points[p + 2]) - n->plane[3];
                    const bool goes_on = index.continues_front(i) ? s > epsilon : s < -epsilon;
                    const bool listed = next != list->end() && *next == i;
                    if (listed) ++next;
                    if (!listed && !goes_on) {
                        ++missing;
                        break;
                    }
                    // The point leaves the chain here: nothing after it is met.
                    if (index.continues_front(i) ? s < -epsilon : s > epsilon) break;
                }
            }
            EXPECT_EQ(missing, 0) << solid.name << " inverted " << inverted;
            EXPECT_EQ(unsorted, 0) << solid.name << " inverted " << inverted;
            EXPECT_GT(listed_points, static_cast<int>(points.size() / 3 / 2)) << solid.name;
        }
    }
    EXPECT_GT(lengths[0], 0);
    EXPECT_GT(lengths[1], 0);
}

// A box that the index shows wholly outside the chain holds only points that
// the node-by-node walk classifies 1: boxes of many sizes around solids near
// the origin and far from it, some reaching into the solid or touching its
// faces within the tolerance, are tried at their corners and inner points.
TEST(ChainIndex, BoxesShownOutsideHoldOnlyPointsOutside) {
    const struct {
        const char* name;
        MSH mesh;
        double at[3];
    } solids[] = {
        {"Sphere", CSGTEST::sphere(0.5, 0, 0, 1, 16, 8), {0.5, 0, 0}},
        {"Box", CSGTEST::box(-1, -1, -1, 1, 1, 1), {0, 0, 0}},
        {"Cylinder", CSGTEST::cylinder(0.2, 0.1, 0.7, -1.5, 1.5, 40), {0.2, 0.1, 0}},
        {"FarSphere", CSGTEST::sphere(3e5, -2e5, 1e5, 1, 16, 8), {3e5, -2e5, 1e5}},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const auto& solid : solids) {
        Chain chain(solid.mesh);
        INode& root = chain.root;
        CSG::ChainIndex index(root, *current_store, CSG::ChainIndex::Mode::Classify);
        ASSERT_TRUE(index.valid()) << solid.name;
        index.build({solid.at[0], solid.at[1], solid.at[2], solid.at[0], solid.at[1], solid.at[2]}, 6);
        int shown = 0;
        int not_shown = 0;
        int wrong = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            const double distance = trial % 3 == 0 ? 1.0 + 1e-11 * unit(random) : 4.0 * std::fabs(unit(random));
            double centre[3];
            double norm = 0.0;
            for (double& v : centre) {
                v = unit(random);
                norm += v * v;
            }
            const double half = trial % 2 == 0 ? 1e-3 * std::fabs(unit(random)) : std::fabs(unit(random));
            double box[6];
            for (int k = 0; k < 3; ++k) {
                const double c = solid.at[k] + centre[k] / std::sqrt(norm) * distance;
                box[k] = c - half;
                box[3 + k] = c + half;
            }
            if (!index.box_classifies_out(box)) {
                ++not_shown;
                continue;
            }
            ++shown;
            for (int corner = 0; corner < 9; ++corner) {
                double p[3];
                for (int k = 0; k < 3; ++k) {
                    p[k] = corner == 8 ? 0.5 * box[k] + 0.5 * box[3 + k] : ((corner >> k) & 1) ? box[3 + k] : box[k];
                }
                if (INode::classify_point(root, p[0], p[1], p[2]) != 1) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << solid.name;
        EXPECT_GT(shown, 500) << solid.name;
        EXPECT_GT(not_shown, 500) << solid.name;
        // Boxes with NaN or infinite bounds are never shown outside.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const double far[3] = {solid.at[0] + 10, solid.at[1], solid.at[2]};
        EXPECT_FALSE(index.box_classifies_out(std::array<double, 6>{far[0], far[1], far[2], nan, far[1], far[2]}.data()));
        EXPECT_FALSE(index.box_classifies_out(std::array<double, 6>{far[0], far[1], far[2], inf, far[1], far[2]}.data()));
        EXPECT_TRUE(index.box_classifies_out(std::array<double, 6>{far[0], far[1], far[2], far[0], far[1], far[2]}.data()))
            << solid.name;
    }
}

// Runs of rows decided at once by their box: every boolean result, and the
// running result of a long chain of booleans at every step, are those of
// classifying each row by itself, to the last bit.
TEST(ChainIndex, RowsDecidedByTheirBoxGiveTheResultsOfRowByRow) {
    for (const Case& c : cases()) CSGTEST::expect_same_either_way(CSG::classify_boxes_whole, c.a, c.b, c.name);
    const CSG::ChainOperation ops[] = {CSG::ChainOperation::Union, CSG::ChainOperation::Union,
                                       CSG::ChainOperation::Difference, CSG::ChainOperation::Union,
                                       CSG::ChainOperation::Intersect};
    MSH results[2];
    for (int pass = 0; pass < 2; ++pass) {
        CSG::classify_boxes_whole = pass == 0;
        CSG::BooleanChain chain;
        CSG::start_chain(chain, CSGTEST::sphere(0, 0, 0, 1, 16, 8));
        for (int i = 1; i < 40; ++i) {
            const CSG::ChainOperation op = ops[i % 5];
            const MSH operand = op == CSG::ChainOperation::Intersect
                                    ? CSGTEST::box(-2, -1.5, -1.5, 0.5 * i + 1.5, 1.5, 1.5)
                                    : CSGTEST::sphere(0.5 * i, 0.05 * (i % 3), 0, op == CSG::ChainOperation::Union ? 1 : 0.4, 16, 8);
            CSG::chain_step(chain, op, operand);
        }
        results[pass] = CSG::chain_result(chain);
    }
    CSG::classify_boxes_whole = true;
    EXPECT_FALSE(results[0].V.empty());
    CSGTEST::expect_same_mesh(results[0], results[1], "chain");
}

}  // namespace
