// SPDX-License-Identifier: MIT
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
// outside the exports is under test). The owner is written only by an
// admitted call, as it ends; the acquire and release order of the flag and
// of the owner order the builder's state between threads.
//
// A call from the owner is admitted without the flag: taking it, a locked
// exchange, cost more than many an export's own work, since it waits for
// every store the call before it made. No other thread can be admitted
// meanwhile, as one is admitted only when it finds no owner or itself
// while it holds the flag, and only the owner's calls change the owner
// once there is one; another thread that takes the flag then finds the
// owner and is refused. A call from the owner while one of its calls is
// running (from a host function that the library called) is refused as
// before: `ownerCallRunning` is read and written only by the owner.
std::atomic<bool> exportRunning{false};
std::atomic<std::thread::id> documentOwner;
bool ownerCallRunning = false;

// libxml2 is set up once when the library is loaded and released when it
// is unloaded.
__attribute__((constructor)) void InitXmlParserOnLoad() { xmlInitParser(); }
__attribute__((destructor)) void CleanupXmlParserOnUnload() { xmlCleanupParser(); }

}  // namespace

ExportAdmission::ExportAdmission() : caller_(std::this_thread::get_id()) {
  if (documentOwner.load(std::memory_order_acquire) == caller_) {
    if (ownerCallRunning) throw MAVERR_FAILED;
    ownerCallRunning = true;
    asOwner_ = true;
    return;
  }
  if (exportRunning.exchange(true, std::memory_order_acquire)) throw MAVERR_FAILED;
  const std::thread::id owner = documentOwner.load(std::memory_order_acquire);
  if (owner != std::thread::id() && owner != caller_) {
    exportRunning.store(false, std::memory_order_release);
    throw MAVERR_FAILED;
  }
}

ExportAdmission::~ExportAdmission() {
  if (asOwner_) ownerCallRunning = false;
  documentOwner.store(theDocument ? caller_ : std::thread::id(), std::memory_order_release);
  if (!asOwner_) exportRunning.store(false, std::memory_order_release);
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
