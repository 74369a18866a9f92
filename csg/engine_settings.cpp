/*
 * Gives the plane-keeping flag its single definition, shared program-wide and initially off.
 */
#include "csg/engine_settings.h"

std::uint8_t keep_polygon_planes = 0;
