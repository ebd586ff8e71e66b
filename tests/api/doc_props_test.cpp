// SPDX-License-Identifier: MIT
// AddDocInfo as a host calls it, seen in the core properties part.
#include <string>

#include "api/host_fixture.h"

namespace {

// Each test fills a _DOCPROPS record, passes it to AddDocInfo, generates the package and reads
// single properties back by XPath. Successive calls work on the same document, so a later record
// can change what an earlier one set. A failed call ends that document, and so does generating it.
constexpr const char* kCore = "docProps/core.xml";

// string() of a missing element is "", so this cannot tell an absent property from an empty one;
// the subject check below uses XPathExists for that reason.
std::string Property(const Package& package, const std::string& name) {
  return package.XPathString(kCore, "string(/cp:coreProperties/" + name + ")");
}

using DocPropsTest = HostTest;

TEST_F(DocPropsTest, EveryPropertyGoesToItsElement) {
  _DOCPROPS properties{u"Title", u"Subject", u"Author", u"one, two", u"Comments", u"Category"};
  AddDocInfo(&properties);
  Package package = Generate();
  EXPECT_EQ(Property(package, "dc:title"), "Title");
  EXPECT_EQ(Property(package, "dc:subject"), "Subject");
  EXPECT_EQ(Property(package, "dc:creator"), "Author");
  EXPECT_EQ(Property(package, "cp:keywords"), "one, two");
  EXPECT_EQ(Property(package, "dc:description"), "Comments");
  EXPECT_EQ(Property(package, "cp:category"), "Category");
}

TEST_F(DocPropsTest, SecondCallReplacesOnlyWhatItGives) {
  _DOCPROPS first{u"Title", u"Subject", u"Author", u"Keys", u"Comments", u"Category"};
  AddDocInfo(&first);
  // Value initialisation leaves the other texts null, and null keeps what the first call set.
  _DOCPROPS second{};
  second.title = u"New title";
  second.subject = u"";  // an empty text clears the property
  AddDocInfo(&second);
  _DOCPROPS none{};
  AddDocInfo(&none);
  Package package = Generate();
  EXPECT_EQ(Property(package, "dc:title"), "New title");
  EXPECT_FALSE(package.XPathExists(kCore, "//dc:subject"));
  EXPECT_EQ(Property(package, "dc:creator"), "Author");
  EXPECT_EQ(Property(package, "cp:keywords"), "Keys");
  EXPECT_EQ(Property(package, "dc:description"), "Comments");
  EXPECT_EQ(Property(package, "cp:category"), "Category");
}

TEST_F(DocPropsTest, TextsReachTheXmlWellFormed) {
  _DOCPROPS properties{};
  // The control character, U+FFFE and the lone surrogate cannot stand in XML and are dropped;
  // U+1F600 arrives as four UTF-8 bytes.
  properties.title = u"M&M <\"q\">\u0001\uFFFE\xD800 \u00E9\U0001F600";
  AddDocInfo(&properties);
  EXPECT_EQ(Property(Generate(), "dc:title"), "M&M <\"q\"> \xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(DocPropsTest, NullRecordFailsAndEndsTheDocument) {
  ExpectMaverr([] { AddDocInfo(nullptr); }, "AddDocInfo");
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
}

TEST_F(DocPropsTest, WithoutDocumentFails) {
  // Generating ends the document SetUp created, leaving AddDocInfo none to work on.
  ASSERT_TRUE(GenerateOOXMLDocument());
  _DOCPROPS properties{};
  ExpectMaverr([&] { AddDocInfo(&properties); }, "AddDocInfo");
}

}  // namespace
