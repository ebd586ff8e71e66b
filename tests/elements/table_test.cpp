// SPDX-License-Identifier: MIT
#include "elements/table.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "check/namespaces.h"
#include "elements/drawing.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "support/package.h"
#include "support/temp_dir.h"
#include "support/xml_of.h"

namespace {

// Builds a default E, sets its `value` member and returns the XML it writes, so that a row of the
// table below can name the element type and the code together. An element that writes nothing
// comes back as an empty string.
template <class E>
std::string ValueXml(int32_t value) {
  E element;
  element.value = value;
  return XmlOf(element);
}

// The rows run ValueXml while the array is initialised, so all the elements are already written
// when the loop starts comparing. -1 is the unset value of most elements here, but not of
// TableIndent: there 0 writes nothing and -1 is an ordinary indent. Codes outside an element's
// word list, such as CellVerticalAlignment 3 and -7, write nothing, while GridSpan raises 0 and
// the large negative span to 1.
TEST(TableValueElements, WriteTheirValue) {
  struct {
    std::string written;
    const char* xml;
  } cases[] = {
      {ValueXml<BidiVisual>(-1), ""},
      {ValueXml<BidiVisual>(0), R"(<w:bidiVisual w:val="false"/>)"},
      {ValueXml<BidiVisual>(1), R"(<w:bidiVisual w:val="true"/>)"},
      {ValueXml<BidiVisual>(2), ""},  // bare, it would read as "on"
      {ValueXml<TableIndent>(0), ""},
      {ValueXml<TableIndent>(-1), R"(<w:tblInd w:w="-1" w:type="dxa"/>)"},
      {ValueXml<TableIndent>(720), R"(<w:tblInd w:w="720" w:type="dxa"/>)"},
      {ValueXml<GridCol>(-1), ""},
      {ValueXml<GridCol>(0), R"(<w:gridCol w:w="0"/>)"},
      {ValueXml<RowHeight>(-1), ""},
      {ValueXml<RowHeight>(400), R"(<w:trHeight w:val="400" w:hRule="exact"/>)"},
      {ValueXml<CellWidth>(-1), ""},
      {ValueXml<CellWidth>(3000), R"(<w:tcW w:w="3000" w:type="auto"/>)"},
      {ValueXml<GridSpan>(-1), ""},
      {ValueXml<GridSpan>(1), R"(<w:gridSpan w:val="1"/>)"},
      // A cell covers at least one column, whatever the host's arithmetic.
      {ValueXml<GridSpan>(0), R"(<w:gridSpan w:val="1"/>)"},
      {ValueXml<GridSpan>(-710202705), R"(<w:gridSpan w:val="1"/>)"},
      {ValueXml<VerticalMerge>(-1), ""},
      {ValueXml<VerticalMerge>(0), R"(<w:vMerge w:val="continue"/>)"},
      {ValueXml<VerticalMerge>(1), R"(<w:vMerge w:val="restart"/>)"},
      {ValueXml<VerticalMerge>(2), ""},  // bare, it would read as "continue"
      {ValueXml<CellVerticalAlignment>(-1), ""},
      {ValueXml<CellVerticalAlignment>(0), R"(<w:vAlign w:val="top"/>)"},
      {ValueXml<CellVerticalAlignment>(1), R"(<w:vAlign w:val="center"/>)"},
      {ValueXml<CellVerticalAlignment>(2), R"(<w:vAlign w:val="bottom"/>)"},
      {ValueXml<CellVerticalAlignment>(3), ""},
      {ValueXml<CellVerticalAlignment>(-7), ""},
  };
  // `written` is a std::string, so this compares the text and not two pointers.
  for (const auto& c : cases) EXPECT_EQ(c.written, c.xml);

  // The margin is given its element name when it is built, which ValueXml has no way to pass, so
  // it is checked by hand. Zero is a real margin, unlike a zero TableIndent: the fresh margin
  // writes nothing, the zero one writes w:w="0".
  TableCellMargin margin("w:left");
  EXPECT_EQ(XmlOf(margin), "");
  margin.value = 0;
  EXPECT_EQ(XmlOf(margin), R"(<w:left w:w="0" w:type="dxa"/>)");
}

// Fills one object in two steps. The fixed layout is never set here: it comes along once another
// property has content, and stands between the indent and the cell margins.
TEST(TableProperties, FixedLayoutBeforeCellMargins) {
  TableProperties properties;
  EXPECT_EQ(XmlOf(properties), "");

  // As every table is given: zero left and right margins only.
  properties.cellMargins.left.value = 0;
  properties.cellMargins.right.value = 0;
  EXPECT_EQ(XmlOf(properties), R"(<w:tblPr><w:tblLayout w:type="fixed"/>)"
                               R"(<w:tblCellMar><w:left w:w="0" w:type="dxa"/>)"
                               R"(<w:right w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr>)");

  // Top and bottom are set after left and right, yet the margins are expected as top, left,
  // bottom, right: the order belongs to the writer and not to the assignments. Justification code
  // 2 gives the word "center".
  properties.bidiVisual.value = 1;
  properties.justification.value = 2;
  properties.indent.value = 360;
  properties.cellMargins.top.value = 10;
  properties.cellMargins.bottom.value = 20;
  EXPECT_EQ(XmlOf(properties),
            R"(<w:tblPr><w:bidiVisual w:val="true"/><w:jc w:val="center"/>)"
            R"(<w:tblInd w:w="360" w:type="dxa"/><w:tblLayout w:type="fixed"/>)"
            R"(<w:tblCellMar><w:top w:w="10" w:type="dxa"/><w:left w:w="0" w:type="dxa"/>)"
            R"(<w:bottom w:w="20" w:type="dxa"/><w:right w:w="0" w:type="dxa"/>)"
            R"(</w:tblCellMar></w:tblPr>)");
}

// The fixed layout does not count as content. With only unset or wordless members, a w:tblPr
// holding nothing but w:tblLayout would otherwise appear on each plain table.
TEST(TableProperties, LayoutAloneMakesNoProperties) {
  TableProperties properties;
  properties.indent.value = 0;         // unset
  properties.justification.value = 5;  // a tab-only code: no w:jc
  properties.bidiVisual.value = -1;
  EXPECT_EQ(XmlOf(properties), "");
  // Code 0 has a word, "left", so this one member is enough to bring out w:tblPr, and the fixed
  // layout with it.
  properties.justification.value = 0;
  EXPECT_EQ(XmlOf(properties),
            R"(<w:tblPr><w:jc w:val="left"/><w:tblLayout w:type="fixed"/></w:tblPr>)");
}

// The width 3000 is added twice, around 2000, so a grid that sorted its columns or merged equal
// ones would fail.
TEST(TableGrid, ColumnsInInsertionOrder) {
  TableGrid grid;
  EXPECT_EQ(XmlOf(grid), "");
  grid.AddColumn(GridCol(3000));
  grid.AddColumn(GridCol(2000));
  grid.AddColumn(GridCol(3000));
  EXPECT_EQ(XmlOf(grid), R"(<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="2000"/>)"
                         R"(<w:gridCol w:w="3000"/></w:tblGrid>)");
}

TEST(CellBorders, ValueFirstInEdgeOrder) {
  CellBorders borders;
  EXPECT_EQ(XmlOf(borders), "");
  // The edges are filled as right, top, bottom, left but expected as top, left, bottom, right.
  // Each edge writes just the attributes it was given: bottom has only a style, left only a width.
  // Colours are padded to six digits, so 0x0000FF becomes "0000FF".
  borders.right.style = 4;
  borders.right.size = 6;
  borders.right.color = 0x0000FF;
  borders.top.style = 1;
  borders.top.size = 12;
  borders.top.color = 0x00FF8000;
  borders.bottom.style = 2;
  borders.left.size = 4;  // an edge with only a width
  EXPECT_EQ(XmlOf(borders), R"(<w:tcBorders><w:top w:val="single" w:sz="12" w:color="FF8000"/>)"
                            R"(<w:left w:sz="4"/><w:bottom w:val="none"/>)"
                            R"(<w:right w:val="double" w:sz="6" w:color="0000FF"/></w:tcBorders>)");
}

// The members are set in exactly the reverse of the order they are written in, so an output that
// followed the assignments would fail. The schema fixes the sequence of w:tcPr children, which is
// why the order matters.
TEST(CellProperties, MembersInSchemaOrder) {
  CellProperties properties;
  EXPECT_EQ(XmlOf(properties), "");
  properties.verticalAlignment.value = 1;
  properties.textDirection.value = 6;
  properties.shading.pattern = 0;
  properties.shading.color = 0x0000FF;
  properties.shading.fill = 0x0000FF;
  // Style 0 is a set value, not an empty one: it writes "single", the same word that style 1 gives
  // in the borders test above.
  properties.borders.top.style = 0;
  properties.verticalMerge.value = 1;
  properties.gridSpan.value = 2;
  properties.width.value = 4000;
  EXPECT_EQ(XmlOf(properties),
            R"(<w:tcPr><w:tcW w:w="4000" w:type="auto"/><w:gridSpan w:val="2"/>)"
            R"(<w:vMerge w:val="restart"/><w:tcBorders><w:top w:val="single"/></w:tcBorders>)"
            R"(<w:shd w:val="clear" w:color="0000FF" w:fill="0000FF"/>)"
            R"(<w:textDirection w:val="btLr"/><w:vAlign w:val="center"/></w:tcPr>)");
}

// Left to right, top to bottom is a cell's default, and right to left has
// no word: both are left out, and still count as content.
TEST(CellProperties, DefaultAndRightToLeftTextDirectionsAreLeftOut) {
  // Two kinds of silence are told apart. Codes 0, 1, 2 and 7 count as content without a word, so
  // an empty w:tcPr remains; -1 and 3 do not count, so nothing is written at all. Codes 4 and 5
  // share the word "tbRlV".
  struct {
    int32_t direction;
    const char* xml;
  } cases[] = {
      {-1, ""},
      {0, "<w:tcPr/>"},
      {1, "<w:tcPr/>"},
      {2, "<w:tcPr/>"},
      {7, "<w:tcPr/>"},
      {3, ""},
      {4, R"(<w:tcPr><w:textDirection w:val="tbRlV"/></w:tcPr>)"},
      {5, R"(<w:tcPr><w:textDirection w:val="tbRlV"/></w:tcPr>)"},
      {6, R"(<w:tcPr><w:textDirection w:val="btLr"/></w:tcPr>)"},
  };
  // Each row gets fresh properties, so no direction carries over. The code is streamed into the
  // message because several rows expect the same text and the text alone would not tell which one
  // failed.
  for (const auto& c : cases) {
    CellProperties properties;
    properties.textDirection.value = c.direction;
    EXPECT_EQ(XmlOf(properties), c.xml) << c.direction;
  }
  // Next to a member that is written, a direction without a word leaves no trace in w:tcPr.
  CellProperties withSpan;
  withSpan.gridSpan.value = 1;
  withSpan.textDirection.value = 2;
  EXPECT_EQ(XmlOf(withSpan), R"(<w:tcPr><w:gridSpan w:val="1"/></w:tcPr>)");
}

// Builds the paragraph from the inside out: text into run, run into paragraph. Each std::move
// leaves the local pointer null, so a child has to be filled before it is handed to its parent.
std::unique_ptr<Paragraph> TextParagraph(const char* text) {
  auto paragraph = std::make_unique<Paragraph>();
  auto run = std::make_unique<TextRun>();
  auto runText = std::make_unique<RunText>();
  runText->text = text;
  run->AddChild(std::move(runText));
  paragraph->AddChild(std::move(run));
  return paragraph;
}

// The expected XML of TextParagraph for the same text. The text is pasted in without escaping, so
// callers must pass text free of characters such as & and <.
std::string TextParagraphXml(const char* text) {
  return std::string(R"(<w:p><w:r><w:t xml:space="preserve">)") + text + "</w:t></w:r></w:p>";
}

TEST(Cell, EmptyCellWritesOneEmptyParagraph) {
  Cell cell;
  EXPECT_EQ(XmlOf(cell), "");  // nothing at all: not even the paragraph

  // One set property is enough to make the cell count as content, and a written cell must hold a
  // paragraph, so w:p appears although no child was added.
  cell.properties.gridSpan.value = 1;
  EXPECT_EQ(XmlOf(cell), R"(<w:tc><w:tcPr><w:gridSpan w:val="1"/></w:tcPr><w:p/></w:tc>)");
  EXPECT_TRUE(cell.children.empty());  // the paragraph is not kept
  // Writing a second time must give the same single paragraph, so that a cell can be written
  // repeatedly without growing.
  EXPECT_EQ(XmlOf(cell), R"(<w:tc><w:tcPr><w:gridSpan w:val="1"/></w:tcPr><w:p/></w:tc>)");
}

// A table of one row with one empty cell and no column widths, and what it
// writes: its grid gets a column of the default width.
std::unique_ptr<Table> OneCellTable() {
  auto table = std::make_unique<Table>();
  auto row = std::make_unique<Row>();
  // AddCell returns the cell now held by the row, so the span can be set in the same expression.
  // Without the span the cell would write nothing, and then neither would the row or the table.
  row->AddCell(std::make_unique<Cell>()).properties.gridSpan.value = 1;
  table->AddRow(std::move(row));
  return table;
}
// There is no w:tblPr because no table property is set. The column width, 1440 twentieths of a
// point, is 72 pt or one inch.
const std::string kOneCellTable =
    R"(<w:tbl><w:tblGrid><w:gridCol w:w="1440"/></w:tblGrid>)"
    R"(<w:tr><w:tc><w:tcPr><w:gridSpan w:val="1"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)";

// However deep cells nest (deeper than the writer works at once), each
// ends with exactly one paragraph: the outer ones with an empty one after
// their nested table, the innermost with its own.
TEST(Cell, DeeplyNestedCellsEachEndWithOneParagraph) {
  // Counts the cells, the outer one included. The loop runs for levels 1 to 149 and adds one table
  // with one cell each time, so 150 cells result.
  constexpr int kDepth = 150;
  Cell outer;
  // Points at the innermost cell so far. It owns nothing: the whole chain hangs from `outer`,
  // which therefore has to live until the XML is made.
  Cell* cell = &outer;
  for (int level = 1; level < kDepth; ++level) {
    auto table = std::make_unique<Table>();
    // `row` and `inner` are taken before the table is moved into its cell. They stay valid
    // afterwards, since moving a unique_ptr changes the owner and not the address of the table,
    // but `table` itself is then null.
    Row& row = table->AddRow(std::make_unique<Row>());
    Cell* inner = &row.AddCell(std::make_unique<Cell>());
    inner->properties.gridSpan.value = 1;
    cell->AddChild(std::move(table));
    cell = inner;
  }
  cell->AddChild(TextParagraph("deepest"));
  const std::string xml = XmlOf(outer);
  size_t cells = 0, closingParagraphs = 0;
  // The closing bracket in the search text keeps "<w:tcPr>" from being counted as a cell. Each
  // search resumes one character after the last match, so the loop ends at npos.
  for (size_t at = xml.find("<w:tc>"); at != std::string::npos; at = xml.find("<w:tc>", at + 1)) {
    ++cells;
  }
  for (size_t at = xml.find("<w:p/></w:tc>"); at != std::string::npos;
       at = xml.find("<w:p/></w:tc>", at + 1)) {
    ++closingParagraphs;
  }
  EXPECT_EQ(cells, static_cast<size_t>(kDepth));
  // The 149 cells that end with a nested table get the empty paragraph. The innermost ends with
  // its own text, which the next check looks for right before its closing tag.
  EXPECT_EQ(closingParagraphs, static_cast<size_t>(kDepth - 1));
  EXPECT_NE(xml.find(TextParagraphXml("deepest") + "</w:tc>"), std::string::npos);
}

TEST(Cell, BlocksInOrderWithoutExtraParagraph) {
  Cell cell;
  cell.AddChild(TextParagraph("one"));
  // The table stands between two paragraphs, so the cell already ends with one and must not get
  // another.
  cell.AddChild(OneCellTable());
  cell.AddChild(TextParagraph("two"));
  // Properties unset: the cell is written for its blocks, without w:tcPr.
  EXPECT_EQ(XmlOf(cell), "<w:tc>" + TextParagraphXml("one") + kOneCellTable +
                             TextParagraphXml("two") + "</w:tc>");
}

TEST(Cell, CellEndingWithATableEndsWithAnEmptyParagraph) {
  Cell cell;
  cell.AddChild(TextParagraph("one"));
  cell.AddChild(OneCellTable());
  EXPECT_EQ(XmlOf(cell), "<w:tc>" + TextParagraphXml("one") + kOneCellTable + "<w:p/></w:tc>");
  EXPECT_EQ(cell.children.size(), 2u);  // the paragraph is not kept

  // A nested table that writes nothing leaves the paragraph before it last.
  Cell withEmptyTable;
  withEmptyTable.AddChild(TextParagraph("one"));
  // A table without rows writes nothing. The closing paragraph therefore depends on what was
  // written last and not on the last child: going by the child would add a stray empty w:p after
  // "one".
  withEmptyTable.AddChild(std::make_unique<Table>());
  EXPECT_EQ(XmlOf(withEmptyTable), "<w:tc>" + TextParagraphXml("one") + "</w:tc>");
}

TEST(Row, HeightAndCells) {
  Row row;
  EXPECT_EQ(XmlOf(row), "");  // no cells, no height: skipped

  // A row cannot stand without a cell, whatever its height.
  row.properties.height.value = 300;
  EXPECT_EQ(XmlOf(row), "");
  // The row now has a child, but the test for content is whether a cell writes something, so the
  // height still does not bring the row out.
  row.AddCell(std::make_unique<Cell>());  // a cell that writes nothing
  EXPECT_EQ(XmlOf(row), "");
  // The first cell with content releases the row together with the height set earlier, and the
  // empty cell before it leaves no trace.
  row.AddCell(std::make_unique<Cell>()).properties.gridSpan.value = 1;
  EXPECT_EQ(XmlOf(row), R"(<w:tr><w:trPr><w:trHeight w:val="300" w:hRule="exact"/></w:trPr>)"
                        R"(<w:tc><w:tcPr><w:gridSpan w:val="1"/></w:tcPr><w:p/></w:tc></w:tr>)");

  // Without a height the row writes no w:trPr and goes straight to its cells, which keep the order
  // they were added in.
  Row withCells;
  Cell& first = withCells.AddCell(std::make_unique<Cell>());
  first.properties.gridSpan.value = 2;
  withCells.AddCell(std::make_unique<Cell>()).properties.gridSpan.value = 1;
  EXPECT_EQ(XmlOf(withCells),
            R"(<w:tr><w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr><w:p/></w:tc>)"
            R"(<w:tc><w:tcPr><w:gridSpan w:val="1"/></w:tcPr><w:p/></w:tc></w:tr>)");
}

// One table grows through the whole test, so each step keeps what the earlier ones added. The
// final text shows that properties and grid set at the start were only held back, not lost.
TEST(Table, Shapes) {
  Table table;
  EXPECT_EQ(XmlOf(table), "");
  EXPECT_EQ(table.RowCount(), 0u);

  // Without rows, properties and a grid make no table.
  table.properties.cellMargins.left.value = 0;
  table.grid.AddColumn(GridCol(2500));
  EXPECT_EQ(XmlOf(table), "");

  // Rows without cells are counted but write nothing, nor the table.
  table.AddRow(std::make_unique<Row>());
  // A height alone does not make the row writable, so the count rises to 2 while the output stays
  // empty.
  table.AddRow(std::make_unique<Row>()).properties.height.value = 200;
  EXPECT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(XmlOf(table), "");

  // This cell is what makes the table appear. The two rows before it still write nothing, so the
  // output has a single w:tr.
  Row& row = table.AddRow(std::make_unique<Row>());
  row.AddCell(std::make_unique<Cell>()).properties.gridSpan.value = 1;
  EXPECT_EQ(XmlOf(table), R"(<w:tbl><w:tblPr><w:tblLayout w:type="fixed"/><w:tblCellMar>)"
                          R"(<w:left w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr>)"
                          R"(<w:tblGrid><w:gridCol w:w="2500"/></w:tblGrid>)"
                          R"(<w:tr><w:tc><w:tcPr><w:gridSpan w:val="1"/></w:tcPr><w:p/></w:tc>)"
                          "</w:tr></w:tbl>");
}

// The grid covers the widest row: columns beyond the given ones take the
// share of that row's cell over them, else the default width.
TEST(Table, GridCoversTheWidestRow) {
  // The width and span given to one cell of a row; a width of -1 is unset.
  struct Cells {
    int32_t width, span;
  };
  // `given` holds the grid columns added by hand and `written` the widths expected. With 1000
  // given and cells of 1000 over one column and 4000 over two, the row covers three columns: the
  // first keeps 1000, the other two get 4000 / 2 = 2000 each. In the widest row case the
  // three-column row decides, so the 6000 of the one-column row is not used, and the cell without
  // a width gives 1440.
  struct {
    const char* what;
    std::vector<int32_t> given;
    std::vector<std::vector<Cells>> rows;
    std::vector<std::string> written;
  } cases[] = {
      {"given columns enough", {2000, 3000}, {{{2000, 1}, {3000, 1}}}, {"2000", "3000"}},
      {"more given than used", {2000, 3000, 500}, {{{5000, 2}}}, {"2000", "3000", "500"}},
      {"no widths: the cells'", {}, {{{2000, 1}, {3000, 1}}}, {"2000", "3000"}},
      {"the widest row counts",
       {},
       {{{6000, 1}}, {{1000, 1}, {2000, 1}, {-1, 1}}},
       {"1000", "2000", "1440"}},
      {"a spanning cell shares its width",
       {1000},
       {{{1000, 1}, {4000, 2}}},
       {"1000", "2000", "2000"}},
      {"spans below one cover one column", {}, {{{800, 0}, {900, -5}}}, {"800", "900"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Table table;
    for (int32_t width : c.given) table.grid.AddColumn(GridCol(width));
    for (const auto& cells : c.rows) {
      Row& row = table.AddRow(std::make_unique<Row>());
      for (const Cells& cell : cells) {
        CellProperties& properties = row.AddCell(std::make_unique<Cell>()).properties;
        properties.width.value = cell.width;
        properties.gridSpan.value = cell.span;
      }
    }
    std::vector<std::string> written;
    // Asks for the finished grid directly instead of searching the XML. Turned into strings, the
    // widths can be compared with the expected list as a whole, which checks their number as well
    // as their order.
    for (const GridCol& column : table.WrittenGrid().columns) {
      written.push_back(std::to_string(column.value));
    }
    EXPECT_EQ(written, c.written);
  }

  // A span no table has stops the grid at the most columns.
  Table huge;
  // The span is the largest int32_t, 2147483647. Without a limit the grid would need a column for
  // each unit of it.
  huge.AddRow(std::make_unique<Row>()).AddCell(std::make_unique<Cell>()).properties.gridSpan.value =
      INT32_MAX;
  EXPECT_EQ(huge.WrittenGrid().columns.size(), static_cast<size_t>(kMaximumGridColumns));
}

// A cell as the tables API builds it: width, span, four single borders.
Cell& AddCell(Row& row, int32_t width, int32_t span, int32_t merge) {
  // `merge` is passed on as the vertical merge code: 1 starts a merged block, 0 continues it and
  // -1 leaves w:vMerge out.
  Cell& cell = row.AddCell(std::make_unique<Cell>());
  cell.properties.width.value = width;
  cell.properties.gridSpan.value = span;
  cell.properties.verticalMerge.value = merge;
  // The list holds pointers, so the loop changes the borders of the cell itself; a list of Border
  // values would only change copies. Colour 0 is black and is written as "000000", not treated as
  // unset.
  for (Border* edge : {&cell.properties.borders.top, &cell.properties.borders.bottom,
                       &cell.properties.borders.left, &cell.properties.borders.right}) {
    edge->style = 1;
    edge->size = 4;
    edge->color = 0;
  }
  return cell;
}

// The expected start of a cell made by AddCell, up to the end of its properties; the caller
// appends the blocks and the closing w:tc. Edges are listed in written order, which differs from
// the order AddCell fills them in. A null `merge` matches code -1.
std::string CellOpen(int32_t width, int32_t span, const char* merge) {
  std::string xml = "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) +
                    R"(" w:type="auto"/><w:gridSpan w:val=")" + std::to_string(span) + "\"/>";
  if (merge != nullptr) xml += std::string(R"(<w:vMerge w:val=")") + merge + "\"/>";
  xml += "<w:tcBorders>";
  for (const char* edge : {"top", "left", "bottom", "right"}) {
    xml += std::string("<w:") + edge + R"( w:val="single" w:sz="4" w:color="000000"/>)";
  }
  return xml + "</w:tcBorders></w:tcPr>";
}

// Two rows over two columns; the first column is merged down both rows.
void BuildMergedTable(Table& table) {
  table.properties.cellMargins.left.value = 0;
  table.properties.cellMargins.right.value = 0;
  table.grid.AddColumn(GridCol(3000));
  table.grid.AddColumn(GridCol(4000));
  Row& first = table.AddRow(std::make_unique<Row>());
  AddCell(first, 3000, 1, 1).AddChild(TextParagraph("A"));
  AddCell(first, 4000, 1, -1).AddChild(TextParagraph("B"));
  Row& second = table.AddRow(std::make_unique<Row>());
  // The continued cell holds an empty paragraph of its own. As it ends with a paragraph already, a
  // single w:p is expected and none is added.
  AddCell(second, 3000, 1, 0).AddChild(std::make_unique<Paragraph>());
  AddCell(second, 4000, 1, -1).AddChild(TextParagraph("C"));
}

TEST(Table, MergedCells) {
  Table table;
  BuildMergedTable(table);
  EXPECT_EQ(XmlOf(table),
            R"(<w:tbl><w:tblPr><w:tblLayout w:type="fixed"/><w:tblCellMar>)"
            R"(<w:left w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tblCellMar>)"
            R"(</w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="4000"/></w:tblGrid>)"
            "<w:tr>" +
                CellOpen(3000, 1, "restart") + TextParagraphXml("A") + "</w:tc>" +
                CellOpen(4000, 1, nullptr) + TextParagraphXml("B") + "</w:tc></w:tr><w:tr>" +
                CellOpen(3000, 1, "continue") + "<w:p/></w:tc>" + CellOpen(4000, 1, nullptr) +
                TextParagraphXml("C") + "</w:tc></w:tr></w:tbl>");
}

// The body of a document, holding blocks.
class BodyFixture : public Element {
 public:
  ElementList blocks;

  BodyFixture() : Element("w:body") {}
  // Creates w:body without asking whether there is content, unlike the table elements above. The
  // node has to exist first, because the blocks are written as its children.
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override {
    xmlNodePtr node = NewChild(parent, name);
    blocks.WriteAll(document, node);
    return node;
  }
};

// A picture as the pictures API finishes it, image `number`.
void AttachImage(DrawingObjectProperties& docPr, PictureDrawing& picture, int32_t number,
                 int32_t cx, int32_t cy) {
  // One number serves as both drawing ids and as the tail of the relationship id, so image 3 gets
  // "prId3". Callers pass a different number for each picture of a document. cx and cy repeat the
  // extent that the caller has put on the drawing itself.
  docPr.id = number;
  picture.nonVisual.drawingProperties.id = number;
  picture.fill.blip.relationshipId = "prId" + std::to_string(number);
  picture.shape.transform.offset.x = 0;
  picture.shape.transform.offset.y = 0;
  picture.shape.transform.extent.cx = cx;
  picture.shape.transform.extent.cy = cy;
}

std::unique_ptr<Paragraph> InlinePictureParagraph(int32_t number) {
  auto drawing = std::make_unique<Drawing>();
  InlineDrawing& inlineDrawing = drawing->inlineDrawing;
  inlineDrawing.docPr.name = "Picture";
  // Sizes are in EMUs, 914400 to the inch, so the picture is one inch wide and half an inch high.
  inlineDrawing.extent.cx = 914400;
  inlineDrawing.extent.cy = 457200;
  AttachImage(inlineDrawing.docPr, inlineDrawing.graphic.data.picture, number, 914400, 457200);
  auto run = std::make_unique<TextRun>();
  run->AddChild(std::move(drawing));
  auto paragraph = std::make_unique<Paragraph>();
  paragraph->AddChild(std::move(run));
  return paragraph;
}

std::unique_ptr<Paragraph> AnchoredPictureParagraph(int32_t number) {
  auto anchor = std::make_unique<AnchorDrawing>();
  anchor->distanceTop = anchor->distanceBottom = 0;
  // At 12700 EMUs to the point, 114300 keeps the text 9 pt away on the left and right; the extent
  // below is 100 pt by 50 pt.
  anchor->distanceLeft = anchor->distanceRight = 114300;
  anchor->horizontalRelativeFrom = 0;
  anchor->horizontalOffset = 635000;
  anchor->verticalRelativeFrom = 2;
  anchor->verticalOffset = 0;
  anchor->extent.cx = 1270000;
  anchor->extent.cy = 635000;
  anchor->polygonStart = {0, 0};
  // The outline starts at (0, 0) and its last point returns there, which closes the polygon around
  // the picture.
  for (PolygonPoint point :
       {PolygonPoint{0, 750}, PolygonPoint{1500, 750}, PolygonPoint{1500, 0}, PolygonPoint{0, 0}}) {
    anchor->AddPolygonPoint(point.x, point.y);
  }
  anchor->docPr.name = "IrregularPicture";
  anchor->behindDocument = 0;
  AttachImage(anchor->docPr, anchor->graphic.data.picture, number, 1270000, 635000);
  auto run = std::make_unique<TextRun>();
  // The anchor is handed over bare, without the Drawing that the inline picture is wrapped in. The
  // document test below still expects it inside a w:drawing.
  run->AddObject(std::move(anchor));
  auto paragraph = std::make_unique<Paragraph>();
  paragraph->AddChild(std::move(run));
  return paragraph;
}

// A package holding only word/document.xml: the body under a root that
// declares the part prefixes.
std::string WriteDocumentPackage(const TempDir& dir, const BodyFixture& body) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><w:document)";
  // The body's XML uses prefixes such as w: and wp:. They have to be declared on an enclosing
  // element, or the document could not be parsed with its namespaces.
  for (size_t i = 0; i < package_namespaces::kPartCount; ++i) {
    xml += std::string(" xmlns:") + package_namespaces::kAll[i].prefix + "=\"" +
           package_namespaces::kAll[i].uri + "\"";
  }
  xml += ">" + XmlOf(body) + "</w:document>";

  std::string path = dir.File("fixture.docx");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  // EXPECT_NE records the failure but lets the function go on, so the null handle has to be
  // stopped here, before the calls that use it. A fatal ASSERT is no option in a function that
  // returns a value.
  if (zip == nullptr) return path;
  EXPECT_EQ(zipOpenNewFileInZip(zip, "word/document.xml", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                0 /* stored */, 0),
            ZIP_OK);
  EXPECT_EQ(zipWriteInFileInZip(zip, xml.data(), static_cast<unsigned>(xml.size())), ZIP_OK);
  // The entry must be closed before the archive. zipClose then writes the central directory,
  // without which the file could not be opened as a zip.
  EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return path;
}

TEST(Table, DocumentWithTableAndPicturesIsSchemaValid) {
  if (!Package::SchemaAvailable()) GTEST_SKIP() << "no schema folder";
  BodyFixture body;
  body.blocks.Add(InlinePictureParagraph(1));
  auto table = std::make_unique<Table>();
  BuildMergedTable(*table);
  table->properties.indent.value = 144;
  table->properties.justification.value = 2;
  table->properties.bidiVisual.value = 0;
  table->AddRow(std::make_unique<Row>());  // writes nothing
  Row& row = table->AddRow(std::make_unique<Row>());
  row.properties.height.value = 500;
  // The cell covers both grid columns, so its width is their sum, 3000 + 4000.
  Cell& pictures = AddCell(row, 7000, 2, -1);
  pictures.properties.shading.pattern = 0;
  pictures.properties.shading.color = 0x0000FF;
  pictures.properties.shading.fill = 0x0000FF;
  pictures.properties.textDirection.value = 6;
  pictures.properties.verticalAlignment.value = 2;
  pictures.AddChild(InlinePictureParagraph(2));
  pictures.AddChild(AnchoredPictureParagraph(3));
  Row& last = table->AddRow(std::make_unique<Row>());
  AddCell(last, 7000, 2, -1).properties.textDirection.value = 2;  // an empty cell
  body.blocks.Add(std::move(table));
  body.blocks.Add(AnchoredPictureParagraph(4));
  body.blocks.Add(std::make_unique<Paragraph>());

  // `dir` is declared before `package` and so is destroyed after it.
  TempDir dir;
  Package package = Package::FromFile(WriteDocumentPackage(dir, body));
  // Two merged rows, the picture row and the last row make 4; the row without cells is not
  // written. Pictures 1 and 2 are the inline ones, 3 and 4 the anchored ones.
  EXPECT_EQ(package.XPathCount("word/document.xml", "count(//w:tbl/w:tr)"), 4);
  EXPECT_EQ(package.XPathCount("word/document.xml", "count(//wp:inline)"), 2);
  EXPECT_EQ(package.XPathCount("word/document.xml", "count(//w:drawing/wp:anchor)"), 2);
  EXPECT_EQ(package.SchemaErrors("word/document.xml"), std::vector<std::string>());
}

}  // namespace
