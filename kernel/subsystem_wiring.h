// The calls that cross layers upwards, wired once at start-up: the built-ins
// and the prefix restore into the interpreter's seam, and the kernel's stages
// into the interop element assembly, the check of written meshes into the
// boolean engine. keth wires them before it reads its
// command line; calling it again changes nothing.
#pragma once

namespace DRIVER {

void connect_subsystems();

}  // namespace DRIVER
