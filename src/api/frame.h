// SPDX-License-Identifier: MIT
// The builder's state between export calls and the frame that every export
// runs in.
#ifndef WMLWRITER_API_FRAME_H_
#define WMLWRITER_API_FRAME_H_

#include <wmlwriter/wmlwriter.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "api/trace.h"
#include "elements/drawing.h"
#include "elements/element.h"
#include "elements/paragraph.h"
#include "elements/section.h"
#include "elements/table.h"
#include "elements/vml.h"
#include "parts/WordProcessingMLDocument.h"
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
    return !entries_.empty() && entries_.back().kind == ContainerKind::kNull;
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
  // `orNull`; an exit never pops past an entry of another kind.
  template <typename T>
  void popIf(bool orNull) {
    if (topAs<T>() != nullptr || (orNull && topIsNull())) pop();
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

// The document under construction; null when there is none.
extern std::unique_ptr<WordProcessingMLDocument> theDocument;
extern ContainerStack containerStack;
// The relationship id of the last AddHyperLink; runs flagged as hyperlinks
// take it.
extern std::string currentHyperlinkId;
// Whether tables that the host adds to a header or footer are built there;
// the host setting is read when a document is created.
extern bool tablesInHeadersAndFooters;

// Raised when an export needs the document and there is none.
class NoDocument : public std::logic_error {
 public:
  NoDocument() : std::logic_error("no document under construction") {}
};

// Raised by an export that the host called with a record it must pass.
class MissingRecord : public std::invalid_argument {
 public:
  explicit MissingRecord(const char* what) : std::invalid_argument(what) {}
};

// The document, or NoDocument.
WordProcessingMLDocument& CurrentDocument();

// The current section (the last one of the body). Before the first
// AddSection a default section is appended first; it is not pushed on the
// container stack.
Section& CurrentSectionOrDefault();

// Destroys the document under construction, if any, and forgets the open
// containers, which pointed into it.
void DiscardDocument();

// Admits one export call at a time, and only from the thread that created
// the document under construction (any thread while there is none). A
// refused call throws MAVERR 0x8004DA14 before anything of the builder's
// state is touched; an admitted one holds the library until it returns.
class ExportAdmission {
 public:
  ExportAdmission();
  ~ExportAdmission();
  ExportAdmission(const ExportAdmission&) = delete;
  ExportAdmission& operator=(const ExportAdmission&) = delete;

 private:
  std::thread::id caller_;
  // Admitted as the thread that owns the document, without the flag that
  // other calls take (frame.cpp says why that is safe).
  bool asOwner_ = false;
};

// Runs an export's body. Any exception destroys the document and reaches
// the host as the thrown MAVERR 0x8004DA14.
template <typename Body>
auto InFailureFrame(Body& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    DiscardDocument();
    throw MAVERR_FAILED;
  }
}

// An export's name and arguments, recorded only when calls are traced.
template <typename... Args>
auto ExportCall(const char* name, const Args&... args) {
  return [name, &args...] {
    trace::Begin(name);
    (trace::Argument(args), ...);
    trace::Started();
  };
}

// The frame with the call recorded: its arguments before the body runs,
// then what it returned or threw.
template <typename Record, typename Body>
auto InTracedFrame(Record& record, Body& body) -> decltype(body()) {
  record();
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      InFailureFrame(body);
      trace::Returned();
    } else {
      auto result = InFailureFrame(body);
      trace::Returned(result);
      return result;
    }
  } catch (MAVERR error) {
    trace::Threw(error);
    throw;
  }
}

// Every export runs its body here; `call` (an ExportCall) names it for the
// call trace.
template <typename Record, typename Body>
auto InExportFrame(Record&& call, Body&& body) -> decltype(body()) {
  // A refused call is not traced either: the trace is the admitted calls'.
  ExportAdmission admission;
  if (trace::callTracingRequested) return InTracedFrame(call, body);
  return InFailureFrame(body);
}

#endif  // WMLWRITER_API_FRAME_H_
