// SPDX-License-Identifier: MIT
// What each story holds as a reader sees it: which paragraphs the next one
// absorbs and which it keeps, stories that never stand empty, pictures
// whose image never came, and coordinates and where-codes taken as given.
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

constexpr const char* kFooter = "word/footerfId0.xml";
constexpr const char* kHeader = "word/headerhId0.xml";
constexpr int32_t kJustifyCenter = 2;
constexpr uint32_t kNoColour = 0xFF000000;

// A centred paragraph, left open.
void OpenCentredParagraph(_PARAGRAPHFORMAT& format) {
  format = _PARAGRAPHFORMAT{};
  format.mask = 0x001;
  format.alignment = kJustifyCenter;
  AddParagraph(&format);
}

void AddEmptyTextBox() {
  _BOX box = PlainBox();
  AddTextBox(&box);
  AddTextBoxFinished();
}

class StoriesTest : public SectionHostTest {};

// ----- Paragraphs that are kept -----

// A field, a tab or a form object is content: its paragraph keeps its place
// and its own look, in the body and in a footer. Only a paragraph of
// objects alone (a text box, a rule line) is absorbed by the next one.
TEST_F(StoriesTest, ParagraphsOfAFieldATabOrAFormObjectAreKept) {
  struct {
    const char* what;
    void (*fill)();
  } cases[] = {
      {"page-number field",
       [] {
         _CHARFORMAT format = Arial();
         AddFieldCode(static_cast<_LE_FIELDCODE>(0), &format);
       }},
      {"tab", [] { AddRun(u"\t"); }},
      {"check box",
       [] {
         _RANGE range{};
         range.type = 57;
         range.fieldName = "";
         AddFormObjectBegin(&range);
         AddFormObjectEnd();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    _PARAGRAPHFORMAT centred;
    // In the body.
    OpenCentredParagraph(centred);
    c.fill();
    ExitParagraph();
    AddTextParagraph(u"next");
    // In a footer.
    AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
    OpenCentredParagraph(centred);
    c.fill();
    ExitParagraph();
    AddTextParagraph(u"next");
    ExitFooter();
    SetEndSection();
    Package package = Generate();

    const std::string body = "/w:document/w:body/w:p";
    EXPECT_EQ(package.XPathCount(kDocument, body), 2);
    EXPECT_EQ(package.XPathCount(kFooter, "/w:ftr/w:p"), 2);
    EXPECT_EQ(package.XPathString(kDocument, "string(" + body + "[2]/w:r/w:t)"), "next");
    EXPECT_EQ(package.XPathString(kFooter, "string(/w:ftr/w:p[2]/w:r/w:t)"), "next");
    EXPECT_EQ(package.XPathString(kDocument, "string(" + body + "[1]/w:pPr/w:jc/@w:val)"),
              "center");
    EXPECT_EQ(package.XPathString(kFooter, "string(/w:ftr/w:p[1]/w:pPr/w:jc/@w:val)"), "center");
  }
}

// The spacer that a table asks for above it takes no part in the join: the
// text box's carrier before it stays, and the spacer holds no run.
TEST_F(StoriesTest, TableSpacersTakeNoPartInTheJoin) {
  AddEmptyTextBox();
  int32_t widths[] = {3000};
  _TABLEFORMAT table{};
  table.columnCount = 1;
  table.columnWidths = widths;
  table.alignment = -1;
  table.spaceBefore = 300;
  AddTable(&table);
  _TABLECELLFORMAT cell{};
  cell.width = 3000;
  cell.textDirection = -1;
  cell.shadingColor = kNoColour;
  _TABLEROWFORMAT row{0, -1, 1, &cell};
  AddTableRow(&row);
  ExitCell();
  ExitTable(300);
  AddTextParagraph(u"after");
  SetEndSection();
  Package package = Generate();

  const std::string blocks = "/w:document/w:body/*";
  std::vector<std::string> shape;
  for (int i = 1; i <= package.XPathCount(kDocument, "count(" + blocks + ")"); ++i) {
    const std::string block = "(" + blocks + ")[" + std::to_string(i) + "]";
    shape.push_back(package.XPathExists(kDocument, block + "/w:r/w:pict")        ? "carrier"
                    : package.XPathExists(kDocument, block + "[self::w:tbl]")    ? "table"
                    : package.XPathExists(kDocument, block + "/w:pPr/w:spacing") ? "spacer"
                                                                                 : "other");
  }
  EXPECT_EQ(shape,
            (std::vector<std::string>{"carrier", "spacer", "table", "spacer", "other", "other"}));
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[w:pPr/w:spacing[@w:line='20']]/w:r"), 0);
}

// ----- Stories that never stand empty -----

TEST_F(StoriesTest, EmptyHeadersFootersAndTextBoxesHoldOneEmptyParagraph) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
  ExitFooter();
  AddEmptyTextBox();
  AddTextParagraph(u"body");
  SetEndSection();
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kHeader, "/w:hdr/*"), 1);
  EXPECT_EQ(package.XPathCount(kHeader, "/w:hdr/w:p[not(node())]"), 1);
  EXPECT_EQ(package.XPathCount(kFooter, "/w:ftr/*"), 1);
  EXPECT_EQ(package.XPathCount(kFooter, "/w:ftr/w:p[not(node())]"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/*"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/w:p[not(node())]"), 1);
}

// A picture whose bytes never arrive has no image and no id: it is left out,
// inline or floating, and the document holds no drawing.
TEST_F(StoriesTest, PicturesWhoseBytesNeverArriveAreLeftOut) {
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "inline");
    SetUp();
    AddTextParagraph(u"before");
    _PARAGRAPHFORMAT paragraph{};
    _PICTUREFORMAT picture{};
    picture.width = picture.height = 1440;
    picture.paragraphFormat = &paragraph;
    std::vector<int32_t> bands = {0, 0, 1440, 720};
    _IRREGULARPICTUREFORMAT outline{};
    outline.horizontalRelativeTo = outline.verticalRelativeTo = 1;
    outline.right = 1440;
    outline.bottom = 720;
    outline.bandCount = 1;
    outline.bands = bands.data();
    outline.scaleNumeratorX = outline.scaleNumeratorY = 1;
    outline.scaleDenominatorX = outline.scaleDenominatorY = 15;
    if (floating) {
      AddIrregularPicture(&outline);
    } else {
      AddPicture(&picture);
    }
    Package package = Generate();  // the picture still waits for its bytes
    EXPECT_EQ(package.XPathCount(kDocument, "//w:drawing"), 0);
    EXPECT_EQ(package.XPathCount(kDocument, "//wp:docPr"), 0);
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:r/w:t)"), "before");
  }
}

// ----- Coordinates and where-codes as given -----

// -20 twips is -1 pt, a coordinate like any other.
TEST_F(StoriesTest, MinusTwentyTwipsIsWrittenAsMinusOnePoint) {
  _BOX box = PlainBox();
  box.left = -20;
  box.top = -20;
  box.distanceLeft = -20;
  AddTextBox(&box);
  AddTextBoxFinished();
  _RuleLine rule{};
  rule.style = 3;
  rule.width = 20;
  rule.horizontal = 1;
  rule.x = -20;
  rule.y = -20;
  rule.length = 1440;
  rule.horizontalRelativeTo = rule.verticalRelativeTo = 1;
  AddRuleLine(&rule);
  AddTextParagraph(u"after");
  SetEndSection();
  Package package = Generate();
  const std::string style = package.XPathString(kDocument, "string(//v:shape/@style)");
  EXPECT_NE(style.find("margin-left:-1pt"), std::string::npos) << style;
  EXPECT_NE(style.find("margin-top:-1pt"), std::string::npos) << style;
  EXPECT_NE(style.find("mso-wrap-distance-left:-1pt"), std::string::npos) << style;
  EXPECT_EQ(package.XPathString(kDocument, "string(//v:line/@from)"), "-1pt,-1pt");
  EXPECT_EQ(package.XPathString(kDocument, "string(//v:line/@to)"), "71pt,-1pt");
}

// A header or footer without a where-code is the default one, as every
// where-code without a meaning of its own.
TEST_F(StoriesTest, HeadersAndFootersWithWhereMinusOneAreReferencedAsDefault) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(-1));
  AddTextParagraph(u"head");
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(-1));
  AddTextParagraph(u"foot");
  ExitFooter();
  SetEndSection();
  Package package = Generate();
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:sectPr/w:headerReference/@w:type"),
            std::vector<std::string>{"default"});
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:sectPr/w:footerReference/@w:type"),
            std::vector<std::string>{"default"});
  EXPECT_EQ(package.XPathString(kHeader, "string(//w:t)"), "head");
}

}  // namespace
