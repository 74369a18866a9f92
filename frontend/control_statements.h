// Control statements: the record that the statement executor builds for a
// CONDITIONAL_LOGIC statement. Seven control words are recognised; only the
// lower-case switch statement is carried out, the others do nothing.
#pragma once

#include <cstdint>
#include <string>

struct DTS;

// Control-word codes (1, 2 and 3 are unused).
inline constexpr std::int32_t CONDITIONAL_IF = 0;
inline constexpr std::int32_t CONDITIONAL_FOR = 4;
inline constexpr std::int32_t CONDITIONAL_FORALL = 5;
inline constexpr std::int32_t CONDITIONAL_FOREACH = 6;
inline constexpr std::int32_t CONDITIONAL_SWITCH = 7;
inline constexpr std::int32_t CONDITIONAL_DO = 8;
inline constexpr std::int32_t CONDITIONAL_WHILE = 9;
inline constexpr std::int32_t CONDITIONAL_NONE = 10;

struct Conditional {
    std::int32_t kind = CONDITIONAL_NONE;  // ConditionalKind code
    std::string text;                      // the whole statement, as split and cleaned

    // Sets `kind` from the lower-case control word the text begins with; texts
    // under 6 characters and texts without such a word leave it unchanged.
    static void classify(Conditional& conditional, const std::string& text);

    // Runs a switch statement in `frame` (interpreter/switch_statements.cpp):
    // true when a switch ran, false when nothing was done or it was refused.
    static bool execute(DTS& frame, const Conditional& conditional);
};
