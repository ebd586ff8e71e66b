// SPDX-License-Identifier: MIT
// A document built straight from the element classes, with every group of
// run, paragraph, section, field, numbering and font elements set, is a
// valid package: the schema accepts every part with only the deviations
// that the writer keeps on purpose.
#include <gtest/gtest.h>
#include <wmlhost/control.h>

#include <optional>
#include <string>

#include "api/builder_state.h"
#include "elements/field.h"
#include "elements/font.h"
#include "elements/numbering.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "elements/section.h"
#include "support/package.h"

namespace {

// The same set of values is reused for text runs, the field code and the paragraph's own run
// properties, so a change here reaches several places in each generated part. Elements reached
// through Set() are absent until it is called; the others are plain members.
RunProperties EveryRunProperty() {
  RunProperties properties;
  properties.fonts.ascii = "Arial";
  properties.fonts.complexScript = true;
  properties.bold.value = 1;
  properties.italic.value = 0;
  properties.strike.Set().value = 1;
  properties.color.value = 0xFF0000;
  properties.spacing.Set().value = -20;
  properties.stretch.Set().value = 90;
  properties.position.Set().value = 6;
  properties.size.value = 24;
  properties.sizeCs.value = 24;
  properties.underline.Set().value = 2;
  // Pattern and fill are stored through two separate Set() calls, which keeps both only if the
  // second call returns the element the first one made.
  properties.shading.Set().pattern = 0;
  properties.shading.Set().fill = 0xFFFF00;
  properties.verticalAlignment.Set().value = 3;
  properties.rtl.Set().value = 0;
  properties.language.Set().value = "en-US";
  return properties;
}

ParagraphProperties EveryParagraphProperty() {
  ParagraphProperties properties;
  properties.pageBreakBefore.value = 0;
  properties.frame.Set().dropCap = 1;
  properties.frame.Set().hAnchor = 2;
  properties.frame.Set().vAnchor = 2;
  properties.frame.Set().lines = 3;
  properties.numbering.Set().level.value = 0;
  // This id has to equal the one that AddList returns for the bullet list. The paragraph is built
  // before the list exists, so the two are tied together by the literal "1" alone.
  properties.numbering.Set().numberingId.value = "1";
  // Holding one reference lets the loop fill two edges of the same border element. Top and bottom
  // receive equal values, and no other edge is touched.
  ParagraphBorder& borders = properties.borders.Set();
  for (Border* edge : {&borders.top, &borders.bottom}) {
    edge->style = 3;
    edge->size = 6;
    edge->space = 1;
    edge->color = 0x0000FF;
  }
  properties.shading.Set().pattern = 0;
  properties.shading.Set().fill = 0xEEEEEE;
  // The two tabs use the three-argument and the two-argument form of Tab, so both go through the
  // writer.
  properties.tabs.Add(Tab(720, 2, 1));
  properties.tabs.Add(Tab(1440, 5));
  properties.bidi.Set().value = 0;
  properties.spacing.before = 120;
  properties.spacing.after = 240;
  properties.spacing.line = 360;
  properties.spacing.lineRule = 0;
  properties.indentation.left = 360;
  // The hanging indent takes the first line back by the same 360 that left moves the paragraph in,
  // so the first line starts at 360 - 360 = 0.
  properties.indentation.hanging = 360;
  properties.justification.value = 4;
  properties.textAlignment.value = 1;
  properties.runProperties = EveryRunProperty();
  return properties;
}

// Takes ownership of the child and hands the finished run to the caller, who passes it on to a
// paragraph.
std::unique_ptr<TextRun> RunWith(std::unique_ptr<Element> child) {
  auto run = std::make_unique<TextRun>();
  run->properties = EveryRunProperty();
  run->AddChild(std::move(child));
  return run;
}

// Each call builds a fresh tree, since a paragraph is moved into its parent and cannot be shared
// between the header and the two sections. It contains three fields: a field code, a check box and
// a text input.
std::unique_ptr<Paragraph> FullParagraph() {
  auto paragraph = std::make_unique<Paragraph>();
  paragraph->properties = EveryParagraphProperty();
  // The spaces at both ends and the characters &, < and > make the text depend on space
  // preservation and escaping in the writer.
  paragraph->AddChild(RunWith(std::make_unique<RunText>(" text & <more> ")));
  paragraph->AddChild(RunWith(std::make_unique<SoftHyphen>()));
  auto page = std::make_unique<LineBreak>();
  page->type = 1;
  paragraph->AddChild(RunWith(std::move(page)));
  auto tab = std::make_unique<TextRun>();
  tab->hasTab = true;
  paragraph->AddChild(std::move(tab));

  auto field = std::make_unique<TextRun>();
  field->fieldCode = std::make_unique<FieldCode>();
  field->fieldCode->code = 0;
  field->fieldCode->properties = EveryRunProperty();
  paragraph->AddChild(std::move(field));

  // A form field is spread over separate runs, one holding the begin object and a later one
  // holding the end object. The order in which they are added is the order in the paragraph, so
  // swapping them would leave the field unbalanced.
  auto checkBox = std::make_unique<CheckBoxBegin>();
  checkBox->fieldName = "Check1";
  checkBox->size = 20;
  auto checkRun = std::make_unique<TextRun>();
  checkRun->formObject = std::move(checkBox);
  paragraph->AddChild(std::move(checkRun));
  auto end = std::make_unique<TextRun>();
  end->formObject = std::make_unique<FormObjectEnd>();
  paragraph->AddChild(std::move(end));

  auto input = std::make_unique<InputLineBegin>();
  input->fieldName = "Text1";
  input->maxLength = 12;
  auto inputRun = std::make_unique<TextRun>();
  inputRun->formObject = std::move(input);
  paragraph->AddChild(std::move(inputRun));
  // This run sits between the begin and end objects of the input field, which makes "typed" the
  // content of the field and not text after it.
  paragraph->AddChild(RunWith(std::make_unique<RunText>("typed")));
  auto inputEnd = std::make_unique<TextRun>();
  inputEnd->formObject = std::make_unique<FormObjectEnd>();
  paragraph->AddChild(std::move(inputEnd));
  return paragraph;
}

// The two sections made from this differ in textFlow at this point, so the differences the test
// finds between them come from that value or from isFinalSection.
Section FullSection(int32_t textFlow) {
  Section section;
  section.sectionType = 2;
  section.pageSize.width = 15840;
  section.pageSize.height = 12240;
  section.pageSize.orientation = 0;
  section.margins.top = section.margins.bottom = 1440;
  section.margins.left = section.margins.right = 1080;
  section.margins.header = section.margins.footer = 720;
  section.pageNumbering.start = 3;
  section.columns.separator = 1;
  section.columns.equalWidth = 0;
  section.columns.space = 0;
  // With equalWidth at 0 the widths come from this list. The columns need 4000 + 700 + 4500 =
  // 9200, which fits the 15840 - 2 * 1080 = 13680 between the margins. The last column has no
  // neighbour after it and gets -1 as its space.
  section.columns.columnList = {Column(4000, 700), Column(4500, -1)};
  section.titlePage.value = 0;
  section.textFlow.value = textFlow;
  return section;
}

Level BulletLevel() {
  Level level;
  level.start.value = 1;
  level.numberFormat.value = 1;
  level.text.text = "o";
  level.paragraphProperties.indentation.left = 720;
  level.paragraphProperties.indentation.hanging = 360;
  level.runProperties.fonts.ascii = "Symbol";
  level.runProperties.size.value = 20;
  return level;
}

TEST(ElementFixture, EveryGroupOfElementsMakesAValidDocument) {
  wmlhost::Reset();
  ASSERT_TRUE(CreateOOXMLDocument(u"*fixture.docx"));
  // This reference, and those to the sections and the header, must not be used after
  // GenerateOOXMLDocument, which ends the document.
  WordProcessingMLDocument& document = *theDocument;

  // Two sections: the first ends in a section-break paragraph that repeats
  // the last paragraph's spacing; the second, right-to-left, ends the body.
  Section& first = document.body.AppendSection(FullSection(6));
  WordProcessingMLHeader& header = document.AddHeaderPart(static_cast<_LE_WHEREVISIBLE>(0), first);
  header.AppendParagraph(FullParagraph());
  document.AddFooterPart(static_cast<_LE_WHEREVISIBLE>(1), first);
  // The carrier of an inline object is absorbed by the next paragraph,
  // whose own runs come first.
  first.AppendInlineObject(std::make_unique<RunText>("carried"));
  first.AppendParagraph(FullParagraph());
  // The first section is complete before the second is appended, so nothing here depends on the
  // reference first outliving this call.
  Section& second = document.body.AppendSection(FullSection(2));
  // The flag puts this section's properties directly under w:body, where the bidi query looks for
  // them, instead of inside a paragraph.
  second.isFinalSection = 1;
  second.AppendParagraph(FullParagraph());

  EXPECT_EQ(document.numbering.AddList(BulletLevel()), "1");
  Font font;
  font.fontName = "Arial";
  font.charset.value = 0;
  font.pitch.value = 2;
  font.family.value = 2;
  font.panose.value = "020B0604020202020204";
  document.fonts.AddFont(font);

  ASSERT_TRUE(GenerateOOXMLDocument());
  std::optional<std::string> bytes = wmlhost::ReadStream("*fixture.docx");
  ASSERT_TRUE(bytes);
  Package package = Package::FromBytes(*bytes);
  package.ExpectSound();

  const char* kDocument = "word/document.xml";
  EXPECT_EQ(package.XPathCount(kDocument, "//w:body/w:p[w:pPr/w:sectPr]/w:pPr/w:spacing"), 1);
  EXPECT_EQ(package.XPathCount(kDocument, "/w:document/w:body/w:sectPr/w:bidi"), 1);
  // A textFlow of 6 comes out as btLr in the first section, while the 2 of the second one yields
  // the w:bidi counted above.
  EXPECT_EQ(package.XPathString(kDocument, "//w:body/w:p[w:pPr/w:sectPr]//w:textDirection/@w:val"),
            "btLr");
  // Two full paragraphs reach the body with three fields each, so 2 * 3 = 6. The copy in the
  // header is stored in another part and is not counted.
  EXPECT_EQ(package.XPathCount(kDocument, "//w:fldChar[@w:fldCharType='begin']"), 6);
  EXPECT_EQ(package.XPathString(kDocument, "string(//w:body/w:p[1]/w:r[last()]/w:t)"), "carried");
  EXPECT_EQ(package.XPathCount("word/numbering.xml", "/w:numbering/w:abstractNum/w:lvl"), 1);
  EXPECT_EQ(package.XPathString("word/fontTable.xml", "/w:fonts/w:font/@w:name"), "Arial");
  wmlhost::Reset();
}

}  // namespace
