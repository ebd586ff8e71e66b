// SPDX-License-Identifier: MIT
// Host settings and error records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "wmlhost/control.h"
#include "wmlhost/runtime.h"

namespace {

// The value of `name`, or nothing when the host has no such setting. A
// failed lookup must leave the handle as it was.
std::optional<int32_t> Lookup(const char* name) {
  kMavSettingHandle handle = 0;
  // The handle must start at 0, because a handle that is still 0 after the call is how a missing
  // name is recognised. The return code has to agree with it: nonzero when nothing was found, 0
  // otherwise.
  const int32_t found = kMavSettingGetHandle(0, name, &handle, 0);
  if (handle == 0) {
    EXPECT_NE(found, 0) << name;
    return std::nullopt;
  }
  EXPECT_EQ(found, 0) << name;
  // No test stores -99, so a read that reports success without writing its output shows up as a
  // wrong value.
  int32_t value = -99;
  EXPECT_EQ(kMavSettingGetInt(0, handle, &value), 0) << name;
  return value;
}

// Settings are shared by the whole process, so each test starts from a reset host and leaves one
// behind, whatever order the tests run in.
class Settings : public testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }
};

TEST_F(Settings, MissingSettingLeavesTheHandleZero) {
  kMavSettingHandle handle = 0;
  kMavSettingGetHandle(0, "Global.MaxOOXMLMemFileSizeGB", &handle, 0);
  EXPECT_EQ(handle, 0);
  // With an unrelated setting present, a lookup that settles for some existing entry would now be
  // caught; the first lookup ran with nothing set.
  wmlhost::SetSetting("Global.Other", 1);
  kMavSettingGetHandle(0, "Global.MaxOOXMLMemFileSizeGB", &handle, 0);
  EXPECT_EQ(handle, 0);
  kMavSettingGetHandle(0, "global.other", &handle, 0);  // names match exactly
  EXPECT_EQ(handle, 0);
}

TEST_F(Settings, SetSettingIsReadBack) {
  wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", 50);
  wmlhost::SetSetting("Other.Name", -3);
  EXPECT_EQ(Lookup("Global.MaxOOXMLMemFileSizeGB"), 50);
  EXPECT_EQ(Lookup("Other.Name"), -3);
  // Setting a name a second time replaces its value, here 50 by INT32_MAX, and the neighbouring
  // setting must keep its -3.
  wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", INT32_MAX);
  EXPECT_EQ(Lookup("Global.MaxOOXMLMemFileSizeGB"), INT32_MAX);
  EXPECT_EQ(Lookup("Other.Name"), -3);

  // Two names need two handles, since the handle alone tells kMavSettingGetInt which value to
  // read. The comparison also fails if both lookups leave 0.
  kMavSettingHandle first = 0;
  kMavSettingHandle second = 0;
  kMavSettingGetHandle(0, "Global.MaxOOXMLMemFileSizeGB", &first, 0);
  kMavSettingGetHandle(0, "Other.Name", &second, 0);
  EXPECT_NE(first, second);
}

TEST_F(Settings, ClearSettingsAndResetRemoveThem) {
  wmlhost::SetSetting("A", 1);
  wmlhost::ClearSettings();
  EXPECT_EQ(Lookup("A"), std::nullopt);
  wmlhost::SetSetting("B", 2);
  wmlhost::Reset();
  EXPECT_EQ(Lookup("B"), std::nullopt);
}

TEST_F(Settings, BadHandlesAreRefused) {
  // The 17 is carried through all three refused reads, so a failing call that writes its output
  // anyway is noticed.
  int32_t value = 17;
  EXPECT_NE(kMavSettingGetInt(0, 0, &value), 0);
  EXPECT_NE(kMavSettingGetInt(0, 12345, &value), 0);
  EXPECT_EQ(value, 17);
  wmlhost::SetSetting("A", 1);
  kMavSettingHandle handle = 0;
  kMavSettingGetHandle(0, "A", &handle, 0);
  wmlhost::ClearSettings();
  EXPECT_NE(kMavSettingGetInt(0, handle, &value), 0);  // gone with its setting
  EXPECT_EQ(value, 17);
}

// The environment is read once, at the first use of the settings, so these
// run in a fresh process of their own.
class SettingsEnvironmentDeathTest : public testing::Test {
 protected:
  // In the threadsafe style the child starts the test binary again and runs this test up to its
  // death statement, so setenv is repeated there before the settings are first used. No Reset
  // belongs in this fixture: it would empty the settings before the statement could see the
  // environment's values.
  void SetUp() override { testing::FLAGS_gtest_death_test_style = "threadsafe"; }
  // Keeps the variable from reaching tests that run later in this process.
  void TearDown() override { unsetenv("WMLHOST_SETTINGS"); }
};

// Exits 0 when every expectation holds, else names the first that does not.
void ExpectInChild(const char* name, std::optional<int32_t> expected) {
  // A failed EXPECT would not change the child's exit code, so mismatches are reported through
  // exit(1), which the parent's ExitedWithCode(0) rejects.
  kMavSettingHandle handle = 0;
  kMavSettingGetHandle(0, name, &handle, 0);
  // Stays empty when the handle is 0, so a missing setting differs from one whose value is 0.
  std::optional<int32_t> actual;
  if (handle != 0) {
    int32_t value = 0;
    kMavSettingGetInt(0, handle, &value);
    actual = value;
  }
  if (actual != expected) {
    // A missing side prints as "none 0": for an expected 50 the message reads "got none 0, want
    // 50".
    fprintf(stderr, "setting %s: got %s%d, want %s%d\n", name, actual ? "" : "none ",
            actual.value_or(0), expected ? "" : "none ", expected.value_or(0));
    exit(1);
  }
}

TEST_F(SettingsEnvironmentDeathTest, FirstUseReadsTheEnvironment) {
  // Spaces around a name or value are dropped, so " Spaced = -7 " gives -7, while "1 2", "12x" and
  // 4294967296, which is 2^32 and too big for int32_t, lose the whole entry. Of the two Dup
  // entries the later wins. Last=9 shows that bad entries do not stop the reading and that no
  // closing semicolon is needed.
  setenv("WMLHOST_SETTINGS",
         "Global.MaxOOXMLMemFileSizeGB=50;Other.Name=3; Spaced = -7 ;;noequals;=5;Bad=12x;"
         "Big=4294967296;Empty=;Inner=1 2;Dup=1;Dup=2;Min=-2147483648;Last=9",
         1);
  // The statement must end in exit(0), because running off its end counts as a failed death test.
  // The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        ExpectInChild("Global.MaxOOXMLMemFileSizeGB", 50);
        ExpectInChild("Other.Name", 3);
        ExpectInChild("Spaced", -7);
        ExpectInChild("Dup", 2);
        ExpectInChild("Min", INT32_MIN);
        ExpectInChild("Last", 9);
        for (const char* ignored : {"noequals", "", "Bad", "Big", "Empty", "Inner"})
          ExpectInChild(ignored, std::nullopt);
        exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(SettingsEnvironmentDeathTest, SetSettingOverridesTheEnvironment) {
  setenv("WMLHOST_SETTINGS", "A=1;B=2", 1);
  EXPECT_EXIT(
      {
        wmlhost::SetSetting("B", 20);  // the first use: the environment is read before it
        ExpectInChild("A", 1);
        ExpectInChild("B", 20);
        exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(SettingsEnvironmentDeathTest, ResetAndClearDoNotReadItAgain) {
  setenv("WMLHOST_SETTINGS", "A=1", 1);
  // Two children cover both orders: in this one Reset is itself the first use, in the next the
  // environment's value is seen before it is cleared.
  EXPECT_EXIT(
      {
        wmlhost::Reset();
        ExpectInChild("A", std::nullopt);
        exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        ExpectInChild("A", 1);
        wmlhost::ClearSettings();
        ExpectInChild("A", std::nullopt);
        wmlhost::Reset();
        ExpectInChild("A", std::nullopt);
        exit(0);
      },
      testing::ExitedWithCode(0), "");
}

class ErrorRecords : public testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }
};

TEST_F(ErrorRecords, KeepsEveryRecordOldestFirst) {
  EXPECT_TRUE(wmlhost::ErrorRecords().empty());
  _kMavSetError(0x8004C201u, 0, "C:\\out.docx", 0, "WordProcessingMLDocument.cpp", 127);
  // Null text and a null file name must come back as empty strings, and the line number -1
  // unchanged.
  _kMavSetError(7, 0, nullptr, 0, nullptr, -1);
  _kMavSetError(0xFFFFFFFFu, 0, "", 0, "b.cpp", 0);
  const std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, 0x8004C201u);
  EXPECT_EQ(records[0].text, "C:\\out.docx");
  EXPECT_EQ(records[0].sourceFile, "WordProcessingMLDocument.cpp");
  EXPECT_EQ(records[0].line, 127);
  EXPECT_EQ(records[1].code, 7u);
  EXPECT_EQ(records[1].text, "");
  EXPECT_EQ(records[1].sourceFile, "");
  EXPECT_EQ(records[1].line, -1);
  EXPECT_EQ(records[2].code, 0xFFFFFFFFu);
  EXPECT_EQ(records[2].sourceFile, "b.cpp");
}

TEST_F(ErrorRecords, ClearAndResetEmptyThem) {
  _kMavSetError(1, 0, "a", 0, "a.cpp", 1);
  wmlhost::ClearErrorRecords();
  EXPECT_TRUE(wmlhost::ErrorRecords().empty());
  // A record added after clearing must land at index 0, with code 2 and nothing left of code 1.
  _kMavSetError(2, 0, "b", 0, "b.cpp", 2);
  ASSERT_EQ(wmlhost::ErrorRecords().size(), 1u);
  EXPECT_EQ(wmlhost::ErrorRecords()[0].code, 2u);
  wmlhost::Reset();
  EXPECT_TRUE(wmlhost::ErrorRecords().empty());
}

}  // namespace
