// SPDX-License-Identifier: MIT
// The structure of a package: entries, well-formed parts, content types and
// every relationship with the references to it.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check/package_check.h"
#include "check/package_fixture.h"

namespace {

using namespace package_fixture;
using ::testing::ElementsAre;

// Breaks a good package in one place per case and checks that the structure check names that fault
// and counts no others. The same faults are reached by three ways: as test failures through
// Package::ExpectReferencesResolve, as a list of strings from StructureProblems on parts already
// read, and from the archive's bytes through Problems, which adds reader rules and, where the
// schemas are present, validation. Each case pairs a fragment of the expected text with a total,
// so a fault that sets off further reports shows up as a wrong count.
TEST(PackageReferences, AcceptsAPackageWhoseReferencesResolve) {
  Open(GoodPackage()).ExpectReferencesResolve();
}

TEST(PackageReferences, ReportsEveryBrokenReference) {
  // A string rather than the bare constant, so that a type can be appended. The c_str() pointers
  // made from such sums below die with their temporaries, so Rels has to be done with them before
  // the initializer ends.
  std::string rel = kRelationshipBase;
  // Const and shared by the cases: With and Without give back changed entries and leave this one
  // as it is, so no case sees another's fault.
  const Entries good = GoodPackage();
  // References are looked up in the .rels of the part that holds them. So rId2, which the package
  // itself has, does not serve the document, and dhId1, which the document has, does not serve the
  // header.
  struct {
    const char* what;
    Entries entries;
    const char* failure;
    // Cases that give no number expect one failure. Without the content types, good.size() - 1
    // entries are left, each lacking a type, and the missing part itself adds one, which makes
    // good.size() again.
    size_t count = 1;  // failures in all
  } cases[] = {
      {"an r:id without relationship",
       With(good, "word/document.xml",
            Document(
                R"(<w:p><w:hyperlink r:id="dhId9"><w:r><w:t>x</w:t></w:r></w:hyperlink></w:p>)")),
       "word/document.xml: r:id=\"dhId9\" at /w:document/w:body/w:p/w:hyperlink names no "
       "relationship in word/_rels/document.xml.rels"},
      {"an r:embed that only the package's relationships have",
       With(good, "word/document.xml",
            Document(R"(<w:p><w:r><w:pict><v:shape><v:imagedata r:id="prId1"/></v:shape>)"
                     R"(<v:shape><v:imagedata r:embed="rId2"/></v:shape></w:pict></w:r></w:p>)")),
       "word/document.xml: r:embed=\"rId2\""},
      {"an r:id of a header that only the document has",
       With(
           good, "word/header1.xml",
           Header(R"(<w:p><w:hyperlink r:id="dhId1"><w:r><w:t>h</w:t></w:r></w:hyperlink></w:p>)")),
       "word/header1.xml: r:id=\"dhId1\""},
      {"an r:link without relationship",
       With(
           good, "word/document.xml",
           Document(
               R"(<w:p><w:r><w:pict><v:shape><v:imagedata r:link="x1"/></v:shape></w:pict></w:r></w:p>)")),
       "r:link=\"x1\""},
      {"an internal target that is missing", Without(good, "word/media/image1.png"),
       "word/_rels/document.xml.rels: relationship prId1 targets \"media/image1.png\" "
       "(word/media/image1.png), which is not in the package"},
      {"a package relationship to a missing part", Without(good, "docProps/core.xml"),
       "_rels/.rels: relationship rId2 targets \"docProps/core.xml\""},
      {"relationships of a missing part", With(good, "word/_rels/footer1.xml.rels", Rels({})),
       "word/_rels/footer1.xml.rels holds the relationships of word/footer1.xml, which is not "
       "in the package"},
      {"a relationship id used twice",
       With(good, "word/_rels/header1.xml.rels",
            Rels({{"hhId1", (rel + "hyperlink").c_str(), "http://a", true},
                  {"hhId1", (rel + "hyperlink").c_str(), "http://b", true}})),
       "word/_rels/header1.xml.rels: relationship id hhId1 is used twice"},
      {"an entry without content type", With(good, "word/media/image2.gif", "GIF89a"),
       "word/media/image2.gif has no content type"},
      // Then every other entry lacks its content type as well.
      {"no content types at all", Without(good, "[Content_Types].xml"),
       "the package has no [Content_Types].xml", good.size()},
  };
  for (const auto& c : cases) {
    Package package = Open(c.entries);
    // Collects the failures, so that expected ones do not fail this test and can be counted.
    std::vector<std::string> failures = FailuresOf([&] { package.ExpectReferencesResolve(); });
    // Contains looks for the fault anywhere in the list, since a case may raise several; the count
    // below keeps extra ones from slipping through.
    EXPECT_THAT(failures, ::testing::Contains(::testing::HasSubstr(c.failure))) << c.what;
    EXPECT_EQ(failures.size(), c.count) << c.what << ": " << ::testing::PrintToString(failures);
  }
}

// What the package's structure reports: entry names, parts that do not
// parse, the content types' own faults and relationships that relate
// nothing, besides the references above.
TEST(PackageStructure, ReportsEveryFaultOfTheEntriesTheTypesAndTheRelationships) {
  std::string rel = kRelationshipBase;
  const Entries good = GoodPackage();
  struct {
    const char* what;
    Entries entries;
    const char* problem;
    // One unless given. Content types with a foreign root count as unread: the root is one problem
    // and the other good.size() - 1 entries without a type are the rest.
    size_t count = 1;  // problems in all
  } cases[] = {
      {"a folder entry", With(good, "word/extra/", ""), "entry \"word/extra/\" is not a part name"},
      {"a name twice but for its case", With(good, "WORD/MEDIA/IMAGE1.PNG", "x"),
       "entry WORD/MEDIA/IMAGE1.PNG is in the archive twice"},
      {"a part that is not well-formed", With(good, "word/header1.xml", "<w:hdr"),
       "word/header1.xml is not well-formed XML: line 1: "},
      {"content types without their root",
       With(good, "[Content_Types].xml", R"(<Types xmlns="urn:other"/>)"),
       "[Content_Types].xml has no Types root", good.size()},
      {"a default given twice",
       With(good, "[Content_Types].xml",
            ContentTypesXml(R"(<Default Extension="PNG" ContentType="image/png"/>)")),
       "content type default for \"PNG\" given twice"},
      {"an override given twice",
       With(
           good, "[Content_Types].xml",
           ContentTypesXml(std::string(R"(<Override PartName="/WORD/document.xml" ContentType=")") +
                           kMainType + R"("/>)")),
       "content type override for /WORD/document.xml given twice"},
      {"an override of a part that is not there",
       With(good, "[Content_Types].xml",
            ContentTypesXml(R"(<Override PartName="/word/styles.xml" ContentType="a/b"/>)")),
       "content type override for /word/styles.xml, which is not in the package"},
      {"an override that names no part",
       With(good, "[Content_Types].xml",
            ContentTypesXml(R"(<Override PartName="word/x.xml" ContentType="a/b"/>)")),
       "content type override for \"word/x.xml\", which is no part name"},
      {"no main document",
       With(good, "_rels/.rels",
            Rels({{"rId2",
                   "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                   "core-properties",
                   "docProps/core.xml", false}})),
       "the package relates no main document that it holds"},
      {"a relationship without an id",
       With(good, "word/_rels/header1.xml.rels",
            Rels({{"hhId1", (rel + "hyperlink").c_str(), "http://example.com/h", true},
                  {"", (rel + "hyperlink").c_str(), "http://example.com/i", true}})),
       "word/_rels/header1.xml.rels: a relationship without an id"},
      {"an internal relationship without a target",
       With(good, "word/_rels/header1.xml.rels",
            Rels({{"hhId1", (rel + "hyperlink").c_str(), "http://example.com/h", true},
                  {"x1", (rel + "image").c_str(), "", false}})),
       "word/_rels/header1.xml.rels: relationship x1 has no target"},
      // Then the header's hyperlink names no relationship either.
      {"relationships without their root",
       With(good, "word/_rels/header1.xml.rels", R"(<Relationships xmlns="urn:other"/>)"),
       "word/_rels/header1.xml.rels has no Relationships root", 2},
  };
  for (const auto& c : cases) {
    package_check::PackageParts parts;
    std::string error;
    // Reading has to succeed even for these broken packages, since the faults are for
    // StructureProblems to report. If it fails there are no parts to judge, so the test stops here
    // with the reader's message.
    ASSERT_TRUE(parts.Read(Zip(c.entries), &error)) << c.what << ": " << error;
    // Gives the problems as plain strings and raises no test failure, so FailuresOf is not needed
    // here.
    const std::vector<std::string> problems = package_check::StructureProblems(parts);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(c.problem))) << c.what;
    EXPECT_EQ(problems.size(), c.count) << c.what << ": " << ::testing::PrintToString(problems);
  }
}

// A part nested deeper than the parser goes (where it has a limit) is no
// fault of the writer's: it is taken as it is.
TEST(PackageStructure, TakesADeeplyNestedPartAsItIs) {
  // The first loop opens 20000 elements and the second closes as many, so the text is well-formed
  // with the outermost as its root. Depth is the only unusual thing about it.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  // The xml default gives the new part its content type. That no relationship leads to it is no
  // failure either, so the test passes whether or not the parser gets to the bottom.
  Open(With(GoodPackage(), "custom/deep.xml", deep)).ExpectReferencesResolve();
}

// The check that the fuzzer makes, in one call on the package's bytes.
TEST(PackageCheck, GivesEveryProblemOfThePackagesBytes) {
  // These options also accept the forms that only unusual input makes; the last two checks show
  // the difference.
  const package_check::CheckOptions anyInput = package_check::CheckOptions::ForAnyHostInput();
  EXPECT_THAT(package_check::Problems(Zip(GoodPackage()), anyInput), ElementsAre());
  // The text starts with the four bytes that open a ZIP entry, so looking at the start alone would
  // not turn it away. It has to give one problem with some text in it, not an empty list.
  EXPECT_THAT(package_check::Problems("PK\x03\x04 not a ZIP", anyInput),
              ElementsAre(::testing::Not(::testing::IsEmpty())));
  EXPECT_THAT(
      package_check::Problems(Zip(Without(GoodPackage(), "word/media/image1.png")), anyInput),
      ElementsAre(::testing::HasSubstr("relationship prId1 targets")));
  // Compared as a whole string, which fixes the prefix that marks a reader rule. It is also the
  // only problem: a header without content breaks nothing else that is checked.
  EXPECT_THAT(
      package_check::Problems(Zip(With(GoodPackage(), "word/header1.xml", Header(""))), anyInput),
      ElementsAre("reader rule broken: word/header1.xml: /w:hdr: the story holds no "
                  "paragraph"));
  // Returns instead of skipping, because the checks above need no schema and a skip would mark the
  // whole test as not run.
  if (!Package::SchemaAvailable()) return;
  // A check box without size is what only unusual input makes.
  const std::string checkBox = Zip(
      With(GoodPackage(), "word/document.xml",
           Document(R"(<w:p><w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="c"/>)"
                    R"(<w:checkBox/></w:ffData></w:fldChar></w:r><w:r><w:fldChar )"
                    R"(w:fldCharType="end"/></w:r></w:p>)")));
  // The same bytes are judged twice and only the options differ: accepted for any input, one
  // schema error with the default options.
  EXPECT_THAT(package_check::Problems(checkBox, anyInput), ElementsAre());
  EXPECT_THAT(package_check::Problems(checkBox, package_check::CheckOptions()),
              ElementsAre(::testing::HasSubstr("Element 'w:checkBox': Missing child element(s)")));
}

}  // namespace
