// SPDX-License-Identifier: MIT
// Valid host records for the robustness tests, to be spoilt one field at a
// time, and the calls that open and close each kind of container.
#ifndef WMLWRITER_TESTS_ROBUSTNESS_RECORDS_H_
#define WMLWRITER_TESTS_ROBUSTNESS_RECORDS_H_

#include <wmlwriter/wmlwriter.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace robustness {

// The first bytes of a PNG file; the library does not look inside.
inline std::vector<unsigned char> PngBytes() {
  return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
}
constexpr IMF_FORMAT kPng = static_cast<IMF_FORMAT>(18);

inline _PARAGRAPHFORMAT PlainParagraph() {
  _PARAGRAPHFORMAT format{};
  format.breakType = 2;
  return format;
}

// One grid column of 2000 twips; the widths outlive every call.
inline _TABLEFORMAT OneColumnTable() {
  static int32_t widths[1] = {2000};
  _TABLEFORMAT table{};
  table.columnCount = 1;
  table.alignment = -1;
  table.columnWidths = widths;
  return table;
}

// A box of 2 x 1 inches an inch from the page's top-left corner, black
// in fill and outline, without wrapping.
inline _BOX PlacedBox() {
  _BOX box{};
  box.left = 1440;
  box.top = 1440;
  box.horizontalRelativeTo = 1;
  box.verticalRelativeTo = 1;
  box.width = 2880;
  box.height = 1440;
  box.wrapType = 1;
  return box;
}

inline _IRREGULARPICTUREFORMAT OneBandPicture() {
  static int32_t band[4] = {0, 0, 100, 100};
  _IRREGULARPICTUREFORMAT picture{};
  picture.right = 100;
  picture.bottom = 100;
  picture.bandCount = 1;
  picture.bands = band;
  picture.scaleDenominatorX = 1;
  picture.scaleDenominatorY = 1;
  picture.scaleNumeratorX = 1;
  picture.scaleNumeratorY = 1;
  return picture;
}

inline void AddInlinePicture() {
  static _PARAGRAPHFORMAT carrier = PlainParagraph();
  _PICTUREFORMAT picture{};
  picture.width = 1440;
  picture.height = 1440;
  picture.paragraphFormat = &carrier;
  AddPicture(&picture);
}

inline void AddAnchoredPicture() {
  _IRREGULARPICTUREFORMAT picture = OneBandPicture();
  AddIrregularPicture(&picture);
}

inline void AddPictureBytes() {
  std::vector<unsigned char> bytes = PngBytes();
  AddPictureStream(bytes.data(), bytes.size(), kPng);
}

inline void AddOneCellRow() {
  _TABLECELLFORMAT cells[1] = {ContentCell(0, 0)};
  _TABLEROWFORMAT row{0, -1, 1, cells};
  AddTableRow(&row);
}

struct NamedCall {
  const char* name;
  std::function<void()> call;
};

// Every call that opens a container (a row opens its content cells).
inline std::vector<NamedCall> Openings() {
  return {
      {"AddSection",
       [] {
         _SECTIONFORMAT section = LetterSection();
         AddSection(&section);
       }},
      {"AddHeader", [] { AddHeader(static_cast<_LE_WHEREVISIBLE>(0)); }},
      {"AddFooter", [] { AddFooter(static_cast<_LE_WHEREVISIBLE>(0)); }},
      {"AddParagraph",
       [] {
         _PARAGRAPHFORMAT format = PlainParagraph();
         AddParagraph(&format);
       }},
      {"AddTable",
       [] {
         _TABLEFORMAT table = OneColumnTable();
         AddTable(&table);
       }},
      {"AddTableRow", AddOneCellRow},
      {"AddTextBox",
       [] {
         _BOX box = PlacedBox();
         AddTextBox(&box);
       }},
      {"AddPicture", AddInlinePicture},
      {"AddIrregularPicture", AddAnchoredPicture},
      {"AddFormObjectBegin",
       [] {
         _RANGE range{59, "Text1", 0, 0};
         AddFormObjectBegin(&range);
       }},
      {"AddHyperLink",
       [] {
         _HYPERLINKFORMAT link{u"https://example.com/", 0};
         AddHyperLink(&link);
       }},
  };
}

// Every call that closes a container or ends a bracket.
inline std::vector<NamedCall> Closings() {
  return {
      {"SetEndSection", [] { SetEndSection(); }},
      {"ExitHeader", [] { ExitHeader(); }},
      {"ExitFooter", [] { ExitFooter(); }},
      {"ExitParagraph", [] { ExitParagraph(); }},
      {"ExitTable", [] { ExitTable(400); }},
      {"ExitCell", [] { ExitCell(); }},
      {"AddTextBoxFinished", [] { AddTextBoxFinished(); }},
      {"AddPictureStream", AddPictureBytes},
      {"AddFormObjectEnd", [] { AddFormObjectEnd(); }},
  };
}

}  // namespace robustness

#endif  // WMLWRITER_TESTS_ROBUSTNESS_RECORDS_H_
