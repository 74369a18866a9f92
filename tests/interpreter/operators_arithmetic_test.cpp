// Infix operators between numbers, texts and booleans. Operands come from
// variables so that the inline constant folder does not take the expression.
#include <gtest/gtest.h>

#include <climits>

#include "interpreter/expressions.h"
#include "interpreter/operators.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// One row of the operator table. setup is run as script text and must bind r, since the test reads
// only r and the console output afterwards.
struct OperatorCase {
    const char* setup;     // statements binding a and b
    const char* expected;  // text of r = a <op> b, "null" for none
    const char* printed;   // message printed (without the error frame), "" for none
};

class OperatorTable : public testing::TestWithParam<OperatorCase> {};

// The ScriptRun constructor already executes the setup, and its output buffer accumulates over
// runs. The text read after the extra statement therefore still holds whatever the operator
// printed during setup.
TEST_P(OperatorTable, GivesTheResultAndMessage) {
    const OperatorCase& c = GetParam();
    ScriptRun run(c.setup);
    const std::string before = run.output();
    run.run("z = 0");
    // text() tells a variable bound to null from one that was never bound, which it reports as
    // "unbound". An expected "null" thus also proves that the assignment to r took place although
    // the operator gave no value.
    EXPECT_EQ(run.text("r"), c.expected) << c.setup;
    const std::string printed = run.output();
    // An empty message demands complete silence. Any other is searched as a substring, because the
    // error frame surrounds it and the UNSUPPORTED line goes on with serials and addresses that
    // differ between runs.
    if (std::string(c.printed).empty()) {
        EXPECT_EQ(printed, "") << c.setup;
    } else {
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.setup << "\n" << printed;
    }
}

// Two integers divide towards zero and the remainder follows the dividend: -7 / 2 is -3 and -7 % 2
// is -1. Here ^ is a power, so 2 ^ 10 is 1024, and 2 ^ -1 is cut from 0.5 to 0. The wider operand
// sets the result type: 5 + 3L gives 8L and 5L + 0.5 gives 5.5. A double operand rules out & and
// %. Negative zero counts as a zero divisor, and the message shows doubles with six decimals but a
// long without its L.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OperatorTable,
    testing::Values(
        OperatorCase{"a = 7; b = 2; r = a / b", "3", ""}, OperatorCase{"a = -7; b = 2; r = a / b", "-3", ""},
        OperatorCase{"a = -7; b = 2; r = a % b", "-1", ""}, OperatorCase{"a = 7.0; b = 2; r = a / b", "3.5", ""},
        OperatorCase{"a = 2; b = 10; r = a ^ b", "1024", ""}, OperatorCase{"a = 2; b = -1; r = a ^ b", "0", ""},
        OperatorCase{"a = 2.0; b = 0.5; r = a ^ b", "1.41421", ""}, OperatorCase{"a = 5; b = 3; r = a & b", "1", ""},
        OperatorCase{"a = 5; b = 3; r = a | b", "7", ""}, OperatorCase{"a = 5; b = 3L; r = a + b", "8L", ""},
        OperatorCase{"a = 5L; b = 0.5; r = a + b", "5.5", ""}, OperatorCase{"a = 5L; b = 3; r = a * b", "15L", ""},
        OperatorCase{"a = 5.0; b = 3; r = a & b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
        OperatorCase{"a = 5.0; b = 3; r = a % b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
        OperatorCase{"a = 1; b = 2; r = a ! b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
        OperatorCase{"a = 1; b = 0; r = a / b", "null", "DIVIDE-BY-ZERO NUMERICAL-ERROR : 1 / 0 -> RETURNING NULL"},
        OperatorCase{"a = 1; b = 0; r = a % b", "null", "DIVIDE-BY-ZERO NUMERICAL-ERROR : 1 % 0 -> RETURNING NULL"},
        OperatorCase{"a = 1L; b = 0; r = a % b", "null", "DIVIDE-BY-ZERO NUMERICAL-ERROR : 1 % 0 -> RETURNING NULL"},
        OperatorCase{"a = 1.0; b = 0.0; r = a / b", "null",
                     "DIVIDE-BY-ZERO NUMERICAL-ERROR : 1.000000 / 0.000000 -> RETURNING NULL"},
        OperatorCase{"a = 5; b = -0.0; r = a / b", "null",
                     "DIVIDE-BY-ZERO NUMERICAL-ERROR : 5 / -0.000000 -> RETURNING NULL"},
        OperatorCase{"a = 2.5; b = 0; r = a / b", "null",
                     "DIVIDE-BY-ZERO NUMERICAL-ERROR : 2.500000 / 0 -> RETURNING NULL"}));

INSTANTIATE_TEST_SUITE_P(
    TextsAndBooleans, OperatorTable,
    testing::Values(
        OperatorCase{"a = \"n=\"; b = 3; r = a + b", "\"n=3\"", ""},
        OperatorCase{"a = \"v\"; b = 2.0; r = a + b", "\"v2.0\"", ""},
        OperatorCase{"a = \"v\"; b = 5L; r = a + b", "\"v5L\"", ""},
        OperatorCase{"a = \"v\"; b = true; r = a + b", "\"vtrue\"", ""},
        OperatorCase{"a = \"v\"; b = 'c'; r = a + b", "\"vc\"", ""},
        OperatorCase{"a = \"v\"; b = \"w\"; r = a + b", "\"vw\"", ""},
        OperatorCase{"a = \"v\"; b = 3; r = a - b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
        OperatorCase{"a = 3; b = \"v\"; r = a + b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
        OperatorCase{"a = true; b = 5; r = a * b", "5", ""}, OperatorCase{"a = false; b = 5; r = a * b", "0", ""},
        OperatorCase{"a = true; b = 5; r = a - b", "-4", ""}, OperatorCase{"a = 5; b = true; r = a - b", "4", ""},
        OperatorCase{"a = 2.5; b = true; r = a + b", "3.5", ""}, OperatorCase{"a = 5L; b = false; r = a * b", "0L", ""},
        OperatorCase{"a = true; b = 5; r = a / b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("}));

// Integer arithmetic wraps in two's complement; x / -1 and x % -1 never trap;
// a power out of the result's range gives null with the UNSUPPORTED line.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, OperatorTable,
    testing::Values(OperatorCase{"a = 2147483647; b = 1; r = a + b", "-2147483648", ""},
                    OperatorCase{"a = -2147483647; b = 2; r = a - b - b", "2147483645", ""},
                    OperatorCase{"a = 65536; b = 65536; r = a * b", "0", ""},
                    OperatorCase{"a = -2147483647; b = -1; r = (a - 1) / b", "-2147483648", ""},
                    OperatorCase{"a = -2147483647; b = -1; r = (a - 1) % b", "0", ""},
                    OperatorCase{"a = 9223372036854775807L; b = 1; r = a + b", "-9223372036854775808L", ""},
                    OperatorCase{"a = -9223372036854775807L; b = -1; r = (a - 1) / b", "-9223372036854775808L", ""},
                    OperatorCase{"a = 2147483647; b = true; r = a + b", "-2147483648", ""},
                    OperatorCase{"a = 2; b = 31; r = a ^ b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
                    OperatorCase{"a = -2; b = 31; r = a ^ b", "-2147483648", ""},
                    OperatorCase{"a = 10L; b = 19; r = a ^ b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("},
                    OperatorCase{"a = 0; b = -1; r = a ^ b", "null", "UNSUPPORTED ARITHMETIC OPERATION : E("}));

// The other tests here and in the mesh operator tests rely on this layout, since the UNSUPPORTED
// line embeds it once for each operand.
TEST(OperatorTexts, DebugTextNamesSerialTypeAddressAndValue) {
    ScriptRun run("a = 5; z = 0");
    Entity* a = run.variable("a");
    ASSERT_NE(a, nullptr);
    char address[64];
    // How %p spells a pointer depends on the platform's C library, so the expected address is made
    // with the same conversion instead of a fixed pattern.
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(a));
    EXPECT_EQ(CORE::entity_debug_text(*a), "E(" + std::to_string(a->serial) + ",INT)@(" + address + ") = 5");
}

// The whole line is compared here, unlike in the table: both entities are at hand, so their
// serials and addresses can be put into the expected text. The order is left operand, character,
// right operand.
TEST(OperatorTexts, UnsupportedLineShowsBothOperandsAndTheCharacter) {
    ScriptRun run("a = 1; b = \"x\"; z = 0");
    testing::internal::CaptureStdout();
    // Calling the operator directly, after the script has finished, keeps the captured output down
    // to this one call.
    EXPECT_EQ(CORE::apply_binary_operator(run.frame(), run.variable("a"), '*', run.variable("b")), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              error_line("UNSUPPORTED ARITHMETIC OPERATION : " + CORE::entity_debug_text(*run.variable("a")) +
                         " -> * -> " + CORE::entity_debug_text(*run.variable("b"))));
}

// Callers may keep using both operands after the call, so even a result of equal value has to be
// an entity of its own.
TEST(OperatorTexts, OperandsAreNeverReturnedOrChanged) {
    ScriptRun run("a = 5; b = 0.0; z = 0");
    // Adding 0.0 leaves the number at 5, so only identity and type tell the result from a: r
    // prints as 5.0 because the double operand widens it, while a still prints as 5.
    Entity* r = CORE::apply_binary_operator(run.frame(), run.variable("a"), '+', run.variable("b"));
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, run.variable("a"));
    EXPECT_EQ(run.text("a"), "5");
    EXPECT_EQ(CORE::entity_to_text(*r), "5.0");
}

}  // namespace
