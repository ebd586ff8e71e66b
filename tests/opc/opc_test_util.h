// Test fakes for the package writer: a memory file with the six callbacks
// the document hands to opcContainerOpenIO (with a log of the closing calls
// and failures on request), and a ZIP reader over bytes built on minizip's
// unzip.
#ifndef WMLWRITER_TESTS_OPC_OPC_TEST_UTIL_H_
#define WMLWRITER_TESTS_OPC_OPC_TEST_UTIL_H_

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "opc/opc.h"

namespace opctest {

// A fixed-size memory file: it never grows and never writes past its end.
struct MemoryFile {
  std::vector<uint8_t> data;
  uint32_t size;
  uint32_t position = 0;
  std::vector<std::string> closingCalls;  // "trim N", "flush", "close" in call order
  int seeksBeforeFailure = -1;            // -1: seeks never fail
  int32_t trimResult = 0;
  int32_t flushResult = 0;
  int32_t closeResult = 0;

  explicit MemoryFile(uint32_t capacity) : data(capacity), size(capacity) {}

  uint32_t Fit(uint32_t length) const {
    return position + static_cast<uint64_t>(length) <= size ? length : size - position;
  }

  static MemoryFile* Of(void* context) { return static_cast<MemoryFile*>(context); }
  static uint32_t Read(void* context, uint8_t* buffer, uint32_t length) {
    MemoryFile* file = Of(context);
    uint32_t n = file->Fit(length);
    if (n > 0) memcpy(buffer, file->data.data() + file->position, n);
    file->position += n;
    return n;
  }
  static uint32_t Write(void* context, const uint8_t* buffer, uint32_t length) {
    MemoryFile* file = Of(context);
    uint32_t n = file->Fit(length);
    if (n > 0) memcpy(file->data.data() + file->position, buffer, n);
    file->position += n;
    return n;
  }
  static uint32_t Seek(void* context, uint32_t offset) {
    MemoryFile* file = Of(context);
    if (file->seeksBeforeFailure == 0) return offset + 1;  // anything but the offset asked for
    if (file->seeksBeforeFailure > 0) --file->seeksBeforeFailure;
    file->position = std::min(offset, file->size);
    return file->position;
  }
  static int32_t Trim(void* context, uint32_t newLength) {
    MemoryFile* file = Of(context);
    file->closingCalls.push_back("trim " + std::to_string(newLength));
    file->data.resize(newLength);
    file->size = newLength;
    return file->trimResult;
  }
  static int32_t Close(void* context) {
    Of(context)->closingCalls.push_back("close");
    return Of(context)->closeResult;
  }
  static int32_t Flush(void* context) {
    Of(context)->closingCalls.push_back("flush");
    return Of(context)->flushResult;
  }

  opcContainer* Open() {
    return opcContainerOpenIO(&Read, &Write, &Close, &Seek, &Trim, &Flush, this, size,
                              OPC_OPEN_WRITE_ONLY);
  }
  // The bytes written so far (the whole package once it is trimmed).
  std::vector<uint8_t> Bytes() const { return {data.begin(), data.begin() + size}; }
};

// One entry of a ZIP as its headers describe it, with its content.
struct ZipEntry {
  std::string name;
  int method;
  unsigned flag;
  unsigned long dosDate;
  tm_unz time;
  std::string content;
};

struct ZipRead {
  bool opened = false;  // minizip accepted the archive
  bool intact = true;   // every entry read back with a matching CRC
  std::vector<ZipEntry> entries;

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ZipEntry& entry : entries) names.push_back(entry.name);
    return names;
  }
  const ZipEntry* Find(const std::string& name) const {
    for (const ZipEntry& entry : entries) {
      if (entry.name == name) return &entry;
    }
    return nullptr;
  }
  std::string Content(const std::string& name) const {
    const ZipEntry* entry = Find(name);
    return entry == nullptr ? "(no entry " + name + ")" : entry->content;
  }
};

// Reads every entry of an open archive and closes it.
inline ZipRead ReadEntries(unzFile zip) {
  ZipRead result;
  if (zip == nullptr) return result;
  result.opened = true;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
      result.intact = false;
      break;
    }
    ZipEntry entry{name,
                   static_cast<int>(info.compression_method),
                   static_cast<unsigned>(info.flag),
                   info.dosDate,
                   info.tmu_date,
                   {}};
    char buffer[16384];
    int n;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
      entry.content.append(buffer, n);
    if (n < 0 || unzCloseCurrentFile(zip) != UNZ_OK) result.intact = false;
    result.entries.push_back(std::move(entry));
  }
  unzClose(zip);
  return result;
}

// minizip's file functions over a byte vector.
struct ByteSource {
  const std::vector<uint8_t>* bytes;
  uint64_t position = 0;

  static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
  static uLong Read(voidpf opaque, voidpf, void* buffer, uLong size) {
    auto* source = static_cast<ByteSource*>(opaque);
    uint64_t available =
        source->bytes->size() - std::min<uint64_t>(source->position, source->bytes->size());
    uLong n = static_cast<uLong>(std::min<uint64_t>(size, available));
    if (n > 0) memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return n;
  }
  static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }
  static ZPOS64_T Tell(voidpf opaque, voidpf) { return static_cast<ByteSource*>(opaque)->position; }
  static long Seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    auto* source = static_cast<ByteSource*>(opaque);
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                    : origin == ZLIB_FILEFUNC_SEEK_CUR ? source->position
                                                       : source->bytes->size();
    if (base + offset > source->bytes->size()) return -1;
    source->position = base + offset;
    return 0;
  }
  static int Close(voidpf, voidpf) { return 0; }
  static int Error(voidpf, voidpf) { return 0; }
};

inline ZipRead ReadZip(const std::vector<uint8_t>& bytes) {
  ByteSource source{&bytes};
  zlib_filefunc64_def functions{
      &ByteSource::Open, &ByteSource::Read,  &ByteSource::Write, &ByteSource::Tell,
      &ByteSource::Seek, &ByteSource::Close, &ByteSource::Error, &source};
  return ReadEntries(unzOpen2_64("package", &functions));
}

inline ZipRead ReadZipFile(const std::string& path) { return ReadEntries(unzOpen64(path.c_str())); }

}  // namespace opctest

#endif  // WMLWRITER_TESTS_OPC_OPC_TEST_UTIL_H_
