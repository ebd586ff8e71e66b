// SPDX-License-Identifier: MIT
// The export frame and the container stack, seen from inside the library.
#include "api/frame.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "elements/vml.h"

namespace {

MAVERR ThrownBy(void (*body)()) {
  try {
    InExportFrame(ExportCall("ExitParagraph"), [&] { body(); });
  } catch (MAVERR error) {
    return error;
  }
  ADD_FAILURE() << "the frame let the call return";
  return static_cast<MAVERR>(0);
}

class ExportFrame : public ::testing::Test {
 protected:
  void SetUp() override { theDocument = std::make_unique<WordProcessingMLDocument>(); }
  void TearDown() override {
    theDocument.reset();
    containerStack.clear();
  }
};

TEST_F(ExportFrame, AnyExceptionReachesTheHostAsMaverrAndDestroysTheDocument) {
  void (*bodies[])() = {
      [] { throw std::bad_alloc(); },
      [] { throw std::length_error("list too long"); },
      [] { throw 42; },
  };
  for (auto body : bodies) {
    theDocument = std::make_unique<WordProcessingMLDocument>();
    EXPECT_EQ(ThrownBy(body), MAVERR_FAILED);
    EXPECT_EQ(theDocument, nullptr);
  }
}

TEST_F(ExportFrame, ForgetsTheOpenContainersWithTheDocumentButKeepsTheHyperlink) {
  Paragraph paragraph;
  containerStack.push(&paragraph);
  currentHyperlinkId = "dhId3";
  ThrownBy([] { throw std::bad_alloc(); });
  // The entries pointed into the destroyed document.
  EXPECT_TRUE(containerStack.empty());
  EXPECT_EQ(currentHyperlinkId, "dhId3");
  currentHyperlinkId.clear();
}

TEST_F(ExportFrame, ReturnsTheBodysResultWhenNothingIsThrown) {
  EXPECT_TRUE(InExportFrame(ExportCall("AddFormObjectEnd"), [] { return true; }));
  EXPECT_NE(theDocument, nullptr);
}

// A call made while another one runs, from a host function on the same
// thread or from another thread, is refused: before the document has an
// owner, and once the thread whose call made it owns it. The calls after
// it are admitted.
TEST_F(ExportFrame, ACallWhileAnotherRunsIsRefused) {
  auto refused = [] {
    try {
      InExportFrame(ExportCall("AddFormObjectEnd"), [] { return true; });
    } catch (MAVERR error) {
      return error == MAVERR_FAILED;
    }
    return false;
  };
  // An admitted call that ends without a document leaves it no owner.
  EXPECT_TRUE(InExportFrame(ExportCall("AddFormObjectEnd"), [] {
    DiscardDocument();
    return true;
  }));
  theDocument = std::make_unique<WordProcessingMLDocument>();
  for (const char* owner : {"no owner yet", "this thread owns the document"}) {
    bool onThisThread = false;
    bool onAnotherThread = false;
    EXPECT_TRUE(InExportFrame(ExportCall("AddFormObjectEnd"), [&] {
      onThisThread = refused();
      std::thread other([&] { onAnotherThread = refused(); });
      other.join();
      return true;
    }));
    EXPECT_TRUE(onThisThread) << owner;
    EXPECT_TRUE(onAnotherThread) << owner;
  }
  EXPECT_FALSE(refused());
  bool admittedElsewhere = true;
  std::thread other([&] { admittedElsewhere = !refused(); });
  other.join();
  EXPECT_FALSE(admittedElsewhere);
}

TEST_F(ExportFrame, NoDocumentFailsThroughTheFrame) {
  theDocument.reset();
  EXPECT_EQ(ThrownBy([] { CurrentDocument(); }), MAVERR_FAILED);
}

TEST_F(ExportFrame, NewDocumentRestartsTheShapeCounters) {
  const Shape earlier[2];
  EXPECT_EQ(earlier[1].shapeNumber, earlier[0].shapeNumber + 1);
  theDocument = std::make_unique<WordProcessingMLDocument>();
  const Shape first;
  EXPECT_EQ(first.shapeNumber, 0);
  EXPECT_EQ(first.zIndex, -1000);
}

TEST(ContainerStack, ExitsPopOnlyTheirOwnKindOrANullEntry) {
  Paragraph paragraph;
  Table table;
  enum Pushed { kParagraph, kTable, kNull };
  struct Case {
    const char* what;
    std::vector<Pushed> entries;
    bool orNull;
    size_t sizeAfterParagraphExit;
  } cases[] = {
      {"paragraph on top", {kTable, kParagraph}, true, 1},
      {"table on top", {kParagraph, kTable}, true, 2},
      {"null on top, exit takes null", {kTable, kNull}, true, 1},
      {"null on top, exit does not take null", {kTable, kNull}, false, 2},
      {"empty stack", {}, true, 0},
  };
  for (const Case& c : cases) {
    ContainerStack stack;
    for (Pushed entry : c.entries) {
      if (entry == kParagraph) stack.push(&paragraph);
      if (entry == kTable) stack.push(&table);
      if (entry == kNull) stack.push(nullptr);
    }
    stack.popIf<Paragraph>(c.orNull);
    EXPECT_EQ(stack.size(), c.sizeAfterParagraphExit) << c.what;
  }
}

TEST(ContainerStack, TypeTestsOfTheTop) {
  Paragraph paragraph;
  ContainerStack stack;
  EXPECT_EQ(stack.topAs<Paragraph>(), nullptr);
  EXPECT_FALSE(stack.topIsNull());
  stack.push(nullptr);
  EXPECT_EQ(stack.topAs<Paragraph>(), nullptr);
  EXPECT_TRUE(stack.topIsNull());
  // A container pushed through a null pointer of its class is a null entry.
  stack.push(static_cast<Paragraph*>(nullptr));
  EXPECT_EQ(stack.topAs<Paragraph>(), nullptr);
  EXPECT_TRUE(stack.topIsNull());
  stack.push(&paragraph);
  EXPECT_EQ(stack.topAs<Paragraph>(), &paragraph);
  EXPECT_EQ(stack.topAs<Table>(), nullptr);
  EXPECT_FALSE(stack.topIsNull());
  stack.clear();
  EXPECT_TRUE(stack.empty());
}

// A section with a header and a footer part to push.
class ContainerStackOfParts : public ::testing::Test {
 protected:
  WordProcessingMLDocument document;
  Section section;
  WordProcessingMLHeader& header = document.AddHeaderPart(kEveryPage, section);
  WordProcessingMLFooter& footer = document.AddFooterPart(kEveryPage, section);

  static constexpr auto kEveryPage = static_cast<_LE_WHEREVISIBLE>(0);
};

// Each entry answers as the class it was pushed as and as nothing else;
// a header and a footer also answer as a header or footer part.
TEST_F(ContainerStackOfParts, TheTopIsExactlyTheClassItWasPushedAs) {
  Table table;
  Cell cell;
  Paragraph paragraph;
  TextBox textBox;
  Drawing drawing;
  AnchorDrawing anchor;
  // One letter for each class that answered, in the order asked below.
  const auto answers = [](const ContainerStack& stack) {
    std::string answered;
    if (stack.topAs<Section>() != nullptr) answered += 's';
    if (stack.topAs<WordProcessingMLHeader>() != nullptr) answered += 'h';
    if (stack.topAs<WordProcessingMLFooter>() != nullptr) answered += 'f';
    if (stack.topAs<WordProcessingMLHeaderFooter>() != nullptr) answered += 'H';
    if (stack.topAs<Table>() != nullptr) answered += 't';
    if (stack.topAs<Cell>() != nullptr) answered += 'c';
    if (stack.topAs<Paragraph>() != nullptr) answered += 'p';
    if (stack.topAs<TextBox>() != nullptr) answered += 'x';
    if (stack.topAs<Drawing>() != nullptr) answered += 'd';
    if (stack.topAs<AnchorDrawing>() != nullptr) answered += 'a';
    return answered;
  };
  ContainerStack stack;
  stack.push(&section);
  EXPECT_EQ(answers(stack), "s");
  EXPECT_EQ(stack.topAs<Section>(), &section);
  stack.push(&header);
  EXPECT_EQ(answers(stack), "hH");
  EXPECT_EQ(stack.topAs<WordProcessingMLHeaderFooter>(), &header);
  stack.push(&footer);
  EXPECT_EQ(answers(stack), "fH");
  EXPECT_EQ(stack.topAs<WordProcessingMLHeaderFooter>(), &footer);
  stack.push(&table);
  EXPECT_EQ(answers(stack), "t");
  stack.push(&cell);
  EXPECT_EQ(answers(stack), "c");
  stack.push(&paragraph);
  EXPECT_EQ(answers(stack), "p");
  stack.push(&textBox);
  EXPECT_EQ(answers(stack), "x");
  stack.push(&drawing);
  EXPECT_EQ(answers(stack), "d");
  EXPECT_EQ(stack.topAs<Drawing>(), &drawing);
  stack.push(&anchor);
  EXPECT_EQ(answers(stack), "a");
  EXPECT_EQ(stack.topAs<AnchorDrawing>(), &anchor);
  stack.push(nullptr);
  EXPECT_EQ(answers(stack), "");
}

// The innermost open header or footer is known whatever stands above it,
// and forgotten when its entry is popped; a destroyed container's entries
// become null entries.
TEST_F(ContainerStackOfParts, KeepsTheInnermostHeaderOrFooterAndNullsDestroyedEntries) {
  Paragraph paragraph;
  ContainerStack stack;
  stack.push(&section);
  EXPECT_EQ(stack.innermostHeaderFooter(), nullptr);
  stack.push(&header);
  stack.push(&paragraph);
  stack.push(&footer);
  stack.push(&paragraph);
  EXPECT_EQ(stack.innermostHeaderFooter(), &footer);
  stack.replaceByNull(&paragraph);
  EXPECT_TRUE(stack.topIsNull());
  EXPECT_EQ(stack.entries()[2].container, nullptr);
  EXPECT_EQ(stack.innermostHeaderFooter(), &footer);
  stack.pop();
  stack.pop();
  EXPECT_EQ(stack.innermostHeaderFooter(), &header);
  stack.pop();
  stack.pop();
  EXPECT_EQ(stack.innermostHeaderFooter(), nullptr);
  EXPECT_EQ(stack.topAs<Section>(), &section);
}

}  // namespace
