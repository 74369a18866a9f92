// The programs' allocation functions advise big blocks for large pages and
// still behave as plain malloc and free.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/common/large_pages.h"

namespace {

// The VmFlags line of the mapping of /proc/self/smaps that holds `address`.
std::string flags_of_mapping(std::uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find("VmFlags:") == 0) {
            if (inside) return line;
            continue;
        }
        if (head >> std::hex >> lo >> dash >> hi && dash == '-') inside = address >= lo && address < hi;
    }
    return {};
}

constexpr std::uintptr_t two_mib = std::uintptr_t{2} << 20;

TEST(LargePages, BigBlocksAreAdvisedAndStayOrdinaryMemory) {
    if (!DRIVER::large_page_advice_active()) GTEST_SKIP() << "sanitizer build: the library's new and delete";
    // Through operator new, as every container of the kernel allocates.
    const auto big = std::make_unique<char[]>(std::size_t{16} << 20);
    const auto start = reinterpret_cast<std::uintptr_t>(big.get());
    const std::uintptr_t inner = (start + two_mib - 1) & ~(two_mib - 1);
    const std::string flags = flags_of_mapping(inner);
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;

    // The memory is ordinary: written and read back over its whole length.
    std::memset(big.get(), 0x5a, std::size_t{16} << 20);
    EXPECT_EQ(big[0], 0x5a);
    EXPECT_EQ(big[(std::size_t{16} << 20) - 1], 0x5a);
}

TEST(LargePages, TheHeapIsAdvisedAsItGrows) {
    if (!DRIVER::large_page_advice_active()) GTEST_SKIP() << "sanitizer build: the library's new and delete";
    // Small blocks come from the heap; 96 MiB of them make it grow by more
    // than one step, and the grown part is advised as a whole.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 3072; ++i) blocks.push_back(std::make_unique<char[]>(32 * 1024));
    int advised = 0;
    for (const auto& block : blocks) {
        const auto at = reinterpret_cast<std::uintptr_t>(block.get());
        if (flags_of_mapping(at).find(" hg") != std::string::npos) ++advised;
        if (advised > 0) break;
    }
    EXPECT_GT(advised, 0);
    for (const auto& block : blocks) block[0] = 1;

    void* empty = DRIVER::allocate_advised(0);
    EXPECT_NE(empty, nullptr);
    std::free(empty);
}

TEST(LargePages, TheFirstStretchOfTheHeapIsAdvisedToo) {
    if (!DRIVER::large_page_advice_active()) GTEST_SKIP() << "sanitizer build: the library's new and delete";
    // The start-up tables are thousands of small blocks made before anything
    // else runs: they come from the heap's first stretch, which must be
    // advised like every later one (else each of its pages costs a fault).
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 4096; ++i) blocks.push_back(std::make_unique<char[]>(200));
    int advised = 0;
    for (std::size_t i = 0; i < blocks.size(); i += 64) {
        if (flags_of_mapping(reinterpret_cast<std::uintptr_t>(blocks[i].get())).find(" hg") != std::string::npos)
            ++advised;
    }
    EXPECT_GE(advised, 48) << "of 64 sampled blocks";
}

}  // namespace
