// SPDX-License-Identifier: MIT
// The one mixer of the library's hash tables (the pools of property groups,
// the list definitions, the part's shared values, attribute lists and
// names), and the hashes of numbers, addresses and texts made with it.
#ifndef WMLWRITER_ELEMENTS_HASHING_H_
#define WMLWRITER_ELEMENTS_HASHING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Spreads every bit of `bits` over the high bits of the result, and the
// high bits over the low ones: a table may take its slot from either end.
constexpr uint64_t MixBits(uint64_t bits) {
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return bits;
}

// The hash of `length` bytes of `text`, read a word at a time.
inline uint64_t HashBytes(const char* text, size_t length) {
  uint64_t hash = MixBits(length + 0x9E3779B97F4A7C15ULL);
  for (; length >= 8; text += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    hash = MixBits(hash ^ word);
  }
  uint64_t tail = 0;
  for (size_t i = 0; i < length; ++i) tail |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
  return MixBits(hash ^ tail);
}

// Folds 64 bits into `seed`; the constant keeps zeros from leaving a zero
// seed as it was.
inline void HashBitsInto(size_t& seed, uint64_t bits) {
  seed = MixBits((seed ^ bits) + 0x9E3779B97F4A7C15ULL);
}

// Folds a number, an address or a text into `seed`, in order: equal
// sequences give equal seeds.
template <typename T>
void HashInto(size_t& seed, const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    const std::string_view text(value);
    HashBitsInto(seed, HashBytes(text.data(), text.size()));
  } else if constexpr (std::is_pointer_v<T>) {
    HashBitsInto(seed, reinterpret_cast<uintptr_t>(value));
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "numbers, addresses and texts");
    HashBitsInto(seed, static_cast<uint64_t>(value));
  }
}

#endif  // WMLWRITER_ELEMENTS_HASHING_H_
