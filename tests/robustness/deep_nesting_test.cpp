// SPDX-License-Identifier: MIT
// Nesting without a bound: 100,000 tables, each in a cell of the one
// before, also with text boxes among them, on a 1 MB stack. The document is
// written, and discarding it (a new document, process exit) is safe too.
// Each case runs in a child process whose stack is limited to 1 MB.
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "api/host_fixture.h"
#include "robustness/records.h"

namespace {

constexpr int kLevels = 100000;

void LimitStackTo1Mb() {
  rlimit limit{};
  getrlimit(RLIMIT_STACK, &limit);
  limit.rlim_cur = 1024 * 1024;
  if (setrlimit(RLIMIT_STACK, &limit) != 0) std::_Exit(3);
}

// A table in a cell of a table ... `kLevels` deep, the innermost cell
// holding the text "deepest". With `textBoxes`, every tenth level opens a
// text box that holds the next table instead (a text box belongs to the
// section, so each one starts a new chain of tables).
void BuildDeepDocument(const char16_t* target, bool textBoxes) {
  if (!CreateOOXMLDocument(target)) std::_Exit(4);
  _SECTIONFORMAT section = LetterSection();
  AddSection(&section);
  for (int level = 0; level < kLevels; ++level) {
    if (textBoxes && level % 10 == 0) {
      _BOX box = robustness::PlacedBox();
      AddTextBox(&box);
    }
    _TABLEFORMAT table = robustness::OneColumnTable();
    AddTable(&table);
    robustness::AddOneCellRow();
  }
  _PARAGRAPHFORMAT paragraph = robustness::PlainParagraph();
  AddParagraph(&paragraph);
  AddRun(u"deepest");
  ExitParagraph();
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The main document of a deep document, or an exit with `failure`.
std::string GenerateDeepDocument(bool textBoxes, int failure) {
  BuildDeepDocument(u"*deep.docx", textBoxes);
  if (!GenerateOOXMLDocument()) std::_Exit(failure);
  std::optional<std::string> bytes = wmlhost::ReadStream("*deep.docx");
  if (!bytes || !Package::Opens(*bytes)) std::_Exit(failure + 1);
  return Package::FromBytes(*bytes).Bytes("word/document.xml");
}

// Whether `document` holds `tables` tables and `boxes` text boxes, and the
// text "deepest" inside the `enclosing` tables that end after it.
bool Holds(const std::string& document, size_t tables, size_t boxes, size_t enclosing) {
  size_t deepest = document.find(">deepest</w:t>");
  return Occurrences(document, "<w:tbl>") == tables &&
         Occurrences(document, "<w:txbxContent>") == boxes && deepest != std::string::npos &&
         Occurrences(document.substr(deepest), "</w:tbl>") == enclosing;
}

TEST(DeepNesting, IsWrittenWholeOnASmallStack) {
  EXPECT_EXIT(
      {
        LimitStackTo1Mb();
        std::string tables = GenerateDeepDocument(/*textBoxes=*/false, 10);
        if (!Holds(tables, kLevels, 0, kLevels)) std::_Exit(12);
        std::string boxes = GenerateDeepDocument(/*textBoxes=*/true, 20);
        if (!Holds(boxes, kLevels, kLevels / 10, 10)) std::_Exit(22);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DeepNesting, IsDiscardedOnASmallStack) {
  struct {
    const char* name;
    void (*discard)();
  } cases[] = {
      {"a new document", [] { CreateOOXMLDocument(u"*next.docx"); }},
      {"a failing call", [] { AddTextRun(u"x", nullptr, nullptr); }},
      {"process exit", [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          LimitStackTo1Mb();
          BuildDeepDocument(u"*deep.docx", /*textBoxes=*/true);
          try {
            c.discard();
          } catch (MAVERR) {
          }
          std::exit(0);  // runs the library's static destructors
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
