// SPDX-License-Identifier: MIT
// The one state object of the stand-in host runtime: settings, error
// records, stream files, open host files and injected faults.
#ifndef WMLHOST_HOSTRT_HOST_STATE_H_
#define WMLHOST_HOSTRT_HOST_STATE_H_

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "file_replacement.h"
#include "wmlhost/control.h"
#include "wmlhost/runtime.h"

namespace wmlhost {
namespace detail {

// A file opened with kMavOpenU8: either a stream of the in-memory store,
// whose bytes are collected here until it is closed, or a real file, which
// replaces its target when it is closed whole.
struct OpenFile {
  std::string name;                       // the UTF-8 name it was opened with
  std::unique_ptr<FileReplacement> file;  // null for a stream
  std::string bytes;                      // the stream's bytes so far
  int failure = 0;  // errno of a failed write to a real file, which then is not replaced
};

struct HostState {
  // Settings, in the order they were first set; a setting's handle is its
  // index + 1.
  std::vector<std::pair<std::string, int32_t>> settings;
  bool environmentRead = false;

  std::vector<ErrorRecord> errors;

  std::set<std::string> declaredStreamFiles;   // UTF-8 paths
  std::map<std::string, std::string> streams;  // closed streams by name
  std::map<kMavHandle, OpenFile> openFiles;
  kMavHandle nextHandle = 1;  // never reused, so a stale handle stays unknown

  bool failNextOpen = false;
  OpenFaults openFaults;                // every later open of a real file
  CommitFaults failNextCommit;          // the next close of a real file
  std::optional<uint64_t> writeBudget;  // bytes kMavWrite may still take

  HostState() = default;
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;
  ~HostState() { CloseAllFiles(); }

  // Gives up every real file still open (its target stays as it was) and
  // forgets every open stream.
  void CloseAllFiles();
};

// The state, created on first use.
HostState& State();

// Reads WMLHOST_SETTINGS into the settings once, before the first settings
// operation.
void ReadEnvironmentOnce(HostState& state);

}  // namespace detail
}  // namespace wmlhost

#endif  // WMLHOST_HOSTRT_HOST_STATE_H_
