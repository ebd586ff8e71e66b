#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A converter that supplies its own host runtime instead of libwmlhost: a
# library of the same soname, libwmlhost.so.0, that defines the functions
# of <wmlhost/runtime.h> under the symbol version WMLHOST_0.1, linked into
# the converter, serves libwmlwriter in place of the stand-in. The converter writes a document through its own
# file functions and receives the library's error record in its own
# _kMavSetError.
# Usage: own_runtime.sh LIBWMLWRITER INCLUDE_DIR WORK_DIR [EXTRA_CXXFLAGS]
set -euo pipefail
library=$(realpath "$1") include=$(realpath "$2") work=$(realpath -m "$3") extra=${4:-}
rm -rf "$work" && mkdir -p "$work/own"

cat >"$work/runtime.cpp" <<'CPP'
#include <wmlhost/runtime.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

buff_of<char>::buff_of() : text(nullptr), length_(0), capacity_(0) { Reserve(1); }
buff_of<char>::buff_of(const char* source) : buff_of() { addf("%s", source); }
buff_of<char>::buff_of(const buff_of& other) : buff_of() { addf("%s", other.text); }
buff_of<char>::buff_of(buff_of&& other) noexcept
    : text(other.text), length_(other.length_), capacity_(other.capacity_) {
  other.text = nullptr;
  other.length_ = other.capacity_ = 0;
  other.Reserve(1);
}
buff_of<char>& buff_of<char>::operator=(const buff_of& other) {
  if (this != &other) {
    resize(0);
    addf("%s", other.text);
  }
  return *this;
}
buff_of<char>& buff_of<char>::operator=(buff_of&& other) noexcept {
  std::swap(text, other.text);
  std::swap(length_, other.length_);
  std::swap(capacity_, other.capacity_);
  return *this;
}
buff_of<char>::~buff_of() { std::free(text); }
void buff_of<char>::Reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  text = static_cast<char*>(std::realloc(text, capacity));
  if (capacity_ == 0) text[0] = 0;
  capacity_ = capacity;
}
buff_of<char>& buff_of<char>::addf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int added = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  Reserve(length_ + added + 1);
  std::vsnprintf(text + length_, added + 1, format, again);
  va_end(again);
  length_ += added;
  return *this;
}
void buff_of<char>::resize(size_t newLength) {
  Reserve(newLength + 1);
  if (newLength > length_) std::memset(text + length_, 0, newLength - length_);
  length_ = newLength;
  text[length_] = 0;
}
void buff_of<char>::remove_at(size_t position, size_t count) {
  if (position >= length_) return;
  if (count > length_ - position) count = length_ - position;
  std::memmove(text + position, text + position + count, length_ - position - count + 1);
  length_ -= count;
}
buff_of_f<char>::buff_of_f(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char piece[1024];
  std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  addf("%s", piece);
}

// The texts of this test are ASCII.
Utf8Str::Utf8Str(const char16_t* source) : text(nullptr), length_(0) {
  while (source != nullptr && source[length_] != 0) ++length_;
  text = static_cast<char*>(std::malloc(length_ + 1));
  for (size_t i = 0; i < length_; ++i) text[i] = static_cast<char>(source[i]);
  text[length_] = 0;
}
Utf8Str::~Utf8Str() { std::free(text); }

char* strcpy_r(char* destination, size_t size, const char* source) {
  if (size == 0) return destination;
  std::strncpy(destination, source, size - 1);
  destination[size - 1] = 0;
  return destination;
}

FILE* fopenU8(const char* path, const char* mode) { return std::fopen(path, mode); }

int32_t _kMavSetError(uint32_t code, int32_t, const char* text, int32_t, const char*, int32_t) {
  std::printf("own record 0x%08X %s\n", code, text);
  return 0;
}

int32_t kMavIsStreamFile(const char16_t*) { return 0; }

int32_t kMavOpenU8(const char* path, int32_t, kMavHandle* handle, int32_t) {
  std::printf("own open %s\n", path);
  FILE* file = std::fopen(path, "wb");
  *handle = reinterpret_cast<kMavHandle>(file);
  return file == nullptr ? 1 : 0;
}
int32_t kMavWrite(kMavHandle handle, const void* data, uint32_t count, uint32_t* written) {
  const size_t done = std::fwrite(data, 1, count, reinterpret_cast<FILE*>(handle));
  if (written != nullptr) *written = static_cast<uint32_t>(done);
  return done == count ? 0 : 1;
}
int32_t kMavClose(kMavHandle handle) { return std::fclose(reinterpret_cast<FILE*>(handle)); }

int32_t kMavSettingGetHandle(int32_t, const char*, kMavSettingHandle* handle, int32_t) {
  *handle = 0;
  return 0;
}
int32_t kMavSettingGetInt(int32_t, kMavSettingHandle, int32_t*) { return 1; }
CPP

cat >"$work/converter.cpp" <<'CPP'
#include <wmlwriter/wmlwriter.h>

#include <cstdio>

int main() {
  if (!CreateOOXMLDocument(u"out.docx")) return 1;
  _SECTIONFORMAT section{};
  section.pageWidth = 12240;
  section.pageHeight = 15840;
  section.columnCount = 1;
  AddSection(&section);
  AddParagraph(nullptr);
  _CHARFORMAT font{};
  font.fontName = u"Arial";
  AddTextRun(u"written through my own runtime", &font, nullptr);
  ExitParagraph();
  SetEndSection();
  if (!GenerateOOXMLDocument()) return 2;
  try {
    AddDocInfo(nullptr);  // the library's error record reaches this runtime
  } catch (MAVERR) {
    return 0;
  }
  return 3;
}
CPP

# libwmlwriter asks for the runtime's functions by the version they have in
# libwmlhost.
echo 'WMLHOST_0.1 { global: *; };' >"$work/runtime.map"
# shellcheck disable=SC2086
g++ -std=c++17 -Wall -Wextra -Werror $extra -fPIC -shared -I"$include" -Wl,-soname,libwmlhost.so.0 \
  -Wl,--version-script,"$work/runtime.map" "$work/runtime.cpp" -o "$work/own/libwmlhost.so.0"
ln -s libwmlhost.so.0 "$work/own/libwmlhost.so"
libdir=$(dirname "$library")
# The converter names its own runtime first, so that the loader has a
# libwmlhost.so.0 loaded when libwmlwriter asks for one.
# shellcheck disable=SC2086
g++ -std=c++17 -Wall -Wextra -Werror $extra -I"$include" "$work/converter.cpp" \
  -Wl,--no-as-needed -L"$work/own" -lwmlhost -L"$libdir" -lwmlwriter \
  -Wl,-rpath,"$work/own:$libdir" -o "$work/converter"

cd "$work"
output=$(./converter 2>&1)
echo "$output"
loaded=$(ldd ./converter | grep 'libwmlhost.so.0')
case "$loaded" in
  *"$work/own/"*) ;;
  *) echo "the stand-in runtime was loaded, not the converter's own: $loaded" >&2; exit 1 ;;
esac
grep -qx 'own open out.docx' <<<"$output" || { echo "the library did not write through the own runtime" >&2; exit 1; }
grep -qx 'own record 0x8004C203 AddDocInfo: properties is null' <<<"$output" ||
  { echo "the library's error record did not reach the own runtime" >&2; exit 1; }
unzip -p out.docx word/document.xml | grep -q 'written through my own runtime' ||
  { echo "out.docx does not hold the text" >&2; exit 1; }
echo "a converter with its own runtime wrote out.docx"
