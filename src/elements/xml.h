// The one place that calls the libxml2 tree API for the element model and
// the parts: node creation, attributes, escaped text, and owning handles.
//
// A part document (NewPartDocument) keeps its nodes, attributes and texts in
// large blocks owned by the document, and the names in the document's
// dictionary, so that building and freeing a part with millions of nodes
// costs a few allocations, not one per node. Freeing the document releases
// the blocks at once. Attribute values, and equal attribute lists, are
// shared between the elements that have them (xml.cpp says how); the tree
// reads and serialises like any libxml2 tree, attribute by attribute, but an
// attribute's parent is the first element that had its list.
// REQUIRES: the nodes of a part document are created through the functions
// below only, and never unlinked, replaced, changed or freed one by one
// (xmlUnlinkNode, xmlFreeNode, xmlNodeSetContent, xmlSetProp, ...): free the
// whole document with FreeXmlDocument (UniqueXmlDoc does).
//
// On any other document (a scratch document of a test) the same functions
// make ordinary libxml2 nodes with xmlNewChild, xmlNewProp and xmlNewNs.
#ifndef WMLWRITER_ELEMENTS_XML_H_
#define WMLWRITER_ELEMENTS_XML_H_

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string_view>

// Frees a part document, or any other libxml2 document with xmlFreeDoc.
void FreeXmlDocument(xmlDoc* document);

struct XmlDocFree {
  void operator()(xmlDoc* document) const { FreeXmlDocument(document); }
};
using UniqueXmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// A new element `qualifiedName` as the last child of `parent`, without a
// namespace object (the prefixes are declared on the part's root). Null when
// `parent` is null or libxml2 cannot create the node.
xmlNodePtr NewChild(xmlNodePtr parent, const char* qualifiedName);

// Appends the attribute `name` with a copy of `value`; nothing for a null
// node.
void SetAttr(xmlNodePtr node, const char* name, const char* value);

// Sets the node's text to `raw`, escaped, so that the saved text equals it.
void SetText(xmlNodePtr node, std::string_view raw);

// Moves the children of `parent` from `first` to the last one so that they
// follow `after` (an earlier child of `parent`), or come first for a null
// `after`. Nothing for a null `first`.
void MoveLastChildren(xmlNodePtr parent, xmlNodePtr first, xmlNodePtr after);

// Declares the namespace `uri` with `prefix` on `node`, after the ones it
// declares already (xmlNewNs); nothing when the prefix is declared there.
void DeclareNamespace(xmlNodePtr node, const char* uri, const char* prefix);

// A new part document "1.0" whose root element is `rootName`, without a
// namespace object.
UniqueXmlDoc NewPartDocument(const char* rootName);

// Whether `document` was made by NewPartDocument.
bool IsPartDocument(const xmlDoc* document);

// Receives the serialised text piece by piece, in order; false when it
// could not take a piece.
using XmlOutput = bool (*)(void* context, const char* bytes, size_t length);

// Serialises a part document exactly as xmlSaveDoc does with the encoding
// "UTF-8" and no options: the XML declaration with version and encoding and
// a line feed, then each top-level node followed by a line feed, without
// indentation; texts escaped as libxml2 escapes them (in text "<", ">", "&"
// and carriage return; in attribute values also the double quote, tab and
// line feed), every other byte as it is. It walks the tree once into a
// buffer instead of going through libxml2's output buffers and encoder,
// which cost several times more than the walk. False when `output` failed;
// nothing more is written after that.
// REQUIRES: IsPartDocument(document).
bool WritePartDocument(const xmlDoc* document, XmlOutput output, void* context);

#endif  // WMLWRITER_ELEMENTS_XML_H_
