// SPDX-License-Identifier: MIT
// The bytes of one ZIP entry while its part is being written: deflated as
// they arrive (raw deflate, as a ZIP entry stores it) or kept as they are
// for a stored entry, with the CRC-32 and the uncompressed size.
//
// Deflating on the fly keeps a buffered part small: a stream that stays
// open while other parts are written holds compressed bytes, not XML text.
#ifndef WMLWRITER_OPC_ENTRY_BUFFER_H_
#define WMLWRITER_OPC_ENTRY_BUFFER_H_

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace opc {

class EntryBuffer {
 public:
  // `level` is the zlib level 1..9, or 0 for an entry stored uncompressed.
  explicit EntryBuffer(int level);
  EntryBuffer(const EntryBuffer&) = delete;
  EntryBuffer& operator=(const EntryBuffer&) = delete;
  ~EntryBuffer();

  // Takes `length` bytes of the part. False when memory or zlib failed; the
  // buffer is then unusable and every later call fails too.
  bool Append(const uint8_t* data, size_t length) noexcept;
  // Ends the data: flushes the deflate stream and frees zlib's state.
  // REQUIRES: called once, after the last Append.
  bool Finish() noexcept;

  bool failed() const { return failed_; }
  int level() const { return level_; }
  // Z_DEFLATED, or 0 for a stored entry.
  int method() const { return level_ == 0 ? 0 : Z_DEFLATED; }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return used_; }
  uint32_t crc() const { return crc_; }
  uint64_t uncompressedSize() const { return uncompressedSize_; }

 private:
  bool Deflate(int flush) noexcept;
  bool Grow() noexcept;

  int level_;
  bool deflating_ = false;  // the z_stream is initialised
  bool failed_ = false;
  z_stream stream_{};
  // The first used_ of capacity_ bytes hold data; the rest is not
  // initialised, as deflate and the copies write it before it is read.
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
  size_t used_ = 0;
  uint32_t crc_;
  uint64_t uncompressedSize_ = 0;
};

}  // namespace opc

#endif  // WMLWRITER_OPC_ENTRY_BUFFER_H_
