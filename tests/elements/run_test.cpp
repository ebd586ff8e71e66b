// SPDX-License-Identifier: MIT
#include "elements/run.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "elements/field.h"
#include "elements/paragraph.h"
#include "support/elements.h"
#include "support/xml_of.h"

namespace {

// Checks the XML written for text runs and for the elements inside them, mostly with tables that
// pair raw field values with exact markup. Single value elements come first, then RunProperties,
// which gathers them in a fixed order, and last TextRun, which writes properties, an optional tab
// and its children. A hyperlink wraps a run, while a field or a form object takes its place, so
// such cases use XmlOfChildren to see whatever lands under the root. HyperlinkScope adds shared
// state: the innermost live scope decides whether a run keeps its link.
std::unique_ptr<RunText> Text(const char* text) { return std::make_unique<RunText>(text); }

// The XML of an element holding `value`.
template <class E>
std::string ValueXml(int32_t value) {
  // Fields other than value keep their defaults. Since value is the sole parameter, each
  // instantiation has the same signature and can be stored in a table as a function pointer.
  E element;
  element.value = value;
  return XmlOf(element);
}

// The expected on/off element: "" when `val` is empty.
std::string Switch(const std::string& name, const std::string& val) {
  // Without the check an empty val would build an element with w:val="", which is not the same as
  // no element.
  return val.empty() ? "" : "<" + name + " w:val=\"" + val + "\"/>";
}

TEST(OnOffElements, WriteValOnlyForOnAndOff) {
  struct {
    int32_t value;
    const char* val;
    const char* strikeVal;  // a strike that is off is never written
  } cases[] = {
      {-1, "", ""},
      {0, "false", ""},
      {1, "true", "true"},
      // A bare switch would mean "on": values other than 0 and 1 write nothing.
      {2, "", ""},
      {-2, "", ""},
      {INT32_MIN, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueXml<Bold>(c.value), Switch("w:b", c.val)) << c.value;
    EXPECT_EQ(ValueXml<Italic>(c.value), Switch("w:i", c.val)) << c.value;
    EXPECT_EQ(ValueXml<Rtl>(c.value), Switch("w:rtl", c.val)) << c.value;
    // Strike has a column of its own because it parts from the other three at 0, where they write
    // "false" and it writes nothing.
    EXPECT_EQ(ValueXml<Strike>(c.value), Switch("w:strike", c.strikeVal)) << c.value;
  }
}

// Each value element with its own unset marker.
TEST(ValueElements, WriteValExceptAtTheirSentinel) {
  // Naming an instantiation with auto gives a plain function pointer, so each row below can carry
  // its own writer and elements of different types share one table.
  auto size = ValueXml<Size>;
  auto sizeCs = ValueXml<SizeCs>;
  // Unset is INT32_MIN for this element, since text can be tightened by -1 and that must be
  // written.
  auto spacing = ValueXml<RunSpacing>;
  auto stretch = ValueXml<TextStretch>;
  // Here 0 itself is the unset marker, so an explicit w:position of 0 cannot be produced.
  auto position = ValueXml<VerticalPosition>;
  // Unset is exactly -1. 0xFE00FF00 is negative as an int32_t and still writes 00FF00, so testing
  // for a value below zero would lose such colors.
  auto color = ValueXml<Color>;
  struct {
    std::string (*write)(int32_t);
    int32_t value;
    const char* xml;
  } cases[] = {
      {size, -1, ""},
      {size, 0, R"(<w:sz w:val="0"/>)"},
      {size, 24, R"(<w:sz w:val="24"/>)"},
      {sizeCs, -1, ""},
      {sizeCs, 28, R"(<w:szCs w:val="28"/>)"},
      {spacing, INT32_MIN, ""},
      {spacing, 0, R"(<w:spacing w:val="0"/>)"},
      {spacing, -1, R"(<w:spacing w:val="-1"/>)"},  // -1 is a value here
      {spacing, -40, R"(<w:spacing w:val="-40"/>)"},
      {stretch, -1, ""},
      {stretch, 150, R"(<w:w w:val="150"/>)"},
      {position, 0, ""},  // no raise at all
      {position, -1, R"(<w:position w:val="-1"/>)"},
      {position, 6, R"(<w:position w:val="6"/>)"},
      {color, -1, ""},
      {color, 0, R"(<w:color w:val="000000"/>)"},
      {color, 0x0000FF, R"(<w:color w:val="0000FF"/>)"},
      {color, 0x12AB34, R"(<w:color w:val="12AB34"/>)"},
      // Only the low 24 bits are written.
      {color, static_cast<int32_t>(0x7F0000FF), R"(<w:color w:val="0000FF"/>)"},
      {color, static_cast<int32_t>(0xFE00FF00), R"(<w:color w:val="00FF00"/>)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.write(c.value), c.xml) << c.value;
}

TEST(KeywordElements, WriteNamedCodesOnly) {
  struct {
    // Names start at code 1 in both tables, but the underline table reaches 4 and the vertical
    // alignment table ends at 3. The INT32_MAX and INT32_MIN rows make sure the lookup is bounded
    // at both ends.
    int32_t value;
    const char* underline;
    const char* verticalAlignment;
  } cases[] = {
      {-1, "", ""},
      {0, "", ""},  // code 0 has no name in either table
      {1, R"(<w:u w:val="single"/>)", R"(<w:vertAlign w:val="baseline"/>)"},
      {2, R"(<w:u w:val="double"/>)", R"(<w:vertAlign w:val="subscript"/>)"},
      {3, R"(<w:u w:val="dash"/>)", R"(<w:vertAlign w:val="superscript"/>)"},
      {4, R"(<w:u w:val="dotted"/>)", ""},
      {5, "", ""},
      {-2, "", ""},
      {INT32_MAX, "", ""},
      {INT32_MIN, "", ""},
  };
  for (const auto& c : cases) {
    UnderLine underline;
    underline.value = c.value;
    VerticalAlignment verticalAlignment;
    verticalAlignment.value = c.value;
    EXPECT_EQ(XmlOf(underline), c.underline) << c.value;
    EXPECT_EQ(XmlOf(verticalAlignment), c.verticalAlignment) << c.value;
    // HasContent is compared with whether markup is expected. A parent that trusts a wrong answer
    // would write an empty group or leave out a needed one.
    EXPECT_EQ(underline.HasContent(), *c.underline != '\0') << c.value;
  }
}

TEST(Language, WritesTagWhenSet) {
  Language language;
  EXPECT_EQ(XmlOf(language), "");
  // The tag is a string, so the empty string is what counts as unset here, not a number.
  language.value = "fr-CA";
  EXPECT_EQ(XmlOf(language), R"(<w:lang w:val="fr-CA"/>)");
}

TEST(RunFonts, FillsMissingNamesFromAscii) {
  struct {
    // The other names depend on this one: without it the element is left out, even when the
    // remaining three are given.
    const char* ascii;
    // An empty hAnsi or eastAsia takes over the ascii name. In the "A&B" row hAnsi is filled in
    // this way, while eastAsia keeps its own quoted name.
    const char* hAnsi;
    const char* eastAsia;
    const char* cs;
    // Decides whether w:cs is written. When it is false the name "D" is ignored; when it is true
    // and cs is empty, the ascii name is used.
    bool complexScript;
    const char* xml;
  } cases[] = {
      {"", "B", "C", "D", true, ""},  // no ascii name, nothing at all
      {"Arial", "", "", "", false,
       R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial"/>)"},
      {"Arial", "", "", "", true,
       R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>)"},
      {"A", "B", "C", "D", false, R"(<w:rFonts w:ascii="A" w:hAnsi="B" w:eastAsia="C"/>)"},
      {"A", "B", "C", "D", true, R"(<w:rFonts w:ascii="A" w:hAnsi="B" w:eastAsia="C" w:cs="D"/>)"},
      {"A&B", "", "\"Q\"", "", false,
       R"(<w:rFonts w:ascii="A&amp;B" w:hAnsi="A&amp;B" w:eastAsia="&quot;Q&quot;"/>)"},
  };
  for (const auto& c : cases) {
    RunFonts fonts;
    fonts.ascii = c.ascii;
    fonts.hAnsi = c.hAnsi;
    fonts.eastAsia = c.eastAsia;
    fonts.cs = c.cs;
    fonts.complexScript = c.complexScript;
    EXPECT_EQ(XmlOf(fonts), c.xml) << c.ascii << " " << c.complexScript;
  }
  // The table assigns empty strings, while here the names are not touched. Both cases must lead to
  // the same fallback.
  RunFonts onlyAscii;  // the other names never set
  onlyAscii.ascii = "Arial";
  EXPECT_EQ(XmlOf(onlyAscii), R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial"/>)");
}

TEST(CellShading, WritesPatternColorFillInOrder) {
  struct {
    int32_t pattern;
    int32_t color;
    int32_t fill;
    const char* xml;
  } cases[] = {
      {-1, -1, -1, ""},
      {0, 0x0000FF, 0x0000FF, R"(<w:shd w:val="clear" w:color="0000FF" w:fill="0000FF"/>)"},
      {1, -1, -1, R"(<w:shd w:val="solid"/>)"},
      {-1, -1, 0xABCDEF, R"(<w:shd w:fill="ABCDEF"/>)"},
      {-1, 0x010203, -1, R"(<w:shd w:color="010203"/>)"},
      // A pattern without a name writes nothing and counts for nothing.
      {2, 0xFF0000, -1, R"(<w:shd w:color="FF0000"/>)"},
      {2, -1, -1, ""},
      {-3, -1, -1, ""},
  };
  // An unnamed pattern costs just w:val, and the color beside it is still written. This differs
  // from Border, where an unnamed style drops the whole edge.
  for (const auto& c : cases) {
    CellShading shading;
    shading.pattern = c.pattern;
    shading.color = c.color;
    shading.fill = c.fill;
    EXPECT_EQ(XmlOf(shading), c.xml) << c.pattern << " " << c.color << " " << c.fill;
  }
}

// Gives each part of the group a value, in an order unlike the one written. It serves as the
// source for the order and copy tests and as the base for the comparison table, so a change here
// must be matched in kFullRunProperties.
RunProperties FullRunProperties() {
  RunProperties p;
  p.size.value = 24;
  p.sizeCs.value = 28;
  p.fonts.ascii = "Arial";
  // Needed for two parts of the expected text: without it neither w:cs nor the complex script size
  // 28 would be written.
  p.fonts.complexScript = true;
  p.color.value = 0x123456;
  p.shading.Set().pattern = 1;
  p.shading.Set().color = 0xFF0000;
  p.shading.Set().fill = 0x00FF00;
  p.language.Set().value = "de-DE";
  p.bold.value = 1;
  // Zero writes w:val="false". It switches italics off explicitly and is not the same as leaving
  // the value unset.
  p.italic.value = 0;
  p.underline.Set().value = 1;
  p.strike.Set().value = 1;
  p.spacing.Set().value = -20;
  p.stretch.Set().value = 90;
  p.verticalAlignment.Set().value = 3;
  p.rtl.Set().value = 1;
  p.position.Set().value = -2;
  return p;
}

// What FullRunProperties must write. The fixture sets just the ascii font name, so the other three
// names here come from the fallback. The size is assigned first but stands behind the position.
const char kFullRunProperties[] =
    "<w:rPr>"
    R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>)"
    R"(<w:b w:val="true"/><w:i w:val="false"/><w:strike w:val="true"/>)"
    R"(<w:color w:val="123456"/><w:spacing w:val="-20"/><w:w w:val="90"/>)"
    R"(<w:position w:val="-2"/><w:sz w:val="24"/><w:szCs w:val="28"/>)"
    R"(<w:u w:val="single"/><w:shd w:val="solid" w:color="FF0000" w:fill="00FF00"/>)"
    R"(<w:vertAlign w:val="superscript"/><w:rtl w:val="true"/><w:lang w:val="de-DE"/>)"
    "</w:rPr>";

TEST(RunProperties, WritesEveryMemberInSchemaOrder) {
  EXPECT_EQ(XmlOf(FullRunProperties()), kFullRunProperties);
}

TEST(RunProperties, EmptyWritesNothing) {
  RunProperties p;
  EXPECT_FALSE(p.HasContent());
  EXPECT_EQ(XmlOf(p), "");
  // Members set to values that write nothing make no group either.
  p.strike.Set().value = 0;
  // Zero is the unset marker of the position, and underline code 9 below has no name, so creating
  // these groups with Set() adds nothing to write.
  p.position.Set().value = 0;
  p.underline.Set().value = 9;
  p.fonts.complexScript = true;
  // The answer must come from what the members would write and not from whether they exist, or an
  // empty w:rPr would appear.
  EXPECT_FALSE(p.HasContent());
  EXPECT_EQ(XmlOf(p), "");
}

TEST(RunProperties, ComplexScriptSizeOnlyWithComplexScriptFonts) {
  RunProperties p;
  p.size.value = 20;
  p.sizeCs.value = 22;
  // The 22 is held back because complexScript is off, while the ordinary size is written
  // regardless.
  EXPECT_EQ(XmlOf(p), R"(<w:rPr><w:sz w:val="20"/></w:rPr>)");

  RunProperties onlyCs;
  onlyCs.sizeCs.value = 22;
  onlyCs.fonts.complexScript = true;  // no ascii name: the fonts write nothing
  // The complex script size does not count as content, even with complexScript on, so by itself it
  // cannot bring a w:rPr into being.
  EXPECT_FALSE(onlyCs.HasContent());
  EXPECT_EQ(XmlOf(onlyCs), "");

  // Once bold gives the group a reason to exist, the size of 22 is written along with it.
  onlyCs.bold.value = 1;
  EXPECT_EQ(XmlOf(onlyCs), R"(<w:rPr><w:b w:val="true"/><w:szCs w:val="22"/></w:rPr>)");
}

TEST(RunProperties, CopyIsDeep) {
  RunProperties original = FullRunProperties();
  RunProperties copy = original;
  // The original changes after the copy was made, in a string, in a group behind Set() and in a
  // plain value, so storage shared with the copy would show in one of them.
  original.fonts.ascii = "Changed";
  original.language.Set().value.clear();
  original.bold.value = -1;
  EXPECT_EQ(XmlOf(copy), kFullRunProperties);
  EXPECT_STREQ(copy.name, "w:rPr");
  // Assignment over an existing object is a path separate from copy construction and has to
  // replace the defaults completely.
  RunProperties assigned;
  assigned = copy;
  EXPECT_EQ(XmlOf(assigned), kFullRunProperties);
}

// Runs with equal properties share one copy of them, so properties that
// differ in any one member must never compare equal.
TEST(RunProperties, DifferWhenAnyOneMemberDiffers) {
  using Change = void (*)(RunProperties&);
  // Each entry moves one member away from its default. Several write no XML when they stand alone,
  // such as hAnsi without ascii or sizeCs, but they must still count in the comparison. A new
  // member of RunProperties needs an entry here.
  const Change changes[] = {
      [](RunProperties& p) { p.fonts.ascii = "Arial"; },
      [](RunProperties& p) { p.fonts.hAnsi = std::string("Arial"); },
      [](RunProperties& p) { p.fonts.eastAsia = std::string("Arial"); },
      [](RunProperties& p) { p.fonts.cs = std::string("Arial"); },
      [](RunProperties& p) { p.fonts.complexScript = true; },
      [](RunProperties& p) { p.bold.value = 1; },
      [](RunProperties& p) { p.italic.value = 0; },
      [](RunProperties& p) { p.strike.Set().value = 1; },
      [](RunProperties& p) { p.color.value = 0xFF; },
      [](RunProperties& p) { p.spacing.Set().value = 0; },
      [](RunProperties& p) { p.stretch.Set().value = 90; },
      [](RunProperties& p) { p.position.Set().value = 3; },
      [](RunProperties& p) { p.size.value = 22; },
      [](RunProperties& p) { p.sizeCs.value = 22; },
      [](RunProperties& p) { p.underline.Set().value = 1; },
      [](RunProperties& p) { p.shading.Set().fill = 0xFF; },
      [](RunProperties& p) { p.verticalAlignment.Set().value = 2; },
      [](RunProperties& p) { p.rtl.Set().value = 1; },
      [](RunProperties& p) { p.language.Set().value = "de-DE"; },
  };
  // Built once outside the loop; each round changes a copy of it, so the changes do not pile up.
  const RunProperties base = FullRunProperties();
  for (size_t i = 0; i < std::size(changes); ++i) {
    RunProperties empty;
    RunProperties changed = empty;
    changes[i](changed);
    EXPECT_FALSE(changed == empty) << "change " << i;
    // Nor share a hash, or a document of many looks would crowd under few.
    EXPECT_NE(SharingHash(changed), SharingHash(empty)) << "change " << i;
    // Some changes leave the full set as it was, for instance ascii, which is already "Arial".
    // This half therefore checks that a copy compares and hashes equal, not that it differs from
    // the base.
    RunProperties full = base;
    changes[i](full);
    const RunProperties copy = full;
    EXPECT_TRUE(copy == full) << "change " << i;
    EXPECT_EQ(SharingHash(copy), SharingHash(full)) << "change " << i;
  }
  // Two separately built defaults must be equal; a comparison by address of some inner part would
  // fail here.
  EXPECT_TRUE(RunProperties() == RunProperties());
}

// Text content escapes &, < and > but leaves double quotes alone, unlike the attribute values of
// RunFonts, where a quote becomes &quot;. The element carries xml:space="preserve" even for plain
// words, because leading and trailing spaces could otherwise be dropped by a reader. An empty text
// writes no element.
TEST(RunText, KeepsSpacesAndEscapesMarkup) {
  struct {
    const char* text;
    const char* xml;
  } cases[] = {
      {"", ""},
      {"plain", R"(<w:t xml:space="preserve">plain</w:t>)"},
      {"  two  spaces ", R"(<w:t xml:space="preserve">  two  spaces </w:t>)"},
      {"M&M <ok> \"q\"", R"(<w:t xml:space="preserve">M&amp;M &lt;ok&gt; "q"</w:t>)"},
      {"&amp;", R"(<w:t xml:space="preserve">&amp;amp;</w:t>)"},  // not taken as markup
      {"caf\xC3\xA9", "<w:t xml:space=\"preserve\">caf\xC3\xA9</w:t>"},
      // Longer than the run text holds in itself.
      {"Lorem ipsum dolor sit amet, <b> & more",
       R"(<w:t xml:space="preserve">Lorem ipsum dolor sit amet, &lt;b&gt; &amp; more</w:t>)"},
  };
  for (const auto& c : cases) {
    RunText text(c.text);
    EXPECT_EQ(XmlOf(text), c.xml) << c.text;
  }
}

TEST(RunText, TextReadsBackUnchanged) {
  // Mixes markup characters with a carriage return. What the node holds must be the plain text,
  // since text escaped once too often would read back as "&lt;".
  RunText text("a<b&c\"d>e\r");
  xml_of_detail::ScratchRoot scratch;
  // Write is called directly because the test needs the node itself and not its serialized form.
  xmlNodePtr node = text.Write(nullptr, scratch.root());
  ASSERT_NE(node, nullptr);
  // libxml2 returns a newly allocated string here, which the caller has to release with xmlFree.
  xmlChar* content = xmlNodeGetContent(node);
  EXPECT_STREQ(reinterpret_cast<const char*>(content), "a<b&c\"d>e\r");
  xmlFree(content);
}

TEST(ContentMarkers, SoftHyphenAndBreaks) {
  EXPECT_EQ(XmlOf(SoftHyphen()), "<w:softHyphen/>");
  struct {
    // Code 0 is "column" and -1 is unset, so a plain line break needs type -1 and not 0.
    int32_t type;
    int32_t clear;
    const char* xml;
  } cases[] = {
      {-1, -1, "<w:br/>"},
      {0, -1, R"(<w:br w:type="column"/>)"},
      {1, -1, R"(<w:br w:type="page"/>)"},
      {2, 0, R"(<w:br w:type="textWrapping" w:clear="all"/>)"},
      {-1, 1, R"(<w:br w:clear="left"/>)"},
      {-1, 2, R"(<w:br w:clear="none"/>)"},
      // Codes without a name leave out only their attribute.
      {3, 2, R"(<w:br w:clear="none"/>)"},
      {-7, 3, "<w:br/>"},
  };
  // A break is content in itself: with both codes unset or unnamed, as in the row {-7, 3}, it
  // still writes <w:br/>.
  for (const auto& c : cases) {
    LineBreak lineBreak;
    lineBreak.type = c.type;
    lineBreak.clear = c.clear;
    EXPECT_EQ(XmlOf(lineBreak), c.xml) << c.type << " " << c.clear;
  }
}

TEST(Tab, WritesAlignmentLeaderPosition) {
  struct {
    // Unset is -1, as in the bare tab of the first row. Other negative positions are written, for
    // example -50.
    int32_t position;
    // Codes 0 and 1 both mean "left". With -1 the element is written without w:val, while an
    // unnamed code such as 7 or -2 removes the element, even though its position and leader are
    // usable.
    int32_t alignment;
    int32_t leader;
    const char* xml;
  } cases[] = {
      {-1, -1, -1, "<w:tab/>"},  // the tab character of a run
      {720, 0, -1, R"(<w:tab w:val="left" w:pos="720"/>)"},
      {720, 1, 0, R"(<w:tab w:val="left" w:leader="none" w:pos="720"/>)"},
      {100, 2, 1, R"(<w:tab w:val="center" w:leader="dot" w:pos="100"/>)"},
      {0, 3, 2, R"(<w:tab w:val="right" w:leader="hyphen" w:pos="0"/>)"},
      {5, 4, 3, R"(<w:tab w:val="both" w:leader="underscore" w:pos="5"/>)"},
      {-50, 5, 4, R"(<w:tab w:val="decimal" w:leader="heavy" w:pos="-50"/>)"},
      {9, 6, -1, R"(<w:tab w:val="clear" w:pos="9"/>)"},
      {9, 6, 5, R"(<w:tab w:val="clear" w:pos="9"/>)"},  // leader without a name
      // A stop cannot be written without its alignment.
      {9, 7, 1, ""},
      {9, -2, 1, ""},
  };
  for (const auto& c : cases) {
    // The constructor takes the position first, but the position is written last, after alignment
    // and leader.
    Tab tab(c.position, c.alignment, c.leader);
    EXPECT_EQ(XmlOf(tab), c.xml) << c.position << " " << c.alignment << " " << c.leader;
  }
}

TEST(HyperLink, WritesIdWhenSet) {
  HyperLink link;
  // Without an id there is nothing to link to, so a fresh link writes no element and a run is not
  // wrapped.
  EXPECT_EQ(XmlOf(link), "");
  link.relationshipId = "dhId3";
  EXPECT_EQ(XmlOf(link), R"(<w:hyperlink r:id="dhId3"/>)");
}

TEST(TextRun, EmptyRunWritesNothing) {
  TextRun run;
  run.properties.Set().bold.value = 1;  // properties alone are no content
  EXPECT_FALSE(run.HasContent());
  // XmlOfChildren is used because nothing at all may land under the root, not even an empty w:r.
  EXPECT_EQ(XmlOfChildren(run), "");
}

TEST(TextRun, TextWithoutPropertiesHasNoRunProperties) {
  TextRun run;
  run.AddChild(Text("Hello"));
  EXPECT_EQ(XmlOf(run), R"(<w:r><w:t xml:space="preserve">Hello</w:t></w:r>)");
}

TEST(TextRun, WritesPropertiesTabThenChildrenInOrder) {
  TextRun run;
  run.properties.Set().italic.value = 1;
  // The tab is a flag of the run and not a child, so its place is fixed: after the properties and
  // ahead of the children, whatever is added later.
  run.hasTab = true;
  run.AddChild(Text("a"));
  run.AddChild(std::make_unique<SoftHyphen>());
  run.AddChild(std::make_unique<LineBreak>());
  run.AddChild(Text("b"));
  EXPECT_EQ(XmlOf(run), R"(<w:r><w:rPr><w:i w:val="true"/></w:rPr><w:tab/>)"
                        R"(<w:t xml:space="preserve">a</w:t><w:softHyphen/><w:br/>)"
                        R"(<w:t xml:space="preserve">b</w:t></w:r>)");
}

// Runs that share their properties from a pool write them once as nodes
// and then give the same XML again; a run that changed its copy writes its
// own, and a run without properties writes none.
TEST(TextRun, RunsSharingTheirPropertiesWriteTheSameXml) {
  // Declared before the paragraph that holds the runs, so it is destroyed after them.
  GroupPool<RunProperties> pool;
  RunProperties look;
  look.bold.value = 1;
  look.fonts.ascii = "Arial";
  Paragraph paragraph;
  for (const char* text : {"a", "b", "c", "d"}) {
    auto run = std::make_unique<TextRun>();
    // The look is equal each time, so the four runs end up with one shared entry in the pool.
    run->properties.ShareFrom(pool, look);
    run->AddChild(Text(text));
    paragraph.AddChild(std::move(run));
  }
  // Index 2 is the run with the text "c". The cast holds because the loop above adds nothing but
  // TextRun objects.
  auto& changed = static_cast<TextRun&>(*paragraph.children[2]);
  // Set() must detach this run first; otherwise a, b and d would turn italic too.
  changed.properties.Set().italic.value = 1;
  auto plain = std::make_unique<TextRun>();
  plain->AddChild(Text("e"));
  paragraph.AddChild(std::move(plain));

  const std::string bold =
      R"(<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial"/>)"
      R"(<w:b w:val="true"/></w:rPr>)";
  const std::string boldItalic =
      R"(<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial"/>)"
      R"(<w:b w:val="true"/><w:i w:val="true"/></w:rPr>)";
  // Builds the expected run around a text. An empty properties string gives a run without w:rPr,
  // as needed for "e".
  auto run = [](const std::string& properties, const char* text) {
    return "<w:r>" + properties + R"(<w:t xml:space="preserve">)" + text + "</w:t></w:r>";
  };
  const std::string expected = "<w:p>" + run(bold, "a") + run(bold, "b") + run(boldItalic, "c") +
                               run(bold, "d") + run("", "e") + "</w:p>";
  EXPECT_EQ(XmlOf(paragraph), expected);
  // Three runs, a, b and d, have been written with the shared properties by now, yet times is 2,
  // so it does not count writes one by one.
  EXPECT_EQ(static_cast<TextRun&>(*paragraph.children[0]).properties.written()->times, 2);
  EXPECT_EQ(XmlOf(paragraph), expected);  // and again from what was kept
  // One entry remains: later runs found the first look instead of adding another, and the changed
  // copy of "c" was not put into the pool.
  EXPECT_EQ(pool.size(), 1u);
}

TEST(TextRun, TabOnlyRun) {
  TextRun run;
  // Unlike properties, the tab is content, so the run is written without children.
  run.hasTab = true;
  EXPECT_EQ(XmlOf(run), "<w:r><w:tab/></w:r>");
  run.properties.Set().size.value = 18;
  EXPECT_EQ(XmlOf(run), R"(<w:r><w:rPr><w:sz w:val="18"/></w:rPr><w:tab/></w:r>)");
}

TEST(TextRun, TextFreeUntilAChildIsAdded) {
  TextRun run;
  EXPECT_TRUE(run.textFree);
  // AddObject puts its element into the same list as AddChild but leaves textFree alone.
  run.AddObject(std::make_unique<SoftHyphen>());
  EXPECT_TRUE(run.textFree);
  run.AddChild(Text("x"));
  EXPECT_FALSE(run.textFree);
  // Once AddChild has cleared the flag, adding an object does not bring it back. The count of 3
  // below confirms that both calls fill one list.
  run.AddObject(std::make_unique<SoftHyphen>());
  EXPECT_FALSE(run.textFree);
  EXPECT_EQ(run.children.size(), 3u);
}

TEST(TextRun, EachHyperlinkRunGetsItsOwnWrapper) {
  TextRun first;
  first.hyperLink.Set().relationshipId = "dhId1";
  first.AddChild(Text("a"));
  first.AddChild(Text("b"));
  TextRun second;
  // The same id as the first run, on purpose: neighbouring runs with one target must not be merged
  // into a single wrapper.
  second.hyperLink.Set().relationshipId = "dhId1";
  second.AddChild(Text("c"));

  xml_of_detail::ScratchRoot scratch;
  // Write returns the inner w:r, so a caller that goes on to add to the returned node adds to the
  // run and not to the link around it.
  xmlNodePtr run = first.Write(nullptr, scratch.root());
  // Stops the test here, because the next line reads through the pointer.
  ASSERT_NE(run, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(run->name), "w:r");  // the run, not the wrapper
  second.Write(nullptr, scratch.root());
  EXPECT_EQ(scratch.AllWritten(),
            R"(<w:hyperlink r:id="dhId1"><w:r><w:t xml:space="preserve">a</w:t>)"
            R"(<w:t xml:space="preserve">b</w:t></w:r></w:hyperlink>)"
            R"(<w:hyperlink r:id="dhId1"><w:r><w:t xml:space="preserve">c</w:t></w:r>)"
            "</w:hyperlink>");
}

TEST(TextRun, HyperlinkAloneWritesAnEmptyRun) {
  TextRun run;
  run.hyperLink.Set().relationshipId = "dhId2";
  // A link counts as content without children, whereas properties alone do not.
  EXPECT_TRUE(run.HasContent());
  EXPECT_EQ(XmlOfChildren(run), R"(<w:hyperlink r:id="dhId2"><w:r/></w:hyperlink>)");
}

// The registry of the part being built decides whether a run keeps its
// link; leaving a scope, also by an exception, restores the one before.
TEST(HyperlinkScope, RunKeepsItsLinkOnlyWhereTheLinkResolves) {
  TextRun run;
  run.hyperLink.Set().relationshipId = "dhId1";
  const std::string linked = R"(<w:hyperlink r:id="dhId1"><w:r/></w:hyperlink>)";
  const std::string unlinked = "<w:r/>";
  // A link resolves when its id is among the registry's keys. The body knows dhId1, which the run
  // uses, and the header knows just hhId1.
  const HyperlinkScope::Registry body = {{"dhId1", "http://a.example/"}};
  const HyperlinkScope::Registry header = {{"hhId1", "http://b.example/"}};
  // Throws while the scope is alive, so nothing but the scope's destructor can restore the earlier
  // registry. The scope needs a name, because an unnamed temporary would end before the throw. The
  // exception is swallowed here so that the test can go on.
  auto failWhileBuilding = [](const HyperlinkScope::Registry& registry) {
    try {
      const HyperlinkScope scope(registry);
      throw std::runtime_error("a part fails while it is built");
    } catch (const std::runtime_error&) {
    }
  };

  EXPECT_EQ(XmlOfChildren(run), linked);  // outside every scope
  {
    const HyperlinkScope bodyScope(body);
    EXPECT_EQ(XmlOfChildren(run), linked);
    {
      // The inner registry replaces the outer one and is not added to it: dhId1 is still in body,
      // but the run loses its link.
      const HyperlinkScope headerScope(header);
      EXPECT_EQ(XmlOfChildren(run), unlinked);
    }
    EXPECT_EQ(XmlOfChildren(run), linked);
    // Fails inside the body scope, so the state to return to is body and not the absence of a
    // scope.
    failWhileBuilding(header);
    EXPECT_EQ(XmlOfChildren(run), linked);
  }
  // The same failure with no scope around it must lead back to no registry, where links are kept.
  failWhileBuilding(header);
  EXPECT_EQ(XmlOfChildren(run), linked);
}

TEST(TextRun, FieldReplacesTheRun) {
  TextRun run;
  // The field takes precedence over the text, the link and the form object set below. It becomes
  // three sibling runs, begin, instruction and end, and code 3 gives the instruction PAGE.
  run.fieldCode = std::make_unique<FieldCode>();
  run.fieldCode->code = 3;
  run.AddChild(Text("ignored"));
  run.hyperLink.Set().relationshipId = "dhId1";
  run.formObject = std::make_unique<FormObjectEnd>();
  EXPECT_EQ(XmlOfChildren(run), R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                                R"(<w:r><w:instrText xml:space="preserve">PAGE</w:instrText></w:r>)"
                                R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)");
}

TEST(TextRun, FormObjectReplacesTheRun) {
  TextRun run;
  // Without a field, the form object is next in line: the run's own properties, text and link are
  // left out, and what the form object writes stands in their place.
  run.formObject = std::make_unique<FormObjectEnd>();
  run.properties.Set().bold.value = 1;
  run.AddChild(Text("ignored"));
  run.hyperLink.Set().relationshipId = "dhId1";
  EXPECT_EQ(XmlOfChildren(run), R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)");
}

TEST(TextRun, DestroysChildrenFirstToLastThenFormObject) {
  std::vector<int> log;
  {
    TextRun run;
    // Set first but expected last in the log, so destruction must follow the structure of the run
    // and not the order of the calls. Ids 1, 2 and 3 also show that children and objects go in the
    // order of their shared list.
    run.formObject = std::make_unique<Probe>(&log, 9);
    run.AddChild(std::make_unique<Probe>(&log, 1));
    run.AddObject(std::make_unique<Probe>(&log, 2));
    run.AddChild(std::make_unique<Probe>(&log, 3));
  }
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 9}));
}

TEST(TextRun, WritingTwiceGivesTheSameXml) {
  TextRun run;
  run.properties.Set().color.value = 0xFF;
  run.AddChild(Text("same"));
  // Writing must not use up or alter anything in the run, since the same run can be written more
  // than once.
  EXPECT_EQ(XmlOf(run), XmlOf(run));
}

}  // namespace
