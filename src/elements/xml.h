// The one place that calls the libxml2 tree API for the element model and
// the parts: node creation, attributes, escaped text, and owning handles.
#ifndef WMLWRITER_ELEMENTS_XML_H_
#define WMLWRITER_ELEMENTS_XML_H_

#include <libxml/tree.h>

#include <memory>
#include <string_view>

struct XmlDocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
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

// A new XML document "1.0" whose root element is `rootName`, without a
// namespace object.
UniqueXmlDoc NewPartDocument(const char* rootName);

#endif  // WMLWRITER_ELEMENTS_XML_H_
