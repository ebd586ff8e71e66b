// SPDX-License-Identifier: MIT
// Host values on their way into the element model: colours, the host's
// 32-bit arithmetic and border widths. Every export converts through here,
// so that one rule has one home.
#ifndef WMLWRITER_API_HOST_UNITS_H_
#define WMLWRITER_API_HOST_UNITS_H_

#include <cstdint>

// Two host colour values with a meaning of their own where a record gives
// them one: "no colour" for a highlight or a shading, white and black for a
// rule line.
constexpr uint32_t kHostColorNoneOrWhite = 0xFF000002;
constexpr uint32_t kHostColorNoneOrBlack = 0x80000000;

// The host's border and line style of a double line.
constexpr int32_t kHostBorderDouble = 4;

// A host colour 0x??BBGGRR as the element model's 0x00RRGGBB: red and blue
// change places, the top byte is not part of the colour.
constexpr int32_t RgbFromHostColor(uint32_t hostColor) {
  return static_cast<int32_t>(((hostColor & 0xFFu) << 16) | (hostColor & 0xFF00u) |
                              ((hostColor >> 16) & 0xFFu));
}

// Whether a host colour has a top byte, by which fills, outlines and cell
// shadings say "no colour".
constexpr bool HostColorHasTopByte(uint32_t hostColor) { return (hostColor >> 24) != 0; }

// The host computes in 32 bits and lets sums, differences and products
// wrap; so do we, without the undefined behaviour of a signed overflow.
// Give the exact result in 64 bits: Wrap32(int64_t{a} + b).
constexpr int32_t Wrap32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// A border width in twips as eighths of a point (truncated toward zero);
// the two lines of a double border share the width, so each gets half.
constexpr int32_t BorderEighthsFromTwips(int32_t style, int32_t widthTwips) {
  const int32_t lineWidth = style == kHostBorderDouble ? widthTwips / 2 : widthTwips;
  return static_cast<int32_t>(lineWidth * 8.0 / 20.0);
}

// A length in twips as DrawingML's EMU, 635 to the twip, truncated toward
// zero; lengths beyond the 32-bit range saturate.
constexpr int32_t EmuFromTwips(int32_t twips) {
  const int64_t emu = int64_t{twips} * 635;
  return emu > INT32_MAX ? INT32_MAX : emu < INT32_MIN ? INT32_MIN : static_cast<int32_t>(emu);
}

#endif  // WMLWRITER_API_HOST_UNITS_H_
