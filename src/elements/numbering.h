// SPDX-License-Identifier: MIT
// Numbering elements: the list definitions of the numbering part. Each
// definition "w:abstractNum" holds exactly one level, the list level of the
// paragraphs that refer to it, and one list instance "w:num" points to it
// under the same id.
#ifndef WMLWRITER_ELEMENTS_NUMBERING_H_
#define WMLWRITER_ELEMENTS_NUMBERING_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "elements/element.h"
#include "elements/paragraph.h"
#include "elements/run.h"

// The w:numFmt formats by code; 0 and codes without a name write nothing.
inline constexpr const char* kNumberFormatNames[] = {
    nullptr,       "bullet",      "decimal", "lowerRoman",      "upperRoman",
    "lowerLetter", "upperLetter", "aiueo",   "ideographDigital"};

// <w:numFmt w:val/>; -1 unset.
class BulletType : public KeywordElement<kNumberFormatNames> {
 public:
  BulletType() : KeywordElement("w:numFmt") {}
};

// <w:lvlText w:val/>: a bullet character, or a prefix, "%1" and a suffix;
// empty is unset.
class LevelText : public Element {
 public:
  std::string text;  // UTF-8

  LevelText() : Element("w:lvlText") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !text.empty(); }
};

// <w:start w:val/>: the first number of the list; always written. A value
// of 0 marks a level that may share its definition (see Level::Equals); a
// numbered level writes it as 1.
class Start : public Element {
 public:
  int32_t value = 1;

  Start() : Element("w:start") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// The list levels a definition can define.
constexpr int32_t kLowestListLevel = 0;
constexpr int32_t kHighestListLevel = 8;

// The list level a host level code stands for: 0 to 8 as given, any other
// code as 0.
int32_t ListLevelFromHost(int32_t code);

// <w:lvl w:ilvl> w:start w:numFmt w:lvlText w:pPr w:rPr: a copyable value,
// always written; its members are declared in that order.
class Level : public Element {
 public:
  int32_t listLevel = kLowestListLevel;  // w:ilvl, 0 to 8
  Start start;
  BulletType numberFormat;
  LevelText text;
  ParagraphProperties paragraphProperties;  // indentation and tab stops
  RunProperties runProperties;              // the bullet's or number's font, size, style

  Level() : Element("w:lvl") {}

  // Whether a new level `candidate` may share this stored level's
  // definition: the candidate has start 0, and the list level, the format,
  // the text, the tab stops (position and alignment, not the leader), the
  // size and the ascii font are equal. Nothing else is compared.
  bool Equals(const Level& candidate) const;
  // A hash of exactly the fields that Equals compares between the two
  // levels, so that levels that may share a definition hash alike.
  size_t SharingHash() const;

  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// <w:abstractNum w:abstractNumId> w:lvl: a list definition; `id` is its
// decimal number. Left out while the id is empty.
class AbstractNumbering : public Element {
 public:
  std::string id;
  Level level;

  AbstractNumbering() : Element("w:abstractNum") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !id.empty(); }
};

// <w:num w:numId> <w:abstractNumId w:val/>: a list instance that points to
// the definition with the same id. Left out while the id is empty.
class NumberingItem : public Element {
 public:
  std::string id;

  NumberingItem() : Element("w:num") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !id.empty(); }
};

#endif  // WMLWRITER_ELEMENTS_NUMBERING_H_
