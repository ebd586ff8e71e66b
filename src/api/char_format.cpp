// SPDX-License-Identifier: MIT
#include "api/char_format.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "api/builder_state.h"
#include "api/host_text.h"
#include "api/host_units.h"
#include "api/locale_tags.h"
#include "elements/font.h"

namespace {

// Bits of `_CHARFORMAT::mask`.
constexpr uint32_t kSizeValid = 0x001;
constexpr uint32_t kStyleValid = 0x002;
constexpr uint32_t kUnderlineValid = 0x004;
constexpr uint32_t kStrikeValid = 0x008;
constexpr uint32_t kVerticalAlignmentValid = 0x010;
constexpr uint32_t kColorValid = 0x020;
constexpr uint32_t kBackgroundValid = 0x040;
constexpr uint32_t kLanguageValid = 0x080;
constexpr uint32_t kSpacingValid = 0x100;
constexpr uint32_t kStretchValid = 0x200;
constexpr uint32_t kDirectionValid = 0x400;

// Bold italic has a code of its own, 3, which ApplyStyle tests for in both of its lines.
constexpr int32_t kStyleBold = 1;
constexpr int32_t kStyleItalic = 2;
constexpr int32_t kStyleBoldItalic = 3;
constexpr int32_t kUnderlineNone = 0;
constexpr int32_t kVerticalAlignmentNone = 4;
constexpr int32_t kDirectionRightToLeft = 2;
constexpr int32_t kLargestFamilyCode = 5;
constexpr int32_t kSolidPattern = 1;

bool Has(const _CHARFORMAT& format, uint32_t bit) { return (format.mask & bit) != 0; }

// Two uppercase hex digits per byte, leading zero kept, so ten bytes give 20 characters: 2, 11
// start "020B". `pair` has a third place for the terminating null that snprintf writes.
std::string PanoseDigits(const uint8_t (&panose)[10]) {
  std::string digits;
  for (uint8_t byte : panose) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    digits += pair;
  }
  return digits;
}

// Only switches properties on: a style that is none of the three codes leaves bold and italic as
// they were.
void ApplyStyle(RunProperties& properties, int32_t style) {
  if (style == kStyleBold || style == kStyleBoldItalic) properties.bold.value = 1;
  if (style == kStyleItalic || style == kStyleBoldItalic) properties.italic.value = 1;
}

// A size that comes to less than one half-point would make a part that
// word processors reject, so it is left unset instead.
void ApplySize(RunProperties& properties, int32_t hundredthsOfPoint) {
  // The division drops the remainder: 1050 (10.5 points) gives 21 half-points, and so does 1070;
  // 49 gives 0 and is left unset.
  int32_t halfPoints = hundredthsOfPoint / 50;
  if (halfPoints < 1) return;
  properties.size.value = halfPoints;
  properties.sizeCs.value = halfPoints;
}

Font FontOf(const _CHARFORMAT& format) {
  Font font;
  // A code outside 0 to 5 leaves the family unset; the rest of the font is still filled in.
  if (format.fontFamily >= 0 && format.fontFamily <= kLargestFamilyCode) {
    font.family.value = format.fontFamily;
  }
  font.fontName = XmlTextFromHost(format.fontName);
  font.charset.value = format.charset;
  font.pitch.value = format.pitch;
  if (format.hasPanose != 0) font.panose.value = PanoseDigits(format.panose);
  return font;
}

// The font table's name of the run's font, registered there by the first
// run that names it (the first registration of a name wins, so a later run
// in the same font has nothing to add).
const std::string& RunFontName(const _CHARFORMAT& format) {
  // A string view must not be built from a null pointer, so a null name is looked up as the empty
  // one.
  const std::u16string_view hostName(format.fontName != nullptr ? format.fontName : u"");
  return CurrentDocument().fonts.RunFontName(hostName, [&format] { return FontOf(format); });
}

}  // namespace

void ApplyCharFormat(RunProperties& properties, const _CHARFORMAT& format) {
  if (Has(format, kColorValid)) properties.color.value = RgbFromHostColor(format.color);
  // Both special colour values say "no highlight".
  if (Has(format, kBackgroundValid) && format.background != kHostColorNoneOrWhite &&
      format.background != kHostColorNoneOrBlack) {
    int32_t highlight = RgbFromHostColor(format.background);
    // Pattern colour and fill get the same value, so the shading is one even colour.
    properties.shading.Set().pattern = kSolidPattern;
    properties.shading.Set().color = highlight;
    properties.shading.Set().fill = highlight;
  }
  if (Has(format, kLanguageValid))
    properties.language.Set().value = LanguageTagForLcid(format.lcid);

  // No mask bit guards the font. Without a document this throws NoDocument, when colour, shading
  // and language may already be set.
  properties.fonts.ascii = RunFontName(format);

  if (Has(format, kStyleValid)) ApplyStyle(properties, format.style);
  // "None" leaves the underline unset, whereas a valid strike of 0 below is stored as an explicit
  // 0.
  if (Has(format, kUnderlineValid) && format.underline != kUnderlineNone) {
    properties.underline.Set().value = format.underline;
  }
  if (Has(format, kSizeValid)) ApplySize(properties, format.size);
  if (Has(format, kStrikeValid)) properties.strike.Set().value = format.strike != 0 ? 1 : 0;
  if (Has(format, kSpacingValid)) properties.spacing.Set().value = format.spacing;
  // The host's value is ten times the property's: 1000 becomes 100.
  if (Has(format, kStretchValid)) properties.stretch.Set().value = format.stretch / 10;
  if (Has(format, kVerticalAlignmentValid) && format.verticalAlignment != kVerticalAlignmentNone) {
    properties.verticalAlignment.Set().value = format.verticalAlignment;
  }
  // Other directions set nothing, so neither the flag nor the font's complex script mark is ever
  // cleared here.
  if (Has(format, kDirectionValid) && format.direction == kDirectionRightToLeft) {
    properties.rtl.Set().value = 1;
    properties.fonts.complexScript = true;
  }
  // The position has no mask bit; zero stands for "not given". Other values are divided by ten, so
  // 60 becomes 6.
  if (format.position != 0) properties.position.Set().value = format.position / 10;
}
