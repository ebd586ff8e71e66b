// SPDX-License-Identifier: MIT
// Boundary records from the JSON objects of a call script: every field by
// the name of its struct member, fields not given are zero, nested records
// are objects and arrays, and the count of an array is derived from it (or,
// when given too, checked against it).
#ifndef WMLREPLAY_RECORDS_H_
#define WMLREPLAY_RECORDS_H_

#include <wmlwriter/wmlwriter.h>

#include <string>
#include <vector>

#include "arena.h"
#include "located_json.h"
#include "script_fault.h"

namespace wmlreplay {

// A zeroed Record owned by the arena with the fields of the JSON object
// `value` filled in; null when `value` is JSON null. Defined for every
// boundary record of wmlwriter.h.
template <typename Record>
Record* ReadRecord(const Json& value, const JsonPath& path, Arena& arena);

}  // namespace wmlreplay

#endif  // WMLREPLAY_RECORDS_H_
