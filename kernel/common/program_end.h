// The end of keth and kethp.
#pragma once

namespace DRIVER {

// Ends the program with `status` once its output streams are flushed,
// without running the destructors of its globals: they would only give
// back, a block at a time, memory that the system reclaims at once (a
// kernel child spends milliseconds on it after its last line). Every file
// the programs write is closed before this point. Sanitizer builds return
// `status` instead, so that main returns and the leak check at exit runs.
int end_program(int status);

}  // namespace DRIVER
