// SPDX-License-Identifier: MIT
// The package in memory and on disk: the buffer that holds it, the host
// stream or file it goes to, and the failures on the way.
#include <gtest/gtest.h>
#include <wmlhost/control.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "api/builder_state.h"
#include "package/package.h"
#include "support/package.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kDocument = "word/document.xml";

// Host settings, armed failures and the current document are global, so each test starts from a
// reset host. TearDown discards the document before resetting, because some tests end with one
// still open.
class PackageOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override {
    DiscardDocument();
    wmlhost::Reset();
  }
};

// The setting counts units of 1048576 bytes, so 50 gives 52428800. Zero and negative values fall
// back to the default of 10 units. The upper bound is 4095 because 4096 << 20 is 2^32, one more
// than a uint32_t can hold.
TEST_F(PackageOutputTest, CapacityComesFromTheSettingWithinBounds) {
  EXPECT_EQ(PackageCapacity(), 10485760u);
  struct {
    int32_t setting;
    uint32_t capacity;
  } cases[] = {{50, 52428800u},     {1, 1048576u},       {0, 10485760u},        {-3, 10485760u},
               {4095, 4095u << 20}, {4096, 4095u << 20}, {1 << 30, 4095u << 20}};
  for (const auto& c : cases) {
    wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", c.setting);
    EXPECT_EQ(PackageCapacity(), c.capacity) << c.setting;
  }
}

TEST_F(PackageOutputTest, TheHostReceivesExactlyThePackagesLength) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*exact.docx"));
  ASSERT_TRUE(GenerateOOXMLDocument());
  std::optional<std::string> bytes = wmlhost::ReadStream("*exact.docx");
  ASSERT_TRUE(bytes);
  // The buffer's default capacity is 10485760 bytes, so a size under 20000 shows that the used
  // length was handed over and not the whole buffer.
  EXPECT_LT(bytes->size(), 20000u);
  // The end of central directory record closes the package: nothing follows.
  EXPECT_EQ(bytes->substr(bytes->size() - 22, 4), std::string("PK\5\6"));
}

TEST_F(PackageOutputTest, AStarPathIsWrittenUnderTheNameFromItsLastStar) {
  TempDir dir;
  // The path has two stars; the stream name begins at the second, which gives *final.docx.
  std::string path = dir.path() + "/in*between*final.docx";
  // Copying each char into a char16_t is right for ASCII paths, where both encodings use the same
  // values.
  std::u16string path16(path.begin(), path.end());
  ASSERT_TRUE(CreateOOXMLDocument(path16.c_str()));
  ASSERT_TRUE(GenerateOOXMLDocument());
  EXPECT_TRUE(wmlhost::ReadStream("*final.docx"));
  EXPECT_FALSE(std::ifstream(path).good()) << "a \"*\" path must never be opened as a file";
}

TEST_F(PackageOutputTest, AStreamFileWithoutStarIsWrittenStraightByThePackageWriter) {
  TempDir dir;
  std::string path = dir.path() + "/direct.docx";
  wmlhost::AddStreamFile(path);
  std::u16string path16(path.begin(), path.end());
  ASSERT_TRUE(CreateOOXMLDocument(path16.c_str()));
  // Nothing goes through the host's file functions: a failing open is never
  // reached.
  wmlhost::FailNextOpen();
  ASSERT_TRUE(GenerateOOXMLDocument());
  // The package is read back from disk, not from a host stream, because the writer put it there
  // itself.
  Package package = Package::FromFile(path);
  EXPECT_TRUE(package.Has(kDocument));
  package.ExpectSchemaValid();
}

TEST_F(PackageOutputTest, AnUnopenableTargetFailsAndStillEndsTheDocument) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*target.docx"));
  wmlhost::FailNextOpen();
  EXPECT_FALSE(GenerateOOXMLDocument());
  // A failed generation clears theDocument just as a successful one does, so the caller must not
  // go on using it and can create a new document.
  EXPECT_EQ(theDocument, nullptr);
  EXPECT_FALSE(wmlhost::ReadStream("*target.docx"));
}

TEST_F(PackageOutputTest, AShortHostWriteIsReportedAsFailure) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*short.docx"));
  // Even an empty document needs more than 100 bytes for its nine entries, so the host accepts
  // just part of the package.
  wmlhost::LimitWrites(100);
  EXPECT_FALSE(GenerateOOXMLDocument());
  EXPECT_EQ(theDocument, nullptr);
}

TEST_F(PackageOutputTest, CreatingTwiceDropsTheFirstDocumentUnwritten) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*first.docx"));
  ASSERT_TRUE(CreateOOXMLDocument(u"*second.docx"));
  ASSERT_TRUE(GenerateOOXMLDocument());
  EXPECT_FALSE(wmlhost::ReadStream("*first.docx"));
  EXPECT_TRUE(wmlhost::ReadStream("*second.docx"));
}

void* FailingAllocator(size_t) { return nullptr; }

TEST_F(PackageOutputTest, AFailedBufferLeavesOneErrorRecordAndNoPackage) {
  package_detail::BufferAllocator previous = package_detail::SetBufferAllocator(FailingAllocator);
  bool created = CreateOOXMLDocument(u"*nomemory.docx");
  // The earlier allocator is put back before the first check, so a failing assertion cannot leave
  // the broken one installed for later tests.
  package_detail::SetBufferAllocator(previous);
  EXPECT_FALSE(created);
  std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].code, 0x8004C201u);
  EXPECT_EQ(records[0].text, "*nomemory.docx");
  EXPECT_EQ(records[0].sourceFile, "WordProcessingMLDocument.cpp");
  EXPECT_EQ(records[0].line, 127);
  // After a failed creation theDocument still points to an object, but one without a container.
  // Callers have to go by the returned false, and TearDown discards the object.
  EXPECT_EQ(theDocument->container(), nullptr);
}

TEST_F(PackageOutputTest, APackageLargerThanTheBufferIsReportedAndNotWritten) {
  wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", 1);
  ASSERT_TRUE(CreateOOXMLDocument(u"*big.docx"));
  // Bytes that deflate cannot shrink, more than the one-megabyte buffer.
  std::vector<uint8_t> noise(1536 * 1024);
  // A fixed seed makes the noise the same on each run. The top byte of the state is used because
  // the low bits of such a generator repeat after short periods. The result is 1572864 bytes
  // against a buffer of 1048576.
  uint32_t state = 12345;
  for (uint8_t& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  std::string id;
  theDocument->AddImagePart(noise.data(), static_cast<uint32_t>(noise.size()),
                            static_cast<IMF_FORMAT>(18), id);
  // The overflow shows up here in the return value, and the package is withheld entirely instead
  // of being written cut short.
  EXPECT_FALSE(GenerateOOXMLDocument());
  EXPECT_EQ(theDocument, nullptr);
  EXPECT_FALSE(wmlhost::ReadStream("*big.docx"));
  std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].code, 0x8004C201u);
  EXPECT_EQ(records[0].text, "*big.docx");
}

TEST_F(PackageOutputTest, ALongTargetNameIsKeptWhole) {
  // The name has 1 + 3000 + 5 = 3006 characters, so any shorter fixed-size copy of it would make
  // the lookup below fail.
  std::string name = "*" + std::string(3000, 'n') + ".docx";
  std::u16string name16(name.begin(), name.end());
  ASSERT_TRUE(CreateOOXMLDocument(name16.c_str()));
  ASSERT_TRUE(GenerateOOXMLDocument());
  EXPECT_TRUE(wmlhost::ReadStream(name));
}

TEST_F(PackageOutputTest, TheSameCallsGiveTheSameBytes) {
  std::string packages[2];
  for (std::string& bytes : packages) {
    ASSERT_TRUE(CreateOOXMLDocument(u"*same.docx"));
    theDocument->body.AppendSection(Section());
    ASSERT_TRUE(GenerateOOXMLDocument());
    bytes = wmlhost::ReadStream("*same.docx").value_or("");
  }
  // A missing stream is turned into an empty string above, and two empty strings would compare
  // equal, so the content is checked first.
  EXPECT_FALSE(packages[0].empty());
  EXPECT_EQ(packages[0], packages[1]);
}

}  // namespace
