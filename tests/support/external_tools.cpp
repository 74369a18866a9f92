/*
 * Looks up KETH_REQUIRE_EXTERNAL and PATH in the environment on each call, and tries the PATH
 * directories in order, so the first match wins.
 */
#include "support/external_tools.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace TESTSUPPORT {

bool external_tools_required() {
    const char* value = std::getenv("KETH_REQUIRE_EXTERNAL");
    return value != nullptr && std::string(value) == "1";
}

std::string find_tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

}  // namespace TESTSUPPORT
