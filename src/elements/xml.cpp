#include "elements/xml.h"

#include <libxml/dict.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// What a part document owns besides its xmlDoc: the blocks that hold its
// nodes, attributes, namespaces and texts, and a cache of its interned
// names. Reached through the document's _private pointer.
class PartDocument {
 public:
  explicit PartDocument(xmlDictPtr dictionary) : dictionary_(dictionary) {}
  PartDocument(const PartDocument&) = delete;
  PartDocument& operator=(const PartDocument&) = delete;
  ~PartDocument() {
    for (void* block : blocks_) std::free(block);
  }

  bool IsPartDocument() const { return tag_ == kTag; }

  // `bytes` zeroed bytes, aligned for any libxml2 structure.
  void* Allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (static_cast<size_t>(end_ - next_) < bytes) NewBlock(bytes);
    void* memory = next_;
    next_ += bytes;
    std::memset(memory, 0, bytes);
    return memory;
  }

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
  static constexpr uint64_t kTag = 0x70617274446f63ULL;  // "partDoc"
  // libxml2's structures hold pointers and integers only.
  static constexpr size_t kAlignment = alignof(void*);
  static constexpr size_t kFirstBlock = 16 * 1024;
  static constexpr size_t kLargestBlock = 1024 * 1024;
  static constexpr size_t kCachedNames = 256;

  void NewBlock(size_t atLeast) {
    size_t size = blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, blockSize_ * 2);
    if (size < atLeast) size = atLeast;
    blocks_.reserve(blocks_.size() + 1);
    void* block = std::malloc(size);
    if (block == nullptr) throw std::bad_alloc();
    blocks_.push_back(block);
    blockSize_ = size;
    next_ = static_cast<char*>(block);
    end_ = next_ + size;
  }

  struct CachedName {
    const char* address;
    const xmlChar* name;
  };

  uint64_t tag_ = kTag;
  xmlDictPtr dictionary_;  // owned by the xmlDoc
  std::vector<void*> blocks_;
  size_t blockSize_ = 0;
  char* next_ = nullptr;
  char* end_ = nullptr;
  CachedName names_[kCachedNames] = {};
};

// The part document that `document` belongs to, or null for any other
// document.
PartDocument* PartOf(const xmlDoc* document) {
  if (document == nullptr || document->_private == nullptr) return nullptr;
  auto* part = static_cast<PartDocument*>(document->_private);
  return part->IsPartDocument() ? part : nullptr;
}

// The room of a text node's unused properties and nsDef fields.
constexpr size_t kInsideText = 2 * sizeof(void*);
static_assert(offsetof(xmlNode, nsDef) == offsetof(xmlNode, properties) + sizeof(void*),
              "a text node keeps a short text in its properties and nsDef fields");

// A text node holding a copy of `length` bytes of `text`. Short texts are
// kept inside the node, in the room of the fields a text node does not use,
// as libxml2's own compact parser mode does.
xmlNodePtr NewTextNode(PartDocument& part, xmlDoc* document, const char* text, size_t length) {
  auto* node = part.New<xmlNode>();
  node->type = XML_TEXT_NODE;
  node->name = xmlStringText;
  node->doc = document;
  if (length < kInsideText) {
    auto* inside = reinterpret_cast<xmlChar*>(node) + offsetof(xmlNode, properties);
    std::memcpy(inside, text, length);
    inside[length] = '\0';
    node->content = inside;
  } else {
    node->content = part.Copy(text, length);
  }
  return node;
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
  auto* attribute = part->New<xmlAttr>();
  attribute->type = XML_ATTRIBUTE_NODE;
  attribute->name = part->Name(name);
  attribute->parent = node;
  attribute->doc = node->doc;
  if (value != nullptr) {
    xmlNodePtr text = NewTextNode(*part, node->doc, value, std::strlen(value));
    text->parent = reinterpret_cast<xmlNodePtr>(attribute);
    attribute->children = text;
    attribute->last = text;
  }
  if (node->properties == nullptr) {
    node->properties = attribute;
  } else {
    xmlAttrPtr last = node->properties;
    while (last->next != nullptr) last = last->next;
    last->next = attribute;
    attribute->prev = last;
  }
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
    if (length != 0) AppendChild(node, NewTextNode(*part, node->doc, raw.data(), length));
    return;
  }
  // xmlNodeSetContent takes markup: escape first, or "M&M" would lose text.
  std::string terminated(raw);
  xmlChar* escaped = xmlEncodeSpecialChars(nullptr, X(terminated.c_str()));
  if (escaped == nullptr) throw std::bad_alloc();
  xmlNodeSetContent(node, escaped);
  xmlFree(escaped);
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
