// The kernel's stages run scripts that reach the built-ins, the prefix restore
// and the interop assembly through seams that keth fills at start-up; this
// program fills them the same way before any test runs.
#include "kernel/subsystem_wiring.h"

namespace {

[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

}  // namespace
