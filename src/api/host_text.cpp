// SPDX-License-Identifier: MIT
#include "api/host_text.h"

#include <cstdint>

namespace {

using wmlhost::unicode::AppendUtf8;
using wmlhost::unicode::IsValidUtf8;
using wmlhost::unicode::KeptBeforeEncoding;
using wmlhost::unicode::KeptInDocumentText;
using wmlhost::unicode::kLeftOut;

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined keep
// their own code points, as Windows converts them.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromWindows1252(uint8_t byte) {
  // Bytes outside 0x80 to 0x9F equal their code points; 0x80 itself takes entry 0, U+20AC.
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
}

// Filters after decoding, so byte 0x81, which maps to the control U+0081, is dropped here.
void AppendKept(std::string& out, char32_t c) {
  if (KeptInDocumentText()(c) != kLeftOut) AppendUtf8(out, c);
}

}  // namespace

std::string XmlTextFromHost(std::u16string_view text) {
  return wmlhost::unicode::Utf8Of(text, KeptInDocumentText());
}

std::string XmlTextFromHost(const char16_t* text) {
  if (text == nullptr) return std::string();
  return XmlTextFromHost(std::u16string_view(text));
}

std::string XmlTextFromHost(const char16_t* text, size_t capacity) {
  if (text == nullptr) return std::string();
  // The capacity test comes first: a record field filled to its last unit has no zero, and reading
  // on would leave the array.
  size_t length = 0;
  while (length < capacity && text[length] != u'\0') ++length;
  return XmlTextFromHost(std::u16string_view(text, length));
}

std::string Utf8TextFromHost(const char16_t* text) {
  if (text == nullptr) return std::string();
  return wmlhost::unicode::Utf8Of(std::u16string_view(text), KeptBeforeEncoding());
}

std::string XmlTextFromHostBytes(const char* text) {
  if (text == nullptr) return std::string();
  const std::string_view bytes(text);
  std::string out;
  out.reserve(bytes.size());
  // One malformed sequence switches the whole text to Windows-1252: bytes C3 A9 alone give one
  // character, but followed by a lone E9 they give three.
  if (IsValidUtf8(bytes)) {
    char32_t c = 0;
    // The loop has no increment because NextUtf8 moves `i` past each sequence.
    for (size_t i = 0; i < bytes.size();) {
      wmlhost::unicode::NextUtf8(bytes, i, c);
      AppendKept(out, c);
    }
  } else {
    // Plain char may be signed; the cast restores the range 0 to 255.
    for (const char byte : bytes) AppendKept(out, FromWindows1252(static_cast<uint8_t>(byte)));
  }
  return out;
}
