// Textual checks of a whole script, sorting its statements into the seven
// buckets named by log_section_names.
#pragma once

#include <string>
#include <vector>

// DIRECTIVES, PARAMETERS, FUNCTIONS, OPERATIONS, ERRORS, WARNINGS, NOTES.
using ScriptSections = std::vector<std::vector<std::string>>;

namespace PARSE {

enum SectionIndex : std::size_t {
    SECTION_DIRECTIVES = 0,
    SECTION_PARAMETERS = 1,
    SECTION_FUNCTIONS = 2,
    SECTION_OPERATIONS = 3,
    SECTION_ERRORS = 4,
    SECTION_WARNINGS = 5,
    SECTION_NOTES = 6,
    SECTION_COUNT = 7,
};

// Seven buckets; the script is valid when ERRORS is empty. Stage 1 checks
// every statement (errors grouped by check); only when it finds nothing are
// the statements sorted and the parameter definitions and RETURN checked.
// Nothing is printed except the splitter's literal-joining trace.
ScriptSections validate_script(const std::string& text, bool allow_missing_return);

// Brackets of one kind balanced and never closing below depth 0, outside
// quoted literals.
bool is_bracket_balanced(char open, char close, const std::string& statement);

// Every apostrophe and double-quote literal closed.
bool is_quotation_balanced(const std::string& statement);

// The statement without its quoted literals and their quote characters.
std::string strip_quoted_literals(const std::string& statement);

}  // namespace PARSE
