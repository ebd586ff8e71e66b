// The serialiser of part documents. It walks the tree once into a buffer
// instead of going through libxml2's output buffers and encoder, which cost
// several times more than the walk, and hands the text on in pieces of up
// to 64 KB.
#ifndef WMLWRITER_ELEMENTS_PART_WRITER_H_
#define WMLWRITER_ELEMENTS_PART_WRITER_H_

#include <libxml/tree.h>

#include <cstddef>

// Receives the serialised text piece by piece, in order; false when it
// could not take a piece.
using XmlOutput = bool (*)(void* context, const char* bytes, size_t length);

// Serialises a part document exactly as xmlSaveDoc does with the encoding
// "UTF-8" and no options: the XML declaration with version and encoding and
// a line feed, then each top-level node followed by a line feed, without
// indentation; texts escaped as libxml2 escapes them (in text "<", ">", "&"
// and carriage return; in attribute values also the double quote, tab and
// line feed), every other byte as it is. False when `output` failed;
// nothing more is written after that.
// REQUIRES: `document` was made by NewPartDocument (xml.h).
bool WritePartDocument(const xmlDoc* document, XmlOutput output, void* context);

// Serialises one node of a part document and what is below it, as
// WritePartDocument writes it in its place. The element tests compare what
// an element writes through it.
bool WritePartNode(const xmlNode* node, XmlOutput output, void* context);

#endif  // WMLWRITER_ELEMENTS_PART_WRITER_H_
