#include "api/frame.h"

#include <libxml/parser.h>

std::unique_ptr<WordProcessingMLDocument> theDocument;
ContainerStack containerStack;
std::string currentHyperlinkId;
int32_t nextShapeNumber = 0;
int32_t nextZIndex = -1000;

namespace {

// libxml2 is set up once when the library is loaded and released when it
// is unloaded.
__attribute__((constructor)) void InitXmlParserOnLoad() { xmlInitParser(); }
__attribute__((destructor)) void CleanupXmlParserOnUnload() { xmlCleanupParser(); }

}  // namespace

WordProcessingMLDocument& CurrentDocument() {
  if (!theDocument) throw NoDocument();
  return *theDocument;
}

Section& CurrentSectionOrDefault() {
  Body& body = CurrentDocument().body;
  if (Section* section = body.LastSection()) return *section;
  return body.AppendSection(Section());
}

void DiscardDocument() {
  theDocument.reset();
  // The entries point into the destroyed document; nothing may reach them.
  containerStack.clear();
}

bool CreateOOXMLDocument(const char16_t* path) {
  return InExportFrame(ExportCall("CreateOOXMLDocument", path), [&] {
    DiscardDocument();
    // A hyperlink of an earlier document names a relationship that this one
    // does not have.
    currentHyperlinkId.clear();
    theDocument = std::make_unique<WordProcessingMLDocument>();
    return theDocument->OpenPackage(path);
  });
}

bool GenerateOOXMLDocument() {
  return InExportFrame(ExportCall("GenerateOOXMLDocument"), [&] {
    bool written = CurrentDocument().GeneratePackage();
    DiscardDocument();
    return written;
  });
}
