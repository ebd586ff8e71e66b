// SPDX-License-Identifier: MIT
// Paragraph elements: the paragraph "w:p", its properties "w:pPr" and every
// property element they own (borders, frame and drop cap, list membership,
// tab stops, spacing, indentation, alignment). Lengths are twips unless a
// member says otherwise.
#ifndef WMLWRITER_ELEMENTS_PARAGRAPH_H_
#define WMLWRITER_ELEMENTS_PARAGRAPH_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "elements/element.h"
#include "elements/element_list.h"
#include "elements/group_sharing.h"
#include "elements/run.h"

// <w:bidi w:val/>
class Bidi : public OnOffElement {
 public:
  Bidi() : OnOffElement("w:bidi") {}
};

// <w:pageBreakBefore w:val/>
class PageBreakBefore : public OnOffElement {
 public:
  PageBreakBefore() : OnOffElement("w:pageBreakBefore") {}
};

// The w:textAlignment values by code.
inline constexpr const char* kTextAlignmentNames[] = {"auto", "baseline", "bottom", "center",
                                                      "top"};

// <w:textAlignment w:val/>
class TextAlignment : public KeywordElement<kTextAlignmentNames> {
 public:
  TextAlignment() : KeywordElement("w:textAlignment") {}
};

// The w:jc values by code; the tab-only codes 5 and 6 write nothing here.
inline constexpr const char* kJustifyNames[] = {"left", "left", "center", "right", "both"};

// <w:jc w:val/>
class Justify : public KeywordElement<kJustifyNames> {
 public:
  Justify() : KeywordElement("w:jc") {}
};

// <w:ind w:right w:left w:firstLine w:hanging/>: each -1 when unset; every
// other value, negative ones included, is written.
class Indentation : public Element {
 public:
  int32_t right = kUnset;
  int32_t left = kUnset;
  int32_t firstLine = kUnset;
  int32_t hanging = kUnset;

  Indentation() : Element("w:ind") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(right, left, firstLine, hanging); }
};
static_assert(ListsEveryField<Indentation>(),
              "Indentation has a member that Fields() leaves out: add it there");

// <w:spacing w:before w:after w:line w:lineRule/>. `before` is unset at
// kUnsetMeasure, so 0 and -1 are written; the others at -1. Line rule
// codes: 0 single, 1 double, 2 one and a half (all "auto"), 3 "atLeast" and
// 4 "exact" with `line` (240 when unset), 5 multiple with `lineMultiple` in
// 240ths of a line (720 when unset).
class Spacing : public Element {
 public:
  int32_t before = kUnsetMeasure;
  int32_t after = kUnset;
  int32_t lineRule = kUnset;
  int32_t line = kUnset;
  int32_t lineMultiple = kUnset;

  Spacing() : Element("w:spacing") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(before, after, lineRule, line, lineMultiple); }
};
static_assert(ListsEveryField<Spacing>(),
              "Spacing has a member that Fields() leaves out: add it there");

// One border edge, named by its owner ("w:top", "w:left", ...). Style 0, 1
// and 3 "single", 2 "none", 4 "double", 5 "dashed", 6 "dotted"; colour
// 0x00RRGGBB; size in eighths of a point; space in points; each -1 when
// unset. `valueFirst` puts w:val before w:sz w:space w:color instead of
// after them. An edge whose style code names nothing is left out.
class Border : public Element {
 public:
  int32_t style = kUnset;
  int32_t color = kUnset;
  int32_t size = kUnset;
  int32_t space = kUnset;
  bool valueFirst = false;

  explicit Border(const char* edgeName, bool writeValueFirst = false)
      : Element(edgeName), valueFirst(writeValueFirst) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(style, color, size, space, valueFirst); }
};
static_assert(ListsEveryField<Border>(),
              "Border has a member that Fields() leaves out: add it there");

// <w:pBdr>: the edges top, left, bottom, right.
class ParagraphBorder : public Element {
 public:
  Border top{"w:top"};
  Border left{"w:left"};
  Border bottom{"w:bottom"};
  Border right{"w:right"};

  ParagraphBorder() : Element("w:pBdr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(top, left, bottom, right); }

 private:
  std::array<const Element*, 4> Members() const { return {&top, &left, &bottom, &right}; }
};
static_assert(ListsEveryField<ParagraphBorder>(),
              "ParagraphBorder has a member that Fields() leaves out: add it there");

// <w:framePr w:dropCap w:wrap w:hAnchor w:vAnchor w:x w:y w:w w:h w:hSpace
// w:vSpace w:lines/>: a frame or a drop cap. Drop cap 0 "none", 1 "drop",
// 2 "margin"; anchors 0 "margin", 1 "page", 2 "text"; each -1 when unset.
// A frame that is no drop cap has the text around it.
class FrameProperties : public Element {
 public:
  int32_t dropCap = kUnset;
  int32_t hAnchor = kUnset;
  int32_t vAnchor = kUnset;
  int32_t x = kUnset;
  int32_t y = kUnset;
  int32_t width = kUnset;
  int32_t height = kUnset;
  int32_t hSpace = kUnset;
  int32_t vSpace = kUnset;
  int32_t lines = kUnset;  // height of a drop cap in lines

  FrameProperties() : Element("w:framePr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  bool IsDropCap() const { return dropCap == kDropCap || dropCap == kDropCapInMargin; }
  auto Fields() const {
    return std::tie(dropCap, hAnchor, vAnchor, x, y, width, height, hSpace, vSpace, lines);
  }

  static constexpr int32_t kDropCap = 1;
  static constexpr int32_t kDropCapInMargin = 2;
};
static_assert(ListsEveryField<FrameProperties>(),
              "FrameProperties has a member that Fields() leaves out: add it there");

// <w:ilvl w:val/>: the list level; -1 unset.
class NumberingLevel : public IntegerElement<kUnset> {
 public:
  NumberingLevel() : IntegerElement("w:ilvl") {}
};

// <w:numId w:val/>: the id of a list instance; empty is unset.
class ReferencedNumberingElement : public TextValueElement {
 public:
  ReferencedNumberingElement() : TextValueElement("w:numId") {}
};

// <w:numPr>: list membership, level then list id.
class NumberingProperties : public Element {
 public:
  NumberingLevel level;
  ReferencedNumberingElement numberingId;

  NumberingProperties() : Element("w:numPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(level, numberingId); }

 private:
  std::array<const Element*, 2> Members() const { return {&level, &numberingId}; }
};
static_assert(ListsEveryField<NumberingProperties>(),
              "NumberingProperties has a member that Fields() leaves out: add it there");

// <w:tabs>: the tab stops in insertion order, duplicates included.
class Tabs : public Element {
 public:
  std::vector<Tab> stops;

  Tabs() : Element("w:tabs") {}
  // Appends a copy of a tab stop.
  void Add(const Tab& stop) { stops.push_back(stop); }
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(stops); }
};
static_assert(ListsEveryField<Tabs>(), "Tabs has a member that Fields() leaves out: add it there");

// <w:pPr>: a copyable value group, its members declared in the order they
// are written. The three leading fields are never written.
class ParagraphProperties : public Element {
 public:
  // The size in half-points that the letter of a drop cap gets.
  int32_t dropCapSize = 0;
  // When set, `indentation` is neither written nor counted as content.
  bool suppressIndentation = false;
  // When set, `frame` is neither written nor counted as content.
  bool suppressFrame = false;

  PageBreakBefore pageBreakBefore;
  // Few paragraphs have a frame or a shading.
  RarelySet<FrameProperties> frame;
  // Set only on the paragraphs of lists.
  RarelySet<NumberingProperties> numbering;
  // Few paragraphs have borders.
  RarelySet<ParagraphBorder> borders;
  RarelySet<CellShading> shading;
  Tabs tabs;
  // Set only on paragraphs with right-to-left runs.
  RarelySet<Bidi> bidi;
  Spacing spacing;
  Indentation indentation;
  Justify justification;
  TextAlignment textAlignment;
  // The paragraph mark's properties; few paragraphs have any.
  RarelySet<RunProperties> runProperties;

  ParagraphProperties() : Element("w:pPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  // Every member, in declaration order: paragraphs whose properties are
  // equal in all of them share one copy.
  auto Fields() const {
    return std::tie(dropCapSize, suppressIndentation, suppressFrame, pageBreakBefore, frame,
                    numbering, borders, shading, tabs, bidi, spacing, indentation, justification,
                    textAlignment, runProperties);
  }

 private:
  // The members in writing order; a suppressed member is null.
  std::array<const Element*, 12> Members() const;
};
static_assert(ListsEveryField<ParagraphProperties>(),
              "ParagraphProperties, or a group it holds, has a member that its Fields() leaves "
              "out: add the member there, or paragraphs that differ in it share one look");

// <w:p>: its properties, then its runs, fields and inline objects in order.
// Always written, even when empty. Destroying it destroys the children
// first to last, then the properties.
class Paragraph : public Element {
 public:
  // Set for circled text; never written here, the text box that holds the
  // paragraph is drawn as an oval.
  bool circledText = false;
  // Most paragraphs look like others, and paragraphs with equal properties
  // share one copy of them.
  SharedGroup<ParagraphProperties> properties;
  ElementList children;

  Paragraph() : Element("w:p") {}
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;

  // Children are added and removed only through these, which keep the
  // answer of HoldsOnlyObjects.
  Element& AddChild(std::unique_ptr<Element> child);
  // Puts a child (a leading break run) before every other one.
  Element& InsertFirstChild(std::unique_ptr<Element> child);
  // Destroys the last child; nothing when there is none.
  void RemoveLastChild();
  // Moves every child of `other`, in order, to the end of this paragraph.
  void TakeChildrenOf(Paragraph& other);

  // Whether the paragraph has children and each is a run that carries only
  // objects (TextRun::CarriesOnlyObjects): the paragraph that the next one
  // absorbs. Kept as children come and go, not computed by a walk.
  bool HoldsOnlyObjects() const { return !children.empty() && otherChildren_ == 0; }
  // The form fields (check boxes, text inputs) begun among the children and
  // not yet closed by a form-object end. Kept as children come and go; the
  // paragraph closes those left open at its end when it is written, so its
  // field marks balance whatever order the host ends them in.
  size_t OpenFormFields() const { return openFormFields_; }

  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;

 private:
  // The number of children that are not runs carrying only objects, and
  // of open form fields: 32 bits each keep a paragraph at 80 bytes, and no
  // paragraph holds four billion children.
  uint32_t otherChildren_ = 0;
  uint32_t openFormFields_ = 0;

  // Counts a child that joins or leaves the paragraph.
  void Count(const Element* child);
  void Uncount(const Element* child);
};

// Writes `blocks` below `story` (a cell, a text box's content, a header or
// a footer), then an empty paragraph unless the last block that writes
// anything is a paragraph: a story must end with one, also when it holds
// nothing or ends with a table.
void WriteStory(WordProcessingMLDocument* document, const ElementList& blocks, xmlNodePtr story);

#endif  // WMLWRITER_ELEMENTS_PARAGRAPH_H_
