// SPDX-License-Identifier: MIT
// An arena for objects that all go at once (the nodes of one part): each
// allocation takes the next bytes of the current block, nothing is freed on
// its own, and destroying the arena gives back every block. A part written
// while it is built goes back to a position instead: everything allocated
// after it is gone at once, and its blocks are used again.
//
// The first blocks come from the heap, doubling in size; a large arena (the
// main document of a long text) goes on in large mapped blocks
// (mapped_block.h), which come zeroed. Under AddressSanitizer the unused
// rest of each block is poisoned.
#ifndef WMLWRITER_MEMORY_BLOCK_ARENA_H_
#define WMLWRITER_MEMORY_BLOCK_ARENA_H_

#include <cstddef>
#include <cstring>
#include <vector>

#include "memory/poison.h"

namespace memory {

class BlockArena {
 public:
  // What every allocation is aligned to: enough for structures of pointers
  // and integers.
  static constexpr size_t kAlignment = alignof(void*);

  BlockArena() = default;
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;
  ~BlockArena();

  // Where the next allocation goes.
  struct Position {
    size_t blocksInUse;
    char* next;
  };

  // `bytes` zeroed bytes aligned to kAlignment; throws std::bad_alloc when
  // the system gives no memory.
  void* Allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (static_cast<size_t>(end_ - next_) < bytes) NewBlock(bytes);
    void* memory = next_;
    next_ += bytes;
    HandOut(memory, bytes);
    return memory;
  }

  Position Mark() const { return {inUse_, next_}; }
  // Gives back everything allocated since `position`, keeping the blocks
  // for what comes next.
  // REQUIRES: `position` is a Mark() of this arena, and no later Rewind
  // went before it.
  void Rewind(Position position);

 private:
  static constexpr size_t kFirstBlock = 16 * 1024;
  static constexpr size_t kLargestHeapBlock = 1024 * 1024;
  static constexpr size_t kMappedFrom = 4 * 1024 * 1024;  // bytes in heap blocks
  static constexpr size_t kMappedBlock = 32 * 1024 * 1024;

  struct Block {
    void* memory;
    size_t size;
    bool mapped;  // from MapBlock, else from malloc
  };

  void NewBlock(size_t atLeast);
  static Block MapLargeBlock(size_t atLeast);
  // Unpoisons and, unless the block is still as the system gave it, zeroes.
  void HandOut(void* memory, size_t bytes) const {
    Unpoison(memory, bytes);
    if (!zeroed_) std::memset(memory, 0, bytes);
  }

  // The first inUse_ blocks hold allocations, the last of them is the
  // current one; the rest are spares that a rewind left.
  std::vector<Block> blocks_;
  size_t inUse_ = 0;
  size_t lastHeapBlock_ = 0;
  size_t heapBytes_ = 0;
  char* next_ = nullptr;
  char* end_ = nullptr;
  bool zeroed_ = false;  // the current block is still as the system gave it
};

}  // namespace memory

#endif  // WMLWRITER_MEMORY_BLOCK_ARENA_H_
