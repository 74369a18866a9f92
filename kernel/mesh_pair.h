// MeshPair: the polygon mesh (element 0, the "_NGON" files) and its
// triangulation (element 1, the "_TESS" files) of one finished result. Their
// per-vertex lists correspond index by index. Exactly two elements.
#pragma once

#include <vector>

#include "core/msh.h"

using MeshPair = std::vector<MSH>;
