// SPDX-License-Identifier: MIT
// The stack of the containers that the exports have opened: where new
// content goes, and what an exit closes.
#ifndef WMLWRITER_API_CONTAINER_STACK_H_
#define WMLWRITER_API_CONTAINER_STACK_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "elements/drawing.h"
#include "elements/element.h"
#include "elements/paragraph.h"
#include "elements/section.h"
#include "elements/table.h"
#include "elements/vml.h"
#include "parts/WordProcessingMLHeaderFooter.h"

// The classes of the containers that the exports open.
enum class ContainerKind : uint8_t {
  kNull,  // a container opened where there was no place for it
  kSection,
  kHeader,
  kFooter,
  kTable,
  kCell,
  kParagraph,
  kTextBox,
  kDrawing,
  kAnchorDrawing,
  // A picture started where there was no place for it; it waits for its
  // bytes like a placed one, and is otherwise a null entry.
  kUnplacedPicture,
};

// The kind of a container pushed as a T; kNull for any other class, which
// the stack neither takes nor is asked for. Nothing derives from these
// classes, so an entry's kind answers as a dynamic_cast would.
template <typename T>
constexpr ContainerKind ContainerKindOf() {
  if constexpr (std::is_same_v<T, Section>) return ContainerKind::kSection;
  if constexpr (std::is_same_v<T, WordProcessingMLHeader>) return ContainerKind::kHeader;
  if constexpr (std::is_same_v<T, WordProcessingMLFooter>) return ContainerKind::kFooter;
  if constexpr (std::is_same_v<T, Table>) return ContainerKind::kTable;
  if constexpr (std::is_same_v<T, Cell>) return ContainerKind::kCell;
  if constexpr (std::is_same_v<T, Paragraph>) return ContainerKind::kParagraph;
  if constexpr (std::is_same_v<T, TextBox>) return ContainerKind::kTextBox;
  if constexpr (std::is_same_v<T, Drawing>) return ContainerKind::kDrawing;
  if constexpr (std::is_same_v<T, AnchorDrawing>) return ContainerKind::kAnchorDrawing;
  return ContainerKind::kNull;
}

// The open containers, outermost first; the last entry is the top. Entries
// point into the document and own nothing; a null entry stands for a
// container that was opened while there was no place for it, so that its
// exit still finds something to pop.
//
// Each entry keeps the kind of container it was pushed as: the exports ask
// what the top is several times for every paragraph and run, and a
// comparison answers that where a dynamic_cast would walk the class tree.
class ContainerStack {
 public:
  struct Entry {
    Element* container;
    ContainerKind kind;
  };

  void clear() {
    entries_.clear();
    headerFooterPositions_.clear();
  }
  template <typename T>
  void push(T* container) {
    constexpr ContainerKind kind = ContainerKindOf<T>();
    static_assert(kind != ContainerKind::kNull, "not a class of container");
    if (container == nullptr) {
      push(nullptr);
      return;
    }
    if (kind == ContainerKind::kHeader || kind == ContainerKind::kFooter) {
      headerFooterPositions_.push_back(entries_.size());
    }
    entries_.push_back({container, kind});
  }
  void push(std::nullptr_t) { entries_.push_back({nullptr, ContainerKind::kNull}); }
  void pushUnplacedPicture() { entries_.push_back({nullptr, ContainerKind::kUnplacedPicture}); }
  void pop() {
    if (entries_.empty()) return;
    entries_.pop_back();
    if (!headerFooterPositions_.empty() && headerFooterPositions_.back() == entries_.size()) {
      headerFooterPositions_.pop_back();
    }
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  bool topIsNull() const {
    return !entries_.empty() && (entries_.back().kind == ContainerKind::kNull ||
                                 entries_.back().kind == ContainerKind::kUnplacedPicture);
  }
  bool topIsUnplacedPicture() const {
    return !entries_.empty() && entries_.back().kind == ContainerKind::kUnplacedPicture;
  }
  // The top as a T (a WordProcessingMLHeaderFooter for a header or a
  // footer), or null when the top is of another class, null, or the stack
  // is empty.
  template <typename T>
  T* topAs() const {
    if (!IsA<T>(topKind())) return nullptr;
    return static_cast<T*>(entries_.back().container);
  }
  // Pops only when the top is a T, or also a null entry when
  // `orNull`; an exit never pops past an entry of another kind. Whether it
  // popped.
  template <typename T>
  bool popIf(bool orNull) {
    if (topAs<T>() == nullptr && !(orNull && topIsNull())) return false;
    pop();
    return true;
  }
  // Makes every entry that points at `destroyed` (a paragraph absorbed
  // into the next one, or a text box that a picture replaced) a null
  // entry. Header and footer parts are never destroyed while open, so
  // their positions stay.
  void replaceByNull(const Element* destroyed) {
    for (Entry& entry : entries_) {
      if (entry.container == destroyed) entry = {nullptr, ContainerKind::kNull};
    }
  }
  // The header or footer part nearest the top, or null when none is open.
  // Kept as entries come and go, so that asking costs nothing however deep
  // the stack is.
  WordProcessingMLHeaderFooter* innermostHeaderFooter() const {
    if (headerFooterPositions_.empty()) return nullptr;
    return static_cast<WordProcessingMLHeaderFooter*>(
        entries_[headerFooterPositions_.back()].container);
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  // The kind of the top entry; kNull for an empty stack too.
  ContainerKind topKind() const {
    return entries_.empty() ? ContainerKind::kNull : entries_.back().kind;
  }
  template <typename T>
  static bool IsA(ContainerKind kind) {
    if constexpr (std::is_same_v<T, WordProcessingMLHeaderFooter>) {
      return kind == ContainerKind::kHeader || kind == ContainerKind::kFooter;
    } else {
      static_assert(ContainerKindOf<T>() != ContainerKind::kNull, "not a class of container");
      return kind == ContainerKindOf<T>();
    }
  }

  std::vector<Entry> entries_;
  // The positions in `entries_` of the header and footer parts, outermost
  // first.
  std::vector<size_t> headerFooterPositions_;
};

#endif  // WMLWRITER_API_CONTAINER_STACK_H_
