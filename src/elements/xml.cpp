#include "elements/xml.h"

#include <new>
#include <string>

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

xmlNodePtr NewChild(xmlNodePtr parent, const char* qualifiedName) {
  if (parent == nullptr) return nullptr;
  return xmlNewChild(parent, nullptr, X(qualifiedName), nullptr);
}

void SetAttr(xmlNodePtr node, const char* name, const char* value) {
  if (node == nullptr) return;
  xmlNewProp(node, X(name), X(value));
}

void SetText(xmlNodePtr node, std::string_view raw) {
  if (node == nullptr) return;
  // xmlNodeSetContent takes markup: escape first, or "M&M" would lose text.
  std::string terminated(raw);
  xmlChar* escaped = xmlEncodeSpecialChars(nullptr, X(terminated.c_str()));
  if (escaped == nullptr) throw std::bad_alloc();
  xmlNodeSetContent(node, escaped);
  xmlFree(escaped);
}

UniqueXmlDoc NewPartDocument(const char* rootName) {
  UniqueXmlDoc document(xmlNewDoc(X("1.0")));
  if (!document) throw std::bad_alloc();
  xmlNodePtr root = xmlNewNode(nullptr, X(rootName));
  if (root == nullptr) throw std::bad_alloc();
  xmlDocSetRootElement(document.get(), root);
  return document;
}
