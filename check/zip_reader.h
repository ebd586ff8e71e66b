// SPDX-License-Identifier: MIT
// A ZIP archive read from memory with minizip's unzip: every entry with its
// central directory record and its uncompressed bytes, each checked against
// its recorded size and CRC.
#ifndef WMLWRITER_CHECK_ZIP_READER_H_
#define WMLWRITER_CHECK_ZIP_READER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace package_check {

// One entry of the ZIP central directory.
struct EntryInfo {
  uint16_t versionMadeBy = 0;
  uint16_t versionNeeded = 0;
  uint16_t flag = 0;               // general-purpose bit flag
  uint16_t compressionMethod = 0;  // 0 stored, 8 deflated
  uint16_t dosTime = 0;            // MS-DOS time: hours << 11 | minutes << 5 | seconds / 2
  uint16_t dosDate = 0;            // MS-DOS date: (year - 1980) << 9 | month << 5 | day
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint32_t externalAttributes = 0;
  std::string extraField;  // the central directory's extra field, raw
};

struct ZipEntry {
  std::string name;
  EntryInfo info;
  std::string bytes;  // uncompressed
};

// Reads every entry of the archive in `bytes`, in the order of the central
// directory. Gives false and a reason when the bytes are not such a ZIP or
// an entry does not read back whole.
bool ReadZip(const std::string& bytes, std::vector<ZipEntry>* entries, std::string* error);

}  // namespace package_check

#endif  // WMLWRITER_CHECK_ZIP_READER_H_
