// SPDX-License-Identifier: MIT
// Run elements: the run "w:r" with its properties "w:rPr" and every
// property element they own, the run content (text, soft hyphen, break,
// tab), the shading "w:shd" that runs, paragraphs and cells share, and the
// hyperlink wrapper.
//
// A value that is unset, or a code that names nothing in its table, writes
// nothing; where an element means nothing without that value (an on/off
// switch, an underline style) the element itself is left out.
#ifndef WMLWRITER_ELEMENTS_RUN_H_
#define WMLWRITER_ELEMENTS_RUN_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "elements/element.h"
#include "elements/element_list.h"
#include "elements/group_sharing.h"

// <w:b w:val/>
class Bold : public OnOffElement {
 public:
  Bold() : OnOffElement("w:b") {}
};

// <w:i w:val/>
class Italic : public OnOffElement {
 public:
  Italic() : OnOffElement("w:i") {}
};

// <w:strike w:val="true"/>: a strike that is off is never written.
class Strike : public OnOffElement {
 public:
  Strike() : OnOffElement("w:strike") {}
  bool HasContent() const override { return value == 1; }
};

// <w:rtl w:val/>
class Rtl : public OnOffElement {
 public:
  Rtl() : OnOffElement("w:rtl") {}
};

// <w:sz w:val/>: the font size in half-points; -1 unset.
class Size : public IntegerElement<kUnset, kNonNegative> {
 public:
  Size() : IntegerElement("w:sz") {}
};

// <w:szCs w:val/>: the complex-script font size in half-points; -1 unset.
class SizeCs : public IntegerElement<kUnset, kNonNegative> {
 public:
  SizeCs() : IntegerElement("w:szCs") {}
};

// <w:color w:val="RRGGBB"/>: 0x00RRGGBB, -1 unset.
class Color : public Element {
 public:
  int32_t value = kUnset;

  Color() : Element("w:color") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != kUnset; }
  auto Fields() const { return std::tie(value); }
};
static_assert(ListsEveryField<Color>(),
              "Color has a member that Fields() leaves out: add it there");

// <w:spacing w:val/>: character spacing in twips, signed; unset is
// kUnsetMeasure, so 0 and -1 are written.
class RunSpacing : public IntegerElement<kUnsetMeasure> {
 public:
  RunSpacing() : IntegerElement("w:spacing") {}
};

// <w:w w:val/>: horizontal scale in percent; -1 unset.
class TextStretch : public IntegerElement<kUnset, kTextScale> {
 public:
  TextStretch() : IntegerElement("w:w") {}
};

// <w:position w:val/>: raise (+) or lower (-) in half-points; 0 is unset.
class VerticalPosition : public IntegerElement<0> {
 public:
  VerticalPosition() : IntegerElement("w:position") {}
};

// The w:u styles by code: 0 and codes without a name write nothing.
inline constexpr const char* kUnderlineNames[] = {nullptr, "single", "double", "dash", "dotted"};

// <w:u w:val/>
class UnderLine : public KeywordElement<kUnderlineNames> {
 public:
  UnderLine() : KeywordElement("w:u") {}
};

// The w:vertAlign positions by code: 0 and codes without a name write
// nothing.
inline constexpr const char* kVerticalAlignmentNames[] = {nullptr, "baseline", "subscript",
                                                          "superscript"};

// <w:vertAlign w:val/>
class VerticalAlignment : public KeywordElement<kVerticalAlignmentNames> {
 public:
  VerticalAlignment() : KeywordElement("w:vertAlign") {}
};

// <w:lang w:val/>: a language tag ("en-US"); empty is unset.
class Language : public TextValueElement {
 public:
  Language() : TextValueElement("w:lang") {}
};

// <w:rFonts w:ascii w:hAnsi w:eastAsia w:cs/>: written only when `ascii` is
// set; an empty hAnsi, eastAsia or cs takes the ascii name, and w:cs is
// written only for complex scripts.
class RunFonts : public Element {
 public:
  std::string ascii;
  // Hosts give runs one name; only the defaults set the others.
  RarelySet<std::string> hAnsi;
  RarelySet<std::string> eastAsia;
  RarelySet<std::string> cs;
  bool complexScript = false;

  RunFonts() : Element("w:rFonts") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !ascii.empty(); }
  auto Fields() const { return std::tie(ascii, hAnsi, eastAsia, cs, complexScript); }
};
static_assert(ListsEveryField<RunFonts>(),
              "RunFonts has a member that Fields() leaves out: add it there");

// <w:shd w:val w:color w:fill/>: pattern 0 "clear", 1 "solid"; colour and
// fill 0x00RRGGBB; each -1 when unset.
class CellShading : public Element {
 public:
  int32_t pattern = kUnset;
  int32_t color = kUnset;
  int32_t fill = kUnset;

  CellShading() : Element("w:shd") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(pattern, color, fill); }
};
static_assert(ListsEveryField<CellShading>(),
              "CellShading has a member that Fields() leaves out: add it there");

// <w:rPr>: a copyable value group. Members are declared in the order they
// are written; w:szCs is written only for complex scripts and never makes a
// w:rPr on its own.
class RunProperties : public Element {
 public:
  // Fonts, weight, slant, colour and size are set on most runs and held by
  // value; the rest are set on few and cost a pointer until they are.
  RunFonts fonts;
  Bold bold;
  Italic italic;
  RarelySet<Strike> strike;
  Color color;
  RarelySet<RunSpacing> spacing;
  RarelySet<TextStretch> stretch;
  RarelySet<VerticalPosition> position;
  Size size;
  SizeCs sizeCs;
  RarelySet<UnderLine> underline;
  RarelySet<CellShading> shading;
  RarelySet<VerticalAlignment> verticalAlignment;
  RarelySet<Rtl> rtl;
  RarelySet<Language> language;

  RunProperties() : Element("w:rPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  // Every member, in declaration order: runs whose properties are equal in
  // all of them share one copy.
  auto Fields() const {
    return std::tie(fonts, bold, italic, strike, color, spacing, stretch, position, size, sizeCs,
                    underline, shading, verticalAlignment, rtl, language);
  }

 private:
  // The members in writing order; w:szCs is null unless `withSizeCs`.
  std::array<const Element*, 15> Members(bool withSizeCs) const;
};
static_assert(ListsEveryField<RunProperties>(),
              "RunProperties, or a group it holds, has a member that its Fields() leaves out: "
              "add the member there, or runs that differ in it share one look");

// <w:t xml:space="preserve">text</w:t>; empty text writes nothing. With a
// text of a few words it is one block of the elements' heap.
class RunText : public Element {
 public:
  ElementText text;

  RunText() : Element("w:t") {}
  explicit RunText(std::string_view value) : Element("w:t"), text(value) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !text.empty(); }
};

// <w:softHyphen/>
class SoftHyphen : public Element {
 public:
  SoftHyphen() : Element("w:softHyphen") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// <w:br w:type w:clear/>: type 0 "column", 1 "page", 2 "textWrapping";
// clear 0 "all", 1 "left", 2 "none"; each -1 when unset.
class LineBreak : public Element {
 public:
  int32_t type = kUnset;
  int32_t clear = kUnset;

  LineBreak() : Element("w:br") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// <w:tab w:val w:leader w:pos/>: a tab character in a run (everything
// unset) or a tab stop of a paragraph. Alignment 0 and 1 "left", 2
// "center", 3 "right", 4 "both", 5 "decimal", 6 "clear"; leader 0 "none",
// 1 "dot", 2 "hyphen", 3 "underscore", 4 "heavy". A tab stop whose
// alignment code names nothing is left out.
class Tab : public Element {
 public:
  int32_t alignment = kUnset;
  int32_t leader = kUnset;
  int32_t position = kUnset;  // twips

  Tab() : Element("w:tab") {}
  Tab(int32_t stopPosition, int32_t stopAlignment, int32_t stopLeader = kUnset)
      : Element("w:tab"), alignment(stopAlignment), leader(stopLeader), position(stopPosition) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
  auto Fields() const { return std::tie(alignment, leader, position); }
};
static_assert(ListsEveryField<Tab>(), "Tab has a member that Fields() leaves out: add it there");

// <w:hyperlink r:id/>: the wrapper of one run of a hyperlink; empty id is
// unset.
class HyperLink : public Element {
 public:
  std::string relationshipId;

  HyperLink() : Element("w:hyperlink") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !relationshipId.empty(); }
};

// A page-number field: three runs "begin", instruction "PAGE", "end", each
// with the field's run properties. `code` is the host's field code, -1 when
// the run is not a field. Written in field.cpp.
class FieldCode : public Element {
 public:
  int32_t code = kUnset;
  RunProperties properties;

  FieldCode() : Element("w:r") {}
  // Writes the three runs below `parent` and returns the last one.
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

// The hyperlink relationships (id to target URL) of the part whose XML is
// being built, set for as long as the scope lives. The current hyperlink
// belongs to one part, but the host may flag runs of another part with it
// (a body link in a header); inside a scope such a run is written without
// the link, whose reference would resolve nowhere. The registry that was
// set before is restored however the scope is left.
class HyperlinkScope {
 public:
  using Registry = std::map<std::string, std::string>;

  explicit HyperlinkScope(const Registry& registry);
  HyperlinkScope(const HyperlinkScope&) = delete;
  HyperlinkScope& operator=(const HyperlinkScope&) = delete;
  ~HyperlinkScope();

  // Whether the part being built has the hyperlink relationship `id`; true
  // outside every scope.
  static bool Resolves(const std::string& id);

 private:
  const Registry* previous_;
};

// <w:r>: properties, a bare tab, then the children. A field or a form
// object replaces the whole run; a run of a hyperlink is wrapped in its own
// w:hyperlink. Destroying the run destroys the children first to last, then
// the form object, then the members.
class TextRun final : public Element {
 public:
  // Most runs look like others, and runs with equal properties share one
  // copy of them.
  SharedGroup<RunProperties> properties;
  bool hasTab = false;
  // Cleared when text or a soft hyphen is added: a run that stays text-free
  // carries only objects.
  bool textFree = true;
  // Only field runs have one; held apart because most runs are text and a
  // field carries a whole second set of run properties.
  std::unique_ptr<FieldCode> fieldCode;
  // Set only on the runs of a hyperlink.
  RarelySet<HyperLink> hyperLink;
  std::unique_ptr<Element> formObject;
  ElementList children;

  TextRun() : Element("w:r") {}
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;

  // Appends text, a soft hyphen, a break or an inline picture; the run then
  // carries content.
  Element& AddChild(std::unique_ptr<Element> child);
  // Appends an object that does not count as text; `textFree` is kept.
  Element& AddObject(std::unique_ptr<Element> child);
  // Whether the run carries objects (drawings, text boxes, rule lines, the
  // page background) and nothing else: no text, tab, field or form object.
  bool CarriesOnlyObjects() const;

  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

#endif  // WMLWRITER_ELEMENTS_RUN_H_
