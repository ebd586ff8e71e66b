// SPDX-License-Identifier: MIT
#include "elements/element.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "elements/part_writer.h"
#include "memory/free_list_heap.h"

namespace {

// The heap of the elements that are created with new (paragraphs, runs,
// texts, cells, ...). Never destroyed: elements may outlive every static
// object.
memory::FreeListHeap& ElementHeap() {
  static auto* heap = new memory::FreeListHeap;
  return *heap;
}

}  // namespace

void* Element::operator new(size_t size) { return ElementHeap().Allocate(size); }

void Element::operator delete(void* memory, size_t size) noexcept {
  if (memory == nullptr) return;
  ElementHeap().Release(memory, size);
}

xmlNodePtr Element::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return NewChild(parent, name);
}

namespace {

// Elements nest without a bound (a table in a cell of a table in a cell
// ..., a text box in a paragraph of a text box ...), but writing and
// destroying them must not recurse as deep as they nest, or a deep document
// overflows the host's stack. Every path down the tree passes through the
// child lists, so the lists bound the recursion: a list met deeper than
// kNestedLists lists is not written or destroyed at once but set aside,
// and the outermost list works off what was set aside, each piece again
// from the top of the stack. Documents that nest less are written and
// destroyed exactly as by plain recursion.
constexpr int kNestedLists = 48;

// A list whose children are still to be written below `parent`, where they
// go right after `after` (at the front for null).
struct PendingWrite {
  const ElementList* list;
  WordProcessingMLDocument* document;
  xmlNodePtr parent;
  xmlNodePtr after;
};

// The library is used from one thread at a time, so this takes no lock.
struct NestingState {
  int writeDepth = 0;
  std::vector<PendingWrite> pendingWrites;
  int destroyDepth = 0;
  std::vector<ElementList> pendingDestroys;
};

// Never destroyed: a document may be destroyed after every static object.
NestingState& TheNestingState() {
  static NestingState* state = new NestingState;
  return *state;
}

// One more list on the way down for the duration of a scope.
class Deeper {
 public:
  explicit Deeper(int& depth) : depth_(depth) { ++depth_; }
  ~Deeper() { --depth_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  int& depth_;
};

}  // namespace

static_assert(sizeof(ElementList) <= 24, "a list costs no more than a vector");
static_assert(sizeof(ElementList::Entry) == sizeof(uintptr_t) && alignof(Element) >= 2,
              "an entry is an address whose lowest bit is free for a block's tag");

ElementList::ElementList(ElementList&& other) noexcept { TakeEntriesOf(other); }

ElementList& ElementList::operator=(ElementList&& other) noexcept {
  if (this != &other) {
    Clear();
    TakeEntriesOf(other);
  }
  return *this;
}

void ElementList::TakeEntriesOf(ElementList& other) noexcept {
  if (!other.OnHeap()) {
    for (uint32_t i = 0; i < kInside; ++i) slots_.inside[i] = std::move(other.slots_.inside[i]);
    return;
  }
  for (Entry& entry : slots_.inside) entry.~Entry();
  new (&slots_.block) Block(other.slots_.block);
  for (Entry& entry : other.slots_.inside) new (&entry) Entry();
}

void ElementList::Reserve(size_t wanted) {
  const size_t capacity = Capacity();
  if (wanted <= capacity) return;
  size_t grown = 2 * capacity;
  while (grown < wanted) grown *= 2;
  if (grown > UINT32_MAX) throw std::bad_alloc();
  auto* entries = static_cast<Entry*>(ElementHeap().Allocate(grown * sizeof(Entry)));
  for (size_t i = 0; i < grown; ++i) new (&entries[i]) Entry();
  const size_t size = this->size();
  Entry* old = Entries();
  for (size_t i = 0; i < size; ++i) entries[i] = std::move(old[i]);
  ReleaseEntries();
  for (Entry& entry : slots_.inside) entry.~Entry();
  new (&slots_.block) Block{reinterpret_cast<uintptr_t>(entries) | 1U, static_cast<uint32_t>(size),
                            static_cast<uint32_t>(grown)};
}

Element& ElementList::Add(std::unique_ptr<Element> child) {
  if (child == nullptr) throw std::invalid_argument("a list holds no null child");
  const size_t size = this->size();
  Reserve(size + 1);
  Entry& entry = Entries()[size];
  entry = std::move(child);
  SetSize(size + 1);
  return *entry;
}

Element& ElementList::InsertFirst(std::unique_ptr<Element> child) {
  if (child == nullptr) throw std::invalid_argument("a list holds no null child");
  const size_t size = this->size();
  Reserve(size + 1);
  Entry* entries = Entries();
  for (size_t i = size; i > 0; --i) entries[i] = std::move(entries[i - 1]);
  entries[0] = std::move(child);
  SetSize(size + 1);
  return *entries[0];
}

void ElementList::Append(ElementList&& other) {
  const size_t added = other.size();
  if (&other == this || added == 0) return;
  const size_t size = this->size();
  Reserve(size + added);
  Entry* entries = Entries();
  Entry* others = other.Entries();
  for (size_t i = 0; i < added; ++i) entries[size + i] = std::move(others[i]);
  SetSize(size + added);
  other.ReleaseEntries();
}

std::unique_ptr<Element> ElementList::RemoveLast() {
  const size_t size = this->size();
  if (size == 0) return nullptr;
  std::unique_ptr<Element> last = std::move(Entries()[size - 1]);
  SetSize(size - 1);
  return last;
}

void ElementList::DestroyChildren() noexcept {
  const size_t size = this->size();
  Entry* entries = Entries();
  for (size_t i = 0; i < size; ++i) entries[i].reset();
  ReleaseEntries();
}

void ElementList::ReleaseEntries() noexcept {
  if (!OnHeap()) return;
  const Block block = slots_.block;
  Entry* entries = BlockEntries();
  for (size_t i = 0; i < block.capacity; ++i) entries[i].~Entry();
  ElementHeap().Release(entries, block.capacity * sizeof(Entry));
  for (Entry& entry : slots_.inside) new (&entry) Entry();
}

void ElementList::Clear() {
  if (empty()) {
    ReleaseEntries();
    return;
  }
  NestingState& state = TheNestingState();
  if (state.destroyDepth >= kNestedLists) {
    try {
      state.pendingDestroys.push_back(std::move(*this));
      return;
    } catch (const std::bad_alloc&) {
      // No room to set them aside: destroy them here after all.
    }
  }
  Deeper deeper(state.destroyDepth);
  DestroyChildren();
  if (state.destroyDepth > 1) return;
  while (!state.pendingDestroys.empty()) {
    ElementList children = std::move(state.pendingDestroys.back());
    state.pendingDestroys.pop_back();
    children.DestroyChildren();
  }
}

void ElementList::WriteChildren(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  for (const Entry& child : *this) child->Write(document, parent);
}

template <typename Write>
void ElementList::WriteWorkingOffSetAside(const Write& write) {
  NestingState& state = TheNestingState();
  try {
    write();
    while (!state.pendingWrites.empty()) {
      PendingWrite pending = state.pendingWrites.back();
      state.pendingWrites.pop_back();
      // Written at the end of the parent, then moved where they belong:
      // what the parent received after them came later in the document.
      xmlNodePtr last = pending.parent->last;
      pending.list->WriteChildren(pending.document, pending.parent);
      xmlNodePtr first = last != nullptr ? last->next : pending.parent->children;
      MoveLastChildren(pending.parent, first, pending.after);
    }
  } catch (...) {
    // The nodes that were set aside belong to the part whose writing failed.
    state.pendingWrites.clear();
    throw;
  }
}

void ElementList::WriteAll(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  // An empty list is never set aside: it may belong to a temporary element
  // (the empty paragraph of a section) that is gone when the set-aside
  // lists are worked off.
  if (empty()) return;
  NestingState& state = TheNestingState();
  if (state.writeDepth >= kNestedLists && parent != nullptr) {
    state.pendingWrites.push_back({this, document, parent, parent->last});
    return;
  }
  Deeper deeper(state.writeDepth);
  if (state.writeDepth > 1) {
    WriteChildren(document, parent);
    return;
  }
  WriteWorkingOffSetAside([&] { WriteChildren(document, parent); });
}

void ElementList::WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr parent,
                                  const std::function<void()>& written) {
  NestingState& state = TheNestingState();
  const size_t size = this->size();
  Entry* entries = Entries();
  for (size_t i = 0; i < size; ++i) {
    {
      Deeper deeper(state.writeDepth);
      WriteWorkingOffSetAside([&] { entries[i]->Write(document, parent); });
    }
    written();
    entries[i].reset();
  }
  ReleaseEntries();
}

static_assert(sizeof(ElementText) == 32, "a text is as large as a std::string");
static_assert(ElementText::kInside >= sizeof(char*), "a longer text's block address fits");

ElementText& ElementText::operator=(const ElementText& other) {
  if (this != &other) Assign(other.view());
  return *this;
}

ElementText::ElementText(ElementText&& other) noexcept : size_(std::exchange(other.size_, 0)) {
  std::memcpy(bytes_, other.bytes_, kInside);
}

ElementText& ElementText::operator=(ElementText&& other) noexcept {
  if (this != &other) {
    ReleaseBlock();
    std::memcpy(bytes_, other.bytes_, kInside);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ElementText& ElementText::operator=(std::string_view text) {
  Assign(text);
  return *this;
}

// `text` may lie in this text's own bytes or block: it is copied before
// they are given up.
void ElementText::Assign(std::string_view text) {
  if (text.size() > UINT32_MAX) throw std::length_error("a text of 4 GB or more");
  char inside[kInside];
  char* block = nullptr;
  if (text.size() > kInside) {
    block = static_cast<char*>(ElementHeap().Allocate(text.size()));
    std::memcpy(block, text.data(), text.size());
  } else if (!text.empty()) {
    std::memcpy(inside, text.data(), text.size());
  }
  ReleaseBlock();
  if (block != nullptr) {
    std::memcpy(bytes_, &block, sizeof block);
  } else if (!text.empty()) {
    std::memcpy(bytes_, inside, text.size());
  }
  size_ = static_cast<uint32_t>(text.size());
}

void ElementText::ReleaseBlock() noexcept {
  if (size_ > kInside) ElementHeap().Release(Block(), size_);
  size_ = 0;
}

namespace {

// The texts of FormatInteger and FormatColor, made without printf: these
// two run for nearly every attribute of a document.
constexpr size_t kIntegerText = 12;  // "-2147483648" and its terminator
constexpr size_t kColorText = 7;     // "RRGGBB" and its terminator

// "%d"
const char* IntegerText(int32_t value, char (&text)[kIntegerText]) {
  char* at = text + kIntegerText;
  *--at = '\0';
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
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
  if (value == unset) return;
  SetIntAttr(node, attribute, Clamped(value, range), unset);
}

void SetSwitchAttr(xmlNodePtr node, const char* attribute, int32_t value) {
  if (value == 0) SetAttr(node, attribute, "false");
  if (value == 1) SetAttr(node, attribute, "true");
}

void SetColorAttr(xmlNodePtr node, const char* attribute, int32_t rgb) {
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

void WriteRemembered(const Element& group, WordProcessingMLDocument* document, xmlNodePtr parent,
                     WrittenGroup& memo) {
  if (parent == nullptr) return;
  if (memo.times >= 2) {
    AppendMarkup(parent, memo.xml);
    return;
  }
  xmlNodePtr node = group.Write(document, parent);
  // Appending to a string does not fail.
  if (++memo.times == 2 && node != nullptr) AppendPartNode(node, memo.xml);
}

xmlNodePtr OnOffElement::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetSwitchAttr(node, "w:val", value);
  return node;
}

xmlNodePtr TextValueElement::Write(WordProcessingMLDocument* /*document*/,
                                   xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node != nullptr) SetAttr(node, "w:val", value.c_str());
  return node;
}
