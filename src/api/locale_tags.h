// SPDX-License-Identifier: MIT
// Language tags of Windows locale identifiers, for "w:lang": the names that
// the Windows locale item LOCALE_SNAME gives ("en-US" for 0x0409), from a
// table built into the library.
#ifndef WMLWRITER_API_LOCALE_TAGS_H_
#define WMLWRITER_API_LOCALE_TAGS_H_

#include <cstdint>

// The language tag of `lcid`, or "" when the identifier is not in the table.
// The result is a static string; it is never null.
const char* LanguageTagForLcid(uint32_t lcid);

#endif  // WMLWRITER_API_LOCALE_TAGS_H_
