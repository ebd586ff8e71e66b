// SPDX-License-Identifier: MIT
// Control of the stand-in host runtime, for command-line hosts and tests:
// settings, the recorded errors, stream files and injected faults.
#ifndef WMLHOST_CONTROL_H_
#define WMLHOST_CONTROL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wmlhost {

// Settings. At first use the runtime also reads the environment variable
// WMLHOST_SETTINGS ("Global.MaxOOXMLMemFileSizeGB=50;Other.Name=3").
void SetSetting(const std::string& name, int32_t value);
void ClearSettings();

struct ErrorRecord {
  uint32_t code;
  std::string text;
  std::string sourceFile;
  int32_t line;
};
// Every error recorded with _kMavSetError, oldest first.
std::vector<ErrorRecord> ErrorRecords();
void ClearErrorRecords();

// Stream files. A path is a host stream file when it contains "*" or was
// declared with AddStreamFile. A name that starts with "*", opened with
// kMavOpenU8, is kept in an in-memory stream store.
void AddStreamFile(const std::string& utf8Path);
// The bytes last written to the stream `name` ("*out.docx"), if it exists.
std::optional<std::string> ReadStream(const std::string& name);
void ClearStreams();

// Injected faults of the host's file functions, counted from the call that
// sets them; Reset clears them all. Each fails as the system would, with
// errno saying why.
// The next kMavOpenU8 fails (EACCES).
void FailNextOpen();
// The next kMavClose of a real file fails at one of its last steps: the
// sync of the written bytes (EIO), the close (EDQUOT) or the rename over the
// target (EBUSY). The target then stays as it was.
void FailNextSync();
void FailNextClose();
void FailNextRename();
// Every later kMavWrite takes at most `bytes` bytes in all, then reports a
// short write (ENOSPC), as a full disk does.
void LimitWrites(uint64_t bytes);
// Every later kMavOpenU8 of a real file finds a file system that cannot
// make a file without a name (EOPNOTSUPP), so its temporary file is named
// from the start, as it is there.
void RefuseUnnamedFiles();
void ResetFaults();

// Back to the state of a freshly loaded runtime: no settings (the
// environment is not read again), no error records, no streams, no faults.
void Reset();

}  // namespace wmlhost

#endif  // WMLHOST_CONTROL_H_
