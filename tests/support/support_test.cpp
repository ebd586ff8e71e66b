// SPDX-License-Identifier: MIT
// Tests of the test support itself: XmlOf, which unit tests of elements
// compare exact XML with, and TempDir. (The package check and the Package
// that tests open their packages with are tested in tests/check.)
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "elements/xml.h"
#include "support/temp_dir.h"
#include "support/xml_of.h"

namespace {

// ----- XmlOf -----

// An element whose Write is given by the test.
class FakeElement {
 public:
  using Writer = xmlNodePtr (*)(xmlNodePtr parent);
  explicit FakeElement(Writer writer) : writer_(writer) {}
  xmlNodePtr Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
    return writer_(parent);
  }

 private:
  Writer writer_;
};

// The scratch root is a part document: its nodes are made as the elements
// make theirs.
xmlNodePtr Child(xmlNodePtr parent, const char* name) { return NewChild(parent, name); }

void Prop(xmlNodePtr node, const char* name, const char* value) { SetAttr(node, name, value); }

TEST(XmlOf, GivesTheWrittenNodeExactly) {
  struct {
    FakeElement element;
    const char* xml;
  } cases[] = {
      {FakeElement([](xmlNodePtr parent) {
         xmlNodePtr node = Child(parent, "w:spacing");
         Prop(node, "w:before", "0");
         Prop(node, "w:after", "M&M \"q\"");
         return node;
       }),
       R"(<w:spacing w:before="0" w:after="M&amp;M &quot;q&quot;"/>)"},
      {FakeElement([](xmlNodePtr parent) {
         xmlNodePtr run = Child(parent, "w:r");
         Child(Child(run, "w:rPr"), "w:b");
         xmlNodePtr text = Child(run, "w:t");
         Prop(text, "xml:space", "preserve");
         SetText(text, " a < b ");
         return run;
       }),
       R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve"> a &lt; b </w:t></w:r>)"},
      // A node whose prefix the scratch root declares carries no
      // declaration of its own.
      {FakeElement([](xmlNodePtr parent) { return Child(parent, "w:p"); }), "<w:p/>"},
      // A writer that returns its parent (a section) gives all it wrote.
      {FakeElement([](xmlNodePtr parent) {
         Child(parent, "w:p");
         Child(parent, "w:sectPr");
         return parent;
       }),
       "<w:p/><w:sectPr/>"},
      {FakeElement([](xmlNodePtr) -> xmlNodePtr { return nullptr; }), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlOf(c.element), c.xml);
}

TEST(XmlOf, FailsWhenWriteLeavesMoreThanItReturns) {
  FakeElement nullButWritten([](xmlNodePtr parent) -> xmlNodePtr {
    Child(parent, "w:stray");
    return nullptr;
  });
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(XmlOf(nullButWritten), ""),
                          "Write returned null but wrote <w:stray/>");

  FakeElement threeRuns([](xmlNodePtr parent) {
    Child(Child(parent, "w:r"), "w:fldChar");
    Child(Child(parent, "w:r"), "w:instrText");
    return Child(parent, "w:r");
  });
  EXPECT_NONFATAL_FAILURE(XmlOf(threeRuns), "but wrote <w:r><w:fldChar/></w:r>");
  EXPECT_EQ(XmlOfChildren(threeRuns), "<w:r><w:fldChar/></w:r><w:r><w:instrText/></w:r><w:r/>");

  FakeElement elsewhere([](xmlNodePtr) {
    static xmlDocPtr other = [] {
      xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
      xmlDocSetRootElement(
          doc, xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("w:x"), nullptr));
      return doc;
    }();
    return xmlDocGetRootElement(other);
  });
  EXPECT_NONFATAL_FAILURE(XmlOf(elsewhere), "not below its parent");
}

// ----- TempDir -----

TEST(TempDir, IsNewAndIsRemovedWithItsContent) {
  std::string path;
  {
    TempDir dir;
    TempDir other;
    path = dir.path();
    EXPECT_NE(dir.path(), other.path());
    ASSERT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    std::filesystem::create_directories(path + "/a/b");
    std::ofstream(dir.File("a/b/file.txt")) << "x";
    std::ofstream(dir.File("top.txt")) << "y";
    EXPECT_EQ(dir.File("top.txt"), path + "/top.txt");
    EXPECT_TRUE(std::filesystem::exists(path + "/a/b/file.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
