// SPDX-License-Identifier: MIT
// What a container holds besides its property groups: the list of its owned
// children of mixed classes, and the text that an element holds, both kept
// in the elements' heap. How writing and destroying lists stays shallow
// however deep they nest is deep_nesting.cpp's.
#ifndef WMLWRITER_ELEMENTS_ELEMENT_LIST_H_
#define WMLWRITER_ELEMENTS_ELEMENT_LIST_H_

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "elements/element.h"

// An ordered list of owned children of mixed classes. Destroying the list
// destroys the children first to last (beyond a depth of nesting that no
// ordinary document reaches, some of their own children only afterwards).
// A child is never null.
//
// Most lists are short (a run holds its text, a paragraph a few runs), so
// up to three children sit in the list itself; a longer list keeps its
// entries in one block of the elements' heap that doubles as it grows.
class ElementList {
 public:
  using Entry = std::unique_ptr<Element>;

  ElementList() = default;
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;
  ElementList(ElementList&& other) noexcept;
  ElementList& operator=(ElementList&& other) noexcept;
  ~ElementList() { Clear(); }

  // Throws std::invalid_argument for a null child.
  Element& Add(std::unique_ptr<Element> child);
  // Puts a child before every other one.
  Element& InsertFirst(std::unique_ptr<Element> child);
  // Moves every child of `other`, in order, to the end of this list.
  void Append(ElementList&& other);
  // Removes and returns the last child (null when empty).
  std::unique_ptr<Element> RemoveLast();
  void Clear();

  bool empty() const { return size() == 0; }
  size_t size() const { return OnHeap() ? slots_.block.size : InsideCount(); }
  Element* back() const { return empty() ? nullptr : Entries()[size() - 1].get(); }
  Element* operator[](size_t index) const { return Entries()[index].get(); }
  const Entry* begin() const { return Entries(); }
  const Entry* end() const { return Entries() + size(); }

  // Writes every child below `parent`, in list order. However deep lists
  // nest, the stack does not grow with them (deep_nesting.cpp says how).
  void WriteAll(WordProcessingMLDocument* document, xmlNodePtr parent) const;
  // Writes the children as WriteAll does, one at a time: after each child's
  // nodes are complete, calls `written` and destroys the child. The list is
  // empty afterwards. For a list that is written once, at the end of its
  // document, and not inside another list.
  void WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr parent,
                       const std::function<void()>& written);

 private:
  // Children held in the list itself.
  static constexpr uint32_t kInside = 3;

  // The entries of a longer list, with its first word tagged: an entry's
  // address, which a list held inside starts with, is even.
  struct Block {
    uintptr_t taggedEntries;
    uint32_t size;
    uint32_t capacity;
  };
  // Every entry is made, those past the last child null: the inside ones
  // while the list is held inside, else the block's `capacity`.
  union Slots {
    Slots() : inside{} {}
    ~Slots() {}  // NOLINT(modernize-use-equals-default): the list ends its members
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    Entry inside[kInside];
    Block block;
  };

  // Read from the bytes of the first word, whichever member holds it.
  bool OnHeap() const {
    uintptr_t first = 0;
    std::memcpy(&first, reinterpret_cast<const unsigned char*>(&slots_), sizeof first);
    return (first & 1U) != 0;
  }
  // A list held inside counts up to its last child.
  size_t InsideCount() const {
    size_t count = kInside;
    while (count > 0 && slots_.inside[count - 1] == nullptr) --count;
    return count;
  }
  Entry* BlockEntries() const {
    return reinterpret_cast<Entry*>(slots_.block.taggedEntries & ~uintptr_t{1});
  }
  const Entry* Entries() const { return OnHeap() ? BlockEntries() : slots_.inside; }
  Entry* Entries() { return OnHeap() ? BlockEntries() : slots_.inside; }
  size_t Capacity() const { return OnHeap() ? slots_.block.capacity : kInside; }
  void SetSize(size_t size) {
    if (OnHeap()) slots_.block.size = static_cast<uint32_t>(size);
  }
  // Makes room for `wanted` entries.
  void Reserve(size_t wanted);
  // Takes the entries of `other`, leaving it empty. REQUIRES: this list is
  // empty and held inside.
  void TakeEntriesOf(ElementList& other) noexcept;
  // Destroys the children first to last, then the entries.
  void DestroyChildren() noexcept;
  // Gives back the block of a list whose entries are all null; the list is
  // then held inside, empty.
  void ReleaseEntries() noexcept;
  void WriteChildren(WordProcessingMLDocument* document, xmlNodePtr parent) const;
  // Runs `write` as the outermost list's writing, then works off the lists
  // that were set aside on the way (deep_nesting.cpp).
  template <typename Write>
  static void WriteWorkingOffSetAside(const Write& write);

  Slots slots_;
};

// A text that an element holds. One of up to kInside bytes sits in the
// text itself, a longer one in a block of the elements' heap: most runs of
// a document are a few words, and their texts then cost no allocation (a
// std::string, as large, holds 15 bytes itself and the rest in a malloc
// block). Copies are deep.
class ElementText {
 public:
  static constexpr size_t kInside = 28;

  ElementText() = default;
  explicit ElementText(std::string_view text) { Assign(text); }
  ElementText(const ElementText& other) { Assign(other.view()); }
  ElementText& operator=(const ElementText& other);
  ElementText(ElementText&& other) noexcept;
  ElementText& operator=(ElementText&& other) noexcept;
  ElementText& operator=(std::string_view text);
  ~ElementText() { ReleaseBlock(); }

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const char* data() const { return size_ <= kInside ? bytes_ : Block(); }
  std::string_view view() const { return {data(), size_}; }

 private:
  // The block of a longer text, whose address the first bytes hold.
  char* Block() const {
    char* block = nullptr;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }
  // Throws std::length_error for a text of 4 GB or more.
  void Assign(std::string_view text);
  void ReleaseBlock() noexcept;

  char bytes_[kInside] = {};
  uint32_t size_ = 0;
};

#endif  // WMLWRITER_ELEMENTS_ELEMENT_LIST_H_
