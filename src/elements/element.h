// SPDX-License-Identifier: MIT
// The base of every WordprocessingML element, the unset markers, the
// number and colour texts of attributes, and the shapes that leaf elements
// share.
//
// An element writes itself below a parent node in four steps: leave when it
// has no content, create its node, add its attributes in schema order, then
// let its members and children write themselves in schema order.
#ifndef WMLWRITER_ELEMENTS_ELEMENT_H_
#define WMLWRITER_ELEMENTS_ELEMENT_H_

#include <libxml/tree.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "elements/xml.h"
#include "host/host.h"

class WordProcessingMLDocument;

// Unset value of integers, enumerations, colours and three-state switches.
constexpr int32_t kUnset = -1;
// Unset value of measures that may be negative.
constexpr int32_t kUnsetMeasure = INT32_MIN;

class Element {
 public:
  // The qualified XML name ("w:p"); a constant text, never owned.
  const char* name;

  explicit Element(const char* qualifiedName) : name(qualifiedName) {}
  Element(const Element&) = default;
  Element& operator=(const Element&) = default;
  virtual ~Element() = default;

  // Writes this element below `parent` and returns its node, or null when
  // nothing was written. The base creates the bare node.
  virtual xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const;
  // Whether Write would produce a node.
  virtual bool HasContent() const { return true; }

  // Elements created with new come from blocks shared by all elements
  // instead of one heap allocation each: a long document holds millions of
  // them, and building and destroying them then costs little more than
  // their construction (memory/free_list_heap.h).
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size) noexcept;
};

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
  // nest, the stack does not grow with them (element.cpp says how).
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
  // that were set aside on the way (element.cpp).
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

// Number and colour texts of attribute values.
buff_of<char> FormatInteger(int32_t value);  // "%d"
// "%.2f" without trailing zeros and a trailing point: 1.5, 2, 0.25, -0.5.
buff_of<char> FormatDecimal(double value);
// (value AND 0xFFFFFF) as "%06X", red first.
buff_of<char> FormatColor(int32_t rgb);
// The VML form "#%06X".
buff_of<char> FormatVmlColor(int32_t rgb);

// The text at `code` of a keyword table, or null when the code is outside
// the table or names no keyword there.
template <size_t N>
const char* Keyword(const char* const (&table)[N], int32_t code) {
  if (code < 0 || static_cast<size_t>(code) >= N) return nullptr;
  return table[code];
}

// The values that an attribute's schema type allows. A number outside them
// is written as the nearest allowed one, so that no host input makes a part
// invalid; an unset value is still left out, before any of that.
struct AllowedRange {
  int32_t lowest;
  int32_t highest;
};
// Whole numbers and signed measures.
inline constexpr AllowedRange kAnyInteger{INT32_MIN, INT32_MAX};
// Measures that cannot be negative: lengths in twips (page sizes, page and
// frame margins, first-line and hanging indents, column widths, row
// heights), half-point sizes, eighths of a point, EMU extents, wrap
// distances and drawing ids.
inline constexpr AllowedRange kNonNegative{0, INT32_MAX};
// Counts of something that is there at least once: the grid columns a
// cell covers.
inline constexpr AllowedRange kAtLeastOne{1, INT32_MAX};
// A horizontal text scale in percent.
inline constexpr AllowedRange kTextScale{0, 600};
// The space before a paragraph: never negative, but for the -1 that a host
// gives, which is written as it came.
inline constexpr AllowedRange kSpaceBefore{-1, INT32_MAX};

// `value` moved into `range`: below it the lowest value, above it the
// highest.
int32_t Clamped(int32_t value, AllowedRange range);

// Attribute helpers; each one leaves the attribute out for its unset value.
void SetIntAttr(xmlNodePtr node, const char* attribute, int32_t value, int32_t unset = kUnset);
// The same for a number whose type allows only `range`.
void SetIntAttr(xmlNodePtr node, const char* attribute, int32_t value, AllowedRange range,
                int32_t unset = kUnset);
// "true" for 1, "false" for 0, nothing for -1 (and any other value).
void SetSwitchAttr(xmlNodePtr node, const char* attribute, int32_t value);
void SetColorAttr(xmlNodePtr node, const char* attribute, int32_t rgb);
// The keyword at `code`, nothing when it has none.
template <size_t N>
void SetKeywordAttr(xmlNodePtr node, const char* attribute, const char* const (&table)[N],
                    int32_t code) {
  if (const char* keyword = Keyword(table, code)) SetAttr(node, attribute, keyword);
}
void SetDecimalAttr(xmlNodePtr node, const char* attribute, double value);

// The node of a leaf element, or null when it has no content; the caller
// adds the attributes.
xmlNodePtr NewElementNode(const Element& element, xmlNodePtr parent);

// Property groups: the OR of the members' HasContent, and writing the
// members in the given (schema) order, for a group's fixed member list (its
// Members(), a std::array) or a braced list. A null member is one the group
// leaves out this time (a suppressed or script-only member): it neither
// counts nor writes.
template <typename MemberList>
bool AnyHasContent(const MemberList& members) {
  for (const Element* member : members) {
    if (member != nullptr && member->HasContent()) return true;
  }
  return false;
}
template <typename MemberList>
void WriteMembers(WordProcessingMLDocument* document, xmlNodePtr node, const MemberList& members) {
  if (node == nullptr) return;
  for (const Element* member : members) {
    if (member != nullptr) member->Write(document, node);
  }
}
inline bool AnyHasContent(std::initializer_list<const Element*> members) {
  return AnyHasContent<std::initializer_list<const Element*>>(members);
}
inline void WriteMembers(WordProcessingMLDocument* document, xmlNodePtr node,
                         std::initializer_list<const Element*> members) {
  WriteMembers<std::initializer_list<const Element*>>(document, node, members);
}
// A group with no attributes: its node, then its members in order; null
// when no member has content.
template <size_t N>
xmlNodePtr WriteGroup(const Element& group, WordProcessingMLDocument* document, xmlNodePtr parent,
                      const std::array<const Element*, N>& members) {
  xmlNodePtr node = NewElementNode(group, parent);
  WriteMembers(document, node, members);
  return node;
}

// A member that most groups never set, held so that an unset one costs a
// pointer: it is made when it is first set, and a group lists an unset one
// as null, which neither counts nor writes (an empty one would write
// nothing either). Copies are deep.
template <typename T>
class RarelySet {
 public:
  RarelySet() = default;
  RarelySet(const RarelySet& other) : value_(CopyOf(other.value_)) {}
  RarelySet& operator=(const RarelySet& other) {
    if (this != &other) value_ = CopyOf(other.value_);
    return *this;
  }
  RarelySet(RarelySet&&) noexcept = default;
  RarelySet& operator=(RarelySet&&) noexcept = default;
  RarelySet& operator=(const T& value) {
    Set() = value;
    return *this;
  }

  // The member to change, made on first use.
  T& Set() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  // The member, or null while it was never set.
  const T* get() const { return value_.get(); }
  // Whether the member was set and has content to write.
  bool HasContent() const { return value_ != nullptr && value_->HasContent(); }

  // Equal when neither was set or both hold equal values (one set but
  // empty and one never set are not equal, though both write nothing).
  bool operator==(const RarelySet& other) const {
    if (value_ == nullptr || other.value_ == nullptr) return value_ == other.value_;
    return *value_ == *other.value_;
  }
  bool operator!=(const RarelySet& other) const { return !(*this == other); }

 private:
  static std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& value) {
    return value ? std::make_unique<T>(*value) : nullptr;
  }

  std::unique_ptr<T> value_;
};

// Folds `value`'s hash into `seed`.
template <typename T>
void HashInto(size_t& seed, const T& value) {
  seed ^= std::hash<T>()(value) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}
// Folds the hashes of all `values` into `seed`, in order.
template <typename... Values>
void HashAllInto(size_t& seed, const Values&... values) {
  (HashInto(seed, values), ...);
}
// Folds whether a rarely set member was set, and then its `fields`, into
// `seed`.
template <typename T, typename... Fields>
void HashMemberInto(size_t& seed, const RarelySet<T>& member, Fields... fields) {
  const T* value = member.get();
  HashInto(seed, value != nullptr);
  if (value != nullptr) HashAllInto(seed, value->*fields...);
}

template <typename T>
class GroupPool;

// How often a group was written, and from its second time on the XML it
// wrote, to be given again.
struct WrittenGroup {
  int times = 0;
  std::string xml;  // empty when the group writes nothing
};

// Writes `group` below `parent`: the first two times through its Write,
// keeping the XML of the second in `memo`, later times that XML as it
// stands. A group written once, as most of a long list's paragraphs are,
// costs nothing more. For a group whose value never changes and whose XML
// does not depend on the part it is written in.
// REQUIRES: the XML kept in `memo` stays as it is until the part is
// written and freed (the part's nodes hold it, not a copy).
void WriteRemembered(const Element& group, WordProcessingMLDocument* document, xmlNodePtr parent,
                     WrittenGroup& memo);

// One value of a property group with the number of groups that hold it,
// the pool among them while the value is one of a pool's, and then what it
// wrote.
template <typename T>
struct HeldGroup {
  template <typename... Args>
  explicit HeldGroup(Args&&... args) : value(std::forward<Args>(args)...) {}

  T value;
  size_t holders = 1;
  bool pooled = false;
  WrittenGroup written;
};

// A property group that many elements hold with equal values: most runs of
// a document look like the run before them, most paragraphs like theirs.
// Elements whose values are equal share one copy, found in the document's
// pool (GroupPool), and an element that changes a shared value gets a copy
// of its own first, so no change reaches another element. An element that
// never set the group holds nothing and reads the group's empty value.
// Copies share the value. One word: a long document holds millions of
// them. Not thread-safe, like the elements that hold it.
template <typename T>
class SharedGroup {
 public:
  SharedGroup() = default;
  SharedGroup(const SharedGroup& other) : held_(other.held_) {
    if (held_ != nullptr) ++held_->holders;
  }
  SharedGroup(SharedGroup&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  SharedGroup& operator=(SharedGroup other) noexcept {
    std::swap(held_, other.held_);
    return *this;
  }
  ~SharedGroup() { Release(held_); }

  const T& operator*() const { return held_ != nullptr ? held_->value : Empty(); }
  const T* operator->() const { return &**this; }

  // The group to change: a copy of its own while the value is shared, a new
  // empty one while it was never set.
  T& Set() {
    if (held_ == nullptr) {
      held_ = new Held();
    } else if (held_->holders > 1) {
      Held* own = new Held(held_->value);
      Release(std::exchange(held_, own));
    }
    // A pool's value has the pool as a second holder, so this one is the
    // group's own.
    return held_->value;
  }
  SharedGroup& operator=(const T& value) {
    Held* own = new Held(value);
    Release(std::exchange(held_, own));
    return *this;
  }

  // Holds the pool's value equal to `value`, or a copy of `value` that the
  // pool keeps when it had none: a group built aside costs no copy when the
  // pool has its like. A `value` given as an rvalue moves into the pool.
  template <typename Value>
  void ShareFrom(GroupPool<T>& pool, Value&& value) {
    Held* shared = pool.Intern(std::forward<Value>(value));
    ++shared->holders;
    Release(std::exchange(held_, shared));
  }

  // Writes the value below `parent`. A value of a pool writes its nodes
  // once and then gives their XML again: it never changes, and equal groups
  // write equal XML. For groups whose XML does not depend on the part.
  void WriteRemembering(WordProcessingMLDocument* document, xmlNodePtr parent) const {
    if (written() == nullptr) {
      (**this).Write(document, parent);
      return;
    }
    WriteRemembered(held_->value, document, parent, held_->written);
  }
  // What the pool's value wrote so far; null for a value of its own.
  const WrittenGroup* written() const {
    return held_ != nullptr && held_->pooled ? &held_->written : nullptr;
  }

 private:
  using Held = HeldGroup<T>;

  // Kept out of line: inlined into Set, it lets g++ -O3 take the copy it
  // releases there for a freed one (it cannot tell that a shared value has
  // another holder) and warn of a use after free.
  [[gnu::noinline]] static void Release(Held* held) noexcept {
    if (held != nullptr && --held->holders == 0) delete held;
  }
  static const T& Empty() {
    static const T empty;
    return empty;
  }

  Held* held_ = nullptr;
};

// The distinct values of one property group in a document, each held once
// for every element that shares it (SharedGroup). A value in the pool is
// never changed: the elements that hold it copy it before a change. T has
// operator== and a SharingHash that equal values share.
template <typename T>
class GroupPool {
 public:
  GroupPool() = default;
  GroupPool(const GroupPool&) = delete;
  GroupPool& operator=(const GroupPool&) = delete;
  // The values that elements still hold stay with them, as their own.
  ~GroupPool() {
    for (auto& [hash, held] : entries_) {
      held->pooled = false;
      if (--held->holders == 0) delete held;
    }
  }

  // The pool's value equal to `value`; a new one that holds `value` (moved
  // from an rvalue, else copied) when there was none. The pool holds it
  // until the pool ends.
  template <typename Value>
  HeldGroup<T>* Intern(Value&& value) {
    // Most runs look like one of the last few, and comparing with them
    // costs less than hashing.
    for (HeldGroup<T>* held : recent_) {
      if (held != nullptr && held->value == value) return held;
    }
    HeldGroup<T>* held = Find(std::forward<Value>(value));
    recent_[nextRecent_] = held;
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    return held;
  }
  size_t size() const { return entries_.size(); }

 private:
  template <typename Value>
  HeldGroup<T>* Find(Value&& value) {
    const size_t hash = value.SharingHash();
    auto [at, end] = entries_.equal_range(hash);
    for (; at != end; ++at) {
      if (at->second->value == value) return at->second;
    }
    auto held = std::make_unique<HeldGroup<T>>(std::forward<Value>(value));
    held->pooled = true;
    entries_.emplace(hash, held.get());
    return held.release();
  }

  // By their SharingHash.
  std::unordered_multimap<size_t, HeldGroup<T>*> entries_;
  // The values found last, the oldest at nextRecent_.
  std::array<HeldGroup<T>*, 4> recent_{};
  size_t nextRecent_ = 0;
};

// The shapes of the value elements <name w:val/> that the property groups
// share. Each named element is a subclass that gives only its XML name (and,
// where it differs, its own HasContent).

// An on/off switch: -1 unset, 0 written "false", 1 written "true". Any other
// value writes nothing, and a switch without its word is left out, since a
// bare one would mean "on".
class OnOffElement : public Element {
 public:
  int32_t value = kUnset;

  explicit OnOffElement(const char* qualifiedName) : Element(qualifiedName) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value == 0 || value == 1; }
  bool operator==(const OnOffElement& other) const { return value == other.value; }
};

// A text: left out while empty.
class TextValueElement : public Element {
 public:
  std::string value;

  explicit TextValueElement(const char* qualifiedName) : Element(qualifiedName) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !value.empty(); }
  bool operator==(const TextValueElement& other) const { return value == other.value; }
};

// A whole number: left out at `Unset`, else written as the nearest value
// that `Range` allows.
template <int32_t Unset, const AllowedRange& Range = kAnyInteger>
class IntegerElement : public Element {
 public:
  int32_t value = Unset;

  explicit IntegerElement(const char* qualifiedName) : Element(qualifiedName) {}
  xmlNodePtr Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const override {
    xmlNodePtr node = NewElementNode(*this, parent);
    SetIntAttr(node, "w:val", value, Range, Unset);
    return node;
  }
  bool HasContent() const override { return value != Unset; }
  bool operator==(const IntegerElement& other) const { return value == other.value; }
};

// A keyword: `value` is a code, written as the keyword at that place of the
// table `Names`. A code outside the table, or at a place that names nothing
// (-1 unset among them), leaves the element out.
template <const auto& Names>
class KeywordElement : public Element {
 public:
  int32_t value = kUnset;

  explicit KeywordElement(const char* qualifiedName) : Element(qualifiedName) {}
  xmlNodePtr Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const override {
    xmlNodePtr node = NewElementNode(*this, parent);
    SetKeywordAttr(node, "w:val", Names, value);
    return node;
  }
  bool HasContent() const override { return Keyword(Names, value) != nullptr; }
  bool operator==(const KeywordElement& other) const { return value == other.value; }
};

#endif  // WMLWRITER_ELEMENTS_ELEMENT_H_
