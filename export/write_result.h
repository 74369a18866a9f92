// What a mesh writer reports to its caller: whether the file was written and,
// when it was not, why.
#pragma once

#include <string>

namespace EXPORT {

struct WriteResult {
    bool written = false;  // true when the whole file was written and closed without error
    std::string error;     // when not written: the system's error text, or the reason the file was refused

    explicit operator bool() const noexcept { return written; }
};

}  // namespace EXPORT
