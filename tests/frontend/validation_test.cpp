/*
 * Checks how script text is judged and sorted: which statements are refused, with the exact error
 * text, and which bucket an accepted statement lands in. Script-level tests go through validate,
 * which hides console output and returns the sections, and then compare whole buckets, so a
 * missing, extra or reordered entry fails. Refused scripts sit in a table that feeds one
 * parameterised test. The last tests call the definition check and the quotation and bracket
 * predicates directly, so a failure there points at the rule itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/parameter_definitions.h"
#include "frontend/validation.h"

namespace {

using Texts = std::vector<std::string>;

// Standard output is captured for the length of the call and thrown away. The capture has to end
// before returning, because GoogleTest allows one stdout capturer at a time.
ScriptSections validate(const std::string& text, bool allow_missing_return = false) {
    testing::internal::CaptureStdout();
    ScriptSections s = PARSE::validate_script(text, allow_missing_return);
    testing::internal::GetCapturedStdout();
    return s;
}

// An empty errors list means the script has to pass, so near misses can sit beside refused
// scripts: f(a,); passes while v = [1, 2],; does not.
struct ErrorCase {
    std::string script;
    Texts errors;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes instead of its script.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "«" << c.script << "»"; }

class ValidationErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ValidationErrors, ReportsExactlyTheseErrors) {
    const ScriptSections s = validate(GetParam().script);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[PARSE::SECTION_ERRORS], GetParam().errors);
    EXPECT_TRUE(s[PARSE::SECTION_WARNINGS].empty());
    EXPECT_TRUE(s[PARSE::SECTION_NOTES].empty());
}

// Defined ahead of the table because the rows append to it, and both are built at start-up in the
// order they stand here.
const std::string kMalformed = "MALFORMED-PARAMETER-DEFINITION-ERROR : { ";

// Read the escapes as script text. Two backslashes before the closing quote are one escaped
// backslash, so the literal ends; with three, the last escapes the quote and the literal runs on
// over the semicolon, which is why that error quotes the rest of the script. An open bracket holds
// its semicolon likewise in x = (1; whereas (1] still splits there. INT s is 5 characters, under
// the minimum of 7.
const ErrorCase kErrorCases[] = {
    {"", {"EMPTY-SCRIPT-ERROR"}},
    {"// nothing here\n/* at all */", {"EMPTY-SCRIPT-ERROR"}},
    {";;", {"MISSING-RETURN-STATEMENT-ERROR"}},
    {"cube(1)", {}},
    {"x = (1;", {"UNBALANCED-OPERATIVE-SCOPE-ERROR : { x = (1; }"}},
    {"a = 1 +; return a", {"INVALID-TRAILING-ARITHMETIC-OPERATOR-ERROR : { a = 1 + }"}},
    {"x = 5-; return x", {"INVALID-TRAILING-ARITHMETIC-OPERATOR-ERROR : { x = 5- }"}},
    {"f(a,); return 1", {}},
    {"v = a.; return v", {"INVALID-TRAILING-DOT-ERROR : { v = a. }"}},
    {"v = [1, 2],; return v", {"INVALID-TRAILING-COMMA-ERROR : { v = [1, 2], }"}},
    {"s = \"it's\"; return s", {}},
    {"s = \"a\\\\\"; return s", {}},
    {"s = \"a\\\\\\\"; return s", {"UNBALANCED-LITERAL-QUOTATION-ERROR : { s = \"a\\\\\\\"; return s }"}},
    {"f(\")\"); return 1", {}},
    {"x = (1]; return x", {"UNBALANCED-OPERATIVE-SCOPE-ERROR : { x = (1] }"}},
    {"x = )(; return x", {"UNBALANCED-OPERATIVE-SCOPE-ERROR : { x = )( }"}},
    // Errors are grouped by check: the later statement's UNKNOWN comes first.
    {"a = (1]; f(x) = 2; return 1",
     {"UNRECOGNISED-STATEMENT-TYPE-ERROR : { f(x) = 2 }", "UNBALANCED-OPERATIVE-SCOPE-ERROR : { a = (1] }"}},
    {"x = 1", {"MISSING-RETURN-STATEMENT-ERROR"}},
    {"INT size = 1.5; return 1", {kMalformed + "INT size = 1.5 } -> INVALID-INT-TYPE-INITIAL-VALUE"}},
    {"INT s; return 1", {kMalformed + "INT s } -> MINIMUM-DEFINITION-LENGTH-NOT-MET -> EXPECTED >= 7 CHARACTERS"}},
    {"INT my size = 1; return 1", {kMalformed + "INT my size = 1 } -> SYMBOLIC-NAME-CONTAINS-INVALID-SPACE"}},
    {"INT my-size = 1; return 1", {kMalformed + "INT my-size = 1 } -> SYMBOLIC-NAME-CONTAINS-INVALID-CHARACTER"}},
    {"INT  = 1; return 1", {kMalformed + "INT = 1 } -> INVALID-EMPTY-SYMBOLIC-NAME"}},
    {"INT count; return 1", {kMalformed + "INT count } -> SYMBOLIC-NAME-END-NOT-FOUND -> EXPECTED ['='|'(']"}},
    {"MSH m = cube(1); return m",
     {kMalformed + "MSH m = cube(1) } -> UNSUPPORTED-PARAMETER-TYPE -> EXPECTED [INT|LNG|DBL|BLN|CHR|STR]"}},
    {"BLN flag = yes; return 1", {kMalformed + "BLN flag = yes } -> INVALID-BLN-TYPE-INITIAL-VALUE"}},
    {"LNG n = L; return 1", {kMalformed + "LNG n = L } -> INVALID-LNG-TYPE-INITIAL-VALUE"}},
    {"LNG n = -L; return 1", {kMalformed + "LNG n = -L } -> INVALID-LNG-TYPE-INITIAL-VALUE"}},
    {"DBL d = -.5.; return 1", {"INVALID-TRAILING-DOT-ERROR : { DBL d = -.5. }"}},
    {"DBL d = 1..5; return 1", {kMalformed + "DBL d = 1..5 } -> INVALID-DBL-TYPE-INITIAL-VALUE"}},
    {"DBL d = 1.5L; return 1", {kMalformed + "DBL d = 1.5L } -> INVALID-DBL-TYPE-INITIAL-VALUE"}},
    {"CHR c = x; return 1", {kMalformed + "CHR c = x } -> INVALID-CHR-TYPE-INITIAL-VALUE"}},
    {"STR s = 'abc'; return 1", {kMalformed + "STR s = 'abc' } -> INVALID-STR-TYPE-INITIAL-VALUE"}},
    {"STR s = \"a\"b\"c\"; return 1", {kMalformed + "STR s = \"a\"b\"c\" } -> UN-ESCAPED-DOUBLE-QUOTE-IN-STR-LITERAL"}},
    // Out-of-range values are refused by the checked conversion.
    {"INT big = 2147483648; return 1", {kMalformed + "INT big = 2147483648 } -> INVALID-INT-TYPE-INITIAL-VALUE"}},
    {"LNG big = 9223372036854775808L; return 1",
     {kMalformed + "LNG big = 9223372036854775808L } -> INVALID-LNG-TYPE-INITIAL-VALUE"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValidationErrors, testing::ValuesIn(kErrorCases));

TEST(ValidationParameters, AcceptedDefinitionsGoToParameters) {
    const char* accepted[] = {
        "INT size = 10",
        "INT n = -2147483648",
        "BLN flag = t",
        "LNG n = 5L",
        "LNG n = -5L",
        "DBL d = -.5",
        "DBL d = 5L",
        "CHR c = 'x'",
        "CHR c = '\\n'",
        "STR s = \"\"",
        "STR s = \"a\"",
        "STR s = \"a\\\"b\"",
        "DBL d(2.5, 0.5, 10.0, 'Size')",
        "int lower = 3",
    };
    for (const char* definition : accepted) {
        // The added return keeps the missing-return error out, so it cannot be mistaken for a
        // verdict on the definition.
        const ScriptSections s = validate(std::string(definition) + "; return 1");
        EXPECT_TRUE(s[PARSE::SECTION_ERRORS].empty()) << definition << ": " << testing::PrintToString(s[4]);
        EXPECT_EQ(s[PARSE::SECTION_PARAMETERS], Texts{definition});
        EXPECT_EQ(s[PARSE::SECTION_OPERATIONS], Texts{"return 1"}) << definition;
    }
}

TEST(ValidationSections, SortsStatementsIntoBuckets) {
    // The semicolon inside the braces does not end the sq statement, and each bucket keeps script
    // order although the kinds are mixed.
    const ScriptSections s =
        validate("#MODE:BASIC; INT n = 3; b = sq(2); sq(DBL a) { return a * a; }; #UNIT:MM; return b");
    EXPECT_EQ(s[PARSE::SECTION_DIRECTIVES], (Texts{"#MODE:BASIC", "#UNIT:MM"}));
    EXPECT_EQ(s[PARSE::SECTION_PARAMETERS], (Texts{"INT n = 3"}));
    EXPECT_EQ(s[PARSE::SECTION_FUNCTIONS], (Texts{"sq(DBL a) { return a * a; }"}));
    EXPECT_EQ(s[PARSE::SECTION_OPERATIONS], (Texts{"b = sq(2)", "return b"}));
    EXPECT_TRUE(s[PARSE::SECTION_ERRORS].empty());
}

TEST(ValidationSections, StageOneErrorsLeaveOtherBucketsEmpty) {
    // The first two statements are well formed, yet they are not sorted either: one unbalanced
    // bracket stops the sorting for the whole script.
    const ScriptSections s = validate("#MODE:BASIC; INT n = 3; x = (1; return x");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(s[i].empty()) << i;
    EXPECT_FALSE(s[PARSE::SECTION_ERRORS].empty());
}

TEST(ValidationSections, RelaxedValidationAllowsMissingReturn) {
    const ScriptSections s = validate(";;", true);
    for (const auto& bucket : s) EXPECT_TRUE(bucket.empty());
    EXPECT_TRUE(validate("x = 1", true)[PARSE::SECTION_ERRORS].empty());
}

TEST(ValidationParameters, ReasonsOfTheDefinitionCheck) {
    // An empty reason means the definition is accepted. INT n = is exactly 7 characters, so it
    // passes the length check and fails on the empty initialiser. The last CHR case holds a single
    // backslash and passes, while in the STR case the backslash escapes the closing quote and the
    // literal never ends.
    const std::pair<std::string, std::string> cases[] = {
        {"DBL d = -.", "INVALID-DBL-TYPE-INITIAL-VALUE"},
        {"DBL d = .", "INVALID-DBL-TYPE-INITIAL-VALUE"},
        {"DBL d = -", "INVALID-DBL-TYPE-INITIAL-VALUE"},
        {"DBL d = 1e5", "INVALID-DBL-TYPE-INITIAL-VALUE"},
        {"INT n = -", "INVALID-INT-TYPE-INITIAL-VALUE"},
        {"INT n = +5", ""},
        {"INT n =", "INVALID-EMPTY-INITIALISER-TOKEN"},
        {"LNG n = 5l", ""},
        {"CHR c = 'ab'", "INVALID-CHR-TYPE-INITIAL-VALUE"},
        {"CHR c = '\\'", ""},
        {"STR s = \"\\\"", "INVALID-STR-TYPE-INITIAL-VALUE"},
        {"INT n(1, 2, 3)", ""},
        {"INT n{1}", ""},
    };
    for (const auto& [statement, reason] : cases)
        EXPECT_EQ(PARSE::parameter_definition_fault(statement), reason) << statement;
}

TEST(QuotationAndBrackets, Predicates) {
    EXPECT_TRUE(PARSE::is_quotation_balanced("plain"));
    EXPECT_TRUE(PARSE::is_quotation_balanced("\"it's\""));
    EXPECT_TRUE(PARSE::is_quotation_balanced("'say \"hi'"));
    EXPECT_TRUE(PARSE::is_quotation_balanced("\"a\\\\\""));
    EXPECT_FALSE(PARSE::is_quotation_balanced("\"a\\\\\\\""));
    EXPECT_FALSE(PARSE::is_quotation_balanced("'a"));
    EXPECT_TRUE(PARSE::is_bracket_balanced('(', ')', "f(\")\")"));
    EXPECT_TRUE(PARSE::is_bracket_balanced('(', ')', "no brackets"));
    // The counts match here but the closing bracket comes first, so comparing counts alone would
    // not do.
    EXPECT_FALSE(PARSE::is_bracket_balanced('(', ')', ")("));
    EXPECT_FALSE(PARSE::is_bracket_balanced('[', ']', "a[1"));
    // Literals go together with their quotes, and the escaped quote does not end the second one
    // early; commas and spaces stay.
    EXPECT_EQ(PARSE::strip_quoted_literals("f('a', \"b\\\"c\", d)"), "f(, , d)");
}

}  // namespace
