// SPDX-License-Identifier: MIT
#include "script_fault.h"

namespace wmlreplay {
// Works in one pass over the input, so a "~" that it writes is not escaped again: "a/b~" gives
// "a~1b~0".
std::string EscapePointerKey(const std::string& key) {
  std::string out;
  for (const char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// Leaves this path as it is and returns a longer copy, so a caller can extend one base path for
// many fields.
JsonPath JsonPath::operator/(const std::string& key) const {
  JsonPath longer = *this;
  longer.segments_.emplace_back(key);
  return longer;
}

JsonPath JsonPath::operator/(size_t index) const {
  JsonPath longer = *this;
  longer.segments_.emplace_back(index);
  return longer;
}

std::string JsonPath::KeyAt(size_t i) const {
  // Past the end is not an error, so Located can probe a short path without checking its size
  // first.
  if (i >= segments_.size()) return std::string();
  const auto* key = std::get_if<std::string>(&segments_[i]);
  return key == nullptr ? std::string() : *key;
}

bool JsonPath::IsIndexAt(size_t i) const {
  return i < segments_.size() && std::holds_alternative<size_t>(segments_[i]);
}

size_t JsonPath::IndexAt(size_t i) const { return std::get<size_t>(segments_[i]); }

std::string JsonPath::Pointer() const {
  std::string out;
  for (const auto& segment : segments_) {
    out += '/';
    if (const auto* key = std::get_if<std::string>(&segment)) {
      out += EscapePointerKey(*key);
    } else {
      out += std::to_string(std::get<size_t>(segment));
    }
  }
  return out;
}

std::string JsonPath::Dotted(size_t from) const {
  std::string out;
  for (size_t i = from; i < segments_.size(); ++i) {
    if (const auto* key = std::get_if<std::string>(&segments_[i])) {
      // A dot goes only between a key and text before it, and indices get none: "cells", 2,
      // "width" gives "cells[2].width".
      if (!out.empty()) out += '.';
      out += *key;
    } else {
      out += '[' + std::to_string(std::get<size_t>(segments_[i])) + ']';
    }
  }
  return out;
}

}  // namespace wmlreplay
