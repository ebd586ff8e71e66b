// SPDX-License-Identifier: MIT
#include "check/xml_nodes.h"

#include <cstring>

#include "check/namespaces.h"

namespace package_check {

using package_namespaces::Prefix;

// Matching goes by namespace URI, not by the prefix in the part: IsElement and Attr turn a
// registered prefix into its URI through UriOf, and HasChild builds on IsElement. NodePath goes
// the other way, from URI to registered prefix through PrefixOf. Nodes stay owned by their
// document, while strings are handed back as copies.
std::string Take(xmlChar* text) {
  std::string result = S(text);
  xmlFree(text);
  return result;
}

std::string Trimmed(const char* message) {
  std::string text = message == nullptr ? std::string() : std::string(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

const char* UriOf(const std::string& prefix) {
  for (const Prefix& p : package_namespaces::kAll) {
    if (prefix == p.prefix) return p.uri;
  }
  return nullptr;
}

bool IsElement(const xmlNode* node, const char* qualified) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  if (std::strcmp(qualified, "*") == 0) return true;
  const char* colon = std::strchr(qualified, ':');
  // Any name but "*" must contain a colon, because it ends the prefix copied here.
  const char* uri = UriOf(std::string(qualified, colon));
  // An unregistered prefix or an element without a namespace matches nothing. For "w:tab" the
  // local name compared is "tab".
  return uri != nullptr && node->ns != nullptr && S(node->ns->href) == uri &&
         S(node->name) == colon + 1;
}

std::optional<std::string> Attr(xmlNode* node, const char* qualified) {
  const char* colon = std::strchr(qualified, ':');
  // A null namespace finds only an attribute in no namespace, so "side" does not match a prefixed
  // one.
  xmlAttr* attribute =
      colon == nullptr ? xmlHasNsProp(node, X(qualified), nullptr)
                       : xmlHasNsProp(node, X(colon + 1), X(UriOf(std::string(qualified, colon))));
  if (attribute == nullptr) return std::nullopt;
  // A present but empty attribute gives an empty string, unlike the nullopt of an absent one.
  return Take(xmlNodeListGetString(node->doc, attribute->children, 1));
}

std::vector<xmlNode*> ElementChildren(xmlNode* node) {
  std::vector<xmlNode*> children;
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) children.push_back(child);
  }
  return children;
}

bool HasChild(xmlNode* node, std::initializer_list<const char*> names) {
  for (xmlNode* child : ElementChildren(node)) {
    for (const char* name : names) {
      if (IsElement(child, name)) return true;
    }
  }
  return false;
}

namespace {

const char* PrefixOf(const xmlNode* node) {
  if (node->ns == nullptr) return nullptr;
  for (const Prefix& p : package_namespaces::kAll) {
    if (S(node->ns->href) == p.uri) return p.prefix;
  }
  // A namespace outside the table keeps its own prefix, or "*" when it is a default namespace.
  return node->ns->prefix != nullptr ? reinterpret_cast<const char*>(node->ns->prefix) : "*";
}

bool SameName(const xmlNode* a, const xmlNode* b) {
  return a->type == XML_ELEMENT_NODE && S(a->name) == S(b->name) &&
         (a->ns == nullptr ? b->ns == nullptr
                           : b->ns != nullptr && S(a->ns->href) == S(b->ns->href));
}

}  // namespace

std::string NodePath(xmlNode* node) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return "?";
  std::string path;
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    size_t position = 1, count = 1;
    for (xmlNode* s = node->prev; s != nullptr; s = s->prev) {
      // Earlier siblings raise both numbers, later ones only the count: the second of three w:p
      // elements gets position 2, count 3 and the step "w:p[2]".
      if (SameName(s, node)) ++position, ++count;
    }
    for (xmlNode* s = node->next; s != nullptr; s = s->next) {
      if (SameName(s, node)) ++count;
    }
    const char* prefix = PrefixOf(node);
    std::string step =
        (prefix != nullptr ? std::string(prefix) + ":" : std::string()) + S(node->name);
    if (count > 1) step += "[" + std::to_string(position) + "]";
    // The walk climbs from the node to the root, so each step goes in front.
    path = "/" + step + path;
  }
  return path;
}

}  // namespace package_check
