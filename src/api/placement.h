// SPDX-License-Identifier: MIT
// Where the exports put what they build: the blocks, runs and floating
// objects they add go to the container that the stack names, and the part
// that shows a picture or a hyperlink relates its target. Every export that
// places something asks here, so each of these rules has one home.
#ifndef WMLWRITER_API_PLACEMENT_H_
#define WMLWRITER_API_PLACEMENT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "elements/paragraph.h"
#include "elements/run.h"
#include "elements/section.h"
#include "elements/table.h"
#include "elements/vml.h"
#include "parts/WordProcessingMLDocument.h"
#include "parts/WordProcessingMLHeaderFooter.h"

// The container on top of the stack that takes blocks (paragraphs and
// tables): a cell, a text box, a section or a header or footer part. At
// most one is set; none when the top is anything else.
struct BlockContainer {
  Cell* cell = nullptr;
  TextBox* textBox = nullptr;
  Section* section = nullptr;
  WordProcessingMLHeaderFooter* part = nullptr;

  static BlockContainer OnTop();
  // As OnTop, but a header or footer part takes tables only when the host
  // has asked for tables there.
  static BlockContainer OnTopForTable();

  bool exists() const {
    return cell != nullptr || textBox != nullptr || section != nullptr || part != nullptr;
  }

  // Appends a paragraph. A section or a part may absorb its previous
  // object-only paragraph into the new one; a host that never exited that
  // paragraph still has it on the stack, and its entries become null there,
  // so that no later call reaches freed memory.
  // REQUIRES: exists().
  Paragraph& AddParagraph(std::unique_ptr<Paragraph> paragraph) const;
  // Adds a spacer paragraph, which a section or a part keeps out of the
  // join.
  // REQUIRES: exists().
  void AddSpacerParagraph(std::unique_ptr<Paragraph> spacer) const;
  // A section or a part takes the table straight into its blocks: its last
  // paragraph stays the one that later object-only content may join.
  // REQUIRES: exists().
  Table& AddTable(std::unique_ptr<Table> table) const;
  // The blocks that the container holds so far, in document order.
  // REQUIRES: exists().
  const ElementList& blocks() const;
};

// Hands `paragraph` to the container on top of the stack; null when the
// top takes no paragraphs (the paragraph is then destroyed).
Paragraph* PlaceParagraph(std::unique_ptr<Paragraph> paragraph);

// Anchors `run` (an anchored picture's) in the open paragraph, or in a new
// paragraph of the open cell or section, or in place of the open text box.
// False when the top of the stack is none of these.
bool PlaceAnchorRun(std::unique_ptr<TextRun> run);

// Measures the anchored pictures of `paragraph` whose horizontal position
// is relative to the paragraph from its column, with the paragraph's left
// indent added. Called once the anchoring paragraph is known: the open
// paragraph the picture went into, or the one that absorbed the
// object-only paragraph that carried it.
void SettleAnchoredPictures(const Paragraph& paragraph);

// Appends a floating object (a text box, a rule line) to the story it is
// drawn in: the header or footer part open on the stack, also inside one of
// its paragraphs, or else the current section, also from inside a cell or
// an open paragraph. Returns the stored object.
Element& PlaceFloatingObject(std::unique_ptr<Element> object);

// The header or footer part that the top of the container stack belongs
// to, or null when it stands in the body. Every container opened while a
// part is open goes into that part, so this is the part nearest the top.
WordProcessingMLHeaderFooter* InnermostHeaderFooter();

// Relates the document's image `relationshipId` to the header or footer
// part that shows it, so that the picture's reference resolves there too;
// in the body the document's own relationship does.
void RelateImageWhereShown(const std::string& relationshipId);

// Registers the hyperlink target `url` with the part that `location` (a
// `_HYPERLINKFORMAT::location`) names and gives its relationship id. A header or footer named
// before any exists has nowhere else to go than the body.
std::string RelateHyperlink(WordProcessingMLDocument& document, int32_t location,
                            const std::string& url);

#endif  // WMLWRITER_API_PLACEMENT_H_
