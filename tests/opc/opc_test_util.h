// SPDX-License-Identifier: MIT
// Test fakes for the package writer: a memory file with the six callbacks
// the document hands to opcContainerOpenIO (with a log of the closing calls
// and failures on request), and the package checks' ZIP reader in the form
// the package-writer tests use.
#ifndef WMLWRITER_TESTS_OPC_OPC_TEST_UTIL_H_
#define WMLWRITER_TESTS_OPC_OPC_TEST_UTIL_H_

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check/zip_reader.h"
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
  unsigned long dosDate;  // MS-DOS date << 16 | MS-DOS time
  tm_unz time;            // the same, taken apart as unzip does
  std::string content;
};

struct ZipRead {
  bool opened = false;  // the bytes are a ZIP archive
  bool intact = false;  // every entry read back with a matching CRC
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

inline tm_unz DosTime(uint16_t date, uint16_t time) {
  tm_unz parts{};
  parts.tm_year = 1980u + (date >> 9);
  parts.tm_mon = ((date >> 5) & 15u) - 1u;
  parts.tm_mday = date & 31u;
  parts.tm_hour = time >> 11;
  parts.tm_min = (time >> 5) & 63u;
  parts.tm_sec = (time & 31u) * 2u;
  return parts;
}

// The archive in `bytes`, read by the package checks' reader.
inline ZipRead ReadZip(const std::string& bytes) {
  ZipRead result;
  std::vector<package_check::ZipEntry> entries;
  std::string error;
  result.intact = package_check::ReadZip(bytes, &entries, &error);
  result.opened = result.intact || error.rfind("not a ZIP archive", 0) != 0;
  for (package_check::ZipEntry& entry : entries) {
    const package_check::EntryInfo& info = entry.info;
    result.entries.push_back({entry.name, info.compressionMethod, info.flag,
                              static_cast<unsigned long>(info.dosDate) << 16 | info.dosTime,
                              DosTime(info.dosDate, info.dosTime), std::move(entry.bytes)});
  }
  return result;
}

inline ZipRead ReadZip(const std::vector<uint8_t>& bytes) {
  return ReadZip(std::string(bytes.begin(), bytes.end()));
}

inline ZipRead ReadZipFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return ReadZip(bytes.str());
}

}  // namespace opctest

#endif  // WMLWRITER_TESTS_OPC_OPC_TEST_UTIL_H_
