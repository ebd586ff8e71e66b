// SPDX-License-Identifier: MIT
#include "elements/element.h"

#include "memory/free_list_heap.h"

// Never destroyed: elements may outlive every static object.
memory::FreeListHeap& ElementHeap() {
  // Built on the first call, so an element created while static objects are still being
  // initialised already finds its heap.
  static auto* heap = new memory::FreeListHeap;
  return *heap;
}

void* Element::operator new(size_t size) { return ElementHeap().Allocate(size); }

// The virtual destructor makes a delete through an Element pointer pass the size of the real
// class, so Release gets the same size that Allocate got.
void Element::operator delete(void* memory, size_t size) noexcept {
  if (memory == nullptr) return;
  ElementHeap().Release(memory, size);
}

xmlNodePtr Element::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return NewChild(parent, name);
}

namespace {

// The texts of FormatInteger and FormatColor, made without printf: these
// two run for nearly every attribute of a document.
constexpr size_t kIntegerText = 12;  // "-2147483648" and its terminator
constexpr size_t kColorText = 7;     // "RRGGBB" and its terminator

// "%d"
const char* IntegerText(int32_t value, char (&text)[kIntegerText]) {
  // Digits are filled in from the end, so the result starts somewhere inside `text` and is valid
  // only as long as the caller's buffer.
  char* at = text + kIntegerText;
  *--at = '\0';
  // Negating as unsigned keeps INT32_MIN defined: it becomes 2147483648, which int32_t cannot
  // hold.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The body runs at least once, so 0 gives "0" and not an empty text.
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--at = '-';
  return at;
}

// "%06X" of the low 24 bits
const char* ColorText(int32_t rgb, char (&text)[kColorText]) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint32_t bits = static_cast<uint32_t>(rgb);
  // The lowest four bits land in text[5] and the top eight bits are never read: 0x1F497D gives
  // "1F497D", and -1 gives "FFFFFF".
  for (int i = 5; i >= 0; --i, bits >>= 4) text[i] = kDigits[bits & 0xF];
  text[6] = '\0';
  return text;
}

}  // namespace

buff_of<char> FormatInteger(int32_t value) {
  char text[kIntegerText];
  return buff_of<char>(IntegerText(value, text));
}

buff_of<char> FormatDecimal(double value) {
  buff_of<char> text;
  text.addf("%.2f", value);
  // 1.50 becomes "1.5" and 100.00 becomes "100": the point stops the loop, so zeros before it
  // stay.
  size_t n = text.length();
  while (n > 0 && text.text[n - 1] == '0') --n;
  if (n > 0 && text.text[n - 1] == '.') --n;
  text.resize(n);
  return text;
}

buff_of<char> FormatColor(int32_t rgb) {
  char text[kColorText];
  return buff_of<char>(ColorText(rgb, text));
}

buff_of<char> FormatVmlColor(int32_t rgb) {
  return buff_of_f<char>("#%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
}

void SetIntAttr(xmlNodePtr node, const char* attribute, int32_t value, int32_t unset) {
  if (value == unset || node == nullptr) return;
  char text[kIntegerText];
  SetAttr(node, attribute, IntegerText(value, text));
}

int32_t Clamped(int32_t value, AllowedRange range) {
  if (value < range.lowest) return range.lowest;
  if (value > range.highest) return range.highest;
  return value;
}

void SetIntAttr(xmlNodePtr node, const char* attribute, int32_t value, AllowedRange range,
                int32_t unset) {
  // Tested before clamping: with kNonNegative an unset -1 would otherwise become 0 and be written.
  if (value == unset) return;
  SetIntAttr(node, attribute, Clamped(value, range), unset);
}

void SetSwitchAttr(xmlNodePtr node, const char* attribute, int32_t value) {
  if (value == 0) SetAttr(node, attribute, "false");
  if (value == 1) SetAttr(node, attribute, "true");
}

void SetColorAttr(xmlNodePtr node, const char* attribute, int32_t rgb) {
  // Without this test an unset -1 would be written as white, "FFFFFF".
  if (rgb == kUnset || node == nullptr) return;
  char text[kColorText];
  SetAttr(node, attribute, ColorText(rgb, text));
}

void SetDecimalAttr(xmlNodePtr node, const char* attribute, double value) {
  SetAttr(node, attribute, FormatDecimal(value).text);
}

xmlNodePtr NewElementNode(const Element& element, xmlNodePtr parent) {
  if (!element.HasContent()) return nullptr;
  return NewChild(parent, element.name);
}

xmlNodePtr OnOffElement::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  // Under this class's HasContent the node is null only when the value is neither 0 nor 1, and
  // then no attribute is set.
  SetSwitchAttr(node, "w:val", value);
  return node;
}

xmlNodePtr TextValueElement::Write(WordProcessingMLDocument* /*document*/,
                                   xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node != nullptr) SetAttr(node, "w:val", value.c_str());
  return node;
}
