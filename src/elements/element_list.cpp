// SPDX-License-Identifier: MIT
#include "elements/element_list.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "memory/free_list_heap.h"

static_assert(sizeof(ElementList) <= 24, "a list costs no more than a vector");
// Reserve sets that lowest bit in a block's address, which shares its storage with the inside
// entries.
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

// Expects this list to be empty and to use its inside entries: the constructor starts that way,
// and move assignment calls Clear first. Children kept inside are moved one by one, while a heap
// block changes hands whole. Either way `other` ends up empty and usable.
void ElementList::TakeEntriesOf(ElementList& other) noexcept {
  if (!other.OnHeap()) {
    for (uint32_t i = 0; i < kInside; ++i) slots_.inside[i] = std::move(other.slots_.inside[i]);
    return;
  }
  // The block takes the same storage as the inside entries, so their lifetime ends first. They are
  // null here, and no child is destroyed.
  for (Entry& entry : slots_.inside) entry.~Entry();
  new (&slots_.block) Block(other.slots_.block);
  // Overwrites the other list's block with null entries, so that only this list releases it.
  for (Entry& entry : other.slots_.inside) new (&entry) Entry();
}

void ElementList::Reserve(size_t wanted) {
  const size_t capacity = Capacity();
  if (wanted <= capacity) return;
  // Doubling keeps repeated Add calls cheap: from a capacity of 2, a wish for 9 goes through 4 and
  // 8 to 16.
  size_t grown = 2 * capacity;
  while (grown < wanted) grown *= 2;
  // A block keeps its size and capacity in 32 bits. Throwing here leaves the list unchanged.
  if (grown > UINT32_MAX) throw std::bad_alloc();
  auto* entries = static_cast<Entry*>(ElementHeap().Allocate(grown * sizeof(Entry)));
  for (size_t i = 0; i < grown; ++i) new (&entries[i]) Entry();
  const size_t size = this->size();
  Entry* old = Entries();
  for (size_t i = 0; i < size; ++i) entries[i] = std::move(old[i]);
  // Must run before the new block is stored, because it reads the old one from the same storage.
  // It leaves live, null inside entries in both cases, which the next step ends.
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
  // Refers to the child and not to its entry, so the reference survives later growth of the list.
  return *entry;
}

Element& ElementList::InsertFirst(std::unique_ptr<Element> child) {
  if (child == nullptr) throw std::invalid_argument("a list holds no null child");
  const size_t size = this->size();
  Reserve(size + 1);
  Entry* entries = Entries();
  // Runs from the end so that each entry moves into a place already emptied: [a, b] becomes [_, a,
  // b] before the new child goes in front.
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
  // The entries of `other` are all null by now, so this frees only its block, if it has one, and
  // no child.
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

// Gives back the block and returns to empty inside entries. Callers move out or reset the children
// first, since any child still held would be destroyed here. A list without a block is left as it
// is.
void ElementList::ReleaseEntries() noexcept {
  if (!OnHeap()) return;
  // A copy, because the new inside entries below overwrite the original.
  const Block block = slots_.block;
  Entry* entries = BlockEntries();
  // Runs over the capacity, not the size, since Reserve constructed an entry in every place.
  for (size_t i = 0; i < block.capacity; ++i) entries[i].~Entry();
  ElementHeap().Release(entries, block.capacity * sizeof(Entry));
  for (Entry& entry : slots_.inside) new (&entry) Entry();
}

static_assert(sizeof(ElementText) == 32, "a text is as large as a std::string");
static_assert(ElementText::kInside >= sizeof(char*), "a longer text's block address fits");

ElementText& ElementText::operator=(const ElementText& other) {
  if (this != &other) Assign(other.view());
  return *this;
}

// Setting the other size to 0 is what hands over a longer text: ReleaseBlock then finds nothing to
// free there. The bytes are copied whole, whether they hold text or a block's address.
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
  // This check and the allocation come before anything is released, so a throw leaves the old text
  // in place.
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
    // Stores the block's address in place of the text. A size above kInside is the only mark of
    // this form; a text of exactly kInside bytes still lies inside.
    std::memcpy(bytes_, &block, sizeof block);
  } else if (!text.empty()) {
    std::memcpy(bytes_, inside, text.size());
  }
  size_ = static_cast<uint32_t>(text.size());
}

void ElementText::ReleaseBlock() noexcept {
  // The block was allocated with exactly the text's length, so size_ is also the size to release.
  if (size_ > kInside) ElementHeap().Release(Block(), size_);
  size_ = 0;
}
