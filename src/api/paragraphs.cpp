// Paragraphs: opened in the innermost container that takes blocks and
// closed again by ExitParagraph.
#include <memory>

#include "api/frame.h"
#include "api/paragraph_format.h"
#include "elements/section.h"
#include "elements/table.h"
#include "elements/vml.h"
#include "parts/WordProcessingMLHeaderFooter.h"

namespace {

// Appends through a section's or a header's or footer's AppendParagraph,
// which may absorb the previous object-only paragraph into the new one. A
// host that never exited that paragraph still has it on the stack; its
// entries become null there, so that no later call reaches freed memory.
template <typename Container>
Paragraph* AppendAbsorbing(Container& container, std::unique_ptr<Paragraph> paragraph) {
  const Paragraph* previous = container.blocks.lastParagraph;
  const size_t blocksBefore = container.blocks.size();
  Paragraph& stored = container.AppendParagraph(std::move(paragraph));
  if (previous != nullptr && container.blocks.size() == blocksBefore) {
    containerStack.replace(previous, nullptr);
  }
  return &stored;
}

// Hands `paragraph` to the container on top of the stack; null when the
// top takes no paragraphs (the paragraph is then destroyed).
Paragraph* PlaceParagraph(std::unique_ptr<Paragraph> paragraph) {
  Element* top = containerStack.top();
  if (auto* part = dynamic_cast<WordProcessingMLHeaderFooter*>(top)) {
    return AppendAbsorbing(*part, std::move(paragraph));
  }
  if (auto* cell = dynamic_cast<Cell*>(top)) {
    return static_cast<Paragraph*>(&cell->AddChild(std::move(paragraph)));
  }
  if (auto* section = dynamic_cast<Section*>(top)) {
    return AppendAbsorbing(*section, std::move(paragraph));
  }
  if (auto* textBox = dynamic_cast<TextBox*>(top)) {
    return static_cast<Paragraph*>(&textBox->content.AddChild(std::move(paragraph)));
  }
  return nullptr;
}

}  // namespace

bool AddParagraph(_PARAGRAPHFORMAT* format) {
  return InExportFrame(ExportCall("AddParagraph", format), [&] {
    CurrentDocument();  // fails when there is no document to add to
    auto paragraph = std::make_unique<Paragraph>();
    // Applied before the container is looked at: a paragraph that finds no
    // place has still registered its list and its bullet's font.
    if (format != nullptr) ApplyParagraphFormat(*paragraph, *format);
    containerStack.push(PlaceParagraph(std::move(paragraph)));
    return true;
  });
}

void ExitParagraph() {
  InExportFrame(ExportCall("ExitParagraph"), [&] {
    CurrentDocument();
    containerStack.popIf<Paragraph>(/*orNull=*/true);
  });
}
