// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLFonts.h"

// Builds the font table part by letting each registered font write itself below one root element.
WordProcessingMLFonts::WordProcessingMLFonts() {
  contentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml";
  relationshipType = relationship_type::kFontTable;
  partName = "/word/fontTable.xml";
  // Shares the main document part's relationships with the footers, whose ids always carry a
  // number ("fId0"), so the bare prefix stays distinct.
  relationshipId = "fId";
}

UniqueXmlDoc WordProcessingMLFonts::BuildXml(WordProcessingMLDocument* document,
                                             opcContainer* /*container*/, opcPart* /*part*/) {
  UniqueXmlDoc xml = NewPartDocument("w:fonts");
  xmlNodePtr root = xmlDocGetRootElement(xml.get());
  for (const auto& entry : fonts) entry.second.Write(document, root);
  return xml;
}
