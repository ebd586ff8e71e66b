// The CRC-32 of ZIP entries: the same values as zlib's crc32 for every
// length, alignment and starting value.
#include "opc/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Both casts keep the value: a CRC has 32 bits, and the longest input here is 1 MiB.
uint32_t ZlibCrc(uint32_t crc, const uint8_t* data, size_t length) {
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
}

TEST(Crc32, EqualsZlibForEveryLengthAndAlignment) {
  // The fixed seed gives the same bytes in each run, so a mismatch can be repeated.
  std::mt19937 random(20251222);
  std::vector<uint8_t> bytes(4096 + 64);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  // Sixteen offsets in a row cover every alignment within 16 bytes, wherever the vector starts.
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t length = 0; length <= 1100; ++length) {
      const uint8_t* data = bytes.data() + offset;
      ASSERT_EQ(opc::Crc32(0, data, length), ZlibCrc(0, data, length))
          << "offset " << offset << ", length " << length;
    }
  }
}

TEST(Crc32, ContinuesFromAnyCrc) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(1 << 20);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  for (uint32_t start : {0u, 1u, 0xFFFFFFFFu, 0x12345678u, 0xDEADBEEFu}) {
    EXPECT_EQ(opc::Crc32(start, bytes.data(), bytes.size()),
              ZlibCrc(start, bytes.data(), bytes.size()))
        << start;
  }
  // In pieces as the entries get them, the same as at once.
  uint32_t pieces = 0;
  // The 1,048,576 bytes make sixteen full pieces and a last one of 240. The odd piece length also
  // shifts the alignment from piece to piece.
  for (size_t at = 0; at < bytes.size(); at += 65521) {
    size_t length = std::min<size_t>(65521, bytes.size() - at);
    pieces = opc::Crc32(pieces, bytes.data() + at, length);
  }
  EXPECT_EQ(pieces, ZlibCrc(0, bytes.data(), bytes.size()));
}

TEST(Crc32, KnownValues) {
  // The array holds ten bytes with its terminator; the length of 9 leaves that out. 0xCBF43926 is
  // the standard check value for these digits.
  const uint8_t text[] = "123456789";
  EXPECT_EQ(opc::Crc32(0, text, 9), 0xCBF43926u);
  EXPECT_EQ(opc::Crc32(0, nullptr, 0), 0u);
  std::vector<uint8_t> zeros(1000, 0);
  EXPECT_EQ(opc::Crc32(0, zeros.data(), zeros.size()), ZlibCrc(0, zeros.data(), zeros.size()));
}

}  // namespace
