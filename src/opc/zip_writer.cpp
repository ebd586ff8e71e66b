#include "opc/zip_writer.h"

#include <algorithm>
#include <utility>

namespace opc {
namespace {

// Sizes and offsets of a ZIP without ZIP64 records stay below this.
constexpr uint64_t kZip32Limit = 0xFFFFFFFFu;
// The longest entry name a ZIP header can hold.
constexpr size_t kMaxEntryName = 0xFFFF;
// The largest piece handed to zipWriteInFileInZip at a time.
constexpr size_t kWriteChunk = 1u << 30;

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
  if (entry.failed() || entry.uncompressedSize() >= kZip32Limit || entry.size() >= kZip32Limit ||
      name.size() > kMaxEntryName) {
    failed_ = true;
    return false;
  }
  zip_fileinfo info{};
  info.dosDate = kEntryDosTime;
  int opened = zipOpenNewFileInZip2(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    entry.method(), entry.level(), /*raw=*/1);
  if (opened != ZIP_OK) {
    failed_ = true;
    return false;
  }
  int written = ZIP_OK;
  for (size_t offset = 0; offset < entry.size() && written == ZIP_OK; offset += kWriteChunk) {
    size_t chunk = std::min(kWriteChunk, entry.size() - offset);
    written = zipWriteInFileInZip(zip_, entry.data() + offset, static_cast<unsigned>(chunk));
  }
  int closed = zipCloseFileInZipRaw(zip_, entry.uncompressedSize(), entry.crc());
  if (written != ZIP_OK || closed != ZIP_OK) failed_ = true;
  return !failed_;
}

bool ZipWriter::Finish() noexcept {
  if (zip_ == nullptr) return false;
  if (zipClose(zip_, nullptr) != ZIP_OK) failed_ = true;
  zip_ = nullptr;
  // Called even after a failure, so that the sink is always closed.
  bool finished = sink_->Finish(static_cast<uint32_t>(sinkLength_));
  return finished && !failed_;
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
        position_ + size <= kZip32Limit ? sink_->Write(data, static_cast<uint32_t>(size)) : 0;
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
      target = kZip32Limit + 1;
      break;
  }
  if (!failed_ && !discarding_ && (target > kZip32Limit || !sink_->Seek(target))) {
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
