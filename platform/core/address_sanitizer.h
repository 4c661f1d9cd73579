#pragma once

// Marking memory the engine keeps for reuse as off limits, so the address sanitizer still
// catches a use after free or past the end in blocks that never go back to the system. Without
// the sanitizer both calls cost nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef PLATFORM_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

/// Makes `bytes` from `p` off limits to the program (under the address sanitizer).
inline void PoisonMemory([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef PLATFORM_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

/// Makes `bytes` from `p` usable again (under the address sanitizer).
inline void UnpoisonMemory([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef PLATFORM_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

}  // namespace platform
