// SPDX-License-Identifier: MIT
// The reader rules: a package that keeps them all, each fault reported with
// its part and node, and the URI grammar of external targets.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check/package_fixture.h"

namespace {

using namespace package_fixture;
using ::testing::ElementsAre;

// Wraps list definitions in a numbering part. An empty argument gives a part without any list,
// which one of the fault cases needs.
std::string Numbering(const std::string& definitions) {
  return std::string(kDeclaration) + "<w:numbering" + kNamespaces + ">" + definitions +
         "</w:numbering>";
}

// Like Header in the fixture, but with the root of a footer. The blocks may be empty, to make a
// story without a paragraph.
std::string Footer(const std::string& blocks) {
  return std::string(kDeclaration) + "<w:ftr" + kNamespaces + ">" + blocks + "</w:ftr>";
}

// A table of one row: the grid's columns and the row's cells as given.
std::string Table(const std::string& grid, const std::string& cells,
                  const std::string& rowProperties = "") {
  // Each piece can be left empty to make a fault: no grid gives a table without w:tblGrid, and no
  // cells a row without a cell. The row properties stand before the cells, where the schema
  // expects them.
  return "<w:tbl><w:tblPr/>" + grid + "<w:tr>" + rowProperties + cells + "</w:tr></w:tbl>";
}

// A row fits this grid while its skipped columns and cell spans add up to at most 2. One column
// before and one plain cell fit; two plain cells and one column after make 3 and do not.
const char kGrid2[] = R"(<w:tblGrid><w:gridCol w:w="100"/><w:gridCol w:w="100"/></w:tblGrid>)";
// The smallest cell that keeps the rules: it covers one column, having no span, and ends with a
// paragraph.
const char kCell[] = "<w:tc><w:tcPr/><w:p/></w:tc>";

// The shape type carries the same id in every box, while the shape takes the one given. The rules
// accept the repeated type id, but two shapes with one id are a fault, so several boxes in a
// package need ids of their own.
std::string TextBox(const std::string& content, const char* id = "_x0000_s1") {
  return std::string(R"(<w:p><w:r><w:pict><v:shapetype id="_x0000_t202"/><v:shape id=")") + id +
         R"("><v:textbox><w:txbxContent>)" + content +
         "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
}

// Takes the field characters as words and gives each a run of its own. The position of a word is
// thus the index of its run in a problem's path: in "begin end separate end" the separator is
// reported at w:r[3] and the last end at w:r[4].
std::string Field(const std::string& characters) {
  std::string runs;
  std::stringstream types(characters);
  std::string type;
  while (types >> type) runs += R"(<w:r><w:fldChar w:fldCharType=")" + type + R"("/></w:r>)";
  return "<w:p>" + runs + "</w:p>";
}

// The level may be left out and then counts as 0, as the case of list 3 shows: its paragraph names
// no level, and the problem speaks of w:ilvl 0.
std::string NumberedParagraph(const std::string& numberingProperties) {
  return "<w:p><w:pPr><w:numPr>" + numberingProperties + "</w:numPr></w:pPr></w:p>";
}

// The attributes are passed as text so that the id can be missing altogether; an empty string
// leaves a wp:docPr that has only its name.
std::string Picture(const std::string& docPrAttributes) {
  return R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="635" cy="635"/><wp:docPr )" +
         docPrAttributes + R"( name="Picture"/></wp:inline></w:drawing></w:r></w:p>)";
}

// List 1 defines levels 0 and 1 (level 2 by an override in list 2); list 3
// has no definition with levels.
const char kNumberingDefinitions[] =
    R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"/><w:lvl w:ilvl="1"/></w:abstractNum>)"
    R"(<w:abstractNum w:abstractNumId="1"/>)"
    R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"
    R"(<w:num w:numId="2"><w:abstractNumId w:val="0"/>)"
    R"(<w:lvlOverride w:ilvl="2"><w:lvl w:ilvl="2"/></w:lvlOverride></w:num>)"
    R"(<w:num w:numId="3"><w:abstractNumId w:val="1"/></w:num>)";

// A document that keeps every rule in forms close to each fault: nested
// tables followed by a paragraph, spans that fill the grid, a list at
// several levels, balanced and nested fields, text boxes that share their
// shape type, pictures with ids of their own in two parts, external
// targets of several kinds.
Entries RuleKeepingPackage() {
  // The header's relationship types below are built from this base; the pointers into those
  // temporaries are used up within the same expression.
  std::string rel = kRelationshipBase;
  Entries entries = GoodPackage();
  // A single cell that spans both columns of the grid, so its row is exactly full.
  const std::string gridSpan = R"(<w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr><w:p/></w:tc>)";
  // The outer cell holds a table and then a paragraph, which is what keeps it from ending with a
  // table. The second table skips one column before its only cell, 1 + 1 = 2. List 0 is not
  // defined anywhere, but that number means no list, so level 5 passes. The open fields count 1,
  // 1, 2, 1, 0, 1, 0 along the run of characters and so never fall below zero.
  entries = With(
      entries, "word/document.xml",
      Document(
          Table(kGrid2, "<w:tc><w:tcPr/>" + Table(kGrid2, gridSpan) + "<w:p/></w:tc>" + kCell) +
          Table(kGrid2, kCell, R"(<w:trPr><w:gridBefore w:val="1"/></w:trPr>)") +
          NumberedParagraph(R"(<w:ilvl w:val="1"/><w:numId w:val="1"/>)") +
          NumberedParagraph(R"(<w:numId w:val="1"/>)") +
          NumberedParagraph(R"(<w:ilvl w:val="2"/><w:numId w:val="2"/>)") +
          NumberedParagraph(R"(<w:ilvl w:val="5"/><w:numId w:val="0"/>)") +
          Field("begin separate begin end end begin end") +
          R"(<w:p><w:fldSimple w:instr="PAGE"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>)" +
          TextBox("<w:p/>" + Field("begin end"), "_x0000_s1") +
          TextBox("<w:tbl><w:tblPr/>" + std::string(kGrid2) + "<w:tr>" + kCell + kCell +
                      "</w:tr></w:tbl><w:p/>",
                  "_x0000_s2") +
          Picture(R"(id="1")") + Picture(R"(id="2")")));
  // Ids must differ across parts as well, so the header continues after the body's pictures 1 and
  // 2 and shapes s1 and s2. A fault case depends on picture id 3 being taken here.
  entries = With(entries, "word/header1.xml",
                 Header(Picture(R"(id="3")") + TextBox("<w:p/>", "_x0000_s3")));
  // The fixture has neither a footer nor a numbering part, so this entry and the next are appended
  // at the end of the archive.
  entries = With(entries, "word/footer1.xml", Footer("<w:p/>"));
  entries = With(entries, "word/numbering.xml", Numbering(kNumberingDefinitions));
  // Each target is a valid reference in its own way: a mail address, a file path with an escaped
  // space, an IPv6 host with a port, a bare fragment and a relative path. The new header has no
  // hyperlink, so the old id hhId1 can go.
  entries = With(entries, "word/_rels/header1.xml.rels",
                 Rels({{"h1", (rel + "hyperlink").c_str(), "mailto:someone@example.com", true},
                       {"h2", (rel + "hyperlink").c_str(), "file:///C:/My%20Files/a.doc", true},
                       {"h3", (rel + "hyperlink").c_str(), "http://[2001:db8::1]:8080/a?q#f", true},
                       {"h4", (rel + "hyperlink").c_str(), "#bookmark", true},
                       {"h5", (rel + "hyperlink").c_str(), "../relative/path.htm", true}}));
  // Registered image types beside the PNG of the fixture. They are the close counterpart of
  // image/jpg, which a fault case expects to be reported.
  entries = With(entries, "[Content_Types].xml",
                 ContentTypesXml(R"(<Default Extension="jpeg" ContentType="image/jpeg"/>)"
                                 R"(<Default Extension="bmp" ContentType="image/bmp"/>)"));
  return entries;
}

TEST(PackageReaderRules, AcceptsAPackageThatKeepsEveryRule) {
  Package package = Open(RuleKeepingPackage());
  // Asks for the problems as a list first, so that a failure prints them. The call after it checks
  // that the form that reports test failures is silent too.
  EXPECT_THAT(package.ReaderRuleProblems(package_check::AllReaderRules()), ::testing::IsEmpty());
  package.ExpectReaderRules(package_check::AllReaderRules());
}

// Each case starts from the package that keeps every rule and changes one part of it, or two for
// the missing list. A case is therefore known to be clean apart from its own fault, and the
// problem texts can be compared whole.
TEST(PackageReaderRules, ReportsEachFaultWithItsPartAndNode) {
  std::string rel = kRelationshipBase;
  const Entries good = RuleKeepingPackage();
  // Replaces the body alone. Header, footer and list definitions stay, which is why a picture with
  // id 3 in the new body collides with the header. With works on a copy, so the shared package is
  // the same for every case.
  auto document = [&good](const std::string& blocks) {
    return With(good, "word/document.xml", Document(blocks));
  };
  // Replaces all the relationships of the document by this one, so the node paths in the expected
  // problems carry no index.
  auto hyperlinkTo = [&good, &rel](const char* target) {
    return With(good, "word/_rels/document.xml.rels",
                Rels({{"dhId1", (rel + "hyperlink").c_str(), target, true}}));
  };
  // Some expected counts follow from the rules' arithmetic. A span below one still covers one
  // column, so two cells with span -2147483647 and a plain one make 3. Two begins and one end
  // leave 1 field open. A text box's paragraph counts its fields apart from the paragraph around
  // it, so an end inside and a begin outside give two problems.
  struct {
    const char* what;
    // The one rule that may report the case; all the others must stay silent on it.
    ReaderRule rule;
    Entries entries;
    // Compared as complete texts, so a change of wording, path or order in the checker has to be
    // followed here.
    std::vector<std::string> problems;  // exactly these, in this order
  } cases[] = {
      {"a cell that ends with a table",
       ReaderRule::kCellEndsWithParagraph,
       document(Table(kGrid2, "<w:tc><w:tcPr/><w:p/>" + Table(kGrid2, kCell + std::string(kCell)) +
                                  "</w:tc>")),
       {"word/document.xml: /w:document/w:body/w:tbl/w:tr/w:tc: the cell's last block is tbl, "
        "not a paragraph"}},
      {"a table without rows",
       ReaderRule::kTableHasRowCellAndGrid,
       document("<w:tbl><w:tblPr/>" + std::string(kGrid2) + "</w:tbl><w:p/>"),
       {"word/document.xml: /w:document/w:body/w:tbl: the table has no row"}},
      {"a row without cells",
       ReaderRule::kTableHasRowCellAndGrid,
       document(Table(kGrid2, "")),
       {"word/document.xml: /w:document/w:body/w:tbl/w:tr: the row has no cell"}},
      {"a table without grid",
       ReaderRule::kTableHasRowCellAndGrid,
       document(Table("", kCell)),
       {"word/document.xml: /w:document/w:body/w:tbl: the table has no w:tblGrid"}},
      {"a cell span wider than the grid",
       ReaderRule::kGridCoversEveryRow,
       document(Table(kGrid2, R"(<w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr><w:p/></w:tc>)" +
                                  std::string(kCell))),
       {"word/document.xml: /w:document/w:body/w:tbl/w:tr: the row spans 3 grid columns, the "
        "grid has 2"}},
      {"spans below one, each covering a column",
       ReaderRule::kGridCoversEveryRow,
       document(Table(
           kGrid2, std::string(R"(<w:tc><w:tcPr><w:gridSpan w:val="-2147483647"/></w:tcPr>)"
                               R"(<w:p/></w:tc>)") +
                       R"(<w:tc><w:tcPr><w:gridSpan w:val="-2147483647"/></w:tcPr><w:p/></w:tc>)" +
                       kCell)),
       {"word/document.xml: /w:document/w:body/w:tbl/w:tr: the row spans 3 grid columns, the "
        "grid has 2"}},
      {"columns skipped after the cells",
       ReaderRule::kGridCoversEveryRow,
       document(Table(kGrid2, std::string(kCell) + kCell,
                      R"(<w:trPr><w:gridAfter w:val="1"/></w:trPr>)")),
       {"word/document.xml: /w:document/w:body/w:tbl/w:tr: the row spans 3 grid columns, the "
        "grid has 2"}},
      {"an empty header",
       ReaderRule::kStoryHoldsParagraph,
       With(good, "word/header1.xml", Header("")),
       {"word/header1.xml: /w:hdr: the story holds no paragraph"}},
      {"a footer with a table only",
       ReaderRule::kStoryHoldsParagraph,
       With(good, "word/footer1.xml", Footer(Table(kGrid2, kCell))),
       {"word/footer1.xml: /w:ftr: the story holds no paragraph"}},
      {"an empty text box",
       ReaderRule::kStoryHoldsParagraph,
       document(TextBox("")),
       {"word/document.xml: /w:document/w:body/w:p/w:r/w:pict/v:shape/v:textbox/w:txbxContent: "
        "the story holds no paragraph"}},
      {"a cell with properties only",
       ReaderRule::kStoryHoldsParagraph,
       document(Table(kGrid2, "<w:tc><w:tcPr/></w:tc>")),
       {"word/document.xml: /w:document/w:body/w:tbl/w:tr/w:tc: the story holds no paragraph"}},
      {"a level that the definition lacks",
       ReaderRule::kListLevelDefined,
       document(NumberedParagraph(R"(<w:ilvl w:val="2"/><w:numId w:val="1"/>)")),
       {"word/document.xml: /w:document/w:body/w:p/w:pPr/w:numPr: w:ilvl 2 is not defined by "
        "the list definition of w:numId 1"}},
      {"level 0 of a definition without levels",
       ReaderRule::kListLevelDefined,
       document(NumberedParagraph(R"(<w:numId w:val="3"/>)")),
       {"word/document.xml: /w:document/w:body/w:p/w:pPr/w:numPr: w:ilvl 0 is not defined by "
        "the list definition of w:numId 3"}},
      {"a list that is not there",
       ReaderRule::kListLevelDefined,
       With(document(NumberedParagraph(R"(<w:ilvl w:val="0"/><w:numId w:val="1"/>)")),
            "word/numbering.xml", Numbering("")),
       {"word/document.xml: /w:document/w:body/w:p/w:pPr/w:numPr: w:numId 1 has no w:num"}},
      {"a field end without a begin",
       ReaderRule::kFieldsBalance,
       document(Field("end")),
       {"word/document.xml: /w:document/w:body/w:p/w:r/w:fldChar: a field end without a begin in "
        "its paragraph"}},
      {"a separator without a begin",
       ReaderRule::kFieldsBalance,
       document(Field("begin end separate end")),
       {"word/document.xml: /w:document/w:body/w:p/w:r[3]/w:fldChar: a field separate without a "
        "begin in its paragraph",
        "word/document.xml: /w:document/w:body/w:p/w:r[4]/w:fldChar: a field end without a begin "
        "in its paragraph"}},
      {"fields left open",
       ReaderRule::kFieldsBalance,
       document(Field("begin begin separate end")),
       {"word/document.xml: /w:document/w:body/w:p: 1 field begin(s) without an end in the "
        "paragraph"}},
      // The text box's paragraph is a paragraph of its own.
      {"a field that a text box's paragraph ends",
       ReaderRule::kFieldsBalance,
       document("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:pict><v:shape>"
                "<v:textbox><w:txbxContent>" +
                Field("end") + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>"),
       {"word/document.xml: /w:document/w:body/w:p/w:r[2]/w:pict/v:shape/v:textbox/w:txbxContent/"
        "w:p/w:r/w:fldChar: a field end without a begin in its paragraph",
        "word/document.xml: /w:document/w:body/w:p: 1 field begin(s) without an end in the "
        "paragraph"}},
      {"a picture without id",
       ReaderRule::kDrawingIdsUnique,
       document(Picture("")),
       {"word/document.xml: /w:document/w:body/w:p/w:r/w:drawing/wp:inline/wp:docPr: wp:docPr "
        "without an id"}},
      {"a picture id that a header uses too",
       ReaderRule::kDrawingIdsUnique,
       document(Picture(R"(id="3")")),
       {"word/document.xml: /w:document/w:body/w:p/w:r/w:drawing/wp:inline/wp:docPr: wp:docPr id "
        "3 is used in word/header1.xml already"}},
      {"two shapes with one id",
       ReaderRule::kDrawingIdsUnique,
       document(TextBox("<w:p/>", "_x0000_s7") + TextBox("<w:p/>", "_x0000_s7")),
       {"word/document.xml: /w:document/w:body/w:p[2]/w:r/w:pict/v:shape: VML shape id _x0000_s7 "
        "is used in word/document.xml already"}},
      {"an anchored picture in a text box",
       ReaderRule::kNoAnchorInTextBox,
       document(TextBox("<w:p><w:r><w:drawing><wp:anchor/></w:drawing></w:r></w:p>")),
       {"word/document.xml: /w:document/w:body/w:p/w:r/w:pict/v:shape/v:textbox/w:txbxContent/"
        "w:p/w:r/w:drawing/wp:anchor: an anchored drawing inside a text box"}},
      {"an empty hyperlink target",
       ReaderRule::kExternalTargetsAreUris,
       hyperlinkTo(""),
       {"word/_rels/document.xml.rels: /rel:Relationships/rel:Relationship: external relationship "
        "dhId1 has an empty target"}},
      {"a content type that is not registered",
       ReaderRule::kRegisteredContentTypes,
       With(good, "[Content_Types].xml",
            ContentTypesXml(R"(<Default Extension="jpg" ContentType="image/jpg"/>)")),
       {"[Content_Types].xml: /ct:Types/ct:Default[4]: content type \"image/jpg\" is not a "
        "registered one"}},
  };
  // As written in the relationship part, and as read from it.
  const std::pair<const char*, const char*> kNotUris[] = {
      {"http://example.com/a b", "http://example.com/a b"},
      {"http://example.com/\xC3\xA4", "http://example.com/\xC3\xA4"},
      {"C:\\Files\\a.doc", "C:\\Files\\a.doc"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"http://a/[x]", "http://a/[x]"},
      {"http://a/100%", "http://a/100%"},
      {"http://a/%zz", "http://a/%zz"},
      {"http://a/&#9;", "http://a/\t"},
      {"1http://a", "1http://a"},
      {"http://a:80x/", "http://a:80x/"}};
  for (const auto& c : cases) {
    // Opened once per case and used for both questions below, so both answers concern the same
    // archive.
    Package package = Open(c.entries);
    // The braces make a set of this one rule.
    EXPECT_EQ(package.ReaderRuleProblems({c.rule}), c.problems) << c.what;
    // No other rule reports it, and only the rules asked for are checked.
    std::set<ReaderRule> others = package_check::AllReaderRules();
    // What remains is every rule but the one under test, including rules added later, as long as
    // AllReaderRules returns them.
    others.erase(c.rule);
    // This fixes which rule owns a fault where two come close: a cell with properties only is
    // reported as a story without a paragraph and not also as a cell that fails to end with one.
    EXPECT_THAT(package.ReaderRuleProblems(others), ::testing::IsEmpty()) << c.what;
  }
  // The two forms differ in one pair: the character reference &#9; in the XML is read as a tab. A
  // tab typed directly into the attribute would be turned into a space by the parser.
  for (const auto& [written, read] : kNotUris) {
    // The problem quotes the target as read, not as written, so the expected text is put together
    // from the second form.
    EXPECT_THAT(
        Open(hyperlinkTo(written)).ReaderRuleProblems({ReaderRule::kExternalTargetsAreUris}),
        ElementsAre("word/_rels/document.xml.rels: /rel:Relationships/rel:Relationship: "
                    "external relationship dhId1 targets \"" +
                    std::string(read) + "\", not a URI"))
        << written;
  }
}

TEST(PackageReaderRules, TellsUriReferencesByTheirGrammar) {
  // The forms cover the optional parts of a URI reference. A colon after a slash, as in
  // "relative/a:b", starts no scheme, and a scheme may contain plus, minus and dot. The empty
  // string is a valid reference too; the rule on external targets reports an empty target
  // separately, with a message of its own.
  const char* const kReferences[] = {"http://example.com/a%20b?x=1&y=%C3%A4#top",
                                     "https://user:pw@host.example:8443/",
                                     "file:///C:/a.doc",
                                     "file://server/share/a.doc",
                                     "mailto:a@b.c",
                                     "urn:isbn:0451450523",
                                     "http://[v7.x]/",
                                     "ftp://h/a;type=i",
                                     "//host/path",
                                     "/absolute",
                                     "relative/a:b",
                                     "?q",
                                     "#f",
                                     "",
                                     "a+b-c.d:rest",
                                     "http://h/~u/!$&'()*+,;=:@"};
  for (const char* reference : kReferences) {
    EXPECT_TRUE(package_check::IsUriReference(reference)) << reference;
  }
  // Each text breaks the grammar at some point: a second "#", a bracket left open, a percent sign
  // with one digit, a port with letters, a zone in an IPv6 address. In "a:b:c with space" only the
  // spaces are wrong, since colons may follow the scheme.
  const char* const kNotReferences[] = {
      "http://h/a b", "http://h/\"",   "http://h/<a>",     "http://h/a#b#c",
      "http://[::1/", "http://h/a\\b", "a:b:c with space", "no scheme:here",
      "http://h/{x}", "http://h/%4",   "http://h:port/",   "http://[fe80::1%25eth0]/"};
  for (const char* text : kNotReferences) {
    EXPECT_FALSE(package_check::IsUriReference(text)) << text;
  }
}

TEST(PackageReaderRules, ExpectReaderRulesFailsOnceForEveryFault) {
  // The inner call empties the header and the outer one the footer, which gives two faults of the
  // same rule in two parts.
  Package package = Open(With(With(RuleKeepingPackage(), "word/header1.xml", Header("")),
                              "word/footer1.xml", Footer("")));
  // The failures are collected as messages, so they can be counted here without failing this test.
  std::vector<std::string> failures =
      FailuresOf([&] { package.ExpectReaderRules(package_check::AllReaderRules()); });
  // The matcher asks for exactly two messages in this order, so one failure that summed up both
  // faults would not pass. Only a substring is compared, which leaves room for other text around
  // it.
  EXPECT_THAT(failures,
              ElementsAre(::testing::HasSubstr("word/header1.xml: /w:hdr: the story holds no"),
                          ::testing::HasSubstr("word/footer1.xml: /w:ftr: the story holds no")));
}

}  // namespace
