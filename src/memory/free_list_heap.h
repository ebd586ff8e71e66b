// SPDX-License-Identifier: MIT
// A heap for many small objects of few sizes (the elements of a document):
// equal sizes share free lists over blocks mapped from the system.
// Allocating is taking a free slot or the next bytes of the current block,
// and a document of a million elements costs a few hundred page faults, not
// a few hundred thousand. When the last object is released the blocks go
// back to the system, all but the current one.
//
// Not thread-safe: the library is used from one thread at a time. Under
// AddressSanitizer the same heap runs with its free slots and the unused
// rest of its blocks poisoned.
#ifndef WMLWRITER_MEMORY_FREE_LIST_HEAP_H_
#define WMLWRITER_MEMORY_FREE_LIST_HEAP_H_

#include <cstddef>
#include <vector>

namespace memory {

class FreeListHeap {
 public:
  // Sizes are rounded up to this, and so aligned.
  static constexpr size_t kGranule = 16;
  // Larger objects come from ::operator new.
  static constexpr size_t kLargest = 4096;

  FreeListHeap() = default;
  FreeListHeap(const FreeListHeap&) = delete;
  FreeListHeap& operator=(const FreeListHeap&) = delete;
  // Gives back every block; any object still allocated is lost with it.
  ~FreeListHeap();

  // `size` bytes, aligned to kGranule; throws std::bad_alloc when the
  // system gives no memory.
  void* Allocate(size_t size);
  // REQUIRES: `memory` came from Allocate(size) of this heap.
  void Release(void* memory, size_t size) noexcept;

 private:
  static constexpr size_t kBlock = 2 * 1024 * 1024;  // one huge page

  struct FreeSlot {
    FreeSlot* next;
  };

  static size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule; }
  void NewBlock();
  void ReleaseBlocks() noexcept;
  void StartBlock(void* block) noexcept;

  FreeSlot* free_[kLargest / kGranule + 1] = {};
  std::vector<void*> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t live_ = 0;
};

}  // namespace memory

#endif  // WMLWRITER_MEMORY_FREE_LIST_HEAP_H_
