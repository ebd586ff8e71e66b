// SPDX-License-Identifier: MIT
#include "api/placement.h"

#include <utility>
#include <vector>

#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/host_units.h"
#include "elements/drawing.h"

namespace {

// `_HYPERLINKFORMAT::location`.
constexpr int32_t kInLastHeader = 1;
constexpr int32_t kInLastFooter = 2;

// Appends through a section's or a part's AppendParagraph and nulls the
// stack's entries of a previous paragraph that the new one absorbed.
template <typename Story>
Paragraph& AppendAbsorbing(Story& story, std::unique_ptr<Paragraph> paragraph) {
  const Paragraph* previous = story.blocks.lastParagraph;
  const size_t blocksBefore = story.blocks.size();
  Paragraph& stored = story.AppendParagraph(std::move(paragraph));
  if (previous != nullptr && story.blocks.size() == blocksBefore) {
    containerStack.replaceByNull(previous);
    SettleAnchoredPictures(stored);
  }
  return stored;
}

// A cell's or a text box's AddChild, giving the stored block its class.
template <typename Holder, typename Block>
Block& AddBlockTo(Holder& holder, std::unique_ptr<Block> block) {
  return static_cast<Block&>(holder.AddChild(std::move(block)));
}

// The paragraph that carries the text box on top of the stack: AddTextBox
// put the box into the last paragraph of the story that PlaceFloatingObject
// chose.
Paragraph* CarrierOfTopTextBox() {
  if (WordProcessingMLHeaderFooter* part = InnermostHeaderFooter()) {
    return part->blocks.lastParagraph;
  }
  Section* section = CurrentDocument().body.LastSection();
  return section == nullptr ? nullptr : section->blocks.lastParagraph;
}

// The paragraph's left indent in EMU, 0 when it has none.
int32_t LeftIndentEmu(const Paragraph& paragraph) {
  const ParagraphProperties& properties = *paragraph.properties;
  const int32_t left = properties.indentation.left;
  if (properties.suppressIndentation || left == kUnset) return 0;
  return EmuFromTwips(left);
}

void SettleAnchoredPictures(const TextRun& run, const Paragraph& paragraph) {
  for (const ElementList::Entry& object : run.children) {
    if (auto* anchor = dynamic_cast<AnchorDrawing*>(object.get())) {
      anchor->SettleParagraphReference(LeftIndentEmu(paragraph));
    }
  }
}

bool IsRunCarrying(const Element* child, const Element& object) {
  const auto* run = dynamic_cast<const TextRun*>(child);
  return run != nullptr && run->children.back() == &object;
}

// The run takes the place of the open text box: the run that carries the
// box, with everything added to the box, gives way to it, and the box's
// entry becomes null for AddTextBoxFinished to pop. Only that run is ever
// removed; should another object have followed it into the paragraph, the
// box stays and the run joins it there. False when the box's paragraph
// cannot be found.
bool ReplaceTopTextBox(TextBox& box, std::unique_ptr<TextRun> run) {
  Paragraph* carrier = CarrierOfTopTextBox();
  if (carrier == nullptr) return false;
  const bool replaced = IsRunCarrying(carrier->children.back(), box);
  if (replaced) {
    ReportDropped(
        "the picture takes the open text box's place; the box is dropped with its content");
  }
  containerStack.replaceByNull(&box);
  if (replaced) carrier->RemoveLastChild();
  carrier->AddChild(std::move(run));
  return true;
}

// The text box whose story holds the top of the stack (a paragraph or a
// cell in it, however deep), or null when the top stands in a section or a
// header or footer part first.
TextBox* TextBoxAroundTop() {
  const std::vector<ContainerStack::Entry>& entries = containerStack.entries();
  for (size_t i = entries.size(); i-- > 0;) {
    switch (entries[i].kind) {
      case ContainerKind::kTextBox:
        return static_cast<TextBox*>(entries[i].container);
      case ContainerKind::kSection:
      case ContainerKind::kHeader:
      case ContainerKind::kFooter:
        return nullptr;
      default:
        break;
    }
  }
  return nullptr;
}

// The paragraph that holds the run carrying `box`, one of the open boxes:
// the one that carries the top box, which only objects join while boxes are
// open. Null when it is not there.
Paragraph* CarrierOf(const TextBox& box) {
  Paragraph* carrier = CarrierOfTopTextBox();
  if (carrier == nullptr) return nullptr;
  for (const ElementList::Entry& child : carrier->children) {
    if (IsRunCarrying(child.get(), box)) return carrier;
  }
  return nullptr;
}

}  // namespace

BlockContainer BlockContainer::OnTop() {
  return {containerStack.topAs<Cell>(), containerStack.topAs<TextBox>(),
          containerStack.topAs<Section>(), containerStack.topAs<WordProcessingMLHeaderFooter>()};
}

BlockContainer BlockContainer::OnTopForTable() {
  BlockContainer container = OnTop();
  if (!tablesInHeadersAndFooters) container.part = nullptr;
  return container;
}

Paragraph& BlockContainer::AddParagraph(std::unique_ptr<Paragraph> paragraph) const {
  if (cell != nullptr) return AddBlockTo(*cell, std::move(paragraph));
  if (textBox != nullptr) return AddBlockTo(textBox->content, std::move(paragraph));
  if (section != nullptr) return AppendAbsorbing(*section, std::move(paragraph));
  return AppendAbsorbing(*part, std::move(paragraph));
}

void BlockContainer::AddSpacerParagraph(std::unique_ptr<Paragraph> spacer) const {
  if (cell != nullptr) {
    cell->AddChild(std::move(spacer));
  } else if (textBox != nullptr) {
    textBox->content.AddChild(std::move(spacer));
  } else if (section != nullptr) {
    section->AppendSpacerParagraph(std::move(spacer));
  } else {
    AppendSpacerBlock(part->blocks, std::move(spacer));
  }
}

Table& BlockContainer::AddTable(std::unique_ptr<Table> table) const {
  if (cell != nullptr) return AddBlockTo(*cell, std::move(table));
  if (textBox != nullptr) return AddBlockTo(textBox->content, std::move(table));
  BlockList& blocks = section != nullptr ? section->blocks : part->blocks;
  Table& stored = *table;
  blocks.Add(std::move(table));
  return stored;
}

const ElementList& BlockContainer::blocks() const {
  if (cell != nullptr) return cell->children;
  if (textBox != nullptr) return textBox->content.children;
  if (section != nullptr) return section->blocks;
  return part->blocks;
}

Paragraph* PlaceParagraph(std::unique_ptr<Paragraph> paragraph) {
  const BlockContainer container = BlockContainer::OnTop();
  if (!container.exists()) return nullptr;
  return &container.AddParagraph(std::move(paragraph));
}

bool PlaceAnchorRun(std::unique_ptr<TextRun> run) {
  // Word opens no anchored drawing inside a text box: one started in a
  // paragraph or a cell of an open box stands beside the box, after it in
  // the paragraph that carries it, where its position means the same.
  if (containerStack.topAs<TextBox>() == nullptr) {
    if (const TextBox* box = TextBoxAroundTop()) {
      Paragraph* carrier = CarrierOf(*box);
      if (carrier == nullptr) return false;
      carrier->AddChild(std::move(run));
      return true;
    }
  }
  if (auto* paragraph = containerStack.topAs<Paragraph>()) {
    SettleAnchoredPictures(*run, *paragraph);
    paragraph->AddChild(std::move(run));
    return true;
  }
  const BlockContainer container = BlockContainer::OnTop();
  if (container.textBox != nullptr) return ReplaceTopTextBox(*container.textBox, std::move(run));
  // A header or footer takes an anchored picture only in an open paragraph.
  if (container.cell == nullptr && container.section == nullptr) return false;
  // The run goes in after the new paragraph has absorbed an object-only one
  // before it, so that consecutive pictures keep their order.
  container.AddParagraph(std::make_unique<Paragraph>()).AddChild(std::move(run));
  return true;
}

void SettleAnchoredPictures(const Paragraph& paragraph) {
  for (const ElementList::Entry& child : paragraph.children) {
    if (const auto* run = dynamic_cast<const TextRun*>(child.get())) {
      SettleAnchoredPictures(*run, paragraph);
    }
  }
}

Element& PlaceFloatingObject(std::unique_ptr<Element> object) {
  if (WordProcessingMLHeaderFooter* part = InnermostHeaderFooter()) {
    return part->AppendInlineObject(std::move(object));
  }
  return CurrentSectionOrDefault().AppendInlineObject(std::move(object));
}

WordProcessingMLHeaderFooter* InnermostHeaderFooter() {
  return containerStack.innermostHeaderFooter();
}

void RelateImageWhereShown(const std::string& relationshipId) {
  if (WordProcessingMLHeaderFooter* part = InnermostHeaderFooter()) {
    part->AddImageRelationship(relationshipId);
  }
}

std::string RelateHyperlink(WordProcessingMLDocument& document, int32_t location,
                            const std::string& url) {
  if (location == kInLastHeader && !document.headers.empty()) {
    return document.headers.back().AddHyperlink(url);
  }
  if (location == kInLastFooter && !document.footers.empty()) {
    return document.footers.back().AddHyperlink(url);
  }
  return document.AddHyperlink(url);
}
