// SPDX-License-Identifier: MIT
// Where the exports put what they build, seen from inside the library: the
// container stack is set up by hand, so that orders a host can hardly reach
// are shown too.
#include "api/placement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/frame.h"

namespace {

constexpr auto kDefaultWhere = static_cast<_LE_WHEREVISIBLE>(0);

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    theDocument = std::make_unique<WordProcessingMLDocument>();
    section_ = &theDocument->body.AppendSection(Section());
  }
  void TearDown() override {
    containerStack.clear();
    theDocument.reset();
    tablesInHeadersAndFooters = false;
  }

  Section* section_ = nullptr;
};

// A story whose last paragraph holds only a text box, that paragraph left
// open on the stack and the story on top again: the new paragraph absorbs
// the open one, whose entry becomes null, and takes the box's run. True for
// the body's section and for a header alike.
TEST_F(Placement, AParagraphThatAbsorbsAnOpenOneNullsItsEntry) {
  WordProcessingMLHeader& header = theDocument->AddHeaderPart(kDefaultWhere, *section_);
  struct {
    const char* story;
    Element* container;
    BlockList* blocks;
    void (*addBox)(Element&);
    void (*open)(Element&);
  } cases[] = {
      {"section", section_, &section_->blocks,
       [](Element& story) {
         static_cast<Section&>(story).AppendInlineObject(std::make_unique<TextBox>());
       },
       [](Element& story) { containerStack.push(&static_cast<Section&>(story)); }},
      {"header", &header, &header.blocks,
       [](Element& story) {
         static_cast<WordProcessingMLHeader&>(story).AppendInlineObject(
             std::make_unique<TextBox>());
       },
       [](Element& story) { containerStack.push(&static_cast<WordProcessingMLHeader&>(story)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    containerStack.clear();
    c.addBox(*c.container);
    Paragraph* carrier = c.blocks->lastParagraph;
    ASSERT_NE(carrier, nullptr);
    const size_t blocksBefore = c.blocks->size();
    c.open(*c.container);
    containerStack.push(carrier);
    c.open(*c.container);

    Paragraph* placed = PlaceParagraph(std::make_unique<Paragraph>());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(c.blocks->size(), blocksBefore);
    EXPECT_EQ(c.blocks->lastParagraph, placed);
    EXPECT_EQ(containerStack.entries()[1].container, nullptr);
    EXPECT_EQ(placed->children.size(), 1u);  // the box's run
  }
}

TEST_F(Placement, AParagraphFindsNoPlaceOnAnythingButABlockContainer) {
  Table table;
  containerStack.push(section_);
  containerStack.push(&table);
  EXPECT_EQ(PlaceParagraph(std::make_unique<Paragraph>()), nullptr);
  containerStack.push(nullptr);
  EXPECT_EQ(PlaceParagraph(std::make_unique<Paragraph>()), nullptr);
  EXPECT_TRUE(section_->blocks.empty());
}

TEST_F(Placement, AHeaderOrFooterTakesTablesOnlyWhenTheHostAskedForThem) {
  WordProcessingMLFooter& footer = theDocument->AddFooterPart(kDefaultWhere, *section_);
  containerStack.push(section_);
  containerStack.push(&footer);
  EXPECT_EQ(BlockContainer::OnTop().part, &footer);
  EXPECT_FALSE(BlockContainer::OnTopForTable().exists());
  tablesInHeadersAndFooters = true;
  EXPECT_EQ(BlockContainer::OnTopForTable().part, &footer);
}

// Whatever stands above it, the open header or footer takes a floating
// object; once it is closed the current section does.
TEST_F(Placement, AFloatingObjectGoesToTheOpenHeaderOrFooterElseTheSection) {
  WordProcessingMLHeader& header = theDocument->AddHeaderPart(kDefaultWhere, *section_);
  Cell cell;
  Paragraph paragraph;
  containerStack.push(section_);
  containerStack.push(&header);
  containerStack.push(&cell);
  containerStack.push(&paragraph);
  PlaceFloatingObject(std::make_unique<TextBox>());
  EXPECT_EQ(header.blocks.size(), 1u);
  EXPECT_TRUE(section_->blocks.empty());
  EXPECT_EQ(InnermostHeaderFooter(), &header);

  containerStack.clear();
  containerStack.push(section_);
  containerStack.push(&cell);
  PlaceFloatingObject(std::make_unique<TextBox>());
  EXPECT_EQ(header.blocks.size(), 1u);
  EXPECT_EQ(section_->blocks.size(), 1u);
  EXPECT_EQ(InnermostHeaderFooter(), nullptr);
}

// A header or footer takes an anchored picture only in an open paragraph;
// a cell or a section gives it a paragraph of its own.
TEST_F(Placement, AnAnchoredPictureRunNeedsAParagraphCellOrSection) {
  WordProcessingMLHeader& header = theDocument->AddHeaderPart(kDefaultWhere, *section_);
  Cell cell;
  containerStack.push(section_);
  EXPECT_TRUE(PlaceAnchorRun(std::make_unique<TextRun>()));
  EXPECT_EQ(section_->blocks.size(), 1u);
  containerStack.push(&cell);
  EXPECT_TRUE(PlaceAnchorRun(std::make_unique<TextRun>()));
  EXPECT_EQ(cell.children.size(), 1u);
  containerStack.push(&header);
  EXPECT_FALSE(PlaceAnchorRun(std::make_unique<TextRun>()));
  EXPECT_TRUE(header.blocks.empty());
}

TEST_F(Placement, AHyperlinkIsRelatedByThePartItsLocationNames) {
  const std::string url = "https://example.com/";
  struct {
    int32_t location;
    bool withParts;
    const char* where;
  } cases[] = {
      {0, true, "document"},  {1, true, "header"},    {2, true, "footer"},
      {1, false, "document"}, {2, false, "document"}, {7, true, "document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.location) + (c.withParts ? " with parts" : " without parts"));
    SetUp();
    WordProcessingMLHeader* header = nullptr;
    WordProcessingMLFooter* footer = nullptr;
    if (c.withParts) {
      header = &theDocument->AddHeaderPart(kDefaultWhere, *section_);
      footer = &theDocument->AddFooterPart(kDefaultWhere, *section_);
    }
    const std::string id = RelateHyperlink(*theDocument, c.location, url);
    const std::string where = c.where;
    EXPECT_EQ(theDocument->hyperlinks.count(id), where == "document" ? 1u : 0u);
    if (header != nullptr) {
      EXPECT_EQ(header->hyperlinks.count(id), where == "header" ? 1u : 0u);
    }
    if (footer != nullptr) {
      EXPECT_EQ(footer->hyperlinks.count(id), where == "footer" ? 1u : 0u);
    }
  }
}

}  // namespace
