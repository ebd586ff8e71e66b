// SPDX-License-Identifier: MIT
#include "elements/vml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <memory>
#include <string>

#include "check/namespaces.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "elements/table.h"
#include "support/package.h"
#include "support/temp_dir.h"
#include "support/xml_of.h"

namespace {

// Every test starts a document's numbering afresh, as a new document does.
class VmlTest : public ::testing::Test {
 protected:
  // The counters outlive a single shape and a single test. Without the restart, the expected id
  // "_x0000_s0" and z-index -1000 would depend on how many shapes had been built before.
  void SetUp() override { RestartShapeNumbering(); }
};
// The two derived fixtures add nothing but a suite name of their own. Tests of Wrap, LineStroke
// and LineShape use plain TEST, since their expected output has no shape number or z-index in it.
class ShapeTest : public VmlTest {};
class TextBoxTest : public VmlTest {};

// The expected shape type. Only the id follows `number`; the o:spt value and the path stay fixed,
// so number 7 gives "_x0000_t7" still with o:spt="202".
std::string ShapeTypeXml(int number) {
  return R"(<v:shapetype id="_x0000_t)" + std::to_string(number) +
         R"(" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe">)"
         R"(<v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/>)"
         "</v:shapetype>";
}

// The fill child expected for a shape without a fill colour, always together with the attribute
// filled="f". A shape with a colour has neither.
const std::string kUnfilledFill =
    R"(<v:fill opacity="1" o:opacity2="1" recolor="f" rotate="f" type="solid"/>)";

// The first shape of a document, with the given attributes after its ids
// and the given children.
std::string FirstShapeXml(const std::string& attributes, const std::string& style,
                          const std::string& children) {
  // The id is fixed at "_x0000_s0", so this matches only the first shape built after a restart.
  // `attributes` must start with a space, because it is pasted straight after the closing quote of
  // the type. Without children the element is expected to close itself.
  std::string open = R"(<v:shape id="_x0000_s0" type="#_x0000_t202")" + attributes + R"( style=")" +
                     style + R"(")";
  return children.empty() ? open + "/>" : open + ">" + children + "</v:shape>";
}

// The first shape as a new, unfilled one writes it, holding `children` after
// its fill.
std::string UnfilledShapeXml(const std::string& style, const std::string& children = "") {
  // The children come after the fill here. A text wrap is written before the fill, so a shape with
  // a wrap has to be spelled out through FirstShapeXml.
  return FirstShapeXml(R"( filled="f")", style, kUnfilledFill + children);
}

TEST(Picture, WritesAnEmptyContainer) { EXPECT_EQ(XmlOf(Picture()), "<w:pict/>"); }

TEST(ShapeType, WritesTheFixedRectangleTypeWithItsNumber) {
  ShapeType type;
  // Written on its own, the type uses the number it is given. Inside a shape the number is 202
  // regardless, as a test below checks.
  type.value = 7;
  EXPECT_EQ(XmlOf(type), ShapeTypeXml(7));
}

// Number and z-index are taken when a shape is built and not when it is written, so the order of
// these declarations decides the values: 0 and -1000, 1 and -999, then 2 and -998 for the shape
// inside the box.
TEST_F(ShapeTest, TakesNumberAndZIndexFromTheDocumentCounters) {
  Shape first;
  Shape second;
  TextBox box;  // its shape takes the next pair

  // XmlOfChildren shows everything put under the parent, the w:pict container and the shape type
  // included. XmlOf, used further down, shows only the node that Write returns.
  EXPECT_EQ(XmlOfChildren(first), "<w:pict>" + ShapeTypeXml(202) +
                                      UnfilledShapeXml("position:absolute;z-index:-1000") +
                                      "</w:pict>");
  // The second shape is spelled out in full because FirstShapeXml can only produce the id of shape
  // 0.
  EXPECT_EQ(XmlOfChildren(second), "<w:pict>" + ShapeTypeXml(202) +
                                       R"(<v:shape id="_x0000_s1" type="#_x0000_t202" filled="f" )"
                                       R"(style="position:absolute;z-index:-999">)" +
                                       kUnfilledFill + "</v:shape></w:pict>");
  EXPECT_EQ(box.shape.shapeNumber, 2);
  EXPECT_EQ(box.shape.zIndex, -998);
  // Building the box used up one pair and writing the other shapes used up none, so this shape
  // gets 3 and -997.
  const Shape next;
  EXPECT_EQ(next.shapeNumber, 3);
  EXPECT_EQ(next.zIndex, -997);
  // Write returns the shape inside its container, and writing again gives
  // the same drawing.
  EXPECT_EQ(XmlOf(first), UnfilledShapeXml("position:absolute;z-index:-1000"));
  EXPECT_EQ(XmlOfChildren(first), XmlOfChildren(first));
}

// Every shape is of the one text box type, whatever its number and its
// member say, so that a reader honours the insets of every box of a part.
TEST_F(ShapeTest, EveryShapeIsOfTheTextBoxType) {
  // The number set by hand reaches the shape's id, "_x0000_s41", while the type written before it
  // and the reference to it both stay at 202. The z-index was taken at construction and is still
  // -1000.
  Shape shape;
  shape.shapeNumber = 41;
  shape.shapeType.value = 7;
  EXPECT_EQ(XmlOfChildren(shape), "<w:pict>" + ShapeTypeXml(202) +
                                      R"(<v:shape id="_x0000_s41" type="#_x0000_t202" filled="f" )"
                                      R"(style="position:absolute;z-index:-1000">)" +
                                      kUnfilledFill + "</v:shape></w:pict>");
}

TEST_F(ShapeTest, FillColourOpacityAndTheFixedFillOfAnUnfilledShape) {
  // A colour replaces the fixed fill, and v:fill then appears only for an opacity. Opacity 0.0 is
  // a set value and is written; kUnsetPoints is the marker for none. Only the low three bytes of a
  // colour count: 0x7F00000F is written as "#00000F".
  struct {
    int32_t fillColor;
    double fillOpacity;
    std::string attributes;
    std::string children;
  } cases[] = {
      {kUnset, kUnsetPoints, R"( filled="f")", kUnfilledFill},
      {kUnset, 0.5, R"( filled="f")", kUnfilledFill},  // an opacity needs a colour
      {0x00FF00, 0.5, R"( fillcolor="#00FF00")", R"(<v:fill opacity="0.5"/>)"},
      {0x00FF00, kUnsetPoints, R"( fillcolor="#00FF00")", ""},
      {0x000000, 1.0, R"( fillcolor="#000000")", R"(<v:fill opacity="1"/>)"},
      {0x7F00000F, 0.0, R"( fillcolor="#00000F")", R"(<v:fill opacity="0"/>)"},
  };
  for (const auto& c : cases) {
    // Each row builds another shape, which would otherwise take the next number and miss the id
    // and z-index that FirstShapeXml expects.
    RestartShapeNumbering();
    Shape shape;
    shape.fillColor = c.fillColor;
    shape.fillOpacity = c.fillOpacity;
    // The colour is streamed in hexadecimal, so a failure shows it the way the table gives it.
    EXPECT_EQ(XmlOf(shape),
              FirstShapeXml(c.attributes, "position:absolute;z-index:-1000", c.children))
        << std::hex << c.fillColor << " " << c.fillOpacity;
  }
}

TEST_F(ShapeTest, StyleItemsInOrderEachWithItsOwnUnsetMarker) {
  // Each row changes one member of an otherwise plain shape, so its style shows that member's item
  // alone after "position:absolute". The last row sets them all and fixes their order. Reference
  // codes 0 to 3 have words, and 4 and -2 have none. Code 3 differs by direction: "text" across,
  // "margin" down.
  struct {
    const char* what;
    std::function<void(Shape&)> set;
    std::string style;
  } cases[] = {
      {"nothing", [](Shape&) {}, "position:absolute"},
      {"width 144", [](Shape& s) { s.width = 144.0; }, "position:absolute;width:144pt"},
      {"width 72.25", [](Shape& s) { s.width = 72.25; }, "position:absolute;width:72.25pt"},
      {"height 12.5", [](Shape& s) { s.height = 12.5; }, "position:absolute;height:12.5pt"},
      {"z-index 0", [](Shape& s) { s.zIndex = 0; }, "position:absolute;z-index:0"},
      {"z-index far behind", [](Shape& s) { s.zIndex = -251658240; },
       "position:absolute;z-index:-251658240"},
      {"margin-left 0", [](Shape& s) { s.marginLeft = 0.0; }, "position:absolute;margin-left:0pt"},
      {"margin-top -0.5", [](Shape& s) { s.marginTop = -0.5; },
       "position:absolute;margin-top:-0.5pt"},
      // -1 pt (-20 twips) is a length like any other; only the marker is
      // unset, and above and below also 0.
      {"margin-left -1", [](Shape& s) { s.marginLeft = -1.0; },
       "position:absolute;margin-left:-1pt"},
      {"margin-left unset", [](Shape& s) { s.marginLeft = kUnsetPoints; }, "position:absolute"},
      {"top 0", [](Shape& s) { s.wrapDistanceTop = 0.0; }, "position:absolute"},
      {"top -1", [](Shape& s) { s.wrapDistanceTop = -1.0; },
       "position:absolute;mso-wrap-distance-top:-1pt"},
      {"bottom 3", [](Shape& s) { s.wrapDistanceBottom = 3.0; },
       "position:absolute;mso-wrap-distance-bottom:3pt"},
      {"bottom 0", [](Shape& s) { s.wrapDistanceBottom = 0.0; }, "position:absolute"},
      {"left 0", [](Shape& s) { s.wrapDistanceLeft = 0.0; },
       "position:absolute;mso-wrap-distance-left:0pt"},
      {"left -1", [](Shape& s) { s.wrapDistanceLeft = -1.0; },
       "position:absolute;mso-wrap-distance-left:-1pt"},
      {"right 0", [](Shape& s) { s.wrapDistanceRight = 0.0; },
       "position:absolute;mso-wrap-distance-right:0pt"},
      {"right -1", [](Shape& s) { s.wrapDistanceRight = -1.0; },
       "position:absolute;mso-wrap-distance-right:-1pt"},
      {"right unset", [](Shape& s) { s.wrapDistanceRight = kUnsetPoints; }, "position:absolute"},
      {"horizontal margin", [](Shape& s) { s.horizontalRelativeFrom = 0; },
       "position:absolute;mso-position-horizontal-relative:margin"},
      // VML's words: "text" is the column across and the paragraph down;
      // a paragraph across is its column, a column down starts at the margin.
      {"horizontal paragraph", [](Shape& s) { s.horizontalRelativeFrom = 2; },
       "position:absolute;mso-position-horizontal-relative:text"},
      {"horizontal column", [](Shape& s) { s.horizontalRelativeFrom = 3; },
       "position:absolute;mso-position-horizontal-relative:text"},
      {"horizontal 4", [](Shape& s) { s.horizontalRelativeFrom = 4; }, "position:absolute"},
      {"vertical page", [](Shape& s) { s.verticalRelativeFrom = 1; },
       "position:absolute;mso-position-vertical-relative:page"},
      {"vertical paragraph", [](Shape& s) { s.verticalRelativeFrom = 2; },
       "position:absolute;mso-position-vertical-relative:text"},
      {"vertical column", [](Shape& s) { s.verticalRelativeFrom = 3; },
       "position:absolute;mso-position-vertical-relative:margin"},
      {"vertical -2", [](Shape& s) { s.verticalRelativeFrom = -2; }, "position:absolute"},
      {"all",
       [](Shape& s) {
         // The four wrap distances get the values 1 to 4, so two edges mixed up by the writer
         // would show in the style.
         s.width = 100.5;
         s.height = 50.0;
         s.zIndex = 3;
         s.marginLeft = 10.0;
         s.marginTop = 20.0;
         s.wrapDistanceTop = 1.0;
         s.wrapDistanceBottom = 2.0;
         s.wrapDistanceLeft = 3.0;
         s.wrapDistanceRight = 4.0;
         s.horizontalRelativeFrom = 1;
         s.verticalRelativeFrom = 0;
       },
       "position:absolute;width:100.5pt;height:50pt;z-index:3;margin-left:10pt;margin-top:20pt;"
       "mso-wrap-distance-top:1pt;mso-wrap-distance-bottom:2pt;mso-wrap-distance-left:3pt;"
       "mso-wrap-distance-right:4pt;mso-position-horizontal-relative:page;"
       "mso-position-vertical-relative:margin"},
  };
  for (const auto& c : cases) {
    RestartShapeNumbering();
    Shape shape;
    shape.zIndex = kNoZIndex;  // no stacking order unless the row gives one
    // Runs after the z-index has been cleared. The other way round, the rows that give a z-index
    // would lose it again.
    c.set(shape);
    EXPECT_EQ(XmlOf(shape), UnfilledShapeXml(c.style)) << c.what;
  }
}

// Attributes are expected in the order fill colour, stroked, weight, stroke colour, and the wrap
// child before the stroke child. Turning the outline off with stroked = 0 does not drop the
// weight, the colour or the v:stroke that describe it.
TEST_F(ShapeTest, OutlineWrapAndStroke) {
  Shape shape;
  shape.zIndex = kNoZIndex;
  shape.fillColor = 0x0000FF;
  shape.stroked = 0;
  shape.strokeWeight = 3.0;
  shape.strokeColor = 0xFF0000;
  shape.stroke.dashStyle = 2;
  shape.stroke.lineStyle = 0;
  shape.wrap.value = 3;
  EXPECT_EQ(XmlOf(shape), FirstShapeXml(R"( fillcolor="#0000FF" stroked="f" strokeweight="3pt" )"
                                        R"(strokecolor="#FF0000")",
                                        "position:absolute",
                                        R"(<w10:wrap type="square" side="both"/>)"
                                        R"(<v:stroke dashstyle="dash" linestyle="single"/>)"));
}

// An unset value writes no attribute and leaves the choice to the reader of the file, which
// differs from an explicit "f". Code 2 shows that a nonzero value other than 1 also reads as on.
TEST_F(ShapeTest, StrokedIsOffOnlyForZero) {
  struct {
    int32_t stroked;
    const char* attribute;
  } cases[] = {
      {kUnset, ""}, {0, R"( stroked="f")"}, {1, R"( stroked="t")"}, {2, R"( stroked="t")"}};
  for (const auto& c : cases) {
    RestartShapeNumbering();
    Shape shape;
    shape.zIndex = kNoZIndex;
    // The colour keeps filled="f" and the fixed fill child out of the expected text, so that only
    // the stroked attribute varies.
    shape.fillColor = 0x112233;
    shape.stroked = c.stroked;
    EXPECT_EQ(XmlOf(shape), FirstShapeXml(std::string(R"( fillcolor="#112233")") + c.attribute,
                                          "position:absolute", ""))
        << c.stroked;
  }
}

TEST(Wrap, WritesTypeAndSideOfItsCode) {
  // The codes with a wrap are not one unbroken range: 11 writes nothing although 10 and 12 do.
  // Codes 1 and 12 give a type without a side, so code 12 is a square wrap that differs from code
  // 3 only by the missing side. INT32_MIN checks that a far negative code is refused like the
  // others.
  struct {
    int32_t code;
    const char* xml;
  } cases[] = {
      {kUnset, ""},
      {0, ""},
      {1, R"(<w10:wrap type="through"/>)"},
      {2, R"(<w10:wrap type="topAndBottom" side="none"/>)"},
      {3, R"(<w10:wrap type="square" side="both"/>)"},
      {6, R"(<w10:wrap type="square" side="largest"/>)"},
      {7, R"(<w10:wrap type="tight" side="both"/>)"},
      {9, R"(<w10:wrap type="tight" side="right"/>)"},
      {10, R"(<w10:wrap type="tight" side="largest"/>)"},
      {11, ""},
      {12, R"(<w10:wrap type="square"/>)"},
      {13, ""},
      {INT32_MIN, ""},
  };
  for (const auto& c : cases) {
    Wrap wrap;
    wrap.value = c.code;
    EXPECT_EQ(XmlOf(wrap), c.xml) << c.code;
    // HasContent has to agree with what is written. The first character of the expected text is
    // the terminator exactly when the text is empty.
    EXPECT_EQ(wrap.HasContent(), *c.xml != '\0') << c.code;
  }
}

TEST(LineStroke, WritesDashThenLineStyleOfKnownCodes) {
  // Dash and line style are looked up separately. Dash code 3 has no word, so with line style 1
  // the stroke still appears with linestyle alone, and with line style 2, which has no word
  // either, it disappears.
  struct {
    int32_t dashStyle;
    int32_t lineStyle;
    const char* xml;
  } cases[] = {
      {kUnset, kUnset, ""},
      {0, kUnset, R"(<v:stroke dashstyle="solid"/>)"},
      {1, kUnset, R"(<v:stroke dashstyle="shortdot"/>)"},
      {kUnset, 1, R"(<v:stroke linestyle="thinThin"/>)"},
      {2, 0, R"(<v:stroke dashstyle="dash" linestyle="single"/>)"},
      // A code without a word writes nothing, and a stroke with nothing
      // else to say is left out.
      {3, kUnset, ""},
      {3, 2, ""},
      {3, 1, R"(<v:stroke linestyle="thinThin"/>)"},
  };
  for (const auto& c : cases) {
    LineStroke stroke;
    stroke.dashStyle = c.dashStyle;
    stroke.lineStyle = c.lineStyle;
    EXPECT_EQ(XmlOf(stroke), c.xml) << c.dashStyle << "/" << c.lineStyle;
  }
}

// Covers the full set of children in one shape: wrap, fill, stroke and then the text box. The wrap
// comes before the fill, so the expected text goes through FirstShapeXml with the fill placed by
// hand.
TEST_F(TextBoxTest, ShapeFormHoldsTheTextboxAfterTheShapeChildren) {
  TextBox box;
  box.shape.wrap.value = 12;
  box.shape.stroke.dashStyle = 0;
  box.insetLeft = 7;
  box.insetTop = 4;
  box.insetRight = 7;
  box.insetBottom = 4;
  // One code sets all three flow members. Code 3 gives "vertical" and "ltr" but has no alternative
  // flow, so that item is missing from the expected style.
  box.layoutFlow = box.layoutFlowAlt = box.direction = 3;
  // Content that ends with a paragraph is written as it stands: two paragraphs go in and two are
  // expected.
  box.content.AddChild(std::make_unique<Paragraph>());
  box.content.AddChild(std::make_unique<Paragraph>());

  const std::string shape = FirstShapeXml(
      R"( filled="f")", "position:absolute;z-index:-1000",
      R"(<w10:wrap type="square"/>)" + kUnfilledFill + R"(<v:stroke dashstyle="solid"/>)" +
          R"(<v:textbox style="layout-flow:vertical;direction:ltr" inset="7pt, 4pt, 7pt, 4pt">)"
          "<w:txbxContent><w:p/><w:p/></w:txbxContent></v:textbox>");
  EXPECT_EQ(XmlOfChildren(box), "<w:pict>" + ShapeTypeXml(202) + shape + "</w:pict>");
  EXPECT_EQ(XmlOf(box), shape);  // the anchor is the shape
}

// A story holds a paragraph: an empty box (the page background) gets an
// empty one, and so does content that ends with a table.
TEST_F(TextBoxTest, EmptyContentHoldsOneEmptyParagraph) {
  TextBox box;
  EXPECT_EQ(XmlOf(box),
            UnfilledShapeXml("position:absolute;z-index:-1000",
                             "<v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>"));
  EXPECT_TRUE(box.content.children.empty());  // the paragraph is not kept

  TextBoxContent content;
  auto table = std::make_unique<Table>();
  Row& row = table->AddRow(std::make_unique<Row>());
  // The span gives the cell content. Without it the table would write nothing, and the content
  // would not end with a table at all.
  row.AddCell(std::make_unique<Cell>()).properties.gridSpan.value = 1;
  content.AddChild(std::move(table));
  EXPECT_THAT(XmlOf(content), ::testing::EndsWith("</w:tbl><w:p/></w:txbxContent>"));
}

TEST_F(TextBoxTest, TextFlowCodesReadThroughTheirOwnTables) {
  // Each code is looked up in three tables, one for each style item, and a code missing from one
  // leaves that item out. Code 2 has only a direction, codes 3 to 5 a flow and a direction, and
  // code 6 all three. In the row 4, 0, 3 the flow comes from code 4 and "ltr" from code 3, so the
  // members do not influence each other. If no item remains, the style attribute is left out too.
  struct {
    int32_t layoutFlow;
    int32_t layoutFlowAlt;
    int32_t direction;
    const char* textbox;
  } cases[] = {
      {kUnset, kUnset, kUnset, "<v:textbox>"},
      {0, 0, 0, "<v:textbox>"},
      {1, 1, 1, "<v:textbox>"},
      {7, 7, 7, "<v:textbox>"},
      {8, 8, 8, "<v:textbox>"},
      {2, 2, 2, R"(<v:textbox style="direction:rtl">)"},
      {3, 3, 3, R"(<v:textbox style="layout-flow:vertical;direction:ltr">)"},
      {4, 4, 4, R"(<v:textbox style="layout-flow:vertical-ideographic;direction:rtl">)"},
      {5, 5, 5, R"(<v:textbox style="layout-flow:vertical;direction:rtl">)"},
      {6, 6, 6,
       R"(<v:textbox style="layout-flow:vertical;mso-layout-flow-alt:bottom-to-top;direction:ltr">)"},
      {kUnset, 6, kUnset, R"(<v:textbox style="mso-layout-flow-alt:bottom-to-top">)"},
      {4, 0, 3, R"(<v:textbox style="layout-flow:vertical-ideographic;direction:ltr">)"},
  };
  for (const auto& c : cases) {
    RestartShapeNumbering();
    TextBox box;
    box.layoutFlow = c.layoutFlow;
    box.layoutFlowAlt = c.layoutFlowAlt;
    box.direction = c.direction;
    EXPECT_EQ(XmlOf(box), UnfilledShapeXml("position:absolute;z-index:-1000",
                                           std::string(c.textbox) +
                                               "<w:txbxContent><w:p/></w:txbxContent></v:textbox>"))
        << c.layoutFlow << "/" << c.layoutFlowAlt << "/" << c.direction;
  }
}

TEST_F(TextBoxTest, InsetOnlyWhenAllFourAreSet) {
  // The values stand in the order they are written: left, top, right, bottom. The row 1, 2, 3, 4
  // would expose two swapped sides. Zero is a real inset, and one unset side is enough to drop the
  // whole attribute.
  struct {
    int32_t left, top, right, bottom;
    const char* textbox;
  } cases[] = {
      {7, 4, 7, 4, R"(<v:textbox inset="7pt, 4pt, 7pt, 4pt">)"},
      {1, 2, 3, 4, R"(<v:textbox inset="1pt, 2pt, 3pt, 4pt">)"},  // left, top, right, bottom
      {0, 0, 0, 0, R"(<v:textbox inset="0pt, 0pt, 0pt, 0pt">)"},
      {kUnset, 4, 7, 4, "<v:textbox>"},
      {7, kUnset, 7, 4, "<v:textbox>"},
      {7, 4, kUnset, 4, "<v:textbox>"},
      {7, 4, 7, kUnset, "<v:textbox>"},
  };
  for (const auto& c : cases) {
    RestartShapeNumbering();
    TextBox box;
    box.insetLeft = c.left;
    box.insetTop = c.top;
    box.insetRight = c.right;
    box.insetBottom = c.bottom;
    EXPECT_EQ(XmlOf(box), UnfilledShapeXml("position:absolute;z-index:-1000",
                                           std::string(c.textbox) +
                                               "<w:txbxContent><w:p/></w:txbxContent></v:textbox>"))
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

// A paragraph with circled text switches the box to its second form: a v:oval without an id, a
// type reference or a v:shapetype before it. The oval still uses the shape's size, position and
// z-index, and adds the item that centres the text vertically.
TEST_F(TextBoxTest, CircledTextIsAnOvalWithTheShapeStyleOnly) {
  TextBox box;
  box.shape.width = 20.0;
  box.shape.height = 20.0;
  box.shape.marginLeft = 5.0;
  box.shape.verticalRelativeFrom = 2;
  // None of these is written in the oval form.
  box.shape.fillColor = 0x00FF00;
  box.shape.fillOpacity = 0.5;
  box.shape.stroked = 0;
  box.shape.strokeColor = 0xFF0000;
  box.shape.stroke.dashStyle = 2;
  box.shape.wrap.value = 3;
  // The direction belongs to the text box and not to the outline, so unlike the members set just
  // above it is expected in the oval form.
  box.direction = 2;
  box.content.AddChild(std::make_unique<Paragraph>());
  auto circled = std::make_unique<Paragraph>();
  circled->circledText = true;  // not the first block: any one makes the oval
  box.content.AddChild(std::move(circled));

  // The z-index -1000 is the one the box's shape took from the counter when it was built. Vertical
  // reference 2 becomes "text", as it does for a shape.
  const std::string oval =
      R"(<v:oval style="position:absolute;width:20pt;height:20pt;z-index:-1000;)"
      R"(margin-left:5pt;mso-position-vertical-relative:text;v-text-anchor:middle">)"
      R"(<v:textbox style="direction:rtl"><w:txbxContent><w:p/><w:p/></w:txbxContent>)"
      "</v:textbox></v:oval>";
  EXPECT_EQ(XmlOfChildren(box), "<w:pict>" + oval + "</w:pict>");
  EXPECT_EQ(XmlOf(box), oval);
}

// The box and the oval take the two different forms a text box can be written in, so the null
// parent is tried on both.
TEST_F(TextBoxTest, NothingBelowANullParent) {
  TextBox box;
  TextBox oval;
  auto circled = std::make_unique<Paragraph>();
  circled->circledText = true;
  oval.content.AddChild(std::move(circled));
  Shape shape;
  LineShape line;
  // A line needs all four ends to have content. With them set, the null result can only come from
  // the missing parent and not from an empty line.
  line.fromX = line.fromY = line.toX = line.toY = 1.0;
  EXPECT_EQ(box.Write(nullptr, nullptr), nullptr);
  EXPECT_EQ(oval.Write(nullptr, nullptr), nullptr);
  EXPECT_EQ(shape.Write(nullptr, nullptr), nullptr);
  EXPECT_EQ(line.Write(nullptr, nullptr), nullptr);
}

TEST(LineShape, WritesStrokeEndsAndPositionReferences) {
  LineShape line;
  line.fromX = 72.0;
  line.fromY = 36.0;
  line.toX = 216.0;
  line.toY = 36.0;
  line.strokeWeight = 0.75;
  line.strokeColor = 0x000000;
  line.stroke.dashStyle = 1;
  line.horizontalRelativeFrom = 1;
  line.verticalRelativeFrom = 2;
  // Stroke attributes come first, then the two ends, then the style. Unlike a shape's style, this
  // one ends with a semicolon. A line has no shape type before it and no id or z-index.
  const std::string xml =
      R"(<v:line strokeweight="0.75pt" strokecolor="#000000" from="72pt,36pt" to="216pt,36pt" )"
      R"(style="position:absolute;mso-position-horizontal-relative:page;)"
      R"(mso-position-vertical-relative:text;"><v:stroke dashstyle="shortdot"/></v:line>)";
  EXPECT_EQ(XmlOfChildren(line), "<w:pict>" + xml + "</w:pict>");
  EXPECT_EQ(XmlOf(line), xml);
}

TEST(LineShape, PositionReferenceCodes) {
  // Codes 0, 1 and 2 give "margin", "page" and "text" in both directions. An item without a word
  // is skipped, but "position:absolute;" remains, so the style attribute is present even when both
  // codes are unset.
  struct {
    int32_t horizontal, vertical;
    const char* style;
  } cases[] = {
      {kUnset, kUnset, "position:absolute;"},
      {0, kUnset, "position:absolute;mso-position-horizontal-relative:margin;"},
      {kUnset, 0, "position:absolute;mso-position-vertical-relative:margin;"},
      {2, 1,
       "position:absolute;mso-position-horizontal-relative:text;"
       "mso-position-vertical-relative:page;"},
      {3, 3, "position:absolute;"},  // "column" is a shape reference, not a line one
  };
  for (const auto& c : cases) {
    LineShape line;
    // The ends have to be set or the line would not be written at all; 0.0 counts as set. The
    // values 1.5 and -2.0 are expected without padding zeros, as "1.5pt,-2pt".
    line.fromX = 0.0;
    line.fromY = 0.0;
    line.toX = 1.5;
    line.toY = -2.0;
    line.horizontalRelativeFrom = c.horizontal;
    line.verticalRelativeFrom = c.vertical;
    EXPECT_EQ(XmlOf(line),
              std::string(R"(<v:line from="0pt,0pt" to="1.5pt,-2pt" style=")") + c.style + R"("/>)")
        << c.horizontal << "/" << c.vertical;
  }
}

TEST(LineShape, AnEndAtExactlyMinusOneIsWrittenAndOnlyAnUnsetEndIsNot) {
  struct {
    const char* what;
    // A pointer to member lets the same steps run for each of the four ends in turn.
    double LineShape::*end;
  } cases[] = {{"fromX", &LineShape::fromX},
               {"fromY", &LineShape::fromY},
               {"toX", &LineShape::toX},
               {"toY", &LineShape::toY}};
  for (const auto& c : cases) {
    LineShape line;
    // The other ends are 10, so a "-1pt" found further down can only come from the end under test.
    line.fromX = line.fromY = line.toX = line.toY = 10.0;
    // One missing end makes the whole line empty: HasContent is false and not even the w:pict
    // container is written. The unset marker therefore has to differ from lengths a document can
    // really use, such as -1 pt.
    line.*c.end = kUnsetPoints;
    EXPECT_FALSE(line.HasContent()) << c.what;
    EXPECT_EQ(XmlOfChildren(line), "") << c.what;
    // -20 twips divided by 20 is -1 pt.
    line.*c.end = -1.0;  // a host value of -20 twips
    EXPECT_NE(XmlOf(line).find("-1pt"), std::string::npos) << c.what;
  }
}

// A main document part with one body paragraph whose object-only run holds
// the drawings, zipped as the package's only part.
std::string DocumentPackage(const Paragraph& paragraph, const TempDir& dir) {
  // Builds the part as a string: the XML declaration, a root with the namespaces, then the written
  // paragraph inside w:body.
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                    "\n<w:document";
  // The paragraph uses prefixes such as v: and w10:, which must be declared on the root for the
  // part to be parsed with its namespaces.
  for (size_t i = 0; i < package_namespaces::kPartCount; ++i) {
    xml += std::string(" xmlns:") + package_namespaces::kAll[i].prefix + "=\"" +
           package_namespaces::kAll[i].uri + "\"";
  }
  xml += "><w:body>" + XmlOf(paragraph) + "</w:body></w:document>";

  const std::string path = dir.File("vml.docx");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  // The failed expectation above does not leave the function, so a null handle is turned away here
  // before the zip calls use it. The caller still gets the path.
  if (zip == nullptr) return path;
  EXPECT_EQ(zipOpenNewFileInZip64(zip, "word/document.xml", nullptr, nullptr, 0, nullptr, 0,
                                  nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
  EXPECT_EQ(zipWriteInFileInZip(zip, xml.data(), static_cast<unsigned>(xml.size())), ZIP_OK);
  // The entry is closed before the archive, and zipClose then writes the directory that makes the
  // file readable as a zip. This happens before the path is returned, so the caller opens a
  // finished file.
  EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return path;
}

TEST_F(TextBoxTest, DocumentWithTextBoxOvalAndLineIsSchemaValid) {
  // GTEST_SKIP returns from the test, so without the schema neither the drawings nor the package
  // are built.
  if (!Package::SchemaAvailable()) GTEST_SKIP() << "no schema folder";

  // A text box as the text box API fills it.
  auto box = std::make_unique<TextBox>();
  box->shape.fillColor = 0xFF0000;
  box->shape.strokeColor = 0x0000FF;
  box->shape.stroked = 1;
  box->shape.strokeWeight = 3.0;
  box->shape.stroke.lineStyle = 0;
  box->shape.stroke.dashStyle = 2;
  box->shape.marginLeft = 72.0;
  box->shape.marginTop = 36.0;
  box->shape.width = 144.0;
  box->shape.height = 72.25;
  box->shape.wrapDistanceTop = 1.0;
  box->shape.wrapDistanceBottom = 1.0;
  box->shape.wrapDistanceLeft = 9.0;
  box->shape.wrapDistanceRight = 9.0;
  box->shape.horizontalRelativeFrom = 3;
  box->shape.verticalRelativeFrom = 2;
  box->shape.wrap.value = 2;  // side "none", a deviation the writer keeps
  box->insetLeft = 7;
  box->insetTop = 4;
  box->insetRight = 7;
  box->insetBottom = 4;
  // Code 6 has a word for all three flow items, so the schema check sees the longest text box
  // style.
  box->layoutFlow = box->layoutFlowAlt = box->direction = 6;
  box->content.AddChild(std::make_unique<Paragraph>());

  // A page background: a filled, unstroked box far behind the text.
  auto background = std::make_unique<TextBox>();
  background->shape.fillColor = 0x00FF00;
  background->shape.fillOpacity = 0.5;
  background->shape.stroked = 0;
  background->shape.marginLeft = 0.0;
  background->shape.marginTop = 0.0;
  background->shape.width = 612.0;
  background->shape.height = 792.0;
  background->shape.horizontalRelativeFrom = 1;
  background->shape.verticalRelativeFrom = 1;
  // Replaces the z-index the shape took from the counter, which would have put the background just
  // in front of the text box built before it.
  background->shape.zIndex = -251658240;
  background->shape.wrap.value = 7;
  background->content.AddChild(std::make_unique<Paragraph>());

  auto oval = std::make_unique<TextBox>();
  oval->shape.width = 20.0;
  oval->shape.height = 20.0;
  auto circled = std::make_unique<Paragraph>();
  // This flag is what turns the third box into an oval. The two boxes above hold plain paragraphs
  // and are written as shapes.
  circled->circledText = true;
  oval->content.AddChild(std::move(circled));

  auto line = std::make_unique<LineShape>();
  line->fromX = 72.0;
  line->fromY = 36.0;
  line->toX = 216.0;
  line->toY = 36.0;
  line->strokeWeight = 1.5;
  line->strokeColor = 0xFFFFFF;
  line->stroke.lineStyle = 1;
  line->horizontalRelativeFrom = 0;
  line->verticalRelativeFrom = 2;

  auto run = std::make_unique<TextRun>();
  // The run takes over all four objects and the local pointers are null afterwards, so members
  // have to be filled in before this point.
  run->AddObject(std::move(box));
  run->AddObject(std::move(background));
  run->AddObject(std::move(oval));
  run->AddObject(std::move(line));
  Paragraph paragraph;
  paragraph.AddChild(std::move(run));

  TempDir dir;
  Package pkg = Package::FromFile(DocumentPackage(paragraph, dir));
  // Each of the four objects gets a w:pict of its own within the one run. The box and the
  // background account for the two paragraphs under v:shape, and the circled one for the single
  // paragraph under v:oval.
  EXPECT_EQ(pkg.XPathCount("word/document.xml", "//w:body/w:p/w:r/w:pict"), 4);
  EXPECT_EQ(pkg.XPathCount("word/document.xml", "//v:shape/v:textbox/w:txbxContent/w:p"), 2);
  EXPECT_EQ(pkg.XPathCount("word/document.xml", "//v:oval/v:textbox/w:txbxContent/w:p"), 1);
  EXPECT_EQ(pkg.XPathCount("word/document.xml", "//w:pict/v:line"), 1);
  EXPECT_THAT(pkg.SchemaErrors("word/document.xml"), ::testing::IsEmpty());
  pkg.ExpectSchemaValid();
}

}  // namespace
