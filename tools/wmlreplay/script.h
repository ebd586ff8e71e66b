// SPDX-License-Identifier: MIT
// A call script read and checked in full: the export calls in order, each
// with its records built and ready to be made. Reading makes no call.
//
//   {"calls": [{"call": "AddSection", "format": {"pageWidth": 11906}},
//              {"call": "AddParagraph"},
//              {"call": "AddTextRun", "text": "Hello", "format": {}},
//              {"call": "ExitParagraph"}]}
//
// docs/call-scripts.md describes the format.
#ifndef WMLREPLAY_SCRIPT_H_
#define WMLREPLAY_SCRIPT_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"

namespace wmlreplay {

enum class CallKind {
  kCreate,    // CreateOOXMLDocument; the target comes from the command line
  kGenerate,  // GenerateOOXMLDocument
  kContent,   // every other export
};

// What a call did: returned (with its bool result, if it has one) or threw
// a MAVERR.
struct CallOutcome {
  bool threw = false;
  uint32_t error = 0;            // the MAVERR thrown
  std::optional<bool> returned;  // the result of a bool export

  bool operator==(const CallOutcome& other) const {
    return threw == other.threw && error == other.error && returned == other.returned;
  }
  // "returned true", "returned", "threw MAVERR 0x8004DA14"
  std::string Describe() const;
};

// Makes a content call with its records; gives the export's bool result.
using MakeCall = std::function<std::optional<bool>()>;

struct ScriptCall {
  size_t index = 0;  // position in the script's "calls"
  std::string name;  // the export
  int line = 0;      // where the call starts in the script; 0 unknown
  CallKind kind = CallKind::kContent;
  MakeCall make;                        // content calls only
  std::optional<CallOutcome> recorded;  // what the call did when it was traced
};

struct Script {
  std::string sourceName;  // for messages: the script's path, or "sample.json"
  std::vector<ScriptCall> calls;
  std::shared_ptr<Arena> arena;  // the records that the calls point to
  // Host settings that the document is built with, in the script's order.
  std::vector<std::pair<std::string, int32_t>> settings;
  // The script was cut short (a host that stopped while it was traced) and
  // is read up to its last whole call.
  bool cutShort = false;

  bool HasRecordedOutcomes() const;
  // A script written by hand may leave the document's start and end to the
  // replay: one that makes no CreateOOXMLDocument and records no outcomes
  // starts with one; the replay ends with GenerateOOXMLDocument when the
  // last document started (by a CreateOOXMLDocument of the script, or the
  // implicit one) is still open at the end: no GenerateOOXMLDocument, and
  // no call recorded as thrown, followed it. A trace gets no call that the
  // host did not make, but the end of a trace cut short (a host that died).
  bool StartsImplicitly() const;
  bool EndsImplicitly() const;

  // "sample.json:12: calls[3] AddTextRun"
  std::string Where(const ScriptCall& call) const;
};

// Reads a script from its text; files that it names are looked up from
// `baseDirectory`. Throws ScriptError with one located line for any fault.
Script ReadScript(std::string_view text, const std::string& sourceName,
                  const std::filesystem::path& baseDirectory);
// Reads the script file at `path`; its files are looked up beside it.
Script ReadScriptFile(const std::filesystem::path& path);

// The names of the 28 exports, in the order of wmlwriter.h.
std::vector<std::string> ExportNames();
// The names of the host settings that the library reads.
std::vector<std::string> LibrarySettingNames();

}  // namespace wmlreplay

#endif  // WMLREPLAY_SCRIPT_H_
