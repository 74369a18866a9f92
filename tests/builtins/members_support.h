// Test bench of the post-fix member tests: a script run whose store holds the
// targets and arguments, calls of the member dispatcher with the console
// output captured, and the console lines the dispatcher prints.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "builtins/members/member_dispatch.h"
#include "core/array.h"
#include "core/entity_cache.h"
#include "csg/engine_settings.h"
#include "support/mesh_mode.h"
#include "support/script_run.h"
#include "kernel/kernel_settings.h"
#include "vocabulary/entity_types.h"
#include "vocabulary/keyword_tables.h"

namespace members_test {

using TESTSUPPORT::error_line;

// Sets the mesh mode for one test and restores the previous one.
using TESTSUPPORT::MeshMode;

inline const MSH& mesh_of(const Entity* e) { return *static_cast<const MSH*>(e->value); }
inline const SHP& shape_of(const Entity* e) { return *static_cast<const SHP*>(e->value); }

// Pointer texts ("0x55d0...") replaced by "0x?".
inline std::string masked(const std::string& text) {
    static const std::regex pointer("0x[0-9a-fA-F]+");
    return std::regex_replace(text, pointer, "0x?");
}

inline std::string failure_line(const std::string& display_name) {
    return error_line("FAILED TO RESOLVE FUNCTION INVOCATION " + display_name + " -> NULL-RETURN");
}

struct Bench {
    TESTSUPPORT::ScriptRun run;

    Entity* mesh(MSH m) {
        run.cache().meshes.push_back(std::move(m));
        return CORE::make_entity(run.frame(), ET::MSH, &run.cache().meshes.back());
    }
    Entity* shape(SHP s) {
        run.cache().shapes.push_back(std::move(s));
        return CORE::make_entity(run.frame(), ET::SHP, &run.cache().shapes.back());
    }
    Entity* array(const std::vector<Entity*>& items) {
        return CORE::make_entity(run.frame(), ET::ARY, CORE::make_generic_array(run.frame(), items));
    }
    Entity* type_value(ET code) {
        return CORE::make_entity(run.frame(), ET::ET, &entity_type_value_cells[type_index(code)]);
    }
    Entity* integer(std::int32_t v) { return CORE::make_int_entity(run.frame(), v); }
    Entity* text(const std::string& s) { return CORE::make_string_entity(run.frame(), s); }
    // An entity of the type without a value record.
    Entity* empty_value(ET type) { return CORE::make_entity(run.frame(), type, nullptr); }

    // target.word(arguments); what it printed goes to `printed` when given.
    Entity* call(Entity* target, const std::string& word, const std::vector<Entity*>& arguments = {},
                 std::string* printed = nullptr) {
        testing::internal::CaptureStdout();
        Entity* r = CORE::invoke_postfix_member(run.frame(), target, word, arguments);
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr) *printed = out;
        return r;
    }
};

}  // namespace members_test
