// Records that only the type-size listing names: the kernel's view of a
// script, a type tag, a file, a timer and a call argument.
#pragma once

#include <cstdint>
#include <string>

#include "core/entity.h"

namespace DRIVER {

// A script as the kernel holds it: no data of its own.
struct Script {};

// A type tag: one entity type code.
struct TYPE {
    ET code = ET::UNDEFINED;
};

// A file read by the kernel: its path and its text.
struct File {
    std::string path;
    std::string text;
};

// A clock interval in microseconds.
struct Timer {
    std::int64_t start_us = 0;
    std::int64_t stop_us = 0;
};

// One evaluated call argument: the entity and its type.
struct Argument {
    Entity* value = nullptr;
    ET type = ET::UNDEFINED;
};

}  // namespace DRIVER
