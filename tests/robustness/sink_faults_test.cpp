// SPDX-License-Identifier: MIT
// Faults of where the package goes: a host file or stream that takes fewer
// bytes than offered, a target that cannot be opened, a file that cannot be
// written, synced, closed or put in place, a full file system, a package
// larger than its memory buffer. Generation reports each of them with false
// and an error record, never reports a target that is not whole as
// written, and never harms the file that was at the target before.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "api/host_fixture.h"
#include "robustness/records.h"
#include "support/temp_dir.h"

namespace {

constexpr const char kStream[] = "*test.docx";
constexpr uint32_t kNoMemoryFile = 0x8004C201;

void AddDocumentContent() {
  _SECTIONFORMAT section = LetterSection();
  AddSection(&section);
  _PARAGRAPHFORMAT paragraph = robustness::PlainParagraph();
  AddParagraph(&paragraph);
  AddRun(u"Some text that the package has to carry.");
  ExitParagraph();
  robustness::AddInlinePicture();
  robustness::AddPictureBytes();
}

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Picture bytes that deflate cannot shrink; `state` carries the generator
// from one call to the next.
void FillWithNoise(std::vector<unsigned char>& bytes, uint32_t& state) {
  for (unsigned char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(state >> 24);
  }
}

size_t NoMemoryFileRecords() {
  size_t count = 0;
  for (const wmlhost::ErrorRecord& record : wmlhost::ErrorRecords()) {
    if (record.code == kNoMemoryFile) {
      ++count;
      EXPECT_EQ(record.sourceFile, "WordProcessingMLDocument.cpp");
      EXPECT_EQ(record.line, 127);
    }
  }
  return count;
}

class SinkFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }

  // The size of the package these tests write, generated once without
  // faults.
  static size_t WholePackageSize() {
    wmlhost::Reset();
    EXPECT_TRUE(CreateOOXMLDocument(u"*test.docx"));
    AddDocumentContent();
    EXPECT_TRUE(GenerateOOXMLDocument());
    std::optional<std::string> bytes = wmlhost::ReadStream(kStream);
    EXPECT_TRUE(bytes.has_value());
    size_t size = bytes ? bytes->size() : 0;
    wmlhost::Reset();
    return size;
  }
};

// Every limit below the package's size fails the generation; a limit that
// lets the whole package through does not.
TEST_F(SinkFaultTest, ShortWritesToAStream) {
  const size_t whole = WholePackageSize();
  ASSERT_GT(whole, 100u);
  const uint64_t limits[] = {0, 1, 22, 100, whole / 2, whole - 1, whole, whole + 1};
  for (uint64_t limit : limits) {
    SCOPED_TRACE("limit " + std::to_string(limit) + " of " + std::to_string(whole));
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
    AddDocumentContent();
    wmlhost::LimitWrites(limit);
    const bool written = GenerateOOXMLDocument();
    EXPECT_EQ(written, limit >= whole);
    EXPECT_EQ(wmlhost::ErrorRecords().size(), written ? 0u : 1u);
    std::optional<std::string> bytes = wmlhost::ReadStream(kStream);
    if (written) {
      ASSERT_TRUE(bytes.has_value());
      Package::FromBytes(*bytes).ExpectReferencesResolve();
    } else if (bytes) {
      EXPECT_LT(bytes->size(), whole);  // the host knows it has only a part
    }
  }
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fault at any step of writing a host file: generation returns false,
// the earlier file stays byte for byte (or no file appears where there was
// none), nothing else is left in the folder, and one error record names
// the target, what failed and the system's reason.
TEST_F(SinkFaultTest, AFaultAtAnyStepKeepsTheEarlierFile) {
  const size_t whole = WholePackageSize();
  struct Case {
    const char* step;
    std::function<void()> inject;
    const char* report;
  };
  const Case cases[] = {
      {"open", wmlhost::FailNextOpen, "cannot be opened for writing: Permission denied"},
      {"write, nothing taken", [] { wmlhost::LimitWrites(0); },
       "cannot be written: No space left on device"},
      {"write, 512 bytes taken", [] { wmlhost::LimitWrites(512); },
       "cannot be written: No space left on device"},
      {"write, all but a byte taken", [whole] { wmlhost::LimitWrites(whole - 1); },
       "cannot be written: No space left on device"},
      {"sync", wmlhost::FailNextSync, "cannot be finished: Input/output error"},
      {"close", wmlhost::FailNextClose, "cannot be finished: Disk quota exceeded"},
      {"rename", wmlhost::FailNextRename, "cannot be finished: Device or resource busy"},
  };
  const std::string earlier(20'000, 'e');
  for (const Case& c : cases) {
    for (const bool existed : {true, false}) {
      SCOPED_TRACE(std::string(c.step) + (existed ? ", earlier file" : ", no earlier file"));
      wmlhost::Reset();
      TempDir folder;
      const std::string path = folder.File("out.docx");
      if (existed) std::ofstream(path, std::ios::binary) << earlier;
      const std::u16string target(path.begin(), path.end());
      ASSERT_TRUE(CreateOOXMLDocument(target.c_str()));
      AddDocumentContent();
      c.inject();
      EXPECT_FALSE(GenerateOOXMLDocument());
      EXPECT_EQ(FileBytes(path), existed ? std::optional<std::string>(earlier) : std::nullopt);
      EXPECT_EQ(Names(folder.path()).size(), existed ? 1u : 0u);
      const std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].code, MAVERR_TARGET_NOT_WRITTEN);
      EXPECT_EQ(records[0].text, path + ": " + c.report);
    }
  }
}

// A successful generation replaces the earlier file, keeps its permissions,
// and through a symbolic link replaces the link's destination.
TEST_F(SinkFaultTest, ReplacingTheEarlierFileKeepsItsModeAndLinks) {
  TempDir folder;
  const std::string destination = folder.File("kept.docx");
  const std::string link = folder.File("link.docx");
  std::ofstream(destination, std::ios::binary) << "earlier";
  ASSERT_EQ(chmod(destination.c_str(), 0604), 0);
  std::filesystem::create_symlink("kept.docx", link);
  const std::u16string target(link.begin(), link.end());
  ASSERT_TRUE(CreateOOXMLDocument(target.c_str()));
  AddDocumentContent();
  ASSERT_TRUE(GenerateOOXMLDocument());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::optional<std::string> bytes = FileBytes(destination);
  ASSERT_TRUE(bytes.has_value());
  Package::FromBytes(*bytes).ExpectReferencesResolve();
  struct stat status {};
  ASSERT_EQ(stat(destination.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"kept.docx", "link.docx"}));
  EXPECT_TRUE(wmlhost::ErrorRecords().empty());
}

// A file system that really runs out of space: a small one mounted for
// the test, where the machine lets the test mount one.
TEST_F(SinkFaultTest, AFullFileSystemKeepsTheEarlierFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDir folder;
  if (mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no small file system to fill: mount: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{folder.path()};
  const std::string path = folder.File("out.docx");
  const std::string earlier(20'000, 'e');
  std::ofstream(path, std::ios::binary) << earlier;
  const std::u16string target(path.begin(), path.end());
  ASSERT_TRUE(CreateOOXMLDocument(target.c_str()));
  AddDocumentContent();
  std::vector<unsigned char> noise(60'000);  // more than the space that is left
  uint32_t state = 99;
  FillWithNoise(noise, state);
  robustness::AddInlinePicture();
  AddPictureStream(noise.data(), noise.size(), robustness::kPng);
  EXPECT_FALSE(GenerateOOXMLDocument());
  EXPECT_EQ(FileBytes(path), earlier);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"out.docx"});
  const std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].code, MAVERR_TARGET_NOT_WRITTEN);
  EXPECT_EQ(records[0].text, path + ": cannot be written: No space left on device");
}

TEST_F(SinkFaultTest, TargetThatCannotBeOpened) {
  TempDir folder;
  const std::string path = folder.File("out.docx");
  struct Case {
    const char* what;
    std::u16string target;
  };
  const Case cases[] = {
      {"a stream", u"*test.docx"},
      {"a stream named after a star", u"C:\\Documents\\report*test.docx"},
      {"a host file", std::u16string(path.begin(), path.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(c.target.c_str()));
    AddDocumentContent();
    wmlhost::FailNextOpen();
    EXPECT_FALSE(GenerateOOXMLDocument());
    EXPECT_FALSE(wmlhost::ReadStream(kStream).has_value());
    EXPECT_FALSE(FileBytes(path).has_value());
    // The document is gone all the same.
    ExpectMaverr([] { GenerateOOXMLDocument(); }, "a second generation");
  }
}

// A host stream file named without a star is written by the package writer
// straight into the file: a file that cannot be created fails the start, a
// file that cannot take the bytes fails the generation.
TEST_F(SinkFaultTest, StreamFileWrittenStraight) {
  TempDir folder;
  const std::string missing = folder.path() + "/no/such/folder/out.docx";
  wmlhost::AddStreamFile(missing);
  const std::u16string missingTarget(missing.begin(), missing.end());
  EXPECT_FALSE(CreateOOXMLDocument(missingTarget.c_str()));

  struct stat device {};
  if (stat("/dev/full", &device) != 0) GTEST_SKIP() << "no /dev/full to run out of space on";
  wmlhost::Reset();
  wmlhost::AddStreamFile("/dev/full");
  ASSERT_TRUE(CreateOOXMLDocument(u"/dev/full"));
  AddDocumentContent();
  EXPECT_FALSE(GenerateOOXMLDocument());
  const std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].code, MAVERR_TARGET_NOT_WRITTEN);
  EXPECT_EQ(records[0].text,
            "/dev/full: the package could not be finished: No space left on device");
}

TEST_F(SinkFaultTest, StreamFileWrittenStraightWhenAllIsWell) {
  TempDir folder;
  const std::string path = folder.File("direct.docx");
  wmlhost::AddStreamFile(path);
  const std::u16string target(path.begin(), path.end());
  ASSERT_TRUE(CreateOOXMLDocument(target.c_str()));
  AddDocumentContent();
  // Short host writes do not touch a file the writer writes itself.
  wmlhost::LimitWrites(0);
  EXPECT_TRUE(GenerateOOXMLDocument());
  std::optional<std::string> bytes = FileBytes(path);
  ASSERT_TRUE(bytes.has_value());
  Package::FromBytes(*bytes).ExpectReferencesResolve();
}

// 50 MB of picture bytes do not fit into the default 10 MiB buffer: the
// generation fails, nothing is written and the host is told why.
TEST_F(SinkFaultTest, PictureLargerThanTheBuffer) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  AddDocumentContent();
  std::vector<unsigned char> bytes(50'000'000);
  uint32_t state = 12345;
  FillWithNoise(bytes, state);
  robustness::AddInlinePicture();
  AddPictureStream(bytes.data(), bytes.size(), robustness::kPng);
  EXPECT_FALSE(GenerateOOXMLDocument());
  EXPECT_FALSE(wmlhost::ReadStream(kStream).has_value());
  EXPECT_EQ(NoMemoryFileRecords(), 1u);
}

// The same with a buffer of 1 MiB set by the host, for a package of many
// small pictures that only together outgrow it.
TEST_F(SinkFaultTest, ManyPicturesOutgrowASmallBuffer) {
  wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", 1);
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  AddDocumentContent();
  std::vector<unsigned char> bytes(64 * 1024);
  uint32_t state = 7;
  for (int picture = 0; picture < 20; ++picture) {
    FillWithNoise(bytes, state);
    robustness::AddInlinePicture();
    AddPictureStream(bytes.data(), bytes.size(), robustness::kPng);
  }
  EXPECT_FALSE(GenerateOOXMLDocument());
  EXPECT_FALSE(wmlhost::ReadStream(kStream).has_value());
  EXPECT_EQ(NoMemoryFileRecords(), 1u);
  // The next document starts afresh and fits.
  wmlhost::ClearErrorRecords();
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  AddDocumentContent();
  EXPECT_TRUE(GenerateOOXMLDocument());
  EXPECT_EQ(NoMemoryFileRecords(), 0u);
}

// Settings that make no buffer: the default capacity is used instead.
TEST_F(SinkFaultTest, CapacitySettingsOutsideTheirRange) {
  for (int32_t units : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(units);
    wmlhost::Reset();
    wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", units);
    ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
    AddDocumentContent();
    EXPECT_TRUE(GenerateOOXMLDocument());
    EXPECT_TRUE(wmlhost::ReadStream(kStream).has_value());
  }
}

}  // namespace
