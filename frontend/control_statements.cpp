/*
 * Sets a record's code from the word its text starts with, by testing prefixes in turn until one
 * matches.
 */
#include "frontend/control_statements.h"

void Conditional::classify(Conditional& conditional, const std::string& text) {
    if (text.size() < 6) return;
    if (text.starts_with("switch")) {
        conditional.kind = CONDITIONAL_SWITCH;
    } else if (text.starts_with("forall")) {
        conditional.kind = CONDITIONAL_FORALL;
    } else if (text.starts_with("foreach")) {
        conditional.kind = CONDITIONAL_FOREACH;
    } else if (text.starts_with("for")) {
        // Must stay below the two longer words: «forall» and «foreach» also begin with «for».
        conditional.kind = CONDITIONAL_FOR;
    } else if (text.starts_with("do")) {
        conditional.kind = CONDITIONAL_DO;
    } else if (text.starts_with("while")) {
        conditional.kind = CONDITIONAL_WHILE;
    } else if (text.starts_with("if")) {
        conditional.kind = CONDITIONAL_IF;
    }
}
