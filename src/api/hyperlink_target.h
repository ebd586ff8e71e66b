// SPDX-License-Identifier: MIT
// The target of a hyperlink relationship: a URI reference, whatever address
// the host gives. Readers refuse a relationship whose target is not one, so
// every character that a URI cannot hold where it stands is percent-encoded
// (as its UTF-8 bytes), and a Windows path becomes a file URI.
#ifndef WMLWRITER_API_HYPERLINK_TARGET_H_
#define WMLWRITER_API_HYPERLINK_TARGET_H_

#include <string>
#include <string_view>

// The URI reference for a host address in UTF-8:
// - "C:\dir\a b.doc" (a drive path, "\" or "/" after the colon) gives
//   "file:///C:/dir/a%20b.doc", "\\server\share\x" gives
//   "file://server/share/x"; "#" and "?" of a path are part of its names;
// - any other address keeps its scheme, authority, path, query and
//   fragment; what a part may not hold is encoded: space, non-ASCII bytes,
//   control characters, "\", "\"", "<", ">", "^", "`", "{", "|", "}", a "%"
//   not followed by two hex digits, "[" and "]" outside an IP literal, a
//   second "#", and a ":" that would otherwise be taken for a scheme or a
//   port.
// Percent-encodings already in the address are kept as they are.
std::string UriFromAddress(std::string_view address);

#endif  // WMLWRITER_API_HYPERLINK_TARGET_H_
