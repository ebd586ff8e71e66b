// SPDX-License-Identifier: MIT
#include "api/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/host_text.h"
#include "host/settings.h"
#include "records/record_fields.h"

namespace trace {

// Turns export calls into JSON call scripts on disk, one line per call. The free functions at the
// end pass their arguments as callbacks to a single Tracer, which names them by position from
// ArgumentNames. Records become JSON through RecordJson, where records::Fields drives a
// RecordWriter that recurses into nested records. The Tracer holds the state of one call at a
// time, so each call must run Begin, its arguments, Started and one outcome before the next
// begins. Any exception on the way switches tracing off and goes no further.
bool callTracingRequested = false;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs when the library is loaded. The flag has a constant initializer, so no later static
// initialization undoes the value set here. A variable set to nothing counts as not set.
__attribute__((constructor)) void ReadTraceRequest() {
  const char* file = std::getenv("WMLWRITER_TRACE");
  callTracingRequested = file != nullptr && *file != '\0';
}

// ----- Texts and bytes as a call script holds them -----

// A text as a string when it is valid UTF-16, else as its code units, so
// that an unpaired surrogate reaches the replay as the host gave it.
Json UnitsValue(std::u16string_view units) {
  // NextUtf16 moves i forward, hence no increment here. A single unpaired surrogate turns the
  // whole text into numbers: the units 0x41 0xD800 give [65, 55296].
  for (size_t i = 0; i < units.size();) {
    if (wmlhost::unicode::IsSurrogate(wmlhost::unicode::NextUtf16(units, i))) {
      Json array = Json::array();
      for (char16_t each : units) array.push_back(static_cast<int>(each));
      return array;
    }
  }
  return wmlhost::unicode::Utf8Of(units, wmlhost::unicode::ReplacingUnpaired());
}

Json TextValue(const char16_t* text) {
  // Null stays distinct from an empty text, which is recorded as "".
  if (text == nullptr) return nullptr;
  return UnitsValue(std::u16string_view(text));
}

// A text held in a record: up to its terminator or the end of the field.
template <size_t N>
Json TextInValue(const char16_t (&field)[N]) {
  // The bound comes first in the test, so a field filled to its last unit without a terminator is
  // read to N and no further.
  size_t length = 0;
  while (length < N && field[length] != 0) ++length;
  return UnitsValue(std::u16string_view(field, length));
}

// An 8-bit text: its bytes as a string when they are UTF-8, else as numbers.
Json BytesText(const char* text) {
  const std::string_view bytes(text);
  if (wmlhost::unicode::IsValidUtf8(bytes)) return std::string(bytes);
  Json array = Json::array();
  // Plain char may be signed; without the cast the byte 0xE9 could be recorded as -23 instead of
  // 233.
  for (char byte : bytes) array.push_back(static_cast<unsigned char>(byte));
  return array;
}

std::string Base64(const unsigned char* data, size_t size) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Bytes past the end count as zero here and show as '=' below. The single byte 0x4D makes the
    // chunk 0x4D0000, whose first two indexes are 19 and 16, so the result is "TQ==".
    const uint32_t chunk = (static_cast<uint32_t>(data[i]) << 16) |
                           (i + 1 < size ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? static_cast<uint32_t>(data[i + 2]) : 0);
    out += kAlphabet[(chunk >> 18) & 0x3F];
    out += kAlphabet[(chunk >> 12) & 0x3F];
    out += i + 1 < size ? kAlphabet[(chunk >> 6) & 0x3F] : '=';
    out += i + 2 < size ? kAlphabet[chunk & 0x3F] : '=';
  }
  return out;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// ----- Records: the fields the library reads, those that are zero left out
// (a field not given is zero) -----

template <typename R>
Json RecordJson(const R& record);

// Writes the fields of one record as records::Fields names them.
template <typename R>
class RecordWriter {
 public:
  // Only a reference is kept, so the record must outlive the writer.
  explicit RecordWriter(const R& record) : r_(record) {}

  void Int(const char* name, int32_t R::*member) {
    if (r_.*member != 0) json_[name] = r_.*member;
  }
  // Masks and colours read better as their bit patterns.
  void UInt(const char* name, uint32_t R::*member) {
    if (r_.*member != 0) json_[name] = Hex(r_.*member);
  }
  void Byte(const char* name, uint8_t R::*member) {
    if (r_.*member != 0) json_[name] = r_.*member;
  }
  template <size_t N>
  void Bytes(const char* name, uint8_t (R::*member)[N]) {
    const uint8_t(&values)[N] = r_.*member;
    bool any = false;
    for (uint8_t value : values) any = any || value != 0;
    // One nonzero byte is enough to write the whole array, zeros included, so that each value
    // keeps its position.
    if (any) json_[name] = std::vector<int>(std::begin(values), std::end(values));
  }
  void Unit(const char* name, char16_t R::*member) {
    if (r_.*member != 0) json_[name] = static_cast<int32_t>(r_.*member);
  }
  // A text pointer; a null one is not given.
  void Text(const char* name, const char16_t* R::*member) {
    if (r_.*member != nullptr) json_[name] = TextValue(r_.*member);
  }
  template <size_t N>
  void TextIn(const char* name, char16_t (R::*member)[N]) {
    if ((r_.*member)[0] != 0) json_[name] = TextInValue(r_.*member);
  }
  void NarrowText(const char* name, const char* R::*member, records::ReadWhen<R> readWhen) {
    // The condition is asked before the pointer is looked at, and BytesText needs a text that is
    // not null.
    if (readWhen(r_) && r_.*member != nullptr) json_[name] = BytesText(r_.*member);
  }
  template <typename Sub>
  void Pointer(const char* name, Sub* R::*member, records::ReadWhen<R> readWhen) {
    // A record that is pointed to appears even when all its fields are zero, as an empty object,
    // which keeps it apart from a null pointer.
    if (readWhen(r_) && r_.*member != nullptr) json_[name] = RecordJson(*(r_.*member));
  }
  template <typename Sub>
  void Embedded(const char* name, Sub R::*member) {
    json_[name] = RecordJson(r_.*member);
  }
  template <typename Item>
  void RecordArray(const char* name, Item* R::*member, const char* /*countName*/, int32_t R::*count,
                   records::ReadWhen<R> readWhen) {
    // A null array is left out, while one that is given with a count of zero is written as [].
    if (!readWhen(r_) || r_.*member == nullptr) return;
    Json array = Json::array();
    for (int32_t i = 0; i < r_.*count; ++i) array.push_back(RecordJson((r_.*member)[i]));
    json_[name] = std::move(array);
  }
  // Integers one after the other, or groups of them, each named.
  void IntArray(const char* name, int32_t* R::*member,
                std::initializer_list<const char*> memberNames, const char* /*countName*/,
                int32_t R::*count, records::ReadWhen<R> readWhen) {
    if (!readWhen(r_) || r_.*member == nullptr) return;
    const int32_t* values = r_.*member;
    if (memberNames.size() == 0) {
      json_[name] = std::vector<int32_t>(values, values + r_.*count);
      return;
    }
    Json array = Json::array();
    for (int32_t i = 0; i < r_.*count; ++i) {
      Json group = Json::object();
      size_t k = 0;
      for (const char* member : memberNames) {
        // The groups lie one after the other: with two names, group 1 takes values[2] and
        // values[3].
        group[member] = values[static_cast<size_t>(i) * memberNames.size() + k++];
      }
      array.push_back(std::move(group));
    }
    json_[name] = std::move(array);
  }

  // Moves the result out, so it is called once, as the writer's last use.
  Json Done() { return std::move(json_); }

 private:
  const R& r_;
  Json json_ = Json::object();
};

template <typename R>
Json RecordJson(const R& record) {
  // Visit calls the writer's methods for the fields of R. Pointer, Embedded and RecordArray come
  // back here for their own record types, which is why the template is declared ahead of the
  // class.
  RecordWriter<R> writer(record);
  records::Fields<R>::Visit(writer);
  return writer.Done();
}

// ----- The trace files -----

const std::map<std::string, std::vector<const char*>>& ArgumentNames() {
  // The names stand in the order of the export's parameters, since Add takes them by position. A
  // call without a row may pass no arguments: the first one would make Add throw and end the
  // tracing.
  static const std::map<std::string, std::vector<const char*>> names = {
      {"CreateOOXMLDocument", {"path"}},
      {"AddSection", {"format"}},
      {"AddHeader", {"where"}},
      {"AddFooter", {"where"}},
      {"SetHeaderEvenOdd", {"evenOdd"}},
      {"SetPageColor", {"format"}},
      {"AddParagraph", {"format"}},
      {"AddTextRun", {"text", "format", "paragraphFormat"}},
      {"AddFieldCode", {"code", "format"}},
      {"AddHyperLink", {"link"}},
      {"AddFormObjectBegin", {"range"}},
      {"AddTable", {"format"}},
      {"ExitTable", {"spaceAfter"}},
      {"AddTableRow", {"format"}},
      {"AddPicture", {"format"}},
      {"AddIrregularPicture", {"format"}},
      {"AddPictureStream", {"data", "size", "format"}},
      {"AddTextBox", {"box"}},
      {"AddRuleLine", {"line"}},
      {"AddDocInfo", {"properties"}},
  };
  return names;
}

const char* PictureExtension(IMF_FORMAT format) {
  switch (static_cast<int32_t>(format)) {
    case 10:
      return "bmp";
    case 18:
      return "png";
    default:
      return "jpg";
  }
}

// Thrown by the steps of Tracer and caught in Guarded, which prints its text when it turns tracing
// off.
class TraceFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads errno, so it must be called before another library call can change it.
std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// The closing brackets of a whole trace file.
constexpr char kFileEnd[] = "\n]}\n";
// Leaves out the terminator, which gives 4. The type is signed because the length is negated as a
// seek offset.
constexpr long kFileEndLength = sizeof kFileEnd - 1;

// One document's calls go to one file: the first to FILE, later ones to
// FILE.2, FILE.3, ...; each CreateOOXMLDocument after the first starts the
// next file. The calls that come without a document (before the first
// CreateOOXMLDocument, or after a document has ended) stay in the file they
// follow, so that each file replays as the host made its calls. A file is
// made whole whenever GenerateOOXMLDocument ends its document, and taken up
// again when more calls follow.
class Tracer {
 public:
  Tracer() {
    const char* file = std::getenv("WMLWRITER_TRACE");
    basePath_ = file != nullptr ? file : "";
    const char* inlined = std::getenv("WMLWRITER_TRACE_INLINE");
    // Only the exact value "1" puts pictures inline; anything else stores them as files.
    inlinePictures_ = inlined != nullptr && std::strcmp(inlined, "1") == 0;
  }
  // The tracer is a static object, so this runs at exit or unload and completes a file that is
  // still open.
  ~Tracer() {
    Guarded([&] { CloseFile(); });
  }

  void Begin(const char* call) {
    Guarded([&] {
      const bool create = std::strcmp(call, "CreateOOXMLDocument") == 0;
      // After Create, Generate, Create the file is already closed, so CloseFile does nothing and
      // FILE.2 is opened. A Create that follows only calls without a document finds holdsCreate_
      // false and stays in their file.
      if (create && holdsCreate_) {
        CloseFile();
        OpenFile();
      } else if (file_ == nullptr) {
        if (fileNumber_ == 0) {
          OpenFile();
        } else {
          ReopenFile();
        }
      }
      // Must follow the opening above, because OpenFile resets the flag.
      holdsCreate_ = holdsCreate_ || create;
      generate_ = std::strcmp(call, "GenerateOOXMLDocument") == 0;
      call_ = Json::object();
      late_ = Json::object();
      call_["call"] = call;
      const auto found = ArgumentNames().find(call);
      // Points into a static map that does not change, so it stays valid for the whole call.
      argumentNames_ = found != ArgumentNames().end() ? &found->second : nullptr;
      nextArgument_ = 0;
    });
  }

  // The value is made inside Guarded: a failing conversion is caught there, and once tracing is
  // off the host's record is not read at all.
  void Add(const std::function<Json()>& value) {
    Guarded([&] {
      if (argumentNames_ == nullptr || nextArgument_ >= argumentNames_->size())
        throw TraceFailure("an export passed more arguments than its signature names");
      call_[(*argumentNames_)[nextArgument_++]] = value();
    });
  }

  // Keeps the pointer without reading the bytes; they must stay valid until PictureFormat, which
  // needs both data and size to be set before it.
  void PictureData(const unsigned char* data) { pendingData_ = data; }
  void PictureSize(unsigned long size) { pendingSize_ = size; }
  void PictureFormat(IMF_FORMAT format) {
    // The order of these three matches the names data, size and format in the row of
    // AddPictureStream.
    Add([&] { return PictureDataValue(format); });
    Add([&] { return Json(pendingSize_); });
    Add([&] { return Json(static_cast<int32_t>(format)); });
  }

  // The call so far, written before the library acts on it; the line is
  // left open for the outcome.
  void Started() {
    Guarded([&] {
      std::string text = call_.dump();
      // Drops the closing brace, so the object stays open: {"call":"AddTable" and a comma now,
      // "returned":null} from Outcome later.
      text.pop_back();
      // The comma goes before a call rather than after it, so the last line needs no correction
      // when the file is closed.
      Write((callsInFile_ == 0 ? "\n" : "\n,") + text + ", ");
      ++callsInFile_;
    });
  }

  void Dropped(const char* reason) {
    Guarded([&] { dropped_.push_back(reason); });
  }

  // An argument that the export reads only part of the way through, and
  // only sometimes: recorded when it does, with the call's outcome.
  void AddLate(const char* name, const std::function<Json()>& value) {
    Guarded([&] { late_[name] = value(); });
  }

  void Outcome(const char* key, Json value) {
    Guarded([&] {
      // Late arguments come first, then what was dropped, then the outcome itself. Both exchanges
      // leave the members empty for the next call.
      Json outcome = std::exchange(late_, Json::object());
      if (!dropped_.empty()) outcome["dropped"] = std::exchange(dropped_, Json::array());
      outcome[key] = std::move(value);
      // Without its opening brace the text continues the object that Started left open. It holds
      // at least the outcome's key, so the comma written there is always followed by a member.
      Write(outcome.dump().substr(1));
      if (generate_) CloseFile();
    });
  }

 private:
  template <typename Step>
  void Guarded(Step step) {
    if (disabled_) return;
    try {
      // Each step runs under this try, so that a failure in tracing does not reach the library or
      // its host.
      step();
    } catch (const std::exception& error) {
      Disable(error.what());
    } catch (...) {
      Disable("the trace could not be written");
    }
  }

  void Disable(const std::string& why) {
    disabled_ = true;
    std::fprintf(stderr, "wmlwriter: call tracing is off: %s\n", why.c_str());
    // Closes directly rather than through CloseFile, which writes and could throw again. The
    // closing brackets are therefore missing from a trace that was cut off.
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

  void OpenFile() {
    ++fileNumber_;
    // With FILE set to out.json the names are out.json, out.json.2, out.json.3.
    path_ = fileNumber_ == 1 ? basePath_ : basePath_ + "." + std::to_string(fileNumber_);
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) throw TraceFailure("cannot write " + Reason(path_));
    holdsCreate_ = false;
    callsInFile_ = 0;
    pictures_ = 0;
    Json header = Json::object();
    header["description"] = "Export calls traced by wmlwriter";
    Json settings = Json::object();
    for (const char* name : kLibrarySettings) {
      if (std::optional<int32_t> value = HostSetting(name)) settings[name] = *value;
    }
    header["settings"] = std::move(settings);
    header["calls"] = Json::array();
    std::string text = header.dump();
    // The header ends in "calls":[]} because calls was added last and the JSON type keeps that
    // order. Cutting two characters leaves the array open until kFileEnd closes it.
    text.resize(text.size() - 2);  // the calls follow, one per line
    Write(text);
  }

  // Takes up the file that GenerateOOXMLDocument made whole: its closing
  // brackets give way to the calls that follow.
  void ReopenFile() {
    // This mode keeps the contents and allows both reading and writing; "wb" would empty the file.
    file_ = std::fopen(path_.c_str(), "r+b");
    if (file_ == nullptr) throw TraceFailure("cannot write " + Reason(path_));
    char end[kFileEndLength];
    if (std::fseek(file_, -kFileEndLength, SEEK_END) != 0 ||
        std::fread(end, 1, sizeof end, file_) != sizeof end ||
        std::memcmp(end, kFileEnd, sizeof end) != 0)
      throw TraceFailure("cannot go on with " + path_ + ": it no longer ends as it was left");
    // The read moved the position to the end, and C requires a seek between reading and writing on
    // one stream. The brackets are overwritten, not cut off, so the file stays whole until the
    // next write.
    if (std::fseek(file_, -kFileEndLength, SEEK_END) != 0)
      throw TraceFailure("cannot write " + Reason(path_));
  }

  void CloseFile() {
    if (file_ == nullptr) return;
    Write(kFileEnd);
    const bool closed = std::fclose(file_) == 0;
    // Cleared before the throw, since fclose gives up the stream even when it fails and Disable
    // would otherwise close it twice.
    file_ = nullptr;
    if (!closed) throw TraceFailure("cannot write " + Reason(path_));
  }

  void Write(const std::string& text) {
    if (file_ == nullptr) throw TraceFailure("no trace file is open");
    // The flush hands the text to the system at once, so it survives a crash of the host process.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
      throw TraceFailure("cannot write " + Reason(path_));
  }

  Json PictureDataValue(IMF_FORMAT format) {
    if (pendingData_ == nullptr) return nullptr;
    if (inlinePictures_) {
      Json data = Json::object();
      data["base64"] = Base64(pendingData_, pendingSize_);
      return data;
    }
    // For a/out.json the first png is recorded as out.json.d/image1.png and stored below a/. The
    // name is relative to the trace's directory, so both can be moved together.
    const std::string name = fs::u8path(path_).filename().u8string() + ".d/image" +
                             std::to_string(++pictures_) + "." + PictureExtension(format);
    const fs::path file = fs::u8path(path_).parent_path() / fs::u8path(name);
    fs::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) throw TraceFailure("cannot write " + Reason(file.string()));
    const bool written = std::fwrite(pendingData_, 1, pendingSize_, out) == pendingSize_;
    // fclose stands first in the test so that the file is closed after a short write too.
    if (std::fclose(out) != 0 || !written)
      throw TraceFailure("cannot write " + Reason(file.string()));
    Json data = Json::object();
    data["file"] = name;
    return data;
  }

  std::string basePath_;
  bool inlinePictures_ = false;
  bool disabled_ = false;
  int fileNumber_ = 0;
  std::string path_;
  // Null while no file is open: before the first call, after GenerateOOXMLDocument has ended, and
  // once tracing is off.
  std::FILE* file_ = nullptr;
  bool holdsCreate_ = false;
  // Not reset when a file is taken up again, so the next call there still gets its comma. The same
  // holds for pictures_, whose numbers go on without overwriting earlier pictures.
  size_t callsInFile_ = 0;
  int pictures_ = 0;

  Json call_;
  // What the call dropped by rule, written with its outcome.
  Json dropped_ = Json::array();
  Json late_ = Json::object();
  bool generate_ = false;
  const std::vector<const char*>* argumentNames_ = nullptr;
  size_t nextArgument_ = 0;
  // The host's memory, neither copied nor freed here.
  const unsigned char* pendingData_ = nullptr;
  unsigned long pendingSize_ = 0;
};

Tracer& TheTracer() {
  // Made on first use, which is when the two environment variables are read.
  static Tracer tracer;
  return tracer;
}

template <typename Record>
void RecordArgument(const Record* record) {
  TheTracer().Add([&] { return record != nullptr ? RecordJson(*record) : Json(nullptr); });
}

}  // namespace

void Begin(const char* call) { TheTracer().Begin(call); }
void Argument(const char16_t* text) {
  TheTracer().Add([&] { return TextValue(text); });
}
void Argument(bool value) {
  TheTracer().Add([&] { return Json(value); });
}
void Argument(long value) {
  TheTracer().Add([&] { return Json(value); });
}
void Argument(_LE_WHEREVISIBLE where) {
  TheTracer().Add([&] { return Json(static_cast<int32_t>(where)); });
}
void Argument(_LE_FIELDCODE code) {
  TheTracer().Add([&] { return Json(static_cast<int32_t>(code)); });
}
void Argument(const _SECTIONFORMAT* format) { RecordArgument(format); }
void Argument(const _PAGECOLORFORMAT* format) { RecordArgument(format); }
void Argument(const _PARAGRAPHFORMAT* format) { RecordArgument(format); }
void Argument(const _CHARFORMAT* format) { RecordArgument(format); }
void Argument(const _HYPERLINKFORMAT* link) { RecordArgument(link); }
void Argument(const _RANGE* range) { RecordArgument(range); }
void Argument(const _TABLEFORMAT* format) { RecordArgument(format); }
void Argument(const _TABLEROWFORMAT* format) { RecordArgument(format); }
void Argument(const _PICTUREFORMAT* format) { RecordArgument(format); }
void Argument(const _IRREGULARPICTUREFORMAT* format) { RecordArgument(format); }
void Argument(const _BOX* box) { RecordArgument(box); }
void Argument(const _RuleLine* line) { RecordArgument(line); }
void Argument(const _DOCPROPS* properties) { RecordArgument(properties); }
// This and the size are only remembered; the overload for IMF_FORMAT records all three arguments.
void Argument(const unsigned char* data) { TheTracer().PictureData(data); }
void Argument(unsigned long size) { TheTracer().PictureSize(size); }
void Argument(IMF_FORMAT format) { TheTracer().PictureFormat(format); }
void Started() { TheTracer().Started(); }
void Dropped(const char* reason) { TheTracer().Dropped(reason); }
void LateArgument(const char* name, const _PARAGRAPHFORMAT* format) {
  // Tests the flag itself, unlike the other functions here, so a call without tracing does not
  // create the Tracer.
  if (!callTracingRequested) return;
  TheTracer().AddLate(name,
                      [&] { return format != nullptr ? RecordJson(*format) : Json(nullptr); });
}
// A call without a result is recorded as "returned":null, which still marks it as finished.
void Returned() { TheTracer().Outcome("returned", nullptr); }
void Returned(bool value) { TheTracer().Outcome("returned", value); }
// The cast keeps the bit pattern of a negative code: -1 becomes "0xFFFFFFFF".
void Threw(MAVERR error) { TheTracer().Outcome("threw", Hex(static_cast<uint32_t>(error))); }

}  // namespace trace
