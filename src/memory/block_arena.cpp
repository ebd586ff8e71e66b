#include "memory/block_arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "memory/mapped_block.h"
#include "memory/poison.h"

namespace memory {

static_assert(BlockArena::kAlignment >= 8, "poisoning works on 8-byte granules");

BlockArena::~BlockArena() {
  for (const Block& block : blocks_) {
    if (block.mapped) {
      UnmapBlock(block.memory, block.size);
    } else {
      Unpoison(block.memory, block.size);
      std::free(block.memory);
    }
  }
}

void BlockArena::NewBlock(size_t atLeast) {
  blocks_.reserve(blocks_.size() + 1);
  Block block{nullptr, 0, false};
  if (heapBytes_ >= kMappedFrom) block = MapLargeBlock(atLeast);
  if (block.memory == nullptr) {
    size_t size = blocks_.empty() ? kFirstBlock : std::min(kLargestHeapBlock, lastHeapBlock_ * 2);
    if (size < atLeast) size = atLeast;
    block = {std::malloc(size), size, false};
    if (block.memory == nullptr) throw std::bad_alloc();
    lastHeapBlock_ = size;
    heapBytes_ += size;
  }
  blocks_.push_back(block);
  next_ = static_cast<char*>(block.memory);
  end_ = next_ + block.size;
  zeroed_ = block.mapped;
  Poison(block.memory, block.size);
}

// A block of at least kMappedBlock bytes; none when the system gives no
// mapping, and the arena goes on with heap blocks.
BlockArena::Block BlockArena::MapLargeBlock(size_t atLeast) {
  size_t size = std::max(kMappedBlock, WholeHugePages(atLeast));
  void* memory = MapBlock(size);
  if (memory == nullptr) return {nullptr, 0, false};
  return {memory, size, true};
}

}  // namespace memory
