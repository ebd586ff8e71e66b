// SPDX-License-Identifier: MIT
// The frame that every export runs in: admission, the call trace, and the
// one way a failure reaches the host.
#ifndef WMLWRITER_API_FRAME_H_
#define WMLWRITER_API_FRAME_H_

#include <wmlwriter/wmlwriter.h>

#include <type_traits>

#include "api/admission.h"
#include "api/builder_state.h"
#include "api/trace.h"

// Runs an export's body. Any exception destroys the document and reaches
// the host as the thrown MAVERR 0x8004DA14.
template <typename Body>
auto InFailureFrame(Body& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    DiscardDocument();
    throw MAVERR_FAILED;
  }
}

// An export's name and arguments, recorded only when calls are traced.
template <typename... Args>
auto ExportCall(const char* name, const Args&... args) {
  return [name, &args...] {
    trace::Begin(name);
    (trace::Argument(args), ...);
    trace::Started();
  };
}

// The frame with the call recorded: its arguments before the body runs,
// then what it returned or threw.
template <typename Record, typename Body>
auto InTracedFrame(Record& record, Body& body) -> decltype(body()) {
  record();
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      InFailureFrame(body);
      trace::Returned();
    } else {
      auto result = InFailureFrame(body);
      trace::Returned(result);
      return result;
    }
  } catch (MAVERR error) {
    trace::Threw(error);
    throw;
  }
}

// Every export runs its body here; `call` (an ExportCall) names it for the
// call trace.
template <typename Record, typename Body>
auto InExportFrame(Record&& call, Body&& body) -> decltype(body()) {
  // A refused call is not traced either: the trace is the admitted calls'.
  ExportAdmission admission;
  if (trace::callTracingRequested) return InTracedFrame(call, body);
  return InFailureFrame(body);
}

#endif  // WMLWRITER_API_FRAME_H_
