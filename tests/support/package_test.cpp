// SPDX-License-Identifier: MIT
// Tests of the package inspection helpers that the other suites rely on:
// a helper that reads a package wrongly or lets a fault through would make
// every test built on it worthless, so each check is shown to pass on a
// good package and to fail on the fault it exists for.
#include "support/package.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "elements/xml.h"
#include "support/temp_dir.h"
#include "support/xml_of.h"

namespace {

using ::testing::ElementsAre;

// ---------------------------------------------------------------------------
// Building small packages with minizip

struct ZipItem {
  // Not explicit, so that a brace list such as {"empty.bin", ""} converts to an item inside a
  // vector. What the list leaves out takes the defaults: deflated at zlib's default level, no
  // extra field and no additional flags.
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
  int level;
  // The high 16 bits are the DOS date and the low 16 the time. In 0x58A1 the year bits hold 44
  // (1980 + 44 = 2024), the month 5 and the day 1. In 0x6B2E the hour is 13, the minute 25 and the
  // seconds field 14, counted in steps of two, so 28.
  uLong dosDate;           // the default is 2024-05-01 13:25:28
  std::string extraField;  // central directory extra field
  // Starting value of the entry's general purpose flag. Minizip adds its own bits, such as those
  // for the compression level, so the flag read back can differ from this value.
  uLong flagBase;
};

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened gives an empty string and no failure here.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Minizip writes to a path here, so the archive is built in a temporary folder and read back into
// memory. The folder may vanish when the function returns, because the result is a string of its
// own.
std::string Zip(const std::vector<ZipItem>& items) {
  TempDir dir;
  std::string path = dir.File("package.zip");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    ADD_FAILURE() << "zipOpen64 " << path;
    return std::string();
  }
  for (const ZipItem& item : items) {
    // The braces zero the remaining fields, so attributes do not carry stack garbage into the
    // archive.
    zip_fileinfo info{};
    info.dosDate = item.dosDate;
    // The null and 0 after `info` leave the local header without an extra field; the item's field
    // goes to the central directory alone. Negative window bits ask for raw deflate data without a
    // zlib header, as the ZIP format requires. The 0 before them makes minizip do the compressing
    // itself.
    int opened = zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, nullptr, 0,
                                         item.extraField.empty() ? nullptr : item.extraField.data(),
                                         static_cast<uInt>(item.extraField.size()), nullptr,
                                         item.method, item.level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 0, item.flagBase, 0);
    EXPECT_EQ(opened, ZIP_OK) << item.name;
    // An empty item still goes through this call with a length of 0, so that each entry takes the
    // same open, write, close sequence.
    EXPECT_EQ(zipWriteInFileInZip(zip, item.bytes.data(), static_cast<unsigned>(item.bytes.size())),
              ZIP_OK);
    EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  // zipClose writes the central directory and the end record, so the file must not be read before
  // it. Until then the archive has no index.
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return ReadFile(path);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The form for plain pairs of name and bytes. The order of the pairs becomes the archive order,
// which tests of entry order and of failure order depend on.
std::string Zip(const Entries& entries) {
  std::vector<ZipItem> items;
  for (const auto& [name, bytes] : entries) items.push_back({name, bytes});
  return Zip(items);
}

// Replaces or appends one entry.
Entries With(Entries entries, const std::string& name, const std::string& bytes) {
  for (auto& entry : entries) {
    if (entry.first == name) {
      // The new bytes take the old entry's place, so the archive order does not change. `entries`
      // is a copy, so a shared base package such as `good` stays intact for the next case.
      entry.second = bytes;
      return entries;
    }
  }
  entries.emplace_back(name, bytes);
  return entries;
}

// Drops the entries of that name and keeps the order of the rest. A name that is not there gives
// an equal list, with no failure to warn of a typing error.
Entries Without(Entries entries, const std::string& name) {
  Entries kept;
  for (auto& entry : entries) {
    if (entry.first != name) kept.push_back(entry);
  }
  return kept;
}

// Begins with a space, so it can follow an element name directly, as in "<w:document" +
// kNamespaces. The prefixes dcterms and xsi are not among these; the core properties part declares
// them itself.
const char kNamespaces[] =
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

const char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// A main document part whose body holds `blocks`, then the section
// properties as the writer writes them (margins without a gutter).
std::string Document(const std::string& blocks) {
  // The section properties come last in the body, after the blocks. As w:gutter is left out, each
  // schema test on such a document also needs the always-allowed margin deviation to work.
  return std::string(kDeclaration) + "<w:document" + kNamespaces + "><w:body>" + blocks +
         R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
         R"(<w:pgMar w:bottom="1440" w:top="1440" w:right="1440" w:left="1440" w:header="720" w:footer="720"/>)"
         "</w:sectPr></w:body></w:document>";
}

// The fonts are placed as given, so a case controls the order of the children of each w:font,
// which is what the font deviations are about.
std::string Fonts(const std::string& fonts) {
  return std::string(kDeclaration) + "<w:fonts" + kNamespaces + ">" + fonts + "</w:fonts>";
}

// Unlike Document this adds no content of its own, so Header("") is a header without a paragraph,
// a form that the reader rule tests need.
std::string Header(const std::string& blocks) {
  return std::string(kDeclaration) + "<w:hdr" + kNamespaces + ">" + blocks + "</w:hdr>";
}

// Holds bare pointers. Arguments like (rel + "image").c_str() point into temporaries that live
// until the end of the full expression, so a Rel must be used up within it. Rels does so by
// copying the text into its result.
struct Rel {
  const char* id;
  const char* type;
  const char* target;
  bool external;
};

// Ends with a slash, so the last word of a relationship type can be appended directly, as in rel +
// "hyperlink".
const char kRelationshipBase[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The strings go into the XML without escaping, so the caller writes "&amp;" for an ampersand in a
// target. This also lets a test write a character reference such as "&#9;" on purpose.
std::string Rels(const std::vector<Rel>& relationships) {
  std::string xml =
      std::string(kDeclaration) +
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const Rel& r : relationships) {
    // The closing quote of Target is part of both branches. TargetMode is written for external
    // relationships alone; without it a relationship is internal.
    xml += std::string(R"(<Relationship Id=")") + r.id + R"(" Type=")" + r.type + R"(" Target=")" +
           r.target + (r.external ? R"(" TargetMode="External"/>)" : R"("/>)");
  }
  return xml + "</Relationships>";
}

const char kMainType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// `extra` follows three Default elements and one Override. Expected node paths count on this: an
// added Override is ct:Override[2] and an added Default is ct:Default[4]. Changing the fixed
// elements means changing those paths too.
std::string ContentTypesXml(const std::string& extra = "") {
  return std::string(kDeclaration) +
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="png" ContentType="image/png"/>)"
         R"(<Override PartName="/word/document.xml" ContentType=")" +
         kMainType + R"("/>)" + extra + "</Types>";
}

// Contains NUL bytes, so users must pass the length sizeof - 1, which is 16. A std::string made
// from the bare pointer would stop at the first NUL, after 8 bytes.
const char kPngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

// What the writer makes of a small document: a body with a hyperlink and a
// picture, one header with its own hyperlink, a font table and the core
// properties.
Entries GoodPackage() {
  // A std::string copy of the base, because two character arrays cannot be joined with +.
  std::string rel = kRelationshipBase;
  // The ids differ from part to part (rId for the package, hhId1 in the header, dhId1 in the
  // document), so a lookup in the wrong relationship part finds nothing and shows up. The order
  // given here is the archive order that the tests compare with.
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

// Goes through real ZIP bytes and FromBytes, so the tests take the same way into a Package as a
// written file does.
Package Open(const Entries& entries) { return Package::FromBytes(Zip(entries)); }

// The messages of the failures that `run` reports, which then do not fail
// the test.
std::vector<std::string> FailuresOf(const std::function<void()>& run) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Must run while `reporter` is alive: its destructor puts the previous reporter back. Failures
    // raised on another thread are not caught.
    run();
  }
  // Read after the block, when failures count for the test again. The messages are copied, since
  // `results` ends with this function.
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i)
    messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

// ---------------------------------------------------------------------------
// Entries

TEST(Package, ListsEntriesInArchiveOrderWithTheirBytes) {
  Entries entries = GoodPackage();
  Package package = Open(entries);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  EXPECT_EQ(package.Entries(), names);
  for (const auto& [name, bytes] : entries) {
    EXPECT_TRUE(package.Has(name)) << name;
    // The slash form must find the same entry, because part names in [Content_Types].xml and
    // absolute targets begin with a slash.
    EXPECT_TRUE(package.Has("/" + name)) << name;
    EXPECT_EQ(package.Bytes(name), bytes) << name;
  }
  EXPECT_EQ(package.Bytes("word/media/image1.png").size(), sizeof kPngBytes - 1);  // NULs kept
  EXPECT_FALSE(package.Has("word/styles.xml"));
  EXPECT_FALSE(package.Has("WORD/DOCUMENT.XML"));  // ZIP names are exact
  // EXPECT_NONFATAL_FAILURE demands exactly one failure that contains the text. It thus shows both
  // that Bytes reports the missing entry and that it does so once.
  EXPECT_NONFATAL_FAILURE(package.Bytes("word/styles.xml"), "no entry \"word/styles.xml\"");
}

// Three entries with different settings, so that a field read from the wrong record or with the
// wrong width cannot match by chance: one stored, one deflated with its own date, extra field and
// flag, and one empty.
TEST(Package, GivesEachEntrysDirectoryRecord) {
  const std::string text(3000, 'a');
  // The explicit length of 4 keeps the two NUL bytes that a plain literal would lose. The header
  // id is little-endian, so 0x1234 is written as 34 12.
  const std::string extra("\x34\x12\x00\x00", 4);  // header id 0x1234, no data
  std::vector<ZipItem> items = {
      {"stored.xml", "<x/>", 0, 0, 0x58A16B2Eu},
      {"deflated.xml", text, Z_DEFLATED, 1, 0x21210000u, extra, 0x0800},
      {"empty.bin", ""},
  };
  Package package = Package::FromBytes(Zip(items));
  // Fatal on purpose: if the names are wrong, the Info calls below would only add failures about
  // missing entries.
  ASSERT_THAT(package.Entries(), ElementsAre("stored.xml", "deflated.xml", "empty.bin"));

  EntryInfo stored = package.Info("stored.xml");
  EXPECT_EQ(stored.compressionMethod, 0);
  EXPECT_EQ(stored.flag, 0);
  // Date and time come back as separate halves of the value 0x58A16B2E that went in: 0x58A1 is the
  // upper half, 0x6B2E the lower.
  EXPECT_EQ(stored.dosDate, 0x58A1);  // 2024-05-01
  EXPECT_EQ(stored.dosTime, 0x6B2E);  // 13:25:28
  // The expected checksum is computed here with zlib, starting from its initial value 0, and not
  // copied from the archive.
  EXPECT_EQ(stored.crc, crc32(0, reinterpret_cast<const Bytef*>("<x/>"), 4));
  // A stored entry is not compressed, so both sizes are the 4 bytes of "<x/>".
  EXPECT_EQ(stored.uncompressedSize, 4u);
  EXPECT_EQ(stored.compressedSize, 4u);
  EXPECT_TRUE(stored.extraField.empty());

  EntryInfo deflated = package.Info("deflated.xml");
  EXPECT_EQ(deflated.compressionMethod, 8);
  // The item asked for 0x0800, and minizip added 0x0006 for level 1, which gives 0x0806.
  EXPECT_EQ(deflated.flag, 0x0806);     // UTF-8 names, and "fastest" from level 1
  // In 0x2121 the year bits hold 16 (1980 + 16 = 1996), the month 9 and the day 1. The lower half
  // of the item's value is 0, so the time is midnight.
  EXPECT_EQ(deflated.dosDate, 0x2121);  // 1996-09-01
  EXPECT_EQ(deflated.dosTime, 0);
  EXPECT_EQ(deflated.crc,
            crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  EXPECT_EQ(deflated.uncompressedSize, text.size());
  // A bound and not an exact size, since that depends on the zlib in use. One deflate match covers
  // up to 258 bytes, so 3000 equal letters need about a dozen matches and stay far below 100
  // bytes.
  EXPECT_LT(deflated.compressedSize, 100u);
  EXPECT_EQ(deflated.extraField, extra);

  EXPECT_EQ(package.Info("empty.bin").uncompressedSize, 0u);
  // Bytes gives "" for a missing entry too, but then it also reports a failure. Here the answer
  // must come without one, because the entry exists and is empty.
  EXPECT_EQ(package.Bytes("empty.bin"), "");
  EXPECT_NONFATAL_FAILURE(package.Info("missing.bin"), "no entry \"missing.bin\"");
}

TEST(Package, OpensOnlyArchivesThatReadBackWhole) {
  // a.xml is stored (method 0), so its text "<a/>" stands literally in the archive, where the next
  // step looks for it.
  const std::string good = Zip({{"a.xml", "<a/>", 0}, {"b.xml", std::string(500, 'b')}});
  std::string flipped = good;
  // Turns "<a/>" into "<x/>". The length and the directory stay as they were, so nothing but the
  // comparison with the CRC can notice the change.
  flipped[flipped.find("<a/>") + 1] = 'x';  // stored data no longer matches its CRC
  // Without a comment the end record is 22 bytes long, so cutting 30 removes it and the tail of
  // the directory before it.
  std::string cutDirectory = good.substr(0, good.size() - 30);
  std::string cutData = good.substr(0, good.find("b.xml") + 10) + good.substr(good.size() - 200);
  struct {
    const char* what;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"a good archive", good, true},
      {"no bytes", "", false},
      {"not an archive", "PK\x03\x04 just some text, not a ZIP", false},
      {"a changed byte in a stored entry", flipped, false},
      {"the end record cut off", cutDirectory, false},
      {"entry data cut out", cutData, false},
  };
  for (const auto& c : cases) {
    // Called outside an interceptor, so a failure raised by Opens would fail this test. That shows
    // it reports through its result alone.
    EXPECT_EQ(Package::Opens(c.bytes), c.opens) << c.what;
    if (!c.opens) {
      // FromBytes must fail exactly once and still give a usable package. If that package had
      // entries, the inner EXPECT_TRUE would add a second failure, and the macro would reject two.
      EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(Package::FromBytes(c.bytes).Entries().empty()),
                              "cannot read the package");
    }
  }
}

TEST(Package, ReadsAFileLikeItsBytes) {
  TempDir dir;
  std::string bytes = Zip(GoodPackage());
  // The stream is a temporary, destroyed at the end of the statement. This flushes and closes the
  // file before FromFile opens it.
  std::ofstream(dir.File("out.docx"), std::ios::binary) << bytes;
  EXPECT_EQ(Package::FromFile(dir.File("out.docx")).Entries(), Package::FromBytes(bytes).Entries());
  // The message must name the path, as a missing output file is otherwise hard to tell from a
  // damaged one.
  EXPECT_NONFATAL_FAILURE(Package::FromFile(dir.File("missing.docx")), "missing.docx");
}

// ---------------------------------------------------------------------------
// XML and XPath

TEST(Package, AnswersXPathQueries) {
  Package package = Open(GoodPackage());
  const std::string part = "word/document.xml";
  // The expected text is the unescaped one: the part holds "M&amp;M &lt;ok&gt;", and the parser
  // resolves the entities.
  EXPECT_EQ(package.XPathString(part, "string(//w:p[1]/w:r[1]/w:t)"), "M&M <ok>");
  EXPECT_EQ(package.XPathString(part, "//w:t"), "M&M <ok>");  // the first node's text
  EXPECT_EQ(package.XPathString(part, "//w:t/@xml:space"), "preserve");
  // A node set without nodes gives "" and no failure, so a test can ask for something that is
  // allowed to be absent.
  EXPECT_EQ(package.XPathString(part, "//w:tbl"), "");
  EXPECT_EQ(package.XPathCount(part, "//w:p"), 3);
  // The expression yields a number and not nodes, and the number itself is the answer. Counting
  // results instead would give 1.
  EXPECT_EQ(package.XPathCount(part, "count(//w:t)"), 2);
  EXPECT_EQ(package.XPathCount(part, "//w:tbl"), 0);
  EXPECT_THAT(package.XPathStrings(part, "//w:t"), ElementsAre("M&M <ok>", "two"));
  // Attributes are nodes as well, so their values can be listed in the same way as the text of
  // elements.
  EXPECT_THAT(package.XPathStrings(part, "//w:hyperlink/@r:id"), ElementsAre("dhId1"));
  EXPECT_TRUE(package.XPathExists(part, "//a:blip[@r:embed='prId1']"));
  EXPECT_FALSE(package.XPathExists(part, "//w:tbl"));
  // A boolean result is used as it is. The comparison with 3 matches the three paragraphs of
  // GoodPackage.
  EXPECT_TRUE(package.XPathExists(part, "count(//w:p) = 3"));
  EXPECT_EQ(package.XPathString("/docProps/core.xml", "//dcterms:created/@xsi:type"),
            "dcterms:W3CDTF");
  // The elements of this part are in a default namespace. XPath 1.0 has none, so a bare "Default"
  // would match nothing, and the registered ct prefix is needed though the part itself does not
  // use it.
  EXPECT_EQ(
      package.XPathString("[Content_Types].xml", "//ct:Default[@Extension='png']/@ContentType"),
      "image/png");
  EXPECT_EQ(package.XPathString("_rels/.rels", "//rel:Relationship[1]/@Id"), "rId1");
  // The parsed tree is kept: the same document every time.
  EXPECT_EQ(package.Xml(part), package.Xml("/" + part));
  // Compares the tree itself, to show that the pointer leads to a live document with the right
  // root and is not merely equal to itself.
  EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(package.Xml(part))->name),
               "document");
}

// Puts one element per namespace into a single part and asks for each by its registered prefix.
// The URIs are written out again here, so a wrong URI in the table behind the helpers cannot
// confirm itself.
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
  for (size_t i = 0; i < std::size(prefixes); ++i) {
    std::string p = "p" + std::to_string(i);
    xml += "<" + p + ":probe xmlns:" + p + "=\"" + prefixes[i].second + "\"/>";
  }
  // An element without a namespace besides the 15 probes. A query that looked at local names alone
  // would count 16 elements and not 1.
  xml += "<probe/></probes>";
  Package package = Open({{"custom/probes.xml", xml}});
  for (const auto& [prefix, uri] : prefixes) {
    // "//w:probe" can match p0:probe only if w is registered with the URI that p0 declares, as the
    // prefixes in the part are different.
    EXPECT_EQ(package.XPathCount("custom/probes.xml", std::string("//") + prefix + ":probe"), 1)
        << prefix << " " << uri;
  }
}

// Each query is broken in another way: bad syntax, a prefix that is not registered, a result of
// the wrong type, and a part that is missing. Each must give one failure whose message names the
// cause.
TEST(Package, FailsOnBadQueries) {
  Package package = Open(GoodPackage());
  EXPECT_NONFATAL_FAILURE(package.XPathCount("word/document.xml", "//w:p["), "//w:p[");
  EXPECT_NONFATAL_FAILURE(package.XPathExists("word/document.xml", "//zz:p"), "//zz:p");
  // string() yields a string, which is neither a node set nor a number. It is refused instead of
  // being converted to a number.
  EXPECT_NONFATAL_FAILURE(package.XPathCount("word/document.xml", "string(//w:t)"),
                          "neither nodes nor a number");
  EXPECT_NONFATAL_FAILURE(package.XPathString("word/styles.xml", "//w:style"),
                          "no entry \"word/styles.xml\"");
}

// The second case matters most: libxml2 reports an undeclared prefix as a namespace error but can
// still build a tree. The test demands null for it, so a part with such an error is not taken as
// well-formed. The last case is an entry that exists with no bytes.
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
    // A new package for each case, because a Package remembers the parts it has reported and stays
    // silent about them.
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

// ---------------------------------------------------------------------------
// Relationships and content types

TEST(Package, ReadsRelationshipsInOrder) {
  // The package's own relationships are asked for with "", those of the document by its part name.
  Package package = Open(GoodPackage());
  std::vector<Relationship> root = package.Relationships("");
  // Fatal, since the lines below index into the vector.
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0].id, "rId1");
  EXPECT_EQ(root[0].type, std::string(kRelationshipBase) + "officeDocument");
  EXPECT_EQ(root[0].targetEntry, "word/document.xml");
  EXPECT_EQ(root[1].id, "rId2");

  std::vector<Relationship> document = package.Relationships("/word/document.xml");
  std::vector<std::string> ids;
  for (const Relationship& r : document) ids.push_back(r.id);
  EXPECT_THAT(ids, ElementsAre("fId", "hId0", "prId1", "dhId1"));
  EXPECT_EQ(document[2].target, "media/image1.png");
  // The target as written is relative to the folder word/, and the entry is the full name in the
  // archive. The external relationship further down has a target but no entry.
  EXPECT_EQ(document[2].targetEntry, "word/media/image1.png");
  EXPECT_FALSE(document[2].external);
  EXPECT_TRUE(document[3].external);
  // The relationship part holds "&amp;", written so in GoodPackage. The target must come back with
  // the plain ampersand.
  EXPECT_EQ(document[3].target, "http://example.com/a?b=1&c=2");
  EXPECT_EQ(document[3].targetEntry, "");

  // Must be empty without a failure: a part with no .rels is normal.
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
  // The package holds nothing but the relationship part. Neither the source nor the target needs
  // to exist, so this tests the arithmetic on names alone.
  for (const auto& c : cases) {
    std::string relsName = RelationshipPartOf(c.source);
    Package package = Open({{relsName, Rels({{"x", "t", c.target, false}})}});
    std::vector<Relationship> relationships = package.Relationships(c.source);
    ASSERT_EQ(relationships.size(), 1u) << relsName;
    // In "../../x.xml" from word/document.xml the first ".." leaves word/, and the second has
    // nothing left to remove and stays, giving "../x.xml". No entry has such a name, so the
    // reference check reports it as missing.
    EXPECT_EQ(relationships[0].targetEntry, c.entry) << c.source << " -> " << c.target;
  }
  EXPECT_EQ(RelationshipPartOf(""), "_rels/.rels");
  EXPECT_EQ(RelationshipPartOf("/word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(RelationshipPartOf("word/header1.xml"), "word/_rels/header1.xml.rels");
  // For a part at the top level the _rels folder is at the top as well, with no leading slash.
  EXPECT_EQ(RelationshipPartOf("top.xml"), "_rels/top.xml.rels");
}

TEST(Package, ReadsContentTypes) {
  // The added Override gives one .png a type of its own, so the lookup has a case where override
  // and default disagree.
  Package package = Open(
      With(GoodPackage(), "[Content_Types].xml",
           ContentTypesXml(
               R"(<Override PartName="/word/media/special.png" ContentType="image/x-special"/>)")));
  PackageContentTypes types = package.ContentTypes();
  // The three defaults are the fixed ones of ContentTypesXml, in the order written: xml, rels and
  // png.
  ASSERT_EQ(types.defaults.size(), 3u);
  EXPECT_EQ(types.defaults[0].extension, "xml");
  EXPECT_EQ(types.defaults[0].contentType, "application/xml");
  EXPECT_EQ(types.defaults[2].extension, "png");
  // One fixed override and the one added above. Their part names keep the leading slash as
  // written, whereas For takes a name with or without it.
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
  // An extension without a default, or no extension at all, gives an empty string and not a
  // failure. The structure check turns that empty answer into "has no content type".
  for (const auto& c : cases) EXPECT_EQ(types.For(c.entry), c.contentType) << c.entry;
}

// ---------------------------------------------------------------------------
// Schema validation

#define SKIP_WITHOUT_SCHEMAS() \
  if (!Package::SchemaAvailable()) GTEST_SKIP() << "the schema folder is absent"

TEST(PackageSchema, AcceptsAGoodPackage) {
  // GTEST_SKIP returns from the function it stands in, so the macro must be used directly in the
  // test body and come first. Without the schemas SchemaErrors gives an empty list, so tests that
  // expect an error would fail and those that expect none would prove nothing.
  SKIP_WITHOUT_SCHEMAS();
  Package package = Open(GoodPackage());
  package.ExpectSchemaValid();
  for (const std::string& entry : package.Entries()) {
    // The picture is not XML. Asking for its schema errors would make Xml fail the test.
    if (entry != "word/media/image1.png") {
      EXPECT_THAT(package.SchemaErrors(entry), ElementsAre()) << entry;
    }
  }
}

// Covers parts with different root elements: the document, a header, the content types, a
// relationship part and the core properties. The first case also pins the complete form of a
// message, with part, line, path and text.
TEST(PackageSchema, ReportsErrorsOfEveryXmlPartWithPartNodeAndMessage) {
  SKIP_WITHOUT_SCHEMAS();
  struct {
    const char* entry;
    std::string xml;
    const char* failure;
  } cases[] = {
      {"word/document.xml", Document("<w:p><w:r><w:bogus/></w:r></w:p>"),
       "schema error in word/document.xml line 1 at /w:document/w:body/w:p/w:r/w:bogus: "
       "Element 'w:bogus': This element is not expected."},
      {"word/header1.xml", Header(R"(<w:p><w:pPr><w:jc w:val="middle"/></w:pPr></w:p>)"),
       "at /w:hdr/w:p/w:pPr/w:jc: Element 'w:jc', attribute 'w:val': [facet 'enumeration'] "
       "The value 'middle'"},
      {"[Content_Types].xml", ContentTypesXml(R"(<Override PartName="/word/header1.xml"/>)"),
       "schema error in [Content_Types].xml line 1 at /ct:Types/ct:Override[2]: "
       "Element 'ct:Override': The attribute 'ContentType' is required but missing."},
      {"word/_rels/header1.xml.rels",
       Rels({{"hhId1", "t", "a.xml", false}, {"hhId1", "t", "b.xml", false}}),
       "Element 'rel:Relationship', attribute 'Id': 'hhId1' is not a valid value of the atomic "
       "type 'xs:ID'."},
      {"docProps/core.xml",
       std::string(kDeclaration) + "<cp:coreProperties" + kNamespaces +
           "><dc:subject>a</dc:subject><cp:bogus/></cp:coreProperties>",
       "Element 'cp:bogus': This element is not expected."},
  };
  for (const auto& c : cases) {
    // Replacing the part may leave references dangling, for instance a header without its
    // hyperlink. This does not matter here, since the schema check looks at each part by itself.
    Package package = Open(With(GoodPackage(), c.entry, c.xml));
    SCOPED_TRACE(c.entry);
    // The whole package is validated, and exactly one failure is allowed, so the other parts must
    // stay free of errors.
    EXPECT_NONFATAL_FAILURE(package.ExpectSchemaValid(), c.failure);
    // The same fault seen through the query for a single part, which must find one error too.
    EXPECT_EQ(package.SchemaErrors(c.entry).size(), 1u) << c.entry;
  }
}

TEST(PackageSchema, ReportsEveryErrorOnce) {
  SKIP_WITHOUT_SCHEMAS();
  // Two paragraphs with the same mistake but different values. Merging errors by element or by
  // message type would lose one of them.
  Package package = Open(With(GoodPackage(), "word/document.xml",
                              Document(R"(<w:p><w:pPr><w:jc w:val="x"/></w:pPr></w:p>)"
                                       R"(<w:p><w:pPr><w:jc w:val="y"/></w:pPr></w:p>)")));
  // The list must match exactly and in document order. Paths carry an index, p[1] and p[2], where
  // siblings share a name; the single paragraph in the test above has none.
  EXPECT_THAT(package.SchemaErrors("word/document.xml"),
              ElementsAre(::testing::HasSubstr("/w:p[1]/w:pPr/w:jc: Element 'w:jc', attribute "
                                               "'w:val': [facet 'enumeration'] The value 'x'"),
                          ::testing::HasSubstr("/w:p[2]/w:pPr/w:jc: Element 'w:jc', attribute "
                                               "'w:val': [facet 'enumeration'] The value 'y'")));
  // Two failures are expected, which EXPECT_NONFATAL_FAILURE cannot express, so they are collected
  // and counted.
  EXPECT_EQ(FailuresOf([&] { package.ExpectSchemaValid(); }).size(), 2u);
}

// The fixed forms that the writer keeps although the schema says otherwise.
TEST(PackageSchema, AcceptsTheAlwaysAllowedDeviations) {
  SKIP_WITHOUT_SCHEMAS();
  struct {
    const char* what;
    const char* entry;
    std::string xml;
  } cases[] = {
      {"page margins without gutter", "word/document.xml", Document("<w:p/>")},
      {"font children charset, pitch, family, panose1", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="EE"/><w:pitch w:val="fixed"/>)"
             R"(<w:family w:val="modern"/><w:panose1 w:val="02070309020205020404"/></w:font>)")},
      {"font children pitch, family", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:pitch w:val="fixed"/><w:family w:val="modern"/></w:font>)")},
      {"font children family, panose1", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:family w:val="roman"/>)"
             R"(<w:panose1 w:val="02020603050405020304"/></w:font>)")},
      {"font without name", "word/fontTable.xml",
       Fonts(R"(<w:font><w:family w:val="swiss"/></w:font>)")},
      {"font without name, children in the writer's order", "word/fontTable.xml",
       Fonts(R"(<w:font><w:charset w:val="00"/><w:pitch w:val="default"/><w:family w:val="auto"/>)"
             R"(</w:font>)")},
      {"tab stop aligned both", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:tabs><w:tab w:val="both" w:leader="dot" w:pos="720"/>)"
                R"(</w:tabs></w:pPr></w:p>)")},
      {"table aligned both", "word/document.xml",
       Document(
           R"(<w:tbl><w:tblPr><w:jc w:val="both"/></w:tblPr><w:tblGrid>)"
           R"(<w:gridCol w:w="3000"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)")},
      {"VML wrap top and bottom with side none", "word/header1.xml",
       Header(R"(<w:p><w:r><w:pict><v:shape style="width:10pt;height:10pt">)"
              R"(<w10:wrap type="topAndBottom" side="none"/></v:shape></w:pict></w:r></w:p>)")},
  };
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), c.entry, c.xml));
    // Without naming any deviation the part must give an empty list. The call below then repeats
    // this for the whole package, unguarded, so a failure there fails the test directly.
    EXPECT_THAT(package.SchemaErrors(c.entry), ElementsAre()) << c.what;
    package.ExpectSchemaValid();
  }
}

// Forms next to the allowed ones are faults, and so is whatever an allowed
// form would have kept the validator from seeing.
TEST(PackageSchema, ReportsNearMissesOfTheAllowedDeviations) {
  // Each case stays one step beside an allowed form: the right value on the wrong element (a row
  // aligned both), a wrong value next to an allowed one (a bad leader on a tab aligned both), or
  // the right element with one more fault (a signature after fonts in the writer's order).
  // Allowing a whole element or attribute name would let these pass.
  SKIP_WITHOUT_SCHEMAS();
  struct {
    const char* what;
    const char* entry;
    std::string xml;
    const char* error;
  } cases[] = {
      {"tab stop with an unknown alignment", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:tabs><w:tab w:val="bogus" w:pos="720"/></w:tabs></w:pPr></w:p>)"),
       "/w:tab: Element 'w:tab', attribute 'w:val': [facet 'enumeration'] The value 'bogus'"},
      {"tab stop aligned both with a bad leader", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:tabs><w:tab w:val="both" w:leader="x" w:pos="720"/>)"
                R"(</w:tabs></w:pPr></w:p>)"),
       "attribute 'w:leader': [facet 'enumeration'] The value 'x'"},
      {"table aligned distribute", "word/document.xml",
       Document(R"(<w:tbl><w:tblPr><w:jc w:val="distribute"/></w:tblPr><w:tblGrid/>)"
                R"(<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)"),
       "The value 'distribute'"},
      {"row aligned both", "word/document.xml",
       Document(R"(<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:trPr><w:jc w:val="both"/></w:trPr>)"
                R"(<w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)"),
       "/w:trPr/w:jc: Element 'w:jc', attribute 'w:val': [facet 'enumeration'] The value 'both'"},
      {"VML wrap square with side none", "word/header1.xml",
       Header(R"(<w:p><w:r><w:pict><v:shape><w10:wrap type="square" side="none"/></v:shape>)"
              R"(</w:pict></w:r></w:p>)"),
       "Element 'w10:wrap', attribute 'side': [facet 'enumeration'] The value 'none'"},
      {"page margins without top", "word/document.xml",
       std::string(kDeclaration) + "<w:document" + kNamespaces +
           R"(><w:body><w:sectPr><w:pgMar w:bottom="1" w:right="1" w:left="1" w:header="1" )"
           R"(w:footer="1"/></w:sectPr></w:body></w:document>)",
       "Element 'w:pgMar': The attribute 'w:top' is required but missing."},
      {"font children family, charset", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:family w:val="swiss"/><w:charset w:val="00"/></w:font>)"),
       "/w:font/w:charset: Element 'w:charset': This element is not expected."},
      {"font children with a repeated pitch", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:pitch w:val="fixed"/><w:pitch w:val="fixed"/></w:font>)"),
       "/w:font/w:pitch[2]: Element 'w:pitch': This element is not expected."},
      {"font children in the writer's order, then a signature", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:pitch w:val="fixed"/>)"
             R"(<w:family w:val="swiss"/>)"
             R"(<w:sig w:usb0="0" w:usb1="0" w:usb2="0" w:usb3="0" w:csb0="0" w:csb1="0"/>)"
             R"(</w:font>)"),
       "/w:font/w:family: Element 'w:family': This element is not expected."},
      {"font in the writer's order with a bad panose", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:family w:val="swiss"/>)"
             R"(<w:panose1 w:val="XYZ"/></w:font>)"),
       "/w:font/w:panose1: Element 'w:panose1', attribute 'w:val': 'XYZ' is not a valid value"},
      {"font in the writer's order with a bad pitch", "word/fontTable.xml",
       Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:pitch w:val="wide"/>)"
             R"(<w:family w:val="swiss"/></w:font>)"),
       "/w:font/w:pitch: Element 'w:pitch', attribute 'w:val': [facet 'enumeration'] The value "
       "'wide'"},
      {"font without name or anything else", "word/fontTable.xml", Fonts("<w:font/>"),
       "Element 'w:font': The attribute 'w:name' is required but missing."},
      {"space before -1, not asked for", "word/document.xml",
       Document(R"(<w:p><w:pPr><w:spacing w:before="-1"/></w:pPr></w:p>)"),
       "Element 'w:spacing', attribute 'w:before': '-1' is not a valid value"},
  };
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), c.entry, c.xml));
    // Exactly one error, so the allowed part of the form stays silent while its neighbour is
    // reported. The tab case with leader "x" must complain about w:leader and not about
    // w:val="both".
    EXPECT_THAT(package.SchemaErrors(c.entry), ElementsAre(::testing::HasSubstr(c.error)))
        << c.what;
    SCOPED_TRACE(c.what);
    // The same error must come through the check of the whole package, where the missing gutter of
    // the page margins is present too and must not add to it.
    EXPECT_NONFATAL_FAILURE(package.ExpectSchemaValid(), c.error);
  }
}

// Leaves w:p, w:r, w:drawing and wp:anchor open. Anchor appends the wrap element and the picture
// and closes them, so this text is of no use on its own.
const char kAnchorStart[] =
    R"(<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" )"
    R"(relativeHeight="0" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
    R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset>)"
    R"(</wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset>)"
    R"(</wp:positionV><wp:extent cx="635" cy="635"/>)";
// A complete wrap polygon, for the case where the fault lies elsewhere in the anchor. With an
// empty string in its place the missing polygon is itself the fault.
const char kPolygon[] =
    R"(<wp:wrapPolygon><wp:start x="0" y="0"/><wp:lineTo x="0" y="9"/><wp:lineTo x="9" y="0"/>)"
    R"(</wp:wrapPolygon>)";

// `pictureIdAttribute` must end with a space, as name= follows directly: R"(id="1" )" gives id="1"
// name="Picture", and "" leaves the id out. The id of wp:docPr is fixed, so this option touches
// only pic:cNvPr.
std::string Anchor(const std::string& wrapContent, const std::string& pictureIdAttribute) {
  return std::string(kAnchorStart) + R"(<wp:wrapThrough wrapText="bothSides">)" + wrapContent +
         R"(</wp:wrapThrough><wp:docPr id="1" name="Picture 1"/><a:graphic>)"
         R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
         R"(<pic:pic><pic:nvPicPr><pic:cNvPr )" +
         pictureIdAttribute +
         R"(name="Picture"/><pic:cNvPicPr preferRelativeResize="false"/></pic:nvPicPr>)"
         R"(<pic:blipFill><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>)"
         R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="635" cy="635"/></a:xfrm>)"
         R"(<a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic>)"
         R"(</wp:anchor></w:drawing></w:r></w:p>)";
}

// `content` fills w:checkBox, where the schema expects a size first. The field is begun and not
// ended, which the schema does not notice. That is enough for the schema tests but would break the
// rule that fields balance.
std::string CheckBox(const std::string& content) {
  return R"(<w:p><w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="c"/>)"
         R"(<w:checkBox>)" +
         content +
         R"(</w:checkBox></w:ffData></w:fldChar><w:instrText xml:space="preserve">FORMCHECKBOX)"
         R"(</w:instrText></w:r></w:p>)";
}

// What only unusual host input produces is a fault unless the test names it,
// and naming one form allows no other.
TEST(PackageSchema, AllowsUnusualFormsOnlyWhenAsked) {
  // Checks each unusual form four ways: reported with nothing allowed, reported with all the other
  // unusual forms allowed, accepted when named, and treated likewise by the check of the whole
  // package.
  SKIP_WITHOUT_SCHEMAS();
  struct {
    Deviation deviation;
    std::string blocks;
    const char* error;
  } cases[] = {
      {Deviation::kCheckBoxWithoutSize, CheckBox(""),
       "/w:checkBox: Element 'w:checkBox': Missing child element(s). Expected is one of ( "
       "w:size, w:sizeAuto )."},
      {Deviation::kCheckBoxWithoutSize, CheckBox(R"(<w:checked w:val="true"/>)"),
       "/w:checkBox/w:checked: Element 'w:checked': This element is not expected."},
      {Deviation::kWrapThroughWithoutPolygon, Anchor("", R"(id="1" )"),
       "/wp:wrapThrough: Element 'wp:wrapThrough': Missing child element(s). Expected is ( "
       "wp:wrapPolygon )."},
      {Deviation::kNegativeSpaceBefore,
       R"(<w:p><w:pPr><w:spacing w:before="-1" w:after="0"/></w:pPr></w:p>)",
       "/w:spacing: Element 'w:spacing', attribute 'w:before': '-1' is not a valid value of the "
       "union type"},
  };
  // Taken from the check itself and not listed here, so a deviation added there takes part in the
  // test without a change.
  const std::set<Deviation> kUnusual = package_check::UnusualInputDeviations();
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), "word/document.xml", Document(c.blocks)));
    const std::string part = "word/document.xml";
    // Everything unusual except the form under test. If one deviation also covered the form of
    // another, the error would vanish with this list.
    std::vector<Deviation> others;
    for (Deviation d : kUnusual) {
      if (d != c.deviation) others.push_back(d);
    }
    EXPECT_THAT(package.SchemaErrors(part), ElementsAre(::testing::HasSubstr(c.error))) << c.error;
    EXPECT_THAT(package.SchemaErrors(part, others), ElementsAre(::testing::HasSubstr(c.error)))
        << c.error;
    // Naming the one deviation must be enough to remove the only error, so the form causes no
    // follow-up error that would need a second allowance.
    EXPECT_THAT(package.SchemaErrors(part, {c.deviation}), ElementsAre()) << c.error;
    EXPECT_NONFATAL_FAILURE(package.ExpectSchemaValid(), c.error);
    package.ExpectSchemaValid({c.deviation});
  }
}

// Forms that the writer once kept and writes no more are faults, whatever a
// test allows.
TEST(PackageSchema, ReportsFormsTheWriterNoLongerKeeps) {
  // The strictest setting is not of interest here but the loosest: with the complete set of
  // unusual forms allowed, each of these must still be reported.
  SKIP_WITHOUT_SCHEMAS();
  struct {
    const char* what;
    std::string blocks;
    const char* error;
  } cases[] = {
      {"a table without grid or rows",
       R"(<w:tbl><w:tblPr><w:jc w:val="left"/></w:tblPr></w:tbl><w:p/>)",
       "/w:tbl: Element 'w:tbl': Missing child element(s). Expected is ( w:tblGrid )."},
      {"a table with rows and no grid",
       R"(<w:tbl><w:tblPr/><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)",
       "/w:tbl/w:tr: Element 'w:tr': This element is not expected. Expected is ( w:tblGrid )."},
      {"a picture without id", Anchor(kPolygon, ""),
       "/pic:cNvPr: Element 'pic:cNvPr': The attribute 'id' is required but missing."},
      {"a space before below -1",
       R"(<w:p><w:pPr><w:spacing w:before="-2" w:after="0"/></w:pPr></w:p>)",
       "/w:spacing: Element 'w:spacing', attribute 'w:before': '-2' is not a valid value"},
  };
  const std::set<Deviation> unusual = package_check::UnusualInputDeviations();
  // SchemaErrors takes a vector while the check hands out a set, hence the copy.
  const std::vector<Deviation> everyKeptForm(unusual.begin(), unusual.end());
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), "word/document.xml", Document(c.blocks)));
    // The case with w:before="-2" sets the limit of the negative space deviation: -1 is let
    // through when named, -2 is not.
    EXPECT_THAT(package.SchemaErrors("word/document.xml", everyKeptForm),
                ElementsAre(::testing::HasSubstr(c.error)))
        << c.what;
  }
}

// An element that the schema does not expect at its place keeps the validator from looking into it
// and at what follows. These cases put a second fault there and demand that it is found although
// the first one is allowed.
TEST(PackageSchema, ChecksWhatAnAllowedFormWouldHide) {
  SKIP_WITHOUT_SCHEMAS();
  // Fonts in the writer's child order, with a fault behind the first
  // child that the schema does not expect.
  Package fonts =
      Open(With(GoodPackage(), "word/fontTable.xml",
                Fonts(R"(<w:font w:name="A"><w:charset w:val="00"/><w:pitch w:val="variable"/>)"
                      R"(<w:family w:val="bogus"/></w:font>)")));
  // The schema wants family before pitch, so w:family is the unexpected child here. Exactly one
  // error may remain, and it must be about the value "bogus"; the order is allowed and must not be
  // mentioned.
  EXPECT_THAT(fonts.SchemaErrors("word/fontTable.xml"),
              ElementsAre(::testing::HasSubstr(
                  "/w:fonts/w:font/w:family: Element 'w:family', attribute 'w:val': [facet "
                  "'enumeration'] The value 'bogus'")));
  struct {
    const char* what;
    std::string blocks;
    std::vector<Deviation> allowed;
    std::vector<const char*> errors;
  } cases[] = {
      {"a bad state of a check box without size",
       CheckBox(R"(<w:checked w:val="maybe"/>)"),
       {Deviation::kCheckBoxWithoutSize},
       {"/w:checkBox/w:checked: Element 'w:checked', attribute 'w:val': 'maybe' is not a valid"}},
  };
  for (const auto& c : cases) {
    Package package = Open(With(GoodPackage(), "word/document.xml", Document(c.blocks)));
    std::vector<std::string> errors = package.SchemaErrors("word/document.xml", c.allowed);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(errors.size(), c.errors.size()) << c.what << ": " << ::testing::PrintToString(errors);
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_THAT(errors[i], ::testing::HasSubstr(c.errors[i])) << c.what;
    }
  }
}

// ---------------------------------------------------------------------------
// References

TEST(PackageReferences, AcceptsAPackageWhoseReferencesResolve) {
  // Runs without an interceptor, so whatever failure it raises fails the test.
  Open(GoodPackage()).ExpectReferencesResolve();
}

TEST(PackageReferences, ReportsEveryBrokenReference) {
  std::string rel = kRelationshipBase;
  // Shared by the cases. With and Without take their list by value, so no case sees the change of
  // another.
  const Entries good = GoodPackage();
  struct {
    const char* what;
    Entries entries;
    const char* failure;
    // Most cases leave this at 1. Without [Content_Types].xml it is good.size(), which is 9: one
    // failure for the part itself and one for each of the 8 other entries, none of which has a
    // type any more.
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
  // Several replaced documents no longer use prId1 or dhId1, which the relationship part still
  // defines. An unused relationship is no fault, so the count stays at 1. In the r:embed case,
  // r:id="prId1" in the same document resolves and only rId2 is reported, since that id belongs to
  // _rels/.rels.
  for (const auto& c : cases) {
    Package package = Open(c.entries);
    std::vector<std::string> failures = FailuresOf([&] { package.ExpectReferencesResolve(); });
    EXPECT_THAT(failures, ::testing::Contains(::testing::HasSubstr(c.failure))) << c.what;
    // The count guards against extra reports, which the search for one matching message would
    // miss.
    EXPECT_EQ(failures.size(), c.count) << c.what << ": " << ::testing::PrintToString(failures);
  }
}

// ---------------------------------------------------------------------------
// Reader rules

std::string Numbering(const std::string& definitions) {
  // With "" this gives a numbering part that defines no list, so a w:numId that points into it
  // must be reported.
  return std::string(kDeclaration) + "<w:numbering" + kNamespaces + ">" + definitions +
         "</w:numbering>";
}

// The counterpart of Header for w:ftr, likewise without content of its own.
std::string Footer(const std::string& blocks) {
  return std::string(kDeclaration) + "<w:ftr" + kNamespaces + ">" + blocks + "</w:ftr>";
}

// A table of one row: the grid's columns and the row's cells as given.
std::string Table(const std::string& grid, const std::string& cells,
                  const std::string& rowProperties = "") {
  // `grid` and `cells` are whole elements, so "" leaves out the grid or makes a row without cells,
  // both of which are faults to provoke. The row properties go before the cells.
  return "<w:tbl><w:tblPr/>" + grid + "<w:tr>" + rowProperties + cells + "</w:tr></w:tbl>";
}

// Two columns, the number that the span cases count against. The widths do not matter to that
// count.
const char kGrid2[] = R"(<w:tblGrid><w:gridCol w:w="100"/><w:gridCol w:w="100"/></w:tblGrid>)";
// One cell that covers one column and ends with a paragraph, so it breaks no rule by itself and
// can fill up a row.
const char kCell[] = "<w:tc><w:tcPr/><w:p/></w:tc>";

// The shape type has the same id in each box while the shape's id is given. Two boxes therefore
// repeat _x0000_t202, which must not be reported, and collide on the shape id only when a test
// wants it.
std::string TextBox(const std::string& content, const char* id = "_x0000_s1") {
  return std::string(R"(<w:p><w:r><w:pict><v:shapetype id="_x0000_t202"/><v:shape id=")") + id +
         R"("><v:textbox><w:txbxContent>)" + content +
         "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
}

// Takes words separated by blanks and makes one run per word, in one paragraph. In "begin end
// separate end" the third word is in w:r[3], and this is how the expected paths find the fault.
std::string Field(const std::string& characters) {
  std::string runs;
  std::stringstream types(characters);
  std::string type;
  while (types >> type) runs += R"(<w:r><w:fldChar w:fldCharType=")" + type + R"("/></w:r>)";
  return "<w:p>" + runs + "</w:p>";
}

// Takes the children of w:numPr as given, so a case can leave out w:ilvl. The level is then 0, as
// the case of a definition without levels shows.
std::string NumberedParagraph(const std::string& numberingProperties) {
  return "<w:p><w:pPr><w:numPr>" + numberingProperties + "</w:numPr></w:pPr></w:p>";
}

// Holds only what the rule on drawing ids reads and has no graphic, so it suits the reader rule
// tests and not the schema tests. With "" the drawing has a name but no id.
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
  std::string rel = kRelationshipBase;
  Entries entries = GoodPackage();
  // One cell that fills both columns of kGrid2, so a row of this cell alone spans exactly the
  // grid.
  const std::string gridSpan = R"(<w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr><w:p/></w:tc>)";
  // Several pieces sit right at a limit. The outer cell holds a nested table and then the
  // paragraph it must end with. One skipped column and one cell make 2 of 2 columns. Level 5 with
  // w:numId 0 is no fault, since 0 means no list. The field words open and close to the depths 1,
  // 2, 1, 0, 1, 0.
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
  // Id 3 continues after 1 and 2 of the document, because drawing ids must differ across the parts
  // and not just within one. The shape id _x0000_s3 does the same for text boxes.
  entries = With(entries, "word/header1.xml",
                 Header(Picture(R"(id="3")") + TextBox("<w:p/>", "_x0000_s3")));
  // GoodPackage has no footer, so With appends this entry at the end, after the header. The order
  // of reported faults later depends on it.
  entries = With(entries, "word/footer1.xml", Footer("<w:p/>"));
  entries = With(entries, "word/numbering.xml", Numbering(kNumberingDefinitions));
  // External targets at the edges of what a URI reference may be: an escaped blank, an IPv6 host
  // with a port, a bare fragment and a relative path.
  entries = With(entries, "word/_rels/header1.xml.rels",
                 Rels({{"h1", (rel + "hyperlink").c_str(), "mailto:someone@example.com", true},
                       {"h2", (rel + "hyperlink").c_str(), "file:///C:/My%20Files/a.doc", true},
                       {"h3", (rel + "hyperlink").c_str(), "http://[2001:db8::1]:8080/a?q#f", true},
                       {"h4", (rel + "hyperlink").c_str(), "#bookmark", true},
                       {"h5", (rel + "hyperlink").c_str(), "../relative/path.htm", true}}));
  entries = With(entries, "[Content_Types].xml",
                 ContentTypesXml(R"(<Default Extension="jpeg" ContentType="image/jpeg"/>)"
                                 R"(<Default Extension="bmp" ContentType="image/bmp"/>)"));
  return entries;
}

TEST(PackageReaderRules, AcceptsAPackageThatKeepsEveryRule) {
  Package package = Open(RuleKeepingPackage());
  // Asks for all the rules and not only for those in force, so the package is a clean base for the
  // single-fault cases. A rule that it broke would show up in each of them.
  EXPECT_THAT(package.ReaderRuleProblems(package_check::AllReaderRules()), ::testing::IsEmpty());
  package.ExpectReaderRules(package_check::AllReaderRules());
}

TEST(PackageReaderRules, ReportsEachFaultWithItsPartAndNode) {
  std::string rel = kRelationshipBase;
  const Entries good = RuleKeepingPackage();
  // Swaps the document and keeps the numbering, the header and the footer of the base. A case can
  // therefore refer to list 1 or clash with the picture id 3 in the header.
  auto document = [&good](const std::string& blocks) {
    return With(good, "word/document.xml", Document(blocks));
  };
  // Leaves a single relationship in the document's relationship part, so a bad target gives one
  // problem and its path needs no index.
  auto hyperlinkTo = [&good, &rel](const char* target) {
    return With(good, "word/_rels/document.xml.rels",
                Rels({{"dhId1", (rel + "hyperlink").c_str(), target, true}}));
  };
  // The column sums behind the expected texts: a span of 2 and a plain cell make 3. Two spans of
  // -2147483647 count as 1 each and make 3 with a plain cell, where adding them as written would
  // overflow an int. Two cells and a gridAfter of 1 make 3 as well. For fields, two begins and one
  // end leave 1 open.
  struct {
    const char* what;
    ReaderRule rule;
    Entries entries;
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
    Package package = Open(c.entries);
    // Compares complete lists, so an extra problem, a missing one or another order fails the case.
    EXPECT_EQ(package.ReaderRuleProblems({c.rule}), c.problems) << c.what;
    // No other rule reports it, and only the rules asked for are checked.
    std::set<ReaderRule> others = package_check::AllReaderRules();
    // Runs all the other rules on the same package. A cell with properties only, for example,
    // belongs to the rule on stories and must not be reported again by the rule on how a cell
    // ends.
    others.erase(c.rule);
    EXPECT_THAT(package.ReaderRuleProblems(others), ::testing::IsEmpty()) << c.what;
  }
  // Both forms are needed because the target passes through XML: "&#9;" is written, and the
  // message shows the tab that the parser makes of it.
  for (const auto& [written, read] : kNotUris) {
    EXPECT_THAT(
        Open(hyperlinkTo(written)).ReaderRuleProblems({ReaderRule::kExternalTargetsAreUris}),
        ElementsAre("word/_rels/document.xml.rels: /rel:Relationships/rel:Relationship: "
                    "external relationship dhId1 targets \"" +
                    std::string(read) + "\", not a URI"))
        << written;
  }
}

TEST(PackageReaderRules, TellsUriReferencesByTheirGrammar) {
  // Includes forms that look wrong but fit the grammar of a URI reference. "relative/a:b" is fine
  // because the colon comes after a slash, and "" is a valid reference to the current document. An
  // empty hyperlink target is therefore a separate fault with a message of its own.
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
  // Each text breaks the grammar at one point, such as a second "#", an unclosed bracket, "%4"
  // with one hex digit, or a port that is not a number. The last one has a zone id in the IPv6
  // address, which is not accepted here either.
  const char* const kNotReferences[] = {
      "http://h/a b", "http://h/\"",   "http://h/<a>",     "http://h/a#b#c",
      "http://[::1/", "http://h/a\\b", "a:b:c with space", "no scheme:here",
      "http://h/{x}", "http://h/%4",   "http://h:port/",   "http://[fe80::1%25eth0]/"};
  for (const char* text : kNotReferences) {
    EXPECT_FALSE(package_check::IsUriReference(text)) << text;
  }
}

TEST(PackageReaderRules, ExpectReaderRulesFailsOnceForEveryFault) {
  // Two parts are broken in the same way, to show that the check does not stop at the first fault.
  Package package = Open(With(With(RuleKeepingPackage(), "word/header1.xml", Header("")),
                              "word/footer1.xml", Footer("")));
  std::vector<std::string> failures =
      FailuresOf([&] { package.ExpectReaderRules(package_check::AllReaderRules()); });
  // The failures follow the archive order: the header keeps its early place from GoodPackage and
  // the footer was appended, so the header is named first.
  EXPECT_THAT(failures,
              ElementsAre(::testing::HasSubstr("word/header1.xml: /w:hdr: the story holds no"),
                          ::testing::HasSubstr("word/footer1.xml: /w:ftr: the story holds no")));
}

// ---------------------------------------------------------------------------
// XmlOf

// An element whose Write is given by the test.
class FakeElement {
 public:
  using Writer = xmlNodePtr (*)(xmlNodePtr parent);
  // Takes a plain function pointer, to which a lambda converts only if it captures nothing. The
  // writers in the tests therefore get all they need from `parent`.
  explicit FakeElement(Writer writer) : writer_(writer) {}
  // Has the parameters that XmlOf calls an element's Write with. The document is ignored, so these
  // tests need no real one.
  xmlNodePtr Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
    return writer_(parent);
  }

 private:
  // Copied with the element and owning nothing, so a FakeElement can be kept by value in the case
  // tables.
  Writer writer_;
};

// The scratch root is a part document: its nodes are made as the elements
// make theirs.
xmlNodePtr Child(xmlNodePtr parent, const char* name) { return NewChild(parent, name); }

// Keeps the writers below short and sets attributes through the same SetAttr as the real elements,
// so the output is compared for that path.
void Prop(xmlNodePtr node, const char* name, const char* value) { SetAttr(node, name, value); }

// The comparison is by exact text, so it fixes the order of attributes and children, the escaping
// (a quote in an attribute becomes &quot;), the blanks around a text and the short form of empty
// elements.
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
  // Each writer runs below a scratch root that XmlOf supplies, and none of the root may appear in
  // the result. The last case writes nothing and returns null, which gives "" without a failure.
  for (const auto& c : cases) EXPECT_EQ(XmlOf(c.element), c.xml);
}

// If a writer leaves nodes that its result does not cover, a test comparing only the returned node
// would miss them. XmlOf must fail instead.
TEST(XmlOf, FailsWhenWriteLeavesMoreThanItReturns) {
  FakeElement nullButWritten([](xmlNodePtr parent) -> xmlNodePtr {
    Child(parent, "w:stray");
    return nullptr;
  });
  // The inner comparison passes, so the one failure that the macro demands is the one from XmlOf.
  // The answer is still "" after it.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(XmlOf(nullButWritten), ""),
                          "Write returned null but wrote <w:stray/>");

  // Writes three runs and returns the last, as an element does that spreads over several runs. The
  // first one left over is named in the message.
  FakeElement threeRuns([](xmlNodePtr parent) {
    Child(Child(parent, "w:r"), "w:fldChar");
    Child(Child(parent, "w:r"), "w:instrText");
    return Child(parent, "w:r");
  });
  EXPECT_NONFATAL_FAILURE(XmlOf(threeRuns), "but wrote <w:r><w:fldChar/></w:r>");
  // For such an element XmlOfChildren is the right call: it gives all three runs in order and
  // raises no failure.
  EXPECT_EQ(XmlOfChildren(threeRuns), "<w:r><w:fldChar/></w:r><w:r><w:instrText/></w:r><w:r/>");

  FakeElement elsewhere([](xmlNodePtr) {
    // Static, so the document is built once and still exists after the writer returns, when XmlOf
    // looks at the node. Using a static variable needs no capture, so the lambda still converts to
    // a function pointer.
    static xmlDocPtr other = [] {
      xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
      xmlDocSetRootElement(
          doc, xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("w:x"), nullptr));
      return doc;
    }();
    return xmlDocGetRootElement(other);
  });
  // The node belongs to another document, so it is not below the scratch root. The result must be
  // refused although it is a valid element.
  EXPECT_NONFATAL_FAILURE(XmlOf(elsewhere), "not below its parent");
}

// ---------------------------------------------------------------------------
// TempDir

TEST(TempDir, IsNewAndIsRemovedWithItsContent) {
  // Declared outside the block, because the path is needed after the folder object is gone.
  std::string path;
  {
    TempDir dir;
    // Both objects are alive at the same time, so equal paths would mean two tests could share and
    // delete each other's files.
    TempDir other;
    path = dir.path();
    EXPECT_NE(dir.path(), other.path());
    // Fatal, as writing files below makes no sense without the folder.
    ASSERT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    // Nested folders and files make the removal at the end of the block a recursive one. Removing
    // an empty folder would be a weaker test.
    std::filesystem::create_directories(path + "/a/b");
    // The temporary stream closes the file at the end of the statement, so no open handle stands
    // in the way of the removal on platforms where that matters.
    std::ofstream(dir.File("a/b/file.txt")) << "x";
    std::ofstream(dir.File("top.txt")) << "y";
    EXPECT_EQ(dir.File("top.txt"), path + "/top.txt");
    // Shows that the files were really there. Without this the last check could pass because
    // nothing had been written.
    EXPECT_TRUE(std::filesystem::exists(path + "/a/b/file.txt"));
  }
  // Checked after both destructors have run. The folder and what was in it must be gone.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
