#include "support/xml_of.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include "check/namespaces.h"

namespace xml_of_detail {

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string Dump(xmlNodePtr node) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) {
    ADD_FAILURE() << "xmlBufferCreate failed";
    return std::string();
  }
  std::string text;
  if (xmlNodeDump(buffer, node->doc, node, 0, 0) < 0) {
    ADD_FAILURE() << "xmlNodeDump failed";
  } else {
    text.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                static_cast<size_t>(xmlBufferLength(buffer)));
  }
  xmlBufferFree(buffer);
  return text;
}

bool IsBelow(xmlNodePtr node, xmlNodePtr ancestor) {
  for (xmlNodePtr up = node->parent; up != nullptr; up = up->parent) {
    if (up == ancestor) return true;
  }
  return false;
}

}  // namespace

ScratchRoot::ScratchRoot() {
  xmlInitParser();
  document_ = xmlNewDoc(X("1.0"));
  root_ = xmlNewDocNode(document_, nullptr, X("root"), nullptr);
  xmlDocSetRootElement(document_, root_);
  for (size_t i = 0; i < package_namespaces::kPartCount; ++i) {
    xmlNewNs(root_, X(package_namespaces::kAll[i].uri), X(package_namespaces::kAll[i].prefix));
  }
}

ScratchRoot::~ScratchRoot() { xmlFreeDoc(document_); }

std::string ScratchRoot::AllWritten() const {
  std::string text;
  for (xmlNodePtr child = root_->children; child != nullptr; child = child->next) {
    text += Dump(child);
  }
  return text;
}

std::string ScratchRoot::Written(xmlNodePtr written) const {
  if (written == nullptr) {
    if (root_->children != nullptr) {
      ADD_FAILURE() << "Write returned null but wrote " << AllWritten();
    }
    return std::string();
  }
  if (written == root_) return AllWritten();
  if (!IsBelow(written, root_)) {
    ADD_FAILURE() << "Write returned a node that is not below its parent: " << Dump(written);
    return Dump(written);
  }
  xmlNodePtr top = written;
  while (top->parent != root_) top = top->parent;
  if (root_->children != top || root_->last != top) {
    ADD_FAILURE() << "Write returned " << Dump(written) << " but wrote " << AllWritten()
                  << " (XmlOfChildren shows all siblings)";
  }
  return Dump(written);
}

}  // namespace xml_of_detail
