/*
 * Ends the process at once after flushing its output, or hands the status back in
 * address-sanitizer builds.
 */
#include "kernel/common/program_end.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "kernel/common/sanitizer_build.h"

namespace DRIVER {

int end_program(int status) {
#if defined(KETH_ADDRESS_SANITIZER)
    return status;
#else
    std::cout.flush();
    std::cerr.flush();
    // _exit does not flush stdio buffers, so pending output must be written first; null covers
    // every open output stream.
    std::fflush(nullptr);
    _exit(status);
#endif
}

}  // namespace DRIVER
