// SPDX-License-Identifier: MIT
// Host files: the stream-file test and kMavOpenU8 / kMavWrite / kMavClose.
//
// A name that starts with "*" is a stream of the in-memory store; its bytes
// replace the stored stream when the handle is closed, so a stream that was
// never closed cannot be read back. Any other name is a real file, written
// through a FileReplacement: the target changes only when the whole file
// is closed.
#include <cerrno>
#include <cstring>
#include <memory>

#include "host_state.h"

namespace {

constexpr int32_t kModeCreateForWriting = 5;
constexpr int32_t kFailed = 1;

bool IsStreamName(const char* path) { return path[0] == '*'; }

}  // namespace

int32_t kMavIsStreamFile(const char16_t* path) {
  if (path == nullptr) return 0;
  for (const char16_t* at = path; *at != 0; ++at) {
    if (*at == u'*') return 1;
  }
  const auto& declared = wmlhost::detail::State().declaredStreamFiles;
  if (declared.empty()) return 0;
  const Utf8Str utf8(path);
  return declared.count(utf8.text) != 0 ? 1 : 0;
}

int32_t kMavOpenU8(const char* path, int32_t mode, kMavHandle* handle, int32_t /*reserved*/) {
  wmlhost::detail::HostState& state = wmlhost::detail::State();
  if (state.failNextOpen) {
    state.failNextOpen = false;
    errno = EACCES;
    return kFailed;
  }
  if (path == nullptr || handle == nullptr || mode != kModeCreateForWriting) {
    errno = EINVAL;
    return kFailed;
  }
  wmlhost::detail::OpenFile open{path, nullptr, std::string(), 0};
  if (!IsStreamName(path)) {
    open.file = std::make_unique<wmlhost::detail::FileReplacement>();
    if (!open.file->Open(path, state.openFaults)) return kFailed;
  }
  const kMavHandle opened = state.nextHandle++;
  state.openFiles.emplace(opened, std::move(open));
  *handle = opened;
  return 0;
}

int32_t kMavWrite(kMavHandle handle, const void* data, uint32_t count, uint32_t* written) {
  if (written != nullptr) *written = 0;
  wmlhost::detail::HostState& state = wmlhost::detail::State();
  const auto found = state.openFiles.find(handle);
  if (found == state.openFiles.end()) {
    errno = EBADF;
    return kFailed;
  }
  if (count == 0) return 0;
  if (data == nullptr) {
    errno = EFAULT;
    return kFailed;
  }
  wmlhost::detail::OpenFile& open = found->second;
  if (open.failure != 0) {  // a file with a hole must not replace its target
    errno = open.failure;
    return kFailed;
  }
  uint32_t allowed = count;
  if (state.writeBudget) {
    if (*state.writeBudget < allowed) allowed = static_cast<uint32_t>(*state.writeBudget);
    *state.writeBudget -= allowed;
  }
  size_t done = 0;
  if (open.file == nullptr) {
    open.bytes.append(static_cast<const char*>(data), allowed);
    done = allowed;
  } else if (allowed != 0) {
    done = open.file->Write(data, allowed);
  }
  if (written != nullptr) *written = static_cast<uint32_t>(done);
  if (done == count) return 0;
  if (done == allowed) errno = ENOSPC;  // the budget ran out, as a disk does
  if (open.file != nullptr) open.failure = errno;
  return kFailed;
}

int32_t kMavClose(kMavHandle handle) {
  wmlhost::detail::HostState& state = wmlhost::detail::State();
  const auto found = state.openFiles.find(handle);
  if (found == state.openFiles.end()) {
    errno = EBADF;
    return kFailed;
  }
  wmlhost::detail::OpenFile open = std::move(found->second);
  state.openFiles.erase(found);
  if (open.file == nullptr) {
    state.streams[open.name] = std::move(open.bytes);
    return 0;
  }
  const wmlhost::detail::CommitFaults faults = state.failNextCommit;
  state.failNextCommit = wmlhost::detail::CommitFaults();
  if (open.failure != 0) {
    open.file->Discard();
    errno = open.failure;
    return kFailed;
  }
  return open.file->Commit(faults) ? 0 : kFailed;
}

namespace wmlhost {

void AddStreamFile(const std::string& utf8Path) {
  detail::State().declaredStreamFiles.insert(utf8Path);
}

std::optional<std::string> ReadStream(const std::string& name) {
  const auto& streams = detail::State().streams;
  const auto found = streams.find(name);
  if (found == streams.end()) return std::nullopt;
  return found->second;
}

void ClearStreams() {
  detail::HostState& state = detail::State();
  state.streams.clear();
  state.declaredStreamFiles.clear();
}

}  // namespace wmlhost
