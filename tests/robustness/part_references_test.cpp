// SPDX-License-Identifier: MIT
// References that must resolve in their own part, whatever the host mixes
// up: the current hyperlink belongs to the part that registered it, but the
// host may flag runs of another part with it.
#include <string>

#include "api/host_fixture.h"

namespace {

constexpr uint32_t kHyperlinkRun = 0x2000;
constexpr const char* kHeader0 = "word/headerhId0.xml";
constexpr const char* kHeader1 = "word/headerhId1.xml";
constexpr const char* kFooter1 = "word/footerfId1.xml";

enum class Place { kBody, kHeader, kFooter };

void LinkedRun(const char16_t* text) {
  _CHARFORMAT format{};
  format.flags = kHyperlinkRun;
  AddTextRun(text, &format, nullptr);
}

void RegisterLink(int32_t location) {
  _HYPERLINKFORMAT link{u"https://example.com/", location};
  AddHyperLink(&link);
}

// A header hId0 and a footer fId0 exist first. Then, with a new header
// (hId1) or footer (fId1) open when `place` says so, the link is registered
// for `location` and a paragraph with one flagged run is added.
void LinkedParagraph(Place place, int32_t location, const char16_t* text) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  ExitHeader();
  AddFooter(static_cast<_LE_WHEREVISIBLE>(0));
  ExitFooter();
  if (place == Place::kHeader) AddHeader(static_cast<_LE_WHEREVISIBLE>(1));
  if (place == Place::kFooter) AddFooter(static_cast<_LE_WHEREVISIBLE>(1));
  RegisterLink(location);
  AddParagraph(nullptr);
  LinkedRun(text);
  ExitParagraph();
  if (place == Place::kHeader) ExitHeader();
  if (place == Place::kFooter) ExitFooter();
}

const char* PartOf(Place place) {
  switch (place) {
    case Place::kHeader:
      return kHeader1;
    case Place::kFooter:
      return kFooter1;
    default:
      return kDocument;
  }
}

using HyperlinkRunsTest = SectionHostTest;

TEST_F(HyperlinkRunsTest, KeepTheLinkOnlyInThePartThatRegisteredIt) {
  struct Case {
    const char* what;
    int32_t location;  // of AddHyperLink: 0 body, 1 last header, 2 last footer
    Place run;
    int links;  // w:hyperlink elements expected around the run
  };
  const Case cases[] = {
      {"body link, body run", 0, Place::kBody, 1},
      {"body link, header run", 0, Place::kHeader, 0},
      {"body link, footer run", 0, Place::kFooter, 0},
      {"header link, body run", 1, Place::kBody, 0},
      {"header link, header run", 1, Place::kHeader, 1},
      {"header link, footer run", 1, Place::kFooter, 0},
      {"footer link, header run", 2, Place::kHeader, 0},
      {"footer link, footer run", 2, Place::kFooter, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT section = LetterSection();
    AddSection(&section);
    LinkedParagraph(c.run, c.location, u"linked text");
    // Generate checks that every r:id resolves in its own part.
    Package package = Generate();
    const char* part = PartOf(c.run);
    EXPECT_EQ(package.XPathCount(part, "//w:hyperlink"), c.links);
    EXPECT_EQ(package.XPathString(part, "string(//w:r/w:t)"), "linked text");
  }
}

// A link of the last header does not resolve in an earlier header that the
// host goes back to.
TEST_F(HyperlinkRunsTest, AnEarlierHeaderDoesNotTakeTheLastHeadersLink) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddHeader(static_cast<_LE_WHEREVISIBLE>(1));
  RegisterLink(1);  // registered with hId1, the last header
  AddParagraph(nullptr);
  LinkedRun(u"in the last header");
  ExitParagraph();
  ExitHeader();
  AddParagraph(nullptr);  // hId0 is on top again
  LinkedRun(u"in the first header");
  ExitParagraph();
  ExitHeader();
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kHeader1, "//w:hyperlink/w:r"), 1);
  EXPECT_EQ(package.XPathCount(kHeader0, "//w:hyperlink"), 0);
  EXPECT_EQ(package.XPathString(kHeader0, "string(//w:r/w:t)"), "in the first header");
}

}  // namespace
