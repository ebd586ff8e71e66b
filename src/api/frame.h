// SPDX-License-Identifier: MIT
// The frame that every export runs in: admission, the call trace, and the
// one way a failure reaches the host.
#ifndef WMLWRITER_API_FRAME_H_
#define WMLWRITER_API_FRAME_H_

#include <wmlwriter/wmlwriter.h>

#include <type_traits>

#include "api/admission.h"
#include "api/builder_state.h"
#include "api/diagnostics.h"
#include "api/trace.h"

// Runs the body of the export `exportName`. Any exception destroys the
// document, leaves one error record that names the export and the reason,
// and reaches the host as the thrown MAVERR 0x8004DA14.
template <typename Body>
auto InFailureFrame(const char* exportName, Body& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    RecordFailure(exportName);
    DiscardDocument();
    throw MAVERR_FAILED;
  }
}

// An export's name, and the recording of its arguments, which runs only
// when calls are traced.
template <typename Record>
struct NamedExportCall {
  const char* name;
  Record record;
};

template <typename... Args>
auto ExportCall(const char* name, const Args&... args) {
  auto record = [name, &args...] {
    trace::Begin(name);
    (trace::Argument(args), ...);
    trace::Started();
  };
  return NamedExportCall<decltype(record)>{name, record};
}

// The frame with the call recorded: its arguments before the body runs,
// then what it returned or threw.
template <typename Call, typename Body>
auto InTracedFrame(Call& call, Body& body) -> decltype(body()) {
  call.record();
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      InFailureFrame(call.name, body);
      trace::Returned();
    } else {
      auto result = InFailureFrame(call.name, body);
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
template <typename Call, typename Body>
auto InExportFrame(Call&& call, Body&& body) -> decltype(body()) {
  // A refused call is not traced either: the trace is the admitted calls'.
  ExportAdmission admission(call.name);
  EnterExport(call.name);
  if (trace::callTracingRequested) return InTracedFrame(call, body);
  return InFailureFrame(call.name, body);
}

#endif  // WMLWRITER_API_FRAME_H_
