// SPDX-License-Identifier: MIT
// The core properties part "/docProps/core.xml": the document's title,
// subject, author, keywords, description and category.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLDOCPROPS_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLDOCPROPS_H_

#include <string>

#include "parts/WordProcessingMLPart.h"

class WordProcessingMLDocProps : public WordProcessingMLPart {
 public:
  // UTF-8 texts; an empty one is not written. Written in this order.
  std::string title;        // dc:title
  std::string subject;      // dc:subject
  std::string creator;      // dc:creator
  std::string keywords;     // cp:keywords
  std::string description;  // dc:description
  std::string category;     // cp:category

  WordProcessingMLDocProps();

  // <cp:coreProperties> with one element per property that is set.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLDOCPROPS_H_
