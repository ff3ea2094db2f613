// Whether the test program is built with AddressSanitizer: it replaces the C
// library's allocator with its own, so the heap's layout and settings are not
// the C library's, and its checks make stack frames several times larger.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZELT2_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELT2_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZELT2_ADDRESS_SANITIZER
#define ZELT2_ADDRESS_SANITIZER 0
#endif

inline constexpr bool kAddressSanitizerBuild = ZELT2_ADDRESS_SANITIZER;
