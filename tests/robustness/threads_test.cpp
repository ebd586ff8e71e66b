// SPDX-License-Identifier: MIT
// Calls from more than one thread. The library builds one document at a
// time: a call from a thread other than the one that created the current
// document, or made while another call is running, is refused with the
// thrown MAVERR and leaves the document as it was.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "api/host_fixture.h"
#include "robustness/records.h"

namespace {

// Runs `call` on a thread of its own and tells whether it threw MAVERR
// 0x8004DA14 (anything else it threw counts as not).
template <typename Call>
bool RefusedOnAnotherThread(Call call) {
  bool refused = false;
  std::thread other([&] {
    try {
      call();
    } catch (MAVERR error) {
      refused = static_cast<uint32_t>(error) == 0x8004DA14u;
    } catch (...) {
    }
  });
  other.join();
  return refused;
}

class ThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override { wmlhost::Reset(); }
  void TearDown() override { wmlhost::Reset(); }
};

TEST_F(ThreadsTest, CallsFromAnotherThreadAreRefusedAndLeaveTheDocumentWhole) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*mine.docx"));
  _SECTIONFORMAT section = LetterSection();
  ASSERT_TRUE(AddSection(&section));
  _PARAGRAPHFORMAT paragraph = robustness::PlainParagraph();
  ASSERT_TRUE(AddParagraph(&paragraph));
  AddRun(u"mine");

  struct Case {
    const char* name;
    void (*call)();
  };
  const Case cases[] = {
      {"AddTextRun", [] { AddRun(u"theirs"); }},
      {"ExitParagraph", [] { ExitParagraph(); }},
      {"AddSection",
       [] {
         _SECTIONFORMAT other = LetterSection();
         AddSection(&other);
       }},
      {"CreateOOXMLDocument", [] { CreateOOXMLDocument(u"*theirs.docx"); }},
      {"GenerateOOXMLDocument", [] { GenerateOOXMLDocument(); }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedOnAnotherThread(c.call)) << c.name;
  }

  AddRun(u" too");
  ExitParagraph();
  ASSERT_TRUE(GenerateOOXMLDocument());
  EXPECT_FALSE(wmlhost::ReadStream("*theirs.docx").has_value());
  std::optional<std::string> bytes = wmlhost::ReadStream("*mine.docx");
  ASSERT_TRUE(bytes.has_value());
  Package package = Package::FromBytes(*bytes);
  package.ExpectSchemaValid();
  EXPECT_EQ(package.XPathStrings("word/document.xml", "//w:t"),
            (std::vector<std::string>{"mine", " too"}));
}

TEST_F(ThreadsTest, AnyThreadMayStartTheNextDocumentOnceOneIsDone) {
  ASSERT_TRUE(CreateOOXMLDocument(u"*first.docx"));
  ASSERT_TRUE(GenerateOOXMLDocument());
  bool created = false;
  std::thread other([&] {
    created = CreateOOXMLDocument(u"*second.docx");
    if (created) created = GenerateOOXMLDocument();
  });
  other.join();
  EXPECT_TRUE(created);
  EXPECT_TRUE(wmlhost::ReadStream("*second.docx").has_value());
}

// Two threads build documents at the same time, each its own text under
// its own targets. Nothing crashes, and every document that was reported
// written holds exactly what its creator added; every other one failed with
// MAVERR or a false result.
TEST_F(ThreadsTest, TwoThreadsAtOnceEitherWriteWholeDocumentsOrFailCleanly) {
  constexpr int kDocuments = 150;
  constexpr int kParagraphs = 12;
  struct Outcome {
    std::vector<std::string> written;  // the targets reported written
    int failed = 0;                    // documents that failed with MAVERR or false
  };

  auto build = [&](char tag, Outcome& outcome) {
    const std::u16string text = std::u16string(u"text of ") + static_cast<char16_t>(tag);
    for (int document = 0; document < kDocuments; ++document) {
      std::string target = std::string("*") + tag + std::to_string(document) + ".docx";
      std::u16string target16(target.begin(), target.end());
      try {
        bool written = CreateOOXMLDocument(target16.c_str());
        if (written) {
          _SECTIONFORMAT section = LetterSection();
          AddSection(&section);
          for (int i = 0; i < kParagraphs; ++i) {
            _PARAGRAPHFORMAT paragraph = robustness::PlainParagraph();
            AddParagraph(&paragraph);
            AddRun(text.c_str());
            ExitParagraph();
          }
          written = GenerateOOXMLDocument();
        }
        if (written) {
          outcome.written.push_back(target);
        } else {
          ++outcome.failed;
        }
      } catch (MAVERR error) {
        if (static_cast<uint32_t>(error) == 0x8004DA14u) ++outcome.failed;
      }
    }
    // A document given up after a refusal is still this thread's: end it, so
    // that no document is left behind once both threads are done.
    for (int attempt = 0; attempt < 100000; ++attempt) {
      try {
        if (CreateOOXMLDocument(u"*discarded.docx") && GenerateOOXMLDocument()) return;
      } catch (MAVERR) {
        std::this_thread::yield();
      }
    }
  };

  Outcome a, b;
  std::thread first(build, 'a', std::ref(a));
  std::thread second(build, 'b', std::ref(b));
  first.join();
  second.join();

  // Both threads are done and left no document: this thread may start one.
  EXPECT_TRUE(CreateOOXMLDocument(u"*after.docx"));
  EXPECT_TRUE(GenerateOOXMLDocument());
  EXPECT_EQ(a.written.size() + static_cast<size_t>(a.failed), static_cast<size_t>(kDocuments));
  EXPECT_EQ(b.written.size() + static_cast<size_t>(b.failed), static_cast<size_t>(kDocuments));
  for (const Outcome* outcome : {&a, &b}) {
    for (const std::string& target : outcome->written) {
      SCOPED_TRACE(target);
      std::optional<std::string> bytes = wmlhost::ReadStream(target);
      ASSERT_TRUE(bytes.has_value());
      Package package = Package::FromBytes(*bytes);
      std::string expected = std::string("text of ") + target[1];
      EXPECT_EQ(package.XPathStrings("word/document.xml", "//w:t"),
                std::vector<std::string>(kParagraphs, expected));
    }
  }
}

}  // namespace
