// SPDX-License-Identifier: MIT
#include "records.h"

#include <functional>
#include <map>
#include <optional>

#include "names.h"
#include "values.h"

namespace wmlreplay {
namespace {

// One field of a record: how its JSON value is read into the record. An
// array field gives its length, from which the field `countName` is
// derived (or against which it is checked).
template <typename R>
struct Field {
  using Read = std::function<std::optional<int32_t>(R&, const Json&, const JsonPath&, Arena&)>;
  Field(std::string name, Read read, std::string countName = "", int32_t R::*count = nullptr)
      : name(std::move(name)),
        read(std::move(read)),
        countName(std::move(countName)),
        count(count) {}

  std::string name;
  Read read;
  std::string countName;
  int32_t R::*count;
};

template <typename R>
using Fields = std::vector<Field<R>>;

template <typename R>
const Fields<R>& FieldsOf();
template <typename R>
const char* RecordName();

template <typename R>
void ReadInto(R& record, const Json& value, const JsonPath& path, Arena& arena);

// ----- Field kinds -----

template <typename R>
Field<R> Int(const char* name, int32_t R::*member) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            r.*member = ReadInt32(v, p);
            return std::nullopt;
          }};
}

template <typename R>
Field<R> UInt(const char* name, uint32_t R::*member) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            r.*member = ReadUInt32(v, p);
            return std::nullopt;
          }};
}

template <typename R>
Field<R> Byte(const char* name, uint8_t R::*member) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            r.*member = ReadByte(v, p);
            return std::nullopt;
          }};
}

template <typename R, size_t N>
Field<R> Bytes(const char* name, uint8_t (R::*member)[N]) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            if (!v.is_array() || v.size() > N)
              throw ScriptFault(p, "expected an array of at most " + std::to_string(N) +
                                       " bytes, got " + Describe(v));
            for (size_t i = 0; i < v.size(); ++i) (r.*member)[i] = ReadByte(v[i], p / i);
            return std::nullopt;
          }};
}

// A pointer to a zero-terminated UTF-16 text; JSON null is a null pointer.
template <typename R>
Field<R> Text(const char* name, const char16_t* R::*member) {
  return {name,
          [member](R& r, const Json& v, const JsonPath& p, Arena& arena) -> std::optional<int32_t> {
            r.*member = ReadUtf16Text(v, p, arena);
            return std::nullopt;
          }};
}

template <typename R>
Field<R> NarrowText(const char* name, const char* R::*member) {
  return {name,
          [member](R& r, const Json& v, const JsonPath& p, Arena& arena) -> std::optional<int32_t> {
            r.*member = ReadNarrowText(v, p, arena);
            return std::nullopt;
          }};
}

// A UTF-16 text held in the record itself. One that fills the field has no
// terminator: the library reads such a field up to its end, and a host's
// record may come that way.
template <typename R, size_t N>
Field<R> TextIn(const char* name, char16_t (R::*member)[N]) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            const std::u16string units = ReadUtf16(v, p);
            if (units.size() > N)
              throw ScriptFault(p, "is " + std::to_string(units.size()) +
                                       " UTF-16 units long; the field holds at most " +
                                       std::to_string(N));
            std::copy(units.begin(), units.end(), r.*member);
            return std::nullopt;
          }};
}

// One UTF-16 unit: a one-unit string or a number.
template <typename R>
Field<R> Unit(const char* name, char16_t R::*member) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            if (v.is_number()) {
              const int32_t unit = ReadInt32(v, p);
              if (unit < 0 || unit > 0xFFFF)
                throw ScriptFault(p, std::to_string(unit) + " is not a UTF-16 code unit");
              r.*member = static_cast<char16_t>(unit);
              return std::nullopt;
            }
            const std::u16string units = ReadUtf16(v, p);
            if (units.size() != 1)
              throw ScriptFault(p, "expected one UTF-16 unit, got " + std::to_string(units.size()));
            r.*member = units[0];
            return std::nullopt;
          }};
}

// A pointer to a nested record; JSON null (or no value) is a null pointer.
template <typename R, typename Sub>
Field<R> Pointer(const char* name, Sub* R::*member) {
  return {name,
          [member](R& r, const Json& v, const JsonPath& p, Arena& arena) -> std::optional<int32_t> {
            r.*member = ReadRecord<Sub>(v, p, arena);
            return std::nullopt;
          }};
}

// A nested record held in the record itself.
template <typename R, typename Sub>
Field<R> Embedded(const char* name, Sub R::*member) {
  return {name,
          [member](R& r, const Json& v, const JsonPath& p, Arena& arena) -> std::optional<int32_t> {
            ReadInto(r.*member, v, p, arena);
            return std::nullopt;
          }};
}

[[noreturn]] void NotAnArray(const Json& v, const JsonPath& p, const std::string& items) {
  throw ScriptFault(p, "expected an array of " + items + " (or null), got " + Describe(v));
}

// An array of records with its count field.
template <typename R, typename Item>
Field<R> RecordArray(const char* name, Item* R::*member, const char* countName, int32_t R::*count) {
  auto read = [member](R& r, const Json& v, const JsonPath& p,
                       Arena& arena) -> std::optional<int32_t> {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) NotAnArray(v, p, std::string(RecordName<Item>()) + " objects");
    auto* items = arena.Make<std::vector<Item>>(v.size() == 0 ? 1 : v.size(), Item{});
    for (size_t i = 0; i < v.size(); ++i) ReadInto((*items)[i], v[i], p / i, arena);
    r.*member = items->data();
    return static_cast<int32_t>(v.size());
  };
  return {name, read, countName, count};
}

// An array of integers; with `memberNames`, each element is an object of
// that many named integers (a column's {width, spaceAfter}), laid out one
// after the other as the library reads them.
template <typename R>
Field<R> IntArray(const char* name, int32_t* R::*member, std::vector<std::string> memberNames,
                  const char* countName, int32_t R::*count) {
  auto read = [member, memberNames](R& r, const Json& v, const JsonPath& p,
                                    Arena& arena) -> std::optional<int32_t> {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) NotAnArray(v, p, memberNames.empty() ? "integers" : "objects");
    const size_t width = memberNames.empty() ? 1 : memberNames.size();
    auto* values = arena.Make<std::vector<int32_t>>(v.size() == 0 ? 1 : v.size() * width, 0);
    for (size_t i = 0; i < v.size(); ++i) {
      if (memberNames.empty()) {
        (*values)[i] = ReadInt32(v[i], p / i);
        continue;
      }
      if (!v[i].is_object()) throw ScriptFault(p / i, "expected an object, got " + Describe(v[i]));
      for (const auto& element : v[i].items()) {
        const auto found = std::find(memberNames.begin(), memberNames.end(), element.key());
        if (found == memberNames.end())
          throw ScriptFault(p / i / element.key(),
                            "unknown field" + DidYouMean(element.key(), memberNames));
        const size_t at = static_cast<size_t>(found - memberNames.begin());
        (*values)[i * width + at] = ReadInt32(element.value(), p / i / element.key());
      }
    }
    r.*member = values->data();
    return static_cast<int32_t>(v.size());
  };
  return {name, read, countName, count};
}

// ----- Reading a record -----

template <typename R>
std::vector<std::string> NamesOf(const Fields<R>& fields) {
  std::vector<std::string> names;
  for (const Field<R>& field : fields) names.push_back(field.name);
  return names;
}

template <typename R>
const Field<R>* FindField(const Fields<R>& fields, const std::string& name) {
  for (const Field<R>& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// Derives each array's count field, or checks the one given: the library
// would read past the end of an array shorter than its count.
template <typename R>
void SettleCounts(R& record, const Json& value, const JsonPath& path,
                  const std::map<std::string, int32_t>& lengths) {
  for (const Field<R>& field : FieldsOf<R>()) {
    if (field.count == nullptr) continue;
    const auto length = lengths.find(field.name);
    if (length == lengths.end()) continue;
    if (!value.contains(field.countName)) {
      record.*field.count = length->second;
    } else if (record.*field.count > length->second) {
      throw ScriptFault(path / field.countName, "is " + std::to_string(record.*field.count) +
                                                    " but \"" + field.name + "\" holds " +
                                                    std::to_string(length->second));
    }
  }
}

template <typename R>
void ReadInto(R& record, const Json& value, const JsonPath& path, Arena& arena) {
  if (!value.is_object())
    throw ScriptFault(path, std::string("expected an object (a ") + RecordName<R>() +
                                " record), got " + Describe(value));
  const Fields<R>& fields = FieldsOf<R>();
  std::map<std::string, int32_t> lengths;
  for (const auto& element : value.items()) {
    const Field<R>* field = FindField(fields, element.key());
    if (field == nullptr)
      throw ScriptFault(path / element.key(), std::string("unknown field of ") + RecordName<R>() +
                                                  DidYouMean(element.key(), NamesOf(fields)));
    const std::optional<int32_t> length =
        field->read(record, element.value(), path / element.key(), arena);
    if (length) lengths[field->name] = *length;
  }
  SettleCounts(record, value, path, lengths);
}

// ----- The records -----

#define WMLREPLAY_RECORD_NAME_(R) \
  template <>                     \
  const char* RecordName<R>() {   \
    return #R;                    \
  }
WMLREPLAY_RECORD_NAME_(_SECTIONFORMAT)
WMLREPLAY_RECORD_NAME_(_CHARFORMAT)
WMLREPLAY_RECORD_NAME_(_TABSTOP)
WMLREPLAY_RECORD_NAME_(_BORDERFORMAT)
WMLREPLAY_RECORD_NAME_(_BULLETFORMAT)
WMLREPLAY_RECORD_NAME_(_PARAGRAPHFORMAT)
WMLREPLAY_RECORD_NAME_(_HYPERLINKFORMAT)
WMLREPLAY_RECORD_NAME_(_RANGE)
WMLREPLAY_RECORD_NAME_(_TABLEFORMAT)
WMLREPLAY_RECORD_NAME_(_TABLECELLFORMAT)
WMLREPLAY_RECORD_NAME_(_TABLEROWFORMAT)
WMLREPLAY_RECORD_NAME_(_PICTUREFORMAT)
WMLREPLAY_RECORD_NAME_(_IRREGULARPICTUREFORMAT)
WMLREPLAY_RECORD_NAME_(_BOX)
WMLREPLAY_RECORD_NAME_(_RuleLine)
WMLREPLAY_RECORD_NAME_(_PAGECOLORFORMAT)
WMLREPLAY_RECORD_NAME_(_DOCPROPS)
#undef WMLREPLAY_RECORD_NAME_

template <>
const Fields<_SECTIONFORMAT>& FieldsOf() {
  using R = _SECTIONFORMAT;
  static const Fields<R> fields = {
      UInt("flags", &R::flags),
      Int("pageNumberStart", &R::pageNumberStart),
      Int("pageWidth", &R::pageWidth),
      Int("pageHeight", &R::pageHeight),
      Int("sectionStart", &R::sectionStart),
      Int("textFlow", &R::textFlow),
      Int("columnCount", &R::columnCount),
      IntArray("columnsInfo", &R::columnsInfo, {"width", "spaceAfter"}, "columnCount",
               &R::columnCount),
      Byte("columnSeparator", &R::columnSeparator),
      Int("marginTop", &R::marginTop),
      Int("marginBottom", &R::marginBottom),
      Int("marginRight", &R::marginRight),
      Int("marginLeft", &R::marginLeft),
      Int("titlePage", &R::titlePage),
      Int("headerDistance", &R::headerDistance),
      Int("footerDistance", &R::footerDistance),
  };
  return fields;
}

template <>
const Fields<_CHARFORMAT>& FieldsOf() {
  using R = _CHARFORMAT;
  static const Fields<R> fields = {
      UInt("mask", &R::mask),
      Int("size", &R::size),
      Int("style", &R::style),
      Int("underline", &R::underline),
      Int("strike", &R::strike),
      Int("verticalAlignment", &R::verticalAlignment),
      UInt("color", &R::color),
      UInt("background", &R::background),
      Int("spacing", &R::spacing),
      Int("stretch", &R::stretch),
      Int("direction", &R::direction),
      Text("fontName", &R::fontName),
      Int("fontFamily", &R::fontFamily),
      UInt("effectsMask", &R::effectsMask),
      UInt("effects", &R::effects),
      UInt("flags", &R::flags),
      UInt("lcid", &R::lcid),
      Int("charset", &R::charset),
      Int("pitch", &R::pitch),
      Int("position", &R::position),
      Bytes("panose", &R::panose),
      Byte("hasPanose", &R::hasPanose),
  };
  return fields;
}

template <>
const Fields<_TABSTOP>& FieldsOf() {
  using R = _TABSTOP;
  static const Fields<R> fields = {
      Int("position", &R::position),
      Int("alignment", &R::alignment),
      Int("leader", &R::leader),
  };
  return fields;
}

template <>
const Fields<_BORDERFORMAT>& FieldsOf() {
  using R = _BORDERFORMAT;
  static const Fields<R> fields = {
      UInt("boxFlags", &R::boxFlags),
      Int("topStyle", &R::topStyle),
      Int("topWidth", &R::topWidth),
      UInt("topColor", &R::topColor),
      Int("bottomStyle", &R::bottomStyle),
      Int("bottomWidth", &R::bottomWidth),
      UInt("bottomColor", &R::bottomColor),
      Int("leftStyle", &R::leftStyle),
      Int("leftWidth", &R::leftWidth),
      UInt("leftColor", &R::leftColor),
      Int("rightStyle", &R::rightStyle),
      Int("rightWidth", &R::rightWidth),
      UInt("rightColor", &R::rightColor),
      Int("topSpace", &R::topSpace),
      Int("bottomSpace", &R::bottomSpace),
      Int("rightSpace", &R::rightSpace),
      Int("leftSpace", &R::leftSpace),
      UInt("boxShadingColor", &R::boxShadingColor),
      Byte("noShading", &R::noShading),
      Int("frameX", &R::frameX),
      Int("frameY", &R::frameY),
      Int("frameHorizontalAnchor", &R::frameHorizontalAnchor),
      Int("frameVerticalAnchor", &R::frameVerticalAnchor),
      Int("frameWidth", &R::frameWidth),
      Int("frameHeight", &R::frameHeight),
      Int("frameVerticalDistance", &R::frameVerticalDistance),
      Int("frameHorizontalDistance", &R::frameHorizontalDistance),
  };
  return fields;
}

template <>
const Fields<_BULLETFORMAT>& FieldsOf() {
  using R = _BULLETFORMAT;
  static const Fields<R> fields = {
      TextIn("fontName", &R::fontName),
      Unit("bulletChar", &R::bulletChar),
      Embedded("charFormat", &R::charFormat),
  };
  return fields;
}

template <>
const Fields<_PARAGRAPHFORMAT>& FieldsOf() {
  using R = _PARAGRAPHFORMAT;
  static const Fields<R> fields = {
      UInt("mask", &R::mask),
      Int("alignment", &R::alignment),
      Int("firstLineIndent", &R::firstLineIndent),
      Int("leftIndent", &R::leftIndent),
      Int("rightIndent", &R::rightIndent),
      Int("spaceBefore", &R::spaceBefore),
      Int("spaceAfter", &R::spaceAfter),
      Int("lineSpacingRule", &R::lineSpacingRule),
      Int("lineSpacing", &R::lineSpacing),
      Int("lineSpacingPercent", &R::lineSpacingPercent),
      Int("numberingType", &R::numberingType),
      TextIn("numberPrefix", &R::numberPrefix),
      TextIn("numberSuffix", &R::numberSuffix),
      Int("listLevel", &R::listLevel),
      Int("numberingStart", &R::numberingStart),
      Int("bulletIndent", &R::bulletIndent),
      Int("breakType", &R::breakType),
      Int("dropCap", &R::dropCap),
      Int("dropCapLines", &R::dropCapLines),
      Int("dropCapDistance", &R::dropCapDistance),
      Int("dropCapFontSize", &R::dropCapFontSize),
      RecordArray("tabStops", &R::tabStops, "tabCount", &R::tabCount),
      Int("tabCount", &R::tabCount),
      UInt("extraMask", &R::extraMask),
      Pointer("borderFormat", &R::borderFormat),
      Pointer("bulletFormat", &R::bulletFormat),
      UInt("shadingColor", &R::shadingColor),
      Byte("dropCapDone", &R::dropCapDone),
  };
  return fields;
}

template <>
const Fields<_HYPERLINKFORMAT>& FieldsOf() {
  using R = _HYPERLINKFORMAT;
  static const Fields<R> fields = {
      Text("address", &R::address),
      Int("location", &R::location),
  };
  return fields;
}

template <>
const Fields<_RANGE>& FieldsOf() {
  using R = _RANGE;
  static const Fields<R> fields = {
      Int("type", &R::type),
      NarrowText("fieldName", &R::fieldName),
      Int("checkBoxSize", &R::checkBoxSize),
      Int("maxLength", &R::maxLength),
  };
  return fields;
}

template <>
const Fields<_TABLEFORMAT>& FieldsOf() {
  using R = _TABLEFORMAT;
  static const Fields<R> fields = {
      Int("columnCount", &R::columnCount),
      Int("alignment", &R::alignment),
      Int("indent", &R::indent),
      IntArray("columnWidths", &R::columnWidths, {}, "columnCount", &R::columnCount),
      Int("spaceBefore", &R::spaceBefore),
  };
  return fields;
}

template <>
const Fields<_TABLECELLFORMAT>& FieldsOf() {
  using R = _TABLECELLFORMAT;
  static const Fields<R> fields = {
      Int("originRow", &R::originRow),
      Int("firstColumn", &R::firstColumn),
      Int("lastColumn", &R::lastColumn),
      Int("originColumn", &R::originColumn),
      Int("width", &R::width),
      Int("verticalAlignment", &R::verticalAlignment),
      Int("topBorderStyle", &R::topBorderStyle),
      Int("topBorderWidth", &R::topBorderWidth),
      UInt("topBorderColor", &R::topBorderColor),
      Int("bottomBorderStyle", &R::bottomBorderStyle),
      Int("bottomBorderWidth", &R::bottomBorderWidth),
      UInt("bottomBorderColor", &R::bottomBorderColor),
      Int("leftBorderStyle", &R::leftBorderStyle),
      Int("leftBorderWidth", &R::leftBorderWidth),
      UInt("leftBorderColor", &R::leftBorderColor),
      Int("rightBorderStyle", &R::rightBorderStyle),
      Int("rightBorderWidth", &R::rightBorderWidth),
      UInt("rightBorderColor", &R::rightBorderColor),
      UInt("shadingColor", &R::shadingColor),
      Byte("mergeStart", &R::mergeStart),
      Byte("mergeContinue", &R::mergeContinue),
      Int("textDirection", &R::textDirection),
  };
  return fields;
}

template <>
const Fields<_TABLEROWFORMAT>& FieldsOf() {
  using R = _TABLEROWFORMAT;
  static const Fields<R> fields = {
      Int("rowIndex", &R::rowIndex),
      Int("height", &R::height),
      Int("cellCount", &R::cellCount),
      RecordArray("cells", &R::cells, "cellCount", &R::cellCount),
  };
  return fields;
}

template <>
const Fields<_PICTUREFORMAT>& FieldsOf() {
  using R = _PICTUREFORMAT;
  static const Fields<R> fields = {
      Int("width", &R::width),
      Int("height", &R::height),
      Pointer("paragraphFormat", &R::paragraphFormat),
  };
  return fields;
}

template <>
const Fields<_IRREGULARPICTUREFORMAT>& FieldsOf() {
  using R = _IRREGULARPICTUREFORMAT;
  static const Fields<R> fields = {
      Int("horizontalRelativeTo", &R::horizontalRelativeTo),
      Int("verticalRelativeTo", &R::verticalRelativeTo),
      Int("distanceTop", &R::distanceTop),
      Int("distanceBottom", &R::distanceBottom),
      Int("distanceRight", &R::distanceRight),
      Int("distanceLeft", &R::distanceLeft),
      Int("horizontalOffset", &R::horizontalOffset),
      Int("verticalOffset", &R::verticalOffset),
      Int("left", &R::left),
      Int("top", &R::top),
      Int("right", &R::right),
      Int("bottom", &R::bottom),
      Int("bandCount", &R::bandCount),
      IntArray("bands", &R::bands, {"left", "top", "right", "bottom"}, "bandCount", &R::bandCount),
      Int("scaleDenominatorX", &R::scaleDenominatorX),
      Int("scaleDenominatorY", &R::scaleDenominatorY),
      Int("scaleNumeratorX", &R::scaleNumeratorX),
      Int("scaleNumeratorY", &R::scaleNumeratorY),
      Byte("behindText", &R::behindText),
  };
  return fields;
}

template <>
const Fields<_BOX>& FieldsOf() {
  using R = _BOX;
  static const Fields<R> fields = {
      Int("topBorderStyle", &R::topBorderStyle),
      Int("topBorderWidth", &R::topBorderWidth),
      UInt("topBorderColor", &R::topBorderColor),
      Int("bottomBorderStyle", &R::bottomBorderStyle),
      Int("bottomBorderWidth", &R::bottomBorderWidth),
      UInt("bottomBorderColor", &R::bottomBorderColor),
      Int("leftBorderStyle", &R::leftBorderStyle),
      Int("leftBorderWidth", &R::leftBorderWidth),
      UInt("leftBorderColor", &R::leftBorderColor),
      Int("rightBorderStyle", &R::rightBorderStyle),
      Int("rightBorderWidth", &R::rightBorderWidth),
      UInt("rightBorderColor", &R::rightBorderColor),
      Int("innerTop", &R::innerTop),
      Int("innerBottom", &R::innerBottom),
      Int("innerRight", &R::innerRight),
      Int("innerLeft", &R::innerLeft),
      Int("left", &R::left),
      Int("top", &R::top),
      Int("horizontalRelativeTo", &R::horizontalRelativeTo),
      Int("verticalRelativeTo", &R::verticalRelativeTo),
      Int("width", &R::width),
      Int("height", &R::height),
      Int("distanceTop", &R::distanceTop),
      Int("distanceBottom", &R::distanceBottom),
      Int("distanceRight", &R::distanceRight),
      Int("distanceLeft", &R::distanceLeft),
      Int("textDirection", &R::textDirection),
      Int("wrapType", &R::wrapType),
      UInt("fillColor", &R::fillColor),
      UInt("lineColor", &R::lineColor),
      Byte("bordersAsParagraph", &R::bordersAsParagraph),
  };
  return fields;
}

template <>
const Fields<_RuleLine>& FieldsOf() {
  using R = _RuleLine;
  static const Fields<R> fields = {
      Int("style", &R::style),
      Int("width", &R::width),
      UInt("color", &R::color),
      Int("horizontal", &R::horizontal),
      Int("x", &R::x),
      Int("y", &R::y),
      Int("horizontalRelativeTo", &R::horizontalRelativeTo),
      Int("verticalRelativeTo", &R::verticalRelativeTo),
      Int("length", &R::length),
  };
  return fields;
}

template <>
const Fields<_PAGECOLORFORMAT>& FieldsOf() {
  using R = _PAGECOLORFORMAT;
  static const Fields<R> fields = {
      UInt("color", &R::color),
      Int("opacity", &R::opacity),
  };
  return fields;
}

template <>
const Fields<_DOCPROPS>& FieldsOf() {
  using R = _DOCPROPS;
  static const Fields<R> fields = {
      Text("title", &R::title),
      Text("subject", &R::subject),
      Text("creator", &R::creator),
      Text("keywords", &R::keywords),
      Text("description", &R::description),
      Text("category", &R::category),
  };
  return fields;
}

}  // namespace

template <typename Record>
Record* ReadRecord(const Json& value, const JsonPath& path, Arena& arena) {
  if (value.is_null()) return nullptr;
  Record* record = arena.Make<Record>();
  ReadInto(*record, value, path, arena);
  return record;
}

template <typename Record>
std::vector<std::string> FieldNamesOf() {
  return NamesOf(FieldsOf<Record>());
}

#define WMLREPLAY_INSTANTIATE_(R)                                  \
  template R* ReadRecord<R>(const Json&, const JsonPath&, Arena&); \
  template std::vector<std::string> FieldNamesOf<R>();
WMLREPLAY_INSTANTIATE_(_SECTIONFORMAT)
WMLREPLAY_INSTANTIATE_(_CHARFORMAT)
WMLREPLAY_INSTANTIATE_(_TABSTOP)
WMLREPLAY_INSTANTIATE_(_BORDERFORMAT)
WMLREPLAY_INSTANTIATE_(_BULLETFORMAT)
WMLREPLAY_INSTANTIATE_(_PARAGRAPHFORMAT)
WMLREPLAY_INSTANTIATE_(_HYPERLINKFORMAT)
WMLREPLAY_INSTANTIATE_(_RANGE)
WMLREPLAY_INSTANTIATE_(_TABLEFORMAT)
WMLREPLAY_INSTANTIATE_(_TABLECELLFORMAT)
WMLREPLAY_INSTANTIATE_(_TABLEROWFORMAT)
WMLREPLAY_INSTANTIATE_(_PICTUREFORMAT)
WMLREPLAY_INSTANTIATE_(_IRREGULARPICTUREFORMAT)
WMLREPLAY_INSTANTIATE_(_BOX)
WMLREPLAY_INSTANTIATE_(_RuleLine)
WMLREPLAY_INSTANTIATE_(_PAGECOLORFORMAT)
WMLREPLAY_INSTANTIATE_(_DOCPROPS)
#undef WMLREPLAY_INSTANTIATE_

}  // namespace wmlreplay
