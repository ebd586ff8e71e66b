// SPDX-License-Identifier: MIT
#include "host/settings.h"

#include "host/host.h"

// Resolves the name to a handle, then reads its integer; a zero handle or failed read gives none,
// distinct from a stored 0.
std::optional<int32_t> HostSetting(const char* name) {
  kMavSettingHandle handle = 0;
  kMavSettingGetHandle(0, name, &handle, 0);
  if (handle == 0) return std::nullopt;
  int32_t value = 0;
  if (kMavSettingGetInt(0, handle, &value) != 0) return std::nullopt;
  return value;
}
