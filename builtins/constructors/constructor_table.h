#pragma once
// The constructor table: one row per constructor keyword id, in id order.
// A row names the family handler that runs a call with arguments, the
// builder of the bare keyword's default value, the convex flag of its solid
// and the category of its arguments; both dispatchers and the store read
// nothing else, so a new constructor is one row (and its family's case).
// Internal to builtins/constructors/.

#include <cstdint>
#include <span>

#include "builtins/constructors/constructor_call.h"
#include "core/msh.h"
#include "core/shp.h"
#include "vocabulary/keyword.h"

namespace PRIM {

// Runs a call of one of the family's ids with arguments.
using FamilyHandler = CaseOutcome (*)(ConstructorCall& call);

// Builds the bare value of one of the family's ids into mesh (solids) or
// shape (outlines).
using DefaultBuilder = void (*)(KeywordId id, MSH& mesh, SHP& shape);

// What a call passes to the constructor.
enum class ArgumentCategory : std::uint8_t {
    numbers,     // numbers only; array arguments are spread into their elements
    point_list,  // leading numbers and a point list (values, a numeric array or a shape); arrays kept whole
    profile,     // a 2-D profile and numbers; arrays spread
    rail,        // a profile and a rail shape or an array of rail points; arrays kept whole
    character,   // one character
    text,        // one text
    none,        // no form at all: every call fails
};

struct ConstructorRow {
    KeywordId id = KEYWORD_NONE;
    FamilyHandler handler = nullptr;                 // null: every call with arguments fails
    DefaultBuilder zero_argument_default = nullptr;  // null: the bare keyword builds nothing
    std::uint8_t convex = 0;                         // flag of an MSH result, as generated
    ArgumentCategory arguments = ArgumentCategory::none;
};

// Every row, in id order (row k has id k).
std::span<const ConstructorRow> constructor_rows();

// The row of a constructor id; null for any other id (operations,
// KEYWORD_NONE, negative ids).
const ConstructorRow* constructor_row(KeywordId id);

// The categories whose array arguments reach the case whole.
bool keeps_array_arguments(ArgumentCategory category);

}  // namespace PRIM
