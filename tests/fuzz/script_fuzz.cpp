// libFuzzer target: arbitrary bytes run as a whole script through
// CORE::evaluate_script (declarations, literals, arrays and maps, indexing,
// assignment, calls and every other statement form). The fuzzer's own limits
// bound each input: -timeout (seconds per input) and -rss_limit_mb /
// -malloc_limit_mb (memory); inputs are kept short with -max_len. Any crash,
// hang or sanitizer report is a finding; each finding becomes a fixture under
// tests/fixtures/arrays/ run by the interpreter tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "builtins/utilities/interpreter_calls.h"
#include "interpreter/evaluation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BUILTINS::connect_interpreter();
    // Scripts print trace and error lines; keep the fuzzer's output readable.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    EvaluationResult result = CORE::evaluate_script(text, size % 2 == 0);
    EvaluationResult::destroy(result);
    return 0;
}
