// SPDX-License-Identifier: MIT
// What the library tells the host besides the thrown MAVERR: every failed
// export leaves one error record that names the export and the reason, and
// content that is dropped by rule is reported, on request, with one record
// of its own and always as a note of the traced call that dropped it.
//
// Nothing here costs a call that neither fails nor drops anything more than
// one store of the export's name: a text is only built for a record.
#ifndef WMLWRITER_API_DIAGNOSTICS_H_
#define WMLWRITER_API_DIAGNOSTICS_H_

#include <wmlwriter/wmlwriter.h>

#include <cstdint>

// The error record of a failed export: "AddPicture: paragraphFormat is null".
constexpr uint32_t kExportFailedError = MAVERR_EXPORT_FAILED;
// The error record of content dropped by rule, with the host setting
// "Global.OOXMLReportDropped" = 1: "AddTableRow: no table is open; the row
// is dropped (open: a paragraph)".
constexpr uint32_t kContentDroppedError = MAVERR_CONTENT_DROPPED;

// The name of the export whose body runs; set by the frame once the call is
// admitted.
void EnterExport(const char* exportName);

// Reads whether the host asks for a record of each drop; called when a
// document is created, so that the setting holds for that document.
void ReadDiagnosticSettings();

// Leaves the error record of the export `exportName`, whose body is failing
// with the exception in flight. Call only from a handler. Never throws.
void RecordFailure(const char* exportName) noexcept;

// Leaves the error record of a call that the library refused before its
// body ran ("called from another thread"). Never throws.
void RecordRefusal(const char* exportName, const char* reason) noexcept;

// Reports that the running export dropped something by rule: `reason` says
// what and why ("no table is open; the row is dropped"); the record adds
// what is open on top of the container stack. Notes the drop in the call
// trace, and leaves a record when the host asked for them.
void ReportDropped(const char* reason);

// As ReportDropped, except inside a container that was itself dropped
// (a null entry on top of the stack): what goes there goes with it, and
// the container's own drop was reported already.
void ReportDroppedContent(const char* reason);

#endif  // WMLWRITER_API_DIAGNOSTICS_H_
