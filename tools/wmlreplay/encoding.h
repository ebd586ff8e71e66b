// SPDX-License-Identifier: MIT
// Text and byte encodings that a call script uses: UTF-8 texts become the
// library's UTF-16 texts, and picture bytes may be given in base64.
#ifndef WMLREPLAY_ENCODING_H_
#define WMLREPLAY_ENCODING_H_

#include <wmlhost/unicode.h>

#include <optional>
#include <string>
#include <string_view>

namespace wmlreplay {

// The UTF-16 form of a UTF-8 text, by the host runtime's conversion (the
// JSON parser has checked that every string it hands over is well-formed).
using wmlhost::unicode::Utf16FromUtf8;

// The bytes that standard base64 text (RFC 4648, "+/" alphabet, "="
// padding optional) stands for; whitespace is skipped. No value when the
// text holds anything else or ends in the middle of a byte.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace wmlreplay

#endif  // WMLREPLAY_ENCODING_H_
