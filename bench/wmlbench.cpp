// SPDX-License-Identifier: MIT
// wmlbench N OUT.docx: writes the benchmark document of N body paragraphs
// through the 28 exports, the way a converter drives the library.
//
// wmlbench --shape textboxes|lists N OUT.docx: writes one of the shapes
// whose cost must stay linear in N instead: N text boxes in a row with no
// paragraph between them (they share one carrier paragraph), or N list
// paragraphs of N distinct list definitions.
//
// The document: one Letter section with 1-inch margins, a header holding
// "Header text" and a footer holding a page-number field; N paragraphs
// (space after 120, left indent 360) of three Times New Roman 11 pt runs,
// plain, bold, and italic red; after every 100th paragraph a 3 x 4 table
// with fixed column widths, single 0.5 pt borders and one word per cell.
//
// Like a converter, the host fills every record field by field for each
// call and hands texts over as UTF-16; nothing is prepared once and reused
// except the constant texts themselves.
#include <wmlhost/control.h>
#include <wmlwriter/wmlwriter.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kCharSize = 0x001;
constexpr int32_t kCharStyle = 0x002;
constexpr int32_t kCharColor = 0x020;
constexpr int32_t kParaLeftIndent = 0x004;
constexpr int32_t kParaSpaceAfter = 0x020;
constexpr int32_t kParaList = 0x080;
constexpr uint32_t kSectionHeaderDistance = 0x1;
constexpr uint32_t kSectionFooterDistance = 0x2;
constexpr int32_t kStyleBold = 1;
constexpr int32_t kStyleItalic = 2;
constexpr int32_t kBorderSingle = 3;
constexpr int32_t kTextFlowHorizontal = 0;   // left to right, top to bottom
constexpr uint32_t kNoShading = 0xFF000000;  // a nonzero top byte
constexpr _LE_WHEREVISIBLE kEveryPage = static_cast<_LE_WHEREVISIBLE>(0);
constexpr _LE_FIELDCODE kPageNumber = static_cast<_LE_FIELDCODE>(0);

constexpr const char16_t* kFont = u"Times New Roman";
constexpr int32_t kFontSize = 1100;    // hundredths of a point: 11 pt
constexpr uint32_t kRed = 0x000000FF;  // COLORREF 0x00BBGGRR
constexpr int32_t kColumnWidths[3] = {2160, 3240, 3960};
constexpr int kColumns = 3;
constexpr int kRows = 4;
constexpr int32_t kBorderWidth = 10;  // twips: 0.5 pt, written as 4 eighths
constexpr const char16_t* kWords[kColumns * kRows] = {u"alpha",   u"beta",  u"gamma",  u"delta",
                                                      u"epsilon", u"zeta",  u"eta",    u"theta",
                                                      u"iota",    u"kappa", u"lambda", u"mu"};

// The package buffer in units of 1,048,576 bytes: a margin over what the
// document needs (about 25 bytes of package per body paragraph), at least
// the library's default.
int32_t CapacityUnits(long paragraphs) {
  long units = 16 + paragraphs / 10000;
  return static_cast<int32_t>(units > 4095 ? 4095 : units);
}

// UTF-8 to UTF-16 for the target path; bytes that are no UTF-8 pass as
// themselves.
std::u16string Utf16(const char* text) {
  std::u16string out;
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  while (*at != 0) {
    char32_t c = *at;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    bool valid = true;
    for (int i = 1; i <= extra; ++i) valid = valid && (at[i] & 0xC0) == 0x80;
    if (!valid) extra = 0;
    if (extra > 0) {
      c &= 0x3F >> extra;
      for (int i = 1; i <= extra; ++i) c = c << 6 | (at[i] & 0x3F);
    }
    at += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

void AddLetterSection() {
  _SECTIONFORMAT section{};
  section.flags = kSectionHeaderDistance | kSectionFooterDistance;
  section.pageNumberStart = 0;
  section.pageWidth = 12240;
  section.pageHeight = 15840;
  section.sectionStart = -1;
  section.textFlow = kTextFlowHorizontal;
  section.columnCount = 1;
  section.columnsInfo = nullptr;
  section.columnSeparator = 0;
  section.marginTop = 1440;
  section.marginBottom = 1440;
  section.marginRight = 1440;
  section.marginLeft = 1440;
  section.titlePage = 0;
  section.headerDistance = 720;
  section.footerDistance = 720;
  AddSection(&section);
}

// A run without any format of its own.
_CHARFORMAT PlainFormat() {
  _CHARFORMAT format{};
  format.mask = 0;
  format.fontName = nullptr;
  format.fontFamily = -1;
  format.charset = 0;
  format.pitch = 0;
  format.position = 0;
  format.hasPanose = 0;
  return format;
}

void AddPlainParagraph(const char16_t* text) {
  AddParagraph(nullptr);
  _CHARFORMAT format = PlainFormat();
  AddTextRun(text, &format, nullptr);
  ExitParagraph();
}

void AddHeaderAndFooter() {
  AddHeader(kEveryPage);
  AddPlainParagraph(u"Header text");
  ExitHeader();

  AddFooter(kEveryPage);
  AddParagraph(nullptr);
  _CHARFORMAT format = PlainFormat();
  AddFieldCode(kPageNumber, &format);
  ExitParagraph();
  ExitFooter();
}

// A run in the body's font and size, with `style` and, unless it is 0, a
// colour.
void AddBodyRun(const char16_t* text, int32_t style, uint32_t color) {
  _CHARFORMAT format{};
  format.mask = kCharSize;
  format.size = kFontSize;
  if (style != 0) {
    format.mask |= kCharStyle;
    format.style = style;
  }
  if (color != 0) {
    format.mask |= kCharColor;
    format.color = color;
  }
  format.fontName = kFont;
  format.fontFamily = 1;  // roman
  format.charset = 0;     // ANSI
  format.pitch = 2;       // variable
  format.position = 0;
  format.hasPanose = 0;
  AddTextRun(text, &format, nullptr);
}

void AddBodyParagraph() {
  _PARAGRAPHFORMAT format{};
  format.mask = kParaSpaceAfter | kParaLeftIndent;
  format.spaceAfter = 120;
  format.leftIndent = 360;
  format.breakType = 2;  // no break before
  format.tabStops = nullptr;
  format.tabCount = 0;
  format.extraMask = 0;
  format.borderFormat = nullptr;
  format.bulletFormat = nullptr;
  format.shadingColor = 0xFF000002;  // none
  AddParagraph(&format);
  AddBodyRun(u"Lorem ipsum dolor sit amet, ", 0, 0);
  AddBodyRun(u"consectetur adipiscing ", kStyleBold, 0);
  AddBodyRun(u"elit sed do eiusmod.", kStyleItalic, kRed);
  ExitParagraph();
}

void FillCell(_TABLECELLFORMAT& cell, int row, int column) {
  cell = _TABLECELLFORMAT{};
  cell.originRow = row;
  cell.firstColumn = column;
  cell.lastColumn = column;
  cell.originColumn = column;
  cell.width = kColumnWidths[column];
  cell.verticalAlignment = 0;  // top
  cell.topBorderStyle = kBorderSingle;
  cell.topBorderWidth = kBorderWidth;
  cell.topBorderColor = 0;
  cell.bottomBorderStyle = kBorderSingle;
  cell.bottomBorderWidth = kBorderWidth;
  cell.bottomBorderColor = 0;
  cell.leftBorderStyle = kBorderSingle;
  cell.leftBorderWidth = kBorderWidth;
  cell.leftBorderColor = 0;
  cell.rightBorderStyle = kBorderSingle;
  cell.rightBorderWidth = kBorderWidth;
  cell.rightBorderColor = 0;
  cell.shadingColor = kNoShading;
  cell.mergeStart = 0;
  cell.mergeContinue = 0;
  cell.textDirection = kTextFlowHorizontal;
}

void AddWordTable() {
  int32_t widths[kColumns];
  for (int column = 0; column < kColumns; ++column) widths[column] = kColumnWidths[column];
  _TABLEFORMAT table{};
  table.columnCount = kColumns;
  table.alignment = -1;  // not given
  table.indent = 0;
  table.columnWidths = widths;
  table.spaceBefore = 0;
  AddTable(&table);
  for (int row = 0; row < kRows; ++row) {
    _TABLECELLFORMAT cells[kColumns];
    for (int column = 0; column < kColumns; ++column) FillCell(cells[column], row, column);
    _TABLEROWFORMAT format{};
    format.rowIndex = row;
    format.height = -1;  // not given
    format.cellCount = kColumns;
    format.cells = cells;
    AddTableRow(&format);
    // The row's first cell is on top; the cells are filled left to right.
    for (int column = 0; column < kColumns; ++column) {
      AddPlainParagraph(kWords[row * kColumns + column]);
      ExitCell();
    }
  }
  ExitTable(0);
}

// One small text box holding one word; the boxes of a row all ride in the
// same carrier paragraph.
void AddWordTextBox() {
  _BOX box{};
  box.width = 1440;
  box.height = 720;
  box.horizontalRelativeTo = 2;
  box.verticalRelativeTo = 2;
  box.wrapType = 1;            // none
  box.fillColor = kNoShading;  // no fill
  box.lineColor = kNoShading;  // no outline
  AddTextBox(&box);
  AddPlainParagraph(u"box");
  AddTextBoxFinished();
}

// A numbered list paragraph whose level differs from every other one by
// the position of its number's tab stop.
void AddDistinctListParagraph(long index) {
  _BULLETFORMAT bullet{};
  bullet.charFormat = PlainFormat();
  _PARAGRAPHFORMAT format{};
  format.mask = kParaList | kParaLeftIndent;
  format.leftIndent = 720;
  format.numberingType = 2;  // decimal
  format.numberingStart = 0;
  format.numberSuffix[0] = u'.';
  format.bulletFormat = &bullet;
  format.bulletIndent = static_cast<int32_t>(1 + index % 1000000);
  format.breakType = 2;  // no break before
  format.shadingColor = 0xFF000002;
  AddParagraph(&format);
  AddBodyRun(u"item", 0, 0);
  ExitParagraph();
}

enum class Shape { kBenchmark, kTextBoxes, kLists };

bool WriteShape(Shape shape, long count, const char* target) {
  if (!CreateOOXMLDocument(Utf16(target).c_str())) return false;
  AddLetterSection();
  for (long i = 0; i < count; ++i) {
    if (shape == Shape::kTextBoxes) AddWordTextBox();
    if (shape == Shape::kLists) AddDistinctListParagraph(i);
  }
  AddPlainParagraph(u"end");
  SetEndSection();
  return GenerateOOXMLDocument();
}

bool WriteDocument(long paragraphs, const char* target) {
  if (!CreateOOXMLDocument(Utf16(target).c_str())) return false;
  AddLetterSection();
  AddHeaderAndFooter();
  for (long i = 1; i <= paragraphs; ++i) {
    AddBodyParagraph();
    if (i % 100 == 0) AddWordTable();
  }
  SetEndSection();
  return GenerateOOXMLDocument();
}

}  // namespace

int main(int argc, char** argv) {
  Shape shape = Shape::kBenchmark;
  if (argc == 5 && std::string(argv[1]) == "--shape") {
    const std::string name = argv[2];
    shape = name == "textboxes" ? Shape::kTextBoxes : name == "lists" ? Shape::kLists : shape;
    if (shape == Shape::kBenchmark) {
      fprintf(stderr, "wmlbench: unknown shape %s\n", argv[2]);
      return 2;
    }
    argc -= 2;
    argv += 2;
  }
  char* end = nullptr;
  errno = 0;
  long paragraphs = argc == 3 ? strtol(argv[1], &end, 10) : -1;
  if (argc != 3 || end == argv[1] || *end != '\0' || errno != 0 || paragraphs < 0 ||
      paragraphs > 100000000) {
    fprintf(stderr, "usage: wmlbench [--shape textboxes|lists] N OUT.docx\n");
    return 2;
  }
  // A text box or a list paragraph takes about as much package as two
  // benchmark paragraphs.
  const long capacityBase = shape == Shape::kBenchmark ? paragraphs : paragraphs * 2;
  wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", CapacityUnits(capacityBase));
  try {
    const bool written = shape == Shape::kBenchmark ? WriteDocument(paragraphs, argv[2])
                                                    : WriteShape(shape, paragraphs, argv[2]);
    if (!written) {
      fprintf(stderr, "wmlbench: %s was not written\n", argv[2]);
      for (const wmlhost::ErrorRecord& error : wmlhost::ErrorRecords()) {
        fprintf(stderr, "wmlbench: host error 0x%08" PRIX32 " %s\n", error.code,
                error.text.c_str());
      }
      return 1;
    }
  } catch (MAVERR error) {
    fprintf(stderr, "wmlbench: an export failed with MAVERR 0x%08" PRIX32 "\n",
            static_cast<uint32_t>(error));
    return 1;
  }
  return 0;
}
