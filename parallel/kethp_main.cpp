// Entry point of the kethp parallel driver executable.
#include "kernel/common/program_end.h"
#include "parallel/driver_entry.h"

int main(int argc, char** argv) { return DRIVER::end_program(PAR::main(argc, argv)); }
