// SPDX-License-Identifier: MIT
// wmlwriter: writes WordprocessingML documents (.docx) from a host's
// description of a laid-out document, one call per structural event.
//
// Everything a host needs: the error enumeration, the boundary enumerations
// and records, and the 28 exported functions. Every export reports failure by
// throwing a MAVERR value (0x8004DA14); only CreateOOXMLDocument and
// GenerateOOXMLDocument also report through their bool results.
//
// One document at a time, one call at a time: while a document is under
// construction only the thread that created it may call the exports, and
// never two calls at once. A call from another thread, or made while another
// call is running, throws MAVERR_FAILED at once and leaves the document as
// it was. Once the document is generated or discarded, any thread may create
// the next one.
#ifndef WMLWRITER_WMLWRITER_H_
#define WMLWRITER_WMLWRITER_H_

// The version of this header and of the library it comes with. The build
// takes the project's version from these three lines. A new MAJOR changes
// the library's SONAME (libwmlwriter.so.MAJOR); a new MINOR may add exports
// or settings, under a new symbol version; a new PATCH only mends.
#define WMLWRITER_VERSION_MAJOR 0
#define WMLWRITER_VERSION_MINOR 1
#define WMLWRITER_VERSION_PATCH 0

#include <cstddef>
#include <cstdint>

#if defined(WMLWRITER_BUILDING)
#define WMLWRITER_API __attribute__((visibility("default")))
#else
#define WMLWRITER_API
#endif

// The host's error enumeration.
// MAVERR_FAILED is the one value the exports throw; the others are the
// codes of the error records that the library leaves with the host runtime
// (_kMavSetError), each with a text that says what failed.
enum MAVERR : uint32_t {
  MAVERR_NO_MEMORY_FILE = 0x8004C201,      // the package's memory buffer cannot be had
  MAVERR_TARGET_NOT_WRITTEN = 0x8004C202,  // the target could not be written
  MAVERR_EXPORT_FAILED = 0x8004C203,       // an export threw: "AddPicture: paragraphFormat is null"
  MAVERR_CONTENT_DROPPED = 0x8004C204,     // content dropped by rule, with the setting
                                           // Global.OOXMLReportDropped = 1
  MAVERR_FAILED = 0x8004DA14,              // thrown by every export on failure
};

// ----- Boundary enumerations (any 32-bit value can be cast in) -----

// Which pages a header or footer serves.
enum _LE_WHEREVISIBLE : int32_t {};
// The field of AddFieldCode; any value makes a page-number field.
enum _LE_FIELDCODE : int32_t {};
// The format of picture bytes: 10 BMP, 18 PNG, anything else JPEG.
enum IMF_FORMAT : int32_t {};

// ----- Boundary records -----
//
// The host fills these records and passes them by pointer; the library reads
// them in place during the call and keeps no pointer to them afterwards. The
// field offsets are those of the host's 32-bit layout (4-byte pointers,
// natural alignment), which the checks at the end of this section pin down;
// on a 64-bit target the same members sit at their natural offsets.
//
// Members named reserved_<offset>_ hold bytes that the library does not read.
// They are public only so that a record is a plain aggregate: zero a record
// with `_SECTIONFORMAT format{};` (or memset) before filling it in.
//
// Common units: lengths are twentieths of a point (twips) unless a comment
// says otherwise; colours are COLORREF values 0x00BBGGRR (red in the lowest
// byte, the top byte is never part of the colour).

// The page setup of a section (AddSection).
//
// flags: bit 0 headerDistance is given; bit 1 footerDistance is given; the
// other bits are not read.
struct _SECTIONFORMAT {
  uint32_t flags;              // which optional fields are given; see above
  int32_t pageNumberStart;     // number of the first page; 0 continues the numbering
  int32_t pageWidth;           // twips
  int32_t pageHeight;          // twips
  int32_t sectionStart;        // -1 none, 0 new page, 1 new column, 2 continuous, 3 even, 4 odd
  int32_t textFlow;            // text flow code; 2 is a right-to-left section; -1 none
  int32_t columnCount;         // number of text columns
  int32_t* columnsInfo;        // columnCount pairs {width, space after}, twips; for 2+ columns
  uint8_t reserved_0x20_[12];  // not read by the library
  uint8_t columnSeparator;     // nonzero: a line between the columns
  uint8_t reserved_0x2D_[3];   // not read by the library
  int32_t marginTop;           // twips
  int32_t marginBottom;        // twips
  int32_t marginRight;         // twips (the right margin comes before the left one)
  int32_t marginLeft;          // twips
  uint8_t reserved_0x40_[4];   // not read by the library
  int32_t titlePage;           // nonzero: the first page has its own header and footer
  int32_t headerDistance;      // twips from the top edge to the header; with flags bit 0
  int32_t footerDistance;      // twips from the bottom edge to the footer; with flags bit 1
};

// The look of a piece of text (AddTextRun, AddFieldCode, and the bullet of a
// paragraph).
//
// mask: 0x001 size, 0x002 style, 0x004 underline, 0x008 strike,
// 0x010 verticalAlignment, 0x020 color, 0x040 background, 0x080 lcid,
// 0x100 spacing, 0x200 stretch, 0x400 direction. fontName, fontFamily,
// charset, pitch, position and the PANOSE bytes are read whatever mask holds.
// effectsMask: bit 0x01 says that effects bit 0x02 is valid.
// effects: 0x02 a line break follows the text; 0x40 a trailing "-" of the
// text is a soft hyphen.
// flags: 0x2000 the run belongs to the current hyperlink.
struct _CHARFORMAT {
  uint32_t mask;              // which fields are valid; see above
  int32_t size;               // font size in hundredths of a point
  int32_t style;              // 1 bold, 2 italic, 3 bold and italic; other values set nothing
  int32_t underline;          // 1 single, 2 double, 3 dash, 4 dotted; 0 sets nothing
  int32_t strike;             // nonzero: struck through
  int32_t verticalAlignment;  // 1 baseline, 2 subscript, 3 superscript; 4 sets nothing
  uint32_t color;             // text colour, COLORREF
  uint32_t background;        // highlight colour, COLORREF; 0xFF000002 and 0x80000000 mean none
  uint8_t reserved_0x20_[4];  // not read by the library
  int32_t spacing;            // character spacing in twentieths of a point
  int32_t stretch;            // horizontal scale in tenths of a percent; 1000 is normal
  int32_t direction;          // 2 right-to-left
  uint8_t reserved_0x30_[4];  // not read by the library
  const char16_t* fontName;   // zero-terminated font name; null counts as empty
  int32_t fontFamily;         // font family code 0 to 5; other values are ignored
  uint32_t effectsMask;       // which effects bits are valid; see above
  uint32_t effects;           // text effects; see above
  uint32_t flags;             // run flags; see above
  uint32_t lcid;              // Windows locale identifier of the text's language
  int32_t charset;            // Windows character-set number of the font
  int32_t pitch;              // 0 default, 1 fixed, 2 variable
  int32_t position;           // vertical offset in twentieths of a point, positive raises; 0 none
  uint8_t panose[10];         // PANOSE classification of the font
  uint8_t hasPanose;          // nonzero: panose is valid
  uint8_t reserved_0x63_[1];  // alignment tail; not read by the library
};

// One tab stop of a paragraph; 12 bytes.
struct _TABSTOP {
  int32_t position;   // twips
  int32_t alignment;  // 0 or 1 left, 2 center, 3 right, 4 both, 5 decimal, 6 clear
  int32_t leader;     // 0 none, 1 dot, 2 hyphen, 3 underscore, 4 heavy; other values count as 0
};

// Borders, shading and frame of a paragraph.
//
// boxFlags: bit 0x04 the paragraph has no frame (the frame fields are not
// read). Border styles: 2 or less no border on that edge, 3 single,
// 4 double, 5 dashed, 6 dotted.
struct _BORDERFORMAT {
  uint32_t boxFlags;                // see above
  int32_t topStyle;                 // border style code; see above
  int32_t topWidth;                 // twips
  uint32_t topColor;                // COLORREF
  int32_t bottomStyle;              // border style code
  int32_t bottomWidth;              // twips
  uint32_t bottomColor;             // COLORREF
  int32_t leftStyle;                // border style code
  int32_t leftWidth;                // twips
  uint32_t leftColor;               // COLORREF
  int32_t rightStyle;               // border style code
  int32_t rightWidth;               // twips
  uint32_t rightColor;              // COLORREF
  uint8_t reserved_0x34_[16];       // not read by the library
  int32_t topSpace;                 // twips between the top border and the text
  int32_t bottomSpace;              // twips between the bottom border and the text
  int32_t rightSpace;               // twips between the right border and the text
  int32_t leftSpace;                // twips between the left border and the text
  uint8_t reserved_0x54_[16];       // not read by the library
  uint32_t boxShadingColor;         // COLORREF; 0xFF000002 none
  uint8_t reserved_0x68_[4];        // not read by the library
  uint8_t noShading;                // nonzero: boxShadingColor is ignored
  uint8_t reserved_0x6D_[3];        // not read by the library
  int32_t frameX;                   // twips; 0 not given
  int32_t frameY;                   // twips; 0 not given
  int32_t frameHorizontalAnchor;    // 0 margin, 1 page, 2 text
  int32_t frameVerticalAnchor;      // 0 margin, 1 page, 2 text
  int32_t frameWidth;               // twips; 0 not given
  int32_t frameHeight;              // twips; 0 not given
  int32_t frameVerticalDistance;    // twips from the text above and below; negative not given
  uint8_t reserved_0x8C_[8];        // not read by the library
  int32_t frameHorizontalDistance;  // twips from the text left and right; negative not given
};

// The bullet of a list paragraph: its font, character and character format.
struct _BULLETFORMAT {
  char16_t fontName[256];      // zero-terminated name of the bullet's font
  char16_t bulletChar;         // the bullet character
  uint8_t reserved_0x202_[2];  // not read by the library
  _CHARFORMAT charFormat;      // character format of the bullet or number
};

// The format of a paragraph (AddParagraph, the drop-cap paragraph of
// AddTextRun, the paragraph of AddPicture).
//
// mask: 0x001 alignment, 0x002 firstLineIndent, 0x004 leftIndent,
// 0x008 rightIndent, 0x010 spaceBefore, 0x020 spaceAfter, 0x040 line spacing
// (lineSpacingRule, lineSpacing, lineSpacingPercent), 0x080 list numbering,
// 0x100 break before (breakType), 0x200 the line spacing of a drop-cap
// paragraph is recomputed.
// extraMask: 0x01 borderFormat is valid; 0x04 a bullet (numberingType 1)
// takes its glyph and font from bulletFormat (without it a bullet shows no
// glyph); 0x20 shadingColor is valid.
//
// The library writes into this record in one case: when a drop-cap paragraph
// is split, AddTextRun sets dropCapDone to 1 and breakType to 2.
struct _PARAGRAPHFORMAT {
  uint32_t mask;                // which fields are valid; see above
  int32_t alignment;            // 0 or 1 left, 2 center, 3 right, 4 both
  int32_t firstLineIndent;      // twips; negative is a hanging indent of the opposite amount
  int32_t leftIndent;           // twips
  int32_t rightIndent;          // twips
  int32_t spaceBefore;          // twips
  int32_t spaceAfter;           // twips
  int32_t lineSpacingRule;      // 0 single, 1 double, 2 1.5 lines, 3 at least, 4 exact, 5 multiple
  int32_t lineSpacing;          // twips, for rules 3 and 4
  int32_t lineSpacingPercent;   // percent of single spacing (100 single), for rule 5
  uint8_t reserved_0x28_[4];    // not read by the library
  int32_t numberingType;        // 0 none; 1 bullet, 2 decimal, 3 lowerRoman, 4 upperRoman,
                                // 5 lowerLetter, 6 upperLetter, 7 aiueo, 8 ideographDigital
  char16_t numberPrefix[4];     // zero-terminated text before the number
  char16_t numberSuffix[10];    // zero-terminated text after the number
  int32_t listLevel;            // list level
  int32_t numberingStart;       // first number of a numbered list; 0 not given
  uint8_t reserved_0x54_[16];   // not read by the library
  int32_t bulletIndent;         // twips; position of the bullet's tab stop; 0 none
  int32_t breakType;            // 0 page break before, 1 column break before, 2 no break
  uint8_t reserved_0x6C_[8];    // not read by the library
  int32_t dropCap;              // nonzero: the paragraph starts with a drop cap
  int32_t dropCapLines;         // height of the drop cap in lines
  int32_t dropCapDistance;      // twips between the drop cap and the text
  uint8_t reserved_0x80_[4];    // not read by the library
  int32_t dropCapFontSize;      // hundredths of a point
  _TABSTOP* tabStops;           // tabCount tab stops
  int32_t tabCount;             // number of tab stops; 0 or less none
  uint32_t extraMask;           // which further fields are valid; see above
  _BORDERFORMAT* borderFormat;  // borders, shading and frame; may be null
  _BULLETFORMAT* bulletFormat;  // bullet; must be valid for a list paragraph (mask 0x080,
                                // numberingType not 0)
  uint32_t shadingColor;        // COLORREF; 0xFF000002 none
  uint8_t dropCapDone;          // nonzero: the drop cap is ignored; written by the library
  uint8_t reserved_0xA1_[3];    // alignment tail; not read by the library
};

// The target of a hyperlink (AddHyperLink).
struct _HYPERLINKFORMAT {
  const char16_t* address;  // zero-terminated target address
  int32_t location;         // 1 in the last header part, 2 in the last footer part,
                            // anything else in the main document
};

// A legacy form object (AddFormObjectBegin).
struct _RANGE {
  int32_t type;           // 57 check box, 58 circled text, 59 text input; others add an empty run
  const char* fieldName;  // zero-terminated form-field name, copied byte for byte; types 57 and 59
  int32_t checkBoxSize;   // check box size in half-points; type 57
  int32_t maxLength;      // maximum input length, 0 none; type 59
};

// A table (AddTable).
struct _TABLEFORMAT {
  uint8_t reserved_0x00_[4];   // not read by the library
  int32_t columnCount;         // number of grid columns; 0 or less none
  int32_t alignment;           // 0 or 1 left, 2 center, 3 right, 4 both; -1 not given
  int32_t indent;              // twips from the leading margin; used when greater than 0
  uint8_t reserved_0x10_[24];  // not read by the library
  int32_t* columnWidths;       // columnCount column widths in twips; -1 entries are skipped
  int32_t spaceBefore;         // twips of space above the table; acted on when greater than 20
};

// One cell of a table row; 88 bytes. The host's grid coordinates describe
// merged cells: a cell whose originRow is the row's rowIndex and whose
// originColumn is its firstColumn is the one that receives content.
//
// Border styles of a cell, unlike a paragraph's: -1 no line on that edge,
// 0 and 1 single, 2 none (the edge is written without a line), 3 single,
// 4 double, 5 dashed, 6 dotted; any other code no line on that edge.
struct _TABLECELLFORMAT {
  int32_t originRow;           // grid row in which the (possibly merged) cell starts
  uint8_t reserved_0x04_[4];   // not read by the library
  int32_t firstColumn;         // first grid column that the cell covers
  int32_t lastColumn;          // last grid column that the cell covers
  int32_t originColumn;        // grid column in which the cell's content starts
  int32_t width;               // twips
  int32_t verticalAlignment;   // 0 top, 1 center, 2 bottom
  int32_t topBorderStyle;      // border style code; see above
  int32_t topBorderWidth;      // twips
  uint32_t topBorderColor;     // COLORREF
  int32_t bottomBorderStyle;   // border style code
  int32_t bottomBorderWidth;   // twips
  uint32_t bottomBorderColor;  // COLORREF
  int32_t leftBorderStyle;     // border style code
  int32_t leftBorderWidth;     // twips
  uint32_t leftBorderColor;    // COLORREF
  int32_t rightBorderStyle;    // border style code
  int32_t rightBorderWidth;    // twips
  uint32_t rightBorderColor;   // COLORREF
  uint32_t shadingColor;       // COLORREF; a nonzero top byte means no shading
  uint8_t mergeStart;          // nonzero: first cell of a vertical merge
  uint8_t mergeContinue;       // nonzero: continuation of a vertical merge; wins over mergeStart
  uint8_t reserved_0x52_[2];   // not read by the library
  int32_t textDirection;       // text direction code, as the section's textFlow
};

// One table row with all its cells (AddTableRow); 16 bytes on the host.
struct _TABLEROWFORMAT {
  int32_t rowIndex;         // index of the row in the host's grid
  int32_t height;           // exact row height in twips; -1 not given
  int32_t cellCount;        // number of cell records; 0 or less none
  _TABLECELLFORMAT* cells;  // cellCount cell records
};

// An inline picture in a paragraph of its own (AddPicture); the picture's
// bytes follow with AddPictureStream.
struct _PICTUREFORMAT {
  uint8_t reserved_0x00_[56];         // not read by the library
  int32_t width;                      // twips
  int32_t height;                     // twips
  _PARAGRAPHFORMAT* paragraphFormat;  // the paragraph that carries the picture; never null
};

// A floating picture with a wrap polygon traced from its outline
// (AddIrregularPicture); the picture's bytes follow with AddPictureStream.
// Relative-to codes: 0 margin, 1 page, 2 paragraph, 3 column.
struct _IRREGULARPICTUREFORMAT {
  int32_t horizontalRelativeTo;  // reference of the horizontal position
  int32_t verticalRelativeTo;    // reference of the vertical position
  int32_t distanceTop;           // text distance above, twips
  int32_t distanceBottom;        // text distance below, twips
  int32_t distanceRight;         // text distance on the right, twips
  int32_t distanceLeft;          // text distance on the left, twips
  uint8_t reserved_0x18_[4];     // not read by the library
  int32_t horizontalOffset;      // horizontal position offset, twips
  int32_t verticalOffset;        // vertical position offset, twips
  int32_t left;                  // bounding rectangle, twips: left edge
  int32_t top;                   // top edge
  int32_t right;                 // right edge
  int32_t bottom;                // bottom edge
  int32_t bandCount;             // number of outline bands; at least 1
  int32_t* bands;                // bandCount bands {left, top, right, bottom} in the coordinates
                                 // of the bounding rectangle, ordered from top to bottom
  int32_t scaleDenominatorX;     // divisor of the horizontal polygon scale; not 0
  int32_t scaleDenominatorY;     // divisor of the vertical polygon scale; not 0
  int32_t scaleNumeratorX;       // multiplier of the horizontal polygon scale
  int32_t scaleNumeratorY;       // multiplier of the vertical polygon scale
  uint8_t reserved_0x4C_[28];    // not read by the library
  uint8_t behindText;            // 1 behind the text; anything else in front of it
  uint8_t reserved_0x69_[3];     // alignment tail; not read by the library
};

// A positioned text box (AddTextBox). Border styles as for paragraph
// borders (greater than 2 is a border); the outline's style comes from
// bottomBorderStyle.
struct _BOX {
  uint8_t reserved_0x00_[4];     // not read by the library
  int32_t topBorderStyle;        // border style code
  int32_t topBorderWidth;        // twips
  uint32_t topBorderColor;       // COLORREF
  int32_t bottomBorderStyle;     // border style code
  int32_t bottomBorderWidth;     // twips
  uint32_t bottomBorderColor;    // COLORREF
  int32_t leftBorderStyle;       // border style code
  int32_t leftBorderWidth;       // twips
  uint32_t leftBorderColor;      // COLORREF
  int32_t rightBorderStyle;      // border style code
  int32_t rightBorderWidth;      // twips
  uint32_t rightBorderColor;     // COLORREF
  int32_t innerTop;              // inner margin above the text, twips
  int32_t innerBottom;           // inner margin below the text, twips
  int32_t innerRight;            // inner margin on the right, twips
  int32_t innerLeft;             // inner margin on the left, twips
  int32_t left;                  // horizontal position, twips
  int32_t top;                   // vertical position, twips
  int32_t horizontalRelativeTo;  // 0 margin, 1 page, 3 column; 2 none
  int32_t verticalRelativeTo;    // the same for the vertical position
  int32_t width;                 // twips
  int32_t height;                // twips
  int32_t distanceTop;           // text distance above, twips
  int32_t distanceBottom;        // text distance below, twips
  int32_t distanceRight;         // text distance on the right, twips
  int32_t distanceLeft;          // text distance on the left, twips
  int32_t textDirection;         // text direction code 0 to 7, as the section's textFlow
  int32_t wrapType;              // text wrapping code; 1 none
  uint32_t fillColor;            // COLORREF; a nonzero top byte means no fill
  uint32_t lineColor;            // COLORREF of the outline; a nonzero top byte means no outline
  uint8_t bordersAsParagraph;    // nonzero: the borders are paragraph borders inside the box
  uint8_t reserved_0x7D_[3];     // alignment tail; not read by the library
};

// A horizontal or vertical rule line (AddRuleLine).
// Styles: 2 plain solid line, 3 solid, 4 double thin, 5 dashed, 6 dotted;
// other values solid.
struct _RuleLine {
  int32_t style;                 // line style code; see above
  int32_t width;                 // line width, twips
  uint32_t color;                // COLORREF; 0x80000000 black, 0xFF000002 white
  uint8_t reserved_0x0C_[4];     // not read by the library
  int32_t horizontal;            // nonzero horizontal, 0 vertical
  int32_t x;                     // start, horizontal coordinate, twips
  int32_t y;                     // start, vertical coordinate, twips
  int32_t horizontalRelativeTo;  // 0 margin, 1 page, 2 text
  int32_t verticalRelativeTo;    // the same for the vertical position
  int32_t length;                // line length, twips
};

// The background colour of the current section's pages (SetPageColor).
struct _PAGECOLORFORMAT {
  uint32_t color;   // COLORREF; the top byte is not read
  int32_t opacity;  // fill opacity in 1/65536 units; used only from 1 to 65536
};

// The document's descriptive properties (AddDocInfo); 24 bytes on the host.
// Each text is zero-terminated; a null pointer leaves that property as it
// was, an empty text clears it.
struct _DOCPROPS {
  const char16_t* title;        // document title
  const char16_t* subject;      // subject
  const char16_t* creator;      // author
  const char16_t* keywords;     // keywords
  const char16_t* description;  // description (comments)
  const char16_t* category;     // category
};

// ----- Record layout checks -----
//
// The host hands over records in its 32-bit layout; these checks hold the
// members to those offsets. Records without pointers have that layout on
// every target.

#define WMLWRITER_FIELD_AT_(record, field, offset) \
  static_assert(offsetof(record, field) == (offset), #record "::" #field " must sit at " #offset)

WMLWRITER_FIELD_AT_(_TABSTOP, position, 0x00);
WMLWRITER_FIELD_AT_(_TABSTOP, alignment, 0x04);
WMLWRITER_FIELD_AT_(_TABSTOP, leader, 0x08);
static_assert(sizeof(_TABSTOP) == 12, "_TABSTOP is 12 bytes");

WMLWRITER_FIELD_AT_(_BORDERFORMAT, boxFlags, 0x00);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, topStyle, 0x04);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, topWidth, 0x08);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, topColor, 0x0C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, bottomStyle, 0x10);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, bottomWidth, 0x14);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, bottomColor, 0x18);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, leftStyle, 0x1C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, leftWidth, 0x20);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, leftColor, 0x24);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, rightStyle, 0x28);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, rightWidth, 0x2C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, rightColor, 0x30);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, reserved_0x34_, 0x34);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, topSpace, 0x44);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, bottomSpace, 0x48);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, rightSpace, 0x4C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, leftSpace, 0x50);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, reserved_0x54_, 0x54);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, boxShadingColor, 0x64);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, reserved_0x68_, 0x68);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, noShading, 0x6C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, reserved_0x6D_, 0x6D);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameX, 0x70);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameY, 0x74);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameHorizontalAnchor, 0x78);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameVerticalAnchor, 0x7C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameWidth, 0x80);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameHeight, 0x84);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameVerticalDistance, 0x88);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, reserved_0x8C_, 0x8C);
WMLWRITER_FIELD_AT_(_BORDERFORMAT, frameHorizontalDistance, 0x94);
static_assert(sizeof(_BORDERFORMAT) == 0x98, "_BORDERFORMAT ends with frameHorizontalDistance");

WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, originRow, 0x00);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, reserved_0x04_, 0x04);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, firstColumn, 0x08);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, lastColumn, 0x0C);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, originColumn, 0x10);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, width, 0x14);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, verticalAlignment, 0x18);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, topBorderStyle, 0x1C);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, topBorderWidth, 0x20);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, topBorderColor, 0x24);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, bottomBorderStyle, 0x28);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, bottomBorderWidth, 0x2C);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, bottomBorderColor, 0x30);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, leftBorderStyle, 0x34);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, leftBorderWidth, 0x38);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, leftBorderColor, 0x3C);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, rightBorderStyle, 0x40);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, rightBorderWidth, 0x44);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, rightBorderColor, 0x48);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, shadingColor, 0x4C);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, mergeStart, 0x50);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, mergeContinue, 0x51);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, reserved_0x52_, 0x52);
WMLWRITER_FIELD_AT_(_TABLECELLFORMAT, textDirection, 0x54);
static_assert(sizeof(_TABLECELLFORMAT) == 88, "_TABLECELLFORMAT is 88 bytes");

WMLWRITER_FIELD_AT_(_BOX, reserved_0x00_, 0x00);
WMLWRITER_FIELD_AT_(_BOX, topBorderStyle, 0x04);
WMLWRITER_FIELD_AT_(_BOX, topBorderWidth, 0x08);
WMLWRITER_FIELD_AT_(_BOX, topBorderColor, 0x0C);
WMLWRITER_FIELD_AT_(_BOX, bottomBorderStyle, 0x10);
WMLWRITER_FIELD_AT_(_BOX, bottomBorderWidth, 0x14);
WMLWRITER_FIELD_AT_(_BOX, bottomBorderColor, 0x18);
WMLWRITER_FIELD_AT_(_BOX, leftBorderStyle, 0x1C);
WMLWRITER_FIELD_AT_(_BOX, leftBorderWidth, 0x20);
WMLWRITER_FIELD_AT_(_BOX, leftBorderColor, 0x24);
WMLWRITER_FIELD_AT_(_BOX, rightBorderStyle, 0x28);
WMLWRITER_FIELD_AT_(_BOX, rightBorderWidth, 0x2C);
WMLWRITER_FIELD_AT_(_BOX, rightBorderColor, 0x30);
WMLWRITER_FIELD_AT_(_BOX, innerTop, 0x34);
WMLWRITER_FIELD_AT_(_BOX, innerBottom, 0x38);
WMLWRITER_FIELD_AT_(_BOX, innerRight, 0x3C);
WMLWRITER_FIELD_AT_(_BOX, innerLeft, 0x40);
WMLWRITER_FIELD_AT_(_BOX, left, 0x44);
WMLWRITER_FIELD_AT_(_BOX, top, 0x48);
WMLWRITER_FIELD_AT_(_BOX, horizontalRelativeTo, 0x4C);
WMLWRITER_FIELD_AT_(_BOX, verticalRelativeTo, 0x50);
WMLWRITER_FIELD_AT_(_BOX, width, 0x54);
WMLWRITER_FIELD_AT_(_BOX, height, 0x58);
WMLWRITER_FIELD_AT_(_BOX, distanceTop, 0x5C);
WMLWRITER_FIELD_AT_(_BOX, distanceBottom, 0x60);
WMLWRITER_FIELD_AT_(_BOX, distanceRight, 0x64);
WMLWRITER_FIELD_AT_(_BOX, distanceLeft, 0x68);
WMLWRITER_FIELD_AT_(_BOX, textDirection, 0x6C);
WMLWRITER_FIELD_AT_(_BOX, wrapType, 0x70);
WMLWRITER_FIELD_AT_(_BOX, fillColor, 0x74);
WMLWRITER_FIELD_AT_(_BOX, lineColor, 0x78);
WMLWRITER_FIELD_AT_(_BOX, bordersAsParagraph, 0x7C);
WMLWRITER_FIELD_AT_(_BOX, reserved_0x7D_, 0x7D);
static_assert(sizeof(_BOX) == 0x80, "_BOX ends with bordersAsParagraph and its alignment tail");

WMLWRITER_FIELD_AT_(_RuleLine, style, 0x00);
WMLWRITER_FIELD_AT_(_RuleLine, width, 0x04);
WMLWRITER_FIELD_AT_(_RuleLine, color, 0x08);
WMLWRITER_FIELD_AT_(_RuleLine, reserved_0x0C_, 0x0C);
WMLWRITER_FIELD_AT_(_RuleLine, horizontal, 0x10);
WMLWRITER_FIELD_AT_(_RuleLine, x, 0x14);
WMLWRITER_FIELD_AT_(_RuleLine, y, 0x18);
WMLWRITER_FIELD_AT_(_RuleLine, horizontalRelativeTo, 0x1C);
WMLWRITER_FIELD_AT_(_RuleLine, verticalRelativeTo, 0x20);
WMLWRITER_FIELD_AT_(_RuleLine, length, 0x24);
static_assert(sizeof(_RuleLine) == 40, "_RuleLine ends with length");

WMLWRITER_FIELD_AT_(_PAGECOLORFORMAT, color, 0);
WMLWRITER_FIELD_AT_(_PAGECOLORFORMAT, opacity, 4);
static_assert(sizeof(_PAGECOLORFORMAT) == 8, "_PAGECOLORFORMAT ends with opacity");

#if defined(__i386__) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4)

WMLWRITER_FIELD_AT_(_SECTIONFORMAT, flags, 0);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, pageNumberStart, 4);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, pageWidth, 8);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, pageHeight, 12);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, sectionStart, 16);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, textFlow, 20);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, columnCount, 24);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, columnsInfo, 28);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, reserved_0x20_, 32);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, columnSeparator, 44);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, reserved_0x2D_, 45);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, marginTop, 48);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, marginBottom, 52);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, marginRight, 56);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, marginLeft, 60);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, reserved_0x40_, 64);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, titlePage, 68);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, headerDistance, 72);
WMLWRITER_FIELD_AT_(_SECTIONFORMAT, footerDistance, 76);
static_assert(sizeof(_SECTIONFORMAT) == 80, "_SECTIONFORMAT ends with footerDistance");

WMLWRITER_FIELD_AT_(_CHARFORMAT, mask, 0x00);
WMLWRITER_FIELD_AT_(_CHARFORMAT, size, 0x04);
WMLWRITER_FIELD_AT_(_CHARFORMAT, style, 0x08);
WMLWRITER_FIELD_AT_(_CHARFORMAT, underline, 0x0C);
WMLWRITER_FIELD_AT_(_CHARFORMAT, strike, 0x10);
WMLWRITER_FIELD_AT_(_CHARFORMAT, verticalAlignment, 0x14);
WMLWRITER_FIELD_AT_(_CHARFORMAT, color, 0x18);
WMLWRITER_FIELD_AT_(_CHARFORMAT, background, 0x1C);
WMLWRITER_FIELD_AT_(_CHARFORMAT, reserved_0x20_, 0x20);
WMLWRITER_FIELD_AT_(_CHARFORMAT, spacing, 0x24);
WMLWRITER_FIELD_AT_(_CHARFORMAT, stretch, 0x28);
WMLWRITER_FIELD_AT_(_CHARFORMAT, direction, 0x2C);
WMLWRITER_FIELD_AT_(_CHARFORMAT, reserved_0x30_, 0x30);
WMLWRITER_FIELD_AT_(_CHARFORMAT, fontName, 0x34);
WMLWRITER_FIELD_AT_(_CHARFORMAT, fontFamily, 0x38);
WMLWRITER_FIELD_AT_(_CHARFORMAT, effectsMask, 0x3C);
WMLWRITER_FIELD_AT_(_CHARFORMAT, effects, 0x40);
WMLWRITER_FIELD_AT_(_CHARFORMAT, flags, 0x44);
WMLWRITER_FIELD_AT_(_CHARFORMAT, lcid, 0x48);
WMLWRITER_FIELD_AT_(_CHARFORMAT, charset, 0x4C);
WMLWRITER_FIELD_AT_(_CHARFORMAT, pitch, 0x50);
WMLWRITER_FIELD_AT_(_CHARFORMAT, position, 0x54);
WMLWRITER_FIELD_AT_(_CHARFORMAT, panose, 0x58);
WMLWRITER_FIELD_AT_(_CHARFORMAT, hasPanose, 0x62);
WMLWRITER_FIELD_AT_(_CHARFORMAT, reserved_0x63_, 0x63);
static_assert(sizeof(_CHARFORMAT) == 0x64,
              "_CHARFORMAT ends with hasPanose and its alignment tail");

WMLWRITER_FIELD_AT_(_BULLETFORMAT, fontName, 0x000);
WMLWRITER_FIELD_AT_(_BULLETFORMAT, bulletChar, 0x200);
WMLWRITER_FIELD_AT_(_BULLETFORMAT, reserved_0x202_, 0x202);
WMLWRITER_FIELD_AT_(_BULLETFORMAT, charFormat, 0x204);
static_assert(sizeof(_BULLETFORMAT) == 0x204 + sizeof(_CHARFORMAT),
              "_BULLETFORMAT ends with charFormat");

WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, mask, 0x00);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, alignment, 0x04);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, firstLineIndent, 0x08);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, leftIndent, 0x0C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, rightIndent, 0x10);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, spaceBefore, 0x14);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, spaceAfter, 0x18);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, lineSpacingRule, 0x1C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, lineSpacing, 0x20);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, lineSpacingPercent, 0x24);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, reserved_0x28_, 0x28);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, numberingType, 0x2C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, numberPrefix, 0x30);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, numberSuffix, 0x38);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, listLevel, 0x4C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, numberingStart, 0x50);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, reserved_0x54_, 0x54);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, bulletIndent, 0x64);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, breakType, 0x68);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, reserved_0x6C_, 0x6C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, dropCap, 0x74);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, dropCapLines, 0x78);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, dropCapDistance, 0x7C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, reserved_0x80_, 0x80);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, dropCapFontSize, 0x84);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, tabStops, 0x88);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, tabCount, 0x8C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, extraMask, 0x90);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, borderFormat, 0x94);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, bulletFormat, 0x98);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, shadingColor, 0x9C);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, dropCapDone, 0xA0);
WMLWRITER_FIELD_AT_(_PARAGRAPHFORMAT, reserved_0xA1_, 0xA1);
static_assert(sizeof(_PARAGRAPHFORMAT) == 0xA4,
              "_PARAGRAPHFORMAT ends with dropCapDone and its alignment tail");

WMLWRITER_FIELD_AT_(_HYPERLINKFORMAT, address, 0x00);
WMLWRITER_FIELD_AT_(_HYPERLINKFORMAT, location, 0x04);
static_assert(sizeof(_HYPERLINKFORMAT) == 8, "_HYPERLINKFORMAT ends with location");

WMLWRITER_FIELD_AT_(_RANGE, type, 0x00);
WMLWRITER_FIELD_AT_(_RANGE, fieldName, 0x04);
WMLWRITER_FIELD_AT_(_RANGE, checkBoxSize, 0x08);
WMLWRITER_FIELD_AT_(_RANGE, maxLength, 0x0C);
static_assert(sizeof(_RANGE) == 16, "_RANGE ends with maxLength");

WMLWRITER_FIELD_AT_(_TABLEFORMAT, reserved_0x00_, 0x00);
WMLWRITER_FIELD_AT_(_TABLEFORMAT, columnCount, 0x04);
WMLWRITER_FIELD_AT_(_TABLEFORMAT, alignment, 0x08);
WMLWRITER_FIELD_AT_(_TABLEFORMAT, indent, 0x0C);
WMLWRITER_FIELD_AT_(_TABLEFORMAT, reserved_0x10_, 0x10);
WMLWRITER_FIELD_AT_(_TABLEFORMAT, columnWidths, 0x28);
WMLWRITER_FIELD_AT_(_TABLEFORMAT, spaceBefore, 0x2C);
static_assert(sizeof(_TABLEFORMAT) == 48, "_TABLEFORMAT ends with spaceBefore");

WMLWRITER_FIELD_AT_(_TABLEROWFORMAT, rowIndex, 0x00);
WMLWRITER_FIELD_AT_(_TABLEROWFORMAT, height, 0x04);
WMLWRITER_FIELD_AT_(_TABLEROWFORMAT, cellCount, 0x08);
WMLWRITER_FIELD_AT_(_TABLEROWFORMAT, cells, 0x0C);
static_assert(sizeof(_TABLEROWFORMAT) == 16, "_TABLEROWFORMAT is 16 bytes");

WMLWRITER_FIELD_AT_(_PICTUREFORMAT, reserved_0x00_, 0x00);
WMLWRITER_FIELD_AT_(_PICTUREFORMAT, width, 0x38);
WMLWRITER_FIELD_AT_(_PICTUREFORMAT, height, 0x3C);
WMLWRITER_FIELD_AT_(_PICTUREFORMAT, paragraphFormat, 0x40);
static_assert(sizeof(_PICTUREFORMAT) == 68, "_PICTUREFORMAT ends with paragraphFormat");

WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, horizontalRelativeTo, 0x00);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, verticalRelativeTo, 0x04);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, distanceTop, 0x08);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, distanceBottom, 0x0C);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, distanceRight, 0x10);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, distanceLeft, 0x14);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, reserved_0x18_, 0x18);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, horizontalOffset, 0x1C);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, verticalOffset, 0x20);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, left, 0x24);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, top, 0x28);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, right, 0x2C);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, bottom, 0x30);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, bandCount, 0x34);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, bands, 0x38);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, scaleDenominatorX, 0x3C);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, scaleDenominatorY, 0x40);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, scaleNumeratorX, 0x44);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, scaleNumeratorY, 0x48);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, reserved_0x4C_, 0x4C);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, behindText, 0x68);
WMLWRITER_FIELD_AT_(_IRREGULARPICTUREFORMAT, reserved_0x69_, 0x69);
static_assert(sizeof(_IRREGULARPICTUREFORMAT) == 0x6C,
              "_IRREGULARPICTUREFORMAT ends with behindText and its alignment tail");

WMLWRITER_FIELD_AT_(_DOCPROPS, title, 0);
WMLWRITER_FIELD_AT_(_DOCPROPS, subject, 4);
WMLWRITER_FIELD_AT_(_DOCPROPS, creator, 8);
WMLWRITER_FIELD_AT_(_DOCPROPS, keywords, 12);
WMLWRITER_FIELD_AT_(_DOCPROPS, description, 16);
WMLWRITER_FIELD_AT_(_DOCPROPS, category, 20);
static_assert(sizeof(_DOCPROPS) == 24, "_DOCPROPS is 24 bytes");

#endif  // 32-bit target

#undef WMLWRITER_FIELD_AT_

// ----- The 28 exports -----
//
// The library keeps one document under construction and a stack of the
// containers the host has opened (section, header or footer, paragraph,
// table, cell, text box, a picture that waits for its bytes). Each Add call
// puts what it adds into the container on top of that stack ("on top"
// below) and an opening call opens its new container on top; the matching
// exit closes it. What has no place on top is dropped without an error, and
// an exit that finds another container on top closes nothing; with the
// host setting Global.OOXMLReportDropped = 1 each such drop leaves one
// error record MAVERR_CONTENT_DROPPED whose text names the export and the
// reason. A dropped container still takes an entry on the stack, so that
// its exit matches, and what goes into it is dropped with it.
//
// Every export throws MAVERR_FAILED, and leaves one error record
// MAVERR_EXPORT_FAILED ("AddPicture: paragraphFormat is null"), when:
// - it is called from a thread other than the one that created the
//   document under construction, or while another call is running: the
//   document is left as it was;
// - no document is under construction (every export but
//   CreateOOXMLDocument);
// - an input listed under "Throws" below is given, or memory runs out, or
//   the package cannot take a part: the document is destroyed, and the
//   next call that needs a document throws too.
// Records are read during the call only; an export writes into a host
// record only where "Writes back" says so.
//
// A picture waits for its bytes until AddPictureStream. Every export that
// adds or closes something (all but CreateOOXMLDocument, SetEndSection,
// SetHeaderEvenOdd, AddHyperLink, AddDocInfo and AddPictureStream) first
// leaves out a picture that still waits (a drop): it is closed without an
// image and writes nothing.

// Starts a document for the target `path` (UTF-16): a file, or with a "*"
// a host stream file (see the host guide). Discards an unfinished document
// without writing it, with everything open, and the current hyperlink.
// Reads the settings Global.MaxOOXMLMemFileSizeGB,
// Global.OOXMLHeaderFooterTables and Global.OOXMLReportDropped for this
// document. May be called at any time.
// Returns false when `path` is null (no document is started, no record) or
// the package cannot be opened (when its memory buffer cannot be had, with
// the error record MAVERR_NO_MEMORY_FILE); do not go on with that document.
// Throws: only as a refused call.
WMLWRITER_API bool CreateOOXMLDocument(const char16_t* path);
// Writes the document to its target and ends it, written or not; whatever
// is still open is closed. Returns false when the target was not written,
// with one error record: MAVERR_NO_MEMORY_FILE when the package is larger
// than its memory buffer, MAVERR_TARGET_NOT_WRITTEN when the target cannot
// be opened, written, synced, closed or put in place (the file that was
// there before stays as it was).
WMLWRITER_API bool GenerateOOXMLDocument();

// Starts a section with the page setup of `format` at the end of the body;
// the content that follows goes into it. May be called anywhere: it closes
// whatever is open (paragraphs, tables, headers, text boxes), and a section
// that SetEndSection marked is no longer the last. Columns beyond 45 are
// dropped. Returns true.
// Throws: `format` null; columnCount above 1 with columnsInfo null.
WMLWRITER_API bool AddSection(_SECTIONFORMAT* format);
// Marks the current (last) section as the last of the document; nothing
// before the first section. May be called anywhere; closes nothing.
WMLWRITER_API void SetEndSection();
// Adds a header part to the current section for the pages that `where`
// names (1 the first page, 4 even pages, any other value the other pages)
// and opens it: the paragraphs, text boxes and rule lines that follow go
// into it until ExitHeader. A header that the section had for the same
// pages is no longer shown (a drop). May be called anywhere: what was open
// stays open beneath it. Before the first AddSection it starts a default
// section, which it does not open.
WMLWRITER_API void AddHeader(_LE_WHEREVISIBLE where);
// Closes the header on top; anything else on top: nothing (a drop).
WMLWRITER_API void ExitHeader();
// As AddHeader, for a footer part; closed by ExitFooter.
WMLWRITER_API void AddFooter(_LE_WHEREVISIBLE where);
// Closes the footer on top; anything else on top: nothing (a drop).
WMLWRITER_API void ExitFooter();
// Switches distinct even-page headers and footers on when the argument's
// byte is 1 and off for any other byte; the last call wins. Anywhere.
WMLWRITER_API void SetHeaderEvenOdd(bool evenOdd);
// Colours every page of the current section (a default section before the
// first AddSection) behind the text; a section without headers gets empty
// ones that draw the colour. Anywhere.
// Throws: `format` null.
WMLWRITER_API void SetPageColor(_PAGECOLORFORMAT* format);

// Opens a paragraph with the format of `format` (null: no properties) in
// the section, header, footer, cell or text box on top. Objects that wait
// for the next paragraph of a section or header (anchored pictures, text
// boxes, rule lines) join it. Elsewhere (nothing open, an open paragraph,
// a table rather than a cell) the paragraph is dropped; its list definition
// and bullet font are registered all the same. Returns true.
// Throws: a list paragraph (mask 0x080, numberingType not 0) with
// bulletFormat null; tabCount above 0 with tabStops null.
WMLWRITER_API bool AddParagraph(_PARAGRAPHFORMAT* format);
// Closes the paragraph on top, or a dropped paragraph's entry; anything
// else on top: nothing (a drop).
WMLWRITER_API void ExitParagraph();
// Adds a run of `text` (null: empty) with the look of `format` to the
// paragraph on top; elsewhere the run is dropped. How tabs, line feeds and
// control characters are written: see the host guide. A text of nothing
// it can write gives its look to the paragraph mark. `paragraphFormat` is
// the record that opened the paragraph; it is read only in a drop-cap
// paragraph, whose first run with text is the letter: in a section the
// text after it goes to a new paragraph of that format, in a cell or text
// box the paragraph stays one paragraph without the frame, in a header or
// footer the next run with text is tried again. Returns true.
// Throws: `format` null; the letter of a drop cap with `paragraphFormat`
// null (or with its bulletFormat or tabStops missing, as AddParagraph).
// Writes back: for the letter of a drop cap, paragraphFormat->dropCapDone
// = 1 and paragraphFormat->breakType = 2.
WMLWRITER_API bool AddTextRun(const char16_t* text, _CHARFORMAT* format,
                              _PARAGRAPHFORMAT* paragraphFormat);

// Adds a page-number field (whatever `code`) with the look of `format` to
// the paragraph on top; elsewhere it is dropped (its font is registered all
// the same). Returns true.
// Throws: `format` null.
WMLWRITER_API bool AddFieldCode(_LE_FIELDCODE code, _CHARFORMAT* format);
// Makes link->address the current hyperlink: the runs after it with
// _CHARFORMAT::flags bit 0x2000 join it, until the next AddHyperLink. An
// empty or null address ends the link. With location 1 (2) the link is
// related from the last header (footer) part, else from the body. Anywhere;
// closes nothing.
// Throws: `link` null.
WMLWRITER_API void AddHyperLink(_HYPERLINKFORMAT* link);
// Begins a form object in the paragraph on top: type 57 a check box,
// 59 a text input (names are cut to 65 characters, a drop), 58 circled text
// (the paragraph is centred, and the text box that holds it is drawn as an
// oval); any other type adds an empty run. Elsewhere it is dropped. Returns
// true.
// Throws: `range` null.
WMLWRITER_API bool AddFormObjectBegin(_RANGE* range);
// Ends the form object in the paragraph on top; elsewhere it is dropped.
// Returns true.
WMLWRITER_API bool AddFormObjectEnd();

// Opens a table in the cell, text box or section on top (or header or
// footer, with the setting Global.OOXMLHeaderFooterTables = 1), after a
// spacer paragraph when spaceBefore is above 20. In a right-to-left section
// or text box its columns run from the right; a text box with vertical or
// right-to-left text that takes a table is made horizontal. Elsewhere (an open paragraph, a
// table, a header or footer by default) the table is dropped with all that
// goes into it, and `format` is not read.
// Throws: `format` null, or columnCount above 0 with columnWidths null,
// when the table has a place.
WMLWRITER_API void AddTable(_TABLEFORMAT* format);
// Closes the table on top, or a dropped table's entry, and leaves
// `spaceAfter` - 20 twips below it when it is above 20; anything else on top
// (a cell not closed with ExitCell): nothing (a drop).
WMLWRITER_API void ExitTable(long spaceAfter);
// Adds a row with all its cells to the table on top and opens the row's
// content cells (the cell whose originRow is the row's rowIndex and whose
// originColumn is its firstColumn), the first one on top: give each its
// content and ExitCell, from left to right. Without a table on top the row
// is dropped, and each content cell still takes an entry for its ExitCell.
// Throws: `format` null; cellCount above 0 with cells null.
WMLWRITER_API void AddTableRow(_TABLEROWFORMAT* format);
// Closes the cell on top, or a dropped cell's entry; anything else on top:
// nothing (a drop).
WMLWRITER_API void ExitCell();

// Starts an inline picture of width x height twips in a paragraph of its
// own with the format format->paragraphFormat, in the section, header,
// footer, cell or text box on top; AddPictureStream gives it its bytes.
// Elsewhere (an open paragraph included) the picture is dropped, and the
// AddPictureStream that follows is taken by it.
// Throws: `format` null; paragraphFormat null; that format's bulletFormat
// or tabStops missing, as AddParagraph.
WMLWRITER_API void AddPicture(_PICTUREFORMAT* format);
// Starts a floating picture with a wrap polygon traced from its bands: in
// the paragraph on top, in a new paragraph of the cell or section on top,
// or in place of the text box on top (which is dropped with its content;
// AddTextBoxFinished still closes its entry). Started in a paragraph or a
// cell inside an open text box, it stands beside the box, in the paragraph
// that carries the box. A header or footer takes it only inside a
// paragraph. Elsewhere it is dropped. AddPictureStream gives it its bytes.
// Throws: `format` null; scaleDenominatorX or scaleDenominatorY 0;
// bandCount below 1 or bands null.
WMLWRITER_API void AddIrregularPicture(_IRREGULARPICTUREFORMAT* format);
// Gives the picture on top its `size` bytes, of `format` (10 BMP, 18 PNG,
// anything else JPEG), and closes it. The bytes are copied into the package
// during the call, as a media part of their own. With a dropped picture on
// top the bytes are not stored and its entry is closed; with anything else
// on top nothing happens (a drop).
// Throws: `data` null with `size` above 0; `size` of 2^32 or more.
WMLWRITER_API void AddPictureStream(unsigned char* data, unsigned long size, IMF_FORMAT format);

// Draws a positioned text box in the header or footer that is open (also
// from inside one of its paragraphs), else in the current section (a
// default section before the first AddSection), anchored at the next
// paragraph added there, and opens it: the paragraphs and tables that
// follow go into it until AddTextBoxFinished. It always has a place.
// Returns true.
// Throws: `box` null.
WMLWRITER_API bool AddTextBox(_BOX* box);
// Closes the text box on top, or the entry of one that a picture took the
// place of; anything else on top: nothing (a drop).
WMLWRITER_API void AddTextBoxFinished();
// Draws a floating rule line where AddTextBox would draw a box, anchored
// at the next paragraph added there. Opens nothing.
// Throws: `line` null.
WMLWRITER_API void AddRuleLine(_RuleLine* line);

// Sets the document's title, subject, author, keywords, description and
// category: each text given replaces the property (an empty one clears
// it), a null one leaves it. Anywhere, any number of times.
// Throws: `properties` null.
WMLWRITER_API void AddDocInfo(_DOCPROPS* properties);

#endif  // WMLWRITER_WMLWRITER_H_
