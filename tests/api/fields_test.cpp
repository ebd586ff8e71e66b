// SPDX-License-Identifier: MIT
// Fields, hyperlinks and form objects as a host adds them: page-number
// fields, hyperlink targets in the body, a header or a footer with the runs
// that join them, check boxes, text inputs and circled text.
#include <functional>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

// Drives the exports in the order a host would, then reads the markup and the relationships back
// by XPath. SetUp creates a document and opens a Letter section, so a test can start with its
// content calls, and Generate finishes the document. The library carries state from call to call,
// and the tests depend on it: what is on top of the stack, the current hyperlink and the fields
// still open in a paragraph. Tests that loop over cases call SetUp again for each one, because
// generating or failing has ended the document before it.
constexpr const char* kHeader = "word/headerhId0.xml";
constexpr const char* kFooter = "word/footerfId0.xml";
// The flag names no link: a run that carries it joins whichever link is current, and stays a plain
// run when there is none.
constexpr uint32_t kHyperlinkFlag = 0x2000;
constexpr int32_t kInBody = 0;
// This location and the next fall back to the body when the document has no header or footer to
// take the link.
constexpr int32_t kInLastHeader = 1;
constexpr int32_t kInLastFooter = 2;

_CHARFORMAT LinkRun() {
  _CHARFORMAT format = Arial();
  format.flags = kHyperlinkFlag;
  return format;
}

// The link has to be added before the runs that should join it, since a run is matched to the
// current link when it is added.
void AddLink(const char16_t* address, int32_t location = kInBody) {
  _HYPERLINKFORMAT link{};
  link.address = address;
  link.location = location;
  AddHyperLink(&link);
}

class FieldsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    OpenSection();
  }

  // Kept apart from SetUp so that a test creating a second document itself can open its section. A
  // failed ASSERT_TRUE returns from this function only; the calling test goes on.
  static void OpenSection() {
    _SECTIONFORMAT section = LetterSection();
    ASSERT_TRUE(AddSection(&section));
  }

  // The relationships of a part whose id starts with `prefix`.
  static std::vector<Relationship> LinksOf(const Package& package, const std::string& part,
                                           const std::string& prefix) {
    std::vector<Relationship> links;
    for (const Relationship& relationship : package.Relationships(part)) {
      // rfind with position 0 can match only at the start, so this is a prefix test: "dhId2"
      // passes for "dhId", while an id with "dhId" further in does not. It keeps the part's other
      // relationships out of the counts.
      if (relationship.id.rfind(prefix, 0) == 0) links.push_back(relationship);
    }
    return links;
  }
};

TEST_F(FieldsTest, PageNumberFieldInAFooterParagraph) {
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
  AddParagraph(nullptr);
  _CHARFORMAT format = Arial();
  // These two settings come out as w:b on the runs of the field, which is checked below.
  format.mask = 0x002;
  format.style = 1;
  EXPECT_TRUE(AddFieldCode(static_cast<_LE_FIELDCODE>(3), &format));
  ExitParagraph();
  ExitFooter();
  Package package = Generate();
  const std::string runs = "/w:ftr/w:p/w:r";
  // One field takes three runs: begin, instruction and end. There is no "separate" mark, as no
  // result is stored, and the character format is repeated on each of the three runs.
  ASSERT_EQ(package.XPathCount(kFooter, runs), 3);
  EXPECT_EQ(package.XPathStrings(kFooter, runs + "/w:fldChar/@w:fldCharType"),
            (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(package.XPathString(kFooter, "string(" + runs + "[2]/w:instrText)"), "PAGE");
  EXPECT_EQ(package.XPathCount(kFooter, runs + "/w:rPr/w:b[@w:val='true']"), 3);
  EXPECT_EQ(package.XPathCount(kFooter, runs + "/w:rPr/w:rFonts[@w:ascii='Arial']"), 3);
}

TEST_F(FieldsTest, FieldWithoutParagraphIsDroppedButItsFontIsRegistered) {
  _CHARFORMAT format = Arial();
  format.fontName = u"Courier New";
  // No paragraph is open, yet the call returns true: dropping the field is not a failure, and the
  // document can still be generated.
  EXPECT_TRUE(AddFieldCode(static_cast<_LE_FIELDCODE>(0), &format));
  Package package = Generate();
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:fldChar"));
  EXPECT_EQ(package.XPathCount("word/fontTable.xml", "//w:font[@w:name='Courier New']"), 1);
}

TEST_F(FieldsTest, FlaggedRunsJoinTheLastHyperlink) {
  AddParagraph(nullptr);
  AddRun(u"before any link", LinkRun());  // no hyperlink yet: not wrapped
  AddLink(u"http://example.com/");
  AddLink(u"http://example.com/");  // the same address once more
  AddRun(u"link", LinkRun());
  AddRun(u"plain");
  AddRun(u"still link", LinkRun());
  ExitParagraph();
  Package package = Generate();

  // Adding the same address twice is not merged: each call makes its own relationship with its own
  // id.
  std::vector<Relationship> links = LinksOf(package, kDocument, "dhId");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_NE(links[0].id, links[1].id);
  for (const Relationship& link : links) {
    EXPECT_EQ(link.target, "http://example.com/");
    EXPECT_TRUE(link.external);
  }
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:p/w:r/w:t"),
            (std::vector<std::string>{"before any link", "plain"}));
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:p/w:hyperlink/w:r/w:t"),
            (std::vector<std::string>{"link", "still link"}));
  // The plain run splits the link into two w:hyperlink elements, and both refer to dhId2, the
  // later of the two relationships.
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:hyperlink/@r:id"),
            (std::vector<std::string>{"dhId2", "dhId2"}));
}

TEST_F(FieldsTest, HeaderAndFooterHyperlinksBelongToTheirParts) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  // The header must already have been added, or the link would go to the body. The footer link
  // below follows the same order.
  AddLink(u"http://header.example/", kInLastHeader);
  AddParagraph(nullptr);
  AddRun(u"in header", LinkRun());
  ExitParagraph();
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
  AddLink(u"http://footer.example/", kInLastFooter);
  AddParagraph(nullptr);
  AddRun(u"in footer", LinkRun());
  ExitParagraph();
  ExitFooter();
  Package package = Generate();

  std::vector<Relationship> headerLinks = LinksOf(package, kHeader, "hhId");
  ASSERT_EQ(headerLinks.size(), 1u);
  // Headers and footers number their links separately, each from 1. A relationship id is looked up
  // in the relationships of the part that uses it, so the run in the header needs its target
  // stored there and not with the body.
  EXPECT_EQ(headerLinks[0].id, "hhId1");
  EXPECT_EQ(headerLinks[0].target, "http://header.example/");
  std::vector<Relationship> footerLinks = LinksOf(package, kFooter, "fhId");
  ASSERT_EQ(footerLinks.size(), 1u);
  EXPECT_EQ(footerLinks[0].id, "fhId1");
  EXPECT_EQ(footerLinks[0].target, "http://footer.example/");
  EXPECT_EQ(package.XPathString(kHeader, "string(//w:hyperlink/@r:id)"), "hhId1");
  EXPECT_EQ(package.XPathString(kFooter, "string(//w:hyperlink/@r:id)"), "fhId1");
  EXPECT_TRUE(LinksOf(package, kDocument, "dhId").empty());
}

TEST_F(FieldsTest, HyperlinkOfAMissingHeaderOrFooterGoesToTheBody) {
  AddLink(u"http://a.example/", kInLastHeader);
  AddLink(u"http://b.example/", kInLastFooter);
  AddParagraph(nullptr);
  AddRun(u"link", LinkRun());
  ExitParagraph();
  Package package = Generate();
  std::vector<Relationship> links = LinksOf(package, kDocument, "dhId");
  ASSERT_EQ(links.size(), 2u);
  // Both links fell back to the body and took dhId1 and dhId2 in turn; the flagged run joins the
  // later one.
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:hyperlink/@r:id)"), "dhId2");
}

// Relationship targets are URI references: what a URI cannot hold is
// percent-encoded, as UTF-8 bytes, and Windows paths become file URIs.
TEST_F(FieldsTest, HyperlinkAddressesBecomeUriReferences) {
  AddLink(u"http://x.example/?a=1&b=<2>\"\u0001\xDC00");
  AddLink(u"http://x.example/caf\u00E9 menu[1]#100%");
  AddLink(u"C:\\My Documents\\report.doc");
  AddLink(u"\\\\server\\share\\a b.doc", kInLastHeader);  // no header: the body's
  Package package = Generate();
  std::vector<Relationship> links = LinksOf(package, kDocument, "dhId");
  ASSERT_EQ(links.size(), 4u);
  // The characters ? = & keep their meaning in the URI and stay as they are. U+0001 is encoded as
  // %01, but the lone surrogate has no UTF-8 form and is dropped.
  EXPECT_EQ(links[0].target, "http://x.example/?a=1&b=%3C2%3E%22%01");
  EXPECT_EQ(links[1].target, "http://x.example/caf%C3%A9%20menu%5B1%5D#100%25");
  // A drive path has no host, which gives three slashes. In the next address the server name
  // becomes the host, so only two slashes come before it.
  EXPECT_EQ(links[2].target, "file:///C:/My%20Documents/report.doc");
  EXPECT_EQ(links[3].target, "file://server/share/a%20b.doc");
}

// An empty address is no link: no relationship, and the runs flagged after
// it are plain runs, also where an earlier link was current.
TEST_F(FieldsTest, EmptyHyperlinkAddressRegistersNothingAndLinksNoRun) {
  AddParagraph(nullptr);
  AddLink(u"http://example.com/");
  AddRun(u"linked", LinkRun());
  AddLink(u"");
  AddRun(u"not linked", LinkRun());
  ExitParagraph();
  Package package = Generate();
  std::vector<Relationship> links = LinksOf(package, kDocument, "dhId");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].target, "http://example.com/");
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:hyperlink/w:r/w:t"),
            std::vector<std::string>{"linked"});
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:p/w:r/w:t"),
            std::vector<std::string>{"not linked"});
}

TEST_F(FieldsTest, HyperlinkOfAFinishedDocumentDoesNotReachTheNext) {
  AddLink(u"http://example.com/");
  ASSERT_TRUE(GenerateOOXMLDocument());
  ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  // SetUp is not used here because it would also reset the host side; only the library's own
  // generate and create calls separate the two documents. If the link survived them, the flagged
  // run would refer to a relationship the new document does not have.
  OpenSection();
  AddParagraph(nullptr);
  AddRun(u"flagged", LinkRun());
  ExitParagraph();
  Package package = Generate();
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:hyperlink"));
  EXPECT_EQ(package.XPathStrings(kDocument, "//w:p/w:r/w:t"), std::vector<std::string>{"flagged"});
}

TEST_F(FieldsTest, CheckBoxWithNameAndSize) {
  AddParagraph(nullptr);
  _RANGE range{};
  range.type = 57;
  range.fieldName = "Check1";
  // The size is passed on unscaled. w:size counts half-points, so 20 means a box of 10 points.
  range.checkBoxSize = 20;
  EXPECT_TRUE(AddFormObjectBegin(&range));
  EXPECT_TRUE(AddFormObjectEnd());
  ExitParagraph();
  Package package = Generate();
  const std::string data = "//w:p/w:r[1]/w:fldChar[@w:fldCharType='begin']/w:ffData";
  EXPECT_EQ(package.XPathString(kDocument, "string(" + data + "/w:name/@w:val)"), "Check1");
  EXPECT_EQ(package.XPathString(kDocument, "string(" + data + "/w:checkBox/w:size/@w:val)"), "20");
  EXPECT_FALSE(package.XPathExists(kDocument, data + "/w:checkBox/w:checked"));
  // A check box puts its begin mark and its instruction in one run, so the whole field takes two
  // runs, unlike the three that AddFieldCode writes.
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:p/w:r[1]/w:instrText)"), "FORMCHECKBOX");
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:p/w:r[2]/w:fldChar/@w:fldCharType)"), "end");
}

TEST_F(FieldsTest, TextInputWithItsResultAndMaximumLength) {
  struct {
    int32_t maxLength;
    const char* written;  // "" when no w:maxLength
  } cases[] = {{0, ""}, {12, "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxLength);
    SetUp();
    AddParagraph(nullptr);
    _RANGE range{};
    range.type = 59;
    range.fieldName = "Name";
    range.maxLength = c.maxLength;
    AddFormObjectBegin(&range);
    AddRun(u"result");
    AddFormObjectEnd();
    ExitParagraph();
    Package package = Generate();
    EXPECT_EQ(package.XPathStrings(kDocument, "//w:p/w:r/w:fldChar/@w:fldCharType"),
              (std::vector<std::string>{"begin", "separate", "end"}));
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:p/w:r[2]/w:instrText)"), "FORMTEXT");
    // The result is in the fourth run: begin, instruction and separate mark come before it in a
    // run each, and the end mark follows in the fifth.
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:p/w:r[4]/w:t)"), "result");
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:ffData/w:name/@w:val)"), "Name");
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:textInput/w:maxLength/@w:val)"),
              c.written);
    // string() gives "" both for a missing w:maxLength and for an empty value, so its absence is
    // checked separately. With 0 the expected text is empty and the element must not exist; with
    // 12 it must.
    EXPECT_EQ(package.XPathExists(kDocument, "//w:textInput/w:maxLength"), *c.written != '\0');
  }
}

TEST_F(FieldsTest, FormFieldNamesAreReadAsUtf8OrWindows1252) {
  // The second name is not valid UTF-8, since E9 would need two continuation bytes, so the whole
  // name is read as Windows-1252, where 80 is the euro sign. In the third, the control character
  // is dropped because XML cannot hold it. Its literal is split because \x01B would be read as a
  // single escape.
  struct {
    const char* bytes;
    const char* name;
  } cases[] = {{"Caf\xC3\xA9", "Caf\xC3\xA9"},              // valid UTF-8: copied
               {"Caf\xE9\x80", "Caf\xC3\xA9\xE2\x82\xAC"},  // Windows-1252
               {"A<&>\x01"
                "B",
                "A<&>B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AddParagraph(nullptr);
    _RANGE range{};
    range.type = 57;
    range.fieldName = c.bytes;
    range.checkBoxSize = 20;
    AddFormObjectBegin(&range);
    AddFormObjectEnd();
    ExitParagraph();
    EXPECT_EQ(Generate().XPathString(kDocument, "string(//w:ffData/w:name/@w:val)"), c.name);
  }
}

TEST_F(FieldsTest, CircledTextCentresItsParagraph) {
  AddParagraph(nullptr);
  _RANGE range{};
  range.type = 58;
  // Circled text is not a field. Its begin centres the paragraph that is already open and leaves
  // an empty run, so the text lands in the second run, and no end call is needed to close
  // anything.
  AddFormObjectBegin(&range);
  AddRun(u"\u3007");
  ExitParagraph();
  Package package = Generate();
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:pPr/w:jc/@w:val)"), "center");
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[1]/w:r"), 2);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[1]/w:r[1]/*"), 0);
}

TEST_F(FieldsTest, UnknownFormObjectAddsNothingAndAnEndWithoutABeginIsAnEmptyRun) {
  AddParagraph(nullptr);
  _RANGE range{};
  range.type = 60;
  range.fieldName = "ignored";
  // An unknown type still returns true but writes no run, so "text" is the first run of the
  // paragraph; the end call then adds the second, empty one.
  EXPECT_TRUE(AddFormObjectBegin(&range));
  AddRun(u"text");
  EXPECT_TRUE(AddFormObjectEnd());
  ExitParagraph();
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[1]/w:r"), 2);
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:r[1]/w:t)"), "text");
  // No field was begun, so no field end is written.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[1]/w:r[2]/*"), 0);
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:ffData"));
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:fldChar"));
}

// A form-object end closes the field that a check box or a text input began
// in its paragraph; after circled text, after no begin or after another end
// it is an empty run, so that the field marks of every paragraph balance.
TEST_F(FieldsTest, FormObjectEndsCloseOnlyTheFieldsThatWereBegun) {
  // This value only tells the loop to leave out the begin call; it is not passed to the library.
  constexpr int32_t kNoBegin = 0;
  struct {
    const char* what;
    std::vector<int32_t> begins;  // one end follows each begin; kNoBegin: the end alone
    int extraEnds;
    std::vector<std::string> marks;
    // The count includes empty runs. A check box makes 2 runs and gets no text here; a text input
    // makes 4 besides its result, so 5. Circled text makes 3: the empty begin, the text and the
    // empty end. The last case adds up to 3 + 2 = 5.
    int runs;
  } cases[] = {
      {"check box", {57}, 0, {"begin", "end"}, 2},
      {"text input", {59}, 0, {"begin", "separate", "end"}, 5},
      {"circled text", {58}, 0, {}, 3},
      {"no begin", {kNoBegin}, 0, {}, 2},
      {"a second end", {57}, 1, {"begin", "end"}, 3},
      {"circled text then a check box", {58, 57}, 0, {"begin", "end"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddParagraph(nullptr);
    for (int32_t type : c.begins) {
      _RANGE range{};
      range.type = type;
      range.fieldName = "";
      range.checkBoxSize = 20;
      if (type != kNoBegin) AddFormObjectBegin(&range);
      if (type != 57) AddRun(u"result");
      AddFormObjectEnd();
    }
    for (int i = 0; i < c.extraEnds; ++i) AddFormObjectEnd();
    ExitParagraph();
    Package package = Generate();
    // The path takes in every paragraph, so a stray mark outside the first one would fail the
    // comparison too.
    EXPECT_EQ(package.XPathStrings(kDocument, "//w:p/w:r/w:fldChar/@w:fldCharType"), c.marks);
    EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[1]/w:r"), c.runs);
  }
}

// A field that is still open when its paragraph ends, however the paragraph
// ends, is closed as a form-object end would close it; an end whose begin is
// in another paragraph is an empty run.
TEST_F(FieldsTest, FieldsLeftOpenAreEndedWithTheirParagraph) {
  // Begins a form object and leaves it open, so that each case decides whether an end follows. A
  // paragraph must be open, or the begin is dropped.
  const auto begin = [](int32_t type) {
    _RANGE range{};
    range.type = type;
    range.fieldName = "";
    AddFormObjectBegin(&range);
  };
  using Marks = std::vector<std::string>;
  struct {
    const char* what;
    // The cases use the local `begin` through a capture, which a plain function pointer could not
    // hold.
    std::function<void()> calls;
    const char* part;
    const char* story;
    std::vector<Marks> paragraphs;  // the field marks of the first paragraphs in turn
  } cases[] = {
      {"check box never ended",
       [&] {
         AddParagraph(nullptr);
         begin(57);
         AddRun(u"after");
         ExitParagraph();
       },
       kDocument,
       "/w:document/w:body",
       {{"begin", "end"}}},
      {"text input never ended",
       [&] {
         AddParagraph(nullptr);
         begin(59);
         AddRun(u"result");
         ExitParagraph();
       },
       kDocument,
       "/w:document/w:body",
       {{"begin", "separate", "end"}}},
      {"end in the next paragraph",
       [&] {
         AddParagraph(nullptr);
         begin(59);
         ExitParagraph();
         AddParagraph(nullptr);
         AddRun(u"next");
         // Leaving the first paragraph has already closed the text input, so this end finds
         // nothing open and must not write a second end mark.
         AddFormObjectEnd();
         ExitParagraph();
       },
       kDocument,
       "/w:document/w:body",
       {{"begin", "separate", "end"}, {}}},
      {"two begun, one ended",
       [&] {
         AddParagraph(nullptr);
         begin(59);
         begin(57);
         // This one call accounts for one of the two end marks expected; leaving the paragraph
         // supplies the other, so a paragraph can hold more than one open field.
         AddFormObjectEnd();
         ExitParagraph();
       },
       kDocument,
       "/w:document/w:body",
       {{"begin", "separate", "begin", "end", "end"}}},
      {"paragraph never exited",
       [&] {
         AddParagraph(nullptr);
         // No exit follows: generating the document has to finish the paragraph and the field in
         // it.
         begin(57);
       },
       kDocument,
       "/w:document/w:body",
       {{"begin", "end"}}},
      {"in a header",
       [&] {
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         AddParagraph(nullptr);
         begin(59);
         ExitParagraph();
         ExitHeader();
       },
       kHeader,
       "/w:hdr",
       {{"begin", "separate", "end"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.calls();
    Package package = Generate();
    // The section's own last paragraph may follow; it holds no field.
    ASSERT_GE(package.XPathCount(c.part, std::string(c.story) + "/w:p"),
              static_cast<int>(c.paragraphs.size()));
    for (size_t i = 0; i < c.paragraphs.size(); ++i) {
      // XPath counts positions from 1, so entry i of the table belongs to w:p[i + 1].
      const std::string paragraph = std::string(c.story) + "/w:p[" + std::to_string(i + 1) + "]";
      EXPECT_EQ(package.XPathStrings(c.part, paragraph + "/w:r/w:fldChar/@w:fldCharType"),
                c.paragraphs[i]);
      // Every run written in the paragraph comes before the end that closes it.
      if (!c.paragraphs[i].empty()) {
        // The marks alone would not show a run placed behind the end. In the first case "after" is
        // added with the check box still open, so the end mark must come after it. Paragraphs
        // without marks are skipped, as their last run holds no w:fldChar.
        EXPECT_EQ(package.XPathString(
                      c.part, "string(" + paragraph + "/w:r[last()]/w:fldChar/@w:fldCharType)"),
                  "end");
      }
    }
  }
}

TEST_F(FieldsTest, FormObjectsWithoutParagraphAreDropped) {
  _RANGE range{};
  range.type = 57;
  range.checkBoxSize = 20;
  // As with AddFieldCode, having no paragraph is not a failure: both calls return true, and the
  // document can still be generated.
  EXPECT_TRUE(AddFormObjectBegin(&range));
  EXPECT_TRUE(AddFormObjectEnd());
  Package package = Generate();
  EXPECT_FALSE(package.XPathExists(kDocument, "//w:fldChar"));
}

TEST_F(FieldsTest, NullRecordsFailAndEndTheDocument) {
  struct {
    const char* what;
    void (*call)();
  } cases[] = {
      {"AddFieldCode", [] { AddFieldCode(static_cast<_LE_FIELDCODE>(0), nullptr); }},
      {"AddHyperLink", [] { AddHyperLink(nullptr); }},
      {"AddFormObjectBegin", [] { AddFormObjectBegin(nullptr); }},
  };
  for (const auto& c : cases) {
    SetUp();
    // With a paragraph open, the null record is the one thing wrong with the call.
    AddParagraph(nullptr);
    ExpectMaverr(c.call, c.what);
    // The failed call has ended the document, so generating it throws as well. That is also why
    // each case starts with SetUp.
    ExpectMaverr([] { GenerateOOXMLDocument(); }, c.what);
  }
}

}  // namespace
