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
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"

namespace wmlreplay {

enum class CallKind {
  kCreate,    // CreateOOXMLDocument; the target comes from the command line
  kGenerate,  // GenerateOOXMLDocument; only as the last call
  kContent,   // every other export
};

struct ScriptCall {
  size_t index = 0;  // position in the script's "calls"
  std::string name;  // the export
  int line = 0;      // where the call starts in the script; 0 unknown
  CallKind kind = CallKind::kContent;
  std::function<void()> make;  // makes a content call with its records
};

struct Script {
  std::string sourceName;  // for messages: the script's path, or "sample.json"
  std::vector<ScriptCall> calls;
  std::shared_ptr<Arena> arena;  // the records that the calls point to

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

}  // namespace wmlreplay

#endif  // WMLREPLAY_SCRIPT_H_
