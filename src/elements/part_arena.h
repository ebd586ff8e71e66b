// SPDX-License-Identifier: MIT
// The node store of a part document: its nodes, attributes, namespaces and
// texts live in blocks owned by the document (memory/block_arena.h), and
// the names in the document's dictionary, so that building and freeing a
// part with millions of nodes costs a few allocations, not one per node.
// Only xml.cpp makes part documents and links what the arena makes.
//
// Three kinds of sharing keep a part small:
// - short texts sit inside their text node, in the room of the fields a
//   text node does not use, as libxml2's own compact parser mode does;
// - an attribute value is held by one text node per distinct value, whose
//   parent is the first attribute that took it;
// - an element's attribute list is shared with every element that has the
//   same list, as long as it is made of shared values. A shared list is
//   never changed (an attribute added later goes to a private copy), and
//   each attribute of it has for parent the element that made the list
//   first (which a part written block by block has freed by then: the
//   serialiser reads no attribute's parent). A shared list's first
//   attribute marks it so and holds the list's text as the serialiser
//   writes it (TextOf): every element that has the list writes it alike.
// The tree reads and serialises like any libxml2 tree, attribute by
// attribute; libxml2 frees none of it.
#ifndef WMLWRITER_ELEMENTS_PART_ARENA_H_
#define WMLWRITER_ELEMENTS_PART_ARENA_H_

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "elements/hashing.h"
#include "memory/block_arena.h"

static_assert(offsetof(xmlNode, nsDef) == offsetof(xmlNode, properties) + sizeof(void*),
              "a text node keeps a short text in its properties and nsDef fields");

class PartArena {
 public:
  explicit PartArena(xmlDictPtr dictionary) : dictionary_(dictionary) {}
  PartArena(const PartArena&) = delete;
  PartArena& operator=(const PartArena&) = delete;

  // A document's _private holds its arena; these three are the only code
  // that touches it.
  // Gives `document` a new arena, for its dictionary.
  static void AttachNew(xmlDoc* document) { document->_private = new PartArena(document->dict); }
  // The arena of a part document.
  // REQUIRES: `document` was made by NewPartDocument (xml.h).
  static PartArena& Of(const xmlDoc* document) {
    return *static_cast<PartArena*>(document->_private);
  }
  // Takes the arena off `document` and destroys it with every node it holds.
  static void DestroyOf(xmlDoc* document) {
    delete static_cast<PartArena*>(document->_private);
    document->_private = nullptr;
  }

  // A zeroed libxml2 structure.
  template <typename T>
  T* New() {
    return static_cast<T*>(arena_.Allocate(sizeof(T)));
  }

  // A zero-terminated copy of `length` bytes of `text`.
  xmlChar* Copy(const char* text, size_t length) {
    auto* copy = static_cast<xmlChar*>(arena_.Allocate(length + 1));
    std::memcpy(copy, text, length);
    return copy;
  }

  // An element node `qualifiedName` of `document`, not yet linked.
  xmlNodePtr NewElement(xmlDoc* document, const char* qualifiedName) {
    auto* node = New<xmlNode>();
    node->type = XML_ELEMENT_NODE;
    node->name = Name(qualifiedName);
    node->doc = document;
    return node;
  }

  // A text node of `document` holding a copy of `length` bytes of `text`,
  // not yet linked.
  xmlNodePtr NewTextNode(xmlDoc* document, const char* text, size_t length) {
    return NewTextNodeIn(arena_, document, text, length);
  }

  // A text node of `document` that holds the zero-terminated `text` itself
  // instead of a copy, not yet linked.
  // REQUIRES: the text stays unchanged as long as the node.
  xmlNodePtr NewTextNodeHolding(xmlDoc* document, const char* text) {
    auto* node = New<xmlNode>();
    node->type = XML_TEXT_NODE;
    node->name = xmlStringText;
    node->doc = document;
    // Read only: the part's nodes are never changed once made.
    node->content = reinterpret_cast<xmlChar*>(const_cast<char*>(text));
    return node;
  }

  // Appends the attribute `name` with `value` (none for null) to the
  // element `node`, sharing the value and the list where it can.
  void AddAttribute(xmlNodePtr node, const char* name, const char* value);

  // The serialised attributes of a shared list: ` name="value"` for each,
  // escaped; null bytes until the serialiser has written the list once.
  struct ListText {
    const char* bytes;
    size_t length;
  };
  // The text of `list` when it is a shared list, else null: the _private
  // of a list's first attribute holds it, and only this and the arena's
  // AddAttribute touch it.
  static ListText* TextOf(const xmlAttr* list) { return static_cast<ListText*>(list->_private); }
  // Fills the text of a shared list with a copy of `length` bytes of
  // `bytes`, kept as long as the list.
  void KeepText(ListText& text, const char* bytes, size_t length) {
    auto* copy = static_cast<char*>(kept_.Allocate(length));
    std::memcpy(copy, bytes, length);
    text = {copy, length};
  }

  // What the arena holds at one moment. Rewind forgets every node and text
  // made after it and uses their room again, so that a part written while
  // it is built (part_writer.h) holds one block of its body at a time. The
  // shared values and lists live apart and stay: they are few, and every
  // block uses them again.
  using Mark = memory::BlockArena::Position;
  Mark Now() const { return arena_.Mark(); }
  // REQUIRES: nothing made before `mark` refers to what came after it.
  void Rewind(const Mark& mark) { arena_.Rewind(mark); }

 private:
  static xmlNodePtr NewTextNodeIn(memory::BlockArena& arena, xmlDoc* document, const char* text,
                                  size_t length) {
    auto* node = static_cast<xmlNodePtr>(arena.Allocate(sizeof(xmlNode)));
    node->type = XML_TEXT_NODE;
    node->name = xmlStringText;
    node->doc = document;
    if (length < kInsideText) {
      auto* inside = reinterpret_cast<xmlChar*>(node) + offsetof(xmlNode, properties);
      std::memcpy(inside, text, length);
      inside[length] = '\0';
      node->content = inside;
    } else {
      auto* copy = static_cast<xmlChar*>(arena.Allocate(length + 1));
      std::memcpy(copy, text, length);
      node->content = copy;
    }
    return node;
  }

  // The room of a text node's unused properties and nsDef fields.
  static constexpr size_t kInsideText = 2 * sizeof(void*);
  // Room for every name of the model, so that few of them share a slot:
  // a part with 256 slots looked up three times as many names. The slot is
  // the top bits of the mixed address, which depend on all of its bits:
  // the constant names lie close together.
  static constexpr int kCachedNameBits = 10;
  static constexpr size_t kCachedNames = size_t{1} << kCachedNameBits;
  static constexpr size_t kSharedValues = 1024;
  static constexpr size_t kSharedLists = 4096;

  struct CachedName {
    const char* address;
    const xmlChar* name;
  };
  struct SharedValue {
    uint64_t hash;
    uint64_t head;  // the text's words (part_arena.cpp)
    uint64_t tail;
    size_t length;
    xmlNodePtr node;  // null while the slot is empty
  };
  struct SharedList {
    xmlAttrPtr prefix;  // the attributes before the last one, or null
    const xmlChar* name;
    xmlNodePtr value;
    xmlAttrPtr list;  // null while the slot is empty
  };

  // The dictionary's copy of an element or attribute name. Names are
  // mostly constant texts, so the last lookup of each address is kept; the
  // text is compared all the same, as an address may be reused.
  const xmlChar* Name(const char* name) {
    uintptr_t address = reinterpret_cast<uintptr_t>(name);
    CachedName& cached = names_[MixBits(address) >> (64 - kCachedNameBits)];
    if (cached.address == name &&
        std::strcmp(name, reinterpret_cast<const char*>(cached.name)) == 0) {
      return cached.name;
    }
    const xmlChar* interned =
        xmlDictLookup(dictionary_, reinterpret_cast<const xmlChar*>(name), -1);
    if (interned == nullptr) throw std::bad_alloc();
    cached = {name, interned};
    return interned;
  }

  xmlNodePtr ValueNode(xmlDoc* document, const char* value, bool* shared);
  SharedList* FindList(xmlAttrPtr prefix, const xmlChar* name, xmlNodePtr value);
  static xmlAttrPtr NewAttribute(memory::BlockArena& arena, xmlNodePtr owner, const xmlChar* name,
                                 xmlNodePtr value);
  static xmlAttrPtr CopyList(memory::BlockArena& arena, xmlAttrPtr list, xmlNodePtr owner);

  xmlDictPtr dictionary_;  // owned by the xmlDoc
  memory::BlockArena arena_;
  // The shared values and lists, which a rewind keeps.
  memory::BlockArena kept_;
  CachedName names_[kCachedNames] = {};
  std::vector<SharedValue> values_ = std::vector<SharedValue>(kSharedValues);
  size_t valueCount_ = 0;
  std::vector<SharedList> lists_ = std::vector<SharedList>(kSharedLists);
  size_t listCount_ = 0;
};

#endif  // WMLWRITER_ELEMENTS_PART_ARENA_H_
