// SPDX-License-Identifier: MIT
#include "elements/paragraph.h"

#include <typeinfo>
#include <utility>

#include "elements/field.h"

namespace {

const char* const kBorderStyleNames[] = {"single", "single", "none",  "single",
                                         "double", "dashed", "dotted"};
const char* const kDropCapNames[] = {"none", "drop", "margin"};
const char* const kFrameAnchorNames[] = {"margin", "page", "text"};

// What w:line and w:lineRule get from a line-spacing code; a null rule for
// a code without one.
struct LineSpacing {
  int32_t line;
  const char* rule;
};

LineSpacing LineSpacingOf(const Spacing& spacing) {
  auto orDefault = [](int32_t value, int32_t fallback) {
    return value == kUnset ? fallback : value;
  };
  switch (spacing.lineRule) {
    case 0:
      return {240, "auto"};
    case 1:
      return {480, "auto"};  // double
    case 2:
      return {360, "auto"};  // one and a half
    case 3:
      return {orDefault(spacing.line, 240), "atLeast"};
    case 4:
      return {orDefault(spacing.line, 240), "exact"};
    case 5:
      return {orDefault(spacing.lineMultiple, 720), "auto"};
    default:
      return {0, nullptr};
  }
}

}  // namespace

bool Indentation::HasContent() const {
  return right != kUnset || left != kUnset || firstLine != kUnset || hanging != kUnset;
}

// <w:ind w:right w:left w:firstLine w:hanging/>
xmlNodePtr Indentation::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:right", right);
  SetIntAttr(node, "w:left", left);
  SetIntAttr(node, "w:firstLine", firstLine, kNonNegative);
  SetIntAttr(node, "w:hanging", hanging, kNonNegative);
  return node;
}

// A line rule without a name counts for nothing.
bool Spacing::HasContent() const {
  return before != kUnsetMeasure || after != kUnset || LineSpacingOf(*this).rule != nullptr;
}

// <w:spacing w:before w:after w:line w:lineRule/>
xmlNodePtr Spacing::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "w:before", before, kSpaceBefore, kUnsetMeasure);
  SetIntAttr(node, "w:after", after, kNonNegative);
  LineSpacing lineSpacing = LineSpacingOf(*this);
  if (lineSpacing.rule != nullptr) {
    SetAttr(node, "w:line", FormatInteger(lineSpacing.line).text);
    SetAttr(node, "w:lineRule", lineSpacing.rule);
  }
  return node;
}

// An unset style leaves only w:val out; a style code without a name leaves
// out the edge.
bool Border::HasContent() const {
  if (style != kUnset && Keyword(kBorderStyleNames, style) == nullptr) return false;
  return style != kUnset || color != kUnset || size != kUnset || space != kUnset;
}

// <edge w:val w:sz w:space w:color/> or <edge w:sz w:space w:color w:val/>
xmlNodePtr Border::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (valueFirst) SetKeywordAttr(node, "w:val", kBorderStyleNames, style);
  SetIntAttr(node, "w:sz", size, kNonNegative);
  SetIntAttr(node, "w:space", space, kNonNegative);
  SetColorAttr(node, "w:color", color);
  if (!valueFirst) SetKeywordAttr(node, "w:val", kBorderStyleNames, style);
  return node;
}

bool ParagraphBorder::HasContent() const { return AnyHasContent(Members()); }

// <w:pBdr>: w:top w:left w:bottom w:right
xmlNodePtr ParagraphBorder::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

// Codes without a name count for nothing.
bool FrameProperties::HasContent() const {
  return Keyword(kDropCapNames, dropCap) != nullptr ||
         Keyword(kFrameAnchorNames, hAnchor) != nullptr ||
         Keyword(kFrameAnchorNames, vAnchor) != nullptr || x != kUnset || y != kUnset ||
         width != kUnset || height != kUnset || hSpace != kUnset || vSpace != kUnset ||
         lines != kUnset;
}

// <w:framePr w:dropCap w:wrap w:hAnchor w:vAnchor w:x w:y w:w w:h w:hSpace
// w:vSpace w:lines/>
xmlNodePtr FrameProperties::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:dropCap", kDropCapNames, dropCap);
  // The host lays the text out beside a frame. Without a wrap the format
  // wraps the text around it all the same, but a reader (LibreOffice) then
  // keeps the text off the frame's lines; a drop cap wraps as drop caps do.
  if (!IsDropCap()) SetAttr(node, "w:wrap", "around");
  SetKeywordAttr(node, "w:hAnchor", kFrameAnchorNames, hAnchor);
  SetKeywordAttr(node, "w:vAnchor", kFrameAnchorNames, vAnchor);
  SetIntAttr(node, "w:x", x);
  SetIntAttr(node, "w:y", y);
  SetIntAttr(node, "w:w", width, kNonNegative);
  SetIntAttr(node, "w:h", height, kNonNegative);
  SetIntAttr(node, "w:hSpace", hSpace, kNonNegative);
  SetIntAttr(node, "w:vSpace", vSpace, kNonNegative);
  SetIntAttr(node, "w:lines", lines);
  return node;
}

bool NumberingProperties::HasContent() const { return AnyHasContent(Members()); }

// <w:numPr>: w:ilvl w:numId
xmlNodePtr NumberingProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

// Stops that cannot be written (an alignment without a name) count for
// nothing.
bool Tabs::HasContent() const {
  for (const Tab& stop : stops) {
    if (stop.HasContent()) return true;
  }
  return false;
}

// <w:tabs>: every tab stop in list order.
xmlNodePtr Tabs::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  for (const Tab& stop : stops) stop.Write(document, node);
  return node;
}

std::array<const Element*, 12> ParagraphProperties::Members() const {
  return {&pageBreakBefore,
          suppressFrame ? nullptr : frame.get(),
          numbering.get(),
          borders.get(),
          shading.get(),
          &tabs,
          bidi.get(),
          &spacing,
          suppressIndentation ? nullptr : &indentation,
          &justification,
          &textAlignment,
          runProperties.get()};
}

bool ParagraphProperties::HasContent() const { return AnyHasContent(Members()); }

// <w:pPr>: w:pageBreakBefore w:framePr w:numPr w:pBdr w:shd w:tabs w:bidi
// w:spacing w:ind w:jc w:textAlignment w:rPr
xmlNodePtr ParagraphProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

namespace {

// The child as a run, or null. A paragraph asks this of every child it
// takes, and as nothing derives from TextRun (it is final), comparing the
// child's exact class answers it for much less than a dynamic_cast.
const TextRun* AsRun(const Element* child) {
  return typeid(*child) == typeid(TextRun) ? static_cast<const TextRun*>(child) : nullptr;
}

bool IsObjectRun(const TextRun* run) { return run != nullptr && run->CarriesOnlyObjects(); }

// How a child changes the number of open form fields: +1 for the begin of a
// check box or a text input, -1 for an end that closes one, else 0.
int FormFieldStep(const TextRun* run) {
  if (run == nullptr || run->formObject == nullptr) return 0;
  const Element* mark = run->formObject.get();
  if (dynamic_cast<const CheckBoxBegin*>(mark) != nullptr ||
      dynamic_cast<const InputLineBegin*>(mark) != nullptr) {
    return 1;
  }
  const auto* end = dynamic_cast<const FormObjectEnd*>(mark);
  return end != nullptr && end->closesField ? -1 : 0;
}

}  // namespace

void Paragraph::Count(const Element* child) {
  const TextRun* run = AsRun(child);
  if (!IsObjectRun(run)) ++otherChildren_;
  const int step = FormFieldStep(run);
  if (step > 0) ++openFormFields_;
  if (step < 0 && openFormFields_ > 0) --openFormFields_;
}

void Paragraph::Uncount(const Element* child) {
  const TextRun* run = AsRun(child);
  if (!IsObjectRun(run)) --otherChildren_;
  const int step = FormFieldStep(run);
  if (step > 0 && openFormFields_ > 0) --openFormFields_;
  if (step < 0) ++openFormFields_;
}

Element& Paragraph::AddChild(std::unique_ptr<Element> child) {
  Element& stored = children.Add(std::move(child));
  Count(&stored);
  return stored;
}

Element& Paragraph::InsertFirstChild(std::unique_ptr<Element> child) {
  Element& stored = children.InsertFirst(std::move(child));
  Count(&stored);
  return stored;
}

void Paragraph::RemoveLastChild() {
  if (children.empty()) return;
  Uncount(children.back());
  children.RemoveLast();
}

void Paragraph::TakeChildrenOf(Paragraph& other) {
  children.Append(std::move(other.children));
  otherChildren_ += std::exchange(other.otherChildren_, 0);
  openFormFields_ += std::exchange(other.openFormFields_, 0);
}

// <w:p>: w:pPr, then the children in order.
xmlNodePtr Paragraph::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewChild(parent, name);
  if (node == nullptr) return nullptr;
  properties.WriteRemembering(document, node);
  children.WriteAll(document, node);
  // A field left open would run on into the next paragraph, which readers
  // refuse: it ends here, as a form-object end would end it.
  const FormObjectEnd end;
  for (size_t i = 0; i < openFormFields_; ++i) end.Write(document, node);
  return node;
}

namespace {

// Whether the last of `blocks` that writes anything is a paragraph. Asked of
// the blocks, not of the nodes written: a story nested deeper than a
// document reaches has its blocks written only after its own Write returns
// (deep_nesting.cpp).
bool EndsWithParagraph(const ElementList& blocks) {
  for (size_t i = blocks.size(); i-- > 0;) {
    if (!blocks[i]->HasContent()) continue;
    return dynamic_cast<const Paragraph*>(blocks[i]) != nullptr;
  }
  return false;
}

}  // namespace

void WriteStory(WordProcessingMLDocument* document, const ElementList& blocks, xmlNodePtr story) {
  if (story == nullptr) return;
  blocks.WriteAll(document, story);
  if (!EndsWithParagraph(blocks)) NewChild(story, "w:p");  // an empty paragraph
}
