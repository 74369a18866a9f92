// Entry point of the keth kernel executable.
#include "kernel/command_line.h"
#include "kernel/common/program_end.h"

int main(int argc, char** argv) { return DRIVER::end_program(DRIVER::run_command_line(argc, argv) ? 0 : 1); }
