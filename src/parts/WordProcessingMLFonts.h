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

  // <w:fonts> with every font in name order.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
