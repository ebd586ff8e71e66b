// SPDX-License-Identifier: MIT
#include "script.h"

#include <wmlwriter/wmlwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <type_traits>

#include "encoding.h"
#include "located_json.h"
#include "names.h"
#include "records.h"
#include "script_fault.h"
#include "settings.h"
#include "values.h"
#include "wording.h"

namespace wmlreplay {
namespace {

namespace fs = std::filesystem;

// Top-level keys: the calls, the host settings, and texts for people and
// checkers that the replay does not read.
const std::vector<std::string> kTopLevelKeys = {"calls", "settings", "description", "expect"};

// The keys of a call that tell what it did when it was traced.
const char kReturnedKey[] = "returned";
const char kThrewKey[] = "threw";
// What a traced call dropped by rule; a note for the reader, not replayed.
const char kDroppedKey[] = "dropped";

// Wraps an export call into a MakeCall: its bool result, or none.
template <typename Call>
MakeCall Made(Call call) {
  return [call]() -> std::optional<bool> {
    // A void result cannot be converted to optional<bool>, so such an export needs its own branch.
    // It reports no result, which CallOutcome keeps apart from false.
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      return std::nullopt;
    } else {
      return call();
    }
  };
}

// What reading one call's arguments needs and keeps across calls.
struct ReadingState {
  // Belongs to the Script being read; pointers made from it are captured by the calls and used
  // long after this state is gone.
  Arena& arena;
  // Relative picture files are looked up from here.
  fs::path baseDirectory;
  // The record of the latest AddParagraph: AddTextRun passes it when the
  // script gives no paragraphFormat, as a host passes the record of the
  // paragraph it is filling (the drop-cap split writes into it).
  _PARAGRAPHFORMAT* currentParagraphFormat = nullptr;
};

// The arguments of one call, by name.
class Arguments {
 public:
  // Keeps references to the call and the state, so an Arguments must not outlive ReadCall. A
  // Prepare function takes what it needs out of it at once and never captures it in the MakeCall.
  Arguments(const Json& call, JsonPath path, ReadingState& state)
      : call_(call), path_(std::move(path)), state_(state) {}

  // True for a key given as null too. The readers below rely on this to tell "not given" (a
  // default) from null (a null pointer, or a fault where a number or bool is expected).
  bool Has(const char* name) const { return call_.contains(name); }

  // A record argument: not given is a zeroed record, null a null pointer.
  template <typename Record>
  Record* RecordArg(const char* name) {
    if (!Has(name)) return state_.arena.Make<Record>();
    return ReadRecord<Record>(call_[name], path_ / name, state_.arena);
  }
  int32_t Int(const char* name) const {
    // Only a missing key gives 0; an explicit null goes to ReadInt32 and is a fault.
    return Has(name) ? ReadInt32(call_[name], path_ / name) : 0;
  }
  uint32_t UInt(const char* name) const {
    return Has(name) ? ReadUInt32(call_[name], path_ / name) : 0;
  }
  bool Bool(const char* name) const {
    return Has(name) ? ReadBool(call_[name], path_ / name) : false;
  }
  // Not given is the empty text, null a null pointer.
  const char16_t* Text(const char* name) {
    // The literal has static storage, so this pointer needs no place in the arena.
    if (!Has(name)) return u"";
    return ReadUtf16Text(call_[name], path_ / name, state_.arena);
  }
  // Picture bytes: {"file": "relative/path.png"} or {"base64": "..."};
  // null is a null pointer.
  const std::string* Bytes(const char* name) {
    // Missing data gives an empty string, not null, so the export then gets a non-null pointer
    // with size 0.
    if (!Has(name)) return state_.arena.Make<std::string>();
    const Json& value = call_[name];
    const JsonPath path = path_ / name;
    if (value.is_null()) return nullptr;
    // Exactly one key is allowed: an object with both "file" and "base64" has size 2 and is
    // refused, so neither source silently wins.
    if (!value.is_object() || value.size() != 1 ||
        !(value.contains("file") || value.contains("base64")))
      throw ScriptFault(
          path, "expected {\"file\": \"path\"} or {\"base64\": \"...\"}, got " + Describe(value));
    // The path is extended with the key, so a fault names "data.file" rather than just "data".
    if (value.contains("file")) return FileBytes(value["file"], path / "file");
    const Json& text = value["base64"];
    if (!text.is_string())
      throw ScriptFault(path / "base64", "expected a string, got " + Describe(text));
    std::optional<std::string> bytes = DecodeBase64(text.get_ref<const std::string&>());
    if (!bytes) throw ScriptFault(path / "base64", "is not base64 text");
    // The arena keeps the decoded bytes until the call is made, after this reader has returned.
    return state_.arena.Make<std::string>(std::move(*bytes));
  }

  ReadingState& state() { return state_; }
  const JsonPath& path() const { return path_; }

 private:
  const std::string* FileBytes(const Json& name, const JsonPath& path) {
    if (!name.is_string()) throw ScriptFault(path, "expected a string, got " + Describe(name));
    // Script text is UTF-8, hence u8path. An absolute name replaces the base directory; a relative
    // one is joined and tidied as text only: base "scripts" with "../img/a.png" gives "img/a.png".
    const fs::path file =
        (state_.baseDirectory / fs::u8path(name.get<std::string>())).lexically_normal();
    std::ifstream in(file, std::ios::binary);
    // The file is read while the script is read, so a missing picture is reported before any call
    // has touched the target.
    if (!in)
      throw ScriptFault(path, "cannot read \"" + file.string() + "\": " + std::strerror(errno));
    std::ostringstream bytes;
    // For an empty file this sets the fail bit of `bytes`, but str() still gives the empty string
    // that is wanted.
    bytes << in.rdbuf();
    return state_.arena.Make<std::string>(bytes.str());
  }

  const Json& call_;
  JsonPath path_;
  ReadingState& state_;
};

using Prepare = std::function<MakeCall(Arguments&)>;

// One row of the table that drives reading: it finds a call by name, tells which fields it may
// have and builds the call from them. A new export needs a row here, and its `arguments` must list
// every name that `prepare` asks for, or scripts that use the name are refused.
struct CallSignature {
  const char* name;
  CallKind kind;
  std::vector<std::string> arguments;
  Prepare prepare;  // content calls only
};

// The order of the calls in the script matters here: without a paragraphFormat of its own the run
// gets the record of the nearest AddParagraph before it, or a null pointer when there was none. An
// explicit null counts as given and does not fall back to that record.
MakeCall PrepareTextRun(Arguments& in) {
  const char16_t* text = in.Text("text");
  _CHARFORMAT* format = in.RecordArg<_CHARFORMAT>("format");
  _PARAGRAPHFORMAT* paragraphFormat = in.Has("paragraphFormat")
                                          ? in.RecordArg<_PARAGRAPHFORMAT>("paragraphFormat")
                                          : in.state().currentParagraphFormat;
  // Copies the pointers, not the records, so the call sees a record as it stands when the call is
  // made, with whatever earlier calls wrote into it.
  return Made([=] { return AddTextRun(text, format, paragraphFormat); });
}

// Builds the call from "data" and an optional "size". Without "size" the whole data is passed.
MakeCall PreparePictureStream(Arguments& in) {
  const std::string* bytes = in.Bytes("data");
  unsigned long size = bytes == nullptr ? 0 : bytes->size();
  if (in.Has("size")) {
    const uint32_t given = in.UInt("size");
    // A size beyond the data would let the library read past the buffer. With 100 bytes of data,
    // 80 passes the first 80 and 120 is a fault. Null data has nothing to compare with, so its
    // size is passed as given.
    if (bytes != nullptr && given > bytes->size())
      throw ScriptFault(in.path() / "size", "is " + std::to_string(given) + " but \"data\" holds " +
                                                Counted(bytes->size(), "byte"));
    size = given;
  }
  const auto format = static_cast<IMF_FORMAT>(in.Int("format"));
  // The library takes a non-const pointer; the bytes are ours to lend.
  auto* data = bytes == nullptr
                   ? nullptr
                   : reinterpret_cast<unsigned char*>(const_cast<char*>(bytes->data()));
  return Made([=] { return AddPictureStream(data, size, format); });
}

// No arguments: the call as it is.
template <typename Result>
Prepare Plain(Result (*call)()) {
  // Result is deduced from the export, void or bool, and Made sorts out the two.
  return [call](Arguments&) { return Made(call); };
}

// One record argument under `name`.
template <typename Record, typename Result>
Prepare WithRecord(Result (*call)(Record*), const char* name) {
  // Record is deduced from the export's own parameter, so the JSON is read as the record type that
  // the export takes, and a table row cannot pair an export with the wrong one.
  return [call, name](Arguments& in) {
    // Runs while the script is read, so faults in the record surface then; the inner lambda runs
    // at replay and only passes the finished pointer.
    Record* record = in.RecordArg<Record>(name);
    return Made([call, record] { return call(record); });
  };
}

// The 28 exports with the names of their arguments, as in wmlwriter.h.
const std::vector<CallSignature>& CallSignatures() {
  // Built once, at first use, and never changed after that. FindCall and SpecOf hand out pointers
  // and references into it, which therefore stay valid. The order of the rows is the order that
  // ExportNames gives.
  static const std::vector<CallSignature> specs = {
      // The path that a trace records is not used: the target is OUT.docx.
      {"CreateOOXMLDocument", CallKind::kCreate, {"path"}, nullptr},
      {"GenerateOOXMLDocument", CallKind::kGenerate, {}, nullptr},
      {"AddSection", CallKind::kContent, {"format"}, WithRecord(&AddSection, "format")},
      {"SetEndSection", CallKind::kContent, {}, Plain(&SetEndSection)},
      {"AddHeader",
       CallKind::kContent,
       {"where"},
       [](Arguments& in) {
         const auto where = static_cast<_LE_WHEREVISIBLE>(in.Int("where"));
         return Made([where] { return AddHeader(where); });
       }},
      {"ExitHeader", CallKind::kContent, {}, Plain(&ExitHeader)},
      {"AddFooter",
       CallKind::kContent,
       {"where"},
       [](Arguments& in) {
         const auto where = static_cast<_LE_WHEREVISIBLE>(in.Int("where"));
         return Made([where] { return AddFooter(where); });
       }},
      {"ExitFooter", CallKind::kContent, {}, Plain(&ExitFooter)},
      {"SetHeaderEvenOdd",
       CallKind::kContent,
       {"evenOdd"},
       [](Arguments& in) {
         const bool evenOdd = in.Bool("evenOdd");
         return Made([evenOdd] { return SetHeaderEvenOdd(evenOdd); });
       }},
      {"SetPageColor", CallKind::kContent, {"format"}, WithRecord(&SetPageColor, "format")},
      {"AddParagraph",
       CallKind::kContent,
       {"format"},
       [](Arguments& in) {
         _PARAGRAPHFORMAT* format = in.RecordArg<_PARAGRAPHFORMAT>("format");
         // Set while the script is read, not when the call runs. As calls are read in order, a
         // later AddTextRun finds the right record. ExitParagraph does not reset it, and a null
         // format sets it to null.
         in.state().currentParagraphFormat = format;
         return Made([format] { return AddParagraph(format); });
       }},
      {"ExitParagraph", CallKind::kContent, {}, Plain(&ExitParagraph)},
      {"AddTextRun", CallKind::kContent, {"text", "format", "paragraphFormat"}, PrepareTextRun},
      {"AddFieldCode",
       CallKind::kContent,
       {"code", "format"},
       [](Arguments& in) {
         const auto code = static_cast<_LE_FIELDCODE>(in.Int("code"));
         _CHARFORMAT* format = in.RecordArg<_CHARFORMAT>("format");
         return Made([code, format] { return AddFieldCode(code, format); });
       }},
      {"AddHyperLink", CallKind::kContent, {"link"}, WithRecord(&AddHyperLink, "link")},
      {"AddFormObjectBegin",
       CallKind::kContent,
       {"range"},
       WithRecord(&AddFormObjectBegin, "range")},
      {"AddFormObjectEnd", CallKind::kContent, {}, Plain(&AddFormObjectEnd)},
      {"AddTable", CallKind::kContent, {"format"}, WithRecord(&AddTable, "format")},
      {"ExitTable",
       CallKind::kContent,
       {"spaceAfter"},
       [](Arguments& in) {
         const long spaceAfter = in.Int("spaceAfter");
         return Made([spaceAfter] { return ExitTable(spaceAfter); });
       }},
      {"AddTableRow", CallKind::kContent, {"format"}, WithRecord(&AddTableRow, "format")},
      {"ExitCell", CallKind::kContent, {}, Plain(&ExitCell)},
      {"AddPicture", CallKind::kContent, {"format"}, WithRecord(&AddPicture, "format")},
      {"AddIrregularPicture",
       CallKind::kContent,
       {"format"},
       WithRecord(&AddIrregularPicture, "format")},
      {"AddPictureStream", CallKind::kContent, {"data", "size", "format"}, PreparePictureStream},
      {"AddTextBox", CallKind::kContent, {"box"}, WithRecord(&AddTextBox, "box")},
      {"AddTextBoxFinished", CallKind::kContent, {}, Plain(&AddTextBoxFinished)},
      {"AddRuleLine", CallKind::kContent, {"line"}, WithRecord(&AddRuleLine, "line")},
      {"AddDocInfo", CallKind::kContent, {"properties"}, WithRecord(&AddDocInfo, "properties")},
  };
  return specs;
}

// Matches the exact name, case included; gives null for an unknown one, which SpecOf turns into a
// fault and KnownCallName into "".
const CallSignature* FindCall(const std::string& name) {
  for (const CallSignature& signature : CallSignatures()) {
    if (name == signature.name) return &signature;
  }
  return nullptr;
}

// The call's name, checked; the fault names the "call" key.
const CallSignature& SpecOf(const Json& call, const JsonPath& path) {
  if (!call.is_object()) throw ScriptFault(path, "expected a call object, got " + Describe(call));
  // The checks go from the outside in, since each makes the next access valid: reading a missing
  // key of a const Json is undefined in nlohmann::json.
  if (!call.contains("call")) throw ScriptFault(path, "has no \"call\" naming the export");
  const Json& name = call["call"];
  if (!name.is_string())
    throw ScriptFault(path / "call", "expected the name of an export, got " + Describe(name));
  const CallSignature* signature = FindCall(name.get<std::string>());
  if (signature == nullptr)
    throw ScriptFault(path / "call", "unknown call " + name.dump() +
                                         DidYouMean(name.get<std::string>(), ExportNames()));
  return *signature;
}

// Refuses a field that the export does not take. Without this a misspelt argument would count as
// not given, and the call would quietly run with a zero, an empty text or a zeroed record.
void RejectUnknownArguments(const Json& call, const JsonPath& path,
                            const CallSignature& signature) {
  for (const auto& element : call.items()) {
    // These keys may stand on any call, also on one that takes no arguments.
    if (element.key() == "call" || element.key() == kReturnedKey || element.key() == kThrewKey ||
        element.key() == kDroppedKey)
      continue;
    const auto& known = signature.arguments;
    if (std::find(known.begin(), known.end(), element.key()) != known.end()) continue;
    const std::string hint = known.empty()
                                 ? "; " + std::string(signature.name) + " takes no arguments"
                                 : DidYouMean(element.key(), known);
    throw ScriptFault(path / element.key(), "unknown field" + hint);
  }
}

// The name of a call object's export, when it names one.
std::string KnownCallName(const Json& call) {
  // Runs while a fault is being reported, when the call itself may be malformed, so it gives ""
  // where SpecOf would throw.
  if (!call.is_object() || !call.contains("call") || !call["call"].is_string()) return "";
  const std::string name = call["call"].get<std::string>();
  return FindCall(name) != nullptr ? name : "";
}

// The one-line message of a fault: the script's line, the call's index and
// name, then the field that is wrong.
std::string Located(const ScriptFault& fault, const LocatedJson& json, const std::string& source) {
  const JsonPath& path = fault.path();
  std::string out = source;
  const int line = json.LineOf(path.Pointer());
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  // True for a fault inside one call. A path of just "calls", as when it is not an array, has no
  // index and takes the short form below.
  const bool inCall = path.KeyAt(0) == "calls" && path.IsIndexAt(1);
  // A fault at the root has an empty path and gets no quoted key, just the source, the line and
  // the message.
  if (!inCall) return out + (path.size() > 0 ? "\"" + path.Dotted() + "\": " : "") + fault.what();
  const size_t index = path.IndexAt(1);
  out += "calls[" + std::to_string(index) + "]";
  // The index came from the loop in ReadScript, so the element exists, though it need not be an
  // object.
  const std::string name = KnownCallName(json.root()["calls"][index]);
  if (!name.empty()) out += " " + name;
  // A fault on "call" is about the name itself, so no field is added: an unknown name in the third
  // call gives "calls[2]: unknown call ...". Segments 0 and 1 are already written as calls[N], so
  // the field starts at segment 2.
  if (path.size() > 2 && path.KeyAt(2) != "call") out += ": field \"" + path.Dotted(2) + "\"";
  return out + ": " + fault.what();
}

// Makes sure that "calls" exists and is an array, which ReadScript then relies on without checking
// again.
void CheckTopLevel(const Json& root) {
  if (!root.is_object())
    throw ScriptFault(JsonPath(),
                      std::string("expected an object with \"calls\", got ") + Describe(root));
  for (const auto& element : root.items()) {
    if (std::find(kTopLevelKeys.begin(), kTopLevelKeys.end(), element.key()) == kTopLevelKeys.end())
      throw ScriptFault(JsonPath() / element.key(),
                        "unknown key" + DidYouMean(element.key(), kTopLevelKeys));
  }
  // Comes after the loop, so a misspelt "cals" is reported as an unknown key and not as a missing
  // "calls".
  if (!root.contains("calls")) throw ScriptFault(JsonPath(), "has no \"calls\"");
  if (!root["calls"].is_array())
    throw ScriptFault(JsonPath() / "calls",
                      "expected an array of calls, got " + Describe(root["calls"]));
}

// What a traced call did: {"returned": true}, {"returned": null} for an
// export without a result, or {"threw": "0x8004DA14"}.
std::optional<CallOutcome> RecordedOutcome(const Json& call, const JsonPath& path) {
  // Three answers are kept apart: no outcome recorded (nullopt), an outcome without a result, and
  // an outcome with a bool.
  const bool returned = call.contains(kReturnedKey);
  const bool threw = call.contains(kThrewKey);
  if (returned && threw)
    throw ScriptFault(path / kThrewKey, "a call either returned or threw, not both");
  CallOutcome outcome;
  if (threw) {
    outcome.threw = true;
    // Read as unsigned, because codes such as 0x8004DA14 have the top bit set and would be
    // negative as int32_t.
    outcome.error = ReadUInt32(call[kThrewKey], path / kThrewKey);
    return outcome;
  }
  // Neither key: the call was written by hand, or the trace ended before its outcome was recorded.
  if (!returned) return std::nullopt;
  const Json& value = call[kReturnedKey];
  // Null leaves `returned` empty, the mark of an export without a result.
  if (!value.is_null()) outcome.returned = ReadBool(value, path / kReturnedKey);
  return outcome;
}

// Settings are optional. Names are checked against the library's list, as a misspelt one would
// otherwise have no effect and give no message. Values follow ReadInt32, so "0x..." strings work
// too.
void ReadSettings(const Json& root, Script& script) {
  if (!root.contains("settings")) return;
  const Json& settings = root["settings"];
  const JsonPath path = JsonPath() / "settings";
  if (!settings.is_object())
    throw ScriptFault(path, "expected an object of NAME: value, got " + Describe(settings));
  const std::vector<std::string> known = LibrarySettingNames();
  for (const auto& element : settings.items()) {
    if (std::find(known.begin(), known.end(), element.key()) == known.end())
      throw ScriptFault(path / element.key(),
                        "unknown setting of the library" + DidYouMean(element.key(), known));
    script.settings.emplace_back(element.key(), ReadInt32(element.value(), path / element.key()));
  }
}

// Reads one call in a fixed order: name, unknown fields, recorded outcome, then arguments. The
// first fault found ends the reading, so this order decides which one is reported when a call has
// several.
ScriptCall ReadCall(const Json& call, size_t index, ReadingState& state, const LocatedJson& json) {
  const JsonPath path = JsonPath() / "calls" / index;
  const CallSignature& signature = SpecOf(call, path);
  RejectUnknownArguments(call, path, signature);
  ScriptCall out;
  out.index = index;
  out.name = signature.name;
  out.line = json.LineOf(path.Pointer());
  out.kind = signature.kind;
  out.recorded = RecordedOutcome(call, path);
  // CreateOOXMLDocument and GenerateOOXMLDocument have no `prepare`, so their `make` stays empty
  // and must not be invoked; whoever runs the calls has to look at `kind` first.
  if (signature.prepare) {
    // Lives only for this block; the function in `out.make` holds pointers and values, not this
    // object.
    Arguments arguments(call, path, state);
    out.make = signature.prepare(arguments);
  }
  return out;
}

}  // namespace

std::string Script::Where(const ScriptCall& call) const {
  std::string where = sourceName;
  if (call.line > 0) where += ":" + std::to_string(call.line);
  return where + ": calls[" + std::to_string(call.index) + "] " + call.name;
}

std::vector<std::string> LibrarySettingNames() {
  return std::vector<std::string>(std::begin(kLibrarySettings), std::end(kLibrarySettings));
}

std::vector<std::string> ExportNames() {
  std::vector<std::string> names;
  for (const CallSignature& signature : CallSignatures()) names.push_back(signature.name);
  return names;
}

std::string CallOutcome::Describe() const {
  if (threw) {
    // Room to spare: 15 characters of text, 8 hex digits and the terminator take 24.
    char text[40];
    std::snprintf(text, sizeof text, "threw MAVERR 0x%08X", error);
    return text;
  }
  // Tests whether there is a result at all; the next line looks at its value.
  if (!returned) return "returned";
  return *returned ? "returned true" : "returned false";
}

// A single recorded outcome makes the whole script count as a trace, which turns off the implicit
// start and, unless the script was cut short, the implicit end.
bool Script::HasRecordedOutcomes() const {
  for (const ScriptCall& call : calls) {
    if (call.recorded) return true;
  }
  return false;
}

bool Script::StartsImplicitly() const {
  if (HasRecordedOutcomes()) return false;
  return std::none_of(calls.begin(), calls.end(),
                      [](const ScriptCall& call) { return call.kind == CallKind::kCreate; });
}

bool Script::EndsImplicitly() const {
  // A whole trace holds every call the host made.
  if (HasRecordedOutcomes() && !cutShort) return false;
  // Follows the document through the calls; the last change decides. Create then Generate ends
  // closed, so nothing is added; Create, Generate, Create ends open and gets a
  // GenerateOOXMLDocument.
  bool documentOpen = StartsImplicitly();
  for (const ScriptCall& call : calls) {
    // Must come before the test below: a CreateOOXMLDocument recorded as thrown opens the document
    // here and is closed again at once.
    if (call.kind == CallKind::kCreate) documentOpen = true;
    // A call that threw gave the document up.
    if (call.kind == CallKind::kGenerate || (call.recorded && call.recorded->threw))
      documentOpen = false;
  }
  return documentOpen;
}

namespace {

// A script in the layout of a trace: the first line opens the calls, and
// every call is on a line of its own.
bool InTraceLayout(std::string_view text) {
  // Without a line break find gives npos, and substr then takes the whole text.
  std::string firstLine(text.substr(0, text.find('\n')));
  // Spaces are dropped so that {"calls": [ and {"calls":[ count as the same opening.
  firstLine.erase(std::remove_if(firstLine.begin(), firstLine.end(), ::isspace), firstLine.end());
  const std::string opening = "\"calls\":[";
  // An ends-with test, so other keys such as "settings" may come first on the line. The size check
  // keeps the subtraction from wrapping around on a short line.
  return firstLine.size() >= opening.size() &&
         firstLine.compare(firstLine.size() - opening.size(), opening.size(), opening) == 0;
}

// The text of a trace that was cut short, made whole: the closing brackets
// supplied, a call whose outcome is missing closed without it, or a last
// line cut in the middle dropped. None when no such repair parses.
std::optional<LocatedJson> Mended(std::string_view text, const std::string& sourceName) {
  // A script in any other layout is not repaired; its own parse error is reported instead.
  if (!InTraceLayout(text)) return std::nullopt;
  std::string whole(text);
  while (!whole.empty() && std::isspace(static_cast<unsigned char>(whole.back()))) whole.pop_back();
  // A trace that has its closing brackets was not cut short.
  if (whole.size() >= 2 && whole.compare(whole.size() - 2, 2, "]}") == 0) return std::nullopt;
  // Candidates are tried in order and the first that parses wins, so the one that keeps all of the
  // text comes first. It fits a text that ends right after a whole call.
  std::vector<std::string> candidates = {whole + "\n]}"};
  if (!whole.empty() && whole.back() == ',') {
    // For a call cut off after a field: {"call": "AddTextRun", "text": "Hi", loses its comma and
    // gains the closing brace. The call is kept, with no recorded outcome.
    candidates.push_back(whole.substr(0, whole.size() - 1) + "}\n]}");
  }
  const size_t lastLine = whole.rfind('\n');
  // Gives up the last line, so it is tried last.
  if (lastLine != std::string::npos) candidates.push_back(whole.substr(0, lastLine) + "\n]}");
  for (const std::string& candidate : candidates) {
    try {
      return LocatedJson::Parse(candidate, sourceName);
    } catch (const ScriptError&) {
      continue;
    }
  }
  return std::nullopt;
}

// Parses the text as it stands and tries a repair only when that fails. Repairs change just the
// end of the text, so line numbers in later messages still match the user's file.
LocatedJson ParseScript(std::string_view text, const std::string& sourceName, bool& cutShort) {
  try {
    return LocatedJson::Parse(text, sourceName);
  } catch (const ScriptError&) {
    std::optional<LocatedJson> mended = Mended(text, sourceName);
    // Rethrows the first error, which speaks of the text that the user wrote and not of a repaired
    // candidate.
    if (!mended) throw;
    // Lets EndsImplicitly close a document that the trace left open.
    cutShort = true;
    return std::move(*mended);
  }
}

}  // namespace

Script ReadScript(std::string_view text, const std::string& sourceName,
                  const fs::path& baseDirectory) {
  Script script;
  // Stays outside the try block: parse errors are ScriptErrors already, and the handler below
  // needs `json` to find the line of a fault.
  const LocatedJson json = ParseScript(text, sourceName, script.cutShort);
  script.sourceName = sourceName;
  // Held by shared_ptr, so copies of the Script share the records and keep them alive for their
  // calls. Calls taken out of a Script must not be used once the last copy is gone.
  script.arena = std::make_shared<Arena>();
  ReadingState state{*script.arena, baseDirectory};
  try {
    CheckTopLevel(json.root());
    ReadSettings(json.root(), script);
    const Json& calls = json.root()["calls"];
    // All calls share one `state` and are read in order; that is how the current paragraph record
    // gets from an AddParagraph to the text runs after it.
    for (size_t i = 0; i < calls.size(); ++i) {
      script.calls.push_back(ReadCall(calls[i], i, state, json));
    }
  } catch (const ScriptFault& fault) {
    // Only here are the path, the line and the source name all at hand. The first fault ends the
    // reading, and no partly read script is returned.
    throw ScriptError(Located(fault, json, sourceName));
  }
  return script;
}

Script ReadScriptFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + ": cannot read the script: " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  // A bare "a.json" has an empty parent path, so its files are looked up in the current directory.
  const fs::path directory = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  return ReadScript(text.str(), path.string(), directory);
}

}  // namespace wmlreplay
