// Kernel directives: each example directive list against the settings it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/msh_orient.h"
#include "csg/engine_settings.h"
#include "kernel/kernel_directives.h"
#include "kernel/kernel_settings.h"

namespace {

// The defaults equal the state after reset_kernel_settings(false, false), so an expected value
// spells out only what a directive changes. Member order matters, because current() and the
// helpers below fill the struct by position.
struct Settings {
    std::int32_t mode = MESH_MODE_OPTIMAL;
    std::int32_t memory = 64;
    bool accelerate = false;
    std::int32_t x = -1, y = -1, z = 1;
};

// Takes a snapshot of the global kernel_settings. Only one of the two acceleration fields is
// copied; the test compares the other one directly.
Settings current() {
    return {
        kernel_settings.mesh_mode,       kernel_settings.memory_limit_mb, kernel_settings.accelerate_operand_swap != 0,
        kernel_settings.rotation_sign_x, kernel_settings.rotation_sign_y, kernel_settings.rotation_sign_z};
}

struct Case {
    std::vector<std::string> directives;
    Settings expected;
};

// Members not listed keep their defaults, so mode(2) also stands for "nothing changed".
Settings mode(std::int32_t m) { return {m}; }
Settings memory(std::int32_t mb) { return {MESH_MODE_OPTIMAL, mb}; }
Settings accelerate() { return {MESH_MODE_OPTIMAL, 64, true}; }
Settings signs(std::int32_t x, std::int32_t y, std::int32_t z) { return {MESH_MODE_OPTIMAL, 64, false, x, y, z}; }

TEST(DriverKernelDirectives, ExamplesLeaveTheirSettings) {
    // Where the expected result equals a default, an earlier directive first moves the setting
    // away, so that the second one has a visible effect. "#ACCELERATE:yes" and an empty "#BOOST:"
    // switch acceleration off again. Numbers follow C prefixes: 0x100 is 256 and 010 is 8.
    // 2097152GB is 2147483648 MB, one more than a signed 32-bit integer holds, so the limit stays
    // 64. Rotation signs need brackets and exactly three values of 1 or -1; empty items are
    // skipped, and a bad list changes none of the three.
    const Case cases[] = {
        {{"#MODE:BASIC", "#MODE:optimal"}, mode(2)},
        {{"#MODE:BASIC", "#mode : Optimal"}, mode(2)},
        {{"#MODE:BASIC", "#MESH-MODE:OPTIMAL"}, mode(2)},
        {{"#MODE:BASIC", "#Mesh_Mode:optimal-csg"}, mode(2)},
        {{"#MODE:BASIC", "#KERNEL_EXEC_MESH_MODE:optimsed_csg"}, mode(2)},
        {{"#MODE(BASIC)"}, mode(2)},
        {{"#MODE:BASIC", "#MODE:UNION"}, mode(0)},
        {{"#execute_mode:pure_union_mesh"}, mode(0)},
        {{"#execute_mode:basic_csg_mesh"}, mode(1)},
        {{"#MESHGEN:FAST"}, mode(2)},
        {{"#ACCELERATE"}, accelerate()},
        {{"#ACCELERATE:on"}, accelerate()},
        {{"#juice : true"}, accelerate()},
        {{"#ACCELERATE", "#ACCELERATE:yes"}, mode(2)},
        {{"#ACCELERATE", "#BOOST:"}, mode(2)},
        {{"#ACCELERATE", "#BOOST(ON)"}, mode(2)},
        {{"#MEMORY:128MB"}, memory(128)},
        {{"#MEMORY:128"}, memory(128)},
        {{"#MEMORY:2GB"}, memory(2048)},
        {{"#MEMORY:0MB"}, memory(64)},
        {{"#MEMORY:LOTS"}, memory(64)},
        {{"#MEMORY:"}, memory(64)},
        {{"#MEMORY:0x100"}, memory(256)},
        {{"#MEMORY:010"}, memory(8)},
        {{"#MEMORY:-16MB"}, memory(16)},
        {{"#MERMORY_CLASS:32"}, memory(32)},
        {{"#MEMORY:2097152GB"}, memory(64)},  // product beyond 32 bits
        {{"#MEMORY:99999999999999999999"}, memory(64)},
        {{"#RXYZ(1,1,-1)"}, signs(1, 1, -1)},
        {{"#RDM[ +1, -1, 1 ]"}, signs(1, -1, 1)},
        {{"#RDMXYZ:{1,1,1}"}, signs(1, 1, 1)},
        {{"#RXYZ(1,,1,-1)"}, signs(1, 1, -1)},
        {{"#RXYZ:1,1,-1"}, signs(-1, -1, 1)},
        {{"#RXYZ(1,1)"}, signs(-1, -1, 1)},
        {{"#RXYZ(1,2,1)"}, signs(-1, -1, 1)},
        {{"#RXYZ(1,1,1,1)"}, signs(-1, -1, 1)},
        {{"#RXYZ)1,1,1("}, signs(-1, -1, 1)},
        {{"#"}, mode(2)},
        {{""}, mode(2)},
        {{"#UNIT:MM", "#POST F(m) { return m; }"}, mode(2)},
    };
    for (const Case& c : cases) {
        // The settings are global and directives change only what they name, so without this reset
        // one case would leak into the next.
        DRIVER::reset_kernel_settings(false, false);
        DRIVER::apply_kernel_directives(c.directives);
        const Settings s = current();
        const std::string what = ::testing::PrintToString(c.directives);
        EXPECT_EQ(s.mode, c.expected.mode) << what;
        EXPECT_EQ(s.memory, c.expected.memory) << what;
        EXPECT_EQ(s.accelerate, c.expected.accelerate) << what;
        // Acceleration is stored in two fields that must switch together.
        EXPECT_EQ(kernel_settings.accelerate_chain_build != 0, c.expected.accelerate) << what;
        EXPECT_EQ(s.x, c.expected.x) << what;
        EXPECT_EQ(s.y, c.expected.y) << what;
        EXPECT_EQ(s.z, c.expected.z) << what;
    }
}

TEST(DriverKernelDirectives, ResetAppliesNoOptimisationThenNoBooleans) {
    const struct {
        bool no_op, no_bo;
        std::int32_t mode;
    } cases[] = {{false, false, 2}, {true, false, 1}, {false, true, 0}, {true, true, 0}};
    // With both flags set the result is 0, not 1: the no-booleans choice overrides the
    // no-optimisation one.
    for (const auto& c : cases) {
        // Moves every checked field off its default first, so that the reset has something to
        // undo.
        DRIVER::apply_kernel_directives({"#MEMORY:8", "#ACCELERATE", "#RXYZ(1,1,1)", "#MODE:BASIC"});
        DRIVER::reset_kernel_settings(c.no_op, c.no_bo);
        EXPECT_EQ(kernel_settings.mesh_mode, c.mode);
        EXPECT_EQ(kernel_settings.memory_limit_mb, 64);
        EXPECT_EQ(kernel_settings.accelerate_operand_swap, 0);
        EXPECT_EQ(kernel_settings.accelerate_chain_build, 0);
        EXPECT_EQ(kernel_settings.rotation_sign_x, -1);
        EXPECT_EQ(kernel_settings.rotation_sign_y, -1);
        EXPECT_EQ(kernel_settings.rotation_sign_z, 1);
    }
}

TEST(DriverKernelDirectives, KeyAndValueSplitting) {
    // Only the first colon separates; the second one stays in the value. Spaces and hyphens are
    // dropped and letters are raised to upper case.
    const DRIVER::DirectiveParts a = DRIVER::split_directive("#mode : Optimal-csg:x");
    EXPECT_EQ(a.key, "MODE");
    EXPECT_EQ(a.value, "OPTIMALCSG:X");
    EXPECT_TRUE(a.separated);
    const DRIVER::DirectiveParts b = DRIVER::split_directive("#BOOST(ON)");
    EXPECT_EQ(b.key, "BOOST");
    // The brackets stay in the value, which is why "#BOOST(ON)" is not read as "ON" in the cases
    // above.
    EXPECT_EQ(b.value, "(ON)");
    const DRIVER::DirectiveParts c = DRIVER::split_directive("#Accelerate");
    EXPECT_EQ(c.key, "ACCELERATE");
    // This flag tells a bare key from a key with an empty value: "#ACCELERATE" switches on,
    // "#BOOST:" switches off.
    EXPECT_FALSE(c.separated);
}

}  // namespace
