// A host's view of the library for export tests: each test starts a
// document on an in-memory stream target, calls the exports like a
// converter, then generates and opens the package. Every generated package
// is checked against the schema, for references that resolve in their own
// part and against the reader rules.
#ifndef WMLWRITER_TESTS_API_HOST_FIXTURE_H_
#define WMLWRITER_TESTS_API_HOST_FIXTURE_H_

#include <gtest/gtest.h>
#include <wmlhost/control.h>
#include <wmlwriter/wmlwriter.h>

#include <optional>
#include <string>
#include <vector>

#include "support/package.h"

// Calls `call` and expects it to throw the library's failure MAVERR.
template <typename Call>
void ExpectMaverr(Call call, const char* what = "the call") {
  try {
    call();
    ADD_FAILURE() << what << " returned instead of throwing MAVERR";
  } catch (MAVERR error) {
    EXPECT_EQ(static_cast<uint32_t>(error), 0x8004DA14u) << what;
  } catch (...) {
    ADD_FAILURE() << what << " threw something that is not a MAVERR";
  }
}

class HostTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kTarget = u"*test.docx";

  void SetUp() override {
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  }

  void TearDown() override { wmlhost::Reset(); }

  // Generates the document and opens the written package; the package is
  // checked against the schema (allowing `alsoAllowed` besides the always
  // allowed forms), for references that resolve and against the reader rules.
  Package Generate(const std::vector<Deviation>& alsoAllowed = {}) {
    EXPECT_TRUE(GenerateOOXMLDocument());
    std::optional<std::string> bytes = wmlhost::ReadStream("*test.docx");
    if (!bytes) {
      ADD_FAILURE() << "nothing was written to the target";
      return Package::FromBytes(std::string());
    }
    Package package = Package::FromBytes(*bytes);
    package.ExpectSound(alsoAllowed);
    return package;
  }
};

// A Letter portrait section record (12240 x 15840 twips) with no start
// type, no text flow and one column.
inline _SECTIONFORMAT LetterSection(int32_t textFlow = -1) {
  _SECTIONFORMAT section{};
  section.pageWidth = 12240;
  section.pageHeight = 15840;
  section.sectionStart = -1;
  section.textFlow = textFlow;
  section.columnCount = 1;
  return section;
}

// A host test whose document starts with a Letter section.
class SectionHostTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    _SECTIONFORMAT section = LetterSection();
    ASSERT_TRUE(AddSection(&section));
  }
};

// The main document part.
constexpr const char* kDocument = "word/document.xml";

#endif  // WMLWRITER_TESTS_API_HOST_FIXTURE_H_
