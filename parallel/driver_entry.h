// Entry of the parallel driver kethp: banner, kernel location and the
// dispatch of the command line (information words, script listing, the
// interop and plugin forms handed to the kernel, the general form).
#pragma once

#include <string>

namespace PAR {

// Process exit status: 0 when dispatch_arguments returns true, else 1.
int main(int argc, const char* const* argv);

// The whole command-line dispatch; see driver_entry.cpp.
bool dispatch_arguments(int argc, const char* const* argv);

// Sets kernel_path to "keth" in the directory of the running program (read
// from /proc/self/exe), else in the directory of `invocation` (argv[0]) when
// it names one; never the current directory. Without either kernel_path is
// left empty and false is returned.
bool locate_kernel(const std::string& invocation);

// The title line "%  Keth-Forge Parallel V0 : 64-bit Mac-OSX       %".
void print_title();

// The 80 lines of the help text.
void print_help();

}  // namespace PAR
