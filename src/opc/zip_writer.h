// SPDX-License-Identifier: MIT
// The ZIP archive of a package, written with minizip through a Sink.
//
// minizip reaches the sink through this writer's own file functions, which
// count the position (minizip asks for it after every header) and remember
// the first failure of the sink: after it nothing more is sent to the sink
// and every later step of this writer reports failure. Each entry is handed over complete,
// already deflated, and is written in minizip's raw mode.
//
// An archive of 65,535 entries or more, or one that passes 4 GiB (only a
// sink that can hold it), gets the ZIP64 end records; an entry of 4 GiB or
// more gets ZIP64 fields. Every other archive keeps the classic form.
#ifndef WMLWRITER_OPC_ZIP_WRITER_H_
#define WMLWRITER_OPC_ZIP_WRITER_H_

#include <minizip/zip.h>

#include <cstdint>
#include <memory>
#include <string>

#include "opc/entry_buffer.h"
#include "opc/sink.h"

namespace opc {

// Every entry carries this modification time, 1980-01-01 00:00 in MS-DOS
// form, so that the same calls always give the same bytes.
constexpr uint32_t kEntryDosTime = (1u << 5 | 1u) << 16;

class ZipWriter {
 public:
  // Starts an empty archive at offset 0 of `sink`. Null when the sink cannot
  // be positioned there or minizip refuses it.
  static std::unique_ptr<ZipWriter> Open(std::unique_ptr<Sink> sink) noexcept;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  // Abandons an archive that was neither finished nor abandoned.
  ~ZipWriter();

  // Writes the entry `name` from a finished buffer. False when the buffer
  // failed, the name is too long for a ZIP header, or the sink failed.
  bool AddEntry(const std::string& name, const EntryBuffer& entry) noexcept;
  // Writes the central directory and finishes the sink with the archive's
  // length (trim, flush, close). True when the whole archive reached it;
  // otherwise errno holds the sink's reason where it knows one.
  // REQUIRES: called at most once, and not after Abandon.
  bool Finish() noexcept;
  // Frees the archive and closes the sink; nothing more is written.
  void Abandon() noexcept;

  bool failed() const { return failed_; }

 private:
  explicit ZipWriter(std::unique_ptr<Sink> sink) : sink_(std::move(sink)) {}

  // minizip's file functions; `opaque` is the ZipWriter.
  static voidpf OpenFile(voidpf opaque, const void* fileName, int mode) noexcept;
  static uLong ReadFile(voidpf opaque, voidpf file, void* buffer, uLong size) noexcept;
  static uLong WriteFile(voidpf opaque, voidpf file, const void* buffer, uLong size) noexcept;
  static ZPOS64_T TellFile(voidpf opaque, voidpf file) noexcept;
  static long SeekFile(voidpf opaque, voidpf file, ZPOS64_T offset, int origin) noexcept;
  static int CloseFile(voidpf opaque, voidpf file) noexcept;
  static int TestErrorFile(voidpf opaque, voidpf file) noexcept;

  uLong Write(const uint8_t* data, uLong size) noexcept;
  long Seek(ZPOS64_T offset, int origin) noexcept;
  void WriteZip64End(uint64_t directoryStart) noexcept;

  std::unique_ptr<Sink> sink_;
  zipFile zip_ = nullptr;  // open between Open and Finish or Abandon
  // Positions as minizip sees them: the current one and one past the
  // furthest byte written.
  uint64_t position_ = 0;
  uint64_t length_ = 0;
  // One past the furthest byte that reached the sink.
  uint64_t sinkLength_ = 0;
  uint64_t entries_ = 0;  // entries added, whether or not they reached the sink
  bool failed_ = false;
  bool discarding_ = false;  // abandoning: minizip's last writes go nowhere
};

}  // namespace opc

#endif  // WMLWRITER_OPC_ZIP_WRITER_H_
