// SPDX-License-Identifier: MIT
// Host settings: integers by name, set by the controlling host or read from
// WMLHOST_SETTINGS ("Global.MaxOOXMLMemFileSizeGB=50;Other.Name=3").
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "host_state.h"

namespace wmlhost {
namespace detail {
namespace {

std::string Trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// A whole decimal 32-bit integer, optionally signed; anything else is no
// value.
std::optional<int32_t> ParseInteger(const std::string& text) {
  if (text.empty() || text.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

std::pair<std::string, int32_t>* Find(HostState& state, const std::string& name) {
  for (auto& setting : state.settings) {
    if (setting.first == name) return &setting;
  }
  return nullptr;
}

void Set(HostState& state, const std::string& name, int32_t value) {
  if (auto* setting = Find(state, name)) {
    setting->second = value;
  } else {
    state.settings.emplace_back(name, value);
  }
}

}  // namespace

// Items are separated by ";" and read "name=value"; an item without a name,
// without "=" or without a whole 32-bit integer value is skipped. A later
// item of the same name wins.
void ReadEnvironmentOnce(HostState& state) {
  if (state.environmentRead) return;
  state.environmentRead = true;
  const char* variable = getenv("WMLHOST_SETTINGS");
  if (variable == nullptr) return;
  const std::string text(variable);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t equals = item.find('=');
    if (equals != std::string::npos) {
      const std::string name = Trimmed(item.substr(0, equals));
      const std::optional<int32_t> value = ParseInteger(Trimmed(item.substr(equals + 1)));
      if (!name.empty() && value) Set(state, name, *value);
    }
    start = end + 1;
  }
}

}  // namespace detail

void SetSetting(const std::string& name, int32_t value) {
  detail::HostState& state = detail::State();
  detail::ReadEnvironmentOnce(state);
  detail::Set(state, name, value);
}

void ClearSettings() {
  detail::HostState& state = detail::State();
  detail::ReadEnvironmentOnce(state);  // so that the environment cannot bring them back
  state.settings.clear();
}

}  // namespace wmlhost

int32_t kMavSettingGetHandle(int32_t /*reserved1*/, const char* name, kMavSettingHandle* handle,
                             int32_t /*reserved2*/) {
  if (name == nullptr || handle == nullptr) return 1;
  wmlhost::detail::HostState& state = wmlhost::detail::State();
  wmlhost::detail::ReadEnvironmentOnce(state);
  for (size_t index = 0; index < state.settings.size(); ++index) {
    if (strcmp(state.settings[index].first.c_str(), name) == 0) {
      *handle = static_cast<kMavSettingHandle>(index + 1);
      return 0;
    }
  }
  return 1;  // *handle untouched
}

int32_t kMavSettingGetInt(int32_t /*reserved*/, kMavSettingHandle handle, int32_t* value) {
  if (value == nullptr) return 1;
  wmlhost::detail::HostState& state = wmlhost::detail::State();
  wmlhost::detail::ReadEnvironmentOnce(state);
  if (handle <= 0 || static_cast<size_t>(handle) > state.settings.size()) return 1;
  *value = state.settings[static_cast<size_t>(handle) - 1].second;
  return 0;
}
