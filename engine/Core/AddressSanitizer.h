#pragma once
// BRICKWISE_ASAN is 1 in builds with AddressSanitizer (the Debug builds), and then its interface
// (poisoning, stack traces) is included; the pools and their tests ask it in one way.
#if defined(__SANITIZE_ADDRESS__)
#define BRICKWISE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICKWISE_ASAN 1
#endif
#endif
#ifndef BRICKWISE_ASAN
#define BRICKWISE_ASAN 0
#endif

#if BRICKWISE_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
