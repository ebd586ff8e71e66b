// SPDX-License-Identifier: MIT
// The XML parts: parsed once, queried with XPath under the package's
// prefixes, and a part that is not well-formed reported once with the
// parser's message.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

#include "check/package_fixture.h"

namespace {

using namespace package_fixture;
using ::testing::ElementsAre;

// Checks how a package parses its XML entries and answers XPath queries over them, for good and
// bad input. Each test builds its own packages through Open, from the fixture's GoodPackage() or
// from pairs of entry name and content, and then asks by entry name. Good queries are compared by
// value. Bad queries and malformed parts must raise a non-fatal gtest failure with a given text,
// which EXPECT_NONFATAL_FAILURE catches so that the test itself passes.
TEST(Package, AnswersXPathQueries) {
  Package package = Open(GoodPackage());
  const std::string part = "word/document.xml";
  EXPECT_EQ(package.XPathString(part, "string(//w:p[1]/w:r[1]/w:t)"), "M&M <ok>");
  EXPECT_EQ(package.XPathString(part, "//w:t"), "M&M <ok>");  // the first node's text
  EXPECT_EQ(package.XPathString(part, "//w:t/@xml:space"), "preserve");
  // No match gives an empty string and no failure, so only XPathExists or XPathCount can tell a
  // missing node from an empty one.
  EXPECT_EQ(package.XPathString(part, "//w:tbl"), "");
  EXPECT_EQ(package.XPathCount(part, "//w:p"), 3);
  // count() yields a number, not a node set. XPathCount takes both: the query above counts 3
  // nodes, this one returns the number 2.
  EXPECT_EQ(package.XPathCount(part, "count(//w:t)"), 2);
  EXPECT_EQ(package.XPathCount(part, "//w:tbl"), 0);
  EXPECT_THAT(package.XPathStrings(part, "//w:t"), ElementsAre("M&M <ok>", "two"));
  EXPECT_THAT(package.XPathStrings(part, "//w:hyperlink/@r:id"), ElementsAre("dhId1"));
  EXPECT_TRUE(package.XPathExists(part, "//a:blip[@r:embed='prId1']"));
  EXPECT_FALSE(package.XPathExists(part, "//w:tbl"));
  // A query may also yield a boolean, which is the answer itself rather than a question of whether
  // nodes were found.
  EXPECT_TRUE(package.XPathExists(part, "count(//w:p) = 3"));
  // The entry name may start with a slash; the comparison of the two Xml() calls below pins that
  // both spellings reach one tree.
  EXPECT_EQ(package.XPathString("/docProps/core.xml", "//dcterms:created/@xsi:type"),
            "dcterms:W3CDTF");
  EXPECT_EQ(
      package.XPathString("[Content_Types].xml", "//ct:Default[@Extension='png']/@ContentType"),
      "image/png");
  EXPECT_EQ(package.XPathString("_rels/.rels", "//rel:Relationship[1]/@Id"), "rId1");
  // The parsed tree is kept: the same document every time.
  EXPECT_EQ(package.Xml(part), package.Xml("/" + part));
  EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(package.Xml(part))->name),
               "document");
}

TEST(Package, RegistersEveryPrefixWithItsNamespace) {
  const std::pair<const char*, const char*> prefixes[] = {
      {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
      {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
      {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"o", "urn:schemas-microsoft-com:office:office"},
      {"v", "urn:schemas-microsoft-com:vml"},
      {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
      {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
      {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
      {"w10", "urn:schemas-microsoft-com:office:word"},
      {"dc", "http://purl.org/dc/elements/1.1/"},
      {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
      {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
      {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
      {"dcterms", "http://purl.org/dc/terms/"},
      {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
  };
  // Each probe uses its own prefix "p0", "p1", ... so that only the URI can match.
  std::string xml = "<probes>";
  // The first entry becomes a p0:probe element bound to the URI of "w". The document never
  // declares "w", so //w:probe can match only through the package's own mapping.
  for (size_t i = 0; i < std::size(prefixes); ++i) {
    std::string p = "p" + std::to_string(i);
    xml += "<" + p + ":probe xmlns:" + p + "=\"" + prefixes[i].second + "\"/>";
  }
  // This probe is in no namespace and must not be counted: a query that ignored namespaces would
  // find 16 elements, not 1.
  xml += "<probe/></probes>";
  Package package = Open({{"custom/probes.xml", xml}});
  for (const auto& [prefix, uri] : prefixes) {
    EXPECT_EQ(package.XPathCount("custom/probes.xml", std::string("//") + prefix + ":probe"), 1)
        << prefix << " " << uri;
  }
}

TEST(Package, FailsOnBadQueries) {
  Package package = Open(GoodPackage());
  EXPECT_NONFATAL_FAILURE(package.XPathCount("word/document.xml", "//w:p["), "//w:p[");
  EXPECT_NONFATAL_FAILURE(package.XPathExists("word/document.xml", "//zz:p"), "//zz:p");
  // string() gives text, which has no count, so this fails where count() would be accepted.
  EXPECT_NONFATAL_FAILURE(package.XPathCount("word/document.xml", "string(//w:t)"),
                          "neither nodes nor a number");
  // An absent entry is a failure, unlike a query without a match. The test relies on GoodPackage()
  // having no word/styles.xml.
  EXPECT_NONFATAL_FAILURE(package.XPathString("word/styles.xml", "//w:style"),
                          "no entry \"word/styles.xml\"");
}

TEST(Package, FailsOnceWithTheParserMessageForMalformedXml) {
  struct {
    const char* xml;
    const char* message;
  } cases[] = {
      {R"(<w:document xmlns:w="urn:w"><w:body></w:document>)", "Opening and ending tag mismatch"},
      {R"(<w:document><w:body/></w:document>)", "Namespace prefix w on document is not defined"},
      {R"(<w:document xmlns:w="urn:w">&nbsp;</w:document>)", "Entity 'nbsp' not defined"},
      {"", "Document is empty"},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh package, because the failure is reported once per package. The macro
    // demands exactly one failure, so a wrong fallback value in the block would add a second and
    // fail the test.
    Package package = Open({{"word/document.xml", c.xml}});
    // One failure however often the part is asked for.
    EXPECT_NONFATAL_FAILURE(
        {
          EXPECT_EQ(package.Xml("word/document.xml"), nullptr);
          EXPECT_EQ(package.XPathString("word/document.xml", "string(/)"), "");
          EXPECT_EQ(package.XPathCount("word/document.xml", "//w:body"), 0);
        },
        c.message);
  }
}

}  // namespace
