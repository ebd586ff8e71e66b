// SPDX-License-Identifier: MIT
// The base of every XML part of the package: its identity in the package
// and the one sequence that turns a part into a ZIP entry and a
// relationship.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLPART_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLPART_H_

#include <stdexcept>
#include <string>

#include "elements/element.h"
#include "elements/part_writer.h"
#include "elements/xml.h"
#include "opc/opc.h"

// Namespaces declared on the root of every part, in this order.
struct NamespaceDeclaration {
  const char* prefix;
  const char* uri;
};
extern const NamespaceDeclaration kPartNamespaces[11];

// Declares them on a part's root element.
void DeclarePartNamespaces(xmlNodePtr root);

// Relationship types by role.
namespace relationship_type {
extern const char kOfficeDocument[];
extern const char kCoreProperties[];
extern const char kNumbering[];
extern const char kFontTable[];
extern const char kStyles[];
extern const char kSettings[];
extern const char kHeader[];
extern const char kFooter[];
extern const char kImage[];
extern const char kHyperlink[];
}  // namespace relationship_type

// A failure of the package writer or of serialising a part; it reaches the
// host through the export frame.
class PackageError : public std::runtime_error {
 public:
  PackageError(const char* call, const std::string& partName)
      : std::runtime_error(std::string(call) + " failed for " + partName) {}
};

class WordProcessingMLPart : public Element {
 public:
  const char* contentType = nullptr;       // not owned
  const char* relationshipType = nullptr;  // not owned
  std::string partName;                    // "/word/styles.xml"
  std::string relationshipId;              // "styleId"

  WordProcessingMLPart() : Element(nullptr) {}

  // The part's XML, with its root created by NewPartDocument. `part` is this
  // part's handle in the container. A part that writes its XML while it
  // builds it (the main document overrides WriteXml) builds none.
  virtual UniqueXmlDoc BuildXml(WordProcessingMLDocument* /*document*/, opcContainer* /*container*/,
                                opcPart* /*part*/) {
    return nullptr;
  }
  // Builds the part's XML and serialises it through `output`, declaring the
  // namespaces on its root; false when the output failed. The main document
  // writes its body while it builds it.
  virtual bool WriteXml(WordProcessingMLDocument* document, opcContainer* container, opcPart* part,
                        XmlOutput output, void* context);
  // Creates the part, writes its XML into the part's stream (WriteXml) and
  // records the relationship from `sourcePart` (null: the package).
  virtual void Save(WordProcessingMLDocument* document, opcContainer* container,
                    opcPart* sourcePart);
  virtual void AddRelationship(WordProcessingMLDocument* document, opcContainer* container,
                               opcPart* sourcePart, opcPart* part);
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLPART_H_
