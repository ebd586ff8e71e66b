// SPDX-License-Identifier: MIT
#include "memory/block_arena.h"

#include <algorithm>
#include <cstddef>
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
  if (inUse_ < blocks_.size() && blocks_[inUse_].size >= atLeast) {
    // A spare that a rewind left: its bytes are no longer zero.
    const Block& spare = blocks_[inUse_++];
    next_ = static_cast<char*>(spare.memory);
    end_ = next_ + spare.size;
    zeroed_ = false;
    return;
  }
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
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(inUse_++), block);
  next_ = static_cast<char*>(block.memory);
  end_ = next_ + block.size;
  zeroed_ = block.mapped;
  Poison(block.memory, block.size);
}

void BlockArena::Rewind(Position position) {
  if (position.blocksInUse == inUse_ && position.next == next_) return;
  for (size_t i = position.blocksInUse; i < inUse_; ++i) Poison(blocks_[i].memory, blocks_[i].size);
  inUse_ = position.blocksInUse;
  if (inUse_ == 0) {
    next_ = end_ = nullptr;
    return;
  }
  const Block& current = blocks_[inUse_ - 1];
  next_ = position.next;
  end_ = static_cast<char*>(current.memory) + current.size;
  Poison(next_, static_cast<size_t>(end_ - next_));
  // What was handed out after the position is no longer zero.
  zeroed_ = false;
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
