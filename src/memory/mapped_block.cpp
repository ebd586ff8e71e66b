// SPDX-License-Identifier: MIT
#include "memory/mapped_block.h"

#include <sys/mman.h>

#include <cstdint>

#include "memory/poison.h"

namespace memory {

void* MapBlock(size_t size) noexcept {
  // Mapped a huge page larger than asked, then cut to a block aligned to a
  // huge page, which the system needs to back it by huge pages.
  size_t reserved = size + kHugePage;
  void* mapping =
      mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
  uintptr_t block = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (block > start) munmap(mapping, block - start);
  uintptr_t end = start + reserved;
  if (end > block + size) munmap(reinterpret_cast<void*>(block + size), end - (block + size));
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(block), size, MADV_HUGEPAGE);  // a hint; may be refused
#endif
  RegisterLeakRoots(reinterpret_cast<void*>(block), size);
  return reinterpret_cast<void*>(block);
}

void UnmapBlock(void* block, size_t size) noexcept {
  UnregisterLeakRoots(block, size);
  Unpoison(block, size);
  munmap(block, size);
}

}  // namespace memory
