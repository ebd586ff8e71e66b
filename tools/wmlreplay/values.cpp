// SPDX-License-Identifier: MIT
#include "values.h"

#include <limits>

#include "encoding.h"

namespace wmlreplay {
namespace {

// The value of a "0x..." string, or -1 when it is not one.
int64_t HexValue(const std::string& text) {
  // Three to ten characters leave one to eight digits, so the value fits in 32 bits, the int64_t
  // cannot overflow, and -1 stays free to mean "not hex".
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return -1;
  int64_t value = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    // For "0x1F" the value goes 0, 1, then 1 * 16 + 15 = 31.
    value = value * 16 + digit;
  }
  return value;
}

// Declared noreturn so that IntegerValue can end with a call to it and no return value.
[[noreturn]] void WrongType(const Json& value, const JsonPath& path, const std::string& expected) {
  throw ScriptFault(path, "expected " + expected + ", got " + Describe(value));
}

// A JSON integer, or the bit pattern of a hex string, as a 64-bit value.
int64_t IntegerValue(const Json& value, const JsonPath& path, const std::string& expected,
                     bool* fromHex) {
  *fromHex = false;
  // Tested first because is_number_integer is true for unsigned values too, and one above the
  // int64_t maximum would turn negative when read as signed.
  if (value.is_number_unsigned()) {
    const uint64_t unsignedValue = value.get<uint64_t>();
    if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw ScriptFault(path, std::to_string(unsignedValue) + " is out of range for " + expected);
    return static_cast<int64_t>(unsignedValue);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_string()) {
    // A string that is not hex, "12" for example, falls through to the type fault, as does a
    // number with a fraction.
    const int64_t hex = HexValue(value.get<std::string>());
    if (hex >= 0) {
      *fromHex = true;
      return hex;
    }
  }
  WrongType(value, path, expected);
}

// Holds hex strings to the same limits as plain numbers: for a byte, "0xFF" is 255 and "0x100" is
// out of range. ReadInt32 does not use it, since there a hex string is a bit pattern.
int64_t RangedInteger(const Json& value, const JsonPath& path, const std::string& expected,
                      int64_t minimum, int64_t maximum) {
  bool fromHex = false;
  const int64_t number = IntegerValue(value, path, expected, &fromHex);
  if (number < minimum || number > maximum)
    throw ScriptFault(path, std::to_string(number) + " is out of range for " + expected);
  return number;
}

}  // namespace

// Names the value for the "got ..." part of a message. Objects and arrays are named without their
// content, which keeps the message short.
std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "a string (" + value.dump() + ")";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "the integer " + value.dump();
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "a value of another kind";
  }
}

int32_t ReadInt32(const Json& value, const JsonPath& path) {
  const std::string expected = "a 32-bit signed integer (or a \"0x...\" string)";
  bool fromHex = false;
  const int64_t number = IntegerValue(value, path, expected, &fromHex);
  // A hex string gives the bits, so "0xFFFFFFFF" is -1, while the plain number 4294967295 fails
  // the range check below.
  if (fromHex) return static_cast<int32_t>(static_cast<uint32_t>(number));
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    throw ScriptFault(path, std::to_string(number) + " is out of range for " + expected);
  return static_cast<int32_t>(number);
}

uint32_t ReadUInt32(const Json& value, const JsonPath& path) {
  return static_cast<uint32_t>(RangedInteger(
      value, path, "a 32-bit unsigned integer (or a \"0x...\" string)", 0, 0xFFFFFFFFll));
}

uint8_t ReadByte(const Json& value, const JsonPath& path) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  return static_cast<uint8_t>(
      RangedInteger(value, path, "a byte (0 to 255, or true or false)", 0, 0xFF));
}

bool ReadBool(const Json& value, const JsonPath& path) {
  // Strict on purpose of type: 0 and 1 are refused here, though ReadByte takes true and false for
  // 1 and 0.
  if (!value.is_boolean()) WrongType(value, path, "true or false");
  return value.get<bool>();
}

std::u16string ReadUtf16(const Json& value, const JsonPath& path) {
  if (value.is_string()) return Utf16FromUtf8(value.get_ref<const std::string&>());
  // The array form can hold what a UTF-8 string cannot, such as the lone surrogate [55357].
  if (!value.is_array()) WrongType(value, path, "a string (or an array of UTF-16 code units)");
  std::u16string units;
  for (size_t i = 0; i < value.size(); ++i) {
    units.push_back(static_cast<char16_t>(
        RangedInteger(value[i], path / i, "a UTF-16 code unit (0 to 65535)", 0, 0xFFFF)));
  }
  return units;
}

const char16_t* ReadUtf16Text(const Json& value, const JsonPath& path, Arena& arena) {
  if (value.is_null()) return nullptr;
  // The pointer leads into a string that the arena holds, so it is valid as long as the arena is,
  // not just during this call.
  return arena.Make<std::u16string>(ReadUtf16(value, path))->c_str();
}

const char* ReadNarrowText(const Json& value, const JsonPath& path, Arena& arena) {
  if (value.is_null()) return nullptr;
  // The string's UTF-8 bytes are passed on unconverted; text in another encoding has to be given
  // as an array of bytes.
  if (value.is_string()) return arena.Make<std::string>(value.get<std::string>())->c_str();
  if (!value.is_array()) WrongType(value, path, "a string (or an array of bytes)");
  std::string bytes;
  for (size_t i = 0; i < value.size(); ++i) {
    // Zero is refused, unlike in ReadUtf16, because it would end the C string early and hide the
    // bytes after it.
    const auto byte = RangedInteger(value[i], path / i, "a byte (1 to 255)", 1, 0xFF);
    bytes.push_back(static_cast<char>(byte));
  }
  return arena.Make<std::string>(std::move(bytes))->c_str();
}

}  // namespace wmlreplay
