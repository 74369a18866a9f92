#pragma once
// Tables of the fixed-table solids (generated in fixed_solid_tables.cpp).
// Each solid: its vertices (x, y, z), its counted face list and one group
// number per face.

#include <cstdint>
#include <vector>

namespace PRIM::detail {

extern const std::vector<double> pyramid_vertices;
extern const std::vector<std::int32_t> pyramid_faces;
extern const std::vector<std::int32_t> pyramid_groups;
extern const std::vector<double> wedge_vertices;
extern const std::vector<std::int32_t> wedge_faces;
extern const std::vector<std::int32_t> wedge_groups;
extern const std::vector<double> gable_vertices;
extern const std::vector<std::int32_t> gable_faces;
extern const std::vector<std::int32_t> gable_groups;
extern const std::vector<double> diamond_vertices;
extern const std::vector<std::int32_t> diamond_faces;
extern const std::vector<std::int32_t> diamond_groups;
extern const std::vector<double> bracket_vertices;
extern const std::vector<std::int32_t> bracket_faces;
extern const std::vector<std::int32_t> bracket_groups;

}  // namespace PRIM::detail
