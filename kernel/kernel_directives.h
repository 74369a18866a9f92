// Kernel directives: the statements of a script's DIRECTIVES bucket that set
// the mesh mode, the boolean engine's memory limit and acceleration switches
// and the rotation signs. Unknown directives are left to the post stages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DRIVER {

// One directive split after its '#': KEY and VALUE upper-cased; `separated`
// is false when no ':', '(', '[' or '{' ended the key.
struct DirectiveParts {
    std::string key;
    std::string value;
    bool separated = false;
};

DirectiveParts split_directive(const std::string& directive);

// The memory value in megabytes: leading integer (sign, decimal, 0x hex or
// 0 octal), times 1024 when followed by "GB"; nullopt when it is not a
// positive 32-bit value.
std::optional<std::int32_t> read_memory_megabytes(const std::string& value);

// Applies every directive of the bucket in order; prints nothing.
void apply_kernel_directives(const std::vector<std::string>& directives);

}  // namespace DRIVER
