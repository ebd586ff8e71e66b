// SPDX-License-Identifier: MIT
// The font table part "/word/fontTable.xml": every font that the runs use,
// once per name.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_

#include <map>
#include <string>
#include <string_view>

#include "elements/font.h"
#include "elements/recently_seen.h"
#include "parts/WordProcessingMLPart.h"

class WordProcessingMLFonts : public WordProcessingMLPart {
 public:
  // By name, in byte order; the first registration of a name wins.
  std::map<std::string, Font> fonts;

  WordProcessingMLFonts();

  void AddFont(const Font& font) { fonts.try_emplace(font.fontName, font); }

  // The name here of the font that the host names `hostName` for a run:
  // that of a font one of the last runs took, or else that of the font
  // `makeFont()` gives, which is registered. Runs mostly come in one or two
  // fonts after another (a list's bullets in one, its text in another), and
  // the next run in one of them finds its name without converting it again.
  template <typename MakeFont>
  const std::string& RunFontName(std::u16string_view hostName, const MakeFont& makeFont) {
    const auto same = [hostName](const RunFont& font) { return font.hostName == hostName; };
    if (const RunFont* seen = runFonts_.Find(same)) return seen->name;
    const Font font = makeFont();
    AddFont(font);
    return runFonts_.Keep({std::u16string(hostName), font.fontName}).name;
  }

  // <w:fonts> with every font in name order.
  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;

 private:
  // A host's name of a font and its name here.
  struct RunFont {
    std::u16string hostName;
    std::string name;
  };
  RecentlySeen<RunFont> runFonts_;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLFONTS_H_
