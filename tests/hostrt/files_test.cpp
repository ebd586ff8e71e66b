// SPDX-License-Identifier: MIT
// Host files: the stream-file test, the stream store, real files that
// replace their targets only when written whole, and the injected faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "wmlhost/control.h"
#include "wmlhost/runtime.h"

namespace {

namespace fs = std::filesystem;

// The one mode these tests open with; OpenFailures expects 0 to 4, 6 and -1 to be refused for
// streams and real files alike.
constexpr int32_t kCreate = 5;

// The host keeps its open files and pending faults outside the fixture, so each test resets it on
// both sides; a fault left armed by one test would otherwise fail the first open, write or close
// of the next.
class HostFiles : public testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }  // closes what a failed test left open

  // A fresh directory of the test's own, removed after it.
  fs::path Directory() const { return fs::path(directory_.path()); }

  // A file that cannot be opened reads as an empty string, so tests that care whether a file is
  // there ask fs::exists as well.
  static std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Opens, writes `bytes` in one call and closes; the results of the three.
  struct Written {
    int32_t open, write, close;
    uint32_t count;
  };
  static Written WriteWhole(const std::string& path, const std::string& bytes) {
    // A step that was never reached stays at -1 and so counts as failed: after a refused open,
    // write and close are both nonzero and count is 0.
    Written result{-1, -1, -1, 0};
    kMavHandle handle = 0;
    result.open = kMavOpenU8(path.c_str(), kCreate, &handle, 0);
    if (result.open != 0) return result;
    result.write =
        kMavWrite(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &result.count);
    // The close runs even after a failed write, because the handle is still open and it is the
    // close that settles what becomes of the target.
    result.close = kMavClose(handle);
    return result;
  }

 private:
  // Destroyed with the fixture, after TearDown, so files still open are dropped before their
  // folder is removed.
  TempDir directory_;
};

// A star anywhere in the path is enough; a path without one must equal a declared path in full, so
// an added ".bak" no longer matches.
TEST_F(HostFiles, IsStreamFileForStarsAndDeclaredPaths) {
  // Declared in UTF-8 but asked for in UTF-16 below, so the match also depends on the conversion
  // between the two.
  wmlhost::AddStreamFile("/data/r\xC3\xA9sum\xC3\xA9.docx");
  struct {
    const char16_t* path;
    bool stream;
  } cases[] = {
      {u"*x", true},
      {u"*", true},
      {u"C:\\jobs\\a*out.docx", true},
      {u"out.docx*", true},
      {u"/data/r\u00e9sum\u00e9.docx", true},
      {u"/data/resume.docx", false},
      {u"/data/r\u00e9sum\u00e9.docx.bak", false},
      {u"plain.docx", false},
      {u"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    // The null case needs a label of its own, since there is no text to convert.
    const std::string label = c.path == nullptr ? "(null)" : Utf8Str(c.path).text;
    EXPECT_EQ(kMavIsStreamFile(c.path) != 0, c.stream) << label;
  }
  // Clearing the streams forgets declared paths too, while the star rule depends on the name alone
  // and still holds.
  wmlhost::ClearStreams();
  EXPECT_EQ(kMavIsStreamFile(u"/data/r\u00e9sum\u00e9.docx"), 0);
  EXPECT_NE(kMavIsStreamFile(u"*x"), 0);
}

TEST_F(HostFiles, StreamBytesAppearWhenClosed) {
  // The explicit length keeps the zero bytes, where a plain literal would stop at the first; 14 is
  // the 13 bytes spelled out plus the literal's own terminator.
  const std::string first("PK\x03\x04\0\0binary\0", 14);
  const std::string second("\xFF tail");
  kMavHandle handle = 0;
  ASSERT_EQ(kMavOpenU8("*out.docx", kCreate, &handle, 0), 0);
  EXPECT_NE(handle, 0);
  uint32_t written = 0;
  EXPECT_EQ(kMavWrite(handle, first.data(), static_cast<uint32_t>(first.size()), &written), 0);
  EXPECT_EQ(written, first.size());
  EXPECT_EQ(kMavWrite(handle, second.data(), static_cast<uint32_t>(second.size()), &written), 0);
  EXPECT_EQ(written, second.size());
  // A null buffer is accepted when the length is 0, and the count is still set: it drops from the
  // 6 of the write before to 0.
  EXPECT_EQ(kMavWrite(handle, nullptr, 0, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(wmlhost::ReadStream("*out.docx"), std::nullopt);  // not closed yet
  EXPECT_EQ(kMavClose(handle), 0);
  EXPECT_EQ(wmlhost::ReadStream("*out.docx"), first + second);
  // The star is part of the stream's name, so the same name without it finds nothing.
  EXPECT_EQ(wmlhost::ReadStream("out.docx"), std::nullopt);
  EXPECT_EQ(wmlhost::ReadStream("*other"), std::nullopt);
}

TEST_F(HostFiles, ReopenedStreamIsReplacedOnClose) {
  ASSERT_EQ(WriteWhole("*s", "the long first version").close, 0);
  kMavHandle handle = 0;
  ASSERT_EQ(kMavOpenU8("*s", kCreate, &handle, 0), 0);
  uint32_t written = 0;
  EXPECT_EQ(kMavWrite(handle, "v2", 2, &written), 0);
  EXPECT_EQ(wmlhost::ReadStream("*s"), "the long first version");  // until the close
  EXPECT_EQ(kMavClose(handle), 0);
  EXPECT_EQ(wmlhost::ReadStream("*s"), "v2");

  // Opening and closing without a write still replaces the stream, leaving an empty one, which
  // ReadStream tells apart from a missing one (nullopt).
  ASSERT_EQ(kMavOpenU8("*s", kCreate, &handle, 0), 0);
  EXPECT_EQ(kMavClose(handle), 0);
  EXPECT_EQ(wmlhost::ReadStream("*s"), "");  // exists, empty

  wmlhost::ClearStreams();
  EXPECT_EQ(wmlhost::ReadStream("*s"), std::nullopt);
}

TEST_F(HostFiles, RealFileRoundTripTruncates) {
  const fs::path path = Directory() / "out.docx";
  {
    // The inner scope closes this stream, so the 100 old bytes are on disk before the 7 new ones
    // replace them; any old tail left over would show in the comparison.
    std::ofstream old(path, std::ios::binary);
    old << std::string(100, 'o');
  }
  const std::string bytes("PK\x03\x04\0\x01\x02", 7);
  const Written result = WriteWhole(path.string(), bytes);
  EXPECT_EQ(result.open, 0);
  EXPECT_EQ(result.write, 0);
  EXPECT_EQ(result.count, bytes.size());
  EXPECT_EQ(result.close, 0);
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_EQ(wmlhost::ReadStream(path.string()), std::nullopt);  // never in the store

  EXPECT_EQ(WriteWhole((Directory() / "new.docx").string(), "new").close, 0);
  EXPECT_EQ(FileBytes(Directory() / "new.docx"), "new");
}

TEST_F(HostFiles, OpenFailures) {
  kMavHandle handle = 0;
  const std::string missing = (Directory() / "no-such-dir" / "out.docx").string();
  EXPECT_NE(kMavOpenU8(missing.c_str(), kCreate, &handle, 0), 0);
  EXPECT_EQ(handle, 0);
  for (int32_t mode : {0, 1, 2, 3, 4, 6, -1}) {
    EXPECT_NE(kMavOpenU8("*m", mode, &handle, 0), 0) << mode;
    EXPECT_NE(kMavOpenU8((Directory() / "m").string().c_str(), mode, &handle, 0), 0) << mode;
    EXPECT_EQ(handle, 0) << mode;
  }
  // The mode has to be refused before anything is created on disk.
  EXPECT_FALSE(fs::exists(Directory() / "m"));
  EXPECT_NE(kMavOpenU8(nullptr, kCreate, &handle, 0), 0);
  EXPECT_NE(kMavOpenU8("*m", kCreate, nullptr, 0), 0);
}

TEST_F(HostFiles, UnknownAndClosedHandlesAreRefused) {
  // Starts at 99 so that the 0 expected below can only come from the refused write setting it.
  uint32_t written = 99;
  EXPECT_NE(kMavWrite(0, "x", 1, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_NE(kMavClose(0), 0);
  EXPECT_NE(kMavClose(424242), 0);

  kMavHandle handle = 0;
  ASSERT_EQ(kMavOpenU8("*c", kCreate, &handle, 0), 0);
  EXPECT_EQ(kMavClose(handle), 0);
  EXPECT_NE(kMavWrite(handle, "x", 1, &written), 0);
  EXPECT_NE(kMavClose(handle), 0);

  // Reset drops open files; their handles are not given out again.
  kMavHandle stale = 0;
  ASSERT_EQ(kMavOpenU8("*d", kCreate, &stale, 0), 0);
  ASSERT_EQ(kMavOpenU8((Directory() / "d").string().c_str(), kCreate, &handle, 0), 0);
  wmlhost::Reset();
  EXPECT_NE(kMavWrite(stale, "x", 1, &written), 0);
  EXPECT_NE(kMavClose(handle), 0);
  EXPECT_EQ(wmlhost::ReadStream("*d"), std::nullopt);
  kMavHandle fresh = 0;
  // Opens the same name again, where a reused handle number would be most likely to show; a caller
  // still holding the old handle must not reach the new file.
  ASSERT_EQ(kMavOpenU8("*d", kCreate, &fresh, 0), 0);
  EXPECT_NE(fresh, stale);
  EXPECT_NE(fresh, handle);
  EXPECT_EQ(kMavClose(fresh), 0);
}

TEST_F(HostFiles, FailNextOpenFailsOneOpen) {
  wmlhost::FailNextOpen();
  kMavHandle handle = 0;
  const std::string path = (Directory() / "f.docx").string();
  EXPECT_NE(kMavOpenU8(path.c_str(), kCreate, &handle, 0), 0);
  EXPECT_EQ(handle, 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(WriteWhole(path, "ok").close, 0);
  EXPECT_EQ(FileBytes(path), "ok");

  wmlhost::FailNextOpen();
  EXPECT_NE(WriteWhole("*f", "lost").open, 0);
  EXPECT_EQ(wmlhost::ReadStream("*f"), std::nullopt);

  // An armed fault waits for the next open, of either kind, unless ResetFaults or Reset takes it
  // back first.
  wmlhost::FailNextOpen();
  wmlhost::ResetFaults();
  EXPECT_EQ(WriteWhole("*f", "kept").open, 0);
  EXPECT_EQ(wmlhost::ReadStream("*f"), "kept");

  wmlhost::FailNextOpen();
  wmlhost::Reset();
  EXPECT_EQ(WriteWhole("*f", "again").open, 0);
}

TEST_F(HostFiles, LimitWritesGivesShortWrites) {
  // The budget counts every later write, on any handle.
  for (const bool stream : {true, false}) {
    SCOPED_TRACE(stream ? "stream" : "real file");
    // With a budget of 6, "abc" takes 3, "defgh" gets the remaining 3 of its 5 and fails with a
    // count of 3, and "i" gets none.
    wmlhost::LimitWrites(6);
    const std::string path = stream ? "*limited" : (Directory() / "limited").string();
    kMavHandle handle = 0;
    ASSERT_EQ(kMavOpenU8(path.c_str(), kCreate, &handle, 0), 0);
    uint32_t written = 99;
    EXPECT_EQ(kMavWrite(handle, "abc", 3, &written), 0);
    EXPECT_EQ(written, 3u);
    // Cleared first, so the value checked afterwards was set by this write and not by an earlier
    // call.
    errno = 0;
    EXPECT_NE(kMavWrite(handle, "defgh", 5, &written), 0);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(errno, ENOSPC);  // as a full disk reports it
    EXPECT_NE(kMavWrite(handle, "i", 1, &written), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(kMavWrite(handle, "", 0, &written), 0);  // nothing asked, nothing short
    if (stream) {
      EXPECT_EQ(kMavClose(handle), 0);
      EXPECT_EQ(wmlhost::ReadStream(path), "abcdef");  // what was taken stays
    } else {
      errno = 0;
      EXPECT_NE(kMavClose(handle), 0);  // a file with a hole does not replace its target
      EXPECT_EQ(errno, ENOSPC);
      EXPECT_FALSE(fs::exists(path));
    }

    // Lifts the spent budget, which would otherwise cut the next write short as well.
    wmlhost::ResetFaults();
    EXPECT_EQ(WriteWhole(path, "unlimited").write, 0);
  }
  // Zero is a real budget that lets no byte through, not a way of saying there is no limit.
  wmlhost::LimitWrites(0);
  const Written none = WriteWhole("*zero", "x");
  EXPECT_NE(none.write, 0);
  EXPECT_EQ(none.count, 0u);
  wmlhost::Reset();
  EXPECT_EQ(WriteWhole("*zero", "x").write, 0);
}

// The names in the test's directory, sorted.
std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives entries in no specified order, so they are sorted before being
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the file system of `folder` makes files without a name, as the
// runtime asks it to.
bool TakesUnnamedFiles(const fs::path& folder) {
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

// The two ways of writing the temporary file: unnamed until it is complete
// where the file system can, or named from the start, as on a file system
// that cannot (forced here).
struct Way {
  const char* name;
  bool refuseUnnamed;
};
constexpr Way kWays[] = {{"unnamed where possible", false}, {"named", true}};

void Prepare(const Way& way) {
  wmlhost::Reset();
  if (way.refuseUnnamed) wmlhost::RefuseUnnamedFiles();
}

// Until the close the bytes sit in a temporary file beside the target,
// which has a name only where the file system cannot do without one; the
// close puts them in its place, and nothing else is left in the folder.
TEST_F(HostFiles, RealFileReplacesItsTargetOnlyWhenClosed) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Prepare(way);
    const fs::path path = Directory() / "out.docx";
    std::ofstream(path, std::ios::binary) << "earlier";
    const bool unnamed = !way.refuseUnnamed && TakesUnnamedFiles(Directory());
    kMavHandle handle = 0;
    ASSERT_EQ(kMavOpenU8(path.c_str(), kCreate, &handle, 0), 0);
    uint32_t written = 0;
    ASSERT_EQ(kMavWrite(handle, "later", 5, &written), 0);
    EXPECT_EQ(FileBytes(path), "earlier");
    // The target, and the file that replaces it if that has a name.
    EXPECT_EQ(Names(Directory()).size(), unnamed ? 1u : 2u);
    ASSERT_EQ(kMavClose(handle), 0);
    EXPECT_EQ(FileBytes(path), "later");
    EXPECT_EQ(Names(Directory()), std::vector<std::string>{"out.docx"});

    // A file given up while open leaves the target as it was.
    ASSERT_EQ(kMavOpenU8(path.c_str(), kCreate, &handle, 0), 0);
    ASSERT_EQ(kMavWrite(handle, "lost", 4, &written), 0);
    wmlhost::Reset();
    EXPECT_EQ(FileBytes(path), "later");
    EXPECT_EQ(Names(Directory()), std::vector<std::string>{"out.docx"});
  }
}

// Runs in a child process: opens `path`, writes the start of a document,
// says on `ready` whether that worked, and waits on `never`, which nobody
// writes, until it is killed.
[[noreturn]] void WriteUntilKilled(const std::string& path, const Way& way, int ready, int never) {
  Prepare(way);
  kMavHandle handle = 0;
  uint32_t written = 0;
  const bool started = kMavOpenU8(path.c_str(), kCreate, &handle, 0) == 0 &&
                       kMavWrite(handle, "PK\x03\x04 partial", 12, &written) == 0;
  const char status = started ? 'y' : 'n';
  if (write(ready, &status, 1) != 1) _exit(1);
  char byte = 0;
  while (read(never, &byte, 1) != 0) {
  }
  _exit(1);
}

// A process killed in the middle of writing leaves the earlier file whole,
// and beside it nothing where the file system makes unnamed files; elsewhere
// its named temporary file stays behind.
TEST_F(HostFiles, KilledWriterLeavesNoTemporaryFile) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    const fs::path path = Directory() / "out.docx";
    std::ofstream(path, std::ios::binary) << "earlier";
    int ready[2];
    int never[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(never), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) WriteUntilKilled(path.string(), way, ready[1], never[0]);
    char status = 0;
    EXPECT_EQ(read(ready[0], &status, 1), 1);
    EXPECT_EQ(status, 'y');  // the child was writing when it was killed
    EXPECT_EQ(kill(child, SIGKILL), 0);
    int ended = 0;
    ASSERT_EQ(waitpid(child, &ended, 0), child);
    EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGKILL);
    for (int descriptor : {ready[0], ready[1], never[0], never[1]}) close(descriptor);

    EXPECT_EQ(FileBytes(path), "earlier");
    std::vector<std::string> names = Names(Directory());
    if (!way.refuseUnnamed && TakesUnnamedFiles(Directory())) {
      EXPECT_EQ(names, std::vector<std::string>{"out.docx"});
    } else {
      ASSERT_EQ(names.size(), 2u);
      EXPECT_EQ(names[0].rfind(".out.docx.", 0), 0u) << names[0];
      EXPECT_EQ(names[0].size(), std::string(".out.docx.").size() + 8);
      fs::remove(Directory() / names[0]);
    }
  }
}

// A fault at any step leaves the earlier file byte for byte, or no file
// where there was none, removes what was written, and says why in errno.
TEST_F(HostFiles, FaultAtEachStepKeepsTheEarlierFile) {
  struct Case {
    const char* step;
    void (*inject)();
    int error;
  };
  const Case cases[] = {
      {"open", wmlhost::FailNextOpen, EACCES},
      {"write", [] { wmlhost::LimitWrites(3); }, ENOSPC},
      {"sync", wmlhost::FailNextSync, EIO},
      {"close", wmlhost::FailNextClose, EDQUOT},
      {"rename", wmlhost::FailNextRename, EBUSY},
  };
  const std::string earlier("PK\x03\x04 the earlier document\0", 26);
  for (const Case& c : cases) {
    for (const bool existed : {true, false}) {
      for (const Way& way : kWays) {
        SCOPED_TRACE(std::string(c.step) + (existed ? ", earlier file, " : ", new file, ") +
                     way.name);
        Prepare(way);
        const fs::path path = Directory() / "out.docx";
        fs::remove(path);
        if (existed) std::ofstream(path, std::ios::binary) << earlier;
        c.inject();
        errno = 0;
        const Written result = WriteWhole(path.string(), "the new document");
        EXPECT_TRUE(result.open != 0 || result.write != 0 || result.close != 0);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
        EXPECT_EQ(fs::exists(path), existed);
        if (existed) {
          EXPECT_EQ(FileBytes(path), earlier);
        }
        EXPECT_EQ(Names(Directory()).size(), existed ? 1u : 0u);
      }
    }
  }
  // Each fault fails one close only.
  wmlhost::Reset();
  wmlhost::FailNextRename();
  EXPECT_NE(WriteWhole((Directory() / "a").string(), "a").close, 0);
  EXPECT_EQ(WriteWhole((Directory() / "a").string(), "a").close, 0);
}

TEST_F(HostFiles, ReplacementKeepsPermissionsAndLinks) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Prepare(way);
    const fs::path folder = Directory() / (way.refuseUnnamed ? "named" : "unnamed");
    const fs::path target = folder / "real" / "target.docx";
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << "earlier";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    fs::create_symlink("real/target.docx", folder / "relative.docx");
    fs::create_symlink(folder / "relative.docx", folder / "chained.docx");
    fs::create_symlink(folder / "real" / "new.docx", folder / "dangling.docx");
    struct Case {
      const char* link;
      fs::path destination;
    };
    const Case cases[] = {
        {"relative.docx", target},
        {"chained.docx", target},
        {"dangling.docx", folder / "real" / "new.docx"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.link);
      const fs::path link = folder / c.link;
      ASSERT_EQ(WriteWhole(link.string(), std::string("through ") + c.link).close, 0);
      EXPECT_TRUE(fs::is_symlink(link));
      EXPECT_EQ(FileBytes(c.destination), std::string("through ") + c.link);
    }
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));

    // A new file gets the usual mode, the umask taken off.
    const mode_t previous = umask(027);
    const fs::path fresh = folder / "fresh.docx";
    EXPECT_EQ(WriteWhole(fresh.string(), "new").close, 0);
    umask(previous);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));

    // A loop of links names no file.
    fs::create_symlink(folder / "loop-b", folder / "loop-a");
    fs::create_symlink(folder / "loop-a", folder / "loop-b");
    errno = 0;
    EXPECT_NE(WriteWhole((folder / "loop-a").string(), "x").open, 0);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(Names(folder / "real"), (std::vector<std::string>{"new.docx", "target.docx"}));
  }
}

// What cannot be replaced is written in place (a device) or refused (a
// folder); neither is ever renamed over.
TEST_F(HostFiles, TargetsThatAreNotFiles) {
  const Written device = WriteWhole("/dev/null", "discarded");
  EXPECT_EQ(device.close, 0);
  // A rename over the device would leave a regular file in its place, even though the write and
  // close had succeeded.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  errno = 0;
  EXPECT_NE(WriteWhole(Directory().string(), "x").open, 0);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_NE(WriteWhole(Directory().string() + "/", "x").open, 0);
  // The refused opens must not leave a temporary file inside the folder either.
  EXPECT_TRUE(Names(Directory()).empty());
}

}  // namespace
