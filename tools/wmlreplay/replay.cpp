// SPDX-License-Identifier: MIT
#include "replay.h"

#include <wmlhost/control.h>
#include <wmlwriter/wmlwriter.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "encoding.h"

namespace wmlreplay {
namespace {

namespace fs = std::filesystem;

// Pads to eight digits: 26 gives 0x0000001A. That is ten characters and a terminator, which fit
// the buffer.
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

// What one call does, a throw included; other exceptions pass.
template <typename Call>
CallOutcome OutcomeOf(Call call) {
  // After a throw, returned keeps its initial value and only threw and error tell what happened.
  CallOutcome outcome;
  try {
    outcome.returned = call();
  } catch (MAVERR error) {
    outcome.threw = true;
    outcome.error = static_cast<uint32_t>(error);
  }
  return outcome;
}

std::optional<bool> CreateDocument(const fs::path& target) {
  const std::u16string path = Utf16FromUtf8(target.u8string());
  return CreateOOXMLDocument(path.c_str());
}

std::optional<bool> GenerateDocument() { return GenerateOOXMLDocument(); }

// Replays a script once, for one target. Run goes from the path check through the calls to
// Confirm, and the steps share result_, generated_, givenUp_ and started_. The script and the
// callback are held by reference, so both have to outlive the object.
class Replayer {
 public:
  Replayer(const Script& script, fs::path target,
           const std::function<void(const std::string&)>& onCall)
      : script_(script), target_(std::move(target)), onCall_(onCall) {}

  ReplayResult Run() {
    // Each step returns false once it has set result_.error, and the chain stops there. Confirm
    // runs only when every step passed, and it alone sets written.
    if (Check() && StartIfImplicit() && MakeCalls() && GenerateIfImplicit()) Confirm();
    if (!result_.written) {
      // A replay that fails leaves no file at the target, not even one that was there before it
      // began.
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
    if (!script_.StartsImplicitly()) return true;
    // The null call means that no recorded outcome exists to excuse a failure, so a failure here
    // ends the replay.
    return Make(script_.sourceName + ": CreateOOXMLDocument (before the first call)",
                CallKind::kCreate, nullptr);
  }

  bool GenerateIfImplicit() {
    if (!script_.EndsImplicitly()) return true;
    return Make(script_.sourceName + ": GenerateOOXMLDocument (after the last call)",
                CallKind::kGenerate, nullptr);
  }

  bool MakeCalls() {
    for (const ScriptCall& call : script_.calls) {
      if (!Make(script_.Where(call), call.kind, &call)) return false;
    }
    return true;
  }

  // Makes one call. A throw or a false result stops the replay, unless the
  // script recorded the same of the host's call: the host went on, and so
  // does the replay.
  bool Make(const std::string& where, CallKind kind, const ScriptCall* call) {
    // Comes before the call, so the callback hears of a call even when that call fails, and the
    // count includes it.
    Announce(where);
    if (kind == CallKind::kCreate) {
      started_ = true;
      // A new document starts afresh; what ended the one before no longer explains a missing file.
      givenUp_.clear();
    }
    CallOutcome outcome;
    try {
      // A create or generate from the script does not use its own make: the document goes to
      // target_, whatever path the host used. Only these two kinds come with a null call, so
      // call->make is reached with a real one.
      outcome = kind == CallKind::kCreate     ? OutcomeOf([&] { return CreateDocument(target_); })
                : kind == CallKind::kGenerate ? OutcomeOf(GenerateDocument)
                                              : OutcomeOf(call->make);
    } catch (const std::exception& error) {
      // OutcomeOf catches MAVERR only. Anything else lands here and stops the replay, whatever the
      // script recorded.
      result_.error = where + " threw an exception that is not a MAVERR: " + error.what();
      return false;
    } catch (...) {
      result_.error = where + " threw something that is not a MAVERR";
      return false;
    }
    // Stays set through later calls: one successful generate is enough for Confirm to look for the
    // file.
    if (kind == CallKind::kGenerate && outcome.returned == true) generated_ = true;
    const std::string failure = FailureOf(where, kind, outcome);
    if (failure.empty()) return true;
    // The whole outcome has to match. If the host recorded false and this call throws, the replay
    // stops.
    const bool asRecorded = call != nullptr && call->recorded && *call->recorded == outcome;
    if (asRecorded) {
      // Keeps the first failure only, as later ones may just follow from it. Before the first
      // create there is no document to give up, so nothing is noted.
      if (started_ && givenUp_.empty()) givenUp_ = failure + ", as it did for the host";
      return true;
    }
    result_.error = failure;
    return false;
  }

  // What went wrong in a call, in a line; empty when nothing did.
  std::string FailureOf(const std::string& where, CallKind kind, const CallOutcome& outcome) const {
    if (outcome.threw)
      return where + " threw MAVERR " + Hex(outcome.error) + " (the library gave the document up)";
    // An empty optional also differs from false, so a call that returns no value counts as a
    // success.
    if (outcome.returned != false) return "";
    if (kind == CallKind::kCreate)
      return where + " returned false: the package could not be opened";
    if (kind == CallKind::kGenerate)
      return where + " returned false: " + target_.string() + " was not written";
    // False from any other kind of call is no failure, and the replay goes on.
    return "";
  }

  void Confirm() {
    // Reached when each failure matched the record. The reason is then the failure kept in
    // givenUp_ or, without one, what the script lacks.
    if (!generated_) {
      result_.error = !givenUp_.empty()
                          ? givenUp_ + "; no document was written"
                          : script_.sourceName + ": no document was written: " + NoDocumentReason();
      return;
    }
    std::error_code error;
    // Asks the disk and does not rely on the returned true; the size is also reported in the
    // result.
    result_.bytes = fs::file_size(target_, error);
    if (error) {
      result_.error = "GenerateOOXMLDocument returned true but " + target_.string() +
                      " cannot be found: " + error.message();
      return;
    }
    result_.written = true;
  }

  // Why a script whose calls all did as recorded wrote nothing: only a
  // trace gets here, as the host made its calls.
  std::string NoDocumentReason() const {
    const bool creates =
        std::any_of(script_.calls.begin(), script_.calls.end(),
                    [](const ScriptCall& call) { return call.kind == CallKind::kCreate; });
    return creates ? "the host made no GenerateOOXMLDocument for its CreateOOXMLDocument"
                   : "the host made no CreateOOXMLDocument";
  }

  void Announce(const std::string& where) {
    // Counts the implicit create and generate as well as the script's own calls.
    ++result_.calls;
    if (onCall_) onCall_(where);
  }

  const Script& script_;
  fs::path target_;
  const std::function<void(const std::string&)>& onCall_;
  ReplayResult result_;
  bool generated_ = false;  // a GenerateOOXMLDocument wrote the target
  // The first failure since the last CreateOOXMLDocument that the host met
  // too: what gave the document up.
  std::string givenUp_;
  bool started_ = false;  // a CreateOOXMLDocument was made
};

}  // namespace

// Unlike Replay, this goes on after a failed call, since the aim is to compare each recorded
// outcome and not to get a document. An exception other than MAVERR still passes to the caller.
OutcomeComparison CompareOutcomes(const Script& script, const fs::path& scratchTarget) {
  auto create = [&] { return CreateDocument(scratchTarget); };
  OutcomeComparison comparison;
  // The outcome is dropped: an implicit call has no record to compare with.
  if (script.StartsImplicitly()) OutcomeOf(create);
  for (const ScriptCall& call : script.calls) {
    const CallOutcome outcome = call.kind == CallKind::kCreate     ? OutcomeOf(create)
                                : call.kind == CallKind::kGenerate ? OutcomeOf(GenerateDocument)
                                                                   : OutcomeOf(call.make);
    // Skipped only after the call was made, as later calls may depend on what it did to the
    // document.
    if (!call.recorded) continue;
    ++comparison.compared;
    if (outcome == *call.recorded) continue;
    comparison.differences.push_back(script.Where(call) + ": " + outcome.Describe() +
                                     ", recorded " + call.recorded->Describe());
  }
  if (script.EndsImplicitly()) OutcomeOf(GenerateDocument);
  std::error_code ignored;
  // The file was only a by-product, and it is no error when none was written.
  fs::remove(scratchTarget, ignored);
  return comparison;
}

ReplayResult Replay(const Script& script, const fs::path& target,
                    const std::function<void(const std::string&)>& onCall) {
  // The temporary lasts until Run has returned, so the references it holds stay valid throughout.
  return Replayer(script, target, onCall).Run();
}

}  // namespace wmlreplay
