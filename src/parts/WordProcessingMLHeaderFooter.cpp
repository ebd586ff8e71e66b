// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLHeaderFooter.h"

#include <libxml/xmlstring.h>

#include "elements/id_shift.h"
#include "elements/run.h"
#include "parts/WordProcessingMLDocument.h"

namespace {

// Collects and writes the content of header and footer parts. Blocks, links and image ids gather
// in a part during construction; when it is saved, BuildPartXml adds the relationships, writes the
// blocks into a fresh tree and puts any page colours in front. The two concrete classes supply
// only a link id prefix and a root element name. A part may instead borrow the blocks of another,
// which must then live until the borrower is saved.
bool IsElementNamed(const xmlNode* node, const char* name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE &&
         xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

// Writes `run` as the first run of the first paragraph of `story`, after the
// paragraph's properties (an element, or the markup of remembered ones); in
// a new first paragraph when the story does not begin with one.
void WriteFirstInStory(WordProcessingMLDocument* document, const TextRun& run, xmlNodePtr story) {
  xmlNodePtr paragraph = story->children;
  if (!IsElementNamed(paragraph, "w:p")) {
    paragraph = NewChild(story, "w:p");
    // The new paragraph was added behind the existing blocks; null as the predecessor moves it to
    // the front.
    MoveLastChildren(story, paragraph, nullptr);
  }
  xmlNodePtr properties = paragraph->children;
  if (properties != nullptr && properties->type == XML_ELEMENT_NODE &&
      !IsElementNamed(properties, "w:pPr")) {
    // A first element other than w:pPr is already content, so the run has to go before it. A node
    // that is no element is kept as the properties, since remembered ones are inserted as markup.
    properties = nullptr;
  }
  if (xmlNodePtr written = run.Write(document, paragraph)) {
    // The run is written at the end and then moved: w:pPr, run A, run B and the new run become
    // w:pPr, new run, run A, run B.
    MoveLastChildren(paragraph, written, properties);
  }
}

}  // namespace

Paragraph& WordProcessingMLHeaderFooter::AppendParagraph(std::unique_ptr<Paragraph> paragraph) {
  return AppendParagraphBlock(blocks, std::move(paragraph), /*keepSpacedBefore=*/false);
}

Element& WordProcessingMLHeaderFooter::AppendInlineObject(std::unique_ptr<Element> object) {
  return AppendInlineObjectBlock(blocks, std::move(object), /*carrierMarkSize=*/kUnset);
}

void WordProcessingMLHeaderFooter::CopyContentOf(const WordProcessingMLHeaderFooter& source) {
  // Points past a copy to the part that owns the blocks: if B copies A and C copies B, C refers to
  // A. The links and image ids are copied as they stand, so the source must be complete by now.
  contentOf = source.contentOf != nullptr ? source.contentOf : &source;
  hyperlinks = source.hyperlinks;
  imageIds = source.imageIds;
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
  // Both scopes last until the return, so they are in force for the page colours as well as for
  // the blocks.
  const IdShiftScope idsOfThisPart(drawingIdShift_, shapeNumberShift_);
  xmlNodePtr story = xmlDocGetRootElement(xml.get());
  // A header or footer the host left empty still holds a paragraph.
  WriteStory(document, contentOf != nullptr ? contentOf->blocks : blocks, story);
  // Has to follow WriteStory, because the run is placed in the first paragraph that the story then
  // has.
  if (pageColours != nullptr) WriteFirstInStory(document, *pageColours, story);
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
