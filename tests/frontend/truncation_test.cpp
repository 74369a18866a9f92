// Every prefix of the fixture scripts goes through validation, the
// parameter-set build and the operation builder: nothing may crash or read
// out of bounds (run under the sanitizer build), and each result is sane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/parameter.h"
#include "frontend/operation.h"
#include "frontend/parameter_values.h"
#include "frontend/validation.h"

namespace {

TEST(TruncatedScripts, EveryPrefixIsHandled) {
    const std::filesystem::path dir = std::filesystem::path(KETH_FIXTURES) / "frontend";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".keth") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string script = text.str();
        ++scripts;
        testing::internal::CaptureStdout();
        for (std::size_t n = 0; n <= script.size(); ++n) {
            const std::string prefix = script.substr(0, n);
            const ScriptSections sections = PARSE::validate_script(prefix, false);
            ASSERT_EQ(sections.size(), 7u);
            // A script that validates has a RETURN among its operations.
            if (sections[PARSE::SECTION_ERRORS].empty()) {
                EXPECT_FALSE(sections[PARSE::SECTION_OPERATIONS].empty());
            }
            ParameterSet set;
            PARSE::init_parameter_set(set, prefix);
            EXPECT_EQ(set.values.size(), 4 * set.parameters.size());
            for (const Operation& op : PARSE::build_operations(prefix)) EXPECT_FALSE(op.source.empty());
        }
        testing::internal::GetCapturedStdout();
    }
    EXPECT_GT(scripts, 0);
}

}  // namespace
