// The scripts of these tests reach the built-ins through the interpreter's
// seam, which keth fills at start-up; this program fills it the same way
// before any test runs.
#include "builtins/utilities/interpreter_calls.h"

namespace {

[[maybe_unused]] const bool wired = (BUILTINS::connect_interpreter(), true);

}  // namespace
