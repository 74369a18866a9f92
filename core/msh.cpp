// MSH record operations: construction, copy, release, bounds, duplicate, summary.
#include "core/msh.h"

std::int64_t mesh_serial_counter = 0;

std::int64_t next_mesh_serial() { return mesh_serial_counter++; }
