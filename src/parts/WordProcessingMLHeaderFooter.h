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
#include "elements/run.h"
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
  // A copy made when the document is generated, for a section that shows
  // the content of another part without that part's page colour, writes
  // the blocks of that part: `contentOf`; null for a part of its own.
  const WordProcessingMLHeaderFooter* contentOf = nullptr;
  // The page colours that the part draws: a run of page-sized shapes,
  // written first in the part's first paragraph so that it adds no line of
  // its own. Null: none.
  std::unique_ptr<TextRun> pageColours;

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
  // Makes this new, empty part a copy of `source`: it writes the blocks that
  // `source` writes, with their hyperlinks and images; not the page colours
  // of `source`.
  void CopyContentOf(const WordProcessingMLHeaderFooter& source);
  // Moves every drawing id that the part writes by `drawingIdShift` and
  // every shape number by `shapeNumberShift`: a copy's drawings and shapes
  // would otherwise have the ids of those of its source.
  void ShiftIds(int32_t drawingIdShift, int32_t shapeNumberShift) {
    drawingIdShift_ = drawingIdShift;
    shapeNumberShift_ = shapeNumberShift;
  }

 protected:
  std::string AddHyperlinkWithPrefix(const char* idPrefix, const std::string& url);
  UniqueXmlDoc BuildPartXml(WordProcessingMLDocument* document, opcContainer* container,
                            opcPart* part, const char* rootName);

 private:
  // Set by ShiftIds; 0 for a part of its own.
  int32_t drawingIdShift_ = 0;
  int32_t shapeNumberShift_ = 0;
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
