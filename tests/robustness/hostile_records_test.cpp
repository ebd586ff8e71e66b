// SPDX-License-Identifier: MIT
// Records a host should not pass: null where it always passes one, null
// arrays with counts, negative and huge counts, zero divisors and codes far
// outside their tables. Each call either returns, and the document still
// generates into a package that is schema-valid and whose references
// resolve, or throws the MAVERR 0x8004DA14, and the document is gone.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/host_fixture.h"
#include "robustness/records.h"

namespace {

using robustness::PlainParagraph;

// A case names its expected outcome in advance, so a call that stops throwing fails its test just
// as one that starts throwing does.
enum class Outcome { kReturns, kThrows };

// One bad call together with the valid calls that lead up to it. Expect guards only call against
// exceptions, so setUp must hold nothing that can throw; an error there is not taken for the
// expected one.
struct HostileCall {
  std::string what;
  std::function<void()> setUp;  // in a document with a Letter section
  std::function<void()> call;
  Outcome outcome;
};

// Expect runs setUp without checking it, and an empty std::function throws std::bad_function_call
// when called, so cases that need no preparation pass this instead.
void Nothing() {}

// The paragraph stays open on return. Callers that need it closed call ExitParagraph themselves;
// as a setUp it leaves the paragraph open for the call under test.
void OpenParagraph() {
  _PARAGRAPHFORMAT format = PlainParagraph();
  AddParagraph(&format);
}

// Many cases share one test body here, so each case starts from its own new document and a
// document lost to one failure does not affect the next case.
class HostileRecordsTest : public HostTest {
 protected:
  // Runs one case from start to finish: new document, Letter section, setUp, then call. After an
  // expected throw it checks that nothing can be generated any more; after a return it writes one
  // more paragraph and generates. The alsoAllowed deviations matter only on the returning path.
  void Expect(const HostileCall& c, const std::vector<Deviation>& alsoAllowed = {}) {
    SCOPED_TRACE(c.what);
    // A failed ASSERT returns from this helper only, so the loop in the calling test goes on with
    // its next case.
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    // Earlier returning cases have generated packages. Without this, one of those streams could
    // still be found by the check below that a failed document wrote none.
    wmlhost::ClearStreams();
    _SECTIONFORMAT section = LetterSection();
    ASSERT_TRUE(AddSection(&section));
    c.setUp();
    // The throwing path tests two things: the call itself fails, and the failure lasts, because
    // generating afterwards must fail as well and leave no stream behind.
    if (c.outcome == Outcome::kThrows) {
      ExpectMaverr(c.call, c.what.c_str());
      ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
      EXPECT_FALSE(wmlhost::ReadStream("*test.docx").has_value());
      return;
    }
    // An exception that left this function would end the whole test body and skip the remaining
    // cases. Caught here, it becomes a failure that names its case, and the return avoids writing
    // to a document that the error may have ended.
    try {
      c.call();
    } catch (...) {
      ADD_FAILURE() << c.what << " threw";
      return;
    }
    // Writing goes on after the bad call to show that the document still takes content. When setUp
    // left a paragraph open, this opens another one without an exit in between.
    OpenParagraph();
    AddRun(u"still writing");
    ExitParagraph();
    GenerateTestDocument(alsoAllowed);
  }
};

// A missing record is mostly an error, while a missing string inside a record is not: null text,
// font name, link address and field name all return. AddParagraph(nullptr) is the exception among
// the records, since it falls back to defaults.
TEST_F(HostileRecordsTest, NullRecords) {
  const HostileCall cases[] = {
      {"AddSection(null)", Nothing, [] { AddSection(nullptr); }, Outcome::kThrows},
      {"SetPageColor(null)", Nothing, [] { SetPageColor(nullptr); }, Outcome::kThrows},
      {"AddParagraph(null) takes the defaults", Nothing, [] { AddParagraph(nullptr); },
       Outcome::kReturns},
      {"AddTextRun without a character format", OpenParagraph,
       [] { AddTextRun(u"text", nullptr, nullptr); }, Outcome::kThrows},
      {"AddTextRun with a null text", OpenParagraph,
       [] {
         // Only the text is null here. The format is a complete one, because the case above shows
         // that a missing character format throws by itself.
         _CHARFORMAT format = Arial();
         AddTextRun(nullptr, &format, nullptr);
       },
       Outcome::kReturns},
      {"AddTextRun with a null font name", OpenParagraph,
       [] {
         _CHARFORMAT format = Arial();
         format.fontName = nullptr;
         AddTextRun(u"text", &format, nullptr);
       },
       Outcome::kReturns},
      {"AddTextRun into a drop cap without its paragraph format",
       [] {
         // The drop cap is opened in setUp, so the error has to come from the run that follows.
         // The same AddTextRun shape, with a null third argument, returns in the cases above where
         // the paragraph has no drop cap.
         _PARAGRAPHFORMAT dropCap = PlainParagraph();
         dropCap.dropCap = 1;
         dropCap.dropCapLines = 2;
         AddParagraph(&dropCap);
       },
       [] {
         _CHARFORMAT format = Arial();
         AddTextRun(u"Once", &format, nullptr);
       },
       Outcome::kThrows},
      {"AddFieldCode(code, null)", OpenParagraph,
       [] { AddFieldCode(static_cast<_LE_FIELDCODE>(0), nullptr); }, Outcome::kThrows},
      {"AddHyperLink(null)", Nothing, [] { AddHyperLink(nullptr); }, Outcome::kThrows},
      {"AddHyperLink with a null address", OpenParagraph,
       [] {
         // The link is followed by a run in the same case, so the null address has to be tolerated
         // both when the link is added and when text comes after it.
         _HYPERLINKFORMAT link{nullptr, 0};
         AddHyperLink(&link);
         _CHARFORMAT format = Arial();
         format.flags = 0x2000;
         AddTextRun(u"linked", &format, nullptr);
       },
       Outcome::kReturns},
      {"AddFormObjectBegin(null)", OpenParagraph, [] { AddFormObjectBegin(nullptr); },
       Outcome::kThrows},
      {"AddFormObjectBegin with a null field name", OpenParagraph,
       [] {
         // Both types go through a full begin and end in the same paragraph. The null is the
         // second field, the name; the third field, 20, is an ordinary size, as the check box case
         // further down shows for type 57.
         for (int32_t type : {57, 59}) {
           _RANGE range{type, nullptr, 20, 0};
           AddFormObjectBegin(&range);
           AddFormObjectEnd();
         }
       },
       Outcome::kReturns},
      {"AddTable(null) in a section", Nothing, [] { AddTable(nullptr); }, Outcome::kThrows},
      {"AddTableRow(null)", Nothing, [] { AddTableRow(nullptr); }, Outcome::kThrows},
      {"AddPicture(null)", Nothing, [] { AddPicture(nullptr); }, Outcome::kThrows},
      {"AddPicture without its paragraph format", Nothing,
       [] {
         // Value initialisation sets every pointer to null, including paragraphFormat. The picture
         // cases further down set that field to a carrier paragraph and return.
         _PICTUREFORMAT picture{};
         AddPicture(&picture);
       },
       Outcome::kThrows},
      {"AddIrregularPicture(null)", Nothing, [] { AddIrregularPicture(nullptr); },
       Outcome::kThrows},
      {"AddTextBox(null)", Nothing, [] { AddTextBox(nullptr); }, Outcome::kThrows},
      {"AddRuleLine(null)", Nothing, [] { AddRuleLine(nullptr); }, Outcome::kThrows},
      {"AddDocInfo(null)", Nothing, [] { AddDocInfo(nullptr); }, Outcome::kThrows},
      {"AddDocInfo with every text null", Nothing,
       [] {
         _DOCPROPS properties{};
         AddDocInfo(&properties);
       },
       Outcome::kReturns},
      {"a list paragraph without its bullet format", Nothing,
       [] {
         // No bullet format is set here. WithParagraph supplies one, and there the same
         // numberingType 2 returns, so the missing record is what makes this case throw.
         _PARAGRAPHFORMAT list = PlainParagraph();
         list.mask = 0x080;
         list.numberingType = 2;
         AddParagraph(&list);
       },
       Outcome::kThrows},
      {"a paragraph whose valid borders are null", Nothing,
       [] {
         // The mask bit says that the border record counts while no record is given. Unlike the
         // missing bullet format above, this is tolerated and the paragraph is opened and closed
         // as usual.
         _PARAGRAPHFORMAT format = PlainParagraph();
         format.extraMask = 0x01;
         AddParagraph(&format);
         ExitParagraph();
       },
       Outcome::kReturns},
      {"AddPictureStream with null bytes and size 0 after AddPicture", robustness::AddInlinePicture,
       [] { AddPictureStream(nullptr, 0, robustness::kPng); }, Outcome::kReturns},
      {"AddPictureStream with null bytes and size 0 and no picture", Nothing,
       [] { AddPictureStream(nullptr, 0, robustness::kPng); }, Outcome::kReturns},
  };
  // The order of the table does not matter, since Expect creates a new document for each entry.
  for (const HostileCall& c : cases) Expect(c);
}

// A null array is an error once its count is above zero. AddPictureStream shows the border: null
// with size 0 returns in the test above, null with size 16 throws here, with or without a picture
// waiting for its bytes.
TEST_F(HostileRecordsTest, NullArraysWithPositiveCounts) {
  const HostileCall cases[] = {
      {"section columns", Nothing,
       [] {
         _SECTIONFORMAT section = LetterSection();
         section.columnCount = 3;
         AddSection(&section);
       },
       Outcome::kThrows},
      {"table column widths", Nothing,
       [] {
         // OneColumnTable brings its own width array, so raising the count is not enough: the
         // pointer has to be cleared as well to get a null array with a count of 2.
         _TABLEFORMAT table = robustness::OneColumnTable();
         table.columnCount = 2;
         table.columnWidths = nullptr;
         AddTable(&table);
       },
       Outcome::kThrows},
      {"tab stops", Nothing,
       [] {
         _PARAGRAPHFORMAT format = PlainParagraph();
         format.tabCount = 4;
         AddParagraph(&format);
       },
       Outcome::kThrows},
      {"row cells",
       [] {
         // The table is valid and is added in setUp, so that only the row can cause the expected
         // error.
         _TABLEFORMAT table = robustness::OneColumnTable();
         AddTable(&table);
       },
       [] {
         // The fields used here are the count, 2, in third place and the cell array, null, in
         // fourth.
         _TABLEROWFORMAT row{0, -1, 2, nullptr};
         AddTableRow(&row);
       },
       Outcome::kThrows},
      {"row cells without a table", Nothing,
       [] {
         // The same record without an open table. It throws too, so having no table to put the row
         // in does not let the bad count go unnoticed.
         _TABLEROWFORMAT row{0, -1, 2, nullptr};
         AddTableRow(&row);
       },
       Outcome::kThrows},
      {"outline bands", Nothing,
       [] {
         _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
         picture.bandCount = 2;
         picture.bands = nullptr;
         AddIrregularPicture(&picture);
       },
       Outcome::kThrows},
      {"picture bytes", robustness::AddInlinePicture,
       [] { AddPictureStream(nullptr, 16, robustness::kPng); }, Outcome::kThrows},
      {"picture bytes without a picture", Nothing,
       [] { AddPictureStream(nullptr, 16, robustness::kPng); }, Outcome::kThrows},
  };
  for (const HostileCall& c : cases) Expect(c);
}

// The cases fall into three groups: negative counts over real arrays, which mostly return; column
// counts around the limit of 45; and huge counts over null arrays, which throw. They are collected
// first and run together at the end.
TEST_F(HostileRecordsTest, NegativeAndHugeCounts) {
  // These arrays are static because the closures below run only in the loop at the end of the
  // test, and a static can be used there without being captured. They are real arrays, so a
  // negative count is the only thing wrong with the record.
  static int32_t columns[2] = {3000, 360};
  static _TABSTOP tab[1] = {{720, 0, 0}};
  static _TABLECELLFORMAT cell[1] = {ContentCell(0, 0)};
  std::vector<HostileCall> cases;
  // INT32_MIN is included because it has no positive counterpart in 32 bits: negating it or
  // subtracting one from it overflows, which -1 and -2 would not reveal.
  for (int32_t count : {-1, -2, INT32_MIN}) {
    const std::string n = " " + std::to_string(count);
    cases.push_back({"section columnCount" + n, Nothing,
                     [count] {
                       _SECTIONFORMAT section = LetterSection();
                       section.columnCount = count;
                       section.columnsInfo = columns;
                       AddSection(&section);
                     },
                     Outcome::kReturns});
    // The case goes on to fill a row and a cell and to close them, so the table must stay usable
    // after the negative count and not merely be accepted.
    cases.push_back({"table columnCount" + n, Nothing,
                     [count] {
                       _TABLEFORMAT table = robustness::OneColumnTable();
                       table.columnCount = count;
                       AddTable(&table);
                       robustness::AddOneCellRow();
                       AddRun(u"in a cell");
                       ExitCell();
                       ExitTable(0);
                     },
                     Outcome::kReturns});
    cases.push_back({"tabCount" + n, Nothing,
                     [count] {
                       _PARAGRAPHFORMAT format = PlainParagraph();
                       format.tabCount = count;
                       format.tabStops = tab;
                       AddParagraph(&format);
                       ExitParagraph();
                     },
                     Outcome::kReturns});
    // A row with a negative cell count is followed by a normal row in the same table. The second
    // row shows that the first has not spoiled the table, and the exits then close cell and table.
    cases.push_back({"cellCount" + n,
                     [] {
                       _TABLEFORMAT table = robustness::OneColumnTable();
                       AddTable(&table);
                     },
                     [count] {
                       _TABLEROWFORMAT row{0, -1, count, cell};
                       AddTableRow(&row);
                       robustness::AddOneCellRow();
                       ExitCell();
                       ExitTable(0);
                     },
                     Outcome::kReturns});
    // Bands differ from the other arrays: a negative count throws even though the band array
    // itself is present.
    cases.push_back({"bandCount" + n, Nothing,
                     [count] {
                       _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
                       picture.bandCount = count;
                       AddIrregularPicture(&picture);
                     },
                     Outcome::kThrows});
  }
  // Zero fails as well, so an irregular picture needs at least one band.
  cases.push_back({"bandCount 0", Nothing,
                   [] {
                     _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
                     picture.bandCount = 0;
                     AddIrregularPicture(&picture);
                   },
                   Outcome::kThrows});
  // More columns than a section can hold: the first 45 are kept.
  for (int32_t count : {45, 46, 1000}) {
    // 45 is the limit itself, 46 the first count beyond it and 1000 far beyond. All three return,
    // so surplus columns are dropped without an error.
    cases.push_back({std::to_string(count) + " columns", Nothing,
                     [count] {
                       // Each column takes two numbers, a width and a space, so 1000 columns need
                       // 2000 entries. The vector ends with this closure, before Expect generates
                       // the document, so the array is valid only while these calls run.
                       std::vector<int32_t> columns(2 * static_cast<size_t>(count), 200);
                       _SECTIONFORMAT section = LetterSection();
                       section.columnCount = count;
                       section.columnsInfo = columns.data();
                       AddSection(&section);
                       _PARAGRAPHFORMAT paragraph = PlainParagraph();
                       AddParagraph(&paragraph);
                       ExitParagraph();
                       SetEndSection();
                     },
                     Outcome::kReturns});
  }
  // Huge counts over null arrays fail before anything is read.
  cases.push_back({"section columnCount INT32_MAX over null", Nothing,
                   [] {
                     // The column array is not set, so this record pairs the largest count with no
                     // data. A size computed from it in 32 bits would overflow: two numbers per
                     // column already give 4294967294.
                     _SECTIONFORMAT section = LetterSection();
                     section.columnCount = INT32_MAX;
                     AddSection(&section);
                   },
                   Outcome::kThrows});
  cases.push_back({"table columnCount INT32_MAX over null", Nothing,
                   [] {
                     // Starts from an empty record instead of OneColumnTable, which would bring a
                     // real width array with it.
                     _TABLEFORMAT table{};
                     table.columnCount = INT32_MAX;
                     AddTable(&table);
                   },
                   Outcome::kThrows});
  cases.push_back({"tabCount INT32_MAX over null", Nothing,
                   [] {
                     _PARAGRAPHFORMAT format = PlainParagraph();
                     format.tabCount = INT32_MAX;
                     AddParagraph(&format);
                   },
                   Outcome::kThrows});
  cases.push_back({"cellCount INT32_MAX over null", Nothing,
                   [] {
                     // No table is open here, as in the earlier row case without one; the count
                     // over a null array is enough to throw.
                     _TABLEROWFORMAT row{0, -1, INT32_MAX, nullptr};
                     AddTableRow(&row);
                   },
                   Outcome::kThrows});
  cases.push_back({"bandCount INT32_MAX over null", Nothing,
                   [] {
                     _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
                     picture.bandCount = INT32_MAX;
                     picture.bands = nullptr;
                     AddIrregularPicture(&picture);
                   },
                   Outcome::kThrows});
  // Where unsigned long has 32 bits both values are the same; where it has 64, the second is far
  // larger and also overflows once anything is added to it.
  for (unsigned long size : {static_cast<unsigned long>(UINT32_MAX), ULONG_MAX}) {
    cases.push_back(
        {"picture size " + std::to_string(size) + " over null", robustness::AddInlinePicture,
         [size] { AddPictureStream(nullptr, size, robustness::kPng); }, Outcome::kThrows});
  }
  // A table whose column count is negative still gets a grid from its cells.
  for (const HostileCall& c : cases) Expect(c, {});
}

// Scale factors are fractions, so a zero divisor on either axis must throw, while extreme but
// divisible values must return. The other numbers of the picture are extreme too, so that the
// products and sums are stressed along with the division.
TEST_F(HostileRecordsTest, ZeroAndExtremeScaleDivisors) {
  struct Scale {
    // The divisors come first in the rows below, but the case name prints numerator over
    // denominator: the row {0, 1, 1, 1} is reported as "scale 1/0, 1/1".
    int32_t denominatorX, denominatorY, numeratorX, numeratorY;
    Outcome outcome;
  };
  // The fourth row matters most: INT32_MIN divided by -1 is 2147483648, one more than an int32_t
  // can hold, so it overflows in 32 bits although the divisor is not zero.
  const Scale scales[] = {
      {0, 1, 1, 1, Outcome::kThrows},
      {1, 0, 1, 1, Outcome::kThrows},
      {0, 0, 0, 0, Outcome::kThrows},
      {-1, -1, INT32_MIN, INT32_MIN, Outcome::kReturns},
      {1, 1, INT32_MAX, INT32_MAX, Outcome::kReturns},
      {INT32_MIN, INT32_MAX, 1, -1, Outcome::kReturns},
  };
  for (const Scale& s : scales) {
    Expect({"scale " + std::to_string(s.numeratorX) + "/" + std::to_string(s.denominatorX) + ", " +
                std::to_string(s.numeratorY) + "/" + std::to_string(s.denominatorY),
            OpenParagraph,
            [s] {
              // Two bands of four numbers each. With left and top at the limits as well, plain
              // 32-bit sums do not fit: INT32_MAX + INT32_MAX is 4294967294.
              static int32_t bands[8] = {INT32_MIN, INT32_MIN, INT32_MAX, 0,
                                         0,         0,         INT32_MAX, INT32_MAX};
              _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
              picture.left = INT32_MAX;
              picture.top = INT32_MIN;
              picture.bandCount = 2;
              picture.bands = bands;
              picture.scaleDenominatorX = s.denominatorX;
              picture.scaleDenominatorY = s.denominatorY;
              picture.scaleNumeratorX = s.numeratorX;
              picture.scaleNumeratorY = s.numeratorY;
              AddIrregularPicture(&picture);
              // Adding the bytes belongs to the call under test, so in the returning rows both
              // steps must succeed, and in the throwing rows an error from either one counts.
              robustness::AddPictureBytes();
            },
            s.outcome});
  }
}

// ----- Codes outside their tables -----

// Values far outside every table, and next to the ends of the tables.
const int32_t kStrangeCodes[] = {INT32_MIN, -2, -1, 9, 1000, INT32_MAX};

// Pairs a field name with the calls that carry a code through it. The test calls use once for each
// value in kStrangeCodes, and the name only labels the failure message.
struct CodeField {
  const char* field;
  std::function<void(int32_t)> use;  // makes the calls with the field set to the code
};

// Builds a paragraph in which many features are switched on, lets set change the part under test,
// then writes it with one run. The order matters: set runs after the defaults, so its values win,
// and before AddParagraph, so they are seen.
void WithParagraph(const std::function<void(_PARAGRAPHFORMAT&)>& set) {
  // Static records keep the pointers in the format valid beyond this call. They are shared by all
  // later calls too, so what a case may change has to be put back each time.
  static _BULLETFORMAT bullet{};
  bullet.charFormat = Arial();
  static _TABSTOP tabs[2] = {{720, 0, 0}, {1440, 5, 1}};
  static _BORDERFORMAT border{};
  _PARAGRAPHFORMAT format = PlainParagraph();
  // Turns on the ten lowest bits, among them 0x010, 0x020 and 0x080, so that a strange value is
  // not skipped just because its bit is off.
  format.mask = 0x3FF;
  format.lineSpacingRule = 3;
  format.lineSpacing = 240;
  format.tabStops = tabs;
  format.tabCount = 2;
  // Needed for the cases that set numberingType: a list paragraph without a bullet format throws,
  // as NullRecords shows.
  format.bulletFormat = &bullet;
  format.borderFormat = &border;
  // Setters write through borderFormat into this shared record. Without the reset, a topStyle of
  // INT32_MAX from one case would still be there in the next one. The reset must come before set
  // for the same reason.
  border = _BORDERFORMAT{};
  border.topStyle = 3;
  border.topWidth = 20;
  set(format);
  AddParagraph(&format);
  _CHARFORMAT run = Arial();
  AddTextRun(u"text", &run, &format);  // a drop cap needs its paragraph format
  ExitParagraph();
}

// Sends the same format through two consumers, a text run and a field code, so both have to cope
// with the strange value. The text "text-" differs from the "text" of WithParagraph, and the XPath
// checks below use it to find this run.
void WithCharFormat(const std::function<void(_CHARFORMAT&)>& set) {
  OpenParagraph();
  _CHARFORMAT format = Arial();
  format.mask = 0x7FF;
  format.effectsMask = 0x01;
  set(format);
  AddTextRun(u"text-", &format, nullptr);
  AddFieldCode(static_cast<_LE_FIELDCODE>(0), &format);
  ExitParagraph();
}

// Wraps the changed cell in the whole sequence of table, row, content and exits. The style and
// width of the top border are set before set runs, so a case that changes only one of them still
// has the other.
void WithCell(const std::function<void(_TABLECELLFORMAT&)>& set) {
  _TABLEFORMAT table = robustness::OneColumnTable();
  AddTable(&table);
  _TABLECELLFORMAT cells[1] = {ContentCell(0, 0)};
  cells[0].topBorderStyle = 3;
  cells[0].topBorderWidth = 20;
  set(cells[0]);
  _TABLEROWFORMAT row{0, -1, 1, cells};
  AddTableRow(&row);
  OpenParagraph();
  AddRun(u"cell");
  ExitParagraph();
  ExitCell();
  ExitTable(0);
}

// Opens a box, fills it with one paragraph and finishes it, so the paragraph that Expect adds
// later comes after the box has been closed.
void WithBox(const std::function<void(_BOX&)>& set) {
  _BOX box = robustness::PlacedBox();
  box.bottomBorderStyle = 3;
  set(box);
  AddTextBox(&box);
  OpenParagraph();
  AddRun(u"boxed");
  ExitParagraph();
  AddTextBoxFinished();
}

// Each entry turns one field, or a group of related fields, into calls that take a code. The five
// helpers first bind a setter to the record it changes, which keeps most entries to a single
// assignment.
std::vector<CodeField> CodeFields() {
  // The setter is a plain function pointer, which a lambda without captures converts to. The
  // returned closure holds a copy of it, so it stays usable after this function has returned.
  auto section = [](void (*set)(_SECTIONFORMAT&, int32_t)) {
    return [set](int32_t code) {
      _SECTIONFORMAT format = LetterSection();
      set(format, code);
      AddSection(&format);
    };
  };
  auto paragraph = [](void (*set)(_PARAGRAPHFORMAT&, int32_t)) {
    // The inner lambda may capture by reference because WithParagraph calls it before returning,
    // while set and code still exist.
    return [set](int32_t code) { WithParagraph([&](_PARAGRAPHFORMAT& f) { set(f, code); }); };
  };
  auto run = [](void (*set)(_CHARFORMAT&, int32_t)) {
    return [set](int32_t code) { WithCharFormat([&](_CHARFORMAT& f) { set(f, code); }); };
  };
  auto cell = [](void (*set)(_TABLECELLFORMAT&, int32_t)) {
    return [set](int32_t code) { WithCell([&](_TABLECELLFORMAT& f) { set(f, code); }); };
  };
  auto box = [](void (*set)(_BOX&, int32_t)) {
    return [set](int32_t code) { WithBox([&](_BOX& f) { set(f, code); }); };
  };
  return {
      {"sectionStart", section([](_SECTIONFORMAT& f, int32_t c) { f.sectionStart = c; })},
      {"textFlow", section([](_SECTIONFORMAT& f, int32_t c) { f.textFlow = c; })},
      {"pageNumberStart", section([](_SECTIONFORMAT& f, int32_t c) { f.pageNumberStart = c; })},
      {"page size", section([](_SECTIONFORMAT& f, int32_t c) { f.pageWidth = f.pageHeight = c; })},
      {"left margin alone", section([](_SECTIONFORMAT& f, int32_t c) { f.marginLeft = c; })},
      {"header distance alone", section([](_SECTIONFORMAT& f, int32_t c) {
         // Here flags is 1 and only the header distance is set; the margins entry below uses 3
         // when it sets both header and footer distance.
         f.flags = 1;
         f.headerDistance = c;
       })},
      {"margins", section([](_SECTIONFORMAT& f, int32_t c) {
         f.marginTop = f.marginBottom = f.marginLeft = f.marginRight = c;
         f.flags = 3;
         f.headerDistance = f.footerDistance = c;
       })},
      {"paragraph alignment", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) { f.alignment = c; })},
      {"indents", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         f.firstLineIndent = f.leftIndent = f.rightIndent = c;
       })},
      {"space before and after",
       paragraph([](_PARAGRAPHFORMAT& f, int32_t c) { f.spaceBefore = f.spaceAfter = c; })},
      {"lineSpacingRule", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) { f.lineSpacingRule = c; })},
      {"lineSpacing",
       paragraph([](_PARAGRAPHFORMAT& f, int32_t c) { f.lineSpacing = f.lineSpacingPercent = c; })},
      {"numberingType", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) { f.numberingType = c; })},
      {"listLevel", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         // The type is fixed at 2 so that the level and start number are used in a list; strange
         // values of numberingType itself have their own entry above.
         f.numberingType = 2;
         f.listLevel = c;
         f.numberingStart = c;
       })},
      {"bulletIndent", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         f.numberingType = 1;
         f.bulletIndent = c;
       })},
      {"breakType", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) { f.breakType = c; })},
      {"drop cap", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         // Keeps the drop cap switched on while its lines, distance and font size all take the
         // code. WithParagraph passes the paragraph format along with the run, which a drop cap
         // requires.
         f.dropCap = 1;
         f.dropCapLines = c;
         f.dropCapDistance = c;
         f.dropCapFontSize = c;
       })},
      {"tab alignment and leader", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         // WithParagraph reads the array after this setter has returned, so a plain local array
         // would be gone by then. A separate array also leaves the shared default tabs unchanged.
         static _TABSTOP tabs[1];
         tabs[0] = {c, c, c};
         f.tabStops = tabs;
         f.tabCount = 1;
       })},
      {"paragraph border style", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         f.extraMask = 0x01 | 0x20;
         f.shadingColor = static_cast<uint32_t>(c);
         // Writes into the border record that WithParagraph shares between calls; its reset there
         // keeps these values out of the next case.
         f.borderFormat->topStyle = f.borderFormat->bottomStyle = c;
         f.borderFormat->topWidth = f.borderFormat->topSpace = c;
       })},
      {"frame anchors", paragraph([](_PARAGRAPHFORMAT& f, int32_t c) {
         f.extraMask = 0x01;
         f.borderFormat->frameHorizontalAnchor = f.borderFormat->frameVerticalAnchor = c;
         f.borderFormat->frameX = f.borderFormat->frameWidth = c;
         f.borderFormat->frameHorizontalDistance = f.borderFormat->frameVerticalDistance = c;
       })},
      {"font size", run([](_CHARFORMAT& f, int32_t c) { f.size = c; })},
      {"character style", run([](_CHARFORMAT& f, int32_t c) { f.style = c; })},
      {"underline", run([](_CHARFORMAT& f, int32_t c) { f.underline = c; })},
      {"verticalAlignment", run([](_CHARFORMAT& f, int32_t c) { f.verticalAlignment = c; })},
      {"spacing, stretch and position",
       run([](_CHARFORMAT& f, int32_t c) { f.spacing = f.stretch = f.position = c; })},
      {"direction", run([](_CHARFORMAT& f, int32_t c) { f.direction = c; })},
      {"font family, charset and pitch",
       run([](_CHARFORMAT& f, int32_t c) { f.fontFamily = f.charset = f.pitch = c; })},
      {"lcid", run([](_CHARFORMAT& f, int32_t c) { f.lcid = static_cast<uint32_t>(c); })},
      {"colours",
       run([](_CHARFORMAT& f, int32_t c) { f.color = f.background = static_cast<uint32_t>(c); })},
      {"effects", run([](_CHARFORMAT& f, int32_t c) {
         // The masks take the code as well, so the selection of effects changes with it: -1 turns
         // on all 32 bits, INT32_MIN only the highest one.
         f.effects = f.effectsMask = f.flags = static_cast<uint32_t>(c);
       })},
      {"header where",
       [](int32_t c) {
         AddHeader(static_cast<_LE_WHEREVISIBLE>(c));
         ExitHeader();
       }},
      {"footer where",
       [](int32_t c) {
         AddFooter(static_cast<_LE_WHEREVISIBLE>(c));
         ExitFooter();
       }},
      {"field code",
       [](int32_t c) {
         OpenParagraph();
         _CHARFORMAT format = Arial();
         AddFieldCode(static_cast<_LE_FIELDCODE>(c), &format);
         ExitParagraph();
       }},
      {"hyperlink location",
       [](int32_t c) {
         _HYPERLINKFORMAT link{u"https://example.com/", c};
         AddHyperLink(&link);
       }},
      {"form object",
       [](int32_t c) {
         OpenParagraph();
         // The code is tried first as the type, then as the last two numbers of the types 57 and
         // 59. With -1, type 57 becomes a check box of size -1, the form that the test below
         // allows as a deviation.
         for (int32_t type : {c, 57, 59}) {
           _RANGE range{type, "Field", c, c};
           AddFormObjectBegin(&range);
           AddRun(u"result");
           AddFormObjectEnd();
         }
         ExitParagraph();
       }},
      {"table format",
       [](int32_t c) {
         _TABLEFORMAT table = robustness::OneColumnTable();
         table.alignment = table.indent = table.spaceBefore = c;
         AddTable(&table);
         robustness::AddOneCellRow();
         ExitCell();
         // The exit takes the code as its argument too, so ExitTable is tested with strange values
         // along with the table record.
         ExitTable(c);
       }},
      {"row height",
       [](int32_t c) {
         _TABLEFORMAT table = robustness::OneColumnTable();
         AddTable(&table);
         _TABLECELLFORMAT cells[1] = {ContentCell(0, 0)};
         // Both leading fields, the second of them the row height, take the code. The count stays
         // 1 and matches the array, so only the numbers are strange.
         _TABLEROWFORMAT row{c, c, 1, cells};
         AddTableRow(&row);
         ExitCell();
         ExitTable(0);
       }},
      {"cell alignment and direction",
       cell([](_TABLECELLFORMAT& f, int32_t c) { f.verticalAlignment = f.textDirection = c; })},
      {"cell borders", cell([](_TABLECELLFORMAT& f, int32_t c) {
         f.topBorderStyle = f.bottomBorderStyle = f.leftBorderStyle = f.rightBorderStyle = c;
         f.topBorderWidth = c;
         // Keeps the lower 24 bits, so the highest byte is always zero: -1 becomes 0x00FFFFFF and
         // INT32_MIN becomes 0.
         f.shadingColor = static_cast<uint32_t>(c) & 0x00FFFFFF;
       })},
      {"cell columns", cell([](_TABLECELLFORMAT& f, int32_t c) {
         f.lastColumn = c;
         f.width = c;
       })},
      {"box border styles", box([](_BOX& f, int32_t c) {
         f.topBorderStyle = f.bottomBorderStyle = f.leftBorderStyle = f.rightBorderStyle = c;
         f.topBorderWidth = c;
       })},
      {"box borders as paragraph", box([](_BOX& f, int32_t c) {
         // Two valid styles are set so that the top and bottom borders exist; the strange code
         // then reaches only their width and distance.
         f.bordersAsParagraph = 1;
         f.topBorderStyle = f.bottomBorderStyle = 3;
         f.topBorderWidth = f.distanceTop = c;
       })},
      {"box position references",
       box([](_BOX& f, int32_t c) { f.horizontalRelativeTo = f.verticalRelativeTo = c; })},
      {"box wrap and direction", box([](_BOX& f, int32_t c) { f.wrapType = f.textDirection = c; })},
      {"box geometry", box([](_BOX& f, int32_t c) {
         f.left = f.top = f.width = f.height = f.innerTop = f.innerLeft = c;
       })},
      {"rule line",
       [](int32_t c) {
         _RuleLine line{};
         // All numeric fields take the same code in a single call, so the line is tested with
         // every field extreme at once and a failure does not tell which one caused it.
         line.style = line.width = line.x = line.y = line.length = c;
         line.horizontalRelativeTo = line.verticalRelativeTo = c;
         line.horizontal = c;
         line.color = static_cast<uint32_t>(c);
         AddRuleLine(&line);
       }},
      {"page colour",
       [](int32_t c) {
         _PAGECOLORFORMAT page{static_cast<uint32_t>(c), c};
         SetPageColor(&page);
       }},
      {"picture references and offsets",
       [](int32_t c) {
         OpenParagraph();
         _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
         picture.horizontalRelativeTo = picture.verticalRelativeTo = c;
         picture.horizontalOffset = picture.verticalOffset = c;
         picture.distanceTop = picture.distanceLeft = c;
         // The field has one byte, so only the low eight bits arrive: 1000 becomes 232, and both
         // -1 and INT32_MAX become 255.
         picture.behindText = static_cast<uint8_t>(c);
         AddIrregularPicture(&picture);
         robustness::AddPictureBytes();
         ExitParagraph();
       }},
      {"picture size",
       [](int32_t c) {
         // AddPicture needs a paragraph format, or it throws. The static one still exists when
         // Expect generates the document, after this closure has returned.
         static _PARAGRAPHFORMAT carrier = PlainParagraph();
         _PICTUREFORMAT picture{};
         picture.width = picture.height = c;
         picture.paragraphFormat = &carrier;
         AddPicture(&picture);
         robustness::AddPictureBytes();
       }},
      {"image format",
       [](int32_t c) {
         // A picture is waiting and the bytes are a real PNG, so the format code is the only
         // strange part of the call.
         robustness::AddInlinePicture();
         std::vector<unsigned char> bytes = robustness::PngBytes();
         AddPictureStream(bytes.data(), bytes.size(), static_cast<IMF_FORMAT>(c));
       }},
  };
}

TEST_F(HostileRecordsTest, CodesOutsideTheirTables) {
  for (const CodeField& field : CodeFields()) {
    // Every combination is expected to return: unlike a missing record or a zero divisor, an
    // unknown code must not cost the host its document. Each one gets a new document, so a failure
    // points to one field and one value.
    for (int32_t code : kStrangeCodes) {
      // A check box size of -1 is no size, and a check box without one is
      // a form the writer has on purpose; so is a space before of -1.
      Expect({std::string(field.field) + " = " + std::to_string(code), Nothing,
              [&] { field.use(code); }, Outcome::kReturns},
             {Deviation::kCheckBoxWithoutSize, Deviation::kNegativeSpaceBefore});
    }
  }
}

// ----- Numbers outside their schema ranges -----

// A number outside the range that its attribute's type allows is written
// as the nearest allowed value: lengths that cannot be negative as 0, a text
// scale beyond 600 % as 600; signed measures stay as they are.
TEST_F(HostileRecordsTest, NumbersOutsideTheirRangesBecomeTheNearestAllowedValue) {
  // The XPath expressions all give a string, so one comparison serves every row; a count is
  // wrapped in string() and then compared with "0", for instance.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* xpath;  // in word/document.xml
    const char* written;
  };
  // The setter is copied into the closure because the table is built first and its calls run later
  // in the loop.
  auto section = [](std::function<void(_SECTIONFORMAT&)> set) {
    return [set] {
      // The loop has already added a Letter section, so this one is the second. That is why the
      // page size and margin checks look at the last w:sectPr.
      _SECTIONFORMAT format = LetterSection();
      set(format);
      AddSection(&format);
    };
  };
  auto paragraph = [](std::function<void(_PARAGRAPHFORMAT&)> set) {
    return [set] { WithParagraph(set); };
  };
  auto run = [](std::function<void(_CHARFORMAT&)> set) { return [set] { WithCharFormat(set); }; };
  auto picture = [](int32_t width, int32_t height) {
    return [width, height] {
      static _PARAGRAPHFORMAT carrier = PlainParagraph();
      _PICTUREFORMAT format{};
      format.width = width;
      format.height = height;
      format.paragraphFormat = &carrier;
      AddPicture(&format);
      robustness::AddPictureBytes();
    };
  };
  // One value goes into all four distances, and the check joins the four attributes with spaces,
  // so a single distance left negative changes the result.
  auto anchored = [](int32_t distance) {
    return [distance] {
      OpenParagraph();
      _IRREGULARPICTUREFORMAT format = robustness::OneBandPicture();
      format.distanceTop = format.distanceBottom = format.distanceLeft = format.distanceRight =
          distance;
      AddIrregularPicture(&format);
      robustness::AddPictureBytes();
      ExitParagraph();
    };
  };
  auto table = [](int32_t width, int32_t height) {
    return [width, height] {
      // The width array is static and refilled on each call, which keeps the pointer in the record
      // valid after the closure has returned.
      static int32_t widths[1];
      widths[0] = width;
      _TABLEFORMAT format = robustness::OneColumnTable();
      format.columnWidths = widths;
      AddTable(&format);
      _TABLECELLFORMAT cells[1] = {ContentCell(0, 0)};
      _TABLEROWFORMAT row{0, height, 1, cells};
      AddTableRow(&row);
      ExitCell();
      ExitTable(0);
    };
  };
  // Stretch counts in tenths of a percent: 10000 is 1000 % and is written as 600. The page width
  // of -100 becomes 0, while the top margin of -100 stays, because its attribute is signed.
  const Case cases[] = {
      {"page width -100", section([](_SECTIONFORMAT& f) { f.pageWidth = -100; }),
       "string((//w:sectPr)[last()]/w:pgSz/@w:w)", "0"},
      {"left margin INT32_MIN", section([](_SECTIONFORMAT& f) { f.marginLeft = INT32_MIN; }),
       "string((//w:sectPr)[last()]/w:pgMar/@w:left)", "0"},
      {"top margin -100 (signed)", section([](_SECTIONFORMAT& f) { f.marginTop = -100; }),
       "string((//w:sectPr)[last()]/w:pgMar/@w:top)", "-100"},
      {"column width and space -100", section([](_SECTIONFORMAT& f) {
         // The numbers are pairs of width and space: the first column is -100 and -100, the second
         // 3000 and 0. The check reads the first column and expects "0 0". The array is static
         // because AddSection reads it after this setter has returned.
         static int32_t columns[4] = {-100, -100, 3000, 0};
         f.columnCount = 2;
         f.columnsInfo = columns;
       }),
       "concat(//w:cols/w:col[1]/@w:w, ' ', //w:cols/w:col[1]/@w:space)", "0 0"},
      {"space after -100", paragraph([](_PARAGRAPHFORMAT& f) {
         f.mask |= 0x020;
         f.spaceAfter = -100;
       }),
       "string(//w:p[w:r/w:t='text']/w:pPr/w:spacing/@w:after)", "0"},
      {"space before -100", paragraph([](_PARAGRAPHFORMAT& f) {
         // The expected value is -1 here, not 0 as for the space after. It is the reason why the
         // loop below allows the deviation for a negative space before.
         f.mask |= 0x010;
         f.spaceBefore = -100;
       }),
       "string(//w:p[w:r/w:t='text']/w:pPr/w:spacing/@w:before)", "-1"},
      {"paragraph border width and space -100", paragraph([](_PARAGRAPHFORMAT& f) {
         f.extraMask = 0x01 | 0x20;
         // A border style has to be present so that the top border is written at all; the check
         // then finds its width and space, both raised from -100 to 0.
         f.borderFormat->topStyle = 3;
         f.borderFormat->topWidth = -100;
         f.borderFormat->topSpace = -100;
       }),
       "concat(//w:pBdr/w:top/@w:sz, ' ', //w:pBdr/w:top/@w:space)", "0 0"},
      // A size below one half-point is left unset.
      {"font size -400", run([](_CHARFORMAT& f) { f.size = -400; }),
       "string(count(//w:r[w:t='text-']/w:rPr/w:sz))", "0"},
      {"scale 1000 %", run([](_CHARFORMAT& f) { f.stretch = 10000; }),
       "string(//w:r[w:t='text-']/w:rPr/w:w/@w:val)", "600"},
      {"scale INT32_MIN", run([](_CHARFORMAT& f) { f.stretch = INT32_MIN; }),
       "string(//w:r[w:t='text-']/w:rPr/w:w/@w:val)", "0"},
      {"picture size INT32_MIN", picture(INT32_MIN, -100),
       "concat(//wp:extent/@cx, ' ', //wp:extent/@cy, ' ', //a:ext/@cx, ' ', //a:ext/@cy)",
       "0 0 0 0"},
      {"picture distances -100", anchored(-100),
       "concat(//wp:anchor/@distT, ' ', //wp:anchor/@distB, ' ', //wp:anchor/@distL, ' ', "
       "//wp:anchor/@distR)",
       "0 0 0 0"},
      {"column width -100 and row height INT32_MIN", table(-100, INT32_MIN),
       "concat(//w:gridCol/@w:w, ' ', //w:trHeight/@w:val)", "0 0"},
      {"check box size -100",
       [] {
         // Type 57 gives a check box, and the third field is its size. Here -100 is written as 0,
         // whereas the tests above allow -1 to mean that no size is given.
         OpenParagraph();
         _RANGE range{57, "Box", -100, 0};
         AddFormObjectBegin(&range);
         AddFormObjectEnd();
         ExitParagraph();
       },
       "string(//w:checkBox/w:size/@w:val)", "0"},
  };
  // This loop repeats the start of Expect instead of calling it, because it needs the generated
  // package in order to query it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    wmlhost::ClearStreams();
    _SECTIONFORMAT letter = LetterSection();
    ASSERT_TRUE(AddSection(&letter));
    c.call();
    // Ends the section that is current after the call: the case's own one for section cases, the
    // Letter section for the others. No closing paragraph is added as in Expect.
    SetEndSection();
    Package package = GenerateTestDocument({Deviation::kNegativeSpaceBefore});
    EXPECT_EQ(package.XPathString("word/document.xml", c.xpath), c.written);
  }
}

// An anchor needs both positions, each with an offset, whatever the codes
// and offsets of the record: the vertical position cannot be measured from
// a column, and the most negative offset still is one.
TEST_F(HostileRecordsTest, AnchoredPictureAlwaysHasBothPositions) {
  struct Case {
    int32_t horizontal, vertical;
    const char* horizontalFrom;
    const char* verticalFrom;
  };
  // Codes 0 to 3 have their own results and the rest fall back to margin on both axes. Code 3
  // shows the difference between the axes: horizontally it gives column, vertically margin. The
  // row with -2 and 9 checks that two different unknown codes are handled independently.
  const Case cases[] = {
      {0, 0, "margin", "margin"},    {1, 1, "page", "page"},
      {2, 2, "column", "paragraph"}, {3, 3, "column", "margin"},
      {4, 4, "margin", "margin"},    {-1, -1, "margin", "margin"},
      {-2, 9, "margin", "margin"},   {INT32_MIN, INT32_MAX, "margin", "margin"},
  };
  for (const Case& c : cases) {
    // Eight code pairs with three offsets make 24 documents. Zero and the two limits are used so
    // that an offset cannot be dropped for being empty or too large.
    for (int32_t offset : {0, INT32_MIN, INT32_MAX}) {
      SCOPED_TRACE(std::to_string(c.horizontal) + "/" + std::to_string(c.vertical) + " offset " +
                   std::to_string(offset));
      ASSERT_TRUE(CreateOOXMLDocument(kTarget));
      _SECTIONFORMAT section = LetterSection();
      AddSection(&section);
      OpenParagraph();
      _IRREGULARPICTUREFORMAT picture = robustness::OneBandPicture();
      picture.horizontalRelativeTo = c.horizontal;
      picture.verticalRelativeTo = c.vertical;
      picture.horizontalOffset = offset;
      picture.verticalOffset = offset;
      AddIrregularPicture(&picture);
      robustness::AddPictureBytes();
      ExitParagraph();
      Package package = GenerateTestDocument();
      EXPECT_EQ(package.XPathString(kDocument, "string(//wp:positionH/@relativeFrom)"),
                c.horizontalFrom);
      EXPECT_EQ(package.XPathString(kDocument, "string(//wp:positionV/@relativeFrom)"),
                c.verticalFrom);
      // The count shows that each axis has exactly one offset element, also for INT32_MIN. The
      // number inside it is not compared.
      EXPECT_EQ(package.XPathCount(kDocument, "//wp:positionH/wp:posOffset"), 1);
      EXPECT_EQ(package.XPathCount(kDocument, "//wp:positionV/wp:posOffset"), 1);
    }
  }
}

}  // namespace
