// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLDocProps.h"

// Turns six plain text members into the core properties part of the package. The constructor fixes
// the part's name, content type and relationship, and BuildXml adds one child element per filled
// text to a fresh root, in table order.
WordProcessingMLDocProps::WordProcessingMLDocProps() {
  contentType = "application/vnd.openxmlformats-package.core-properties+xml";
  relationshipType = relationship_type::kCoreProperties;
  partName = "/docProps/core.xml";
  relationshipId = "rId2";
}

UniqueXmlDoc WordProcessingMLDocProps::BuildXml(WordProcessingMLDocument* /*document*/,
                                                opcContainer* /*container*/, opcPart* /*part*/) {
  UniqueXmlDoc xml = NewPartDocument("cp:coreProperties");
  xmlNodePtr root = xmlDocGetRootElement(xml.get());
  const std::pair<const char*, const std::string*> properties[] = {
      {"dc:title", &title},       {"dc:subject", &subject},         {"dc:creator", &creator},
      {"cp:keywords", &keywords}, {"dc:description", &description}, {"cp:category", &category},
  };
  for (const auto& [elementName, text] : properties) {
    // With only a title and a category set, the root receives dc:title and then cp:category, with
    // no empty elements between them.
    if (!text->empty()) SetText(NewChild(root, elementName), *text);
  }
  return xml;
}
