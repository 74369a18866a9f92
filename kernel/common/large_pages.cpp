// The allocation functions of keth and kethp: every new and delete goes to
// malloc and free as before, and a block of several megabytes, like each new
// stretch of the heap, is advised to the system as a candidate for large pages
// before it is first touched. A boolean of big operands fills tens of megabytes
// of fresh memory, and the driver reads and writes the elements' meshes; with
// 4 KiB pages every page costs a fault on first touch (expensive on virtual
// machines) and a TLB entry while the tables are walked, and a kernel child
// starts with no memory of its own. Large pages cut both by a factor of 512.
//
// The sanitizer builds keep the sanitizer's own allocation functions, which
// check that new pairs with delete.
#include "kernel/common/large_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "kernel/common/sanitizer_build.h"

namespace {

// Size of a large page; the advice covers only whole large pages in a block.
constexpr std::uintptr_t large_page = std::uintptr_t{2} << 20;
// Size of a small page.
constexpr std::uintptr_t small_page = 4096;
// Blocks from this size on are advised (smaller ones hold no whole large page often enough).
constexpr std::size_t advised_block = 2 * large_page;

void advise(void* block, std::size_t size) {
    if (size < advised_block) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + large_page - 1) & ~(large_page - 1);
    const std::uintptr_t last = (start + size) & ~(large_page - 1);
    // Advice only: a system without large pages refuses it, and the block stays as it is.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// End of the heap up to which the advice has been given.
std::atomic<std::uintptr_t> advised_heap_end{0};

// The heap (the program break) grows in steps of `heap_step` at least; each
// step is advised as a whole once malloc has made it.
constexpr std::size_t heap_step = std::size_t{64} << 20;

void advise_heap_growth() {
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::uintptr_t known = advised_heap_end.load(std::memory_order_relaxed);
    if (end == known) return;
    if (!advised_heap_end.compare_exchange_strong(known, end, std::memory_order_relaxed)) return;
    // A trimmed heap (end below the known end) is advised again as it grows back.
    if (end > known && known != 0) advise(reinterpret_cast<void*>(known), end - known);
}

// Freed blocks stay with the process up to this much: memory given back is
// cleared again by the system when it is taken anew, a large page at a time.
constexpr std::size_t kept_free = std::size_t{256} << 20;
// Blocks up to this size come from the heap (the largest the library allows),
// so freed ones are reused rather than mapped afresh.
constexpr std::size_t heap_block_limit = std::size_t{32} << 20;

// The untouched rest of the heap's first, small-page part, held for good
// (atomic, so that the block is not optimised away as never read).
std::atomic<void*> small_page_remnant{nullptr};

// Sets the heap step on the first allocation through new, so that it comes
// before the start-up tables are built whatever order the static
// initialisers of the program run in (the tables then lie in the first,
// advised stretch of the heap instead of in thousands of small pages).
void set_heap_step() {
    mallopt(M_TOP_PAD, static_cast<int>(heap_step));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kept_free));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(heap_block_limit));
    // Every thread allocates from this one advised heap. A thread of its own
    // would get a fresh arena of small pages, mapped in steps and faulted
    // 4 KiB at a time: kethp's workers, which read each element's result
    // file (megabytes) as soon as its kernel ends, took tens of milliseconds
    // per file there against one or two here. The threads allocate little
    // else, so they hardly ever wait for one another.
    mallopt(M_ARENA_MAX, 1);
    // The heap's next stretch begins one small page before a large-page
    // boundary: malloc writes its first headers there before the stretch can
    // be advised, and the large pages after the boundary are still untouched
    // when the advice comes, so the start-up tables lie in large pages too.
    // The gap is address space only, never touched; malloc takes the moved
    // break as the start of new space.
    auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = ((end + small_page + large_page - 1) & ~(large_page - 1)) - small_page;
    if (start > end && sbrk(static_cast<std::intptr_t>(start - end)) == reinterpret_cast<void*>(-1)) {
        advised_heap_end.store(end, std::memory_order_relaxed);
        return;
    }
    advised_heap_end.store(start, std::memory_order_relaxed);
    // Make malloc take that stretch now, through small requests until its
    // current top is used up: a large request would write its headers
    // beyond the boundary. The top is first used up but for less than one
    // small request by a single block, which is kept: its headers touch only
    // the top's first and last small pages, and the tables made later lie in
    // the large pages instead of in its small ones (a small request at a time
    // would touch every page of it, each one a fault). The other probes are
    // freed for reuse.
    constexpr std::size_t probe_size = 2000;
    const std::size_t top = mallinfo2().keepcost;
    if (top > 2 * probe_size) small_page_remnant.store(std::malloc(top - probe_size), std::memory_order_relaxed);
    std::array<void*, 256> probes{};
    std::size_t count = 0;
    while (count < probes.size()) {
        probes[count] = std::malloc(probe_size);
        if (probes[count++] == nullptr || reinterpret_cast<std::uintptr_t>(sbrk(0)) != start) break;
    }
    advise_heap_growth();
    for (std::size_t i = 0; i < count; ++i) std::free(probes[i]);
}

}  // namespace

namespace DRIVER {

bool large_page_advice_active() {
#if defined(KETH_ADDRESS_SANITIZER)
    return false;
#else
    return true;
#endif
}

void* allocate_advised(std::size_t size) {
    [[maybe_unused]] static const bool heap_step_set = (set_heap_step(), true);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        advise(block, size);
        advise_heap_growth();
    }
    return block;
}

}  // namespace DRIVER

#if !defined(KETH_ADDRESS_SANITIZER)

// Replacements of the global allocation functions. Only the throwing
// single-object form is replaced for allocation: the library's array and
// nothrow forms call it. Every delete form frees, as the library's do.
void* operator new(std::size_t size) {
    for (;;) {
        if (void* block = DRIVER::allocate_advised(size)) return block;
        // The library's contract: call the new-handler, or report the failure
        // as std::bad_alloc (which the batch loop turns into its memory line).
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

#endif
