// SPDX-License-Identifier: MIT
// The picture exports as a host drives them: AddPicture or
// AddIrregularPicture, then at once AddPictureStream with the image bytes.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

// The header part that a header opened with AddHeader(0) is written to; the page colour case
// further down finds its shape in the same part.
constexpr const char* kHeader = "word/headerhId0.xml";
// Picks the image relationships out of a part's list, which can hold other types as well.
constexpr const char* kImageRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// An inline picture, `width` x `height` twips, with its bytes.
void InlinePicture(int32_t width = 1440, int32_t height = 720) {
  // Both records are locals and the picture points at the paragraph format, so they have to live
  // through AddPicture. The bytes follow at once, before the host adds anything else, because a
  // picture still waiting for them would be abandoned.
  _PARAGRAPHFORMAT paragraph{};
  _PICTUREFORMAT picture{};
  picture.width = width;
  picture.height = height;
  picture.paragraphFormat = &paragraph;
  AddPicture(&picture);
  StreamPng();
}

// An anchored picture record over the bands {left, top, right, bottom, ...}
// (kept by the caller), with a bounding rectangle of 1440 x 720 twips and a
// polygon scale of 1.
_IRREGULARPICTUREFORMAT IrregularRecord(std::vector<int32_t>& bands) {
  _IRREGULARPICTUREFORMAT format{};
  format.horizontalRelativeTo = 1;
  format.verticalRelativeTo = 1;
  format.right = 1440;
  format.bottom = 720;
  // Four numbers make one band, so the eight numbers of a two-band vector give a count of 2.
  // Division drops an incomplete band at the end.
  format.bandCount = static_cast<int32_t>(bands.size() / 4);
  // The record borrows the vector's storage and does not own it. The caller must keep the vector
  // alive and must not resize it until AddIrregularPicture has returned, which is why it comes in
  // by non-const reference and not as a temporary.
  format.bands = bands.data();
  // The factor of an axis is numerator * 15 / denominator, so 1 and 15 give 1 and a polygon corner
  // comes out with the same numbers as its band.
  format.scaleNumeratorX = format.scaleNumeratorY = 1;
  format.scaleDenominatorX = format.scaleDenominatorY = 15;
  return format;
}

// A rectangular anchored picture with its bytes.
void AnchoredPicture() {
  // One band as large as the bounding rectangle, so the wrap outline is a plain rectangle. The
  // vector outlives the record that points into it.
  std::vector<int32_t> bands = {0, 0, 1440, 720};
  _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
  AddIrregularPicture(&format);
  StreamPng();
}

// Opens a text box of 2880 x 1440 twips and leaves it open. What the host adds next goes by the
// open box, and the caller has to end it with AddTextBoxFinished, even where a picture has taken
// the box's place.
void OpenBox() {
  _BOX box{};
  box.width = 2880;
  box.height = 1440;
  box.horizontalRelativeTo = box.verticalRelativeTo = 2;
  box.wrapType = 1;
  AddTextBox(&box);
}

// Adds readers of the generated package to the host fixture. It has no fields of its own, so a
// test that builds several documents in a loop carries nothing over through this class.
class PictureTest : public SectionHostTest {
 protected:
  // Returns the ids in the order the part's relationships are listed, and an empty list when the
  // part relates no image. Comparing the whole list therefore also catches an image related twice
  // or one too many.
  static std::vector<std::string> ImageIds(const Package& package, const std::string& part) {
    std::vector<std::string> ids;
    for (const Relationship& relationship : package.Relationships(part)) {
      if (relationship.type == kImageRelationshipType) ids.push_back(relationship.id);
    }
    return ids;
  }

  // The corners of the one wrap polygon, start first, as "x,y".
  static std::vector<std::string> PolygonCorners(const Package& package) {
    std::vector<std::string> xs = package.XPathStrings(kDocument, "//wp:wrapPolygon/*/@x");
    std::vector<std::string> ys = package.XPathStrings(kDocument, "//wp:wrapPolygon/*/@y");
    std::vector<std::string> corners;
    // Stops at the shorter list, so a corner that lacks one coordinate makes the result differ
    // from the expected corners instead of reading past the end.
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) corners.push_back(xs[i] + "," + ys[i]);
    return corners;
  }
};

TEST_F(PictureTest, InlinePictureStandsInAParagraphOfItsOwnWithItsSizeInEmu) {
  // Text on both sides shows that the picture joins neither neighbour: the path below accepts only
  // a paragraph without a text run.
  AddTextParagraph(u"before");
  InlinePicture(1440, 720);
  AddTextParagraph(u"after");
  Package package = Generate();

  const std::string inlinePicture = "//w:p[not(w:r/w:t)]/w:r/w:drawing/wp:inline";
  // Stops the test here if the picture is absent, since the string queries below would then only
  // repeat the same failure with empty results.
  ASSERT_EQ(package.XPathCount(kDocument, inlinePicture), 1);
  EXPECT_EQ(
      package.XPathString(kDocument, "string(//w:p[w:r/w:drawing]/w:pPr/w:textAlignment/@w:val)"),
      "baseline");
  // One twip is 635 EMU: 1440 * 635 = 914400 across and 720 * 635 = 457200 down. The same size has
  // to appear in the inline extent and in the transform of the shape.
  EXPECT_EQ(package.XPathString(kDocument, "string(//wp:inline/wp:extent/@cx)"), "914400");
  EXPECT_EQ(package.XPathString(kDocument, "string(//wp:inline/wp:extent/@cy)"), "457200");
  EXPECT_EQ(package.XPathString(kDocument, "string(//a:xfrm/a:ext/@cx)"), "914400");
  EXPECT_EQ(package.XPathString(kDocument, "string(//a:xfrm/a:ext/@cy)"), "457200");
  EXPECT_EQ(package.XPathString(kDocument, "string(//a:xfrm/a:off/@x)"), "0");
  EXPECT_EQ(package.XPathString(kDocument, "string(//a:xfrm/a:off/@y)"), "0");
  EXPECT_EQ(package.XPathString(kDocument, "string(//wp:inline/wp:docPr/@name)"), "Picture");
  EXPECT_EQ(package.XPathString(kDocument, "string(//wp:inline/wp:docPr/@id)"), "1");
  EXPECT_EQ(package.XPathString(kDocument, "string(//pic:cNvPr/@id)"), "1");
  EXPECT_EQ(package.XPathString(kDocument, "string(//a:blip/@r:embed)"), "prId1");
  // The expected string is built with an explicit length, so a zero byte inside the image does not
  // end it early and the part is compared to its last byte.
  EXPECT_EQ(package.Bytes("word/media/image1.png"),
            std::string(reinterpret_cast<const char*>(kOnePixelPng), sizeof kOnePixelPng));
}

TEST_F(PictureTest, InlinePictureWhileAParagraphIsOpenIsDropped) {
  AddParagraph(nullptr);
  // An inline picture needs a paragraph of its own and cannot have one inside an open paragraph.
  // The host has no exit call for a picture, so the stream must take the dropped picture's entry
  // off the stack; otherwise the next exit would use it up and leave the paragraph open.
  InlinePicture();
  ExitParagraph();  // the paragraph, not the dropped picture's entry
  AddTextParagraph(u"after");
  Package package = Generate();

  EXPECT_EQ(package.XPathCount(kDocument, "//w:drawing"), 0);
  EXPECT_FALSE(package.Has("word/media/image1.png"));
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p[w:r/w:t='after']"), 1);
}

// Equal bytes are not shared: each stream gets its own media part, its own relationship id and its
// own drawing id, numbered from 1 in the order of the calls.
TEST_F(PictureTest, TwoStreamsOfTheSameBytesMakeTwoMediaParts) {
  InlinePicture();
  InlinePicture();
  Package package = Generate();

  EXPECT_TRUE(package.Has("word/media/image1.png"));
  EXPECT_TRUE(package.Has("word/media/image2.png"));
  EXPECT_EQ(package.XPathStrings(kDocument, "//a:blip/@r:embed"),
            (std::vector<std::string>{"prId1", "prId2"}));
  EXPECT_EQ(package.XPathStrings(kDocument, "//wp:docPr/@id"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ImageIds(package, kDocument), (std::vector<std::string>{"prId1", "prId2"}));
}

TEST_F(PictureTest, StreamWithoutAStartedPictureChangesNothing) {
  StreamPng();  // the section is on top
  AddTextParagraph(u"still in the section");
  Package package = Generate();

  EXPECT_FALSE(package.Has("word/media/image1.png"));
  // The text reaches the body directly only if the stray stream left the section's entry on the
  // stack.
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p/w:r/w:t"), 1);
}

// Where an anchored picture lands, by what is open when it starts.
TEST_F(PictureTest, AnchoredPictureLandsWhereTheTopOfTheStackSays) {
  // Each case makes its host calls in `place` and must close whatever it opened, because Generate
  // follows directly.
  struct Case {
    const char* name;
    std::function<void()> place;
    const char* part;
    const char* anchorPath;  // where the one wp:anchor must be
  } cases[] = {
      {"open paragraph",
       [] {
         // The text run comes first, so the anchor is shown to join the open paragraph and not one
         // made for the picture.
         AddParagraph(nullptr);
         _CHARFORMAT format{};
         AddTextRun(u"text", &format, nullptr);
         AnchoredPicture();
         ExitParagraph();
       },
       kDocument, "/w:document/w:body/w:p[w:r/w:t='text']/w:r/w:drawing/wp:anchor"},
      {"cell",
       [] {
         // No paragraph is open in the cell when the picture starts, yet the expected path runs
         // through w:tc/w:p: the anchor gets a paragraph inside the cell.
         OpenOneCellTable();
         AnchoredPicture();
         CloseOneCellTable();
       },
       kDocument, "/w:document/w:body/w:tbl/w:tr/w:tc/w:p/w:r/w:drawing/wp:anchor"},
      {"section, joined into the next paragraph",
       [] {
         // With only the section open the picture has no paragraph to stand in. Its object-only
         // paragraph is absorbed by the next one, so the anchor ends up beside the text "next".
         AnchoredPicture();
         AddTextParagraph(u"next");
       },
       kDocument, "/w:document/w:body/w:p[w:r/w:t='next']/w:r/w:drawing/wp:anchor"},
      {"text box, which it replaces",
       [] {
         // The picture starts while the box itself is on top, not a paragraph in it, and takes the
         // box's place together with the text already inside. The host still sends
         // AddTextBoxFinished, so the box's entry has to stay on the stack for that call.
         OpenBox();
         AddTextParagraph(u"in the box");
         AnchoredPicture();
         AddTextBoxFinished();
         AddTextParagraph(u"next");
       },
       kDocument, "/w:document/w:body/w:p[w:r/w:t='next']/w:r/w:drawing/wp:anchor"},
      {"open header paragraph",
       [] {
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         AddParagraph(nullptr);
         AnchoredPicture();
         ExitParagraph();
         ExitHeader();
       },
       kHeader, "/w:hdr/w:p/w:r/w:drawing/wp:anchor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once for this test, so every round ends the current
    // document and begins a new one. That is why each case can expect its ids to start at prId1
    // again. The last document is left to the framework's own TearDown.
    TearDown();
    SetUp();
    c.place();
    Package package = Generate();
    // The first count looks through the whole part and the second at the expected place; together
    // they rule out a second anchor somewhere else.
    EXPECT_EQ(package.XPathCount(c.part, "//wp:anchor"), 1);
    EXPECT_EQ(package.XPathCount(c.part, c.anchorPath), 1);
    EXPECT_EQ(package.XPathCount(c.part, "//v:textbox"), 0);
    EXPECT_EQ(package.XPathString(c.part, "string(//wp:anchor/wp:docPr/@name)"),
              "IrregularPicture");
    EXPECT_EQ(package.XPathString(c.part, "string(//wp:anchor//a:blip/@r:embed)"), "prId1");
  }
}

TEST_F(PictureTest, AnchoredPictureOnAHeaderWithoutParagraphIsDropped) {
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  // The header itself is on top, with no paragraph open. Unlike a section, it does not hold an
  // anchored picture for the next paragraph, so the picture is dropped and its bytes make no media
  // part.
  AnchoredPicture();
  AddTextParagraph(u"header text");  // the header is on top again
  ExitHeader();
  Package package = Generate();

  EXPECT_EQ(package.XPathCount(kHeader, "//wp:anchor"), 0);
  EXPECT_EQ(package.XPathCount(kDocument, "//wp:anchor"), 0);
  EXPECT_FALSE(package.Has("word/media/image1.png"));
  EXPECT_EQ(package.XPathString(kHeader, "string(/w:hdr/w:p/w:r/w:t)"), "header text");
}

// The rule line's carrier is the body's last paragraph, holding only
// objects: replacing the header's text box must not touch it.
TEST_F(PictureTest, AnchoredPictureReplacesAHeaderTextBoxInTheHeaderOnly) {
  _RuleLine rule{};
  rule.style = 3;
  rule.horizontal = 1;
  rule.length = 1440;
  // Added before the header opens, so when the box is replaced the body already ends in a
  // paragraph that holds nothing but an object, much like the one that carries the box in the
  // header.
  AddRuleLine(&rule);
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  OpenBox();
  AnchoredPicture();
  AddTextBoxFinished();
  AddTextParagraph(u"header text");
  ExitHeader();
  Package package = Generate();

  // The line is still there, so the replacement removed a run from the header and not from the
  // body's last paragraph.
  EXPECT_EQ(package.XPathCount(kDocument, "//v:line"), 1);
  EXPECT_EQ(package.XPathCount(kHeader, "//v:textbox"), 0);
  EXPECT_EQ(
      package.XPathCount(kHeader, "/w:hdr/w:p[w:r/w:t='header text']/w:r/w:drawing/wp:anchor"), 1);
}

// A rule line that followed the box into its paragraph is not the box's
// run: nothing but that run may give way, so the box stays beside the
// picture.
TEST_F(PictureTest, AnchoredPictureKeepsATextBoxWhoseRunIsNotTheLast) {
  OpenBox();
  _RuleLine rule{};
  rule.style = 3;
  rule.horizontal = 1;
  rule.length = 1440;
  // The box is still open here, but the line becomes a run after it in the paragraph that carries
  // the box. When the picture starts, the last run is therefore the line and not the box.
  AddRuleLine(&rule);
  AnchoredPicture();
  AddTextBoxFinished();
  AddTextParagraph(u"next");
  Package package = Generate();

  // Box, line and picture all have to end up in the one paragraph that also takes the text, each
  // in a run of that paragraph.
  const std::string next = "/w:document/w:body/w:p[w:r/w:t='next']";
  EXPECT_EQ(package.XPathCount(kDocument, next + "/w:r/w:pict/v:shape/v:textbox"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, next + "/w:r/w:pict/v:line"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, next + "/w:r/w:drawing/wp:anchor"), 1);
}

// Every picture shown in a header relates its image from the header part
// too, under the document's id; the fixture checks that every r:embed
// resolves in its own part.
TEST_F(PictureTest, PictureInAHeaderIsRelatedFromTheHeaderPart) {
  // Each case runs with the header open and must leave it on top again, since the loop adds the
  // header text and closes the header itself.
  struct Case {
    const char* name;
    std::function<void()> place;
  } cases[] = {
      {"inline", [] { InlinePicture(); }},
      {"inline in a header text box",
       [] {
         OpenBox();
         InlinePicture();
         AddTextBoxFinished();
       }},
      {"anchored in a paragraph",
       [] {
         AddParagraph(nullptr);
         AnchoredPicture();
         ExitParagraph();
       }},
      {"anchored in a cell of a header text box",
       [] {
         OpenBox();
         OpenOneCellTable();
         AnchoredPicture();
         CloseOneCellTable();
         AddTextBoxFinished();
       }},
      {"anchored in place of a header text box",
       [] {
         // Here the box is on top when the picture starts, so the picture replaces it; in the case
         // before, a cell of a table in the box was on top and the box stays.
         OpenBox();
         AnchoredPicture();
         AddTextBoxFinished();
       }},
      {"inline in a text box opened in a header paragraph",
       [] {
         AddParagraph(nullptr);
         OpenBox();
         InlinePicture();
         AddTextBoxFinished();
         ExitParagraph();
       }},
      {"anchored in place of a text box opened in a header paragraph",
       [] {
         AddParagraph(nullptr);
         OpenBox();
         AnchoredPicture();
         AddTextBoxFinished();
         ExitParagraph();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
    c.place();
    AddTextParagraph(u"header text");
    ExitHeader();
    Package package = Generate();
    // One image is shown, in the header, but both parts must list it: the header so that its own
    // r:embed resolves, and the document because the id is taken from there. Both use the same id,
    // prId1.
    EXPECT_EQ(package.XPathCount(kHeader, "//a:blip"), 1);
    EXPECT_EQ(ImageIds(package, kHeader), std::vector<std::string>{"prId1"});
    EXPECT_EQ(ImageIds(package, kDocument), std::vector<std::string>{"prId1"});
  }
}

// Pictures started one after the other in a section, alone or after a text
// box, are anchored in the next paragraph in the order they were given.
TEST_F(PictureTest, ConsecutiveAnchoredPicturesKeepTheirOrder) {
  OpenBox();
  // The box is finished before the first picture starts, so it is no longer on top and is not
  // replaced. It keeps its run, and the pictures line up after it.
  AddTextBoxFinished();
  for (int i = 0; i < 3; ++i) AnchoredPicture();
  AddTextParagraph(u"next");
  Package package = Generate();

  const std::string next = "/w:document/w:body/w:p[w:r/w:t='next']";
  EXPECT_EQ(package.XPathStrings(kDocument, next + "/w:r/w:drawing/wp:anchor/wp:docPr/@id"),
            (std::vector<std::string>{"1", "2", "3"}));
  // The expected run order is box, picture 1, picture 2, picture 3, text: w:r[1] holds the box,
  // w:r[2] the first drawing and the last run the text that came after them.
  EXPECT_EQ(package.XPathCount(kDocument, next + "/w:r[1]/w:pict/v:shape"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, next + "/w:r[2]/w:drawing"), 1);
  EXPECT_EQ(package.XPathString(kDocument, "string(" + next + "/w:r[last()]/w:t)"), "next");
}

// A picture waits for its bytes only until the host adds or closes
// anything else: then it is abandoned and left out, what the host adds goes
// where it would have gone without the picture, and bytes given after that
// are not the picture's. Each kind of waiting picture is followed by each
// export that adds a block, and the late bytes come right after it.
TEST_F(PictureTest, AWaitingPictureIsAbandonedByTheNextBlock) {
  // Each start ends with a picture that has received no bytes. The records are locals of the
  // lambda and are gone when the next call is made.
  struct Start {
    const char* name;
    std::function<void()> start;
  } starts[] = {
      {"inline",
       [] {
         _PARAGRAPHFORMAT paragraph{};
         _PICTUREFORMAT picture{};
         picture.width = picture.height = 1440;
         picture.paragraphFormat = &paragraph;
         AddPicture(&picture);
       }},
      {"anchored in the section",
       [] {
         std::vector<int32_t> bands = {0, 0, 1440, 720};
         _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
         AddIrregularPicture(&format);
       }},
      {"anchored in a paragraph that the host closes",
       [] {
         // The host closes the paragraph with one ExitParagraph while the picture is still
         // waiting. That exit has to give up the picture and close the paragraph as well, so the
         // next block starts from the section as in the other cases.
         AddParagraph(nullptr);
         AddRun(u"before");
         std::vector<int32_t> bands = {0, 0, 1440, 720};
         _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
         AddIrregularPicture(&format);
         ExitParagraph();
       }},
      {"unplaced, in a paragraph that the host closes",
       [] {
         // An inline picture inside an open paragraph finds no place, but it still waits for
         // bytes. Closing the paragraph must get rid of that entry too.
         AddParagraph(nullptr);
         AddRun(u"before");
         _PARAGRAPHFORMAT paragraph{};
         _PICTUREFORMAT picture{};
         picture.paragraphFormat = &paragraph;
         AddPicture(&picture);
         ExitParagraph();
       }},
  };
  // The work is split in two so that the late bytes fall between the call that abandons the
  // picture and the content that follows. If the stream disturbed the stack, that content would
  // miss its expected place.
  struct Next {
    const char* name;
    std::function<void()> open;   // the call that abandons the picture
    std::function<void()> close;  // what the host adds after the late bytes
    const char* part;
    const char* shown;  // what must be there, as an XPath
  } nexts[] = {
      {"paragraph", [] { AddParagraph(nullptr); },
       [] {
         AddRun(u"next");
         ExitParagraph();
       },
       kDocument, "/w:document/w:body/w:p[w:r/w:t='next']"},
      {"table", [] { OpenOneCellTable(); },
       [] {
         AddTextParagraph(u"next");
         CloseOneCellTable();
       },
       kDocument, "/w:document/w:body/w:tbl/w:tr/w:tc/w:p[w:r/w:t='next']"},
      {"text box", [] { OpenBox(); },
       [] {
         // The text after the box gives the box a following paragraph to stand in; the check
         // itself looks only at what is inside the box.
         AddTextParagraph(u"next");
         AddTextBoxFinished();
         AddTextParagraph(u"after");
       },
       kDocument, "//w:txbxContent/w:p[w:r/w:t='next']"},
      {"rule line",
       [] {
         _RuleLine rule{};
         rule.style = 3;
         rule.horizontal = 1;
         rule.length = 1440;
         AddRuleLine(&rule);
       },
       [] { AddTextParagraph(u"next"); }, kDocument,
       "/w:document/w:body/w:p[w:r/w:t='next']/w:r/w:pict/v:line"},
      {"page colour",
       [] {
         // No header is opened in this case, yet the shape is looked for in the header part,
         // because that is where the page colour is written.
         _PAGECOLORFORMAT colour{0x000000FF, 0};
         SetPageColor(&colour);
       },
       [] { AddTextParagraph(u"next"); }, kHeader, "/w:hdr/w:p/w:r/w:pict/v:shape"},
      {"section",
       [] {
         _SECTIONFORMAT section = LetterSection();
         AddSection(&section);
       },
       [] { AddTextParagraph(u"next"); }, kDocument, "/w:document/w:body/w:p[w:r/w:t='next']"},
      {"header", [] { AddHeader(static_cast<_LE_WHEREVISIBLE>(0)); },
       [] {
         AddTextParagraph(u"next");
         ExitHeader();
       },
       kHeader, "/w:hdr/w:p[w:r/w:t='next']"},
      {"footer", [] { AddFooter(static_cast<_LE_WHEREVISIBLE>(0)); },
       [] {
         AddTextParagraph(u"next");
         ExitFooter();
       },
       "word/footerfId0.xml", "/w:ftr/w:p[w:r/w:t='next']"},
  };
  // Four starts and eight followers make 32 documents, each built from scratch; the trace names
  // the pair that failed.
  for (const Start& start : starts) {
    for (const Next& next : nexts) {
      SCOPED_TRACE(std::string(start.name) + ", then a " + next.name);
      TearDown();
      SetUp();
      start.start();
      next.open();
      StreamPng();  // too late: the picture was given up
      next.close();
      Package package = Generate();
      // Exactly one match shows that the new block went where it belongs and was not lost along
      // with the abandoned picture.
      EXPECT_EQ(package.XPathCount(next.part, next.shown), 1);
      EXPECT_FALSE(package.Has("word/media/image1.png"));
      for (const std::string& part : package.Entries()) {
        // Picks the XML parts that lie directly in word/: the name must begin with "word/", have
        // no further slash from index 5 on, and end in ".xml". A header part passes, while
        // anything in a subfolder such as word/media/ does not. Checking all of them catches a
        // drawing left behind in a part the case did not name.
        if (part.rfind("word/", 0) == 0 && part.find('/', 5) == std::string::npos &&
            part.size() > 4 && part.compare(part.size() - 4, 4, ".xml") == 0) {
          EXPECT_EQ(package.XPathCount(part, "//w:drawing"), 0) << part;
        }
      }
    }
  }
}

// The next picture takes the bytes given after it; the one before it,
// which never got its own, is left out.
TEST_F(PictureTest, ThePictureAfterAnAbandonedOneTakesTheBytes) {
  _PARAGRAPHFORMAT paragraph{};
  _PICTUREFORMAT waiting{};
  // Twice the width of the second picture, so the extent tells them apart: this one would give
  // 2880 * 635 = 1828800 EMU, not the 914400 expected below.
  waiting.width = waiting.height = 2880;
  waiting.paragraphFormat = &paragraph;
  AddPicture(&waiting);
  InlinePicture(1440, 720);
  Package package = Generate();

  EXPECT_EQ(package.XPathCount(kDocument, "//w:drawing"), 1);
  EXPECT_EQ(package.XPathString(kDocument, "string(//wp:extent/@cx)"), "914400");
  // The abandoned picture used up no image id and no media number, so the second picture still
  // gets the first of each.
  EXPECT_EQ(package.XPathString(kDocument, "string(//a:blip/@r:embed)"), "prId1");
  EXPECT_FALSE(package.Has("word/media/image2.png"));
}

// Bytes that come while a container that found no place is on top are no
// picture's: its entry stays for its own exit.
TEST_F(PictureTest, StrayBytesLeaveAnotherDroppedContainerOnTheStack) {
  AddParagraph(nullptr);
  AddParagraph(nullptr);  // in an open paragraph: dropped, a null entry
  // If the stream removed the null entry, the next ExitParagraph would close the outer paragraph
  // instead, and the run added after it would have no open paragraph to go into.
  StreamPng();
  ExitParagraph();  // the dropped paragraph's entry
  AddRun(u"outer text");
  ExitParagraph();
  Package package = Generate();

  EXPECT_FALSE(package.Has("word/media/image1.png"));
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:p[w:r/w:t='outer text']"), 1);
}

// Word opens no anchored picture inside a text box: one started in a
// paragraph or a cell of an open box stands beside it, after it in the
// paragraph that carries the box, with its own position, and the part of
// that paragraph relates its image. What the host put in the box stays
// there; an inline picture stays in the box.
// A paragraph of the open box with text and an anchored picture.
void BoxParagraphWithAPicture() {
  // Needs an open box on top of the stack and leaves it on top again, so the caller can finish the
  // box directly afterwards.
  AddParagraph(nullptr);
  AddRun(u"in the box");
  AnchoredPicture();
  ExitParagraph();
}

TEST_F(PictureTest, AnchoredPictureStartedInATextBoxStandsBesideTheBox) {
  // The carrier is picked by its text "next", and its leading runs must match `objects` one by
  // one.
  struct Case {
    const char* name;
    std::function<void()> place;
    const char* part;
    const char* carrier;       // the paragraph that must hold the box and the picture
    std::vector<int> objects;  // per run of the carrier: 1 a box, 2 a picture
  } cases[] = {
      {"paragraph of a box",
       [] {
         OpenBox();
         BoxParagraphWithAPicture();
         AddTextBoxFinished();
         AddTextParagraph(u"next");
       },
       kDocument,
       "/w:document/w:body/w:p[w:r/w:t='next']",
       {1, 2}},
      {"cell of a table in a box",
       [] {
         OpenBox();
         OpenOneCellTable();
         // The cell's paragraph is closed before the picture starts, so this covers a picture
         // started straight in the cell, while the text shows that the cell's content stays in the
         // box.
         AddParagraph(nullptr);
         AddRun(u"in the box");
         ExitParagraph();
         AnchoredPicture();
         CloseOneCellTable();
         AddTextBoxFinished();
         AddTextParagraph(u"next");
       },
       kDocument,
       "/w:document/w:body/w:p[w:r/w:t='next']",
       {1, 2}},
      {"box in a box, two pictures",
       [] {
         // The inner box does not stay inside the outer one either: the carrier must hold both
         // boxes and then both pictures, which gives 1, 1, 2, 2.
         OpenBox();
         AddParagraph(nullptr);
         AddRun(u"in the box");
         OpenBox();
         AddParagraph(nullptr);
         AnchoredPicture();
         AnchoredPicture();
         ExitParagraph();
         AddTextBoxFinished();
         ExitParagraph();
         AddTextBoxFinished();
         AddTextParagraph(u"next");
       },
       kDocument,
       "/w:document/w:body/w:p[w:r/w:t='next']",
       {1, 1, 2, 2}},
      {"box opened in a paragraph with text",
       [] {
         // The paragraph with "before" is open around the box, yet box and picture are expected in
         // the following paragraph, the one with "next".
         AddParagraph(nullptr);
         AddRun(u"before");
         OpenBox();
         BoxParagraphWithAPicture();
         AddTextBoxFinished();
         ExitParagraph();
         AddTextParagraph(u"next");
       },
       kDocument,
       "/w:document/w:body/w:p[w:r/w:t='next']",
       {1, 2}},
      {"box in a header",
       [] {
         AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
         OpenBox();
         BoxParagraphWithAPicture();
         AddTextBoxFinished();
         AddTextParagraph(u"next");
         ExitHeader();
       },
       kHeader,
       "/w:hdr/w:p[w:r/w:t='next']",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.place();
    Package package = Generate();
    const std::string carrier = c.carrier;
    for (size_t i = 0; i < c.objects.size(); ++i) {
      // XPath counts positions from 1, so objects[0] is checked against w:r[1]. For {1, 2} the
      // first run must hold a text box and the second an anchored drawing.
      const std::string run = carrier + "/w:r[" + std::to_string(i + 1) + "]";
      EXPECT_EQ(package.XPathCount(c.part, run + (c.objects[i] == 1 ? "/w:pict/v:shape/v:textbox"
                                                                    : "/w:drawing/wp:anchor")),
                1)
          << run;
    }
    // Counts the entries equal to 2: {1, 1, 2, 2} gives two pictures, so two anchors, two "page"
    // references each way and two image ids are expected.
    const int pictures = static_cast<int>(std::count(c.objects.begin(), c.objects.end(), 2));
    EXPECT_EQ(package.XPathCount(c.part, "//wp:anchor"), pictures);
    // No picture may remain in the content of a box, while the text put there must still be found,
    // and only once.
    EXPECT_EQ(package.XPathCount(c.part, "//w:txbxContent//w:drawing"), 0);
    EXPECT_EQ(package.XPathCount(c.part, "//w:txbxContent//w:t[.='in the box']"), 1);
    // The pictures' record asks for reference 1 both ways, which is written as "page", while
    // OpenBox sets 2. The value shows that a picture moved out of a box keeps its own position and
    // does not take over the box's.
    EXPECT_EQ(package.XPathStrings(c.part, "//wp:anchor/wp:positionH/@relativeFrom"),
              std::vector<std::string>(pictures, "page"));
    EXPECT_EQ(package.XPathStrings(c.part, "//wp:anchor/wp:positionV/@relativeFrom"),
              std::vector<std::string>(pictures, "page"));
    EXPECT_EQ(ImageIds(package, c.part).size(), static_cast<size_t>(pictures));
  }
}

TEST_F(PictureTest, InlinePictureInATextBoxStaysInTheBox) {
  // The box is open just as when an anchored picture replaces it, but an inline picture becomes
  // content of the box, in a paragraph of its own.
  OpenBox();
  InlinePicture();
  AddTextBoxFinished();
  AddTextParagraph(u"next");
  Package package = Generate();
  EXPECT_EQ(package.XPathCount(kDocument, "//w:txbxContent/w:p/w:r/w:drawing/wp:inline"), 1);
}

TEST_F(PictureTest, AnchorPlacementComesFromTheRecordInEmu) {
  // The two references are mapped separately, so the same number can give different words: 1 is
  // "page" both ways, while 2 is "column" across and "paragraph" down.
  struct Case {
    int32_t horizontalRelativeTo;
    int32_t verticalRelativeTo;
    const char* horizontal;
    const char* vertical;
  } cases[] = {
      {2, 2, "column", "paragraph"},  // across, the paragraph is measured from its column
      {1, 0, "page", "margin"},
      {3, 1, "column", "page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontalRelativeTo);
    TearDown();
    SetUp();
    std::vector<int32_t> bands = {0, 0, 1440, 720};
    _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
    format.horizontalRelativeTo = c.horizontalRelativeTo;
    format.verticalRelativeTo = c.verticalRelativeTo;
    // Four different distances, so two sides written the wrong way round would show: 20, 40, 60
    // and 80 twips become 12700, 25400, 38100 and 50800 EMU.
    format.distanceTop = 20;
    format.distanceBottom = 40;
    format.distanceRight = 60;
    format.distanceLeft = 80;
    format.horizontalOffset = 100;
    // A negative offset must keep its sign: -200 * 635 = -127000.
    format.verticalOffset = -200;
    // The rectangle does not start at 0, so the size has to come from differences: 1540 - 100 =
    // 1440 and 770 - 50 = 720. The left and top values are not added to the position, which stays
    // at 100 * 635 = 63500.
    format.left = 100;
    format.top = 50;
    format.right = 1540;
    format.bottom = 770;
    AddIrregularPicture(&format);
    StreamPng();
    AddTextParagraph(u"next");
    Package package = Generate();

    // The path is appended straight to "//wp:anchor", so it must begin with a slash: one for a
    // child or attribute of the anchor, two to search at any depth below it.
    auto attribute = [&](const char* path) {
      return package.XPathString(kDocument, std::string("string(//wp:anchor") + path + ")");
    };
    EXPECT_EQ(attribute("/wp:positionH/@relativeFrom"), c.horizontal);
    EXPECT_EQ(attribute("/wp:positionV/@relativeFrom"), c.vertical);
    EXPECT_EQ(attribute("/wp:positionH/wp:posOffset"), "63500");
    EXPECT_EQ(attribute("/wp:positionV/wp:posOffset"), "-127000");
    EXPECT_EQ(attribute("/@distT"), "12700");
    EXPECT_EQ(attribute("/@distB"), "25400");
    EXPECT_EQ(attribute("/@distR"), "38100");
    EXPECT_EQ(attribute("/@distL"), "50800");
    EXPECT_EQ(attribute("/wp:extent/@cx"), "914400");
    EXPECT_EQ(attribute("/wp:extent/@cy"), "457200");
    EXPECT_EQ(attribute("//a:xfrm/a:ext/@cx"), "914400");
    EXPECT_EQ(attribute("//a:xfrm/a:off/@x"), "0");
    EXPECT_EQ(attribute("/wp:docPr/@id"), "1");
  }
}

// A position across from the paragraph is written from its column, with
// the left indent of the paragraph that anchors the picture added: the open
// one, or the one that absorbs the picture's object-only paragraph.
TEST_F(PictureTest, ParagraphReferenceAcrossAddsTheAnchoringParagraphsIndent) {
  // Opens the paragraph and leaves it open, so a case can start its picture before or after this
  // call and then closes the paragraph itself.
  auto paragraphIndented = [](int32_t twips) {
    _PARAGRAPHFORMAT format{};
    format.mask = 0x004;
    format.leftIndent = twips;
    AddParagraph(&format);
  };
  // Builds its own record because AnchoredPicture measures from reference 1, and the indent
  // matters only for a position measured from the paragraph, reference 2.
  auto picture = [] {
    std::vector<int32_t> bands = {0, 0, 1440, 720};
    _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
    format.horizontalRelativeTo = 2;
    format.horizontalOffset = 100;
    AddIrregularPicture(&format);
    StreamPng();
  };
  struct Case {
    const char* name;
    std::function<void()> place;
    const char* offset;  // EMU
  } cases[] = {
      {"open paragraph",
       [&] {
         // The indent is known when the picture starts: (720 + 100) * 635 = 520700 EMU.
         paragraphIndented(720);
         picture();
         AddRun(u"text");
         ExitParagraph();
       },
       "520700"},
      {"section, joined into the next paragraph",
       [&] {
         // The picture comes before the paragraph that will anchor it, so the indent can be added
         // only once that paragraph absorbs it: (1440 + 100) * 635 = 977900 EMU.
         picture();
         paragraphIndented(1440);
         AddRun(u"next");
         ExitParagraph();
       },
       "977900"},
      {"cell, whose paragraph has no indent",
       [&] {
         // No indent applies in the cell, so only the picture's own offset remains: 100 * 635 =
         // 63500 EMU.
         OpenOneCellTable();
         picture();
         CloseOneCellTable();
       },
       "63500"},
      {"open paragraph without an indent",
       [&] {
         AddParagraph(nullptr);
         picture();
         ExitParagraph();
       },
       "63500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.place();
    Package package = Generate();
    EXPECT_EQ(package.XPathString(kDocument, "string(//wp:positionH/@relativeFrom)"), "column");
    EXPECT_EQ(package.XPathString(kDocument, "string(//wp:positionH/wp:posOffset)"), c.offset);
  }
}

TEST_F(PictureTest, BehindDocOnlyForBehindText1) {
  // The value 2 is included to show that only exactly 1 puts the picture behind the text, not
  // every value other than 0.
  const struct {
    uint8_t behindText;
    const char* behindDoc;
  } cases[] = {{0, "false"}, {1, "true"}, {2, "false"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behindText);
    TearDown();
    SetUp();
    std::vector<int32_t> bands = {0, 0, 1440, 720};
    _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
    format.behindText = c.behindText;
    AddIrregularPicture(&format);
    StreamPng();
    AddTextParagraph(u"next");
    Package package = Generate();
    EXPECT_EQ(package.XPathString(kDocument, "string(//wp:anchor/@behindDoc)"), c.behindDoc);
  }
}

TEST_F(PictureTest, WrapPolygonTracesTheBandsOutline) {
  // Each axis has its own factor, numerator * 15 / denominator, and a negative numerator mirrors
  // that axis.
  struct Scale {
    int32_t numeratorX, denominatorX, numeratorY, denominatorY;
  };
  struct Corner {
    int32_t left, top;
  };
  constexpr Scale kUnitScale = {1, 15, 1, 15};
  constexpr Corner kOrigin = {0, 0};
  // The outline runs down the left edges and back up the right ones to the start, with corners
  // only where an edge moves. For bands {0, 0, 100, 50} and {20, 50, 100, 80} the left side steps
  // from 0,50 to 20,50 and goes on to 20,80; the right edge is 100 in both, so it runs from 100,80
  // to 100,0 without a corner at 50.
  struct Case {
    const char* name;
    std::vector<int32_t> bands;
    // Subtracted from the bands before scaling. In the last case the band 100, 200, 110, 203
    // becomes 0, 0, 10, 3; then 10 * 10 = 100 across and 3 * -7.5 = -22.5 down, which is cut to
    // -22.
    Corner corner;  // of the bounding rectangle
    Scale scale;
    std::vector<std::string> corners;  // start first
  } cases[] = {
      {"one band is a rectangle",
       {0, 0, 100, 50},
       kOrigin,
       kUnitScale,
       {"0,0", "0,50", "100,50", "100,0", "0,0"}},
      {"two bands stepping in on the left",
       {0, 0, 100, 50, 20, 50, 100, 80},
       kOrigin,
       kUnitScale,
       {"0,0", "0,50", "20,50", "20,80", "100,80", "100,0", "0,0"}},
      {"straight sides keep to the first and last bands",
       {0, 0, 100, 10, 0, 10, 100, 20, 0, 20, 100, 30},
       kOrigin,
       kUnitScale,
       {"0,0", "0,30", "100,30", "100,0", "0,0"}},
      {"steps on both sides, traced up the right",
       {10, 0, 60, 10, 0, 10, 80, 20, 0, 20, 70, 30},
       kOrigin,
       kUnitScale,
       {"10,0", "10,10", "0,10", "0,30", "70,30", "70,20", "80,20", "80,10", "60,10", "60,0",
        "10,0"}},
      // x scale 2 * 15 / 3 = 10, y scale -1 * 15 / 2 = -7.5
      {"relative to the rectangle and scaled, truncated toward zero",
       {100, 200, 110, 203},
       {100, 200},
       {2, 3, -1, 2},
       {"0,0", "0,-22", "100,-22", "100,0", "0,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The case is const, while the record needs a pointer to writable numbers, so each round works
    // on a copy that lives until the document is generated.
    std::vector<int32_t> bands = c.bands;
    _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
    // Only the corner is moved; right and bottom keep 1440 and 720. The size of the rectangle
    // therefore differs in the last case, but the expected polygon depends on the corner and the
    // scale alone.
    format.left = c.corner.left;
    format.top = c.corner.top;
    format.scaleNumeratorX = c.scale.numeratorX;
    format.scaleDenominatorX = c.scale.denominatorX;
    format.scaleNumeratorY = c.scale.numeratorY;
    format.scaleDenominatorY = c.scale.denominatorY;
    AddIrregularPicture(&format);
    StreamPng();
    AddTextParagraph(u"next");
    Package package = Generate();
    // Exactly one start element is required here because PolygonCorners reads every child of the
    // polygon and could not tell a second start from a line.
    EXPECT_EQ(package.XPathCount(kDocument, "//wp:wrapPolygon/wp:start"), 1);
    EXPECT_EQ(PolygonCorners(package), c.corners);
  }
}

// Records that would divide by zero or trace nothing, and bytes that are
// not there, fail like every other failure and take the document with them.
TEST_F(PictureTest, RecordsThatCannotBeUsedFailWithMaverr) {
  // The cases about an irregular record begin with a usable one and spoil a single field, so the
  // failure can be put down to that field.
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"horizontal divisor 0",
       [] {
         std::vector<int32_t> bands = {0, 0, 10, 10};
         _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
         format.scaleDenominatorX = 0;
         AddIrregularPicture(&format);
       }},
      {"vertical divisor 0",
       [] {
         std::vector<int32_t> bands = {0, 0, 10, 10};
         _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
         format.scaleDenominatorY = 0;
         AddIrregularPicture(&format);
       }},
      {"no band",
       [] {
         std::vector<int32_t> bands = {0, 0, 10, 10};
         _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
         // The pointer stays valid and only the count is 0; the next case does the reverse, with a
         // count of 1 and no bands.
         format.bandCount = 0;
         AddIrregularPicture(&format);
       }},
      {"null bands",
       [] {
         std::vector<int32_t> bands = {0, 0, 10, 10};
         _IRREGULARPICTUREFORMAT format = IrregularRecord(bands);
         format.bands = nullptr;
         AddIrregularPicture(&format);
       }},
      {"null irregular record", [] { AddIrregularPicture(nullptr); }},
      {"null picture record", [] { AddPicture(nullptr); }},
      {"null paragraph format",
       [] {
         _PICTUREFORMAT picture{};
         AddPicture(&picture);
       }},
      {"null bytes with a size",
       [] {
         _PARAGRAPHFORMAT paragraph{};
         _PICTUREFORMAT picture{};
         picture.paragraphFormat = &paragraph;
         AddPicture(&picture);
         // The record before it has a paragraph format and nothing open in its way, so what has to
         // fail is the stream: a size of 4 with no bytes behind it.
         AddPictureStream(nullptr, 4, kPngFormat);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ExpectMaverr(c.call, c.name);
    // The failure must last beyond the call that caused it: generating afterwards has to report it
    // as well instead of delivering a document without the picture.
    ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument after the failure");
  }
}

}  // namespace
