// SPDX-License-Identifier: MIT
// The parts that the package writer generates itself when a package is
// finished: "[Content_Types].xml" and the relationship parts, and the names
// and references they use.
//
// These are small, flat XML texts, so they are written as text here rather
// than built as trees; every attribute value goes through EscapeAttribute.
#ifndef WMLWRITER_OPC_PACKAGE_XML_H_
#define WMLWRITER_OPC_PACKAGE_XML_H_

#include <string>
#include <string_view>
#include <vector>

namespace opc {

// The name of the content types part in the ZIP.
extern const char kContentTypesPartName[];

// One relationship as the caller gave it. `target` is a part name without
// its leading "/" for an internal relationship, the URI as given for an
// external one.
struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external;
};

struct ContentTypeDefault {
  std::string extension;
  std::string contentType;
};

struct ContentTypeOverride {
  std::string partName;  // without its leading "/"
  std::string contentType;
};

// `raw` made safe inside a double-quoted attribute value: &, <, > and " as
// entity references; tab, line feed and carriage return as character
// references (so a parser gives them back unnormalised); other control
// characters, which XML 1.0 cannot carry at all, percent-encoded ("%01"),
// the form a URI gives them.
std::string EscapeAttribute(std::string_view raw);

// The relationship part of `sourcePart` ("word/document.xml" gives
// "word/_rels/document.xml.rels"); the empty source, the package root, gives
// "_rels/.rels".
std::string RelationshipsPartName(std::string_view sourcePart);

// The reference to `targetPart` relative to the folder of `sourcePart` (the
// empty source is the package root): "word/document.xml" to
// "word/media/image1.png" gives "media/image1.png", to "docProps/core.xml"
// gives "../docProps/core.xml".
std::string RelativeReference(std::string_view sourcePart, std::string_view targetPart);

// The relationship part of `sourcePart` holding `relationships` in order.
std::string RelationshipsXml(std::string_view sourcePart,
                             const std::vector<Relationship>& relationships);

// "[Content_Types].xml": the defaults, then the overrides, in order.
std::string ContentTypesXml(const std::vector<ContentTypeDefault>& defaults,
                            const std::vector<ContentTypeOverride>& overrides);

}  // namespace opc

#endif  // WMLWRITER_OPC_PACKAGE_XML_H_
