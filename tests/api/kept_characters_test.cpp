// SPDX-License-Identifier: MIT
// The characters that readers keep: run texts, field names, font names and
// property texts leave out the C1 controls and the non-characters, as they
// leave out the C0 controls; a hyperlink address leaves out the
// non-characters and keeps its controls percent-encoded. Each case is
// checked in the exact XML that its text is written into.
#include <wmlhost/unicode.h>

#include <string>

#include "api/host_fixture.h"

namespace {

struct KeptCase {
  const char* what;
  std::u16string text;    // as the host gives it
  std::string written;    // as it stands in the XML of a text
  std::string inAddress;  // as it stands in a hyperlink's Target
  // As it stands in an attribute, where it differs from `written`.
  std::string inAttribute = written;
};

const KeptCase kCases[] = {
    {"a C1 control", u"a\u0085b", "ab", "a%C2%85b"},
    {"the first and the last C1 control", u"a\u0080\u009Fb", "ab", "a%C2%80%C2%9Fb"},
    {"U+FDD0 and U+FDEF", u"a\uFDD0\uFDEFb", "ab", "ab"},
    {"U+FFFE", u"a\uFFFEb", "ab", "ab"},
    {"the last two of planes 1 and 16", u"a\U0001FFFE\U0001FFFF\U0010FFFE\U0010FFFFb", "ab", "ab"},
    {"their neighbours stay", u"\u007F\u00A0\uFDCF\uFDF0\uFFFD\U0001FFFD",
     "\x7F\xC2\xA0\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD\xF0\x9F\xBF\xBD",
     "%7F%C2%A0%EF%B7%8F%EF%B7%B0%EF%BF%BD%F0%9F%BF%BD"},
    {"C0 controls but tab, line feed and carriage return", u"a\u0001\t\n\r\u001Fb", "a\t\n&#13;b",
     "a%01%09%0A%0D%1Fb", "a&#9;&#10;&#13;b"},
};

// The UTF-8 of `text`, as a form-field name is given: 8-bit.
std::string Utf8Of(const std::u16string& text) {
  return wmlhost::unicode::Utf8Of(text, wmlhost::unicode::ReplacingUnpaired());
}

using KeptCharactersTest = SectionHostTest;

TEST_F(KeptCharactersTest, TextsFieldNamesFontNamesAndPropertiesKeepWhatReadersKeep) {
  for (const KeptCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::u16string fontName = u"F" + c.text;
    _CHARFORMAT format = Arial();
    format.fontName = fontName.c_str();
    AddParagraph(nullptr);
    AddTextRun((u"x" + c.text).c_str(), &format, nullptr);
    const std::string name = Utf8Of(c.text);
    _RANGE range{59, name.c_str(), 0, 0};
    AddFormObjectBegin(&range);
    AddFormObjectEnd();
    ExitParagraph();
    _DOCPROPS properties{};
    properties.title = c.text.c_str();
    AddDocInfo(&properties);
    Package package = Generate();

    const std::string document = package.Bytes(kDocument);
    const std::string font = "\"F" + c.inAttribute + "\"";
    EXPECT_NE(document.find("<w:rFonts w:ascii=" + font + " w:hAnsi=" + font +
                            " w:eastAsia=" + font + "/>"),
              std::string::npos);
    EXPECT_NE(document.find("<w:t xml:space=\"preserve\">x" + c.written + "</w:t>"),
              std::string::npos);
    EXPECT_NE(document.find("<w:name w:val=\"" + c.inAttribute + "\"/>"), std::string::npos);
    const std::string fonts = package.Bytes("word/fontTable.xml");
    EXPECT_NE(fonts.find("<w:font w:name=\"F" + c.inAttribute + "\">"), std::string::npos) << fonts;
    EXPECT_NE(package.Bytes("docProps/core.xml").find("<dc:title>" + c.written + "</dc:title>"),
              std::string::npos);
  }
}

TEST_F(KeptCharactersTest, HyperlinkAddressesLeaveOutOnlyTheNonCharacters) {
  for (const KeptCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::u16string address = u"http://example.com/" + c.text;
    _HYPERLINKFORMAT link{address.c_str(), 0};
    AddHyperLink(&link);
    AddParagraph(nullptr);
    _CHARFORMAT format = Arial();
    format.flags = 0x2000;
    AddTextRun(u"link", &format, nullptr);
    ExitParagraph();
    Package package = Generate();
    const std::string relationships = package.Bytes("word/_rels/document.xml.rels");
    EXPECT_NE(relationships.find(" Target=\"http://example.com/" + c.inAddress +
                                 "\" TargetMode=\"External\"/>"),
              std::string::npos)
        << relationships;
  }
}

}  // namespace
