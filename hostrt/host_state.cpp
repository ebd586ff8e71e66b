// The state object and the whole-runtime controls: faults and reset.
#include "host_state.h"

namespace wmlhost {
namespace detail {

HostState& State() {
  static HostState state;
  return state;
}

void HostState::CloseAllFiles() {
  for (auto& entry : openFiles) {
    if (entry.second.file != nullptr) fclose(entry.second.file);
  }
  openFiles.clear();
}

}  // namespace detail

void FailNextOpen() { detail::State().failNextOpen = true; }

void LimitWrites(uint64_t bytes) { detail::State().writeBudget = bytes; }

void ResetFaults() {
  detail::HostState& state = detail::State();
  state.failNextOpen = false;
  state.writeBudget.reset();
}

void Reset() {
  detail::HostState& state = detail::State();
  state.settings.clear();
  state.environmentRead = true;
  state.errors.clear();
  state.declaredStreamFiles.clear();
  state.streams.clear();
  state.CloseAllFiles();
  ResetFaults();
}

}  // namespace wmlhost
