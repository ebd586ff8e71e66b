// SPDX-License-Identifier: MIT
// The serialiser of part documents. It walks the tree once into a buffer
// instead of going through libxml2's output buffers and encoder, which cost
// several times more than the walk, and hands the text on in pieces of up
// to 64 KB.
#ifndef WMLWRITER_ELEMENTS_PART_WRITER_H_
#define WMLWRITER_ELEMENTS_PART_WRITER_H_

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string>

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
// The same, appended to `text`.
bool AppendPartNode(const xmlNode* node, std::string& text);

// Writes a part document while it is built, so that the whole part never
// exists at once: `container` (the body of the main document) receives its
// children a few at a time, and WriteChildren serialises the ones it holds
// and frees them. The bytes are those of WritePartDocument on the whole
// document. A container that is not the last child of every element above
// it is kept whole instead, and Finish writes the whole part.
// REQUIRES: `document` was made by NewPartDocument (xml.h); everything
// outside the container's children (the root's namespaces too) exists when
// the writer is made, and nothing made later refers to the container's
// children once they are written.
class PartStreamWriter {
 public:
  PartStreamWriter(xmlDoc* document, xmlNodePtr container, XmlOutput output, void* context);
  PartStreamWriter(const PartStreamWriter&) = delete;
  PartStreamWriter& operator=(const PartStreamWriter&) = delete;
  ~PartStreamWriter();

  // Serialises the children that the container holds and frees them.
  void WriteChildren();
  // Writes the children left and the end of the part; false when the
  // output failed at any point.
  bool Finish();

 private:
  struct State;
  void WriteStart();

  std::unique_ptr<State> state_;
};

#endif  // WMLWRITER_ELEMENTS_PART_WRITER_H_
