// SPDX-License-Identifier: MIT
// wmlreplay: replays call scripts against wmlwriter, as a converter would
// make the calls, and writes the documents. See docs/call-scripts.md.
#include <unistd.h>
#include <wmlhost/control.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch.h"
#include "replay.h"
#include "sample.h"
#include "script.h"
#include "script_fault.h"

namespace {

namespace fs = std::filesystem;
using wmlreplay::Script;

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: wmlreplay [OPTIONS] SCRIPT.json OUT.docx\n"
    "       wmlreplay [OPTIONS] --sample [OUT.docx]\n"
    "       wmlreplay [OPTIONS] --out-dir DIR [--jobs N] SCRIPT.json...\n"
    "       wmlreplay --check SCRIPT.json...\n"
    "       wmlreplay --print-sample\n"
    "\n"
    "Replays the export calls of a call script and writes the document.\n"
    "Without arguments, writes the built-in sample to sample.docx.\n"
    "\n"
    "  --setting NAME=VALUE  a host setting, e.g. Global.MaxOOXMLMemFileSizeGB=50\n"
    "  --verbose             name every call as it is made\n"
    "  --sample              replay the built-in sample (default OUT: sample.docx)\n"
    "  --check               read and check the scripts; a trace's calls are also made\n"
    "                        and their outcomes compared with the recorded ones\n"
    "  --print-sample        print the built-in sample script\n"
    "  --out-dir DIR         replay every SCRIPT into DIR/<script name>.docx\n"
    "  --jobs N              with --out-dir: at most N scripts at a time (default: cores)\n"
    "\n"
    "Exit status: 0 when every document was written, 1 when one was not, 2 for\n"
    "a wrong command line.\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  std::vector<std::pair<std::string, int32_t>> settings;
  std::vector<std::string> settingArguments;  // as given, for batch children
  bool verbose = false;
  bool sample = false;
  bool printSample = false;
  bool check = false;
  bool help = false;
  std::optional<fs::path> outDirectory;
  unsigned jobs = 0;
  std::vector<std::string> operands;
};

std::pair<std::string, int32_t> ParseSetting(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == 0 || equals == std::string::npos)
    throw UsageError("--setting takes NAME=VALUE, not \"" + text + "\"");
  const std::string value = text.substr(equals + 1);
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
    throw UsageError("--setting " + text + ": the value must be a 32-bit integer");
  return {text.substr(0, equals), static_cast<int32_t>(number)};
}

unsigned ParseJobs(const std::string& text) {
  char* end = nullptr;
  const long jobs = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || jobs < 1 || jobs > 4096)
    throw UsageError("--jobs takes a number from 1 to 4096, not \"" + text + "\"");
  return static_cast<unsigned>(jobs);
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(argument + " needs a value");
      return argv[++i];
    };
    if (argument == "--setting") {
      const std::string setting = value();
      line.settings.push_back(ParseSetting(setting));
      line.settingArguments.insert(line.settingArguments.end(), {"--setting", setting});
    } else if (argument == "--verbose") {
      line.verbose = true;
    } else if (argument == "--sample") {
      line.sample = true;
    } else if (argument == "--check") {
      line.check = true;
    } else if (argument == "--print-sample") {
      line.printSample = true;
    } else if (argument == "--out-dir") {
      line.outDirectory = value();
    } else if (argument == "--jobs") {
      line.jobs = ParseJobs(value());
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else {
      line.operands.push_back(argument);
    }
  }
  return line;
}

// A trace cut short is replayed as far as it goes; say so.
void NoteCutShort(const Script& script) {
  if (script.cutShort)
    std::cerr << "wmlreplay: " << script.sourceName
              << ": the script ends early (a host that stopped while traced); read up to its "
                 "last whole call\n";
}

// The script's settings, then the command line's, which win.
void ApplySettings(const Script& script, const CommandLine& line) {
  for (const auto& [name, value] : script.settings) wmlhost::SetSetting(name, value);
  for (const auto& [name, value] : line.settings) wmlhost::SetSetting(name, value);
}

int ReplayOne(const Script& script, const fs::path& target, const CommandLine& line) {
  NoteCutShort(script);
  ApplySettings(script, line);
  const bool verbose = line.verbose;
  auto announce = [verbose](const std::string& where) {
    if (verbose) std::cerr << "wmlreplay: " << where << "\n";
  };
  const wmlreplay::ReplayResult result = wmlreplay::Replay(script, target, announce);
  if (!result.written) {
    std::cerr << "wmlreplay: " << result.error << "\n";
    for (const std::string& detail : result.details) std::cerr << "wmlreplay:   " << detail << "\n";
    return kFailed;
  }
  std::cout << "wmlreplay: wrote " << target.string() << " (" << result.calls << " calls, "
            << result.bytes << " bytes)\n";
  return kWritten;
}

// Reads the script, or removes the target and reports why not: a stale
// document must not pass for the new one.
std::optional<Script> ReadOrReport(const std::function<Script()>& read, const fs::path& target) {
  try {
    return read();
  } catch (const wmlreplay::ScriptError& error) {
    std::error_code ignored;
    fs::remove(target, ignored);
    std::cerr << "wmlreplay: " << error.what() << "\n";
    return std::nullopt;
  }
}

int RunSingle(const CommandLine& line) {
  if (line.operands.size() != 2) throw UsageError("give SCRIPT.json and OUT.docx");
  const fs::path target = line.operands[1];
  const std::optional<Script> script =
      ReadOrReport([&] { return wmlreplay::ReadScriptFile(line.operands[0]); }, target);
  return script ? ReplayOne(*script, target, line) : kFailed;
}

int RunSample(const CommandLine& line) {
  if (line.operands.size() > 1) throw UsageError("--sample takes at most OUT.docx");
  const fs::path target = line.operands.empty() ? "sample.docx" : line.operands[0];
  const std::optional<Script> script = ReadOrReport(
      [] { return wmlreplay::ReadScript(wmlreplay::SampleScript(), "sample.json", "."); }, target);
  return script ? ReplayOne(*script, target, line) : kFailed;
}

int RunBatch(const CommandLine& line) {
  if (line.operands.empty()) throw UsageError("--out-dir needs at least one SCRIPT.json");
  wmlreplay::BatchOptions options;
  options.outDirectory = *line.outDirectory;
  options.jobs = line.jobs;
  options.childArguments = line.settingArguments;
  options.scripts.assign(line.operands.begin(), line.operands.end());
  return wmlreplay::RunBatch(options, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}

// Makes the calls of a script that recorded their outcomes and reports
// every call that now does otherwise. Each script gets its own settings
// and the command line's, and no others.
bool OutcomesAsRecorded(const Script& script, const CommandLine& line) {
  wmlhost::ClearSettings();
  ApplySettings(script, line);
  const fs::path scratch =
      fs::temp_directory_path() / ("wmlreplay-check-" + std::to_string(getpid()) + ".docx");
  const wmlreplay::OutcomeComparison comparison = wmlreplay::CompareOutcomes(script, scratch);
  for (const std::string& difference : comparison.differences)
    std::cerr << "wmlreplay: " << difference << "\n";
  std::cout << "wmlreplay: " << script.sourceName << ": " << script.calls.size() << " calls, ";
  if (comparison.differences.empty()) {
    std::cout << comparison.compared << " outcomes as recorded\n";
  } else {
    std::cout << comparison.differences.size() << " of " << comparison.compared
              << " outcomes differ from the recorded ones\n";
  }
  return comparison.differences.empty();
}

// Reads every script as a replay would; a script that recorded what its
// calls did (a trace) is also replayed and compared with that record.
int CheckScripts(const CommandLine& line) {
  if (line.operands.empty()) throw UsageError("--check needs at least one SCRIPT.json");
  int status = kWritten;
  for (const std::string& operand : line.operands) {
    try {
      const Script script = wmlreplay::ReadScriptFile(operand);
      NoteCutShort(script);
      if (script.HasRecordedOutcomes()) {
        if (!OutcomesAsRecorded(script, line)) status = kFailed;
        continue;
      }
      std::cout << "wmlreplay: " << operand << ": " << script.calls.size() << " calls, fine\n";
    } catch (const wmlreplay::ScriptError& error) {
      std::cerr << "wmlreplay: " << error.what() << "\n";
      status = kFailed;
    }
  }
  return status;
}

int Run(const CommandLine& line) {
  if (line.help) {
    std::cout << kUsage;
    return kWritten;
  }
  if (line.printSample) {
    std::cout << wmlreplay::SampleScript();
    return kWritten;
  }
  if (line.check) return CheckScripts(line);
  if (line.outDirectory) return RunBatch(line);
  if (line.jobs != 0) throw UsageError("--jobs goes with --out-dir");
  if (line.sample || line.operands.empty()) return RunSample(line);
  return RunSingle(line);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseCommandLine(argc, argv));
  } catch (const UsageError& error) {
    std::cerr << "wmlreplay: " << error.what() << "\n\n" << kUsage;
    return kUsageError;
  } catch (const std::exception& error) {
    std::cerr << "wmlreplay: " << error.what() << "\n";
    return kFailed;
  }
}
