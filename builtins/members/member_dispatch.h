// The post-fix member dispatcher: target.WORD(arguments) for the words of
// postfix_member_table on meshes, shapes, arrays and type values. The word is
// resolved once into a MemberCall; the member table picks, by keyword id and
// target type, the case that builds the result or the refusal printed instead.
//
// Files: member_dispatch.cpp (call context, routing, result entities),
// member_table.cpp (the member table), introspection_members.cpp (DUO, PRINT,
// SIZE-OF, TYPE-OF, TO-STRING), boolean_members.cpp (the boolean members),
// batch_booleans.cpp (the batch booleans and the path join).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"
#include "vocabulary/keyword.h"

// The call context, built once before a member case runs and read by it.
struct MemberCall {
    DTS* scope = nullptr;            // frame of the calling statement
    Entity* target = nullptr;        // the entity before the dot; never null
    std::string word;                // the member word as written
    std::vector<Entity*> arguments;  // in call order; entries may be null
    KeywordId keyword_id = KEYWORD_NONE;
    std::int32_t axis_code = 0;  // index into axis_specifier_names
    std::int32_t argument_count = 0;
    std::vector<double> numbers;         // per argument: INT, DBL or LNG value, else 0
    std::vector<std::int32_t> integers;  // per argument: INT value, else 0
    std::vector<bool> is_number;         // per argument: a present INT, DBL or LNG
    std::vector<bool> is_integer;        // per argument: a present INT
    bool all_numbers = true;             // every argument is a number (true for none)
};

// How a member case ends: with a result (a new entity or the target), with a
// quiet null, or with a failure after which the dispatcher prints the failure line.
struct MemberOutcome {
    Entity* value = nullptr;
    bool failed = false;
};

inline MemberOutcome member_result(Entity* value) { return {value, false}; }
inline MemberOutcome member_quiet_null() { return {nullptr, false}; }
inline MemberOutcome member_failure() { return {nullptr, true}; }

using MemberCase = MemberOutcome (*)(const MemberCall& call);

// What the dispatcher does with one id for one target type.
enum class MemberRoute : std::uint8_t {
    CASE,         // run the case; a case still to be built (null) ends in the failure line
    UNSUPPORTED,  // unsupported-type error naming the target type, then the failure line
    NOTICE,       // unimplemented-feature notice with the cell's text, then the failure line
    FAILURE,      // the failure line alone
};

struct MemberCell {
    MemberRoute route = MemberRoute::FAILURE;
    MemberCase run = nullptr;
    std::string_view notice;
};

// One row of the member table: the id and a cell per target type.
struct MemberRow {
    KeywordId id = KEYWORD_NONE;
    MemberCell mesh;
    MemberCell shape;
    MemberCell array;
    MemberCell type_value;
};

namespace MEMBERS {

// The member table, one row per member id in id order; the last row is
// KEYWORD_NONE, which every target type refuses.
const std::vector<MemberRow>& member_table();

// The row holding the id; the KEYWORD_NONE row for an id no row holds.
const MemberRow& member_row(KeywordId id);

// Fills a MemberCall: keyword id, axis code and the argument classification.
MemberCall make_member_call(DTS* scope, Entity* target, const std::string& word, const std::vector<Entity*>& arguments);

// Prints "FAILED TO RESOLVE FUNCTION INVOCATION <display name> -> NULL-RETURN".
void print_failure_line(KeywordId keyword_id);

// Result entities in the root frame's store, made at the call's scope depth.
// Null only when the scope reaches no store.
Entity* register_mesh(const MemberCall& call, MSH&& mesh);
Entity* register_shape(const MemberCall& call, SHP&& shape);
Entity* register_array(const MemberCall& call, const std::vector<Entity*>& elements);

// Reports invalid arguments with the given expected signatures.
void report_invalid(const MemberCall& call, const std::vector<std::string_view>& signatures);

}  // namespace MEMBERS

namespace CORE {

// Evaluates target.WORD(arguments): the result entity, the target itself, or
// null (after the failure line, or quietly where the member says so).
Entity* invoke_postfix_member(DTS* scope, Entity* target, const std::string& word,
                              const std::vector<Entity*>& arguments);

// A generic array entity of new mesh entities (copies of the meshes, serials
// kept), element entities made in list order and the array entity last.
Entity* mesh_list_to_array(DTS* scope, const std::vector<MSH>& meshes);

}  // namespace CORE

namespace MISC {

// Prints %    > USER : [ "text" ] on standard output and flushes.
void print_user_message(const std::string& text);

}  // namespace MISC
