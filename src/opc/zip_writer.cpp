// SPDX-License-Identifier: MIT
#include "opc/zip_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace opc {
namespace {

// Sizes and offsets of a ZIP without ZIP64 records stay below this.
constexpr uint64_t kZip32Limit = 0xFFFFFFFFu;
// The entry count of the classic end record; this many or more are counted
// in the ZIP64 end record only.
constexpr uint64_t kZip32Entries = 0xFFFF;
// The end record minizip writes last: 22 bytes, as the package has no comment.
constexpr uint64_t kEndRecordSize = 22;
// The longest entry name a ZIP header can hold.
constexpr size_t kMaxEntryName = 0xFFFF;
// The largest piece handed to zipWriteInFileInZip at a time.
constexpr size_t kWriteChunk = 1u << 30;
// What minizip's plain entry functions pass on for the arguments they do
// not take: the same values keep the bytes of every classic entry.
constexpr int kDeflateMemLevel = 8;
constexpr uLong kVersionMadeBy = 0;

// The ZIP64 end record, its locator and the end record: 56 + 20 + 22 bytes.
constexpr size_t kZip64EndSize = 98;

// Fixed-width little-endian fields, as ZIP records hold them.
struct LittleEndian {
  std::array<uint8_t, kZip64EndSize> bytes{};
  size_t used = 0;
  void Put(uint64_t value, int width) noexcept {
    for (int i = 0; i < width; ++i) bytes[used++] = static_cast<uint8_t>(value >> (8 * i));
  }
};

}  // namespace

std::unique_ptr<ZipWriter> ZipWriter::Open(std::unique_ptr<Sink> sink) noexcept {
  std::unique_ptr<ZipWriter> writer;
  try {
    writer.reset(new ZipWriter(std::move(sink)));
  } catch (...) {
    return nullptr;
  }
  if (!writer->sink_->Seek(0)) return nullptr;
  zlib_filefunc64_def functions{};
  functions.zopen64_file = &ZipWriter::OpenFile;
  functions.zread_file = &ZipWriter::ReadFile;
  functions.zwrite_file = &ZipWriter::WriteFile;
  functions.ztell64_file = &ZipWriter::TellFile;
  functions.zseek64_file = &ZipWriter::SeekFile;
  functions.zclose_file = &ZipWriter::CloseFile;
  functions.zerror_file = &ZipWriter::TestErrorFile;
  functions.opaque = writer.get();
  writer->zip_ = zipOpen2_64("package", APPEND_STATUS_CREATE, nullptr, &functions);
  if (writer->zip_ == nullptr || writer->failed_) return nullptr;
  return writer;
}

ZipWriter::~ZipWriter() {
  if (zip_ != nullptr) Abandon();
}

bool ZipWriter::AddEntry(const std::string& name, const EntryBuffer& entry) noexcept {
  if (failed_ || zip_ == nullptr) return false;
  if (entry.failed() || name.size() > kMaxEntryName) {
    failed_ = true;
    return false;
  }
  zip_fileinfo info{};
  info.dosDate = kEntryDosTime;
  // Only an entry whose sizes need it carries ZIP64 fields in its local
  // header, so that every other entry keeps the classic form.
  int zip64 = entry.uncompressedSize() >= kZip32Limit || entry.size() >= kZip32Limit ? 1 : 0;
  int opened = zipOpenNewFileInZip4_64(
      zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method(), entry.level(),
      /*raw=*/1, -MAX_WBITS, kDeflateMemLevel, Z_DEFAULT_STRATEGY, /*password=*/nullptr,
      /*crcForCrypting=*/0, kVersionMadeBy, /*flagBase=*/0, zip64);
  if (opened != ZIP_OK) {
    failed_ = true;
    return false;
  }
  int written = ZIP_OK;
  for (size_t offset = 0; offset < entry.size() && written == ZIP_OK; offset += kWriteChunk) {
    size_t chunk = std::min(kWriteChunk, entry.size() - offset);
    written = zipWriteInFileInZip(zip_, entry.data() + offset, static_cast<unsigned>(chunk));
  }
  int closed = zipCloseFileInZipRaw64(zip_, entry.uncompressedSize(), entry.crc());
  if (written != ZIP_OK || closed != ZIP_OK) failed_ = true;
  ++entries_;
  return !failed_;
}

bool ZipWriter::Finish() noexcept {
  if (zip_ == nullptr) return false;
  // The central directory starts where the last entry ended.
  uint64_t directoryStart = position_;
  if (zipClose(zip_, nullptr) != ZIP_OK) failed_ = true;
  zip_ = nullptr;
  // minizip writes the ZIP64 end records only for a directory that starts
  // past 4 GiB; for many entries it only marks the classic count as
  // 0xFFFF, which leaves readers without the real count.
  if (!failed_ && entries_ >= kZip32Entries && directoryStart < kZip32Limit) {
    WriteZip64End(directoryStart);
  }
  // Called even after a failure, so that the sink is always closed.
  bool finished = sink_->Finish(sinkLength_) && !failed_;
  if (!finished && sink_->SystemError() != 0) errno = sink_->SystemError();
  return finished;
}

// Replaces minizip's end record by the ZIP64 end record, its locator and
// an end record that points readers to them.
void ZipWriter::WriteZip64End(uint64_t directoryStart) noexcept {
  uint64_t endStart = length_ - kEndRecordSize;
  uint64_t directorySize = endStart - directoryStart;
  LittleEndian records;
  records.Put(0x06064B50, 4);     // ZIP64 end of central directory
  records.Put(44, 8);             // the size of the rest of this record
  records.Put(45, 2);             // version made by: 4.5, ZIP64
  records.Put(45, 2);             // version needed to extract
  records.Put(0, 4);              // this disk
  records.Put(0, 4);              // the disk where the directory starts
  records.Put(entries_, 8);       // entries on this disk
  records.Put(entries_, 8);       // entries in all
  records.Put(directorySize, 8);  // the size of the directory
  records.Put(directoryStart, 8);
  records.Put(0x07064B50, 4);  // ZIP64 end of central directory locator
  records.Put(0, 4);           // the disk of the ZIP64 end record
  records.Put(endStart, 8);    // where it starts
  records.Put(1, 4);           // disks in all
  records.Put(0x06054B50, 4);  // end of central directory
  records.Put(0, 2);
  records.Put(0, 2);
  records.Put(kZip32Entries, 2);  // "see the ZIP64 record", on this disk and in all
  records.Put(kZip32Entries, 2);
  records.Put(std::min(directorySize, kZip32Limit), 4);
  records.Put(std::min(directoryStart, kZip32Limit), 4);
  records.Put(0, 2);  // no comment
  Seek(endStart, ZLIB_FILEFUNC_SEEK_SET);
  Write(records.bytes.data(), records.used);
}

void ZipWriter::Abandon() noexcept {
  discarding_ = true;
  if (zip_ != nullptr) zipClose(zip_, nullptr);  // only to free minizip's state
  zip_ = nullptr;
  sink_->Abandon();
}

// Once the sink has failed, or while abandoning, minizip is told that its
// bytes were written although they go nowhere: the failure is remembered
// here, and minizip leaks what it holds for an entry when its local header
// cannot be written.
uLong ZipWriter::Write(const uint8_t* data, uLong size) noexcept {
  if (!failed_ && !discarding_) {
    // The sink and the ZIP headers count in 32 bits.
    uint32_t written =
        position_ + size <= sink_->Limit() ? sink_->Write(data, static_cast<uint32_t>(size)) : 0;
    sinkLength_ = std::max(sinkLength_, position_ + written);
    if (written != size) failed_ = true;
  }
  position_ += size;
  length_ = std::max(length_, position_);
  return size;
}

long ZipWriter::Seek(ZPOS64_T offset, int origin) noexcept {
  uint64_t target;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      target = offset;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      target = position_ + offset;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      target = length_ + offset;
      break;
    default:
      target = UINT64_MAX;
      break;
  }
  if (!failed_ && !discarding_ && (target > sink_->Limit() || !sink_->Seek(target))) {
    failed_ = true;
  }
  position_ = target;
  return 0;  // a failure is remembered here, as for Write
}

voidpf ZipWriter::OpenFile(voidpf opaque, const void*, int) noexcept { return opaque; }

// The writer only creates archives; minizip never reads them back.
uLong ZipWriter::ReadFile(voidpf, voidpf, void*, uLong) noexcept { return 0; }

uLong ZipWriter::WriteFile(voidpf opaque, voidpf, const void* buffer, uLong size) noexcept {
  return static_cast<ZipWriter*>(opaque)->Write(static_cast<const uint8_t*>(buffer), size);
}

ZPOS64_T ZipWriter::TellFile(voidpf opaque, voidpf) noexcept {
  return static_cast<ZipWriter*>(opaque)->position_;
}

long ZipWriter::SeekFile(voidpf opaque, voidpf, ZPOS64_T offset, int origin) noexcept {
  return static_cast<ZipWriter*>(opaque)->Seek(offset, origin);
}

// The sink is finished or abandoned by the writer itself, after minizip is done.
int ZipWriter::CloseFile(voidpf, voidpf) noexcept { return 0; }

// Failures are kept from minizip (see Write).
int ZipWriter::TestErrorFile(voidpf, voidpf) noexcept { return 0; }

}  // namespace opc
