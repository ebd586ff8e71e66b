// SPDX-License-Identifier: MIT
// Headers and footers as every reader shows them, and page colours through
// them. A section without a header or footer of a type shows the one of
// the section before; readers that do not follow that inheritance show
// none, so each section names the part it shows. Page colours reach every
// page of their section through its headers, which readers repeat on each
// page: each header of a coloured section draws its colours as page-sized
// shapes behind the text.
#ifndef WMLWRITER_API_PAGE_COLOURS_H_
#define WMLWRITER_API_PAGE_COLOURS_H_

#include <memory>

#include "elements/section.h"
#include "elements/vml.h"
#include "parts/WordProcessingMLDocument.h"

// A shape of `colour` as large as the pages of `section`, behind the text.
std::unique_ptr<TextBox> NewPageBackground(const PageColour& colour, const Section& section);

// Run once, when the document is generated, after every section, header
// and setting is known:
// - a section without a header or footer of a type that the section before
//   it shows references that part itself;
// - a coloured section gets an empty header of each type that its pages
//   show (default; first with a title page; even with distinct even-page
//   headers) where it has none and inherits none, and every header it shows
//   draws its colours;
// - a section that would show a header drawing colours other than its own
//   (none included), or for pages of another size, shows a copy of that
//   header's content with its own colours instead.
void SettleHeadersAndFooters(WordProcessingMLDocument& document);

#endif  // WMLWRITER_API_PAGE_COLOURS_H_
