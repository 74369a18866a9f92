// DUO, PRINT, SIZE-OF, TYPE-OF and TO-STRING, the list-to-array service and
// the user line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "kernel/console_texts.h"
#include "members_support.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::masked;
using members_test::mesh_of;
using members_test::shape_of;

// The size the kernel's type listing prints for a record name.
std::string listed_size(const std::string& name) {
    // The size is read out of the listing as text. For "MSH" the label "sizeof(MSH)" has 11
    // characters, is padded with blanks to 24 and must be followed by ": "; the result is the run
    // of characters up to the next blank.
    const std::string listing = DRIVER::type_size_listing();
    std::string label = "sizeof(" + name + ")";
    // The call also shortens, so a label longer than 24 characters would be searched for in cut
    // form.
    label.resize(24, ' ');
    const std::size_t at = listing.find(label + ": ");
    // A word that is no number makes the caller's comparison fail readably and keeps npos out of
    // the offset arithmetic below.
    if (at == std::string::npos) return "absent";
    const std::size_t from = at + label.size() + 2;
    // If no blank follows, find gives npos and the oversized length makes substr stop at the end
    // of the listing.
    return listing.substr(from, listing.find(' ', from) - from);
}

// The view is given a host pointer and a selection but no points, so the copy has to gather its
// faces from the host and then stand without it.
TEST(DuplicationMembers, DuoOfAFragmentViewIsAStandAloneMeshOfItsFaces) {
    Bench b;
    MSH host = CSGTEST::box(0, 0, 0, 1, 1, 1);
    host.K = {1, 1, 2, 2, 3, 3};
    Entity* host_entity = b.mesh(std::move(host));
    MSH view;
    // The address is taken from the entity after the move, since the local host is moved-from by
    // now. The view only borrows this mesh, so the host entity has to outlive each use of the
    // view.
    view.host = const_cast<MSH*>(&mesh_of(host_entity));
    // The value 2 stands twice in the host's {1, 1, 2, 2, 3, 3}, which gives the face count of 2
    // expected from the copy.
    view.K = {2};
    view.T = 0;
    view.D = 3;
    Entity* view_entity = b.mesh(std::move(view));

    Entity* copy = b.call(view_entity, "DUO");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->type, ET::MSH);
    EXPECT_EQ(mesh_of(copy).host, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(copy)), 2);
    EXPECT_NE(mesh_of(copy).serial, mesh_of(view_entity).serial);

    // A plain mesh: a deep copy under a new serial; the aliases resolve too.
    Entity* mesh = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    for (const char* word : {"DUO", "DUPLICATE", "CLONE"}) {
        Entity* d = b.call(mesh, word);
        ASSERT_NE(d, nullptr) << word;
        EXPECT_NE(d, mesh);
        // Different value pointers with equal contents prove a deep copy; a new entity sharing the
        // old mesh would pass the check before this one.
        EXPECT_NE(d->value, mesh->value);
        EXPECT_EQ(mesh_of(d).V, mesh_of(mesh).V);
        EXPECT_NE(mesh_of(d).serial, mesh_of(mesh).serial);
    }
}

// The shape half compares contents and the reset mark, the array half the refusal: a null result,
// the notice and then the failure line.
TEST(DuplicationMembers, DuoOfAShapeAndOfAnArray) {
    Bench b;
    SHP s = SHP::init({0, 0, 2, 0, 2, 1}, 2, 1, 1);
    s.G = {4, 5, 6};
    // A non-zero mark is needed here, because the copy is expected to come back with 0 and a shape
    // left at 0 could not show the reset.
    s.mark = 1;
    Entity* shape = b.shape(std::move(s));
    Entity* d = b.call(shape, "DUO");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->type, ET::SHP);
    EXPECT_NE(d->value, shape->value);
    EXPECT_EQ(shape_of(d).V, shape_of(shape).V);
    EXPECT_EQ(shape_of(d).G, shape_of(shape).G);
    EXPECT_EQ(shape_of(d).mark, 0);

    std::string printed;
    EXPECT_EQ(b.call(b.array({shape}), "DUO", {}, &printed), nullptr);
    EXPECT_EQ(printed,
              error_line("*** UNIMPLEMENTED-FEATURE : ARY.DUO SUPPORT IS IN DEVELOPMENT") + failure_line("DUO"));
}

// PRINT hands back the same entity pointer, not a copy, so a call can be chained on its result.
TEST(IntrospectionMembers, PrintReturnsTheTargetItself) {
    Bench b;
    Entity* mesh = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    for (Entity* target : {mesh, shape}) {
        std::string printed;
        EXPECT_EQ(b.call(target, "PRINT", {}, &printed), target);
        // The printed text contains an address that changes from run to run. It is therefore
        // compared with entity_to_text of the same entity first, and then in masked form to pin
        // down the layout.
        EXPECT_EQ(printed, "%    > USER : [ \"" + CORE::entity_to_text(*target) + "\" ]\n");
        EXPECT_EQ(masked(printed), "%    > USER : [ \"0x?\" ]\n");
    }
}

// Sizes depend on the platform, so the expected numbers come from the kernel's own listing and are
// compared as text. The two calls also cover both spellings, SIZE-OF and SIZEOF.
TEST(IntrospectionMembers, SizeOfMatchesTheTypeListing) {
    Bench b;
    Entity* mesh_size = b.call(b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1)), "SIZE-OF");
    Entity* shape_size = b.call(b.shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1)), "SIZEOF");
    ASSERT_NE(mesh_size, nullptr);
    ASSERT_NE(shape_size, nullptr);
    ASSERT_EQ(mesh_size->type, ET::INT);
    EXPECT_EQ(CORE::entity_to_text(*mesh_size), listed_size("MSH"));
    EXPECT_EQ(CORE::entity_to_text(*shape_size), listed_size("SHP"));
}

// TYPE-OF yields a type value and TO-STRING turns that into its name. The third target is itself a
// type value, so its type is "ET", whatever type it denotes.
TEST(IntrospectionMembers, TypeValuesAndTheirTexts) {
    Bench b;
    Entity* mesh = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    const struct {
        Entity* target;
        const char* type_text;
    } cases[] = {{mesh, "MSH"}, {shape, "SHP"}, {b.type_value(ET::MAP), "ET"}};
    for (const auto& c : cases) {
        Entity* type = b.call(c.target, "TYPE-OF");
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->type, ET::ET);
        Entity* text = b.call(type, "TO-STRING");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->type, ET::STR);
        EXPECT_EQ(string_value(text)->value, c.type_text);
    }
    // Without the TYPE-OF step the text names the denoted type: "MAP" here, against "ET" for the
    // same kind of target in the loop.
    Entity* text = b.call(b.type_value(ET::MAP), "TOSTRING");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(string_value(text)->value, "MAP");
    Entity* mesh_text = b.call(mesh, "TO-STRING");
    ASSERT_NE(mesh_text, nullptr);
    EXPECT_EQ(string_value(mesh_text)->value, CORE::entity_to_text(*mesh));
}

// Type values point at the shared cells; the collections after each statement
// must leave them alone (the sanitizer build would catch a release).
TEST(IntrospectionMembers, TypeValuesSurviveTheCollections) {
    // The later statements reassign m and t, dropping values that earlier type values came from,
    // and v is computed from w only after that. A cell released along the way would damage v or
    // the final t.
    TESTSUPPORT::ScriptRun run(
        "m = CUBE;\n"
        "t = m.TYPE_OF();\n"
        "s = t.TO_STRING();\n"
        "u = m.TYPEOF().TYPEOF().TOSTRING();\n"
        "w = m.TYPEOF().TYPEOF();\n"
        "m = CUBE;\n"
        "t = m.TYPEOF();\n"
        "v = w.TOSTRING();\n");
    // The string results are shown with quotes, while t is still a type value and shows its bare
    // name.
    EXPECT_EQ(run.text("s"), "\"MSH\"");
    EXPECT_EQ(run.text("u"), "\"ET\"");
    EXPECT_EQ(run.text("v"), "\"ET\"");
    EXPECT_EQ(run.text("t"), "MSH");
    // Each cell must still hold its own index, since a type value is read through its cell and one
    // overwritten cell would change that type for later readers.
    for (std::size_t k = 0; k < entity_type_value_cells.size(); ++k) {
        EXPECT_EQ(entity_type_value_cells[k], static_cast<std::int32_t>(k));
    }
}

// Each row expects a null result and the exact text of the refusal. A type value refuses PRINT and
// SIZE-OF even without arguments, while TYPE-OF and TO-STRING refuse it only because of the
// arguments.
TEST(IntrospectionMembers, ArgumentsAndTypeValueTargetsAreRefused) {
    Bench b;
    Entity* mesh = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    Entity* type = b.type_value(ET::MSH);
    const struct {
        Entity* target;
        const char* word;
        const char* name;
        bool with_argument;
    } cases[] = {
        {mesh, "DUO", "DUO", true},         {shape, "DUO", "DUO", true},
        {mesh, "PRINT", "PRINT", true},     {shape, "SIZE-OF", "SIZE-OF", true},
        {mesh, "TYPE-OF", "TYPE-OF", true}, {shape, "TO-STRING", "TO-STRING", true},
        {type, "PRINT", "PRINT", false},    {type, "SIZE-OF", "SIZE-OF", false},
        {type, "TYPE-OF", "TYPE-OF", true}, {type, "TO-STRING", "TO-STRING", true},
    };
    for (const auto& c : cases) {
        std::vector<Entity*> arguments;
        std::string supplied;
        std::string values;
        if (c.with_argument) {
            // The null entry checks that the message can show a missing argument. For DUO the text
            // ends in "SUPPLIED: (I,null) -> DUO(2,null)"; without arguments both pairs of
            // parentheses stay empty, as in "SUPPLIED: () -> PRINT()".
            arguments = {b.integer(2), nullptr};
            supplied = "I,null";
            values = "2,null";
        }
        std::string printed;
        EXPECT_EQ(b.call(c.target, c.word, arguments, &printed), nullptr) << c.word;
        EXPECT_EQ(printed, error_line(std::string("INVALID-ARGUMENTS TO ") + c.name +
                                      " FUNCTION INVOCATION -> EXPECTED: (NONE) -> SUPPLIED: (" + supplied + ") -> " +
                                      c.word + "(" + values + ")") +
                               failure_line(c.name))
            << c.word;
    }
}

// Entity serials reveal the order of creation: the elements get consecutive serials in list order
// and the array gets a higher one than all of them.
TEST(MeshListToArray, ElementsInListOrderAndTheArrayLast) {
    Bench b;
    std::vector<MSH> meshes;
    meshes.push_back(CSGTEST::box(0, 0, 0, 1, 1, 1));
    meshes.push_back(CSGTEST::box(0, 0, 0, 2, 2, 2));
    meshes.push_back(CSGTEST::box(0, 0, 0, 3, 3, 3));
    Entity* array = CORE::mesh_list_to_array(b.run.frame(), meshes);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->type, ET::ARY);
    const ARY& value = *array_value(array);
    EXPECT_EQ(value.element_type, ET::MSH);
    EXPECT_EQ(value.typesafe, 0);
    EXPECT_EQ(value.offset, -1);
    ASSERT_EQ(value.count, 3);
    const std::vector<Entity*>& items = *ARY::elements(value);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh_of(items[i]).V, meshes[i].V);
        // The elements keep the serials of the listed meshes, unlike DUO, which gives its copy a
        // new one.
        EXPECT_EQ(mesh_of(items[i]).serial, meshes[i].serial);
        EXPECT_LT(items[i]->serial, array->serial);
        // The first element has no predecessor to compare with.
        if (i > 0) {
            EXPECT_EQ(items[i]->serial, items[i - 1]->serial + 1);
        }
    }

    Entity* empty = CORE::mesh_list_to_array(b.run.frame(), {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(array_value(empty)->count, 0);
    // With no element to take a type from, the element type stays UNDEFINED.
    EXPECT_EQ(array_value(empty)->element_type, ET::UNDEFINED);
}

TEST(UserMessage, TextIsWrittenUnchanged) {
    testing::internal::CaptureStdout();
    MISC::print_user_message("a \"quoted\"\nline");
    // The inner quotes and the line break come out without escaping; the function adds the frame
    // and the final newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "%    > USER : [ \"a \"quoted\"\nline\" ]\n");
}

}  // namespace
