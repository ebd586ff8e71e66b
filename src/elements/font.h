// SPDX-License-Identifier: MIT
// Font elements: one "w:font" of the font table with its character set,
// pitch, family and PANOSE classification.
//
// A code that names nothing in its table writes nothing; the value
// elements mean nothing without their value, so they are then left out.
#ifndef WMLWRITER_ELEMENTS_FONT_H_
#define WMLWRITER_ELEMENTS_FONT_H_

#include <array>
#include <cstdint>
#include <string>

#include "elements/element.h"

// The w:family values by code.
inline constexpr const char* kFamilyNames[] = {"auto",   "roman",  "swiss",
                                               "modern", "script", "decorative"};

// <w:family w:val/>; -1 unset.
class FontFamily : public KeywordElement<kFamilyNames> {
 public:
  FontFamily() : KeywordElement("w:family") {}
};

// <w:charset w:val="%02X"/>: a Windows character-set number (0 ANSI, 238
// Eastern European); -1 unset. Only 0 to 255 are written, since the text is
// one byte in hexadecimal.
class CharSet : public Element {
 public:
  int32_t value = kUnset;

  CharSet() : Element("w:charset") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value >= 0 && value <= 255; }
};

// The w:pitch values by code.
inline constexpr const char* kPitchNames[] = {"default", "fixed", "variable"};

// <w:pitch w:val/>; -1 unset.
class Pitch : public KeywordElement<kPitchNames> {
 public:
  Pitch() : KeywordElement("w:pitch") {}
};

// <w:panose1 w:val/>: 20 upper-case hexadecimal digits; empty is unset.
class Panose : public TextValueElement {
 public:
  Panose() : TextValueElement("w:panose1") {}
};

// <w:font w:name>: a copyable value. The children are written charset,
// pitch, family, panose1, the font table's fixed order; members are
// declared in that order.
class Font : public Element {
 public:
  std::string fontName;  // UTF-8; empty writes no w:name
  CharSet charset;
  Pitch pitch;
  FontFamily family;
  Panose panose;

  Font() : Element("w:font") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 4> Members() const;
};

#endif  // WMLWRITER_ELEMENTS_FONT_H_
