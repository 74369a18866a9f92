// Helpers of the tests that run third-party readers over our files.
#pragma once

#include <string>

namespace TESTSUPPORT {

// True when KETH_REQUIRE_EXTERNAL=1: a missing tool then fails its test
// instead of skipping it.
bool external_tools_required();

// Full path of an executable found on PATH, or "" when there is none.
std::string find_tool(const std::string& name);

}  // namespace TESTSUPPORT
