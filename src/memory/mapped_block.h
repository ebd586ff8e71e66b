// SPDX-License-Identifier: MIT
// Large blocks mapped straight from the system, the one place that maps and
// unmaps memory for the allocators of this folder.
//
// A block comes zeroed, aligned to a huge page and, where the system offers
// them, in huge pages: a long document then costs a few hundred page faults
// instead of a few hundred thousand.
#ifndef WMLWRITER_MEMORY_MAPPED_BLOCK_H_
#define WMLWRITER_MEMORY_MAPPED_BLOCK_H_

#include <cstddef>

namespace memory {

constexpr size_t kHugePage = 2 * 1024 * 1024;

// `size` rounded up to whole huge pages.
constexpr size_t WholeHugePages(size_t size) {
  return (size + kHugePage - 1) / kHugePage * kHugePage;
}

// A block of `size` bytes, aligned to a huge page; null when the system
// gives no mapping.
// REQUIRES: size is a multiple of kHugePage.
void* MapBlock(size_t size) noexcept;

// Gives back a block of MapBlock; `size` is the one it was mapped with.
void UnmapBlock(void* block, size_t size) noexcept;

}  // namespace memory

#endif  // WMLWRITER_MEMORY_MAPPED_BLOCK_H_
