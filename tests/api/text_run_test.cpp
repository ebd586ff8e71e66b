// SPDX-License-Identifier: MIT
// AddTextRun as a host drives it: the text pipeline (soft hyphen, line
// feed, tab, what XML cannot carry), runs without text, right to left,
// where a run goes, and the split of a paragraph that starts with a drop
// cap.
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

constexpr const char* kHeader = "word/headerhId0.xml";

using TextRunTest = SectionHostTest;

TEST_F(TextRunTest, TextPipeline) {
  constexpr uint32_t kSoftHyphenBit = 0x40;
  struct {
    const char16_t* text;
    uint32_t effects;
    std::vector<std::string> texts;  // the w:t of the run
    int softHyphens;
    int tabs;
  } cases[] = {
      {u"ab-", kSoftHyphenBit, {"ab"}, 1, 0},
      {u"ab-", 0, {"ab-"}, 0, 0},
      {u"-", kSoftHyphenBit, {"-"}, 0, 0},        // a single unit is never a soft hyphen
      {u"ab-\n", kSoftHyphenBit, {"ab-"}, 0, 0},  // the hyphen is looked at before the line feed
      {u"ab\n", 0, {"ab"}, 0, 0},
      {u"\n", 0, {"\n"}, 0, 0},  // a lone line feed stays text
      {u"\t", 0, {}, 0, 1},      // a bare tab, no text
      {u"\t\n", 0, {}, 0, 1},
      {u"a\tb\rc\nd", 0, {"a\tb\rc\nd"}, 0, 0},  // inside longer text they are characters
      {u"x\u0001y\uFFFF\u0008z", 0, {"xyz"}, 0, 0},
      {u"M&M <ok> \"q\"", 0, {"M&M <ok> \"q\""}, 0, 0},
      {u"a\U0001F600b",
       0,
       {"a\xF0\x9F\x98\x80"
        "b"},
       0,
       0},  // a surrogate pair is kept
      {u"a\xD800"
       u"b\xDC00"
       u"c",
       0,
       {"abc"},
       0,
       0},  // unpaired halves are not
      {u"  two  spaces  ", 0, {"  two  spaces  "}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    SetUp();  // a fresh document for each case
    _CHARFORMAT format = Arial();
    format.effects = c.effects;
    AddParagraph(nullptr);
    EXPECT_TRUE(AddTextRun(c.text, &format, nullptr));
    ExitParagraph();
    Package package = Generate();
    EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p/w:r"), 1);
    EXPECT_EQ(package.XPathStrings(kDocument, "//w:r/w:t"), c.texts);
    EXPECT_EQ(package.XPathCount(kDocument, "//w:r/w:softHyphen"), c.softHyphens);
    EXPECT_EQ(package.XPathCount(kDocument, "//w:r/w:tab"), c.tabs);
    EXPECT_EQ(package.XPathCount(kDocument, "//w:r/w:br"), 0);
  }
}

TEST_F(TextRunTest, LineBreakFollowsTheTextOnlyWhenItsBitIsValid) {
  _CHARFORMAT valid = Arial();
  valid.effectsMask = 0x01;
  valid.effects = 0x02 | 0x40;
  _CHARFORMAT notValid = Arial();
  notValid.effects = 0x02;
  AddParagraph(nullptr);
  AddTextRun(u"one-", &valid, nullptr);
  AddTextRun(u"two", &notValid, nullptr);
  ExitParagraph();
  Package package = Generate();
  const std::string first = "//w:body/w:p/w:r[1]";
  EXPECT_EQ(package.XPathString(kDocument, "name(" + first + "/*[2])"), "w:t");
  EXPECT_EQ(package.XPathString(kDocument, "name(" + first + "/*[3])"), "w:softHyphen");
  EXPECT_EQ(package.XPathString(kDocument, "name(" + first + "/*[4])"), "w:br");
  EXPECT_FALSE(package.XPathExists(kDocument, first + "/w:br/@*"));
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p/w:r[2]/w:br"), 0);
}

TEST_F(TextRunTest, RunWithoutTextGivesItsLookToTheParagraphMark) {
  struct {
    const char16_t* text;
    uint32_t effectsMask;
  } cases[] = {{nullptr, 0}, {u"", 0}, {u"", 0x01}, {u"\u0001\uFFFF", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    SetUp();
    _CHARFORMAT format = Arial();
    format.mask = 0x002 | 0x001;
    format.style = 1;
    format.size = 2000;
    format.effectsMask = c.effectsMask;
    format.effects = 0x02;  // a line break, dropped with the empty run
    AddParagraph(nullptr);
    EXPECT_TRUE(AddTextRun(c.text, &format, nullptr));
    ExitParagraph();
    Package package = Generate();
    EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p/w:r"), 0);
    EXPECT_EQ(package.XPathCount(kDocument, "//w:br"), 0);
    const std::string mark = "//w:body/w:p/w:pPr/w:rPr";
    EXPECT_EQ(package.XPathString(kDocument, "string(" + mark + "/w:b/@w:val)"), "true");
    EXPECT_EQ(package.XPathString(kDocument, "string(" + mark + "/w:sz/@w:val)"), "40");
    EXPECT_EQ(package.XPathString(kDocument, "string(" + mark + "/w:rFonts/@w:ascii)"), "Arial");
  }
}

TEST_F(TextRunTest, RightToLeftRunMarksItsParagraphBidirectional) {
  _CHARFORMAT rtl = Arial();
  rtl.mask = 0x400;
  rtl.direction = 2;
  AddParagraph(nullptr);
  AddTextRun(u"abc", &rtl, nullptr);
  ExitParagraph();
  AddParagraph(nullptr);
  _CHARFORMAT ltr = Arial();
  AddTextRun(u"abc", &ltr, nullptr);
  ExitParagraph();
  Package package = Generate();
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:pPr/w:bidi/@w:val)"), "true");
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:r/w:rPr/w:rtl/@w:val)"),
            "true");
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:body/w:p[2]/w:pPr/w:bidi"));
}

// Paragraphs and runs with equal formats share their properties; what a
// later run changes in its own paragraph (its direction, its mark's look)
// reaches no other paragraph.
TEST_F(TextRunTest, AChangeToOneOfTheParagraphsThatLookAlikeStaysInIt) {
  _PARAGRAPHFORMAT format{};
  format.mask = 0x004;  // left indent
  format.leftIndent = 360;
  _CHARFORMAT rtl = Arial();
  rtl.mask = 0x400;
  rtl.direction = 2;
  _CHARFORMAT bold = Arial();
  bold.mask = 0x002;
  bold.style = 1;
  for (int paragraph = 0; paragraph < 3; ++paragraph) {
    AddParagraph(&format);
    AddRun(u"text");
    if (paragraph == 0) AddTextRun(u"abc", &rtl, nullptr);
    if (paragraph == 1) AddTextRun(u"", &bold, nullptr);
    ExitParagraph();
  }
  Package package = Generate();
  const std::string body = "//w:body/w:p[not(w:pPr/w:sectPr)]";
  ASSERT_EQ(package.XPathCount(kDocument, body), 3);
  EXPECT_EQ(package.XPathCount(kDocument, body + "/w:pPr/w:ind[@w:left='360']"), 3);
  EXPECT_EQ(package.XPathCount(kDocument, body + "/w:pPr/w:bidi"), 1);
  EXPECT_TRUE(package.XPathExists(kDocument, "//w:body/w:p[1]/w:pPr/w:bidi"));
  EXPECT_EQ(package.XPathCount(kDocument, body + "/w:pPr/w:rPr"), 1);
  EXPECT_TRUE(package.XPathExists(kDocument, "//w:body/w:p[2]/w:pPr/w:rPr/w:b"));
  EXPECT_EQ(package.XPathCount(kDocument, body + "/w:r/w:rPr/w:rtl"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, body + "/w:r/w:rPr/w:b"), 0);
}

TEST_F(TextRunTest, RunWithoutParagraphOnTopIsDiscarded) {
  _CHARFORMAT format = Arial();
  EXPECT_TRUE(AddTextRun(u"on the section", &format, nullptr));
  AddParagraph(nullptr);
  AddTextRun(u"kept", &format, nullptr);
  ExitParagraph();
  EXPECT_TRUE(AddTextRun(u"after the paragraph", &format, nullptr));
  Package package = Generate();
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:t"), std::vector<std::string>{"kept"});
}

TEST_F(TextRunTest, NullCharacterFormatFailsAndEndsTheDocument) {
  AddParagraph(nullptr);
  ExpectMaverr([] { AddTextRun(u"x", nullptr, nullptr); }, "AddTextRun");
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
}

TEST_F(TextRunTest, RunWithoutDocumentFails) {
  ASSERT_TRUE(GenerateOOXMLDocument());
  _CHARFORMAT format = Arial();
  ExpectMaverr([&] { AddTextRun(u"x", &format, nullptr); }, "AddTextRun");
}

// The stack may still name a paragraph of a document that is gone; a run
// of the next document must not reach it.
TEST_F(TextRunTest, RunAfterTheDocumentOfItsParagraphWasFinished) {
  AddParagraph(nullptr);
  ASSERT_TRUE(GenerateOOXMLDocument());
  ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  _CHARFORMAT format = Arial();
  EXPECT_TRUE(AddTextRun(u"x", &format, nullptr));
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:t"), 0);
}

// A paragraph whose first run is its drop-cap letter, three lines high,
// with a left indent; the letter is 48 points.
_PARAGRAPHFORMAT DropCapRecord() {
  _PARAGRAPHFORMAT format{};
  format.mask = 0x004;
  format.leftIndent = 720;
  format.breakType = 1;  // a column break before; the continuation must not repeat it
  format.dropCap = 1;
  format.dropCapLines = 3;
  format.dropCapDistance = 100;
  format.dropCapFontSize = 4800;
  return format;
}

// Adds the letter, then the rest, each run with the same record.
void AddDropCapText(_PARAGRAPHFORMAT& record) {
  _CHARFORMAT format = Arial();
  format.mask = 0x001;
  format.size = 1200;
  AddTextRun(u"", &format, &record);  // an empty run does not take the letter's place
  AddTextRun(u"O", &format, &record);
  AddTextRun(u"nce upon", &format, &record);
  AddTextRun(u" a time", &format, &record);
}

TEST_F(TextRunTest, DropCapInASectionSplitsTheParagraph) {
  _PARAGRAPHFORMAT record = DropCapRecord();
  AddParagraph(&record);
  AddDropCapText(record);
  ExitParagraph();
  AddParagraph(nullptr);  // the section is on top again
  _CHARFORMAT format = Arial();
  AddTextRun(u"next", &format, nullptr);
  ExitParagraph();

  EXPECT_EQ(record.dropCapDone, 1);
  EXPECT_EQ(record.breakType, 2);
  Package package = Generate();
  const std::string letter = "//w:body/w:p[1]";
  const std::string rest = "//w:body/w:p[2]";
  // The fourth paragraph carries the section's properties.
  ASSERT_EQ(package.XPathCount(kDocument, "//w:body/w:p[not(w:pPr/w:sectPr)]"), 3);
  EXPECT_EQ(package.XPathStrings(kDocument, letter + "/w:r/w:t"), std::vector<std::string>{"O"});
  EXPECT_EQ(package.XPathString(kDocument, "string(" + letter + "/w:r/w:rPr/w:sz/@w:val)"), "96");
  EXPECT_EQ(package.XPathString(kDocument, "string(" + letter + "/w:pPr/w:framePr/@w:dropCap)"),
            "drop");
  EXPECT_FALSE(package.XPathExists(kDocument, letter + "/w:pPr/w:ind"));
  EXPECT_EQ(package.XPathStrings(kDocument, rest + "/w:r/w:t"),
            (std::vector<std::string>{"nce upon", " a time"}));
  EXPECT_EQ(package.XPathString(kDocument, "string(" + rest + "/w:r[1]/w:rPr/w:sz/@w:val)"), "24");
  EXPECT_FALSE(package.XPathExists(kDocument, rest + "/w:pPr/w:framePr"));
  EXPECT_EQ(package.XPathString(kDocument, "string(" + rest + "/w:pPr/w:ind/@w:left)"), "720");
  EXPECT_EQ(package.XPathCount(kDocument, rest + "//w:br"), 0);
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:body/w:p[3]/w:r/w:t"),
            std::vector<std::string>{"next"});
}

// A letter that is only a tab leaves the drop-cap paragraph without text,
// so the continuation absorbs it; later runs must reach the continuation.
// A tab is content: the framed letter paragraph that holds only a tab stays
// before its continuation, with its frame.
TEST_F(TextRunTest, DropCapParagraphOfATabStaysBeforeItsContinuation) {
  _PARAGRAPHFORMAT record = DropCapRecord();
  record.breakType = 2;
  AddParagraph(&record);
  _CHARFORMAT format = Arial();
  AddTextRun(u"\t", &format, &record);
  AddTextRun(u"rest", &format, &record);
  ExitParagraph();
  Package package = Generate();
  const std::string paragraphs = "//w:body/w:p[not(w:pPr/w:sectPr)]";
  ASSERT_EQ(package.XPathCount(kDocument, paragraphs), 2);
  const std::string letter = "(" + paragraphs + ")[1]";
  EXPECT_EQ(package.XPathCount(kDocument, letter + "/w:r/w:tab"), 1);
  EXPECT_EQ(package.XPathString(kDocument, "string(" + letter + "/w:pPr/w:framePr/@w:dropCap)"),
            "drop");
  EXPECT_EQ(package.XPathString(kDocument, "string((" + paragraphs + ")[2]/w:r/w:t)"), "rest");
}

TEST_F(TextRunTest, DropCapInAHeaderKeepsOneFramedParagraph) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  _PARAGRAPHFORMAT record = DropCapRecord();
  AddParagraph(&record);
  AddDropCapText(record);
  ExitParagraph();
  ExitHeader();

  EXPECT_EQ(record.dropCapDone, 1);
  Package package = Generate();
  ASSERT_EQ(package.XPathCount(kHeader, "/w:hdr/w:p"), 1);
  EXPECT_EQ(package.XPathStrings(kHeader, "/w:hdr/w:p/w:r/w:t"),
            (std::vector<std::string>{"O", "nce upon", " a time"}));
  EXPECT_EQ(package.XPathString(kHeader, "string(//w:framePr/@w:dropCap)"), "drop");
  EXPECT_EQ(package.XPathString(kHeader, "string(/w:hdr/w:p/w:r[2]/w:rPr/w:sz/@w:val)"), "24");
}

TEST_F(TextRunTest, DropCapInACellBecomesAnOrdinaryParagraph) {
  OpenOneCellTable();
  _PARAGRAPHFORMAT record = DropCapRecord();
  AddParagraph(&record);
  AddDropCapText(record);
  ExitParagraph();
  CloseOneCellTable();

  Package package = Generate();
  const std::string paragraphs = "//w:tc/w:p";
  ASSERT_EQ(package.XPathCount(kDocument, paragraphs), 1);
  EXPECT_EQ(package.XPathStrings(kDocument, paragraphs + "/w:r/w:t"),
            (std::vector<std::string>{"O", "nce upon", " a time"}));
  EXPECT_FALSE(package.XPathExists(kDocument, paragraphs + "/w:pPr/w:framePr"));
  EXPECT_EQ(package.XPathString(kDocument, "string(" + paragraphs + "/w:pPr/w:ind/@w:left)"),
            "720");
}

}  // namespace
