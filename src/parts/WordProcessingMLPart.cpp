// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLPart.h"

#include <algorithm>
#include <cstdint>

#include "elements/part_writer.h"

// Turns a part object into an entry of the package. Save creates the part and its stream, then
// calls WriteXml, which has the subclass build its XML tree, puts the shared namespaces on the
// root and serialises the tree through WritePiece into that stream. AddRelationship comes last and
// links the finished part to its source. A failed write travels back as false to Save, which turns
// it into a PackageError; the other failures throw where they happen.
const NamespaceDeclaration kPartNamespaces[11] = {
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
};

namespace relationship_type {
// The compiler joins the two adjacent string literals, so `role` must itself be a literal and
// never a variable.
#define WML_RELATIONSHIP(role) \
  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" role
const char kOfficeDocument[] = WML_RELATIONSHIP("officeDocument");
// Written out in full because its base path runs through "package" instead of "officeDocument",
// which the macro would put in.
const char kCoreProperties[] =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
const char kNumbering[] = WML_RELATIONSHIP("numbering");
const char kFontTable[] = WML_RELATIONSHIP("fontTable");
const char kStyles[] = WML_RELATIONSHIP("styles");
const char kSettings[] = WML_RELATIONSHIP("settings");
const char kHeader[] = WML_RELATIONSHIP("header");
const char kFooter[] = WML_RELATIONSHIP("footer");
const char kImage[] = WML_RELATIONSHIP("image");
const char kHyperlink[] = WML_RELATIONSHIP("hyperlink");
#undef WML_RELATIONSHIP
}  // namespace relationship_type

namespace {

// Hands the serialised bytes to the part's stream, which buffers in memory
// and takes every byte it is given.
bool WritePiece(void* context, const char* bytes, size_t length) {
  auto* stream = static_cast<opcContainerOutputStream*>(context);
  while (length > 0) {
    // The stream takes a 32-bit length, so larger buffers go out in pieces: 5368709120 bytes are
    // written as 4294967295 and then 1073741825.
    uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX));
    // A short write counts as a failure; the rest of the piece is not tried again.
    if (opcContainerWriteOutputStream(stream, reinterpret_cast<const uint8_t*>(bytes), piece) !=
        piece) {
      return false;
    }
    bytes += piece;
    length -= piece;
  }
  return true;
}

// Skips comments and processing instructions, which XML allows before the root element. Returns
// null for a document without an element.
xmlNodePtr RootElement(xmlDoc* document) {
  for (xmlNodePtr node = document->children; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) return node;
  }
  return nullptr;
}

}  // namespace

void DeclarePartNamespaces(xmlNodePtr root) {
  for (const NamespaceDeclaration& declaration : kPartNamespaces) {
    // The uri goes before the prefix here, the reverse of the struct's order; both are C strings,
    // so the compiler would not notice a swap.
    DeclareNamespace(root, declaration.uri, declaration.prefix);
  }
}

void WordProcessingMLPart::Save(WordProcessingMLDocument* document, opcContainer* container,
                                opcPart* sourcePart) {
  // Drops one leading slash for the package writer: "/word/styles.xml" becomes "word/styles.xml".
  // Error messages keep partName as it was set.
  std::string name = !partName.empty() && partName[0] == '/' ? partName.substr(1) : partName;
  opcPart* part = opcPartCreate(container, name.c_str(), contentType, 0);
  if (part == nullptr) throw PackageError("opcPartCreate", partName);
  opcContainerOutputStream* stream =
      opcContainerCreateOutputStream(container, part, OPC_COMPRESSIONOPTION_SUPERFAST);
  if (stream == nullptr) throw PackageError("opcContainerCreateOutputStream", partName);

  // A part whose XML cannot be made leaves its stream open; the container
  // owns it and is given up with the document.
  bool written = WriteXml(document, container, part, WritePiece, stream);
  // The stream is closed here, and its result left: a stream that could not
  // be written into the package leaves the package marked as failed, and
  // opcContainerClose reports it at generation.
  static_cast<void>(opcContainerCloseOutputStream(stream));
  // Tested only after the stream is closed, so a failed write closes it too. Throwing here also
  // keeps an incomplete part from getting a relationship.
  if (!written) throw PackageError("WritePartDocument", partName);
  AddRelationship(document, container, sourcePart, part);
}

bool WordProcessingMLPart::WriteXml(WordProcessingMLDocument* document, opcContainer* container,
                                    opcPart* part, XmlOutput output, void* context) {
  UniqueXmlDoc xml = BuildXml(document, container, part);
  // A subclass that overrides neither BuildXml nor WriteXml ends up here, since the base BuildXml
  // returns null.
  if (!xml) throw PackageError("BuildXml", partName);
  xmlNodePtr root = RootElement(xml.get());
  if (root != nullptr) DeclarePartNamespaces(root);
  return WritePartDocument(xml.get(), output, context);
}

void WordProcessingMLPart::AddRelationship(WordProcessingMLDocument* /*document*/,
                                           opcContainer* container, opcPart* sourcePart,
                                           opcPart* part) {
  // The id is passed on as it stands. OPC wants ids to be unique among the relationships of one
  // source, so parts saved under the same source need different ones.
  if (!opcRelationAdd(container, sourcePart, relationshipId.c_str(), part, relationshipType)) {
    throw PackageError("opcRelationAdd", partName);
  }
}
