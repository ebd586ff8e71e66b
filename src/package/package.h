// SPDX-License-Identifier: MIT
// The package of a document under construction: opened when the document is
// created, finished and written when it is generated.
//
// Normally the package is built in one memory buffer of fixed capacity and
// written to the target through the host's file functions in one piece; a
// host stream file named without a "*" is written by the package writer
// straight into the file.
#ifndef WMLWRITER_PACKAGE_PACKAGE_H_
#define WMLWRITER_PACKAGE_PACKAGE_H_

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "opc/opc.h"

struct FreeBytes {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// The memory file behind a package. It never grows: a write that does not
// fit takes only the bytes that do and marks the file as overflowed.
struct MemoryFile {
  std::unique_ptr<uint8_t, FreeBytes> data;
  uint32_t size = 0;      // the capacity while writing; the package length after closing
  uint32_t position = 0;  // the read and write offset
  bool overflowed = false;

  // The package writer's six file callbacks; each takes the MemoryFile.
  static uint32_t Read(void* context, uint8_t* buffer, uint32_t length);
  static uint32_t Write(void* context, const uint8_t* buffer, uint32_t length);
  static uint32_t Seek(void* context, uint32_t offset);
  static int32_t Trim(void* context, uint32_t newLength);
  static int32_t Close(void* context);
  static int32_t Flush(void* context);
};

// The capacity setting (kCapacitySetting), in units of 1,048,576 bytes.
constexpr int32_t kDefaultCapacityUnits = 10;
constexpr int32_t kMaximumCapacityUnits = 4095;  // the largest that fits in 32 bits

// The host error code left when the memory buffer cannot be had or the
// package does not fit into it.
constexpr uint32_t kNoMemoryFileError = 0x8004C201;
// The host error code left when the target was not written: it could not be
// opened, a write failed, the file could not be finished (flushed, closed,
// put in place), or the package itself could not be finished. The record's
// text is the target path, what failed and the system's reason.
constexpr uint32_t kTargetNotWrittenError = 0x8004C202;

// The capacity in bytes that the host setting asks for.
uint32_t PackageCapacity();

namespace package_detail {
// The allocation of the package buffer, replaceable so that tests can make
// it fail; gives the previous one.
using BufferAllocator = void* (*)(size_t bytes);
BufferAllocator SetBufferAllocator(BufferAllocator allocator);
}  // namespace package_detail

class PackageOutput {
 public:
  PackageOutput() = default;
  PackageOutput(const PackageOutput&) = delete;
  PackageOutput& operator=(const PackageOutput&) = delete;
  // An unfinished package is given up: nothing reaches the target.
  ~PackageOutput();

  // Opens the package for the host's target path. False when the memory
  // buffer was not obtained (an error record is left with the host) or the
  // package could not be created.
  bool Open(const char16_t* path);
  // Finishes the package, into which the document has saved its parts, and
  // writes the target. False when the package did not fit, could not be
  // finished, or the target could not be written; each leaves one error
  // record.
  bool Finish();

  opcContainer* container() const { return container_; }

 private:
  bool WriteTarget();
  void RecordNoMemoryFile() const;
  // `systemError` is an errno value, 0 when the system gave no reason.
  void RecordTargetNotWritten(const char* what, int systemError) const;

  opcContainer* container_ = nullptr;
  // The UTF-8 name under which the memory package is written through the
  // host; unset when the package is written straight into a file.
  std::optional<std::string> outputPath_;
  std::unique_ptr<MemoryFile> memoryFile_;
  std::string utf8Path_;  // the host's target path, for error records
};

#endif  // WMLWRITER_PACKAGE_PACKAGE_H_
