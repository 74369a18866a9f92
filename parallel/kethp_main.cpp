// Entry point of the kethp parallel driver executable.
#include "parallel/driver_entry.h"

int main(int argc, char** argv) { return PAR::main(argc, argv); }
