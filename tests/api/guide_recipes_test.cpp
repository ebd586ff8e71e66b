// SPDX-License-Identifier: MIT
// The recipes of the host guide, made as the guide writes them: what a
// host copies from there works.
#include <string>

#include "api/host_fixture.h"

namespace {

constexpr const char* kNumbering = "word/numbering.xml";

std::string NumberingIdOf(const Package& package, int paragraph) {
  return package.XPathString(kDocument, "string(//w:body/w:p[" + std::to_string(paragraph) +
                                            "]/w:pPr/w:numPr/w:numId/@w:val)");
}

// The level of the definition that list `numId` refers to.
std::string LevelOfList(const Package& package, const std::string& numId, const std::string& path) {
  const std::string abstractId = package.XPathString(
      kNumbering, "string(//w:num[@w:numId='" + numId + "']/w:abstractNumId/@w:val)");
  return package.XPathString(kNumbering, "string(//w:abstractNum[@w:abstractNumId='" + abstractId +
                                             "']/w:lvl/" + path + ")");
}

// ----- The list recipe of the guide -----

// A bullet item: a list paragraph whose bullet comes from bulletFormat.
_PARAGRAPHFORMAT BulletItem(_BULLETFORMAT& bullet) {
  _PARAGRAPHFORMAT item{};
  item.breakType = 2;         // no break before
  item.mask = 0x080 | 0x004;  // list numbering, leftIndent
  item.numberingType = 1;     // bullet
  item.leftIndent = 720;
  item.extraMask = 0x04;  // the bullet glyph is bulletFormat's
  item.bulletFormat = &bullet;
  return item;
}

// A numbered item "1.", "2.", ...: the first item of a list gives the start.
_PARAGRAPHFORMAT NumberedItem(_BULLETFORMAT& look, int32_t start) {
  _PARAGRAPHFORMAT item{};
  item.breakType = 2;
  item.mask = 0x080 | 0x004;
  item.numberingType = 2;  // decimal
  item.numberSuffix[0] = u'.';
  item.leftIndent = 720;
  item.numberingStart = start;  // 1 on the first item, 0 on the items after it
  item.bulletFormat = &look;    // the number's font and size
  return item;
}

_BULLETFORMAT Bullet() {
  _BULLETFORMAT bullet{};
  const char16_t font[] = u"Symbol";
  std::copy(std::begin(font), std::end(font), bullet.fontName);
  bullet.bulletChar = u'\u2022';
  bullet.charFormat.fontName = u"Symbol";
  return bullet;
}

void AddItem(_PARAGRAPHFORMAT item, const char16_t* text) {
  AddParagraph(&item);
  AddRun(text);
  ExitParagraph();
}

class GuideRecipes : public SectionHostTest {};

TEST_F(GuideRecipes, ABulletListNeedsItsBulletFormat) {
  _BULLETFORMAT bullet = Bullet();
  AddItem(BulletItem(bullet), u"first");
  AddItem(BulletItem(bullet), u"second");
  Package package = Generate();
  EXPECT_EQ(NumberingIdOf(package, 1), NumberingIdOf(package, 2));
  EXPECT_EQ(LevelOfList(package, NumberingIdOf(package, 1), "w:numFmt/@w:val"), "bullet");
  EXPECT_EQ(LevelOfList(package, NumberingIdOf(package, 1), "w:lvlText/@w:val"), "\u2022");
  EXPECT_EQ(LevelOfList(package, NumberingIdOf(package, 1), "w:rPr/w:rFonts/@w:ascii"), "Symbol");
}

TEST_F(GuideRecipes, ABulletWithoutItsMaskBitShowsNoGlyph) {
  _BULLETFORMAT bullet = Bullet();
  _PARAGRAPHFORMAT item = BulletItem(bullet);
  item.extraMask = 0;
  AddItem(item, u"no glyph");
  Package package = Generate();
  EXPECT_EQ(LevelOfList(package, NumberingIdOf(package, 1), "w:numFmt/@w:val"), "bullet");
  EXPECT_EQ(LevelOfList(package, NumberingIdOf(package, 1), "w:lvlText/@w:val"), "");
}

TEST_F(GuideRecipes, ANumberedListCountsFromItsStartAndTheNextStartsAgain) {
  _BULLETFORMAT look = Bullet();
  AddItem(NumberedItem(look, 1), u"one");
  AddItem(NumberedItem(look, 0), u"two");
  AddItem(NumberedItem(look, 0), u"three");
  AddTextParagraph(u"between the lists");
  AddItem(NumberedItem(look, 1), u"one again");
  AddItem(NumberedItem(look, 0), u"two again");
  Package package = Generate();
  const std::string first = NumberingIdOf(package, 1);
  EXPECT_EQ(NumberingIdOf(package, 2), first);
  EXPECT_EQ(NumberingIdOf(package, 3), first);
  const std::string second = NumberingIdOf(package, 5);
  EXPECT_NE(second, first);
  EXPECT_EQ(NumberingIdOf(package, 6), second);
  for (const std::string& list : {first, second}) {
    EXPECT_EQ(LevelOfList(package, list, "w:start/@w:val"), "1");
    EXPECT_EQ(LevelOfList(package, list, "w:numFmt/@w:val"), "decimal");
    EXPECT_EQ(LevelOfList(package, list, "w:lvlText/@w:val"), "%1.");
  }
}

// Without any start, the items share one count, and it begins at 1.
TEST_F(GuideRecipes, ANumberedListWithoutAStartCountsFromOne) {
  _BULLETFORMAT look = Bullet();
  AddItem(NumberedItem(look, 0), u"one");
  AddItem(NumberedItem(look, 0), u"two");
  Package package = Generate();
  EXPECT_EQ(NumberingIdOf(package, 1), NumberingIdOf(package, 2));
  EXPECT_EQ(LevelOfList(package, NumberingIdOf(package, 1), "w:start/@w:val"), "1");
}

}  // namespace
