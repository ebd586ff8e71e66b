// SPDX-License-Identifier: MIT
// The host runtime that wmlwriter calls: text buffers, UTF-16 to UTF-8
// conversion, the error record, settings and host file access.
//
// A converter that loads wmlwriter supplies these services; libwmlhost is a
// small stand-in that keeps settings, error records and stream files in
// memory, so that the library runs and can be tested on its own.
#ifndef WMLHOST_RUNTIME_H_
#define WMLHOST_RUNTIME_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

// An owned, zero-terminated text buffer.
template <typename T>
class buff_of;

template <>
class buff_of<char> {
 public:
  char* text;  // always zero-terminated, never null

  buff_of();
  explicit buff_of(const char* source);
  buff_of(const buff_of& other);
  buff_of(buff_of&& other) noexcept;
  buff_of& operator=(const buff_of& other);
  buff_of& operator=(buff_of&& other) noexcept;
  ~buff_of();

  // Appends the printf-style formatted text.
  buff_of& addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Cuts (or zero-extends) the text to `newLength` characters.
  void resize(size_t newLength);
  // Removes `count` characters at `position`; a range past the end is clipped.
  void remove_at(size_t position, size_t count);
  // Length in characters, without the terminator.
  size_t length() const { return length_; }

 private:
  void Reserve(size_t capacity);
  size_t length_;
  size_t capacity_;
};

// A buffer that holds printf-style formatted text from its construction.
template <typename T>
class buff_of_f;

template <>
class buff_of_f<char> : public buff_of<char> {
 public:
  explicit buff_of_f(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The UTF-8 form of a zero-terminated UTF-16 text. An unpaired surrogate
// becomes U+FFFD; a null source gives the empty text.
class Utf8Str {
 public:
  char* text;  // valid until destruction

  explicit Utf8Str(const char16_t* source);
  Utf8Str(const Utf8Str&) = delete;
  Utf8Str& operator=(const Utf8Str&) = delete;
  ~Utf8Str();

  size_t length() const { return length_; }

 private:
  size_t length_;
};

// Copies `source` into `destination` of `size` bytes; the copy is cut to fit
// and always terminated (nothing is written when `size` is 0).
char* strcpy_r(char* destination, size_t size, const char* source);

// fopen with a UTF-8 path; modes "rb", "r+b", "w+b".
FILE* fopenU8(const char* path, const char* mode);

// Host file handles; 0 is no file.
using kMavHandle = intptr_t;
// Host setting handles; 0 is no setting.
using kMavSettingHandle = intptr_t;

// Records an error with the host. The result carries no meaning.
int32_t _kMavSetError(uint32_t code, int32_t reserved1, const char* text, int32_t reserved2,
                      const char* sourceFile, int32_t line);

// Non-zero when the host treats `path` as one of its stream files.
int32_t kMavIsStreamFile(const char16_t* path);

// Opens a host file; mode 5 creates or truncates it for writing. A real
// file's bytes go into a temporary file in the target's folder, which
// replaces the target (a link's destination; the link stays) when the file
// is closed whole; the earlier file keeps its permissions. Until then, and
// after any failure, the earlier file stays as it was.
// Returns 0 and sets *handle on success, non-zero on failure. Every failure
// of these three functions leaves errno saying why.
int32_t kMavOpenU8(const char* path, int32_t mode, kMavHandle* handle, int32_t reserved);
// Writes `count` bytes; *written receives the number written. Returns 0 when
// every byte was written, non-zero otherwise; after a failed write a real
// file takes nothing more and will not replace its target.
int32_t kMavWrite(kMavHandle handle, const void* data, uint32_t count, uint32_t* written);
// Closes a host file: a real file is synced, closed and renamed over its
// target. Returns 0 on success; on failure the temporary file is removed.
int32_t kMavClose(kMavHandle handle);

// Looks a setting up by name; *handle stays 0 when there is none.
int32_t kMavSettingGetHandle(int32_t reserved1, const char* name, kMavSettingHandle* handle,
                             int32_t reserved2);
// Reads an integer setting. Returns 0 on success.
int32_t kMavSettingGetInt(int32_t reserved, kMavSettingHandle handle, int32_t* value);

#endif  // WMLHOST_RUNTIME_H_
