// SPDX-License-Identifier: MIT
// The conversion of the host's character format record into the properties
// of a run. Text runs, field runs, bullets and paragraph marks all go
// through it.
#ifndef WMLWRITER_API_CHAR_FORMAT_H_
#define WMLWRITER_API_CHAR_FORMAT_H_

#include <wmlwriter/wmlwriter.h>

#include "elements/run.h"

// Sets `properties` from the fields of `format` that its mask marks valid
// (and from the font fields, which are always read), and registers the
// record's font with the font table of the current document, on every call
// and also for an empty name. REQUIRES: a document exists (NoDocument
// otherwise). `format` is only read.
void ApplyCharFormat(RunProperties& properties, const _CHARFORMAT& format);

#endif  // WMLWRITER_API_CHAR_FORMAT_H_
