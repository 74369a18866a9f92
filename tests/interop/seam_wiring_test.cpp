// The prefix restore and the element assembly reach the built-ins and the
// kernel's stages through seams that keth fills at start-up; this program
// fills them the same way before any test runs. Left empty, the prefix is not
// restored (every statement runs) and an element builds nothing (reported,
// never a crash).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/kernel_settings.h"
#include "core/util.h"
#include "interop/ccpp.h"
#include "interop/element_assembly.h"
#include "interop/kernel_stages.h"
#include "interop/prefix_compute.h"
#include "interpreter/entry_points.h"
#include "interpreter/evaluation.h"
#include "kernel/subsystem_wiring.h"
#include "support/scratch_dir.h"

namespace {

[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

TEST(PrefixSeam, UnwiredRestoreRunsEveryStatement) {
    const CCPP record = INTEROP::compute_ccpp("x = 3;");
    const ENTRY::OutsideCalls saved = ENTRY::calls;
    ENTRY::calls.prefix_source = nullptr;
    ENTRY::calls.restore_prefix = nullptr;
    EvaluationResult full = CORE::evaluate_script("x = 5; RETURN CUBE(0, 0, 0, x, x, x);", record, false);
    ENTRY::calls = saved;
    ASSERT_FALSE(full.mesh.V.empty());
    EXPECT_EQ(*std::max_element(full.mesh.V.begin(), full.mesh.V.end()), 5.0);
    EvaluationResult::destroy(full);
}

TEST(KernelStageSeam, UnwiredStagesFailEveryElement) {
    TESTSUPPORT::ScratchDir dir("keth_stage_seam");
    UTIL::write_text_file("2;\n{ RETURN CUBE(1.0); };\n{ RETURN CUBE(2.0); };\n", dir.file("in.txt"));
    const INTEROP::KernelStages saved = INTEROP::stages;
    INTEROP::stages = INTEROP::KernelStages{};
    const std::int32_t saved_mode = kernel_settings.mesh_mode;
    kernel_settings.mesh_mode = MESH_MODE_BASIC;
    testing::internal::CaptureStdout();
    const std::string log =
        INTEROP::assemble_elements(dir.file("in.txt"), dir.file("out.bin"), INTEROP::WRITER_ELEMENT_RESULTS, false);
    const std::string printed = testing::internal::GetCapturedStdout();
    INTEROP::stages = saved;
    kernel_settings.mesh_mode = saved_mode;
    EXPECT_TRUE(INTEROP::stages.complete());

    const std::string failure = "%    > ERROR : [ RETURN-IS-NULL [ POST-ASSEMBLY ] ]\n";
    std::size_t failures = 0;
    for (std::size_t at = printed.find(failure); at != std::string::npos; at = printed.find(failure, at + 1)) {
        ++failures;
    }
    EXPECT_EQ(failures, 2u) << printed;
    const std::string failed = "MODE:BASIC\nASSEMBLE:\nERROR {\n\xE2\x86\x92 see error-log for details\n};";
    EXPECT_EQ(log, "ELEMENTS : 2\n" + failed + "\n" + failed) << log;
}

}  // namespace
