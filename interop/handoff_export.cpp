#include "interop/handoff_export.h"

#include "core/util.h"
#include "interop/interop_texts.h"
#include "kernel/console_texts.h"

namespace INTEROP {

std::string export_from_handoff_file(const std::string& /*path*/) {
    std::string line = UTIL::concat(DRIVER::TEXT::unimplemented_feature, "-EXPORT");
    print_line(line);
    return line;
}

}  // namespace INTEROP
