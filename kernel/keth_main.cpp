// Entry point of the keth kernel executable.
#include "kernel/command_line.h"

int main(int argc, char** argv) { return DRIVER::run_command_line(argc, argv) ? 0 : 1; }
