// SPDX-License-Identifier: MIT
// Host texts on their way into the XML. Every UTF-16 text from the host
// passes through here, so that a control character or an unpaired
// surrogate can never make a part unreadable.
#ifndef WMLWRITER_API_HOST_TEXT_H_
#define WMLWRITER_API_HOST_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Leaves out of `text`, in place, the units that XML cannot carry. XML
// carries U+0009, U+000A, U+000D, U+0020 to U+D7FF, U+E000 to U+FFFD and
// U+10000 to U+10FFFF; a surrogate stays only as part of a well-formed pair.
void RemoveUnitsXmlCannotCarry(std::u16string& text);

// The UTF-8 form of a host text, without what XML cannot carry.
std::string XmlTextFromHost(std::u16string_view text);
// The same for a zero-terminated host text (null is empty).
std::string XmlTextFromHost(const char16_t* text);
// The same for a text held inline in a record: it ends at its first zero
// unit or after `capacity` units, whichever comes first.
std::string XmlTextFromHost(const char16_t* text, size_t capacity);

// The UTF-8 form of a zero-terminated host text (null is empty) with every
// character it holds, control characters included, for texts that are
// encoded further before they reach the XML (hyperlink addresses). Only
// unpaired surrogates, which have no UTF-8 form, are left out.
std::string Utf8TextFromHost(const char16_t* text);

// An 8-bit host text (a form-field name): copied byte for byte when it is
// valid UTF-8, else each byte read as a Windows-1252 character; in both
// cases without what XML cannot carry. Null is empty.
std::string XmlTextFromHostBytes(const char* text);

// The pieces of UTF-16 and UTF-8 that the conversions above are made of.
bool IsHighSurrogate(char16_t unit);
bool IsLowSurrogate(char16_t unit);
// Appends the UTF-8 form of the code point `c` (at most U+10FFFF).
void AppendUtf8(std::string& out, uint32_t c);
// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);

#endif  // WMLWRITER_API_HOST_TEXT_H_
