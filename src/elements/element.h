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
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>

#include "elements/fields.h"
#include "elements/xml.h"
#include "host/host.h"

class WordProcessingMLDocument;
namespace memory {
class FreeListHeap;
}  // namespace memory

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

// The heap of the elements that are created with new (paragraphs, runs,
// texts, cells, ...), and of the entries and texts that they hold.
memory::FreeListHeap& ElementHeap();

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
  auto Fields() const { return std::tie(value); }
};
static_assert(ListsEveryField<OnOffElement>(),
              "OnOffElement has a member that Fields() leaves out: add it there");

// A text: left out while empty.
class TextValueElement : public Element {
 public:
  std::string value;

  explicit TextValueElement(const char* qualifiedName) : Element(qualifiedName) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !value.empty(); }
  auto Fields() const { return std::tie(value); }
};
static_assert(ListsEveryField<TextValueElement>(),
              "TextValueElement has a member that Fields() leaves out: add it there");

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
  auto Fields() const { return std::tie(value); }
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
  auto Fields() const { return std::tie(value); }
};

#endif  // WMLWRITER_ELEMENTS_ELEMENT_H_
