// SPDX-License-Identifier: MIT
#include "file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <random>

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

bool FileReplacement::Open(const std::string& path) {
  if (!FollowLinks(path, &target_)) return false;
  if (NameOf(target_).empty()) {
    errno = target_.empty() ? ENOENT : EISDIR;
    return false;
  }
  struct stat existing {};
  if (stat(target_.c_str(), &existing) != 0) {
    return errno == ENOENT && CreateTemporary(/*replacing=*/false, kDefaultFileMode);
  }
  if (S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(existing.st_mode)) return OpenInPlace();
  // Renaming over a file needs only the right to change its folder; a file
  // the user may not write stays refused, as opening it would be.
  if (access(target_.c_str(), W_OK) != 0) return false;
  return CreateTemporary(/*replacing=*/true, existing.st_mode & 07777);
}

bool FileReplacement::OpenInPlace() {
  descriptor_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return descriptor_ >= 0;
}

bool FileReplacement::CreateTemporary(bool replacing, unsigned mode) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string prefix =
      FolderOf(target_) + "." + NameOf(target_).substr(0, kMaxNameInTemporary) + ".";
  std::mt19937 random = NameGenerator();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = prefix;
    for (int i = 0; i < kSuffixLength; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
    // A new file gets the usual mode from the system; a replacement is
    // private until it has the earlier file's bits.
    int descriptor =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : mode);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    descriptor_ = descriptor;
    temporary_ = candidate;
    if (replacing && fchmod(descriptor_, mode) != 0) return Fail();
    return true;
  }
  errno = EEXIST;
  return false;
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
  if (temporary_.empty()) {  // written in place: there is nothing to sync or rename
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
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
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
