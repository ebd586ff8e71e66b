// SPDX-License-Identifier: MIT
// Paragraphs: opened in the innermost container that takes blocks and
// closed again by ExitParagraph.
#include <memory>

#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/paragraph_format.h"
#include "api/pictures.h"
#include "api/placement.h"

bool AddParagraph(_PARAGRAPHFORMAT* format) {
  return InExportFrame(ExportCall("AddParagraph", format), [&] {
    AbandonWaitingPicture();
    CurrentDocument();  // fails when there is no document to add to
    auto paragraph = std::make_unique<Paragraph>();
    // Applied before the container is looked at: a paragraph that finds no
    // place has still registered its list and its bullet's font.
    if (format != nullptr) ApplyParagraphFormat(*paragraph, *format);
    Paragraph* placed = PlaceParagraph(std::move(paragraph));
    if (placed == nullptr) {
      ReportDroppedContent(
          "no section, header, footer, cell or text box is open; the paragraph is dropped");
    }
    containerStack.push(placed);
    return true;
  });
}

void ExitParagraph() {
  InExportFrame(ExportCall("ExitParagraph"), [&] {
    AbandonWaitingPicture();
    CurrentDocument();
    if (!containerStack.popIf<Paragraph>(/*orNull=*/true)) {
      ReportDropped("no paragraph is open; nothing is closed");
    }
  });
}
