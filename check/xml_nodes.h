// SPDX-License-Identifier: MIT
// Small helpers over libxml2 trees for the package checks: qualified names
// with the registered prefixes ("w:tbl", whatever prefix a part declares),
// attribute values, element children and a readable path to a node.
#ifndef WMLWRITER_CHECK_XML_NODES_H_
#define WMLWRITER_CHECK_XML_NODES_H_

#include <libxml/tree.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace package_check {

struct XmlDocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

inline const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
inline std::string S(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}
// Takes a string that libxml2 allocated.
std::string Take(xmlChar* text);
// A message without its trailing new line and spaces.
std::string Trimmed(const char* message);

// The namespace URI of a registered prefix ("w"), or null.
const char* UriOf(const std::string& prefix);

// Whether `node` is the element with the qualified name `qualified`
// ("w:tab"); "*" is any element.
bool IsElement(const xmlNode* node, const char* qualified);
// The value of an attribute given as "w:val" (namespaced) or "side" (no
// namespace).
std::optional<std::string> Attr(xmlNode* node, const char* qualified);
std::vector<xmlNode*> ElementChildren(xmlNode* node);
bool HasChild(xmlNode* node, std::initializer_list<const char*> names);

// "/w:document/w:body/w:p[2]/w:pPr", with the registered prefixes whatever
// the part declares, and a position only where a name repeats.
std::string NodePath(xmlNode* node);

// Every element of the document in document order, without recursion, so
// that a deeply nested part cannot exhaust the stack.
template <typename Visit>
void ForEachElement(xmlDoc* document, Visit visit) {
  xmlNode* node = xmlDocGetRootElement(document);
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE) visit(node);
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node != nullptr && node->type == XML_DOCUMENT_NODE) node = nullptr;
    }
    if (node != nullptr) node = node->next;
  }
}

}  // namespace package_check

#endif  // WMLWRITER_CHECK_XML_NODES_H_
