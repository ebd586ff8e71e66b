// SPDX-License-Identifier: MIT
// Where the package's bytes go: the caller's six file callbacks, or a file
// that the writer opens itself.
//
// A sink only moves bytes; it never throws. Counting positions and
// remembering failures is the ZIP writer's business.
#ifndef WMLWRITER_OPC_SINK_H_
#define WMLWRITER_OPC_SINK_H_

#include <cstdint>
#include <cstdio>
#include <memory>

#include "opc/opc.h"

namespace opc {

class Sink {
 public:
  virtual ~Sink() = default;

  // Writes at the current position; returns the count actually written.
  virtual uint32_t Write(const uint8_t* data, uint32_t length) noexcept = 0;
  // Moves to `offset`; false when the sink did not get there.
  virtual bool Seek(uint64_t offset) noexcept = 0;
  // The furthest offset the sink can address; the writer never writes or
  // seeks past it.
  virtual uint64_t Limit() const noexcept = 0;
  // Ends a complete package of `length` bytes: cut the sink to that length,
  // flush and close it. False when any step failed; every step is tried.
  virtual bool Finish(uint64_t length) noexcept = 0;
  // Closes the sink without finishing it.
  virtual void Abandon() noexcept = 0;
  // The system's reason (an errno value) for the sink's first failure; 0
  // when the sink does not know one.
  virtual int SystemError() const noexcept { return 0; }
};

// The caller's file callbacks over `context`. `capacity` is the size of the
// sink: a seek past it fails without reaching the callback.
struct SinkCallbacks {
  opcFileReadCallback* read;
  opcFileWriteCallback* write;
  opcFileCloseCallback* close;
  opcFileSeekCallback* seek;
  opcFileTrimCallback* trim;
  opcFileFlushCallback* flush;
  void* context;
  uint32_t capacity;
};
// Null when a callback the writer needs is missing (read is never used).
std::unique_ptr<Sink> MakeCallbackSink(const SinkCallbacks& callbacks);

// A sink on the file `fileName` (UTF-8), created or truncated with the
// host's fopenU8 and mode "w+b". Null when the file cannot be opened.
std::unique_ptr<Sink> OpenFileSink(const char* fileName);

}  // namespace opc

#endif  // WMLWRITER_OPC_SINK_H_
