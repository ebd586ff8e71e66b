// SPDX-License-Identifier: MIT
// Validation of every XML part against the schema set: each error once,
// with its part, node and message; the forms the writer keeps on purpose
// allowed, those only unusual input makes only when asked for, and what an
// allowed form would hide still checked.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/package_fixture.h"

namespace {

using namespace package_fixture;
using ::testing::ElementsAre;

// Plants one form at a time in an otherwise good package, opens it and compares the validator's
// messages with literal fragments. SchemaErrors gives the messages of one part as a list, while
// ExpectSchemaValid covers the whole package and turns them into test failures, so many cases are
// put through both. A list of Deviation values passed to either call widens what is accepted;
// without it just the built-in allowances hold. Small builders supply the XML around the form
// under test, so that it brings no second fault along.
#define SKIP_WITHOUT_SCHEMAS() \
  if (!Package::SchemaAvailable()) GTEST_SKIP() << "the schema folder is absent"

TEST(PackageSchema, AcceptsAGoodPackage) {
  // GTEST_SKIP returns from the function it stands in, so the macro has to be used in the test
  // body itself and ahead of the checks; inside a helper it would leave the helper alone and the
  // test would go on.
  SKIP_WITHOUT_SCHEMAS();
  Package package = Open(GoodPackage());
  package.ExpectSchemaValid();
  // The call above judges the package as a whole. Asking again part by part shows that
  // SchemaErrors agrees and names the entry when it does not.
  for (const std::string& entry : package.Entries()) {
    // The image is no XML part, so there is nothing to hold against a schema.
    if (entry != "word/media/image1.png") {
      EXPECT_THAT(package.SchemaErrors(entry), ElementsAre()) << entry;
    }
  }
}

TEST(PackageSchema, ReportsErrorsOfEveryXmlPartWithPartNodeAndMessage) {
  SKIP_WITHOUT_SCHEMAS();
  // Paths carry an index where siblings share a name. ContentTypesXml already writes an Override
  // for the main document, so the one added in the third case is ct:Override[2].
  struct {
    const char* entry;
    std::string xml;
    // A fragment that has to occur in the message, not the whole of it, which is why some cases
    // start in the middle, at the node or the element.
    const char* failure;
  } cases[] = {
      {"word/document.xml", Document("<w:p><w:r><w:bogus/></w:r></w:p>"),
       "schema error in word/document.xml line 1 at /w:document/w:body/w:p/w:r/w:bogus: "
       "Element 'w:bogus': This element is not expected."},
      {"word/header1.xml", Header(R"(<w:p><w:pPr><w:jc w:val="middle"/></w:pPr></w:p>)"),
       "at /w:hdr/w:p/w:pPr/w:jc: Element 'w:jc', attribute 'w:val': [facet 'enumeration'] "
       "The value 'middle'"},
      {"[Content_Types].xml", ContentTypesXml(R"(<Override PartName="/word/header1.xml"/>)"),
       "schema error in [Content_Types].xml line 1 at /ct:Types/ct:Override[2]: "
       "Element 'ct:Override': The attribute 'ContentType' is required but missing."},
      {"word/_rels/header1.xml.rels",
       Rels({{"hhId1", "t", "a.xml", false}, {"hhId1", "t", "b.xml", false}}),
       "Element 'rel:Relationship', attribute 'Id': 'hhId1' is not a valid value of the atomic "
       "type 'xs:ID'."},
      {"docProps/core.xml",
       std::string(kDeclaration) + "<cp:coreProperties" + kNamespaces +
           "><dc:subject>a</dc:subject><cp:bogus/></cp:coreProperties>",
       "Element 'cp:bogus': This element is not expected."},
  };
  for (const auto& c : cases) {
    // One part of the good package is exchanged for each case, so the single error expected below
    // can come from nowhere else.
    Package package = Open(With(GoodPackage(), c.entry, c.xml));
    // The failure macro below is a statement that takes no streamed text, so the trace is what
    // names the case when it fails.
    SCOPED_TRACE(c.entry);
    // The macro asks for exactly one nonfatal failure containing the text. An error reported
    // twice, or a second fault in another part, fails the case just as silence does.
    EXPECT_NONFATAL_FAILURE(package.ExpectSchemaValid(), c.failure);
    EXPECT_EQ(package.SchemaErrors(c.entry).size(), 1u) << c.entry;
  }
}

TEST(PackageSchema, ReportsEveryErrorOnce) {
  SKIP_WITHOUT_SCHEMAS();
  // Both paragraphs have the same fault on the same element and attribute. Just the index in the
  // path and the value tell them apart, so a filter that drops repeats by element name would lose
  // one.
  Package package = Open(With(GoodPackage(), "word/document.xml",
                              Document(R"(<w:p><w:pPr><w:jc w:val="x"/></w:pPr></w:p>)"
                                       R"(<w:p><w:pPr><w:jc w:val="y"/></w:pPr></w:p>)")));
  // ElementsAre fixes the order too: errors come as the document has them, p[1] before p[2].
  EXPECT_THAT(package.SchemaErrors("word/document.xml"),
              ElementsAre(::testing::HasSubstr("/w:p[1]/w:pPr/w:jc: Element 'w:jc', attribute "
                                               "'w:val': [facet 'enumeration'] The value 'x'"),
                          ::testing::HasSubstr("/w:p[2]/w:pPr/w:jc: Element 'w:jc', attribute "
                                               "'w:val': [facet 'enumeration'] The value 'y'")));
  // FailuresOf collects the failures that the call raises instead of letting them fail this test.
  // Two errors have to give two failures, not one that lumps them together.
  EXPECT_EQ(FailuresOf([&] { package.ExpectSchemaValid(); }).size(), 2u);
}

// The fixed forms that the writer keeps although the schema says otherwise.
TEST(PackageSchema, AcceptsTheAlwaysAllowedDeviations) {
  SKIP_WITHOUT_SCHEMAS();
  // The first case adds nothing but an empty paragraph: the margins it is about can only come from
  // what Document puts around the blocks.
  struct {
    const char* what;
    const char* entry;
    std::string xml;
  } cases[] = {
      {"page margins without gutter", "word/document.xml", Document("<w:p/>")},
      {"font children charset, pitch, family, panose1", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="EE"/><w:pitch w:val="fixed"/>)"
             R"(<w:family w:val="modern"/><w:panose1 w:val="02070309020205020404"/></w:font>)")},
      {"font children pitch, family", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:pitch w:val="fixed"/><w:family w:val="modern"/></w:font>)")},
      {"font children family, panose1", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:family w:val="roman"/>)"
             R"(<w:panose1 w:val="02020603050405020304"/></w:font>)")},
      {"font without name", "word/fontTable.xml",
       Fonts(R"(<w:font><w:family w:val="swiss"/></w:font>)")},
      {"font without name, children in the writer's order", "word/fontTable.xml",
       Fonts(R"(<w:font><w:charset w:val="00"/><w:pitch w:val="default"/><w:family w:val="auto"/>)"
             R"(</w:font>)")},
      {"tab stop aligned both", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:tabs><w:tab w:val="both" w:leader="dot" w:pos="720"/>)"
                R"(</w:tabs></w:pPr></w:p>)")},
      {"table aligned both", "word/document.xml",
       Document(
           R"(<w:tbl><w:tblPr><w:jc w:val="both"/></w:tblPr><w:tblGrid>)"
           R"(<w:gridCol w:w="3000"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)")},
      {"VML wrap top and bottom with side none", "word/header1.xml",
       Header(R"(<w:p><w:r><w:pict><v:shape style="width:10pt;height:10pt">)"
              R"(<w10:wrap type="topAndBottom" side="none"/></v:shape></w:pict></w:r></w:p>)")},
  };
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), c.entry, c.xml));
    // No deviation is passed, so these forms have to be accepted by default. The call after this
    // one asks the same of the whole package.
    EXPECT_THAT(package.SchemaErrors(c.entry), ElementsAre()) << c.what;
    package.ExpectSchemaValid();
  }
}

// Forms next to the allowed ones are faults, and so is whatever an allowed
// form would have kept the validator from seeing.
TEST(PackageSchema, ReportsNearMissesOfTheAllowedDeviations) {
  SKIP_WITHOUT_SCHEMAS();
  // The pairs show how narrow the allowances are. The value both passes on a tab stop and in a
  // table's properties but not in a row's, and side none passes with topAndBottom but not with
  // square. The children charset, pitch, family pass as a group, yet a signature behind them ends
  // the allowance, and the error then falls on family, the first child out of the schema's order.
  struct {
    const char* what;
    const char* entry;
    std::string xml;
    const char* error;
  } cases[] = {
      {"tab stop with an unknown alignment", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:tabs><w:tab w:val="bogus" w:pos="720"/></w:tabs></w:pPr></w:p>)"),
       "/w:tab: Element 'w:tab', attribute 'w:val': [facet 'enumeration'] The value 'bogus'"},
      {"tab stop aligned both with a bad leader", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:tabs><w:tab w:val="both" w:leader="x" w:pos="720"/>)"
                R"(</w:tabs></w:pPr></w:p>)"),
       "attribute 'w:leader': [facet 'enumeration'] The value 'x'"},
      {"table aligned distribute", "word/document.xml",
       Document(R"(<w:tbl><w:tblPr><w:jc w:val="distribute"/></w:tblPr><w:tblGrid/>)"
                R"(<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)"),
       "The value 'distribute'"},
      {"row aligned both", "word/document.xml",
       Document(R"(<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:trPr><w:jc w:val="both"/></w:trPr>)"
                R"(<w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)"),
       "/w:trPr/w:jc: Element 'w:jc', attribute 'w:val': [facet 'enumeration'] The value 'both'"},
      {"VML wrap square with side none", "word/header1.xml",
       Header(R"(<w:p><w:r><w:pict><v:shape><w10:wrap type="square" side="none"/></v:shape>)"
              R"(</w:pict></w:r></w:p>)"),
       "Element 'w10:wrap', attribute 'side': [facet 'enumeration'] The value 'none'"},
      {"page margins without top", "word/document.xml",
       std::string(kDeclaration) + "<w:document" + kNamespaces +
           R"(><w:body><w:sectPr><w:pgMar w:bottom="1" w:right="1" w:left="1" w:header="1" )"
           R"(w:footer="1"/></w:sectPr></w:body></w:document>)",
       "Element 'w:pgMar': The attribute 'w:top' is required but missing."},
      {"font children family, charset", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:family w:val="swiss"/><w:charset w:val="00"/></w:font>)"),
       "/w:font/w:charset: Element 'w:charset': This element is not expected."},
      {"font children with a repeated pitch", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:pitch w:val="fixed"/><w:pitch w:val="fixed"/></w:font>)"),
       "/w:font/w:pitch[2]: Element 'w:pitch': This element is not expected."},
      {"font children in the writer's order, then a signature", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:pitch w:val="fixed"/>)"
             R"(<w:family w:val="swiss"/>)"
             R"(<w:sig w:usb0="0" w:usb1="0" w:usb2="0" w:usb3="0" w:csb0="0" w:csb1="0"/>)"
             R"(</w:font>)"),
       "/w:font/w:family: Element 'w:family': This element is not expected."},
      {"font in the writer's order with a bad panose", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:family w:val="swiss"/>)"
             R"(<w:panose1 w:val="XYZ"/></w:font>)"),
       "/w:font/w:panose1: Element 'w:panose1', attribute 'w:val': 'XYZ' is not a valid value"},
      {"font in the writer's order with a bad pitch", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:pitch w:val="wide"/>)"
             R"(<w:family w:val="swiss"/></w:font>)"),
       "/w:font/w:pitch: Element 'w:pitch', attribute 'w:val': [facet 'enumeration'] The value "
       "'wide'"},
      {"font without name or anything else", "word/fontTable.xml", Fonts("<w:font/>"),
       "Element 'w:font': The attribute 'w:name' is required but missing."},
      {"space before -1, not asked for", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:spacing w:before="-1"/></w:pPr></w:p>)"),
       "Element 'w:spacing', attribute 'w:before': '-1' is not a valid value"},
  };
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), c.entry, c.xml));
    // One matcher means exactly one error. For the tab stop aligned both with leader x, the
    // complaint about both has to be gone and the one about x has to stay.
    EXPECT_THAT(package.SchemaErrors(c.entry), ElementsAre(::testing::HasSubstr(c.error)))
        << c.what;
    // Set after the check above because that one streams the case's name itself; the macro below
    // cannot.
    SCOPED_TRACE(c.what);
    EXPECT_NONFATAL_FAILURE(package.ExpectSchemaValid(), c.error);
  }
}

// Leaves the paragraph, run, drawing and anchor open; Anchor adds the rest and closes them. The
// wrap element has to come straight after the extent, so nothing may be added behind it here.
const char kAnchorStart[] =
    R"(<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" )"
    R"(relativeHeight="0" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
    R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset>)"
    R"(</wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset>)"
    R"(</wp:positionV><wp:extent cx="635" cy="635"/>)";
// A complete outline, the triangle (0,0), (0,9), (9,0), for a case whose fault lies elsewhere:
// with it the wrap itself raises no error.
const char kPolygon[] =
    R"(<wp:wrapPolygon><wp:start x="0" y="0"/><wp:lineTo x="0" y="9"/><wp:lineTo x="9" y="0"/>)"
    R"(</wp:wrapPolygon>)";

// Builds a paragraph with one anchored picture. An empty wrapContent gives a wrapThrough without
// polygon. The attribute text is pasted directly before name=, so it has to be empty or end in a
// space, as in the id attribute passed below; without that space the two attributes would run
// together and the part would not parse.
std::string Anchor(const std::string& wrapContent, const std::string& pictureIdAttribute) {
  return std::string(kAnchorStart) + R"(<wp:wrapThrough wrapText="bothSides">)" + wrapContent +
         R"(</wp:wrapThrough><wp:docPr id="1" name="Picture 1"/><a:graphic>)"
         R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
         R"(<pic:pic><pic:nvPicPr><pic:cNvPr )" +
         pictureIdAttribute +
         R"(name="Picture"/><pic:cNvPicPr preferRelativeResize="false"/></pic:nvPicPr>)"
         R"(<pic:blipFill><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>)"
         R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="635" cy="635"/></a:xfrm>)"
         R"(<a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic>)"
         R"(</wp:anchor></w:drawing></w:r></w:p>)";
}

// Puts the content inside w:checkBox; an empty string leaves the element with no children. The
// field is begun here and not ended, which schema validation does not look at, so it adds no error
// to those expected.
std::string CheckBox(const std::string& content) {
  return R"(<w:p><w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="c"/>)"
         R"(<w:checkBox>)" +
         content +
         R"(</w:checkBox></w:ffData></w:fldChar><w:instrText xml:space="preserve">FORMCHECKBOX)"
         R"(</w:instrText></w:r></w:p>)";
}

// What only unusual host input produces is a fault unless the test names it,
// and naming one form allows no other.
TEST(PackageSchema, AllowsUnusualFormsOnlyWhenAsked) {
  SKIP_WITHOUT_SCHEMAS();
  struct {
    // The one form that may silence this case. A missing size shows up as two different messages,
    // missing children when the box is empty and an unexpected w:checked when a state is there,
    // and the same value has to cover both.
    Deviation deviation;
    std::string blocks;
    const char* error;
  } cases[] = {
      {Deviation::kCheckBoxWithoutSize, CheckBox(""),
       "/w:checkBox: Element 'w:checkBox': Missing child element(s). Expected is one of ( "
       "w:size, w:sizeAuto )."},
      {Deviation::kCheckBoxWithoutSize, CheckBox(R"(<w:checked w:val="true"/>)"),
       "/w:checkBox/w:checked: Element 'w:checked': This element is not expected."},
      {Deviation::kWrapThroughWithoutPolygon, Anchor("", R"(id="1" )"),
       "/wp:wrapThrough: Element 'wp:wrapThrough': Missing child element(s). Expected is ( "
       "wp:wrapPolygon )."},
      {Deviation::kNegativeSpaceBefore,
       R"(<w:p><w:pPr><w:spacing w:before="-1" w:after="0"/></w:pPr></w:p>)",
       "/w:spacing: Element 'w:spacing', attribute 'w:before': '-1' is not a valid value of the "
       "union type"},
  };
  // Taken from the checker instead of being listed here, so a form added to that set joins the
  // others tried below without a change to this test.
  const std::set<Deviation> kUnusual = package_check::UnusualInputDeviations();
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), "word/document.xml", Document(c.blocks)));
    const std::string part = "word/document.xml";
    std::vector<Deviation> others;
    for (Deviation d : kUnusual) {
      // Leaves out just the case's own form, which makes the list the widest allowance that still
      // must not help.
      if (d != c.deviation) others.push_back(d);
    }
    EXPECT_THAT(package.SchemaErrors(part), ElementsAre(::testing::HasSubstr(c.error))) << c.error;
    // The error has to survive with the other forms allowed. It would vanish here if one allowance
    // reached further than its own form.
    EXPECT_THAT(package.SchemaErrors(part, others), ElementsAre(::testing::HasSubstr(c.error)))
        << c.error;
    // With its own form alone the part has no error left, so the allowance needs no other beside
    // it.
    EXPECT_THAT(package.SchemaErrors(part, {c.deviation}), ElementsAre()) << c.error;
    EXPECT_NONFATAL_FAILURE(package.ExpectSchemaValid(), c.error);
    package.ExpectSchemaValid({c.deviation});
  }
}

// Forms that the writer once kept and writes no more are faults, whatever a
// test allows.
TEST(PackageSchema, ReportsFormsTheWriterNoLongerKeeps) {
  SKIP_WITHOUT_SCHEMAS();
  // The last case lies one step past an allowed form: -1 passes when kNegativeSpaceBefore is
  // given, -2 fails even so. The picture gets kPolygon so that the missing id is its only fault.
  struct {
    const char* what;
    std::string blocks;
    const char* error;
  } cases[] = {
      {"a table without grid or rows",
       R"(<w:tbl><w:tblPr><w:jc w:val="left"/></w:tblPr></w:tbl><w:p/>)",
       "/w:tbl: Element 'w:tbl': Missing child element(s). Expected is ( w:tblGrid )."},
      {"a table with rows and no grid",
       R"(<w:tbl><w:tblPr/><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)",
       "/w:tbl/w:tr: Element 'w:tr': This element is not expected. Expected is ( w:tblGrid )."},
      {"a picture without id", Anchor(kPolygon, ""),
       "/pic:cNvPr: Element 'pic:cNvPr': The attribute 'id' is required but missing."},
      {"a space before below -1",
       R"(<w:p><w:pPr><w:spacing w:before="-2" w:after="0"/></w:pPr></w:p>)",
       "/w:spacing: Element 'w:spacing', attribute 'w:before': '-2' is not a valid value"},
  };
  const std::set<Deviation> unusual = package_check::UnusualInputDeviations();
  // SchemaErrors takes its allowances as a vector while the checker hands out a set, hence the
  // copy.
  const std::vector<Deviation> everyKeptForm(unusual.begin(), unusual.end());
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), "word/document.xml", Document(c.blocks)));
    EXPECT_THAT(package.SchemaErrors("word/document.xml", everyKeptForm),
                ElementsAre(::testing::HasSubstr(c.error)))
        << c.what;
  }
}

// A validator that meets a child it does not expect gives up on the rest of that element's
// content. Dropping its message because the form is allowed would therefore also drop whatever is
// wrong from there on, so these cases put a bad value in that place and ask for it by name.
TEST(PackageSchema, ChecksWhatAnAllowedFormWouldHide) {
  SKIP_WITHOUT_SCHEMAS();
  // Fonts in the writer's child order, with a fault behind the first
  // child that the schema does not expect.
  Package fonts =
      Open(With(GoodPackage(), "word/fontTable.xml",
                Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:pitch w:val="variable"/>)"
                      R"(<w:family w:val="bogus"/></w:font>)")));
  // Charset and pitch pass, then family comes too late for the schema. That order is allowed and
  // must leave no message, but the value bogus must still be found, which makes one error in all.
  EXPECT_THAT(fonts.SchemaErrors("word/fontTable.xml"),
              ElementsAre(::testing::HasSubstr(
                  "/w:fonts/w:font/w:family: Element 'w:family', attribute 'w:val': [facet "
                  "'enumeration'] The value 'bogus'")));
  struct {
    const char* what;
    std::string blocks;
    std::vector<Deviation> allowed;
    // One fragment for each expected error, in the order in which they are reported.
    std::vector<const char*> errors;
  } cases[] = {
      {"a bad state of a check box without size",
       CheckBox(R"(<w:checked w:val="maybe"/>)"),
       {Deviation::kCheckBoxWithoutSize},
       {"/w:checkBox/w:checked: Element 'w:checked', attribute 'w:val': 'maybe' is not a valid"}},
  };
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), "word/document.xml", Document(c.blocks)));
    // Without a size, w:checked is itself unexpected, and the allowance removes that message. What
    // remains is the bad value maybe.
    std::vector<std::string> errors = package.SchemaErrors("word/document.xml", c.allowed);
    // Has to be an ASSERT: the loop below indexes both lists by the length of one, so unequal
    // lengths would read past the end of the shorter.
    ASSERT_EQ(errors.size(), c.errors.size()) << c.what << ": " << ::testing::PrintToString(errors);
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_THAT(errors[i], ::testing::HasSubstr(c.errors[i])) << c.what;
    }
  }
}

}  // namespace
