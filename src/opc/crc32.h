// The CRC-32 of ZIP entries, as zlib's crc32 computes it.
#ifndef WMLWRITER_OPC_CRC32_H_
#define WMLWRITER_OPC_CRC32_H_

#include <cstddef>
#include <cstdint>

namespace opc {

// The CRC-32 of `length` more bytes after a CRC of `crc` (0 to start):
// crc32(crc, data, length) of zlib, for any length. On processors with
// carry-less multiplication (x86 PCLMULQDQ) the bulk of the bytes is folded
// sixteen at a time, several times faster than zlib's tables.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t length);

}  // namespace opc

#endif  // WMLWRITER_OPC_CRC32_H_
