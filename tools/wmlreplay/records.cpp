// SPDX-License-Identifier: MIT
#include "records.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

#include "names.h"
#include "record_fields.h"
#include "values.h"

namespace wmlreplay {
namespace {

// One field of a record: how its JSON value is read into the record. An
// array field gives its length, from which the field `countName` is
// derived (or against which it is checked).
template <typename R>
struct Field {
  using Read = std::function<std::optional<int32_t>(R&, const Json&, const JsonPath&, Arena&)>;
  // The two defaults make a field without a count; only the array kinds pass a count name and
  // member.
  Field(std::string name, Read read, std::string countName = "", int32_t R::*count = nullptr)
      : name(std::move(name)),
        read(std::move(read)),
        countName(std::move(countName)),
        count(count) {}

  // The JSON key, matched exactly, and also the key under which ReadInto keeps an array's length.
  std::string name;
  // Stores the value in the record and returns the length of an array that was given; a null array
  // and every other kind of field return nullopt.
  Read read;
  std::string countName;
  // Null for a field without a count, which is how SettleCounts knows to skip it.
  int32_t R::*count;
};

template <typename R>
using Fields = std::vector<Field<R>>;

// Declared ahead because SettleCounts and ReadInto use it, while its body needs FieldListBuilder,
// which in turn needs the field kinds.
template <typename R>
const Fields<R>& FieldsOf();
template <typename R>
const char* RecordName() {
  return records::Fields<R>::kName;
}

// Declared ahead because the two are mutually recursive: Embedded and RecordArray read nested
// records through ReadInto, and ReadInto calls the readers that they make.
template <typename R>
void ReadInto(R& record, const Json& value, const JsonPath& path, Arena& arena);

// ----- Field kinds -----

template <typename R>
Field<R> Int(const char* name, int32_t R::*member) {
  // The member pointer is captured by value, as the reader is kept in a static list long after
  // this call has returned.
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
  // N is deduced from the member, so the limit follows the struct's own array size.
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            // A shorter array is fine: 3 bytes for a field of 10 set the first three, and the
            // other seven stay zero as the record began.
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
            // With N = 32, a text of 32 units is taken and fills the field; one of 33 is refused.
            if (units.size() > N)
              throw ScriptFault(p, "is " + std::to_string(units.size()) +
                                       " UTF-16 units long; the field holds at most " +
                                       std::to_string(N));
            // No terminator is written here. After a shorter text the zeros that the record began
            // with end it.
            std::copy(units.begin(), units.end(), r.*member);
            return std::nullopt;
          }};
}

// One UTF-16 unit: a one-unit string or a number.
template <typename R>
Field<R> Unit(const char* name, char16_t R::*member) {
  return {name, [member](R& r, const Json& v, const JsonPath& p, Arena&) -> std::optional<int32_t> {
            // The number 65 and the string "A" give the same unit. A number can also give a unit
            // that is no character by itself, such as half of a surrogate pair.
            if (v.is_number()) {
              const int32_t unit = ReadInt32(v, p);
              if (unit < 0 || unit > 0xFFFF)
                throw ScriptFault(p, std::to_string(unit) + " is not a UTF-16 code unit");
              r.*member = static_cast<char16_t>(unit);
              return std::nullopt;
            }
            const std::u16string units = ReadUtf16(v, p);
            // Counts UTF-16 units and not characters: a character beyond U+FFFF takes two units
            // and is refused, as is an empty string.
            if (units.size() != 1)
              throw ScriptFault(p, "expected one UTF-16 unit, got " + std::to_string(units.size()));
            r.*member = units[0];
            return std::nullopt;
          }};
}

// A pointer to a nested record; JSON null (or no value) is a null pointer.
template <typename R, typename Sub>
Field<R> Pointer(const char* name, Sub* R::*member) {
  // Goes through ReadRecord and not ReadInto, as the nested record needs its own place in the
  // arena and null has to be allowed.
  return {name,
          [member](R& r, const Json& v, const JsonPath& p, Arena& arena) -> std::optional<int32_t> {
            r.*member = ReadRecord<Sub>(v, p, arena);
            return std::nullopt;
          }};
}

// A nested record held in the record itself.
template <typename R, typename Sub>
Field<R> Embedded(const char* name, Sub R::*member) {
  // Fills the member in place. Null is refused here, since ReadInto takes nothing but an object:
  // an embedded record that is not wanted is left out of the script.
  return {name,
          [member](R& r, const Json& v, const JsonPath& p, Arena& arena) -> std::optional<int32_t> {
            ReadInto(r.*member, v, p, arena);
            return std::nullopt;
          }};
}

// Shared by RecordArray and IntArray. It does not return, so the code after a call to it can rely
// on having an array.
[[noreturn]] void NotAnArray(const Json& v, const JsonPath& p, const std::string& items) {
  throw ScriptFault(p, "expected an array of " + items + " (or null), got " + Describe(v));
}

// An array of records with its count field.
template <typename R, typename Item>
Field<R> RecordArray(const char* name, Item* R::*member, const char* countName, int32_t R::*count) {
  auto read = [member](R& r, const Json& v, const JsonPath& p,
                       Arena& arena) -> std::optional<int32_t> {
    // The pointer stays null and no length is reported, so SettleCounts neither derives the count
    // nor checks one that the script gives.
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) NotAnArray(v, p, std::string(RecordName<Item>()) + " objects");
    // At least one item is made, so that an empty array gives a pointer that is not null, unlike
    // JSON null. The vector has its final size from the start, which keeps data() valid, and the
    // arena has to outlive the record that points into it.
    auto* items = arena.Make<std::vector<Item>>(v.size() == 0 ? 1 : v.size(), Item{});
    for (size_t i = 0; i < v.size(); ++i) ReadInto((*items)[i], v[i], p / i, arena);
    r.*member = items->data();
    // The length of the JSON array and not of the vector: for an empty array this is 0 although
    // one item exists.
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
  // The names are captured by value too, so the reader owns its copy.
  auto read = [member, memberNames](R& r, const Json& v, const JsonPath& p,
                                    Arena& arena) -> std::optional<int32_t> {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) NotAnArray(v, p, memberNames.empty() ? "integers" : "objects");
    // Integers for each element: 1 for a plain array, 2 for columns of {width, spaceAfter}.
    const size_t width = memberNames.empty() ? 1 : memberNames.size();
    // Three such columns make 3 * 2 = 6 integers, all zero at first, so a name that an element
    // leaves out reads as 0. An empty array still gets one integer, for a pointer that is not
    // null.
    auto* values = arena.Make<std::vector<int32_t>>(v.size() == 0 ? 1 : v.size() * width, 0);
    for (size_t i = 0; i < v.size(); ++i) {
      if (memberNames.empty()) {
        (*values)[i] = ReadInt32(v[i], p / i);
        continue;
      }
      if (!v[i].is_object()) throw ScriptFault(p / i, "expected an object, got " + Describe(v[i]));
      for (const auto& element : v[i].items()) {
        // The place of a name in memberNames, not its order in the script, decides where the value
        // goes.
        const auto found = std::find(memberNames.begin(), memberNames.end(), element.key());
        if (found == memberNames.end())
          throw ScriptFault(p / i / element.key(),
                            "unknown field" + DidYouMean(element.key(), memberNames));
        // For {width, spaceAfter}, the spaceAfter of element 2 has at = 1 and goes to index 2 * 2
        // + 1 = 5.
        const size_t at = static_cast<size_t>(found - memberNames.begin());
        (*values)[i * width + at] = ReadInt32(element.value(), p / i / element.key());
      }
    }
    r.*member = values->data();
    // Counts elements and not integers: three columns give 3, though six integers are stored.
    return static_cast<int32_t>(v.size());
  };
  return {name, read, countName, count};
}

// ----- Reading a record -----

template <typename R>
std::vector<std::string> NamesOf(const Fields<R>& fields) {
  // Copies the names into the form that DidYouMean takes; ReadInto calls it only on the way to an
  // error.
  std::vector<std::string> names;
  for (const Field<R>& field : fields) names.push_back(field.name);
  return names;
}

template <typename R>
const Field<R>* FindField(const Fields<R>& fields, const std::string& name) {
  // Compares with regard to case, so "Alignment" does not match "alignment"; it can only bring up
  // the suggestion. The pointer returned points into the list passed in.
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
    // Not an array field, so there is nothing to derive.
    if (field.count == nullptr) continue;
    const auto length = lengths.find(field.name);
    // The array was left out or null. A count given by the script then stays as it was read.
    if (length == lengths.end()) continue;
    // Asks the JSON object and not the record, as a count of 0 in the record could be either given
    // or missing. One given as 0 is kept.
    if (!value.contains(field.countName)) {
      // A script that gives five items and no count gets a count of 5.
      record.*field.count = length->second;
    } else if (record.*field.count > length->second) {
      // Only a count above the length is refused: with five items, 3 passes and 6 throws. With an
      // empty array a count of 1 throws too, even though one item was allocated.
      throw ScriptFault(path / field.countName, "is " + std::to_string(record.*field.count) +
                                                    " but \"" + field.name + "\" holds " +
                                                    std::to_string(length->second));
    }
  }
}

template <typename R>
void ReadInto(R& record, const Json& value, const JsonPath& path, Arena& arena) {
  // Also refuses null, so a null element in an array of records is an error and not a zeroed
  // record.
  if (!value.is_object())
    throw ScriptFault(path, std::string("expected an object (a ") + RecordName<R>() +
                                " record), got " + Describe(value));
  const Fields<R>& fields = FieldsOf<R>();
  std::map<std::string, int32_t> lengths;
  for (const auto& element : value.items()) {
    // Keys drive the loop, so a misspelled field is reported rather than ignored, and fields not
    // in the script keep their zeros.
    const Field<R>* field = FindField(fields, element.key());
    if (field == nullptr)
      throw ScriptFault(path / element.key(), std::string("unknown field of ") + RecordName<R>() +
                                                  DidYouMean(element.key(), NamesOf(fields)));
    // The path grows by one key at each level, so a fault deep in a nested record names its full
    // place.
    const std::optional<int32_t> length =
        field->read(record, element.value(), path / element.key(), arena);
    if (length) lengths[field->name] = *length;
  }
  // Waits until every key has been read, since a count may come before or after its array in the
  // object.
  SettleCounts(record, value, path, lengths);
}

// ----- The records -----

// Builds a record's field list from the names that records::Fields gives.
template <typename R>
struct FieldListBuilder {
  // Filled in the order in which Visit names the fields; FieldsOf then moves it out.
  Fields<R> fields;

  // The qualified name is needed here and in the methods below: a plain Int would find this method
  // and not the function that makes the field.
  void Int(const char* name, int32_t R::*member) { fields.push_back(wmlreplay::Int(name, member)); }
  void UInt(const char* name, uint32_t R::*member) {
    fields.push_back(wmlreplay::UInt(name, member));
  }
  void Byte(const char* name, uint8_t R::*member) {
    fields.push_back(wmlreplay::Byte(name, member));
  }
  template <size_t N>
  void Bytes(const char* name, uint8_t (R::*member)[N]) {
    fields.push_back(wmlreplay::Bytes(name, member));
  }
  void Unit(const char* name, char16_t R::*member) {
    fields.push_back(wmlreplay::Unit(name, member));
  }
  void Text(const char* name, const char16_t* R::*member) {
    fields.push_back(wmlreplay::Text(name, member));
  }
  template <size_t N>
  void TextIn(const char* name, char16_t (R::*member)[N]) {
    fields.push_back(wmlreplay::TextIn(name, member));
  }
  // Whether the library reads a pointer is the host's matter: a script may
  // give any field.
  void NarrowText(const char* name, const char* R::*member, records::ReadWhen<R>) {
    fields.push_back(wmlreplay::NarrowText(name, member));
  }
  template <typename Sub>
  void Pointer(const char* name, Sub* R::*member, records::ReadWhen<R>) {
    fields.push_back(wmlreplay::Pointer(name, member));
  }
  template <typename Sub>
  void Embedded(const char* name, Sub R::*member) {
    fields.push_back(wmlreplay::Embedded(name, member));
  }
  template <typename Item>
  void RecordArray(const char* name, Item* R::*member, const char* countName, int32_t R::*count,
                   records::ReadWhen<R>) {
    fields.push_back(wmlreplay::RecordArray(name, member, countName, count));
  }
  void IntArray(const char* name, int32_t* R::*member,
                std::initializer_list<const char*> memberNames, const char* countName,
                int32_t R::*count, records::ReadWhen<R>) {
    // The names are copied into strings because an initializer_list does not keep its elements
    // alive beyond the call.
    fields.push_back(wmlreplay::IntArray(
        name, member, std::vector<std::string>(memberNames.begin(), memberNames.end()), countName,
        count));
  }
};

template <typename R>
const Fields<R>& FieldsOf() {
  // Built once for each record type, on first use, and kept until the program ends, so references
  // to it and pointers from FindField stay valid.
  static const Fields<R> fields = [] {
    FieldListBuilder<R> builder;
    records::Fields<R>::Visit(builder);
    // The move is spelled out because a member of a local object is not moved by a plain return.
    return std::move(builder.fields);
  }();
  return fields;
}

}  // namespace

template <typename Record>
Record* ReadRecord(const Json& value, const JsonPath& path, Arena& arena) {
  // Tested before anything is made, so null takes no room in the arena.
  if (value.is_null()) return nullptr;
  Record* record = arena.Make<Record>();
  // When this throws, the half-filled record stays with the arena and no caller receives it.
  ReadInto(*record, value, path, arena);
  return record;
}

// The template's body is in this file alone, so other files can link only to the instantiations
// listed here. A record type that they read directly needs a line of its own.
#define WMLREPLAY_INSTANTIATE_(R) template R* ReadRecord<R>(const Json&, const JsonPath&, Arena&);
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
