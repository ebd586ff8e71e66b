// SPDX-License-Identifier: MIT
// What the allocators of this folder tell AddressSanitizer, so that the
// sanitizer build runs the same allocators as the release build and still
// sees every access to memory that is not handed out: bytes that no object
// holds are poisoned, and the mapped blocks are scanned for pointers by the
// leak checker as the ordinary heap is. Without the sanitizer all of it
// compiles to nothing.
#ifndef WMLWRITER_MEMORY_POISON_H_
#define WMLWRITER_MEMORY_POISON_H_

#include <cstddef>

// g++ says that AddressSanitizer is on with __SANITIZE_ADDRESS__, clang
// with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define WMLWRITER_MEMORY_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WMLWRITER_MEMORY_POISONS 1
#endif
#endif

#if defined(WMLWRITER_MEMORY_POISONS)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace memory {

#if defined(WMLWRITER_MEMORY_POISONS)

// Whether the allocators poison what they do not hand out.
constexpr bool kPoisons = true;

// Memory that no object holds: any access to it is reported.
inline void Poison(const void* memory, size_t size) noexcept {
  ASAN_POISON_MEMORY_REGION(memory, size);
}

// Memory handed out to an object.
inline void Unpoison(const void* memory, size_t size) noexcept {
  ASAN_UNPOISON_MEMORY_REGION(memory, size);
}

// Whether an access to `memory` would be reported.
inline bool IsPoisoned(const void* memory) noexcept {
  return __asan_address_is_poisoned(memory) != 0;
}

// Objects in a mapped block may hold the only pointer to heap memory: the
// leak checker must scan the block as it scans the heap.
inline void RegisterLeakRoots(const void* block, size_t size) noexcept {
  __lsan_register_root_region(block, size);
}

inline void UnregisterLeakRoots(const void* block, size_t size) noexcept {
  __lsan_unregister_root_region(block, size);
}

#else

constexpr bool kPoisons = false;
inline void Poison(const void*, size_t) noexcept {}
inline void Unpoison(const void*, size_t) noexcept {}
inline bool IsPoisoned(const void*) noexcept { return false; }
inline void RegisterLeakRoots(const void*, size_t) noexcept {}
inline void UnregisterLeakRoots(const void*, size_t) noexcept {}

#endif

}  // namespace memory

#endif  // WMLWRITER_MEMORY_POISON_H_
