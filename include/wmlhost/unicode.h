// SPDX-License-Identifier: MIT
// UTF-16 and UTF-8 as the host runtime reads and writes them, and the
// characters that a text may hold. Header only: the runtime's Utf8Str, the
// library (which converts every host text on its way into the XML) and
// the hosts (a call-script replay, the example) all build from this one
// conversion.
//
// A conversion from UTF-16 takes a filter: a function object that takes a
// character (a code point, or an unpaired surrogate as its own value 0xD800
// to 0xDFFF) and gives the character to write, a replacement, or kLeftOut.
#ifndef WMLHOST_UNICODE_H_
#define WMLHOST_UNICODE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wmlhost {
namespace unicode {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// What a filter gives for a character that is not written.
constexpr char32_t kLeftOut = 0xFFFFFFFF;

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The characters of XML 1.0.
constexpr bool IsXmlCharacter(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}
// The non-characters: U+FDD0 to U+FDEF and the last two code points of
// every plane (U+FFFE, U+FFFF, U+1FFFE, ... U+10FFFF).
constexpr bool IsNonCharacter(char32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c <= 0x10FFFF && (c & 0xFFFE) == 0xFFFE);
}
constexpr bool IsC1Control(char32_t c) { return c >= 0x80 && c <= 0x9F; }

// Filters, as function objects, so that each conversion is made for its
// filter.
// Every character, an unpaired surrogate replaced by U+FFFD.
struct ReplacingUnpaired {
  constexpr char32_t operator()(char32_t c) const {
    return IsSurrogate(c) ? kReplacementCharacter : c;
  }
};
// What the readers of a document keep of a text: the characters of XML
// without the C0 and C1 controls (tab, line feed and carriage return stay)
// and without the non-characters. Readers drop a line that holds a C1
// control, and a non-character has no business in an interchanged text.
struct KeptInDocumentText {
  constexpr char32_t operator()(char32_t c) const {
    return IsXmlCharacter(c) && !IsC1Control(c) && !IsNonCharacter(c) ? c : kLeftOut;
  }
};
// Every character but the non-characters (and unpaired surrogates, which
// have no UTF-8 form): for texts that are encoded further on the way into
// the XML, so that a control character is still there to be encoded.
struct KeptBeforeEncoding {
  constexpr char32_t operator()(char32_t c) const {
    return IsSurrogate(c) || IsNonCharacter(c) ? kLeftOut : c;
  }
};

// ----- UTF-16 -----

// The character at `text[i]`, and `i` moved past it: a surrogate pair as
// its code point, an unpaired surrogate as its own value.
// REQUIRES: i < text.size().
constexpr char32_t NextUtf16(std::u16string_view text, size_t& i) {
  const char32_t unit = text[i++];
  if (IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(text[i])) {
    return 0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i++]} - 0xDC00);
  }
  return unit;
}

// Appends the UTF-16 form of the code point `c` (at most U+10FFFF).
inline void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// ----- UTF-8 -----

constexpr size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 form of the code point `c` (at most U+10FFFF) at `out`;
// the end of what it wrote.
inline char* PutUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

inline void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(c, bytes) - bytes);
}

// Reads the UTF-8 character at `text[i]` into `c` and moves `i` past it;
// false (and `i` unmoved) for a malformed sequence: a stray or missing
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF.
// REQUIRES: i < text.size().
constexpr bool NextUtf8(std::string_view text, size_t& i, char32_t& c) {
  const auto lead = static_cast<uint8_t>(text[i]);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (length == 0 || i + length > text.size()) return false;
  constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t value = lead & kLeadMask[length];
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < kSmallest[length] || value > 0x10FFFF || IsSurrogate(value)) return false;
  c = value;
  i += length;
  return true;
}

constexpr bool IsValidUtf8(std::string_view text) {
  char32_t c = 0;
  for (size_t i = 0; i < text.size();) {
    if (!NextUtf8(text, i, c)) return false;
  }
  return true;
}

// ----- Conversions -----

// The number of bytes of the UTF-8 form of what `filter` keeps of `text`.
template <typename Filter>
size_t Utf8LengthOf(std::u16string_view text, Filter filter) {
  size_t length = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = filter(NextUtf16(text, i));
    if (c != kLeftOut) length += Utf8Length(c);
  }
  return length;
}

// Writes the UTF-8 form of what `filter` keeps of `text` at `out`, which
// has room for Utf8LengthOf(text, filter) bytes; the end of what it wrote.
template <typename Filter>
char* PutUtf8Of(std::u16string_view text, Filter filter, char* out) {
  for (size_t i = 0; i < text.size();) {
    const char32_t c = filter(NextUtf16(text, i));
    if (c != kLeftOut) out = PutUtf8(c, out);
  }
  return out;
}

// The UTF-8 form of what `filter` keeps of `text`, measured first so that
// the string is made at its size. Kept out of line, so that the narrowing
// below stays a small function.
template <typename Filter>
[[gnu::noinline]] std::string FilteredUtf8Of(std::u16string_view text, Filter filter) {
  std::string out(Utf8LengthOf(text, filter), '\0');
  PutUtf8Of(text, filter, out.data());
  return out;
}

// The UTF-8 form of what `filter` keeps of `text`. `filter` keeps every
// printable ASCII character (U+0020 to U+007F) as it is, which is all that
// most texts hold: those are narrowed as they are read.
template <typename Filter>
[[gnu::always_inline]] inline std::string Utf8Of(std::u16string_view text, Filter filter) {
  std::string narrowed(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x20 || unit >= 0x80) return FilteredUtf8Of(text, filter);
    narrowed[i] = static_cast<char>(unit);
  }
  return narrowed;
}

// The UTF-16 form of a UTF-8 text; each byte of a malformed sequence reads
// as U+FFFD.
inline std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    if (!NextUtf8(utf8, i, c)) {
      c = kReplacementCharacter;
      ++i;
    }
    AppendUtf16(out, c);
  }
  return out;
}

}  // namespace unicode
}  // namespace wmlhost

#endif  // WMLHOST_UNICODE_H_
