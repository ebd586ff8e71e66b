// SPDX-License-Identifier: MIT
#include "replay.h"

#include <wmlhost/control.h>
#include <wmlwriter/wmlwriter.h>

#include <cstdio>
#include <system_error>

#include "encoding.h"

namespace wmlreplay {
namespace {

namespace fs = std::filesystem;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::vector<std::string> HostErrorLines() {
  std::vector<std::string> lines;
  for (const wmlhost::ErrorRecord& record : wmlhost::ErrorRecords()) {
    lines.push_back("host error record " + Hex(record.code) + " \"" + record.text + "\" from " +
                    record.sourceFile + ":" + std::to_string(record.line));
  }
  return lines;
}

// Runs one call and turns what it throws into the result's error.
template <typename Call>
bool Guarded(const std::string& where, Call call, ReplayResult& result) {
  try {
    call();
    return true;
  } catch (MAVERR error) {
    result.error = where + " threw MAVERR " + Hex(static_cast<uint32_t>(error)) +
                   " (the library gave the document up)";
  } catch (const std::exception& error) {
    result.error = where + " threw an exception that is not a MAVERR: " + error.what();
  } catch (...) {
    result.error = where + " threw something that is not a MAVERR";
  }
  return false;
}

class Replayer {
 public:
  Replayer(const Script& script, fs::path target,
           const std::function<void(const std::string&)>& onCall)
      : script_(script), target_(std::move(target)), onCall_(onCall) {}

  ReplayResult Run() {
    if (Check() && StartIfImplicit() && MakeCalls() && GenerateIfImplicit()) Confirm();
    if (!result_.written) {
      std::error_code ignored;  // a target that never existed is fine
      fs::remove(target_, ignored);
      result_.details = HostErrorLines();
    }
    return result_;
  }

 private:
  bool Check() {
    // The host keeps a "*" path in memory: nothing would reach the disk.
    if (target_.string().find('*') != std::string::npos) {
      result_.error = target_.string() + ": a target path cannot contain \"*\"";
      return false;
    }
    return true;
  }

  bool StartIfImplicit() {
    if (!script_.calls.empty() && script_.calls.front().kind == CallKind::kCreate) return true;
    return Create(script_.sourceName + ": CreateOOXMLDocument (before the first call)");
  }

  bool GenerateIfImplicit() {
    if (!script_.calls.empty() && script_.calls.back().kind == CallKind::kGenerate) return true;
    return Generate(script_.sourceName + ": GenerateOOXMLDocument (after the last call)");
  }

  bool MakeCalls() {
    for (const ScriptCall& call : script_.calls) {
      const std::string where = script_.Where(call);
      const bool made = call.kind == CallKind::kCreate     ? Create(where)
                        : call.kind == CallKind::kGenerate ? Generate(where)
                                                           : Content(where, call);
      if (!made) return false;
    }
    return true;
  }

  bool Content(const std::string& where, const ScriptCall& call) {
    Announce(where);
    return Guarded(where, call.make, result_);
  }

  bool Create(const std::string& where) {
    Announce(where);
    const std::u16string path = Utf16FromUtf8(target_.u8string());
    bool opened = false;
    if (!Guarded(
            where, [&] { opened = CreateOOXMLDocument(path.c_str()); }, result_))
      return false;
    if (!opened) result_.error = where + " returned false: the package could not be opened";
    return opened;
  }

  bool Generate(const std::string& where) {
    Announce(where);
    bool generated = false;
    if (!Guarded(
            where, [&] { generated = GenerateOOXMLDocument(); }, result_))
      return false;
    if (!generated)
      result_.error = where + " returned false: " + target_.string() + " was not written";
    return generated;
  }

  void Confirm() {
    std::error_code error;
    result_.bytes = fs::file_size(target_, error);
    if (error) {
      result_.error = "GenerateOOXMLDocument returned true but " + target_.string() +
                      " cannot be found: " + error.message();
      return;
    }
    result_.written = true;
  }

  void Announce(const std::string& where) {
    ++result_.calls;
    if (onCall_) onCall_(where);
  }

  const Script& script_;
  fs::path target_;
  const std::function<void(const std::string&)>& onCall_;
  ReplayResult result_;
};

// What one call does, a throw included.
template <typename Call>
CallOutcome OutcomeOf(Call call) {
  CallOutcome outcome;
  try {
    outcome.returned = call();
  } catch (MAVERR error) {
    outcome.threw = true;
    outcome.error = static_cast<uint32_t>(error);
  }
  return outcome;
}

}  // namespace

OutcomeComparison CompareOutcomes(const Script& script, const fs::path& scratchTarget) {
  const std::u16string path = Utf16FromUtf8(scratchTarget.u8string());
  auto create = [&]() -> std::optional<bool> { return CreateOOXMLDocument(path.c_str()); };
  auto generate = []() -> std::optional<bool> { return GenerateOOXMLDocument(); };
  const bool implicitStart = script.calls.empty() || script.calls.front().kind != CallKind::kCreate;
  const bool implicitEnd = script.calls.empty() || script.calls.back().kind != CallKind::kGenerate;
  OutcomeComparison comparison;
  if (implicitStart) OutcomeOf(create);
  for (const ScriptCall& call : script.calls) {
    const CallOutcome outcome = call.kind == CallKind::kCreate     ? OutcomeOf(create)
                                : call.kind == CallKind::kGenerate ? OutcomeOf(generate)
                                                                   : OutcomeOf(call.make);
    if (!call.recorded) continue;
    ++comparison.compared;
    if (outcome == *call.recorded) continue;
    comparison.differences.push_back(script.Where(call) + ": " + outcome.Describe() +
                                     ", recorded " + call.recorded->Describe());
  }
  if (implicitEnd) OutcomeOf(generate);
  std::error_code ignored;
  fs::remove(scratchTarget, ignored);
  return comparison;
}

ReplayResult Replay(const Script& script, const fs::path& target,
                    const std::function<void(const std::string&)>& onCall) {
  return Replayer(script, target, onCall).Run();
}

}  // namespace wmlreplay
