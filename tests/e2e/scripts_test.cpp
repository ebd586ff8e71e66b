// SPDX-License-Identifier: MIT
// Every call script of tests/e2e/scripts, and the built-in sample, replayed
// by wmlreplay and then opened by real readers: the package must be valid
// and complete, and each reader must show the texts that the script's
// "expect" lists (and the page count, where it gives one).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/readers.h"
#include "support/package.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct ScriptCase {
  std::string name;    // part of the test name
  std::string script;  // the call script and its expectations
  bool builtIn;        // replayed as the built-in sample (--sample)
};

void PrintTo(const ScriptCase& scriptCase, std::ostream* out) { *out << scriptCase.script; }

std::vector<ScriptCase> ScriptCases() {
  std::vector<ScriptCase> cases = {{"sample", WMLWRITER_SAMPLE_SCRIPT, true}};
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(WMLWRITER_E2E_SCRIPTS)) {
    if (entry.path().extension() == ".json") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  for (const fs::path& script : scripts) cases.push_back({script.stem().string(), script, false});
  return cases;
}

// What a script says its document shows, from its "expect" object:
//   "texts": in the text flow, so every reader shows them;
//   "outsideFlowTexts": in headers, footers, frames and text boxes, which
//     the PDF and python-docx show but LibreOffice's text export leaves out;
//   "renderedTexts": texts that exist only once the pages are laid out
//     (a page number's field result), which only the PDF shows;
//   "everyPageTexts": texts that every page of the PDF shows (a header's);
//   "markedTexts": list items with the marker in front ("ii. Roman two"), as
//     LibreOffice's text export shows them;
//   "pages": the page count of LibreOffice's PDF;
//   "title": the title python-docx reads from the core properties.
struct Expectations {
  std::vector<std::string> texts;
  std::vector<std::string> outsideFlowTexts;
  std::vector<std::string> renderedTexts;
  std::vector<std::string> everyPageTexts;
  std::vector<std::string> markedTexts;
  std::optional<int> pages;
  std::optional<std::string> title;

  std::vector<std::string> DocumentTexts() const {
    std::vector<std::string> all = texts;
    all.insert(all.end(), outsideFlowTexts.begin(), outsideFlowTexts.end());
    return all;
  }
  std::vector<std::string> PageTexts() const {
    std::vector<std::string> all = DocumentTexts();
    all.insert(all.end(), renderedTexts.begin(), renderedTexts.end());
    return all;
  }
};

Expectations ExpectationsOf(const std::string& script) {
  std::ifstream in(script);
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/true,
                                                    /*ignore_comments=*/true);
  Expectations expect;
  if (!json.contains("expect")) return expect;
  const nlohmann::json& e = json["expect"];
  if (e.contains("texts")) expect.texts = e["texts"].get<std::vector<std::string>>();
  if (e.contains("outsideFlowTexts"))
    expect.outsideFlowTexts = e["outsideFlowTexts"].get<std::vector<std::string>>();
  if (e.contains("renderedTexts"))
    expect.renderedTexts = e["renderedTexts"].get<std::vector<std::string>>();
  if (e.contains("everyPageTexts"))
    expect.everyPageTexts = e["everyPageTexts"].get<std::vector<std::string>>();
  if (e.contains("markedTexts"))
    expect.markedTexts = e["markedTexts"].get<std::vector<std::string>>();
  if (e.contains("pages")) expect.pages = e["pages"].get<int>();
  if (e.contains("title")) expect.title = e["title"].get<std::string>();
  return expect;
}

// The start of a reader's text, for a failure message.
std::string Excerpt(const std::string& text) {
  const std::string normalized = NormalizedText(text);
  return normalized.size() <= 1500 ? normalized : normalized.substr(0, 1500) + " ...";
}

void ExpectTextsShown(const std::string& reader, const std::string& text,
                      const std::vector<std::string>& expected) {
  const std::vector<std::string> missing = MissingTexts(text, expected);
  for (const std::string& needle : missing) {
    ADD_FAILURE() << reader << " does not show \"" << needle << "\"";
  }
  if (!missing.empty()) ADD_FAILURE() << reader << " showed: " << Excerpt(text);
}

class ReplayedScript : public ::testing::TestWithParam<ScriptCase> {
 protected:
  void SetUp() override {
    const ScriptCase& scriptCase = GetParam();
    expect_ = ExpectationsOf(scriptCase.script);
    docx_ = dir_.File(scriptCase.name + ".docx");
    const std::vector<std::string> argv =
        scriptCase.builtIn
            ? std::vector<std::string>{WMLWRITER_REPLAY_TOOL, "--sample", docx_}
            : std::vector<std::string>{WMLWRITER_REPLAY_TOOL, scriptCase.script, docx_};
    const ProcessResult replay = RunProcess(argv);
    ASSERT_TRUE(replay.Succeeded()) << "wmlreplay did not write the document of "
                                    << scriptCase.script << ": " << replay.Describe();
  }

  TempDir dir_;
  std::string docx_;
  Expectations expect_;
};

TEST_P(ReplayedScript, PackageIsValidAndComplete) {
  const Package package = Package::FromFile(docx_);
  package.ExpectSound();
  EXPECT_TRUE(package.Has("word/document.xml"));
  EXPECT_TRUE(package.Has("docProps/core.xml"));
}

TEST_P(ReplayedScript, LibreOfficeTextExportShowsTheTexts) {
  if (!LibreOfficeProgram()) {
    GTEST_SKIP() << "LibreOffice is not installed";
  }
  const Reading text = ConvertWithLibreOffice(docx_, "txt", "Text (encoded):UTF8", dir_.path());
  ASSERT_TRUE(text.ok) << text.failure;
  ExpectTextsShown("LibreOffice's text export", text.text, expect_.texts);
  ExpectTextsShown("LibreOffice's text export of list markers", text.text, expect_.markedTexts);
}

TEST_P(ReplayedScript, LibreOfficePdfHasThePagesAndTheTexts) {
  if (!LibreOfficeProgram()) {
    GTEST_SKIP() << "LibreOffice is not installed";
  }
  if (!FindProgram("pdfinfo") || !FindProgram("pdftotext")) {
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
  }
  const Reading pdf = ConvertWithLibreOffice(docx_, "pdf", "", dir_.path());
  ASSERT_TRUE(pdf.ok) << pdf.failure;
  const std::string pdfPath = dir_.path() + "/converted-pdf/" + GetParam().name + ".pdf";
  if (expect_.pages) {
    const Reading pages = PdfPageCount(pdfPath);
    ASSERT_TRUE(pages.ok) << pages.failure;
    EXPECT_EQ(pages.text, std::to_string(*expect_.pages)) << "pages of " << pdfPath;
  }
  const Reading text = PdfText(pdfPath);
  ASSERT_TRUE(text.ok) << text.failure;
  ExpectTextsShown("LibreOffice's PDF", text.text, expect_.PageTexts());
  if (expect_.everyPageTexts.empty()) return;
  ASSERT_TRUE(expect_.pages) << "\"everyPageTexts\" needs \"pages\"";
  for (int page = 1; page <= *expect_.pages; ++page) {
    const Reading pageText = PdfPageText(pdfPath, page);
    ASSERT_TRUE(pageText.ok) << pageText.failure;
    ExpectTextsShown("page " + std::to_string(page) + " of LibreOffice's PDF", pageText.text,
                     expect_.everyPageTexts);
  }
}

TEST_P(ReplayedScript, PythonDocxReadsTheTexts) {
  const std::optional<std::string> python = PythonWithDocx();
  if (!python) {
    GTEST_SKIP() << "python-docx is not installed";
  }
  const Reading reading = ReadWithPythonDocx(*python, docx_);
  ASSERT_TRUE(reading.ok) << reading.failure;
  const nlohmann::json json = nlohmann::json::parse(reading.text);
  std::string all;
  for (const char* story : {"body", "headers", "footers"}) {
    for (const auto& text : json[story]) all += text.get<std::string>() + "\n";
  }
  ExpectTextsShown("python-docx", all, expect_.DocumentTexts());
  if (expect_.title) {
    EXPECT_EQ(json["properties"]["title"], *expect_.title);
  }
}

// A reader that writes its result into a file read the document, said
// nothing else unless it leaves a kind of content out, and shows the texts
// of the text flow in what `textOf` makes of its result.
void ExpectReadWithoutWarnings(const std::string& reader, const Reading& reading,
                               std::string (*textOf)(const std::string&),
                               const std::vector<std::string>& texts) {
  ASSERT_TRUE(reading.ok) << reading.failure;
  for (const std::string& note : UnexpectedNotes(reading.notes)) {
    ADD_FAILURE() << reader << " warns: " << note;
  }
  ExpectTextsShown(reader, textOf(reading.text), texts);
}

TEST_P(ReplayedScript, PandocReadsTheTextsWithoutWarnings) {
  if (!PandocProgram()) {
    GTEST_SKIP() << "pandoc is not installed";
  }
  ExpectReadWithoutWarnings("pandoc", ReadWithPandoc(docx_, dir_.path()), PandocText,
                            expect_.texts);
}

TEST_P(ReplayedScript, MammothReadsTheTextsWithoutWarnings) {
  if (!MammothProgram()) {
    GTEST_SKIP() << "mammoth is not installed (scripts/test.sh installs it with npm)";
  }
  ExpectReadWithoutWarnings("mammoth", ReadWithMammoth(docx_, dir_.path()), HtmlText,
                            expect_.texts);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReplayedScript, ::testing::ValuesIn(ScriptCases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
