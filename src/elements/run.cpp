// SPDX-License-Identifier: MIT
#include "elements/run.h"

#include <utility>

namespace {

// The registry of the innermost live HyperlinkScope; null outside them.
const HyperlinkScope::Registry* hyperlinksOfBuiltPart = nullptr;

const char* const kShadingPatternNames[] = {"clear", "solid"};
const char* const kBreakTypeNames[] = {"column", "page", "textWrapping"};
const char* const kBreakClearNames[] = {"all", "left", "none"};
// "left" stands here twice on purpose of position: the entries are picked by the alignment's
// number, so dropping one would shift all that follow.
const char* const kTabAlignmentNames[] = {"left", "left",    "center", "right",
                                          "both", "decimal", "clear"};
const char* const kTabLeaderNames[] = {"none", "dot", "hyphen", "underscore", "heavy"};

}  // namespace

// <w:color w:val/>
xmlNodePtr Color::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetColorAttr(node, "w:val", value);
  return node;
}

// <w:rFonts w:ascii w:hAnsi w:eastAsia w:cs/>
xmlNodePtr RunFonts::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  // A font that is unset or empty falls back to the ascii font. With ascii "A", hAnsi unset and
  // eastAsia "B", the node gets w:ascii "A", w:hAnsi "A" and w:eastAsia "B"; w:cs is left out
  // unless complexScript is set.
  auto orAscii = [this](const RarelySet<std::string>& font) {
    const std::string* name = font.get();
    return name == nullptr || name->empty() ? ascii.c_str() : name->c_str();
  };
  SetAttr(node, "w:ascii", ascii.c_str());
  SetAttr(node, "w:hAnsi", orAscii(hAnsi));
  SetAttr(node, "w:eastAsia", orAscii(eastAsia));
  if (complexScript) SetAttr(node, "w:cs", orAscii(cs));
  return node;
}

// A pattern without a name counts for nothing.
bool CellShading::HasContent() const {
  // A colour or a fill is enough by itself, even when the pattern has no name.
  return Keyword(kShadingPatternNames, pattern) != nullptr || color != kUnset || fill != kUnset;
}

// <w:shd w:val w:color w:fill/>
xmlNodePtr CellShading::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:val", kShadingPatternNames, pattern);
  SetColorAttr(node, "w:color", color);
  SetColorAttr(node, "w:fill", fill);
  return node;
}

// The order here is the order of the elements in w:rPr, which the schema fixes. An optional member
// that is not set gives a null entry, as does sizeCs when it is not wanted, so the array keeps its
// 15 places. A new member belongs here, in operator== and in SharingHash.
std::array<const Element*, 15> RunProperties::Members(bool withSizeCs) const {
  return {&fonts,
          &bold,
          &italic,
          strike.get(),
          &color,
          spacing.get(),
          stretch.get(),
          position.get(),
          &size,
          withSizeCs ? &sizeCs : nullptr,
          underline.get(),
          shading.get(),
          verticalAlignment.get(),
          rtl.get(),
          language.get()};
}

// w:szCs alone makes no w:rPr.
bool RunProperties::HasContent() const { return AnyHasContent(Members(false)); }

// <w:rPr>: w:rFonts w:b w:i w:strike w:color w:spacing w:w w:position w:sz
// w:szCs (complex-script fonts only) w:u w:shd w:vertAlign w:rtl w:lang
xmlNodePtr RunProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members(fonts.complexScript));
}

static_assert(sizeof(RunText) <= 48, "a run's text and its element are one heap block");

// <w:t xml:space="preserve">
xmlNodePtr RunText::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  // Without this attribute a reader may drop spaces at the start or end of the text, and words
  // split over two runs would join.
  SetAttr(node, "xml:space", "preserve");
  SetText(node, text.view());
  return node;
}

xmlNodePtr SoftHyphen::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  return NewElementNode(*this, parent);
}

// <w:br w:type w:clear/>
xmlNodePtr LineBreak::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:type", kBreakTypeNames, type);
  SetKeywordAttr(node, "w:clear", kBreakClearNames, clear);
  return node;
}

// A tab stop cannot be written without its alignment.
bool Tab::HasContent() const {
  // An unset alignment passes, as a tab without w:val; only one that is set but has no name fails.
  return alignment == kUnset || Keyword(kTabAlignmentNames, alignment) != nullptr;
}

// <w:tab w:val w:leader w:pos/>
xmlNodePtr Tab::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:val", kTabAlignmentNames, alignment);
  SetKeywordAttr(node, "w:leader", kTabLeaderNames, leader);
  SetIntAttr(node, "w:pos", position);
  return node;
}

// <w:hyperlink r:id/>
xmlNodePtr HyperLink::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node != nullptr) SetAttr(node, "r:id", relationshipId.c_str());
  return node;
}

// Clears textFree, and nothing here sets it again: one child added this way marks the run for
// good.
Element& TextRun::AddChild(std::unique_ptr<Element> child) {
  textFree = false;
  return children.Add(std::move(child));
}

// Leaves textFree as it is, which is the one difference from AddChild.
Element& TextRun::AddObject(std::unique_ptr<Element> child) {
  return children.Add(std::move(child));
}

// True after AddObject alone; a single AddChild, a tab, a form object or a field, even one without
// content, makes it false. Formatting and link are not looked at.
bool TextRun::CarriesOnlyObjects() const {
  return textFree && !children.empty() && !hasTab && fieldCode == nullptr && formObject == nullptr;
}

// Formatting does not count, so a run that has nothing else is not written.
bool TextRun::HasContent() const {
  if (!children.empty() || hasTab) return true;
  if (hyperLink.HasContent() || formObject != nullptr) return true;
  return fieldCode != nullptr && fieldCode->HasContent();
}

// Keeps the address of the registry, not a copy, so the registry must outlive the scope. Scopes
// nest: the inner one hides the outer until it ends, and they must end in reverse order.
HyperlinkScope::HyperlinkScope(const Registry& registry) : previous_(hyperlinksOfBuiltPart) {
  hyperlinksOfBuiltPart = &registry;
}

HyperlinkScope::~HyperlinkScope() { hyperlinksOfBuiltPart = previous_; }

// With no scope open every id resolves. Inside one whose registry holds only "rId1", "rId2" does
// not.
bool HyperlinkScope::Resolves(const std::string& id) {
  return hyperlinksOfBuiltPart == nullptr || hyperlinksOfBuiltPart->count(id) != 0;
}

// <w:r>: w:rPr, a bare w:tab, the children; inside its own w:hyperlink when
// the run is part of one whose link resolves in the part being built. A
// field or a form object writes its own runs instead.
xmlNodePtr TextRun::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  // The field comes before the form object, and both before the link, so in these cases this run's
  // own link, formatting, tab and children are not written here. A field without content falls
  // through to the rest.
  if (fieldCode != nullptr && fieldCode->HasContent()) return fieldCode->Write(document, parent);
  if (formObject != nullptr) return formObject->Write(document, parent);
  xmlNodePtr runParent = parent;
  // A link that does not resolve costs only the w:hyperlink: the run goes straight under the
  // parent and its text is kept.
  if (hyperLink.HasContent() && HyperlinkScope::Resolves(hyperLink.get()->relationshipId)) {
    runParent = hyperLink.get()->Write(document, parent);
  }
  xmlNodePtr node = NewChild(runParent, name);
  if (node == nullptr) return nullptr;
  // Goes first because the schema wants w:rPr ahead of all other content of w:r.
  properties.WriteRemembering(document, node);
  if (hasTab) Tab().Write(document, node);
  children.WriteAll(document, node);
  return node;
}
