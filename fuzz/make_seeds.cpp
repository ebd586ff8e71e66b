// SPDX-License-Identifier: MIT
// Writes the seed corpus of the call-sequence fuzzer: each seed is the
// calls of a small host, recorded in the fuzzer's byte form. Between them
// the seeds call every export, with records in and out of their tables.
//
//   api_sequence_seeds fuzz/corpus/api_sequence
#include <wmlwriter/wmlwriter.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "call_recorder.h"

namespace {

// Plays a set of small hosts against the export functions and saves what each one called as a seed
// file. Each host function fills records and makes its calls in order; linked with the recorder,
// those calls become bytes instead of a document. For every entry of kSeeds, main starts a fresh
// recording, makes the opening creation and closing generation around the host function, then
// takes the bytes and writes them out. Records can be locals, since the recorder copies them and
// their targets before each call returns.
constexpr const char16_t* kTarget = u"*fuzz.docx";

// The base section of the hosts, returned by value so that a caller can change a few fields before
// passing it. At 1440 units to the inch, 12240 by 15840 is 8.5 by 11 inches.
_SECTIONFORMAT Letter() {
  _SECTIONFORMAT section{};
  section.pageWidth = 12240;
  section.pageHeight = 15840;
  section.sectionStart = 0;
  section.textFlow = -1;
  section.columnCount = 1;
  section.marginTop = 1440;
  section.marginBottom = 1440;
  section.marginRight = 1800;
  section.marginLeft = 1800;
  return section;
}

// The base character format. Its mask is 0x021; a caller that fills more fields widens or replaces
// the mask as well. The font name is a literal, so the pointer stays good in every copy.
_CHARFORMAT Plain() {
  _CHARFORMAT format{};
  format.mask = 0x001 | 0x020;
  format.size = 1200;
  format.fontName = u"Times New Roman";
  format.fontFamily = 1;
  format.lcid = 0x0409;
  format.charset = 0;
  format.pitch = 2;
  return format;
}

// The format is taken by value, so its address can be passed on and a caller's own copy is not
// involved. The null paragraph format is recorded as a single absent byte.
void Run(const char16_t* text, _CHARFORMAT format = Plain()) { AddTextRun(text, &format, nullptr); }

// Opens and closes its own paragraph, so it must be called where none is open, unless the nesting
// is meant to be wrong.
void Paragraph(const char16_t* text) {
  _PARAGRAPHFORMAT format{};
  format.breakType = 2;
  AddParagraph(&format);
  Run(text);
  ExitParagraph();
}

void Text() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  _PARAGRAPHFORMAT paragraph{};
  // Adds up to 0x17F. The bit left out below 0x100 is 0x080, which Lists sets together with the
  // numbering fields.
  paragraph.mask = 0x001 | 0x002 | 0x004 | 0x008 | 0x010 | 0x020 | 0x040 | 0x100;
  paragraph.alignment = 4;
  paragraph.firstLineIndent = -360;
  paragraph.leftIndent = 720;
  paragraph.rightIndent = 360;
  paragraph.spaceBefore = 120;
  paragraph.spaceAfter = 240;
  paragraph.lineSpacingRule = 5;
  paragraph.lineSpacingPercent = 115;
  paragraph.breakType = 0;
  AddParagraph(&paragraph);
  _CHARFORMAT format = Plain();
  // Replaces the mask from Plain and sets bits 0 to 10 at once, so this one run carries every mask
  // bit that the hosts use.
  format.mask = 0x7FF;
  format.style = 3;
  format.underline = 2;
  format.strike = 1;
  format.verticalAlignment = 3;
  format.color = 0x0000FF;
  format.background = 0x00FFFF;
  format.spacing = 20;
  format.stretch = 900;
  format.direction = 1;
  format.position = 60;
  format.hasPanose = 1;
  const uint8_t panose[10] = {2, 2, 6, 3, 5, 4, 5, 2, 3, 4};
  std::memcpy(format.panose, panose, sizeof panose);
  // Mixes characters that XML must escape, a letter outside ASCII and one beyond U+FFFF. The last
  // is a surrogate pair in UTF-16, so it counts as two units.
  AddTextRun(u"M&M <ok> \"quoted\" caf\u00e9 \U0001F600", &format, nullptr);
  Run(u"\t");
  _CHARFORMAT breakAfter = Plain();
  breakAfter.effectsMask = 0x01;
  breakAfter.effects = 0x02 | 0x40;
  AddTextRun(u"hyphen-", &breakAfter, nullptr);
  _CHARFORMAT rtl = Plain();
  // Added to the mask from Plain: 0x021 | 0x480 gives 0x4A1, so the font and size bits of the base
  // format are kept.
  rtl.mask |= 0x400 | 0x080;
  rtl.direction = 2;
  rtl.lcid = 0x0401;
  rtl.fontName = u"Arial";
  AddTextRun(u"\u0645\u0631\u062D\u0628\u0627", &rtl, nullptr);
  Run(u"line\n");
  ExitParagraph();
  _PARAGRAPHFORMAT column{};
  column.breakType = 1;
  AddParagraph(&column);
  Run(u"after a column break");
  ExitParagraph();
  SetEndSection();
}

void Lists() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  static _BULLETFORMAT bullet{};
  // sizeof includes the terminator: 7 units, 14 bytes. The array in the record must be at least
  // that long.
  std::memcpy(bullet.fontName, u"Symbol", sizeof u"Symbol");
  bullet.bulletChar = 0xF0B7;
  bullet.charFormat = Plain();
  bullet.charFormat.fontName = u"Symbol";
  static _TABSTOP tabs[3] = {{720, 0, 0}, {2880, 5, 1}, {5760, 6, 9}};
  // One paragraph for each numbering type from 1 to 8. The level, type % 3, runs 1, 2, 0, 1, 2, 0,
  // 1, 2, and only type 2 has a start other than 0. Each record is followed by three tab stops, an
  // absent byte for the border, and the bullet record with its font name.
  for (int32_t type = 1; type <= 8; ++type) {
    _PARAGRAPHFORMAT list{};
    list.mask = 0x080 | 0x002 | 0x004;
    list.numberingType = type;
    std::memcpy(list.numberPrefix, u"(", sizeof u"(");
    std::memcpy(list.numberSuffix, u").", sizeof u").");
    list.listLevel = type % 3;
    list.numberingStart = type == 2 ? 5 : 0;
    list.bulletIndent = 360;
    list.firstLineIndent = -360;
    list.leftIndent = 720;
    list.extraMask = 0x04;
    list.bulletFormat = &bullet;
    list.tabStops = tabs;
    list.tabCount = 3;
    list.breakType = 2;
    AddParagraph(&list);
    Run(u"list item");
    ExitParagraph();
  }
  static _BORDERFORMAT border{};
  border.topStyle = 3;
  border.topWidth = 20;
  border.topColor = 0xFF0000;
  border.bottomStyle = 4;
  border.bottomWidth = 40;
  border.leftStyle = 5;
  border.leftWidth = 10;
  border.rightStyle = 6;
  border.rightWidth = 10;
  border.topSpace = 40;
  border.boxShadingColor = 0xEEEEEE;
  border.frameX = 1440;
  border.frameY = 720;
  border.frameHorizontalAnchor = 1;
  border.frameVerticalAnchor = 2;
  border.frameWidth = 2880;
  border.frameHeight = 1440;
  border.frameVerticalDistance = 100;
  border.frameHorizontalDistance = -1;
  _PARAGRAPHFORMAT framed{};
  framed.extraMask = 0x01 | 0x20;
  framed.borderFormat = &border;
  framed.shadingColor = 0x00FF00;
  framed.breakType = 2;
  AddParagraph(&framed);
  Run(u"framed and bordered");
  ExitParagraph();
  _PARAGRAPHFORMAT dropCap{};
  dropCap.mask = 0x040 | 0x200;
  dropCap.lineSpacingRule = 4;
  dropCap.lineSpacing = 280;
  dropCap.dropCap = 1;
  dropCap.dropCapLines = 3;
  dropCap.dropCapDistance = 72;
  dropCap.dropCapFontSize = 3600;
  dropCap.breakType = 2;
  AddParagraph(&dropCap);
  _CHARFORMAT letter = Plain();
  // These two runs pass the paragraph's own format as the third argument, where the other runs in
  // these hosts pass null, so the seed holds that record once for the paragraph and once per run.
  AddTextRun(u"O", &letter, &dropCap);
  AddTextRun(u"nce upon a time", &letter, &dropCap);
  ExitParagraph();
}

void HeadersAndFooters() {
  _SECTIONFORMAT section = Letter();
  section.flags = 0x3;
  section.headerDistance = 500;
  section.footerDistance = 600;
  section.titlePage = 1;
  section.pageNumberStart = 3;
  AddSection(&section);
  SetHeaderEvenOdd(true);
  // Each value places one header and one footer and also serves as the footer's field code. 99
  // lies well away from the others, to exercise an unusual value.
  for (int32_t where : {0, 1, 2, 3, 99}) {
    AddHeader(static_cast<_LE_WHEREVISIBLE>(where));
    Paragraph(u"header");
    _HYPERLINKFORMAT link{u"https://example.com/header?a=1&b=2", 1};
    // In the header the link is added before its paragraph opens; in the footer below it is added
    // inside an open one. Both orders are therefore in the seed.
    AddHyperLink(&link);
    _PARAGRAPHFORMAT paragraph{};
    AddParagraph(&paragraph);
    _CHARFORMAT linked = Plain();
    linked.flags = 0x2000;
    AddTextRun(u"linked in the header", &linked, nullptr);
    ExitParagraph();
    ExitHeader();
    AddFooter(static_cast<_LE_WHEREVISIBLE>(where));
    AddParagraph(&paragraph);
    Run(u"page ");
    _CHARFORMAT field = Plain();
    AddFieldCode(static_cast<_LE_FIELDCODE>(where), &field);
    _HYPERLINKFORMAT footerLink{u"mailto:someone@example.com", 2};
    AddHyperLink(&footerLink);
    AddTextRun(u"mail", &linked, nullptr);
    ExitParagraph();
    ExitFooter();
  }
  Paragraph(u"body");
}

void FieldsAndForms() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  _PARAGRAPHFORMAT paragraph{};
  paragraph.breakType = 2;
  AddParagraph(&paragraph);
  _HYPERLINKFORMAT link{u"https://example.com/", 0};
  AddHyperLink(&link);
  _CHARFORMAT linked = Plain();
  // A run that belongs to a link carries this flag; AddHyperLink has to come before it.
  linked.flags = 0x2000;
  AddTextRun(u"a link", &linked, nullptr);
  _CHARFORMAT field = Plain();
  AddFieldCode(static_cast<_LE_FIELDCODE>(0), &field);
  // The form objects differ in what stands between begin and end: nothing here, a run of text for
  // the next two, and nothing again for the last.
  _RANGE checkBox{57, "Check1", 20, 0};
  AddFormObjectBegin(&checkBox);
  AddFormObjectEnd();
  // The name ends in a lone byte above 0x7F, which is not valid UTF-8. The recorder copies names
  // byte for byte, so all 5 bytes reach the seed.
  _RANGE input{59, "Name\xE9", 0, 30};
  AddFormObjectBegin(&input);
  Run(u"typed text");
  AddFormObjectEnd();
  // A null name, recorded as absent, unlike an empty one.
  _RANGE circled{58, nullptr, 0, 0};
  AddFormObjectBegin(&circled);
  Run(u"12");
  AddFormObjectEnd();
  _RANGE other{3, "x", 0, 0};
  AddFormObjectBegin(&other);
  AddFormObjectEnd();
  ExitParagraph();
}

void Tables() {
  _SECTIONFORMAT section = Letter();
  section.textFlow = 2;
  AddSection(&section);
  // The array must hold columnCount entries, as the recorder reads that many. The -1 in the middle
  // puts a negative width between two ordinary ones.
  static int32_t widths[3] = {2000, -1, 3000};
  _TABLEFORMAT table{};
  table.columnCount = 3;
  table.alignment = 2;
  table.indent = 100;
  table.columnWidths = widths;
  table.spaceBefore = 200;
  AddTable(&table);
  static _TABLECELLFORMAT cells[3]{};
  // Three cells, one per column, that vary with i: border styles 3, 4 and 5, alignments and
  // directions 0 to 2. Only the first starts a merge, and only the middle one has the 0xFF000000
  // shading.
  for (int32_t i = 0; i < 3; ++i) {
    cells[i].originRow = 0;
    cells[i].firstColumn = i;
    cells[i].lastColumn = i;
    cells[i].originColumn = i;
    cells[i].width = 2000;
    cells[i].verticalAlignment = i;
    cells[i].topBorderStyle = 3 + i;
    cells[i].topBorderWidth = 20;
    cells[i].bottomBorderStyle = 4;
    cells[i].bottomBorderWidth = 40;
    cells[i].shadingColor = i == 1 ? 0xFF000000u : 0x00CCCCCCu;
    cells[i].mergeStart = i == 0;
    cells[i].textDirection = i;
  }
  _TABLEROWFORMAT row{0, 400, 3, cells};
  AddTableRow(&row);
  Paragraph(u"cell 1");
  ExitCell();
  // A table in a cell.
  static int32_t innerWidths[1] = {1000};
  _TABLEFORMAT inner{};
  inner.columnCount = 1;
  inner.alignment = -1;
  inner.columnWidths = innerWidths;
  AddTable(&inner);
  static _TABLECELLFORMAT innerCell[1]{};
  innerCell[0].width = 1000;
  _TABLEROWFORMAT innerRow{0, -1, 1, innerCell};
  AddTableRow(&innerRow);
  Paragraph(u"inner");
  ExitCell();
  // The inner table is closed before the cell that holds it; the ExitCell after it belongs to the
  // outer row.
  ExitTable(0);
  ExitCell();
  Paragraph(u"cell 3");
  ExitCell();
  // Two cells cover the three columns of the second row. The first continues the merge begun in
  // column 0, so the mergeStart copied from cells[0] is cleared and its origin stays row 0. The
  // second keeps firstColumn 1 from its copy and reaches to column 2.
  static _TABLECELLFORMAT second[2]{};
  second[0] = cells[0];
  second[0].originRow = 0;
  second[0].mergeStart = 0;
  second[0].mergeContinue = 1;
  second[1] = cells[1];
  second[1].originRow = 1;
  second[1].lastColumn = 2;
  _TABLEROWFORMAT row2{1, -1, 2, second};
  AddTableRow(&row2);
  Paragraph(u"merged across");
  ExitCell();
  // A row has no closing call of its own: it ends with its last ExitCell, and then comes either
  // another AddTableRow or this call.
  ExitTable(400);
  Paragraph(u"after the table");
}

// Not const, because AddPictureStream takes a plain pointer. The same 16 bytes are passed under
// formats 18, 10 and 7, so the format varies while the data does not.
unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};

void Pictures() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  static _PARAGRAPHFORMAT carrier{};
  carrier.mask = 0x001;
  carrier.alignment = 2;
  carrier.breakType = 2;
  _PICTUREFORMAT picture{};
  picture.width = 1440;
  picture.height = 720;
  picture.paragraphFormat = &carrier;
  // Each picture takes two calls: this one gives the placement and the stream call right after it
  // gives the bytes and their format.
  AddPicture(&picture);
  AddPictureStream(kPng, sizeof kPng, static_cast<IMF_FORMAT>(18));
  // Three bands of four numbers, matching bandCount 3. The fourth number of a band equals the
  // second of the next (50, then 100), and the largest values, 100 and 150, are the right and
  // bottom set below.
  static int32_t bands[12] = {0, 0, 100, 50, 10, 50, 90, 100, 0, 100, 100, 150};
  _IRREGULARPICTUREFORMAT irregular{};
  irregular.horizontalRelativeTo = 2;
  irregular.verticalRelativeTo = 2;
  irregular.distanceTop = 10;
  irregular.horizontalOffset = 100;
  irregular.verticalOffset = 200;
  irregular.right = 100;
  irregular.bottom = 150;
  irregular.bandCount = 3;
  irregular.bands = bands;
  irregular.scaleDenominatorX = 3;
  irregular.scaleDenominatorY = 7;
  irregular.scaleNumeratorX = 2;
  irregular.scaleNumeratorY = 5;
  irregular.behindText = 1;
  _PARAGRAPHFORMAT paragraph{};
  AddParagraph(&paragraph);
  Run(u"around a picture");
  AddIrregularPicture(&irregular);
  AddPictureStream(kPng, sizeof kPng, static_cast<IMF_FORMAT>(10));
  ExitParagraph();
  // The same record again, now with no paragraph open, to go with the call inside a paragraph
  // above.
  AddIrregularPicture(&irregular);
  AddPictureStream(kPng, sizeof kPng, static_cast<IMF_FORMAT>(7));
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddPicture(&picture);
  AddPictureStream(kPng, sizeof kPng, static_cast<IMF_FORMAT>(18));
  ExitHeader();
  // Misplaced: in an open paragraph there is no place for it.
  AddParagraph(&paragraph);
  AddPicture(&picture);
  AddPictureStream(kPng, sizeof kPng, static_cast<IMF_FORMAT>(18));
  ExitParagraph();
}

void TextBoxesAndLines() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  _PAGECOLORFORMAT page{0xF0E0D0, 32768};
  SetPageColor(&page);
  _BOX box{};
  box.topBorderStyle = 3;
  box.topBorderWidth = 20;
  box.bottomBorderStyle = 5;
  box.bottomBorderWidth = 20;
  box.leftBorderStyle = 4;
  box.leftBorderWidth = 40;
  box.rightBorderStyle = 6;
  box.rightBorderWidth = 20;
  box.innerTop = 72;
  box.innerLeft = 72;
  box.left = 1440;
  box.top = 1440;
  box.horizontalRelativeTo = 1;
  box.verticalRelativeTo = 0;
  box.width = 2880;
  box.height = 1440;
  box.distanceTop = 100;
  box.textDirection = 0;
  box.wrapType = 2;
  box.fillColor = 0xFFFFFF;
  box.lineColor = 0x000000;
  AddTextBox(&box);
  Paragraph(u"in a box");
  AddTextBoxFinished();
  // The box is changed in place, so these three values also hold for the later boxes in this
  // function, including the one in the header.
  box.bordersAsParagraph = 1;
  box.textDirection = 2;
  box.fillColor = 0xFF000000u;
  AddTextBox(&box);
  static _TABLECELLFORMAT cell[1]{};
  cell[0].width = 1000;
  static int32_t widths[1] = {1000};
  _TABLEFORMAT table{};
  table.columnCount = 1;
  table.columnWidths = widths;
  AddTable(&table);
  _TABLEROWFORMAT row{0, -1, 1, cell};
  AddTableRow(&row);
  Paragraph(u"table in a box");
  ExitCell();
  ExitTable(0);
  AddTextBoxFinished();
  // Seven lines whose fields follow the style: widths 20 to 140, horizontal for odd styles, and
  // horizontalRelativeTo running 1, 2, 0, 1, 2, 0, 1. Styles 1 and 2 get colors with high bits
  // set, the others a plain one.
  for (int32_t style = 1; style <= 7; ++style) {
    _RuleLine line{};
    line.style = style;
    line.width = 20 * style;
    line.color = style == 1 ? 0x80000000u : style == 2 ? 0xFF000002u : 0x123456u;
    line.horizontal = style % 2;
    line.x = 100 * style;
    line.y = 200;
    line.horizontalRelativeTo = style % 3;
    line.verticalRelativeTo = 1;
    line.length = 5000;
    AddRuleLine(&line);
  }
  // An irregular picture that takes the place of an open text box.
  AddTextBox(&box);
  static int32_t band[4] = {0, 0, 100, 100};
  _IRREGULARPICTUREFORMAT irregular{};
  irregular.right = 100;
  irregular.bottom = 100;
  irregular.bandCount = 1;
  irregular.bands = band;
  irregular.scaleDenominatorX = 1;
  irregular.scaleDenominatorY = 1;
  irregular.scaleNumeratorX = 1;
  irregular.scaleNumeratorY = 1;
  AddIrregularPicture(&irregular);
  AddPictureStream(kPng, sizeof kPng, static_cast<IMF_FORMAT>(18));
  // The box is still closed by the host, so that the calls stay paired.
  AddTextBoxFinished();
  Paragraph(u"takes the objects");
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  AddTextBox(&box);
  Paragraph(u"box in a header");
  AddTextBoxFinished();
  Paragraph(u"header text");
  ExitHeader();
}

void SectionsAndProperties() {
  _DOCPROPS properties{u"Title", u"Subject", u"Author", u"a, b", u"Description", u"Category"};
  AddDocInfo(&properties);
  // Sets the three cases side by side after a full record: null, recorded as absent; empty,
  // recorded as present with count 0; and a new text.
  _DOCPROPS partial{nullptr, u"", nullptr, nullptr, u"replaced", nullptr};
  AddDocInfo(&partial);
  // Two numbers per column, so columnCount 3 needs all six.
  static int32_t columns[6] = {3000, 360, 3000, 360, 2000, 0};
  _SECTIONFORMAT section = Letter();
  section.columnCount = 3;
  section.columnsInfo = columns;
  section.columnSeparator = 1;
  section.sectionStart = 2;
  AddSection(&section);
  Paragraph(u"three columns");
  _SECTIONFORMAT landscape = Letter();
  // Exchanges the two sizes, giving 15840 by 12240. No SetEndSection comes between the sections;
  // the one call stands at the end.
  std::swap(landscape.pageWidth, landscape.pageHeight);
  landscape.sectionStart = 4;
  landscape.textFlow = 2;
  AddSection(&landscape);
  Paragraph(u"landscape");
  SetEndSection();
}

// Calls out of order and records a host should not pass.
void Misplaced() {
  // Every closing call is made once while nothing has been opened, not even a section.
  ExitParagraph();
  ExitCell();
  ExitTable(100);
  ExitHeader();
  ExitFooter();
  AddTextBoxFinished();
  AddPictureStream(nullptr, 0, static_cast<IMF_FORMAT>(18));
  Run(u"no paragraph yet");
  AddHeader(static_cast<_LE_WHEREVISIBLE>(0));
  _TABLEFORMAT table{};
  AddTable(&table);
  // No cells: the count is 0 and the null pointer is recorded as absent. The table is then closed
  // without any ExitCell.
  _TABLEROWFORMAT row{};
  AddTableRow(&row);
  ExitTable(0);
  ExitHeader();
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  _PARAGRAPHFORMAT paragraph{};
  AddParagraph(&paragraph);
  AddParagraph(&paragraph);
  // The recorder stops at the first zero unit, so this goes into the seed as a present but empty
  // text.
  Run(u"\u0000hidden");
  // Control characters, noncharacters and unpaired surrogates. The x matters: D800 directly
  // followed by DC00 would be a valid pair. It also ends the hex escape before it.
  Run(u"ctl\u0001\u0008\u000B\u001F\uFFFE\uFFFF\xD800x\xDC00");
  AddSection(&section);
  ExitParagraph();
  ExitParagraph();
  AddTextRun(u"no format", nullptr, nullptr);
}

// Together with main's own calls this makes four creations and four generations, exactly
// kMaxDocuments and kMaxGenerations. The reader skips any beyond those limits, so another round
// here could be lost.
void SinkFaults() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  Paragraph(u"a short write");
  // A fault is armed just before the generation it is meant for.
  call_recorder::ArmSinkFault(false, 100);
  GenerateOOXMLDocument();
  CreateOOXMLDocument(kTarget);
  AddSection(&section);
  Paragraph(u"the target cannot be opened");
  call_recorder::ArmSinkFault(true, 0);
  GenerateOOXMLDocument();
  // Has to precede the creation, since the setting applies to later documents; it is put back to 0
  // before the last one.
  call_recorder::SetCapacity(1);
  CreateOOXMLDocument(kTarget);
  AddSection(&section);
  _PARAGRAPHFORMAT carrier{};
  _PICTUREFORMAT picture{};
  picture.width = 100;
  picture.height = 100;
  picture.paragraphFormat = &carrier;
  AddPicture(&picture);
  // 1572864 bytes stay under kMaxNoiseBytes, so the reader's modulo keeps the size. The seed
  // itself grows by only 13 bytes, because the noise is given by its seed and size.
  call_recorder::AddNoisePicture(7, 1536 * 1024, 18);
  GenerateOOXMLDocument();
  call_recorder::SetCapacity(0);
  CreateOOXMLDocument(kTarget);
  AddSection(&section);
  Paragraph(u"written whole");
}

void TwoDocuments() {
  _SECTIONFORMAT section = Letter();
  AddSection(&section);
  Paragraph(u"dropped");
  _HYPERLINKFORMAT link{u"https://example.com/old", 0};
  AddHyperLink(&link);
  // The first document is left without being generated, with a link still pending. The run below
  // then carries the link flag although no link was added to the new document.
  CreateOOXMLDocument(kTarget);
  AddSection(&section);
  _PARAGRAPHFORMAT paragraph{};
  AddParagraph(&paragraph);
  _CHARFORMAT linked = Plain();
  linked.flags = 0x2000;
  AddTextRun(u"stale link flag", &linked, nullptr);
  ExitParagraph();
  GenerateOOXMLDocument();
  // After generation there is no document until the next one is created.
  Paragraph(u"no document");
  CreateOOXMLDocument(kTarget);
  Paragraph(u"no section yet");
}

struct Seed {
  const char* name;
  void (*host)();
};

// A host function becomes a seed only through an entry here. Names must differ, since each is part
// of a file name and a repeated one would overwrite the earlier seed.
const Seed kSeeds[] = {
    {"text", Text},
    {"lists", Lists},
    {"headers_footers", HeadersAndFooters},
    {"fields_forms", FieldsAndForms},
    {"tables", Tables},
    {"pictures", Pictures},
    {"text_boxes_lines", TextBoxesAndLines},
    {"sections_properties", SectionsAndProperties},
    {"misplaced", Misplaced},
    {"sink_faults", SinkFaults},
    {"two_documents", TwoDocuments},
};

}  // namespace

// Returns 2 for wrong usage, 1 when a seed cannot be written and 0 otherwise. It stops at the
// first failure; seeds already written stay in the folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  for (const Seed& seed : kSeeds) {
    // Needed for every seed: without it the bytes of the previous one would remain, and the
    // creation below would be recorded instead of being taken as the harness's own.
    call_recorder::Start();
    CreateOOXMLDocument(kTarget);
    seed.host();
    GenerateOOXMLDocument();
    std::string bytes = call_recorder::Take();
    // Binary mode, because the bytes may include line-end values that text mode would change on
    // some platforms. A failed open also shows up in the check after the write.
    std::ofstream out(folder / (std::string("seed_") + seed.name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", seed.name);
      return 1;
    }
  }
  std::printf("%zu seeds written to %s\n", std::size(kSeeds), folder.c_str());
  return 0;
}
