// SPDX-License-Identifier: MIT
// Calls while there is no document: before the first one, after a
// generation and after a failure that destroyed the document with its
// containers still open. Each export returns or throws the MAVERR
// 0x8004DA14 and reaches nothing of the destroyed document; the next
// document is whole.
#include <string>
#include <vector>

#include "api/host_fixture.h"
#include "robustness/records.h"

namespace {

using robustness::NamedCall;

// The stream that GenerateTestDocument reads.
constexpr const char16_t* kTarget = u"*test.docx";

// Every export but the two that start and end a document, with valid
// records.
std::vector<NamedCall> ContentCalls() {
  std::vector<NamedCall> calls = robustness::Openings();
  for (const NamedCall& exit : robustness::Closings()) calls.push_back(exit);
  calls.push_back({"SetHeaderEvenOdd", [] { SetHeaderEvenOdd(true); }});
  calls.push_back({"SetPageColor", [] {
                     _PAGECOLORFORMAT page{0x00FF00, 65536};
                     SetPageColor(&page);
                   }});
  calls.push_back({"AddTextRun", [] { AddRun(u"text"); }});
  calls.push_back({"AddFieldCode", [] {
                     _CHARFORMAT format = Arial();
                     AddFieldCode(static_cast<_LE_FIELDCODE>(0), &format);
                   }});
  calls.push_back({"AddRuleLine", [] {
                     _RuleLine line{};
                     line.style = 3;
                     line.width = 20;
                     line.horizontal = 1;
                     line.length = 1000;
                     AddRuleLine(&line);
                   }});
  calls.push_back({"AddDocInfo", [] {
                     _DOCPROPS properties{u"Title", nullptr, nullptr, nullptr, nullptr, nullptr};
                     AddDocInfo(&properties);
                   }});
  return calls;
}

// Calls `call`, which may return or throw the library's MAVERR.
void ReturnsOrThrowsMaverr(const NamedCall& call) {
  try {
    call.call();
  } catch (MAVERR error) {
    EXPECT_EQ(static_cast<uint32_t>(error), 0x8004DA14u) << call.name;
  } catch (...) {
    ADD_FAILURE() << call.name << " threw something that is not a MAVERR";
  }
}

class NoDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }

  static void ExpectNextDocumentWhole() {
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT section = LetterSection();
    AddSection(&section);
    _PARAGRAPHFORMAT paragraph = robustness::PlainParagraph();
    AddParagraph(&paragraph);
    AddRun(u"the next document");
    ExitParagraph();
    Package package = GenerateTestDocument();
    EXPECT_EQ(package.XPathString(kDocument, "string(//w:t)"), "the next document");
  }
};

TEST_F(NoDocumentTest, BeforeTheFirstDocument) {
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument");
  ExpectMaverr([] { SetHeaderEvenOdd(false); }, "SetHeaderEvenOdd");
  for (const NamedCall& call : ContentCalls()) {
    SCOPED_TRACE(call.name);
    ReturnsOrThrowsMaverr(call);
  }
  ExpectNextDocumentWhole();
}

TEST_F(NoDocumentTest, AfterAGeneration) {
  ASSERT_TRUE(CreateOOXMLDocument(kTarget));
  for (const NamedCall& open : robustness::Openings()) open.call();
  EXPECT_TRUE(GenerateOOXMLDocument());
  for (const NamedCall& call : ContentCalls()) {
    SCOPED_TRACE(call.name);
    ReturnsOrThrowsMaverr(call);
  }
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "a second GenerateOOXMLDocument");
  ExpectNextDocumentWhole();
}

// A failure destroys the document while every kind of container is open;
// nothing afterwards may reach them.
TEST_F(NoDocumentTest, AfterAFailureWithContainersOpen) {
  for (const NamedCall& open : robustness::Openings()) {
    SCOPED_TRACE(open.name);
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT section = LetterSection();
    AddSection(&section);
    _PARAGRAPHFORMAT paragraph = robustness::PlainParagraph();
    AddParagraph(&paragraph);  // a paragraph below it
    open.call();
    ExpectMaverr([] { AddDocInfo(nullptr); }, "the failing call");
    for (const NamedCall& call : ContentCalls()) {
      SCOPED_TRACE(call.name);
      ReturnsOrThrowsMaverr(call);
    }
    ExpectNextDocumentWhole();
  }
}

// A second CreateOOXMLDocument drops the first document with its open
// containers; the second document does not see them.
TEST_F(NoDocumentTest, ASecondCreationWithContainersOpen) {
  for (const NamedCall& open : robustness::Openings()) {
    SCOPED_TRACE(open.name);
    wmlhost::Reset();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    _SECTIONFORMAT section = LetterSection();
    AddSection(&section);
    open.call();
    ASSERT_TRUE(CreateOOXMLDocument(kTarget));
    for (const NamedCall& call : robustness::Closings()) call.call();
    AddRun(u"no paragraph to go to");
    ExpectNextDocumentWhole();
  }
}

}  // namespace
