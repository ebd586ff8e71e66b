// SPDX-License-Identifier: MIT
// Call tracing as a user meets it: a host run with WMLWRITER_TRACE set
// leaves a call script that wmlreplay turns back into the very same
// document, also when the host died in the middle, and whose recorded
// outcomes `wmlreplay --check` compares with a new run.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

ProcessResult Replay(const std::vector<std::string>& arguments,
                     const ProcessOptions& options = {}) {
  std::vector<std::string> argv = {WMLWRITER_REPLAY_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, options);
}

ProcessOptions Traced(const std::string& trace, bool inlinePictures = false) {
  ProcessOptions options;
  options.environment["WMLWRITER_TRACE"] = trace;
  if (inlinePictures) options.environment["WMLWRITER_TRACE_INLINE"] = "1";
  return options;
}

// The trace's calls, read as JSON (a whole trace is plain JSON).
nlohmann::json TraceOf(const std::string& path) { return nlohmann::json::parse(ReadFile(path)); }

// Replays `trace` into a new document and checks that it is `original`
// byte for byte and that every recorded outcome recurs.
void ExpectReplaysTo(const std::string& trace, const std::string& original,
                     const std::string& label) {
  const std::string replayed = trace + ".replayed.docx";
  const ProcessResult replay = Replay({trace, replayed});
  ASSERT_TRUE(replay.Succeeded()) << label << ": " << replay.Describe();
  EXPECT_TRUE(ReadFile(replayed) == ReadFile(original)) << label << ": the bytes differ";
  const ProcessResult check = Replay({"--check", trace});
  EXPECT_TRUE(check.Succeeded()) << label << ": " << check.Describe();
  EXPECT_NE(check.output.find("outcomes as recorded"), std::string::npos) << check.output;
}

// The sample and every end-to-end script, replayed while traced.
std::vector<std::vector<std::string>> TracedRuns(const std::string& target) {
  std::vector<std::vector<std::string>> runs = {{"--sample", target}};
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(WMLWRITER_E2E_SCRIPTS)) {
    if (entry.path().extension() == ".json") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  for (const fs::path& script : scripts) runs.push_back({script.string(), target});
  return runs;
}

TEST(CallTrace, EveryScriptTracedAndReplayedGivesTheSameBytes) {
  for (bool inlinePictures : {false, true}) {
    TempDir dir;
    int number = 0;
    for (const std::vector<std::string>& run : TracedRuns(dir.File("original.docx"))) {
      const std::string label = run[0] + (inlinePictures ? " (pictures inline)" : "");
      const std::string trace = dir.File("trace" + std::to_string(++number) + ".json");
      const ProcessResult traced = Replay(run, Traced(trace, inlinePictures));
      ASSERT_TRUE(traced.Succeeded()) << label << ": " << traced.Describe();
      EXPECT_EQ(traced.output.find("wmlwriter:"), std::string::npos) << traced.output;
      ExpectReplaysTo(trace, dir.File("original.docx"), label);
      // Inline pictures leave no folder beside the trace.
      if (inlinePictures) {
        EXPECT_FALSE(fs::exists(trace + ".d")) << label;
      }
    }
  }
}

TEST(CallTrace, PicturesGoBesideTheTraceAsFilesOfTheirKind) {
  TempDir dir;
  const std::string trace = dir.File("pictures.json");
  const std::string script = std::string(WMLWRITER_E2E_SCRIPTS) + "/pictures.json";
  ASSERT_TRUE(Replay({script, dir.File("out.docx")}, Traced(trace)).Succeeded());
  const nlohmann::json calls = TraceOf(trace)["calls"];
  int pictures = 0;
  for (const nlohmann::json& call : calls) {
    if (call["call"] != "AddPictureStream" || call["data"].is_null()) continue;
    const std::string file = call["data"]["file"];
    const std::string extension = call["format"] == 18   ? ".png"
                                  : call["format"] == 10 ? ".bmp"
                                                         : ".jpg";
    EXPECT_EQ(file, "pictures.json.d/image" + std::to_string(++pictures) + extension);
    EXPECT_EQ(fs::file_size(dir.File(file)), call["size"].get<uintmax_t>()) << file;
  }
  EXPECT_GT(pictures, 0);
}

TEST(CallTrace, TheExampleHostTracedAndReplayedGivesTheSameBytes) {
  TempDir dir;
  const std::string target = dir.File("example.docx");
  const std::string trace = dir.File("example.json");
  const ProcessResult host = RunProcess({WMLWRITER_HOST_EXAMPLE, target}, Traced(trace));
  ASSERT_TRUE(host.Succeeded()) << host.Describe();
  ExpectReplaysTo(trace, target, "host_example");
}

TEST(CallTrace, AHostThatDiesLeavesATraceThatReplaysUpToItsLastCall) {
  TempDir dir;
  const std::string trace = dir.File("dying.json");
  const ProcessResult host =
      RunProcess({WMLWRITER_TRACED_HOST, "dies", dir.File("never.docx")}, Traced(trace));
  ASSERT_EQ(host.signal, SIGABRT) << host.Describe();
  EXPECT_FALSE(fs::exists(dir.File("never.docx")));

  const ProcessResult replay = Replay({trace, dir.File("replayed.docx")});
  ASSERT_TRUE(replay.Succeeded()) << replay.Describe();
  EXPECT_NE(replay.output.find("the script ends early"), std::string::npos) << replay.output;
  const Package package = Package::FromFile(dir.File("replayed.docx"));
  package.ExpectSchemaValid();
  EXPECT_EQ(package.XPathStrings("word/document.xml", "//w:t"),
            (std::vector<std::string>{"Written before the host died", "The last whole paragraph"}));
  // The paragraph opened last, just before the host died, is there too.
  EXPECT_EQ(package.XPathCount("word/document.xml", "count(/w:document/w:body/w:p)"), 3);
  EXPECT_TRUE(Replay({"--check", trace}).Succeeded());
}

// What a host that died may leave: a trace without its closing brackets,
// one whose last call has no outcome yet, one whose last line is cut in the
// middle. Each replays up to its last whole call.
TEST(CallTrace, ATraceCutShortReplaysUpToItsLastWholeCall) {
  TempDir dir;
  const std::string script = std::string(WMLWRITER_E2E_SCRIPTS) + "/paragraphs.json";
  const std::string trace = dir.File("whole.json");
  ASSERT_TRUE(Replay({script, dir.File("out.docx")}, Traced(trace)).Succeeded());
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(trace));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 8u);
  std::string firstLines;  // the header and the first five calls
  for (size_t i = 0; i < 6; ++i) firstLines += lines[i] + "\n";
  const std::string& sixth = lines[6];
  struct Case {
    const char* cut;
    std::string text;
    int calls;  // the calls made, the GenerateOOXMLDocument supplied included
  } cases[] = {
      {"after a whole call", firstLines, 6},
      {"before the outcome", firstLines + sixth.substr(0, sixth.rfind("\"returned\"")), 7},
      {"in the middle of a line", firstLines + sixth.substr(0, sixth.size() / 2), 6},
  };
  for (const Case& c : cases) {
    const std::string cut = dir.File("cut.json");
    WriteFile(cut, c.text);
    const ProcessResult replay = Replay({cut, dir.File("cut.docx")});
    ASSERT_TRUE(replay.Succeeded()) << c.cut << ": " << replay.Describe();
    EXPECT_NE(replay.output.find("the script ends early"), std::string::npos) << c.cut;
    EXPECT_NE(replay.output.find("(" + std::to_string(c.calls) + " calls"), std::string::npos)
        << c.cut << ": " << replay.output;
  }
}

TEST(CallTrace, EachDocumentOfAProcessGetsATraceOfItsOwn) {
  TempDir dir;
  const std::string trace = dir.File("two.json");
  const ProcessResult host =
      RunProcess({WMLWRITER_TRACED_HOST, "two", dir.File("first.docx"), dir.File("second.docx")},
                 Traced(trace));
  ASSERT_TRUE(host.Succeeded()) << host.Describe();
  ExpectReplaysTo(trace, dir.File("first.docx"), "the first document");
  ExpectReplaysTo(trace + ".2", dir.File("second.docx"), "the second document");
  EXPECT_FALSE(fs::exists(trace + ".3"));
}

// A trace that cannot be opened, and one whose writes fail (a full disk).
TEST(CallTrace, ATraceThatCannotBeWrittenIsTurnedOffAndChangesNothing) {
  TempDir dir;
  const std::string script = std::string(WMLWRITER_E2E_SCRIPTS) + "/tables.json";
  ASSERT_TRUE(Replay({script, dir.File("untraced.docx")}).Succeeded());
  struct Case {
    std::string trace;
    std::string line;  // the one line on stderr
  } cases[] = {
      {dir.File("no/such/folder/trace.json"), "wmlwriter: call tracing is off: cannot write " +
                                                  dir.File("no/such/folder/trace.json") +
                                                  ": No such file or directory\n"},
      {"/dev/full",
       "wmlwriter: call tracing is off: cannot write /dev/full: No space left on device\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult traced = Replay({script, dir.File("traced.docx")}, Traced(c.trace));
    ASSERT_TRUE(traced.Succeeded()) << c.trace << ": " << traced.Describe();
    EXPECT_NE(traced.output.find(c.line), std::string::npos) << traced.output;
    EXPECT_EQ(traced.output.find("wmlwriter:"), traced.output.rfind("wmlwriter:")) << traced.output;
    EXPECT_TRUE(ReadFile(dir.File("traced.docx")) == ReadFile(dir.File("untraced.docx")))
        << c.trace;
  }
}

// Texts that are no valid UTF-16 and field names that are no UTF-8 reach
// the trace as their units and bytes, a text that fills its field without a
// terminator as it is; the settings the library reads are recorded with
// them.
TEST(CallTrace, RecordsTextsAsGivenAndTheSettingsRead) {
  TempDir dir;
  const std::string script = dir.File("odd.json");
  WriteFile(script, R"({"calls": [
    {"call": "AddSection", "format": {"pageWidth": 11906, "pageHeight": 16838}},
    {"call": "AddParagraph"},
    {"call": "AddTextRun", "text": [65, 55296, 66], "format": {"fontName": "Arial"}},
    {"call": "AddFormObjectBegin", "range": {"type": 59, "fieldName": [233, 65]}},
    {"call": "AddFormObjectEnd"},
    {"call": "ExitParagraph"},
    {"call": "AddParagraph", "format": {"mask": "0x080", "numberingType": 2, "numberPrefix": "(ab",
      "numberSuffix": "0123456789", "bulletFormat": {"charFormat": {"fontName": "Arial"}}}},
    {"call": "AddTextRun", "text": "a prefix with room to spare, a suffix that fills its field"},
    {"call": "ExitParagraph"}]})");
  const std::string trace = dir.File("trace.json");
  ASSERT_TRUE(
      Replay({"--setting", "Global.MaxOOXMLMemFileSizeGB=50", script, dir.File("original.docx")},
             Traced(trace))
          .Succeeded());
  const nlohmann::json recorded = TraceOf(trace);
  EXPECT_EQ(recorded["settings"], nlohmann::json::parse(R"({"Global.MaxOOXMLMemFileSizeGB": 50})"));
  EXPECT_EQ(recorded["calls"][3]["text"], nlohmann::json::parse("[65, 55296, 66]"));
  EXPECT_EQ(recorded["calls"][4]["range"]["fieldName"], nlohmann::json::parse("[233, 65]"));
  EXPECT_EQ(recorded["calls"][7]["format"]["numberSuffix"], "0123456789");
  ExpectReplaysTo(trace, dir.File("original.docx"), "odd texts");
}

TEST(CallTrace, CheckReportsEveryCallThatNowDoesOtherwise) {
  TempDir dir;
  const std::string script = dir.File("throws.json");
  WriteFile(script, R"({"calls": [
    {"call": "AddSection", "format": {"pageWidth": 11906, "pageHeight": 16838}},
    {"call": "AddParagraph"},
    {"call": "AddTextRun", "text": "no format", "format": null}]})");
  const std::string trace = dir.File("trace.json");
  EXPECT_FALSE(Replay({script, dir.File("out.docx")}, Traced(trace)).Succeeded());
  std::string text = ReadFile(trace);
  const std::string threw = R"("threw":"0x8004DA14")";
  ASSERT_NE(text.find(threw), std::string::npos) << text;
  // The throw is what the trace recorded, so it is no difference.
  const ProcessResult asRecorded = Replay({"--check", trace});
  EXPECT_TRUE(asRecorded.Succeeded()) << asRecorded.Describe();

  text.replace(text.find(threw), threw.size(), R"("returned":true)");
  WriteFile(trace, text);
  const ProcessResult differs = Replay({"--check", trace});
  EXPECT_EQ(differs.exitCode, 1) << differs.Describe();
  EXPECT_NE(differs.output.find(
                ":5: calls[3] AddTextRun: threw MAVERR 0x8004DA14, recorded returned true\n"),
            std::string::npos)
      << differs.output;
}

// ----- Traces that replay what the host did -----

// The trace files of one traced process: FILE, FILE.2, FILE.3, ...
std::vector<std::string> TraceFiles(const std::string& trace) {
  std::vector<std::string> files;
  for (int number = 1;; ++number) {
    const std::string file = number == 1 ? trace : trace + "." + std::to_string(number);
    if (!fs::exists(file)) return files;
    files.push_back(file);
  }
}

// The package that the host got from the document of a trace file: the
// target of its CreateOOXMLDocument, when a GenerateOOXMLDocument returned
// true after it.
std::optional<std::string> PackageTheHostGot(const nlohmann::json& calls) {
  std::optional<std::string> target;
  for (const nlohmann::json& call : calls) {
    if (call["call"] == "CreateOOXMLDocument") target = call["path"].get<std::string>();
    if (call["call"] == "GenerateOOXMLDocument" && call.value("returned", false) == true)
      return target;
  }
  return std::nullopt;
}

// Every trace file of a traced host: each but the first starts with the
// host's CreateOOXMLDocument, each replays to the package the host got
// from it (when it got one), and its recorded outcomes recur.
void ExpectEveryTraceReplays(const std::string& trace, const std::string& label) {
  const std::vector<std::string> files = TraceFiles(trace);
  ASSERT_FALSE(files.empty()) << label;
  int creates = 0;
  for (const std::string& file : files) {
    const nlohmann::json calls = TraceOf(file)["calls"];
    for (const nlohmann::json& call : calls) creates += call["call"] == "CreateOOXMLDocument";
    if (file != files.front()) {
      ASSERT_FALSE(calls.empty()) << label << ": " << file;
      EXPECT_EQ(calls[0]["call"], "CreateOOXMLDocument") << label << ": " << file;
    }
    const std::optional<std::string> package = PackageTheHostGot(calls);
    const std::string replayed = file + ".replayed.docx";
    const ProcessResult replay = Replay({file, replayed});
    if (package) {
      ASSERT_TRUE(replay.Succeeded()) << label << ": " << file << ": " << replay.Describe();
      EXPECT_TRUE(ReadFile(replayed) == ReadFile(*package))
          << label << ": " << file << " replays to other bytes than " << *package;
      Package::FromFile(replayed).ExpectReferencesResolve();
    } else {
      EXPECT_FALSE(fs::exists(replayed)) << label << ": " << file << ": the host got no package";
    }
    const ProcessResult check = Replay({"--check", file});
    EXPECT_TRUE(check.Succeeded()) << label << ": " << file << ": " << check.Describe();
  }
  EXPECT_EQ(files.size(), static_cast<size_t>(std::max(creates, 1))) << label;
}

ProcessResult RunTracedHost(const std::vector<std::string>& arguments, const std::string& trace) {
  std::vector<std::string> argv = {WMLWRITER_TRACED_HOST};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, Traced(trace));
}

// Sequences that traces once failed to replay, or that crashed the host
// only while it was traced.
TEST(CallTrace, TracesOfCallsWithoutADocumentReplayAsTheHostMadeThem) {
  const std::vector<std::vector<std::string>> sequences = {
      {"create", "section", "paragraph", "generate"},
      {"docinfonull"},
      {"create", "section", "paragraph", "generate", "docinfonull", "create", "section",
       "paragraph", "generate"},
      {"exitparagraph", "generate", "create", "section", "run", "generate", "generate", "run"},
      {"create", "section", "paragraph", "create", "section", "run", "generate"},
      // The host frees what the list paragraph's record points to once
      // AddParagraph has returned; its runs still pass the record.
      {"create", "section", "list", "run", "run", "exitparagraph", "generate"},
      // A drop cap reads the record that its first run passes.
      {"create", "section", "dropcap", "run", "run", "exitparagraph", "generate"},
  };
  for (const std::vector<std::string>& sequence : sequences) {
    std::string label;
    for (const std::string& action : sequence) label += action + " ";
    TempDir dir;
    const std::string trace = dir.File("trace.json");
    std::vector<std::string> arguments = {"calls", dir.path()};
    arguments.insert(arguments.end(), sequence.begin(), sequence.end());
    const ProcessResult host = RunTracedHost(arguments, trace);
    ASSERT_TRUE(host.Succeeded()) << label << ": " << host.Describe();
    ExpectEveryTraceReplays(trace, label);
  }
}

TEST(CallTrace, TheCallsAfterADocumentStayInItsTrace) {
  TempDir dir;
  const std::string trace = dir.File("trace.json");
  ASSERT_TRUE(RunTracedHost({"calls", dir.path(), "docinfonull", "create", "section", "generate",
                             "docinfonull", "create", "generate"},
                            trace)
                  .Succeeded());
  auto names = [](const std::string& file) {
    const nlohmann::json trace = TraceOf(file);
    std::vector<std::string> calls;
    for (const nlohmann::json& call : trace["calls"]) calls.push_back(call["call"]);
    return calls;
  };
  EXPECT_EQ(names(trace),
            (std::vector<std::string>{"AddDocInfo", "CreateOOXMLDocument", "AddSection",
                                      "GenerateOOXMLDocument", "AddDocInfo"}));
  EXPECT_EQ(names(trace + ".2"),
            (std::vector<std::string>{"CreateOOXMLDocument", "GenerateOOXMLDocument"}));
  // A text run's paragraph record is traced only where a drop cap reads it.
  ASSERT_TRUE(
      RunTracedHost({"calls", dir.path(), "create", "section", "dropcap", "run", "run"}, trace)
          .Succeeded());
  std::vector<bool> recorded;
  const nlohmann::json dropCap = TraceOf(trace);
  for (const nlohmann::json& call : dropCap["calls"]) {
    if (call["call"] == "AddTextRun") recorded.push_back(call.contains("paragraphFormat"));
  }
  EXPECT_EQ(recorded, (std::vector<bool>{true, false}));
}

TEST(CallTrace, EveryTraceOfRandomCallSequencesReplaysToThePackageTheHostGot) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TempDir dir;
    const std::string trace = dir.File("trace.json");
    const ProcessResult host =
        RunTracedHost({"random", std::to_string(seed), "200", dir.path()}, trace);
    const std::string label = "seed " + std::to_string(seed);
    ASSERT_TRUE(host.Succeeded()) << label << ": " << host.Describe();
    EXPECT_EQ(host.output.find("wmlwriter:"), std::string::npos) << label << ": " << host.output;
    ExpectEveryTraceReplays(trace, label);
  }
}

// A reader probe: the document of a traced host that made calls without a
// document around it, freed a list paragraph's records and wrote a drop
// cap, replayed from its trace and opened by every reader.
TEST(CallTrace, ADocumentReplayedFromATraceShowsItsTextsInEveryReader) {
  TempDir dir;
  const std::string trace = dir.File("trace.json");
  const ProcessResult host =
      RunTracedHost({"calls", dir.path(), "docinfonull", "exitparagraph", "create", "section",
                     "dropcap", "run", "run", "exitparagraph", "list", "run", "exitparagraph",
                     "paragraph", "run", "exitparagraph", "generate", "docinfonull"},
                    trace);
  ASSERT_TRUE(host.Succeeded()) << host.Describe();
  ExpectEveryTraceReplays(trace, "reader probe");
  const std::string docx = trace + ".replayed.docx";
  ASSERT_TRUE(fs::exists(docx));
  Package::FromFile(docx).ExpectSound();
  // The drop cap's letter ("Run 1") stands in a frame, which text exports
  // leave out.
  const std::vector<std::string> texts = {"Run 2", "Run 3", "Run 4"};
  auto expectShown = [&](const std::string& reader, const std::string& text) {
    for (const std::string& missing : MissingTexts(text, texts))
      ADD_FAILURE() << reader << " does not show \"" << missing << "\" in: " << text;
  };
  if (LibreOfficeProgram()) {
    const Reading text = ConvertWithLibreOffice(docx, "txt", "Text (encoded):UTF8", dir.path());
    ASSERT_TRUE(text.ok) << text.failure;
    expectShown("LibreOffice's text export", text.text);
    if (FindProgram("pdftotext")) {
      const Reading pdf = ConvertWithLibreOffice(docx, "pdf", "", dir.path());
      ASSERT_TRUE(pdf.ok) << pdf.failure;
      const Reading pdfText = PdfText(dir.path() + "/converted-pdf/trace.json.replayed.pdf");
      ASSERT_TRUE(pdfText.ok) << pdfText.failure;
      expectShown("LibreOffice's PDF", pdfText.text);
    }
  }
  if (const std::optional<std::string> python = PythonWithDocx()) {
    const Reading reading = ReadWithPythonDocx(*python, docx);
    ASSERT_TRUE(reading.ok) << reading.failure;
    expectShown("python-docx", reading.text);
  }
  if (PandocProgram()) {
    const Reading reading = ReadWithPandoc(docx, dir.path());
    ASSERT_TRUE(reading.ok) << reading.failure;
    EXPECT_TRUE(UnexpectedNotes(reading.notes).empty()) << reading.notes;
    expectShown("pandoc", PandocText(reading.text));
  }
  if (MammothProgram()) {
    const Reading reading = ReadWithMammoth(docx, dir.path());
    ASSERT_TRUE(reading.ok) << reading.failure;
    EXPECT_TRUE(UnexpectedNotes(reading.notes).empty()) << reading.notes;
    expectShown("mammoth", HtmlText(reading.text));
  }
  std::string missing;
  if (const std::optional<DocxPreview> preview = DocxPreviewReader(&missing)) {
    const Reading reading = ReadWithDocxPreview(*preview, docx, dir.path());
    ASSERT_TRUE(reading.ok) << reading.failure;
    const nlohmann::json shown = nlohmann::json::parse(reading.text);
    EXPECT_TRUE(shown["errors"].empty()) << shown["errors"].dump();
    expectShown("docx-preview", shown["text"].get<std::string>());
  }
}

}  // namespace
