// The folding follows "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (Gopal, Ozturk et al., Intel, 2009), in its form
// for bit-reflected CRCs such as ZIP's: four 128-bit lanes are folded over
// 512 bits at a time, then into one lane, then to 64 bits, and the last
// step is a Barrett reduction to the 32-bit remainder. The folding
// constants are powers of x modulo the CRC polynomial, computed below from
// the polynomial itself.
#include "opc/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#define WMLWRITER_CRC32_FOLDING 1
#endif

namespace opc {
namespace {

#if defined(WMLWRITER_CRC32_FOLDING)

// ZIP's polynomial x^32 + x^26 + ... + 1, with its x^32 term.
constexpr uint64_t kPolynomial = 0x104C11DB7;

// x^n mod P, in the usual bit order (bit i is the coefficient of x^i).
constexpr uint64_t PowerOfXModP(int n) {
  uint64_t remainder = 1;
  for (int i = 0; i < n; ++i) {
    remainder <<= 1;
    if (remainder & (uint64_t{1} << 32)) remainder ^= kPolynomial;
  }
  return remainder;
}

// x^64 div P, the 33-bit quotient of the Barrett reduction.
constexpr uint64_t QuotientOfX64() {
  unsigned __int128 dividend = static_cast<unsigned __int128>(1) << 64;
  uint64_t quotient = 0;
  for (int bit = 64; bit >= 32; --bit) {
    if ((dividend >> bit) & 1) {
      dividend ^= static_cast<unsigned __int128>(kPolynomial) << (bit - 32);
      quotient |= uint64_t{1} << (bit - 32);
    }
  }
  return quotient;
}

// A 33-bit polynomial in the reflected bit order of the data.
constexpr uint64_t Reflected33(uint64_t value) {
  uint64_t reflected = 0;
  for (int i = 0; i < 33; ++i) {
    if (value & (uint64_t{1} << i)) reflected |= uint64_t{1} << (32 - i);
  }
  return reflected;
}

// Folding a lane over 4 x 128 bits, over 128 bits, and from 128 to 64
// bits; then the polynomial and the quotient for the reduction.
alignas(16) constexpr uint64_t kFourLanes[2] = {Reflected33(PowerOfXModP(4 * 128 + 32)),
                                                Reflected33(PowerOfXModP(4 * 128 - 32))};
alignas(16) constexpr uint64_t kOneLane[2] = {Reflected33(PowerOfXModP(128 + 32)),
                                              Reflected33(PowerOfXModP(128 - 32))};
alignas(16) constexpr uint64_t kTo64[2] = {Reflected33(PowerOfXModP(64)), 0};
alignas(16) constexpr uint64_t kBarrett[2] = {Reflected33(kPolynomial),
                                              Reflected33(QuotientOfX64())};

#define WMLWRITER_CLMUL __attribute__((target("pclmul,sse4.1")))

WMLWRITER_CLMUL inline __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `lane` carried over the distance of `by`, and `next` added.
WMLWRITER_CLMUL inline __m128i FoldLane(__m128i lane, __m128i by, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(lane, by, 0x00);
  __m128i high = _mm_clmulepi64_si128(lane, by, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The CRC register after `length` bytes, from the register `crc` (the
// inverted CRC, as zlib keeps it inside). REQUIRES: length >= 64 and a
// multiple of 16.
WMLWRITER_CLMUL uint32_t Fold(const uint8_t* data, size_t length, uint32_t crc) {
  __m128i lane1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i lane2 = Load(data + 16);
  __m128i lane3 = Load(data + 32);
  __m128i lane4 = Load(data + 48);
  data += 64;
  length -= 64;

  __m128i constants = _mm_load_si128(reinterpret_cast<const __m128i*>(kFourLanes));
  for (; length >= 64; data += 64, length -= 64) {
    lane1 = FoldLane(lane1, constants, Load(data));
    lane2 = FoldLane(lane2, constants, Load(data + 16));
    lane3 = FoldLane(lane3, constants, Load(data + 32));
    lane4 = FoldLane(lane4, constants, Load(data + 48));
  }

  constants = _mm_load_si128(reinterpret_cast<const __m128i*>(kOneLane));
  __m128i lane = FoldLane(lane1, constants, lane2);
  lane = FoldLane(lane, constants, lane3);
  lane = FoldLane(lane, constants, lane4);
  for (; length >= 16; data += 16, length -= 16) lane = FoldLane(lane, constants, Load(data));

  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i product = _mm_clmulepi64_si128(lane, constants, 0x10);
  lane = _mm_xor_si128(_mm_srli_si128(lane, 8), product);
  constants = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kTo64));
  product = _mm_srli_si128(lane, 4);
  lane = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(lane, low32), constants, 0x00), product);

  // Barrett reduction to 32 bits.
  constants = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  product = _mm_clmulepi64_si128(_mm_and_si128(lane, low32), constants, 0x10);
  product = _mm_clmulepi64_si128(_mm_and_si128(product, low32), constants, 0x00);
  lane = _mm_xor_si128(lane, product);
  return static_cast<uint32_t>(_mm_extract_epi32(lane, 1));
}

#undef WMLWRITER_CLMUL

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif  // WMLWRITER_CRC32_FOLDING

}  // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t length) {
#if defined(WMLWRITER_CRC32_FOLDING)
  if (length >= 64 && CanFold()) {
    size_t folded = length & ~size_t{15};
    crc = ~Fold(data, folded, ~crc);
    data += folded;
    length -= folded;
  }
#endif
  while (length > 0) {
    uInt piece = static_cast<uInt>(std::min<size_t>(length, UINT_MAX));
    crc = static_cast<uint32_t>(crc32(crc, data, piece));
    data += piece;
    length -= piece;
  }
  return crc;
}

}  // namespace opc
