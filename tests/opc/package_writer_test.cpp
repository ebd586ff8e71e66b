// SPDX-License-Identifier: MIT
// The package writer through its interface, as the document uses it: a
// memory file behind the six callbacks, read back with minizip's unzip.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "opc/opc.h"
#include "opc/opc_test_util.h"

namespace {

using opctest::MemoryFile;
using opctest::ReadZip;
using opctest::ZipRead;

// Bytes in the fixed-size memory sink that most tests write to, 1,048,576. The small packages here
// end far below it, so a trimmed file whose size is under this value shows that the trim took
// place.
constexpr uint32_t kCapacity = 1 << 20;
// Ends with a newline because the expected texts below are compared byte for byte, and the root
// element starts on the line after the declaration.
constexpr char kXmlDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                   "\n";
constexpr char kRelsContentType[] = "application/vnd.openxmlformats-package.relationships+xml";
constexpr char kDocumentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr char kHeaderType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
constexpr char kCoreType[] = "application/vnd.openxmlformats-package.core-properties+xml";
// Relationship types, shortened: the writer passes them through unchanged.
constexpr char kOfficeDocumentRel[] = "urn:rel:officeDocument";
constexpr char kCoreRel[] = "urn:rel:core";
constexpr char kHeaderRel[] = "urn:rel:header";
constexpr char kImageRel[] = "urn:rel:image";
constexpr char kHyperlinkRel[] = "urn:rel:hyperlink";
// A URL that needs every escape of an attribute value.
constexpr char kAwkwardUrl[] = "http://example.com/?a=1&b=\"two\"<3>";

// True when the writer reports that it took the whole text. A short count, 0 included, gives false
// for a text that isn't empty. An empty text matches a count of 0, so a caller has to check the
// stream itself for null.
bool WriteText(opcContainerOutputStream* stream, const std::string& text) {
  return opcContainerWriteOutputStream(stream, reinterpret_cast<const uint8_t*>(text.data()),
                                       static_cast<uint32_t>(text.size())) == text.size();
}

// Creates `name`, writes `text` into it and closes its stream; `*ok` is
// cleared when a call fails.
opcPart* WritePart(opcContainer* container, const char* name, const char* contentType,
                   const std::string& text, bool* ok,
                   opcCompressionOption compression = OPC_COMPRESSIONOPTION_SUPERFAST) {
  // A failure passes down the chain without a branch for it: a null part gives a null stream, the
  // && then skips the write, and closing the null stream returns false. Because &= doesn't
  // short-circuit, the stream is closed even after a failed write.
  opcPart* part = opcPartCreate(container, name, contentType, 0);
  opcContainerOutputStream* stream = opcContainerCreateOutputStream(container, part, compression);
  *ok &= stream != nullptr && WriteText(stream, text);
  *ok &= opcContainerCloseOutputStream(stream);
  return part;
}

// WritePart where every call has to succeed.
opcPart* WritePart(opcContainer* container, const char* name, const char* contentType,
                   const std::string& text,
                   opcCompressionOption compression = OPC_COMPRESSIONOPTION_SUPERFAST) {
  // Only clears the flag of the longer overload into a test failure. EXPECT rather than ASSERT,
  // since ASSERT returns without a value and so can't be used in a function that returns the part.
  bool ok = true;
  opcPart* part = WritePart(container, name, contentType, text, &ok, compression);
  EXPECT_TRUE(ok) << name;
  return part;
}

// A small document package written the way the document part writes one:
// the main part's stream stays open while the other parts are created,
// written and closed, and its own relationship comes last. False when a
// call failed.
bool WriteDocumentPackage(opcContainer* container) {
  // A failed open gives null, and the tests that assert on this function's result without checking
  // the container first then fail here instead of in a later call.
  if (container == nullptr) return false;
  // Each result is gathered with &=, so the calls after a failed one are still made. The tests
  // with failing sinks depend on that: they go on to close a container whose earlier writes went
  // wrong.
  bool ok = opcExtensionRegister(container, "xml", "application/xml");
  ok &= opcExtensionRegister(container, "rels", kRelsContentType);
  // Created first but closed last. The part therefore leads the overrides in [Content_Types].xml,
  // while its entry comes after the image, core and header entries in the archive.
  opcPart* document = opcPartCreate(container, "word/document.xml", kDocumentType, 0);
  opcContainerOutputStream* documentStream =
      opcContainerCreateOutputStream(container, document, OPC_COMPRESSIONOPTION_SUPERFAST);
  ok &= WriteText(documentStream, "<w:document>");

  // The eight bytes hold no zero byte, so building a std::string from the literal keeps them all.
  // They include values outside ASCII and a CR LF pair, which a writer that treated content as
  // text would change.
  opcPart* image =
      WritePart(container, "word/media/image1.png", "image/png", "\x89PNG\r\n\x1a\n", &ok);
  opcPart* core = WritePart(container, "docProps/core.xml", kCoreType, "<cp:coreProperties/>", &ok);
  // A null source means the package itself, so this goes to _rels/.rels. rId2 is added before rId1
  // on purpose for the order test: the relationships must come out as added, not sorted by id.
  ok &= opcRelationAdd(container, nullptr, "rId2", core, kCoreRel);
  ok &= opcRelationAddExternal(container, document, "dhId1", kAwkwardUrl, kHyperlinkRel);
  ok &= opcRelationAdd(container, document, "prId1", image, kImageRel);
  opcPart* header = WritePart(container, "word/headerhId0.xml", kHeaderType, "<w:hdr/>", &ok);
  ok &= opcRelationAddExternal(container, header, "hhId1", "http://a.example/", kHyperlinkRel);
  // The same id and target as the document's image relationship above. Ids have to be unique
  // within one source only, and both sources lie in word/, so both targets read media/image1.png.
  ok &= opcRelationAdd(container, header, "prId1", image, kImageRel);
  ok &= opcRelationAdd(container, document, "hId0", header, kHeaderRel);

  ok &= WriteText(documentStream, "</w:document>");
  ok &= opcContainerCloseOutputStream(documentStream);
  // Added after the document's stream is closed: a part can still be the target of a relationship
  // once its content is written, because the relationship parts are generated when the container
  // closes.
  ok &= opcRelationAdd(container, nullptr, "rId1", document, kOfficeDocumentRel);
  return ok;
}

// The package bytes of WriteDocumentPackage, closed with OPC_CLOSE_TRIM.
std::vector<uint8_t> DocumentPackageBytes() {
  // The trim sets the file's size to the package length, so Bytes() returns exactly the package.
  // Without it the result would be the full capacity with unused zero bytes behind the archive.
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  EXPECT_TRUE(WriteDocumentPackage(container));
  EXPECT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
  return file.Bytes();
}

// The first four names follow the closing order of the streams, with the document fourth although
// it was opened first. Of the parts, the document and the header alone have relationships of their
// own, so the image and the core part get no .rels entry.
TEST(PackageWriter, WritesStreamsAsEntriesInTheOrderTheyCloseThenTheGeneratedParts) {
  ZipRead zip = ReadZip(DocumentPackageBytes());
  ASSERT_TRUE(zip.opened);
  EXPECT_TRUE(zip.intact);
  EXPECT_EQ(zip.Names(), (std::vector<std::string>{
                             "word/media/image1.png", "docProps/core.xml", "word/headerhId0.xml",
                             "word/document.xml", "[Content_Types].xml", "_rels/.rels",
                             "word/_rels/document.xml.rels", "word/_rels/headerhId0.xml.rels"}));
  EXPECT_EQ(zip.Content("word/document.xml"), "<w:document></w:document>");
  EXPECT_EQ(zip.Content("word/media/image1.png"), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(zip.Content("word/headerhId0.xml"), "<w:hdr/>");
}

TEST(PackageWriter, DeflatesEveryEntryAtTheFastestLevelWithTheFixedTime) {
  ZipRead zip = ReadZip(DocumentPackageBytes());
  // Without this check an archive that couldn't be read would give no entries, and the loop would
  // pass without testing anything.
  ASSERT_FALSE(zip.entries.empty());
  for (const opctest::ZipEntry& entry : zip.entries) {
    EXPECT_EQ(entry.method, Z_DEFLATED) << entry.name;
    EXPECT_EQ(entry.flag & 6u, 6u) << entry.name;  // bits 1 and 2: super-fast deflate
    // The high half, 0x0021, is the date: year 0 counted from 1980, month 1 (1 << 5) and day 1.
    // The low half is the time, midnight. DosTime counts months from 0, which is why tm_mon is
    // expected to be 0 for January.
    EXPECT_EQ(entry.dosDate, 0x00210000ul) << entry.name;
    EXPECT_EQ(entry.time.tm_year, 1980u) << entry.name;
    EXPECT_EQ(entry.time.tm_mon, 0u) << entry.name;
    EXPECT_EQ(entry.time.tm_mday, 1u) << entry.name;
    // None of the three fields can be negative, so their sum is 0 only when each of them is 0.
    EXPECT_EQ(entry.time.tm_hour + entry.time.tm_min + entry.time.tm_sec, 0u) << entry.name;
  }
}

TEST(PackageWriter, WritesRelationshipsInTheirOrderWithTargetsRelativeToTheSource) {
  ZipRead zip = ReadZip(DocumentPackageBytes());
  const std::string open =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  // Targets from the package root keep the whole part name, and rId2 stays ahead of rId1 as added.
  EXPECT_EQ(
      zip.Content("_rels/.rels"),
      kXmlDeclaration + open +
          R"(<Relationship Id="rId2" Type="urn:rel:core" Target="docProps/core.xml"/>)"
          R"(<Relationship Id="rId1" Type="urn:rel:officeDocument" Target="word/document.xml"/>)"
          "</Relationships>\n");
  // The source lies in word/, so word/media/image1.png shortens to media/image1.png and the header
  // to its bare file name. The external URL isn't made relative; it is only escaped and marked
  // with TargetMode.
  EXPECT_EQ(
      zip.Content("word/_rels/document.xml.rels"),
      kXmlDeclaration + open +
          R"(<Relationship Id="dhId1" Type="urn:rel:hyperlink" )"
          R"(Target="http://example.com/?a=1&amp;b=&quot;two&quot;&lt;3&gt;" TargetMode="External"/>)"
          R"(<Relationship Id="prId1" Type="urn:rel:image" Target="media/image1.png"/>)"
          R"(<Relationship Id="hId0" Type="urn:rel:header" Target="headerhId0.xml"/>)"
          "</Relationships>\n");
  EXPECT_EQ(zip.Content("word/_rels/headerhId0.xml.rels"),
            kXmlDeclaration + open +
                R"(<Relationship Id="hhId1" Type="urn:rel:hyperlink" Target="http://a.example/" )"
                R"(TargetMode="External"/>)"
                R"(<Relationship Id="prId1" Type="urn:rel:image" Target="media/image1.png"/>)"
                "</Relationships>\n");
}

TEST(PackageWriter, WritesTheDefaultsThenAnOverridePerPartInCreationOrder) {
  ZipRead zip = ReadZip(DocumentPackageBytes());
  // The overrides follow the creation of the parts, so the document comes first here although its
  // entry is the fourth. The generated .rels parts have no override; the default for the extension
  // rels covers them.
  EXPECT_EQ(zip.Content("[Content_Types].xml"),
            std::string(kXmlDeclaration) +
                R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Default Extension="rels" ContentType=")" +
                kRelsContentType + R"("/>)" +
                R"(<Override PartName="/word/document.xml" ContentType=")" + kDocumentType +
                R"("/>)" +
                R"(<Override PartName="/word/media/image1.png" ContentType="image/png"/>)" +
                R"(<Override PartName="/docProps/core.xml" ContentType=")" + kCoreType + R"("/>)" +
                R"(<Override PartName="/word/headerhId0.xml" ContentType=")" + kHeaderType +
                R"("/>)" + "</Types>\n");
}

// The generated parts are XML that a parser reads back to the values given,
// whatever they hold.
TEST(PackageWriter, GeneratedPartsParseBackToTheValuesGiven) {
  // An XML parser turns a literal tab or newline in an attribute value into a space. The URL can
  // read back unchanged only if the writer puts these characters out as character references.
  const char kControlUrl[] = "http://example.com/a\tb\nc";
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  opcExtensionRegister(container, "xml", "application/xml; a=\"<&>\"");
  opcPart* part = WritePart(container, "word/document.xml", kDocumentType, "<w:document/>");
  opcRelationAddExternal(container, part, "dhId1", kAwkwardUrl, kHyperlinkRel);
  opcRelationAddExternal(container, part, "dhId2", kControlUrl, kHyperlinkRel);
  ASSERT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
  ZipRead zip = ReadZip(file.Bytes());

  // Each row names a generated part, the namespace to bind for the query, an XPath expression and
  // its value as a string. The last row leaves the value empty, which the loop replaces by the
  // count 0: no relationship was added from the package, yet _rels/.rels exists and parses.
  struct {
    const char* part;
    const char* prefix;
    const char* uri;
    const char* xpath;
    std::string expected;
  } cases[] = {
      {"[Content_Types].xml", "ct", "http://schemas.openxmlformats.org/package/2006/content-types",
       "string(/ct:Types/ct:Default[@Extension='xml']/@ContentType)", "application/xml; a=\"<&>\""},
      {"[Content_Types].xml", "ct", "http://schemas.openxmlformats.org/package/2006/content-types",
       "string(/ct:Types/ct:Override/@PartName)", "/word/document.xml"},
      {"word/_rels/document.xml.rels", "r",
       "http://schemas.openxmlformats.org/package/2006/relationships",
       "string(/r:Relationships/r:Relationship[@Id='dhId1']/@Target)", kAwkwardUrl},
      {"word/_rels/document.xml.rels", "r",
       "http://schemas.openxmlformats.org/package/2006/relationships",
       "string(/r:Relationships/r:Relationship[@Id='dhId2']/@Target)", kControlUrl},
      {"word/_rels/document.xml.rels", "r",
       "http://schemas.openxmlformats.org/package/2006/relationships",
       "string(/r:Relationships/r:Relationship[@Id='dhId2']/@TargetMode)", "External"},
      {"_rels/.rels", "r", "http://schemas.openxmlformats.org/package/2006/relationships",
       "count(/r:Relationships/r:Relationship)", ""},
  };
  for (const auto& c : cases) {
    std::string xml = zip.Content(c.part);
    // Returns null when the text isn't well-formed, so this already checks the escaping. The part
    // name is passed as the document's URL, and XML_PARSE_NONET keeps the parser from fetching
    // anything over the network.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), c.part, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr) << c.part;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    // XPath 1.0 has no default namespace: an unprefixed name matches only elements in no
    // namespace. The elements are in the package namespace, so the queries need a bound prefix.
    xmlXPathRegisterNs(context, BAD_CAST c.prefix, BAD_CAST c.uri);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST c.xpath, context);
    ASSERT_NE(result, nullptr) << c.xpath;
    xmlChar* value = xmlXPathCastToString(result);
    // Empty stands for the count 0. This also means that a query that finds no node, whose string
    // value is empty, can't pass as a match.
    std::string expected = c.expected.empty() ? "0" : c.expected;
    EXPECT_EQ(reinterpret_cast<const char*>(value), expected) << c.part << " " << c.xpath;
    // The string belongs to the caller and is freed with libxml2's own function. The context
    // refers to the document, so the document is freed last.
    xmlFree(value);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
  }
}

TEST(PackageWriter, SameCallsGiveTheSameBytes) {
  std::vector<uint8_t> first = DocumentPackageBytes();
  std::vector<uint8_t> second = DocumentPackageBytes();
  // Two empty results would be equal too, so the comparison counts only once there are bytes to
  // compare.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST(PackageWriter, TrimsToTheFinalLengthThenFlushesThenCloses) {
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  ASSERT_TRUE(WriteDocumentPackage(container));
  // Writing parts must not trim, flush or close the sink; those three callbacks belong to
  // opcContainerClose.
  EXPECT_TRUE(file.closingCalls.empty());
  ASSERT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
  // Trim stores the new length in file.size, so a size below the capacity shows that it ran. The
  // next check then ties the logged argument to that same length and fixes the order of the three
  // calls.
  ASSERT_LT(file.size, kCapacity);
  EXPECT_EQ(file.closingCalls,
            (std::vector<std::string>{"trim " + std::to_string(file.size), "flush", "close"}));
  // The length ends exactly after the end-of-central-directory record (22
  // bytes, no comment).
  ASSERT_GE(file.size, 22u);
  EXPECT_EQ(memcmp(file.data.data() + file.size - 22, "PK\x05\x06", 4), 0);
}

// A sink that ends before the package does makes the close fail, wherever
// it ends; one exactly as long as the package is enough. A part whose entry
// did not fit fails already when its stream is closed.
TEST(PackageWriter, FailsWhenThePackageDoesNotFitTheSink) {
  // Measured from a complete package, so the limits below move with the writer's output. With 40
  // bytes even the first entry fails: its local header takes 30 bytes and its name,
  // word/media/image1.png, another 21. At half the length the four parts still fit, and the
  // generated parts or the directory run out of room. At length - 1 a single byte is missing.
  const uint32_t length = static_cast<uint32_t>(DocumentPackageBytes().size());
  struct {
    uint32_t capacity;
    bool partsFit;
    bool closes;
  } cases[] = {{0, false, false},         {40, false, false},   {length / 2, true, false},
               {length - 1, true, false}, {length, true, true}, {length + 1, true, true}};
  for (const auto& c : cases) {
    MemoryFile file(c.capacity);
    opcContainer* container = file.Open();
    ASSERT_NE(container, nullptr) << c.capacity;
    EXPECT_EQ(WriteDocumentPackage(container), c.partsFit) << c.capacity;
    EXPECT_EQ(opcContainerClose(container, OPC_CLOSE_TRIM), c.closes) << c.capacity;
    // The sink has to be closed after a failure as well, because the caller has no container left
    // through which to do it.
    EXPECT_EQ(file.closingCalls.back(), "close") << c.capacity;
    if (c.closes) {
      EXPECT_TRUE(ReadZip(file.Bytes()).intact) << c.capacity;
    }
  }
}

TEST(PackageWriter, ReportsEveryFailingCallbackAndStillClosesTheSink) {
  // The seek count includes the one made while opening, so a count of 1 lets the open succeed and
  // fails the next seek. Once the count reaches 0 it stays there, and later seeks fail as well.
  // Trim, flush and close are first called at the end, so with those failures the parts are still
  // written and only the close returns false.
  struct {
    const char* failure;
    void (*arrange)(MemoryFile&);
    bool partsWritten;
  } cases[] = {
      {"seek after the first", [](MemoryFile& f) { f.seeksBeforeFailure = 1; }, false},
      {"seek much later", [](MemoryFile& f) { f.seeksBeforeFailure = 6; }, false},
      {"trim", [](MemoryFile& f) { f.trimResult = -1; }, true},
      {"flush", [](MemoryFile& f) { f.flushResult = 1; }, true},
      {"close", [](MemoryFile& f) { f.closeResult = 1; }, true},
  };
  for (const auto& c : cases) {
    MemoryFile file(kCapacity);
    c.arrange(file);
    opcContainer* container = file.Open();
    ASSERT_NE(container, nullptr) << c.failure;
    EXPECT_EQ(WriteDocumentPackage(container), c.partsWritten) << c.failure;
    EXPECT_FALSE(opcContainerClose(container, OPC_CLOSE_TRIM)) << c.failure;
    EXPECT_EQ(file.closingCalls.back(), "close") << c.failure;
  }
}

TEST(PackageWriter, FailsToOpenWhenTheSinkCannotSeekToItsStart) {
  MemoryFile file(kCapacity);
  // With a count of 0 the first seek returns offset + 1. The open must notice that this isn't the
  // position it asked for and return null.
  file.seeksBeforeFailure = 0;
  EXPECT_EQ(file.Open(), nullptr);
}

TEST(PackageWriter, FailsTheCloseForAStreamLeftOpenButFinishesTheRest) {
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  // This stream is never closed. The close must report the loss, yet still leave a readable
  // archive: the unfinished part has no entry, while the part that was closed and the two
  // generated parts are whole.
  opcPart* open = opcPartCreate(container, "word/document.xml", kDocumentType, 0);
  opcContainerOutputStream* stream =
      opcContainerCreateOutputStream(container, open, OPC_COMPRESSIONOPTION_SUPERFAST);
  WriteText(stream, "<w:document/>");
  WritePart(container, "word/styles.xml", "application/xml", "<w:styles/>");
  EXPECT_FALSE(opcContainerClose(container, OPC_CLOSE_TRIM));
  ZipRead zip = ReadZip(file.Bytes());
  EXPECT_TRUE(zip.intact);
  EXPECT_EQ(zip.Names(),
            (std::vector<std::string>{"word/styles.xml", "[Content_Types].xml", "_rels/.rels"}));
}

TEST(PackageWriter, CloseNowWritesNothingMoreAndOnlyClosesTheSink) {
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  opcPart* document = opcPartCreate(container, "word/document.xml", kDocumentType, 0);
  opcContainerOutputStream* open =
      opcContainerCreateOutputStream(container, document, OPC_COMPRESSIONOPTION_SUPERFAST);
  WriteText(open, "<w:document>");
  WritePart(container, "word/styles.xml", "application/xml", "<w:styles/>");
  opcRelationAdd(container, nullptr, "rId1", document, kOfficeDocumentRel);
  // A copy of the full capacity, not just the bytes up to the position, so that a write anywhere
  // in the sink shows up in the comparison at the end.
  const std::vector<uint8_t> before = file.data;
  const uint32_t positionBefore = file.position;
  ASSERT_GT(positionBefore, 0u);  // the closed part's entry is written already

  // Succeeds although a stream is still open, unlike OPC_CLOSE_TRIM. The caller has asked to
  // abandon the package, so the unfinished part is no error, and neither a trim nor a flush may
  // reach the sink.
  EXPECT_TRUE(opcContainerClose(container, OPC_CLOSE_NOW));
  EXPECT_EQ(file.closingCalls, std::vector<std::string>{"close"});
  EXPECT_EQ(file.position, positionBefore);
  EXPECT_TRUE(file.data == before);
}

TEST(PackageWriter, ReturnsAnExistingPartAndKeepsItsFirstContentType) {
  // The first content type that isn't null stays: a later null doesn't clear it and a later type
  // doesn't replace it, but a part created without one can still receive it from the second call.
  struct {
    const char* first;
    const char* second;
    const char* kept;  // null: no override
  } cases[] = {
      {nullptr, "text/a", "text/a"},
      {"text/a", "text/b", "text/a"},
      {"text/a", nullptr, "text/a"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    MemoryFile file(kCapacity);
    opcContainer* container = file.Open();
    opcPart* first = opcPartCreate(container, "word/a.xml", c.first, 0);
    // The same name gives back the same part, so the pointers are equal and the package lists one
    // part, not two.
    opcPart* second = opcPartCreate(container, "word/a.xml", c.second, 0);
    EXPECT_EQ(first, second);
    ASSERT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
    std::string types = ReadZip(file.Bytes()).Content("[Content_Types].xml");
    // Nothing registers an extension in this test. Without an override the Types element is
    // therefore empty, and finding its start and end tags side by side proves that no override was
    // written.
    std::string expected = c.kept == nullptr ? std::string(
                                                   "<Types xmlns=\"http://schemas."
                                                   "openxmlformats.org/package/2006/"
                                                   "content-types\"></Types>")
                                             : std::string(
                                                   "<Override PartName=\"/word/a.xml\" "
                                                   "ContentType=\"") +
                                                   c.kept + "\"/>";
    EXPECT_NE(types.find(expected), std::string::npos) << types;
  }
}

TEST(PackageWriter, RefusesMissingArguments) {
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  opcPart* part = opcPartCreate(container, "word/a.xml", "text/a", 0);
  // The stream stays open during the refused calls, so the test also shows that they don't disturb
  // a part that is being written.
  opcContainerOutputStream* stream =
      opcContainerCreateOutputStream(container, part, OPC_COMPRESSIONOPTION_SUPERFAST);
  const uint8_t byte = 'x';

  EXPECT_FALSE(opcExtensionRegister(nullptr, "xml", "application/xml"));
  // An empty extension, part name, relationship id or type is refused in the same way as a null
  // one.
  EXPECT_FALSE(opcExtensionRegister(container, "", "application/xml"));
  EXPECT_FALSE(opcExtensionRegister(container, "xml", nullptr));
  EXPECT_EQ(opcPartCreate(nullptr, "word/b.xml", "text/b", 0), nullptr);
  EXPECT_EQ(opcPartCreate(container, nullptr, "text/b", 0), nullptr);
  EXPECT_EQ(opcPartCreate(container, "", "text/b", 0), nullptr);
  EXPECT_EQ(opcContainerCreateOutputStream(nullptr, part, OPC_COMPRESSIONOPTION_SUPERFAST),
            nullptr);
  EXPECT_EQ(opcContainerCreateOutputStream(container, nullptr, OPC_COMPRESSIONOPTION_SUPERFAST),
            nullptr);
  // The write reports a count of bytes, not a success flag, so a refusal shows as 0.
  EXPECT_EQ(opcContainerWriteOutputStream(nullptr, &byte, 1), 0u);
  EXPECT_FALSE(opcContainerCloseOutputStream(nullptr));
  EXPECT_FALSE(opcRelationAdd(nullptr, nullptr, "rId1", part, kCoreRel));
  EXPECT_FALSE(opcRelationAdd(container, nullptr, nullptr, part, kCoreRel));
  EXPECT_FALSE(opcRelationAdd(container, nullptr, "rId1", nullptr, kCoreRel));
  EXPECT_FALSE(opcRelationAdd(container, nullptr, "rId1", part, ""));
  EXPECT_FALSE(opcRelationAddExternal(container, part, "dhId1", nullptr, kHyperlinkRel));
  EXPECT_FALSE(opcRelationAddExternal(container, part, "", "http://a/", kHyperlinkRel));
  EXPECT_FALSE(opcContainerClose(nullptr, OPC_CLOSE_TRIM));
  EXPECT_EQ(opcContainerOpen(nullptr, OPC_OPEN_WRITE_ONLY), nullptr);
  // Every other argument is valid here, so the missing write callback is the one ground for
  // returning null.
  EXPECT_EQ(opcContainerOpenIO(&MemoryFile::Read, nullptr, &MemoryFile::Close, &MemoryFile::Seek,
                               &MemoryFile::Trim, &MemoryFile::Flush, &file, kCapacity,
                               OPC_OPEN_WRITE_ONLY),
            nullptr);

  // Refusing a missing argument is no failure of the package.
  EXPECT_TRUE(opcContainerCloseOutputStream(stream));
  // The close would fail if one of the refusals above had marked the package as failed. The part
  // was closed without any bytes, so an empty part is accepted too.
  EXPECT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
}

// Each of these would lose what the caller means to write, so the package
// fails as well as the call.
TEST(PackageWriter, RefusesCallsThatWouldLoseDataAndFailsThePackage) {
  // Each function returns true if the writer accepted what it should refuse. All of them start
  // from a part that WritePart has already written and closed.
  struct {
    const char* refused;
    bool (*call)(opcContainer*, opcPart*);
  } cases[] = {
      {"a second stream of a written part",
       [](opcContainer* c, opcPart* p) {
         return opcContainerCreateOutputStream(c, p, OPC_COMPRESSIONOPTION_SUPERFAST) != nullptr;
       }},
      {"an unknown compression option",
       [](opcContainer* c, opcPart*) {
         // A fresh part, so that the compression option is the only ground for the refusal and not
         // an earlier stream.
         opcPart* other = opcPartCreate(c, "word/b.xml", "text/b", 0);
         return opcContainerCreateOutputStream(c, other, static_cast<opcCompressionOption>(9)) !=
                nullptr;
       }},
      {"a relationship id used twice from one source",
       [](opcContainer* c, opcPart* p) {
         // The first relationship is internal and the second external: both kinds share one set of
         // ids within a source.
         return opcRelationAdd(c, nullptr, "rId1", p, kCoreRel) &&
                opcRelationAddExternal(c, nullptr, "rId1", "http://a/", kHyperlinkRel);
       }},
  };
  for (const auto& c : cases) {
    MemoryFile file(kCapacity);
    opcContainer* container = file.Open();
    opcPart* part = WritePart(container, "word/a.xml", "text/a", "a");
    EXPECT_FALSE(c.call(container, part)) << c.refused;
    // The part itself was written without error, so the failing close can only come from the
    // refused call, which the package remembers.
    EXPECT_FALSE(opcContainerClose(container, OPC_CLOSE_TRIM)) << c.refused;
  }
}

TEST(PackageWriter, AllowsTheSameRelationshipIdFromDifferentSources) {
  MemoryFile file(kCapacity);
  opcContainer* container = file.Open();
  opcPart* a = WritePart(container, "word/a.xml", "text/a", "a");
  opcPart* b = WritePart(container, "word/b.xml", "text/b", "b");
  // Three sources use the same id: both parts and the package itself. The two parts also point at
  // each other, so a cycle of relationships is no error.
  EXPECT_TRUE(opcRelationAdd(container, a, "prId1", b, kImageRel));
  EXPECT_TRUE(opcRelationAdd(container, b, "prId1", a, kImageRel));
  EXPECT_TRUE(opcRelationAdd(container, nullptr, "prId1", a, kImageRel));
  EXPECT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
}

TEST(PackageWriter, MarksEachCompressionOptionInTheEntryHeaders) {
  // NONE and NORMAL both leave the two flag bits clear and differ in the method alone, 0 for
  // stored against deflated. The other options are told apart by the bits: 2 is bit 1, 4 is bit 2
  // and 6 is both.
  struct {
    opcCompressionOption option;
    int method;
    unsigned flagBits;  // bits 1 and 2
  } cases[] = {
      {OPC_COMPRESSIONOPTION_NONE, 0, 0},
      {OPC_COMPRESSIONOPTION_NORMAL, Z_DEFLATED, 0},
      {OPC_COMPRESSIONOPTION_MAXIMUM, Z_DEFLATED, 2},
      {OPC_COMPRESSIONOPTION_FAST, Z_DEFLATED, 4},
      {OPC_COMPRESSIONOPTION_SUPERFAST, Z_DEFLATED, 6},
  };
  for (const auto& c : cases) {
    MemoryFile file(kCapacity);
    opcContainer* container = file.Open();
    WritePart(container, "word/a.xml", "text/a", "<a>some text, some text</a>", c.option);
    ASSERT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM)) << c.option;
    ZipRead zip = ReadZip(file.Bytes());
    ASSERT_TRUE(zip.intact) << c.option;
    const opctest::ZipEntry* entry = zip.Find("word/a.xml");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->method, c.method) << c.option;
    // The mask keeps bits 1 and 2 and ignores the rest of the flag field, which describes other
    // properties of the entry.
    EXPECT_EQ(entry->flag & 6u, c.flagBits) << c.option;
    EXPECT_EQ(entry->content, "<a>some text, some text</a>") << c.option;
  }
}

// Parts far larger than zlib's and minizip's buffers, written in pieces,
// three at once, deflated and stored, come back whole (the reader checks
// each CRC-32).
TEST(PackageWriter, KeepsLargePartsWrittenInPiecesWhole) {
  std::string text;
  std::string bytes;
  // Multiplying by 7919 modulo the prime 100003 gives a different number for each paragraph (13
  // gives 102947 - 100003 = 2944). The text compresses well without being a mere repetition, so a
  // lost or swapped piece changes the result.
  for (uint32_t i = 0; text.size() < 3'000'000; ++i) {
    text +=
        "<w:p><w:r><w:t>paragraph " + std::to_string(i * 7919u % 100003u) + "</w:t></w:r></w:p>";
  }
  for (uint32_t seed = 1; bytes.size() < 500'000;) {
    // The unsigned product wraps modulo 2^32, which is well defined, so the bytes are the same in
    // each run. The top byte is taken because the low bits of such a generator repeat after short
    // periods. The first seed becomes 0x41C67EA6 and yields 0x41.
    seed = seed * 1103515245u + 12345u;
    bytes += static_cast<char>(seed >> 24);  // incompressible, as image data is
  }
  // 16 MiB, because kCapacity is too small here: the incompressible bytes go in twice and alone
  // take about 1,000,000 of its 1,048,576 bytes, before the large text is added.
  MemoryFile file(16 << 20);
  opcContainer* container = file.Open();
  opcPart* document = opcPartCreate(container, "word/document.xml", kDocumentType, 0);
  opcPart* image = opcPartCreate(container, "word/media/image1.png", "image/png", 0);
  opcContainerOutputStream* documentStream =
      opcContainerCreateOutputStream(container, document, OPC_COMPRESSIONOPTION_SUPERFAST);
  opcContainerOutputStream* imageStream =
      opcContainerCreateOutputStream(container, image, OPC_COMPRESSIONOPTION_SUPERFAST);
  opcPart* stored = opcPartCreate(container, "word/media/image2.png", "image/png", 0);
  opcContainerOutputStream* storedStream =
      opcContainerCreateOutputStream(container, stored, OPC_COMPRESSIONOPTION_NONE);
  // substr cuts the last piece to what is left, so the length needn't be a multiple of the piece
  // size.
  for (size_t at = 0; at < text.size(); at += 4000)
    ASSERT_TRUE(WriteText(documentStream, text.substr(at, 4000)));
  // The deflated and the stored stream take turns while the document's stream is open as well, so
  // state shared between streams by mistake would mix their contents. The 500,000 bytes go in as
  // seven pieces of 70,000 and one of 10,000.
  for (size_t at = 0; at < bytes.size(); at += 70000) {
    ASSERT_TRUE(WriteText(imageStream, bytes.substr(at, 70000)));
    ASSERT_TRUE(WriteText(storedStream, bytes.substr(at, 70000)));
  }
  // Closed in the reverse of the order in which they were opened; the streams must not depend on
  // each other.
  EXPECT_TRUE(opcContainerCloseOutputStream(storedStream));
  EXPECT_TRUE(opcContainerCloseOutputStream(imageStream));
  EXPECT_TRUE(opcContainerCloseOutputStream(documentStream));
  ASSERT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
  ZipRead zip = ReadZip(file.Bytes());
  EXPECT_TRUE(zip.intact);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings, megabytes long, when
  // they differ.
  EXPECT_TRUE(zip.Content("word/document.xml") == text);
  EXPECT_TRUE(zip.Content("word/media/image1.png") == bytes);
  EXPECT_TRUE(zip.Content("word/media/image2.png") == bytes);
}

// The little-endian field of `width` bytes at `at`.
uint64_t FieldAt(const std::vector<uint8_t>& bytes, size_t at, int width) {
  // Goes from the highest byte down and shifts the value up by eight bits each time: the bytes 50
  // 4B 05 06 give 0x06054B50. A wrong offset makes at() throw instead of reading beyond the
  // package.
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

// The package of `parts` one-byte parts plus the two generated ones.
std::vector<uint8_t> PackageOfManyParts(int parts) {
  // 64 MiB, since the sink can't grow. With 70,000 parts, a local header, a directory header and
  // the name in both take well over 100 bytes per entry, many times the single byte of content.
  MemoryFile file(64 << 20);
  opcContainer* container = file.Open();
  for (int i = 0; i < parts; ++i) {
    std::string name = "word/media/image" + std::to_string(i) + ".png";
    // A null content type means no override, so [Content_Types].xml stays small however many parts
    // there are.
    WritePart(container, name.c_str(), nullptr, "x", OPC_COMPRESSIONOPTION_NONE);
  }
  EXPECT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));
  return file.Bytes();
}

// The classic end record counts at most 65,534 entries; from 65,535 on the
// real count stands in the ZIP64 end record, which readers find through its
// locator.
TEST(PackageWriter, CountsEntriesPastTheClassicLimitInZip64Records) {
  constexpr uint32_t kEnd = 0x06054B50, kZip64End = 0x06064B50, kLocator = 0x07064B50;
  struct Case {
    // Two generated entries are added to each number. 65,532 parts give 65,534 entries, the last
    // count the classic field can hold; 65,533 give 65,535, which is 0xFFFF, the value that sends
    // a reader to the ZIP64 record. 70,000 no longer fits in 16 bits at all.
    int parts;
    bool zip64;
  } cases[] = {{65'532, false}, {65'533, true}, {70'000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    const std::vector<uint8_t> bytes = PackageOfManyParts(c.parts);
    const uint64_t entries = c.parts + 2;
    ASSERT_GT(bytes.size(), 22u);
    // The end record is 22 bytes long when it has no comment, and it closes the archive, so its
    // start follows from the length.
    const size_t end = bytes.size() - 22;
    ASSERT_EQ(FieldAt(bytes, end, 4), kEnd);
    // Directory size and start still fit their 32-bit fields in these packages, so the classic
    // record holds the real values even when the entry count has moved to the ZIP64 record. The
    // checks below use them in both cases.
    const uint64_t directorySize = FieldAt(bytes, end + 12, 4);
    const uint64_t directoryStart = FieldAt(bytes, end + 16, 4);
    if (!c.zip64) {
      EXPECT_EQ(FieldAt(bytes, end + 10, 2), entries);
      // A locator would take the 20 bytes just before the end record. Below the limit none may be
      // there, and the directory must reach right up to the end record.
      EXPECT_NE(FieldAt(bytes, end - 20, 4), kLocator);
      EXPECT_EQ(FieldAt(bytes, directoryStart, 4), 0x02014B50u);  // the first directory header
      EXPECT_EQ(directoryStart + directorySize, end);
    } else {
      EXPECT_EQ(FieldAt(bytes, end + 8, 2), 0xFFFFu);
      EXPECT_EQ(FieldAt(bytes, end + 10, 2), 0xFFFFu);
      const size_t locator = end - 20;
      ASSERT_EQ(FieldAt(bytes, locator, 4), kLocator);
      // The locator holds the ZIP64 end record's offset in the 8 bytes at 8. That record is 56
      // bytes long and directly precedes the locator, which gives the same offset by a second way.
      const size_t record = FieldAt(bytes, locator + 8, 8);
      EXPECT_EQ(record, locator - 56);
      ASSERT_EQ(FieldAt(bytes, record, 4), kZip64End);
      // The entry count appears twice, for this disk and for the whole archive. In an archive on
      // one disk the two are equal.
      EXPECT_EQ(FieldAt(bytes, record + 24, 8), entries);
      EXPECT_EQ(FieldAt(bytes, record + 32, 8), entries);
      EXPECT_EQ(FieldAt(bytes, record + 40, 8), directorySize);
      EXPECT_EQ(FieldAt(bytes, record + 48, 8), directoryStart);
      EXPECT_EQ(directoryStart + directorySize, record);
    }
    const ZipRead zip = ReadZip(bytes);
    EXPECT_TRUE(zip.opened);
    EXPECT_TRUE(zip.intact);
    ASSERT_EQ(zip.entries.size(), entries);
    // No part has relationships, so the package's own relationship part is the last one generated.
    EXPECT_EQ(zip.entries.back().name, "_rels/.rels");
  }
}

// A temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a pointer to a literal. On failure the path is left empty, which a test can check before it
    // uses the folder.
    char pattern[] = "/tmp/opc_test_XXXXXX";
    path_ = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~TempFolder() {
    // The files go first, because rmdir removes only an empty folder. A file made in the folder
    // without going through File() isn't known here and would keep the folder in place.
    for (const std::string& file : files_) remove(file.c_str());
    if (!path_.empty()) rmdir(path_.c_str());
  }
  std::string File(const std::string& name) {
    // Notes the path for removal but doesn't create the file, so a test may ask for a name and
    // leave it to the writer to create it.
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

TEST(PackageWriterFile, WritesAValidPackageStraightIntoTheFile) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  std::string path = folder.File("out.docx");
  {
    FILE* stale = fopen(path.c_str(), "wb");  // a longer old file is truncated
    ASSERT_NE(stale, nullptr);
    // Much longer than the package. If the old content were not cut off, its tail would remain
    // behind the end record.
    fputs(std::string(100000, 'x').c_str(), stale);
    fclose(stale);
  }
  opcContainer* container = opcContainerOpen(path.c_str(), OPC_OPEN_WRITE_ONLY);
  ASSERT_TRUE(WriteDocumentPackage(container));
  ASSERT_TRUE(opcContainerClose(container, OPC_CLOSE_TRIM));

  ZipRead zip = opctest::ReadZipFile(path);
  ASSERT_TRUE(zip.opened);
  EXPECT_TRUE(zip.intact);
  EXPECT_EQ(zip.Names(), ReadZip(DocumentPackageBytes()).Names());
  EXPECT_EQ(zip.Content("word/document.xml"), "<w:document></w:document>");
}

TEST(PackageWriterFile, FailsToOpenAFileThatCannotBeCreated) {
  TempFolder folder;
  // Built by hand instead of with File(), since nothing is created there: the folder named missing
  // doesn't exist, and the writer must not create it.
  std::string path = folder.path() + "/missing/out.docx";
  EXPECT_EQ(opcContainerOpen(path.c_str(), OPC_OPEN_WRITE_ONLY), nullptr);
}

// A file that cannot take the package fails the close, with the system's
// reason in errno.
TEST(PackageWriterFile, AFullFileFailsTheCloseWithItsReason) {
  // /dev/full is a Linux device that refuses each write with ENOSPC, which stands in for a full
  // disk.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to run out of space on";
  opcContainer* container = opcContainerOpen("/dev/full", OPC_OPEN_WRITE_ONLY);
  ASSERT_NE(container, nullptr);
  WriteDocumentPackage(container);  // the first bytes to leave the file's buffer fail
  // Cleared after the parts are written, so the ENOSPC checked below has to be set during the
  // close, even if an earlier write already met the error.
  errno = 0;
  EXPECT_FALSE(opcContainerClose(container, OPC_CLOSE_TRIM));
  EXPECT_EQ(errno, ENOSPC);
}

TEST(PackageWriterFile, CloseNowLeavesTheFileClosed) {
  TempFolder folder;
  std::string path = folder.File("out.docx");
  opcContainer* container = opcContainerOpen(path.c_str(), OPC_OPEN_WRITE_ONLY);
  ASSERT_NE(container, nullptr);
  // The entry of this part is complete, but OPC_CLOSE_NOW leaves out the directory and the end
  // record, without which a reader doesn't recognise an archive.
  WritePart(container, "word/a.xml", "text/a", "a");
  EXPECT_TRUE(opcContainerClose(container, OPC_CLOSE_NOW));
  EXPECT_FALSE(opctest::ReadZipFile(path).opened);  // no directory: not a package
}

// Info-ZIP's unzip, strict about the end records, accepts the package of
// more than 65,535 entries whole.
TEST(PackageWriterFile, ManyEntriesPassAStrictReader) {
  if (system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip to check with";
  TempFolder folder;
  const std::string path = folder.File("many.zip");
  const std::vector<uint8_t> bytes = PackageOfManyParts(70'000);
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  // fclose writes out what is still buffered. It has to succeed before unzip opens the file, or
  // unzip could see a truncated archive.
  ASSERT_EQ(fclose(file), 0);
  // With -t unzip extracts each entry in memory and checks its CRC. It exits with 0 only if there
  // were neither errors nor warnings, so end records that it merely complains about fail the test
  // too.
  EXPECT_EQ(system(("unzip -tqq '" + path + "' >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
