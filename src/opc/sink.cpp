// SPDX-License-Identifier: MIT
#include "opc/sink.h"

#include <cerrno>
#include <climits>

#include "host/host.h"

namespace opc {
namespace {

class CallbackSink final : public Sink {
 public:
  explicit CallbackSink(const SinkCallbacks& callbacks) : callbacks_(callbacks) {}

  uint32_t Write(const uint8_t* data, uint32_t length) noexcept override {
    uint32_t written = callbacks_.write(callbacks_.context, data, length);
    // A count above the request is no answer we can trust; treat it as nothing written.
    return written <= length ? written : 0;
  }

  bool Seek(uint64_t offset) noexcept override {
    if (offset > callbacks_.capacity) return false;
    uint32_t target = static_cast<uint32_t>(offset);
    return callbacks_.seek(callbacks_.context, target) == target;
  }

  // The callbacks count in 32 bits. The capacity is the callbacks' own
  // business: a write past it comes back short.
  uint64_t Limit() const noexcept override { return UINT32_MAX; }

  // The writer never passes the limit, so the length fits the callback.
  bool Finish(uint64_t length) noexcept override {
    bool trimmed = callbacks_.trim(callbacks_.context, static_cast<uint32_t>(length)) == 0;
    bool flushed = callbacks_.flush(callbacks_.context) == 0;
    bool closed = callbacks_.close(callbacks_.context) == 0;
    return trimmed && flushed && closed;
  }

  void Abandon() noexcept override { callbacks_.close(callbacks_.context); }

 private:
  SinkCallbacks callbacks_;
};

class FileSink final : public Sink {
 public:
  FileSink() = default;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override {
    if (file_ != nullptr) fclose(file_);
  }

  bool Open(const char* fileName) noexcept {
    file_ = fopenU8(fileName, "w+b");
    return file_ != nullptr;
  }

  uint32_t Write(const uint8_t* data, uint32_t length) noexcept override {
    size_t written = fwrite(data, 1, length, file_);
    if (written != length) KeepError();
    return static_cast<uint32_t>(written);
  }

  bool Seek(uint64_t offset) noexcept override {
    if (offset > Limit()) return false;
    bool moved = fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
    if (!moved) KeepError();
    return moved;
  }

  uint64_t Limit() const noexcept override { return static_cast<uint64_t>(LONG_MAX); }

  // The file was truncated when it was opened and only grows, so its end
  // already is the package's end.
  bool Finish(uint64_t /*length*/) noexcept override {
    bool flushed = fflush(file_) == 0;
    if (!flushed) KeepError();
    bool closed = fclose(file_) == 0;
    if (!closed) KeepError();
    file_ = nullptr;
    return flushed && closed;
  }

  void Abandon() noexcept override {
    fclose(file_);
    file_ = nullptr;
  }

  int SystemError() const noexcept override { return error_; }

 private:
  void KeepError() noexcept {
    if (error_ == 0) error_ = errno;
  }

  FILE* file_ = nullptr;  // owned; null until opened and once closed
  int error_ = 0;         // errno of the first failure
};

}  // namespace

std::unique_ptr<Sink> MakeCallbackSink(const SinkCallbacks& callbacks) {
  if (callbacks.write == nullptr || callbacks.seek == nullptr || callbacks.trim == nullptr ||
      callbacks.flush == nullptr || callbacks.close == nullptr) {
    return nullptr;
  }
  return std::make_unique<CallbackSink>(callbacks);
}

std::unique_ptr<Sink> OpenFileSink(const char* fileName) {
  // Allocated before the file is opened, so that nothing can leak the file.
  auto sink = std::make_unique<FileSink>();
  if (!sink->Open(fileName)) return nullptr;
  return sink;
}

}  // namespace opc
