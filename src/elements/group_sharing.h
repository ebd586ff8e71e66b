// SPDX-License-Identifier: MIT
// Property groups that many elements hold with equal values: the shared
// value, the pool of a document's distinct values, and the XML that a
// pooled value wrote, given again.
#ifndef WMLWRITER_ELEMENTS_GROUP_SHARING_H_
#define WMLWRITER_ELEMENTS_GROUP_SHARING_H_

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "elements/element.h"
#include "elements/recently_seen.h"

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
// costs nothing more. For a group whose value never changes.
// REQUIRES: the group's XML and `memo` follow the rules of markup given
// again (xml.h).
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
  // write equal XML. For groups whose XML may be given again (xml.h).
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
// never changed: the elements that hold it copy it before a change. T
// lists its fields (fields.h), which give its equality and its hash.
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
    // Most runs look like one of the last few.
    const auto same = [&value](const HeldGroup<T>* held) { return held->value == value; };
    if (HeldGroup<T>* const* seen = recent_.Find(same)) return *seen;
    return recent_.Keep(Find(std::forward<Value>(value)));
  }
  size_t size() const { return entries_.size(); }

 private:
  template <typename Value>
  HeldGroup<T>* Find(Value&& value) {
    const size_t hash = SharingHash(value);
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
  // The values found last.
  RecentlySeen<HeldGroup<T>*> recent_;
};

#endif  // WMLWRITER_ELEMENTS_GROUP_SHARING_H_
