// SPDX-License-Identifier: MIT
// Part documents: nodes and attributes kept in the part's own blocks, the
// shared attribute values and lists, and the serialiser, which must give
// exactly the bytes of libxml2's xmlSaveDoc.
#include "elements/xml.h"

#include <gtest/gtest.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/element.h"
#include "elements/part_writer.h"

namespace {

const char* const kNamespaces[][2] = {
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"q", "urn:quote\"and'apostrophe"},
    {"s", "urn:single'quote"},
    {"d", "urn:double\"quote"},
};

// Texts that need every kind of care: the escaped characters of text and of
// attribute values, white space, non-ASCII and even bytes that are no UTF-8.
const char* const kTexts[] = {
    "",
    "plain",
    "Lorem ipsum dolor sit amet, ",
    "M&M <ok> \"q\" 'a' &amp; &#13;",
    "tab\tline\nreturn\rend",
    "\r\n\r\n",
    "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
    "bad \xff\xfe bytes \x80 and a cut \xc3",
    "]]> <!-- --> <?pi?>",
    "exactly fifteen",
    "exactly sixteen!",
};

int ToString(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<size_t>(length));
  return length;
}

int CloseNothing(void*) { return 0; }

std::string SavedByLibxml2(xmlDoc* document) {
  std::string text;
  xmlSaveCtxtPtr context = xmlSaveToIO(ToString, CloseNothing, &text, "UTF-8", 0);
  EXPECT_NE(context, nullptr);
  EXPECT_GE(xmlSaveDoc(context, document), 0);
  EXPECT_GE(xmlSaveClose(context), 0);
  return text;
}

bool AppendPiece(void* context, const char* bytes, size_t length) {
  static_cast<std::string*>(context)->append(bytes, length);
  return true;
}

std::string WrittenByPart(const xmlDoc* document) {
  std::string text;
  EXPECT_TRUE(WritePartDocument(document, AppendPiece, &text));
  return text;
}

// The root of a part document with its namespaces, and its body.
UniqueXmlDoc TrickyRoot() {
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  for (const auto& ns : kNamespaces) DeclareNamespace(root, ns[1], ns[0]);
  DeclareNamespace(root, "urn:again", "w");  // a declared prefix is kept as it was
  NewChild(root, "w:body");
  return document;
}

xmlNodePtr BodyOf(xmlDoc* document) { return xmlDocGetRootElement(document)->children; }

// Every kind of node the element model makes, as children of `body`;
// `added` is called after each.
void FillTrickyBody(xmlNodePtr body, const std::function<void()>& added) {
  for (const char* text : kTexts) {
    xmlNodePtr paragraph = NewChild(body, "w:p");
    xmlNodePtr properties = NewChild(paragraph, "w:pPr");
    SetAttr(NewChild(properties, "w:spacing"), "w:after", "120");
    SetAttr(NewChild(properties, "w:value"), "w:val", text);
    xmlNodePtr run = NewChild(paragraph, "w:r");
    xmlNodePtr fonts = NewChild(NewChild(run, "w:rPr"), "w:rFonts");
    SetAttr(fonts, "w:ascii", "Times New Roman");
    SetAttr(fonts, "w:hAnsi", text);
    SetAttr(fonts, "w:cs", nullptr);
    xmlNodePtr t = NewChild(run, "w:t");
    SetAttr(t, "xml:space", "preserve");
    SetText(t, text);
    NewChild(run, "w:tab");
    added();
  }
  // Text longer than the serialiser's buffer, with escapes across it.
  std::string longText;
  for (int i = 0; i < 20000; ++i) longText += "a<b&c\r";
  SetText(NewChild(body, "w:t"), longText);
  added();
  SetAttr(NewChild(body, "w:long"), "w:val", longText.c_str());
  added();
  // Text replaced, text emptied, and a text cut at a zero byte.
  xmlNodePtr replaced = NewChild(body, "w:t");
  SetText(replaced, "first");
  SetText(replaced, "second");
  added();
  xmlNodePtr emptied = NewChild(body, "w:t");
  SetText(emptied, "gone");
  SetText(emptied, "");
  added();
  SetText(NewChild(body, "w:t"), std::string_view("kept\0dropped", 12));
  added();
}

// A part document with every kind of node the element model makes.
UniqueXmlDoc TrickyPart() {
  UniqueXmlDoc document = TrickyRoot();
  FillTrickyBody(BodyOf(document.get()), [] {});
  return document;
}

TEST(WritePartDocument, WritesTheBytesOfXmlSaveDoc) {
  UniqueXmlDoc document = TrickyPart();
  std::string expected = SavedByLibxml2(document.get());
  std::string written = WrittenByPart(document.get());
  EXPECT_GT(written.size(), 200000u);
  EXPECT_EQ(written, expected);
}

// The element tests see each node as WritePartNode writes it: as it stands
// in the saved part, which is xmlSaveDoc's text (above).
TEST(WritePartNode, WritesEachNodeAsItStandsInThePart) {
  UniqueXmlDoc document = TrickyPart();
  xmlNodePtr body = xmlDocGetRootElement(document.get())->children;
  std::string nodes;
  int count = 0;
  for (xmlNodePtr node = body->children; node != nullptr; node = node->next, ++count) {
    EXPECT_TRUE(WritePartNode(node, AppendPiece, &nodes));
  }
  EXPECT_GT(count, 10);
  std::string part = WrittenByPart(document.get());
  std::string inBody = "<w:body>" + nodes + "</w:body></w:document>\n";
  ASSERT_GE(part.size(), inBody.size());
  EXPECT_EQ(part.substr(part.size() - inBody.size()), inBody);
}

TEST(WritePartDocument, WritesAnEmptyRootAsAnEmptyElement) {
  UniqueXmlDoc document = NewPartDocument("w:settings");
  EXPECT_EQ(WrittenByPart(document.get()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:settings/>\n");
  EXPECT_EQ(WrittenByPart(document.get()), SavedByLibxml2(document.get()));
}

// The body written a few children at a time, each batch freed before the
// next one is built, gives the bytes of the whole part; so does a body that
// never had children, and one that is not the root's last child and is
// therefore written whole at the end.
TEST(PartStreamWriter, WritesTheBytesOfTheWholePartInEveryBatching) {
  const std::string whole = SavedByLibxml2(TrickyPart().get());
  for (int batch : {1, 2, 5, 1000}) {
    UniqueXmlDoc document = TrickyRoot();
    xmlNodePtr body = BodyOf(document.get());
    std::string written;
    PartStreamWriter writer(document.get(), body, AppendPiece, &written);
    int added = 0;
    FillTrickyBody(body, [&] {
      if (++added % batch == 0) writer.WriteChildren();
    });
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(written, whole) << "batches of " << batch;
    EXPECT_EQ(body->children, nullptr) << "batches of " << batch;
  }

  UniqueXmlDoc empty = TrickyRoot();
  std::string emptyBody;
  PartStreamWriter emptyWriter(empty.get(), BodyOf(empty.get()), AppendPiece, &emptyBody);
  emptyWriter.WriteChildren();
  EXPECT_TRUE(emptyWriter.Finish());
  EXPECT_EQ(emptyBody, SavedByLibxml2(empty.get()));
  EXPECT_NE(emptyBody.find("<w:body/></w:document>"), std::string::npos);

  UniqueXmlDoc notLast = TrickyRoot();
  xmlNodePtr body = BodyOf(notLast.get());
  SetAttr(NewChild(xmlDocGetRootElement(notLast.get()), "w:after"), "w:val", "1");
  std::string kept;
  PartStreamWriter keptWriter(notLast.get(), body, AppendPiece, &kept);
  FillTrickyBody(body, [&] { keptWriter.WriteChildren(); });
  EXPECT_NE(body->children, nullptr);
  EXPECT_TRUE(keptWriter.Finish());
  EXPECT_EQ(kept, SavedByLibxml2(notLast.get()));
}

TEST(PartStreamWriter, ReportsAFailedOutputAtTheEnd) {
  UniqueXmlDoc document = TrickyRoot();
  xmlNodePtr body = BodyOf(document.get());
  int calls = 0;
  auto failing = [](void* context, const char*, size_t) {
    ++*static_cast<int*>(context);
    return false;
  };
  PartStreamWriter writer(document.get(), body, failing, &calls);
  FillTrickyBody(body, [&] { writer.WriteChildren(); });
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(calls, 1);
}

TEST(WritePartDocument, StopsAtTheFirstFailedPiece) {
  UniqueXmlDoc document = TrickyPart();
  int calls = 0;
  auto failing = [](void* context, const char*, size_t) {
    ++*static_cast<int*>(context);
    return false;
  };
  EXPECT_FALSE(WritePartDocument(document.get(), failing, &calls));
  EXPECT_EQ(calls, 1);
}

// The serialised attributes of the elements named `name`, in order.
std::vector<std::string> AttributesOf(const std::string& xml, const std::string& name) {
  std::vector<std::string> found;
  for (size_t at = xml.find("<" + name + " "); at != std::string::npos;
       at = xml.find("<" + name + " ", at + 1)) {
    size_t start = at + name.size() + 2;
    found.push_back(xml.substr(start, xml.find("/>", start) - start));
  }
  return found;
}

TEST(PartDocument, AnAttributeAddedLaterLeavesTheEqualListsOfOtherElements) {
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  std::vector<xmlNodePtr> fonts;
  for (int i = 0; i < 4; ++i) {
    xmlNodePtr node = NewChild(root, "w:rFonts");
    SetAttr(node, "w:ascii", "Arial");
    SetAttr(node, "w:hAnsi", "Arial");
    fonts.push_back(node);
  }
  SetAttr(fonts[1], "w:cs", "Arial");
  SetAttr(fonts[2], "w:ascii", "twice");
  SetAttr(fonts[3], "w:hint", "eastAsia");
  SetAttr(fonts[3], "w:hint", "eastAsia");
  std::string xml = WrittenByPart(document.get());
  EXPECT_EQ(xml, SavedByLibxml2(document.get()));
  std::vector<std::string> expected = {
      R"(w:ascii="Arial" w:hAnsi="Arial")",
      R"(w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial")",
      R"(w:ascii="Arial" w:hAnsi="Arial" w:ascii="twice")",
      R"(w:ascii="Arial" w:hAnsi="Arial" w:hint="eastAsia" w:hint="eastAsia")",
  };
  EXPECT_EQ(AttributesOf(xml, "w:rFonts"), expected);
}

TEST(PartDocument, ManyDistinctValuesAndListsStayCorrect) {
  // More values and lists than the part shares: the rest get nodes of
  // their own.
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  std::vector<std::string> expected;
  for (int i = 0; i < 6000; ++i) {
    xmlNodePtr node = NewChild(root, "w:x");
    std::string value = std::to_string(i % 3000);
    SetAttr(node, "w:a", value.c_str());
    SetAttr(node, "w:b", i % 2 == 0 ? "even" : "odd");
    expected.push_back("w:a=\"" + value + "\" w:b=\"" + (i % 2 == 0 ? "even" : "odd") + "\"");
  }
  std::string xml = WrittenByPart(document.get());
  EXPECT_EQ(xml, SavedByLibxml2(document.get()));
  EXPECT_EQ(AttributesOf(xml, "w:x"), expected);
}

// Values of every length up to past the short ones, each one differing
// from the others of its length in a single byte, keep their own texts.
TEST(PartDocument, ValuesThatDifferInOneByteStayApart) {
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  std::vector<std::string> expected;
  for (size_t length = 1; length <= 20; ++length) {
    for (size_t changed = 0; changed <= length; ++changed) {
      std::string value(length, 'a');
      if (changed < length) value[changed] = 'b';
      for (int twice = 0; twice < 2; ++twice) {
        SetAttr(NewChild(root, "w:x"), "w:val", value.c_str());
        expected.push_back("w:val=\"" + value + "\"");
      }
    }
  }
  std::string xml = WrittenByPart(document.get());
  EXPECT_EQ(xml, SavedByLibxml2(document.get()));
  EXPECT_EQ(AttributesOf(xml, "w:x"), expected);
}

// The serialiser keeps the text of a shared attribute list once written;
// a list that it wrote across the end of its buffer is written again
// instead, and so is one too long for the buffer.
TEST(PartDocument, SharedListsWriteAlikeEveryTime) {
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  // The buffer holds 64 KB: the second value ends a buffer in its middle,
  // the third is handed on at once, the last fills the buffer nearly alone.
  const std::string values[] = {"short & <escaped>", std::string(30000, 'm') + "\"",
                                std::string(100000, 'l') + "\t", std::string(65520, 'k')};
  for (int round = 0; round < 4; ++round) {
    for (const std::string& value : values) {
      xmlNodePtr node = NewChild(root, "w:x");
      SetAttr(node, "w:a", value.c_str());
      SetAttr(node, "w:b", "1");
    }
  }
  const std::string expected = SavedByLibxml2(document.get());
  EXPECT_EQ(WrittenByPart(document.get()), expected);
  EXPECT_EQ(WrittenByPart(document.get()), expected);
}

// Markup given again is written as it stands, as libxml2 writes text that
// is not to be escaped, however long it is; the node holds the text, which
// stays with its owner.
TEST(PartDocument, MarkupIsWrittenAsItStands) {
  const std::string markups[] = {
      "<w:rPr><w:b/><w:sz w:val=\"22\"/></w:rPr>",
      "<w:t xml:space=\"preserve\">a &amp; b</w:t>",
      std::string(70000, 'x'),
  };
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  for (int twice = 0; twice < 2; ++twice) {
    for (const std::string& markup : markups) AppendMarkup(NewChild(root, "w:r"), markup);
  }
  AppendMarkup(NewChild(root, "w:r"), "");
  std::string xml = WrittenByPart(document.get());
  EXPECT_EQ(xml, SavedByLibxml2(document.get()));
  std::string expected;
  for (int twice = 0; twice < 2; ++twice) {
    for (const std::string& markup : markups) expected += "<w:r>" + markup + "</w:r>";
  }
  EXPECT_NE(xml.find(expected + "<w:r/>"), std::string::npos);
}

TEST(PartDocument, NamesMayComeFromReusedBuffers) {
  UniqueXmlDoc document = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  char name[16];
  for (const char* each : {"w:one", "w:two", "w:three"}) {
    std::strcpy(name, each);
    SetAttr(NewChild(root, name), name, name);
  }
  EXPECT_EQ(WrittenByPart(document.get()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document><w:one w:one=\"w:one\"/>"
            "<w:two w:two=\"w:two\"/><w:three w:three=\"w:three\"/></w:document>\n");
}

}  // namespace
