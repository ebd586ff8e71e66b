// SPDX-License-Identifier: MIT
// The builder's state between export calls: the document under
// construction, its open containers and what the next calls take from the
// ones before.
#ifndef WMLWRITER_API_BUILDER_STATE_H_
#define WMLWRITER_API_BUILDER_STATE_H_

#include <memory>
#include <stdexcept>
#include <string>

#include "api/container_stack.h"
#include "elements/section.h"
#include "parts/WordProcessingMLDocument.h"

// The document under construction; null when there is none.
extern std::unique_ptr<WordProcessingMLDocument> theDocument;
extern ContainerStack containerStack;
// The relationship id of the last AddHyperLink; runs flagged as hyperlinks
// take it.
extern std::string currentHyperlinkId;
// Whether tables that the host adds to a header or footer are built there;
// the host setting is read when a document is created.
extern bool tablesInHeadersAndFooters;

// Raised when an export needs the document and there is none.
class NoDocument : public std::logic_error {
 public:
  NoDocument() : std::logic_error("no document is under construction") {}
};

// Raised by an export that the host called with a record it must pass;
// the text is the reason of the host's error record ("paragraphFormat is
// null").
class MissingRecord : public std::invalid_argument {
 public:
  explicit MissingRecord(const char* what) : std::invalid_argument(what) {}
};

// The document, or NoDocument.
WordProcessingMLDocument& CurrentDocument();

// The current section (the last one of the body). Before the first
// AddSection a default section is appended first; it is not pushed on the
// container stack.
Section& CurrentSectionOrDefault();

// Destroys the document under construction, if any, and forgets the open
// containers, which pointed into it.
void DiscardDocument();

#endif  // WMLWRITER_API_BUILDER_STATE_H_
