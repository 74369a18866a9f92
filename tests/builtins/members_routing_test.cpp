// Routing of the post-fix member dispatcher: every id of postfix_member_table
// (and an unknown word) against every kind of target, with the console lines
// of the refusals; the call context built for the member cases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "members_support.h"
#include "vocabulary/specifiers.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;

// What a target gets, per id range, as the member table of the dispatcher is
// documented: C a built case (tested elsewhere, skipped here), L a case of a
// family still to come (failure line alone for now), U unsupported type,
// F failure line alone, N a quiet null (nothing printed), I / B / D the
// 2-D instancing, 2-D boolean and array-duplicate notices, S / K the
// split-push and dice notices.
struct Expected {
    // Both ends of the range are included; a row for a single id repeats it.
    KeywordId first;
    KeywordId last;
    // The route letter for each kind of target. One row covers a whole family of ids because the
    // axis variants of a member are routed alike.
    char mesh;
    char shape;
    char array;
};

// A new member id needs a row here as well as in the id ranges of the first test, or that test
// stops at its checks. The KEYWORD_NONE row stands for words that no descriptor knows.
const Expected kRoutes[] = {
    {145, 148, 'U', 'C', 'U'}, {149, 157, 'U', 'C', 'U'},
    {180, 180, 'C', 'C', 'D'}, {181, 184, 'C', 'I', 'N'},
    {185, 188, 'C', 'I', 'N'}, {189, 192, 'C', 'I', 'F'},
    {193, 196, 'C', 'I', 'F'}, {197, 200, 'C', 'U', 'N'},
    {201, 204, 'C', 'I', 'F'}, {210, 215, 'C', 'B', 'C'},
    {216, 220, 'C', 'C', 'F'}, {221, 221, 'C', 'C', 'F'},
    {222, 222, 'C', 'U', 'U'}, {223, 223, 'U', 'C', 'F'},
    {224, 225, 'C', 'C', 'F'}, {226, 226, 'C', 'F', 'F'},
    {227, 227, 'C', 'U', 'U'}, {228, 228, 'C', 'F', 'F'},
    {229, 232, 'C', 'F', 'F'}, {233, 233, 'C', 'F', 'C'},
    {234, 234, 'C', 'U', 'U'}, {235, 235, 'S', 'F', 'F'},
    {236, 236, 'U', 'C', 'F'}, {237, 237, 'K', 'U', 'U'},
    {238, 239, 'C', 'U', 'U'}, {240, 243, 'C', 'C', 'U'},
    {257, 260, 'C', 'U', 'U'}, {KEYWORD_NONE, KEYWORD_NONE, 'U', 'U', 'U'},
};

// Takes the first row that contains the id. Null means the id has no row, which the caller asserts
// against before reading the route letters.
const Expected* expected_for(KeywordId id) {
    for (const Expected& e : kRoutes) {
        if (id >= e.first && id <= e.last) return &e;
    }
    return nullptr;
}

// Builds the whole console text of a refusal made without arguments: one line with the reason, if
// the route has one, followed by the failure line.
std::string lines_for(char route, ET type, KeywordId id, const std::string& word) {
    const std::string name = KW::keyword_display_name(id);
    std::string lines;
    // Has to return before the switch, because the code after it adds the failure line for every
    // other route.
    if (route == 'N') return lines;  // a quiet null: nothing printed
    switch (route) {
        case 'U':
            // Names the member twice: by its display name, and by the word as it was typed. The
            // fixed "()" is right only for calls without arguments.
            lines = error_line(entity_type_names[type_index(type)] + " TYPE DOES NOT SUPPORT " + name +
                               " OPERATION -> " + word + "()");
            break;
        case 'I':
            lines = error_line("*** UNIMPLEMENTED-FEATURE : 2D-INSTANCING IS NOT CURRENTLY SUPPORTED");
            break;
        case 'B':
            lines = error_line("*** UNIMPLEMENTED-FEATURE : 2D-BOOLEAN-LOGIC IS NOT CURRENTLY SUPPORTED");
            break;
        case 'D':
            lines = error_line("*** UNIMPLEMENTED-FEATURE : ARY.DUO SUPPORT IS IN DEVELOPMENT");
            break;
        case 'S':
            lines = error_line("*** UNIMPLEMENTED-FEATURE : MSH.SPLITPUSH SUPPORT IS PENDING");
            break;
        case 'K':
            lines = error_line("*** UNIMPLEMENTED-FEATURE : MSH.DICE SUPPORT IS PENDING");
            break;
        // Route F ends up here and adds no reason, which leaves the failure line alone.
        default:
            break;
    }
    return lines + failure_line(name);
}

// A word that resolves to the id: the first alias of its descriptor.
std::string word_for(KeywordId id) {
    // Reads front() unchecked, so each descriptor in the table needs at least one alias.
    for (const KeywordDescriptor& d : postfix_member_table) {
        if (d.id == id) return d.aliases.front();
    }
    // KEYWORD_NONE is in no descriptor and ends up here. The test looks the word up again, so it
    // would notice if this ever became a real alias.
    return "NO-SUCH-MEMBER";
}

TEST(MemberRouting, EveryIdAgainstEveryTargetType) {
    Bench b;
    Entity* mesh = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    Entity* other = b.mesh(CSGTEST::box(2, 0, 0, 3, 1, 1));
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    Entity* array = b.array({mesh, other});
    Entity* type_value = b.type_value(ET::MSH);
    Entity* number = b.integer(3);
    // Entities that have a type but no value. They must be turned away before the route of their
    // type matters.
    const std::vector<Entity*> no_value = {b.empty_value(ET::MSH), b.empty_value(ET::SHP), b.empty_value(ET::ARY),
                                           b.empty_value(ET::ET)};

    std::vector<KeywordId> ids = KW::postfix_member_table_ids();
    std::vector<KeywordId> expected_ids;
    // The four ranges hold 13, 25, 34 and 4 ids, 76 in all. They are written out so that the
    // member table is compared with something independent of it.
    for (KeywordId id = 145; id <= 157; ++id) expected_ids.push_back(id);
    for (KeywordId id = 180; id <= 204; ++id) expected_ids.push_back(id);
    for (KeywordId id = 210; id <= 243; ++id) expected_ids.push_back(id);
    for (KeywordId id = 257; id <= 260; ++id) expected_ids.push_back(id);
    std::vector<KeywordId> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Sorting removes the influence of table order, while a missing, extra or repeated id still
    // fails. It is an ASSERT because the loop below depends on the same ids.
    ASSERT_EQ(sorted, expected_ids);
    // Added only after the comparison, since it is not a table entry, so that an unknown word goes
    // through the same checks.
    ids.push_back(KEYWORD_NONE);

    for (KeywordId id : ids) {
        const std::string word = word_for(id);
        // Guards against an alias that an earlier descriptor also claims; the calls below would
        // then test a different member.
        ASSERT_EQ(KW::lookup_keyword(word, postfix_member_table), id) << word;
        const Expected* e = expected_for(id);
        ASSERT_NE(e, nullptr) << id;
        // A type value has no column in the table: only ids 240 to 243 have a case for it, and
        // every other id reports an unsupported type.
        const std::pair<Entity*, char> targets[] = {
            {mesh, e->mesh}, {shape, e->shape}, {array, e->array}, {type_value, id >= 240 && id <= 243 ? 'C' : 'U'}};
        for (const auto& [target, route] : targets) {
            // Built cases print and return according to their own arguments, so no fixed text can
            // be expected here.
            if (route == 'C') continue;
            std::string printed;
            // Called without arguments to match the "()" that lines_for writes.
            EXPECT_EQ(b.call(target, word, {}, &printed), nullptr) << word;
            EXPECT_EQ(printed, lines_for(route, target->type, id, word))
                << word << " on " << entity_type_names[type_index(target->type)];
        }
        // Other types and targets without a value: the failure line alone.
        for (Entity* target : no_value) {
            std::string printed;
            // This holds for every id, even those routed C or N for the type: without a value
            // there is neither a reason line nor a quiet null.
            EXPECT_EQ(b.call(target, word, {}, &printed), nullptr);
            EXPECT_EQ(printed, failure_line(KW::keyword_display_name(id))) << word;
        }
        std::string printed;
        // An INT target has no member cases at all, and passing an argument does not add a reason
        // line.
        EXPECT_EQ(b.call(number, word, {number}, &printed), nullptr);
        EXPECT_EQ(printed, failure_line(KW::keyword_display_name(id))) << word;
    }
}

TEST(MemberRouting, RefusalLinesAsTheConsoleShowsThem) {
    Bench b;
    Entity* mesh = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    Entity* array = b.array({mesh, mesh});
    // The expected lines are spelled out here instead of coming from lines_for, so a mistake in
    // that helper cannot hide a change in the console text.
    const struct {
        Entity* target;
        std::string word;
        // When set, one INT 1 is passed, which the lines show as (1). DUO is built for meshes and
        // refuses it because it takes none; FROB shows that an unknown word still echoes its
        // arguments.
        bool with_argument;
        std::string lines;
    } cases[] = {
        {mesh, "DUO", true,
         error_line("INVALID-ARGUMENTS TO DUO FUNCTION INVOCATION -> EXPECTED: (NONE) -> SUPPLIED: (I) -> DUO(1)") +
             failure_line("DUO")},
        {mesh, "PERIMETER", false,
         error_line("MSH TYPE DOES NOT SUPPORT PERIMETER OPERATION -> PERIMETER()") + failure_line("PERIMETER")},
        {array, "MIN", false, failure_line("MIN : MINIMUM")},
        {array, "VOLUME", false,
         error_line("ARY TYPE DOES NOT SUPPORT VOLUME OPERATION -> VOLUME()") + failure_line("VOLUME")},
        {shape, "L_X", false,
         error_line("*** UNIMPLEMENTED-FEATURE : 2D-INSTANCING IS NOT CURRENTLY SUPPORTED") +
             failure_line("L : AUTO-LINEAR")},
        {shape, "SPI_Z", false,
         error_line("SHP TYPE DOES NOT SUPPORT SPI : AUTO-AXIS-SPIRAL OPERATION -> SPI_Z()") +
             failure_line("SPI : AUTO-AXIS-SPIRAL")},
        {mesh, "FROB", true,
         error_line("MSH TYPE DOES NOT SUPPORT UNKNOWN OPERATION -> FROB(1)") + failure_line("UNKNOWN")},
    };
    for (const auto& c : cases) {
        std::string printed;
        const std::vector<Entity*> arguments =
            c.with_argument ? std::vector<Entity*>{b.integer(1)} : std::vector<Entity*>{};
        // The echo keeps the word as written, L_X with its underscore, while the failure line uses
        // the display name, L : AUTO-LINEAR.
        EXPECT_EQ(b.call(c.target, c.word, arguments, &printed), nullptr) << c.word;
        EXPECT_EQ(printed, c.lines) << c.word;
    }
    // A refused call leaves the target as it was.
    EXPECT_EQ(members_test::mesh_of(mesh).V, CSGTEST::box(0, 0, 0, 1, 1, 1).V);
}

TEST(MemberCallContext, ArgumentsAreClassifiedOnce) {
    Bench b;
    Entity* target = b.mesh(CSGTEST::box(0, 0, 0, 1, 1, 1));
    Entity* lng = CORE::make_long_entity(b.run.frame(), 7);
    // One argument of each kind that matters: INT, DBL, LNG, a null pointer and a text.
    const std::vector<Entity*> args = {b.integer(3), CORE::make_double_entity(b.run.frame(), 2.5), lng, nullptr,
                                       b.text("x")};
    const MemberCall call = MEMBERS::make_member_call(b.run.frame(), target, "L_X", args);
    // L_X resolves to the id of the linear member; its axis is split off and kept separately as
    // code 1.
    EXPECT_EQ(call.keyword_id, 181);
    EXPECT_EQ(call.axis_code, 1);
    // The null pointer counts as an argument, so positions in the vectors below match those of the
    // call.
    EXPECT_EQ(call.argument_count, 5);
    // Slots that hold no number are filled with 0.0 to keep the positions aligned. A zero is
    // therefore ambiguous, and is_number has to be read with it.
    EXPECT_EQ(call.numbers, (std::vector<double>{3.0, 2.5, 7.0, 0.0, 0.0}));
    // Only a true INT is entered. The LNG 7 counts as a number but leaves 0 here, which is why the
    // patterns refuse LNG counts.
    EXPECT_EQ(call.integers, (std::vector<std::int32_t>{3, 0, 0, 0, 0}));
    EXPECT_EQ(call.is_number, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(call.is_integer, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(call.all_numbers);

    // INT and LNG together still count as all numbers; the flag says nothing about which numeric
    // type was given.
    const MemberCall numbers_only = MEMBERS::make_member_call(b.run.frame(), target, "L", {lng, b.integer(1)});
    EXPECT_TRUE(numbers_only.all_numbers);
    const MemberCall none = MEMBERS::make_member_call(b.run.frame(), target, "DUO", {});
    // With no arguments the flag is true because nothing contradicts it. Code that goes on to read
    // a first number has to check argument_count too.
    EXPECT_TRUE(none.all_numbers);
    EXPECT_EQ(none.argument_count, 0);

    // Endings: MAX and CONVEX end in X without naming an axis.
    const std::map<std::string, std::int32_t> axes = {{"MAX", 0},  {"CONVEX", 0}, {"MAX-Y", 2},
                                                      {"G-XY", 4}, {"UNION", 0},  {"U_L_ZYX", 15}};
    for (const auto& [word, code] : axes) {
        // Hyphen and underscore both set off an axis, and a mode prefix such as U_ does not
        // disturb it. The codes follow the letters and are not a count of axes: Y gives 2, XY
        // gives 4.
        EXPECT_EQ(MEMBERS::make_member_call(b.run.frame(), target, word, {}).axis_code, code) << word;
    }
}

}  // namespace
