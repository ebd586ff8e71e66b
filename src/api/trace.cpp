// SPDX-License-Identifier: MIT
#include "api/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "api/host_text.h"
#include "host/settings.h"

namespace trace {

bool callTracingRequested = false;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

__attribute__((constructor)) void ReadTraceRequest() {
  const char* file = std::getenv("WMLWRITER_TRACE");
  callTracingRequested = file != nullptr && *file != '\0';
}

// ----- Texts and bytes as a call script holds them -----

// A text as a string when it is valid UTF-16, else as its code units, so
// that an unpaired surrogate reaches the replay as the host gave it.
Json UnitsValue(std::u16string_view units) {
  std::string utf8;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      AppendUtf8(utf8, 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                           (static_cast<uint32_t>(units[i + 1]) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      Json array = Json::array();
      for (char16_t each : units) array.push_back(static_cast<int>(each));
      return array;
    } else {
      AppendUtf8(utf8, unit);
    }
  }
  return utf8;
}

Json TextValue(const char16_t* text) {
  if (text == nullptr) return nullptr;
  return UnitsValue(std::u16string_view(text));
}

// A text held in a record: up to its terminator or the end of the field.
template <size_t N>
Json TextInValue(const char16_t (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != 0) ++length;
  return UnitsValue(std::u16string_view(field, length));
}

// An 8-bit text: its bytes as a string when they are UTF-8, else as numbers.
Json BytesText(const char* text) {
  const std::string_view bytes(text);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  Json array = Json::array();
  for (char byte : bytes) array.push_back(static_cast<unsigned char>(byte));
  return array;
}

std::string Base64(const unsigned char* data, size_t size) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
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

class Fields {
 public:
  Fields& Int(const char* name, int32_t value) {
    if (value != 0) json_[name] = value;
    return *this;
  }
  // Masks and colours read better as their bit patterns.
  Fields& UInt(const char* name, uint32_t value) {
    if (value != 0) json_[name] = Hex(value);
    return *this;
  }
  Fields& Byte(const char* name, uint8_t value) {
    if (value != 0) json_[name] = value;
    return *this;
  }
  template <size_t N>
  Fields& Bytes(const char* name, const uint8_t (&values)[N]) {
    bool any = false;
    for (uint8_t value : values) any = any || value != 0;
    if (any) json_[name] = std::vector<int>(std::begin(values), std::end(values));
    return *this;
  }
  // A text pointer; a null one is not given.
  Fields& Text(const char* name, const char16_t* text) {
    if (text != nullptr) json_[name] = TextValue(text);
    return *this;
  }
  template <size_t N>
  Fields& TextIn(const char* name, const char16_t (&field)[N]) {
    if (field[0] != 0) json_[name] = TextInValue(field);
    return *this;
  }
  // The four borders of a cell or a text box, named alike in both records.
  template <typename R>
  Fields& FourBorders(const R& r) {
    return Int("topBorderStyle", r.topBorderStyle)
        .Int("topBorderWidth", r.topBorderWidth)
        .UInt("topBorderColor", r.topBorderColor)
        .Int("bottomBorderStyle", r.bottomBorderStyle)
        .Int("bottomBorderWidth", r.bottomBorderWidth)
        .UInt("bottomBorderColor", r.bottomBorderColor)
        .Int("leftBorderStyle", r.leftBorderStyle)
        .Int("leftBorderWidth", r.leftBorderWidth)
        .UInt("leftBorderColor", r.leftBorderColor)
        .Int("rightBorderStyle", r.rightBorderStyle)
        .Int("rightBorderWidth", r.rightBorderWidth)
        .UInt("rightBorderColor", r.rightBorderColor);
  }
  Fields& Value(const char* name, Json value) {
    json_[name] = std::move(value);
    return *this;
  }
  Json Done() { return std::move(json_); }

 private:
  Json json_ = Json::object();
};

template <typename Item>
Json ArrayOf(const Item* items, int32_t count, Json (*itemJson)(const Item&)) {
  Json array = Json::array();
  for (int32_t i = 0; i < count; ++i) array.push_back(itemJson(items[i]));
  return array;
}

// Groups of integers laid out one after the other, each named.
Json IntGroups(const int32_t* values, int32_t count, const std::vector<const char*>& names) {
  Json array = Json::array();
  for (int32_t i = 0; i < count; ++i) {
    Json group = Json::object();
    for (size_t k = 0; k < names.size(); ++k) {
      group[names[k]] = values[static_cast<size_t>(i) * names.size() + k];
    }
    array.push_back(std::move(group));
  }
  return array;
}

Json CharFormatJson(const _CHARFORMAT& r) {
  return Fields()
      .UInt("mask", r.mask)
      .Int("size", r.size)
      .Int("style", r.style)
      .Int("underline", r.underline)
      .Int("strike", r.strike)
      .Int("verticalAlignment", r.verticalAlignment)
      .UInt("color", r.color)
      .UInt("background", r.background)
      .Int("spacing", r.spacing)
      .Int("stretch", r.stretch)
      .Int("direction", r.direction)
      .Text("fontName", r.fontName)
      .Int("fontFamily", r.fontFamily)
      .UInt("effectsMask", r.effectsMask)
      .UInt("effects", r.effects)
      .UInt("flags", r.flags)
      .UInt("lcid", r.lcid)
      .Int("charset", r.charset)
      .Int("pitch", r.pitch)
      .Int("position", r.position)
      .Bytes("panose", r.panose)
      .Byte("hasPanose", r.hasPanose)
      .Done();
}

Json TabStopJson(const _TABSTOP& r) {
  return Fields()
      .Int("position", r.position)
      .Int("alignment", r.alignment)
      .Int("leader", r.leader)
      .Done();
}

Json BorderFormatJson(const _BORDERFORMAT& r) {
  return Fields()
      .UInt("boxFlags", r.boxFlags)
      .Int("topStyle", r.topStyle)
      .Int("topWidth", r.topWidth)
      .UInt("topColor", r.topColor)
      .Int("bottomStyle", r.bottomStyle)
      .Int("bottomWidth", r.bottomWidth)
      .UInt("bottomColor", r.bottomColor)
      .Int("leftStyle", r.leftStyle)
      .Int("leftWidth", r.leftWidth)
      .UInt("leftColor", r.leftColor)
      .Int("rightStyle", r.rightStyle)
      .Int("rightWidth", r.rightWidth)
      .UInt("rightColor", r.rightColor)
      .Int("topSpace", r.topSpace)
      .Int("bottomSpace", r.bottomSpace)
      .Int("rightSpace", r.rightSpace)
      .Int("leftSpace", r.leftSpace)
      .UInt("boxShadingColor", r.boxShadingColor)
      .Byte("noShading", r.noShading)
      .Int("frameX", r.frameX)
      .Int("frameY", r.frameY)
      .Int("frameHorizontalAnchor", r.frameHorizontalAnchor)
      .Int("frameVerticalAnchor", r.frameVerticalAnchor)
      .Int("frameWidth", r.frameWidth)
      .Int("frameHeight", r.frameHeight)
      .Int("frameVerticalDistance", r.frameVerticalDistance)
      .Int("frameHorizontalDistance", r.frameHorizontalDistance)
      .Done();
}

Json BulletFormatJson(const _BULLETFORMAT& r) {
  return Fields()
      .TextIn("fontName", r.fontName)
      .Int("bulletChar", r.bulletChar)
      .Value("charFormat", CharFormatJson(r.charFormat))
      .Done();
}

// The library follows the pointers of a paragraph record only under these
// conditions; elsewhere they may hold anything.
constexpr uint32_t kListNumberingValid = 0x080;
constexpr uint32_t kBorderFormatValid = 0x01;

Json ParagraphFormatJson(const _PARAGRAPHFORMAT& r) {
  Fields fields;
  fields.UInt("mask", r.mask)
      .Int("alignment", r.alignment)
      .Int("firstLineIndent", r.firstLineIndent)
      .Int("leftIndent", r.leftIndent)
      .Int("rightIndent", r.rightIndent)
      .Int("spaceBefore", r.spaceBefore)
      .Int("spaceAfter", r.spaceAfter)
      .Int("lineSpacingRule", r.lineSpacingRule)
      .Int("lineSpacing", r.lineSpacing)
      .Int("lineSpacingPercent", r.lineSpacingPercent)
      .Int("numberingType", r.numberingType)
      .TextIn("numberPrefix", r.numberPrefix)
      .TextIn("numberSuffix", r.numberSuffix)
      .Int("listLevel", r.listLevel)
      .Int("numberingStart", r.numberingStart)
      .Int("bulletIndent", r.bulletIndent)
      .Int("breakType", r.breakType)
      .Int("dropCap", r.dropCap)
      .Int("dropCapLines", r.dropCapLines)
      .Int("dropCapDistance", r.dropCapDistance)
      .Int("dropCapFontSize", r.dropCapFontSize);
  if (r.tabCount > 0 && r.tabStops != nullptr)
    fields.Value("tabStops", ArrayOf(r.tabStops, r.tabCount, TabStopJson));
  fields.Int("tabCount", r.tabCount).UInt("extraMask", r.extraMask);
  if ((r.extraMask & kBorderFormatValid) != 0 && r.borderFormat != nullptr)
    fields.Value("borderFormat", BorderFormatJson(*r.borderFormat));
  if ((r.mask & kListNumberingValid) != 0 && r.numberingType != 0 && r.bulletFormat != nullptr)
    fields.Value("bulletFormat", BulletFormatJson(*r.bulletFormat));
  return fields.UInt("shadingColor", r.shadingColor).Byte("dropCapDone", r.dropCapDone).Done();
}

Json SectionFormatJson(const _SECTIONFORMAT& r) {
  Fields fields;
  fields.UInt("flags", r.flags)
      .Int("pageNumberStart", r.pageNumberStart)
      .Int("pageWidth", r.pageWidth)
      .Int("pageHeight", r.pageHeight)
      .Int("sectionStart", r.sectionStart)
      .Int("textFlow", r.textFlow)
      .Int("columnCount", r.columnCount);
  if (r.columnCount > 1 && r.columnsInfo != nullptr)
    fields.Value("columnsInfo", IntGroups(r.columnsInfo, r.columnCount, {"width", "spaceAfter"}));
  return fields.Byte("columnSeparator", r.columnSeparator)
      .Int("marginTop", r.marginTop)
      .Int("marginBottom", r.marginBottom)
      .Int("marginRight", r.marginRight)
      .Int("marginLeft", r.marginLeft)
      .Int("titlePage", r.titlePage)
      .Int("headerDistance", r.headerDistance)
      .Int("footerDistance", r.footerDistance)
      .Done();
}

Json TableFormatJson(const _TABLEFORMAT& r) {
  Fields fields;
  fields.Int("columnCount", r.columnCount).Int("alignment", r.alignment).Int("indent", r.indent);
  if (r.columnCount > 0 && r.columnWidths != nullptr)
    fields.Value("columnWidths",
                 std::vector<int32_t>(r.columnWidths, r.columnWidths + r.columnCount));
  return fields.Int("spaceBefore", r.spaceBefore).Done();
}

Json TableCellJson(const _TABLECELLFORMAT& r) {
  return Fields()
      .Int("originRow", r.originRow)
      .Int("firstColumn", r.firstColumn)
      .Int("lastColumn", r.lastColumn)
      .Int("originColumn", r.originColumn)
      .Int("width", r.width)
      .Int("verticalAlignment", r.verticalAlignment)
      .FourBorders(r)
      .UInt("shadingColor", r.shadingColor)
      .Byte("mergeStart", r.mergeStart)
      .Byte("mergeContinue", r.mergeContinue)
      .Int("textDirection", r.textDirection)
      .Done();
}

Json TableRowJson(const _TABLEROWFORMAT& r) {
  Fields fields;
  fields.Int("rowIndex", r.rowIndex).Int("height", r.height).Int("cellCount", r.cellCount);
  if (r.cellCount > 0 && r.cells != nullptr)
    fields.Value("cells", ArrayOf(r.cells, r.cellCount, TableCellJson));
  return fields.Done();
}

Json IrregularPictureJson(const _IRREGULARPICTUREFORMAT& r) {
  Fields fields;
  fields.Int("horizontalRelativeTo", r.horizontalRelativeTo)
      .Int("verticalRelativeTo", r.verticalRelativeTo)
      .Int("distanceTop", r.distanceTop)
      .Int("distanceBottom", r.distanceBottom)
      .Int("distanceRight", r.distanceRight)
      .Int("distanceLeft", r.distanceLeft)
      .Int("horizontalOffset", r.horizontalOffset)
      .Int("verticalOffset", r.verticalOffset)
      .Int("left", r.left)
      .Int("top", r.top)
      .Int("right", r.right)
      .Int("bottom", r.bottom)
      .Int("bandCount", r.bandCount);
  if (r.bandCount > 0 && r.bands != nullptr)
    fields.Value("bands", IntGroups(r.bands, r.bandCount, {"left", "top", "right", "bottom"}));
  return fields.Int("scaleDenominatorX", r.scaleDenominatorX)
      .Int("scaleDenominatorY", r.scaleDenominatorY)
      .Int("scaleNumeratorX", r.scaleNumeratorX)
      .Int("scaleNumeratorY", r.scaleNumeratorY)
      .Byte("behindText", r.behindText)
      .Done();
}

Json BoxJson(const _BOX& r) {
  return Fields()
      .FourBorders(r)
      .Int("innerTop", r.innerTop)
      .Int("innerBottom", r.innerBottom)
      .Int("innerRight", r.innerRight)
      .Int("innerLeft", r.innerLeft)
      .Int("left", r.left)
      .Int("top", r.top)
      .Int("horizontalRelativeTo", r.horizontalRelativeTo)
      .Int("verticalRelativeTo", r.verticalRelativeTo)
      .Int("width", r.width)
      .Int("height", r.height)
      .Int("distanceTop", r.distanceTop)
      .Int("distanceBottom", r.distanceBottom)
      .Int("distanceRight", r.distanceRight)
      .Int("distanceLeft", r.distanceLeft)
      .Int("textDirection", r.textDirection)
      .Int("wrapType", r.wrapType)
      .UInt("fillColor", r.fillColor)
      .UInt("lineColor", r.lineColor)
      .Byte("bordersAsParagraph", r.bordersAsParagraph)
      .Done();
}

Json RuleLineJson(const _RuleLine& r) {
  return Fields()
      .Int("style", r.style)
      .Int("width", r.width)
      .UInt("color", r.color)
      .Int("horizontal", r.horizontal)
      .Int("x", r.x)
      .Int("y", r.y)
      .Int("horizontalRelativeTo", r.horizontalRelativeTo)
      .Int("verticalRelativeTo", r.verticalRelativeTo)
      .Int("length", r.length)
      .Done();
}

constexpr int32_t kCheckBox = 57;
constexpr int32_t kTextInput = 59;

Json RangeJson(const _RANGE& r) {
  Fields fields;
  fields.Int("type", r.type);
  // Only these two types name a form field.
  if ((r.type == kCheckBox || r.type == kTextInput) && r.fieldName != nullptr)
    fields.Value("fieldName", BytesText(r.fieldName));
  return fields.Int("checkBoxSize", r.checkBoxSize).Int("maxLength", r.maxLength).Done();
}

Json PageColorJson(const _PAGECOLORFORMAT& r) {
  return Fields().UInt("color", r.color).Int("opacity", r.opacity).Done();
}

Json HyperlinkJson(const _HYPERLINKFORMAT& r) {
  return Fields().Text("address", r.address).Int("location", r.location).Done();
}

Json PictureJson(const _PICTUREFORMAT& r) {
  Fields fields;
  fields.Int("width", r.width).Int("height", r.height);
  if (r.paragraphFormat != nullptr)
    fields.Value("paragraphFormat", ParagraphFormatJson(*r.paragraphFormat));
  return fields.Done();
}

Json DocPropsJson(const _DOCPROPS& r) {
  return Fields()
      .Text("title", r.title)
      .Text("subject", r.subject)
      .Text("creator", r.creator)
      .Text("keywords", r.keywords)
      .Text("description", r.description)
      .Text("category", r.category)
      .Done();
}

template <typename Record>
Json RecordValue(const Record* record, Json (*recordJson)(const Record&)) {
  if (record == nullptr) return nullptr;
  return recordJson(*record);
}

// ----- The trace files -----

const std::map<std::string, std::vector<const char*>>& ArgumentNames() {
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

class TraceFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// One document's calls go to one file: the first to FILE, later ones to
// FILE.2, FILE.3, ...; each CreateOOXMLDocument after the first starts the
// next file, and GenerateOOXMLDocument ends one.
class Tracer {
 public:
  Tracer() {
    const char* file = std::getenv("WMLWRITER_TRACE");
    basePath_ = file != nullptr ? file : "";
    const char* inlined = std::getenv("WMLWRITER_TRACE_INLINE");
    inlinePictures_ = inlined != nullptr && std::strcmp(inlined, "1") == 0;
  }
  ~Tracer() {
    Guarded([&] { CloseFile(); });
  }

  void Begin(const char* call) {
    Guarded([&] {
      const bool create = std::strcmp(call, "CreateOOXMLDocument") == 0;
      if (create && holdsCreate_) CloseFile();
      if (file_ == nullptr) OpenFile();
      holdsCreate_ = holdsCreate_ || create;
      generate_ = std::strcmp(call, "GenerateOOXMLDocument") == 0;
      call_ = Json::object();
      call_["call"] = call;
      const auto found = ArgumentNames().find(call);
      argumentNames_ = found != ArgumentNames().end() ? &found->second : nullptr;
      nextArgument_ = 0;
    });
  }

  void Add(const std::function<Json()>& value) {
    Guarded([&] {
      if (argumentNames_ == nullptr || nextArgument_ >= argumentNames_->size())
        throw TraceFailure("an export passed more arguments than its signature names");
      call_[(*argumentNames_)[nextArgument_++]] = value();
    });
  }

  void PictureData(const unsigned char* data) { pendingData_ = data; }
  void PictureSize(unsigned long size) { pendingSize_ = size; }
  void PictureFormat(IMF_FORMAT format) {
    Add([&] { return PictureDataValue(format); });
    Add([&] { return Json(pendingSize_); });
    Add([&] { return Json(static_cast<int32_t>(format)); });
  }

  // The call so far, written before the library acts on it; the line is
  // left open for the outcome.
  void Started() {
    Guarded([&] {
      std::string text = call_.dump();
      text.pop_back();
      Write((callsInFile_ == 0 ? "\n" : "\n,") + text + ", ");
      ++callsInFile_;
    });
  }

  void Outcome(const char* key, Json value) {
    Guarded([&] {
      Json outcome = Json::object();
      outcome[key] = std::move(value);
      Write(outcome.dump().substr(1));
      if (generate_) CloseFile();
    });
  }

 private:
  template <typename Step>
  void Guarded(Step step) {
    if (disabled_) return;
    try {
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
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

  void OpenFile() {
    ++fileNumber_;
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
    text.resize(text.size() - 2);  // the calls follow, one per line
    Write(text);
  }

  void CloseFile() {
    if (file_ == nullptr) return;
    Write("\n]}\n");
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) throw TraceFailure("cannot write " + Reason(path_));
  }

  void Write(const std::string& text) {
    if (file_ == nullptr) throw TraceFailure("no trace file is open");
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
    const std::string name = fs::u8path(path_).filename().u8string() + ".d/image" +
                             std::to_string(++pictures_) + "." + PictureExtension(format);
    const fs::path file = fs::u8path(path_).parent_path() / fs::u8path(name);
    fs::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) throw TraceFailure("cannot write " + Reason(file.string()));
    const bool written = std::fwrite(pendingData_, 1, pendingSize_, out) == pendingSize_;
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
  std::FILE* file_ = nullptr;
  bool holdsCreate_ = false;
  size_t callsInFile_ = 0;
  int pictures_ = 0;

  Json call_;
  bool generate_ = false;
  const std::vector<const char*>* argumentNames_ = nullptr;
  size_t nextArgument_ = 0;
  const unsigned char* pendingData_ = nullptr;
  unsigned long pendingSize_ = 0;
};

Tracer& TheTracer() {
  static Tracer tracer;
  return tracer;
}

template <typename Record>
void RecordArgument(const Record* record, Json (*recordJson)(const Record&)) {
  TheTracer().Add([&] { return RecordValue(record, recordJson); });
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
void Argument(const _SECTIONFORMAT* format) { RecordArgument(format, SectionFormatJson); }
void Argument(const _PAGECOLORFORMAT* format) { RecordArgument(format, PageColorJson); }
void Argument(const _PARAGRAPHFORMAT* format) { RecordArgument(format, ParagraphFormatJson); }
void Argument(const _CHARFORMAT* format) { RecordArgument(format, CharFormatJson); }
void Argument(const _HYPERLINKFORMAT* link) { RecordArgument(link, HyperlinkJson); }
void Argument(const _RANGE* range) { RecordArgument(range, RangeJson); }
void Argument(const _TABLEFORMAT* format) { RecordArgument(format, TableFormatJson); }
void Argument(const _TABLEROWFORMAT* format) { RecordArgument(format, TableRowJson); }
void Argument(const _PICTUREFORMAT* format) { RecordArgument(format, PictureJson); }
void Argument(const _IRREGULARPICTUREFORMAT* format) {
  RecordArgument(format, IrregularPictureJson);
}
void Argument(const _BOX* box) { RecordArgument(box, BoxJson); }
void Argument(const _RuleLine* line) { RecordArgument(line, RuleLineJson); }
void Argument(const _DOCPROPS* properties) { RecordArgument(properties, DocPropsJson); }
void Argument(const unsigned char* data) { TheTracer().PictureData(data); }
void Argument(unsigned long size) { TheTracer().PictureSize(size); }
void Argument(IMF_FORMAT format) { TheTracer().PictureFormat(format); }
void Started() { TheTracer().Started(); }
void Returned() { TheTracer().Outcome("returned", nullptr); }
void Returned(bool value) { TheTracer().Outcome("returned", value); }
void Threw(MAVERR error) { TheTracer().Outcome("threw", Hex(static_cast<uint32_t>(error))); }

}  // namespace trace
