// SPDX-License-Identifier: MIT
// Reading the archive: the entries in archive order with their bytes and
// directory records, and only archives whose every entry reads back whole.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <fstream>
#include <string>
#include <vector>

#include "check/package_fixture.h"

namespace {

using namespace package_fixture;
using ::testing::ElementsAre;

// Zip writes its items in the order given, so the names of the fixture list are the expected
// archive order as they stand.
TEST(Package, ListsEntriesInArchiveOrderWithTheirBytes) {
  Entries entries = GoodPackage();
  Package package = Open(entries);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  EXPECT_EQ(package.Entries(), names);
  for (const auto& [name, bytes] : entries) {
    EXPECT_TRUE(package.Has(name)) << name;
    // A part name, which starts with a slash, must find the same entry as the bare ZIP name.
    EXPECT_TRUE(package.Has("/" + name)) << name;
    EXPECT_EQ(package.Bytes(name), bytes) << name;
  }
  // The array holds 16 bytes and a terminator, and its first NUL comes after 8 bytes, so a reader
  // that handled entries as C strings would return 8 here instead of 16.
  EXPECT_EQ(package.Bytes("word/media/image1.png").size(), sizeof kPngBytes - 1);  // NULs kept
  EXPECT_FALSE(package.Has("word/styles.xml"));
  EXPECT_FALSE(package.Has("WORD/DOCUMENT.XML"));  // ZIP names are exact
  // Asking for a missing entry reports a nonfatal failure. The macro catches it, so the test
  // passes only if the message names the entry.
  EXPECT_NONFATAL_FAILURE(package.Bytes("word/styles.xml"), "no entry \"word/styles.xml\"");
}

TEST(Package, GivesEachEntrysDirectoryRecord) {
  // A long run of one byte deflates to well under 100 bytes even at level 1, which the bound on
  // the compressed size relies on.
  const std::string text(3000, 'a');
  // The length is passed because the literal holds NULs; built from the pointer alone, the string
  // would end after two bytes.
  const std::string extra("\x34\x12\x00\x00", 4);  // header id 0x1234, no data
  std::vector<ZipItem> items = {
      {"stored.xml", "<x/>", 0, 0, 0x58A16B2Eu},
      {"deflated.xml", text, Z_DEFLATED, 1, 0x21210000u, extra, 0x0800},
      {"empty.bin", ""},
  };
  Package package = Package::FromBytes(Zip(items));
  ASSERT_THAT(package.Entries(), ElementsAre("stored.xml", "deflated.xml", "empty.bin"));

  EntryInfo stored = package.Info("stored.xml");
  EXPECT_EQ(stored.compressionMethod, 0);
  EXPECT_EQ(stored.flag, 0);
  // The upper half of 0x58A16B2E is the date: year bits 44 count from 1980, then month 5 and day
  // 1. The lower half is the time: hour 13, minute 25, and 14 units of two seconds.
  EXPECT_EQ(stored.dosDate, 0x58A1);  // 2024-05-01
  EXPECT_EQ(stored.dosTime, 0x6B2E);  // 13:25:28
  EXPECT_EQ(stored.crc, crc32(0, reinterpret_cast<const Bytef*>("<x/>"), 4));
  EXPECT_EQ(stored.uncompressedSize, 4u);
  EXPECT_EQ(stored.compressedSize, 4u);
  EXPECT_TRUE(stored.extraField.empty());

  EntryInfo deflated = package.Info("deflated.xml");
  EXPECT_EQ(deflated.compressionMethod, 8);
  EXPECT_EQ(deflated.flag, 0x0806);     // UTF-8 names, and "fastest" from level 1
  EXPECT_EQ(deflated.dosDate, 0x2121);  // 1996-09-01
  EXPECT_EQ(deflated.dosTime, 0);
  EXPECT_EQ(deflated.crc,
            crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  EXPECT_EQ(deflated.uncompressedSize, text.size());
  EXPECT_LT(deflated.compressedSize, 100u);
  EXPECT_EQ(deflated.extraField, extra);

  EXPECT_EQ(package.Info("empty.bin").uncompressedSize, 0u);
  EXPECT_EQ(package.Bytes("empty.bin"), "");
  EXPECT_NONFATAL_FAILURE(package.Info("missing.bin"), "no entry \"missing.bin\"");
}

TEST(Package, OpensOnlyArchivesThatReadBackWhole) {
  // The first entry is stored, not deflated, so that its text stands unchanged in the archive and
  // can be found and altered there.
  const std::string good = Zip({{"a.xml", "<a/>", 0}, {"b.xml", std::string(500, 'b')}});
  std::string flipped = good;
  flipped[flipped.find("<a/>") + 1] = 'x';  // stored data no longer matches its CRC
  // The end record takes 22 bytes when the archive has no comment, so cutting 30 also removes the
  // last 8 bytes of the directory.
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
    EXPECT_EQ(Package::Opens(c.bytes), c.opens) << c.what;
    if (!c.opens) {
      // The macro demands exactly one failure. The inner expectation must therefore hold: if the
      // unreadable package had entries, a second failure would be counted and the case would fail.
      EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(Package::FromBytes(c.bytes).Entries().empty()),
                              "cannot read the package");
    }
  }
}

TEST(Package, ReadsAFileLikeItsBytes) {
  TempDir dir;
  std::string bytes = Zip(GoodPackage());
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back.
  std::ofstream(dir.File("out.docx"), std::ios::binary) << bytes;
  EXPECT_EQ(Package::FromFile(dir.File("out.docx")).Entries(), Package::FromBytes(bytes).Entries());
  EXPECT_NONFATAL_FAILURE(Package::FromFile(dir.File("missing.docx")), "missing.docx");
}

}  // namespace
