#include "elements/xml.h"

#include <libxml/dict.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "memory/block_arena.h"

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The room of a text node's unused properties and nsDef fields.
constexpr size_t kInsideText = 2 * sizeof(void*);
static_assert(offsetof(xmlNode, nsDef) == offsetof(xmlNode, properties) + sizeof(void*),
              "a text node keeps a short text in its properties and nsDef fields");

// What a part document owns besides its xmlDoc: the blocks that hold its
// nodes, attributes, namespaces and texts, and a cache of its interned
// names. Reached through the document's _private pointer.
class PartDocument {
 public:
  explicit PartDocument(xmlDictPtr dictionary) : dictionary_(dictionary) {}
  PartDocument(const PartDocument&) = delete;
  PartDocument& operator=(const PartDocument&) = delete;

  bool IsPartDocument() const { return tag_ == kTag; }

  // `bytes` zeroed bytes, aligned for any libxml2 structure.
  void* Allocate(size_t bytes) { return arena_.Allocate(bytes); }

  template <typename T>
  T* New() {
    return static_cast<T*>(Allocate(sizeof(T)));
  }

  // A zero-terminated copy of `length` bytes of `text`.
  xmlChar* Copy(const char* text, size_t length) {
    auto* copy = static_cast<xmlChar*>(Allocate(length + 1));
    std::memcpy(copy, text, length);
    return copy;
  }

  // A text node holding a copy of `length` bytes of `text`. Short texts are
  // kept inside the node, in the room of the fields a text node does not use,
  // as libxml2's own compact parser mode does.
  xmlNodePtr NewTextNode(xmlDoc* document, const char* text, size_t length) {
    auto* node = New<xmlNode>();
    node->type = XML_TEXT_NODE;
    node->name = xmlStringText;
    node->doc = document;
    if (length < kInsideText) {
      auto* inside = reinterpret_cast<xmlChar*>(node) + offsetof(xmlNode, properties);
      std::memcpy(inside, text, length);
      inside[length] = '\0';
      node->content = inside;
    } else {
      node->content = Copy(text, length);
    }
    return node;
  }

  // Attributes of a part are shared as far as possible: a document repeats
  // few attribute values very often ("22", "true", a font name), and the
  // same attribute lists on many elements (every run's w:rFonts, w:sz),
  // and a node and an attribute per use would be most of its memory.
  //
  // An attribute value is held by one text node per distinct value, whose
  // parent is the first attribute that took it. An element's attribute
  // list is shared with every element that has the same list, as long as
  // it is made of shared values: a list is never changed once shared (an
  // attribute added later goes to a private copy), and each attribute of a
  // shared list has for parent the element that made the list first.
  // Only the serialiser reads these lists; libxml2 frees none of them.
  void AddAttribute(xmlNodePtr node, const char* name, const char* value) {
    const xmlChar* attributeName = Name(name);
    xmlNodePtr text = nullptr;
    bool shareable = true;
    if (value != nullptr) text = ValueNode(node->doc, value, &shareable);
    xmlAttrPtr prefix = node->properties;
    bool prefixShared = prefix != nullptr && IsSharedList(prefix);
    if (shareable && (prefix == nullptr || prefixShared)) {
      SharedList* slot = FindList(prefix, attributeName, text);
      if (slot != nullptr && slot->list != nullptr) {
        node->properties = slot->list;
        return;
      }
      if (slot != nullptr) {
        xmlAttrPtr list = Append(CopyList(prefix, node), NewAttribute(node, attributeName, text));
        slot->list = list;
        ++listCount_;
        MarkShared(list);
        node->properties = list;
        return;
      }
    }
    if (prefixShared) node->properties = CopyList(prefix, node);
    node->properties = Append(node->properties, NewAttribute(node, attributeName, text));
  }

  // The dictionary's copy of an element or attribute name. Names are
  // mostly constant texts, so the last lookup of each address is kept; the
  // text is compared all the same, as an address may be reused.
  const xmlChar* Name(const char* name) {
    uintptr_t address = reinterpret_cast<uintptr_t>(name);
    CachedName& cached = names_[(address ^ (address >> 7)) % kCachedNames];
    if (cached.address == name &&
        std::strcmp(name, reinterpret_cast<const char*>(cached.name)) == 0) {
      return cached.name;
    }
    const xmlChar* interned = xmlDictLookup(dictionary_, X(name), -1);
    if (interned == nullptr) throw std::bad_alloc();
    cached = {name, interned};
    return interned;
  }

 private:
  struct SharedValue {
    uint64_t hash;
    size_t length;
    xmlNodePtr node;  // null while the slot is empty
  };
  struct SharedList {
    xmlAttrPtr prefix;  // the attributes before the last one, or null
    const xmlChar* name;
    xmlNodePtr value;
    xmlAttrPtr list;  // null while the slot is empty
  };

  static constexpr uint64_t kTag = 0x70617274446f63ULL;  // "partDoc"
  static constexpr size_t kCachedNames = 256;
  static constexpr size_t kSharedValues = 1024;
  static constexpr size_t kSharedLists = 4096;
  static constexpr size_t kSharedHeads = 2 * kSharedLists;

  static uint64_t Mix(uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return bits;
  }

  static uint64_t HashText(const char* text, size_t length) {
    uint64_t hash = Mix(length + 0x9E3779B97F4A7C15ULL);
    for (; length >= 8; text += 8, length -= 8) {
      uint64_t word;
      std::memcpy(&word, text, 8);
      hash = Mix(hash ^ word);
    }
    uint64_t tail = 0;
    for (size_t i = 0; i < length; ++i) tail |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
    return Mix(hash ^ tail);
  }

  // Enough for the open addressing below: the table index takes the top
  // bits of the product.
  static uint64_t HashPointer(const void* pointer) {
    return (reinterpret_cast<uintptr_t>(pointer) >> 3) * 0x9E3779B97F4A7C15ULL;
  }
  template <size_t kSize>
  static size_t SlotOf(uint64_t hash) {
    static_assert((kSize & (kSize - 1)) == 0, "table sizes are powers of two");
    return static_cast<size_t>(hash >> 40) & (kSize - 1);
  }

  // The text node of an attribute value: the shared one of that value, or
  // a node of its own once the table of shared values is full
  // (*shared is then false).
  xmlNodePtr ValueNode(xmlDoc* document, const char* value, bool* shared) {
    size_t length = std::strlen(value);
    uint64_t hash = HashText(value, length);
    for (size_t probe = hash % kSharedValues;; probe = (probe + 1) % kSharedValues) {
      SharedValue& slot = values_[probe];
      if (slot.node == nullptr) {
        xmlNodePtr node = NewTextNode(document, value, length);
        if (valueCount_ >= kSharedValues * 3 / 4) {
          *shared = false;
          return node;
        }
        slot = {hash, length, node};
        ++valueCount_;
        return node;
      }
      if (slot.hash == hash && slot.length == length &&
          std::memcmp(slot.node->content, value, length) == 0) {
        return slot.node;
      }
    }
  }

  // The slot of the list `prefix` followed by (name, value): filled when
  // that list is shared already, empty when it may become so, null when
  // the table is full.
  SharedList* FindList(xmlAttrPtr prefix, const xmlChar* name, xmlNodePtr value) {
    uint64_t hash = HashPointer(prefix) ^ (HashPointer(name) >> 7) ^ (HashPointer(value) >> 13);
    hash *= 0xff51afd7ed558ccdULL;
    for (size_t probe = SlotOf<kSharedLists>(hash);; probe = (probe + 1) % kSharedLists) {
      SharedList& slot = lists_[probe];
      if (slot.list == nullptr) {
        if (listCount_ >= kSharedLists * 3 / 4) return nullptr;
        slot = {prefix, name, value, nullptr};
        return &slot;
      }
      if (slot.prefix == prefix && slot.name == name && slot.value == value) return &slot;
    }
  }

  bool IsSharedList(xmlAttrPtr list) const {
    for (size_t probe = SlotOf<kSharedHeads>(HashPointer(list));;
         probe = (probe + 1) % kSharedHeads) {
      if (sharedHeads_[probe] == list) return true;
      if (sharedHeads_[probe] == nullptr) return false;
    }
  }

  // REQUIRES: fewer lists are shared than kSharedHeads / 2, which the
  // bound of lists_ keeps.
  void MarkShared(xmlAttrPtr list) {
    size_t probe = SlotOf<kSharedHeads>(HashPointer(list));
    while (sharedHeads_[probe] != nullptr) probe = (probe + 1) % kSharedHeads;
    sharedHeads_[probe] = list;
  }

  xmlAttrPtr NewAttribute(xmlNodePtr owner, const xmlChar* name, xmlNodePtr value) {
    auto* attribute = New<xmlAttr>();
    attribute->type = XML_ATTRIBUTE_NODE;
    attribute->name = name;
    attribute->parent = owner;
    attribute->doc = owner->doc;
    attribute->children = value;
    attribute->last = value;
    if (value != nullptr && value->parent == nullptr) {
      value->parent = reinterpret_cast<xmlNodePtr>(attribute);
    }
    return attribute;
  }

  // A private copy of the attributes of `list`, for `owner`.
  xmlAttrPtr CopyList(xmlAttrPtr list, xmlNodePtr owner) {
    xmlAttrPtr copy = nullptr;
    for (; list != nullptr; list = list->next) {
      copy = Append(copy, NewAttribute(owner, list->name, list->children));
    }
    return copy;
  }

  // `list` with `attribute` at its end.
  static xmlAttrPtr Append(xmlAttrPtr list, xmlAttrPtr attribute) {
    if (list == nullptr) return attribute;
    xmlAttrPtr last = list;
    while (last->next != nullptr) last = last->next;
    last->next = attribute;
    attribute->prev = last;
    return list;
  }

  struct CachedName {
    const char* address;
    const xmlChar* name;
  };

  uint64_t tag_ = kTag;
  xmlDictPtr dictionary_;  // owned by the xmlDoc
  // Every node, attribute, namespace and text of the part: a part of a
  // million nodes costs a few allocations, not one per node.
  memory::BlockArena arena_;
  CachedName names_[kCachedNames] = {};
  std::vector<SharedValue> values_ = std::vector<SharedValue>(kSharedValues);
  size_t valueCount_ = 0;
  std::vector<SharedList> lists_ = std::vector<SharedList>(kSharedLists);
  size_t listCount_ = 0;
  std::vector<xmlAttrPtr> sharedHeads_ = std::vector<xmlAttrPtr>(kSharedHeads);
};

// The part document that `document` belongs to, or null for any other
// document.
PartDocument* PartOf(const xmlDoc* document) {
  if (document == nullptr || document->_private == nullptr) return nullptr;
  auto* part = static_cast<PartDocument*>(document->_private);
  return part->IsPartDocument() ? part : nullptr;
}

void AppendChild(xmlNodePtr parent, xmlNodePtr child) {
  child->parent = parent;
  if (parent->children == nullptr) {
    parent->children = child;
  } else {
    child->prev = parent->last;
    parent->last->next = child;
  }
  parent->last = child;
}

}  // namespace

void FreeXmlDocument(xmlDoc* document) {
  if (document == nullptr) return;
  PartDocument* part = PartOf(document);
  if (part != nullptr) {
    // Every node below the document lives in the part's blocks: detach
    // them so that xmlFreeDoc frees only the document, its strings and its
    // dictionary, then release the blocks.
    document->children = nullptr;
    document->last = nullptr;
    document->_private = nullptr;
  }
  xmlFreeDoc(document);
  delete part;
}

xmlNodePtr NewChild(xmlNodePtr parent, const char* qualifiedName) {
  if (parent == nullptr) return nullptr;
  PartDocument* part = PartOf(parent->doc);
  if (part == nullptr) return xmlNewChild(parent, nullptr, X(qualifiedName), nullptr);
  // As xmlNewChild: below an element the new node takes the parent's
  // namespace (always none here), below the document none.
  if (qualifiedName == nullptr ||
      (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE)) {
    return nullptr;
  }
  auto* node = part->New<xmlNode>();
  node->type = XML_ELEMENT_NODE;
  node->name = part->Name(qualifiedName);
  node->doc = parent->doc;
  if (parent->type == XML_ELEMENT_NODE) node->ns = parent->ns;
  AppendChild(parent, node);
  return node;
}

void SetAttr(xmlNodePtr node, const char* name, const char* value) {
  if (node == nullptr) return;
  PartDocument* part = PartOf(node->doc);
  if (part == nullptr) {
    xmlNewProp(node, X(name), X(value));
    return;
  }
  if (name == nullptr || node->type != XML_ELEMENT_NODE) return;
  part->AddAttribute(node, name, value);
}

void SetText(xmlNodePtr node, std::string_view raw) {
  if (node == nullptr) return;
  PartDocument* part = PartOf(node->doc);
  if (part != nullptr && node->type == XML_ELEMENT_NODE) {
    // What escaping, setting and parsing back would leave: the children
    // replaced by one text node that holds the raw text up to its first
    // zero byte, or by nothing for an empty text.
    const void* zero = std::memchr(raw.data(), '\0', raw.size());
    size_t length = zero == nullptr ? raw.size() : static_cast<const char*>(zero) - raw.data();
    node->children = nullptr;
    node->last = nullptr;
    if (length != 0) AppendChild(node, part->NewTextNode(node->doc, raw.data(), length));
    return;
  }
  // xmlNodeSetContent takes markup: escape first, or "M&M" would lose text.
  std::string terminated(raw);
  xmlChar* escaped = xmlEncodeSpecialChars(nullptr, X(terminated.c_str()));
  if (escaped == nullptr) throw std::bad_alloc();
  xmlNodeSetContent(node, escaped);
  xmlFree(escaped);
}

void MoveLastChildren(xmlNodePtr parent, xmlNodePtr first, xmlNodePtr after) {
  if (parent == nullptr || first == nullptr || first->prev == after) return;
  xmlNodePtr last = parent->last;
  // Cut them off the end ...
  first->prev->next = nullptr;
  parent->last = first->prev;
  // ... and put them back after `after`.
  xmlNodePtr next = after != nullptr ? after->next : parent->children;
  first->prev = after;
  if (after != nullptr) {
    after->next = first;
  } else {
    parent->children = first;
  }
  last->next = next;
  next->prev = last;
}

void DeclareNamespace(xmlNodePtr node, const char* uri, const char* prefix) {
  if (node == nullptr) return;
  PartDocument* part = PartOf(node->doc);
  if (part == nullptr) {
    xmlNewNs(node, X(uri), X(prefix));
    return;
  }
  if (node->type != XML_ELEMENT_NODE) return;
  auto SamePrefix = [prefix](const xmlNs* declared) {
    return declared->prefix == nullptr
               ? prefix == nullptr
               : prefix != nullptr &&
                     std::strcmp(reinterpret_cast<const char*>(declared->prefix), prefix) == 0;
  };
  xmlNsPtr last = nullptr;
  for (xmlNsPtr declared = node->nsDef; declared != nullptr; declared = declared->next) {
    if (SamePrefix(declared)) return;
    last = declared;
  }
  auto* ns = part->New<xmlNs>();
  ns->type = XML_NAMESPACE_DECL;
  if (uri != nullptr) ns->href = part->Copy(uri, std::strlen(uri));
  if (prefix != nullptr) ns->prefix = part->Copy(prefix, std::strlen(prefix));
  if (last == nullptr) {
    node->nsDef = ns;
  } else {
    last->next = ns;
  }
}

UniqueXmlDoc NewPartDocument(const char* rootName) {
  UniqueXmlDoc document(xmlNewDoc(X("1.0")));
  if (!document) throw std::bad_alloc();
  document->dict = xmlDictCreate();
  if (document->dict == nullptr) throw std::bad_alloc();
  document->_private = new PartDocument(document->dict);
  xmlNodePtr root = NewChild(reinterpret_cast<xmlNodePtr>(document.get()), rootName);
  if (root == nullptr) throw std::bad_alloc();
  return document;
}

bool IsPartDocument(const xmlDoc* document) { return PartOf(document) != nullptr; }

namespace {

// The serialiser of WritePartDocument.
class PartWriter {
 public:
  PartWriter(XmlOutput output, void* context)
      : output_(output), context_(context), buffer_(new char[kBufferSize]) {}

  bool WriteDocument(const xmlDoc* document) {
    PutLiteral("<?xml version=");
    PutQuoted(document->version != nullptr ? Chars(document->version) : "1.0");
    PutLiteral(" encoding=\"UTF-8\"");
    if (document->standalone == 0) PutLiteral(" standalone=\"no\"");
    if (document->standalone == 1) PutLiteral(" standalone=\"yes\"");
    PutLiteral("?>\n");
    for (xmlNodePtr child = document->children; child != nullptr; child = child->next) {
      WriteTree(child);
      PutLiteral("\n");
    }
    Flush();
    return !failed_;
  }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  static constexpr size_t kCachedNames = 512;
  // The characters that libxml2 escapes in text, and in attribute values.
  static constexpr char kTextEscapes[] = "<>&\r";
  static constexpr char kAttributeEscapes[] = "<>&\r\"\t\n";

  static const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

  // The element and its subtree, without recursion: nesting has no bound.
  void WriteTree(xmlNodePtr top) {
    xmlNodePtr node = top;
    for (;;) {
      if (node->type == XML_ELEMENT_NODE) {
        PutLiteral("<");
        PutName(node->ns, node->name);
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) WriteNamespace(ns);
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
             attribute = attribute->next) {
          WriteAttribute(attribute);
        }
        if (node->children != nullptr) {
          PutLiteral(">");
          node = node->children;
          continue;
        }
        PutLiteral("/>");
      } else if (node->type == XML_TEXT_NODE && node->content != nullptr) {
        if (node->name == xmlStringTextNoenc) {
          Put(Chars(node->content));
        } else {
          PutEscaped(Chars(node->content), kTextEscapes);
        }
      }
      // Leave the node: to its next sibling, closing every element that
      // ends on the way up.
      for (;;) {
        if (node == top) return;
        if (node->next != nullptr) {
          node = node->next;
          break;
        }
        node = node->parent;
        PutLiteral("</");
        PutName(node->ns, node->name);
        PutLiteral(">");
      }
    }
  }

  void WriteNamespace(xmlNsPtr ns) {
    if (ns->type != XML_NAMESPACE_DECL || ns->href == nullptr) return;
    if (ns->prefix != nullptr && std::strcmp(Chars(ns->prefix), "xml") == 0) return;
    if (ns->prefix != nullptr) {
      PutLiteral(" xmlns:");
      Put(Chars(ns->prefix));
    } else {
      PutLiteral(" xmlns");
    }
    PutLiteral("=");
    PutQuoted(Chars(ns->href));
  }

  void WriteAttribute(xmlAttrPtr attribute) {
    PutLiteral(" ");
    PutName(attribute->ns, attribute->name);
    PutLiteral("=\"");
    for (xmlNodePtr value = attribute->children; value != nullptr; value = value->next) {
      if (value->type == XML_TEXT_NODE) {
        if (value->content != nullptr) PutEscaped(Chars(value->content), kAttributeEscapes);
      } else if (value->type == XML_ENTITY_REF_NODE) {
        PutLiteral("&");
        Put(Chars(value->name));
        PutLiteral(";");
      }
    }
    PutLiteral("\"");
  }

  void PutName(xmlNsPtr ns, const xmlChar* name) {
    if (ns != nullptr && ns->prefix != nullptr) {
      Put(Chars(ns->prefix));
      PutLiteral(":");
    }
    // A part's names are interned and never change while it is written,
    // so the length of each is measured once.
    uintptr_t address = reinterpret_cast<uintptr_t>(name);
    CachedName& cached = names_[(address ^ (address >> 9)) % kCachedNames];
    if (cached.name != name) cached = {name, std::strlen(Chars(name))};
    Put(Chars(name), cached.length);
  }

  // A value in double quotes; one holding a double quote in single quotes,
  // or, holding both kinds, in double quotes with "&quot;".
  void PutQuoted(const char* text) {
    if (std::strchr(text, '"') == nullptr) {
      PutLiteral("\"");
      Put(text);
      PutLiteral("\"");
    } else if (std::strchr(text, '\'') == nullptr) {
      PutLiteral("'");
      Put(text);
      PutLiteral("'");
    } else {
      PutLiteral("\"");
      PutEscaped(text, "\"");
      PutLiteral("\"");
    }
  }

  // `text` with each character of `escapes` replaced by its reference.
  void PutEscaped(const char* text, const char* escapes) {
    for (;;) {
      size_t run = std::strcspn(text, escapes);
      Put(text, run);
      text += run;
      switch (*text) {
        case '\0':
          return;
        case '<':
          PutLiteral("&lt;");
          break;
        case '>':
          PutLiteral("&gt;");
          break;
        case '&':
          PutLiteral("&amp;");
          break;
        case '\r':
          PutLiteral("&#13;");
          break;
        case '"':
          PutLiteral("&quot;");
          break;
        case '\t':
          PutLiteral("&#9;");
          break;
        default:  // '\n'
          PutLiteral("&#10;");
          break;
      }
      ++text;
    }
  }

  template <size_t N>
  void PutLiteral(const char (&text)[N]) {
    Put(text, N - 1);
  }

  void Put(const char* text) { Put(text, std::strlen(text)); }

  void Put(const char* bytes, size_t length) {
    if (length > kBufferSize - used_) {
      PutBeyondBuffer(bytes, length);
      return;
    }
    char* to = buffer_.get() + used_;
    used_ += length;
    if (length >= 8 && length <= 16) {
      // Most pieces are names and short values: two overlapping words.
      uint64_t head, tail;
      std::memcpy(&head, bytes, 8);
      std::memcpy(&tail, bytes + length - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + length - 8, &tail, 8);
      return;
    }
    std::memcpy(to, bytes, length);
  }

  void PutBeyondBuffer(const char* bytes, size_t length) {
    Flush();
    if (length > kBufferSize) {
      Send(bytes, length);
      return;
    }
    std::memcpy(buffer_.get(), bytes, length);
    used_ = length;
  }

  void Flush() {
    Send(buffer_.get(), used_);
    used_ = 0;
  }

  void Send(const char* bytes, size_t length) {
    if (failed_ || length == 0) return;
    if (!output_(context_, bytes, length)) failed_ = true;
  }

  struct CachedName {
    const xmlChar* name;
    size_t length;
  };

  XmlOutput output_;
  void* context_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
  CachedName names_[kCachedNames] = {};
};

}  // namespace

bool WritePartDocument(const xmlDoc* document, XmlOutput output, void* context) {
  return PartWriter(output, context).WriteDocument(document);
}
