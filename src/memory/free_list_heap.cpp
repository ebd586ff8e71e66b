// SPDX-License-Identifier: MIT
#include "memory/free_list_heap.h"

#include <new>

#include "memory/mapped_block.h"
#include "memory/poison.h"

namespace memory {

static_assert(FreeListHeap::kGranule >= sizeof(void*), "a free slot holds the next one");

FreeListHeap::~FreeListHeap() {
  for (void* block : blocks_) UnmapBlock(block, kBlock);
}

void* FreeListHeap::Allocate(size_t size) {
  if (size > kLargest) return ::operator new(size);
  size_t index = ClassOf(size);
  size_t bytes = index * kGranule;
  FreeSlot* slot = free_[index];
  void* memory;
  if (slot != nullptr) {
    Unpoison(slot, bytes);
    free_[index] = slot->next;
    memory = slot;
  } else {
    if (static_cast<size_t>(end_ - next_) < bytes) NewBlock();
    memory = next_;
    next_ += bytes;
    Unpoison(memory, bytes);
  }
  ++live_;
  return memory;
}

void FreeListHeap::Release(void* memory, size_t size) noexcept {
  if (size > kLargest) {
    ::operator delete(memory);
    return;
  }
  size_t index = ClassOf(size);
  auto* slot = static_cast<FreeSlot*>(memory);
  slot->next = free_[index];
  free_[index] = slot;
  Poison(slot, index * kGranule);
  if (--live_ == 0) ReleaseBlocks();
}

void FreeListHeap::NewBlock() {
  void* block = MapBlock(kBlock);
  if (block == nullptr) throw std::bad_alloc();
  try {
    blocks_.push_back(block);
  } catch (...) {
    UnmapBlock(block, kBlock);
    throw;
  }
  StartBlock(block);
}

// Every block but the current one goes back; the current one starts
// afresh, so that a lone object made and released again and again does not
// map and unmap a block each time.
void FreeListHeap::ReleaseBlocks() noexcept {
  if (blocks_.empty()) return;
  void* current = blocks_.back();
  for (void* block : blocks_) {
    if (block != current) UnmapBlock(block, kBlock);
  }
  blocks_.clear();
  blocks_.push_back(current);  // fits: the vector had at least this one
  for (FreeSlot*& list : free_) list = nullptr;
  StartBlock(current);
}

void FreeListHeap::StartBlock(void* block) noexcept {
  next_ = static_cast<char*>(block);
  end_ = next_ + kBlock;
  Poison(block, kBlock);
}

}  // namespace memory
