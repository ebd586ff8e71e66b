// SPDX-License-Identifier: MIT
// Call tracing: with WMLWRITER_TRACE=FILE in the environment, every export
// call is recorded in FILE as a call script that wmlreplay replays (the
// layout is that of docs/call-scripts.md, one call per line). A user whose
// document came out wrong can then hand over the trace instead of the
// converter's input.
//
// Each call is written in two steps, each flushed at once: its arguments
// before the library acts on them, its outcome (with the arguments read
// only on the way) afterwards; a host that dies leaves a trace that still
// replays up to the call it was in. The tracer never changes what the
// library does, and reads of the host's records only what the library
// reads: a trace that cannot be written is turned off with one line on
// standard error.
#ifndef WMLWRITER_API_TRACE_H_
#define WMLWRITER_API_TRACE_H_

#include <wmlwriter/wmlwriter.h>

#include <cstdint>

namespace trace {

// Set once when the library is loaded; false costs the exports one branch.
extern bool callTracingRequested;

// The recording of one call: Begin, then its arguments in the order of the
// export's parameters, then one of the outcomes.
void Begin(const char* call);
void Argument(const char16_t* text);
void Argument(bool value);
void Argument(long value);
void Argument(_LE_WHEREVISIBLE where);
void Argument(_LE_FIELDCODE code);
void Argument(const _SECTIONFORMAT* format);
void Argument(const _PAGECOLORFORMAT* format);
void Argument(const _PARAGRAPHFORMAT* format);
void Argument(const _CHARFORMAT* format);
void Argument(const _HYPERLINKFORMAT* link);
void Argument(const _RANGE* range);
void Argument(const _TABLEFORMAT* format);
void Argument(const _TABLEROWFORMAT* format);
void Argument(const _PICTUREFORMAT* format);
void Argument(const _IRREGULARPICTUREFORMAT* format);
void Argument(const _BOX* box);
void Argument(const _RuleLine* line);
void Argument(const _DOCPROPS* properties);
// The picture bytes come as three arguments; the bytes are stored when the
// last one, their format, names the kind of file.
void Argument(const unsigned char* data);
void Argument(unsigned long size);
void Argument(IMF_FORMAT format);
// The arguments are complete; the library is about to act on them.
void Started();
// The call dropped something by rule; noted with its outcome.
void Dropped(const char* reason);
// An argument that the export reads only in some cases, part of the way
// through (the paragraph record of AddTextRun, which only the drop-cap
// split reads): recorded under `name` when the export reads it, before it
// writes into it, and written with the call's outcome. The tracer reads no
// host memory that the library does not read.
void LateArgument(const char* name, const _PARAGRAPHFORMAT* format);
void Returned();
void Returned(bool value);
void Threw(MAVERR error);

}  // namespace trace

#endif  // WMLWRITER_API_TRACE_H_
