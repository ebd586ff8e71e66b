// SPDX-License-Identifier: MIT
#include "elements/font.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/xml_of.h"

namespace {

// Checks what a font entry and its parts write, and that HasContent agrees with the output. Parts
// come out as charset, pitch, family, panose, whatever order they were set in. A part whose value
// has no valid text is left out, and a font with neither a name nor a part with content writes
// nothing at all.
TEST(Font, WritesNameThenCharsetPitchFamilyPanose) {
  Font font;
  font.fontName = "Times New Roman";
  font.family.value = 1;
  font.charset.value = 0;
  font.pitch.value = 2;
  font.panose.value = "02020603050405020304";
  EXPECT_EQ(XmlOf(font), R"(<w:font w:name="Times New Roman"><w:charset w:val="00"/>)"
                         R"(<w:pitch w:val="variable"/><w:family w:val="roman"/>)"
                         R"(<w:panose1 w:val="02020603050405020304"/></w:font>)");
}

TEST(Font, NameAloneOrMembersAlone) {
  Font named;
  named.fontName = "Arial";
  EXPECT_EQ(XmlOf(named), R"(<w:font w:name="Arial"/>)");

  // A name is not required: one part with content is enough to make the element, which then has no
  // w:name.
  Font unnamed;
  unnamed.family.value = 2;
  EXPECT_EQ(XmlOf(unnamed), R"(<w:font><w:family w:val="swiss"/></w:font>)");

  EXPECT_FALSE(Font().HasContent());
  EXPECT_EQ(XmlOf(Font()), "");
}

TEST(Font, NameIsEscaped) {
  Font font;
  // The name is an attribute value, so its quotes become &quot; as well, whereas element text
  // keeps them as they are.
  font.fontName = "A&B <\"C\">";
  EXPECT_EQ(XmlOf(font), R"(<w:font w:name="A&amp;B &lt;&quot;C&quot;&gt;"/>)");
}

TEST(Font, CopyIsDeep) {
  Font original;
  original.fontName = "Courier New";
  original.pitch.value = 1;
  original.panose.value = "02070309020205020404";
  Font copy = original;
  // Changed only after the copy was made: if the two shared their strings, the copy would now show
  // "Other" and lose its w:panose1.
  original.fontName = "Other";
  original.panose.value.clear();
  EXPECT_EQ(XmlOf(copy), R"(<w:font w:name="Courier New"><w:pitch w:val="fixed"/>)"
                         R"(<w:panose1 w:val="02070309020205020404"/></w:font>)");
}

TEST(CharSet, WritesTwoUpperCaseHexDigitsForOneByte) {
  struct {
    // Written from 0 to 255 only: 238 is 14 * 16 + 14 and gives EE, 2 is padded to 02, and 256
    // would need a third digit.
    int32_t value;
    const char* xml;
  } cases[] = {
      {0, R"(<w:charset w:val="00"/>)"},
      {2, R"(<w:charset w:val="02"/>)"},
      {128, R"(<w:charset w:val="80"/>)"},
      {238, R"(<w:charset w:val="EE"/>)"},
      {255, R"(<w:charset w:val="FF"/>)"},
      // Not a byte: its text would not be a character-set number.
      {-1, ""},
      {-2, ""},
      {256, ""},
      {0x1000, ""},
      {INT32_MIN, ""},
  };
  for (const auto& c : cases) {
    CharSet charset;
    charset.value = c.value;
    EXPECT_EQ(XmlOf(charset), c.xml) << c.value;
    // A font holding only such a value writes nothing either.
    Font font;
    font.charset.value = c.value;
    EXPECT_EQ(font.HasContent(), std::string(c.xml) != "") << c.value;
  }
}

TEST(FontCodes, NamedCodesOnly) {
  const char* const families[] = {"auto", "roman", "swiss", "modern", "script", "decorative"};
  const char* const pitches[] = {"default", "fixed", "variable"};
  // Runs past both ends of both tables. Codes 3 to 5 name a family but no pitch, and 0 is a named
  // code in each, so it is written.
  for (int32_t code = -3; code <= 7; ++code) {
    FontFamily family;
    family.value = code;
    Pitch pitch;
    pitch.value = code;
    // The range test comes first because the table is indexed with the same code; -1 or 6 must not
    // reach families[code].
    std::string familyXml =
        code >= 0 && code <= 5 ? std::string(R"(<w:family w:val=")") + families[code] + "\"/>" : "";
    std::string pitchXml =
        code >= 0 && code <= 2 ? std::string(R"(<w:pitch w:val=")") + pitches[code] + "\"/>" : "";
    EXPECT_EQ(XmlOf(family), familyXml) << code;
    EXPECT_EQ(XmlOf(pitch), pitchXml) << code;
    EXPECT_EQ(family.HasContent(), !familyXml.empty()) << code;
    EXPECT_EQ(pitch.HasContent(), !pitchXml.empty()) << code;
  }
}

TEST(Panose, WrittenWhenNotEmpty) {
  Panose panose;
  EXPECT_EQ(XmlOf(panose), "");
  panose.value = "020B0604020202020204";
  EXPECT_EQ(XmlOf(panose), R"(<w:panose1 w:val="020B0604020202020204"/>)");
}

}  // namespace
