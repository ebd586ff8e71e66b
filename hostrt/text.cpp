// SPDX-License-Identifier: MIT
// Text services of the host runtime: owned text buffers, UTF-16 to UTF-8
// conversion, bounded copy and file opening by UTF-8 name.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "wmlhost/runtime.h"
#include "wmlhost/unicode.h"

namespace {

// The text of every buffer that owns no storage (empty or moved from), so
// that neither the default constructor nor a move allocates. A buffer with
// no capacity never writes through `text`; a caller that writes the
// terminator of an empty buffer (strcpy_r with size 1) stores only a zero.
char emptyText[1] = {'\0'};
char* EmptyText() { return emptyText; }

// Appends printf-style text to `buffer`. The text is formatted completely
// before the buffer grows, so arguments that point into the buffer itself
// stay valid while they are read.
void AppendFormatted(buff_of<char>& buffer, const char* format, va_list arguments) {
  char local[256];
  va_list again;
  va_copy(again, arguments);
  const int needed = vsnprintf(local, sizeof local, format, arguments);
  if (needed < 0) {
    va_end(again);
    throw std::length_error("vsnprintf");
  }
  const size_t count = static_cast<size_t>(needed);
  const size_t oldLength = buffer.length();
  if (count < sizeof local) {
    va_end(again);
    buffer.resize(oldLength + count);
    memcpy(buffer.text + oldLength, local, count);
    return;
  }
  char* formatted = static_cast<char*>(malloc(count + 1));
  if (formatted == nullptr) {
    va_end(again);
    throw std::bad_alloc();
  }
  vsnprintf(formatted, count + 1, format, again);
  va_end(again);
  try {
    buffer.resize(oldLength + count);
  } catch (...) {
    free(formatted);
    throw;
  }
  memcpy(buffer.text + oldLength, formatted, count);
  free(formatted);
}

}  // namespace

buff_of<char>::buff_of() : text(EmptyText()), length_(0), capacity_(0) {}

buff_of<char>::buff_of(const char* source) : buff_of() {
  const size_t count = source == nullptr ? 0 : strlen(source);
  if (count == 0) return;
  Reserve(count + 1);
  memcpy(text, source, count + 1);
  length_ = count;
}

buff_of<char>::buff_of(const buff_of& other) : buff_of() {
  if (other.length_ == 0) return;
  Reserve(other.length_ + 1);
  memcpy(text, other.text, other.length_ + 1);
  length_ = other.length_;
}

buff_of<char>::buff_of(buff_of&& other) noexcept
    : text(other.text), length_(other.length_), capacity_(other.capacity_) {
  other.text = EmptyText();
  other.length_ = 0;
  other.capacity_ = 0;
}

buff_of<char>& buff_of<char>::operator=(const buff_of& other) {
  if (this != &other) {
    buff_of copy(other);
    *this = std::move(copy);
  }
  return *this;
}

buff_of<char>& buff_of<char>::operator=(buff_of&& other) noexcept {
  if (this != &other) {
    if (capacity_ != 0) free(text);
    text = other.text;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.text = EmptyText();
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

buff_of<char>::~buff_of() {
  if (capacity_ != 0) free(text);
}

buff_of<char>& buff_of<char>::addf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  try {
    AppendFormatted(*this, format, arguments);
  } catch (...) {
    va_end(arguments);
    throw;
  }
  va_end(arguments);
  return *this;
}

void buff_of<char>::resize(size_t newLength) {
  if (newLength <= length_) {
    if (newLength < length_) text[newLength] = '\0';
    length_ = newLength;
    return;
  }
  if (newLength == std::numeric_limits<size_t>::max()) throw std::bad_alloc();
  Reserve(newLength + 1);
  memset(text + length_, 0, newLength + 1 - length_);
  length_ = newLength;
}

void buff_of<char>::remove_at(size_t position, size_t count) {
  if (position >= length_ || count == 0) return;
  if (count > length_ - position) count = length_ - position;
  // The move takes the terminator along.
  memmove(text + position, text + position + count, length_ - position - count + 1);
  length_ -= count;
}

// REQUIRES: `capacity` counts the terminator.
void buff_of<char>::Reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  size_t grown = capacity_ < 16 ? 16 : capacity_;
  while (grown < capacity) {
    if (grown > std::numeric_limits<size_t>::max() / 2) {
      grown = capacity;
      break;
    }
    grown *= 2;
  }
  char* storage = static_cast<char*>(capacity_ == 0 ? malloc(grown) : realloc(text, grown));
  if (storage == nullptr) throw std::bad_alloc();
  if (capacity_ == 0) storage[0] = '\0';
  text = storage;
  capacity_ = grown;
}

buff_of_f<char>::buff_of_f(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  try {
    AppendFormatted(*this, format, arguments);
  } catch (...) {
    va_end(arguments);
    throw;
  }
  va_end(arguments);
}

Utf8Str::Utf8Str(const char16_t* source) : text(nullptr), length_(0) {
  // Most texts are plain ASCII: count the units, and copy them straight
  // when none needs more than a byte.
  size_t units = 0;
  char16_t any = 0;
  if (source != nullptr) {
    for (; source[units] != 0; ++units) any |= source[units];
  }
  if (any < 0x80) {
    text = static_cast<char*>(malloc(units + 1));
    if (text == nullptr) throw std::bad_alloc();
    for (size_t i = 0; i < units; ++i) text[i] = static_cast<char>(source[i]);
    text[units] = '\0';
    length_ = units;
    return;
  }
  const std::u16string_view view(source, units);
  const size_t length = wmlhost::unicode::Utf8LengthOf(view, wmlhost::unicode::ReplacingUnpaired());
  text = static_cast<char*>(malloc(length + 1));
  if (text == nullptr) throw std::bad_alloc();
  char* end = wmlhost::unicode::PutUtf8Of(view, wmlhost::unicode::ReplacingUnpaired(), text);
  *end = '\0';
  length_ = length;
}

Utf8Str::~Utf8Str() { free(text); }

char* strcpy_r(char* destination, size_t size, const char* source) {
  if (destination == nullptr || size == 0) return destination;
  size_t count = 0;
  if (source != nullptr) {
    while (count + 1 < size && source[count] != '\0') ++count;
    memcpy(destination, source, count);
  }
  destination[count] = '\0';
  return destination;
}

FILE* fopenU8(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return fopen(path, mode);
}
