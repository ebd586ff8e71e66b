// SPDX-License-Identifier: MIT
#include "elements/numbering.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/xml_of.h"

namespace {

// A bullet level as the paragraph API makes one: start 0, a bullet
// character, indentation, a tab stop, the bullet's font and size.
Level BulletLevel() {
  Level level;
  // Unlike the default start of 1. Equals depends on it: in the tests below a candidate with start
  // 0 can match, one with 1 or 5 does not.
  level.start.value = 0;
  level.numberFormat.value = 1;
  level.text.text = "\xEF\x82\xB7";  // U+F0B7, the Symbol font's bullet
  level.paragraphProperties.indentation.left = 720;
  level.paragraphProperties.indentation.hanging = 360;
  // Position first, then alignment: 720 and 1 are written as w:pos="720" and w:val="left".
  level.paragraphProperties.tabs.Add(Tab(720, 1));
  level.runProperties.fonts.ascii = "Symbol";
  level.runProperties.size.value = 20;
  return level;
}

TEST(BulletType, NamedCodesOneToEight) {
  // The null entry fills index 0, so a code indexes the table directly. Unlike the font codes, 0
  // has no name here and writes nothing.
  const char* const names[] = {nullptr,       "bullet",     "decimal",
                               "lowerRoman",  "upperRoman", "lowerLetter",
                               "upperLetter", "aiueo",      "ideographDigital"};
  for (int32_t code = -2; code <= 9; ++code) {
    BulletType format;
    format.value = code;
    std::string xml =
        code >= 1 && code <= 8 ? std::string(R"(<w:numFmt w:val=")") + names[code] + "\"/>" : "";
    EXPECT_EQ(XmlOf(format), xml) << code;
    EXPECT_EQ(format.HasContent(), !xml.empty()) << code;
  }
}

TEST(LevelElements, StartAlwaysTextWhenSet) {
  // An untouched start holds 1 and is written, and so are 0 and -3. A level therefore carries
  // w:start even when nothing else is set.
  Start start;
  EXPECT_EQ(XmlOf(start), R"(<w:start w:val="1"/>)");
  start.value = 0;
  EXPECT_EQ(XmlOf(start), R"(<w:start w:val="0"/>)");
  start.value = -3;
  EXPECT_EQ(XmlOf(start), R"(<w:start w:val="-3"/>)");

  LevelText text;
  EXPECT_EQ(XmlOf(text), "");
  // The placeholder %1 passes through unchanged; only the ampersand is escaped.
  text.text = "(%1) & more";
  EXPECT_EQ(XmlOf(text), R"(<w:lvlText w:val="(%1) &amp; more"/>)");
}

TEST(Level, WritesStartFormatTextPropertiesAtLevelZero) {
  Level level = BulletLevel();
  level.runProperties.fonts.ascii.clear();  // keep the run properties to the size
  level.text.text = "o";
  // The parts follow a fixed order: start, format, text, paragraph properties, run properties.
  // Within w:pPr the tabs come before the indentation, although BulletLevel sets the indentation
  // first. The level number 0 is written without being set.
  EXPECT_EQ(XmlOf(level), R"(<w:lvl w:ilvl="0"><w:start w:val="0"/><w:numFmt w:val="bullet"/>)"
                          R"(<w:lvlText w:val="o"/>)"
                          R"(<w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs>)"
                          R"(<w:ind w:left="720" w:hanging="360"/></w:pPr>)"
                          R"(<w:rPr><w:sz w:val="20"/></w:rPr></w:lvl>)");
}

TEST(Level, DefaultLevelWritesOnlyStart) {
  // No format, no text, no properties: the level is still written.
  EXPECT_EQ(XmlOf(Level()), R"(<w:lvl w:ilvl="0"><w:start w:val="1"/></w:lvl>)");
  Level numbered;
  numbered.numberFormat.value = 2;
  numbered.text.text = "%1.";
  EXPECT_EQ(XmlOf(numbered), R"(<w:lvl w:ilvl="0"><w:start w:val="1"/>)"
                             R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)");
}

TEST(Level, EqualsComparesFormatTextTabsSizeAndFont) {
  struct {
    const char* what;
    std::function<void(Level&)> change;  // applied to the candidate
    // False marks a member that Equals looks at, true one that it ignores. Two levels that differ
    // only in indentation, colour, bold, tab leader or East Asian font count as the same, so a
    // caller cannot use Equals to detect such a change.
    bool equal;
  } cases[] = {
      {"identical", [](Level&) {}, true},
      {"explicit start", [](Level& l) { l.start.value = 5; }, false},
      {"start 1", [](Level& l) { l.start.value = 1; }, false},
      {"format", [](Level& l) { l.numberFormat.value = 2; }, false},
      {"text", [](Level& l) { l.text.text = "o"; }, false},
      {"tab position", [](Level& l) { l.paragraphProperties.tabs.stops[0].position = 721; }, false},
      {"tab alignment", [](Level& l) { l.paragraphProperties.tabs.stops[0].alignment = 3; }, false},
      {"extra tab", [](Level& l) { l.paragraphProperties.tabs.Add(Tab(1440, 1)); }, false},
      {"no tabs", [](Level& l) { l.paragraphProperties.tabs.stops.clear(); }, false},
      {"size", [](Level& l) { l.runProperties.size.value = 22; }, false},
      {"font", [](Level& l) { l.runProperties.fonts.ascii = "Wingdings"; }, false},
      {"font case", [](Level& l) { l.runProperties.fonts.ascii = "symbol"; }, false},
      // Not compared.
      {"tab leader", [](Level& l) { l.paragraphProperties.tabs.stops[0].leader = 1; }, true},
      {"indentation", [](Level& l) { l.paragraphProperties.indentation.left = 1440; }, true},
      {"colour", [](Level& l) { l.runProperties.color.value = 0xFF0000; }, true},
      {"bold", [](Level& l) { l.runProperties.bold.value = 1; }, true},
      {"other fonts", [](Level& l) { l.runProperties.fonts.eastAsia = "MS Mincho"; }, true},
  };
  const Level stored = BulletLevel();
  for (const auto& c : cases) {
    // Built anew for each row, so that a row differs from the stored level by its own change
    // alone.
    Level candidate = BulletLevel();
    c.change(candidate);
    // The stored level has to stand on the left, because swapping the two can change the result
    // when their starts differ.
    EXPECT_EQ(stored.Equals(candidate), c.equal) << c.what;
  }
}

TEST(Level, EqualsIgnoresTheStoredStart) {
  Level stored = BulletLevel();
  // Stored 5 against candidate 0 is equal, stored 0 against candidate 5 is not. The two starts are
  // thus not compared with each other; the candidate's is judged on its own.
  stored.start.value = 5;
  EXPECT_TRUE(stored.Equals(BulletLevel()));
  // The test is not symmetric: it is the candidate's start that counts.
  EXPECT_FALSE(BulletLevel().Equals(stored));
}

TEST(Level, CopyIsDeep) {
  Level original = BulletLevel();
  Level copy = original;
  // Tabs, font and text are all compared by Equals, so a copy that shared any of them with the
  // original would no longer match a fresh bullet level.
  original.paragraphProperties.tabs.stops.clear();
  original.runProperties.fonts.ascii = "Other";
  original.text.text = "x";
  EXPECT_TRUE(copy.Equals(BulletLevel()));
  EXPECT_EQ(copy.paragraphProperties.tabs.stops.size(), 1u);
}

TEST(AbstractNumbering, WritesIdAndItsOneLevel) {
  AbstractNumbering definition;
  // The id is text and goes into the attribute as given. The level is a single member, not a list,
  // and is written as w:ilvl 0.
  definition.id = "1";
  definition.level.numberFormat.value = 1;
  definition.level.start.value = 0;
  definition.level.text.text = "-";
  EXPECT_EQ(XmlOf(definition),
            R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:start w:val="0"/>)"
            R"(<w:numFmt w:val="bullet"/><w:lvlText w:val="-"/></w:lvl></w:abstractNum>)");
}

TEST(NumberingItem, PointsToTheDefinitionWithItsId) {
  NumberingItem item;
  // This one id is written twice, as the item's own number and as its reference: item "12" points
  // to the definition whose w:abstractNumId is "12". The two elements must therefore be given the
  // same id.
  item.id = "12";
  EXPECT_EQ(XmlOf(item), R"(<w:num w:numId="12"><w:abstractNumId w:val="12"/></w:num>)");
}

TEST(NumberingIds, EmptyIdWritesNothing) {
  // Both attributes are required; a definition without an id is left out.
  EXPECT_EQ(XmlOf(AbstractNumbering()), "");
  EXPECT_EQ(XmlOf(NumberingItem()), "");
}

}  // namespace
