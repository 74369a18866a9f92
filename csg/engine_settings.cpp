#include "csg/engine_settings.h"

std::int32_t memory_limit_mb = 64;
std::uint8_t accelerate_operand_swap = 0;
std::uint8_t accelerate_chain_build = 0;
std::uint8_t keep_polygon_planes = 0;
