// SPDX-License-Identifier: MIT
// The heap of small objects: slots of every size class, reuse after
// release, blocks that go back and come again, and under AddressSanitizer
// the released slots poisoned.
#include "memory/free_list_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "memory/poison.h"

namespace memory {
namespace {

struct Allocation {
  unsigned char* memory;
  size_t size;
};

// Fills each allocation with a byte of its own, so that overlapping slots
// show as changed bytes.
void Fill(const Allocation& allocation, size_t number) {
  std::memset(allocation.memory, static_cast<int>(number & 0xFF), allocation.size);
}

bool Intact(const Allocation& allocation, size_t number) {
  for (size_t i = 0; i < allocation.size; ++i) {
    if (allocation.memory[i] != static_cast<unsigned char>(number & 0xFF)) return false;
  }
  return true;
}

TEST(FreeListHeap, SlotsOfEverySizeAreAlignedAndApart) {
  FreeListHeap heap;
  // Sizes around each granule, the largest slot and beyond it, in amounts
  // that need several blocks.
  const size_t sizes[] = {
      1, 8, 15, 16, 17, 100, 1000, 4095, FreeListHeap::kLargest, FreeListHeap::kLargest + 1, 10000};
  std::vector<Allocation> allocations;
  for (int round = 0; round < 400; ++round) {
    for (size_t size : sizes) {
      auto* memory = static_cast<unsigned char*>(heap.Allocate(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(memory) % FreeListHeap::kGranule, 0u) << size;
      allocations.push_back({memory, size});
      Fill(allocations.back(), allocations.size());
    }
  }
  for (size_t i = 0; i < allocations.size(); ++i) {
    ASSERT_TRUE(Intact(allocations[i], i + 1)) << allocations[i].size;
  }
  for (const Allocation& allocation : allocations) heap.Release(allocation.memory, allocation.size);
}

TEST(FreeListHeap, ReleasedSlotsAreTakenAgainAndOthersKeepTheirBytes) {
  FreeListHeap heap;
  std::vector<Allocation> allocations;
  for (size_t i = 0; i < 20000; ++i) {
    size_t size = 24 + (i % 7) * 40;
    allocations.push_back({static_cast<unsigned char*>(heap.Allocate(size)), size});
    Fill(allocations.back(), i);
  }
  // Every other slot goes, and the same sizes take them again.
  std::vector<unsigned char*> released;
  for (size_t i = 0; i < allocations.size(); i += 2) {
    heap.Release(allocations[i].memory, allocations[i].size);
    released.push_back(allocations[i].memory);
  }
  for (size_t i = 0; i < allocations.size(); i += 2) {
    allocations[i].memory = static_cast<unsigned char*>(heap.Allocate(allocations[i].size));
    Fill(allocations[i], i);
  }
  std::vector<unsigned char*> taken;
  for (size_t i = 0; i < allocations.size(); i += 2) taken.push_back(allocations[i].memory);
  std::sort(released.begin(), released.end());
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, released);
  for (size_t i = 0; i < allocations.size(); ++i) ASSERT_TRUE(Intact(allocations[i], i)) << i;
  for (const Allocation& allocation : allocations) heap.Release(allocation.memory, allocation.size);
}

TEST(FreeListHeap, StartsAfreshWhenTheLastSlotIsReleased) {
  FreeListHeap heap;
  for (int round = 0; round < 3; ++round) {
    std::vector<void*> slots;
    for (int i = 0; i < 100000; ++i) slots.push_back(heap.Allocate(48));
    for (void* slot : slots) heap.Release(slot, 48);
    // A lone slot made and released again and again stays in the block kept.
    void* first = heap.Allocate(48);
    heap.Release(first, 48);
    void* again = heap.Allocate(48);
    EXPECT_EQ(again, first);
    heap.Release(again, 48);
  }
}

TEST(FreeListHeap, ReleasedSlotsAndTheRestOfABlockArePoisonedUnderTheSanitizer) {
  if (!kPoisons) GTEST_SKIP() << "built without AddressSanitizer";
  FreeListHeap heap;
  auto* kept = static_cast<char*>(heap.Allocate(40));
  auto* released = static_cast<char*>(heap.Allocate(40));
  EXPECT_FALSE(IsPoisoned(kept));
  EXPECT_FALSE(IsPoisoned(kept + 39));
  EXPECT_TRUE(IsPoisoned(released + 48)) << "bytes not yet handed out";
  heap.Release(released, 40);
  EXPECT_TRUE(IsPoisoned(released));
  EXPECT_TRUE(IsPoisoned(released + 39));
  EXPECT_FALSE(IsPoisoned(kept));
  void* again = heap.Allocate(40);
  EXPECT_EQ(again, released);
  EXPECT_FALSE(IsPoisoned(released));
  heap.Release(again, 40);
  heap.Release(kept, 40);
}

TEST(FreeListHeapDeathTest, AReadOfAReleasedSlotIsReportedUnderTheSanitizer) {
  if (!kPoisons) GTEST_SKIP() << "built without AddressSanitizer";
  FreeListHeap heap;
  auto* keep = static_cast<int*>(heap.Allocate(sizeof(int)));
  auto* slot = static_cast<volatile int*>(heap.Allocate(sizeof(int)));
  *slot = 7;
  heap.Release(const_cast<int*>(slot), sizeof(int));
  EXPECT_DEATH(static_cast<void>(*slot), "use-after-poison");
  heap.Release(keep, sizeof(int));
}

}  // namespace
}  // namespace memory
