// SPDX-License-Identifier: MIT
// A JSON document parsed together with the line on which each of its values
// starts, so that a fault found later can name its line.
#ifndef WMLREPLAY_LOCATED_JSON_H_
#define WMLREPLAY_LOCATED_JSON_H_

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace wmlreplay {

// Objects keep their keys in the order of the text, so that faults are
// found in reading order.
using Json = nlohmann::ordered_json;

class LocatedJson {
 public:
  // Parses `text`; "//" and "/* */" comments are allowed. Throws
  // ScriptError naming `sourceName` and the line for a syntax error or a
  // key that appears twice in one object.
  static LocatedJson Parse(std::string_view text, const std::string& sourceName);

  const Json& root() const { return root_; }
  // The line (from 1) of the value at an RFC 6901 pointer, or of its
  // nearest ancestor that has one; 0 when not even the root has one.
  int LineOf(std::string pointer) const;

 private:
  friend class LocatingBuilder;
  Json root_;
  std::map<std::string, int> lines_;  // pointer -> line of the key or the value
};

}  // namespace wmlreplay

#endif  // WMLREPLAY_LOCATED_JSON_H_
