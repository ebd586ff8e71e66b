// SPDX-License-Identifier: MIT
// The one place that calls the libxml2 tree API for the element model and
// the parts: part documents, node creation, attributes, escaped text, and
// owning handles. What the nodes are made of is part_arena.h's; how a part
// is serialised, part_writer.h's.
//
// A part document keeps its nodes, attributes and texts in an arena owned by
// the document, and shares attribute values and equal attribute lists
// between the elements that have them (part_arena.h says how); an
// attribute's parent is then the first element that had its list.
//
// The rules of a part document, which every node given to the functions
// below belongs to (NewPartDocument), and which the arena, the serialiser
// (part_writer.h) and the shared property groups (group_sharing.h) rely on:
// - Its nodes are created through these functions only, and no libxml2
//   call may unlink, replace, change or free a node one by one
//   (xmlUnlinkNode, xmlFreeNode, xmlNodeSetContent, xmlSetProp, ...): the
//   nodes share their values and attribute lists. The whole document is
//   freed with FreeXmlDocument (UniqueXmlDoc does).
// - libxml2's _private slots are the arena's: the document's holds its
//   arena, and the first attribute of a shared attribute list holds the
//   list's serialised text (part_arena.h, one accessor each). No other
//   code reads or sets the _private of a part document or of its nodes.
// - Markup given again (AppendMarkup) is held by the part's nodes, not
//   copied: the kept XML outlives the part's nodes, unchanged until the
//   part is written and freed.
// - The XML given again must not depend on the part: a run's or a
//   paragraph's properties, written once in one part, are given again in
//   every part of the document, so they may hold no relationship id or
//   anything else that one part has and another has not.
#ifndef WMLWRITER_ELEMENTS_XML_H_
#define WMLWRITER_ELEMENTS_XML_H_

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

// Frees a part document with every node of it; nothing for null.
void FreeXmlDocument(xmlDoc* document);

struct XmlDocFree {
  void operator()(xmlDoc* document) const { FreeXmlDocument(document); }
};
using UniqueXmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// A new part document "1.0" whose root element is `rootName`, without a
// namespace object.
UniqueXmlDoc NewPartDocument(const char* rootName);

// A new element `qualifiedName` as the last child of `parent`, without a
// namespace object (the prefixes are declared on the part's root). Null when
// `parent` is null or neither an element nor the document.
xmlNodePtr NewChild(xmlNodePtr parent, const char* qualifiedName);

// Appends the attribute `name` with a copy of `value`; nothing for a null
// node.
void SetAttr(xmlNodePtr node, const char* name, const char* value);

// Sets the element's text to `raw` up to its first zero byte, so that the
// saved text, escaped by the serialiser, reads back as it.
void SetText(xmlNodePtr node, std::string_view raw);

// Appends to `parent` `markup`, serialised as it stands, without escaping:
// the XML of nodes written before, given again. The node holds the text
// itself, not a copy, since most runs and paragraphs of a document give
// one of a few remembered texts.
// REQUIRES: `markup` is well-formed element content, zero-terminated, and
// follows the rules of markup given again above.
void AppendMarkup(xmlNodePtr parent, const std::string& markup);

// Moves the children of `parent` from `first` to the last one so that they
// follow `after` (an earlier child of `parent`), or come first for a null
// `after`. Nothing for a null `first`.
void MoveLastChildren(xmlNodePtr parent, xmlNodePtr first, xmlNodePtr after);

// Declares the namespace `uri` with `prefix` on `node`, after the ones it
// declares already; nothing when the prefix is declared there.
void DeclareNamespace(xmlNodePtr node, const char* uri, const char* prefix);

#endif  // WMLWRITER_ELEMENTS_XML_H_
