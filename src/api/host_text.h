// SPDX-License-Identifier: MIT
// Host texts on their way into the XML. Every UTF-16 text from the host
// passes through here, converted by the host runtime's one conversion, so
// that a control character or an unpaired surrogate can never make a part
// unreadable, and nothing that readers drop reaches a document.
#ifndef WMLWRITER_API_HOST_TEXT_H_
#define WMLWRITER_API_HOST_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "host/host.h"

// The UTF-8 form of a host text with the characters that readers keep:
// those of XML without the C0 controls (tab, line feed and carriage return
// stay), the C1 controls U+0080 to U+009F and the non-characters (U+FDD0 to
// U+FDEF, U+xFFFE, U+xFFFF); an unpaired surrogate is left out, too.
std::string XmlTextFromHost(std::u16string_view text);
// The same for a zero-terminated host text (null is empty).
std::string XmlTextFromHost(const char16_t* text);
// The same for a text held inline in a record: it ends at its first zero
// unit or after `capacity` units, whichever comes first.
std::string XmlTextFromHost(const char16_t* text, size_t capacity);

// The UTF-8 form of a zero-terminated host text (null is empty) with every
// character it holds, control characters included, for texts that are
// encoded further before they reach the XML (hyperlink addresses). Only
// the non-characters and unpaired surrogates, which have no UTF-8 form,
// are left out.
std::string Utf8TextFromHost(const char16_t* text);

// An 8-bit host text (a form-field name): read as UTF-8 when it is valid
// UTF-8, else each byte as a Windows-1252 character; in both cases with the
// characters that readers keep, as XmlTextFromHost. Null is empty.
std::string XmlTextFromHostBytes(const char* text);

#endif  // WMLWRITER_API_HOST_TEXT_H_
