// SPDX-License-Identifier: MIT
// The state object and the whole-runtime controls: faults and reset.
#include "host_state.h"

namespace wmlhost {
namespace detail {

HostState& State() {
  static HostState state;
  return state;
}

// Destroying each entry runs the FileReplacement destructor, which removes its temporary file;
// bytes collected for an open stream never reach `streams`.
void HostState::CloseAllFiles() { openFiles.clear(); }

}  // namespace detail

void FailNextOpen() { detail::State().failNextOpen = true; }

void FailNextSync() { detail::State().failNextCommit.failSync = true; }

void FailNextClose() { detail::State().failNextCommit.failClose = true; }

void FailNextRename() { detail::State().failNextCommit.failRename = true; }

// One budget spans all handles: with 5 left, an 8-byte stream write keeps 5 bytes and fails with
// ENOSPC.
void LimitWrites(uint64_t bytes) { detail::State().writeBudget = bytes; }

void RefuseUnnamedFiles() { detail::State().openFaults.refuseUnnamed = true; }

void ResetFaults() {
  detail::HostState& state = detail::State();
  state.failNextOpen = false;
  state.openFaults = detail::OpenFaults();
  state.failNextCommit = detail::CommitFaults();
  state.writeBudget.reset();
}

void Reset() {
  detail::HostState& state = detail::State();
  state.settings.clear();
  // Marked as read, so WMLHOST_SETTINGS cannot refill the emptied settings later.
  state.environmentRead = true;
  state.errors.clear();
  state.declaredStreamFiles.clear();
  state.streams.clear();
  // `nextHandle` keeps counting, so handles from before the reset stay unknown.
  state.CloseAllFiles();
  ResetFaults();
}

}  // namespace wmlhost
