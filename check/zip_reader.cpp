// SPDX-License-Identifier: MIT
#include "check/zip_reader.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace package_check {
namespace {

// Lets minizip's unzip read an archive from a string: the Memory callbacks stand in for its file
// functions and share one MemoryStream, whose position is their only state. ReadZip installs them,
// follows the central directory from entry to entry and unpacks each into a ZipEntry. The string
// must stay unchanged while this runs, since the stream only points to it.
struct MemoryStream {
  const std::string* bytes;
  uint64_t position;
};

// Only read mode is accepted. The opaque pointer, which ReadZip sets to its MemoryStream, serves
// as the stream handle itself.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void* /*filename*/, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return opaque;
}

uLong ZCALLBACK MemoryRead(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  // This cannot wrap, because reads and seeks keep position at or below the size. With 10 bytes
  // and position 8, a request for 4 copies 2 and returns 2.
  uint64_t available = memory->bytes->size() - memory->position;
  uLong count = static_cast<uLong>(std::min<uint64_t>(size, available));
  std::memcpy(buffer, memory->bytes->data() + memory->position, count);
  memory->position += count;
  return count;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf /*opaque*/, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

// unzip moves back within the central directory with a "negative" offset
// relative to the current position, so offsets from the current position
// and the end are taken as signed.
long ZCALLBACK MemorySeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  const int64_t size = static_cast<int64_t>(memory->bytes->size());
  int64_t target;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      // Compared while still unsigned, so that a huge offset is refused instead of turning
      // negative in the cast.
      if (offset > static_cast<uint64_t>(size)) return -1;
      target = static_cast<int64_t>(offset);
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      // An offset of 2^64 - 46 becomes -46 here, so position 100 moves to 54.
      target = static_cast<int64_t>(memory->position) + static_cast<int64_t>(offset);
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      target = size + static_cast<int64_t>(offset);
      break;
    default:
      return -1;
  }
  // The end itself is a valid target, since unzip seeks there to learn the size. A refused seek
  // leaves the position as it was.
  if (target < 0 || target > size) return -1;
  memory->position = static_cast<uint64_t>(target);
  return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

struct UnzipClose {
  void operator()(void* file) const { unzClose(file); }
};

}  // namespace

bool ReadZip(const std::string& bytes, std::vector<ZipEntry>* entries, std::string* error) {
  MemoryStream stream{&bytes, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = MemoryOpen;
  functions.zread_file = MemoryRead;
  functions.zwrite_file = MemoryWrite;
  functions.ztell64_file = MemoryTell;
  functions.zseek64_file = MemorySeek;
  functions.zclose_file = MemoryClose;
  functions.zerror_file = MemoryError;
  functions.opaque = &stream;
  // Declared after stream and functions, so the handle is closed before they are destroyed, on
  // every return.
  std::unique_ptr<void, UnzipClose> zip(unzOpen2_64("package", &functions));
  if (zip == nullptr) {
    *error = "not a ZIP archive (no readable central directory)";
    return false;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
    *error = "unzGetGlobalInfo64 failed";
    return false;
  }
  // Later failures leave the entries read so far in the vector; a failure before this point leaves
  // its old content.
  entries->clear();
  int status = unzGoToFirstFile(zip.get());
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    // The first call only fetches the lengths of the name and extra field, so that the second can
    // fill strings of exactly that size.
    if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      *error = "unzGetCurrentFileInfo64 failed after entry " + std::to_string(entries->size());
      return false;
    }
    ZipEntry entry;
    entry.name.resize(info.size_filename);
    entry.info.extraField.resize(info.size_file_extra);
    if (unzGetCurrentFileInfo64(zip.get(), &info, &entry.name[0], entry.name.size(),
                                &entry.info.extraField[0], entry.info.extraField.size(), nullptr,
                                0) != UNZ_OK) {
      *error = "unzGetCurrentFileInfo64 failed after entry " + std::to_string(entries->size());
      return false;
    }
    entry.info.versionMadeBy = static_cast<uint16_t>(info.version);
    entry.info.versionNeeded = static_cast<uint16_t>(info.version_needed);
    entry.info.flag = static_cast<uint16_t>(info.flag);
    entry.info.compressionMethod = static_cast<uint16_t>(info.compression_method);
    // The combined value holds the date in its upper half and the time in its lower: 0x5A216000
    // gives date 0x5A21 and time 0x6000, twelve o'clock.
    entry.info.dosTime = static_cast<uint16_t>(info.dosDate & 0xFFFF);
    entry.info.dosDate = static_cast<uint16_t>((info.dosDate >> 16) & 0xFFFF);
    entry.info.crc = static_cast<uint32_t>(info.crc);
    entry.info.compressedSize = info.compressed_size;
    entry.info.uncompressedSize = info.uncompressed_size;
    entry.info.externalAttributes = static_cast<uint32_t>(info.external_fa);

    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
      *error = "cannot open entry " + entry.name;
      return false;
    }
    char buffer[16384];
    int count;
    while ((count = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
      entry.bytes.append(buffer, static_cast<size_t>(count));
    }
    // The entry is closed before count is tested, so a read error closes it too. unzip compares
    // the CRC here only if the full recorded size was read, which is why the size is checked
    // separately below.
    int closed = unzCloseCurrentFile(zip.get());
    if (count < 0) {
      *error = "cannot read entry " + entry.name + " (error " + std::to_string(count) + ")";
      return false;
    }
    if (closed == UNZ_CRCERROR) {
      *error = "CRC mismatch in entry " + entry.name;
      return false;
    }
    if (closed != UNZ_OK || entry.bytes.size() != info.uncompressed_size) {
      *error = "entry " + entry.name + " is shorter or longer than its recorded size";
      return false;
    }
    entries->push_back(std::move(entry));
    // unzip takes a count of 65,535 for "more than the classic end record
    // holds" and reads on past the last entry; the count is the end.
    status = entries->size() == global.number_entry ? UNZ_END_OF_LIST_OF_FILE
                                                    : unzGoToNextFile(zip.get());
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) {
    *error = "the central directory breaks off after entry " + std::to_string(entries->size());
    return false;
  }
  // The loop can also end on unzip's own end report, so the number of entries is compared once
  // more.
  if (entries->size() != global.number_entry) {
    *error = "the central directory lists " + std::to_string(entries->size()) +
             " entries, its end record " + std::to_string(global.number_entry);
    return false;
  }
  return true;
}

}  // namespace package_check
