// SPDX-License-Identifier: MIT
// Every call script of tests/e2e/scripts, and the built-in sample, replayed
// by wmlreplay and then opened by real readers: the package must be valid
// and complete, and each reader must show the texts that the script's
// "expect" lists (and the page count, where it gives one).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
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
//   "verticalTexts": texts drawn in a vertical direction on purpose (a
//     rotated cell); docx-preview must draw these, and only these, vertically;
//   "pages": the page count of LibreOffice's PDF;
//   "title": the title python-docx reads from the core properties;
//   "writtenOver": the document is written over an earlier, larger one,
//     reached through a symbolic link; the link and the earlier file's
//     permission bits stay, and nothing else is left in the folder.
struct Expectations {
  std::vector<std::string> texts;
  std::vector<std::string> outsideFlowTexts;
  std::vector<std::string> renderedTexts;
  std::vector<std::string> everyPageTexts;
  std::vector<std::string> markedTexts;
  std::vector<std::string> verticalTexts;
  std::optional<int> pages;
  std::optional<std::string> title;
  bool writtenOver = false;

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
  if (e.contains("verticalTexts"))
    expect.verticalTexts = e["verticalTexts"].get<std::vector<std::string>>();
  if (e.contains("pages")) expect.pages = e["pages"].get<int>();
  if (e.contains("title")) expect.title = e["title"].get<std::string>();
  if (e.contains("writtenOver")) expect.writtenOver = e["writtenOver"].get<bool>();
  return expect;
}

// The texts one after another, a line each.
std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text + "\n";
  return joined;
}

// The start of a reader's text, for a failure message.
std::string Excerpt(const std::string& text) {
  const std::string normalized = NormalizedText(text);
  return normalized.size() <= 1500 ? normalized : normalized.substr(0, 1500) + " ...";
}

// What a reader is known to get wrong in a document, until the library
// mends it: a text it does not show, or (with no text) texts it draws
// vertically although the document asks for no vertical text. A known
// fault is reported and does not fail the check; a known fault that is no
// longer seen fails it, so that its entry goes.
struct KnownFault {
  const char* script;
  const char* reader;
  const char* missingText;  // null: texts drawn vertically
  const char* why;
};
// None is known today.
const std::vector<KnownFault> kKnownFaults = {};

const KnownFault* FindKnownFault(const std::string& script, const std::string& reader,
                                 const char* missingText) {
  for (const KnownFault& fault : kKnownFaults) {
    if (script != fault.script || reader != fault.reader) continue;
    if ((missingText == nullptr) != (fault.missingText == nullptr)) continue;
    if (missingText == nullptr || std::string(missingText) == fault.missingText) return &fault;
  }
  return nullptr;
}

void ReportKnownFault(const std::string& reader, const std::string& what, const KnownFault& fault) {
  std::cout << "[  KNOWN   ] " << reader << " " << what << " (" << fault.why << ")\n";
}

// The `expected` texts that a reader shows in the document of `script`.
void ExpectTextsShownIn(const std::string& script, const std::string& reader,
                        const std::string& text, const std::vector<std::string>& expected) {
  const std::vector<std::string> missing = MissingTexts(text, expected);
  bool failed = false;
  for (const std::string& needle : missing) {
    if (const KnownFault* fault = FindKnownFault(script, reader, needle.c_str())) {
      ReportKnownFault(reader, "does not show \"" + needle + "\"", *fault);
      continue;
    }
    ADD_FAILURE() << reader << " does not show \"" << needle << "\"";
    failed = true;
  }
  if (failed) ADD_FAILURE() << reader << " showed: " << Excerpt(text);
  for (const std::string& needle : expected) {
    const KnownFault* fault = FindKnownFault(script, reader, needle.c_str());
    if (fault != nullptr && std::find(missing.begin(), missing.end(), needle) == missing.end()) {
      ADD_FAILURE() << reader << " now shows \"" << needle
                    << "\": remove its entry from kKnownFaults";
    }
  }
}

class ReplayedScript : public ::testing::TestWithParam<ScriptCase> {
 protected:
  void SetUp() override {
    const ScriptCase& scriptCase = GetParam();
    expect_ = ExpectationsOf(scriptCase.script);
    docx_ = dir_.File(scriptCase.name + ".docx");
    if (expect_.writtenOver) PutEarlierDocument();
    const std::vector<std::string> argv =
        scriptCase.builtIn
            ? std::vector<std::string>{WMLWRITER_REPLAY_TOOL, "--sample", docx_}
            : std::vector<std::string>{WMLWRITER_REPLAY_TOOL, scriptCase.script, docx_};
    const ProcessResult replay = RunProcess(argv);
    ASSERT_TRUE(replay.Succeeded()) << "wmlreplay did not write the document of "
                                    << scriptCase.script << ": " << replay.Describe();
    if (expect_.writtenOver) ExpectEarlierDocumentReplaced();
  }

  // The earlier document: the sample, larger than what replaces it, in a
  // folder of its own with the permission bits 0640, reached from the
  // target's name through a symbolic link.
  void PutEarlierDocument() {
    fs::create_directory(EarlierFolder());
    const ProcessResult sample =
        RunProcess({WMLWRITER_REPLAY_TOOL, "--sample", EarlierDocument().string()});
    ASSERT_TRUE(sample.Succeeded()) << sample.Describe();
    fs::permissions(EarlierDocument(), fs::perms(0640));
    earlier_ = FileBytes(EarlierDocument().string());
    fs::create_symlink(EarlierDocument(), docx_);
  }

  // The replaced file holds exactly what a fresh file gets (the output of
  // the same calls is always the same), and nothing was left beside it.
  void ExpectEarlierDocumentReplaced() const {
    EXPECT_TRUE(fs::is_symlink(docx_));
    EXPECT_EQ(fs::status(EarlierDocument()).permissions(), fs::perms(0640));
    const std::string fresh = dir_.File("fresh.docx");
    const ProcessResult replay = RunProcess({WMLWRITER_REPLAY_TOOL, GetParam().script, fresh});
    ASSERT_TRUE(replay.Succeeded()) << replay.Describe();
    EXPECT_EQ(FileBytes(docx_), FileBytes(fresh));
    EXPECT_LT(FileBytes(fresh).size(), earlier_.size());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(EarlierFolder()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{EarlierDocument().filename().string()});
  }

  // docx-preview draws `vertical` vertically: every text the script asks to
  // be vertical is among them, and nothing else is.
  void ExpectVerticalTexts(const std::vector<std::string>& vertical) const {
    const std::string reader = "docx-preview";
    for (const std::string& text : MissingTexts(Joined(vertical), expect_.verticalTexts)) {
      ADD_FAILURE() << reader << " does not draw \"" << text << "\" vertically";
    }
    std::vector<std::string> unexpected;
    for (const std::string& text : vertical) {
      if (!MissingTexts(Joined(expect_.verticalTexts), {text}).empty()) unexpected.push_back(text);
    }
    const KnownFault* fault = FindKnownFault(GetParam().name, reader, nullptr);
    if (fault == nullptr) {
      for (const std::string& text : unexpected) {
        ADD_FAILURE() << reader << " draws \"" << Excerpt(text) << "\" vertically";
      }
    } else if (unexpected.empty()) {
      ADD_FAILURE() << reader << " no longer draws a text vertically that the document "
                    << "does not ask for: remove its entry from kKnownFaults";
    } else {
      ReportKnownFault(
          reader,
          "draws texts vertically that should be horizontal: " + std::to_string(unexpected.size()),
          *fault);
    }
  }

  fs::path EarlierFolder() const { return fs::path(dir_.path()) / "earlier"; }
  fs::path EarlierDocument() const { return EarlierFolder() / "earlier.docx"; }

  void ExpectTextsShown(const std::string& reader, const std::string& text,
                        const std::vector<std::string>& expected) const {
    ExpectTextsShownIn(GetParam().name, reader, text, expected);
  }

  TempDir dir_;
  std::string docx_;
  Expectations expect_;
  std::string earlier_;  // the bytes of the document written over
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
void ExpectReadWithoutWarnings(const std::string& script, const std::string& reader,
                               const Reading& reading, std::string (*textOf)(const std::string&),
                               const std::vector<std::string>& texts) {
  ASSERT_TRUE(reading.ok) << reading.failure;
  for (const std::string& note : UnexpectedNotes(reading.notes)) {
    ADD_FAILURE() << reader << " warns: " << note;
  }
  ExpectTextsShownIn(script, reader, textOf(reading.text), texts);
}

TEST_P(ReplayedScript, PandocReadsTheTextsWithoutWarnings) {
  if (!PandocProgram()) {
    GTEST_SKIP() << "pandoc is not installed";
  }
  ExpectReadWithoutWarnings(GetParam().name, "pandoc", ReadWithPandoc(docx_, dir_.path()),
                            PandocText, expect_.texts);
}

TEST_P(ReplayedScript, MammothReadsTheTextsWithoutWarnings) {
  if (!MammothProgram()) {
    GTEST_SKIP() << "mammoth is not installed (scripts/test.sh installs it with npm)";
  }
  ExpectReadWithoutWarnings(GetParam().name, "mammoth", ReadWithMammoth(docx_, dir_.path()),
                            HtmlText, expect_.texts);
}

// docx-preview, the common browser viewer, rendered in a headless Chromium:
// no console or page error, every text of the document, the texts of every
// page on each page it draws, and vertical text only where the document
// asks for it.
TEST_P(ReplayedScript, DocxPreviewRendersTheTextsWithoutErrors) {
  std::string missing;
  const std::optional<DocxPreview> reader = DocxPreviewReader(&missing);
  if (!reader) {
    GTEST_SKIP() << missing;
  }
  const Reading reading = ReadWithDocxPreview(*reader, docx_, dir_.path());
  ASSERT_TRUE(reading.ok) << reading.failure;
  const nlohmann::json shown = nlohmann::json::parse(reading.text);
  for (const auto& error : shown["errors"]) {
    ADD_FAILURE() << "docx-preview reports: " << error.get<std::string>();
  }
  ExpectTextsShown("docx-preview", shown["text"].get<std::string>(), expect_.DocumentTexts());
  const auto pages = shown["pages"].get<std::vector<std::string>>();
  EXPECT_FALSE(pages.empty()) << "docx-preview drew no page";
  for (size_t page = 0; page < pages.size(); ++page) {
    ExpectTextsShown("page " + std::to_string(page + 1) + " of docx-preview", pages[page],
                     expect_.everyPageTexts);
  }
  ExpectVerticalTexts(shown["verticalTexts"].get<std::vector<std::string>>());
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
