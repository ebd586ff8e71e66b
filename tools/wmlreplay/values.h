// SPDX-License-Identifier: MIT
// The JSON values of a call script turned into the library's argument
// types. Each reader raises a ScriptFault at `path` when the value has the
// wrong type or does not fit.
#ifndef WMLREPLAY_VALUES_H_
#define WMLREPLAY_VALUES_H_

#include <cstdint>
#include <string>

#include "arena.h"
#include "located_json.h"
#include "script_fault.h"

namespace wmlreplay {

// An integer field: a JSON number, or a "0x..." string of up to 8 hex
// digits (the bit pattern, so "0xFF000002" fits a signed field too).
int32_t ReadInt32(const Json& value, const JsonPath& path);
uint32_t ReadUInt32(const Json& value, const JsonPath& path);
// A one-byte field: 0 to 255, or true / false.
uint8_t ReadByte(const Json& value, const JsonPath& path);
bool ReadBool(const Json& value, const JsonPath& path);

// A text as UTF-16 units: a JSON string (UTF-8), or an array of UTF-16
// code units (numbers), which can also say what a string cannot (an
// unpaired surrogate).
std::u16string ReadUtf16(const Json& value, const JsonPath& path);
// A zero-terminated UTF-16 text owned by the arena; null for JSON null.
const char16_t* ReadUtf16Text(const Json& value, const JsonPath& path, Arena& arena);
// A zero-terminated 8-bit text owned by the arena: the UTF-8 bytes of a
// string, or an array of bytes (which can also hold what is not UTF-8);
// null for JSON null.
const char* ReadNarrowText(const Json& value, const JsonPath& path, Arena& arena);

// What a value is, for messages: "a string (\"big\")", "an object", ...
std::string Describe(const Json& value);

}  // namespace wmlreplay

#endif  // WMLREPLAY_VALUES_H_
