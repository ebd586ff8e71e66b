// SPDX-License-Identifier: MIT
// Sections with their page setup, and the header and footer parts of the
// current section.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/pictures.h"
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

// A section holds at most this many columns of their own; the host's
// further columns are dropped.
constexpr size_t kMaximumColumns = 45;

// Only a row of columns with its own widths is written; one column is the
// page's default.
void ApplyColumns(Columns& columns, const _SECTIONFORMAT& format) {
  if (format.columnCount <= 1) return;
  if (format.columnsInfo == nullptr)
    throw MissingRecord("columnsInfo is null for two or more columns");
  columns.separator = format.columnSeparator;
  columns.equalWidth = 0;
  columns.space = 0;
  for (int32_t i = 0; i < format.columnCount; ++i) {
    if (columns.columnList.size() == kMaximumColumns) {
      ReportDropped("a section holds at most 45 columns; the further columns are dropped");
      break;
    }
    const int32_t width = format.columnsInfo[2 * i];
    const int32_t spaceAfter = format.columnsInfo[2 * i + 1];
    if (width == kUnset && spaceAfter == kUnset) continue;
    columns.columnList.emplace_back(width, spaceAfter);
  }
}

// The page margins are written together, each of them required; the
// element takes -1 as "not given", so a host margin of -1 twips is written
// as 0.
int32_t Margin(int32_t twips) { return twips == kUnset ? 0 : twips; }

void ApplyMargins(Margins& margins, const _SECTIONFORMAT& format) {
  margins.top = Margin(format.marginTop);
  margins.bottom = Margin(format.marginBottom);
  margins.right = Margin(format.marginRight);
  margins.left = Margin(format.marginLeft);
  margins.header = (format.flags & kHeaderDistanceGiven) ? Margin(format.headerDistance)
                                                         : kDefaultHeaderFooterDistance;
  margins.footer = (format.flags & kFooterDistanceGiven) ? Margin(format.footerDistance)
                                                         : kDefaultHeaderFooterDistance;
}

void ApplyPageSize(PageSize& pageSize, const _SECTIONFORMAT& format) {
  pageSize.width = format.pageWidth;
  pageSize.height = format.pageHeight;
  pageSize.orientation = format.pageWidth <= format.pageHeight ? kPortrait : kLandscape;
}

// Whether `references` already name a part for the pages that `where`
// names; a new one then takes its place.
bool ShowsAPartFor(const std::vector<HeaderFooterReference>& references, _LE_WHEREVISIBLE where) {
  const char* type = HeaderFooterReference("w:headerReference", where, "").type();
  return std::any_of(references.begin(), references.end(), [&](const HeaderFooterReference& r) {
    return std::strcmp(r.type(), type) == 0;
  });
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
  return InExportFrame(ExportCall("AddSection", format), [&] {
    AbandonWaitingPicture();
    // Whatever was still open belongs to the previous section.
    containerStack.clear();
    if (format == nullptr) throw MissingRecord("format is null");
    Body& body = CurrentDocument().body;
    // Only the body's last section can close it: one that the host ended
    // before adding another ends with a section break like the others, or
    // its properties would stand in the middle of the body.
    if (Section* previous = body.LastSection()) previous->isFinalSection = 0;
    Section& stored = body.AppendSection(SectionFromFormat(*format));
    containerStack.push(&stored);
    return true;
  });
}

void SetEndSection() {
  InExportFrame(ExportCall("SetEndSection"), [&] {
    if (Section* section = CurrentDocument().body.LastSection()) section->isFinalSection = 1;
  });
}

void AddHeader(_LE_WHEREVISIBLE where) {
  InExportFrame(ExportCall("AddHeader", where), [&] {
    AbandonWaitingPicture();
    Section& section = CurrentSectionOrDefault();
    if (ShowsAPartFor(section.headerReferences, where)) {
      ReportDropped("the section has a header for these pages; the earlier one is not shown");
    }
    containerStack.push(&CurrentDocument().AddHeaderPart(where, section));
  });
}

void ExitHeader() {
  InExportFrame(ExportCall("ExitHeader"), [&] {
    AbandonWaitingPicture();
    CurrentDocument();  // fails when there is no document to add to
    if (!containerStack.popIf<WordProcessingMLHeader>(/*orNull=*/false)) {
      ReportDropped("no header is open; nothing is closed");
    }
  });
}

void AddFooter(_LE_WHEREVISIBLE where) {
  InExportFrame(ExportCall("AddFooter", where), [&] {
    AbandonWaitingPicture();
    Section& section = CurrentSectionOrDefault();
    if (ShowsAPartFor(section.footerReferences, where)) {
      ReportDropped("the section has a footer for these pages; the earlier one is not shown");
    }
    containerStack.push(&CurrentDocument().AddFooterPart(where, section));
  });
}

void ExitFooter() {
  InExportFrame(ExportCall("ExitFooter"), [&] {
    AbandonWaitingPicture();
    CurrentDocument();  // fails when there is no document to add to
    if (!containerStack.popIf<WordProcessingMLFooter>(/*orNull=*/false)) {
      ReportDropped("no footer is open; nothing is closed");
    }
  });
}

void SetHeaderEvenOdd(bool evenOdd) {
  InExportFrame(ExportCall("SetHeaderEvenOdd", evenOdd), [&] {
    // Hosts pass any byte here; only a byte of exactly 1 switches the
    // distinct even-page headers on.
    unsigned char byte = 0;
    std::memcpy(&byte, &evenOdd, sizeof byte);
    CurrentDocument().settings.evenAndOddHeaders = byte == 1 ? 1 : 0;
  });
}
