// SPDX-License-Identifier: MIT
// Section elements: a section's blocks and its properties "w:sectPr" with
// the page size, margins, page numbering, columns, title page, text flow and
// the header and footer references.
//
// A section that is not the final one writes its "w:sectPr" into the
// properties of one extra paragraph after its blocks; the final section
// writes it straight into "w:body". A paragraph that holds only objects is
// absorbed by the next paragraph added to the same section.
//
// A code that names nothing in its table writes nothing for that value;
// where an element means nothing without it ("w:type", "w:textDirection")
// the element itself is left out. Lengths are twips.
#ifndef WMLWRITER_ELEMENTS_SECTION_H_
#define WMLWRITER_ELEMENTS_SECTION_H_

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "elements/element.h"
#include "elements/element_list.h"
#include "elements/paragraph.h"

// The text-flow code of a right-to-left section; a section writes "w:bidi"
// for it and a cell writes no text direction.
constexpr int32_t kTextFlowRightToLeft = 2;

// The w:textDirection values by text-flow code. Codes 2 (right to left,
// see kTextFlowRightToLeft) and 3 have no text direction and write nothing,
// as do codes outside the table.
inline constexpr const char* kTextDirectionNames[] = {"lrTb",  "lrTb",  nullptr, nullptr,
                                                      "tbRlV", "tbRlV", "btLr",  "lrTb"};

// <w:textDirection w:val/>; -1 unset. Also used by table cells.
class TextFlowDirection : public KeywordElement<kTextDirectionNames> {
 public:
  TextFlowDirection() : KeywordElement("w:textDirection") {}
};

// <w:titlePg w:val/>
class TitlePageHeader : public OnOffElement {
 public:
  TitlePageHeader() : OnOffElement("w:titlePg") {}
};

// <w:pgNumType w:start/>: the number of the section's first page; 0 is
// unset (numbering continues), negative numbers are written.
class PageNumbering : public Element {
 public:
  int32_t start = 0;

  PageNumbering() : Element("w:pgNumType") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return start != 0; }
};

// <w:col w:w w:space/>: a column's width and the space after it; each -1
// when unset.
class Column : public Element {
 public:
  int32_t width = kUnset;
  int32_t space = kUnset;

  Column() : Element("w:col") {}
  Column(int32_t columnWidth, int32_t spaceAfter)
      : Element("w:col"), width(columnWidth), space(spaceAfter) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return width != kUnset || space != kUnset; }
};

// <w:cols w:sep w:num w:space w:equalWidth> w:col...: written only when the
// column list is not empty. The switches are -1 unset, 0 written "0", any
// other value "1"; w:num is the number of entries in the list.
class Columns : public Element {
 public:
  int32_t equalWidth = kUnset;
  int32_t space = kUnset;      // between columns
  int32_t separator = kUnset;  // a line between columns
  std::vector<Column> columnList;

  Columns() : Element("w:cols") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !columnList.empty(); }
};

// <w:pgMar w:bottom w:top w:right w:left w:header w:footer/>: each -1 when
// unset. `header` and `footer` are the distances of the header and the
// footer from the page edge. No gutter is written.
class Margins : public Element {
 public:
  int32_t top = kUnset;
  int32_t bottom = kUnset;
  int32_t header = kUnset;
  int32_t footer = kUnset;
  int32_t left = kUnset;
  int32_t right = kUnset;

  Margins() : Element("w:pgMar") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

// <w:pgSz w:w w:h w:orient/>: orientation 0 "landscape", 1 "portrait";
// each -1 when unset.
class PageSize : public Element {
 public:
  int32_t width = kUnset;
  int32_t height = kUnset;
  int32_t orientation = kUnset;

  PageSize() : Element("w:pgSz") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

// <w:headerReference w:type r:id/> or <w:footerReference w:type r:id/>.
// `where` is the host's _LE_WHEREVISIBLE: 1 "first", 4 "even", any other
// code, -1 included, "default"; an empty id writes nothing.
class HeaderFooterReference : public Element {
 public:
  int32_t where = kUnset;
  std::string relationshipId;

  explicit HeaderFooterReference(const char* qualifiedName = "w:headerReference")
      : Element(qualifiedName) {}
  HeaderFooterReference(const char* qualifiedName, int32_t whereVisible, std::string id)
      : Element(qualifiedName), where(whereVisible), relationshipId(std::move(id)) {}
  // "first", "even" or "default": the pages the part serves.
  const char* type() const;
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !relationshipId.empty(); }
};

// The paragraphs and tables of a section or of a header or footer part, in
// document order, with the paragraph most recently appended by
// AppendParagraphBlock or AppendInlineObjectBlock (one of the blocks, or
// null). Moving takes both and leaves the source empty. A copy is empty: the
// body copies a section for its properties, and the blocks stay behind.
class BlockList : public ElementList {
 public:
  Paragraph* lastParagraph = nullptr;

  BlockList() = default;
  // NOLINTNEXTLINE(readability-redundant-member-init): g++ asks for the base
  BlockList(const BlockList& /*other*/) : ElementList() {}
  BlockList& operator=(const BlockList& other);
  BlockList(BlockList&& other) noexcept;
  BlockList& operator=(BlockList&& other) noexcept;
  ~BlockList() = default;
};

// The block-list rules that a section and a header or footer part share.
//
// Appends `paragraph` to `blocks` and makes it the last paragraph. When the
// last paragraph is the last block and holds only objects
// (Paragraph::HoldsOnlyObjects), its runs first move to the end of
// `paragraph` and the old paragraph is destroyed. With `keepSpacedBefore`, an old paragraph
// with space before (more than 0) is kept.
Paragraph& AppendParagraphBlock(BlockList& blocks, std::unique_ptr<Paragraph> paragraph,
                                bool keepSpacedBefore);
// Appends a paragraph that takes no part in the join (the space that a
// table asks for above or below it) and makes it the last paragraph: nothing
// is joined into it, and having no runs it is never joined into another.
Paragraph& AppendSpacerBlock(BlockList& blocks, std::unique_ptr<Paragraph> spacer);
// Puts `object` into a new text-free run at the end of the last paragraph
// when that paragraph holds only objects, else of a new carrier paragraph appended to `blocks`,
// which becomes the last paragraph. The carrier's paragraph mark gets `carrierMarkSize`
// (half-points; -1 leaves the default). Returns the stored object.
Element& AppendInlineObjectBlock(BlockList& blocks, std::unique_ptr<Element> object,
                                 int32_t carrierMarkSize);

// A colour that fills the pages of a section behind the text.
struct PageColour {
  int32_t rgb = kUnset;   // 0x00RRGGBB
  double opacity = -1.0;  // 0 to 1; -1.0 when not given
};

// A section: its blocks, then <w:sectPr> with the references, w:type,
// w:pgSz, w:pgMar, w:pgNumType, w:cols, w:titlePg and w:textDirection (or
// w:bidi). The property members are declared in that order.
//
// Copying takes every property and no block; moving takes the blocks too.
class Section : public Element {
 public:
  // At most one of each type, in the order their types were first added.
  std::vector<HeaderFooterReference> headerReferences;
  std::vector<HeaderFooterReference> footerReferences;
  // 0 "nextPage", 1 "nextColumn", 2 "continuous", 3 "evenPage", 4
  // "oddPage"; -1 none, and any other code writes no w:type.
  int32_t sectionType = kUnset;
  PageSize pageSize;
  Margins margins;
  PageNumbering pageNumbering;
  Columns columns;
  TitlePageHeader titlePage;
  TextFlowDirection textFlow;
  // 1 when this section's properties close the body; 0 gives it a
  // section-break paragraph.
  int32_t isFinalSection = 0;
  // The page colours in the order given; the section's headers draw them,
  // so that they fill every page.
  std::vector<PageColour> pageColours;
  // The paragraphs and tables in document order; tables are added here
  // directly. `blocks.lastParagraph` is the paragraph most recently
  // appended by AppendParagraph or AppendInlineObject.
  BlockList blocks;

  Section() : Element("w:sectPr") {}

  // Appends a paragraph block; a preceding paragraph that holds only
  // objects, has no space before and is still the last block is joined
  // into it first. Returns the stored paragraph.
  Paragraph& AppendParagraph(std::unique_ptr<Paragraph> paragraph);
  // Appends a spacer paragraph (AppendSpacerBlock).
  Paragraph& AppendSpacerParagraph(std::unique_ptr<Paragraph> spacer);
  // Puts an object that lives in a run (a text box, a rule line, the page
  // background) into a new run of the last paragraph when that holds only
  // objects, else of a new carrier paragraph whose mark is one point high.
  // Returns the stored object.
  Element& AppendInlineObject(std::unique_ptr<Element> object);
  // A section shows one header and one footer of each type: a reference
  // replaces the one of its type that the section already has.
  void AddHeaderReference(int32_t where, std::string relationshipId);
  void AddFooterReference(int32_t where, std::string relationshipId);

  // Writes the blocks and the properties below `parent` (the w:body node)
  // and returns `parent`.
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  // Writes what Write writes, calling `written` whenever `parent` has
  // received a complete node (each block, then the properties or the
  // section-break paragraph), and destroys each block once it is written:
  // for the generation, which ends the document.
  void WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr parent,
                       const std::function<void()>& written);

 private:
  // The section's properties below `parent`, or its section-break paragraph
  // after a last block whose space after is `spacingBefore` (null: none).
  void WriteEnd(WordProcessingMLDocument* document, xmlNodePtr parent,
                const Spacing* spacingBefore) const;
  void WriteProperties(WordProcessingMLDocument* document, xmlNodePtr parent) const;
  // The property members after w:type, in writing order.
  std::array<const Element*, 6> Members() const {
    return {&pageSize, &margins, &pageNumbering, &columns, &titlePage, &textFlow};
  }
};
// A container that grows by copying would leave the blocks behind.
static_assert(std::is_nothrow_move_constructible_v<Section> &&
                  std::is_nothrow_move_assignable_v<Section>,
              "a section moves its blocks without throwing");

#endif  // WMLWRITER_ELEMENTS_SECTION_H_
