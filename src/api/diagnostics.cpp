// SPDX-License-Identifier: MIT
#include "api/diagnostics.h"

#include <wmlwriter/wmlwriter.h>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "api/builder_state.h"
#include "api/trace.h"
#include "host/host.h"
#include "host/settings.h"

namespace {

// Only admitted calls write these, one at a time.
const char* currentExport = "";
bool dropsRecorded = false;

// What the container on top of the stack is, for a drop's record.
const char* OpenContainerName() {
  if (containerStack.empty()) return "nothing";
  switch (containerStack.entries().back().kind) {
    case ContainerKind::kNull:
    case ContainerKind::kUnplacedPicture:
      return "a container that was dropped";
    case ContainerKind::kSection:
      return "a section";
    case ContainerKind::kHeader:
      return "a header";
    case ContainerKind::kFooter:
      return "a footer";
    case ContainerKind::kTable:
      return "a table";
    case ContainerKind::kCell:
      return "a cell";
    case ContainerKind::kParagraph:
      return "a paragraph";
    case ContainerKind::kTextBox:
      return "a text box";
    case ContainerKind::kDrawing:
    case ContainerKind::kAnchorDrawing:
      return "a picture that waits for its bytes";
  }
  return "an unknown container";
}

// The reason of the exception in flight.
std::string FailureReason() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& error) {
    return error.what();
  } catch (MAVERR error) {
    char text[48];
    std::snprintf(text, sizeof text, "a call made meanwhile threw MAVERR 0x%08X",
                  static_cast<unsigned>(error));
    return text;
  } catch (...) {
    return "an unknown failure";
  }
}

// "AddPicture: paragraphFormat is null". A record that cannot be built is
// left with the export's name alone; a host's record is never lost to it.
void Record(uint32_t code, const char* exportName, const char* reason, int line) noexcept {
  try {
    const std::string text = std::string(exportName) + ": " + reason;
    _kMavSetError(code, 0, text.c_str(), 0, "diagnostics.cpp", line);
  } catch (...) {
    _kMavSetError(code, 0, exportName, 0, "diagnostics.cpp", line);
  }
}

}  // namespace

void EnterExport(const char* exportName) { currentExport = exportName; }

void ReadDiagnosticSettings() {
  dropsRecorded = HostSetting(kReportDroppedSetting).value_or(0) == 1;
}

void RecordFailure(const char* exportName) noexcept {
  std::string reason;
  try {
    reason = FailureReason();
  } catch (...) {
    // No room for the reason's text: the record names the export.
  }
  Record(kExportFailedError, exportName, reason.empty() ? "failed" : reason.c_str(), __LINE__);
}

void RecordRefusal(const char* exportName, const char* reason) noexcept {
  Record(kExportFailedError, exportName, reason, __LINE__);
}

void ReportDropped(const char* reason) {
  if (!trace::callTracingRequested && !dropsRecorded) return;
  const std::string described = std::string(reason) + " (open: " + OpenContainerName() + ")";
  if (trace::callTracingRequested) trace::Dropped(described.c_str());
  if (dropsRecorded) {
    _kMavSetError(kContentDroppedError, 0, (std::string(currentExport) + ": " + described).c_str(),
                  0, "diagnostics.cpp", __LINE__);
  }
}

void ReportDroppedContent(const char* reason) {
  if (containerStack.topIsNull()) return;
  ReportDropped(reason);
}
