// SPDX-License-Identifier: MIT
#include "opc/entry_buffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace opc {
namespace {

// The first allocation of a buffer; it then doubles.
constexpr size_t kFirstCapacity = 64 * 1024;
// Raw deflate, as ZIP entries hold it: no zlib header or trailer.
constexpr int kRawDeflateWindowBits = -MAX_WBITS;
constexpr int kDefaultMemLevel = 8;

}  // namespace

EntryBuffer::EntryBuffer(int level) : level_(level), crc_(crc32(0L, Z_NULL, 0)) {
  // A stored entry never sets up the z_stream, so deflating_ stays false and the destructor leaves
  // zlib alone.
  if (level_ == 0) return;
  int result = deflateInit2(&stream_, level_, Z_DEFLATED, kRawDeflateWindowBits, kDefaultMemLevel,
                            Z_DEFAULT_STRATEGY);
  deflating_ = result == Z_OK;
  failed_ = !deflating_;
}

EntryBuffer::~EntryBuffer() {
  if (deflating_) deflateEnd(&stream_);
}

bool EntryBuffer::Append(const uint8_t* data, size_t length) noexcept {
  if (failed_) return false;
  uncompressedSize_ += length;
  while (length > 0) {
    // zlib counts input in a uInt, so a longer length is taken in several pieces.
    uInt chunk = static_cast<uInt>(std::min<size_t>(length, UINT_MAX));
    crc_ = static_cast<uint32_t>(crc32_z(crc_, data, chunk));
    if (level_ == 0) {
      // One doubling may not be enough: 200 KiB into an empty buffer grows it to 64, 128, then 256
      // KiB.
      while (capacity_ - used_ < chunk) {
        if (!Grow()) return false;
      }
      memcpy(bytes_.get() + used_, data, chunk);
      used_ += chunk;
    } else {
      stream_.next_in = const_cast<Bytef*>(data);  // zlib does not write through next_in
      stream_.avail_in = chunk;
      if (!Deflate(Z_NO_FLUSH)) return false;
    }
    data += chunk;
    length -= chunk;
  }
  return true;
}

bool EntryBuffer::Finish() noexcept {
  // After an earlier failure the deflate state is still held here; the destructor frees it.
  if (failed_ || level_ == 0) return !failed_;
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  bool finished = Deflate(Z_FINISH);
  deflateEnd(&stream_);
  // Keeps the destructor from ending the stream a second time.
  deflating_ = false;
  if (!finished) failed_ = true;
  return finished;
}

bool EntryBuffer::Deflate(int flush) noexcept {
  for (;;) {
    if (used_ == capacity_ && !Grow()) return false;
    size_t room = std::min<size_t>(capacity_ - used_, UINT_MAX);
    stream_.next_out = bytes_.get() + used_;
    stream_.avail_out = static_cast<uInt>(room);
    int result = deflate(&stream_, flush);
    // deflate lowers avail_out by what it wrote, so the difference is the new output.
    used_ += room - stream_.avail_out;
    if (result == Z_STREAM_ERROR) {
      failed_ = true;
      return false;
    }
    // Without a flush, consumed input is enough, as zlib may hold output back for later calls.
    // Z_FINISH must repeat, growing the buffer when full, until Z_STREAM_END, or the tail would be
    // lost.
    if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_in == 0) return true;
  }
}

bool EntryBuffer::Grow() noexcept {
  if (capacity_ > SIZE_MAX / 2) {  // the part cannot be held
    failed_ = true;
    return false;
  }
  size_t capacity = std::max(kFirstCapacity, capacity_ * 2);
  std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
  if (!grown) {
    failed_ = true;
    return false;
  }
  // The first growth has no old bytes, and bytes_ is still null.
  if (used_ != 0) memcpy(grown.get(), bytes_.get(), used_);
  bytes_ = std::move(grown);
  capacity_ = capacity;
  return true;
}

}  // namespace opc
