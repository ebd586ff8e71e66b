// SPDX-License-Identifier: MIT
// The table exports as a host drives them: AddTable, AddTableRow, the
// content of each opened cell, ExitCell, ExitTable. What is open on the
// container stack is observed through where the following paragraphs land.
#include <string>
#include <utility>
#include <vector>

#include "api/host_fixture.h"

namespace {

// The value is only one way to say no colour: the shading test expects 0x01000000 to suppress
// w:shd just as well. The text box test reuses it for fill and line colours.
constexpr uint32_t kNoShading = 0xFF000000;  // any nonzero top byte
constexpr int32_t kSingleBorder = 3;
constexpr const char* kBodyTable = "/w:document/w:body/w:tbl";
constexpr const char* kHeader = "word/headerhId0.xml";

// A cell record with an ordinary look: 1000 twips wide, top-aligned, a thin
// single border on every edge, no shading, no text direction.
_TABLECELLFORMAT CellRecord(int32_t originRow, int32_t firstColumn, int32_t lastColumn,
                            int32_t originColumn) {
  // ContentCell takes the origin column as its second argument, whereas CellRecord takes it last,
  // after the covered range; keep the two orders apart when editing. The range is set below and is
  // inclusive, so columns 0 to 1 make a span of 2.
  _TABLECELLFORMAT cell = ContentCell(originRow, originColumn, 1000);
  cell.firstColumn = firstColumn;
  cell.lastColumn = lastColumn;
  cell.topBorderStyle = cell.bottomBorderStyle = kSingleBorder;
  cell.leftBorderStyle = cell.rightBorderStyle = kSingleBorder;
  cell.topBorderWidth = cell.bottomBorderWidth = 20;
  cell.leftBorderWidth = cell.rightBorderWidth = 20;
  cell.shadingColor = kNoShading;
  cell.textDirection = -1;
  return cell;
}

// The cell that starts in `row` and covers `column` alone, with that look.
_TABLECELLFORMAT BorderedCell(int32_t row, int32_t column) {
  // Passing the same column three times gives a span of 1 and makes the cell start where it
  // stands. Such a cell is opened when its row index equals `row`, and the caller then owes one
  // ExitCell for it.
  return CellRecord(row, column, column, column);
}

// Each test starts with a left-to-right section already open, so it can begin with OpenTable.
// Tests that loop over cases call SetUp again where a case needs a document that holds its own
// table alone.
class TableTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    OpenSection(-1);
  }

  // ASSERT_TRUE returns from this helper only. A failure here is recorded as fatal, but a test
  // body that called the helper runs on.
  void OpenSection(int32_t textFlow) {
    _SECTIONFORMAT section = LetterSection(textFlow);
    ASSERT_TRUE(AddSection(&section));
  }

  // Tests fill this by position, as in {{1000}, 0, alignment, indent}, so reordering the fields
  // would silently change the meaning of those calls. An empty {} gives one column of 3000 twips
  // with no alignment, indent or space.
  struct TableFormat {
    std::vector<int32_t> widths = {3000};
    int32_t spaceBefore = 0;
    int32_t alignment = -1;
    int32_t indent = 0;
  };
  // The format record points into the widths of the by-value parameter, so that array lives until
  // AddTable returns and no longer. With no widths at all the count is 0, which is the "no
  // columns" case of the grid test.
  static void OpenTable(TableFormat table) {
    _TABLEFORMAT format{};
    format.columnCount = static_cast<int32_t>(table.widths.size());
    format.columnWidths = table.widths.data();
    format.spaceBefore = table.spaceBefore;
    format.alignment = table.alignment;
    format.indent = table.indent;
    AddTable(&format);
  }

  // After this call the leftmost content cell is on top of the stack, and the caller closes one
  // cell for each record that starts in this row and column. The default height of -1 writes no
  // row height.
  static void OpenRow(int32_t rowIndex, std::vector<_TABLECELLFORMAT> cells, int32_t height = -1) {
    _TABLEROWFORMAT row{rowIndex, height, static_cast<int32_t>(cells.size()), cells.data()};
    AddTableRow(&row);
  }

  // One row of `cells` content cells, each left empty and closed.
  static void AddClosedRow(int32_t rowIndex, std::vector<_TABLECELLFORMAT> cells) {
    // The count is taken first because a moved-from vector no longer has a dependable size. One
    // ExitCell follows per record, so the records passed in must all be content cells; a merge
    // continuation would cause one ExitCell too many.
    const size_t count = cells.size();
    OpenRow(rowIndex, std::move(cells));
    for (size_t i = 0; i < count; ++i) ExitCell();
  }
};

// Two C strings cannot be joined with +, so this converts the constant kBodyTable to a std::string
// on the way in.
std::string Path(const std::string& base, const std::string& rest) { return base + rest; }

// Row 0 opens two cells and takes two ExitCell calls; row 1 has two records but opens only the
// second, so it takes one. Were the continuation cell opened as well, "C" would land in it and the
// ExitTable would find a cell on top.
TEST_F(TableTest, ExampleSequenceWritesMergedRowsAndFillsCellsLeftToRight) {
  OpenTable({{3000, 4000}});
  _TABLECELLFORMAT a = BorderedCell(0, 0);
  a.mergeStart = 1;
  OpenRow(0, {a, BorderedCell(0, 1)});
  AddTextParagraph(u"A");
  ExitCell();
  AddTextParagraph(u"B");
  ExitCell();
  _TABLECELLFORMAT a2 = BorderedCell(0, 0);  // starts in row 0: not opened in row 1
  a2.mergeContinue = 1;
  OpenRow(1, {a2, BorderedCell(1, 1)});
  AddTextParagraph(u"C");
  ExitCell();
  ExitTable(0);
  AddTextParagraph(u"after");

  Package package = Generate();
  const std::string tbl = kBodyTable;
  // The count uses //w:tbl rather than the body path, so a table that ended up nested or in a text
  // box would be noticed too.
  ASSERT_EQ(package.XPathCount(kDocument, "count(//w:tbl)"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, Path(tbl, "/w:tblPr/w:tblLayout[@w:type='fixed']")), 1);
  // The wildcard returns one value per margin element, so two zeros also prove that left and right
  // are the only margins written.
  EXPECT_EQ(package.XPathStrings(kDocument, Path(tbl, "/w:tblPr/w:tblCellMar/*/@w:w")),
            (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(package.XPathCount(kDocument, Path(tbl, "/w:tblPr/w:tblCellMar/w:left[@w:type='dxa']")),
            1);
  EXPECT_EQ(package.XPathCount(kDocument, Path(tbl, "/w:tblPr/w:tblCellMar/w:right")), 1);
  // With alignment -1, indent 0 and a left-to-right section none of the three elements has a
  // reason to be there.
  EXPECT_EQ(package.XPathCount(kDocument, Path(tbl,
                                               "/w:tblPr/*[self::w:jc or self::w:tblInd or "
                                               "self::w:bidiVisual]")),
            0);
  EXPECT_EQ(package.XPathStrings(kDocument, Path(tbl, "/w:tblGrid/w:gridCol/@w:w")),
            (std::vector<std::string>{"3000", "4000"}));

  ASSERT_EQ(package.XPathCount(kDocument, Path(tbl, "/w:tr")), 2);
  const std::string a1 = tbl + "/w:tr[1]/w:tc[1]";
  EXPECT_EQ(package.XPathString(kDocument, Path(a1, "/w:tcPr/w:vMerge/@w:val")), "restart");
  EXPECT_EQ(package.XPathString(kDocument, a1), "A");
  const std::string b = tbl + "/w:tr[1]/w:tc[2]";
  EXPECT_EQ(package.XPathCount(kDocument, Path(b, "/w:tcPr/w:vMerge")), 0);
  EXPECT_EQ(package.XPathString(kDocument, b), "B");
  const std::string continuation = tbl + "/w:tr[2]/w:tc[1]";
  EXPECT_EQ(package.XPathString(kDocument, Path(continuation, "/w:tcPr/w:vMerge/@w:val")),
            "continue");
  // The continuation cell was never opened, so the host could put nothing into it. It still needs
  // a paragraph, since a table cell in WordprocessingML must end with one; the next check shows
  // that this paragraph is empty.
  EXPECT_EQ(package.XPathCount(kDocument, Path(continuation, "/w:p")), 1);
  EXPECT_EQ(package.XPathCount(kDocument, Path(continuation, "/w:p/*")), 0);
  EXPECT_EQ(package.XPathString(kDocument, tbl + "/w:tr[2]/w:tc[2]"), "C");

  // Every cell carries its width, a grid span and all four borders.
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:tc/w:tcPr/w:gridSpan/@w:val"),
            (std::vector<std::string>(4, "1")));
  // The cell width is the record's own 1000, not the grid's 3000 or 4000: the two are written
  // independently.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tc/w:tcPr/w:tcW[@w:w='1000'][@w:type='auto']"), 4);
  // Four cells with four edges each make 16, the continuation cell included.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tc/w:tcPr/w:tcBorders/*"), 16);
  EXPECT_EQ(package.XPathString(kDocument, Path(tbl, "/following-sibling::w:p[1]")), "after");
}

// Three widths are given and two are written, as the -1 column is passed over. The row covers only
// columns 0 and 1, so the remaining two grid columns are enough and none is added to cover it.
TEST_F(TableTest, GridSkipsColumnsOfWidthMinusOne) {
  OpenTable({{2000, -1, 3000}});
  AddClosedRow(0, {BorderedCell(0, 0), BorderedCell(0, 1)});
  ExitTable(0);

  Package package = Generate();
  EXPECT_EQ(package.XPathStrings(kDocument, Path(kBodyTable, "/w:tblGrid/w:gridCol/@w:w")),
            (std::vector<std::string>{"2000", "3000"}));
}

TEST_F(TableTest, SpaceBeyondTwentyTwipsBecomesSpacerParagraphs) {
  // A spacer's own line is exactly 20 twips high and uses up the first 20 of the space asked for;
  // the rest goes to w:before or w:after. So 20 gives no spacer, 21 leaves 1, and 300 leaves 280.
  struct {
    int32_t spaceBefore;
    long spaceAfter;
    const char* spacerBefore;  // w:before of the spacer above; "" none
    const char* spacerAfter;   // w:after of the spacer below; "" none
  } cases[] = {{20, 20, "", ""}, {21, 300, "1", "280"}, {0, 21, "", "1"}, {-5, -5, "", ""}};
  for (const auto& c : cases) {
    // Text before each table, and once more after the last, gives every side without a spacer a
    // known neighbour. It also keeps two tables from standing next to each other, which would
    // bring in a spacer of another kind.
    AddTextParagraph(u"outside");
    OpenTable({{1000}, c.spaceBefore});
    AddClosedRow(0, {BorderedCell(0, 0)});
    ExitTable(c.spaceAfter);
  }
  AddTextParagraph(u"outside");

  Package package = Generate();
  int index = 1;
  for (const auto& c : cases) {
    // XPath positions start at 1, and the tables stand in the document in the order of the cases.
    const std::string tbl = std::string(kBodyTable) + "[" + std::to_string(index++) + "]";
    struct {
      const char* expected;
      std::string neighbour;
      const char* spacedSide;
      // On the preceding-sibling axis [1] is the nearest block, not the first in the document, so
      // both paths look at the block that touches the table.
      const char* otherSide;
    } sides[] = {{c.spacerBefore, tbl + "/preceding-sibling::*[1]", "@w:before", "@w:after"},
                 {c.spacerAfter, tbl + "/following-sibling::*[1]", "@w:after", "@w:before"}};
    for (const auto& side : sides) {
      SCOPED_TRACE(side.neighbour);
      if (*side.expected == '\0') {
        EXPECT_EQ(package.XPathString(kDocument, side.neighbour), "outside");
        continue;
      }
      const std::string spacing = side.neighbour + "/w:pPr/w:spacing/";
      EXPECT_EQ(package.XPathString(kDocument, spacing + side.spacedSide), side.expected);
      EXPECT_EQ(package.XPathString(kDocument, spacing + side.otherSide), "0");
      EXPECT_EQ(package.XPathString(kDocument, spacing + "@w:line"), "20");
      EXPECT_EQ(package.XPathString(kDocument, spacing + "@w:lineRule"), "exact");
      EXPECT_EQ(package.XPathCount(kDocument, side.neighbour + "/w:r"), 0);
    }
  }
}

TEST_F(TableTest, AlignmentAndPositiveIndentAreWritten) {
  struct {
    int32_t alignment;
    int32_t indent;
    const char* jc;       // "" none
    const char* indentW;  // "" none
  } cases[] = {{-1, 0, "", ""},
               {0, -5, "left", ""},
               {2, 360, "center", "360"},
               {3, 1, "right", "1"},
               {9, 0, "", ""}};
  for (const auto& c : cases) {
    OpenTable({{1000}, 0, c.alignment, c.indent});
    AddClosedRow(0, {BorderedCell(0, 0)});
    ExitTable(0);
    AddTextParagraph(u"between");  // keeps the tables apart
  }

  Package package = Generate();
  int index = 1;
  for (const auto& c : cases) {
    const std::string tblPr = std::string(kBodyTable) + "[" + std::to_string(index++) + "]/w:tblPr";
    SCOPED_TRACE(tblPr);
    // The element is counted as well as read, because the string value of a missing attribute is
    // empty and could not be told from an attribute written empty.
    EXPECT_EQ(package.XPathCount(kDocument, tblPr + "/w:jc"), *c.jc == '\0' ? 0 : 1);
    EXPECT_EQ(package.XPathString(kDocument, tblPr + "/w:jc/@w:val"), c.jc);
    EXPECT_EQ(package.XPathCount(kDocument, tblPr + "/w:tblInd"), *c.indentW == '\0' ? 0 : 1);
    EXPECT_EQ(package.XPathString(kDocument, tblPr + "/w:tblInd/@w:w"), c.indentW);
    if (*c.indentW != '\0') {
      EXPECT_EQ(package.XPathString(kDocument, tblPr + "/w:tblInd/@w:type"), "dxa");
    }
  }
}

TEST_F(TableTest, RightToLeftSectionGivesVisualBidiButAnOuterCellDoesNot) {
  // This opens a second section after the left-to-right one from SetUp. The outer table takes its
  // direction from the section that is open when it is added.
  OpenSection(2);
  OpenTable({});
  OpenRow(0, {BorderedCell(0, 0)});
  OpenTable({});  // in a cell: the section's flow does not reach it
  AddClosedRow(0, {BorderedCell(0, 0)});
  ExitTable(0);
  ExitCell();
  ExitTable(0);

  Package package = Generate();
  EXPECT_EQ(package.XPathString(kDocument, Path(kBodyTable, "/w:tblPr/w:bidiVisual/@w:val")),
            "true");
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tc/w:tbl/w:tblPr/w:bidiVisual"), 0);
}

// A run in right-to-left text, which makes its paragraph right to left.
void AddRightToLeftParagraph(const char16_t* text) {
  // The paragraph is opened without a format record, so the right-to-left direction can come only
  // from the run's own format.
  AddParagraph(nullptr);
  _CHARFORMAT format = Arial();
  format.mask = 0x400;
  format.direction = 2;
  AddTextRun(text, &format, nullptr);
  ExitParagraph();
}

// A table outside a right-to-left section that holds a right-to-left
// paragraph of its own says it is left to right, or readers lay it out
// from the right; in a right-to-left section it stays right to left, and
// a table of left-to-right paragraphs says nothing.
TEST_F(TableTest, LeftToRightTableWithARightToLeftParagraphSaysItsDirection) {
  // The outcome depends on the section first and on the paragraphs second. In a right-to-left
  // section the value is "true" whatever the paragraph; elsewhere a right-to-left paragraph gives
  // "false", and left-to-right text gives no element.
  struct Case {
    const char* name;
    int32_t sectionFlow;
    bool rightToLeftParagraph;
    bool nested;                     // the paragraph stands in a table in the cell
    std::vector<std::string> outer;  // w:bidiVisual/@w:val of the outer, then the inner table
  } cases[] = {
      {"left-to-right section", -1, true, false, {"false"}},
      {"left-to-right paragraphs", -1, false, false, {}},
      {"right-to-left section", 2, true, false, {"true"}},
      {"in a nested table, which says it alone", -1, true, true, {"false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The base SetUp is called directly, since TableTest's own would open a left-to-right section
    // ahead of the one the case asks for.
    TearDown();
    HostTest::SetUp();
    OpenSection(c.sectionFlow);
    OpenTable({});
    OpenRow(0, {BorderedCell(0, 0)});
    if (c.nested) {
      OpenTable({});
      OpenRow(0, {BorderedCell(0, 0)});
    }
    if (c.rightToLeftParagraph) {
      AddRightToLeftParagraph(u"\u05E9\u05DC\u05D5\u05DD");
    } else {
      AddTextParagraph(u"left to right");
    }
    // The inner cell and table are closed before the outer ones; the calls act on whatever is on
    // top, so the order of closing mirrors that of opening.
    if (c.nested) {
      ExitCell();
      ExitTable(0);
    }
    ExitCell();
    ExitTable(0);
    AddTextParagraph(u"after");
    Package package = Generate();
    // The values come in document order, outer table before inner. In the nested case a single
    // "false" does not say which table holds it, so the check below looks for it on the inner one.
    EXPECT_EQ(package.XPathStrings(kDocument, "//w:tbl/w:tblPr/w:bidiVisual/@w:val"), c.outer);
    if (c.nested) {
      EXPECT_EQ(package.XPathCount(kDocument, "//w:tc/w:tbl/w:tblPr/w:bidiVisual"), 1);
    }
  }
}

// Two tables with nothing between them would be read as one: a spacer one
// point high stands between them, in the body, a cell and a text box; a
// table that asks for space above it has its spacer already.
TEST_F(TableTest, AdjacentTablesGetASpacerBetweenThem) {
  // The space applies to the second table of the pair. The first asks for none before or after, so
  // whatever stands between the two comes from the second table or from the rule for adjacent
  // tables.
  auto twoTables = [](int32_t spaceBefore) {
    OpenTable({});
    AddClosedRow(0, {BorderedCell(0, 0)});
    ExitTable(0);
    OpenTable({{3000}, spaceBefore});
    AddClosedRow(0, {BorderedCell(0, 0)});
    ExitTable(0);
  };
  twoTables(0);
  AddTextParagraph(u"between");
  // These are body tables 3 and 4. The space of 300 already gives the pair a spacer, and a second
  // one must not be added to it.
  twoTables(300);
  // This table follows table 4 directly, so it gets a spacer as well. It is the fifth table in the
  // body, hence the tbl[5] in the path of the cell case.
  OpenTable({});
  OpenRow(0, {BorderedCell(0, 0)});
  twoTables(0);
  ExitCell();
  ExitTable(0);
  _BOX box = PlainBox();
  AddTextBox(&box);
  twoTables(0);
  AddTextBoxFinished();
  AddTextParagraph(u"after");
  Package package = Generate();

  // No run and no space before or after mark the bare separator. A spacer made from the host's
  // space would carry the remainder in w:before or w:after and fail this match.
  const std::string spacer =
      "w:p[not(w:r) and w:pPr/w:spacing[@w:before='0' and @w:after='0' and @w:line='20' and "
      "@w:lineRule='exact']]";
  struct {
    const char* name;
    std::string story;
  } stories[] = {{"body", "/w:document/w:body"},
                 {"cell", "/w:document/w:body/w:tbl[5]/w:tr/w:tc"},
                 {"text box", "//w:txbxContent"}};
  for (const auto& story : stories) {
    SCOPED_TRACE(story.name);
    // The first check looks at the first pair of each story only; the second covers every table
    // there and finds none followed directly by another.
    EXPECT_EQ(
        package.XPathCount(kDocument,
                           story.story + "/w:tbl[1]/following-sibling::*[1][self::" + spacer + "]"),
        1);
    EXPECT_EQ(
        package.XPathCount(kDocument, story.story + "/w:tbl/following-sibling::*[1][self::w:tbl]"),
        0);
  }
  // The table with space before has its own spacer and no other; so has
  // the table after it, whose cell holds the tables of the cell case.
  const std::string third = "/w:document/w:body/w:tbl[4]";
  // Despite the name, this is the fourth body table, the second of the pair with space. Its spacer
  // holds 300 - 20 = 280.
  EXPECT_EQ(
      package.XPathString(
          kDocument, "string(" + third + "/preceding-sibling::*[1]/w:pPr/w:spacing/@w:before)"),
      "280");
  // The second block back is already the previous table, so exactly one spacer stands between the
  // two.
  EXPECT_EQ(package.XPathCount(kDocument, third + "/preceding-sibling::*[2][self::w:tbl]"), 1);
}

TEST_F(TableTest, SpanningRowOpensItsFirstCellOnTop) {
  OpenTable({{1000, 1000, 1000}});
  // The first record covers columns 0 to 1 and the second column 2, so two cells fill a grid of
  // three columns. Two texts and two ExitCell calls then show that cells are filled by record, not
  // by grid column.
  OpenRow(0, {CellRecord(0, 0, 1, 0), BorderedCell(0, 2)});
  AddTextParagraph(u"first");
  ExitCell();
  AddTextParagraph(u"second");
  ExitCell();
  ExitTable(0);

  Package package = Generate();
  const std::string row = std::string(kBodyTable) + "/w:tr";
  EXPECT_EQ(package.XPathStrings(kDocument, row + "/w:tc/w:tcPr/w:gridSpan/@w:val"),
            (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(package.XPathStrings(kDocument, row + "/w:tc"),
            (std::vector<std::string>{"first", "second"}));
}

TEST_F(TableTest, OnlyCellsStartingInTheirRowAndColumnAreOpened) {
  OpenTable({{1000, 1000, 1000, 1000}});
  // The records are given for row 1. This one starts in row 0, the next covers column 1 but starts
  // in column 0, and the third starts in row 2. Only the last matches both row and column, so a
  // single ExitCell balances the row.
  _TABLECELLFORMAT continuation = BorderedCell(0, 0);  // a later row of a vertical merge
  continuation.mergeContinue = 1;
  continuation.mergeStart = 1;  // the continuation mark wins
  _TABLECELLFORMAT notItsColumn = CellRecord(1, 1, 1, 0);
  _TABLECELLFORMAT startsBelow = BorderedCell(2, 2);
  OpenRow(1, {continuation, notItsColumn, startsBelow, BorderedCell(1, 3)});
  AddTextParagraph(u"only");
  ExitCell();
  ExitTable(0);
  AddTextParagraph(u"after");

  Package package = Generate();
  const std::string row = std::string(kBodyTable) + "/w:tr";
  EXPECT_EQ(package.XPathStrings(kDocument, row + "/w:tc"),
            (std::vector<std::string>{"", "", "", "only"}));
  // Only one merge mark appears: the two other unopened cells carry no merge flag, so being left
  // unopened does not by itself make a cell part of a merge.
  EXPECT_EQ(package.XPathStrings(kDocument, row + "/w:tc/w:tcPr/w:vMerge/@w:val"),
            (std::vector<std::string>{"continue"}));
  // Each cell, written or added, ends with exactly one paragraph.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(package.XPathCount(kDocument, row + "/w:tc[" + std::to_string(i) + "]/w:p"), 1) << i;
  }
  EXPECT_EQ(package.XPathString(kDocument, Path(kBodyTable, "/following-sibling::w:p[1]")),
            "after");
}

TEST_F(TableTest, ShadingNeedsAZeroTopByteAndIsWrittenRedFirst) {
  struct {
    uint32_t hostColor;
    const char* written;  // colour and fill; "" no w:shd
  } cases[] = {{0x000080FF, "FF8000"},
               {0x00000000, "000000"},
               {0x01000000, ""},
               {0xFF000002, ""},
               {0x80FFFFFF, ""}};
  std::vector<_TABLECELLFORMAT> cells;
  for (const auto& c : cases) {
    // The vector's size before the push is the new cell's column, so the cells stand side by side
    // in the order of the cases.
    cells.push_back(BorderedCell(0, static_cast<int32_t>(cells.size())));
    cells.back().shadingColor = c.hostColor;
  }
  // The vector is built with parentheses to get one width of 1000 per cell; braces would make a
  // list of two widths.
  OpenTable({std::vector<int32_t>(cells.size(), 1000)});
  AddClosedRow(0, cells);
  ExitTable(0);

  Package package = Generate();
  int index = 1;
  for (const auto& c : cases) {
    const std::string shd =
        std::string(kBodyTable) + "/w:tr/w:tc[" + std::to_string(index++) + "]/w:tcPr/w:shd";
    SCOPED_TRACE(shd);
    if (*c.written == '\0') {
      EXPECT_EQ(package.XPathCount(kDocument, shd), 0);
      continue;
    }
    EXPECT_EQ(package.XPathString(kDocument, shd + "/@w:val"), "clear");
    EXPECT_EQ(package.XPathString(kDocument, shd + "/@w:color"), c.written);
    EXPECT_EQ(package.XPathString(kDocument, shd + "/@w:fill"), c.written);
  }
}

TEST_F(TableTest, BordersConvertWidthAndColourAndDropUnnamedStyles) {
  _TABLECELLFORMAT cell = BorderedCell(0, 0);
  // A point is 20 twips or 8 eighths, so 30 twips are 30 * 8 / 20 = 12. The double border below
  // has the same width shared between two lines, which gives 6.
  cell.topBorderStyle = 3;  // single: 30 twips are 12 eighths of a point
  cell.topBorderWidth = 30;
  cell.topBorderColor = 0x000080FF;
  cell.bottomBorderStyle = 4;  // double: each line gets half the width
  cell.bottomBorderWidth = 30;
  cell.bottomBorderColor = 0xFF0000FF;  // the colour is taken whatever its top byte
  // A border of this style is still written, as "none" with size 0, while the unknown style on the
  // right edge leaves its element out altogether.
  cell.leftBorderStyle = 2;
  cell.leftBorderWidth = 0;
  cell.rightBorderStyle = 99;  // no style of that code
  cell.rightBorderWidth = 30;
  OpenTable({});
  AddClosedRow(0, {cell});
  ExitTable(0);

  Package package = Generate();
  const std::string borders = std::string(kBodyTable) + "/w:tr/w:tc/w:tcPr/w:tcBorders";
  struct {
    const char* edge;
    const char* val;
    const char* size;
    const char* color;
  } edges[] = {{"w:top", "single", "12", "FF8000"},
               {"w:bottom", "double", "6", "FF0000"},
               {"w:left", "none", "0", "000000"}};
  for (const auto& e : edges) {
    const std::string edge = borders + "/" + e.edge;
    SCOPED_TRACE(edge);
    EXPECT_EQ(package.XPathString(kDocument, edge + "/@w:val"), e.val);
    EXPECT_EQ(package.XPathString(kDocument, edge + "/@w:sz"), e.size);
    EXPECT_EQ(package.XPathString(kDocument, edge + "/@w:color"), e.color);
    // The attribute for the distance between border and text is never written on these edges.
    EXPECT_EQ(package.XPathCount(kDocument, edge + "/@w:space"), 0);
  }
  EXPECT_EQ(package.XPathCount(kDocument, borders + "/w:right"), 0);
}

TEST_F(TableTest, CellAndRowCodesWithoutANameWriteNothing) {
  // Codes 4 and 5 both give tbRlV and 6 gives btLr; the other direction codes here write nothing,
  // even 2, which stands for right to left on a section. For vertical alignment, 0 to 2 have names
  // while 7 and -1 do not.
  struct {
    int32_t verticalAlignment;
    int32_t textDirection;
    const char* vAlign;     // "" none
    const char* direction;  // "" none
  } cases[] = {{1, 6, "center", "btLr"}, {2, 4, "bottom", "tbRlV"}, {0, 2, "top", ""},
               {0, 0, "top", ""},        {0, 1, "top", ""},         {0, 7, "top", ""},
               {0, 5, "top", "tbRlV"},   {7, 99, "", ""},           {-1, -1, "", ""}};
  std::vector<_TABLECELLFORMAT> cells;
  for (const auto& c : cases) {
    cells.push_back(BorderedCell(0, static_cast<int32_t>(cells.size())));
    cells.back().verticalAlignment = c.verticalAlignment;
    cells.back().textDirection = c.textDirection;
  }
  OpenTable({std::vector<int32_t>(cells.size(), 1000)});
  AddClosedRow(0, cells);
  // The default height of -1 must leave out the row properties as a whole, not just the height.
  // The row after it gives 400 and must come out as an exact height.
  AddClosedRow(1, {BorderedCell(1, 0)});
  OpenRow(2, {BorderedCell(2, 0)}, 400);
  ExitCell();
  ExitTable(0);

  Package package = Generate();
  const std::string tbl = kBodyTable;
  int index = 1;
  for (const auto& c : cases) {
    const std::string tcPr = tbl + "/w:tr[1]/w:tc[" + std::to_string(index++) + "]/w:tcPr";
    SCOPED_TRACE(tcPr);
    EXPECT_EQ(package.XPathCount(kDocument, tcPr + "/w:vAlign"), *c.vAlign == '\0' ? 0 : 1);
    EXPECT_EQ(package.XPathString(kDocument, tcPr + "/w:vAlign/@w:val"), c.vAlign);
    EXPECT_EQ(package.XPathCount(kDocument, tcPr + "/w:textDirection"),
              *c.direction == '\0' ? 0 : 1);
    EXPECT_EQ(package.XPathString(kDocument, tcPr + "/w:textDirection/@w:val"), c.direction);
  }
  EXPECT_EQ(package.XPathCount(kDocument, tbl + "/w:tr[2]/w:trPr"), 0);
  EXPECT_EQ(package.XPathString(kDocument, tbl + "/w:tr[3]/w:trPr/w:trHeight/@w:val"), "400");
  EXPECT_EQ(package.XPathString(kDocument, tbl + "/w:tr[3]/w:trPr/w:trHeight/@w:hRule"), "exact");
}

TEST_F(TableTest, NestedTableGoesIntoTheCellWithItsSpacers) {
  OpenTable({{4000, 4000}});
  OpenRow(0, {BorderedCell(0, 0), BorderedCell(0, 1)});
  AddTextParagraph(u"before");
  // The nested table opens while the outer cell is on top, so it becomes a block of that cell. Its
  // space of 100 leaves 80 for the spacer above, and the 300 given on closing leaves 280 for the
  // one below.
  OpenTable({{2000}, 100});
  OpenRow(0, {BorderedCell(0, 0)});
  AddTextParagraph(u"inner");
  ExitCell();
  ExitTable(300);
  // ExitTable has taken the inner table off the stack, so the outer cell is on top again and
  // receives this text.
  AddTextParagraph(u"after");
  ExitCell();
  AddTextParagraph(u"B");
  ExitCell();
  ExitTable(0);

  Package package = Generate();
  ASSERT_EQ(package.XPathCount(kDocument, "count(//w:tbl)"), 2);
  const std::string outer = std::string(kBodyTable) + "/w:tr/w:tc";
  const std::string first = outer + "[1]/*[not(self::w:tcPr)]";
  // The five blocks are the text, a spacer, the nested table, a spacer and the closing text. The
  // cell's properties are filtered out so that the positions count content alone.
  EXPECT_EQ(package.XPathCount(kDocument, first), 5);
  EXPECT_EQ(package.XPathString(kDocument, first + "[1]"), "before");
  EXPECT_EQ(package.XPathString(kDocument, first + "[2]/w:pPr/w:spacing/@w:before"), "80");
  EXPECT_EQ(package.XPathString(kDocument, first + "[3]/w:tr/w:tc"), "inner");
  EXPECT_EQ(package.XPathString(kDocument, first + "[3]/w:tblGrid/w:gridCol/@w:w"), "2000");
  EXPECT_EQ(package.XPathString(kDocument, first + "[4]/w:pPr/w:spacing/@w:after"), "280");
  EXPECT_EQ(package.XPathString(kDocument, first + "[5]"), "after");
  EXPECT_EQ(package.XPathString(kDocument, outer + "[2]"), "B");
}

// The host cannot know that its table is dropped and goes on sending rows, cells and exits. Each
// of these must still push and pop in step, or "header text" would be lost with the table or the
// header would not be closed.
TEST_F(TableTest, TableInAHeaderIsDroppedAndTheStackStaysBalanced) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  OpenTable({{1000, 1000}, 100});
  OpenRow(0, {BorderedCell(0, 0), BorderedCell(0, 1)});
  AddTextParagraph(u"lost");
  ExitCell();
  AddTextParagraph(u"lost");
  ExitCell();
  ExitTable(300);
  AddTextParagraph(u"header text");
  ExitHeader();
  AddTextParagraph(u"body text");

  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kHeader, "//w:tbl"), 0);
  EXPECT_EQ(package.XPathStrings(kHeader, "//w:t"), (std::vector<std::string>{"header text"}));
  // Both spaces exceed 20 twips, so spacers would be due for a table that is kept; a dropped one
  // must not leave them behind.
  EXPECT_EQ(package.XPathCount(kHeader, "//w:spacing"), 0);
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:t"), (std::vector<std::string>{"body text"}));
}

// A letterhead: a table in a header, with space above and below, a
// hyperlink in one cell and a picture in the other, built when the host
// asks for tables in headers and footers.
class HeaderTableTest : public TableTest {
 protected:
  // TableTest's SetUp is bypassed. The setting must be in place before the document is created,
  // and the section has to be opened in that new document.
  void SetUp() override {
    HostTest::SetUp();
    wmlhost::SetSetting("Global.OOXMLHeaderFooterTables", 1);
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));  // the setting is read here
    OpenSection(-1);
  }

  // The link is announced before the paragraph and its run is tied to it by a flag. The location
  // names the part that holds the link: the tests pass 1 for the header and 2 for the footer.
  static void AddLinkedText(const char16_t* text, const char16_t* address, int32_t location) {
    _HYPERLINKFORMAT link{};
    link.address = address;
    link.location = location;
    AddHyperLink(&link);
    AddParagraph(nullptr);
    _CHARFORMAT format{};
    format.fontName = u"Arial";
    format.flags = 0x2000;  // the run belongs to the hyperlink
    AddTextRun(text, &format, nullptr);
    ExitParagraph();
  }

  // The picture is declared first and its bytes follow in a separate call. The array is static, so
  // the bytes outlive this function, and it is a true array, so sizeof gives the number of bytes.
  static void AddOnePixelPicture() {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92,
        0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    _PARAGRAPHFORMAT paragraph{};
    paragraph.breakType = 2;
    _PICTUREFORMAT picture{};
    picture.width = picture.height = 720;
    picture.paragraphFormat = &paragraph;
    AddPicture(&picture);
    AddPictureStream(const_cast<unsigned char*>(kPng), sizeof kPng, static_cast<IMF_FORMAT>(18));
  }

  // A two-cell letterhead table in the part on top: the linked name on the
  // left, the logo on the right.
  static void AddLetterhead(int32_t linkLocation) {
    // The spaces of 100 here and 300 at the end give spacers of 80 and 280, the values the test
    // looks for around the table.
    OpenTable({{4000, 2000}, 100});
    OpenRow(0, {BorderedCell(0, 0), BorderedCell(0, 1)});
    AddLinkedText(u"Example Ltd", u"https://example.com/", linkLocation);
    ExitCell();
    AddOnePixelPicture();
    ExitCell();
    ExitTable(300);
  }
};

TEST_F(HeaderTableTest, TablesAreBuiltInHeadersAndFootersWithTheirLinksAndPictures) {
  // Function pointers let one loop drive both parts through the same steps. A case must keep its
  // link location in step with its part, as the two are set separately.
  struct Case {
    const char* part;
    void (*open)(_LE_WHEREVISIBLE);
    void (*exit)();
    int32_t linkLocation;  // the hyperlink's part
    const char* root;
  } cases[] = {
      {"header", AddHeader, ExitHeader, 1, "/w:hdr"},
      {"footer", AddFooter, ExitFooter, 2, "/w:ftr"},
  };
  for (const Case& c : cases) {
    c.open(static_cast<_LE_WHEREVISIBLE>(0));
    AddLetterhead(c.linkLocation);
    AddTextParagraph(u"below the table");
    c.exit();
  }
  AddTextParagraph(u"body text");

  // Generate checks that every reference resolves in its own part: the
  // hyperlink and the picture are related from the header or footer.
  Package package = Generate();
  for (const Case& c : cases) {
    // One side is made a std::string so that the text is compared; == on two C strings would
    // compare their addresses.
    const std::string part = c.part == std::string("header") ? kHeader : "word/footerfId0.xml";
    const std::string root = c.root;
    EXPECT_EQ(package.XPathString(part, "string(" + root + "/w:p[1]/w:pPr/w:spacing/@w:before)"),
              "80")
        << c.part;
    EXPECT_EQ(package.XPathString(part, "string(" + root + "/w:tbl/w:tr/w:tc[1])"), "Example Ltd")
        << c.part;
    EXPECT_EQ(package.XPathCount(part, "count(" + root + "/w:tbl/w:tr/w:tc[1]//w:hyperlink)"), 1)
        << c.part;
    EXPECT_EQ(package.XPathCount(part, "count(" + root + "/w:tbl/w:tr/w:tc[2]//a:blip)"), 1)
        << c.part;
    EXPECT_EQ(
        package.XPathString(
            part, "string(" + root + "/w:tbl/following-sibling::w:p[1]/w:pPr/w:spacing/@w:after)"),
        "280")
        << c.part;
    // The list covers the whole part, so it also shows that neither the spacers nor the picture's
    // cell brought in any text.
    EXPECT_EQ(package.XPathStrings(part, "//w:t"),
              (std::vector<std::string>{"Example Ltd", "below the table"}))
        << c.part;
  }
  // The tables and their text must stay in the header and footer parts, leaving the body with its
  // own paragraph alone.
  EXPECT_EQ(package.XPathCount(kDocument, "count(//w:tbl)"), 0);
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:t"), (std::vector<std::string>{"body text"}));
}

TEST_F(HeaderTableTest, ATableInAHeaderCellNestsThere) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  OpenTable({{4000}});
  OpenRow(0, {BorderedCell(0, 0)});
  OpenTable({{2000}});
  OpenRow(0, {BorderedCell(0, 0)});
  AddTextParagraph(u"inner");
  ExitCell();
  ExitTable(0);
  ExitCell();
  ExitTable(0);
  ExitHeader();

  Package package = Generate();
  EXPECT_EQ(package.XPathString(kHeader, "string(/w:hdr/w:tbl/w:tr/w:tc/w:tbl/w:tr/w:tc)"),
            "inner");
}

TEST_F(HeaderTableTest, AHeaderOfARightToLeftSectionLaysItsTableOutFromTheRight) {
  // The section comes before the header because the header's table takes its direction from the
  // section it belongs to.
  OpenSection(2);
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  OpenTable({});
  AddClosedRow(0, {BorderedCell(0, 0)});
  ExitTable(0);
  ExitHeader();

  Package package = Generate();
  EXPECT_EQ(package.XPathString(kHeader, "string(/w:hdr/w:tbl/w:tblPr/w:bidiVisual/@w:val)"),
            "true");
}

// Only the value 1 asks for tables in headers; the table is dropped as
// without the setting.
TEST_F(TableTest, TableInAHeaderIsDroppedForOtherValuesOfTheSetting) {
  // A new document is created for each value, since the setting is read at creation; the document
  // from SetUp would not see the change.
  for (int32_t value : {0, 2}) {
    wmlhost::SetSetting("Global.OOXMLHeaderFooterTables", value);
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    OpenSection(-1);
    AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
    OpenTable({});
    OpenRow(0, {BorderedCell(0, 0)});
    AddTextParagraph(u"lost");
    ExitCell();
    ExitTable(0);
    ExitHeader();
    Package package = Generate();
    EXPECT_EQ(package.XPathCount(kHeader, "count(//w:tbl)"), 0) << value;
    // The cell's text goes with the table rather than falling through into the header.
    EXPECT_EQ(package.XPathCount(kHeader, "count(//w:t)"), 0) << value;
  }
}

// A table is a block and cannot stand inside a paragraph. Its calls still balance, so
// ExitParagraph closes the paragraph opened here and the last text lands in the body.
TEST_F(TableTest, TableInAnOpenParagraphIsDropped) {
  AddParagraph(nullptr);
  OpenTable({});
  OpenRow(0, {BorderedCell(0, 0)});
  AddTextParagraph(u"lost");
  ExitCell();
  ExitTable(0);
  ExitParagraph();
  AddTextParagraph(u"kept");

  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tbl"), 0);
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:t"), (std::vector<std::string>{"kept"}));
}

TEST_F(TableTest, RowWithoutATablePushesOneNullPerContentCell) {
  // The middle record covers column 1 but starts in column 0, so it is no content cell and pushes
  // nothing. Two pushes meet two ExitCell calls; a third push would stay on top and swallow
  // "kept".
  OpenRow(0, {BorderedCell(0, 0), CellRecord(0, 1, 1, 0), BorderedCell(0, 2)});
  AddTextParagraph(u"lost");
  ExitCell();
  ExitCell();
  AddTextParagraph(u"kept");

  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tbl"), 0);
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:t"), (std::vector<std::string>{"kept"}));
}

TEST_F(TableTest, ExitTableWithACellOnTopChangesNothing) {
  OpenTable({});
  OpenRow(0, {BorderedCell(0, 0)});
  // Closing the table here would take its open cell with it. The stack stays as it was, so the
  // text that follows still reaches the cell and the later pair of exits closes both properly.
  ExitTable(300);  // the ExitCell is missing: ignored, and no spacer
  AddTextParagraph(u"still in the cell");
  ExitCell();
  ExitTable(0);
  AddTextParagraph(u"after");

  Package package = Generate();
  EXPECT_EQ(package.XPathString(kDocument, Path(kBodyTable, "/w:tr/w:tc")), "still in the cell");
  // A space of 300 would have left a spacer with 280 after it, so finding none shows that the
  // early call had no effect at all.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:spacing[@w:after='280']"), 0);
  EXPECT_EQ(package.XPathString(kDocument, Path(kBodyTable, "/following-sibling::w:p[1]")),
            "after");
}

// Every table has a grid that covers its widest row: columns the host did
// not give take the width of the cell over them in that row.
TEST_F(TableTest, GridCoversTheWidestRowWhereTheHostGaveFewerColumns) {
  // Row 0 covers a single column; row 1 needs three and settles the grid. Its first cell gives
  // 1000, and the wide one shares 3000 over two columns, 1500 each. A width that the host did
  // give, 2500, is kept over the cell's 1000.
  struct {
    const char* what;
    std::vector<int32_t> widths;
    std::vector<std::string> grid;
  } cases[] = {
      {"no columns", {}, {"1000", "1500", "1500"}},
      {"all widths unset", {-1, -1}, {"1000", "1500", "1500"}},
      {"fewer columns than the row", {2500}, {"2500", "1500", "1500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document per case keeps the unnumbered table path from matching the tables of earlier
    // cases.
    SetUp();
    OpenTable({c.widths});
    AddClosedRow(0, {BorderedCell(0, 0)});
    _TABLECELLFORMAT wide = CellRecord(1, 1, 2, 1);  // two columns, 3000 twips
    wide.width = 3000;
    AddClosedRow(1, {BorderedCell(1, 0), wide});
    ExitTable(0);
    Package package = Generate();
    EXPECT_EQ(package.XPathStrings(kDocument, Path(kBodyTable, "/w:tblGrid/w:gridCol/@w:w")),
              c.grid);
  }
}

// A row that spans more grid columns than a grid may have is cut from its
// end: the last spanning cells give up columns, each keeps at least one and
// its content, and the grid covers the row.
TEST_F(TableTest, RowsWiderThanTheMostColumnsAreCutFromTheirEnd) {
  // Both ends are inclusive, so {0, 999} stands for 1000 columns.
  struct Span {
    int32_t first, last;
  };
  struct {
    const char* what;
    int32_t givenColumns;  // each 100 twips wide
    std::vector<Span> cells;
    std::vector<std::string> spans;  // as written; empty: every span "1"
    int gridColumns;
  } cases[] = {
      {"one column beyond", 0, {{0, 999}, {1000, 1000}}, {"999", "1"}, 1000},
      {"cut from the end", 2, {{0, 599}, {600, 1200}, {1201, 1201}}, {"600", "399", "1"}, 1000},
      {"a host grid wider than that", 1200, {{0, 1099}}, {"1100"}, 1200},
      {"more cells than that",
       0,
       [] {
         std::vector<Span> pairs;
         // Here 1001 cells of two columns each ask for 2002. Each is cut down to its minimum of
         // one, and the grid ends at 1001 columns, above the usual 1000, because no cell is given
         // up.
         for (int32_t i = 0; i < 1001; ++i) pairs.push_back({2 * i, 2 * i + 1});
         return pairs;
       }(),
       {},
       1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Zero given columns yield an empty list, so the grid then comes from the row alone.
    OpenTable({std::vector<int32_t>(static_cast<size_t>(c.givenColumns), 100)});
    std::vector<_TABLECELLFORMAT> cells;
    for (const Span& span : c.cells)
      cells.push_back(CellRecord(0, span.first, span.last, span.first));
    OpenRow(0, cells);
    for (size_t i = 0; i < cells.size(); ++i) {
      AddTextParagraph(u"kept");
      ExitCell();
    }
    ExitTable(0);
    Package package = Generate();
    const std::string row = Path(kBodyTable, "/w:tr");
    const std::vector<std::string> spans =
        package.XPathStrings(kDocument, row + "/w:tc/w:tcPr/w:gridSpan/@w:val");
    EXPECT_EQ(spans, c.spans.empty() ? std::vector<std::string>(c.cells.size(), "1") : c.spans);
    // Every cell must still hold its text after the cut: columns are taken away, never content.
    EXPECT_EQ(package.XPathCount(kDocument, row + "/w:tc[w:p/w:r/w:t='kept']"),
              static_cast<int>(c.cells.size()));
    EXPECT_EQ(package.XPathCount(kDocument, Path(kBodyTable, "/w:tblGrid/w:gridCol")),
              c.gridColumns);
  }
}

// A table without a row that holds a cell cannot be shown: nothing of it is
// written.
TEST_F(TableTest, TableWithoutRowsWritesNothing) {
  OpenTable({{3000}});
  ExitTable(0);
  OpenTable({{3000}});
  // The row has no cells, so its array may be null; with a count of 0 that is no error, unlike the
  // null array with a count of 2 in the test of missing records.
  OpenRow(0, {}, 400);  // a height and no cell
  ExitTable(0);
  OpenTable({{3000}});  // follows no table that is written: no spacer
  ExitTable(0);
  AddTextParagraph(u"after");
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tbl"), 0);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tr"), 0);
  // Having "after" as the very first paragraph also rules out a spacer left behind by any of the
  // three tables.
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1])"), "after");
}

// A cell whose last block is a nested table ends with an empty paragraph,
// also where the table asks for no space after it.
TEST_F(TableTest, CellEndingWithANestedTableEndsWithAParagraph) {
  OpenTable({{3000}});
  OpenRow(0, {BorderedCell(0, 0)});
  AddTextParagraph(u"outer");
  OpenTable({{2000}});
  AddClosedRow(0, {BorderedCell(0, 0)});
  // Twenty twips is the most that brings no spacer, so the paragraph that ends the cell cannot
  // come from the space after the table.
  ExitTable(20);
  ExitCell();
  ExitTable(0);
  Package package = Generate();
  const std::string outerCell = std::string(kBodyTable) + "/w:tr/w:tc";
  EXPECT_EQ(package.XPathCount(kDocument, outerCell + "/w:tbl"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, outerCell + "/*[last()][self::w:p][not(node())]"), 1);
  // Exactly one block follows the nested table: the closing paragraph is added once and not
  // doubled.
  EXPECT_EQ(package.XPathCount(kDocument, outerCell + "/w:tbl/following-sibling::*"), 1);
}

// A host record that must be there, or an array whose count says it is,
// fails through the frame and ends the document.
TEST_F(TableTest, MissingRecordsAndArraysFailWithMaverr) {
  // The lambdas capture nothing, which is what lets them convert to the plain function pointers of
  // this table.
  struct {
    const char* what;
    bool inTable;  // the call needs a table on top to read its record
    void (*call)();
  } cases[] = {
      {"AddTable(null)", false, [] { AddTable(nullptr); }},
      {"AddTable without widths", false,
       [] {
         _TABLEFORMAT format{};
         format.columnCount = 2;
         AddTable(&format);
       }},
      {"AddTableRow(null)", true, [] { AddTableRow(nullptr); }},
      {"AddTableRow without cells", true,
       [] {
         _TABLEROWFORMAT row{0, -1, 2, nullptr};
         AddTableRow(&row);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A failure ends the document, so each case needs a new one; otherwise the later calls would
    // fail for the wrong reason.
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    OpenSection(-1);
    if (c.inTable) OpenTable({});
    ExpectMaverr(c.call, c.what);
    // The second failure shows that the error lasts: a document that missed a record cannot be
    // generated afterwards.
    ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
  }
}

TEST_F(TableTest, TextBoxHoldingATableLosesItsVerticalAndRightToLeftFlow) {
  struct {
    int32_t textDirection;
    // Both directions vanish from the style of the box. Right to left, code 2, is then carried by
    // the table itself, while vertical flow, code 6, leaves no trace on the table.
    bool bidiVisual;
  } cases[] = {{6, false}, {2, true}};
  for (const auto& c : cases) {
    _BOX box{};
    box.width = 2000;
    box.height = 1000;
    box.textDirection = c.textDirection;
    box.wrapType = 1;
    box.fillColor = kNoShading;
    box.lineColor = kNoShading;
    ASSERT_TRUE(AddTextBox(&box));
    OpenTable({{1000}});
    OpenRow(0, {BorderedCell(0, 0)});
    AddTextParagraph(u"boxed");
    ExitCell();
    ExitTable(0);
    AddTextBoxFinished();
  }

  Package package = Generate();
  int index = 1;
  for (const auto& c : cases) {
    // The parentheses make the index count text boxes over the whole document. Without them [2]
    // would ask for a second text box within the same parent.
    const std::string textBox = "(//v:textbox)[" + std::to_string(index++) + "]";
    SCOPED_TRACE(textBox);
    const std::string style = package.XPathString(kDocument, textBox + "/@style");
    EXPECT_EQ(style.find("layout-flow"), std::string::npos) << style;
    EXPECT_EQ(style.find("direction"), std::string::npos) << style;
    EXPECT_EQ(package.XPathString(kDocument, textBox + "/w:txbxContent/w:tbl/w:tr/w:tc"), "boxed");
    EXPECT_EQ(package.XPathCount(kDocument, textBox + "/w:txbxContent/w:tbl/w:tblPr/w:bidiVisual"),
              c.bidiVisual ? 1 : 0);
  }
}

}  // namespace
