// SPDX-License-Identifier: MIT
#include "api/host_text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

namespace {

// Characters of XML 1.0 (code points, not units).
bool XmlCanCarry(uint32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes one UTF-8 character at `i`; false for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
bool DecodeUtf8(std::string_view text, size_t& i, uint32_t& c) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (length == 0 || i + length > text.size()) return false;
  static const uint32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  c = lead & kLeadMask[length];
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  i += length;
  return true;
}

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined keep
// their own code points, as Windows converts them.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t FromWindows1252(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
}

// Whether eight units hold no control character and no surrogate, which
// holds for nearly all of nearly every text.
bool AllPlain(const char16_t* units) {
#if defined(__SSE2__)
  // A unit is plain when, less 0x20, it is at most 0xD7DF: then taking
  // 0xD7DF off it, stopping at zero, leaves zero.
  __m128i block;
  std::memcpy(&block, units, sizeof block);
  __m128i shifted = _mm_sub_epi16(block, _mm_set1_epi16(0x20));
  __m128i beyond = _mm_subs_epu16(shifted, _mm_set1_epi16(static_cast<int16_t>(0xD7DF)));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xFFFF;
#else
  bool plain = true;
  for (size_t k = 0; k < 8; ++k) plain &= static_cast<char16_t>(units[k] - 0x20) < 0xD800 - 0x20;
  return plain;
#endif
}

// The length of the longest start of `text` that XML carries unchanged.
size_t CarriedPrefix(std::u16string_view text) {
  // Eight units at a time while they are all plain ...
  constexpr size_t kBlock = 8;
  size_t i = 0;
  while (i + kBlock <= text.size() && AllPlain(text.data() + i)) i += kBlock;
  // ... then one at a time.
  while (i < text.size()) {
    char16_t unit = text[i];
    if (unit >= 0x20 && unit < 0xD800) {
      ++i;
    } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      i += 2;
    } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit) && XmlCanCarry(unit)) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  uint32_t c = 0;
  for (size_t i = 0; i < text.size();) {
    if (!DecodeUtf8(text, i, c)) return false;
  }
  return true;
}

void RemoveUnitsXmlCannotCarry(std::u16string& text) {
  size_t carried = CarriedPrefix(text);
  if (carried == text.size()) return;
  size_t kept = carried;
  for (size_t i = carried; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      text[kept++] = unit;
      text[kept++] = text[++i];
    } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit) && XmlCanCarry(unit)) {
      text[kept++] = unit;
    }
  }
  text.resize(kept);
}

namespace {

// The UTF-8 form of `text`, made in the string it is returned in.
// REQUIRES: `text` holds no unpaired surrogate.
std::string Utf8Of(std::u16string_view text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    length += unit < 0x80 ? 1 : unit < 0x800 ? 2 : IsHighSurrogate(unit) ? 4 : 3;
    if (IsHighSurrogate(unit)) ++i;
  }
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (IsHighSurrogate(unit)) {
      AppendUtf8(out, 0x10000 + ((uint32_t{unit} - 0xD800) << 10) + (uint32_t{text[++i]} - 0xDC00));
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// The UTF-8 form of `text` without what XML cannot carry.
std::string XmlTextOf(std::u16string_view text) {
  if (CarriedPrefix(text) == text.size()) return Utf8Of(text);
  std::u16string kept(text);
  RemoveUnitsXmlCannotCarry(kept);
  return Utf8Of(kept);
}

}  // namespace

std::string XmlTextFromHost(std::u16string_view text) {
  // Most host texts are printable ASCII, where each unit is its own byte:
  // they are narrowed as they are read.
  std::string narrowed(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit < 0x20 || unit >= 0x80) return XmlTextOf(text);
    narrowed[i] = static_cast<char>(unit);
  }
  return narrowed;
}

std::string XmlTextFromHost(const char16_t* text) {
  if (text == nullptr) return std::string();
  return XmlTextFromHost(std::u16string_view(text));
}

std::string XmlTextFromHost(const char16_t* text, size_t capacity) {
  if (text == nullptr) return std::string();
  size_t length = 0;
  while (length < capacity && text[length] != u'\0') ++length;
  return XmlTextFromHost(std::u16string_view(text, length));
}

std::string Utf8TextFromHost(const char16_t* text) {
  if (text == nullptr) return std::string();
  std::u16string_view view(text);
  std::u16string paired;
  paired.reserve(view.size());
  for (size_t i = 0; i < view.size(); ++i) {
    char16_t unit = view[i];
    if (IsHighSurrogate(unit) && i + 1 < view.size() && IsLowSurrogate(view[i + 1])) {
      paired += unit;
      paired += view[++i];
    } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
      paired += unit;
    }
  }
  return Utf8Of(paired);
}

std::string XmlTextFromHostBytes(const char* text) {
  if (text == nullptr) return std::string();
  std::string_view bytes(text);
  std::string out;
  out.reserve(bytes.size());
  if (IsValidUtf8(bytes)) {
    uint32_t c = 0;
    for (size_t i = 0; i < bytes.size();) {
      DecodeUtf8(bytes, i, c);
      if (XmlCanCarry(c)) AppendUtf8(out, c);
    }
  } else {
    for (char byte : bytes) {
      uint32_t c = FromWindows1252(static_cast<uint8_t>(byte));
      if (XmlCanCarry(c)) AppendUtf8(out, c);
    }
  }
  return out;
}
