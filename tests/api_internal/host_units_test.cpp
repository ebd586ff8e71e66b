// SPDX-License-Identifier: MIT
// The conversions of host values at the boundary.
#include "api/host_units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(HostUnits, ColorsSwapRedAndBlueAndDropTheTopByte) {
  struct {
    uint32_t host;
    int32_t rgb;
    bool hasTopByte;
  } cases[] = {
      {0x00000000, 0x000000, false},
      {0x000000FF, 0xFF0000, false},  // red is the low byte on the host side
      {0x0000FF00, 0x00FF00, false},
      {0x00FF0000, 0x0000FF, false},
      {0x00123456, 0x563412, false},
      {0x010000FF, 0xFF0000, true},  // the top byte is not part of the colour
      {0xFFFFFFFF, 0xFFFFFF, true},
      {kHostColorNoneOrWhite, 0x020000, true},
      {kHostColorNoneOrBlack, 0x000000, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RgbFromHostColor(c.host), c.rgb) << std::hex << c.host;
    EXPECT_EQ(HostColorHasTopByte(c.host), c.hasTopByte) << std::hex << c.host;
  }
}

TEST(HostUnits, ArithmeticWrapsLikeTheHosts32Bits) {
  struct {
    int64_t exact;
    int32_t wrapped;
  } cases[] = {
      {0, 0},
      {-5, -5},
      {int64_t{kMax} + 1, kMin},
      {int64_t{kMin} - 1, kMax},
      {int64_t{kMax} + kMax, -2},
      {int64_t{kMin} - kMax, 1},
      {-int64_t{kMin}, kMin},         // the negation of the smallest value
      {int64_t{kMax} * 240, -240},    // a product past the range
      {int64_t{kMin} - kMax + 1, 2},  // a column span from the last column to the first
      {int64_t{0x100000000} + 7, 7},  // whole turns vanish
  };
  for (const auto& c : cases) EXPECT_EQ(Wrap32(c.exact), c.wrapped) << c.exact;
}

TEST(HostUnits, BorderWidthsAreEighthsOfAPointAndADoubleLineHalvesThem) {
  struct {
    int32_t style;
    int32_t twips;
    int32_t eighths;
  } cases[] = {
      {1, 20, 8},   // one point
      {1, 15, 6},   // 0.75 pt
      {1, 3, 1},    // 1.2 eighths truncate
      {1, 2, 0},    // less than an eighth
      {1, -3, -1},  // toward zero
      {1, 0, 0},
      {kHostBorderDouble, 40, 8},  // two lines of one point each
      {kHostBorderDouble, 15, 2},  // 7 twips a line
      {kHostBorderDouble, -15, -2},
      {kHostBorderDouble, 1, 0},
      {3, 40, 16},  // only the double style halves
      {5, 40, 16},
      {1, kMax, 858993458},
      {kHostBorderDouble, kMin, -429496729},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BorderEighthsFromTwips(c.style, c.twips), c.eighths)
        << "style " << c.style << ", " << c.twips << " twips";
  }
}

}  // namespace
