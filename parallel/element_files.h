// The element source files the driver hands to one kernel run: a count line,
// then one brace block per element, in the writer's order.
#pragma once

#include <string>
#include <vector>

#include "parallel/decomposition.h"

namespace PAR {

// All elements with their names, for the kernel's batch parse.
std::string element_parse_file(const std::vector<ParallelElement>& elements);

// One element's assembly block in mesh mode `mode`; "{ };\n" for an empty text.
std::string assembly_block(const std::string& assembly_text, int mode);

// The assembly file of one element.
std::string element_assembly_file(const std::string& assembly_text, int mode);

// The assembly file of one group: its elements' blocks in group order.
std::string group_assembly_file(const std::vector<ParallelElement>& elements, const std::vector<std::int32_t>& group,
                                int mode);

}  // namespace PAR
