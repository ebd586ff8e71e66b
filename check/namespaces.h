// SPDX-License-Identifier: MIT
// The namespace prefixes of the package's XML parts, for the package checks
// and the test support: the eleven that the writer declares on every part's root, in the
// writer's order, then those of the package's own parts.
#ifndef WMLWRITER_CHECK_NAMESPACES_H_
#define WMLWRITER_CHECK_NAMESPACES_H_

#include <cstddef>

namespace package_namespaces {

struct Prefix {
  const char* prefix;
  const char* uri;
};

inline constexpr Prefix kAll[] = {
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"o", "urn:schemas-microsoft-com:office:office"},
    {"v", "urn:schemas-microsoft-com:vml"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"w10", "urn:schemas-microsoft-com:office:word"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    // Content types, relationships, core property dates, xsi:type.
    {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
    {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
};

// The first kPartCount entries are the ones declared on every part's root.
inline constexpr size_t kPartCount = 11;

}  // namespace package_namespaces

#endif  // WMLWRITER_CHECK_NAMESPACES_H_
