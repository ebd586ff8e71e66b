// SPDX-License-Identifier: MIT
#include "package/package.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/host.h"
#include "host/settings.h"

namespace {

MemoryFile& FileOf(void* context) { return *static_cast<MemoryFile*>(context); }

// The number of bytes from the position that a transfer of `length` may move.
uint32_t Fitting(const MemoryFile& file, uint32_t length) {
  uint32_t room = file.position <= file.size ? file.size - file.position : 0;
  return std::min(length, room);
}

bool IsStreamFile(const char16_t* path) { return kMavIsStreamFile(path) != 0; }

// The name under which a memory package goes to the host: a stream file's
// name from its last "*" on, else the whole path.
std::string TargetName(const char16_t* path, const std::string& utf8Path) {
  if (!IsStreamFile(path)) return utf8Path;
  size_t star = utf8Path.rfind('*');
  return star == std::string::npos ? utf8Path : utf8Path.substr(star);
}

package_detail::BufferAllocator bufferAllocator = std::malloc;

}  // namespace

package_detail::BufferAllocator package_detail::SetBufferAllocator(BufferAllocator allocator) {
  BufferAllocator previous = bufferAllocator;
  bufferAllocator = allocator;
  return previous;
}

uint32_t MemoryFile::Read(void* context, uint8_t* buffer, uint32_t length) {
  MemoryFile& file = FileOf(context);
  uint32_t n = Fitting(file, length);
  std::memcpy(buffer, file.data.get() + file.position, n);
  file.position += n;
  return n;
}

uint32_t MemoryFile::Write(void* context, const uint8_t* buffer, uint32_t length) {
  MemoryFile& file = FileOf(context);
  uint32_t n = Fitting(file, length);
  if (n < length) file.overflowed = true;
  std::memcpy(file.data.get() + file.position, buffer, n);
  file.position += n;
  return n;
}

uint32_t MemoryFile::Seek(void* context, uint32_t offset) {
  MemoryFile& file = FileOf(context);
  file.position = std::min(offset, file.size);
  return file.position;
}

int32_t MemoryFile::Trim(void* context, uint32_t newLength) {
  MemoryFile& file = FileOf(context);
  if (newLength > file.size) return -1;  // the buffer never grows
  // Shrinking in place keeps the first newLength bytes; a zero length still
  // leaves a valid buffer.
  void* trimmed = std::realloc(file.data.get(), std::max<uint32_t>(newLength, 1));
  if (trimmed == nullptr) return -1;
  file.data.release();
  file.data.reset(static_cast<uint8_t*>(trimmed));
  file.size = newLength;
  return 0;
}

int32_t MemoryFile::Close(void* /*context*/) { return 0; }

int32_t MemoryFile::Flush(void* /*context*/) { return 0; }

uint32_t PackageCapacity() {
  int32_t units = HostSetting(kCapacitySetting).value_or(kDefaultCapacityUnits);
  // Shifted by 20 in 32 bits, 4096 and more would wrap, and 0 or less means
  // nothing: such values give the default or the largest capacity.
  if (units < 1) units = kDefaultCapacityUnits;
  if (units > kMaximumCapacityUnits) units = kMaximumCapacityUnits;
  return static_cast<uint32_t>(units) << 20;
}

PackageOutput::~PackageOutput() {
  if (container_ != nullptr) opcContainerClose(container_, OPC_CLOSE_NOW);
}

bool PackageOutput::Open(const char16_t* path) {
  if (path == nullptr) return false;  // no target to write
  utf8Path_ = Utf8Str(path).text;
  outputPath_.reset();
  bool hasStar = utf8Path_.find('*') != std::string::npos;
  if (!hasStar && IsStreamFile(path)) {
    container_ = opcContainerOpen(utf8Path_.c_str(), OPC_OPEN_WRITE_ONLY);
  } else {
    uint32_t capacity = PackageCapacity();
    auto file = std::make_unique<MemoryFile>();
    file->data.reset(static_cast<uint8_t*>(bufferAllocator(capacity)));
    if (!file->data) {
      RecordNoMemoryFile();
      return false;
    }
    file->size = capacity;
    memoryFile_ = std::move(file);
    container_ = opcContainerOpenIO(MemoryFile::Read, MemoryFile::Write, MemoryFile::Close,
                                    MemoryFile::Seek, MemoryFile::Trim, MemoryFile::Flush,
                                    memoryFile_.get(), capacity, OPC_OPEN_WRITE_ONLY);
    // The whole name is kept: a cut-off name would write somewhere else.
    outputPath_ = TargetName(path, utf8Path_);
  }
  if (container_ == nullptr) return false;
  opcExtensionRegister(container_, "xml", "application/xml");
  opcExtensionRegister(container_, "rels",
                       "application/vnd.openxmlformats-package.relationships+xml");
  return true;
}

bool PackageOutput::Finish() {
  opcContainer* container = container_;
  container_ = nullptr;
  errno = 0;
  bool finished = opcContainerClose(container, OPC_CLOSE_TRIM);
  // Written straight into a file, the package's failure is the file's, and
  // the package writer leaves the system's reason in errno.
  int closeError = memoryFile_ ? 0 : errno;
  bool written = finished;
  if (memoryFile_ && memoryFile_->overflowed) {
    RecordNoMemoryFile();
  } else if (!finished) {
    RecordTargetNotWritten("the package could not be finished", closeError);
  }
  if (memoryFile_) {
    // A package that is not whole is never written: a truncated file would
    // pass for a document.
    if (finished) written = WriteTarget();
    outputPath_.reset();
    memoryFile_.reset();
  }
  return written;
}

// The host's file functions leave errno saying why they failed.
bool PackageOutput::WriteTarget() {
  kMavHandle handle = 0;
  errno = 0;
  if (kMavOpenU8(outputPath_->c_str(), 5, &handle, 0) != 0) {
    RecordTargetNotWritten("cannot be opened for writing", errno);
    return false;
  }
  uint32_t count = 0;
  errno = 0;
  int32_t result = kMavWrite(handle, memoryFile_->data.get(), memoryFile_->size, &count);
  int writeError = errno;
  errno = 0;
  int32_t closed = kMavClose(handle);
  int closeError = errno;
  if (result != 0 || count != memoryFile_->size) {
    RecordTargetNotWritten("cannot be written", writeError);
    return false;
  }
  if (closed != 0) {
    RecordTargetNotWritten("cannot be finished", closeError);
    return false;
  }
  return true;
}

// One record for a buffer that cannot be had and for a package that does
// not fit into it: either way the memory file could not hold the package.
// The host expects exactly this source name and line in the record: they
// are part of what it reads, not a pointer into this source.
void PackageOutput::RecordNoMemoryFile() const {
  _kMavSetError(kNoMemoryFileError, 0, utf8Path_.c_str(), 0, "WordProcessingMLDocument.cpp", 127);
}

// "/home/a/out.docx: cannot be written: No space left on device".
void PackageOutput::RecordTargetNotWritten(const char* what, int systemError) const {
  std::string text = utf8Path_ + ": " + what;
  if (systemError != 0) text += std::string(": ") + std::strerror(systemError);
  _kMavSetError(kTargetNotWrittenError, 0, text.c_str(), 0, "package.cpp", __LINE__);
}
