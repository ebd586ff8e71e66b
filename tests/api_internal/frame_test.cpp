// The export frame and the container stack, seen from inside the library.
#include "api/frame.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "elements/vml.h"

namespace {

struct FakeParagraph : Element {
  FakeParagraph() : Element("w:p") {}
};
struct FakeTable : Element {
  FakeTable() : Element("w:tbl") {}
};
// A paragraph of a class of its own, and one whose Element is not at its
// start.
struct FakeDropCap : FakeParagraph {};
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
struct FakeTaggedParagraph : Tagged, FakeParagraph {};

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
  FakeParagraph paragraph;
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
  FakeParagraph paragraph;
  FakeTable table;
  struct Case {
    const char* what;
    std::vector<Element*> entries;
    bool orNull;
    size_t sizeAfterParagraphExit;
  } cases[] = {
      {"paragraph on top", {&table, &paragraph}, true, 1},
      {"table on top", {&paragraph, &table}, true, 2},
      {"null on top, exit takes null", {&table, nullptr}, true, 1},
      {"null on top, exit does not take null", {&table, nullptr}, false, 2},
      {"empty stack", {}, true, 0},
  };
  for (const Case& c : cases) {
    ContainerStack stack;
    for (Element* entry : c.entries) stack.push(entry);
    stack.popIf<FakeParagraph>(c.orNull);
    EXPECT_EQ(stack.size(), c.sizeAfterParagraphExit) << c.what;
  }
}

TEST(ContainerStack, TypeTestsOfTheTop) {
  FakeParagraph paragraph;
  ContainerStack stack;
  EXPECT_EQ(stack.topAs<FakeParagraph>(), nullptr);
  EXPECT_FALSE(stack.topIsNull());
  stack.push(nullptr);
  EXPECT_EQ(stack.topAs<FakeParagraph>(), nullptr);
  EXPECT_TRUE(stack.topIsNull());
  stack.push(&paragraph);
  EXPECT_EQ(stack.topAs<FakeParagraph>(), &paragraph);
  EXPECT_EQ(stack.topAs<FakeTable>(), nullptr);
  stack.clear();
  EXPECT_TRUE(stack.empty());
}

// The stack remembers its casts by class: asked again and in any order,
// it answers as dynamic_cast does, for derived classes and for an Element
// that is not at the start of its object too.
TEST(ContainerStack, RememberedTypeTestsAnswerAsDynamicCast) {
  FakeParagraph paragraph;
  FakeTable table;
  FakeDropCap dropCap;
  FakeTaggedParagraph tagged;
  Element* entries[] = {&paragraph, &table, &dropCap, &tagged, nullptr};
  ContainerStack stack;
  for (int round = 0; round < 3; ++round) {
    for (Element* entry : entries) {
      stack.push(entry);
      EXPECT_EQ(stack.topAs<FakeParagraph>(), dynamic_cast<FakeParagraph*>(entry));
      EXPECT_EQ(stack.topAs<FakeTable>(), dynamic_cast<FakeTable*>(entry));
      EXPECT_EQ(stack.topAs<FakeDropCap>(), dynamic_cast<FakeDropCap*>(entry));
      EXPECT_EQ(stack.topAs<Tagged>(), dynamic_cast<Tagged*>(entry));
      EXPECT_EQ(stack.topAs<WordProcessingMLHeaderFooter>(), nullptr);
      stack.pop();
    }
  }
  stack.push(&tagged);
  ASSERT_NE(stack.topAs<Tagged>(), nullptr);
  EXPECT_EQ(stack.topAs<Tagged>()->tag, 7);
  EXPECT_NE(static_cast<void*>(stack.topAs<FakeParagraph>()), static_cast<void*>(&tagged));
}

}  // namespace
