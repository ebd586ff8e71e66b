// SPDX-License-Identifier: MIT
#include "file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <random>
#include <utility>

namespace wmlhost {
namespace detail {
namespace {

// As many links as the kernel follows before it gives ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;
// The target's name in a temporary name is cut to this, so that the
// prefix and the random suffix still fit a file name.
constexpr size_t kMaxNameInTemporary = 200;
constexpr int kSuffixLength = 8;
constexpr int kDefaultFileMode = 0666;  // less the umask, which the system applies

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that `path` finally names, with every symbolic link followed;
// that file need not exist yet.
bool FollowLinks(std::string path, std::string* destination) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    // A path that cannot be examined is taken as it stands: opening it
    // then reports why.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *destination = path;
      return true;
    }
    std::string target(PATH_MAX, '\0');
    ssize_t length = readlink(path.c_str(), &target[0], target.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) == target.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<size_t>(length));
    path = target[0] == '/' ? target : FolderOf(path) + target;
  }
  errno = ELOOP;
  return false;
}

// Random enough to make a name nobody else picks; exclusive creation
// settles any clash.
std::mt19937 NameGenerator() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::seed_seq seed{static_cast<unsigned>(getpid()), static_cast<unsigned>(now.tv_sec),
                     static_cast<unsigned>(now.tv_nsec)};
  return std::mt19937(seed);
}

// Tries `create` on fresh names beside `target` (`.NAME.` and random
// characters) until one is free; `name` is then the name it took.
template <typename Create>
bool CreateBeside(const std::string& target, std::string* name, Create create) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string prefix =
      FolderOf(target) + "." + NameOf(target).substr(0, kMaxNameInTemporary) + ".";
  std::mt19937 random = NameGenerator();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = prefix;
    for (int i = 0; i < kSuffixLength; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
    if (create(candidate)) {
      *name = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// How a file system without unnamed files refuses one: an older kernel
// takes the request for a folder, a file system without support says so.
bool UnnamedRefused(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The descriptor's link in /proc, which names the open file.
std::string SelfLink(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// The folder is synced so that the rename itself survives a crash. The file
// is in place by then: a folder that cannot be synced does not undo that.
void SyncFolder(const std::string& folder) {
  int saved = errno;
  int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
  errno = saved;
}

}  // namespace

bool FileReplacement::Open(const std::string& path, const OpenFaults& faults) {
  if (!FollowLinks(path, &target_)) return false;
  if (NameOf(target_).empty()) {
    errno = target_.empty() ? ENOENT : EISDIR;
    return false;
  }
  struct stat existing {};
  if (stat(target_.c_str(), &existing) != 0) {
    return errno == ENOENT && CreateTemporary(/*replacing=*/false, kDefaultFileMode, faults);
  }
  if (S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(existing.st_mode)) return OpenInPlace();
  // Renaming over a file needs only the right to change its folder; a file
  // the user may not write stays refused, as opening it would be.
  if (access(target_.c_str(), W_OK) != 0) return false;
  return CreateTemporary(/*replacing=*/true, existing.st_mode & 07777, faults);
}

bool FileReplacement::OpenInPlace() {
  descriptor_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return descriptor_ >= 0;
}

bool FileReplacement::CreateTemporary(bool replacing, unsigned mode, const OpenFaults& faults) {
  // A new file gets the usual mode from the system; a replacement is
  // private until it has the earlier file's bits.
  const unsigned createMode = replacing ? 0600 : mode;
  if (!CreateUnnamed(createMode, faults)) {
    if (!UnnamedRefused(errno)) return false;
    if (!CreateNamed(createMode)) return false;
  }
  if (replacing && fchmod(descriptor_, mode) != 0) return Fail();
  return true;
}

bool FileReplacement::CreateUnnamed(unsigned mode, const OpenFaults& faults) {
  if (faults.refuseUnnamed) {
    errno = EOPNOTSUPP;
    return false;
  }
  const std::string folder = FolderOf(target_);
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (descriptor < 0) return false;
  // The file gets its name through its link in /proc: without one it could
  // never be named, so it is given up for a named file.
  if (access(SelfLink(descriptor).c_str(), F_OK) != 0) {
    close(descriptor);
    errno = EOPNOTSUPP;
    return false;
  }
  descriptor_ = descriptor;
  unnamed_ = true;
  return true;
}

bool FileReplacement::CreateNamed(unsigned mode) {
  return CreateBeside(target_, &temporary_, [&](const std::string& candidate) {
    descriptor_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return descriptor_ >= 0;
  });
}

// A link never takes the place of an existing name, so the complete file
// gets a fresh name beside the target, which the rename then moves over it.
bool FileReplacement::NameUnnamed() {
  const std::string self = SelfLink(descriptor_);
  if (!CreateBeside(target_, &temporary_, [&](const std::string& candidate) {
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
      }))
    return false;
  unnamed_ = false;
  return true;
}

size_t FileReplacement::Write(const void* data, size_t count) {
  const char* at = static_cast<const char*>(data);
  size_t done = 0;
  while (done < count) {
    ssize_t written = write(descriptor_, at + done, count - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      break;
    }
    done += static_cast<size_t>(written);
  }
  return done;
}

bool FileReplacement::Commit(const CommitFaults& faults) {
  if (!unnamed_ && temporary_.empty()) {  // written in place: nothing to sync or rename
    int closed = close(descriptor_);
    descriptor_ = -1;
    if (faults.failClose) errno = EDQUOT;
    return closed == 0 && !faults.failClose;
  }
  if (faults.failSync) {
    errno = EIO;
    return Fail();
  }
  if (fsync(descriptor_) != 0) return Fail();
  if (unnamed_ && !NameUnnamed()) return Fail();
  // The descriptor is released even when close reports a failure.
  int closed = close(descriptor_);
  descriptor_ = -1;
  if (faults.failClose) {
    errno = EDQUOT;
    return Fail();
  }
  if (closed != 0) return Fail();
  if (faults.failRename) {
    errno = EBUSY;
    return Fail();
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return Fail();
  temporary_.clear();
  SyncFolder(FolderOf(target_));
  return true;
}

void FileReplacement::Discard() {
  // A file without a name is gone with its descriptor.
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  unnamed_ = false;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool FileReplacement::Fail() {
  int saved = errno;
  Discard();
  errno = saved;
  return false;
}

}  // namespace detail
}  // namespace wmlhost
