// KETH_ADDRESS_SANITIZER is defined in address-sanitizer builds (GCC names
// them by a macro, clang by a feature).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KETH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KETH_ADDRESS_SANITIZER 1
#endif
#endif
