// SPDX-License-Identifier: MIT
#include "elements/drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/xml_of.h"

namespace {

// The expected strings are built up in layers. This innermost opening stands apart because one
// test writes GraphicData by itself, with no a:graphic around it. The constants below are joined
// from it while the program starts, in order of definition, so each must stay below the ones it
// uses.
const std::string kDataOpen =
    R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)";
const std::string kGraphicDataOpen = "<a:graphic>" + kDataOpen;
const std::string kGraphicDataClose = "</a:graphicData></a:graphic>";

// The body of a picture whose size and image were never given.
const std::string kBarePicture =
    "<pic:pic><pic:nvPicPr>"
    R"(<pic:cNvPr name="Picture"/><pic:cNvPicPr preferRelativeResize="false"/>)"
    "</pic:nvPicPr>"
    "<pic:blipFill><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
    R"(<pic:spPr><a:prstGeom prst="rect"/></pic:spPr>)"
    "</pic:pic>";
// What an anchor holds when only its docPr has an id: the graphic wrappers are written in full
// around a picture that has no image, id or size of its own.
const std::string kBareGraphic = kGraphicDataOpen + kBarePicture + kGraphicDataClose;

// A picture as the pictures API leaves it once its bytes have arrived as
// image 3.
void AttachImage(DrawingObjectProperties& docPr, PictureDrawing& picture, int32_t cx, int32_t cy) {
  // The same number goes into two ids, the drawing's docPr and the picture's own cNvPr. The first
  // decides whether a drawing is written at all; a test that sets only that one gets the bare
  // picture inside.
  docPr.id = 3;
  picture.nonVisual.drawingProperties.id = 3;
  picture.fill.blip.relationshipId = "prId3";
  // Zero has to be set explicitly: an Offset coordinate starts out unset, and a:off would be
  // missing from the output.
  picture.shape.transform.offset.x = 0;
  picture.shape.transform.offset.y = 0;
  // This is the size inside the picture's transform (a:ext) only. The wp:extent of the surrounding
  // drawing is a separate field, which the caller sets.
  picture.shape.transform.extent.cx = cx;
  picture.shape.transform.extent.cy = cy;
}

// The expected text for AttachImage called with 914400 by 457200, one inch by half an inch in EMU.
// A test that passes another size cannot compare against it.
const std::string kAttachedPicture =
    "<pic:pic><pic:nvPicPr>"
    R"(<pic:cNvPr id="3" name="Picture"/><pic:cNvPicPr preferRelativeResize="false"/>)"
    "</pic:nvPicPr>"
    R"(<pic:blipFill><a:blip r:embed="prId3"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
    R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="457200"/></a:xfrm>)"
    R"(<a:prstGeom prst="rect"/></pic:spPr>)"
    "</pic:pic>";

// -1 marks a side as unset, and one unset side drops the whole element, so 914400 with -1 writes
// nothing. Zero is a real size and is written.
TEST(Extent, NeedsBothValues) {
  struct {
    int32_t cx, cy;
    const char* xml;
  } cases[] = {
      {-1, -1, ""},
      {914400, -1, ""},
      {-1, 457200, ""},
      {914400, 457200, R"(<wp:extent cx="914400" cy="457200"/>)"},
      {0, 0, R"(<wp:extent cx="0" cy="0"/>)"},
  };
  for (const auto& c : cases) {
    Extent extent;
    extent.cx = c.cx;
    extent.cy = c.cy;
    EXPECT_EQ(XmlOf(extent), c.xml) << c.cx << " " << c.cy;
  }
  // The same type serves two elements: it writes wp:extent unless its constructor is given another
  // tag, as a transform does for a:ext.
  Extent inTransform("a:ext");
  inTransform.cx = 1;
  inTransform.cy = 2;
  EXPECT_EQ(XmlOf(inTransform), R"(<a:ext cx="1" cy="2"/>)");
}

// Unlike Extent, one coordinate is enough: x=5 with y unset gives an a:off with x alone. Since -1
// means unset here, this type cannot express the coordinate -1; the anchor's position offsets can.
TEST(Offset, WritesEachSetCoordinate) {
  struct {
    int32_t x, y;
    const char* xml;
  } cases[] = {
      {-1, -1, ""},
      {5, -1, R"(<a:off x="5"/>)"},
      {-1, 7, R"(<a:off y="7"/>)"},
      {0, 0, R"(<a:off x="0" y="0"/>)"},
  };
  for (const auto& c : cases) {
    Offset offset;
    offset.x = c.x;
    offset.y = c.y;
    EXPECT_EQ(XmlOf(offset), c.xml) << c.x << " " << c.y;
  }
}

// An id of -1 is left out, while 0 is a valid id. Output is compared as text, so attribute order
// counts: name comes before id here, but id before name in pic:cNvPr. The last case checks that
// markup characters in a name are escaped.
TEST(DrawingObjectProperties, WritesNameThenId) {
  struct {
    const char* name;
    int32_t id;
    const char* xml;
  } cases[] = {
      {"", -1, ""},
      {"Picture", -1, R"(<wp:docPr name="Picture"/>)"},
      {"", 4, R"(<wp:docPr id="4"/>)"},
      {"IrregularPicture", 4, R"(<wp:docPr name="IrregularPicture" id="4"/>)"},
      {"A & <B>", 0, R"(<wp:docPr name="A &amp; &lt;B&gt;" id="0"/>)"},
  };
  for (const auto& c : cases) {
    DrawingObjectProperties docPr;
    docPr.name = c.name;
    docPr.id = c.id;
    EXPECT_EQ(XmlOf(docPr), c.xml) << c.name << " " << c.id;
  }
}

TEST(NonVisualDrawingProperties, AlwaysNamedPicture) {
  NonVisualDrawingProperties properties;
  EXPECT_EQ(XmlOf(properties), R"(<pic:cNvPr name="Picture"/>)");
  properties.id = 12;
  EXPECT_EQ(XmlOf(properties), R"(<pic:cNvPr id="12" name="Picture"/>)");
}

// The value has more than two states: 0 and 1 write the words, -1 drops the element, and a number
// such as 7 keeps the element but drops the attribute.
TEST(NonVisualPicDrawingProperties, InitialFalseIsWritten) {
  struct {
    int32_t value;
    const char* xml;
  } cases[] = {
      {0, R"(<pic:cNvPicPr preferRelativeResize="false"/>)"},
      {1, R"(<pic:cNvPicPr preferRelativeResize="true"/>)"},
      {-1, ""},
      {7, "<pic:cNvPicPr/>"},  // no switch word: the element stands without it
  };
  // A default-constructed object must match the first row, so the row for value 0 has to stay
  // first in the table.
  EXPECT_EQ(XmlOf(NonVisualPicDrawingProperties()), cases[0].xml);
  for (const auto& c : cases) {
    NonVisualPicDrawingProperties properties;
    properties.value = c.value;
    EXPECT_EQ(XmlOf(properties), c.xml) << c.value;
  }
}

TEST(Blip, WrittenOnlyWithRelationshipId) {
  Blip blip;
  EXPECT_EQ(XmlOf(blip), "");
  blip.relationshipId = "prId1";
  EXPECT_EQ(XmlOf(blip), R"(<a:blip r:embed="prId1"/>)");
}

// With nothing set, the blip and the transform vanish but the stretch and the rectangle remain.
// Neither PictureDrawing nor GraphicData suppresses a picture without an image; that happens
// further out, in Drawing and AnchorDrawing.
TEST(PictureDrawing, BarePictureKeepsItsFixedParts) {
  PictureDrawing picture;
  EXPECT_EQ(XmlOf(picture), kBarePicture);
  GraphicData data;
  EXPECT_EQ(XmlOf(data), kDataOpen + kBarePicture + "</a:graphicData>");
}

TEST(PictureDrawing, ChildrenInSchemaOrder) {
  PictureDrawing picture;
  // AttachImage also fills in a docPr, which belongs to the surrounding drawing and not to the
  // picture, so a throwaway one is passed.
  DrawingObjectProperties unused;
  AttachImage(unused, picture, 914400, 457200);
  EXPECT_EQ(XmlOf(picture), kAttachedPicture);
}

TEST(TwoDTransform, OffsetBeforeExtent) {
  struct {
    int32_t x, cx;
    const char* xml;
  } cases[] = {
      {-1, -1, ""},
      {10, -1, R"(<a:xfrm><a:off x="10"/></a:xfrm>)"},
      {-1, 20, R"(<a:xfrm><a:ext cx="20" cy="30"/></a:xfrm>)"},
      {10, 20, R"(<a:xfrm><a:off x="10"/><a:ext cx="20" cy="30"/></a:xfrm>)"},
  };
  for (const auto& c : cases) {
    TwoDTransform transform;
    transform.offset.x = c.x;
    // Both sides of the extent are set together or not at all, so a row with cx -1 leaves it
    // untouched. y is never set, which is why the expected a:off carries x alone.
    if (c.cx != -1) {
      transform.extent.cx = c.cx;
      transform.extent.cy = 30;
    }
    EXPECT_EQ(XmlOf(transform), c.xml) << c.x << " " << c.cx;
  }
}

// The size appears twice in the output, as wp:extent from the inline drawing and as a:ext from the
// picture's transform, and each is set separately. The four zero distances are written although
// nothing here sets them.
TEST(Drawing, InlinePicture) {
  Drawing drawing;
  drawing.inlineDrawing.docPr.name = "Picture";
  drawing.inlineDrawing.extent.cx = 914400;
  drawing.inlineDrawing.extent.cy = 457200;
  AttachImage(drawing.inlineDrawing.docPr, drawing.inlineDrawing.graphic.data.picture, 914400,
              457200);
  EXPECT_EQ(XmlOf(drawing), R"(<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">)"
                            R"(<wp:extent cx="914400" cy="457200"/>)"
                            R"(<wp:docPr name="Picture" id="3"/>)" +
                                kGraphicDataOpen + kAttachedPicture + kGraphicDataClose +
                                "</wp:inline></w:drawing>");
}

// Without its image a picture has no id and nothing to show: it is left
// out, inline or anchored.
TEST(Drawing, PictureWhoseImageNeverArrived) {
  // A name and a size do not count as content. The docPr id is still unset, and that alone keeps
  // the drawing out.
  Drawing drawing;
  drawing.inlineDrawing.docPr.name = "Picture";
  drawing.inlineDrawing.extent.cx = 914400;
  drawing.inlineDrawing.extent.cy = 457200;
  EXPECT_FALSE(drawing.HasContent());
  EXPECT_EQ(XmlOf(drawing), "");

  AnchorDrawing anchor;
  anchor.docPr.name = "IrregularPicture";
  anchor.extent.cx = 914400;
  anchor.extent.cy = 457200;
  anchor.horizontalRelativeFrom = 1;
  EXPECT_FALSE(anchor.HasContent());
  EXPECT_EQ(XmlOfChildren(anchor), "");
}

// Closes two elements, because an anchor writes its own w:drawing around itself.
const std::string kAnchorClose = "</wp:anchor></w:drawing>";
// The properties of an anchor whose image arrived as image 7, without a name.
const std::string kArrivedDocPr = R"(<wp:docPr id="7"/>)";

// The drawing and the fixed opening of every anchor up to its positions.
std::string AnchorOpen(const std::string& leading, const std::string& behind) {
  // Both arguments are spliced in among the attributes, so a non-empty one must end with a space,
  // as in behindDoc="true" followed by a blank. An empty one leaves no gap.
  return "<w:drawing><wp:anchor " + leading + R"(simplePos="false" relativeHeight="251658240" )" +
         behind + R"(locked="false" layoutInCell="true" allowOverlap="true">)" +
         R"(<wp:simplePos x="0" y="0"/>)";
}

TEST(AnchorDrawing, FloatingPictureWithOutline) {
  AnchorDrawing anchor;
  anchor.distanceTop = 0;
  anchor.distanceBottom = 635;
  anchor.distanceLeft = -1;  // not unset, but no distance can be negative: written as 0
  anchor.distanceRight = 1270;
  anchor.horizontalRelativeFrom = 0;
  // Offsets, unlike distances, may be negative and are written as they are.
  anchor.horizontalOffset = -635;
  anchor.verticalRelativeFrom = 2;
  anchor.verticalOffset = 0;
  anchor.extent.cx = 914400;
  anchor.extent.cy = 457200;
  // The start point is held apart from the added points: it becomes wp:start, and each
  // AddPolygonPoint call becomes one wp:lineTo in call order, negative coordinates included.
  anchor.polygonStart = {0, 0};
  anchor.AddPolygonPoint(0, 50);
  anchor.AddPolygonPoint(20, 50);
  anchor.AddPolygonPoint(-3, 80);
  anchor.docPr.name = "IrregularPicture";
  anchor.behindDocument = 1;
  AttachImage(anchor.docPr, anchor.graphic.data.picture, 914400, 457200);

  EXPECT_EQ(
      XmlOfChildren(anchor),
      AnchorOpen(R"(distT="0" distB="635" distL="0" distR="1270" )", R"(behindDoc="true" )") +
          R"(<wp:positionH relativeFrom="margin"><wp:posOffset>-635</wp:posOffset></wp:positionH>)"
          R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>)"
          R"(<wp:extent cx="914400" cy="457200"/>)"
          R"(<wp:wrapThrough wrapText="bothSides"><wp:wrapPolygon>)"
          R"(<wp:start x="0" y="0"/><wp:lineTo x="0" y="50"/><wp:lineTo x="20" y="50"/>)"
          R"(<wp:lineTo x="-3" y="80"/>)"
          R"(</wp:wrapPolygon></wp:wrapThrough>)"
          R"(<wp:docPr name="IrregularPicture" id="3"/>)" +
          kGraphicDataOpen + kAttachedPicture + kGraphicDataClose + kAnchorClose);
}

// Write creates two nested nodes but returns the inner one. A caller that needs the w:drawing must
// step up to the parent.
TEST(AnchorDrawing, ReturnsTheAnchorInsideItsDrawing) {
  AnchorDrawing anchor;
  anchor.docPr.id = 7;
  xml_of_detail::ScratchRoot scratch;
  xmlNodePtr node = anchor.Write(nullptr, scratch.root());
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(node->name), "wp:anchor");
  ASSERT_NE(node->parent, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(node->parent->name), "w:drawing");
  EXPECT_EQ(node->parent->parent, scratch.root());
}

TEST(AnchorDrawing, WithoutOutlineTheWrapStandsAlone) {
  AnchorDrawing anchor;
  anchor.docPr.id = 7;
  anchor.polygonStart = {5, 5};  // a start alone makes no polygon
  EXPECT_EQ(XmlOfChildren(anchor), AnchorOpen("", "") +
                                       R"(<wp:wrapThrough wrapText="bothSides"/>)" + kArrivedDocPr +
                                       kBareGraphic + kAnchorClose);
}

// Zero and unset differ: 0 writes the attribute as false, and -1 leaves it out.
TEST(AnchorDrawing, BehindDocumentOnlyWhenSet) {
  struct {
    int32_t behind;
    const char* attribute;
  } cases[] = {{-1, ""}, {0, R"(behindDoc="false" )"}, {1, R"(behindDoc="true" )"}};
  for (const auto& c : cases) {
    AnchorDrawing anchor;
    anchor.docPr.id = 7;
    anchor.behindDocument = c.behind;
    EXPECT_EQ(XmlOfChildren(anchor), AnchorOpen("", c.attribute) +
                                         R"(<wp:wrapThrough wrapText="bothSides"/>)" +
                                         kArrivedDocPr + kBareGraphic + kAnchorClose)
        << c.behind;
  }
}

// Places use -1 for unset, but offsets use INT_MIN, because -1 is a usable offset. The codes are
// read separately for each axis: 3 is the column across but the margin down. In the third row, 2
// across becomes the column with offset -1, while 4 down names no place, so its offset of 0 is
// dropped too.
TEST(AnchorDrawing, Positions) {
  struct {
    int32_t horizontalFrom, horizontalOffset, verticalFrom, verticalOffset;
    const char* positions;
  } cases[] = {
      // A place without an offset.
      {3, INT_MIN, -1, INT_MIN, R"(<wp:positionH relativeFrom="column"/>)"},
      // An offset without a place is not written.
      {-1, 635, 1, 1270,
       R"(<wp:positionV relativeFrom="page"><wp:posOffset>1270</wp:posOffset></wp:positionV>)"},
      // -1 is a coordinate. A paragraph has no word across: its column's.
      {2, -1, 4, 0,
       R"(<wp:positionH relativeFrom="column"><wp:posOffset>-1</wp:posOffset></wp:positionH>)"},
      // Down, a paragraph is one; a column is not, and its top is the margin's.
      {-1, 0, 2, 635,
       R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>635</wp:posOffset></wp:positionV>)"},
      {-1, 0, 3, 635,
       R"(<wp:positionV relativeFrom="margin"><wp:posOffset>635</wp:posOffset></wp:positionV>)"},
      // A code outside the table names no place: no position.
      {-2, 0, 4, 0, ""},
  };
  for (const auto& c : cases) {
    AnchorDrawing anchor;
    anchor.docPr.id = 7;
    anchor.horizontalRelativeFrom = c.horizontalFrom;
    anchor.horizontalOffset = c.horizontalOffset;
    anchor.verticalRelativeFrom = c.verticalFrom;
    anchor.verticalOffset = c.verticalOffset;
    EXPECT_EQ(XmlOfChildren(anchor), AnchorOpen("", "") + c.positions +
                                         R"(<wp:wrapThrough wrapText="bothSides"/>)" +
                                         kArrivedDocPr + kBareGraphic + kAnchorClose)
        << c.horizontalFrom << " " << c.verticalFrom;
  }
}

// Across, a paragraph reference is written as the column, which would lose the paragraph's indent.
// Settling adds the indent to the offset and changes the code from 2 to 3: 635 + 914400 = 915035
// from the column. In the last row the sum would pass below INT_MIN; it stops at INT_MIN + 1,
// since INT_MIN itself would read as no offset.
TEST(AnchorDrawing, ParagraphReferenceSettlesAsTheColumnWithTheIndent) {
  struct {
    int32_t from, offset, indent;
    int32_t settledFrom, settledOffset;
  } cases[] = {
      {2, 635, 914400, 3, 915035},
      {2, -914400, 914400, 3, 0},
      // Only a paragraph reference moves.
      {0, 635, 914400, 0, 635},
      {3, 635, 914400, 3, 635},
      // Without an offset there is nothing to add to.
      {2, INT_MIN, 914400, 3, INT_MIN},
      // The sum saturates, short of the unset marker.
      {2, INT_MAX - 10, 100, 3, INT_MAX},
      {2, INT_MIN + 10, -100, 3, INT_MIN + 1},
  };
  for (const auto& c : cases) {
    AnchorDrawing anchor;
    anchor.horizontalRelativeFrom = c.from;
    anchor.horizontalOffset = c.offset;
    // Changes the anchor in place, so the place and the offset must both be set before this call.
    anchor.SettleParagraphReference(c.indent);
    EXPECT_EQ(anchor.horizontalRelativeFrom, c.settledFrom) << c.from << " " << c.offset;
    EXPECT_EQ(anchor.horizontalOffset, c.settledOffset) << c.from << " " << c.offset;
  }
}

}  // namespace
