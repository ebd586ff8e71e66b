// SPDX-License-Identifier: MIT
// The character format record as a host fills it, seen in the run
// properties of the written run and in the font table.
#include <cstring>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

constexpr const char* kFontTable = "word/fontTable.xml";
// The path picks the first run of the first body paragraph, so a test that adds several runs sees
// the first one alone through the helpers below.
constexpr const char* kRunProperties = "//w:body/w:p[1]/w:r[1]/w:rPr";

// Each test fills a _CHARFORMAT, writes it as a run and reads the generated package back through
// XPath. AddRunOf opens no section itself, so the tests rely on one being open once SetUp has run.
class CharFormatTest : public SectionHostTest {
 protected:
  // One paragraph with one run "x" of `format`.
  static void AddRunOf(_CHARFORMAT format) {
    AddParagraph(nullptr);
    // The null paragraph format is enough for an ordinary run; the letter of a drop cap would need
    // a real one.
    AddTextRun(u"x", &format, nullptr);
    ExitParagraph();
  }

  // The "w:val" of a run property of the first run ("" when not written).
  static std::string RunValue(const Package& package, const std::string& property) {
    return RunString(package, property + "/@w:val");
  }
  // The string value of a path below the first run's properties.
  static std::string RunString(const Package& package, const std::string& path) {
    // XPath's string() of an empty node set is "", so a missing property and a property without
    // w:val both come back as "". Tests that must tell the two apart ask HasRunProperty as well.
    return package.XPathString(kDocument,
                               std::string("string(") + kRunProperties + "/" + path + ")");
  }
  // The path may end in an attribute too, as in "w:rFonts/@w:cs".
  static bool HasRunProperty(const Package& package, const std::string& property) {
    return package.XPathExists(kDocument, std::string(kRunProperties) + "/" + property);
  }
};

// The size counts hundredths of a point, so a half-point is 50 of them: 1199 / 50 gives 23 and the
// remainder is dropped. 49 gives 0 and, like a negative size, leaves the element out altogether.
TEST_F(CharFormatTest, SizeInHalfPointsTruncatedAndNothingBelowOneHalfPoint) {
  struct {
    int32_t size;
    const char* halfPoints;  // "" when no w:sz is written
  } cases[] = {{1150, "23"}, {1199, "23"}, {50, "1"}, {49, ""}, {0, ""}, {-100, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    SetUp();  // a fresh document for each case
    _CHARFORMAT format = Arial();
    format.mask = 0x001 | 0x400;  // right to left, so that w:szCs is written too
    format.direction = 2;
    format.size = c.size;
    AddRunOf(format);
    Package package = Generate();
    EXPECT_EQ(RunValue(package, "w:sz"), c.halfPoints);
    EXPECT_EQ(RunValue(package, "w:szCs"), c.halfPoints);
    EXPECT_EQ(HasRunProperty(package, "w:sz"), *c.halfPoints != '\0');
  }
}

// The mask is not touched, so the test relies on Arial() leaving bit 0x001 clear. With that bit
// set, 2400 would be written as 48.
TEST_F(CharFormatTest, SizeWithoutItsMaskBitIsNotWritten) {
  _CHARFORMAT format = Arial();
  format.size = 2400;
  AddRunOf(format);
  EXPECT_FALSE(HasRunProperty(Generate(), "w:sz"));
}

// Bit 0x002 makes the style count, and the style is itself a set of bits: 1 is bold, 2 is italic,
// 3 is both, and 4 touches neither. Off is expressed by a missing element. The last row has style
// 3 behind a clear mask, so nothing is written.
TEST_F(CharFormatTest, StyleSetsBoldAndItalicOnlyWhenOn) {
  struct {
    uint32_t mask;
    int32_t style;
    bool bold;
    bool italic;
  } cases[] = {{0x002, 0, false, false}, {0x002, 1, true, false},  {0x002, 2, false, true},
               {0x002, 3, true, true},   {0x002, 4, false, false}, {0x000, 3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " style " << c.style);
    SetUp();  // a fresh document for each case
    _CHARFORMAT format = Arial();
    format.mask = c.mask;
    format.style = c.style;
    AddRunOf(format);
    Package package = Generate();
    EXPECT_EQ(RunValue(package, "w:b"), c.bold ? "true" : "");
    EXPECT_EQ(RunValue(package, "w:i"), c.italic ? "true" : "");
    // A w:b without w:val means bold in WordprocessingML, yet RunValue gives "" for it. The rows
    // that expect no bold therefore need this existence check.
    EXPECT_EQ(HasRunProperty(package, "w:b"), c.bold);
    EXPECT_EQ(HasRunProperty(package, "w:i"), c.italic);
  }
}

// The host keeps red in the low byte, while the document wants red first: 0x00563412 holds 12, 34
// and 56 from the low byte up and becomes "123456". Bit 0x020 admits the text colour and bit 0x040
// the highlight.
TEST_F(CharFormatTest, ColoursExchangeRedAndBlueAndDropTheTopByte) {
  struct {
    uint32_t mask;
    uint32_t color;
    uint32_t background;
    const char* text;       // w:color, "" when none
    const char* highlight;  // w:shd colour and fill, "" when none
  } cases[] = {
      {0x060, 0x120000FF, 0x00FF0000, "FF0000", "0000FF"},  // red with a set top byte; blue
      {0x060, 0x00563412, 0xFF000002, "123456", ""},        // the first "no highlight"
      {0x060, 0x00000000, 0x80000000, "000000", ""},        // the second "no highlight"
      {0x040, 0x000000FF, 0x0000FF00, "", "00FF00"},        // no colour bit
      {0x000, 0x000000FF, 0x0000FF00, "", ""},
  };
  for (const auto& c : cases) {
    // Printed in hex, so that a failing row can be found by its literals in the table above.
    SCOPED_TRACE(testing::Message() << std::hex << c.color << " " << c.background);
    SetUp();  // a fresh document for each case
    _CHARFORMAT format = Arial();
    format.mask = c.mask;
    format.color = c.color;
    format.background = c.background;
    AddRunOf(format);
    Package package = Generate();
    EXPECT_EQ(RunValue(package, "w:color"), c.text);
    bool shaded = *c.highlight != '\0';
    EXPECT_EQ(HasRunProperty(package, "w:shd"), shaded);
    if (shaded) {
      // A solid pattern paints w:color over w:fill, so the colour attribute is the one that shows;
      // the fill has to carry the same value.
      EXPECT_EQ(RunValue(package, "w:shd"), "solid");
      EXPECT_EQ(RunString(package, "w:shd/@w:color"), c.highlight);
      EXPECT_EQ(RunString(package, "w:shd/@w:fill"), c.highlight);
    }
  }
}

// The fields are converted in different ways. Underline and vertical alignment become names, and a
// strike of 5 becomes a plain "true". Spacing passes through unchanged. Stretch is in tenths of a
// percent, so 1509 / 10 gives 150. Position is in twentieths of a point, so -25 / 10 is cut toward
// zero and gives -2, not -3.
TEST_F(CharFormatTest, ValuePropertiesFollowTheirMaskBits) {
  _CHARFORMAT format = Arial();
  format.mask = 0x004 | 0x008 | 0x010 | 0x100 | 0x200;
  format.underline = 2;
  format.strike = 5;
  format.verticalAlignment = 3;
  format.spacing = -30;
  format.stretch = 1509;  // 150.9 percent
  format.position = -25;  // lowered by 1.25 points
  AddRunOf(format);
  Package package = Generate();
  EXPECT_EQ(RunValue(package, "w:u"), "double");
  EXPECT_EQ(RunValue(package, "w:strike"), "true");
  EXPECT_EQ(RunValue(package, "w:vertAlign"), "superscript");
  EXPECT_EQ(RunValue(package, "w:spacing"), "-30");
  EXPECT_EQ(RunValue(package, "w:w"), "150");
  EXPECT_EQ(RunValue(package, "w:position"), "-2");
}

// The mask bits are set here, so it is the values that decide. A position of 9 / 10 gives 0 and is
// left out, whereas a spacing of 0 is written.
TEST_F(CharFormatTest, ValuesThatMeanNothingWriteNothing) {
  _CHARFORMAT format = Arial();
  format.mask = 0x004 | 0x008 | 0x010 | 0x100;
  format.underline = 0;
  format.strike = 0;             // a strike that is off is never written
  format.verticalAlignment = 4;  // "no vertical alignment"
  format.spacing = 0;            // zero spacing is a value and is written
  format.position = 9;           // less than a half-point
  AddRunOf(format);
  Package package = Generate();
  for (const char* property : {"w:u", "w:strike", "w:vertAlign", "w:position"}) {
    EXPECT_FALSE(HasRunProperty(package, property)) << property;
  }
  EXPECT_EQ(RunValue(package, "w:spacing"), "0");
}

// These values would be written if their bits were set; the test relies on Arial() leaving those
// bits clear.
TEST_F(CharFormatTest, ValuesWithoutTheirMaskBitsAreNotRead) {
  _CHARFORMAT format = Arial();
  format.underline = 1;
  format.strike = 1;
  format.verticalAlignment = 2;
  format.spacing = 40;
  format.stretch = 500;
  format.direction = 2;
  format.lcid = 0x0409;
  AddRunOf(format);
  Package package = Generate();
  for (const char* property : {"w:u", "w:strike", "w:vertAlign", "w:spacing", "w:w", "w:rtl",
                               "w:lang", "w:shd", "w:color"}) {
    EXPECT_FALSE(HasRunProperty(package, property)) << property;
  }
}

// An identifier without a known tag, such as the last one, leaves w:lang out instead of writing an
// empty value.
TEST_F(CharFormatTest, LanguageTagOfTheLocaleIdentifier) {
  struct {
    uint32_t lcid;
    const char* tag;
  } cases[] = {{0x0409, "en-US"}, {0x0407, "de-DE"}, {0x7A7A, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetUp();  // a fresh document for each case
    _CHARFORMAT format = Arial();
    format.mask = 0x080;
    format.lcid = c.lcid;
    AddRunOf(format);
    Package package = Generate();
    EXPECT_EQ(RunValue(package, "w:lang"), c.tag);
    EXPECT_EQ(HasRunProperty(package, "w:lang"), *c.tag != '\0');
  }
}

// Complex script text takes its font and size from w:cs and w:szCs, so a right-to-left run needs
// them beside the ordinary ones. The size is converted the same way: 2400 / 50 gives 48.
TEST_F(CharFormatTest, RightToLeftWritesComplexScriptFontAndSize) {
  _CHARFORMAT format = Arial();
  format.mask = 0x400 | 0x001;
  format.direction = 2;
  format.size = 2400;
  AddRunOf(format);
  Package package = Generate();
  EXPECT_EQ(RunValue(package, "w:rtl"), "true");
  EXPECT_EQ(RunString(package, "w:rFonts/@w:cs"), "Arial");
  EXPECT_EQ(RunValue(package, "w:szCs"), "48");
  // The paragraph was opened with a null format, so its w:bidi can come from nowhere but the
  // direction of the run.
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:pPr/w:bidi/@w:val)"), "true");
}

// The mask is the same as in the test before, which shows that the value 2 turns a run right to
// left, not the bit. The size is set so that a missing w:szCs is due to the direction.
TEST_F(CharFormatTest, OtherDirectionsAreLeftToRight) {
  _CHARFORMAT format = Arial();
  format.mask = 0x400 | 0x001;
  format.direction = 1;
  format.size = 2400;
  AddRunOf(format);
  Package package = Generate();
  EXPECT_FALSE(HasRunProperty(package, "w:rtl"));
  EXPECT_FALSE(HasRunProperty(package, "w:szCs"));
  EXPECT_FALSE(HasRunProperty(package, "w:rFonts/@w:cs"));
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:pPr/w:bidi"));
}

TEST_F(CharFormatTest, FontNameGoesToEveryRunFontAndTheFontTable) {
  _CHARFORMAT format = Arial();
  format.fontFamily = 2;
  format.charset = 238;
  format.pitch = 2;
  format.hasPanose = 1;
  const uint8_t panose[10] = {0x02, 0x0B, 0x06, 0x04, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04};
  std::memcpy(format.panose, panose, sizeof panose);
  AddRunOf(format);
  Package package = Generate();
  for (const char* attribute : {"w:ascii", "w:hAnsi", "w:eastAsia"}) {
    EXPECT_EQ(RunString(package, std::string("w:rFonts/@") + attribute), "Arial") << attribute;
  }
  const std::string font = "//w:font[@w:name='Arial']";
  // The paths below take the first match and would hide a second entry or read "" from a missing
  // one, so the test stops here unless there is exactly one.
  ASSERT_EQ(package.XPathCount(kFontTable, font), 1);
  // Ten bytes become twenty hex digits, two for each byte with its leading zero kept.
  EXPECT_EQ(package.XPathString(kFontTable, "string(" + font + "/w:panose1/@w:val)"),
            "020B0604020202020204");
  EXPECT_EQ(package.XPathString(kFontTable, "string(" + font + "/w:family/@w:val)"), "swiss");
  // The charset is written as two hex digits: 238 is 14 * 16 + 14, hence "EE".
  EXPECT_EQ(package.XPathString(kFontTable, "string(" + font + "/w:charset/@w:val)"), "EE");
  EXPECT_EQ(package.XPathString(kFontTable, "string(" + font + "/w:pitch/@w:val)"), "variable");
}

TEST_F(CharFormatTest, FontWithoutPanoseOrWithAnUnknownFamily) {
  _CHARFORMAT format = Arial();
  // A family number without a name in the font table costs the font its w:family element, not its
  // entry.
  format.fontFamily = 6;
  format.panose[0] = 0x02;  // not valid without hasPanose
  AddRunOf(format);
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[@w:name='Arial']"), 1);
  EXPECT_FALSE(package.XPathExists(kFontTable, "//w:font/w:family"));
  EXPECT_FALSE(package.XPathExists(kFontTable, "//w:font/w:panose1"));
}

// The two runs agree on the name and differ in the family. The entry made for the first run stays
// as it is, so family 1 of the second run is not seen.
TEST_F(CharFormatTest, FirstFontUnderANameWins) {
  _CHARFORMAT first = Arial();
  first.fontFamily = 2;
  _CHARFORMAT second = Arial();
  second.fontFamily = 1;
  AddRunOf(first);
  AddRunOf(second);
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[@w:name='Arial']"), 1);
  EXPECT_EQ(package.XPathString(kFontTable, "string(//w:font/w:family/@w:val)"), "swiss");
}

// Registering a font does not depend on the run being kept. An empty name gets an entry too, one
// without w:name, while the run that uses it has no w:rFonts.
TEST_F(CharFormatTest, FontIsRegisteredForDiscardedRunsAndEmptyNames) {
  _CHARFORMAT discarded = Arial();
  discarded.fontName = u"Courier New";
  AddTextRun(u"x", &discarded, nullptr);  // the section is on top: the run is dropped
  _CHARFORMAT unnamed{};                  // a null name counts as empty
  AddRunOf(unnamed);
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[@w:name='Courier New']"), 1);
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[not(@w:name)]"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:r"), 1);
  EXPECT_FALSE(HasRunProperty(package, "w:rFonts"));
}

// A run in the font of the run before finds its name again; every font of
// every document still reaches that document's table, whatever came
// before.
TEST_F(CharFormatTest, EveryDocumentListsTheFontsOfItsRunsInAnyOrder) {
  _CHARFORMAT arial = Arial();
  _CHARFORMAT courier = Arial();
  courier.fontName = u"Courier New";
  AddRunOf(arial);
  AddRunOf(courier);
  // Arial returns after another font, so comparing with the previous run's font alone would not
  // find it; its entry must be found again, not added twice.
  AddRunOf(arial);
  Package first = Generate();
  EXPECT_EQ(first.XPathCount(kFontTable, "//w:font[@w:name='Arial']"), 1);
  EXPECT_EQ(first.XPathCount(kFontTable, "//w:font[@w:name='Courier New']"), 1);
  EXPECT_EQ(first.XPathStrings(kDocument, "//w:r/w:rPr/w:rFonts/@w:ascii"),
            (std::vector<std::string>{"Arial", "Courier New", "Arial"}));

  SetUp();  // the next document, in the last font of the one before
  AddRunOf(arial);
  // If the font remembered from the first document still counted as listed, Arial would be missing
  // from this table.
  Package second = Generate();
  EXPECT_EQ(second.XPathCount(kFontTable, "//w:font[@w:name='Arial']"), 1);
  EXPECT_EQ(second.XPathCount(kFontTable, "//w:font[@w:name='Courier New']"), 0);
}

TEST_F(CharFormatTest, FontNameReachesTheXmlWellFormed) {
  _CHARFORMAT format{};
  format.fontName = u"A&B <\"C\">\u0001\uFFFF\xD800";
  AddRunOf(format);
  Package package = Generate();
  EXPECT_EQ(RunString(package, "w:rFonts/@w:ascii"), "A&B <\"C\">");
  // The name contains double quotes, so the XPath literal has to use single ones.
  EXPECT_EQ(package.XPathCount(kFontTable, "//w:font[@w:name='A&B <\"C\">']"), 1);
}

}  // namespace
