// Allocation with large-page advice for keth and kethp (see large_pages.cpp).
#pragma once

#include <cstddef>

namespace DRIVER {

// Whether new and delete are the advising ones (not in sanitizer builds).
bool large_page_advice_active();
// malloc(size) (one byte for 0); a block of at least 4 MiB gets its whole
// 2 MiB pages advised for large pages. Null when the memory is not there.
void* allocate_advised(std::size_t size);

}  // namespace DRIVER
