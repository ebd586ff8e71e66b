// Sections with their page setup, and the header and footer parts of the
// current section.
#include <cstdint>
#include <cstring>

#include "api/frame.h"
#include "elements/section.h"
#include "parts/WordProcessingMLHeaderFooter.h"

namespace {

// _SECTIONFORMAT::flags
constexpr uint32_t kHeaderDistanceGiven = 0x1;
constexpr uint32_t kFooterDistanceGiven = 0x2;

// Half an inch, where the host gives no header or footer distance.
constexpr int32_t kDefaultHeaderFooterDistance = 720;

constexpr int32_t kLandscape = 0;
constexpr int32_t kPortrait = 1;

// Only a row of columns with its own widths is written; one column is the
// page's default.
void ApplyColumns(Columns& columns, const _SECTIONFORMAT& format) {
  if (format.columnCount <= 1) return;
  if (format.columnsInfo == nullptr) throw MissingRecord("_SECTIONFORMAT::columnsInfo");
  columns.separator = format.columnSeparator;
  columns.equalWidth = 0;
  columns.space = 0;
  for (int32_t i = 0; i < format.columnCount; ++i) {
    const int32_t width = format.columnsInfo[2 * i];
    const int32_t spaceAfter = format.columnsInfo[2 * i + 1];
    if (width == kUnset && spaceAfter == kUnset) continue;
    columns.columnList.emplace_back(width, spaceAfter);
  }
}

void ApplyMargins(Margins& margins, const _SECTIONFORMAT& format) {
  margins.top = format.marginTop;
  margins.bottom = format.marginBottom;
  margins.right = format.marginRight;
  margins.left = format.marginLeft;
  margins.header =
      (format.flags & kHeaderDistanceGiven) ? format.headerDistance : kDefaultHeaderFooterDistance;
  margins.footer =
      (format.flags & kFooterDistanceGiven) ? format.footerDistance : kDefaultHeaderFooterDistance;
}

void ApplyPageSize(PageSize& pageSize, const _SECTIONFORMAT& format) {
  pageSize.width = format.pageWidth;
  pageSize.height = format.pageHeight;
  pageSize.orientation = format.pageWidth <= format.pageHeight ? kPortrait : kLandscape;
}

Section SectionFromFormat(const _SECTIONFORMAT& format) {
  Section section;
  // Always written, so that a section without a title page says so.
  section.titlePage.value = format.titlePage != 0 ? 1 : 0;
  section.pageNumbering.start = format.pageNumberStart;
  ApplyColumns(section.columns, format);
  section.sectionType = format.sectionStart;
  section.textFlow.value = format.textFlow;
  ApplyMargins(section.margins, format);
  ApplyPageSize(section.pageSize, format);
  return section;
}

}  // namespace

bool AddSection(_SECTIONFORMAT* format) {
  return InExportFrame([&] {
    // Whatever was still open belongs to the previous section.
    containerStack.clear();
    if (format == nullptr) throw MissingRecord("AddSection: _SECTIONFORMAT");
    Section& stored = CurrentDocument().body.AppendSection(SectionFromFormat(*format));
    containerStack.push(&stored);
    return true;
  });
}

void SetEndSection() {
  InExportFrame([&] {
    if (Section* section = CurrentDocument().body.LastSection()) section->isFinalSection = 1;
  });
}

void AddHeader(_LE_WHEREVISIBLE where) {
  InExportFrame([&] {
    Section& section = CurrentSectionOrDefault();
    containerStack.push(&CurrentDocument().AddHeaderPart(where, section));
  });
}

void ExitHeader() {
  InExportFrame([&] {
    CurrentDocument();  // fails when there is no document to add to
    containerStack.popIf<WordProcessingMLHeader>(/*orNull=*/false);
  });
}

void AddFooter(_LE_WHEREVISIBLE where) {
  InExportFrame([&] {
    Section& section = CurrentSectionOrDefault();
    containerStack.push(&CurrentDocument().AddFooterPart(where, section));
  });
}

void ExitFooter() {
  InExportFrame([&] {
    CurrentDocument();  // fails when there is no document to add to
    containerStack.popIf<WordProcessingMLFooter>(/*orNull=*/false);
  });
}

void SetHeaderEvenOdd(bool evenOdd) {
  InExportFrame([&] {
    // Hosts pass any byte here; only a byte of exactly 1 switches the
    // distinct even-page headers on.
    unsigned char byte = 0;
    std::memcpy(&byte, &evenOdd, sizeof byte);
    CurrentDocument().settings.evenAndOddHeaders = byte == 1 ? 1 : 0;
  });
}
