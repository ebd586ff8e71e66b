#include "api/frame.h"

#include <libxml/parser.h>

#include <atomic>
#include <thread>

#include "api/page_colours.h"
#include "host/settings.h"

std::unique_ptr<WordProcessingMLDocument> theDocument;
ContainerStack containerStack;
std::string currentHyperlinkId;
bool tablesInHeadersAndFooters = false;

namespace {

// Whether an export is running, and the thread that created the document
// under construction: none while there is none (or while one that was made
// outside the exports is under test). The owner is read and written only by
// the admitted call; the flag's acquire and release order those accesses
// between threads.
std::atomic<bool> exportRunning{false};
std::thread::id documentOwner;

// libxml2 is set up once when the library is loaded and released when it
// is unloaded.
__attribute__((constructor)) void InitXmlParserOnLoad() { xmlInitParser(); }
__attribute__((destructor)) void CleanupXmlParserOnUnload() { xmlCleanupParser(); }

}  // namespace

ExportAdmission::ExportAdmission() {
  if (exportRunning.exchange(true, std::memory_order_acquire)) throw MAVERR_FAILED;
  if (documentOwner != std::thread::id() && documentOwner != std::this_thread::get_id()) {
    exportRunning.store(false, std::memory_order_release);
    throw MAVERR_FAILED;
  }
}

ExportAdmission::~ExportAdmission() {
  documentOwner = theDocument ? std::this_thread::get_id() : std::thread::id();
  exportRunning.store(false, std::memory_order_release);
}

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
    if (path == nullptr) return false;  // no target: no document
    tablesInHeadersAndFooters = HostSetting(kHeaderFooterTablesSetting).value_or(0) == 1;
    theDocument = std::make_unique<WordProcessingMLDocument>();
    return theDocument->OpenPackage(path);
  });
}

bool GenerateOOXMLDocument() {
  return InExportFrame(ExportCall("GenerateOOXMLDocument"), [&] {
    WordProcessingMLDocument& document = CurrentDocument();
    PlacePageColoursInHeaders(document);
    bool written = document.GeneratePackage();
    DiscardDocument();
    return written;
  });
}
