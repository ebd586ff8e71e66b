// SPDX-License-Identifier: MIT
// Header and footer parts ("/word/headerhId0.xml", "/word/footerfId0.xml"):
// blocks like a section's, their own hyperlink targets, and the images that
// their pictures show.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLHEADERFOOTER_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLHEADERFOOTER_H_

#include <map>
#include <memory>
#include <set>
#include <string>

#include "elements/paragraph.h"
#include "elements/section.h"
#include "parts/WordProcessingMLPart.h"

class WordProcessingMLHeaderFooter : public WordProcessingMLPart {
 public:
  // `blocks.lastParagraph` is the paragraph most recently appended by the
  // two append operations.
  BlockList blocks;
  // Relationship id to target URL, in byte order of the ids.
  std::map<std::string, std::string> hyperlinks;
  // Ids of the document's images that pictures in this part show; each
  // becomes a relationship of this part too, so that the pictures'
  // references resolve here.
  std::set<std::string> imageIds;

  WordProcessingMLHeaderFooter() = default;
  WordProcessingMLHeaderFooter(const WordProcessingMLHeaderFooter&) = delete;
  WordProcessingMLHeaderFooter& operator=(const WordProcessingMLHeaderFooter&) = delete;

  // Appends a paragraph. A previous paragraph that holds only object runs
  // and is the last block is absorbed by it, whatever its space before.
  Paragraph& AppendParagraph(std::unique_ptr<Paragraph> paragraph);
  // Puts an object into a new run of the last paragraph when that holds only
  // objects, else of a new carrier paragraph.
  Element& AppendInlineObject(std::unique_ptr<Element> object);
  // Registers an external hyperlink target; gives its relationship id.
  virtual std::string AddHyperlink(const std::string& url) = 0;
  // Relates the document's image `imageId` to this part as well.
  void AddImageRelationship(const std::string& imageId) { imageIds.insert(imageId); }

 protected:
  std::string AddHyperlinkWithPrefix(const char* idPrefix, const std::string& url);
  UniqueXmlDoc BuildPartXml(WordProcessingMLDocument* document, opcContainer* container,
                            opcPart* part, const char* rootName);
};

class WordProcessingMLHeader : public WordProcessingMLHeaderFooter {
 public:
  std::string AddHyperlink(const std::string& url) override;
  // <w:hdr> with the blocks.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

class WordProcessingMLFooter : public WordProcessingMLHeaderFooter {
 public:
  std::string AddHyperlink(const std::string& url) override;
  // <w:ftr> with the blocks.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLHEADERFOOTER_H_
