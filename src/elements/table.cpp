#include "elements/table.h"

#include <utility>

namespace {

const char* const kVerticalMerge[] = {"continue", "restart"};
const char* const kCellVerticalAlignment[] = {"top", "center", "bottom"};

// <name w:w w:type/>: a width in twips of the given type.
xmlNodePtr WriteWidth(const Element& element, xmlNodePtr parent, int32_t value, const char* type) {
  xmlNodePtr node = NewElementNode(element, parent);
  SetAttr(node, "w:w", FormatInteger(value).text);
  SetAttr(node, "w:type", type);
  return node;
}

}  // namespace

// <w:bidiVisual w:val/>
xmlNodePtr BidiVisual::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetSwitchAttr(node, "w:val", value);
  return node;
}

// <w:tblInd w:w w:type="dxa"/>
xmlNodePtr TableIndent::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return WriteWidth(*this, parent, value, "dxa");
}

// <w:top|w:left|w:bottom|w:right w:w w:type="dxa"/>
xmlNodePtr TableCellMargin::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return WriteWidth(*this, parent, value, "dxa");
}

std::array<const Element*, 4> TableCellMargins::Members() const {
  return {&top, &left, &bottom, &right};
}
bool TableCellMargins::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr TableCellMargins::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

std::array<const Element*, 4> TableProperties::Members() const {
  return {&bidiVisual, &justification, &indent, &cellMargins};
}
bool TableProperties::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr TableProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  for (const Element* member : Members()) {
    if (member == &cellMargins) {
      // Every table is laid out with fixed column widths.
      SetAttr(NewChild(node, "w:tblLayout"), "w:type", "fixed");
    }
    member->Write(document, node);
  }
  return node;
}

// <w:gridCol w:w/>
xmlNodePtr GridCol::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:w", value, kNonNegative);
  return node;
}

xmlNodePtr TableGrid::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  for (const GridCol& column : columns) column.Write(document, node);
  return node;
}

// <w:trHeight w:val w:hRule="exact"/>
xmlNodePtr RowHeight::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:val", value, kNonNegative);
  SetAttr(node, "w:hRule", "exact");
  return node;
}

xmlNodePtr RowProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, std::array<const Element*, 1>{&height});
}

// <w:tcW w:w w:type="auto"/>
xmlNodePtr CellWidth::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return WriteWidth(*this, parent, value, "auto");
}

// <w:gridSpan w:val/>
xmlNodePtr GridSpan::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:val", value);
  return node;
}

// <w:vMerge w:val/>
bool VerticalMerge::HasContent() const { return Keyword(kVerticalMerge, value) != nullptr; }
xmlNodePtr VerticalMerge::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:val", kVerticalMerge, value);
  return node;
}

// <w:vAlign w:val/>
bool CellVerticalAlignment::HasContent() const {
  return Keyword(kCellVerticalAlignment, value) != nullptr;
}
xmlNodePtr CellVerticalAlignment::Write(WordProcessingMLDocument* /*document*/,
                                        xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:val", kCellVerticalAlignment, value);
  return node;
}

std::array<const Element*, 4> CellBorders::Members() const {
  return {&top, &left, &bottom, &right};
}
bool CellBorders::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr CellBorders::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

std::array<const Element*, 7> CellProperties::Members() const {
  return {&width,   &gridSpan,      &verticalMerge,    &borders,
          &shading, &textDirection, &verticalAlignment};
}
// Right-to-left flow has no text direction word, so the text direction
// itself writes nothing for it; it still makes the cell's properties count.
bool CellProperties::HasContent() const {
  return AnyHasContent(Members()) || textDirection.value == kTextFlowRightToLeft;
}
xmlNodePtr CellProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

bool Cell::HasContent() const { return properties.HasContent() || !children.empty(); }
xmlNodePtr Cell::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  properties.Write(document, node);
  // A cell must end with a paragraph: an empty one stands in for the
  // content the host never gave. It is not kept.
  if (children.empty()) Paragraph().Write(document, node);
  children.WriteAll(document, node);
  return node;
}

Cell& Row::AddCell(std::unique_ptr<Cell> cell) {
  return static_cast<Cell&>(cells.Add(std::move(cell)));
}
bool Row::HasContent() const { return properties.HasContent() || !cells.empty(); }
xmlNodePtr Row::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  properties.Write(document, node);
  cells.WriteAll(document, node);
  return node;
}

Row& Table::AddRow(std::unique_ptr<Row> row) { return static_cast<Row&>(rows.Add(std::move(row))); }
std::array<const Element*, 2> Table::Members() const { return {&properties, &grid}; }
bool Table::HasContent() const { return AnyHasContent(Members()) || !rows.empty(); }
xmlNodePtr Table::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = WriteGroup(*this, document, parent, Members());
  if (node != nullptr) rows.WriteAll(document, node);
  return node;
}
