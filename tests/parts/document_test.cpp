// SPDX-License-Identifier: MIT
// The parts that a document generates, with their content types and
// relationships, built through the library's internals and written through
// CreateOOXMLDocument / GenerateOOXMLDocument.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wmlhost/control.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "api/builder_state.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "package/package.h"
#include "support/elements.h"
#include "support/package.h"
#include "support/temp_dir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kDocument = "word/document.xml";
// These are the XML parts that an empty document contains, apart from the content types and the
// relationships parts, which do not carry the shared prefixes.
const std::vector<std::string> kPartRoots = {"word/document.xml",  "docProps/core.xml",
                                             "word/numbering.xml", "word/fontTable.xml",
                                             "word/styles.xml",    "word/settings.xml"};

// The ids keep the order they have in the relationships part, so the tests that use this check the
// order as well as the set.
std::vector<std::string> IdsOf(const std::vector<Relationship>& relationships) {
  std::vector<std::string> ids;
  for (const Relationship& relationship : relationships) ids.push_back(relationship.id);
  return ids;
}

// Each test begins with an open document named *doc.docx. Generate ends that document, and
// TearDown discards whatever is open when a test stops early, so no state passes to the next one.
class DocumentPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(u"*doc.docx"));
  }
  void TearDown() override {
    DiscardDocument();
    wmlhost::Reset();
  }

  // This dereferences the global pointer, so it may be called while a document is open but not
  // after Generate, unless a new one has been created.
  WordProcessingMLDocument& document() { return *theDocument; }

  // Generates, opens the package and checks it against the schema and for
  // references that resolve in their own part.
  Package Generate() {
    // ASSERT macros return without a value and cannot be used in a function that returns a
    // Package. The checks here record a failure and carry on, with an empty string standing for
    // missing bytes.
    EXPECT_TRUE(GenerateOOXMLDocument());
    EXPECT_EQ(theDocument, nullptr);
    std::optional<std::string> bytes = wmlhost::ReadStream("*doc.docx");
    if (!bytes) ADD_FAILURE() << "nothing was written";
    Package package = Package::FromBytes(bytes.value_or(""));
    package.ExpectSound();
    return package;
  }
};

TEST_F(DocumentPackage, AnEmptyDocumentHasEveryFixedPartWithItsRelationships) {
  Package package = Generate();
  // The entries are listed in the order they were written. The main document follows the parts it
  // refers to, and the content types and relationships come last, when all parts are known.
  EXPECT_THAT(package.Entries(),
              ElementsAre("docProps/core.xml", "word/numbering.xml", "word/fontTable.xml",
                          "word/styles.xml", "word/settings.xml", "word/document.xml",
                          "[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels"));
  // The core properties are related while the document is built, the main
  // document after it.
  std::vector<Relationship> root = package.Relationships("");
  // The list follows the order in which the relationships were made and not their numbers, so the
  // main document's rId1 is at index 1.
  EXPECT_THAT(IdsOf(root), ElementsAre("rId2", "rId1"));
  EXPECT_EQ(root[1].targetEntry, kDocument);
  EXPECT_EQ(root[1].type,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
  EXPECT_EQ(
      root[0].type,
      "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
  std::vector<Relationship> main = package.Relationships(kDocument);
  EXPECT_THAT(IdsOf(main), ElementsAre("nId", "fId", "styleId", "settingId"));

  PackageContentTypes types = package.ContentTypes();
  EXPECT_EQ(types.For(kDocument),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  EXPECT_EQ(types.For("docProps/core.xml"),
            "application/vnd.openxmlformats-package.core-properties+xml");
  EXPECT_EQ(types.For("word/numbering.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  EXPECT_EQ(types.For("word/fontTable.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml");
  EXPECT_EQ(types.For("_rels/.rels"), "application/vnd.openxmlformats-package.relationships+xml");
  ASSERT_GE(types.defaults.size(), 2u);
  EXPECT_EQ(types.defaults[0].extension, "xml");
  EXPECT_EQ(types.defaults[0].contentType, "application/xml");
}

// A document without any section still gets a body of two paragraphs: an empty one and one that
// carries empty section properties. The queries with node() also count text, so even white space
// inside a bare root would fail them.
TEST_F(DocumentPackage, EmptyPartsHaveBareRootsAndTheBodyTwoParagraphs) {
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/*"), 2);
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p[1]/*"), 0);
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p[2]/w:pPr/w:sectPr"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p[2]/w:pPr/w:sectPr/*"), 0);
  EXPECT_EQ(package.XPathCount("word/fontTable.xml", "/w:fonts/node()"), 0);
  EXPECT_EQ(package.XPathCount("word/numbering.xml", "/w:numbering/node()"), 0);
  EXPECT_EQ(package.XPathCount("docProps/core.xml", "/cp:coreProperties/node()"), 0);
}

TEST_F(DocumentPackage, EveryRootDeclaresTheElevenPrefixesInOrder) {
  Package package = Generate();
  for (const std::string& part : kPartRoots) {
    std::string bytes = package.Bytes(part);
    // Calling rfind with position 0 tries a match at the very start alone, so a result of 0 means
    // the part begins with this declaration and goes straight on to its root.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<", 0), 0u) << part;
    EXPECT_EQ(bytes.back(), '\n') << part;
    EXPECT_EQ(bytes.find("standalone"), std::string::npos) << part;
    size_t last = 0;
    for (const char* prefix : {"w", "r", "m", "o", "v", "wp", "a", "pic", "w10", "dc", "cp"}) {
      // The leading space and the closing =" make the match exact; without them the search for w
      // would also accept wp or w10.
      size_t at = bytes.find(std::string(" xmlns:") + prefix + "=\"");
      // This has to stop the test, because npos is the largest size_t and would pass the order
      // check below as a position after the last one.
      ASSERT_NE(at, std::string::npos) << part << " lacks " << prefix;
      EXPECT_GT(at, last) << part << ": " << prefix << " out of order";
      last = at;
    }
  }
}

TEST_F(DocumentPackage, StylesAreFixed) {
  Package package = Generate();
  const char* styles = "word/styles.xml";
  EXPECT_EQ(package.XPathString(styles, "name(/w:styles/*[1])"), "w:docDefaults");
  EXPECT_EQ(package.XPathString(styles, "name(/w:styles/*[2])"), "w:style");
  const char* run = "/w:styles/w:docDefaults/w:rPrDefault/w:rPr";
  EXPECT_EQ(package.XPathString(styles, std::string(run) + "/w:rFonts/@w:eastAsia"), "PMingLiU");
  EXPECT_EQ(package.XPathString(styles, std::string(run) + "/w:rFonts/@w:cs"), "Times New Roman");
  // Font sizes in WordprocessingML are in half-points, so 22 means 11 points.
  EXPECT_EQ(package.XPathString(styles, std::string(run) + "/w:sz/@w:val"), "22");
  EXPECT_EQ(package.XPathString(styles, std::string(run) + "/w:lang/@w:bidi"), "ar-SA");
  EXPECT_EQ(package.XPathCount(styles, "/w:styles/w:docDefaults/*[2][self::w:pPrDefault]/*"), 0);
  EXPECT_EQ(package.XPathString(styles, "/w:styles/w:style[@w:styleId='Normal']/w:name/@w:val"),
            "Normal");
}

// The flag has three states: -1 leaves the element out, while 0 and 1 write it with an explicit
// false or true. An explicit 0 is therefore not the same as leaving the flag unset.
TEST_F(DocumentPackage, SettingsWriteEvenAndOddHeadersOnlyWhenSet) {
  struct {
    int32_t flag;
    int count;
    const char* value;
  } cases[] = {{-1, 0, ""}, {0, 1, "false"}, {1, 1, "true"}};
  for (const auto& c : cases) {
    // The first round uses the document from SetUp. Generate ends it, so the second and third
    // rounds each have to create their own.
    if (!theDocument) {
      ASSERT_TRUE(CreateOOXMLDocument(u"*doc.docx"));
    }
    document().settings.evenAndOddHeaders = c.flag;
    Package package = Generate();
    const char* settings = "word/settings.xml";
    EXPECT_EQ(package.XPathCount(settings, "//w:evenAndOddHeaders"), c.count) << c.flag;
    // The string() of an empty node set is an empty string, which is what the -1 case expects when
    // the element is absent.
    EXPECT_EQ(package.XPathString(settings, "string(//w:evenAndOddHeaders/@w:val)"), c.value);
    EXPECT_EQ(package.XPathString(settings, "name(/w:settings/*[last()])"), "w:compat");
    EXPECT_EQ(package.XPathString(settings, "//w:compatSetting/@w:val"), "14");
  }
}

// Eleven links are enough to tell byte order from numeric order: dhId10 and dhId11 come before
// dhId2, because the character 1 sorts before 2. The links stand as a group between the fixed ids
// fId and styleId.
TEST_F(DocumentPackage, HyperlinkIdsAreRelatedInByteOrder) {
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(document().AddHyperlink("http://example.com/" + std::to_string(i)),
              "dhId" + std::to_string(i + 1));
  }
  Package package = Generate();
  std::vector<Relationship> main = package.Relationships(kDocument);
  std::vector<std::string> ids = IdsOf(main);
  EXPECT_THAT(ids,
              ElementsAre("nId", "fId", "dhId1", "dhId10", "dhId11", "dhId2", "dhId3", "dhId4",
                          "dhId5", "dhId6", "dhId7", "dhId8", "dhId9", "styleId", "settingId"));
  // Index 2 is the first entry after the two leading fixed ids, which is dhId1 and so the link
  // added with i = 0.
  EXPECT_TRUE(main[2].external);
  EXPECT_EQ(main[2].target, "http://example.com/0");
}

// Each call returns the image's number and sets id to prId followed by that number. The file
// extension and content type follow from the format argument and not from the data, which is why
// four arbitrary bytes can serve as a PNG, a JPEG and a BMP.
TEST_F(DocumentPackage, ImagesAreWrittenAtOnceWithTheirFormats) {
  const uint8_t bytes[] = {1, 2, 3, 4};
  std::string id;
  EXPECT_EQ(document().AddImagePart(bytes, 4, static_cast<IMF_FORMAT>(18), id), 1);
  EXPECT_EQ(id, "prId1");
  EXPECT_EQ(document().AddImagePart(bytes, 4, static_cast<IMF_FORMAT>(0), id), 2);
  EXPECT_EQ(id, "prId2");
  EXPECT_EQ(document().AddImagePart(bytes, 4, static_cast<IMF_FORMAT>(10), id), 3);
  Package package = Generate();
  // An image goes into the package during AddImagePart, before the fixed parts are generated, so
  // it precedes docProps/core.xml in the entry list.
  EXPECT_EQ(package.Entries()[0], "word/media/image1.png");
  EXPECT_EQ(package.Bytes("word/media/image2.jpg"), std::string("\1\2\3\4", 4));
  PackageContentTypes types = package.ContentTypes();
  EXPECT_EQ(types.For("word/media/image1.png"), "image/png");
  EXPECT_EQ(types.For("word/media/image2.jpg"), "image/jpeg");
  EXPECT_EQ(types.For("word/media/image3.bmp"), "image/bmp");
  std::vector<Relationship> main = package.Relationships(kDocument);
  EXPECT_THAT(IdsOf(main),
              ElementsAre("nId", "fId", "prId1", "prId2", "prId3", "styleId", "settingId"));
  EXPECT_EQ(main[2].target, "media/image1.png");
}

// Headers and footers have separate counters that start at 0, giving hId0, hId1 and fId0. The
// numbered fId0 does not clash with the fixed id fId.
TEST_F(DocumentPackage, HeadersAndFootersAreNumberedApartAndRelatedInOrder) {
  Section& section = document().body.AppendSection(Section());
  WordProcessingMLHeader& first =
      document().AddHeaderPart(static_cast<_LE_WHEREVISIBLE>(0), section);
  first.AppendParagraph(ParagraphWithText("head"));
  document().AddHeaderPart(static_cast<_LE_WHEREVISIBLE>(4), section);
  document().AddFooterPart(static_cast<_LE_WHEREVISIBLE>(1), section);
  document().AddHyperlink("http://example.com/");
  Package package = Generate();
  // The hyperlink was added last but is listed before the headers, so the relationships are
  // grouped by kind and not by the order of the calls.
  EXPECT_THAT(IdsOf(package.Relationships(kDocument)),
              ElementsAre("nId", "fId", "dhId1", "hId0", "hId1", "fId0", "styleId", "settingId"));
  EXPECT_EQ(package.XPathCount("word/headerhId0.xml", "/w:hdr/w:p"), 1);
  EXPECT_EQ(package.XPathString("word/headerhId0.xml", "//w:t"), "head");
  // A header the host left empty holds one empty paragraph.
  EXPECT_EQ(package.XPathCount("word/headerhId1.xml", "/w:hdr/node()"), 1);
  EXPECT_EQ(package.XPathCount("word/headerhId1.xml", "/w:hdr/w:p[not(node())]"), 1);
  EXPECT_EQ(package.XPathCount("word/footerfId0.xml", "/w:ftr"), 1);
  EXPECT_EQ(package.ContentTypes().For("word/footerfId0.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
  EXPECT_THAT(package.XPathStrings(kDocument, "//w:sectPr/w:headerReference/@r:id"),
              ElementsAre("hId0", "hId1"));
  // The values 0 and 4 passed above come out as the types default and even, and the footer's 1 as
  // first.
  EXPECT_THAT(package.XPathStrings(kDocument, "//w:sectPr/w:headerReference/@w:type"),
              ElementsAre("default", "even"));
  EXPECT_THAT(package.XPathStrings(kDocument, "//w:sectPr/w:footerReference/@w:type"),
              ElementsAre("first"));
}

TEST_F(DocumentPackage, HeaderAndFooterHyperlinksBelongToTheirOwnParts) {
  Section& section = document().body.AppendSection(Section());
  WordProcessingMLHeader& header =
      document().AddHeaderPart(static_cast<_LE_WHEREVISIBLE>(0), section);
  document().AddFooterPart(static_cast<_LE_WHEREVISIBLE>(0), section);
  WordProcessingMLFooter& second =
      document().AddFooterPart(static_cast<_LE_WHEREVISIBLE>(4), section);
  // The header is used after two footers have been added, so the reference that AddHeaderPart
  // returned must stay valid while further parts are made.
  EXPECT_EQ(header.AddHyperlink("http://a.example/"), "hhId1");
  EXPECT_EQ(second.AddHyperlink("http://b.example/"), "fhId1");
  // Adding the same address again gives a new id and a second relationship; equal targets are not
  // merged.
  EXPECT_EQ(second.AddHyperlink("http://b.example/"), "fhId2");
  Package package = Generate();
  EXPECT_THAT(IdsOf(package.Relationships("word/headerhId0.xml")), ElementsAre("hhId1"));
  EXPECT_THAT(IdsOf(package.Relationships("word/footerfId1.xml")), ElementsAre("fhId1", "fhId2"));
  // The first footer got no link, so its list stays empty. The count is kept by each footer
  // itself, which is why the second one starts at fhId1.
  EXPECT_TRUE(package.Relationships("word/footerfId0.xml").empty());
}

TEST_F(DocumentPackage, AHeaderPictureGetsItsOwnRelationshipToTheImage) {
  Section& section = document().body.AppendSection(Section());
  WordProcessingMLHeader& header =
      document().AddHeaderPart(static_cast<_LE_WHEREVISIBLE>(0), section);
  const uint8_t bytes[] = {9, 9};
  std::string id;
  document().AddImagePart(bytes, 2, static_cast<IMF_FORMAT>(18), id);
  // The image has to be added first, since this call takes the id that AddImagePart filled in.
  // Using prId1 again is valid, because relationship ids need to be unique just within the
  // relationships of one source part.
  header.AddImageRelationship(id);
  Package package = Generate();
  std::vector<Relationship> own = package.Relationships("word/headerhId0.xml");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].id, "prId1");
  // The check uses the resolved entry name and not the stored reference, which is relative to the
  // word folder.
  EXPECT_EQ(own[0].targetEntry, "word/media/image1.png");
  EXPECT_EQ(own[0].type,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
  // The main document keeps its relationship to the image as well.
  EXPECT_THAT(IdsOf(package.Relationships(kDocument)),
              ElementsAre("nId", "fId", "prId1", "hId0", "styleId", "settingId"));
}

// Category is assigned first but written last, so the order in the part is fixed and does not
// depend on the order of assignment. Properties that were not set are left out, which makes the
// three children consecutive.
TEST_F(DocumentPackage, CorePropertiesAreWrittenInTheirOrderAndEscaped) {
  document().docProps.category = "cat";
  document().docProps.title = "M&M <ok>";
  document().docProps.creator = "me";
  Package package = Generate();
  const char* core = "docProps/core.xml";
  EXPECT_EQ(package.XPathString(core, "name(/cp:coreProperties/*[1])"), "dc:title");
  EXPECT_EQ(package.XPathString(core, "name(/cp:coreProperties/*[2])"), "dc:creator");
  EXPECT_EQ(package.XPathString(core, "name(/cp:coreProperties/*[3])"), "cp:category");
  // XPath returns the text after parsing, so an exact match means that & and < were escaped once:
  // missing escapes would break the parse, and double ones would show as &amp; here.
  EXPECT_EQ(package.XPathString(core, "/cp:coreProperties/dc:title"), "M&M <ok>");
}

}  // namespace
