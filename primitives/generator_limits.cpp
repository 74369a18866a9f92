/*
 * Checks planned mesh sizes against the shared limits and turns finished vectors into the MSH a
 * generator returns.
 */
#include <utility>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {

bool within_budget(std::int64_t vertices, std::int64_t face_entries) {
    // Both limits are inclusive; negative counts are refused.
    return vertices >= 0 && face_entries >= 0 && vertices <= max_generated_vertices &&
           face_entries <= max_generated_face_entries;
}

namespace detail {

void make_empty(MSH& out) { out = MSH{}; }

void make_counted_mesh(MSH& out, std::vector<double> coordinates, std::vector<std::int32_t> faces) {
    out = MSH::init(std::move(coordinates), std::move(faces), 0, 3);
}

std::vector<std::int32_t> sequential_groups(std::int32_t count) {
    // A negative count gives an empty list; cast directly, it would become a huge size.
    std::vector<std::int32_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = static_cast<std::int32_t>(i);
    return groups;
}

}  // namespace detail
}  // namespace PRIM
