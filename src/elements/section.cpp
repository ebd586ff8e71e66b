// SPDX-License-Identifier: MIT
#include "elements/section.h"

#include <cstring>
#include <optional>

namespace {

const char* const kSectionTypeNames[] = {"nextPage", "nextColumn", "continuous", "evenPage",
                                         "oddPage"};
const char* const kOrientationNames[] = {"landscape", "portrait"};

// An on/off column switch: "0" for 0, "1" for any other set value.
void SetColumnSwitchAttr(xmlNodePtr node, const char* attribute, int32_t value) {
  if (value != kUnset) SetAttr(node, attribute, value == 0 ? "0" : "1");
}

// Puts `reference` in the place of the one of its type in `references`, or
// after them when there is none: the last part given for a type wins.
void ReplaceOrAppendReference(std::vector<HeaderFooterReference>& references,
                              HeaderFooterReference reference) {
  for (HeaderFooterReference& existing : references) {
    if (std::strcmp(existing.type(), reference.type()) == 0) {
      existing = std::move(reference);
      return;
    }
  }
  references.push_back(std::move(reference));
}

// Whether any of `blocks` writes something.
bool AnyBlockWrites(const ElementList& blocks) {
  for (const auto& block : blocks) {
    if (block->HasContent()) return true;
  }
  return false;
}

}  // namespace

xmlNodePtr PageNumbering::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:start", start, 0);
  return node;
}

xmlNodePtr Column::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:w", width, kNonNegative);
  SetIntAttr(node, "w:space", space, kNonNegative);
  return node;
}

xmlNodePtr Columns::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  SetColumnSwitchAttr(node, "w:sep", separator);
  SetAttr(node, "w:num", FormatInteger(static_cast<int32_t>(columnList.size())).text);
  SetIntAttr(node, "w:space", space, kNonNegative);
  SetColumnSwitchAttr(node, "w:equalWidth", equalWidth);
  for (const Column& column : columnList) column.Write(document, node);
  return node;
}

bool Margins::HasContent() const {
  return top != kUnset || bottom != kUnset || header != kUnset || footer != kUnset ||
         left != kUnset || right != kUnset;
}

// Not in member order: bottom, top, right, left, header, footer.
xmlNodePtr Margins::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:bottom", bottom);
  SetIntAttr(node, "w:top", top);
  SetIntAttr(node, "w:right", right, kNonNegative);
  SetIntAttr(node, "w:left", left, kNonNegative);
  SetIntAttr(node, "w:header", header, kNonNegative);
  SetIntAttr(node, "w:footer", footer, kNonNegative);
  return node;
}

bool PageSize::HasContent() const {
  return width != kUnset || height != kUnset || Keyword(kOrientationNames, orientation) != nullptr;
}

xmlNodePtr PageSize::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:w", width, kNonNegative);
  SetIntAttr(node, "w:h", height, kNonNegative);
  SetKeywordAttr(node, "w:orient", kOrientationNames, orientation);
  return node;
}

const char* HeaderFooterReference::type() const {
  return where == 1 ? "first" : where == 4 ? "even" : "default";
}

xmlNodePtr HeaderFooterReference::Write(WordProcessingMLDocument* /*document*/,
                                        xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:type", type());
  SetAttr(node, "r:id", relationshipId.c_str());
  return node;
}

// A copy is empty; so is this list after a copy is assigned to it.
BlockList& BlockList::operator=(const BlockList& other) {
  if (this != &other) {
    Clear();
    lastParagraph = nullptr;
  }
  return *this;
}

// The pointer is taken before the children, which it points into.
BlockList::BlockList(BlockList&& other) noexcept
    : lastParagraph(std::exchange(other.lastParagraph, nullptr)) {
  ElementList::operator=(std::move(other));
}

BlockList& BlockList::operator=(BlockList&& other) noexcept {
  if (this != &other) {
    lastParagraph = std::exchange(other.lastParagraph, nullptr);
    ElementList::operator=(std::move(other));
  }
  return *this;
}

Paragraph& AppendParagraphBlock(BlockList& blocks, std::unique_ptr<Paragraph> paragraph,
                                bool keepSpacedBefore) {
  Paragraph* previous = blocks.lastParagraph;
  // The unset space before is the most negative value, so it counts as none.
  if (previous != nullptr && previous != paragraph.get() && blocks.back() == previous &&
      !(keepSpacedBefore && previous->properties->spacing.before > 0) &&
      previous->HoldsOnlyObjects()) {
    paragraph->TakeChildrenOf(*previous);
    blocks.RemoveLast();
  }
  blocks.lastParagraph = paragraph.get();
  blocks.Add(std::move(paragraph));
  return *blocks.lastParagraph;
}

Paragraph& AppendSpacerBlock(BlockList& blocks, std::unique_ptr<Paragraph> spacer) {
  blocks.lastParagraph = spacer.get();
  blocks.Add(std::move(spacer));
  return *blocks.lastParagraph;
}

Element& AppendInlineObjectBlock(BlockList& blocks, std::unique_ptr<Element> object,
                                 int32_t carrierMarkSize) {
  // The target stays the last paragraph even when a table came after it.
  Paragraph* target = blocks.lastParagraph;
  if (target == nullptr || !target->HoldsOnlyObjects()) {
    auto carrier = std::make_unique<Paragraph>();
    if (carrierMarkSize != kUnset)
      carrier->properties.Set().runProperties.Set().size.value = carrierMarkSize;
    target = carrier.get();
    blocks.Add(std::move(carrier));
    blocks.lastParagraph = target;
  }
  auto run = std::make_unique<TextRun>();
  Element& stored = run->AddObject(std::move(object));
  target->AddChild(std::move(run));
  return stored;
}

Paragraph& Section::AppendParagraph(std::unique_ptr<Paragraph> paragraph) {
  return AppendParagraphBlock(blocks, std::move(paragraph), /*keepSpacedBefore=*/true);
}

Paragraph& Section::AppendSpacerParagraph(std::unique_ptr<Paragraph> spacer) {
  return AppendSpacerBlock(blocks, std::move(spacer));
}

Element& Section::AppendInlineObject(std::unique_ptr<Element> object) {
  return AppendInlineObjectBlock(blocks, std::move(object), /*carrierMarkSize=*/2);
}

void Section::AddHeaderReference(int32_t where, std::string relationshipId) {
  ReplaceOrAppendReference(headerReferences,
                           {"w:headerReference", where, std::move(relationshipId)});
}

void Section::AddFooterReference(int32_t where, std::string relationshipId) {
  ReplaceOrAppendReference(footerReferences,
                           {"w:footerReference", where, std::move(relationshipId)});
}

namespace {

// The spacing that a section-break paragraph repeats: that of the last
// block when it is a paragraph with space after.
const Spacing* SpacingAfterLast(const ElementList& blocks) {
  const auto* last = dynamic_cast<const Paragraph*>(blocks.back());
  if (last == nullptr || last->properties->spacing.after < 1) return nullptr;
  return &last->properties->spacing;
}

}  // namespace

xmlNodePtr Section::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  // A section has at least one paragraph, also when its blocks write
  // nothing (a table without rows).
  if (!AnyBlockWrites(blocks)) Paragraph().Write(document, parent);
  blocks.WriteAll(document, parent);
  WriteEnd(document, parent, SpacingAfterLast(blocks));
  return parent;
}

void Section::WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr parent,
                              const std::function<void()>& written) {
  if (!AnyBlockWrites(blocks)) {
    Paragraph().Write(document, parent);
    written();
  }
  // Kept before the blocks go.
  std::optional<Spacing> spacingBefore;
  if (const Spacing* spacing = SpacingAfterLast(blocks)) spacingBefore = *spacing;
  blocks.lastParagraph = nullptr;
  blocks.WriteAndRelease(document, parent, written);
  WriteEnd(document, parent, spacingBefore ? &*spacingBefore : nullptr);
  written();
}

void Section::WriteEnd(WordProcessingMLDocument* document, xmlNodePtr parent,
                       const Spacing* spacingBefore) const {
  if (isFinalSection != 0) {
    WriteProperties(document, parent);
    return;
  }
  // The section-break paragraph repeats the space after of the paragraph
  // before it.
  xmlNodePtr breakProperties = NewChild(NewChild(parent, "w:p"), "w:pPr");
  if (spacingBefore != nullptr) spacingBefore->Write(document, breakProperties);
  WriteProperties(document, breakProperties);
}

// <w:sectPr> references w:type w:pgSz w:pgMar w:pgNumType w:cols w:titlePg
// w:textDirection|w:bidi
void Section::WriteProperties(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewChild(parent, name);
  if (node == nullptr) return;
  for (const HeaderFooterReference& reference : headerReferences) reference.Write(document, node);
  for (const HeaderFooterReference& reference : footerReferences) reference.Write(document, node);
  KeywordElement<kSectionTypeNames> type("w:type");
  type.value = sectionType;
  type.Write(document, node);
  WriteMembers(document, node, Members());
  // Right to left has no text direction word (textFlow writes nothing for
  // it); the section says it with w:bidi, which follows w:textDirection.
  if (textFlow.value == kTextFlowRightToLeft) NewChild(node, "w:bidi");
}
