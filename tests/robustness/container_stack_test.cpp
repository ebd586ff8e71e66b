// SPDX-License-Identifier: MIT
// Opens and exits in any order: an exit without its opening, an opening
// never exited, every kind inside every other. None of it is an error; each
// document still generates into a package that is schema-valid and whose
// references resolve, and content added afterwards still lands somewhere
// readable.
#include <string>

#include "api/host_fixture.h"
#include "robustness/records.h"

namespace {

using robustness::Closings;
using robustness::NamedCall;
using robustness::Openings;

// Calls in a strange order leave no form the schema forbids: a picture
// whose bytes never came (its opening not followed by AddPictureStream) is
// left out.
const std::vector<Deviation> kMisorderedForms = {};

class ContainerStackTest : public HostTest {
 protected:
  // Content after the calls under test: a paragraph with text wherever the
  // stack now puts it, and a run added to whatever is on top.
  static void AddContentAfterwards() {
    AddRun(u"on top");
    _PARAGRAPHFORMAT format = robustness::PlainParagraph();
    AddParagraph(&format);
    AddRun(u"afterwards");
    ExitParagraph();
  }

  void StartDocument(bool withSection) {
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    if (withSection) {
      _SECTIONFORMAT section = LetterSection();
      ASSERT_TRUE(AddSection(&section));
    }
  }
};

TEST_F(ContainerStackTest, ExitsWithoutTheirOpenings) {
  for (bool withSection : {false, true}) {
    for (const NamedCall& exit : Closings()) {
      SCOPED_TRACE(std::string(exit.name) +
                   (withSection ? " in a section" : " before any section"));
      StartDocument(withSection);
      exit.call();
      exit.call();
      AddContentAfterwards();
      GenerateTestDocument(kMisorderedForms);
    }
  }
}

TEST_F(ContainerStackTest, OpeningsNeverExited) {
  for (const NamedCall& outer : Openings()) {
    for (const NamedCall& inner : Openings()) {
      SCOPED_TRACE(std::string(inner.name) + " inside " + outer.name);
      StartDocument(true);
      outer.call();
      inner.call();
      AddContentAfterwards();
      GenerateTestDocument(kMisorderedForms);
    }
  }
}

TEST_F(ContainerStackTest, EveryExitAfterEveryOpening) {
  for (const NamedCall& open : Openings()) {
    for (const NamedCall& exit : Closings()) {
      SCOPED_TRACE(std::string(exit.name) + " after " + open.name);
      StartDocument(true);
      open.call();
      exit.call();
      AddContentAfterwards();
      exit.call();
      AddContentAfterwards();
      GenerateTestDocument(kMisorderedForms);
    }
  }
}

// Before any section, every opening finds the default section or nothing.
TEST_F(ContainerStackTest, OpeningsBeforeAnySection) {
  for (const NamedCall& open : Openings()) {
    if (std::string(open.name) == "AddSection") continue;
    SCOPED_TRACE(open.name);
    StartDocument(false);
    open.call();
    AddContentAfterwards();
    for (const NamedCall& exit : Closings()) exit.call();
    AddContentAfterwards();
    GenerateTestDocument(kMisorderedForms);
  }
}

// Three levels: an opening inside an opening, then every exit in turn,
// twice over, so that each exit also meets entries of other kinds.
TEST_F(ContainerStackTest, AllExitsAfterTwoOpenings) {
  for (const NamedCall& outer : Openings()) {
    for (const NamedCall& inner : Openings()) {
      SCOPED_TRACE(std::string(inner.name) + " inside " + outer.name);
      StartDocument(true);
      outer.call();
      inner.call();
      for (int round = 0; round < 2; ++round) {
        for (const NamedCall& exit : Closings()) {
          exit.call();
          AddRun(u"between exits");
        }
      }
      AddContentAfterwards();
      GenerateTestDocument(kMisorderedForms);
    }
  }
}

// SetEndSection is meant for the last section, but a host may add sections
// after it or end several: only the last section closes the body, every
// other one ends with its section-break paragraph.
TEST_F(ContainerStackTest, SectionsAfterAnEndedOne) {
  struct Case {
    const char* what;
    std::vector<bool> ended;  // per section: SetEndSection after its paragraph
    int bodySectPr;           // w:sectPr directly in w:body
  };
  const Case cases[] = {
      {"the last section ended", {false, false, true}, 1},
      {"the first section ended", {true, false, false}, 0},
      {"every section ended", {true, true, true}, 1},
      {"the middle section ended twice", {false, true, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDocument(false);
    for (size_t i = 0; i < c.ended.size(); ++i) {
      _SECTIONFORMAT section = LetterSection();
      AddSection(&section);
      AddContentAfterwards();
      if (c.ended[i]) {
        SetEndSection();
        SetEndSection();
      }
    }
    Package package = GenerateTestDocument();
    EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:sectPr"), c.bodySectPr);
    EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:sectPr[following-sibling::*]"),
              0);
    EXPECT_EQ(package.XPathCount(kDocument, "//w:sectPr"), static_cast<int>(c.ended.size()));
  }
}

}  // namespace
