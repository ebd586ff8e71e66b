// SPDX-License-Identifier: MIT
// The font table part "/word/fontTable.xml": every font that the runs use,
// once per name.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_

#include <array>
#include <map>
#include <string>

#include "elements/font.h"
#include "parts/WordProcessingMLPart.h"

class WordProcessingMLFonts : public WordProcessingMLPart {
 public:
  // By name, in byte order; the first registration of a name wins.
  std::map<std::string, Font> fonts;

  WordProcessingMLFonts();

  void AddFont(const Font& font) { fonts.try_emplace(font.fontName, font); }

  // The host's names of the fonts that runs took last and their names
  // here: runs mostly come in one or two fonts after another (a list's
  // bullets in one, its text in another), and the next run in one of them
  // finds its name without converting it again.
  struct HostFont {
    bool known = false;
    std::u16string hostName;
    std::string name;
  };
  std::array<HostFont, 4> lastRunFonts;
  // The entry of lastRunFonts that the next new name takes.
  size_t nextRunFont = 0;

  // <w:fonts> with every font in name order.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
