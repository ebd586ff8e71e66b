// SPDX-License-Identifier: MIT
// Exact XML of one element, for unit tests of the element classes.
//
// XmlOf writes the element below the root of a scratch part document, the
// way a part writes it below its parent, and gives the written node as the
// part's serialiser writes it: no indentation, no XML declaration and no
// namespace declarations (those live on the scratch root, as they live on a
// part's root). The element gets no document (a null
// WordProcessingMLDocument).
//
//   Spacing spacing;
//   spacing.before = 0;
//   EXPECT_EQ(XmlOf(spacing), R"(<w:spacing w:before="0"/>)");
#ifndef WMLWRITER_TESTS_SUPPORT_XML_OF_H_
#define WMLWRITER_TESTS_SUPPORT_XML_OF_H_

#include <libxml/tree.h>

#include <string>

#include "elements/xml.h"

class WordProcessingMLDocument;

namespace xml_of_detail {

// A part document whose root element <root> declares the prefixes w, r, m,
// o, v, wp, a, pic, w10, dc and cp.
class ScratchRoot {
 public:
  ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  xmlNodePtr root() const { return root_; }

  // The serialised `written` node, given what Write returned. Null gives ""
  // and fails the test when anything was written nonetheless; the root
  // itself (writers that return their parent) gives all that was written.
  // Fails the test when the node is not below the root or when Write left
  // other nodes beside it.
  std::string Written(xmlNodePtr written) const;
  // Everything written below the root, each top-level node in turn.
  std::string AllWritten() const;

 private:
  UniqueXmlDoc document_;
  xmlNodePtr root_;
};

}  // namespace xml_of_detail

// The XML of `element`, which has
//   xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const;
// "" when it writes nothing.
template <class E>
std::string XmlOf(const E& element) {
  xml_of_detail::ScratchRoot scratch;
  return scratch.Written(
      element.Write(static_cast<WordProcessingMLDocument*>(nullptr), scratch.root()));
}

// Everything that `element` writes below its parent, for writers that add
// several siblings (the three runs of a field) and return only one.
template <class E>
std::string XmlOfChildren(const E& element) {
  xml_of_detail::ScratchRoot scratch;
  static_cast<void>(element.Write(static_cast<WordProcessingMLDocument*>(nullptr), scratch.root()));
  return scratch.AllWritten();
}

#endif  // WMLWRITER_TESTS_SUPPORT_XML_OF_H_
