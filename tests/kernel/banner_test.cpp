#include <gtest/gtest.h>

#include "support/run_program.h"

TEST(KethBanner, EveryRunStartsWithTheBanner) {
    const auto run = TESTSUPPORT::run_keth({});
    const std::string banner =
        "--------------------------------------------------\n"
        "%  KETH                                          %\n"
        "--------------------------------------------------\n";
    ASSERT_GE(run.output.size(), banner.size());
    EXPECT_EQ(run.output.substr(0, banner.size()), banner);
    EXPECT_EQ(run.exit_status, 0);
}
