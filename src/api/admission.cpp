// SPDX-License-Identifier: MIT
#include "api/admission.h"

#include <wmlwriter/wmlwriter.h>

#include <atomic>
#include <thread>

#include "api/builder_state.h"
#include "api/diagnostics.h"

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

// The reasons of a refused call, as its error record gives them.
constexpr const char kAnotherThread[] = "called from another thread";
constexpr const char kAnotherCallRunning[] = "called while another call is running";

}  // namespace

ExportAdmission::ExportAdmission(const char* exportName) : caller_(std::this_thread::get_id()) {
  if (documentOwner.load(std::memory_order_acquire) == caller_) {
    if (ownerCallRunning) Refuse(exportName, kAnotherCallRunning);
    ownerCallRunning = true;
    asOwner_ = true;
    return;
  }
  if (exportRunning.exchange(true, std::memory_order_acquire)) {
    const std::thread::id owner = documentOwner.load(std::memory_order_acquire);
    Refuse(exportName, owner != std::thread::id() ? kAnotherThread : kAnotherCallRunning);
  }
  const std::thread::id owner = documentOwner.load(std::memory_order_acquire);
  if (owner != std::thread::id() && owner != caller_) {
    exportRunning.store(false, std::memory_order_release);
    Refuse(exportName, kAnotherThread);
  }
}

void ExportAdmission::Refuse(const char* exportName, const char* reason) {
  RecordRefusal(exportName, reason);
  throw MAVERR_FAILED;
}

ExportAdmission::~ExportAdmission() {
  if (asOwner_) ownerCallRunning = false;
  documentOwner.store(theDocument ? caller_ : std::thread::id(), std::memory_order_release);
  if (!asOwner_) exportRunning.store(false, std::memory_order_release);
}
