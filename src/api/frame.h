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
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "api/trace.h"
#include "elements/element.h"
#include "parts/WordProcessingMLDocument.h"

// What dynamic_cast gives from an element to a class T, remembered for
// each pair of the element's own class (and the place of its Element in
// it) and T: the exports ask the same few questions of the same few
// classes on every call, and a failed dynamic_cast walks the class tree
// and compares the names of its classes each time.
class RememberedCasts {
 public:
  // dynamic_cast<T*>(element); null for null.
  template <typename T>
  T* Cast(Element* element) {
    if (element == nullptr) return nullptr;
    const Key key{&typeid(*element), &typeid(T), Distance(dynamic_cast<void*>(element), element)};
    Slot& slot = slots_[SlotOf(key)];
    if (!(slot.key == key)) {
      T* cast = dynamic_cast<T*>(element);
      slot = {key, cast != nullptr, cast == nullptr ? 0 : Distance(element, cast)};
      return cast;
    }
    if (!slot.found) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(element) + slot.offset);
  }

 private:
  struct Key {
    const std::type_info* from;
    const std::type_info* to;
    ptrdiff_t placeInObject;
    bool operator==(const Key& other) const {
      return from == other.from && to == other.to && placeInObject == other.placeInObject;
    }
  };
  struct Slot {
    Key key;
    bool found;
    ptrdiff_t offset;  // from the element to what the cast gives
  };
  static constexpr size_t kSlots = 64;

  static ptrdiff_t Distance(const void* from, const void* to) {
    return static_cast<const char*>(to) - static_cast<const char*>(from);
  }
  static size_t SlotOf(const Key& key) {
    uint64_t bits = reinterpret_cast<uintptr_t>(key.from) * 0x9E3779B97F4A7C15ULL;
    bits ^= reinterpret_cast<uintptr_t>(key.to) * 0xC2B2AE3D27D4EB4FULL;
    bits ^= static_cast<uint64_t>(key.placeInObject);
    return static_cast<size_t>(bits >> 32) % kSlots;
  }

  Slot slots_[kSlots] = {};
};

// The open containers, outermost first; the last entry is the top. Entries
// point into the document and own nothing; a null entry stands for a
// container that was opened while there was no place for it, so that its
// exit still finds something to pop.
class ContainerStack {
 public:
  void clear() {
    entries_.clear();
    headerFooterPositions_.clear();
  }
  void push(Element* entry) {
    if (casts_.Cast<WordProcessingMLHeaderFooter>(entry) != nullptr) {
      headerFooterPositions_.push_back(entries_.size());
    }
    entries_.push_back(entry);
  }
  void pop() {
    if (entries_.empty()) return;
    entries_.pop_back();
    if (!headerFooterPositions_.empty() && headerFooterPositions_.back() == entries_.size()) {
      headerFooterPositions_.pop_back();
    }
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  // The top entry; null for an empty stack and for a null entry.
  Element* top() const { return entries_.empty() ? nullptr : entries_.back(); }
  bool topIsNull() const { return !entries_.empty() && entries_.back() == nullptr; }
  // The top as a T, or null when the top is of another class, null, or
  // the stack is empty.
  template <typename T>
  T* topAs() const {
    return casts_.Cast<T>(top());
  }
  // Pops only when the top is a T, or also a null entry when
  // `orNull`; an exit never pops past an entry of another kind.
  template <typename T>
  void popIf(bool orNull) {
    if (topAs<T>() != nullptr || (orNull && topIsNull())) pop();
  }
  // Replaces every entry that points at `destroyed` (a paragraph absorbed
  // into the next one, or a text box that a picture replaced) by
  // `replacement`, which may be null. Header and footer parts are never
  // destroyed while open, so their positions stay.
  void replace(const Element* destroyed, Element* replacement) {
    for (Element*& entry : entries_) {
      if (entry == destroyed) entry = replacement;
    }
  }
  // The header or footer part nearest the top, or null when none is open.
  // Kept as entries come and go, so that asking costs nothing however deep
  // the stack is.
  WordProcessingMLHeaderFooter* innermostHeaderFooter() const {
    if (headerFooterPositions_.empty()) return nullptr;
    return static_cast<WordProcessingMLHeaderFooter*>(entries_[headerFooterPositions_.back()]);
  }
  const std::vector<Element*>& entries() const { return entries_; }

 private:
  std::vector<Element*> entries_;
  // The positions in `entries_` of the header and footer parts, outermost
  // first.
  std::vector<size_t> headerFooterPositions_;
  mutable RememberedCasts casts_;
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
