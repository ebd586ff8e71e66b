// SPDX-License-Identifier: MIT
// Paragraphs as a host opens them: the conversion of the paragraph record,
// bullets and numbered lists, and where the paragraph goes.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "api/host_fixture.h"

namespace {

constexpr const char* kNumbering = "word/numbering.xml";
constexpr const char* kFontTable = "word/fontTable.xml";
// Stands for "no colour" in a record: as shadingColor, with the shading bit set, it writes no
// w:shd. The border records below carry it in boxShadingColor so that no box shading gets in the
// way of what they test.
constexpr uint32_t kNoColor = 0xFF000002;

class ParagraphTest : public SectionHostTest {
 protected:
  void SetUp() override {
    SectionHostTest::SetUp();
    SetEndSection();
  }

  // Opens a paragraph and closes it at once without adding a run, so a w:r found in it can come
  // only from the record itself, as with a column break. The check on AddParagraph is not fatal:
  // ExitParagraph runs either way.
  static void AddClosedParagraph(_PARAGRAPHFORMAT* format) {
    EXPECT_TRUE(AddParagraph(format));
    ExitParagraph();
  }
};

// The i-th paragraph of the body, from 1.
std::string BodyParagraph(size_t i) {
  // The path takes direct children of the body, so paragraphs in table cells and text boxes don't
  // shift the count. The parentheses apply the index to the whole node set, and XPath counts from
  // 1.
  return "(/w:document/w:body/w:p)[" + std::to_string(i) + "]";
}

// `expr` with every "P" that starts a path replaced by `paragraph`.
std::string AtParagraph(std::string expr, const std::string& paragraph) {
  // Resumes after the inserted path, so the replacement is not scanned again. The search is for
  // the two characters "P/", so an expression must not contain another name that ends in a capital
  // P before a slash.
  for (size_t at = expr.find("P/"); at != std::string::npos; at = expr.find("P/", at)) {
    expr.replace(at, 1, paragraph);
    at += paragraph.size();
  }
  // string() turns counts into text as well, so one comparison of strings serves attributes and
  // counts alike. For paragraph 2, "count(P/w:r)" becomes
  // "string(count((/w:document/w:body/w:p)[2]/w:r))". An attribute that is absent yields an empty
  // string.
  return "string(" + expr + ")";
}

// One row of the record test: a change to a zeroed paragraph record, and what the paragraph
// written from it must then contain.
struct RecordCase {
  const char* name;
  std::function<void(_PARAGRAPHFORMAT&)> edit;
  std::vector<std::pair<const char*, const char*>> expected;  // XPath below "P", value
};

TEST_F(ParagraphTest, NullRecordWritesNoProperties) {
  AddClosedParagraph(nullptr);
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p"), 1);
  // A null record leaves even w:pPr out, whereas a zeroed record still writes a w:textAlignment,
  // as the first case of the next test shows.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p/*"), 0);
}

TEST_F(ParagraphTest, RecordsBecomeParagraphProperties) {
  // Position, alignment and leader of each stop. The leaders 7 and -1 lie outside the known range
  // and both come out as "none", while 1 and 4 become "dot" and "heavy".
  _TABSTOP tabs[] = {{1000, 2, 7}, {2000, 3, 1}, {3000, 5, 4}, {4000, 0, -1}};
  // Widths come in twentieths of a point and are written in eighths: 25 gives 25 * 8 / 20 = 10,
  // and the double line of 30 gives 12, halved to 6. Spaces are written in whole points, rounded
  // down: 100 gives 5, 19 gives 0 and 130 gives 6. Colours hold red in the lowest byte, so
  // 0x000000FF is written as FF0000.
  _BORDERFORMAT edges{};
  edges.topStyle = 4;  // double: each line half the width
  edges.topWidth = 30;
  edges.topColor = 0x000000FF;  // red
  edges.topSpace = 100;
  edges.bottomStyle = 3;
  edges.bottomWidth = 25;
  edges.bottomColor = 0x00FF0000;  // blue
  edges.bottomSpace = 19;
  // The style decides alone: this edge has a width of 40 and is still expected to be missing from
  // w:pBdr.
  edges.leftStyle = 2;  // none
  edges.leftWidth = 40;
  edges.rightStyle = 5;
  edges.rightWidth = 20;
  edges.rightColor = 0x7F00FF00;  // green; the top byte is not colour
  edges.rightSpace = 130;
  // The flag wins over the frame width set next: with 0x04 no w:framePr is written, although the
  // record below with the same width and no flag gets one.
  edges.boxFlags = 0x04;  // no frame
  edges.frameWidth = 2000;
  edges.boxShadingColor = kNoColor;
  // Zero and -1 differ by field here. The y position and the height, left at 0, are not written at
  // all; a distance of 0 is written as hSpace 0, and a distance of -1 is left out.
  _BORDERFORMAT frame{};
  frame.boxShadingColor = kNoColor;
  frame.frameX = 100;
  frame.frameHorizontalAnchor = 1;
  frame.frameVerticalAnchor = 0;
  frame.frameWidth = 2000;
  frame.frameVerticalDistance = -1;
  frame.frameHorizontalDistance = 0;
  _BORDERFORMAT boxShading{};
  boxShading.boxFlags = 0x04;
  boxShading.boxShadingColor = 0x00FF0000;
  // Same colour as the record above, but with noShading set the paragraph's own shadingColor must
  // show instead of the box's.
  _BORDERFORMAT boxShadingOff = boxShading;
  boxShadingOff.noShading = 1;

  // Each edit starts from a zeroed record, so a case has to set the mask bit of whatever it wants
  // written. The order matters: case i is looked up as body paragraph i + 1. The lambdas that
  // capture by reference point to the tabs and border records above, which outlive the calls.
  const RecordCase cases[] = {
      {"any record",
       [](_PARAGRAPHFORMAT&) {},
       {{"P/w:pPr/w:textAlignment/@w:val", "baseline"},
        {"count(P/w:pPr/*)", "1"},
        {"count(P/w:r)", "0"}}},
      {"column break without the break mask",
       [](_PARAGRAPHFORMAT& f) { f.breakType = 1; },
       {{"count(P/w:r)", "1"},
        {"P/w:r[1]/w:br/@w:type", "column"},
        {"count(P/w:pPr/w:pageBreakBefore)", "0"}}},
      {"column break with the break mask",
       [](_PARAGRAPHFORMAT& f) {
         // Bit 0x100 governs w:pageBreakBefore and not the column break, whose run is also written
         // in the case before this one. With the bit set, a break type of 1 makes the property an
         // explicit "false".
         f.mask = 0x100;
         f.breakType = 1;
       },
       {{"P/w:r[1]/w:br/@w:type", "column"}, {"P/w:pPr/w:pageBreakBefore/@w:val", "false"}}},
      {"page break",
       [](_PARAGRAPHFORMAT& f) { f.mask = 0x100; },
       {{"P/w:pPr/w:pageBreakBefore/@w:val", "true"}, {"count(P/w:r)", "0"}}},
      {"page break without the break mask",
       [](_PARAGRAPHFORMAT&) {},
       {{"count(P/w:pPr/w:pageBreakBefore)", "0"}}},
      {"no break",
       [](_PARAGRAPHFORMAT& f) {
         // Type 2 is no break, yet the masked property is still written, as "false". Type 0 means
         // a page break, so a zeroed record with this bit set breaks the page, as in the case
         // "page break".
         f.mask = 0x100;
         f.breakType = 2;
       },
       {{"P/w:pPr/w:pageBreakBefore/@w:val", "false"}, {"count(P/w:r)", "0"}}},
      {"hanging indent",
       [](_PARAGRAPHFORMAT& f) {
         // The sign picks the attribute: a negative indent becomes w:hanging with its absolute
         // value, and 0 becomes w:firstLine. The two are never expected together.
         f.mask = 0x002;
         f.firstLineIndent = -360;
       },
       {{"P/w:pPr/w:ind/@w:hanging", "360"}, {"count(P/w:pPr/w:ind/@w:firstLine)", "0"}}},
      {"first-line indent of 0",
       [](_PARAGRAPHFORMAT& f) { f.mask = 0x002; },
       {{"P/w:pPr/w:ind/@w:firstLine", "0"}, {"count(P/w:pPr/w:ind/@w:hanging)", "0"}}},
      {"left and right indents",
       [](_PARAGRAPHFORMAT& f) {
         // 0x004 is the left indent and 0x008 the right one. The first-line bit 0x002 stays clear,
         // so the 200 below must not be written.
         f.mask = 0x00C;
         f.leftIndent = 720;
         f.rightIndent = 360;
         f.firstLineIndent = 200;  // not in the mask
       },
       {{"P/w:pPr/w:ind/@w:left", "720"},
        {"P/w:pPr/w:ind/@w:right", "360"},
        {"count(P/w:pPr/w:ind/@w:firstLine)", "0"}}},
      {"at least is written exact",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         f.lineSpacingRule = 3;
         f.lineSpacing = 300;
       },
       {{"P/w:pPr/w:spacing/@w:line", "300"}, {"P/w:pPr/w:spacing/@w:lineRule", "exact"}}},
      {"exact",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         f.lineSpacingRule = 4;
         f.lineSpacing = 280;
       },
       {{"P/w:pPr/w:spacing/@w:line", "280"}, {"P/w:pPr/w:spacing/@w:lineRule", "exact"}}},
      {"multiple of 150 percent",
       [](_PARAGRAPHFORMAT& f) {
         // A multiple is written in 240ths of a line with the rule "auto": 150 percent gives 150 *
         // 240 / 100 = 360.
         f.mask = 0x040;
         f.lineSpacingRule = 5;
         f.lineSpacingPercent = 150;
       },
       {{"P/w:pPr/w:spacing/@w:line", "360"}, {"P/w:pPr/w:spacing/@w:lineRule", "auto"}}},
      {"multiple truncates",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         f.lineSpacingRule = 5;
         f.lineSpacingPercent = 33;  // 79.2
       },
       {{"P/w:pPr/w:spacing/@w:line", "79"}}},
      {"double",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         f.lineSpacingRule = 1;
         // A value that must be ignored: rule 1 is a fixed double spacing, 2 * 240 = 480, whatever
         // lineSpacing holds.
         f.lineSpacing = 999;
       },
       {{"P/w:pPr/w:spacing/@w:line", "480"}, {"P/w:pPr/w:spacing/@w:lineRule", "auto"}}},
      {"one and a half",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         f.lineSpacingRule = 2;
       },
       {{"P/w:pPr/w:spacing/@w:line", "360"}}},
      {"single",
       [](_PARAGRAPHFORMAT& f) { f.mask = 0x040; },
       {{"P/w:pPr/w:spacing/@w:line", "240"}, {"P/w:pPr/w:spacing/@w:lineRule", "auto"}}},
      {"unknown line rule",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         // An unknown rule leaves the spacing out altogether rather than falling back to single,
         // although the mask bit is set.
         f.lineSpacingRule = 7;
       },
       {{"count(P/w:pPr/w:spacing)", "0"}}},
      {"line spacing outside the mask",
       [](_PARAGRAPHFORMAT& f) {
         f.lineSpacingRule = 4;
         f.lineSpacing = 300;
       },
       {{"count(P/w:pPr/w:spacing)", "0"}}},
      {"space before 0 and after",
       [](_PARAGRAPHFORMAT& f) {
         // 0x010 and 0x020 are the spaces before and after. The space before stays 0 and is still
         // written, because the mask and not the value decides.
         f.mask = 0x030;
         f.spaceAfter = 120;
       },
       {{"P/w:pPr/w:spacing/@w:before", "0"},
        {"P/w:pPr/w:spacing/@w:after", "120"},
        {"count(P/w:pPr/w:spacing/@w:line)", "0"}}},
      {"centred",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x001;
         f.alignment = 2;
       },
       {{"P/w:pPr/w:jc/@w:val", "center"}}},
      {"justified",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x001;
         f.alignment = 4;
       },
       {{"P/w:pPr/w:jc/@w:val", "both"}}},
      {"alignment outside the mask",
       [](_PARAGRAPHFORMAT& f) { f.alignment = 3; },
       {{"count(P/w:pPr/w:jc)", "0"}}},
      {"tab stops with their leaders clamped",
       [&](_PARAGRAPHFORMAT& f) {
         f.tabStops = tabs;
         f.tabCount = 4;
       },
       {{"count(P/w:pPr/w:tabs/w:tab)", "4"},
        {"P/w:pPr/w:tabs/w:tab[1]/@w:val", "center"},
        {"P/w:pPr/w:tabs/w:tab[1]/@w:leader", "none"},
        {"P/w:pPr/w:tabs/w:tab[1]/@w:pos", "1000"},
        {"P/w:pPr/w:tabs/w:tab[2]/@w:val", "right"},
        {"P/w:pPr/w:tabs/w:tab[2]/@w:leader", "dot"},
        {"P/w:pPr/w:tabs/w:tab[3]/@w:val", "decimal"},
        {"P/w:pPr/w:tabs/w:tab[3]/@w:leader", "heavy"},
        {"P/w:pPr/w:tabs/w:tab[4]/@w:val", "left"},
        {"P/w:pPr/w:tabs/w:tab[4]/@w:leader", "none"}}},
      {"no tab count reads no tab stops",
       [&](_PARAGRAPHFORMAT& f) {
         // A pointer with a count of 0 is as good as no tab stops. The opposite, a count without a
         // pointer, fails; MissingRecordsThatTheMaskAsksForFail covers it.
         f.tabStops = tabs;
         f.tabCount = 0;
       },
       {{"count(P/w:pPr/w:tabs)", "0"}}},
      {"shading",
       [](_PARAGRAPHFORMAT& f) {
         f.extraMask = 0x20;
         // The top byte is dropped and the rest read from the lowest byte up: 0x11, 0x22, 0x33
         // give "112233". The pattern is solid, and colour and fill get the same value.
         f.shadingColor = 0x01332211;
       },
       {{"P/w:pPr/w:shd/@w:val", "solid"},
        {"P/w:pPr/w:shd/@w:color", "112233"},
        {"P/w:pPr/w:shd/@w:fill", "112233"}}},
      {"no shading colour",
       [](_PARAGRAPHFORMAT& f) {
         f.extraMask = 0x20;
         f.shadingColor = kNoColor;
       },
       {{"count(P/w:pPr/w:shd)", "0"}}},
      {"shading outside the mask",
       [](_PARAGRAPHFORMAT& f) { f.shadingColor = 0x112233; },
       {{"count(P/w:pPr/w:shd)", "0"}}},
      {"borders",
       [&](_PARAGRAPHFORMAT& f) {
         f.extraMask = 0x01;
         f.borderFormat = &edges;
       },
       {{"P/w:pPr/w:pBdr/w:top/@w:val", "double"},
        {"P/w:pPr/w:pBdr/w:top/@w:sz", "6"},
        {"P/w:pPr/w:pBdr/w:top/@w:space", "5"},
        {"P/w:pPr/w:pBdr/w:top/@w:color", "FF0000"},
        {"P/w:pPr/w:pBdr/w:bottom/@w:val", "single"},
        {"P/w:pPr/w:pBdr/w:bottom/@w:sz", "10"},
        {"P/w:pPr/w:pBdr/w:bottom/@w:space", "0"},
        {"P/w:pPr/w:pBdr/w:bottom/@w:color", "0000FF"},
        {"count(P/w:pPr/w:pBdr/w:left)", "0"},
        {"P/w:pPr/w:pBdr/w:right/@w:val", "dashed"},
        {"P/w:pPr/w:pBdr/w:right/@w:sz", "8"},
        {"P/w:pPr/w:pBdr/w:right/@w:space", "6"},
        {"P/w:pPr/w:pBdr/w:right/@w:color", "00FF00"},
        {"count(P/w:pPr/w:framePr)", "0"},
        {"count(P/w:pPr/w:shd)", "0"}}},
      {"borders outside the mask",
       [&](_PARAGRAPHFORMAT& f) { f.borderFormat = &edges; },
       {{"count(P/w:pPr/w:pBdr)", "0"}}},
      {"null border record",
       [](_PARAGRAPHFORMAT& f) { f.extraMask = 0x01; },
       {{"count(P/w:pPr/*)", "1"}}},
      {"frame",
       [&](_PARAGRAPHFORMAT& f) {
         f.extraMask = 0x01;
         f.borderFormat = &frame;
       },
       {{"P/w:pPr/w:framePr/@w:x", "100"},
        {"count(P/w:pPr/w:framePr/@w:y)", "0"},
        {"P/w:pPr/w:framePr/@w:w", "2000"},
        {"count(P/w:pPr/w:framePr/@w:h)", "0"},
        {"P/w:pPr/w:framePr/@w:hAnchor", "page"},
        {"P/w:pPr/w:framePr/@w:vAnchor", "margin"},
        {"P/w:pPr/w:framePr/@w:hSpace", "0"},
        {"count(P/w:pPr/w:framePr/@w:vSpace)", "0"},
        {"count(P/w:pPr/w:pBdr)", "0"}}},
      {"box shading replaces the shading",
       [&](_PARAGRAPHFORMAT& f) {
         // 0x20 admits shadingColor and 0x01 admits the border record. With both set, the box's
         // blue must win over the paragraph's red.
         f.extraMask = 0x21;
         f.shadingColor = 0x000000FF;
         f.borderFormat = &boxShading;
       },
       {{"P/w:pPr/w:shd/@w:fill", "0000FF"}}},
      {"box shading switched off",
       [&](_PARAGRAPHFORMAT& f) {
         f.extraMask = 0x21;
         f.shadingColor = 0x000000FF;
         f.borderFormat = &boxShadingOff;
       },
       {{"P/w:pPr/w:shd/@w:fill", "FF0000"}}},
      {"drop cap",
       [](_PARAGRAPHFORMAT& f) {
         // The left indent is set and masked on purpose: without the drop cap it would be written,
         // so its absence below shows that the drop cap suppresses it.
         f.mask = 0x004;
         f.leftIndent = 720;
         f.dropCap = 1;
         f.dropCapLines = 3;
         f.dropCapDistance = 100;
         f.dropCapFontSize = 4000;
       },
       {{"P/w:pPr/w:framePr/@w:dropCap", "drop"},
        {"P/w:pPr/w:framePr/@w:lines", "3"},
        {"P/w:pPr/w:framePr/@w:hSpace", "100"},
        {"P/w:pPr/w:framePr/@w:hAnchor", "text"},
        {"P/w:pPr/w:framePr/@w:vAnchor", "text"},
        // The letter's paragraph keeps no indentation.
        {"count(P/w:pPr/w:ind)", "0"}}},
      {"drop-cap line spacing",
       [](_PARAGRAPHFORMAT& f) {
         // 0x040 is the line spacing and 0x200 its variant for drop caps. The height then covers
         // the lines of the cap less 100. That 100 is not dropCapDistance, which stays 0 here.
         f.mask = 0x240;
         f.lineSpacingRule = 3;
         f.lineSpacing = 301;
         f.dropCap = 1;
         f.dropCapLines = 3;
       },
       {{"P/w:pPr/w:spacing/@w:line", "803"},  // 301 * 3 - 100
        {"P/w:pPr/w:spacing/@w:lineRule", "exact"}}},
      {"drop-cap line spacing of a multiple",
       [](_PARAGRAPHFORMAT& f) {
         // A percentage gives no absolute height to multiply by the lines, and the expected result
         // is no w:spacing at all, not the plain 360 of a paragraph without a drop cap.
         f.mask = 0x240;
         f.lineSpacingRule = 5;
         f.lineSpacingPercent = 150;
         f.dropCap = 1;
         f.dropCapLines = 3;
       },
       {{"count(P/w:pPr/w:spacing)", "0"}}},
      {"drop-cap line spacing needs its mask bit",
       [](_PARAGRAPHFORMAT& f) {
         f.mask = 0x040;
         f.lineSpacingRule = 4;
         f.lineSpacing = 300;
         f.dropCap = 1;
         f.dropCapLines = 3;
       },
       {{"P/w:pPr/w:spacing/@w:line", "300"}}},
      {"drop cap already done",
       [](_PARAGRAPHFORMAT& f) {
         // The same bits as a live drop cap, but dropCapDone makes this an ordinary paragraph: the
         // spacing stays 300 instead of 300 * 3 - 100 = 800, and the left indent is written again.
         f.mask = 0x244;
         f.leftIndent = 720;
         f.lineSpacingRule = 4;
         f.lineSpacing = 300;
         f.dropCap = 1;
         f.dropCapLines = 3;
         f.dropCapDone = 1;
       },
       {{"count(P/w:pPr/w:framePr)", "0"},
        {"P/w:pPr/w:spacing/@w:line", "300"},
        {"P/w:pPr/w:ind/@w:left", "720"}}},
      {"drop cap without lines",
       [](_PARAGRAPHFORMAT& f) {
         // A drop cap needs at least one line; with 0 the paragraph gets no frame even though
         // dropCap is set.
         f.dropCap = 1;
         f.dropCapLines = 0;
       },
       {{"count(P/w:pPr/w:framePr)", "0"}}},
  };
  // One document, one paragraph per case; none of them holds only objects,
  // so none is absorbed by the next.
  for (const RecordCase& c : cases) {
    _PARAGRAPHFORMAT format{};
    c.edit(format);
    AddClosedParagraph(&format);
  }
  Package package = Generate();
  // Fatal, because the loop below finds each case by its position: one paragraph too many or too
  // few would compare the cases with the wrong paragraphs.
  ASSERT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p"),
            static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    for (const auto& [expr, value] : cases[i].expected) {
      EXPECT_EQ(package.XPathString(kDocument, AtParagraph(expr, BodyParagraph(i + 1))), value)
          << expr;
    }
  }
}

// ----- Lists -----

struct BulletRecord {
  _PARAGRAPHFORMAT format{};
  _BULLETFORMAT bullet{};

  // Builds a bullet paragraph that is complete apart from its list level, which stays 0. `format`
  // points into this same object, so the object has to stay where it is while the record is in
  // use.
  BulletRecord(char16_t glyph, const char16_t* font) {
    // 0x080 admits the list, 0x002 and 0x004 the first-line and left indents. Bit 0x04 of
    // extraMask, set below, is the bullet flag that makes the glyph and its font count.
    format.mask = 0x080 | 0x006;
    format.numberingType = 1;
    format.extraMask = 0x04;
    format.bulletFormat = &bullet;
    format.bulletIndent = 360;
    format.firstLineIndent = -360;
    format.leftIndent = 720;
    // Stops one short of the array, so the zero from the initialisation always remains as the
    // terminator; a longer name is cut.
    for (size_t i = 0; font[i] != 0 && i + 1 < std::size(bullet.fontName); ++i) {
      bullet.fontName[i] = font[i];
    }
    bullet.bulletChar = glyph;
    bullet.charFormat.mask = 0x001;
    // Comes out as w:sz 20: 1000 hundredths of a point are 10 points, and w:sz counts half-points.
    bullet.charFormat.size = 1000;
    // Differs from the glyph's font so that the two can be told apart: the glyph's font goes into
    // the level's w:rFonts, this one into the font table.
    bullet.charFormat.fontName = u"Mark Font";
  }
  // A copy would still point to the bullet of the object it was copied from. Deleting this
  // constructor also rules out moves, so the tests keep such records in a vector of unique_ptr.
  BulletRecord(const BulletRecord&) = delete;
};

struct NumberRecord {
  _PARAGRAPHFORMAT format{};
  _BULLETFORMAT bullet{};

  // Builds a list paragraph without the bullet flag, so its level text is made of prefix, number
  // and suffix. A start of 0 means that none is given.
  NumberRecord(int32_t type, int32_t start, const char16_t* prefix = u"",
               const char16_t* suffix = u".") {
    format.mask = 0x080;
    format.numberingType = type;
    format.numberingStart = start;
    format.bulletFormat = &bullet;
    // Unlike the font name above, an affix may fill its whole array and then has no terminator;
    // LevelTextsOfNumbersAndBullets relies on this for its full prefix and suffix.
    for (size_t i = 0; prefix[i] != 0 && i < std::size(format.numberPrefix); ++i) {
      format.numberPrefix[i] = prefix[i];
    }
    for (size_t i = 0; suffix[i] != 0 && i < std::size(format.numberSuffix); ++i) {
      format.numberSuffix[i] = suffix[i];
    }
    bullet.charFormat.fontName = u"Number Font";
  }
  NumberRecord(const NumberRecord&) = delete;
};

std::string NumberingIdOf(const Package& package, size_t paragraph) {
  // Yields an empty string for a paragraph that is in no list.
  return package.XPathString(
      kDocument, "string(" + BodyParagraph(paragraph) + "/w:pPr/w:numPr/w:numId/@w:val)");
}

std::string LevelOf(const std::string& id, const std::string& path) {
  // The tests pass a paragraph's numId here and compare it with abstractNumId directly, without
  // going through w:num. This works as long as both ids of a list are equal.
  return "string(//w:abstractNum[@w:abstractNumId='" + id + "']/w:lvl/" + path + ")";
}

TEST_F(ParagraphTest, EqualBulletsShareOneDefinition) {
  BulletRecord first(u'\u2022', u"Symbol");
  BulletRecord same(u'\u2022', u"Symbol");
  same.format.numberingStart = 5;  // a bullet has no start
  BulletRecord otherGlyph(u'\u25E6', u"Symbol");
  AddClosedParagraph(&first.format);
  AddClosedParagraph(&same.format);
  AddClosedParagraph(&otherGlyph.format);
  Package package = Generate();

  // The second paragraph shares the first one's definition although its numberingStart is 5; the
  // third differs in the glyph alone and gets a new one.
  EXPECT_EQ(NumberingIdOf(package, 1), "1");
  EXPECT_EQ(NumberingIdOf(package, 2), "1");
  EXPECT_EQ(NumberingIdOf(package, 3), "2");
  EXPECT_EQ(package.XPathCount(kNumbering, "//w:abstractNum"), 2);
  EXPECT_EQ(package.XPathCount(kNumbering, "//w:num"), 2);
  EXPECT_EQ(package.XPathString(kDocument,
                                "string(" + BodyParagraph(1) + "/w:pPr/w:numPr/w:ilvl/@w:val)"),
            "0");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:numFmt/@w:val")), "bullet");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:start/@w:val")), "0");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:lvlText/@w:val")), "\u2022");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:rPr/w:rFonts/@w:ascii")), "Symbol");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:rPr/w:sz/@w:val")), "20");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:pPr/w:tabs/w:tab/@w:val")), "left");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:pPr/w:tabs/w:tab/@w:pos")), "360");
  // The bullet's character format registers its font.
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[@w:name='Mark Font']"), 1);
}

// A definition defines the level its paragraphs refer to; levels 0 to 8
// are taken as given, any other level as 0. Lists of different levels
// never share a definition.
TEST_F(ParagraphTest, ListDefinitionsDefineTheLevelOfTheirParagraphs) {
  // The ids follow from sharing by level: 0, 1, 2 and 8 open definitions 1 to 4, the second level
  // 1 finds definition 2, and 9, -1 and INT32_MIN count as level 0 and fall back to definition 1.
  struct {
    int32_t listLevel;
    const char* written;
    const char* id;
  } cases[] = {
      {0, "0", "1"}, {1, "1", "2"},  {2, "2", "3"},
      {8, "8", "4"}, {1, "1", "2"},  // shares the level-1 definition
      {9, "0", "1"}, {-1, "0", "1"}, {INT32_MIN, "0", "1"},
  };
  std::vector<std::unique_ptr<BulletRecord>> records;
  for (const auto& c : cases) {
    records.push_back(std::make_unique<BulletRecord>(u'\u2022', u"Symbol"));
    records.back()->format.listLevel = c.listLevel;
    AddClosedParagraph(&records.back()->format);
  }
  Package package = Generate();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].listLevel);
    EXPECT_EQ(NumberingIdOf(package, i + 1), cases[i].id);
    EXPECT_EQ(package.XPathString(
                  kDocument, "string(" + BodyParagraph(i + 1) + "/w:pPr/w:numPr/w:ilvl/@w:val)"),
              cases[i].written);
    // Compares the complete list of w:ilvl values, so a definition that held further levels would
    // fail too.
    EXPECT_EQ(package.XPathStrings(kNumbering, "//w:abstractNum[@w:abstractNumId='" +
                                                   std::string(cases[i].id) + "']/w:lvl/@w:ilvl"),
              std::vector<std::string>{cases[i].written});
  }
  EXPECT_EQ(package.XPathCount(kNumbering, "//w:abstractNum"), 4);
}

// Numbered levels without a start share a definition and count from 1; a
// given start is written as given; a bullet keeps its 0.
TEST_F(ParagraphTest, StartNumbersOfNumberedLevels) {
  // The numbering type varies over the first three rows to show that the default of 1 does not
  // depend on it. A negative start counts as given and is written unchanged.
  struct {
    int32_t type, start;
    const char* written;
  } cases[] = {{2, 0, "1"}, {3, 0, "1"}, {5, 0, "1"}, {2, 4, "4"}, {2, -2, "-2"}};
  std::vector<std::unique_ptr<NumberRecord>> records;
  for (const auto& c : cases) {
    records.push_back(std::make_unique<NumberRecord>(c.type, c.start));
    AddClosedParagraph(&records.back()->format);
  }
  BulletRecord bullet(u'\u2022', u"Symbol");
  AddClosedParagraph(&bullet.format);
  Package package = Generate();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(
        package.XPathString(kNumbering, LevelOf(NumberingIdOf(package, i + 1), "w:start/@w:val")),
        cases[i].written);
  }
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf(NumberingIdOf(package, std::size(cases) + 1),
                                                    "w:start/@w:val")),
            "0");
}

TEST_F(ParagraphTest, BulletTabStopsClearTheBulletAndStartTheText) {
  // The first stop clears the one at the bullet's indent, and the second starts the text: at the
  // left indent of 720 in the second row, at 144 in the first, whose left indent is 0. Without a
  // bullet indent the paragraph gets no stops.
  struct Case {
    int32_t bulletIndent, firstLineIndent, leftIndent;
    std::vector<std::string> values, positions;
  } cases[] = {
      {100, -200, 0, {"clear", "left"}, {"100", "144"}},
      {360, -360, 720, {"clear", "left"}, {"360", "720"}},
      {0, -360, 720, {}, {}},
  };
  std::vector<std::unique_ptr<BulletRecord>> records;
  for (const Case& c : cases) {
    records.push_back(std::make_unique<BulletRecord>(u'\u2022', u"Symbol"));
    records.back()->format.bulletIndent = c.bulletIndent;
    records.back()->format.firstLineIndent = c.firstLineIndent;
    records.back()->format.leftIndent = c.leftIndent;
    AddClosedParagraph(&records.back()->format);
  }
  Package package = Generate();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].bulletIndent);
    const std::string tabs = BodyParagraph(i + 1) + "/w:pPr/w:tabs/w:tab";
    EXPECT_EQ(package.XPathStrings(kDocument, tabs + "/@w:val"), cases[i].values);
    EXPECT_EQ(package.XPathStrings(kDocument, tabs + "/@w:pos"), cases[i].positions);
  }
}

TEST_F(ParagraphTest, NumberedLevelsWithAStartGetTheirOwnDefinition) {
  NumberRecord noStart(2, 0);
  NumberRecord noStartAgain(2, 0);
  NumberRecord startsAtOne(2, 1);
  NumberRecord againAtOne(2, 1);
  // Only the new level's start counts: this one shares the newest equal
  // definition, whatever that one starts at.
  NumberRecord noStartLater(2, 0);
  NumberRecord roman(4, 0);
  // The order of this array is the order of the paragraphs, and the expected ids depend on it.
  NumberRecord* records[] = {&noStart,    &noStartAgain, &startsAtOne,
                             &againAtOne, &noStartLater, &roman};
  for (NumberRecord* record : records) AddClosedParagraph(&record->format);
  Package package = Generate();
  std::vector<std::string> ids;
  for (size_t i = 1; i <= std::size(records); ++i) ids.push_back(NumberingIdOf(package, i));
  // A given start always opens a definition, even when an equal one exists: startsAtOne gets 2 and
  // againAtOne gets 3. Without a start, the newest equal definition is reused, so noStartLater
  // joins 3 and not 1. The other number format of roman opens 4.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "1", "2", "3", "3", "4"}));
  // Without a given start a numbered list counts from 1.
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:start/@w:val")), "1");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("1", "w:numFmt/@w:val")), "decimal");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("2", "w:start/@w:val")), "1");
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf("4", "w:numFmt/@w:val")), "upperRoman");
  EXPECT_EQ(package.XPathCount(kNumbering, "//w:abstractNum"), 4);
}

TEST_F(ParagraphTest, LevelTextsOfNumbersAndBullets) {
  NumberRecord both(2, 0, u"(", u")");
  NumberRecord suffixOnly(2, 0, u"", u".");
  NumberRecord prefixOnly(2, 0, u"\u00A7", u"");
  NumberRecord neither(2, 0, u"", u"");
  // The prefix has no terminator inside its array, so a reader that ran past the end would show up
  // in the text. The suffix starts with a digit and follows the placeholder directly: "abcd" +
  // "%1" + "0123456789".
  NumberRecord fullPrefix(2, 0, u"abcd", u"0123456789");  // both fill their arrays
  BulletRecord unmapped(u'?', u"Symbol");
  // A bullet type without the bullet flag takes prefix and suffix instead;
  // without them it shows nothing, a number would be wrong.
  NumberRecord bulletWithoutGlyph(1, 0, u"-", u"");
  NumberRecord bulletWithoutAnything(1, 0, u"", u"");
  // The number is the one of the paragraph's own list level.
  NumberRecord atLevelTwo(2, 0, u"(", u")");
  // The placeholder counts levels from 1, so list level 2 is written as %3.
  atLevelTwo.format.listLevel = 2;
  NumberRecord atLevelNine(2, 0, u"(", u")");  // taken as level 0
  atLevelNine.format.listLevel = 9;
  struct Case {
    _PARAGRAPHFORMAT* format;
    // Tells a missing w:lvlText from an empty one, since LevelOf gives an empty string for both.
    int textCount;
    const char* text;
  } cases[] = {
      {&both.format, 1, "(%1)"},
      {&suffixOnly.format, 1, "%1."},
      {&prefixOnly.format, 1, "\u00A7%1"},
      {&neither.format, 1, "%1"},
      {&fullPrefix.format, 1, "abcd%10123456789"},
      {&unmapped.format, 1, "."},
      {&bulletWithoutGlyph.format, 1, "-%1"},
      {&bulletWithoutAnything.format, 0, ""},
      {&atLevelTwo.format, 1, "(%3)"},
      {&atLevelNine.format, 1, "(%1)"},
  };
  for (const Case& c : cases) AddClosedParagraph(c.format);
  Package package = Generate();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const std::string id = NumberingIdOf(package, i + 1);
    EXPECT_EQ(package.XPathCount(kNumbering, "count(//w:abstractNum[@w:abstractNumId='" + id +
                                                 "']/w:lvl/w:lvlText)"),
              cases[i].textCount);
    EXPECT_EQ(package.XPathString(kNumbering, LevelOf(id, "w:lvlText/@w:val")), cases[i].text);
  }
  // Without the bullet flag the run font is the character format's.
  EXPECT_EQ(package.XPathString(kNumbering,
                                LevelOf(NumberingIdOf(package, 7), "w:rPr/w:rFonts/@w:ascii")),
            "Number Font");
}

TEST_F(ParagraphTest, HostTextsOfListsLoseWhatXmlCannotCarry) {
  // The control character and the unpaired surrogate at the end are dropped, which leaves
  // "Symbol". Both are written as hex escapes or casts here because a universal character name may
  // not denote a surrogate.
  BulletRecord badFont(u'\u2022', u"Sym\u0001bol\xD800");
  // Here the glyph is the whole text: once it is dropped nothing remains, and the level gets no
  // w:lvlText at all instead of an empty one.
  BulletRecord loneSurrogate(static_cast<char16_t>(0xDC00), u"Symbol");
  NumberRecord badAffixes(2, 0, u"\u0002(", u")\xFFFF");
  AddClosedParagraph(&badFont.format);
  AddClosedParagraph(&loneSurrogate.format);
  AddClosedParagraph(&badAffixes.format);
  Package package = Generate();
  EXPECT_EQ(package.XPathString(kNumbering,
                                LevelOf(NumberingIdOf(package, 1), "w:rPr/w:rFonts/@w:ascii")),
            "Symbol");
  EXPECT_EQ(package.XPathCount(kNumbering, "count(//w:abstractNum[@w:abstractNumId='" +
                                               NumberingIdOf(package, 2) + "']/w:lvl/w:lvlText)"),
            0);
  EXPECT_EQ(package.XPathString(kNumbering, LevelOf(NumberingIdOf(package, 3), "w:lvlText/@w:val")),
            "(%1)");
}

TEST_F(ParagraphTest, ParagraphWithoutAPlaceStillRegistersItsList) {
  AddParagraph(nullptr);
  BulletRecord bullet(u'\u2022', u"Symbol");
  bullet.bullet.charFormat.fontName = u"Lost Font";
  AddParagraph(&bullet.format);  // a paragraph on top takes no paragraph
  ExitParagraph();               // pops the null entry
  ExitParagraph();               // pops the open paragraph
  AddClosedParagraph(nullptr);
  Package package = Generate();
  // The outer paragraph and the last one. The bulleted paragraph between them is not written, so
  // no w:numPr appears, but its definition and the font of its bullet have already been
  // registered.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p"), 2);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:numPr"), 0);
  EXPECT_EQ(package.XPathCount(kNumbering, "//w:abstractNum"), 1);
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[@w:name='Lost Font']"), 1);
}

TEST_F(ParagraphTest, MissingRecordsThatTheMaskAsksForFail) {
  struct Case {
    const char* name;
    std::function<void(_PARAGRAPHFORMAT&)> edit;
    bool fails;
  } cases[] = {
      {"tab stops null with a count", [](_PARAGRAPHFORMAT& f) { f.tabCount = 2; }, true},
      {"tab stops null without a count", [](_PARAGRAPHFORMAT& f) { f.tabCount = -3; }, false},
      {"numbered list without a bullet record",
       [](_PARAGRAPHFORMAT& f) {
         // It takes both the list bit and a numbering type other than 0 to make the bullet record
         // required; the two cases after this one each leave one of them out and succeed.
         f.mask = 0x080;
         f.numberingType = 2;
       },
       true},
      {"bullet record null outside the mask", [](_PARAGRAPHFORMAT& f) { f.numberingType = 2; },
       false},
      {"bullet record null without a numbering type", [](_PARAGRAPHFORMAT& f) { f.mask = 0x080; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failing call discards the document, so each case builds its own from scratch instead of
    // using the one from SetUp.
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT section{};
    section.columnCount = 1;
    ASSERT_TRUE(AddSection(&section));
    _PARAGRAPHFORMAT format{};
    c.edit(format);
    if (c.fails) {
      ExpectMaverr([&] { AddParagraph(&format); }, "AddParagraph");
      // The failure lasts: after AddParagraph has failed there is no document left to generate.
      ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
    } else {
      AddClosedParagraph(&format);
      EXPECT_EQ(Generate().XPathCount(kDocument, "//w:body/w:p/w:pPr/w:textAlignment"), 1);
    }
  }
}

// Uses no fixture, since the fixture's SetUp would open a document and these calls must run
// without one.
TEST(ParagraphWithoutDocument, FailsWithMaverr) {
  wmlhost::Reset();
  // A failing call discards whatever document an earlier test left behind.
  ExpectMaverr([] { AddSection(nullptr); }, "AddSection(nullptr)");
  ExpectMaverr([] { AddParagraph(nullptr); }, "AddParagraph");
  ExpectMaverr([] { ExitParagraph(); }, "ExitParagraph");
}

// ----- Placement -----

TEST_F(ParagraphTest, ParagraphsGoIntoCellsAndTextBoxes) {
  _PARAGRAPHFORMAT centred{};
  centred.mask = 0x001;
  centred.alignment = 2;

  int32_t widths[] = {3000};
  _TABLEFORMAT table{};
  table.columnCount = 1;
  table.columnWidths = widths;
  table.alignment = -1;
  AddTable(&table);
  // A table on top takes no paragraph: a null entry, which ExitParagraph
  // pops again so that the row goes into the table.
  BulletRecord lost(u'\u2022', u"Symbol");
  EXPECT_TRUE(AddParagraph(&lost.format));
  ExitParagraph();
  _TABLECELLFORMAT cell{};
  cell.width = 3000;
  cell.shadingColor = 0xFF000000;
  cell.textDirection = -1;
  _TABLEROWFORMAT row{};
  row.height = -1;
  row.cellCount = 1;
  row.cells = &cell;
  AddTableRow(&row);
  AddClosedParagraph(&centred);
  ExitCell();
  ExitTable(0);

  _BOX box{};
  box.width = 2000;
  box.height = 1000;
  box.horizontalRelativeTo = 1;
  box.verticalRelativeTo = 1;
  box.textDirection = -1;
  box.wrapType = 1;
  box.fillColor = 0xFF000000;
  box.lineColor = 0xFF000000;
  EXPECT_TRUE(AddTextBox(&box));
  AddClosedParagraph(&centred);
  AddTextBoxFinished();
  // The box rides in an object-only paragraph, which this one absorbs.
  AddClosedParagraph(nullptr);

  Package package = Generate();
  // The bulleted paragraph added while the table was on top must not turn up in the cell: the
  // centred one is alone there.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:tc/w:p"), 1);
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:tc/w:p/w:pPr/w:jc/@w:val)"), "center");
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/w:p"), 1);
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:txbxContent/w:p/w:pPr/w:jc/@w:val)"),
            "center");
  // One paragraph in the body itself: the box's carrier and the null paragraph after it have
  // merged, and the one in the cell is no direct child of the body.
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p//w:txbxContent"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:numPr"), 0);
}

TEST_F(ParagraphTest, ExitParagraphPopsOnlyParagraphsAndNullEntries) {
  int32_t widths[] = {3000};
  _TABLEFORMAT table{};
  table.columnCount = 1;
  table.columnWidths = widths;
  table.alignment = -1;
  AddTable(&table);
  _TABLECELLFORMAT cell{};
  cell.lastColumn = 0;
  _TABLEROWFORMAT row{};
  row.cellCount = 1;
  row.cells = &cell;
  AddTableRow(&row);
  ExitCell();
  // With the table on top there is no paragraph to pop, so this call must do nothing. If it closed
  // the table, the next AddParagraph would reach the section and the body would end up with two
  // paragraphs instead of one.
  ExitParagraph();  // the table stays open
  // Pushes a null entry, because a table takes no paragraph; the ExitParagraph after it removes
  // that entry and again leaves the table for ExitTable to close.
  AddParagraph(nullptr);
  ExitParagraph();
  ExitTable(0);
  AddClosedParagraph(nullptr);  // in the section again
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:tbl"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p"), 1);
}

}  // namespace
