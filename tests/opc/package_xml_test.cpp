// SPDX-License-Identifier: MIT
// The names, references and escapes of the parts the package writer
// generates.
#include "opc/package_xml.h"

#include <gtest/gtest.h>

namespace {

// The reference is built by dropping the folders both names share, climbing out of the source
// folders that remain with one "../" each, and appending the rest of the target. From
// word/sub/part.xml to top.xml nothing is shared, so two climbs give ../../top.xml. An empty
// source stands for the package root.
TEST(PackageXml, RelativeReferenceStartsFromTheSourceFolder) {
  struct {
    const char* source;
    const char* target;
    const char* reference;
  } cases[] = {
      {"", "word/document.xml", "word/document.xml"},
      {"", "docProps/core.xml", "docProps/core.xml"},
      {"word/document.xml", "word/styles.xml", "styles.xml"},
      {"word/document.xml", "word/media/image1.png", "media/image1.png"},
      {"word/headerhId0.xml", "word/media/image1.png", "media/image1.png"},
      {"word/document.xml", "docProps/core.xml", "../docProps/core.xml"},
      {"word/sub/part.xml", "word/media/image1.png", "../media/image1.png"},
      {"word/sub/part.xml", "top.xml", "../../top.xml"},
      {"top.xml", "word/document.xml", "word/document.xml"},
      {"word/document.xml", "word/document.xml", "document.xml"},
      {"wordy/a.xml", "word/b.xml", "../word/b.xml"},  // folders match whole, not by prefix
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opc::RelativeReference(c.source, c.target), c.reference)
        << c.source << " -> " << c.target;
  }
}

// The name is formed by putting _rels/ in front of the last path segment and .rels after it. With
// an empty source both pieces meet and give _rels/.rels.
TEST(PackageXml, RelationshipsPartSitsBesideItsSource) {
  struct {
    const char* source;
    const char* name;
  } cases[] = {
      {"", "_rels/.rels"},
      {"word/document.xml", "word/_rels/document.xml.rels"},
      {"word/headerhId0.xml", "word/_rels/headerhId0.xml.rels"},
      {"top.xml", "_rels/top.xml.rels"},
      {"a/b/c.xml", "a/b/_rels/c.xml.rels"},
  };
  for (const auto& c : cases) EXPECT_EQ(opc::RelationshipsPartName(c.source), c.name) << c.source;
}

// Tab, line feed and carriage return become character references because an XML parser would turn
// the raw characters in an attribute into spaces. Other control characters cannot appear in XML
// 1.0 even as references, so 0x1F comes out as the text %1F.
TEST(PackageXml, EscapeAttributeKeepsEveryCharacter) {
  struct {
    const char* raw;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a&b", "a&amp;b"},
      {"<tag>", "&lt;tag&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"it's", "it's"},
      {"a\tb\nc\rd", "a&#x9;b&#xA;c&#xD;d"},
      {"a\x01z\x1f", "a%01z%1F"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 passes unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(opc::EscapeAttribute(c.raw), c.escaped) << c.raw;
}

}  // namespace
