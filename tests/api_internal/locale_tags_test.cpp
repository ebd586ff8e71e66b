// SPDX-License-Identifier: MIT
#include "api/locale_tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(LanguageTagForLcid, FindsKnownAndRejectsUnknownIdentifiers) {
  struct {
    uint32_t lcid;
    const char* tag;
  } cases[] = {
      {0x0409, "en-US"},         // English (United States)
      {0x0407, "de-DE"},         // German (Germany)
      {0x0804, "zh-CN"},         // Chinese (Simplified), China
      {0x040A, "es-ES_tradnl"},  // a sort name after the region
      {0x241A, "sr-Latn-RS"},    // a script between language and region
      {0x0009, "en"},            // a neutral language
      {0x0001, "ar"},            // the first entry of the table
      {0x7C92, "ku-Arab"},       // the last entry of the table
      {0x0000, ""},              // below the first entry
      {0x0400, ""},              // between two entries
      {0x7FFF, ""},              // above the last entry
      {0x00010409, ""},          // beyond the 16 bits of the table's identifiers
      {0xFFFFFFFF, ""},          // the largest identifier
  };
  for (const auto& c : cases) {
    const char* tag = LanguageTagForLcid(c.lcid);
    ASSERT_NE(tag, nullptr) << std::hex << c.lcid;
    EXPECT_STREQ(tag, c.tag) << std::hex << c.lcid;
  }
}

// Every row of the identifier table that the source was generated from is
// found, so the built-in table is complete and up to date with it. The table
// lives in the shared data folder, beside the schemas.
TEST(LanguageTagForLcid, FindsEveryRowOfTheSourceTable) {
  const std::string path = std::string(WMLWRITER_SCHEMA_DIR) + "/../data/lcid-tags.tsv";
  std::ifstream tsv(path);
  if (!tsv) GTEST_SKIP() << "no identifier table at " << path;

  int rows = 0;
  bool headerSeen = false;
  std::string line;
  while (std::getline(tsv, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (!headerSeen) {
      headerSeen = true;  // "lcid<TAB>tag<TAB>description"
      continue;
    }
    std::istringstream fields(line);
    std::string lcidText, tag;
    ASSERT_TRUE(std::getline(fields, lcidText, '\t') && std::getline(fields, tag, '\t')) << line;
    const uint32_t lcid = static_cast<uint32_t>(std::stoul(lcidText, nullptr, 16));
    EXPECT_EQ(LanguageTagForLcid(lcid), tag) << line;
    ++rows;
  }
  EXPECT_GT(rows, 400);
}

}  // namespace
