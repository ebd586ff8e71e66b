// SPDX-License-Identifier: MIT
// A table "w:tbl" with its properties, grid, rows and cells. A table is
// always written in one shape: fixed layout, explicit grid column widths,
// and per cell a width, a grid span, four borders and optional shading,
// vertical merge, text direction and vertical alignment.
//
// Lengths are twips. Unset is -1 unless a member says otherwise; a value
// element that is unset, or whose code names no keyword, writes nothing.
// Members are declared in the order they are written.
#ifndef WMLWRITER_ELEMENTS_TABLE_H_
#define WMLWRITER_ELEMENTS_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "elements/element.h"
#include "elements/element_list.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "elements/section.h"

// <w:bidiVisual w:val/>
class BidiVisual : public OnOffElement {
 public:
  BidiVisual() : OnOffElement("w:bidiVisual") {}
};

// <w:tblInd w:w w:type="dxa"/>: the indent from the leading margin. Unset is
// 0, so -1 is written.
class TableIndent : public Element {
 public:
  int32_t value = 0;

  TableIndent() : Element("w:tblInd") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != 0; }
};

// <w:top|w:left|w:bottom|w:right w:w w:type="dxa"/>: one cell margin, named
// by its owner.
class TableCellMargin : public Element {
 public:
  int32_t value = kUnset;

  explicit TableCellMargin(const char* sideName) : Element(sideName) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != kUnset; }
};

// <w:tblCellMar>: the default cell margins top, left, bottom, right.
class TableCellMargins : public Element {
 public:
  TableCellMargin top{"w:top"};
  TableCellMargin left{"w:left"};
  TableCellMargin bottom{"w:bottom"};
  TableCellMargin right{"w:right"};

  TableCellMargins() : Element("w:tblCellMar") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 4> Members() const;
};

// <w:tblPr>: bidiVisual, jc, tblInd, the fixed layout, tblCellMar. The
// layout "w:tblLayout w:type="fixed"" has no object of its own: it is
// written whenever the properties are and does not count as content.
class TableProperties : public Element {
 public:
  BidiVisual bidiVisual;
  Justify justification;  // codes 0 and 1 "left", 2 "center", 3 "right", 4 "both"
  TableIndent indent;
  TableCellMargins cellMargins;

  TableProperties() : Element("w:tblPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 4> Members() const;
};

// <w:gridCol w:w/>: one column width.
class GridCol : public Element {
 public:
  int32_t value = kUnset;

  GridCol() : Element("w:gridCol") {}
  explicit GridCol(int32_t width) : Element("w:gridCol"), value(width) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != kUnset; }
};

// <w:tblGrid>: the grid columns, copies in insertion order. Written when it
// holds any column.
class TableGrid : public Element {
 public:
  std::vector<GridCol> columns;

  TableGrid() : Element("w:tblGrid") {}
  // Appends a copy of a column.
  void AddColumn(const GridCol& column) { columns.push_back(column); }
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !columns.empty(); }
};

// <w:trHeight w:val w:hRule="exact"/>: an exact row height.
class RowHeight : public Element {
 public:
  int32_t value = kUnset;

  RowHeight() : Element("w:trHeight") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != kUnset; }
};

// <w:trPr>: trHeight.
class RowProperties : public Element {
 public:
  RowHeight height;

  RowProperties() : Element("w:trPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return AnyHasContent(Members()); }

 private:
  std::array<const Element*, 1> Members() const { return {&height}; }
};

// <w:tcW w:w w:type="auto"/>: the cell width.
class CellWidth : public Element {
 public:
  int32_t value = kUnset;

  CellWidth() : Element("w:tcW") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != kUnset; }
};

// <w:gridSpan w:val/>: the number of grid columns the cell covers.
class GridSpan : public IntegerElement<kUnset, kAtLeastOne> {
 public:
  GridSpan() : IntegerElement("w:gridSpan") {}
};

// The w:vMerge values by code.
inline constexpr const char* kVerticalMergeNames[] = {"continue", "restart"};

// <w:vMerge w:val/>: a bare w:vMerge would mean "continue", so without a
// word it is left out.
class VerticalMerge : public KeywordElement<kVerticalMergeNames> {
 public:
  VerticalMerge() : KeywordElement("w:vMerge") {}
};

// The w:vAlign values by code.
inline constexpr const char* kCellVerticalAlignmentNames[] = {"top", "center", "bottom"};

// <w:vAlign w:val/>
class CellVerticalAlignment : public KeywordElement<kCellVerticalAlignmentNames> {
 public:
  CellVerticalAlignment() : KeywordElement("w:vAlign") {}
};

// <w:tcBorders>: the edges top, left, bottom, right, each with w:val first.
class CellBorders : public Element {
 public:
  Border top{"w:top", true};
  Border left{"w:left", true};
  Border bottom{"w:bottom", true};
  Border right{"w:right", true};

  CellBorders() : Element("w:tcBorders") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 4> Members() const;
};

// The w:textDirection values of a cell by text-flow code. Left to right,
// top to bottom (codes 0, 1 and 7) is a cell's default and is left out:
// readers that take the word for a vertical flow then draw the cell
// upright. Right to left (kTextFlowRightToLeft) has no word for a cell.
inline constexpr const char* kCellTextDirectionNames[] = {nullptr, nullptr, nullptr, nullptr,
                                                          "tbRlV", "tbRlV", "btLr",  nullptr};

// <w:textDirection w:val/> of a cell; -1 unset.
class CellTextDirection : public KeywordElement<kCellTextDirectionNames> {
 public:
  CellTextDirection() : KeywordElement("w:textDirection") {}
};

// <w:tcPr>: tcW, gridSpan, vMerge, tcBorders, shd, textDirection, vAlign.
// A text direction that is left out (the default, or right to left) still
// makes the properties count as content.
class CellProperties : public Element {
 public:
  CellWidth width;
  GridSpan gridSpan;
  VerticalMerge verticalMerge;
  CellBorders borders;
  CellShading shading;
  CellTextDirection textDirection;
  CellVerticalAlignment verticalAlignment;

  CellProperties() : Element("w:tcPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 7> Members() const;
};

// <w:tc>: its properties, then its blocks (paragraphs and nested tables).
// A cell without blocks writes one empty paragraph, since a cell must end
// with one.
class Cell : public Element {
 public:
  CellProperties properties;
  ElementList children;

  Cell() : Element("w:tc") {}
  // Appends a block (a Paragraph or a Table) and takes it over.
  Element& AddChild(std::unique_ptr<Element> child) { return children.Add(std::move(child)); }
  // The number of grid columns the cell covers: its span, at least one.
  int64_t ColumnsCovered() const;

  // Ends with a paragraph, an empty one when the last block is not one: an
  // empty cell, or one whose last block is a nested table.
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

// <w:tr>: its properties, then its cells.
class Row : public Element {
 public:
  RowProperties properties;
  ElementList cells;

  Row() : Element("w:tr") {}
  // Appends a cell and takes it over.
  Cell& AddCell(std::unique_ptr<Cell> cell);
  // The number of grid columns the written cells cover.
  int64_t ColumnsCovered() const;
  // Cuts the spans of the last cells, from the row's end, until the row
  // covers at most `columns` grid columns; each cell keeps a span of at
  // least one, so a row of more cells than that covers one column per cell.
  // Not const: it changes the spans of the cells the row owns.
  void FitSpansInto(int64_t columns);
  // Appends to `grid` the columns from its end up to `columns` (at most
  // those the row covers), each as wide as the share of the row's cell over
  // it, else kDefaultGridColumnWidth.
  void WidenGrid(TableGrid& grid, int64_t columns) const;

  // Only a row with a cell to write is written.
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

// The width of a grid column that neither the host nor a cell gives, one
// inch; and the most columns a row spans (unless the host's grid has more,
// or the row has more cells), so that a hostile span cannot build a huge
// grid.
constexpr int32_t kDefaultGridColumnWidth = 1440;
constexpr int64_t kMaximumGridColumns = 1000;

// <w:tbl>: tblPr, tblGrid, then its rows. Written only with a row to
// write, and with a grid that covers its widest row (see WrittenGrid).
class Table : public Element {
 public:
  TableProperties properties;
  TableGrid grid;
  ElementList rows;
  // Set for a table that stands outside a right-to-left section. Readers
  // take the direction of a table that does not say its own from its
  // first paragraph, so such a table that holds a right-to-left paragraph
  // says that it is left to right (w:bidiVisual w:val="false").
  bool leftToRight = false;

  Table() : Element("w:tbl") {}
  // Appends a row and takes it over. The row's cells are fitted then: it
  // spans at most kMaximumGridColumns or the given grid's columns, whichever
  // is more, and never fewer than one column per cell.
  Row& AddRow(std::unique_ptr<Row> row);
  size_t RowCount() const { return rows.size(); }
  // The grid to write: `grid`, widened to the widest row.
  TableGrid WrittenGrid() const;
  // Whether a cell of the table holds a right-to-left paragraph of its
  // own (nested tables say their own direction).
  bool HoldsRightToLeftParagraph() const;

  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

#endif  // WMLWRITER_ELEMENTS_TABLE_H_
