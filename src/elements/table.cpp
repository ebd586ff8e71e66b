// SPDX-License-Identifier: MIT
#include "elements/table.h"

#include <algorithm>
#include <utility>

namespace {

// <name w:w w:type/>: a width in twips of the given type.
xmlNodePtr WriteWidth(const Element& element, xmlNodePtr parent, int32_t value, const char* type) {
  xmlNodePtr node = NewElementNode(element, parent);
  SetAttr(node, "w:w", FormatInteger(value).text);
  SetAttr(node, "w:type", type);
  return node;
}

}  // namespace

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
  return WriteGroup(*this, document, parent, Members());
}

// <w:tcW w:w w:type="auto"/>
xmlNodePtr CellWidth::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return WriteWidth(*this, parent, value, "auto");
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
// A direction that the cell leaves out (its default, or right to left,
// which has no word) still makes the cell's properties count.
bool CellProperties::HasContent() const {
  return AnyHasContent(Members()) || textDirection.value == kTextFlowRightToLeft ||
         Keyword(kTextDirectionNames, textDirection.value) != nullptr;
}
xmlNodePtr CellProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

bool Cell::HasContent() const { return properties.HasContent() || !children.empty(); }
xmlNodePtr Cell::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  properties.Write(document, node);
  WriteStory(document, children, node);
  return node;
}

// The number of grid columns the cell covers; a span below one covers one.
int64_t Cell::ColumnsCovered() const {
  return properties.gridSpan.value > 1 ? properties.gridSpan.value : 1;
}

Cell& Row::AddCell(std::unique_ptr<Cell> cell) {
  return static_cast<Cell&>(cells.Add(std::move(cell)));
}
// A row without a cell cannot be shown, whatever its height.
bool Row::HasContent() const {
  for (const auto& cell : cells) {
    if (cell->HasContent()) return true;
  }
  return false;
}
xmlNodePtr Row::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  properties.Write(document, node);
  cells.WriteAll(document, node);
  return node;
}

int64_t Row::ColumnsCovered() const {
  int64_t columns = 0;
  for (const auto& cell : cells) {
    if (cell->HasContent()) columns += static_cast<const Cell&>(*cell).ColumnsCovered();
  }
  return columns;
}

// NOLINTNEXTLINE(readability-make-member-function-const): the cells change
void Row::FitSpansInto(int64_t columns) {
  int64_t excess = ColumnsCovered() - columns;
  for (size_t i = cells.size(); excess > 0 && i-- > 0;) {
    if (!cells[i]->HasContent()) continue;
    Cell& cell = static_cast<Cell&>(*cells[i]);
    const int64_t covered = cell.ColumnsCovered();
    const int64_t cut = std::min(excess, covered - 1);
    if (cut == 0) continue;
    cell.properties.gridSpan.value = static_cast<int32_t>(covered - cut);
    excess -= cut;
  }
}

// One walk over the cells: a spanning cell's width is shared by the
// columns it covers.
void Row::WidenGrid(TableGrid& grid, int64_t columns) const {
  int64_t start = 0;
  for (const auto& element : cells) {
    if (!element->HasContent()) continue;
    const Cell& cell = static_cast<const Cell&>(*element);
    const int64_t covered = cell.ColumnsCovered();
    const int32_t width = cell.properties.width.value;
    const int32_t share =
        width > 0 ? static_cast<int32_t>(width / covered) : kDefaultGridColumnWidth;
    const int64_t end = std::min(start + covered, columns);
    for (int64_t index = static_cast<int64_t>(grid.columns.size()); index < end; ++index) {
      grid.AddColumn(GridCol(share));
    }
    start += covered;
    if (start >= columns) return;
  }
}

Row& Table::AddRow(std::unique_ptr<Row> row) {
  row->FitSpansInto(
      std::max<int64_t>(kMaximumGridColumns, static_cast<int64_t>(grid.columns.size())));
  return static_cast<Row&>(rows.Add(std::move(row)));
}
// A table is a list of rows: without a row that has a cell, nothing.
bool Table::HasContent() const {
  for (const auto& row : rows) {
    if (row->HasContent()) return true;
  }
  return false;
}

// The grid as written: the given columns, then as many more as the widest
// row covers, each as wide as that row's cell over it says, else
// kDefaultGridColumnWidth. The rows were fitted as they joined, so the
// widest one covers at most kMaximumGridColumns, or one column per cell;
// the grid never grows beyond that.
TableGrid Table::WrittenGrid() const {
  const Row* widest = nullptr;
  int64_t widestColumns = 0;
  for (const auto& element : rows) {
    const Row& row = static_cast<const Row&>(*element);
    const int64_t columns = row.ColumnsCovered();
    if (columns > widestColumns) {
      widest = &row;
      widestColumns = columns;
    }
  }
  TableGrid written = grid;
  if (widest == nullptr) return written;
  const int64_t most =
      std::max<int64_t>(kMaximumGridColumns, static_cast<int64_t>(widest->cells.size()));
  widest->WidenGrid(written, std::min(widestColumns, most));
  return written;
}

bool Table::HoldsRightToLeftParagraph() const {
  for (const auto& row : rows) {
    for (const auto& cell : static_cast<const Row&>(*row).cells) {
      for (const auto& block : static_cast<const Cell&>(*cell).children) {
        const auto* paragraph = dynamic_cast<const Paragraph*>(block.get());
        if (paragraph == nullptr) continue;
        const Bidi* bidi = paragraph->properties->bidi.get();
        if (bidi != nullptr && bidi->value == 1) return true;
      }
    }
  }
  return false;
}

xmlNodePtr Table::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  if (leftToRight && properties.bidiVisual.value == kUnset && HoldsRightToLeftParagraph()) {
    TableProperties saidLeftToRight = properties;
    saidLeftToRight.bidiVisual.value = 0;
    saidLeftToRight.Write(document, node);
  } else {
    properties.Write(document, node);
  }
  WrittenGrid().Write(document, node);
  rows.WriteAll(document, node);
  return node;
}
