// SPDX-License-Identifier: MIT
// Page colours reach every page of their section through its headers, which
// readers repeat on each page: each header of a coloured section draws its
// colours as page-sized shapes behind the text.
#ifndef WMLWRITER_API_PAGE_COLOURS_H_
#define WMLWRITER_API_PAGE_COLOURS_H_

#include "parts/WordProcessingMLDocument.h"

// Run once, when the document is generated, after every section, header
// and setting is known. A coloured section gets an empty header of each
// type that its pages show (default; first with a title page; even with
// distinct even-page headers) where it has none, and every header it
// references draws its colours. A section without colour that would show a
// coloured header of an earlier section (a section without a header of a
// type shows the one before) gets an empty header of that type instead, so
// that colours stay in their sections.
void PlacePageColoursInHeaders(WordProcessingMLDocument& document);

#endif  // WMLWRITER_API_PAGE_COLOURS_H_
