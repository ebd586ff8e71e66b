// SPDX-License-Identifier: MIT
// Sections, headers and footers as a host opens and closes them.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

// The properties of the final section, which close the body.
constexpr const char* kFinalSectPr = "/w:document/w:body/w:sectPr";

// A Letter section with margins and every other optional field unset.
_SECTIONFORMAT LetterPage() {
  _SECTIONFORMAT format = LetterSection();
  format.marginTop = 1440;
  format.marginBottom = 1440;
  // Right and left differ on purpose: with equal values a swap of the two margins would go
  // unnoticed.
  format.marginRight = 1800;
  format.marginLeft = 1700;
  return format;
}

// Taking the record by value lets a test pass LetterPage() directly although AddSection wants a
// pointer. The copy is shallow, so an array behind columnsInfo must still be alive. SetEndSection
// makes the section the final one, which puts its properties where kFinalSectPr looks for them.
void AddFinalSection(_SECTIONFORMAT format) {
  EXPECT_TRUE(AddSection(&format));
  SetEndSection();
}

// The element may be a longer path such as w:cols/w:col[2]. XPath turns a missing node into an
// empty string, so a missing element or attribute shows up as "" and not as an error.
std::string Attr(const Package& package, const std::string& element, const char* attribute) {
  return package.XPathString(
      kDocument, "string(" + std::string(kFinalSectPr) + "/" + element + "/@" + attribute + ")");
}

using SectionsTest = HostTest;

TEST_F(SectionsTest, SectionRecordsBecomeSectionProperties) {
  struct Expected {
    const char* element;    // below w:sectPr; "" checks the count only
    const char* attribute;  // "" counts the element
    const char* value;      // with an attribute: its value; else the count
  };
  struct Case {
    const char* name;
    std::function<void(_SECTIONFORMAT&)> edit;
    std::vector<Expected> expected;
  };
  // The numbers are pairs of width and space, one pair per column. The vectors are declared
  // outside the table because the lambdas capture them by reference and the records point into
  // them.
  std::vector<int32_t> threeColumns = {3000, 400, 2500, 0, 2000, 300};
  // The middle pair is -1, -1, which drops that column. Three columns go in and two come out, so
  // the one 2000 wide becomes w:col[2]. A space of 0, as in the array above, is a real value and
  // is written.
  std::vector<int32_t> oneColumnLeftOut = {3000, 400, -1, -1, 2000, 300};
  const Case cases[] = {
      {"one column writes no cols", [](_SECTIONFORMAT&) {}, {{"w:cols", "", "0"}}},
      {"three columns with a separator",
       [&](_SECTIONFORMAT& f) {
         f.columnCount = 3;
         f.columnsInfo = threeColumns.data();
         // Any value other than 0 or 1 would do to show that the number is not copied: 7 is
         // written as "1".
         f.columnSeparator = 7;
       },
       {{"w:cols", "w:sep", "1"},
        {"w:cols", "w:num", "3"},
        {"w:cols", "w:space", "0"},
        {"w:cols", "w:equalWidth", "0"},
        {"w:cols/w:col", "", "3"},
        {"w:cols/w:col[1]", "w:w", "3000"},
        {"w:cols/w:col[1]", "w:space", "400"},
        {"w:cols/w:col[2]", "w:w", "2500"},
        {"w:cols/w:col[2]", "w:space", "0"},
        {"w:cols/w:col[3]", "w:w", "2000"}}},
      {"a column without width and space is left out",
       [&](_SECTIONFORMAT& f) {
         f.columnCount = 3;
         f.columnsInfo = oneColumnLeftOut.data();
       },
       {{"w:cols", "w:sep", "0"},
        {"w:cols", "w:num", "2"},
        {"w:cols/w:col", "", "2"},
        {"w:cols/w:col[2]", "w:w", "2000"}}},
      {"no distance flags give half an inch",
       [](_SECTIONFORMAT& f) {
         // Both distances are set but no flag announces them, so they must be ignored in favour of
         // 720 twips.
         f.headerDistance = 100;
         f.footerDistance = 200;
       },
       {{"w:pgMar", "w:header", "720"}, {"w:pgMar", "w:footer", "720"}}},
      {"header distance flag",
       [](_SECTIONFORMAT& f) {
         // Only the lowest bit is set, so the header distance of 100 counts while the footer keeps
         // 720, although its field is filled in.
         f.flags = 0x1;
         f.headerDistance = 100;
         f.footerDistance = 200;
       },
       {{"w:pgMar", "w:header", "100"}, {"w:pgMar", "w:footer", "720"}}},
      {"both distance flags",
       [](_SECTIONFORMAT& f) {
         f.flags = 0x3;
         f.headerDistance = 100;
         f.footerDistance = 200;
       },
       {{"w:pgMar", "w:header", "100"}, {"w:pgMar", "w:footer", "200"}}},
      {"margins, the right one before the left one",
       [](_SECTIONFORMAT&) {},
       {{"w:pgMar", "w:top", "1440"},
        {"w:pgMar", "w:bottom", "1440"},
        {"w:pgMar", "w:right", "1800"},
        {"w:pgMar", "w:left", "1700"}}},
      {"portrait",
       [](_SECTIONFORMAT&) {},
       {{"w:pgSz", "w:w", "12240"},
        {"w:pgSz", "w:h", "15840"},
        {"w:pgSz", "w:orient", "portrait"}}},
      {"landscape",
       [](_SECTIONFORMAT& f) {
         // The orientation follows from the two sizes, and a page wider than it is high is
         // landscape. The square page in the next case shows that equal sides do not count as
         // wider.
         f.pageWidth = 15840;
         f.pageHeight = 12240;
       },
       {{"w:pgSz", "w:orient", "landscape"}}},
      {"square page is portrait",
       [](_SECTIONFORMAT& f) {
         f.pageWidth = 12000;
         f.pageHeight = 12000;
       },
       {{"w:pgSz", "w:orient", "portrait"}}},
      {"no title page still writes titlePg",
       [](_SECTIONFORMAT&) {},
       {{"w:titlePg", "w:val", "false"}}},
      {"title page", [](_SECTIONFORMAT& f) { f.titlePage = 5; }, {{"w:titlePg", "w:val", "true"}}},
      {"right-to-left text flow",
       [](_SECTIONFORMAT& f) { f.textFlow = 2; },
       {{"w:bidi", "", "1"}, {"w:textDirection", "", "0"}}},
      {"vertical text flow",
       [](_SECTIONFORMAT& f) { f.textFlow = 6; },
       {{"w:textDirection", "w:val", "btLr"}, {"w:bidi", "", "0"}}},
      {"continuous start",
       [](_SECTIONFORMAT& f) { f.sectionStart = 2; },
       {{"w:type", "w:val", "continuous"}}},
      {"no start writes no type", [](_SECTIONFORMAT&) {}, {{"w:type", "", "0"}}},
      {"page numbering restarts",
       [](_SECTIONFORMAT& f) { f.pageNumberStart = 3; },
       {{"w:pgNumType", "w:start", "3"}}},
      {"page numbering continues", [](_SECTIONFORMAT&) {}, {{"w:pgNumType", "", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a document of its own, because a section added for an earlier case would
    // otherwise still be in the body.
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT format = LetterPage();
    // The edit works on a complete record, so a case names just the fields it is about.
    c.edit(format);
    AddFinalSection(format);
    Package package = Generate();
    for (const Expected& e : c.expected) {
      // A count of "0" proves that an element is absent, which Attr could not do: it returns an
      // empty string both for a missing element and for a missing attribute. The count is turned
      // into text because the table holds its values as strings.
      if (*e.attribute == '\0') {
        EXPECT_EQ(std::to_string(
                      package.XPathCount(kDocument, std::string(kFinalSectPr) + "/" + e.element)),
                  e.value)
            << e.element;
      } else {
        EXPECT_EQ(Attr(package, e.element, e.attribute), e.value)
            << e.element << "/@" << e.attribute;
      }
    }
  }
}

// A null array is accepted as long as there is just one column. With two columns the same null
// pointer is an error, as the next test shows.
TEST_F(SectionsTest, OneColumnReadsNoColumnArray) {
  _SECTIONFORMAT format = LetterPage();
  format.columnsInfo = nullptr;
  AddFinalSection(format);
  EXPECT_EQ(Generate().XPathCount(kDocument, "//w:cols"), 0);
}

TEST_F(SectionsTest, MissingRecordsFailAndDiscardTheDocument) {
  ExpectMaverr([] { AddSection(nullptr); }, "AddSection(nullptr)");
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");

  // The failure above took the document with it, so the second half needs a new one before it can
  // reach the column check.
  ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  _SECTIONFORMAT format = LetterPage();
  format.columnCount = 2;
  format.columnsInfo = nullptr;
  ExpectMaverr([&] { AddSection(&format); }, "two columns without their widths");
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
}

TEST_F(SectionsTest, EarlierSectionsCloseInASectionBreakParagraph) {
  _SECTIONFORMAT first = LetterPage();
  // Gives the first section a mark of its own, so the break paragraph can be recognised as
  // carrying its properties and not those of the second.
  first.sectionStart = 2;
  ASSERT_TRUE(AddSection(&first));
  AddParagraph(nullptr);
  // The paragraph is never exited: the next section forgets it.
  _SECTIONFORMAT second = LetterPage();
  // Landscape marks the second section in the same way; it must appear in the properties that
  // close the body.
  second.pageWidth = 15840;
  second.pageHeight = 12240;
  AddFinalSection(second);
  AddParagraph(nullptr);
  ExitParagraph();
  ExitParagraph();  // a section on top: nothing to pop
  AddParagraph(nullptr);
  ExitParagraph();
  Package package = Generate();
  // The body holds four paragraphs: the one left open in the first section, the break paragraph
  // with that section's properties, and the two added to the second section. The break is
  // therefore p[2], and the surplus ExitParagraph has neither added nor removed anything.
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[2]/w:pPr/w:sectPr/w:type/@w:val)"),
            "continuous");
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p"), 4);
  EXPECT_EQ(package.XPathString(kDocument, "string(/w:document/w:body/w:sectPr/w:pgSz/@w:orient)"),
            "landscape");
}

TEST_F(SectionsTest, SetEndSectionWithoutSectionDoesNothing) {
  SetEndSection();
  Package package = Generate();
  // Only the body's own default section, which is not final.
  EXPECT_EQ(package.XPathCount(kDocument, kFinalSectPr), 0);
}

TEST_F(SectionsTest, HeadersAndFootersAreNumberedAndReferenced) {
  AddFinalSection(LetterPage());
  // Headers and footers are numbered separately, each from 0 in the order they are opened. The
  // codes 0, 4 and 1 used here come out as the types default, even and first.
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddParagraph(nullptr);
  ExitParagraph();
  ExitHeader();
  AddHeader(static_cast<_LE_WHEREVISIBLE>(4));
  // This header is closed without any content and must still get its part and its reference.
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(1));
  AddParagraph(nullptr);
  AddParagraph(nullptr);  // a paragraph on top takes none: a null entry
  // Two exits match the two calls above: the first removes the null entry, the second the real
  // paragraph. With one exit the paragraph would still be on top and ExitFooter would leave the
  // footer open.
  ExitParagraph();
  ExitParagraph();
  ExitFooter();
  AddParagraph(nullptr);  // back in the section
  ExitParagraph();
  Package package = Generate();

  EXPECT_EQ(package.XPathStrings(kDocument, std::string(kFinalSectPr) + "/w:headerReference/@r:id"),
            (std::vector<std::string>{"hId0", "hId1"}));
  EXPECT_EQ(
      package.XPathStrings(kDocument, std::string(kFinalSectPr) + "/w:headerReference/@w:type"),
      (std::vector<std::string>{"default", "even"}));
  EXPECT_EQ(Attr(package, "w:footerReference", "r:id"), "fId0");
  EXPECT_EQ(Attr(package, "w:footerReference", "w:type"), "first");
  EXPECT_EQ(package.XPathCount("word/headerhId0.xml", "/w:hdr/w:p"), 1);
  EXPECT_TRUE(package.Has("word/headerhId1.xml"));
  EXPECT_EQ(package.XPathCount("word/footerfId0.xml", "/w:ftr/w:p"), 1);
  // Only the paragraph added after the footer belongs to the body; those of the header and the
  // footer must not leak into it.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p"), 1);
}

// Each type of header and footer is shown by one part: a later part of a
// type takes the place of the earlier one, which is left out of the package.
// The where-codes 0, 2, 3, 5, 6 and 7 are all "default".
TEST_F(SectionsTest, ASectionKeepsTheLastHeaderAndFooterOfEachType) {
  // Writes one complete header and closes it again, so the section is back on top for the next
  // call. The text tells later which of the headers was kept.
  auto addHeader = [](int32_t where, const char16_t* text) {
    AddHeader(static_cast<_LE_WHEREVISIBLE>(where));
    _CHARFORMAT format{};
    AddParagraph(nullptr);
    AddTextRun(text, &format, nullptr);
    ExitParagraph();
    ExitHeader();
  };
  AddFinalSection(LetterPage());
  addHeader(0, u"first default");   // hId0, displaced by hId2
  addHeader(4, u"even");            // hId1
  addHeader(3, u"second default");  // hId2, displaced by hId4
  addHeader(1, u"first page");      // hId3
  addHeader(7, u"last default");    // hId4
  // Both footers are of the "first" type, so the second displaces the first without any footer of
  // another type in play.
  for (int32_t where : {1, 1}) {
    AddFooter(static_cast<_LE_WHEREVISIBLE>(where));  // fId0 displaced by fId1
    ExitFooter();
  }
  Package package = Generate();

  const std::string sectPr = kFinalSectPr;
  EXPECT_EQ(package.XPathStrings(kDocument, sectPr + "/w:headerReference/@w:type"),
            (std::vector<std::string>{"default", "even", "first"}));
  // A replacement takes over the place of the header it displaces: hId4 was opened last but is
  // listed first, where hId0 had been. Numbers are not given out again, so the ids have gaps.
  EXPECT_EQ(package.XPathStrings(kDocument, sectPr + "/w:headerReference/@r:id"),
            (std::vector<std::string>{"hId4", "hId1", "hId3"}));
  EXPECT_EQ(package.XPathStrings(kDocument, sectPr + "/w:footerReference/@r:id"),
            std::vector<std::string>{"fId1"});
  for (const char* displaced :
       {"word/headerhId0.xml", "word/headerhId2.xml", "word/footerfId0.xml"}) {
    EXPECT_FALSE(package.Has(displaced)) << displaced;
  }
  EXPECT_EQ(package.XPathString("word/headerhId4.xml", "string(//w:t)"), "last default");
  std::vector<std::string> related;
  for (const Relationship& relationship : package.Relationships(kDocument)) {
    related.push_back(relationship.id);
  }
  // The document relates other parts as well, so the list is checked for containing the kept ids,
  // and the displaced ones are ruled out separately.
  EXPECT_THAT(related, ::testing::IsSupersetOf({"hId1", "hId3", "hId4", "fId1"}));
  for (const char* displaced : {"hId0", "hId2", "fId0"}) {
    EXPECT_THAT(related, ::testing::Not(::testing::Contains(displaced)));
  }
}

// A section shows the headers and footers of the section before it where
// it has none of its own: it names those parts itself, so that readers
// that do not follow the inheritance show them too. The parts are the same
// ones, not copies.
TEST_F(SectionsTest, SectionsReferenceTheHeadersAndFootersTheyInherit) {
  _SECTIONFORMAT first = LetterPage();
  first.titlePage = 1;
  ASSERT_TRUE(AddSection(&first));
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));  // hId0
  AddTextParagraph(u"letterhead");
  ExitHeader();
  AddHeader(static_cast<_LE_WHEREVISIBLE>(1));  // hId1
  AddTextParagraph(u"title page header");
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));  // fId0
  AddTextParagraph(u"page footer");
  ExitFooter();
  AddTextParagraph(u"one");
  _SECTIONFORMAT second = LetterPage();
  ASSERT_TRUE(AddSection(&second));
  AddTextParagraph(u"two");
  _SECTIONFORMAT third = LetterPage();
  ASSERT_TRUE(AddSection(&third));
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));  // fId1
  AddTextParagraph(u"own footer");
  ExitFooter();
  AddTextParagraph(u"three");
  _SECTIONFORMAT fourth = LetterPage();
  AddFinalSection(fourth);
  AddTextParagraph(u"four");
  Package package = Generate();

  const struct {
    const char* section;
    std::vector<std::string> headers;  // type:id
    std::vector<std::string> footers;
  } sections[] = {
      {"one", {"default:hId0", "first:hId1"}, {"default:fId0"}},
      {"two", {"default:hId0", "first:hId1"}, {"default:fId0"}},
      {"three", {"default:hId0", "first:hId1"}, {"default:fId1"}},
      {"four", {"default:hId0", "first:hId1"}, {"default:fId1"}},
  };
  for (const auto& s : sections) {
    SCOPED_TRACE(s.section);
    const std::string sectPr = std::string("//w:sectPr[preceding::w:t[1]='") + s.section + "']";
    auto references = [&](const char* element) {
      std::vector<std::string> types =
          package.XPathStrings(kDocument, sectPr + "/" + element + "/@w:type");
      std::vector<std::string> ids =
          package.XPathStrings(kDocument, sectPr + "/" + element + "/@r:id");
      for (size_t i = 0; i < types.size() && i < ids.size(); ++i) types[i] += ":" + ids[i];
      return types;
    };
    EXPECT_EQ(references("w:headerReference"), s.headers);
    EXPECT_EQ(references("w:footerReference"), s.footers);
  }
  EXPECT_FALSE(package.Has("word/headerhId2.xml"));
  EXPECT_FALSE(package.Has("word/footerfId2.xml"));
}

// A section without a colour that inherits a header drawing the page colour
// of the section before shows a copy of that header without the colour:
// the text, text boxes, pictures and links of the header stay, the copy
// relates its own images and links, and its drawings and shapes take ids
// of their own.
TEST_F(SectionsTest, AnUncolouredSectionShowsACopyOfAColouredHeaderWithoutTheColour) {
  _SECTIONFORMAT coloured = LetterPage();
  ASSERT_TRUE(AddSection(&coloured));
  _PAGECOLORFORMAT red{0x000000FF, 0};
  SetPageColor(&red);
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));  // hId0
  _HYPERLINKFORMAT link{};
  link.address = u"http://letterhead.example/";
  link.location = 1;  // the last header
  AddHyperLink(&link);
  AddParagraph(nullptr);
  _CHARFORMAT linked = Arial();
  linked.flags = 0x2000;
  AddRun(u"letterhead", linked);
  ExitParagraph();
  _BOX box = PlainBox();
  AddTextBox(&box);
  AddTextParagraph(u"boxed");
  AddTextBoxFinished();
  _PARAGRAPHFORMAT pictureParagraph{};
  _PICTUREFORMAT picture{};
  picture.width = picture.height = 720;
  picture.paragraphFormat = &pictureParagraph;
  AddPicture(&picture);
  StreamPng();
  ExitHeader();
  AddTextParagraph(u"coloured");
  _SECTIONFORMAT plain = LetterPage();
  AddFinalSection(plain);
  AddTextParagraph(u"plain");
  Package package = Generate();  // every id unique, every reference resolved

  EXPECT_EQ(package.XPathStrings(kDocument, "//w:sectPr/w:headerReference/@r:id"),
            (std::vector<std::string>{"hId0", "hId1"}));
  const std::string original = "word/headerhId0.xml";
  const std::string copy = "word/headerhId1.xml";
  EXPECT_EQ(package.XPathString(original, "string(/w:hdr/w:p[1]/w:r[1]/w:pict/v:shape/@fillcolor)"),
            "#FF0000");
  EXPECT_EQ(package.XPathCount(copy, "//v:shape[@fillcolor='#FF0000']"), 0);
  for (const std::string& part : {original, copy}) {
    SCOPED_TRACE(part);
    EXPECT_EQ(package.XPathString(part, "string(//w:hyperlink/w:r/w:t)"), "letterhead");
    EXPECT_EQ(package.XPathString(part, "string(//w:txbxContent//w:t)"), "boxed");
    EXPECT_EQ(package.XPathCount(part, "//wp:inline//a:blip[@r:embed='prId1']"), 1);
  }
  EXPECT_NE(package.XPathString(original, "string(//wp:docPr/@id)"),
            package.XPathString(copy, "string(//wp:docPr/@id)"));
  EXPECT_NE(package.XPathString(original, "string(//v:shape[v:textbox//w:t='boxed']/@id)"),
            package.XPathString(copy, "string(//v:shape[v:textbox//w:t='boxed']/@id)"));
  std::vector<std::string> copyTargets;
  for (const Relationship& relationship : package.Relationships(copy)) {
    copyTargets.push_back(relationship.id + " " + relationship.target);
  }
  EXPECT_THAT(copyTargets, ::testing::UnorderedElementsAre("hhId1 http://letterhead.example/",
                                                           "prId1 media/image1.png"));
}

// A coloured section shows the header it inherits as it is when that
// header draws the same colours on pages of the same size, and a copy with
// its own colours otherwise.
TEST_F(SectionsTest, ColouredSectionsShareAHeaderOnlyWhenItDrawsTheirColours) {
  const struct {
    const char* name;
    uint32_t secondColour;
    int32_t secondWidth;
    std::vector<std::string> ids;  // of the two sections' default headers
    const char* secondFill;        // what the second section's header draws
  } cases[] = {
      {"same colour and size", 0x000000FF, 12240, {"hId0", "hId0"}, "#FF0000"},
      {"another colour", 0x0000FF00, 12240, {"hId0", "hId1"}, "#00FF00"},
      {"another page size", 0x000000FF, 15840, {"hId0", "hId1"}, "#FF0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    _SECTIONFORMAT first = LetterPage();
    ASSERT_TRUE(AddSection(&first));
    _PAGECOLORFORMAT red{0x000000FF, 0};
    SetPageColor(&red);
    AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
    AddTextParagraph(u"letterhead");
    ExitHeader();
    AddTextParagraph(u"one");
    _SECTIONFORMAT second = LetterPage();
    second.pageWidth = c.secondWidth;
    AddFinalSection(second);
    _PAGECOLORFORMAT colour{c.secondColour, 0};
    SetPageColor(&colour);
    AddTextParagraph(u"two");
    Package package = Generate();

    EXPECT_EQ(package.XPathStrings(kDocument, "//w:sectPr/w:headerReference/@r:id"), c.ids);
    const std::string header = "word/header" + c.ids[1] + ".xml";
    EXPECT_EQ(package.XPathStrings(header, "//v:shape/@fillcolor"),
              std::vector<std::string>{c.secondFill});
    EXPECT_EQ(package.XPathString(header, "string(//w:t)"), "letterhead");
  }
}

// An exit call pops only an entry of its own kind and otherwise does nothing. The test sends
// mismatched calls with a section, a paragraph and a header on top, and then counts where the
// paragraphs went.
TEST_F(SectionsTest, ExitHeaderLeavesAnotherTopAlone) {
  AddFinalSection(LetterPage());
  ExitHeader();  // a section on top
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddParagraph(nullptr);
  ExitHeader();  // the paragraph stays on top
  ExitFooter();  // and so does the header after the paragraph is exited
  ExitParagraph();
  ExitFooter();
  AddParagraph(nullptr);  // still in the header
  ExitParagraph();
  ExitHeader();
  ExitHeader();  // nothing left to pop but the section
  AddParagraph(nullptr);
  ExitParagraph();
  Package package = Generate();
  // Two paragraphs in the header show that none of the mismatched calls closed it early. One in
  // the body shows that the matching ExitHeader did close it, and that the surplus one left the
  // section in place.
  EXPECT_EQ(package.XPathCount("word/headerhId0.xml", "/w:hdr/w:p"), 2);
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p"), 1);
}

TEST_F(SectionsTest, HeadersAndFootersBeforeAnySectionGetADefaultSection) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddParagraph(nullptr);
  ExitParagraph();
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
  ExitFooter();
  // The default section was never pushed: the stack is empty again.
  AddParagraph(nullptr);
  ExitParagraph();
  // The header call created the default section and the footer joined it. Marking that section as
  // final moves its properties to the end of the body, where Attr reads both references, and the
  // single w:sectPr shows that no second section was made.
  SetEndSection();
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:sectPr"), 1);
  EXPECT_EQ(Attr(package, "w:headerReference", "r:id"), "hId0");
  EXPECT_EQ(Attr(package, "w:footerReference", "r:id"), "fId0");
  EXPECT_EQ(package.XPathCount("word/headerhId0.xml", "/w:hdr/w:p"), 1);
  // The section's own placeholder paragraph only.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p"), 1);
}

// Hosts pass the flag as a byte; any byte but 1 is "off".
void SetHeaderEvenOddByte(unsigned char byte) {
  // An ordinary call would convert the argument to bool first, so 2 would arrive as true. Going
  // through a function type that takes a byte passes the value as a host does.
  auto asByteFunction =
      reinterpret_cast<void (*)(unsigned char)>(reinterpret_cast<void (*)()>(&SetHeaderEvenOdd));
  asByteFunction(byte);
}

// Without a call the setting is not written at all, while a call with 0 writes it as "false".
// Repeated calls leave one element with the last value: 1 then 0 gives "false", 0 then 1 gives
// "true".
TEST_F(SectionsTest, EvenAndOddHeadersTakeTheLastCall) {
  struct Case {
    std::vector<unsigned char> calls;
    int count;
    const char* value;
  } cases[] = {
      {{}, 0, ""},       {{1}, 1, "true"},     {{0}, 1, "false"},
      {{2}, 1, "false"}, {{1, 0}, 1, "false"}, {{0, 1}, 1, "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.calls));
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    AddFinalSection(LetterPage());
    for (unsigned char byte : c.calls) SetHeaderEvenOddByte(byte);
    Package package = Generate();
    // The count is needed beside the value, because it would reveal a second element that reading
    // the first one's value would miss.
    EXPECT_EQ(package.XPathCount("word/settings.xml", "//w:evenAndOddHeaders"), c.count);
    EXPECT_EQ(package.XPathString("word/settings.xml", "string(//w:evenAndOddHeaders/@w:val)"),
              c.value);
  }
}

TEST(SectionsWithoutDocument, FailWithMaverr) {
  wmlhost::Reset();
  // A failing call discards whatever document an earlier test left behind.
  ExpectMaverr([] { AddSection(nullptr); }, "AddSection(nullptr)");
  ExpectMaverr([] { SetHeaderEvenOdd(true); }, "SetHeaderEvenOdd");
  ExpectMaverr([] { AddHeader(static_cast<_LE_WHEREVISIBLE>(0)); }, "AddHeader");
  ExpectMaverr([] { AddFooter(static_cast<_LE_WHEREVISIBLE>(0)); }, "AddFooter");
  ExpectMaverr([] { SetEndSection(); }, "SetEndSection");
  // This record is a usable one, so only the missing document can make the call fail. The null
  // record at the top would have failed in either case.
  _SECTIONFORMAT format = LetterPage();
  ExpectMaverr([&] { AddSection(&format); }, "AddSection");
}

}  // namespace
