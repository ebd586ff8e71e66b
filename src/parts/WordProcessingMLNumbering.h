// SPDX-License-Identifier: MIT
// The numbering part "/word/numbering.xml": the list definitions that
// bulleted and numbered paragraphs refer to; equal levels share one.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLNUMBERING_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLNUMBERING_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/numbering.h"
#include "parts/WordProcessingMLPart.h"

class WordProcessingMLNumbering : public WordProcessingMLPart {
 public:
  // The n-th entries of both lists carry the id n, from "1".
  std::vector<AbstractNumbering> abstractNumberings;
  std::vector<NumberingItem> numberings;

  WordProcessingMLNumbering();

  // The id of a definition for `level`: the newest stored one that it
  // equals, or a new one.
  std::string AddList(const Level& level);

  // <w:numbering> with every w:abstractNum, then every w:num.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;

 private:
  // The positions in `abstractNumberings` of the stored levels of each
  // sharing hash, oldest first: a new level is compared only with the
  // levels that hash like it. REQUIRES: definitions are added by AddList
  // only.
  std::unordered_map<size_t, std::vector<size_t>> definitionsByHash_;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLNUMBERING_H_
