/*
 * Checks the collection on small hand-built cases, where each survivor can be named. The tests
 * make values in a frame, bind some of them or set a result, run the collection for that frame,
 * and then look at the store's lists and totals. A value stays if a variable or result in the
 * frame chain reaches it, or if it is older than the frame being collected. Records can outlive
 * their entities when a view still needs them, so entity and record counts are checked separately.
 * The last tests cover the memory estimate and its peak.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/gc.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

// run must be declared before root and store, which point into it.
struct Collection : testing::Test {
    ScriptRun run{ScriptRun::ValueModel{}};
    DTS* root = &run.root;
    DTS_EntityCache& store = run.store;

    // The smallest useful mesh record: one vertex and a face list that holds just the count 0.
    Entity* mesh(DTS* f) {
        store.meshes.push_back(MSH::init({0, 0, 0}, {0}, 0, 3));
        return CORE::make_entity(f, ET::MSH, &store.meshes.back());
    }
    Entity* wrap(DTS* f, ARY* a) { return CORE::make_entity(f, ET::ARY, a); }

    // Runs the collection and returns what it printed.
    std::string collect(DTS* f) {
        testing::internal::CaptureStdout();
        CORE::collect_garbage(f);
        return testing::internal::GetCapturedStdout();
    }
    // Compares addresses without reading through e, so it may be asked about a released entity.
    // Ask before making new entities, as a new one could take over the old address.
    bool alive(const Entity* e) const {
        return std::any_of(store.entities.begin(), store.entities.end(), [e](const Entity& x) { return &x == e; });
    }
};

TEST_F(Collection, RebindingReleasesTheOldValue) {
    ScriptRun::bind(root, "x", mesh(root));
    collect(root);
    EXPECT_EQ(store.meshes.size(), 1u);

    Entity* five = CORE::make_int_entity(root, 5);
    ScriptRun::bind(root, "x", five);
    EXPECT_EQ(collect(root), "");
    EXPECT_TRUE(store.meshes.empty());
    ASSERT_EQ(store.entities.size(), 1u);
    // The same address shows that the survivor was kept in place, not copied.
    EXPECT_EQ(&store.entities.front(), five);
    EXPECT_EQ(store.ints.size(), 1u);
    EXPECT_EQ(int_value(five)->value, 5);
}

TEST_F(Collection, UnboundTemporariesGoAndResultsStay) {
    Entity* kept = CORE::make_string_entity(root, "kept");
    ScriptRun::bind(root, "k", kept);
    // An action statement: temporaries of every kind, nothing bound.
    CORE::make_double_entity(root, 1.5);
    CORE::make_string_value(root, "bare");
    // The int and the mesh are reachable only through the array, so they must go along with it.
    wrap(root, CORE::make_generic_array(root, {CORE::make_int_entity(root, 1), mesh(root)}));
    wrap(root, CORE::make_typesafe_double_array(root, 4, {2, 2}));
    store.maps.push_back(MAP{});
    CORE::make_entity(root, ET::MAP, &store.maps.back());
    collect(root);
    EXPECT_EQ(store.entities.size(), 1u);
    // The one string left is "kept"; "bare" had no entity through which it could be reached.
    EXPECT_EQ(store.strings.size(), 1u);
    EXPECT_TRUE(store.doubles.empty() && store.ints.empty() && store.meshes.empty());
    EXPECT_TRUE(store.arrays.empty() && store.element_vectors.empty() && store.maps.empty());
    EXPECT_TRUE(store.double_blocks.empty());
    EXPECT_EQ(store.double_total, 0);

    // A RETURN value survives the following statements of its frame.
    root->result = CORE::make_long_entity(root, 9);
    collect(root);
    CORE::make_int_entity(root, 3);
    collect(root);
    EXPECT_TRUE(alive(root->result));
    EXPECT_EQ(store.longs.size(), 1u);
    // The bound string and the result remain; the int 3 made between the collections is gone.
    EXPECT_EQ(store.entities.size(), 2u);
}

TEST_F(Collection, CallsKeepTheCallersValues) {
    Entity* before = CORE::make_int_entity(root, 1);  // made before the call, unbound
    Entity* operand = mesh(root);                     // a caller's operand
    DTS* call = run.call();
    Entity* argument = CORE::make_int_entity(call, 2);  // bound as parameter
    ScriptRun::bind(call, "a", argument);
    Entity* temporary = CORE::make_double_entity(call, 3);  // the body's own temporary
    // Neither before nor operand is bound, but both are older than the call, so its collection
    // must leave them. The temporary was made after the call began and has no such protection.
    collect(call);
    EXPECT_TRUE(alive(before));
    EXPECT_TRUE(alive(operand));
    EXPECT_TRUE(alive(argument));
    EXPECT_FALSE(alive(temporary));

    // A nested call: values of the outer call survive the inner collections.
    Entity* outer_temp = CORE::make_int_entity(call, 4);
    DTS* inner = run.call();
    Entity* inner_temp = CORE::make_int_entity(inner, 5);
    inner->result = CORE::make_string_entity(inner, "r");
    collect(inner);
    EXPECT_TRUE(alive(outer_temp));
    EXPECT_FALSE(alive(inner_temp));
    // Leaving runs no collection, so the result still exists although its frame is gone.
    Entity* returned = run.leave();
    EXPECT_TRUE(alive(returned));

    // Back in the call: its statement ends, the inner result is dropped.
    collect(call);
    EXPECT_FALSE(alive(returned));
    // The inner call protected this value as older than itself. For the call that made it, it is
    // an ordinary unbound temporary.
    EXPECT_FALSE(alive(outer_temp));
    EXPECT_TRUE(alive(argument));

    // Leaving the call: the root's next collection releases the call's values
    // that nothing reaches, and the root's own temporaries.
    run.leave();
    collect(root);
    EXPECT_TRUE(store.entities.empty());
    EXPECT_TRUE(store.meshes.empty());
}

TEST_F(Collection, EarlierCallsAtTheSameDepthSurviveALaterCall) {
    DTS* first = run.call();
    first->result = CORE::make_int_entity(first, 1);
    Entity* first_result = run.leave();
    DTS* second = run.call();
    // Both calls have depth 1, so depth can't tell the first call's result from a temporary of the
    // second.
    collect(second);
    EXPECT_TRUE(alive(first_result));  // its serial is below the second call's watermark
    run.leave();
    collect(root);
    EXPECT_FALSE(alive(first_result));
}

TEST_F(Collection, SelfContainingArraysAndMapsAreMarkedOnceAndReleasedWhole) {
    ARY* a = CORE::make_generic_array(root, {nullptr, CORE::make_int_entity(root, 1)});
    Entity* ae = wrap(root, a);
    (*ARY::elements(*a))[0] = ae;  // a[0] = a
    store.maps.push_back(MAP{});
    Entity* me = CORE::make_entity(root, ET::MAP, &store.maps.back());
    MAP::append_entry(store.maps.back().entries, "self", me);  // m.self = m
    MAP::append_entry(store.maps.back().entries, "a", ae);
    ScriptRun::bind(root, "m", me);
    collect(root);
    // The map, the array and the int 1 are reached from one binding. Both containers hold
    // themselves, so marking has to stop at values already seen.
    EXPECT_EQ(store.entities.size(), 3u);
    EXPECT_EQ(store.maps.size(), 1u);
    EXPECT_EQ(store.arrays.size(), 1u);

    // Now the references left come from inside the group itself, and these must not keep it alive.
    ScriptRun::bind(root, "m", nullptr);
    collect(root);
    EXPECT_TRUE(store.entities.empty());
    EXPECT_TRUE(store.maps.empty());
    EXPECT_TRUE(store.arrays.empty());
    EXPECT_TRUE(store.element_vectors.empty());
    EXPECT_TRUE(store.ints.empty());
}

TEST_F(Collection, FragmentViewsKeepTheirHost) {
    Entity* host = mesh(root);
    // Saved now, because the host entity is released below and can't be asked for its record
    // afterwards.
    MSH* host_mesh = static_cast<MSH*>(host->value);
    store.meshes.push_back(MSH::init({}, {0}, 0, 3));
    store.meshes.back().host = host_mesh;
    Entity* view = CORE::make_entity(root, ET::MSH, &store.meshes.back());
    store.meshes.push_back(MSH::init({}, {0}, 0, 3));  // a view of the view
    store.meshes.back().host = static_cast<MSH*>(view->value);
    Entity* view2 = CORE::make_entity(root, ET::MSH, &store.meshes.back());
    // Binds only the last link of the chain view2, view, host. One entity survives, but all three
    // mesh records do.
    ScriptRun::bind(root, "v", view2);
    collect(root);
    EXPECT_FALSE(alive(host));
    EXPECT_FALSE(alive(view));
    EXPECT_EQ(store.meshes.size(), 3u);  // both hosts stay for the view
    EXPECT_EQ(&store.meshes.front(), host_mesh);

    ScriptRun::bind(root, "v", nullptr);
    collect(root);
    EXPECT_TRUE(store.meshes.empty());
}

TEST_F(Collection, RowViewsKeepTheirRootAndBlock) {
    ARY* grid = CORE::make_typesafe_int_array(root, 6, {2, 3});
    ARY::int_block(*grid)->values = {1, 2, 3, 4, 5, 6};
    Entity* grid_entity = wrap(root, grid);
    store.arrays.push_back(ARY::slice(*grid, 1));
    Entity* row = wrap(root, &store.arrays.back());
    // Has a record and a block but no entity. Its 5 values and the grid's 6 make the total of 11;
    // the row shares the grid's block and adds nothing.
    CORE::make_typesafe_int_array(root, 5, {});  // an unreached root in the same collection
    ScriptRun::bind(root, "row", row);
    EXPECT_EQ(store.int_total, 11);
    EXPECT_EQ(collect(root), "");
    EXPECT_FALSE(alive(grid_entity));
    EXPECT_EQ(store.arrays.size(), 2u);  // the root (unreached) and its row
    EXPECT_EQ(store.int_blocks.size(), 1u);
    EXPECT_EQ(store.int_total, 6);
    // Row 1 of the 2 by 3 grid starts at the fourth value. Reading it shows that the block kept
    // its contents after the grid's entity went.
    EXPECT_EQ(ARY::to_text(*array_value(row)), "I{4,5,6}");

    ScriptRun::bind(root, "row", nullptr);
    EXPECT_EQ(collect(root), "");
    EXPECT_TRUE(store.arrays.empty());
    EXPECT_TRUE(store.int_blocks.empty());
    EXPECT_EQ(store.int_total, 0);
}

TEST_F(Collection, EmptyTypesafeArraysKeepTheirEmptyBlock) {
    ScriptRun::bind(root, "e", wrap(root, CORE::make_typesafe_string_array(root, 0, {})));
    collect(root);
    // A second run shows that a block with 0 values is not taken for a leftover later either.
    collect(root);
    EXPECT_EQ(store.string_blocks.size(), 1u);
    EXPECT_EQ(store.arrays.size(), 1u);
    ScriptRun::bind(root, "e", nullptr);
    collect(root);
    EXPECT_TRUE(store.string_blocks.empty());
}

TEST_F(Collection, ForgedViewFlagsReleaseEachBlockOnce) {
    ARY* grid = CORE::make_typesafe_int_array(root, 6, {2, 3});
    ScriptRun::bind(root, "g", wrap(root, grid));
    // Collects once with the flags intact, so that the bound grid is known to survive before they
    // are changed by hand.
    collect(root);
    grid->view = 1;  // a root that claims to be a view ...
    store.arrays.push_back(ARY::slice(*grid, 0));
    store.arrays.back().view = 0;  // ... and an unreached "root" beside it
    ScriptRun::bind(root, "g", nullptr);
    // The fake view is released in pass 1, the other record as a root; nothing reaches either.
    EXPECT_EQ(collect(root), "");
    EXPECT_TRUE(store.arrays.empty());
}

TEST_F(Collection, PeakOnlyGrows) {
    EXPECT_EQ(CORE::estimate_footprint(store), 484 + 0);
    Entity* s = CORE::make_string_entity(root, "abc");
    // One string costs 32 for the entity, 32 for the record and 4 for its text with the
    // terminator: 484 + 68 = 552.
    EXPECT_EQ(CORE::estimate_footprint(store), 484 + 32 + 32 + 3 + 1);
    ScriptRun::bind(root, "s", s);
    store.meshes.push_back(MSH::init({0, 0, 0, 1, 1, 1}, {0}, 0, 3));
    CORE::make_entity(root, ET::MSH, &store.meshes.back());
    CORE::make_typesafe_bool_array(root, 10, {});
    // The bool array has no entity, hence two entities, not three. The mesh adds 8 for each of 6
    // coordinates and 4 for its one index, and the block one byte per value: 1078 in all.
    const std::int64_t expected = 484 + 2 * 32 + (32 + 4) + (344 + 6 * 8 + 4) + 64 + (24 + 10);
    EXPECT_EQ(CORE::estimate_footprint(store), expected);
    collect(root);
    // The mesh and the array are gone by now, so the peak must have been taken from the estimate
    // before the release.
    EXPECT_EQ(store.peak, expected);
    collect(root);
    EXPECT_EQ(store.peak, expected);  // smaller estimates leave it
    EXPECT_LT(CORE::estimate_footprint(store), expected);
}

TEST_F(Collection, FootprintIsCountedInSixtyFourBits) {
    // A block of 2^31 - 1 packed bits (256 MiB) counts one byte per value.
    ARY* bits = CORE::make_typesafe_bool_array(root, CORE::max_block_values(ET::BLN), {});
    // Ends the test if no array was made, before a null is wrapped and bound.
    ASSERT_NE(bits, nullptr);
    ScriptRun::bind(root, "b", wrap(root, bits));
    collect(root);
    // The fixed parts add up to 604, which brings the sum to 2147484251, above the largest 32-bit
    // signed value.
    EXPECT_EQ(store.peak, 484 + 32 + 64 + 24 + std::int64_t{2147483647});
}

}  // namespace
