// SPDX-License-Identifier: MIT
// A real file written through the host: its bytes go into a temporary file
// in the target's folder, which replaces the target only when every byte
// was written, synced and closed. Until then, and after any failure, the
// earlier file at the target stays as it was.
//
// Where the file system can make a file without a name (O_TMPFILE), the
// temporary file gets its name only once it is complete, just before it is
// renamed over the target: a process killed while writing leaves nothing in
// the folder. Elsewhere it is named `.NAME.` and eight random characters from
// the start, and a killed process leaves that file behind.
//
// A target that is a symbolic link is replaced at the link's destination,
// so the link stays. A replaced file keeps its permission bits; a new file
// gets the usual mode (0666 less the umask). A target that is neither a
// regular file nor absent (a device, a pipe) cannot be replaced and is
// written in place.
//
// Every failing operation returns false with errno saying why.
#ifndef WMLHOST_HOSTRT_FILE_REPLACEMENT_H_
#define WMLHOST_HOSTRT_FILE_REPLACEMENT_H_

#include <cstddef>
#include <string>

namespace wmlhost {
namespace detail {

// A file system without unnamed files, as the system refuses them.
struct OpenFaults {
  bool refuseUnnamed = false;  // EOPNOTSUPP
};

// Faults injected into the last steps, each failing as the system would.
struct CommitFaults {
  bool failSync = false;    // EIO
  bool failClose = false;   // EDQUOT
  bool failRename = false;  // EBUSY
};

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // A replacement neither committed nor discarded is discarded.
  ~FileReplacement() { Discard(); }

  // Creates the temporary file for `path` (or opens a device in place).
  bool Open(const std::string& path, const OpenFaults& faults = OpenFaults());
  // Writes `count` bytes; gives the number written, all of them unless a
  // write failed.
  size_t Write(const void* data, size_t count);
  // Syncs the temporary file, names it if it has no name yet, closes it and
  // renames it over the target. On failure the temporary file is removed.
  bool Commit(const CommitFaults& faults);
  // Closes and removes the temporary file; the target is untouched.
  void Discard();

 private:
  bool OpenInPlace();
  bool CreateTemporary(bool replacing, unsigned mode, const OpenFaults& faults);
  bool CreateUnnamed(unsigned mode, const OpenFaults& faults);
  bool CreateNamed(unsigned mode);
  bool NameUnnamed();
  bool Fail();  // removes the temporary file, keeps errno, returns false

  int descriptor_ = -1;
  std::string target_;     // the file to replace: the path with its links followed
  std::string temporary_;  // the temporary file's name; empty while it has none
  bool unnamed_ = false;   // the temporary file has no name yet
};

}  // namespace detail
}  // namespace wmlhost

#endif  // WMLHOST_HOSTRT_FILE_REPLACEMENT_H_
