// SPDX-License-Identifier: MIT
// wmlreplay: replays call scripts against wmlwriter, as a converter would
// make the calls, and writes the documents. See docs/call-scripts.md.
#include <getopt.h>
#include <unistd.h>
#include <wmlhost/control.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch.h"
#include "names.h"
#include "replay.h"
#include "sample.h"
#include "script.h"
#include "script_fault.h"
#include "wording.h"

namespace {

namespace fs = std::filesystem;
using wmlreplay::Script;

// The exit statuses promised in kUsage. The Run functions return the first two; kUsageError comes
// only from main, for a UsageError.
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
    "\n"
    "  --setting NAME=VALUE  a host setting, e.g. Global.MaxOOXMLMemFileSizeGB=50\n"
    "  --verbose             name every call as it is made\n"
    "  --sample              replay the built-in sample (default OUT: sample.docx)\n"
    "  --check               read and check the scripts; a trace's calls are also made\n"
    "                        and their outcomes compared with the recorded ones\n"
    "  --print-sample        print the built-in sample script\n"
    "  --out-dir DIR         replay every SCRIPT into DIR/<script name>.docx\n"
    "  -j, --jobs N          with --out-dir: at most N scripts at a time (default: cores)\n"
    "  -h, --help            print this help\n"
    "  --version             print the version\n"
    "\n"
    "An option's value may also follow it after \"=\" (--jobs=4); \"--\" ends the\n"
    "options. Exit status: 0 when every document was written, 1 when one was\n"
    "not, 2 for a wrong command line.\n";

// Thrown for a wrong command line, both while parsing and later, when a mode finds its operands
// unfit. main answers it with the message, the usage text and status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What ParseCommandLine found. The mode flags are not checked against each other there: Run picks
// the mode by the order of its tests.
struct CommandLine {
  std::vector<std::pair<std::string, int32_t>> settings;
  std::vector<std::string> settingArguments;  // as given, for batch children
  bool verbose = false;
  bool sample = false;
  bool printSample = false;
  bool check = false;
  bool help = false;
  bool version = false;
  // Having a value is what selects batch mode in Run.
  std::optional<fs::path> outDirectory;
  // 0 means that --jobs was not given, which ParseJobs can never return; the batch then takes the
  // number of cores.
  unsigned jobs = 0;
  std::vector<std::string> operands;
};

// Splits at the first "=": "Global.MaxOOXMLMemFileSizeGB=50" gives that name and 50. The name must
// be one that the library reads, so a typing error is refused with a suggestion instead of being
// ignored.
std::pair<std::string, int32_t> ParseSetting(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == 0 || equals == std::string::npos)
    throw UsageError("--setting takes NAME=VALUE, not \"" + text + "\"");
  const std::string name = text.substr(0, equals);
  const std::vector<std::string> known = wmlreplay::LibrarySettingNames();
  if (std::find(known.begin(), known.end(), name) == known.end())
    throw UsageError("--setting " + text + ": the library reads no setting \"" + name + "\"" +
                     wmlreplay::DidYouMean(name, known));
  const std::string value = text.substr(equals + 1);
  // strtoll sets errno on overflow but never clears it, so an old value would look like an error
  // here.
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 10);
  // An empty value needs its own test, because strtoll stops at once at the end of "" and gives 0.
  // Values such as 3000000000 fit a long long but not the int32_t returned.
  if (value.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
    throw UsageError("--setting " + text + ": the value must be a 32-bit integer");
  return {name, static_cast<int32_t>(number)};
}

// No errno test is needed: on overflow strtol gives the largest or smallest long, and both fall
// outside 1 to 4096.
unsigned ParseJobs(const std::string& text) {
  char* end = nullptr;
  const long jobs = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || jobs < 1 || jobs > 4096)
    throw UsageError("--jobs takes a number from 1 to 4096, not \"" + text + "\"");
  return static_cast<unsigned>(jobs);
}

// The long options without a short one.
enum LongOnly : int {
  // Starts above every character value, so that these codes cannot be mistaken for 'j', 'h', or
  // the ':' and '?' that getopt_long returns.
  kSetting = 256,
  kVerbose,
  kSample,
  kCheck,
  kPrintSample,
  kOutDir,
  kVersion,
};

// With a null flag pointer getopt_long returns the last field, so --jobs and --help arrive as 'j'
// and 'h' and share the cases of the short options. The all-null entry ends the table for
// getopt_long and for the loop in RefusalOf.
const option kOptions[] = {
    {"setting", required_argument, nullptr, kSetting},
    {"verbose", no_argument, nullptr, kVerbose},
    {"sample", no_argument, nullptr, kSample},
    {"check", no_argument, nullptr, kCheck},
    {"print-sample", no_argument, nullptr, kPrintSample},
    {"out-dir", required_argument, nullptr, kOutDir},
    {"jobs", required_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// A leading ":" has getopt_long report a missing value as ':' and say
// nothing itself: the messages are ours.
const char kShortOptions[] = ":j:h";

// The option that getopt_long has just refused, as the user wrote it.
std::string RefusedOption(char** argv) {
  const std::string argument = argv[optind - 1];
  // For a long option that lacks its value, optopt holds the code from the table, such as 261 for
  // --out-dir. That is no character, hence the test for "--".
  if (optopt != 0 && argument.rfind("--", 0) != 0) return std::string("-") + char(optopt);
  // Cuts off a value, so "--verbose=1" becomes "--verbose", which RefusalOf can then find in the
  // table.
  return argument.substr(0, argument.find('='));
}

// Why getopt_long refused `refused`: a value given to an option that takes
// none, an abbreviation of several options, or a name it does not know.
std::string RefusalOf(const std::string& refused) {
  std::vector<std::string> names;
  std::vector<std::string> abbreviated;
  for (const option* each = kOptions; each->name != nullptr; ++each) {
    const std::string name = std::string("--") + each->name;
    // A name that is in the table and still refused must have been given a value it does not take;
    // a missing value is reported as ':' and never comes here.
    if (name == refused) return refused + " takes no value";
    // getopt_long accepts a shortened name when it fits one option only. "--ver" fits --verbose
    // and --version, and the message lists both.
    if (refused.size() > 2 && name.rfind(refused, 0) == 0) abbreviated.push_back(name);
    names.push_back(name);
  }
  if (abbreviated.size() > 1) {
    std::string which;
    for (const std::string& name : abbreviated) which += (which.empty() ? "" : ", ") + name;
    return refused + " is short for more than one option (" + which + ")";
  }
  return "unknown option " + refused + wmlreplay::DidYouMean(refused, names);
}

// Turns the arguments into a CommandLine or throws UsageError at the first one refused. A setting
// is kept in two forms: parsed for this process, and as text for batch children.
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  opterr = 0;
  int option = 0;
  while ((option = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1) {
    switch (option) {
      case kSetting:
        line.settings.push_back(ParseSetting(optarg));
        // Rebuilt as one argument, whether the user wrote "--setting A=1" or "--setting=A=1", so a
        // child's argument list needs just one entry for each setting.
        line.settingArguments.push_back(std::string("--setting=") + optarg);
        break;
      case kVerbose:
        line.verbose = true;
        break;
      case kSample:
        line.sample = true;
        break;
      case kCheck:
        line.check = true;
        break;
      case kPrintSample:
        line.printSample = true;
        break;
      case kOutDir:
        line.outDirectory = optarg;
        break;
      case 'j':
        line.jobs = ParseJobs(optarg);
        break;
      case 'h':
        line.help = true;
        break;
      case kVersion:
        line.version = true;
        break;
      case ':':
        throw UsageError(RefusedOption(argv) + " needs a value");
      default:
        throw UsageError(RefusalOf(RefusedOption(argv)));
    }
  }
  // When getopt_long is done, optind is the first argument that is no option; all from there on
  // are operands.
  line.operands.assign(argv + optind, argv + argc);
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

// Replays a script that has been read and turns the result into messages and an exit status. The
// settings are put in place before the first call is made. Failures go to stderr with their
// details indented, and the summary of a success goes to stdout.
int ReplayOne(const Script& script, const fs::path& target, const CommandLine& line) {
  NoteCutShort(script);
  ApplySettings(script, line);
  const bool verbose = line.verbose;
  // Replay gets this callback in any case; it prints only with --verbose.
  auto announce = [verbose](const std::string& where) {
    if (verbose) std::cerr << "wmlreplay: " << where << "\n";
  };
  const wmlreplay::ReplayResult result = wmlreplay::Replay(script, target, announce);
  if (!result.written) {
    std::cerr << "wmlreplay: " << result.error << "\n";
    for (const std::string& detail : result.details) std::cerr << "wmlreplay:   " << detail << "\n";
    return kFailed;
  }
  std::cout << "wmlreplay: wrote " << target.string() << " ("
            << wmlreplay::Counted(result.calls, "call") << ", "
            << wmlreplay::Counted(result.bytes, "byte") << ")\n";
  return kWritten;
}

// Reads the script, or removes the target and reports why not: a stale
// document must not pass for the new one.
std::optional<Script> ReadOrReport(const std::function<Script()>& read, const fs::path& target) {
  try {
    return read();
  } catch (const wmlreplay::ScriptError& error) {
    std::error_code ignored;
    // The error_code overload does not throw, so a target that cannot be removed doesn't hide the
    // script's own error, which is printed next.
    fs::remove(target, ignored);
    std::cerr << "wmlreplay: " << error.what() << "\n";
    return std::nullopt;
  }
}

// The default mode: exactly one script and one document. The target is settled before the script
// is read, because ReadOrReport needs it for a script that cannot be read.
int RunSingle(const CommandLine& line) {
  if (line.operands.size() != 2) throw UsageError("give SCRIPT.json and OUT.docx");
  const fs::path target = line.operands[1];
  const std::optional<Script> script =
      ReadOrReport([&] { return wmlreplay::ReadScriptFile(line.operands[0]); }, target);
  return script ? ReplayOne(*script, target, line) : kFailed;
}

// Like RunSingle, but the script is built in, so the one operand allowed is the document; without
// it sample.docx is written in the current directory.
int RunSample(const CommandLine& line) {
  if (line.operands.size() > 1) throw UsageError("--sample takes at most OUT.docx");
  const fs::path target = line.operands.empty() ? "sample.docx" : line.operands[0];
  const std::optional<Script> script = ReadOrReport(
      [] { return wmlreplay::ReadScript(wmlreplay::SampleScript(), "sample.json", "."); }, target);
  return script ? ReplayOne(*script, target, line) : kFailed;
}

// Fills in BatchOptions from the command line. Run calls this only when outDirectory has a value,
// which the dereference below relies on.
int RunBatch(const CommandLine& line) {
  if (line.operands.empty()) throw UsageError("--out-dir needs at least one SCRIPT.json");
  wmlreplay::BatchOptions options;
  options.outDirectory = *line.outDirectory;
  options.jobs = line.jobs;
  options.childArguments = line.settingArguments;
  options.scripts.assign(line.operands.begin(), line.operands.end());
  // The progress display is drawn on stderr, so that is the stream tested for a terminal; with
  // stderr sent to a file only the failure lines appear there.
  return wmlreplay::RunBatch(options, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}

// Makes the calls of a script that recorded their outcomes and reports
// every call that now does otherwise. Each script gets its own settings
// and the command line's, and no others.
bool OutcomesAsRecorded(const Script& script, const CommandLine& line) {
  // --check goes through several scripts in one process, so the settings of the script before
  // would otherwise still apply to this one.
  wmlhost::ClearSettings();
  ApplySettings(script, line);
  // The process id in the name keeps two checks that run at the same time from sharing a scratch
  // document.
  const fs::path scratch =
      fs::temp_directory_path() / ("wmlreplay-check-" + std::to_string(getpid()) + ".docx");
  const wmlreplay::OutcomeComparison comparison = wmlreplay::CompareOutcomes(script, scratch);
  for (const std::string& difference : comparison.differences)
    std::cerr << "wmlreplay: " << difference << "\n";
  // Differences go to stderr one by one, the count to stdout. With 3 differences among 40 outcomes
  // the line says that 3 of them differ.
  std::cout << "wmlreplay: " << script.sourceName << ": "
            << wmlreplay::Counted(script.calls.size(), "call") << ", ";
  const size_t differ = comparison.differences.size();
  if (differ == 0) {
    std::cout << wmlreplay::Counted(comparison.compared, "outcome") << " as recorded\n";
  } else {
    std::cout << differ << " of " << wmlreplay::Counted(comparison.compared, "outcome")
              << (differ == 1 ? " differs from the recorded one\n"
                              : " differ from the recorded ones\n");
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
      // Only a trace has something to compare with; for other scripts, reading without a
      // ScriptError is the whole check.
      if (script.HasRecordedOutcomes()) {
        if (!OutcomesAsRecorded(script, line)) status = kFailed;
        continue;
      }
      std::cout << "wmlreplay: " << operand << ": "
                << wmlreplay::Counted(script.calls.size(), "call")
                << " read and checked; no recorded outcomes to compare (the script is no trace)\n";
    } catch (const wmlreplay::ScriptError& error) {
      std::cerr << "wmlreplay: " << error.what() << "\n";
      status = kFailed;
    }
  }
  return status;
}

// Chooses the mode by the order of the tests: the options that only print come first and win over
// the rest, then --check, --out-dir, --sample, and last a single script.
int Run(const CommandLine& line) {
  if (line.help) {
    std::cout << kUsage;
    return kWritten;
  }
  if (line.version) {
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    std::cout << "wmlreplay " WMLREPLAY_VERSION "\n";
    return kWritten;
  }
  if (line.printSample) {
    std::cout << wmlreplay::SampleScript();
    return kWritten;
  }
  if (line.check) return CheckScripts(line);
  if (line.outDirectory) return RunBatch(line);
  // Batch mode has already returned at this point, so a job count can only have been given without
  // --out-dir.
  if (line.jobs != 0) throw UsageError("--jobs goes with --out-dir");
  if (line.sample) return RunSample(line);
  // Tested apart from RunSingle's operand count so that an empty command line gets a hint at
  // --sample.
  if (line.operands.empty())
    throw UsageError("no script given (--sample replays the built-in one)");
  return RunSingle(line);
}

}  // namespace

// Parsing happens inside the try block too, so a refused option and a failure during a replay both
// end as a message and an exit status.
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
