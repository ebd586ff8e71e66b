// SPDX-License-Identifier: MIT
// host_example: the smallest complete host of wmlwriter. It describes a
// document the way a converter does, in document order, and writes it: a
// heading, a paragraph, a table and a picture.
//
//   host_example OUT.docx
//
// docs/host-guide.md explains each step.
#include <wmlhost/control.h>  // the host runtime's error records
#include <wmlhost/unicode.h>  // its UTF-8 to UTF-16 conversion
#include <wmlwriter/wmlwriter.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Record fields that the mask words make valid.
constexpr uint32_t kCharSize = 0x001, kCharStyle = 0x002, kCharColor = 0x020;
constexpr uint32_t kParagraphAlignment = 0x001, kParagraphSpaceAfter = 0x020;
constexpr int32_t kNoBreak = 2;
constexpr IMF_FORMAT kPng = static_cast<IMF_FORMAT>(18);

// Colours cross the boundary as COLORREF: red in the lowest byte.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16;
}
// A nonzero top byte: no colour (a cell without shading).
constexpr uint32_t kNoColor = 0xFF000000;

// A 32 x 16 PNG: a checkered band in two colours.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x00,
    0x00, 0xF8, 0x62, 0xEA, 0x0E, 0x00, 0x00, 0x00, 0x29, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xDA, 0x63, 0x90, 0xB7, 0xCA, 0xC0, 0x8A, 0x3E, 0x6D, 0x34, 0xC1, 0x8A, 0x48, 0x55,
    0xCF, 0x30, 0x6A, 0xC1, 0xA8, 0x05, 0x43, 0xC0, 0x02, 0x6A, 0x19, 0x84, 0x4B, 0xFD,
    0xA8, 0x05, 0xA3, 0x16, 0x0C, 0x01, 0x0B, 0x00, 0xB1, 0x03, 0x98, 0x1F, 0x85, 0x92,
    0xDD, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// Font sizes are hundredths of a point.
_CHARFORMAT Font(const char16_t* name, int points, bool bold, uint32_t color) {
  _CHARFORMAT font{};  // every record starts zeroed
  font.mask = kCharSize | kCharColor | (bold ? kCharStyle : 0);
  font.size = points * 100;
  font.style = bold ? 1 : 0;
  font.color = color;
  font.fontName = name;
  return font;
}

// Lengths are twips: twentieths of a point, 1440 to the inch.
_PARAGRAPHFORMAT ParagraphFormat(int32_t spaceAfter, int32_t alignment = 0) {
  _PARAGRAPHFORMAT format{};
  format.mask = kParagraphSpaceAfter | kParagraphAlignment;
  format.spaceAfter = spaceAfter;
  format.alignment = alignment;
  format.breakType = kNoBreak;
  return format;
}

void AddTextParagraph(const char16_t* text, _CHARFORMAT font, _PARAGRAPHFORMAT format) {
  AddParagraph(&format);
  AddTextRun(text, &font, &format);
  ExitParagraph();
}

void AddA4Section() {
  _SECTIONFORMAT page{};
  page.pageWidth = 11906;
  page.pageHeight = 16838;
  page.sectionStart = -1;
  page.textFlow = -1;
  page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 1440;
  AddSection(&page);
  SetEndSection();  // this is the document's last section
}

_TABLECELLFORMAT Cell(int32_t row, int32_t column, uint32_t shading) {
  _TABLECELLFORMAT cell{};
  cell.originRow = row;  // a cell that starts in this row and column gets content
  cell.firstColumn = cell.lastColumn = cell.originColumn = column;
  cell.width = 4500;
  cell.topBorderStyle = cell.bottomBorderStyle = cell.leftBorderStyle = cell.rightBorderStyle = 3;
  cell.topBorderWidth = cell.bottomBorderWidth = cell.leftBorderWidth = cell.rightBorderWidth = 10;
  cell.shadingColor = shading;
  return cell;
}

// Each row opens its content cells left to right; ExitCell closes one.
void AddTwoCellRow(int32_t row, const char16_t* left, const char16_t* right, uint32_t shading) {
  _TABLECELLFORMAT cells[] = {Cell(row, 0, shading), Cell(row, 1, shading)};
  _TABLEROWFORMAT format{row, -1, 2, cells};
  AddTableRow(&format);
  for (const char16_t* text : {left, right}) {
    AddTextParagraph(text, Font(u"Arial", 11, row == 0, 0), ParagraphFormat(0));
    ExitCell();
  }
}

void AddPartsTable() {
  int32_t widths[] = {4500, 4500};
  _TABLEFORMAT table{};
  table.columnCount = 2;
  table.columnWidths = widths;
  table.alignment = -1;
  AddTable(&table);
  AddTwoCellRow(0, u"Part", u"Holds", Rgb(0xDD, 0xEB, 0xF7));
  AddTwoCellRow(1, u"word/document.xml", u"the text of the body", kNoColor);
  ExitTable(240);
}

// A picture is two calls: where it goes, then its encoded bytes.
void AddCenteredPicture() {
  _PARAGRAPHFORMAT paragraph = ParagraphFormat(0, 2);
  _PICTUREFORMAT picture{};
  picture.width = 2880;  // two inches wide, one high
  picture.height = 1440;
  picture.paragraphFormat = &paragraph;
  AddPicture(&picture);
  AddPictureStream(const_cast<unsigned char*>(kPicture), sizeof kPicture, kPng);
}

void DescribeDocument() {
  AddA4Section();
  AddTextParagraph(u"A document from the example host",
                   Font(u"Georgia", 20, true, Rgb(0x1F, 0x3A, 0x68)), ParagraphFormat(240));
  AddTextParagraph(
      u"This paragraph, the table below and the picture were written by a host "
      u"of wmlwriter in a few dozen calls.",
      Font(u"Times New Roman", 12, false, 0), ParagraphFormat(240));
  AddPartsTable();
  AddCenteredPicture();
}

void PrintErrorRecords() {
  for (const wmlhost::ErrorRecord& record : wmlhost::ErrorRecords())
    std::fprintf(stderr, "  host error 0x%08X: %s\n", record.code, record.text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: host_example OUT.docx\n");
    return 2;
  }
  // Texts cross the boundary as UTF-16; a command line gives UTF-8.
  const std::u16string target = wmlhost::unicode::Utf16FromUtf8(argv[1]);
  try {
    if (!CreateOOXMLDocument(target.c_str())) {
      std::fprintf(stderr, "host_example: the package could not be opened\n");
      PrintErrorRecords();
      return 1;
    }
    DescribeDocument();
    if (!GenerateOOXMLDocument()) {
      std::fprintf(stderr, "host_example: %s was not written\n", argv[1]);
      PrintErrorRecords();
      return 1;
    }
  } catch (MAVERR error) {  // any export: the document is gone
    std::fprintf(stderr, "host_example: the library failed with 0x%08X\n",
                 static_cast<unsigned>(error));
    return 1;
  }
  std::printf("host_example: wrote %s\n", argv[1]);
  return 0;
}
