// SPDX-License-Identifier: MIT
// Relationships and content types as the package writes them: in order,
// with internal targets resolved against the source part's folder.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/package_fixture.h"

namespace {

using namespace package_fixture;
using ::testing::ElementsAre;

// Opens small archives through the fixture and compares what the package reader says about their
// relationships and content types with literal values. A relationship query takes the name of the
// source part, the empty string standing for the package itself, and gives back records with both
// the target as written and the entry it resolves to. Content types are read into a list of
// defaults and a list of overrides, and the lookup by entry name draws on both. The tests share no
// state, so their order is free.
TEST(Package, ReadsRelationshipsInOrder) {
  Package package = Open(GoodPackage());
  std::vector<Relationship> root = package.Relationships("");
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0].id, "rId1");
  EXPECT_EQ(root[0].type, std::string(kRelationshipBase) + "officeDocument");
  EXPECT_EQ(root[0].targetEntry, "word/document.xml");
  EXPECT_EQ(root[1].id, "rId2");

  // Part names are taken with or without the leading slash: this call has one, the query for
  // word/fontTable.xml below has none.
  std::vector<Relationship> document = package.Relationships("/word/document.xml");
  std::vector<std::string> ids;
  for (const Relationship& r : document) ids.push_back(r.id);
  EXPECT_THAT(ids, ElementsAre("fId", "hId0", "prId1", "dhId1"));
  EXPECT_EQ(document[2].target, "media/image1.png");
  EXPECT_EQ(document[2].targetEntry, "word/media/image1.png");
  EXPECT_FALSE(document[2].external);
  EXPECT_TRUE(document[3].external);
  EXPECT_EQ(document[3].target, "http://example.com/a?b=1&c=2");
  // An external target is kept as text but resolves to no entry, so a caller cannot take a web
  // address for a part.
  EXPECT_EQ(document[3].targetEntry, "");

  EXPECT_TRUE(package.Relationships("word/fontTable.xml").empty());  // no .rels of its own
}

TEST(Package, ResolvesTargetsAgainstTheSourcePartsFolder) {
  struct {
    const char* source;
    const char* target;
    const char* entry;
  } cases[] = {
      {"word/document.xml", "styles.xml", "word/styles.xml"},
      {"word/document.xml", "./media/image1.png", "word/media/image1.png"},
      {"word/document.xml", "/word/media/image1.png", "word/media/image1.png"},
      {"word/document.xml", "../docProps/core.xml", "docProps/core.xml"},
      {"word/document.xml", "../../x.xml", "../x.xml"},  // above the root: names no entry
      {"", "word/document.xml", "word/document.xml"},
      {"", "/docProps/core.xml", "docProps/core.xml"},
  };
  for (const auto& c : cases) {
    std::string relsName = RelationshipPartOf(c.source);
    // The archive holds this one entry and not even the source part. A wrong name from
    // RelationshipPartOf would leave the list empty, and the ASSERT below then stops the test
    // before index 0 is read.
    Package package = Open({{relsName, Rels({{"x", "t", c.target, false}})}});
    std::vector<Relationship> relationships = package.Relationships(c.source);
    ASSERT_EQ(relationships.size(), 1u) << relsName;
    // For ../docProps/core.xml the two dots cancel the source's folder word, which leaves
    // docProps/core.xml; a leading slash drops that folder altogether.
    EXPECT_EQ(relationships[0].targetEntry, c.entry) << c.source << " -> " << c.target;
  }
  EXPECT_EQ(RelationshipPartOf(""), "_rels/.rels");
  EXPECT_EQ(RelationshipPartOf("/word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(RelationshipPartOf("word/header1.xml"), "word/_rels/header1.xml.rels");
  EXPECT_EQ(RelationshipPartOf("top.xml"), "_rels/top.xml.rels");
}

TEST(Package, ReadsContentTypes) {
  Package package = Open(
      With(GoodPackage(), "[Content_Types].xml",
           ContentTypesXml(
               R"(<Override PartName="/word/media/special.png" ContentType="image/x-special"/>)")));
  PackageContentTypes types = package.ContentTypes();
  ASSERT_EQ(types.defaults.size(), 3u);
  EXPECT_EQ(types.defaults[0].extension, "xml");
  EXPECT_EQ(types.defaults[0].contentType, "application/xml");
  EXPECT_EQ(types.defaults[2].extension, "png");
  // ContentTypesXml writes one override itself, for the main document, and the one passed in above
  // follows it.
  ASSERT_EQ(types.overrides.size(), 2u);
  EXPECT_EQ(types.overrides[0].partName, "/word/document.xml");
  EXPECT_EQ(types.overrides[0].contentType, kMainType);

  struct {
    const char* entry;
    const char* contentType;
  } cases[] = {
      {"word/document.xml", kMainType},        // override before default
      {"/word/DOCUMENT.xml", kMainType},       // part names ignore case
      {"word/styles.xml", "application/xml"},  // default by extension
      {"word/media/IMAGE1.PNG", "image/png"},  // extensions too
      {"word/media/special.png", "image/x-special"},
      {"_rels/.rels", "application/vnd.openxmlformats-package.relationships+xml"},
      {"word/media/image1.gif", ""},
      {"word/media/noextension", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(types.For(c.entry), c.contentType) << c.entry;
}

}  // namespace
