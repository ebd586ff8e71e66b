// SPDX-License-Identifier: MIT
// The replay tool's command line as a user meets it: a bad script gives one
// line that names the place and the fault, a non-zero status and no
// document; library failures are reported with the call that failed; a
// batch runs every script and reports each failure, crashes included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "support/package.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A file that cannot be opened gives an empty string and no error, so a caller has to notice
// emptiness itself, as the guide's test does with its block list.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Empty lines are dropped, so the line counts that the tests assert are counts of lines with text:
// "a\n\nb\n" gives two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The tool's own path goes in front as the program to run, so callers pass just what a user would
// type after its name. The options carry a working directory and extra environment variables, in
// that order, and most tests leave them at their defaults.
ProcessResult Replay(const std::vector<std::string>& arguments,
                     const ProcessOptions& options = {}) {
  std::vector<std::string> argv = {WMLWRITER_REPLAY_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, options);
}

// A section and an open paragraph come first, so that the calls in the
// tables below start on line 3 of their script.
const char kPrologue[] =
    "{\"calls\": [{\"call\": \"AddSection\", \"format\": {\"pageWidth\": 11906, \"pageHeight\": "
    "16838}},\n{\"call\": \"AddParagraph\"},\n";

TEST(ReplayTool, BadScriptGivesOneLineAndLeavesNoDocument) {
  // Lines and columns in the expected texts count from 1, but call and array indexes from 0, so
  // the third call is calls[2]. A column is given just for JSON syntax errors and counts
  // characters, not bytes: in `  "éé" x` the stray x is at column 8, though in UTF-8 it is the
  // tenth byte.
  struct Case {
    const char* fault;
    std::string script;  // the calls after the prologue, or a whole script
    std::string line;    // the one line expected, after "wmlreplay: <dir>/bad.json"
  } cases[] = {
      {"unknown call", std::string(kPrologue) + "{\"call\": \"AddTextRunn\"}]}",
       ":3: calls[2]: unknown call \"AddTextRunn\"; did you mean \"AddTextRun\"?"},
      {"unknown field of a record",
       std::string(kPrologue) + "{\"call\": \"AddTextRun\", \"format\": {\"sise\": 1200}}]}",
       ":3: calls[2] AddTextRun: field \"format.sise\": unknown field of _CHARFORMAT; did you mean "
       "\"size\"?"},
      {"unknown argument",
       std::string(kPrologue) + "{\"call\": \"ExitParagraph\", \"format\": {}}]}",
       ":3: calls[2] ExitParagraph: field \"format\": unknown field; ExitParagraph takes no "
       "arguments"},
      {"wrong type",
       std::string(kPrologue) + "{\"call\": \"AddTextRun\", \"format\": {\"size\": \"big\"}}]}",
       ":3: calls[2] AddTextRun: field \"format.size\": expected a 32-bit signed integer (or a "
       "\"0x...\" string), got a string (\"big\")"},
      {"wrong type of a nested array",
       std::string(kPrologue) + "{\"call\": \"AddTableRow\", \"format\": {\"cells\": {}}}]}",
       ":3: calls[2] AddTableRow: field \"format.cells\": expected an array of _TABLECELLFORMAT "
       "objects (or null), got an object"},
      {"byte out of range",
       std::string(kPrologue) +
           "{\"call\": \"AddTableRow\", \"format\": {\"cells\": [{}, {\"mergeStart\": 300}]}}]}",
       ":3: calls[2] AddTableRow: field \"format.cells[1].mergeStart\": 300 is out of range for a "
       "byte (0 to 255, or true or false)"},
      {"count beyond its array",
       std::string(kPrologue) +
           "{\"call\": \"AddParagraph\", \"format\": {\"tabStops\": [{}], \"tabCount\": 2}}]}",
       ":3: calls[2] AddParagraph: field \"format.tabCount\": is 2 but \"tabStops\" holds 1"},
      {"text too long for its field",
       std::string(kPrologue) +
           "{\"call\": \"AddParagraph\", \"format\": {\"numberPrefix\": \"abcde\"}}]}",
       ":3: calls[2] AddParagraph: field \"format.numberPrefix\": is 5 UTF-16 units long; the "
       "field holds at most 4"},
      {"missing picture file",
       std::string(kPrologue) +
           "{\"call\": \"AddPictureStream\", \"data\": {\"file\": \"missing.png\"}}]}",
       ":3: calls[2] AddPictureStream: field \"data.file\": cannot read \"<dir>/missing.png\": No "
       "such file or directory"},
      {"bad base64",
       std::string(kPrologue) + "{\"call\": \"AddPictureStream\", \"data\": {\"base64\": \"*\"}}]}",
       ":3: calls[2] AddPictureStream: field \"data.base64\": is not base64 text"},
      {"call without a name", std::string(kPrologue) + "{\"text\": \"Hello\"}]}",
       ":3: calls[2]: has no \"call\" naming the export"},
      {"unknown top-level key", "{\"calls\": [],\n\"call\": []}",
       ":2: \"call\": unknown key; did you mean \"calls\"?"},
      {"not JSON", "{\"calls\": [\n{\"call\": }]}",
       ":2:10: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
      {"not JSON after a wide character", "{\"calls\": [\n  \"\u00e9\u00e9\" x]}",
       ":2:8: syntax error while parsing array - invalid literal; last read: '\"\u00e9\u00e9\" x'; "
       "expected ']'"},
      {"a key twice", "{\"calls\": [\n{\"call\": \"ExitParagraph\", \"call\": \"ExitCell\"}]}",
       ":2: \"call\" appears twice in one object"},
      {"unknown setting", "{\"settings\": {\n\"Global.OOXMLHeaderFooterTable\": 1}, \"calls\": []}",
       ":2: \"settings.Global.OOXMLHeaderFooterTable\": unknown setting of the library; did you "
       "mean \"Global.OOXMLHeaderFooterTables\"?"},
      {"picture bytes beyond one byte",
       std::string(kPrologue) +
           "{\"call\": \"AddPictureStream\", \"data\": {\"base64\": \"QQ==\"}, \"size\": 2}]}",
       ":3: calls[2] AddPictureStream: field \"size\": is 2 but \"data\" holds 1 byte"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that no script or document of an earlier case can influence
    // this one.
    TempDir dir;
    const std::string script = dir.File("bad.json");
    const std::string target = dir.File("out.docx");
    WriteFile(script, c.script);
    WriteFile(target, "an older document");  // must not pass for the new one
    const ProcessResult result = Replay({script, target});
    // The case's label goes into each message, because a failure inside the loop would otherwise
    // not tell which row of the table it belongs to.
    EXPECT_EQ(result.exitCode, 1) << c.fault << ": " << result.Describe();
    std::string expected = "wmlreplay: " + script + c.line;
    // The temporary folder's name is known only at run time, so a row writes "<dir>" (5
    // characters) where the tool prints that folder. One placeholder is replaced, and rows without
    // one stay as they are. The missing picture's row shows that a relative file name is looked up
    // in the script's folder.
    const size_t dirAt = expected.find("<dir>");
    if (dirAt != std::string::npos) expected.replace(dirAt, 5, dir.path());
    const std::vector<std::string> lines = Lines(result.output);
    // ASSERT and not EXPECT, since lines[0] is read next. It ends the whole test, so the rows
    // after a failing one are not run.
    ASSERT_EQ(lines.size(), 1u) << c.fault << ": " << result.output;
    EXPECT_EQ(lines[0], expected) << c.fault;
    // The target existed before the run, so this asks for more than writing nothing: the failed
    // run must also have removed the older document.
    EXPECT_FALSE(fs::exists(target)) << c.fault << ": a document was left behind";
  }
}

// Here the script is well formed, so the failure comes from making the call and not from reading
// it. That gives two lines instead of one: the call with its place in the script, then the
// library's error record. The record is compared up to "from ", and what follows is left open.
TEST(ReplayTool, LibraryFailureNamesTheCallThatThrew) {
  TempDir dir;
  const std::string script = dir.File("throws.json");
  const std::string target = dir.File("out.docx");
  // A text run needs its character format: the library throws.
  WriteFile(script, std::string(kPrologue) +
                        "{\"call\": \"AddTextRun\", \"text\": \"x\", \"format\": null}]}");
  const ProcessResult result = Replay({script, target});
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_EQ(lines.size(), 2u) << result.output;
  EXPECT_EQ(lines[0], "wmlreplay: " + script +
                          ":3: calls[2] AddTextRun threw MAVERR 0x8004DA14 (the library gave the "
                          "document up)");
  // The library's own record says why.
  EXPECT_EQ(lines[1].find("wmlreplay:   host error record 0x8004C203 \"AddTextRun: format is "
                          "null\" from "),
            0u)
      << lines[1];
  EXPECT_FALSE(fs::exists(target));
}

TEST(ReplayTool, PackageBeyondTheCapacityIsReportedWithTheHostErrorRecord) {
  TempDir dir;
  // Random bytes do not compress: the package cannot fit into 1 MiB.
  std::mt19937 random(7);
  // 3 << 20 is 3,145,728 bytes, three times the capacity that the first run allows.
  std::string noise(3 << 20, '\0');
  // Each byte is the low 8 bits of one generated number. With the fixed seed the standard
  // generator gives the same bytes on each run, so the test does not vary.
  for (char& byte : noise) byte = static_cast<char>(random());
  // The script names this file without a folder, so it has to lie beside the script.
  WriteFile(dir.File("noise.bin"), noise);
  const std::string script = dir.File("big.json");
  WriteFile(
      script,
      "{\"calls\": [{\"call\": \"AddSection\", \"format\": {\"pageWidth\": 11906, \"pageHeight\": "
      "16838}},\n{\"call\": \"AddPicture\", \"format\": {\"width\": 1440, \"height\": 1440, "
      "\"paragraphFormat\": {}}},\n{\"call\": \"AddPictureStream\", \"data\": {\"file\": "
      "\"noise.bin\"}, \"format\": 18}]}");
  const std::string target = dir.File("out.docx");
  // The limit is set for this run alone, through the command line, so that the second run below
  // can use the unchanged script.
  const ProcessResult result =
      Replay({"--setting", "Global.MaxOOXMLMemFileSizeGB=1", script, target});
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  const std::vector<std::string> lines = Lines(result.output);
  // At least two lines, not exactly two: the test reads the first two and lets the tool say more.
  ASSERT_GE(lines.size(), 2u) << result.output;
  EXPECT_NE(lines[0].find("GenerateOOXMLDocument (after the last call) returned false"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("host error record 0x8004C201"), std::string::npos) << lines[1];
  EXPECT_FALSE(fs::exists(target));

  // The same script fits into the default capacity.
  const ProcessResult fits = Replay({script, target});
  EXPECT_EQ(fits.exitCode, 0) << fits.Describe();
  EXPECT_TRUE(fs::exists(target));
}

TEST(ReplayTool, UnwritableTargetFailsInGenerate) {
  TempDir dir;
  const std::string script = dir.File("ok.json");
  WriteFile(script,
            "{\"calls\": [{\"call\": \"AddSection\", \"format\": {\"pageWidth\": 11906}}]}");
  // The folder is deliberately never created. The script itself is good, so the fault appears only
  // when the document is generated, and the message has to name the target.
  const std::string target = dir.File("no-such-folder/out.docx");
  const ProcessResult result = Replay({script, target});
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  EXPECT_NE(result.output.find("GenerateOOXMLDocument (after the last call) returned false: " +
                               target + " was not written"),
            std::string::npos)
      << result.output;
}

// The command line's conventions, run in a folder that holds good.json
// (three calls, five with the implicit start and end), one.json (one
// call) and -odd.json: each case gives its exit
// status and a line that the output must hold (or begin with, for "...").
TEST(ReplayTool, CommandLineGivesItsStatusAndOneLineThatSaysWhy) {
  TempDir dir;
  // The script's own calls are AddSection, AddParagraph and ExitParagraph. A replay reports 5, as
  // it adds the creating and the generating call, while --check reports the 3 that it read. In the
  // same way one.json counts as 3 when replayed and 1 when checked.
  WriteFile(dir.File("good.json"), std::string(kPrologue) + "{\"call\": \"ExitParagraph\"}]}");
  WriteFile(dir.File("one.json"), "{\"calls\": [{\"call\": \"AddSection\"}]}");
  WriteFile(dir.File("-odd.json"), std::string(kPrologue) + "{\"call\": \"ExitParagraph\"}]}");
  // It serves twice: as the line expected from the help options, and as the mark by which the loop
  // tells whether the usage was printed at all.
  const std::string usage = "usage: wmlreplay [OPTIONS] SCRIPT.json OUT.docx";
  struct Case {
    // Long options may be shortened while they stay unambiguous: --verb is taken as --verbose, but
    // --s fits both --setting and --sample and is refused. A script whose name begins with a dash
    // needs "--" before it, or -odd.json is read as the option -o.
    std::vector<std::string> arguments;
    int exitCode;
    std::string line;
    // False by default, so a row that leaves it out also demands that the usage is not printed.
    // The help rows need no flag, because their expected line is the usage itself.
    bool showsUsage = false;
  } cases[] = {
      {{}, 2, "wmlreplay: no script given (--sample replays the built-in one)", true},
      {{"--version"}, 0, "wmlreplay " WMLWRITER_PROJECT_VERSION},
      {{"--help"}, 0, usage},
      {{"-h"}, 0, usage},
      {{"--frobnicate"}, 2, "wmlreplay: unknown option --frobnicate", true},
      {{"--frobnicate=3"}, 2, "wmlreplay: unknown option --frobnicate", true},
      {{"-x"}, 2, "wmlreplay: unknown option -x", true},
      {{"--verbose=yes", "good.json", "out.docx"}, 2, "wmlreplay: --verbose takes no value", true},
      {{"--chek", "good.json"},
       2,
       "wmlreplay: unknown option --chek; did you mean \"--check\"?",
       true},
      {{"--s", "good.json"},
       2,
       "wmlreplay: --s is short for more than one option (--setting, --sample)",
       true},
      {{"--verb", "good.json", "out.docx"}, 0, "wmlreplay: wrote out.docx (5 calls, ..."},
      {{"--out-dir"}, 2, "wmlreplay: --out-dir needs a value", true},
      {{"good.json", "-j"}, 2, "wmlreplay: -j needs a value", true},
      {{"--setting", "NoValue", "good.json", "out.docx"},
       2,
       "wmlreplay: --setting takes NAME=VALUE, not \"NoValue\"",
       true},
      {{"--setting=Global.MaxOOXMLMemFileSizeGB=big", "good.json", "out.docx"},
       2,
       "wmlreplay: --setting Global.MaxOOXMLMemFileSizeGB=big: the value must be a 32-bit integer",
       true},
      {{"--setting", "Global.MaxOOXMLMemFileSize=50", "good.json", "out.docx"},
       2,
       "wmlreplay: --setting Global.MaxOOXMLMemFileSize=50: the library reads no setting "
       "\"Global.MaxOOXMLMemFileSize\"; did you mean \"Global.MaxOOXMLMemFileSizeGB\"?",
       true},
      {{"--setting=Global.MaxOOXMLMemFileSizeGB=50", "good.json", "out.docx"},
       0,
       "wmlreplay: wrote out.docx (5 calls, ..."},
      {{"one.json", "out.docx"}, 0, "wmlreplay: wrote out.docx (3 calls, ..."},
      {{"one.json"}, 2, "wmlreplay: give SCRIPT.json and OUT.docx", true},
      {{"--", "-odd.json", "out.docx"}, 0, "wmlreplay: wrote out.docx (5 calls, ..."},
      {{"-odd.json", "out.docx"}, 2, "wmlreplay: unknown option -o", true},
      {{"--jobs", "2", "good.json", "out.docx"}, 2, "wmlreplay: --jobs goes with --out-dir", true},
      {{"--out-dir=out", "--jobs=0", "good.json"},
       2,
       "wmlreplay: --jobs takes a number from 1 to 4096, not \"0\"",
       true},
      {{"--out-dir=out", "-j", "2", "good.json"},
       0,
       "wmlreplay: 1 script into out: 1 written, 0 failed"},
      {{"--out-dir", "out", "-j2", "good.json", "one.json"},
       0,
       "wmlreplay: 2 scripts into out: 2 written, 0 failed"},
      {{"--check", "good.json"},
       0,
       "wmlreplay: good.json: 3 calls read and checked; no recorded outcomes to compare (the "
       "script is no trace)"},
      {{"--check", "one.json"},
       0,
       "wmlreplay: one.json: 1 call read and checked; no recorded outcomes to compare (the script "
       "is no trace)"},
      {{"--sample", "s.docx"}, 0, "wmlreplay: wrote s.docx (..."},
  };
  for (const Case& c : cases) {
    std::string label = "wmlreplay";
    for (const std::string& argument : c.arguments) label += " " + argument;
    // The tool runs inside the temporary folder, so the rows can use bare file names and the
    // expected lines need no path.
    const ProcessResult result = Replay(c.arguments, {dir.path(), {}});
    EXPECT_EQ(result.exitCode, c.exitCode) << label << ": " << result.Describe();
    const std::vector<std::string> lines = Lines(result.output);
    // The length test comes first because size() - 3 would wrap around for a shorter text and make
    // compare throw. It also keeps a bare "..." from becoming an empty prefix, which would match
    // any line.
    const bool prefix = c.line.size() > 3 && c.line.compare(c.line.size() - 3, 3, "...") == 0;
    // For example, "wmlreplay: wrote out.docx (5 calls, ..." becomes "wmlreplay: wrote out.docx (5
    // calls, ", and the details after the comma may vary.
    const std::string wanted = prefix ? c.line.substr(0, c.line.size() - 3) : c.line;
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      // rfind with position 0 can match only at the start of the line, so this is a test for a
      // prefix. Without the dots the whole line must be equal.
      return prefix ? line.rfind(wanted, 0) == 0 : line == wanted;
    });
    EXPECT_TRUE(found) << label << ": no line \"" << c.line << "\" in:\n" << result.output;
    // Compares two truth values, so it fails both when the usage is missing and when it is printed
    // without being asked for.
    EXPECT_EQ(result.output.find(usage) != std::string::npos, c.showsUsage || c.line == usage)
        << label << ": " << result.output;
    // The batch rows all write into "out", so it is cleared after each row; for the other rows
    // there is nothing to remove and the call does no harm. Files such as out.docx stay, since the
    // rows check the output and not the files.
    fs::remove_all(dir.File("out"));
  }
}

// Calls after GenerateOOXMLDocument are made without a document, as a host
// may make them; a trace that gave its document up, or never had one,
// writes nothing and says why.
TEST(ReplayTool, CallsWithoutADocumentAreMadeAsTheScriptSays) {
  TempDir dir;
  // A script with recorded outcomes ("returned" or "threw") is a trace, and a call that throws as
  // recorded is no error in it. The status is still 1 when no document results, even if the replay
  // matched the host exactly. The first row records no outcomes, so there the late call that
  // throws is a plain failure.
  struct Case {
    const char* what;
    std::string script;
    int exitCode;
    std::string line;  // after "wmlreplay: <dir>/script.json"
  } cases[] = {
      {"a call after the document",
       "{\"calls\": [{\"call\": \"AddSection\"},\n{\"call\": \"GenerateOOXMLDocument\"},\n"
       "{\"call\": \"AddDocInfo\", \"properties\": {\"title\": \"late\"}}]}",
       1, ":3: calls[2] AddDocInfo threw MAVERR 0x8004DA14 (the library gave the document up)"},
      {"a trace that failed as the host's calls did",
       "{\"calls\": [{\"call\": \"AddSection\", \"threw\": \"0x8004DA14\"},\n"
       "{\"call\": \"GenerateOOXMLDocument\", \"threw\": \"0x8004DA14\"}]}",
       1, ": no document was written: the host made no CreateOOXMLDocument"},
      {"a trace whose document was given up",
       "{\"calls\": [{\"call\": \"CreateOOXMLDocument\", \"returned\": true},\n"
       "{\"call\": \"AddSection\", \"returned\": true},\n"
       "{\"call\": \"AddTextRun\", \"format\": null, \"threw\": \"0x8004DA14\"},\n"
       "{\"call\": \"GenerateOOXMLDocument\", \"threw\": \"0x8004DA14\"}]}",
       1,
       ":3: calls[2] AddTextRun threw MAVERR 0x8004DA14 (the library gave the document up), as it "
       "did for the host; no document was written"},
      {"a trace whose document the host never generated",
       "{\"calls\": [{\"call\": \"CreateOOXMLDocument\", \"returned\": true},\n"
       "{\"call\": \"AddSection\", \"returned\": true}\n]}",
       1,
       ": no document was written: the host made no GenerateOOXMLDocument for its "
       "CreateOOXMLDocument"},
      {"a trace with calls around its document",
       "{\"calls\": [{\"call\": \"AddDocInfo\", \"properties\": null, \"threw\": \"0x8004DA14\"},\n"
       "{\"call\": \"CreateOOXMLDocument\", \"returned\": true},\n"
       "{\"call\": \"GenerateOOXMLDocument\", \"returned\": true},\n"
       "{\"call\": \"AddDocInfo\", \"properties\": null, \"threw\": \"0x8004DA14\"}\n]}",
       0, "wrote"},
  };
  for (const Case& c : cases) {
    const std::string script = dir.File("script.json");
    const std::string target = dir.File("out.docx");
    // The rows share one folder, so the script and the older document are written anew each time;
    // a row must not start from what the one before it left.
    WriteFile(script, c.script);
    WriteFile(target, "an older document");
    const ProcessResult result = Replay({script, target});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.Describe();
    const std::vector<std::string> lines = Lines(result.output);
    ASSERT_FALSE(lines.empty()) << c.what;
    if (c.exitCode == 0) {
      // A trace brings its own creating and generating calls and none are added: the row's two
      // AddDocInfo calls and those two make 4.
      EXPECT_EQ(lines[0].rfind("wmlreplay: wrote " + target + " (4 calls, ", 0), 0u) << lines[0];
      Package::FromFile(target).ExpectSound();
    } else {
      // The whole line must match, so for a trace without a document the reason given is checked
      // word for word.
      EXPECT_EQ(lines[0], "wmlreplay: " + script + c.line) << c.what;
      EXPECT_FALSE(fs::exists(target)) << c.what << ": a document was left behind";
    }
  }
}

TEST(ReplayTool, BuiltInSampleIsTheSampleScriptAndMakesEveryExportCall) {
  const ProcessResult printed = Replay({"--print-sample"});
  ASSERT_EQ(printed.exitCode, 0) << printed.Describe();
  // The program carries its own copy of the sample, which has to equal the file byte for byte. A
  // difference means that the file was changed after the program was built.
  EXPECT_EQ(printed.output, ReadFile(WMLWRITER_SAMPLE_SCRIPT))
      << "the program holds an older sample.json: rebuild it";
  // The last two arguments let a syntax error throw, which fails the test, and let the sample hold
  // comments, which plain JSON would not allow.
  const nlohmann::json sample = nlohmann::json::parse(printed.output, nullptr, true, true);
  std::set<std::string> calls;
  for (const auto& call : sample["calls"]) calls.insert(call["call"].get<std::string>());
  // The set counts a repeated call once, so this is the number of different calls. The guide's
  // test expects the same number, and both have to change when the set of exports does.
  EXPECT_EQ(calls.size(), 28u);
}

TEST(ReplayTool, CheckReadsScriptsWithoutMakingCalls) {
  TempDir dir;
  WriteFile(dir.File("good.json"), std::string(kPrologue) + "{\"call\": \"ExitParagraph\"}]}");
  WriteFile(dir.File("bad.json"), std::string(kPrologue) + "{\"call\": \"ExitParagraf\"}]}");
  // The good script comes first and the broken one second, and each must get its own line. One
  // failure is enough for status 1, but it must not suppress the report on the other script.
  const ProcessResult result = Replay({"--check", dir.File("good.json"), dir.File("bad.json")});
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  EXPECT_EQ(Lines(result.output).size(), 2u) << result.output;
  EXPECT_NE(result.output.find(dir.File("good.json") + ": 3 calls read and checked"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(dir.File("bad.json") + ":3: calls[2]: unknown call"),
            std::string::npos)
      << result.output;
}

// Googletest builds a new fixture for each test, so each one starts with its own folder and an
// "out" folder that does not exist yet.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.File("first.json"), std::string(kPrologue) + "{\"call\": \"ExitParagraph\"}]}");
    WriteFile(dir_.File("second.json"), std::string(kPrologue) + "{\"call\": \"ExitParagraph\"}]}");
    WriteFile(dir_.File("broken.json"), std::string(kPrologue) + "{\"call\": \"Exit\"}]}");
  }

  // Turns bare names into full script paths in the given order, so "first" becomes first.json in
  // the fixture's folder. The files need not exist.
  std::vector<std::string> Scripts(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(dir_.File(name + ".json"));
    return paths;
  }

  // Follows the tool's naming in a batch: the script's name without its folder and extension, with
  // .docx, inside the output folder.
  std::string Out(const std::string& name) const { return dir_.File("out/" + name + ".docx"); }

  TempDir dir_;
};

TEST_F(Batch, WritesEveryGoodScriptAndReportsEachFailureOnItsOwnLine) {
  // One job and three must give the same output, so the expected lines may not depend on which
  // script ends first.
  for (const char* jobs : {"1", "3"}) {
    std::vector<std::string> arguments = {"--out-dir", dir_.File("out"), "--jobs", jobs};
    // The broken script stands in the middle, so that the second good one also shows that a batch
    // goes on after a failure.
    for (const std::string& script : Scripts({"first", "broken", "second"}))
      arguments.push_back(script);
    const ProcessResult result = Replay(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    const std::vector<std::string> lines = Lines(result.output);
    // One line for the failure and one for the sum; scripts that succeed get no line of their own.
    ASSERT_EQ(lines.size(), 2u) << result.output;
    EXPECT_EQ(
        lines[0].rfind("FAILED " + dir_.File("broken.json") + ":3: calls[2]: unknown call", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1], "wmlreplay: 3 scripts into " + dir_.File("out") + ": 2 written, 1 failed");
    Package::FromFile(Out("first")).ExpectReferencesResolve();
    Package::FromFile(Out("second")).ExpectReferencesResolve();
    EXPECT_FALSE(fs::exists(Out("broken")));
    // Without this the documents of the first round would still be there, and the second could
    // pass without writing any.
    fs::remove_all(dir_.File("out"));
  }
}

TEST_F(Batch, CrashOfOneChildFailsOnlyItsScript) {
  // A child that leaves half a document behind and dies for the script
  // named "broken", and replays the others.
  const std::string child = dir_.File("child.sh");
  // The child gets the script as its first argument and the target as its second. For the broken
  // script the shell kills itself with the signal after writing to the target; otherwise exec puts
  // the real tool in the shell's place, so its status reaches the batch directly.
  WriteFile(child,
            "#!/bin/sh\n"
            "case \"$1\" in *broken*) echo partial > \"$2\"; kill -SEGV $$;; esac\n"
            "exec \"" WMLWRITER_REPLAY_TOOL "\" \"$@\"\n");
  // A newly written file is not executable, and the batch could not start it without this.
  fs::permissions(child, fs::perms::owner_all);
  std::vector<std::string> arguments = {"--out-dir", dir_.File("out")};
  for (const std::string& script : Scripts({"first", "broken", "second"}))
    arguments.push_back(script);
  const ProcessResult result = Replay(arguments, {"", {{"WMLREPLAY_CHILD", child}}});
  // An ordinary status 1 shows that the batch process outlived its child's crash and reported it,
  // rather than dying of the signal too.
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  EXPECT_NE(result.output.find("FAILED " + dir_.File("broken.json") +
                               ": crashed with signal 11 (Segmentation fault)"),
            std::string::npos)
      << result.output;
  EXPECT_TRUE(fs::exists(Out("first")));
  EXPECT_TRUE(fs::exists(Out("second")));
  EXPECT_FALSE(fs::exists(Out("broken"))) << "the crashed child's partial document was kept";
}

TEST_F(Batch, ScriptsThatWouldShareAnOutputAreRefusedBeforeAnyRuns) {
  // The folders differ but the file names do not, so both scripts would end up as out/first.docx.
  fs::create_directories(dir_.File("other"));
  WriteFile(dir_.File("other/first.json"),
            std::string(kPrologue) + "{\"call\": \"ExitParagraph\"}]}");
  const ProcessResult result = Replay(
      {"--out-dir", dir_.File("out"), dir_.File("first.json"), dir_.File("other/first.json")});
  EXPECT_EQ(result.exitCode, 1) << result.Describe();
  EXPECT_NE(result.output.find("would both be written to " + Out("first")), std::string::npos)
      << result.output;
  // Neither script may have been replayed: had the clash been noticed only at the second one, the
  // first document would already be here.
  EXPECT_FALSE(fs::exists(Out("first")));
}

}  // namespace

namespace {

// The ```json blocks of a Markdown file, in order.
std::vector<std::string> JsonBlocks(const std::string& markdown) {
  std::vector<std::string> blocks;
  // The line break belongs to the mark, so a fence with a longer language name, such as "jsonc",
  // does not count.
  const std::string open = "```json\n";
  size_t at = 0;
  // For "```json\n{}\n```" the fence is found at 0, the content starts at 8 and the closing fence
  // is at 11, which gives the block "{}\n" and goes on from 14. Going on behind the closing fence
  // keeps it from being searched again.
  while ((at = markdown.find(open, at)) != std::string::npos) {
    const size_t start = at + open.size();
    const size_t end = markdown.find("```", start);
    // A block that is never closed is left out, and the search ends there.
    if (end == std::string::npos) break;
    blocks.push_back(markdown.substr(start, end - start));
    at = end + 3;
  }
  return blocks;
}

TEST(CallScriptsGuide, EveryExampleIsReadByTheToolAndEveryExportHasOne) {
  TempDir dir;
  // Relative picture names are looked up from the script's folder, and the example scripts are
  // written to this one.
  fs::create_directories(dir.File("pictures"));
  WriteFile(dir.File("pictures/logo.png"), "the file only has to exist");
  std::set<std::string> calls;
  const std::vector<std::string> blocks = JsonBlocks(ReadFile(WMLWRITER_CALL_SCRIPTS_GUIDE));
  // Catches a guide that could not be read or has no examples. The loop below would then run no
  // checks at all.
  ASSERT_FALSE(blocks.empty());
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Here a syntax error gives a discarded value instead of an exception, so that the next line
    // can show the offending block. Comments are allowed in the examples.
    const nlohmann::json block = nlohmann::json::parse(blocks[i], nullptr, false, true);
    ASSERT_FALSE(block.is_discarded()) << "block " << i << " is not JSON:\n" << blocks[i];
    const bool wholeScript = block.contains("calls");
    const std::string script = dir.File("example" + std::to_string(i) + ".json");
    // The guide shows either a whole script or a single call. A single call such as {"call":
    // "ExitParagraph"} is wrapped into {"calls": [...]}, because the tool reads whole scripts
    // only.
    WriteFile(script, wholeScript ? blocks[i] : "{\"calls\": [" + blocks[i] + "]}");
    const ProcessResult result = Replay({"--check", script});
    EXPECT_EQ(result.exitCode, 0) << "block " << i << ":\n" << blocks[i] << result.Describe();
    // Calls inside a whole script are not counted, so an export passes only with a block of its
    // own. A block that is neither a script nor an object with a "call" text makes this line
    // throw, which fails the test.
    if (!wholeScript) calls.insert(block["call"].get<std::string>());
  }
  EXPECT_EQ(calls.size(), 28u) << "an export has no example of its own";
}

}  // namespace
