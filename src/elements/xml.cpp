// SPDX-License-Identifier: MIT
#include "elements/xml.h"

#include <libxml/dict.h>

#include <cstring>
#include <new>

#include "elements/part_arena.h"

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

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

bool SamePrefix(const xmlNs* declared, const char* prefix) {
  if (declared->prefix == nullptr) return prefix == nullptr;
  return prefix != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(declared->prefix), prefix) == 0;
}

}  // namespace

void FreeXmlDocument(xmlDoc* document) {
  if (document == nullptr) return;
  // Every node below the document lives in the part's arena: release the
  // arena, detach them so that xmlFreeDoc frees only the document, its
  // strings and its dictionary.
  PartArena::DestroyOf(document);
  document->children = nullptr;
  document->last = nullptr;
  xmlFreeDoc(document);
}

UniqueXmlDoc NewPartDocument(const char* rootName) {
  UniqueXmlDoc document(xmlNewDoc(X("1.0")));
  if (!document) throw std::bad_alloc();
  document->dict = xmlDictCreate();
  if (document->dict == nullptr) throw std::bad_alloc();
  PartArena::AttachNew(document.get());
  xmlNodePtr root = NewChild(reinterpret_cast<xmlNodePtr>(document.get()), rootName);
  if (root == nullptr) throw std::bad_alloc();
  return document;
}

xmlNodePtr NewChild(xmlNodePtr parent, const char* qualifiedName) {
  // As xmlNewChild: below an element the new node takes the parent's
  // namespace (always none here), below the document none.
  if (parent == nullptr || qualifiedName == nullptr ||
      (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE)) {
    return nullptr;
  }
  xmlNodePtr node = PartArena::Of(parent->doc).NewElement(parent->doc, qualifiedName);
  if (parent->type == XML_ELEMENT_NODE) node->ns = parent->ns;
  AppendChild(parent, node);
  return node;
}

void SetAttr(xmlNodePtr node, const char* name, const char* value) {
  if (node == nullptr || name == nullptr || node->type != XML_ELEMENT_NODE) return;
  PartArena::Of(node->doc).AddAttribute(node, name, value);
}

void SetText(xmlNodePtr node, std::string_view raw) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return;
  // What escaping, setting and parsing back would leave: the children
  // replaced by one text node that holds the raw text up to its first zero
  // byte, or by nothing for an empty text. The serialiser escapes it.
  const void* zero = std::memchr(raw.data(), '\0', raw.size());
  size_t length = zero == nullptr ? raw.size() : static_cast<const char*>(zero) - raw.data();
  node->children = nullptr;
  node->last = nullptr;
  if (length == 0) return;
  AppendChild(node, PartArena::Of(node->doc).NewTextNode(node->doc, raw.data(), length));
}

void AppendMarkup(xmlNodePtr parent, const std::string& markup) {
  if (parent == nullptr || markup.empty()) return;
  xmlNodePtr node = PartArena::Of(parent->doc).NewTextNodeHolding(parent->doc, markup.c_str());
  // libxml2's name for text that is written without escaping.
  node->name = xmlStringTextNoenc;
  AppendChild(parent, node);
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
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return;
  xmlNsPtr last = nullptr;
  for (xmlNsPtr declared = node->nsDef; declared != nullptr; declared = declared->next) {
    if (SamePrefix(declared, prefix)) return;
    last = declared;
  }
  PartArena& arena = PartArena::Of(node->doc);
  auto* ns = arena.New<xmlNs>();
  ns->type = XML_NAMESPACE_DECL;
  if (uri != nullptr) ns->href = arena.Copy(uri, std::strlen(uri));
  if (prefix != nullptr) ns->prefix = arena.Copy(prefix, std::strlen(prefix));
  if (last == nullptr) {
    node->nsDef = ns;
  } else {
    last->next = ns;
  }
}
