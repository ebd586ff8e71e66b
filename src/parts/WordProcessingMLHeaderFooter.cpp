// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLHeaderFooter.h"

#include "elements/run.h"
#include "parts/WordProcessingMLDocument.h"

Paragraph& WordProcessingMLHeaderFooter::AppendParagraph(std::unique_ptr<Paragraph> paragraph) {
  return AppendParagraphBlock(blocks, std::move(paragraph), /*keepSpacedBefore=*/false);
}

Element& WordProcessingMLHeaderFooter::AppendInlineObject(std::unique_ptr<Element> object) {
  return AppendInlineObjectBlock(blocks, std::move(object), /*carrierMarkSize=*/kUnset);
}

std::string WordProcessingMLHeaderFooter::AddHyperlinkWithPrefix(const char* idPrefix,
                                                                 const std::string& url) {
  std::string id = idPrefix + std::to_string(hyperlinks.size() + 1);
  hyperlinks.emplace(id, url);
  return id;
}

UniqueXmlDoc WordProcessingMLHeaderFooter::BuildPartXml(WordProcessingMLDocument* document,
                                                        opcContainer* container, opcPart* part,
                                                        const char* rootName) {
  for (const auto& [id, url] : hyperlinks) {
    if (!opcRelationAddExternal(container, part, id.c_str(), url.c_str(),
                                relationship_type::kHyperlink)) {
      throw PackageError("opcRelationAddExternal", partName);
    }
  }
  for (const std::string& id : imageIds) {
    opcPart* image = document->ImagePart(id);
    if (!opcRelationAdd(container, part, id.c_str(), image, relationship_type::kImage)) {
      throw PackageError("opcRelationAdd", partName);
    }
  }
  UniqueXmlDoc xml = NewPartDocument(rootName);
  const HyperlinkScope linksOfThisPart(hyperlinks);
  xmlNodePtr story = xmlDocGetRootElement(xml.get());
  // A header or footer the host left empty still holds a paragraph.
  WriteStory(document, blocks, story);
  return xml;
}

std::string WordProcessingMLHeader::AddHyperlink(const std::string& url) {
  return AddHyperlinkWithPrefix("hhId", url);
}

UniqueXmlDoc WordProcessingMLHeader::BuildXml(WordProcessingMLDocument* document,
                                              opcContainer* container, opcPart* part) {
  return BuildPartXml(document, container, part, "w:hdr");
}

std::string WordProcessingMLFooter::AddHyperlink(const std::string& url) {
  return AddHyperlinkWithPrefix("fhId", url);
}

UniqueXmlDoc WordProcessingMLFooter::BuildXml(WordProcessingMLDocument* document,
                                              opcContainer* container, opcPart* part) {
  return BuildPartXml(document, container, part, "w:ftr");
}
