// The driver restores the kernel settings (core/kernel_settings.h) before
// every script and element.
#pragma once

#include "core/kernel_settings.h"

namespace DRIVER {

// Defaults: mode OPTIMAL, 64 MB, acceleration off, rotation signs x -1,
// y -1, z +1; then no_optimisation selects BASIC and no_booleans UNION
// (applied last, so it wins).
void reset_kernel_settings(bool no_optimisation, bool no_booleans);

}  // namespace DRIVER
