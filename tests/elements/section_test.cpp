// SPDX-License-Identifier: MIT
#include "elements/section.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "elements/field.h"
#include "elements/table.h"
#include "support/elements.h"
#include "support/xml_of.h"

namespace {

// The section-break paragraph around the given section properties.
std::string BreakParagraph(const std::string& sectPr, const std::string& spacing = "") {
  // Spacing stands before the section properties because the tests compare whole strings, so this
  // is the order in which the section must write them.
  return "<w:p><w:pPr>" + spacing + sectPr + "</w:pPr></w:p>";
}

// "w:sectPr" holding `children`.
std::string SectionProperties(const std::string& children) {
  // A section with no properties set is written self-closed. An open and close pair would mean the
  // same XML but would fail the exact comparisons.
  return children.empty() ? "<w:sectPr/>" : "<w:sectPr>" + children + "</w:sectPr>";
}

// A stand-in for an object that lives in a run (a text box, a rule line).
std::unique_ptr<Element> Object(const char* name = "w:pict") {
  // The name becomes the tag, so giving two objects different names lets a test read their order
  // from the XML.
  return std::make_unique<Element>(name);
}

// Properties that mark the paragraph AppendInlineObject opens for objects. w:sz counts half
// points, so the paragraph mark is 1 point high and adds hardly any height of its own.
const char kCarrierMark[] = R"(<w:pPr><w:rPr><w:sz w:val="2"/></w:rPr></w:pPr>)";

// For width and height -1 means unset while 0 is a value, so a height of 0 is still written.
// Orientation 1 is portrait and 0 is landscape. When no attribute is left the whole element goes:
// {-1, -1, 2} writes nothing, since 2 has no name.
TEST(PageSize, WidthHeightOrientation) {
  struct {
    int32_t width, height, orientation;
    const char* xml;
  } cases[] = {
      {12240, 15840, 1, R"(<w:pgSz w:w="12240" w:h="15840" w:orient="portrait"/>)"},
      {15840, 12240, 0, R"(<w:pgSz w:w="15840" w:h="12240" w:orient="landscape"/>)"},
      {12240, -1, -1, R"(<w:pgSz w:w="12240"/>)"},
      {-1, -1, 1, R"(<w:pgSz w:orient="portrait"/>)"},
      {-1, 0, 2, R"(<w:pgSz w:h="0"/>)"},  // an orientation without a name is left out
      {-1, -1, 2, ""},
      {-1, -1, -1, ""},
  };
  for (const auto& c : cases) {
    PageSize size;
    size.width = c.width;
    size.height = c.height;
    size.orientation = c.orientation;
    // EXPECT does not stop the loop, so the streamed values are what tell the failing rows apart.
    EXPECT_EQ(XmlOf(size), c.xml) << c.width << "x" << c.height << " " << c.orientation;
  }
}

// The six values differ so that swapped sides would show. The attributes come out in a fixed order
// that has nothing to do with the order of assignment.
TEST(Margins, WrittenBottomTopRightLeftHeaderFooter) {
  Margins margins;
  EXPECT_EQ(XmlOf(margins), "");
  margins.top = 1;
  margins.bottom = 2;
  margins.header = 3;
  margins.footer = 4;
  margins.left = 5;
  margins.right = 6;
  EXPECT_EQ(XmlOf(margins), R"(<w:pgMar w:bottom="2" w:top="1" w:right="6" w:left="5" )"
                            R"(w:header="3" w:footer="4"/>)");
  // A margin of 0 is a set value and is written, unlike the four sides never assigned here.
  Margins some;
  some.footer = 720;
  some.left = 0;
  EXPECT_EQ(XmlOf(some), R"(<w:pgMar w:left="0" w:footer="720"/>)");
}

// Here 0 is the unset value, not -1 as for sizes and margins. A start of -1 is therefore written
// like any other number.
TEST(PageNumbering, ZeroIsUnset) {
  struct {
    int32_t start;
    const char* xml;
  } cases[] = {
      {0, ""},
      {1, R"(<w:pgNumType w:start="1"/>)"},
      {-1, R"(<w:pgNumType w:start="-1"/>)"},
      {-5, R"(<w:pgNumType w:start="-5"/>)"},
      {INT32_MAX, R"(<w:pgNumType w:start="2147483647"/>)"},
  };
  for (const auto& c : cases) {
    PageNumbering numbering;
    numbering.start = c.start;
    EXPECT_EQ(XmlOf(numbering), c.xml) << c.start;
  }
}

// 0 is written out as "false" rather than dropped, which keeps a switch turned off distinct from
// one that was never set (-1).
TEST(TitlePageHeader, TrueFalseOrNothing) {
  struct {
    int32_t value;
    const char* xml;
  } cases[] = {
      {-1, ""},
      {0, R"(<w:titlePg w:val="false"/>)"},
      {1, R"(<w:titlePg w:val="true"/>)"},
      {2, ""},  // a bare w:titlePg would mean "true"
  };
  for (const auto& c : cases) {
    TitlePageHeader titlePage;
    titlePage.value = c.value;
    EXPECT_EQ(XmlOf(titlePage), c.xml) << c.value;
  }
}

// w:num is taken from the length of the list, 2 here. Column takes width and then space, and the
// -1 in the second column leaves its w:space out, while the 0 given for the whole element's space
// is written.
TEST(Columns, ListWithSwitchesAndSpace) {
  Columns columns;
  columns.separator = 1;
  columns.equalWidth = 0;
  columns.space = 0;
  columns.columnList = {Column(4000, 700), Column(4500, -1)};
  EXPECT_EQ(XmlOf(columns), R"(<w:cols w:sep="1" w:num="2" w:space="0" w:equalWidth="0">)"
                            R"(<w:col w:w="4000" w:space="700"/><w:col w:w="4500"/></w:cols>)");

  // Any set value other than 0 is "1"; unset switches and space are left
  // out, w:num is always there. A column with nothing set writes nothing
  // but still counts.
  Columns bare;
  bare.separator = 7;
  bare.columnList = {Column(), Column(-1, 300)};
  EXPECT_EQ(XmlOf(bare), R"(<w:cols w:sep="1" w:num="2"><w:col w:space="300"/></w:cols>)");
}

// The column list decides whether the element exists at all. Three attributes are set here, yet
// without a column HasContent is false and they are lost.
TEST(Columns, EmptyListWritesNothing) {
  Columns columns;
  columns.separator = 1;
  columns.equalWidth = 1;
  columns.space = 720;
  EXPECT_FALSE(columns.HasContent());
  EXPECT_EQ(XmlOf(columns), "");
}

// Several codes share one direction: 0, 1 and 7 give lrTb, 4 and 5 give tbRlV, and 6 alone gives
// btLr. Any other value, negative ones included, writes no element.
TEST(TextFlowDirection, CodesWithADirection) {
  struct {
    int32_t value;
    const char* xml;
  } cases[] = {
      {-1, ""},
      {0, R"(<w:textDirection w:val="lrTb"/>)"},
      {1, R"(<w:textDirection w:val="lrTb"/>)"},
      {2, ""},  // right to left: the section writes w:bidi instead
      {3, ""},  // no direction corresponds
      {4, R"(<w:textDirection w:val="tbRlV"/>)"},
      {5, R"(<w:textDirection w:val="tbRlV"/>)"},
      {6, R"(<w:textDirection w:val="btLr"/>)"},
      {7, R"(<w:textDirection w:val="lrTb"/>)"},
      {8, ""},
      {-2, ""},
      {INT32_MIN, ""},
  };
  for (const auto& c : cases) {
    TextFlowDirection direction;
    direction.value = c.value;
    EXPECT_EQ(XmlOf(direction), c.xml) << c.value;
    // HasContent has to agree with what is written for every code. Code 4 must report true and
    // code 3 false, although both are set values.
    EXPECT_EQ(direction.HasContent(), std::string(c.xml) != "") << c.value;
  }
}

// Only 1 and 4 choose a special type, "first" and "even". Everything else falls back to "default",
// down to INT32_MIN, so an unexpected code never costs the document its header.
TEST(HeaderFooterReference, TypeFromWhere) {
  struct {
    int32_t where;
    const char* type;  // null: nothing written
  } cases[] = {
      // A reference without a where-code is the default one.
      {-1, "default"},
      {0, "default"},
      {1, "first"},
      {2, "default"},
      {3, "default"},
      {4, "even"},
      {5, "default"},
      {6, "default"},
      {7, "default"},
      // Outside the host's codes a reference still has its type.
      {8, "default"},
      {-2, "default"},
      {INT32_MIN, "default"},
  };
  for (const auto& c : cases) {
    // Header and footer go through the same mapping. The differing tags and ids show that both are
    // passed through unchanged.
    HeaderFooterReference header("w:headerReference", c.where, "hId0");
    HeaderFooterReference footer("w:footerReference", c.where, "fId3");
    if (c.type == nullptr) {
      EXPECT_EQ(XmlOf(header), "") << c.where;
      EXPECT_EQ(XmlOf(footer), "") << c.where;
      continue;
    }
    EXPECT_EQ(XmlOf(header),
              std::string(R"(<w:headerReference w:type=")") + c.type + R"(" r:id="hId0"/>)")
        << c.where;
    EXPECT_EQ(XmlOf(footer),
              std::string(R"(<w:footerReference w:type=")") + c.type + R"(" r:id="fId3"/>)")
        << c.where;
  }
  EXPECT_EQ(XmlOf(HeaderFooterReference("w:headerReference", 0, "")), "");
}

// A section that is not final carries its properties inside a paragraph of its own after the
// blocks. The final one writes them bare, after the last block. Both get an empty paragraph first
// when there is no content.
TEST(Section, EmptySectionGetsAParagraph) {
  Section section;
  EXPECT_EQ(XmlOf(section), "<w:p/>" + BreakParagraph("<w:sectPr/>"));
  section.isFinalSection = 1;
  EXPECT_EQ(XmlOf(section), "<w:p/><w:sectPr/>");
}

// Blocks that write nothing (a table without rows) leave the section as
// empty as none.
TEST(Section, SectionWhoseBlocksWriteNothingGetsAParagraph) {
  Section section;
  // The block list has one entry here, so testing it for emptiness would not be enough: what
  // counts is whether the blocks wrote anything.
  section.blocks.Add(std::make_unique<Table>());
  section.isFinalSection = 1;
  EXPECT_EQ(XmlOf(section), "<w:p/><w:sectPr/>");
}

// The properties are assigned in an order unlike the expected one, so the test fails if writing
// ever follows assignment. WordprocessingML fixes the sequence of children in w:sectPr.
TEST(Section, PropertiesInSchemaOrder) {
  Section section;
  section.titlePage.value = 0;
  section.pageNumbering.start = 3;
  section.columns.separator = 0;
  section.columns.columnList = {Column(4000, 700)};
  section.sectionType = 2;
  section.textFlow.value = 6;
  section.margins.top = 1440;
  section.pageSize.width = 12240;
  // Added before the headers but written after them. It also has the same where-code as two
  // headers below, and they do not replace it, because a replacement stays among references of its
  // own kind.
  section.AddFooterReference(0, "fId0");
  section.AddHeaderReference(1, "hId0");
  section.AddHeaderReference(0, "hId1");
  section.AddHeaderReference(0, "hId2");  // replaces the first default in its place
  // Headers keep the order in which they were added, so the expected types run first, default,
  // even rather than by code.
  section.AddHeaderReference(4, "hId3");
  section.isFinalSection = 1;
  // With this block present no filler paragraph is added, so the expected XML has a single empty
  // w:p.
  section.blocks.Add(std::make_unique<Paragraph>());
  EXPECT_EQ(XmlOf(section),
            "<w:p/><w:sectPr>"
            R"(<w:headerReference w:type="first" r:id="hId0"/>)"
            R"(<w:headerReference w:type="default" r:id="hId2"/>)"
            R"(<w:headerReference w:type="even" r:id="hId3"/>)"
            R"(<w:footerReference w:type="default" r:id="fId0"/>)"
            R"(<w:type w:val="continuous"/><w:pgSz w:w="12240"/><w:pgMar w:top="1440"/>)"
            R"(<w:pgNumType w:start="3"/>)"
            R"(<w:cols w:sep="0" w:num="1"><w:col w:w="4000" w:space="700"/></w:cols>)"
            R"(<w:titlePg w:val="false"/><w:textDirection w:val="btLr"/></w:sectPr>)");
}

// Codes 0 to 4 each have a name. Values on either side of that range leave out w:type and the
// section is written with bare properties.
TEST(Section, SectionTypes) {
  struct {
    int32_t type;
    const char* xml;
  } cases[] = {
      {-1, ""},
      {0, R"(<w:type w:val="nextPage"/>)"},
      {1, R"(<w:type w:val="nextColumn"/>)"},
      {2, R"(<w:type w:val="continuous"/>)"},
      {3, R"(<w:type w:val="evenPage"/>)"},
      {4, R"(<w:type w:val="oddPage"/>)"},
      {5, ""},
      {-2, ""},
  };
  for (const auto& c : cases) {
    Section section;
    section.isFinalSection = 1;
    section.sectionType = c.type;
    EXPECT_EQ(XmlOf(section), "<w:p/>" + SectionProperties(c.xml)) << c.type;
  }
}

// Code 2 is the one direction that w:textDirection does not carry, so the section writes w:bidi
// for it. The two exclude each other: 6 gives only w:textDirection and 3 gives neither.
TEST(Section, TextFlowRightToLeftWritesBidi) {
  struct {
    int32_t textFlow;
    const char* xml;
  } cases[] = {
      {2, "<w:bidi/>"}, {6, R"(<w:textDirection w:val="btLr"/>)"}, {3, ""}, {-1, ""}, {9, ""},
  };
  for (const auto& c : cases) {
    Section section;
    section.isFinalSection = 1;
    section.textFlow.value = c.textFlow;
    EXPECT_EQ(XmlOf(section), "<w:p/>" + SectionProperties(c.xml)) << c.textFlow;
  }
}

// The break paragraph takes over the last paragraph's spacing only when space after is above 0: 1
// is repeated, 0 and -1 are not. Space before alone never causes it, as the rows with 120 show.
TEST(Section, BreakParagraphRepeatsSpaceAfter) {
  struct {
    int32_t before, after;
    const char* spacing;  // of the last paragraph
    bool repeated;        // by the section-break paragraph
  } cases[] = {
      {kUnsetMeasure, 240, R"(<w:spacing w:after="240"/>)", true},
      // The whole element is repeated, space before included.
      {120, 1, R"(<w:spacing w:before="120" w:after="1"/>)", true},
      {120, 0, R"(<w:spacing w:before="120" w:after="0"/>)", false},
      {120, -1, R"(<w:spacing w:before="120"/>)", false},
  };
  for (const auto& c : cases) {
    Section section;
    auto paragraph = ParagraphWithText("last");
    paragraph->properties.Set().spacing.before = c.before;
    // Set() must hand back the same properties on the second call. If it started afresh, the space
    // before assigned one line up would be missing from the expected XML.
    paragraph->properties.Set().spacing.after = c.after;
    section.AppendParagraph(std::move(paragraph));
    const std::string last = std::string("<w:p><w:pPr>") + c.spacing +
                             R"(</w:pPr><w:r><w:t xml:space="preserve">last</w:t></w:r></w:p>)";
    EXPECT_EQ(XmlOf(section), last + BreakParagraph("<w:sectPr/>", c.repeated ? c.spacing : ""))
        << c.after;
    // The final section has no break paragraph, so there is nothing to repeat the spacing and it
    // appears once, in the last paragraph.
    section.isFinalSection = 1;
    EXPECT_EQ(XmlOf(section), last + "<w:sectPr/>") << c.after;
  }
}

// Spacing is repeated only from a paragraph that is the very last block. Here the table comes
// last, so the 240 stays where it was, even though that paragraph is still the section's last
// paragraph.
TEST(Section, BreakParagraphAfterATableHasNoSpacing) {
  Section section;
  auto paragraph = std::make_unique<Paragraph>();
  paragraph->properties.Set().spacing.after = 240;
  section.AppendParagraph(std::move(paragraph));
  section.blocks.Add(std::make_unique<Element>("w:tbl"));
  EXPECT_EQ(XmlOf(section), R"(<w:p><w:pPr><w:spacing w:after="240"/></w:pPr></w:p><w:tbl/>)" +
                                BreakParagraph("<w:sectPr/>"));
}

// The first object opens a carrier paragraph and the second joins it in a run of its own. The
// returned reference is to the stored object, so a caller can go on filling it in.
TEST(Section, InlineObjectsShareOneCarrierParagraph) {
  Section section;
  Element& first = section.AppendInlineObject(Object("w:pict"));
  EXPECT_STREQ(first.name, "w:pict");
  section.AppendInlineObject(Object("w:object"));
  section.isFinalSection = 1;
  // ASSERT rather than EXPECT, because the next line indexes the list.
  ASSERT_EQ(section.blocks.size(), 1u);
  EXPECT_EQ(section.blocks.lastParagraph, section.blocks[0]);
  EXPECT_EQ(XmlOf(section), std::string("<w:p>") + kCarrierMark +
                                "<w:r><w:pict/></w:r><w:r><w:object/></w:r></w:p><w:sectPr/>");
}

// A paragraph is reused only if it has runs and all of them hold nothing but objects. An empty
// paragraph does not qualify, nor does one where a text run follows an object run.
TEST(Section, InlineObjectOpensACarrierUnlessTheLastParagraphHoldsOnlyObjects) {
  struct {
    const char* what;
    // A factory rather than a paragraph, because the section takes ownership and a unique_ptr
    // could not be moved out of a const row.
    std::unique_ptr<Paragraph> (*last)();
  } cases[] = {
      {"text", [] { return ParagraphWithText("a"); }},
      {"no runs", [] { return std::make_unique<Paragraph>(); }},
      {"object and text",
       [] {
         auto p = std::make_unique<Paragraph>();
         auto objects = std::make_unique<TextRun>();
         objects->AddObject(Object());
         p->AddChild(std::move(objects));
         p->AddChild(TextRunOf("a"));
         return p;
       }},
  };
  for (const auto& c : cases) {
    Section section;
    Paragraph& last = section.AppendParagraph(c.last());
    section.AppendInlineObject(Object());
    ASSERT_EQ(section.blocks.size(), 2u) << c.what;
    // The reference from AppendParagraph stays good when another block is added, since the list
    // holds the paragraph by address.
    EXPECT_EQ(section.blocks[0], &last) << c.what;
    EXPECT_EQ(section.blocks.lastParagraph, section.blocks[1]) << c.what;
    section.isFinalSection = 1;
    // The first paragraph differs from row to row, so only the tail is matched: the carrier
    // followed directly by the section properties.
    std::string xml = XmlOf(section);
    EXPECT_NE(
        xml.find(std::string("<w:p>") + kCarrierMark + "<w:r><w:pict/></w:r></w:p><w:sectPr/>"),
        std::string::npos)
        << c.what << ": " << xml;
  }
}

TEST(Section, InlineObjectGoesToTheLastParagraphEvenAfterATable) {
  Section section;
  section.AppendInlineObject(Object("w:pict"));
  section.blocks.Add(std::make_unique<Element>("w:tbl"));
  // The target is found through blocks.lastParagraph, not through the last block. This object
  // therefore lands in front of the table that was added before it.
  section.AppendInlineObject(Object("w:object"));
  section.isFinalSection = 1;
  EXPECT_EQ(XmlOf(section),
            std::string("<w:p>") + kCarrierMark +
                "<w:r><w:pict/></w:r><w:r><w:object/></w:r></w:p><w:tbl/><w:sectPr/>");
}

// AppendParagraph moves the carrier's runs into the new paragraph and drops the carrier, so three
// appended pieces end up as two blocks. The paragraph with text is left alone.
TEST(Section, NextParagraphAbsorbsTheCarrier) {
  Section section;
  section.AppendParagraph(ParagraphWithText("before"));
  section.AppendInlineObject(Object("w:pict"));
  auto next = std::make_unique<Paragraph>();
  next->properties.Set().justification.value = 2;
  Paragraph& stored = section.AppendParagraph(std::move(next));
  // Text added through the returned reference comes after the objects, because the runs were
  // already moved when AppendParagraph returned.
  stored.AddChild(TextRunOf("after"));
  section.isFinalSection = 1;

  ASSERT_EQ(section.blocks.size(), 2u);
  EXPECT_EQ(section.blocks.lastParagraph, &stored);
  EXPECT_EQ(section.blocks[1], &stored);
  // The carrier's properties (its mark size) are gone; the objects stand
  // first in the new paragraph.
  EXPECT_EQ(XmlOf(section), R"(<w:p><w:r><w:t xml:space="preserve">before</w:t></w:r></w:p>)"
                            R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:pict/></w:r>)"
                            R"(<w:r><w:t xml:space="preserve">after</w:t></w:r></w:p><w:sectPr/>)");
}

// The joining rule is tested from each side: the previous paragraph must be the last block, hold
// runs with nothing but objects, and have no space before above 0. Each row that must not join
// breaks just one of these conditions.
TEST(Section, JoinOnlyObjectOnlyLastBlockWithoutSpaceBefore) {
  struct {
    const char* what;
    int32_t spaceBefore;
    void (*alsoInRun)(TextRun&);  // what the run holds besides its object
    bool otherChild;              // a child that is not a run
    bool tableAfter;
    bool joined;
  } cases[] = {
      {"objects only", kUnsetMeasure, nullptr, false, false, true},
      {"space before 0", 0, nullptr, false, false, true},
      {"space before -1", -1, nullptr, false, false, true},
      {"space before 120", 120, nullptr, false, false, false},
      {"space before 1", 1, nullptr, false, false, false},
      {"text in the run", kUnsetMeasure,
       [](TextRun& run) { run.AddChild(std::make_unique<RunText>("x")); }, false, false, false},
      // A tab, a field or a form object is content as much as text is.
      {"a tab in the run", kUnsetMeasure, [](TextRun& run) { run.hasTab = true; }, false, false,
       false},
      {"a field in the run", kUnsetMeasure,
       [](TextRun& run) {
         run.fieldCode = std::make_unique<FieldCode>();
         run.fieldCode->code = 0;
       },
       false, false, false},
      {"a form object in the run", kUnsetMeasure,
       [](TextRun& run) { run.formObject = Object("w:r"); }, false, false, false},
      {"a child that is no run", kUnsetMeasure, nullptr, true, false, false},
      {"a table after it", kUnsetMeasure, nullptr, false, true, false},
  };
  for (const auto& c : cases) {
    Section section;
    auto objects = std::make_unique<Paragraph>();
    objects->properties.Set().spacing.before = c.spaceBefore;
    auto run = std::make_unique<TextRun>();
    run->AddObject(Object());
    if (c.alsoInRun != nullptr) c.alsoInRun(*run);
    objects->AddChild(std::move(run));
    if (c.otherChild) objects->AddChild(Object("w:fldSimple"));
    // After a join this paragraph is no longer in the section, so q may be used only in the branch
    // for rows that did not join.
    Paragraph& q = section.AppendParagraph(std::move(objects));
    if (c.tableAfter) section.blocks.Add(std::make_unique<Element>("w:tbl"));
    // Counted before the second append: 2 with the table, otherwise 1. A paragraph that does not
    // join must raise it by exactly one.
    size_t blocksBefore = section.blocks.size();

    Paragraph& p = section.AppendParagraph(std::make_unique<Paragraph>());
    EXPECT_EQ(section.blocks.lastParagraph, &p) << c.what;
    EXPECT_EQ(section.blocks.back(), &p) << c.what;
    if (c.joined) {
      EXPECT_EQ(section.blocks.size(), 1u) << c.what;
      // The new paragraph was appended without children, so its single child can only be the run
      // that was moved over.
      EXPECT_EQ(p.children.size(), 1u) << c.what;
    } else {
      EXPECT_EQ(section.blocks.size(), blocksBefore + 1) << c.what;
      EXPECT_EQ(section.blocks[0], &q) << c.what;
      EXPECT_TRUE(p.children.empty()) << c.what;
    }
  }
}

// "All runs hold only objects" is trivially true of a paragraph without runs. Such a paragraph
// must still be kept, or blank lines in the document would vanish.
TEST(Section, NoJoinWithoutObjectRuns) {
  Section section;
  section.AppendParagraph(std::make_unique<Paragraph>());  // no runs at all
  section.AppendParagraph(std::make_unique<Paragraph>());
  EXPECT_EQ(section.blocks.size(), 2u);
}

// Moved runs go at the end of whatever the new paragraph already has, here "own", and keep their
// order. Runs added after the call would follow them instead.
TEST(Section, JoinMovesEveryRunInOrderAfterTheNewOnesOwn) {
  Section section;
  section.AppendInlineObject(Object("w:pict"));
  section.AppendInlineObject(Object("w:object"));
  auto next = ParagraphWithText("own");
  section.AppendParagraph(std::move(next));
  section.isFinalSection = 1;
  EXPECT_EQ(XmlOf(section), R"(<w:p><w:r><w:t xml:space="preserve">own</w:t></w:r>)"
                            R"(<w:r><w:pict/></w:r><w:r><w:object/></w:r></w:p><w:sectPr/>)");
}

// Page size, columns, references and the final flag are carried over. The original has no blocks,
// which is why its XML can be compared directly with that of the copy.
TEST(Section, CopyTakesPropertiesOnly) {
  Section original;
  original.pageSize.width = 11906;
  original.pageSize.height = 16838;
  original.pageSize.orientation = 1;
  original.columns.columnList = {Column(100, 200)};
  original.AddHeaderReference(0, "hId0");
  original.isFinalSection = 1;
  const std::string xml = XmlOf(original);

  Section copy(original);
  EXPECT_STREQ(copy.name, "w:sectPr");
  EXPECT_EQ(XmlOf(copy), xml);
  EXPECT_EQ(copy.blocks.lastParagraph, nullptr);
  // Emptying the original's lists must not change the copy, which shows that it holds lists of its
  // own.
  original.columns.columnList.clear();
  original.headerReferences.clear();
  EXPECT_EQ(XmlOf(copy), xml);

  Section assigned;
  assigned.AppendParagraph(ParagraphWithText("dropped"));
  // Assignment also discards the target's blocks. lastParagraph has to be cleared with them, or it
  // would point at the destroyed "dropped" paragraph and the next append would follow it.
  assigned = copy;
  EXPECT_TRUE(assigned.blocks.empty());
  EXPECT_EQ(assigned.blocks.lastParagraph, nullptr);
  EXPECT_EQ(XmlOf(assigned), xml);
}

// Moving hands over the paragraph itself, not a duplicate, so a reference taken before the move
// still names the block in its new section.
TEST(Section, MoveTakesBlocksAndLastParagraph) {
  Section original;
  original.sectionType = 0;
  Paragraph& paragraph = original.AppendParagraph(ParagraphWithText("a"));
  Section moved(std::move(original));
  EXPECT_EQ(moved.blocks.lastParagraph, &paragraph);
  EXPECT_EQ(moved.blocks.size(), 1u);
  EXPECT_EQ(moved.sectionType, 0);
  // Moving a plain pointer member by member would leave its old value behind. It must be reset,
  // because the paragraph now belongs to the other section.
  EXPECT_EQ(original.blocks.lastParagraph, nullptr);  // NOLINT(bugprone-use-after-move)

  Section target;
  target.AppendParagraph(ParagraphWithText("b"));
  // The target's own paragraph "b" is replaced, not added to: one block remains and lastParagraph
  // follows it.
  target = std::move(moved);
  EXPECT_EQ(target.blocks.lastParagraph, &paragraph);
  ASSERT_EQ(target.blocks.size(), 1u);
  EXPECT_EQ(target.blocks[0], &paragraph);
}

// Unlike a move, a copy must leave the source's blocks and lastParagraph as they were.
TEST(Section, CopyOfASectionWithBlocksLeavesThemBehind) {
  Section section;
  section.isFinalSection = 1;
  Paragraph& paragraph = section.AppendParagraph(ParagraphWithText("a"));
  Section copy(section);
  EXPECT_TRUE(copy.blocks.empty());
  EXPECT_EQ(copy.blocks.lastParagraph, nullptr);
  // The final flag was copied, so there is no break paragraph. With no blocks of its own, the copy
  // gets the empty filler paragraph in place of "a".
  EXPECT_EQ(XmlOf(copy), "<w:p/><w:sectPr/>");
  ASSERT_EQ(section.blocks.size(), 1u);
  EXPECT_EQ(section.blocks.lastParagraph, &paragraph);
}

}  // namespace
