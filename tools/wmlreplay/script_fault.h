// SPDX-License-Identifier: MIT
// Where a call script is wrong: a path into the script's JSON and what is
// wrong there. Faults are raised while a script is read, before any call is
// made, and end up as one located line for the user.
#ifndef WMLREPLAY_SCRIPT_FAULT_H_
#define WMLREPLAY_SCRIPT_FAULT_H_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace wmlreplay {

// A path into a JSON document: object keys and array indices from the root.
class JsonPath {
 public:
  JsonPath() = default;

  JsonPath operator/(const std::string& key) const;
  JsonPath operator/(size_t index) const;

  // RFC 6901 form, "/calls/3/format/size"; "" for the root.
  std::string Pointer() const;
  // The form a person reads, from the `from`-th segment on:
  // "format.cells[2].width".
  std::string Dotted(size_t from = 0) const;
  size_t size() const { return segments_.size(); }
  // The key at segment `i`, "" when it is an index or there is none.
  std::string KeyAt(size_t i) const;
  // Whether segment `i` is an array index.
  bool IsIndexAt(size_t i) const;
  size_t IndexAt(size_t i) const;  // REQUIRES: IsIndexAt(i)

 private:
  std::vector<std::variant<std::string, size_t>> segments_;
};

// A key as it stands in an RFC 6901 pointer: "~" becomes "~0", "/" "~1".
std::string EscapePointerKey(const std::string& key);

class ScriptFault : public std::runtime_error {
 public:
  ScriptFault(JsonPath path, const std::string& message)
      : std::runtime_error(message), path_(std::move(path)) {}
  const JsonPath& path() const { return path_; }

 private:
  JsonPath path_;
};

// A script that cannot be replayed, with the complete one-line message
// ("sample.json:12: calls[3] AddTextRun: field \"format.size\": ...").
class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace wmlreplay

#endif  // WMLREPLAY_SCRIPT_FAULT_H_
