// SPDX-License-Identifier: MIT
#include "elements/paragraph.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "support/elements.h"
#include "support/xml_of.h"

namespace {

// Checks the WordprocessingML that paragraph-level elements produce, by setting raw integer fields
// and comparing the result of XmlOf with the exact expected markup. Small elements such as
// switches, keywords, spacing, borders and frames come first, then ParagraphProperties, which
// gathers them in a fixed order, and last Paragraph, which writes its properties ahead of its
// children. Integer codes select names, and an unset marker or a code without a name leaves the
// attribute or the element out. Further tests cover deep copies, equality and hashing, properties
// shared through a GroupPool, and the order in which children are destroyed.
TEST(ParagraphSwitches, BidiAndPageBreakBefore) {
  struct {
    int32_t value;
    const char* val;  // "" when nothing is written
  } cases[] = {{-1, ""}, {0, "false"}, {1, "true"}, {2, ""}, {-3, ""}};
  // Both elements run through one table, so a code that one of them treats differently shows up.
  // Codes 2 and -3 expect no element at all, because an on/off element written without w:val would
  // mean "on".
  for (const auto& c : cases) {
    Bidi bidi;
    bidi.value = c.value;
    PageBreakBefore pageBreak;
    pageBreak.value = c.value;
    // An empty val stands for a missing element, so the ternaries below turn it into "" and not
    // into an element with an empty attribute.
    std::string val = c.val;
    EXPECT_EQ(XmlOf(bidi), val.empty() ? "" : "<w:bidi w:val=\"" + val + "\"/>") << c.value;
    EXPECT_EQ(XmlOf(pageBreak), val.empty() ? "" : "<w:pageBreakBefore w:val=\"" + val + "\"/>")
        << c.value;
  }
}

TEST(ParagraphKeywords, TextAlignmentAndJustify) {
  struct {
    // One code selects from two different name tables: 2 is "bottom" as text alignment but
    // "center" as justification. Justification gives "left" for both 0 and 1, while text alignment
    // has a name of its own for each.
    int32_t value;
    const char* textAlignment;
    const char* justify;
  } cases[] = {
      {-1, "", ""},
      {0, "auto", "left"},
      {1, "baseline", "left"},
      {2, "bottom", "center"},
      {3, "center", "right"},
      {4, "top", "both"},
      {5, "", ""},  // "decimal" and "clear" serve tab stops only
      {6, "", ""},
      {-2, "", ""},
  };
  for (const auto& c : cases) {
    TextAlignment textAlignment;
    textAlignment.value = c.value;
    Justify justify;
    justify.value = c.value;
    std::string ta = c.textAlignment, jc = c.justify;
    EXPECT_EQ(XmlOf(textAlignment), ta.empty() ? "" : "<w:textAlignment w:val=\"" + ta + "\"/>")
        << c.value;
    EXPECT_EQ(XmlOf(justify), jc.empty() ? "" : "<w:jc w:val=\"" + jc + "\"/>") << c.value;
  }
}

TEST(Indentation, WritesRightLeftFirstLineHanging) {
  Indentation ind;
  // A fresh Indentation writes nothing, so its fields start at an unset marker and not at zero.
  EXPECT_EQ(XmlOf(ind), "");
  // hanging is set before left, yet left is expected first: the writer fixes the attribute order,
  // not the assignments.
  ind.hanging = 360;
  ind.left = 720;
  EXPECT_EQ(XmlOf(ind), R"(<w:ind w:left="720" w:hanging="360"/>)");
  // Zero is a real value here and is written. A first-line indent does not displace the hanging
  // one either, so both appear together.
  ind.firstLine = 0;
  ind.right = -100;  // negative values are written
  EXPECT_EQ(XmlOf(ind), R"(<w:ind w:right="-100" w:left="720" w:firstLine="0" w:hanging="360"/>)");
}

TEST(Spacing, LineRulesAndSentinels) {
  struct {
    // Unset is INT32_MIN for this field, because -1 is a value that gets written as w:before="-1".
    // The rows therefore use INT32_MIN, and not -1, where no space before is wanted.
    int32_t before;
    // Unset is -1 here, unlike the field above; 0 is written as w:after="0".
    int32_t after;
    // The rule decides where the number comes from. Rules 0, 1 and 2 stand for fixed lines of 240,
    // 480 and 360, and the row with 999 in both line fields shows rule 0 ignoring them. Rules 3
    // and 4 read line, and rule 5 reads lineMultiple.
    int32_t lineRule;
    int32_t line;
    int32_t lineMultiple;
    const char* xml;
  } cases[] = {
      {INT32_MIN, -1, -1, 300, 300, ""},  // line values alone are nothing
      {0, -1, -1, -1, -1, R"(<w:spacing w:before="0"/>)"},
      {-1, -1, -1, -1, -1, R"(<w:spacing w:before="-1"/>)"},
      {INT32_MIN, 0, -1, -1, -1, R"(<w:spacing w:after="0"/>)"},
      {120, 240, -1, -1, -1, R"(<w:spacing w:before="120" w:after="240"/>)"},
      {INT32_MIN, -1, 0, 999, 999, R"(<w:spacing w:line="240" w:lineRule="auto"/>)"},
      {INT32_MIN, -1, 1, -1, -1, R"(<w:spacing w:line="480" w:lineRule="auto"/>)"},
      {INT32_MIN, -1, 2, -1, -1, R"(<w:spacing w:line="360" w:lineRule="auto"/>)"},
      {INT32_MIN, -1, 3, -1, -1, R"(<w:spacing w:line="240" w:lineRule="atLeast"/>)"},
      {INT32_MIN, -1, 3, 300, -1, R"(<w:spacing w:line="300" w:lineRule="atLeast"/>)"},
      {INT32_MIN, -1, 4, -1, -1, R"(<w:spacing w:line="240" w:lineRule="exact"/>)"},
      {INT32_MIN, -1, 4, 20, 500, R"(<w:spacing w:line="20" w:lineRule="exact"/>)"},
      {INT32_MIN, -1, 5, -1, -1, R"(<w:spacing w:line="720" w:lineRule="auto"/>)"},
      {INT32_MIN, -1, 5, 100, 300, R"(<w:spacing w:line="300" w:lineRule="auto"/>)"},
      {10, 20, 4, 280, -1,
       R"(<w:spacing w:before="10" w:after="20" w:line="280" w:lineRule="exact"/>)"},
      // A rule without a name writes no line and counts for nothing.
      {INT32_MIN, -1, 6, 300, -1, ""},
      {INT32_MIN, 40, -2, 300, -1, R"(<w:spacing w:after="40"/>)"},
  };
  for (const auto& c : cases) {
    Spacing spacing;
    spacing.before = c.before;
    spacing.after = c.after;
    spacing.lineRule = c.lineRule;
    spacing.line = c.line;
    spacing.lineMultiple = c.lineMultiple;
    EXPECT_EQ(XmlOf(spacing), c.xml)
        << c.before << " " << c.after << " " << c.lineRule << " " << c.line;
  }
}

TEST(Border, AttributeOrderFollowsValueFirst) {
  struct {
    // -1 leaves out w:val but still lets size, space and color be written, as the row with size 8
    // shows. Codes 0, 1 and 3 share the name "single". A code such as 7 or -2 is stricter than
    // unset: it drops the edge with its other attributes.
    int32_t style;
    // The low 24 bits are written as six hex digits, so 0xAB00FF00 comes out as 00FF00. That
    // literal does not fit an int32_t, and brace initialization rejects the narrowing without the
    // cast.
    int32_t color;
    int32_t size;
    int32_t space;
    const char* afterValues;  // valueFirst false
    const char* valueFirst;   // valueFirst true
  } cases[] = {
      {-1, -1, -1, -1, "", ""},
      {3, 0xFF0000, 12, 4, R"(<w:top w:sz="12" w:space="4" w:color="FF0000" w:val="single"/>)",
       R"(<w:top w:val="single" w:sz="12" w:space="4" w:color="FF0000"/>)"},
      {-1, -1, 8, -1, R"(<w:top w:sz="8"/>)", R"(<w:top w:sz="8"/>)"},
      {0, -1, -1, -1, R"(<w:top w:val="single"/>)", R"(<w:top w:val="single"/>)"},
      {1, -1, -1, -1, R"(<w:top w:val="single"/>)", R"(<w:top w:val="single"/>)"},
      {2, -1, -1, -1, R"(<w:top w:val="none"/>)", R"(<w:top w:val="none"/>)"},
      {4, -1, 6, -1, R"(<w:top w:sz="6" w:val="double"/>)", R"(<w:top w:val="double" w:sz="6"/>)"},
      {5, -1, -1, 0, R"(<w:top w:space="0" w:val="dashed"/>)",
       R"(<w:top w:val="dashed" w:space="0"/>)"},
      {6, static_cast<int32_t>(0xAB00FF00), -1, -1, R"(<w:top w:color="00FF00" w:val="dotted"/>)",
       R"(<w:top w:val="dotted" w:color="00FF00"/>)"},
      // An edge cannot be written without a style it names.
      {7, 0, 12, 4, "", ""},
      {-2, 0, 12, 4, "", ""},
  };
  for (const auto& c : cases) {
    // The element name is passed in because the same type serves each edge of a paragraph. The
    // optional second argument sets valueFirst, which moves w:val from the end of the attributes
    // to the front and changes nothing else.
    Border after("w:top");
    Border first("w:top", true);
    // Both borders get identical values, so a difference between the two results can come from
    // valueFirst alone.
    for (Border* b : {&after, &first}) {
      b->style = c.style;
      b->color = c.color;
      b->size = c.size;
      b->space = c.space;
    }
    EXPECT_EQ(XmlOf(after), c.afterValues) << c.style << " " << c.size;
    EXPECT_EQ(XmlOf(first), c.valueFirst) << c.style << " " << c.size;
  }
}

TEST(ParagraphBorder, WritesTopLeftBottomRight) {
  ParagraphBorder borders;
  EXPECT_EQ(XmlOf(borders), "");
  // The edges are filled in the reverse of the expected order, so the test fails if the output
  // follows the assignments.
  borders.right.style = 6;
  borders.bottom.style = 5;
  borders.left.style = 4;
  borders.top.style = 3;
  EXPECT_EQ(XmlOf(borders), R"(<w:pBdr><w:top w:val="single"/><w:left w:val="double"/>)"
                            R"(<w:bottom w:val="dashed"/><w:right w:val="dotted"/></w:pBdr>)");
  ParagraphBorder one;
  // A size without a style is enough to make an edge, and one edge is enough to make the w:pBdr
  // group.
  one.bottom.size = 4;
  EXPECT_EQ(XmlOf(one), R"(<w:pBdr><w:bottom w:sz="4"/></w:pBdr>)");
  ParagraphBorder invalid;
  // Style 9 has no name and voids the edge despite its size. The group must notice that nothing is
  // left, or it would write an empty w:pBdr.
  invalid.left.style = 9;
  invalid.left.size = 4;
  EXPECT_EQ(XmlOf(invalid), "");
}

TEST(FrameProperties, WritesDropCapAndFrameInSchemaOrder) {
  FrameProperties frame;
  EXPECT_EQ(XmlOf(frame), "");
  // A drop cap as the paragraph API sets it.
  frame.dropCap = 1;
  // No w:wrap is expected below: it is written for a frame that is not a drop cap, and dropCap 1
  // makes this one.
  frame.lines = 3;
  frame.hSpace = 144;
  frame.hAnchor = 2;
  frame.vAnchor = 2;
  EXPECT_EQ(XmlOf(frame),
            R"(<w:framePr w:dropCap="drop" w:hAnchor="text" w:vAnchor="text" w:hSpace="144")"
            R"( w:lines="3"/>)");

  // The fields are set in the reverse of the output order. An x of 0 and a y of -5 are real
  // positions and must be written, so neither zero nor a negative sign may be taken as unset.
  FrameProperties all;
  all.lines = 2;
  all.vSpace = 20;
  all.hSpace = 10;
  all.height = 400;
  all.width = 300;
  all.y = -5;
  all.x = 0;
  all.vAnchor = 1;
  all.hAnchor = 0;
  all.dropCap = 2;
  EXPECT_EQ(XmlOf(all),
            R"(<w:framePr w:dropCap="margin" w:hAnchor="margin" w:vAnchor="page" w:x="0")"
            R"( w:y="-5" w:w="300" w:h="400" w:hSpace="10" w:vSpace="20" w:lines="2"/>)");
}

TEST(FrameProperties, CodesWithoutNamesWriteNothing) {
  struct {
    // Code 3 has no name and is handled like a frame without a drop cap. On its own it writes
    // nothing, so w:wrap does not count as content; together with the named hAnchor 1 the frame is
    // written and gains w:wrap="around".
    int32_t dropCap;
    // The anchors have names for 0, 1 and 2. An unnamed anchor loses its own attribute, and the
    // frame disappears when nothing else is set.
    int32_t hAnchor;
    int32_t vAnchor;
    const char* xml;
  } cases[] = {
      // A frame that is no drop cap has the text around it.
      {0, -1, -1, R"(<w:framePr w:dropCap="none" w:wrap="around"/>)"},
      {3, -1, -1, ""},
      {-1, 3, -4, ""},
      {3, 1, 7, R"(<w:framePr w:wrap="around" w:hAnchor="page"/>)"},
  };
  for (const auto& c : cases) {
    FrameProperties frame;
    frame.dropCap = c.dropCap;
    frame.hAnchor = c.hAnchor;
    frame.vAnchor = c.vAnchor;
    EXPECT_EQ(XmlOf(frame), c.xml) << c.dropCap << " " << c.hAnchor << " " << c.vAnchor;
  }
}

TEST(NumberingProperties, WritesLevelThenId) {
  NumberingProperties numbering;
  EXPECT_EQ(XmlOf(numbering), "");
  // Level 0 is the first list level and has to be written, so it cannot double as the unset
  // marker.
  numbering.level.value = 0;
  EXPECT_EQ(XmlOf(numbering), R"(<w:numPr><w:ilvl w:val="0"/></w:numPr>)");
  numbering.numberingId.value = "3";
  EXPECT_EQ(XmlOf(numbering), R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr>)");
  // Level and id are independent: either one alone is enough to produce the w:numPr group.
  NumberingProperties idOnly;
  idOnly.numberingId.value = "12";
  EXPECT_EQ(XmlOf(idOnly), R"(<w:numPr><w:numId w:val="12"/></w:numPr>)");
}

TEST(Tabs, KeepsInsertionOrderAndDuplicates) {
  Tabs tabs;
  EXPECT_EQ(XmlOf(tabs), "");
  // The arguments are position, alignment and an optional leader, so Tab(50, 3, 1) is a right stop
  // at 50 with a dot leader. Stops are neither sorted nor merged: 50 stays behind 144, and the
  // second stop at 144 is written again.
  tabs.Add(Tab(100, 6));
  tabs.Add(Tab(144, 0));
  tabs.Add(Tab(50, 3, 1));
  tabs.Add(Tab(144, 0));
  EXPECT_EQ(XmlOf(tabs),
            R"(<w:tabs><w:tab w:val="clear" w:pos="100"/><w:tab w:val="left" w:pos="144"/>)"
            R"(<w:tab w:val="right" w:leader="dot" w:pos="50"/>)"
            R"(<w:tab w:val="left" w:pos="144"/></w:tabs>)");
}

TEST(Tabs, StopsWithoutAnAlignmentNameAreLeftOut) {
  Tabs tabs;
  tabs.Add(Tab(100, 9));
  // The list holds one stop, but that stop cannot be written. HasContent has to look at the stops
  // and not at the length of the list, or an empty w:tabs would follow.
  EXPECT_FALSE(tabs.HasContent());
  EXPECT_EQ(XmlOf(tabs), "");
  // The unnamed leader 8 costs this stop just its leader attribute, whereas the unnamed alignment
  // 9 costs the earlier stop its whole element. The earlier one is still in the list and is
  // skipped.
  tabs.Add(Tab(200, 2, 8));
  EXPECT_EQ(XmlOf(tabs), R"(<w:tabs><w:tab w:val="center" w:pos="200"/></w:tabs>)");
}

// Gives each part of the properties a value, in an order unlike the one written, so that the
// expected text proves the writer's order. Set() returns the same group when it is called again,
// which the three shading lines rely on. A change here must be matched in
// kFullParagraphProperties, which two tests compare against.
ParagraphProperties FullParagraphProperties() {
  ParagraphProperties p;
  p.runProperties.Set().bold.value = 1;
  p.textAlignment.value = 1;
  p.justification.value = 3;
  p.indentation.left = 720;
  p.spacing.after = 120;
  p.bidi.Set().value = 1;
  p.tabs.Add(Tab(360, 0));
  p.shading.Set().pattern = 1;
  p.shading.Set().color = 0x00FF00;
  p.shading.Set().fill = 0x00FF00;
  p.borders.Set().bottom.style = 3;
  p.numbering.Set().level.value = 1;
  p.numbering.Set().numberingId.value = "2";
  p.frame.Set().width = 2000;
  p.pageBreakBefore.value = 0;
  return p;
}

// What FullParagraphProperties must write. The frame shows w:wrap="around" although the fixture
// does not set it, because that frame has a width and no drop cap. The run properties are assigned
// first but close the group.
const char kFullParagraphProperties[] =
    "<w:pPr>"
    R"(<w:pageBreakBefore w:val="false"/><w:framePr w:wrap="around" w:w="2000"/>)"
    R"(<w:numPr><w:ilvl w:val="1"/><w:numId w:val="2"/></w:numPr>)"
    R"(<w:pBdr><w:bottom w:val="single"/></w:pBdr>)"
    R"(<w:shd w:val="solid" w:color="00FF00" w:fill="00FF00"/>)"
    R"(<w:tabs><w:tab w:val="left" w:pos="360"/></w:tabs>)"
    R"(<w:bidi w:val="true"/><w:spacing w:after="120"/><w:ind w:left="720"/>)"
    R"(<w:jc w:val="right"/><w:textAlignment w:val="baseline"/>)"
    R"(<w:rPr><w:b w:val="true"/></w:rPr>)"
    "</w:pPr>";

TEST(ParagraphProperties, WritesEveryMemberInSchemaOrder) {
  EXPECT_EQ(XmlOf(FullParagraphProperties()), kFullParagraphProperties);
}

TEST(ParagraphProperties, SuppressedMembersAreNeitherWrittenNorCounted) {
  ParagraphProperties p;
  p.indentation.firstLine = 200;
  p.frame.Set().dropCap = 1;
  p.dropCapSize = 96;
  p.suppressIndentation = true;
  p.suppressFrame = true;
  // HasContent must apply the same suppression as the writer; if it counted the hidden indentation
  // or frame, an empty w:pPr would be written. dropCapSize is 96 here and makes no content either.
  EXPECT_FALSE(p.HasContent());
  EXPECT_EQ(XmlOf(p), "");

  // Each flag is lifted alone to show that they work independently, and that they hide the values
  // without clearing them: the drop cap and the 200 are still there.
  p.suppressFrame = false;
  EXPECT_EQ(XmlOf(p), R"(<w:pPr><w:framePr w:dropCap="drop"/></w:pPr>)");
  p.suppressFrame = true;
  p.suppressIndentation = false;
  EXPECT_EQ(XmlOf(p), R"(<w:pPr><w:ind w:firstLine="200"/></w:pPr>)");
}

TEST(ParagraphProperties, CopyIsDeepAndKeepsLeadingFields) {
  ParagraphProperties original = FullParagraphProperties();
  original.dropCapSize = 48;
  original.suppressIndentation = true;
  original.suppressFrame = true;
  ParagraphProperties copy = original;
  // These changes hit a list, two nested groups and the run properties of the original after the
  // copy was made. If the copy shared storage with it, one of them would show in the copy's XML.
  original.tabs.Add(Tab(999, 2));
  original.numbering.Set().numberingId.value = "77";
  original.runProperties.Set().bold.value = -1;
  original.borders.Set().bottom.style = 4;
  // These three fields have no element of their own, so a lost value would not show as such in the
  // XML and each is compared directly.
  EXPECT_EQ(copy.dropCapSize, 48);
  EXPECT_TRUE(copy.suppressIndentation);
  EXPECT_TRUE(copy.suppressFrame);
  // The expected text contains w:framePr and w:ind, which the copied flags would hold back, so
  // they are cleared before the comparison.
  copy.suppressIndentation = false;
  copy.suppressFrame = false;
  EXPECT_EQ(XmlOf(copy), kFullParagraphProperties);
  // The name decides which element an edge is written as, so it has to come through the copy along
  // with the values.
  EXPECT_STREQ(copy.borders.get()->bottom.name, "w:bottom");
}

// Paragraphs with equal properties share one copy of them, so properties
// that differ in any one member must never compare equal.
TEST(ParagraphProperties, DifferWhenAnyOneMemberDiffers) {
  using Change = void (*)(ParagraphProperties&);
  // Each entry moves one member away from its default. Some of them, such as dropCapSize or
  // valueFirst on an edge without a style, write no XML, yet equality must still see them. A new
  // member of ParagraphProperties needs an entry here, or forgetting it in the comparison goes
  // unnoticed.
  const Change changes[] = {
      [](ParagraphProperties& p) { p.dropCapSize = 48; },
      [](ParagraphProperties& p) { p.suppressIndentation = true; },
      [](ParagraphProperties& p) { p.suppressFrame = true; },
      [](ParagraphProperties& p) { p.pageBreakBefore.value = 1; },
      [](ParagraphProperties& p) { p.frame.Set().dropCap = 1; },
      [](ParagraphProperties& p) { p.frame.Set().lines = 3; },
      [](ParagraphProperties& p) { p.frame.Set().vSpace = 20; },
      [](ParagraphProperties& p) { p.numbering.Set().level.value = 1; },
      [](ParagraphProperties& p) { p.numbering.Set().numberingId.value = "2"; },
      [](ParagraphProperties& p) { p.borders.Set().top.style = 1; },
      [](ParagraphProperties& p) { p.borders.Set().right.space = 4; },
      [](ParagraphProperties& p) { p.borders.Set().bottom.valueFirst = true; },
      [](ParagraphProperties& p) { p.shading.Set().pattern = 1; },
      [](ParagraphProperties& p) { p.tabs.Add(Tab(720, 1)); },
      [](ParagraphProperties& p) { p.tabs.Add(Tab(720, 1, 2)); },
      [](ParagraphProperties& p) { p.bidi.Set().value = 1; },
      [](ParagraphProperties& p) { p.spacing.before = -1; },
      [](ParagraphProperties& p) { p.spacing.lineMultiple = 480; },
      [](ParagraphProperties& p) { p.indentation.hanging = 360; },
      [](ParagraphProperties& p) { p.indentation.right = 360; },
      [](ParagraphProperties& p) { p.justification.value = 2; },
      [](ParagraphProperties& p) { p.textAlignment.value = 1; },
      [](ParagraphProperties& p) { p.runProperties.Set().bold.value = 1; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    ParagraphProperties empty;
    ParagraphProperties changed = empty;
    changes[i](changed);
    EXPECT_FALSE(changed == empty) << "change " << i;
    // Nor share a hash, or a long list of distinct paragraphs would crowd
    // under few.
    EXPECT_NE(SharingHash(changed), SharingHash(empty)) << "change " << i;
    // Equal properties must also hash equal, or a lookup by hash would miss an existing entry and
    // store the same look twice.
    const ParagraphProperties copy = changed;
    EXPECT_TRUE(copy == changed) << "change " << i;
    EXPECT_EQ(SharingHash(copy), SharingHash(changed)) << "change " << i;
  }
  // Both lists have one stop with the same position and alignment. They differ in the leader
  // alone, so comparing lengths or positions is not enough.
  ParagraphProperties oneStop, otherLeader;
  oneStop.tabs.Add(Tab(720, 1, 1));
  otherLeader.tabs.Add(Tab(720, 1, 2));
  EXPECT_FALSE(oneStop == otherLeader);
}

// Paragraphs that share their properties from a pool write them once as
// nodes and then give the same XML again; one that changed its copy writes
// its own.
TEST(Paragraph, ParagraphsSharingTheirPropertiesWriteTheSameXml) {
  // Declared before the paragraphs, so it is destroyed after them.
  GroupPool<ParagraphProperties> pool;
  ParagraphProperties look;
  look.indentation.left = 360;
  std::vector<std::unique_ptr<Paragraph>> paragraphs;
  for (int i = 0; i < 3; ++i) {
    auto paragraph = std::make_unique<Paragraph>();
    paragraph->properties.ShareFrom(pool, look);
    paragraphs.push_back(std::move(paragraph));
  }
  // Set() has to give this paragraph a copy of its own before the change. Writing into the shared
  // properties would center the other two paragraphs as well.
  paragraphs[1]->properties.Set().justification.value = 2;
  const std::string indented = R"(<w:p><w:pPr><w:ind w:left="360"/></w:pPr></w:p>)";
  // The second round repeats the same expectations once nodes may have been kept from the first,
  // so it catches kept nodes that were altered or used up.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(XmlOf(*paragraphs[0]), indented);
    EXPECT_EQ(XmlOf(*paragraphs[1]),
              R"(<w:p><w:pPr><w:ind w:left="360"/><w:jc w:val="center"/></w:pPr></w:p>)");
    EXPECT_EQ(XmlOf(*paragraphs[2]), indented);
  }
  // Paragraphs 0 and 2 are written twice each, four times together, and times still stands at 2,
  // so it is not a total of writes. The paragraph that changed its copy has no such record.
  EXPECT_EQ(paragraphs[2]->properties.written()->times, 2);
  EXPECT_EQ(paragraphs[1]->properties.written(), nullptr);
}

TEST(Paragraph, EmptyParagraphIsStillWritten) {
  Paragraph paragraph;
  // Unlike the property groups above, a paragraph counts as content with neither properties nor
  // children, since an empty one is still a line in the document.
  EXPECT_TRUE(paragraph.HasContent());
  EXPECT_EQ(XmlOf(paragraph), "<w:p/>");
}

TEST(Paragraph, WritesPropertiesThenChildrenInOrder) {
  Paragraph paragraph;
  paragraph.properties.Set().justification.value = 2;
  paragraph.AddChild(TextRunOf("one"));
  paragraph.AddChild(std::make_unique<TextRun>());  // an empty run writes nothing
  paragraph.AddChild(TextRunOf("two"));
  // This run is added last but inserted at the front, so its break comes before "one". It still
  // follows w:pPr, which is no child and keeps its place ahead of the children.
  auto first = std::make_unique<TextRun>();
  first->AddChild(std::make_unique<LineBreak>());
  paragraph.InsertFirstChild(std::move(first));
  EXPECT_EQ(XmlOf(paragraph), R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:br/></w:r>)"
                              R"(<w:r><w:t xml:space="preserve">one</w:t></w:r>)"
                              R"(<w:r><w:t xml:space="preserve">two</w:t></w:r></w:p>)");
}

TEST(Paragraph, CircledTextIsNeverWritten) {
  Paragraph paragraph;
  paragraph.circledText = true;
  EXPECT_EQ(XmlOf(paragraph), "<w:p/>");
}

TEST(Paragraph, RemoveLastChildDestroysIt) {
  // Probe records its id here when it is destroyed. The log is declared before the paragraph
  // because the child that remains writes to it when the paragraph goes out of scope.
  std::vector<int> log;
  Paragraph paragraph;
  paragraph.RemoveLastChild();  // nothing to remove
  paragraph.AddChild(std::make_unique<Probe>(&log, 1));
  paragraph.AddChild(std::make_unique<Probe>(&log, 2));
  paragraph.RemoveLastChild();
  // Checked while the paragraph is alive, so 2 must come from the removal itself and 1 is not
  // logged yet.
  EXPECT_EQ(log, (std::vector<int>{2}));
  ASSERT_EQ(paragraph.children.size(), 1u);
}

TEST(Paragraph, DestroysChildrenFirstToLast) {
  std::vector<int> log;
  {
    // The inner scope ends the paragraph before the log is read. The C++ standard does not promise
    // an order in which a vector destroys its elements, so a change of container or destructor
    // must keep 1, 2, 3 deliberately.
    Paragraph paragraph;
    for (int id : {1, 2, 3}) paragraph.AddChild(std::make_unique<Probe>(&log, id));
  }
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

// The paragraph the text run API builds for a drop cap: framed letter,
// indentation left out, and the letter's run written as usual.
TEST(Paragraph, DropCapParagraph) {
  Paragraph paragraph;
  paragraph.properties.Set().textAlignment.value = 1;
  paragraph.properties.Set().suppressIndentation = true;
  // With suppressIndentation on, this value must leave no w:ind in the result.
  paragraph.properties.Set().indentation.left = 500;
  paragraph.properties.Set().frame.Set().dropCap = 1;
  paragraph.properties.Set().frame.Set().lines = 3;
  // Zero is a set distance and is written as w:hSpace="0".
  paragraph.properties.Set().frame.Set().hSpace = 0;
  paragraph.properties.Set().frame.Set().hAnchor = 2;
  paragraph.properties.Set().frame.Set().vAnchor = 2;
  // The line height takes effect through rule 4 on the next line, which writes 700 as "exact".
  // Without a rule it would write nothing.
  paragraph.properties.Set().spacing.line = 700;
  paragraph.properties.Set().spacing.lineRule = 4;
  auto letter = TextRunOf("W");
  letter->properties.Set().size.value = 96;
  paragraph.AddChild(std::move(letter));
  EXPECT_EQ(XmlOf(paragraph),
            "<w:p><w:pPr>"
            R"(<w:framePr w:dropCap="drop" w:hAnchor="text" w:vAnchor="text" w:hSpace="0")"
            R"( w:lines="3"/>)"
            R"(<w:spacing w:line="700" w:lineRule="exact"/>)"
            R"(<w:textAlignment w:val="baseline"/></w:pPr>)"
            R"(<w:r><w:rPr><w:sz w:val="96"/></w:rPr><w:t xml:space="preserve">W</w:t></w:r>)"
            "</w:p>");
}

}  // namespace

// Whether a paragraph holds only objects is kept as children come and go:
// runs of objects alone count, anything else ends it until it is removed
// again.
TEST(Paragraph, HoldsOnlyObjectsFollowsItsChildren) {
  // Each call builds a new run, because the paragraph takes ownership of it. The object goes in
  // through AddObject; the same element added with AddChild would end the run's textFree state.
  auto objectRun = [] {
    auto run = std::make_unique<TextRun>();
    run->AddObject(std::make_unique<Element>("w:pict"));
    return run;
  };
  Paragraph paragraph;
  EXPECT_FALSE(paragraph.HoldsOnlyObjects());  // nothing at all
  paragraph.AddChild(objectRun());
  EXPECT_TRUE(paragraph.HoldsOnlyObjects());
  paragraph.AddChild(std::make_unique<TextRun>());  // an empty run is no object
  EXPECT_FALSE(paragraph.HoldsOnlyObjects());
  // Taking the empty run away makes the answer true again, so the state must be counted per child
  // and not held as a flag that is cleared once.
  paragraph.RemoveLastChild();
  EXPECT_TRUE(paragraph.HoldsOnlyObjects());
  auto text = std::make_unique<TextRun>();
  text->AddChild(std::make_unique<RunText>("x"));
  paragraph.InsertFirstChild(std::move(text));
  EXPECT_FALSE(paragraph.HoldsOnlyObjects());

  Paragraph next;
  next.AddChild(objectRun());
  // Moves both children, the text run and the object run, behind the one already here: 1 + 2 = 3.
  // The source is left empty and can be filled again.
  next.TakeChildrenOf(paragraph);
  EXPECT_FALSE(next.HoldsOnlyObjects());  // the text came along
  EXPECT_EQ(next.children.size(), 3u);
  EXPECT_FALSE(paragraph.HoldsOnlyObjects());
  EXPECT_TRUE(paragraph.children.empty());
  paragraph.AddChild(objectRun());
  EXPECT_TRUE(paragraph.HoldsOnlyObjects());  // the count left with the children
}
