// SPDX-License-Identifier: MIT
// The conversion of the host's paragraph format record into the properties
// of a paragraph. AddParagraph, the drop-cap split of AddTextRun and the
// paragraph that carries a picture all go through it.
#ifndef WMLWRITER_API_PARAGRAPH_FORMAT_H_
#define WMLWRITER_API_PARAGRAPH_FORMAT_H_

#include <wmlwriter/wmlwriter.h>

#include "elements/paragraph.h"

// Sets `paragraph`'s properties from `format`; a column break before the
// paragraph becomes its first run. List levels are registered with the
// numbering part and bullet fonts with the font table of the current
// document, so the call needs one (NoDocument otherwise) even when the
// paragraph is then dropped. Null sub-records that `format` asks for raise
// MissingRecord. `format` is only read.
void ApplyParagraphFormat(Paragraph& paragraph, _PARAGRAPHFORMAT& format);

#endif  // WMLWRITER_API_PARAGRAPH_FORMAT_H_
