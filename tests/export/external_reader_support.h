// Helpers of the tests that hand our files to third-party readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/external_tools.h"

// Skips the test when a reader is missing, or fails it when KETH_REQUIRE_EXTERNAL=1.
#define REQUIRE_TOOL(available, what)                                                                  \
    do {                                                                                               \
        if (!(available)) {                                                                            \
            if (TESTSUPPORT::external_tools_required()) {                                              \
                FAIL() << what << " is not installed (KETH_REQUIRE_EXTERNAL=1; run .ci/install-deps)"; \
            }                                                                                          \
            GTEST_SKIP() << what << " is not installed; run .ci/install-deps to check this reader";    \
        }                                                                                              \
    } while (false)

namespace EXPORT_TEST {

// The number after "label" on its own line of `text`, or -1.
inline long long count_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find("\n" + label);
    if (at == std::string::npos) {
        return -1;
    }
    return std::atoll(text.c_str() + at + 1 + label.size());
}

}  // namespace EXPORT_TEST
