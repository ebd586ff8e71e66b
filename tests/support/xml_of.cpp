// SPDX-License-Identifier: MIT
#include "support/xml_of.h"

#include <gtest/gtest.h>

#include "check/namespaces.h"
#include "elements/part_writer.h"

namespace xml_of_detail {

namespace {

// The node as the part's serialiser writes it.
std::string Dump(xmlNodePtr node) {
  std::string text;
  if (!AppendPartNode(node, text)) ADD_FAILURE() << "WritePartNode failed";
  return text;
}

// The walk starts at the parent, so a node does not count as below itself; a node in another
// document runs up to null and gives false.
bool IsBelow(xmlNodePtr node, xmlNodePtr ancestor) {
  for (xmlNodePtr up = node->parent; up != nullptr; up = up->parent) {
    if (up == ancestor) return true;
  }
  return false;
}

}  // namespace

ScratchRoot::ScratchRoot() : document_(NewPartDocument("root")) {
  root_ = xmlDocGetRootElement(document_.get());
  // Declared on the root so that elements written below it find their prefixes there and dump
  // without xmlns attributes of their own.
  for (size_t i = 0; i < package_namespaces::kPartCount; ++i) {
    DeclareNamespace(root_, package_namespaces::kAll[i].uri, package_namespaces::kAll[i].prefix);
  }
}

std::string ScratchRoot::AllWritten() const {
  std::string text;
  for (xmlNodePtr child = root_->children; child != nullptr; child = child->next) {
    text += Dump(child);
  }
  return text;
}

std::string ScratchRoot::Written(xmlNodePtr written) const {
  if (written == nullptr) {
    // An element may write nothing and return null, which gives an empty string; null with
    // children left behind fails the test.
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
  // Climbs to the direct child of the root that holds the node; the loop ends only because IsBelow
  // held above.
  xmlNodePtr top = written;
  while (top->parent != root_) top = top->parent;
  // Being both first and last child means top has no siblings: with three runs and the third
  // returned, the first comparison already differs.
  if (root_->children != top || root_->last != top) {
    ADD_FAILURE() << "Write returned " << Dump(written) << " but wrote " << AllWritten()
                  << " (XmlOfChildren shows all siblings)";
  }
  return Dump(written);
}

}  // namespace xml_of_detail
