// SPDX-License-Identifier: MIT
// Texts a host should not pass: U+0000 inside, C0 and C1 control
// characters, lone surrogates, non-characters, 8-bit names that are not
// UTF-8, inline texts without a terminator and target paths of 5,000
// characters. What XML cannot carry and what readers drop are left out
// (a hyperlink address keeps its controls, percent-encoded); everything else
// arrives, and every package is schema-valid with references that resolve.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/host_fixture.h"
#include "robustness/records.h"
#include "support/temp_dir.h"

namespace {

using robustness::PlainParagraph;

// Stands for a missing link both in the expected values and in what the hyperlink reader returns,
// so that no relationship at all differs from one whose target is an empty string.
constexpr const char* kNoHyperlink = "(no hyperlink relationship)";

// One row is run through every text field. Two results are needed because XML text drops what it
// cannot carry, while a URI percent-encodes it: U+0001 vanishes from `kept` but is "%01" in
// `keptInUri`. Lone surrogates are missing from both.
struct HostileText {
  const char* what;
  std::u16string text;    // may hold U+0000; the host's text ends there
  std::string kept;       // UTF-8 of what reaches the part
  std::string keptInUri;  // what a hyperlink target holds of it
};

std::vector<HostileText> HostileTexts() {
  using namespace std::string_literals;
  return {
      {"U+0000 inside", u"ab\0cd"s, "ab", "ab"},
      {"C0 controls", u"a\x01\x02\x08\x0B\x0C\x0E\x1F"s + u"b", "ab", "a%01%02%08%0B%0C%0E%1Fb"},
      // Readers drop a line that holds a C1 control; a URI keeps it encoded.
      {"DEL stays, C1 controls are left out", u"a\x7F\x80\x85\x9F\xA0"s, "a\x7F\xC2\xA0",
       "a%7F%C2%80%C2%85%C2%9F%C2%A0"},
      {"tab, carriage return and line feed", u"a\tb\rc\nd", "a\tb\rc\nd", "a%09b%0Dc%0Ad"},
      {"lone high surrogate", u"a\xD800"s + u"b", "ab", "ab"},
      {"lone low surrogate", u"a\xDC00"s + u"b", "ab", "ab"},
      // An address that is left empty is no link.
      {"surrogates in the wrong order", u"\xDC00\xD800"s, "", kNoHyperlink},
      {"high surrogate at the end", u"ab\xDBFF"s, "ab", "ab"},
      {"U+FFFE and U+FFFF", u"a\xFFFE\xFFFF"s + u"b", "ab", "ab"},
      {"non-characters U+FDD0 to U+FDEF", u"a\xFDD0\xFDE7\xFDEF"s + u"b", "ab", "ab"},
      {"U+FDCF and U+FDF0 beside them", u"\xFDCF\xFDF0"s, "\xEF\xB7\x8F\xEF\xB7\xB0",
       "%EF%B7%8F%EF%B7%B0"},
      {"the last two of the other planes", u"a\xD83F\xDFFE\xD83F\xDFFF\xDBFF\xDFFF"s + u"b", "ab",
       "ab"},
      {"the character before them", u"\xD83F\xDFFD"s, "\xF0\x9F\xBF\xBD", "%F0%9F%BF%BD"},
      {"a surrogate pair", u"\xD83D\xDE00"s, "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
      {"markup characters", u"<&>\"' ]]>", "<&>\"' ]]>", "%3C&%3E%22'%20%5D%5D%3E"},
      {"only what readers drop", u"\x01\x85\xFFFE\xD800"s, "", "%01%C2%85"},
      {"characters of two, three and four bytes", u"a\xE9\x20AC\xD83D\xDE00"s + u"\x01",
       "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "a%C3%A9%E2%82%AC%F0%9F%98%80%01"},
      {"a control after two blocks of eight", u"0123456789abcdefg\x01h"s, "0123456789abcdefgh",
       "0123456789abcdefg%01h"},
  };
}

// Pairs the calls that write a text with the query that finds it again. `add` runs on a started
// document and has to close the paragraph it opens; generation is left to the test.
struct TextField {
  const char* name;
  // Makes the calls that carry `text` and reads back what the package
  // holds of it.
  std::function<void(const char16_t* text)> add;
  // The XPath readers take string() of a node-set, which is the first match in document order or
  // "" when there is none. Run text spread over several w:t would come back cut, and a missing
  // element reads like an empty one.
  std::function<std::string(const Package&)> read;
  // A hyperlink address becomes a URI: what a URI cannot hold, control
  // characters included, is percent-encoded instead of left out.
  bool becomesUri = false;
};

std::string CoreProperty(const Package& package, const char* element) {
  return package.XPathString("docProps/core.xml",
                             std::string("string(/cp:coreProperties/") + element + ")");
}

// Takes a pointer to member so that one function serves all the text fields of the record. The
// result points at the `properties` passed in, which must therefore outlive the call that uses it.
_DOCPROPS* PropertiesWith(_DOCPROPS& properties, const char16_t* _DOCPROPS::*field,
                          const char16_t* text) {
  // Clears the pointer that an earlier field or case left behind, so that the record carries one
  // text only.
  properties = _DOCPROPS{};
  properties.*field = text;
  return &properties;
}

std::vector<TextField> TextFields() {
  // Static because the returned `add` functions use the record after this function has ended. All
  // the document property fields share it, so they must not run at the same time.
  static _DOCPROPS properties;
  // The inner lambdas capture `field` and `element` by value, since the parameters are gone once
  // the TextField is returned. `properties` needs no capture because it is static.
  auto docProperty = [](const char* name, const char16_t* _DOCPROPS::*field, const char* element) {
    return TextField{
        name,
        [field](const char16_t* text) { AddDocInfo(PropertiesWith(properties, field, text)); },
        [element](const Package& package) { return CoreProperty(package, element); }};
  };
  return {
      {"run text",
       [](const char16_t* text) {
         _PARAGRAPHFORMAT paragraph = PlainParagraph();
         AddParagraph(&paragraph);
         _CHARFORMAT format = Arial();
         AddTextRun(text, &format, nullptr);
         ExitParagraph();
       },
       [](const Package& package) { return package.XPathString(kDocument, "string(//w:t)"); }},
      {"font name",
       [](const char16_t* text) {
         _PARAGRAPHFORMAT paragraph = PlainParagraph();
         AddParagraph(&paragraph);
         _CHARFORMAT format = Arial();
         // The name ends up in an attribute, where a conforming parser turns a literal tab,
         // carriage return or line feed into a space. The row with these three passes only if they
         // are written as character references.
         format.fontName = text;
         AddTextRun(u"text", &format, nullptr);
         ExitParagraph();
       },
       [](const Package& package) {
         return package.XPathString(kDocument, "string(//w:r/w:rPr/w:rFonts/@w:ascii)");
       }},
      {"hyperlink address",
       [](const char16_t* text) {
         // Location 0 registers the link for the body, the part that holds the run below and whose
         // relationships the reader searches.
         _HYPERLINKFORMAT link{text, 0};
         AddHyperLink(&link);
         _PARAGRAPHFORMAT paragraph = PlainParagraph();
         AddParagraph(&paragraph);
         _CHARFORMAT format = Arial();
         // Flags the run as belonging to the current hyperlink.
         format.flags = 0x2000;
         AddTextRun(u"link", &format, nullptr);
         ExitParagraph();
       },
       [](const Package& package) {
         // The link target is the external relationship; the ones that lead to other parts of the
         // package are passed over.
         for (const Relationship& relationship : package.Relationships(kDocument)) {
           if (relationship.external) return relationship.target;
         }
         return std::string(kNoHyperlink);
       },
       /*becomesUri=*/true},
      docProperty("title", &_DOCPROPS::title, "dc:title"),
      docProperty("subject", &_DOCPROPS::subject, "dc:subject"),
      docProperty("creator", &_DOCPROPS::creator, "dc:creator"),
      docProperty("keywords", &_DOCPROPS::keywords, "cp:keywords"),
      docProperty("description", &_DOCPROPS::description, "dc:description"),
      docProperty("category", &_DOCPROPS::category, "cp:category"),
  };
}

class HostileTextTest : public HostTest {
 protected:
  // Called once for each case and not from SetUp, because every generation ends its document. A
  // failed ASSERT leaves only this function, so the calling test still goes on.
  void StartDocument() {
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT section = LetterSection();
    ASSERT_TRUE(AddSection(&section));
  }
};

TEST_F(HostileTextTest, EveryTextFieldKeepsOnlyWhatReadersKeep) {
  for (const TextField& field : TextFields()) {
    for (const HostileText& text : HostileTexts()) {
      SCOPED_TRACE(std::string(field.name) + ": " + text.what);
      StartDocument();
      field.add(text.text.c_str());
      Package package = GenerateTestDocument();
      EXPECT_EQ(field.read(package), field.becomesUri ? text.keptInUri : text.kept);
    }
  }
}

// Inline texts of a record end at their first U+0000 or at the end of
// their array; one that fills its array is not read beyond it.
TEST_F(HostileTextTest, InlineTextsEndWithTheirArrays) {
  struct Case {
    const char* what;
    std::u16string prefix;  // up to 4 units, copied into numberPrefix
    std::u16string suffix;  // up to 10 units, copied into numberSuffix
    std::string levelText;
  };
  using namespace std::string_literals;
  // "%1" is where the level's number goes, between prefix and suffix. In the second case the
  // prefix loses U+D800 and U+0001 and leaves "(", the suffix loses U+FFFF and U+DC00 and leaves
  // ".)", which makes "(%1.)".
  const Case cases[] = {
      {"both arrays full, no terminator", u"ABCD", u"EFGHIJKLMN", "ABCD%1EFGHIJKLMN"},
      {"hostile units inside", u"\xD800(\x01"s, u".\xFFFF)\xDC00"s, "(%1.)"},
      // Both texts empty: the number alone.
      {"U+0000 first", u"\0X"s, u"\0Y"s, "%1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDocument();
    // The paragraph record holds only a pointer to this one; being static, it stays valid after
    // the loop body ends.
    static _BULLETFORMAT bullet{};
    bullet.charFormat = Arial();
    _PARAGRAPHFORMAT list = PlainParagraph();
    list.mask = 0x080;
    list.numberingType = 2;
    list.bulletFormat = &bullet;
    // Copies no terminator. A shorter text is ended by the zeros of PlainParagraph, while 4 units
    // of prefix or 10 of suffix leave none. A longer text in the table would overwrite what
    // follows the array.
    std::memcpy(list.numberPrefix, c.prefix.data(), c.prefix.size() * sizeof(char16_t));
    std::memcpy(list.numberSuffix, c.suffix.data(), c.suffix.size() * sizeof(char16_t));
    AddParagraph(&list);
    AddRun(u"item");
    ExitParagraph();
    Package package = GenerateTestDocument();
    EXPECT_EQ(package.XPathString("word/numbering.xml", "string(//w:lvl/w:lvlText/@w:val)"),
              c.levelText);
  }
}

TEST_F(HostileTextTest, BulletFontNameFillingItsArray) {
  StartDocument();
  static _BULLETFORMAT bullet{};
  // Fills every element, the last included, so no terminator is left. The 256 characters expected
  // below are the whole array, neither cut nor read beyond its end.
  std::fill(std::begin(bullet.fontName), std::end(bullet.fontName), u'x');
  bullet.bulletChar = 0xD800;  // a lone surrogate cannot be a glyph
  bullet.charFormat = Arial();
  _PARAGRAPHFORMAT list = PlainParagraph();
  list.mask = 0x080;
  list.numberingType = 1;
  list.extraMask = 0x04;
  list.bulletFormat = &bullet;
  AddParagraph(&list);
  AddRun(u"item");
  ExitParagraph();
  Package package = GenerateTestDocument();
  EXPECT_EQ(package.XPathString("word/numbering.xml", "string(//w:lvl/w:rPr/w:rFonts/@w:ascii)"),
            std::string(256, 'x'));
}

// Repeats whole strings, which the fill constructor of std::string cannot do for a character of
// two bytes. A count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// A name is cut to the 65 characters the format allows.
TEST_F(HostileTextTest, FormFieldNamesThatAreNotUtf8) {
  static const std::string longName(100, 'n');
  static const std::string longAccented = Repeated("\xC3\xA9", 70);
  const char* const kLongName = longName.c_str();
  const char* const kLongAccented = longAccented.c_str();
  struct Case {
    const char* what;
    const char* name;
    std::string written;
  };
  const Case cases[] = {
      {"valid UTF-8 stays as it is", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"a lone Latin-1 byte", "Name\xE9", "Name\xC3\xA9"},
      {"a broken sequence", "\xC3\x28", "\xC3\x83("},
      {"Windows-1252 punctuation", "\x80\x93\x9F", "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8"},
      // They stand for C1 controls, which readers drop.
      {"bytes Windows-1252 leaves undefined", "a\x81\x8D\x8F\x90\x9D", "a"},
      {"C1 controls and non-characters in valid UTF-8",
       "a\xC2\x85\xEF\xB7\x90\xEF\xBF\xBE"
       "b",
       "ab"},
      {"an encoded surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"an overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"controls in valid UTF-8",
       "\x01"
       "a\x1F"
       "b",
       "ab"},
      {"controls in invalid UTF-8",
       "\x01"
       "a\xFF",
       "a\xC3\xBF"},
      {"longer than a name may be", kLongName, std::string(65, 'n')},
      {"longer, in two-byte characters", kLongAccented, Repeated("\xC3\xA9", 65)},
  };
  for (const Case& c : cases) {
    for (int32_t type : {57, 59}) {
      SCOPED_TRACE(std::string(c.what) + (type == 57 ? " (check box)" : " (text input)"));
      StartDocument();
      _PARAGRAPHFORMAT paragraph = PlainParagraph();
      AddParagraph(&paragraph);
      _RANGE range{type, c.name, 20, 0};
      AddFormObjectBegin(&range);
      AddFormObjectEnd();
      ExitParagraph();
      Package package = GenerateTestDocument();
      EXPECT_EQ(package.XPathString(kDocument, "string(//w:ffData/w:name/@w:val)"), c.written);
    }
  }
}

// ----- Target paths -----

class TargetPathTest : public ::testing::Test {
 protected:
  // Streams and error records outlast a single call, so they are cleared before and after each
  // test. The loops below also reset between cases.
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }

  // Ignores what the calls return, so it also serves where a MAVERR is expected. The section is
  // left open for the generation to finish.
  static void AddSomeContent() {
    _SECTIONFORMAT section = LetterSection();
    AddSection(&section);
    _PARAGRAPHFORMAT paragraph = PlainParagraph();
    AddParagraph(&paragraph);
    AddRun(u"text");
    ExitParagraph();
  }
};

// The stream's name differs from case to case, so the package is read and checked here instead of
// through GenerateTestDocument.
TEST_F(TargetPathTest, StreamTargetsOfAnyLength) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::u16string path;
    std::string stream;  // the stream the package is written to
  };
  // The name starts at the star, and what stands before it is dropped. A stream name is not XML:
  // controls stay in it, and a lone surrogate becomes U+FFFD (EF BF BD) instead of vanishing.
  const Case cases[] = {
      {"5,000 characters", u"*" + std::u16string(4999, u'a'), "*" + std::string(4999, 'a')},
      {"5,000 characters before the star", std::u16string(5000, u'd') + u"*out.docx", "*out.docx"},
      {"a lone surrogate", u"*\xD800x.docx"s, "*\xEF\xBF\xBDx.docx"},
      {"U+0000 inside", u"*out\0x.docx"s, "*out"},
      {"control characters", u"*\x01\x1F.docx"s, "*\x01\x1F.docx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(c.path.c_str()));
    AddSomeContent();
    EXPECT_TRUE(GenerateOOXMLDocument());
    std::optional<std::string> bytes = wmlhost::ReadStream(c.stream);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    Package package = Package::FromBytes(*bytes);
    package.ExpectReferencesResolve();
    package.ExpectReaderRules();
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:t)"), "text");
  }
}

// A file path the system cannot open: generation reports it and nothing is
// written anywhere.
TEST_F(TargetPathTest, FileTargetsThatCannotBeOpened) {
  TempDir folder;
  const std::string longName = folder.path() + "/" + std::string(5000, 'a') + ".docx";
  const std::string missingFolder = folder.path() + "/no/such/folder/out.docx";
  struct Case {
    const char* what;
    std::u16string path;
  };
  // The paths are widened byte by byte, which is right for ASCII only.
  const Case cases[] = {
      {"a name of 5,000 characters", std::u16string(longName.begin(), longName.end())},
      {"a folder that does not exist", std::u16string(missingFolder.begin(), missingFolder.end())},
      {"an empty path", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wmlhost::Reset();
    // Creation succeeds even for a path that cannot be opened, the empty one included; the failure
    // shows only at generation.
    ASSERT_TRUE(CreateOOXMLDocument(c.path.c_str()));
    AddSomeContent();
    EXPECT_FALSE(GenerateOOXMLDocument());
    const std::vector<wmlhost::ErrorRecord> records = wmlhost::ErrorRecords();
    // Exactly one record, which relies on the reset at the start of the case, and checked before
    // records[0] is read.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, MAVERR_TARGET_NOT_WRITTEN);
    const std::string path(c.path.begin(), c.path.end());  // the test's paths are ASCII
    // A result of 0 means that the text starts with the path and this message. What follows is not
    // compared. For the empty path the text starts with the colon.
    EXPECT_EQ(records[0].text.find(path + ": cannot be opened for writing: "), 0u)
        << records[0].text;
    // The document is gone all the same.
    ExpectMaverr([] { SetHeaderEvenOdd(true); }, "a call after the generation");
  }
}

// No path names no target: nothing is started, and an unfinished document
// is given up as for any new one.
TEST_F(TargetPathTest, NullPathStartsNoDocument) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*test.docx"));
  AddSomeContent();
  EXPECT_FALSE(CreateOOXMLDocument(nullptr));
  EXPECT_TRUE(wmlhost::ErrorRecords().empty());
  ExpectMaverr([] { AddSomeContent(); }, "content after the null path");
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "a generation after the null path");
  EXPECT_FALSE(wmlhost::ReadStream("*test.docx").has_value());
}

}  // namespace
