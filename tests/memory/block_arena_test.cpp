// SPDX-License-Identifier: MIT
// The arena of a part's nodes and the mapped blocks below it: aligned,
// zeroed and separate allocations across heap and mapped blocks, and under
// AddressSanitizer the unused rest of a block poisoned.
#include "memory/block_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "memory/mapped_block.h"
#include "memory/poison.h"

namespace memory {
namespace {

bool AllZero(const unsigned char* bytes, size_t size) {
  return std::all_of(bytes, bytes + size, [](unsigned char byte) { return byte == 0; });
}

TEST(BlockArena, AllocationsAreZeroedAlignedAndApartAcrossEveryKindOfBlock) {
  // Enough bytes to pass from heap blocks to mapped ones, with allocations
  // of odd sizes, one larger than a heap block and one larger than a
  // mapped block.
  const size_t sizes[] = {1, 7, 8, 9, 120, 4000, 2 * 1024 * 1024, 40 * 1024 * 1024, 56};
  struct Allocation {
    unsigned char* memory;
    size_t size;
  };
  std::vector<Allocation> allocations;
  {
    BlockArena arena;
    for (int round = 0; round < 3000; ++round) {
      for (size_t size : sizes) {
        if (size > 1024 * 1024 && round != 1 && round != 2000) continue;
        auto* memory = static_cast<unsigned char*>(arena.Allocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(memory) % BlockArena::kAlignment, 0u);
        ASSERT_TRUE(AllZero(memory, size)) << size;
        std::memset(memory, static_cast<int>(allocations.size() % 251 + 1), size);
        allocations.push_back({memory, size});
      }
    }
    for (size_t i = 0; i < allocations.size(); ++i) {
      const Allocation& allocation = allocations[i];
      auto fill = static_cast<unsigned char>(i % 251 + 1);
      ASSERT_TRUE(std::all_of(allocation.memory, allocation.memory + allocation.size,
                              [fill](unsigned char byte) { return byte == fill; }))
          << i;
    }
  }
}

// What comes after a rewind takes the same room again, zeroed, also
// across blocks that were added after the position, while what came
// before it stays as it was.
TEST(BlockArena, ARewindGivesTheRoomBackZeroedAndKeepsWhatCameBefore) {
  BlockArena arena;
  auto* kept = static_cast<unsigned char*>(arena.Allocate(100));
  std::memset(kept, 7, 100);
  const BlockArena::Position position = arena.Mark();
  std::vector<unsigned char*> first;
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char*> allocations;
    // Past the first blocks, so that later blocks are taken and kept.
    for (size_t size : {size_t{24}, size_t{40000}, size_t{200000}, size_t{24}}) {
      auto* memory = static_cast<unsigned char*>(arena.Allocate(size));
      ASSERT_TRUE(AllZero(memory, size)) << round << " " << size;
      std::memset(memory, 0xAB, size);
      allocations.push_back(memory);
    }
    if (round == 0) first = allocations;
    EXPECT_EQ(allocations, first) << round;
    arena.Rewind(position);
  }
  EXPECT_TRUE(std::all_of(kept, kept + 100, [](unsigned char byte) { return byte == 7; }));
}

TEST(BlockArena, TheRestOfABlockIsPoisonedUnderTheSanitizer) {
  if (!kPoisons) GTEST_SKIP() << "built without AddressSanitizer";
  BlockArena arena;
  auto* first = static_cast<char*>(arena.Allocate(24));
  const BlockArena::Position afterFirst = arena.Mark();
  EXPECT_FALSE(IsPoisoned(first));
  EXPECT_FALSE(IsPoisoned(first + 23));
  EXPECT_TRUE(IsPoisoned(first + 24));
  auto* second = static_cast<char*>(arena.Allocate(5));
  EXPECT_EQ(second, first + 24);
  EXPECT_FALSE(IsPoisoned(second));
  // What a rewind gives back is poisoned again.
  arena.Rewind(afterFirst);
  EXPECT_TRUE(IsPoisoned(second));
  EXPECT_FALSE(IsPoisoned(first + 23));
}

TEST(MapBlock, GivesZeroedWritableMemoryAlignedToAHugePage) {
  for (size_t size : {kHugePage, 3 * kHugePage}) {
    auto* block = static_cast<unsigned char*>(MapBlock(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u);
    EXPECT_TRUE(AllZero(block, size));
    block[0] = 1;
    block[size - 1] = 2;
    UnmapBlock(block, size);
  }
  EXPECT_EQ(WholeHugePages(1), kHugePage);
  EXPECT_EQ(WholeHugePages(kHugePage), kHugePage);
  EXPECT_EQ(WholeHugePages(kHugePage + 1), 2 * kHugePage);
}

}  // namespace
}  // namespace memory
