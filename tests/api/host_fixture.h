// SPDX-License-Identifier: MIT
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

// Generates the document under construction, which a HostTest created on
// its in-memory target, and opens the written package; the package is
// checked as Package::ExpectSound does with `alsoAllowed`.
inline Package GenerateTestDocument(const std::vector<Deviation>& alsoAllowed = {}) {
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
    return GenerateTestDocument(alsoAllowed);
  }
};

// A run record in Arial, every other field zero.
inline _CHARFORMAT Arial() {
  _CHARFORMAT format{};
  format.fontName = u"Arial";
  return format;
}

// A run of `text` in the paragraph on top of the stack.
inline void AddRun(const char16_t* text, _CHARFORMAT format = Arial()) {
  AddTextRun(text, &format, nullptr);
}

// A paragraph holding `text` in Arial, wherever the top of the stack puts
// it.
inline void AddTextParagraph(const char16_t* text) {
  AddParagraph(nullptr);
  AddRun(text);
  ExitParagraph();
}

// The record of the cell that starts in `row` and covers `column` alone,
// `width` twips wide; every other field is zero.
inline _TABLECELLFORMAT ContentCell(int32_t row, int32_t column, int32_t width = 2000) {
  _TABLECELLFORMAT cell{};
  cell.originRow = row;
  cell.firstColumn = column;
  cell.lastColumn = column;
  cell.originColumn = column;
  cell.width = width;
  return cell;
}

// A table of one 3000-twip column whose one cell is left open. The
// library reads the records during the calls only.
inline void OpenOneCellTable() {
  int32_t columnWidth = 3000;
  _TABLEFORMAT table{};
  table.columnCount = 1;
  table.columnWidths = &columnWidth;
  table.alignment = -1;
  AddTable(&table);
  _TABLECELLFORMAT cell{};
  cell.width = 3000;
  cell.shadingColor = 0xFF000000;
  cell.textDirection = -1;
  _TABLEROWFORMAT row{};
  row.height = -1;
  row.cellCount = 1;
  row.cells = &cell;
  AddTableRow(&row);
}

inline void CloseOneCellTable() {
  ExitCell();
  ExitTable(0);
}

// A box of 2 x 1 inches, unfilled and without outline, with no position
// reference, no wrapping and horizontal text.
inline _BOX PlainBox() {
  _BOX box{};
  box.width = 2880;
  box.height = 1440;
  box.horizontalRelativeTo = box.verticalRelativeTo = 2;
  box.wrapType = 1;
  box.fillColor = 0xFF000000;
  box.lineColor = 0xFF000000;
  return box;
}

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

// A 1 x 1 PNG, for pictures that need bytes, and its IMF_FORMAT.
inline constexpr unsigned char kOnePixelPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
    0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
inline constexpr IMF_FORMAT kPngFormat = static_cast<IMF_FORMAT>(18);

// Gives the picture on top of the stack the bytes of kOnePixelPng.
inline void StreamPng() {
  AddPictureStream(const_cast<unsigned char*>(kOnePixelPng), sizeof kOnePixelPng, kPngFormat);
}

// The main document part.
constexpr const char* kDocument = "word/document.xml";

#endif  // WMLWRITER_TESTS_API_HOST_FIXTURE_H_
