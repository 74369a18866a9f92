/*
 * Exercises name lookup through nested call frames, the emptying of a function record, and the
 * life of the store that owns what a script makes. A ScriptRun brings a root frame, a store and a
 * parameter set, and run.call() hangs a new frame below the latest one, so the order of calls
 * shapes the chain. The store tests fill a store through the makers or by hand, then destroy it,
 * reset it or copy a mesh out of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

TEST(FrameLookup, NearestBindingAlongTheCallChain) {
    ScriptRun run{ScriptRun::ValueModel{}};
    Entity* root_x = CORE::make_int_entity(&run.root, 1);
    Entity* root_only = CORE::make_int_entity(&run.root, 2);
    ScriptRun::bind(&run.root, "x", root_x);
    ScriptRun::bind(&run.root, "only", root_only);
    DTS* child = run.call();
    Entity* child_x = CORE::make_int_entity(child, 3);
    ScriptRun::bind(child, "x", child_x);
    DTS* grandchild = run.call();

    // The child's own x (3) hides the root's x (1), and the grandchild, which has no x, stops at
    // the child's. "only" is found two frames up. "X" and "x " find nothing because names must
    // match exactly, in case and in blanks.
    struct Case {
        DTS* frame;
        const char* name;
        Entity* expected;
    } cases[] = {
        {child, "x", child_x},           {&run.root, "x", root_x},        {grandchild, "x", child_x},
        {grandchild, "only", root_only}, {grandchild, "X", nullptr},      {grandchild, "x ", nullptr},
        {grandchild, "", nullptr},       {&run.root, "nothing", nullptr},
    };
    for (const Case& c : cases) {
        Variable* v = DTS::lookup_variable(c.frame, c.name);
        // Compares entity pointers, not numbers. No variable and a variable holding null look
        // alike here, so the null binding below is checked on the variable itself.
        EXPECT_EQ(v == nullptr ? nullptr : v->value, c.expected) << c.name;
    }
    // A variable bound to null is still found.
    ScriptRun::bind(grandchild, "n", nullptr);
    ASSERT_NE(DTS::lookup_variable(grandchild, "n"), nullptr);
    // The search runs from a frame towards the root, so a callee's binding stays hidden from its
    // caller.
    EXPECT_EQ(DTS::lookup_variable(child, "n"), nullptr);

    // Depth counts the steps up to the root: grandchild to child to root gives 2.
    EXPECT_EQ(DTS::depth(grandchild), 2);
    EXPECT_EQ(DTS::root(grandchild), &run.root);
    EXPECT_EQ(CORE::store_of(grandchild), &run.store);
}

TEST(FrameLookup, ParameterNamesComeFromTheRootSet) {
    ScriptRun run{ScriptRun::ValueModel{}};
    Parameter size;
    size.name = "size";
    run.parameters.parameters.push_back(size);
    DTS* child = run.call();
    EXPECT_TRUE(DTS::is_parameter_name(&run.root, "size"));
    EXPECT_TRUE(DTS::is_parameter_name(child, "size"));
    EXPECT_FALSE(DTS::is_parameter_name(child, "SIZE"));
    EXPECT_FALSE(DTS::is_parameter_name(child, "siz"));
    DTS lonely;  // a root without a parameter set
    EXPECT_FALSE(DTS::is_parameter_name(&lonely, "size"));
}

TEST(FunctionRecord, DestroyEmptiesEveryList) {
    Function f;
    f.name = "half";
    f.parameter_types = {ET::DBL};
    f.parameter_names = {"x"};
    // The single parameter has two flags and two bounds here, so these lists are longer than the
    // name and type lists.
    f.bound_flags = {true, true};
    f.bounds = {0, 100};
    f.statements = {"RETURN x / 2"};
    f.body.push_back(Operation{StatementKind::RETURN, "RETURN x / 2", "", "x / 2"});
    Function::destroy(f);
    EXPECT_TRUE(f.name.empty());
    EXPECT_TRUE(f.parameter_types.empty());
    EXPECT_TRUE(f.parameter_names.empty());
    EXPECT_TRUE(f.bound_flags.empty());
    EXPECT_TRUE(f.bounds.empty());
    EXPECT_TRUE(f.statements.empty());
    EXPECT_TRUE(f.body.empty());
}

TEST(StoreLifecycle, FreshStoreAndDestructionOfSharedBlocks) {
    DTS_EntityCache store;
    DTS_EntityCache::init(store);
    // A fresh identifier list already holds one entry, which is why the size after the second init
    // below is 1 and not 0.
    EXPECT_EQ(store.identifiers, std::vector<std::string>{""});
    EXPECT_EQ(store.peak, 0);
    EXPECT_EQ(store.int_total, 0);

    DTS root;
    // The makers find their store through the root frame, so this link has to be set before the
    // first one is called.
    root.cache = &store;
    ARY* grid = CORE::make_typesafe_int_array(&root, 6, {2, 3});
    store.arrays.push_back(ARY::slice(*grid, 1));  // a kept row view shares the block
    CORE::make_entity(&root, ET::ARY, &store.arrays.back());
    // Gives destroy an element vector to release too, with a null element in it.
    CORE::make_entity(&root, ET::ARY, CORE::make_generic_array(&root, {nullptr}));
    store.meshes.emplace_back();
    store.shapes.emplace_back();
    // The slice added a second array record but no second block, so releasing one block per array
    // would free the same memory twice.
    EXPECT_EQ(store.int_blocks.size(), 1u);

    // Released once each (the sanitizer build reports any double release).
    DTS_EntityCache::destroy(store);
    EXPECT_TRUE(store.arrays.empty());
    EXPECT_TRUE(store.int_blocks.empty());
    EXPECT_TRUE(store.entities.empty());
    EXPECT_TRUE(store.element_vectors.empty());
    EXPECT_TRUE(store.meshes.empty());

    // init makes a used store fresh again.
    CORE::make_int_entity(&root, 1);
    store.peak = 99;
    store.identifiers.push_back("part");
    // Runs on a store with content: the entity goes, peak falls from 99 to 0, and the added "part"
    // is dropped.
    DTS_EntityCache::init(store);
    EXPECT_TRUE(store.entities.empty());
    EXPECT_EQ(store.peak, 0);
    EXPECT_EQ(store.identifiers.size(), 1u);
}

TEST(StoreLifecycle, MeshesLeaveTheStoreWithoutTheirHost) {
    ScriptRun run{ScriptRun::ValueModel{}};
    // Four vertices, then two faces of three corners: the count 2, the sizes 3 and 3, and the
    // corners 0 1 2 and 1 3 2.
    run.store.meshes.push_back(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {2, 3, 3, 0, 1, 2, 1, 3, 2}, 0, 3));
    MSH& host = run.store.meshes.back();
    host.K = {1, 2};
    MSH view = MSH::init({}, {0}, 0, 3);
    view.K = {2};
    // The view has no vertices of its own and points into the store, so the host must stay there
    // until the copy is made.
    view.host = &host;

    testing::internal::CaptureStdout();
    MSH out = CORE::mesh_out_of_store(view);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.host, nullptr);
    // Only the second face, 1 3 2, is left. Its vertices 1, 2 and 3 are renumbered 0, 1 and 2,
    // which turns the corners into 0 2 1, and three vertices of three coordinates make the 9
    // values in V.
    EXPECT_EQ(out.I, (std::vector<std::int32_t>{1, 3, 0, 2, 1}));
    EXPECT_EQ(out.V.size(), 9u);

    MSH plain = CORE::mesh_out_of_store(host);
    EXPECT_EQ(plain.serial, host.serial);  // a plain mesh is copied as it is
    EXPECT_EQ(plain.V, host.V);
}

}  // namespace
