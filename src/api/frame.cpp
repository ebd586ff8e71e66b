// SPDX-License-Identifier: MIT
#include "api/frame.h"

#include <libxml/parser.h>

#include <memory>

#include "api/page_colours.h"
#include "api/pictures.h"
#include "host/settings.h"

namespace {

// libxml2 is set up once when the library is loaded and released when it
// is unloaded.
__attribute__((constructor)) void InitXmlParserOnLoad() { xmlInitParser(); }
__attribute__((destructor)) void CleanupXmlParserOnUnload() { xmlCleanupParser(); }

}  // namespace

bool CreateOOXMLDocument(const char16_t* path) {
  return InExportFrame(ExportCall("CreateOOXMLDocument", path), [&] {
    DiscardDocument();
    // A hyperlink of an earlier document names a relationship that this one
    // does not have.
    currentHyperlinkId.clear();
    if (path == nullptr) return false;  // no target: no document
    tablesInHeadersAndFooters = HostSetting(kHeaderFooterTablesSetting).value_or(0) == 1;
    ReadDiagnosticSettings();
    theDocument = std::make_unique<WordProcessingMLDocument>();
    return theDocument->OpenPackage(path);
  });
}

bool GenerateOOXMLDocument() {
  return InExportFrame(ExportCall("GenerateOOXMLDocument"), [&] {
    WordProcessingMLDocument& document = CurrentDocument();
    // A picture still waiting for its bytes writes nothing; the host hears
    // of it as of any other.
    AbandonWaitingPicture();
    SettleHeadersAndFooters(document);
    bool written = document.GeneratePackage();
    DiscardDocument();
    return written;
  });
}
