// SPDX-License-Identifier: MIT
// What a host learns besides the thrown MAVERR: each failed export leaves
// one error record that names the export and the reason, and with the host
// setting Global.OOXMLReportDropped = 1 each piece of content that the
// library drops by rule leaves one record of its own.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "api/host_fixture.h"
#include "robustness/records.h"

namespace {

using robustness::AddAnchoredPicture;
using robustness::AddInlinePicture;
using robustness::AddOneCellRow;
using robustness::kPng;
using robustness::OneBandPicture;
using robustness::OneColumnTable;
using robustness::PlainParagraph;

constexpr uint32_t kExportFailed = 0x8004C203;
constexpr uint32_t kContentDropped = 0x8004C204;
constexpr const char kReportDropped[] = "Global.OOXMLReportDropped";

// Puts a digit for the code before each text, so that one comparison of lists checks the number of
// records, their order, their codes and their texts. A failure recorded under the code for drops
// would therefore not pass.
std::vector<std::string> RecordTexts() {
  std::vector<std::string> texts;
  for (const wmlhost::ErrorRecord& record : wmlhost::ErrorRecords()) {
    texts.push_back(std::to_string(record.code == kExportFailed     ? 1
                                   : record.code == kContentDropped ? 2
                                                                    : 0) +
                    " " + record.text);
  }
  return texts;
}

// The records as "1 text" for a failure, "2 text" for a drop (and "0 text"
// for any other code).
std::vector<std::string> Failure(const std::string& text) { return {"1 " + text}; }
std::vector<std::string> Drop(const std::string& text) { return {"2 " + text}; }

// Opens a paragraph and leaves it open; a case that needs it closed calls ExitParagraph itself.
void Paragraph() {
  _PARAGRAPHFORMAT format = PlainParagraph();
  AddParagraph(&format);
}

void Section() {
  _SECTIONFORMAT section = LetterSection();
  AddSection(&section);
}

// Opens a table without rows. Until AddOneCellRow follows, the table itself is the innermost open
// element, which several drop cases depend on.
void Table() {
  _TABLEFORMAT table = OneColumnTable();
  AddTable(&table);
}

// The start of a PNG signature and nothing more: the cases need bytes that answer a waiting
// picture, not an image that can be shown.
void PictureBytes() {
  unsigned char bytes[4] = {0x89, 'P', 'N', 'G'};
  AddPictureStream(bytes, sizeof bytes, kPng);
}

void TextBox() {
  _BOX box = PlainBox();
  AddTextBox(&box);
}

// One row of a table of cases: a label for the trace, the calls to make and the complete list of
// records expected afterwards. The calls build their own format records, so a case can be run more
// than once.
struct Case {
  const char* what;
  std::function<void()> calls;  // after CreateOOXMLDocument
  std::vector<std::string> records;
};

// Settings and error records outlive a single document, so they are reset on both sides of a test.
// No document is created here, because some tests need there to be none and others must choose the
// settings first.
class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }
};

// ----- Failures -----

// Every export but CreateOOXMLDocument needs the document under
// construction.
TEST_F(DiagnosticsTest, EveryExportWithoutADocumentNamesItself) {
  _CHARFORMAT run = Arial();
  _PARAGRAPHFORMAT paragraph = PlainParagraph();
  _HYPERLINKFORMAT link{u"https://example.com/", 0};
  _RANGE range{59, "Text1", 0, 0};
  _BOX box = PlainBox();
  _RuleLine line{};
  _PAGECOLORFORMAT page{0x00FF00, 65536};
  _DOCPROPS properties{};
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"GenerateOOXMLDocument", [] { GenerateOOXMLDocument(); }},
      {"AddSection", Section},
      {"SetEndSection", [] { SetEndSection(); }},
      {"AddHeader", [] { AddHeader(static_cast<_LE_WHEREVISIBLE>(0)); }},
      {"ExitHeader", [] { ExitHeader(); }},
      {"AddFooter", [] { AddFooter(static_cast<_LE_WHEREVISIBLE>(0)); }},
      {"ExitFooter", [] { ExitFooter(); }},
      {"SetHeaderEvenOdd", [] { SetHeaderEvenOdd(true); }},
      {"SetPageColor", [&] { SetPageColor(&page); }},
      {"AddParagraph", [&] { AddParagraph(&paragraph); }},
      {"ExitParagraph", [] { ExitParagraph(); }},
      {"AddTextRun", [&] { AddTextRun(u"text", &run, &paragraph); }},
      {"AddFieldCode", [&] { AddFieldCode(static_cast<_LE_FIELDCODE>(0), &run); }},
      {"AddHyperLink", [&] { AddHyperLink(&link); }},
      {"AddFormObjectBegin", [&] { AddFormObjectBegin(&range); }},
      {"AddFormObjectEnd", [] { AddFormObjectEnd(); }},
      {"AddTable", Table},
      {"ExitTable", [] { ExitTable(0); }},
      {"AddTableRow", AddOneCellRow},
      {"ExitCell", [] { ExitCell(); }},
      {"AddPicture", AddInlinePicture},
      {"AddIrregularPicture", AddAnchoredPicture},
      {"AddPictureStream", PictureBytes},
      {"AddTextBox", [&] { AddTextBox(&box); }},
      {"AddTextBoxFinished", [] { AddTextBoxFinished(); }},
      {"AddRuleLine", [&] { AddRuleLine(&line); }},
      {"AddDocInfo", [&] { AddDocInfo(&properties); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    // The comparison expects exactly one record, so those of the export before have to go first.
    wmlhost::ClearErrorRecords();
    ExpectMaverr(call, name.c_str());
    // The name in the list doubles as the expected start of the text, so it must be spelled just
    // as the export reports itself.
    EXPECT_EQ(RecordTexts(), Failure(name + ": no document is under construction"));
  }
}

// Each throwing input of each export, with a section open (and whatever
// the case opens first): one record, and the document is given up.
TEST_F(DiagnosticsTest, EachRefusedInputLeavesOneRecordWithTheExportAndTheReason) {
  const std::vector<Case> cases = {
      {"a section without its record", [] { AddSection(nullptr); },
       Failure("AddSection: format is null")},
      {"columns without their widths",
       [] {
         _SECTIONFORMAT section = LetterSection();
         // Two columns is the smallest count that needs columnsInfo, which LetterSection() is
         // relied on to leave null.
         section.columnCount = 2;
         AddSection(&section);
       },
       Failure("AddSection: columnsInfo is null for two or more columns")},
      {"a list paragraph without its bullet",
       [] {
         _PARAGRAPHFORMAT format = PlainParagraph();
         // Bit 0x080 with a numbering type makes this a list paragraph, and a list paragraph must
         // bring its bullet format.
         format.mask = 0x080;
         format.numberingType = 2;
         AddParagraph(&format);
       },
       Failure("AddParagraph: bulletFormat is null for a list paragraph")},
      {"tab stops without their records",
       [] {
         _PARAGRAPHFORMAT format = PlainParagraph();
         format.tabCount = 2;
         AddParagraph(&format);
       },
       Failure("AddParagraph: tabStops is null while tabCount is above 0")},
      {"the picture's paragraph without its bullet",
       [] {
         // The paragraph that carries the picture obeys the same rule for lists as AddParagraph,
         // but the record names AddPicture, the export that the host called.
         _PARAGRAPHFORMAT carrier = PlainParagraph();
         carrier.mask = 0x080;
         carrier.numberingType = 1;
         _PICTUREFORMAT picture{};
         picture.paragraphFormat = &carrier;
         AddPicture(&picture);
       },
       Failure("AddPicture: bulletFormat is null for a list paragraph")},
      {"a run without its format",
       [] {
         // With a paragraph open, the null format is the one thing wrong with the call.
         Paragraph();
         AddTextRun(u"text", nullptr, nullptr);
       },
       Failure("AddTextRun: format is null")},
      {"a drop cap's letter without its paragraph format",
       [] {
         _PARAGRAPHFORMAT format = PlainParagraph();
         // AddParagraph accepts the drop cap; the failure comes with the first run, which holds
         // the letter and has to bring the paragraph format along.
         format.dropCap = 1;
         format.dropCapLines = 3;
         AddParagraph(&format);
         _CHARFORMAT run = Arial();
         AddTextRun(u"Once", &run, nullptr);
       },
       Failure("AddTextRun: paragraphFormat is null for the letter of a drop cap")},
      {"a drop cap's letter whose paragraph format lacks its tab stops",
       [] {
         _PARAGRAPHFORMAT format = PlainParagraph();
         format.dropCap = 1;
         format.dropCapLines = 3;
         AddParagraph(&format);
         // The tab count is raised in the copy alone. AddParagraph has already accepted the
         // original, so the failure belongs to AddTextRun.
         _PARAGRAPHFORMAT continuation = format;
         continuation.tabCount = 1;
         _CHARFORMAT run = Arial();
         AddTextRun(u"Once", &run, &continuation);
       },
       Failure("AddTextRun: tabStops is null while tabCount is above 0")},
      {"a field without its format",
       [] {
         Paragraph();
         AddFieldCode(static_cast<_LE_FIELDCODE>(0), nullptr);
       },
       Failure("AddFieldCode: format is null")},
      {"a hyperlink without its record", [] { AddHyperLink(nullptr); },
       Failure("AddHyperLink: link is null")},
      {"a form object without its range", [] { AddFormObjectBegin(nullptr); },
       Failure("AddFormObjectBegin: range is null")},
      {"a table without its record", [] { AddTable(nullptr); },
       Failure("AddTable: format is null")},
      {"grid columns without their widths",
       [] {
         // The braces set the remaining fields to zero, so columnWidths is null while two columns
         // are announced.
         _TABLEFORMAT table{};
         table.columnCount = 2;
         AddTable(&table);
       },
       Failure("AddTable: columnWidths is null while columnCount is above 0")},
      {"a row without its record",
       [] {
         Table();
         AddTableRow(nullptr);
       },
       Failure("AddTableRow: format is null")},
      {"a row without its cells",
       [] {
         Table();
         // The row announces two cells and gives a null pointer for them.
         _TABLEROWFORMAT row{0, -1, 2, nullptr};
         AddTableRow(&row);
       },
       Failure("AddTableRow: cells is null while cellCount is above 0")},
      {"a picture without its record", [] { AddPicture(nullptr); },
       Failure("AddPicture: format is null")},
      {"a picture without its paragraph format",
       [] {
         _PICTUREFORMAT picture{};
         AddPicture(&picture);
       },
       Failure("AddPicture: paragraphFormat is null")},
      {"an anchored picture without its record", [] { AddIrregularPicture(nullptr); },
       Failure("AddIrregularPicture: format is null")},
      {"an outline scale divided by 0",
       [] {
         // Starts from a complete picture and spoils a single field, so that no other check can be
         // the one that refuses it.
         _IRREGULARPICTUREFORMAT picture = OneBandPicture();
         picture.scaleDenominatorY = 0;
         AddIrregularPicture(&picture);
       },
       Failure("AddIrregularPicture: a scale divisor is 0")},
      {"an outline without bands",
       [] {
         _IRREGULARPICTUREFORMAT picture = OneBandPicture();
         // bands is still set; a count of 0 alone is enough for the failure, although the text
         // names both conditions.
         picture.bandCount = 0;
         AddIrregularPicture(&picture);
       },
       Failure("AddIrregularPicture: bandCount is below 1 or bands is null")},
      {"picture bytes that are not there",
       [] {
         // A picture must be waiting for bytes here, so that the null data is what the call is
         // refused for and not a missing picture.
         AddInlinePicture();
         AddPictureStream(nullptr, 10, kPng);
       },
       Failure("AddPictureStream: data is null while size is above 0")},
      {"a text box without its record", [] { AddTextBox(nullptr); },
       Failure("AddTextBox: box is null")},
      {"a rule line without its record", [] { AddRuleLine(nullptr); },
       Failure("AddRuleLine: line is null")},
      {"a page colour without its record", [] { SetPageColor(nullptr); },
       Failure("SetPageColor: format is null")},
      {"document properties without their record", [] { AddDocInfo(nullptr); },
       Failure("AddDocInfo: properties is null")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before ended with a failure record and without a document, so each case starts
    // again from a clean host.
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
    Section();
    ExpectMaverr(c.calls, c.what);
    EXPECT_EQ(RecordTexts(), c.records);
    // The failure gave the document up; the next call says so.
    wmlhost::ClearErrorRecords();
    // SetEndSection takes no arguments, so nothing but the missing document can make it fail.
    ExpectMaverr([] { SetEndSection(); }, "the call after the failure");
    EXPECT_EQ(RecordTexts(), Failure("SetEndSection: no document is under construction"));
  }
}

// The size is UINT32_MAX + 1, that is 4294967296 or 2^32, the first value that does not fit in 32
// bits. A single byte stands behind the pointer, so the call must be refused before any data is
// read.
TEST_F(DiagnosticsTest, PictureBytesOfFourGigabytesAreRefused) {
  // Where unsigned long has 32 bits, as on Windows, the sum below would wrap to 0 and the case
  // could not be built.
  if (sizeof(unsigned long) <= 4) GTEST_SKIP() << "an unsigned long cannot count 2^32 bytes";
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  Section();
  AddInlinePicture();
  unsigned char byte = 0;
  const unsigned long size = static_cast<unsigned long>(UINT32_MAX) + 1;
  ExpectMaverr([&] { AddPictureStream(&byte, size, kPng); });
  EXPECT_EQ(RecordTexts(), Failure("AddPictureStream: size is 2^32 bytes or more"));
}

// A refused call leaves its record too, but not the document: that is
// still whole for the thread that owns it.
TEST_F(DiagnosticsTest, ACallFromAnotherThreadSaysSoAndLeavesTheDocument) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  Section();
  // The exception has to be caught inside the thread, because one that leaves a thread's function
  // ends the program.
  std::thread other([] { ExpectMaverr([] { Paragraph(); }, "the other thread's call"); });
  // Joining first makes sure that the other thread's record is there before it is read.
  other.join();
  EXPECT_EQ(RecordTexts(), Failure("AddParagraph: called from another thread"));
  AddTextParagraph(u"still mine");
  Package package = GenerateTestDocument();
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:t)"), "still mine");
}

// ----- Drops -----

// Every rule by which the library drops what a host gives it, each with
// the one record it leaves when the host asks for them. What the host then
// puts into a dropped container goes with it and is not reported again.
std::vector<Case> DropCases() {
  return {
      {"a paragraph before the first section",
       [] {
         // Three calls leave one record: the run and the ExitParagraph belong to the dropped
         // paragraph and are passed over with it.
         Paragraph();
         AddRun(u"lost");
         ExitParagraph();
       },
       Drop("AddParagraph: no section, header, footer, cell or text box is open; the paragraph is "
            "dropped (open: nothing)")},
      {"a run before the first section", [] { AddRun(u"lost"); },
       Drop("AddTextRun: no paragraph is open; the run is dropped (open: nothing)")},
      {"a paragraph while a table is open",
       [] {
         Section();
         Table();
         Paragraph();
         AddRun(u"lost");
         ExitParagraph();
         // The dropped paragraph took its own ExitParagraph along, so the table is on top again
         // and this call closes it without a record.
         ExitTable(0);
       },
       Drop("AddParagraph: no section, header, footer, cell or text box is open; the paragraph is "
            "dropped (open: a table)")},
      {"a paragraph between AddPicture and AddPictureStream",
       [] {
         Section();
         AddInlinePicture();
         // The paragraph ends the wait for the bytes, so its export is named in the record. There
         // is no second record, so the paragraph itself is accepted.
         Paragraph();
         ExitParagraph();
       },
       Drop("AddParagraph: the picture's bytes did not come; the picture is left out (open: a "
            "picture that waits for its bytes)")},
      {"a dropped picture whose bytes do not come",
       [] {
         Section();
         Paragraph();
         // The picture is dropped at once because a paragraph is open. Since it is already gone,
         // its missing bytes are not reported as well.
         AddInlinePicture();
         ExitParagraph();
       },
       Drop("AddPicture: no section, header, footer, cell or text box is open; the picture is "
            "dropped (open: a paragraph)")},
      {"runs after a header opened inside a paragraph",
       [] {
         Section();
         Paragraph();
         // The header becomes the innermost open element, so the run no longer reaches the
         // paragraph opened before it.
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         AddRun(u"lost");
       },
       Drop("AddTextRun: no paragraph is open; the run is dropped (open: a header)")},
      {"a field outside a paragraph",
       [] {
         Section();
         _CHARFORMAT format = Arial();
         AddFieldCode(static_cast<_LE_FIELDCODE>(0), &format);
       },
       Drop("AddFieldCode: no paragraph is open; the field is dropped (open: a section)")},
      {"a form object outside a paragraph",
       [] {
         Section();
         _RANGE range{57, "Check1", 20, 0};
         AddFormObjectBegin(&range);
       },
       Drop("AddFormObjectBegin: no paragraph is open; the form object is dropped (open: a "
            "section)")},
      {"the end of a form object outside a paragraph",
       [] {
         Section();
         AddFormObjectEnd();
       },
       Drop("AddFormObjectEnd: no paragraph is open; the end of the form object is dropped (open: "
            "a section)")},
      {"a form field's name beyond 65 characters",
       [] {
         Section();
         Paragraph();
         // Five of the 70 characters are cut off, and the form object is kept. The string must
         // outlive the call, since the range points into it.
         const std::string name(70, 'n');
         _RANGE range{59, name.c_str(), 0, 0};
         AddFormObjectBegin(&range);
         AddFormObjectEnd();
       },
       Drop("AddFormObjectBegin: a form field's name has at most 65 characters; the rest is "
            "dropped (open: a paragraph)")},
      {"a table in an open paragraph, with its rows and cells",
       [] {
         Section();
         Paragraph();
         // The dropped table takes its row, cell, paragraph and both exits with it. Each of them
         // must still be matched to the dropped table, or it would leave a record of its own or
         // close something that is open.
         Table();
         AddOneCellRow();
         AddTextParagraph(u"lost");
         ExitCell();
         ExitTable(0);
       },
       Drop("AddTable: no section, cell or text box is open; the table is dropped with its "
            "content (open: a paragraph)")},
      {"a table in a header",
       [] {
         Section();
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         // The case leaves Global.OOXMLHeaderFooterTables alone, so the table is refused by
         // default. The closing ExitHeader must still find the header on top, or a second record
         // would appear.
         Table();
         AddOneCellRow();
         ExitCell();
         ExitTable(0);
         ExitHeader();
       },
       Drop("AddTable: tables in headers and footers are off (Global.OOXMLHeaderFooterTables); the "
            "table is dropped with its content (open: a header)")},
      {"a row without a table",
       [] {
         Section();
         AddOneCellRow();
         // This ExitCell belongs to the dropped row and stays silent, unlike the later case in
         // which ExitCell meets a table that has no row.
         ExitCell();
       },
       Drop("AddTableRow: no table is open; the row is dropped (open: a section)")},
      {"an inline picture in an open paragraph",
       [] {
         Section();
         Paragraph();
         AddInlinePicture();
         // The bytes go with the dropped picture. Without any picture before them they would be
         // reported, as a later case shows.
         PictureBytes();
       },
       Drop("AddPicture: no section, header, footer, cell or text box is open; the picture is "
            "dropped (open: a paragraph)")},
      {"an anchored picture in a header outside a paragraph",
       [] {
         Section();
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         // A header alone is not enough for an anchored picture: it needs a paragraph inside the
         // header, while a section, cell or text box will do directly.
         AddAnchoredPicture();
         PictureBytes();
       },
       Drop("AddIrregularPicture: no paragraph, section, cell or text box is open; the picture is "
            "dropped (open: a header)")},
      {"an anchored picture in an open text box",
       [] {
         Section();
         TextBox();
         AddTextParagraph(u"lost");
         // Here it is the box that is lost, not the picture: its text goes with it, and the
         // AddTextBoxFinished that follows is not reported.
         AddAnchoredPicture();
         PictureBytes();
         AddTextBoxFinished();
       },
       Drop("AddIrregularPicture: the picture takes the open text box's place; the box is dropped "
            "with its content (open: a text box)")},
      {"picture bytes without a picture",
       [] {
         Section();
         PictureBytes();
       },
       Drop("AddPictureStream: no picture waits for its bytes; the bytes are not stored (open: a "
            "section)")},
      {"a second header for the same pages",
       [] {
         Section();
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         ExitHeader();
         // The values 0 and 2 differ but cover the same pages, so the second header replaces the
         // first.
         AddHeader(static_cast<_LE_WHEREVISIBLE>(2));
         ExitHeader();
       },
       Drop("AddHeader: the section has a header for these pages; the earlier one is not shown "
            "(open: a section)")},
      {"a second footer for the same pages",
       [] {
         Section();
         AddFooter(static_cast<_LE_WHEREVISIBLE>(1));
         ExitFooter();
         AddFooter(static_cast<_LE_WHEREVISIBLE>(1));
         ExitFooter();
       },
       Drop("AddFooter: the section has a footer for these pages; the earlier one is not shown "
            "(open: a section)")},
      {"columns beyond 45",
       [] {
         // Each column takes two values, so 46 columns need 92. One column is beyond the limit,
         // and the section itself is kept.
         std::vector<int32_t> columns(2 * 46, 200);
         _SECTIONFORMAT section = LetterSection();
         section.columnCount = 46;
         section.columnsInfo = columns.data();
         AddSection(&section);
       },
       Drop("AddSection: a section holds at most 45 columns; the further columns are dropped "
            "(open: nothing)")},
      {"an ExitHeader that finds no header",
       [] {
         Section();
         ExitHeader();
       },
       Drop("ExitHeader: no header is open; nothing is closed (open: a section)")},
      {"an ExitFooter that finds a paragraph",
       [] {
         Section();
         AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
         // The footer is open, but the paragraph lies on top of it. An exit call closes the
         // innermost element or nothing, so the footer stays open.
         Paragraph();
         ExitFooter();
       },
       Drop("ExitFooter: no footer is open; nothing is closed (open: a paragraph)")},
      {"an ExitParagraph that finds no paragraph",
       [] {
         Section();
         ExitParagraph();
       },
       Drop("ExitParagraph: no paragraph is open; nothing is closed (open: a section)")},
      {"an ExitCell that finds a table",
       [] {
         Section();
         Table();
         ExitCell();
         // The refused ExitCell left the table as it was, so this call closes it without a second
         // record.
         ExitTable(0);
       },
       Drop("ExitCell: no cell is open; nothing is closed (open: a table)")},
      {"an ExitTable that finds a cell",
       [] {
         Section();
         Table();
         AddOneCellRow();
         // The cell of the new row is on top, so the table cannot be closed before ExitCell.
         ExitTable(0);
       },
       Drop("ExitTable: no table is open; nothing is closed (open: a cell)")},
      {"an AddTextBoxFinished that finds no text box",
       [] {
         Section();
         AddTextBoxFinished();
       },
       Drop("AddTextBoxFinished: no text box is open; nothing is closed (open: a section)")},
  };
}

TEST_F(DiagnosticsTest, EachDropLeavesOneRecordWhenTheHostAsksForThem) {
  for (const Case& c : DropCases()) {
    SCOPED_TRACE(c.what);
    wmlhost::Reset();
    // Must come after Reset and before CreateOOXMLDocument, which is when the setting is read.
    wmlhost::SetSetting(kReportDropped, 1);
    ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
    c.calls();
    // The whole list is compared, so a follow-up record from the content of a dropped container
    // fails the case as well.
    EXPECT_EQ(RecordTexts(), c.records);
    // A drop is no failure: the document is written.
    GenerateTestDocument();
  }
}

// Hosts that count records see none by default, nor with any value but 1.
TEST_F(DiagnosticsTest, DropsLeaveNoRecordUnlessTheHostAsks) {
  for (const int value : {0, 2}) {
    for (const Case& c : DropCases()) {
      SCOPED_TRACE(c.what);
      wmlhost::Reset();
      // The value 0 is not set at all, so the first round checks the default; the second checks
      // that 2 does not count as on.
      if (value != 0) wmlhost::SetSetting(kReportDropped, value);
      ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
      c.calls();
      EXPECT_TRUE(RecordTexts().empty());
      GenerateTestDocument();
    }
  }
}

// A document built without a slip reports nothing, whatever it holds.
TEST_F(DiagnosticsTest, AWellFormedDocumentReportsNothing) {
  wmlhost::SetSetting(kReportDropped, 1);
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  Section();
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddTextParagraph(u"header");
  ExitHeader();
  AddTextParagraph(u"body");
  Table();
  AddOneCellRow();
  AddTextParagraph(u"cell");
  ExitCell();
  ExitTable(300);
  // An inline picture is added straight to the section, because an open paragraph would have it
  // dropped; the anchored one below goes into a paragraph.
  AddInlinePicture();
  PictureBytes();
  Paragraph();
  AddAnchoredPicture();
  PictureBytes();
  // The paragraph must be on top again once the picture has its bytes, or this run would be
  // reported as dropped.
  AddRun(u"beside the picture");
  ExitParagraph();
  TextBox();
  AddTextParagraph(u"boxed");
  AddTextBoxFinished();
  SetEndSection();
  GenerateTestDocument();
  EXPECT_TRUE(RecordTexts().empty());
}

// The generation leaves out a picture whose bytes never came, as any
// other call does.
TEST_F(DiagnosticsTest, APictureStillWaitingAtTheGenerationIsReported) {
  wmlhost::SetSetting(kReportDropped, 1);
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  Section();
  AddInlinePicture();
  Package package = GenerateTestDocument();
  EXPECT_EQ(RecordTexts(),
            Drop("GenerateOOXMLDocument: the picture's bytes did not come; the picture is left out "
                 "(open: a picture that waits for its bytes)"));
  EXPECT_EQ(package.XPathCount(kDocument, "//w:drawing"), 0);
}

// The setting is read when the document is created, and holds for it.
TEST_F(DiagnosticsTest, TheSettingHoldsForTheDocumentItWasReadFor) {
  wmlhost::SetSetting(kReportDropped, 1);
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  // Changed after the creation, so it must not affect the document under construction: the run
  // below, dropped for want of a paragraph, still leaves its record.
  wmlhost::SetSetting(kReportDropped, 0);
  AddRun(u"lost");
  EXPECT_EQ(RecordTexts().size(), 1u);
  GenerateTestDocument();
  // The first document's record has to go, or the empty list expected below would prove nothing.
  // The setting is still 0, and this second creation is what reads it.
  wmlhost::ClearErrorRecords();
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  AddRun(u"lost");
  EXPECT_TRUE(RecordTexts().empty());
  GenerateTestDocument();
}

}  // namespace
