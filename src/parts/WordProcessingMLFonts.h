// The font table part "/word/fontTable.xml": every font that the runs use,
// once per name.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_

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

  // The host's name of the font that a run took last and its name here:
  // runs mostly come in one font after another, and the next run in the
  // same font finds its name without converting it again.
  struct HostFont {
    bool known = false;
    std::u16string hostName;
    std::string name;
  };
  HostFont lastRunFont;

  // <w:fonts> with every font in name order.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
