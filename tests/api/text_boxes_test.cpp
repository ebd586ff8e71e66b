// SPDX-License-Identifier: MIT
// The floating VML exports as a host drives them: AddTextBox with the
// box's content and AddTextBoxFinished, AddRuleLine, SetPageColor.
#include <optional>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

// Drives the exports for floating text boxes, rule lines and page colours, generates the document
// and checks the resulting VML with XPath. The exports share one open document and a stack of open
// parts, so calls must nest and the table tests restart the fixture before each case. A box or
// rule line is not written where it is started: it waits for the next paragraph of its section,
// header or footer, which is why the tests add text afterwards. Page colour goes into the
// section's headers instead. Lengths go in as twips, 20 to the point, and colours carry red in the
// lowest byte, so 0x00FF8000 comes out as #0080FF.
constexpr uint32_t kNoColour = 0xFF000000;  // any nonzero top byte
constexpr const char* kHeader = "word/headerhId0.xml";
constexpr const char* kShape = "//v:shape";
constexpr const char* kRuleBlack = "#000000";

// A horizontal inch of solid line from (1 inch, 0.5 inch) of the page.
_RuleLine PlainRule() {
  // Zeroing the record leaves the colour at 0, which is written as black. Tests then change only
  // the fields they are about.
  _RuleLine rule{};
  rule.style = 3;
  rule.width = 20;
  rule.horizontal = 1;
  rule.x = 1440;
  rule.y = 720;
  rule.length = 1440;
  rule.horizontalRelativeTo = rule.verticalRelativeTo = 1;
  return rule;
}

// A paragraph holding `text`, wherever the top of the stack puts it.
void AddText(const char16_t* text) {
  // The paragraph must be open before the run is added and closed after it. Left open, it would
  // stay on top of the stack, and a following AddTextBoxFinished would do nothing.
  AddParagraph(nullptr);
  _CHARFORMAT format{};
  format.fontName = u"Arial";
  AddTextRun(text, &format, nullptr);
  ExitParagraph();
}

// Starts each test with a document that already has one Letter section, so boxes and lines have a
// section to attach to. The case without any section is tested separately, without this fixture.
class VmlTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    _SECTIONFORMAT section = LetterSection();
    ASSERT_TRUE(AddSection(&section));
  }

  // Gives a table case a fresh document. The first call in a loop throws away the document that
  // SetUp made for the test, and without the later calls shapes from earlier cases would still be
  // there when the next one is checked.
  void Restart() {
    TearDown();
    SetUp();
  }

  // A box with one paragraph, closed, followed by a body paragraph that
  // takes the box's carrier.
  static void BoxWithText(_BOX box) {
    // The box is taken by value, so the pointer handed to the export refers to this function's own
    // copy. The trailing body paragraph matters: the shape is written into a run of that
    // paragraph.
    ASSERT_TRUE(AddTextBox(&box));
    AddText(u"in the box");
    AddTextBoxFinished();
    AddText(u"after");
  }

  static std::string Attribute(const Package& package, const std::string& path) {
    // XPath string() takes the first match in document order and yields an empty string when
    // nothing matches. A missing attribute or element therefore compares equal to "", which the
    // tables use for "not written".
    return package.XPathString(kDocument, "string(" + path + ")");
  }
};

// ----- Text boxes -----

TEST_F(VmlTest, BoxFillAndOutlineComeFromTheColoursThenTheBottomBorderStyle) {
  // An outline colour turns the stroke on and the bottom border style can then override it: style
  // 2 switches it off even with a colour, while 3 and 6 switch it on without one. Black is a real
  // colour here, so 0x00000000 still writes strokecolor #000000 beside stroked="f". With
  // bordersAsParagraph set, the style no longer touches the outline.
  struct Case {
    const char* name;
    uint32_t fillColor;
    uint32_t lineColor;
    int32_t bottomBorderStyle;
    uint8_t bordersAsParagraph;
    const char* filled;  // "" for no attribute
    const char* fillcolor;
    const char* stroked;
    const char* strokecolor;
  } cases[] = {
      {"no fill", kNoColour, kNoColour, 0, 0, "f", "", "f", ""},
      {"red fill", 0x000000FF, kNoColour, 0, 0, "", "#FF0000", "f", ""},
      {"outline colour", kNoColour, 0x00FF8000, 0, 0, "f", "", "", "#0080FF"},
      {"outline colour, style 1", kNoColour, 0x00FF8000, 1, 0, "f", "", "", "#0080FF"},
      {"no outline, style 2", kNoColour, kNoColour, 2, 0, "f", "", "f", ""},
      {"no outline, style 3 strokes", kNoColour, kNoColour, 3, 0, "f", "", "t", ""},
      {"no outline, style 6 strokes", kNoColour, kNoColour, 6, 0, "f", "", "t", ""},
      {"outline colour, style 2 unstrokes", kNoColour, 0x00000000, 2, 0, "f", "", "f", "#000000"},
      {"paragraph borders leave the outline", kNoColour, kNoColour, 3, 1, "f", "", "f", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    _BOX box = PlainBox();
    box.fillColor = c.fillColor;
    box.lineColor = c.lineColor;
    box.bottomBorderStyle = c.bottomBorderStyle;
    box.bordersAsParagraph = c.bordersAsParagraph;
    BoxWithText(box);
    Package package = Generate();
    EXPECT_EQ(Attribute(package, "//v:shape/@filled"), c.filled);
    EXPECT_EQ(Attribute(package, "//v:shape/@fillcolor"), c.fillcolor);
    EXPECT_EQ(Attribute(package, "//v:shape/@stroked"), c.stroked);
    EXPECT_EQ(Attribute(package, "//v:shape/@strokecolor"), c.strokecolor);
  }
}

TEST_F(VmlTest, BoxOutlineStylesSetWeightAndDashes) {
  // Style 4 changes only the weight, while 5 and 6 add a v:stroke child with a dash pattern. Style
  // 3 and the unknown 9 leave all three attributes out.
  struct Case {
    int32_t style;
    const char* strokeweight;
    const char* dashstyle;
    const char* linestyle;
  } cases[] = {
      {3, "", "", ""}, {4, "3pt", "", ""}, {5, "", "dash", "single"}, {6, "", "shortdot", "single"},
      {9, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Restart();
    _BOX box = PlainBox();
    // Colour 0 is black, not "no colour", so the outline is on from the colour before the style is
    // applied.
    box.lineColor = 0;
    box.bottomBorderStyle = c.style;
    BoxWithText(box);
    Package package = Generate();
    EXPECT_EQ(Attribute(package, "//v:shape/@strokeweight"), c.strokeweight);
    EXPECT_EQ(Attribute(package, "//v:shape/v:stroke/@dashstyle"), c.dashstyle);
    EXPECT_EQ(Attribute(package, "//v:shape/v:stroke/@linestyle"), c.linestyle);
  }
}

TEST_F(VmlTest, BoxGeometryInPointsAndInsetsInWholePoints) {
  _BOX box = PlainBox();
  // Left, top, width and height keep their fractions, for example 730 / 20 = 36.5 and 2885 / 20 =
  // 144.25.
  box.left = 730;    // 36.5pt
  box.top = 360;     // 18pt
  box.width = 2885;  // 144.25pt
  box.height = 1440;
  box.distanceTop = 0;  // left out of the style at 0
  box.distanceBottom = 40;
  box.distanceLeft = 0;  // written at 0
  box.distanceRight = 100;
  // Insets drop the fraction instead of rounding: 159 / 20 = 7.95 gives 7 and 99 / 20 = 4.95 gives
  // 4. Both values sit just under a whole point, so rounding to nearest would show up as 8 and 5.
  box.innerLeft = 159;  // 7.95pt, truncated
  box.innerTop = 80;
  box.innerRight = 140;
  box.innerBottom = 99;
  box.horizontalRelativeTo = 1;
  box.verticalRelativeTo = 0;
  BoxWithText(box);
  Package package = Generate();

  // The whole string is compared, so the order of the declarations is fixed too. The top wrap
  // distance is absent at 0 while the left one appears as 0pt.
  EXPECT_EQ(Attribute(package, "//v:shape/@style"),
            "position:absolute;width:144.25pt;height:72pt;z-index:-1000;margin-left:36.5pt;"
            "margin-top:18pt;mso-wrap-distance-bottom:2pt;mso-wrap-distance-left:0pt;"
            "mso-wrap-distance-right:5pt;mso-position-horizontal-relative:page;"
            "mso-position-vertical-relative:margin");
  // The inset order is left, top, right, bottom.
  EXPECT_EQ(Attribute(package, "//v:textbox/@inset"), "7pt, 4pt, 7pt, 4pt");
}

TEST_F(VmlTest, BoxPositionReferencesAreVmlWordsAndNoneWritesNothing) {
  const struct {
    int32_t horizontal;
    int32_t vertical;
    const char* styleTail;
  } cases[] = {
      {2, 2, "mso-wrap-distance-right:0pt"},
      {1, 2, "mso-position-horizontal-relative:page"},
      // VML has no vertical column: a column's top is the margin's.
      {2, 3, "mso-position-vertical-relative:margin"},
      // Across, VML's column is "text".
      {3, 2, "mso-position-horizontal-relative:text"},
      {0, 0, "mso-position-vertical-relative:margin"},
      {7, 9, "mso-wrap-distance-right:0pt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.horizontal);
    Restart();
    _BOX box = PlainBox();
    box.horizontalRelativeTo = c.horizontal;
    box.verticalRelativeTo = c.vertical;
    BoxWithText(box);
    Package package = Generate();
    const std::string style = Attribute(package, "//v:shape/@style");
    EXPECT_EQ(style.substr(style.rfind(';') + 1), c.styleTail) << style;
  }
}

TEST_F(VmlTest, BoxWrapping) {
  // One code selects both the wrap type and the side: 3 gives square on both sides, 8 gives tight
  // on the left. Codes 1, 11 and 40 write no wrap element.
  const struct {
    int32_t wrapType;
    const char* type;  // "" for no w10:wrap
    const char* side;
  } cases[] = {
      {1, "", ""}, {3, "square", "both"}, {8, "tight", "left"}, {11, "", ""}, {40, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrapType);
    Restart();
    _BOX box = PlainBox();
    box.wrapType = c.wrapType;
    BoxWithText(box);
    Package package = Generate();
    // The element count is checked as well as the attributes, because a w10:wrap without
    // attributes would also read as empty strings below.
    EXPECT_EQ(package.XPathCount(kDocument, "//v:shape/w10:wrap"), *c.type ? 1 : 0);
    EXPECT_EQ(Attribute(package, "//v:shape/w10:wrap/@type"), c.type);
    EXPECT_EQ(Attribute(package, "//v:shape/w10:wrap/@side"), c.side);
  }
}

TEST_F(VmlTest, BoxTextDirection) {
  // Code 6 keeps direction ltr and runs bottom to top, while 4 is vertical-ideographic with rtl.
  // Codes 0 and 9 write no style on the text box.
  const struct {
    int32_t textDirection;
    const char* style;  // of v:textbox; "" for none
  } cases[] = {
      {0, ""},
      {6, "layout-flow:vertical;mso-layout-flow-alt:bottom-to-top;direction:ltr"},
      {4, "layout-flow:vertical-ideographic;direction:rtl"},
      {9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.textDirection);
    Restart();
    _BOX box = PlainBox();
    box.textDirection = c.textDirection;
    BoxWithText(box);
    Package package = Generate();
    EXPECT_EQ(Attribute(package, "//v:textbox/@style"), c.style);
  }
}

TEST_F(VmlTest, BordersAsParagraphBecomeTheBoxsFirstParagraph) {
  _BOX box = PlainBox();
  box.bordersAsParagraph = 1;
  // Border widths go from twips to eighths of a point, so 25 * 8 / 20 = 10. A double border gets
  // half of that: 30 * 8 / 20 = 12, then 6. The spacing comes from the box's outer distances, cut
  // to whole points.
  box.topBorderStyle = 3;  // 25 twips: 10 eighths of a point
  box.topBorderWidth = 25;
  box.topBorderColor = 0x000000FF;
  box.distanceTop = 59;       // 2.95pt: 2 whole points
  box.bottomBorderStyle = 4;  // double, 30 twips: half of it gives 6
  box.bottomBorderWidth = 30;
  box.bottomBorderColor = 0x00FF0000;
  box.distanceBottom = 100;
  box.leftBorderStyle = 2;  // no border
  box.leftBorderWidth = 20;
  box.rightBorderStyle = 6;
  box.rightBorderWidth = 20;
  box.distanceRight = 40;
  BoxWithText(box);
  Package package = Generate();

  // The border paragraph comes ahead of the host's content, so the box holds two paragraphs and
  // the text moves to the second. The first has no runs and exists only to carry the borders.
  const std::string first = "//w:txbxContent/w:p[1]";
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/w:p"), 2);
  EXPECT_EQ(package.XPathCount(kDocument, first + "/w:r"), 0);
  const std::string borders = first + "/w:pPr/w:pBdr";
  EXPECT_EQ(Attribute(package, borders + "/w:top/@w:val"), "single");
  EXPECT_EQ(Attribute(package, borders + "/w:top/@w:sz"), "10");
  EXPECT_EQ(Attribute(package, borders + "/w:top/@w:space"), "2");
  // The same colour conversion as for the shape, but w:color takes the hex digits without a
  // leading '#'.
  EXPECT_EQ(Attribute(package, borders + "/w:top/@w:color"), "FF0000");
  EXPECT_EQ(Attribute(package, borders + "/w:bottom/@w:val"), "double");
  EXPECT_EQ(Attribute(package, borders + "/w:bottom/@w:sz"), "6");
  EXPECT_EQ(Attribute(package, borders + "/w:bottom/@w:space"), "5");
  EXPECT_EQ(Attribute(package, borders + "/w:bottom/@w:color"), "0000FF");
  EXPECT_EQ(package.XPathCount(kDocument, borders + "/w:left"), 0);
  EXPECT_EQ(Attribute(package, borders + "/w:right/@w:val"), "dotted");
  EXPECT_EQ(Attribute(package, borders + "/w:right/@w:sz"), "8");
  EXPECT_EQ(Attribute(package, borders + "/w:right/@w:space"), "2");
  EXPECT_EQ(Attribute(package, "//w:txbxContent/w:p[2]/w:r/w:t"), "in the box");
  // The outline is left to the colours alone.
  EXPECT_EQ(Attribute(package, "//v:shape/@stroked"), "f");
}

TEST_F(VmlTest, BordersAsParagraphWithoutAnyBorderAddNothing) {
  _BOX box = PlainBox();
  box.bordersAsParagraph = 1;
  // Styles 2, 1, 0 and -1 all count as no border, so with one on each side there is nothing to put
  // in a border paragraph.
  box.topBorderStyle = 2;
  box.bottomBorderStyle = 1;
  box.leftBorderStyle = 0;
  box.rightBorderStyle = -1;
  ASSERT_TRUE(AddTextBox(&box));
  AddTextBoxFinished();
  AddText(u"after");
  Package package = Generate();

  // No border paragraph: the box holds only the empty paragraph that every
  // empty text box gets.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent"), 1);
  // The two counts work together: the box has exactly one child, and that child is a paragraph
  // with no content.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/*"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/w:p[not(node())]"), 1);
}

TEST_F(VmlTest, BoxRidesIntoTheNextParagraphOfItsSectionAndTakesTheHostsContent) {
  AddText(u"before");
  _BOX box = PlainBox();
  // Opened inside a paragraph, the box still goes to the section.
  AddParagraph(nullptr);
  // The enclosing paragraph stays open below the box on the stack. The box's own text goes into
  // the box, and closing the box brings that paragraph back to the top.
  ASSERT_TRUE(AddTextBox(&box));
  AddText(u"in the box");
  AddTextBoxFinished();
  AddTextBoxFinished();  // a paragraph is on top: nothing happens
  ExitParagraph();
  AddText(u"after");
  Package package = Generate();

  EXPECT_EQ(package.XPathCount(kDocument, "//v:shape"), 1);
  // The path names the paragraph by its text and starts at the body, so the shape must sit in
  // "after", not in "before" or in the paragraph that was open when the box was started.
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p[w:r/w:t='after']/w:r/w:pict"), 1);
  EXPECT_EQ(Attribute(package, "//w:txbxContent/w:p/w:r/w:t"), "in the box");
  EXPECT_EQ(Attribute(package, "//v:shape/@id"), "_x0000_s0");
}

// A text box or rule line started while a header or footer is open, on
// top or below an open paragraph or text box of it, repeats with that part
// on its pages; it is anchored at the part's next paragraph.
TEST_F(VmlTest, FloatingObjectsStartedInAHeaderOrFooterStayThere) {
  // What lies on top of the header or footer when the object is started. kPartTextBox means a
  // paragraph inside a text box of the part, so two levels are open above it.
  enum class OpenedIn { kPart, kPartParagraph, kPartTextBox };
  struct Case {
    const char* what;
    bool footer;
    bool ruleLine;
    OpenedIn openedIn;
  } cases[] = {
      {"box on a header", false, false, OpenedIn::kPart},
      {"box in a header paragraph", false, false, OpenedIn::kPartParagraph},
      {"box in a footer paragraph", true, false, OpenedIn::kPartParagraph},
      {"box in a header's text box", false, false, OpenedIn::kPartTextBox},
      {"rule line on a footer", true, true, OpenedIn::kPart},
      {"rule line in a header paragraph", false, true, OpenedIn::kPartParagraph},
      {"rule line in a footer's text box", true, true, OpenedIn::kPartTextBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    if (c.footer) {
      AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
    } else {
      AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
    }
    _BOX outerBox = PlainBox();
    // The outer box is opened before the paragraph so that the paragraph lands inside it.
    if (c.openedIn == OpenedIn::kPartTextBox) {
      ASSERT_TRUE(AddTextBox(&outerBox));
    }
    if (c.openedIn != OpenedIn::kPart) AddParagraph(nullptr);
    if (c.ruleLine) {
      _RuleLine rule = PlainRule();
      AddRuleLine(&rule);
    } else {
      _BOX box = PlainBox();
      ASSERT_TRUE(AddTextBox(&box));
      AddText(u"in the box");
      AddTextBoxFinished();
    }
    // Closed in the reverse order of opening. The paragraph has to go first, because
    // AddTextBoxFinished does nothing while a paragraph is on top.
    if (c.openedIn != OpenedIn::kPart) ExitParagraph();
    if (c.openedIn == OpenedIn::kPartTextBox) AddTextBoxFinished();
    // This paragraph carries the waiting object, so it must be added before the header or footer
    // is closed.
    AddText(u"part text");
    if (c.footer) {
      ExitFooter();
    } else {
      ExitHeader();
    }
    AddText(u"body text");
    Package package = Generate();

    const std::string part = c.footer ? "word/footerfId0.xml" : kHeader;
    const std::string root = c.footer ? "/w:ftr" : "/w:hdr";
    // The text condition picks out the box under test; in the text box case the outer box is a
    // v:shape as well, so a plain count would not tell them apart.
    const std::string object = c.ruleLine ? "v:line" : "v:shape[v:textbox//w:t='in the box']";
    // Nothing may reach the body, although body text follows that could have carried a waiting
    // object.
    EXPECT_EQ(package.XPathCount(kDocument, "//w:pict"), 0);
    EXPECT_EQ(package.XPathCount(part, root + "/w:p[w:r/w:t='part text']/w:r/w:pict/" + object), 1);
  }
}

// ----- Rule lines -----

TEST_F(VmlTest, RuleLineRunsFromItsStartAlongItsLength) {
  const struct {
    int32_t horizontal;
    // The start is 1440 and 720 twips, or 72pt,36pt, and the length 2880 is 144pt. A horizontal
    // line adds it to x (72 + 144 = 216), a vertical one to y (36 + 144 = 180).
    const char* to;
  } cases[] = {{1, "216pt,36pt"}, {0, "72pt,180pt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.horizontal);
    Restart();
    _RuleLine rule = PlainRule();
    rule.horizontal = c.horizontal;
    rule.length = 2880;
    rule.width = 30;
    rule.horizontalRelativeTo = 1;
    // Code 2 is written as "text" for a rule line, whereas for a box the same vertical code writes
    // nothing.
    rule.verticalRelativeTo = 2;
    AddRuleLine(&rule);
    AddText(u"after");
    Package package = Generate();
    EXPECT_EQ(package.XPathCount(kDocument, "//w:p[w:r/w:t='after']/w:r/w:pict/v:line"), 1);
    EXPECT_EQ(Attribute(package, "//v:line/@from"), "72pt,36pt");
    EXPECT_EQ(Attribute(package, "//v:line/@to"), c.to);
    EXPECT_EQ(Attribute(package, "//v:line/@strokeweight"), "1.5pt");
    EXPECT_EQ(Attribute(package, "//v:line/@style"),
              "position:absolute;mso-position-horizontal-relative:page;"
              "mso-position-vertical-relative:text;");
  }
}

TEST_F(VmlTest, RuleLineColourAndStyle) {
  const struct {
    // A set top byte means a special value rather than a colour: 0x80000000 gives black and
    // 0xFF000002 white. Otherwise the bytes are reversed, so 0x00123456 becomes #563412.
    uint32_t color;
    int32_t style;
    const char* strokecolor;
    // Counted separately because style 2 writes no v:stroke at all, while style 4 writes one that
    // has a linestyle but no dashstyle.
    int strokes;  // v:stroke elements
    const char* dashstyle;
    const char* linestyle;
  } cases[] = {
      {0x80000000, 3, kRuleBlack, 1, "solid", ""},
      {0xFF000002, 3, "#FFFFFF", 1, "solid", ""},
      {0x000000FF, 2, "#FF0000", 0, "", ""},
      {0x00123456, 4, "#563412", 1, "", "thinThin"},
      {0, 5, "#000000", 1, "dash", ""},
      {0, 6, "#000000", 1, "shortdot", ""},
      {0, 0, "#000000", 1, "solid", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Restart();
    _RuleLine rule = PlainRule();
    rule.color = c.color;
    rule.style = c.style;
    AddRuleLine(&rule);
    AddText(u"after");
    Package package = Generate();
    EXPECT_EQ(Attribute(package, "//v:line/@strokecolor"), c.strokecolor);
    EXPECT_EQ(package.XPathCount(kDocument, "//v:line/v:stroke"), c.strokes);
    EXPECT_EQ(Attribute(package, "//v:line/v:stroke/@dashstyle"), c.dashstyle);
    EXPECT_EQ(Attribute(package, "//v:line/v:stroke/@linestyle"), c.linestyle);
  }
}

// ----- Page colour -----

// The colour is drawn by the section's header, which shows on every page;
// a section without one gets an empty default header for it.
TEST_F(VmlTest, PageColourIsAPageSizedBoxBehindTheTextInTheHeader) {
  const struct {
    // The opacity is a fraction of 65536, so 32768 gives 0.5. A value of 1 is so small that it is
    // written as 0, but it still gets a v:fill; 0 and anything above 65536 get none.
    int32_t opacity;
    const char* fillOpacity;  // "" for no v:fill
  } cases[] = {{32768, "0.5"}, {65536, "1"}, {1, "0"}, {0, ""}, {65537, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    Restart();
    _PAGECOLORFORMAT format{0x000000FF, c.opacity};
    SetPageColor(&format);
    AddText(u"text");
    Package package = Generate();
    // Like the fixture's Attribute, but reads the header part, since the background is not in the
    // main document.
    auto attribute = [&](const std::string& path) {
      return package.XPathString(kHeader, "string(" + path + ")");
    };
    EXPECT_EQ(package.XPathCount(kDocument, "//w:pict"), 0);
    // Exactly one reference is expected: without a title page or distinct even headers, the
    // default header is enough for the section.
    EXPECT_EQ(package.XPathStrings(kDocument, "//w:sectPr/w:headerReference/@r:id"),
              std::vector<std::string>{"hId0"});
    EXPECT_EQ(package.XPathCount(kHeader, "/w:hdr/w:p/w:r/w:pict/v:shape"), 1);
    EXPECT_EQ(attribute("//v:shape/@fillcolor"), "#FF0000");
    EXPECT_EQ(attribute("//v:shape/@stroked"), "f");
    // The size is that of the Letter page, 12240 by 15840 twips, placed at the page's corner. The
    // negative z-index keeps the box behind the text.
    EXPECT_EQ(attribute("//v:shape/@style"),
              "position:absolute;width:612pt;height:792pt;z-index:-251658240;margin-left:0pt;"
              "margin-top:0pt;mso-position-horizontal-relative:page;"
              "mso-position-vertical-relative:page");
    EXPECT_EQ(package.XPathCount(kHeader, "//v:shape/v:fill"), *c.fillOpacity ? 1 : 0);
    EXPECT_EQ(attribute("//v:shape/v:fill/@opacity"), c.fillOpacity);
  }
}

TEST_F(VmlTest, EachPageColourAddsABackground) {
  _PAGECOLORFORMAT red{0x000000FF, 0};
  _PAGECOLORFORMAT green{0x0000FF00, 0};
  SetPageColor(&red);
  SetPageColor(&green);
  AddText(u"text");
  Package package = Generate();

  // The second colour does not replace the first. Both shapes are in the header, in the order of
  // the calls.
  EXPECT_EQ(package.XPathStrings(kHeader, "//v:shape/@fillcolor"),
            (std::vector<std::string>{"#FF0000", "#00FF00"}));
}

// Every header that a coloured section's pages show draws the colour, in
// front of the header's own content and sized to that section's pages: the
// host's headers, and empty ones for the types it gave none of (the first
// page's with a title page, the even pages' with distinct even headers).
// A later section without a colour and without headers of its own shows
// copies of the coloured ones without the colour, so that their text stays;
// a type its pages never show it references as it is. A section with
// headers of its own keeps them as they are, and a later coloured section
// shows copies of what it inherits with its own colour.
TEST_F(VmlTest, PageColourFillsEveryPageOfItsSectionOnly) {
  SetHeaderEvenOdd(true);
  _SECTIONFORMAT titled = LetterSection();
  titled.titlePage = 1;
  ASSERT_TRUE(AddSection(&titled));
  _PAGECOLORFORMAT red{0x000000FF, 0};
  SetPageColor(&red);
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));  // hId0
  AddText(u"odd header");
  ExitHeader();
  AddText(u"coloured");
  _SECTIONFORMAT plain = LetterSection();
  ASSERT_TRUE(AddSection(&plain));
  AddText(u"plain");
  _SECTIONFORMAT ownHeader = LetterSection();
  ASSERT_TRUE(AddSection(&ownHeader));
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));  // hId1
  AddText(u"own header");
  ExitHeader();
  AddText(u"own");
  _SECTIONFORMAT landscape = LetterSection();
  landscape.pageWidth = 15840;
  landscape.pageHeight = 12240;
  ASSERT_TRUE(AddSection(&landscape));
  _PAGECOLORFORMAT green{0x0000FF00, 0};
  SetPageColor(&green);
  AddText(u"landscape");
  SetEndSection();
  Package package = Generate();

  // Created at generation, in order: hId2, hId3 (empty, coloured) for the
  // first section; hId4, hId5 (copies of hId0 and hId3) for the second;
  // hId6, hId7 (copies of hId1 and hId5, green) for the last.
  const struct {
    const char* section;  // the text of the section's paragraph
    std::vector<std::string> types;
    std::vector<std::string> ids;
  } sections[] = {
      {"coloured", {"default", "first", "even"}, {"hId0", "hId2", "hId3"}},
      {"plain", {"default", "first", "even"}, {"hId4", "hId2", "hId5"}},
      {"own", {"default", "first", "even"}, {"hId1", "hId2", "hId5"}},
      {"landscape", {"default", "first", "even"}, {"hId6", "hId2", "hId7"}},
  };
  for (const auto& s : sections) {
    SCOPED_TRACE(s.section);
    const std::string sectPr = std::string("//w:sectPr[preceding::w:t[1]='") + s.section + "']";
    EXPECT_EQ(package.XPathStrings(kDocument, sectPr + "/w:headerReference/@w:type"), s.types);
    EXPECT_EQ(package.XPathStrings(kDocument, sectPr + "/w:headerReference/@r:id"), s.ids);
  }
  auto header = [](const char* id) { return std::string("word/header") + id + ".xml"; };
  for (const char* id : {"hId0", "hId2", "hId3"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(
        package.XPathString(header(id), "string(/w:hdr/w:p[1]/w:r[1]/w:pict/v:shape/@fillcolor)"),
        "#FF0000");
  }
  EXPECT_EQ(package.XPathString(header("hId0"), "string(/w:hdr/w:p[1]/w:r[2]/w:t)"), "odd header");
  EXPECT_EQ(package.XPathString(header("hId4"), "string(/w:hdr/w:p[1]/w:r[1]/w:t)"), "odd header");
  EXPECT_EQ(package.XPathString(header("hId6"), "string(/w:hdr/w:p[1]/w:r[2]/w:t)"), "own header");
  for (const char* id : {"hId1", "hId4", "hId5"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(package.XPathCount(header(id), "//w:pict"), 0);
  }
  for (const char* id : {"hId6", "hId7"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(package.XPathString(header(id), "string(//v:shape/@style)"),
              "position:absolute;width:792pt;height:612pt;z-index:-251658240;margin-left:0pt;"
              "margin-top:0pt;mso-position-horizontal-relative:page;"
              "mso-position-vertical-relative:page");
  }
  EXPECT_EQ(package.XPathCount(kDocument, "//w:pict"), 0);
}

// ----- Before the first section -----

TEST(VmlBeforeAnySection, EachExportCreatesTheFirstSection) {
  struct Case {
    const char* name;
    void (*call)();
    const char* object;
    // The defaults suit objects anchored in the body. The page colour case overrides both, as its
    // shape is found in the header.
    const char* part = kDocument;
    const char* path = "/w:document/w:body/w:p/w:r/w:pict/";
  } cases[] = {
      {"rule line",
       [] {
         _RuleLine rule = PlainRule();
         AddRuleLine(&rule);
       },
       "v:line"},
      {"text box",
       [] {
         _BOX box = PlainBox();
         AddTextBox(&box);
         AddTextBoxFinished();
       },
       "v:shape"},
      {"page colour",
       [] {
         _PAGECOLORFORMAT format{0x000000FF, 0};
         SetPageColor(&format);
       },
       "v:shape", kHeader, "/w:hdr/w:p/w:r/w:pict/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
    c.call();
    AddText(u"text");  // goes nowhere: no section is on the stack
    ASSERT_TRUE(GenerateOOXMLDocument());
    std::optional<std::string> bytes = wmlhost::ReadStream("*test.docx");
    ASSERT_TRUE(bytes.has_value());
    Package package = Package::FromBytes(*bytes);
    package.ExpectSchemaValid();
    // Shows that the export made one section by itself. The object is still inside a paragraph,
    // although the text added after the call never reached the document.
    EXPECT_EQ(package.XPathCount(kDocument, "//w:sectPr"), 1);
    EXPECT_EQ(package.XPathCount(c.part, std::string(c.path) + c.object), 1);
  }
  // There is no fixture teardown here, so the host state is cleared by hand for the tests that
  // follow.
  wmlhost::Reset();
}

// ----- Failures -----

TEST_F(VmlTest, NullRecordsFailWithMaverr) {
  // The document is created anew after a failure, so that the next export is seen to fail on its
  // own null record and not because of the failure before it.
  ExpectMaverr([] { AddTextBox(nullptr); }, "AddTextBox");
  ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  ExpectMaverr([] { AddRuleLine(nullptr); }, "AddRuleLine");
  ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  ExpectMaverr([] { SetPageColor(nullptr); }, "SetPageColor");
  // No new document is created before this call, on purpose: once an export has failed, generating
  // the same document has to fail as well.
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
}

}  // namespace
