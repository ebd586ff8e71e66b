// SPDX-License-Identifier: MIT
// Small packages for the tests of the package check, built with minizip:
// a package as the writer makes it, entries replaced or left out, parts
// of every kind around the blocks a test gives, and the failures that a
// check reports.
#ifndef WMLWRITER_TESTS_CHECK_PACKAGE_FIXTURE_H_
#define WMLWRITER_TESTS_CHECK_PACKAGE_FIXTURE_H_

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/package.h"
#include "support/temp_dir.h"

namespace package_fixture {

// ---------------------------------------------------------------------------
// Building small packages with minizip

struct ZipItem {
  // The defaults let a braced pair of name and bytes stand for an item. The constructor is not
  // explicit, so such braces convert on their own inside a vector of items.
  ZipItem(std::string entryName, std::string entryBytes, int entryMethod = Z_DEFLATED,
          int entryLevel = Z_DEFAULT_COMPRESSION, uLong entryDosDate = 0x58A16B2Eu,
          std::string entryExtraField = "", uLong entryFlagBase = 0)
      : name(std::move(entryName)),
        bytes(std::move(entryBytes)),
        method(entryMethod),
        level(entryLevel),
        dosDate(entryDosDate),
        extraField(std::move(entryExtraField)),
        flagBase(entryFlagBase) {}

  std::string name;
  std::string bytes;
  int method;  // Z_DEFLATED or 0 (stored)
  // Besides steering deflate, the level shows in the entry's flag: minizip sets option bits for
  // some levels, such as 0x0006 for level 1.
  int level;
  uLong dosDate;           // the default is 2024-05-01 13:25:28
  std::string extraField;  // central directory extra field
  // minizip combines these bits with the ones it sets itself, so 0x0800 at level 1 is written as
  // 0x0806.
  uLong flagBase;
};

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened gives an
// empty string, the same as an empty file, and reports nothing.
inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The archive is written to a file in a temporary directory and read back as a string. Items are
// written in the order given, and nothing here looks for duplicate names.
inline std::string Zip(const std::vector<ZipItem>& items) {
  TempDir dir;
  std::string path = dir.File("package.zip");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    // The fatal assertions of GoogleTest need a function that returns void, so the failure is
    // recorded by hand. The empty result is no archive and does not open as a package either.
    ADD_FAILURE() << "zipOpen64 " << path;
    return std::string();
  }
  for (const ZipItem& item : items) {
    // The date is given in DOS form, which minizip takes as it is when it is not zero. The
    // broken-down date in the same structure stays zero and is then ignored.
    zip_fileinfo info{};
    info.dosDate = item.dosDate;
    // The first null and zero are the local extra field, so the extra bytes go to the central
    // directory alone. The negative window size asks for raw deflate data without a zlib header,
    // as ZIP requires. There is no password, and the last zero leaves ZIP64 off for the entry.
    int opened = zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, nullptr, 0,
                                         item.extraField.empty() ? nullptr : item.extraField.data(),
                                         static_cast<uInt>(item.extraField.size()), nullptr,
                                         item.method, item.level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 0, item.flagBase, 0);
    EXPECT_EQ(opened, ZIP_OK) << item.name;
    EXPECT_EQ(zipWriteInFileInZip(zip, item.bytes.data(), static_cast<unsigned>(item.bytes.size())),
              ZIP_OK);
    // Closing the entry finishes its compressed data and records its CRC and sizes, so it has to
    // come before the next entry is opened.
    EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  // The central directory and the end record are written here. Reading the file any earlier would
  // give an archive that cannot be opened.
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return ReadFile(path);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

inline std::string Zip(const Entries& entries) {
  std::vector<ZipItem> items;
  // Each pair becomes an item with the default method, level and date; the call below then picks
  // the overload for items, not this one again.
  for (const auto& [name, bytes] : entries) items.push_back({name, bytes});
  return Zip(items);
}

// Replaces or appends one entry.
inline Entries With(Entries entries, const std::string& name, const std::string& bytes) {
  // The list is a copy, so the caller's package stays as it was. A replaced entry keeps its place
  // in the archive order, and the search stops at the first match.
  for (auto& entry : entries) {
    if (entry.first == name) {
      entry.second = bytes;
      return entries;
    }
  }
  // A name that is not in the list yet goes to the end.
  entries.emplace_back(name, bytes);
  return entries;
}

// Drops every entry of this name and keeps the order of the rest. A name that is not there leaves
// the list equal to the one passed in.
inline Entries Without(Entries entries, const std::string& name) {
  Entries kept;
  for (auto& entry : entries) {
    if (entry.first != name) kept.push_back(entry);
  }
  return kept;
}

// The text starts with a space so that it can follow an element name directly. Every root built
// below declares the whole set, so a test's blocks can use any of these prefixes in any part.
inline constexpr char kNamespaces[] =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")"
    R"( xmlns:o="urn:schemas-microsoft-com:office:office")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:w10="urn:schemas-microsoft-com:office:word")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties")";

// XML allows the declaration only at the very start of a document, so each builder puts it first,
// with no white space before it.
inline constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// A main document part whose body holds `blocks`, then the section
// properties as the writer writes them (margins without a gutter).
inline std::string Document(const std::string& blocks) {
  // The blocks are pasted in as markup without escaping, so the caller must pass well-formed XML.
  // The first operand is made a string because two character arrays cannot be added.
  return std::string(kDeclaration) + "<w:document" + kNamespaces + "><w:body>" + blocks +
         R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
         R"(<w:pgMar w:bottom="1440" w:top="1440" w:right="1440" w:left="1440" w:header="720" w:footer="720"/>)"
         "</w:sectPr></w:body></w:document>";
}

inline std::string Fonts(const std::string& fonts) {
  return std::string(kDeclaration) + "<w:fonts" + kNamespaces + ">" + fonts + "</w:fonts>";
}

inline std::string Header(const std::string& blocks) {
  return std::string(kDeclaration) + "<w:hdr" + kNamespaces + ">" + blocks + "</w:hdr>";
}

// The pointers own nothing. Callers pass c_str() of temporaries, which live until the end of the
// full expression, so the list must be built and handed to Rels in that same expression. A Rel
// kept for later from such a pointer would dangle.
struct Rel {
  const char* id;
  const char* type;
  const char* target;
  bool external;
};

inline constexpr char kRelationshipBase[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Values go into the attributes unescaped, so a target is given as it is written in XML:
// "a?b=1&amp;c=2" is read back as "a?b=1&c=2". Tests also use this to pass character references.
inline std::string Rels(const std::vector<Rel>& relationships) {
  std::string xml =
      std::string(kDeclaration) +
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const Rel& r : relationships) {
    xml += std::string(R"(<Relationship Id=")") + r.id + R"(" Type=")" + r.type + R"(" Target=")" +
           r.target + (r.external ? R"(" TargetMode="External"/>)" : R"("/>)");
  }
  return xml + "</Relationships>";
}

inline constexpr char kMainType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The extra declarations follow three Default elements, so the first Default among them is number
// 4 in the node paths of the problems. The Override gives the main document its own type in place
// of the one for "xml".
inline std::string ContentTypesXml(const std::string& extra = "") {
  return std::string(kDeclaration) +
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="png" ContentType="image/png"/>)"
         R"(<Override PartName="/word/document.xml" ContentType=")" +
         kMainType + R"("/>)" + extra + "</Types>";
}

// The data contains NULs, so a user must take its length from the array size less the terminator
// and never from strlen.
inline constexpr char kPngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

// What the writer makes of a small document: a body with a hyperlink and a
// picture, one header with its own hyperlink, a font table and the core
// properties.
inline Entries GoodPackage() {
  // Kept as a string so that type names can be appended. The temporaries made that way last until
  // the whole return expression is evaluated, which covers the Rels calls inside it.
  std::string rel = kRelationshipBase;
  // Relationship ids are looked up in the part's own relationship entry: hhId1 belongs to the
  // header, dhId1 and prId1 to the document. A changed id has to change in both entries of its
  // pair.
  return {
      {"[Content_Types].xml", ContentTypesXml()},
      {"_rels/.rels",
       Rels({{"rId1", (rel + "officeDocument").c_str(), "word/document.xml", false},
             {"rId2",
              "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
              "core-properties",
              "docProps/core.xml", false}})},
      {"docProps/core.xml",
       std::string(kDeclaration) + "<cp:coreProperties" + kNamespaces +
           R"( xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
           R"(<dc:title>Title</dc:title><dc:creator>Someone</dc:creator>)"
           R"(<dcterms:created xsi:type="dcterms:W3CDTF">2024-05-01T13:25:28Z</dcterms:created>)"
           "</cp:coreProperties>"},
      {"word/fontTable.xml",
       Fonts(R"(<w:font w:name="Arial"><w:charset w:val="00"/><w:pitch w:val="variable"/>)"
             R"(<w:family w:val="swiss"/><w:panose1 w:val="020B0604020202020204"/></w:font>)")},
      {"word/media/image1.png", std::string(kPngBytes, sizeof kPngBytes - 1)},
      {"word/header1.xml",
       Header(R"(<w:p><w:hyperlink r:id="hhId1"><w:r><w:t>h</w:t></w:r></w:hyperlink></w:p>)")},
      {"word/_rels/header1.xml.rels",
       Rels({{"hhId1", (rel + "hyperlink").c_str(), "http://example.com/h", true}})},
      {"word/document.xml",
       Document(R"(<w:p><w:r><w:t xml:space="preserve">M&amp;M &lt;ok&gt;</w:t></w:r></w:p>)"
                R"(<w:p><w:hyperlink r:id="dhId1"><w:r><w:t>two</w:t></w:r></w:hyperlink></w:p>)"
                R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="635" cy="635"/>)"
                R"(<wp:docPr id="1" name="Picture 1"/><a:graphic>)"
                R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
                R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="Picture"/>)"
                R"(<pic:cNvPicPr preferRelativeResize="false"/></pic:nvPicPr>)"
                R"(<pic:blipFill><a:blip r:embed="prId1"/><a:stretch><a:fillRect/></a:stretch>)"
                R"(</pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="635" cy="635"/>)"
                R"(</a:xfrm><a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData>)"
                R"(</a:graphic></wp:inline></w:drawing></w:r></w:p>)")},
      {"word/_rels/document.xml.rels",
       Rels({{"fId", (rel + "fontTable").c_str(), "fontTable.xml", false},
             {"hId0", (rel + "header").c_str(), "header1.xml", false},
             {"prId1", (rel + "image").c_str(), "media/image1.png", false},
             {"dhId1", (rel + "hyperlink").c_str(), "http://example.com/a?b=1&amp;c=2", true}})},
  };
}

// Goes through a real archive, so a test of the checks exercises the ZIP reading as well.
inline Package Open(const Entries& entries) { return Package::FromBytes(Zip(entries)); }

// The messages of the failures that `run` reports, which then do not fail
// the test.
inline std::vector<std::string> FailuresOf(const std::function<void()>& run) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Failures are caught only while the reporter of this block exists, and only on this thread.
    // Once the block ends, failures reach the running test again.
    run();
  }
  // The messages are copied in the order they were reported, since the results that own them end
  // with this function.
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i)
    messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

}  // namespace package_fixture

#endif  // WMLWRITER_TESTS_CHECK_PACKAGE_FIXTURE_H_
