// SPDX-License-Identifier: MIT
// The host's error record: every _kMavSetError call is kept, oldest first.
#include <mutex>
#include <new>

#include "host_state.h"

namespace {

// A call that the library refuses records its error on the thread that
// made it, which need not be the thread of the document.
std::mutex errorsLock;

}  // namespace

int32_t _kMavSetError(uint32_t code, int32_t /*reserved1*/, const char* text, int32_t /*reserved2*/,
                      const char* sourceFile, int32_t line) {
  // Reporting an error must not raise one of its own; a record that cannot
  // be kept is dropped.
  try {
    const std::lock_guard<std::mutex> hold(errorsLock);
    wmlhost::detail::State().errors.push_back(
        {code, text == nullptr ? "" : text, sourceFile == nullptr ? "" : sourceFile, line});
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

namespace wmlhost {

std::vector<ErrorRecord> ErrorRecords() {
  const std::lock_guard<std::mutex> hold(errorsLock);
  return detail::State().errors;
}

void ClearErrorRecords() {
  const std::lock_guard<std::mutex> hold(errorsLock);
  detail::State().errors.clear();
}

}  // namespace wmlhost
