// libFuzzer target: arbitrary bytes through statement splitting, script
// validation, the parameter-set build, the expression splitters and the
// constant folds. Any crash, hang or sanitizer report is a finding; each
// finding becomes a fixture of the front-end tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/parameter.h"
#include "frontend/expression_syntax.h"
#include "frontend/literal_tokens.h"
#include "frontend/operation.h"
#include "frontend/parameter_values.h"
#include "frontend/statement_split.h"
#include "frontend/validation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The front end prints trace and error lines; keep the fuzzer's output readable.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ScriptSections sections = PARSE::validate_script(text, size % 2 == 0);
    (void)sections;
    {
        ParameterSet set;
        PARSE::init_parameter_set(set, text);
        ParameterSet::destroy(set);
    }
    for (const std::string& statement : PARSE::split_statements(text, false)) {
        (void)PARSE::split_statement(statement);
        (void)PARSE::tokenise_expression(statement);
        (void)PARSE::split_member_chain(statement);
        (void)PARSE::is_array_access(statement);
        (void)PARSE::split_array_accessors(statement);
        (void)PARSE::split_entity_list(statement, '(', ')');
        (void)PARSE::parse_key_value_pairs(statement);
        (void)PARSE::parenthesised_text(statement);
        (void)PARSE::strip_quotes(statement);
    }
    // The constant folds run on every line of the input, as expressions.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string expression = text.substr(start, end - start);
        if (PARSE::is_int_expression(expression)) (void)PARSE::evaluate_int_expression(expression);
        if (PARSE::is_long_expression(expression)) (void)PARSE::evaluate_long_expression(expression);
        if (PARSE::is_double_expression(expression)) (void)PARSE::evaluate_double_expression(expression);
        start = end + 1;
    }
    return 0;
}
