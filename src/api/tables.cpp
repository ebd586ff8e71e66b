// SPDX-License-Identifier: MIT
// The table exports: AddTable opens a table in the cell, text box or
// section on top of the container stack (or, when the host asks for it, the
// header or footer part), AddTableRow adds a whole row and opens its content
// cells, ExitCell and ExitTable close them again.
//
// Every opening call pushes as many entries as the matching exits pop, also
// when nothing can be built (null entries), so that a table the host puts
// where none can go (an open paragraph; a header unless asked for) is
// dropped as a whole.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/host_units.h"
#include "api/pictures.h"
#include "api/placement.h"

namespace {

// Space above or below a table is given as a spacer paragraph; the spacer's
// own line is this high, so only what lies beyond it is asked for.
constexpr int32_t kSpacerLineHeight = 20;
constexpr int32_t kLineRuleExact = 4;
constexpr int32_t kMergeContinue = 0;
constexpr int32_t kMergeRestart = 1;
constexpr int32_t kShadingClear = 0;
constexpr int32_t kBidiVisualOn = 1;
// The text-flow code of a left-to-right, horizontal text box.
constexpr int32_t kTextBoxFlowHorizontal = 1;

// A childless paragraph whose height is `before` + `after` + its own line.
std::unique_ptr<Paragraph> SpacerParagraph(int32_t before, int32_t after) {
  auto spacer = std::make_unique<Paragraph>();
  Spacing& spacing = spacer->properties.Set().spacing;
  spacing.before = before;
  spacing.after = after;
  spacing.line = kSpacerLineHeight;
  spacing.lineRule = kLineRuleExact;
  return spacer;
}

// A table in a right-to-left section (or in a header or footer of one) or
// text box lays out its columns from the right. A text box that holds a table cannot keep a
// vertical or right-to-left flow, so its flow is reset to horizontal.
void ApplyContainerDirection(const BlockContainer& container, Table& table) {
  BidiVisual& bidiVisual = table.properties.bidiVisual;
  // A header or footer belongs to the current section and takes its flow.
  const Section* section =
      container.part != nullptr ? CurrentDocument().body.LastSection() : container.section;
  if (section != nullptr && section->textFlow.value == kTextFlowRightToLeft) {
    bidiVisual.value = kBidiVisualOn;
  }
  // Every table, also one in a cell or a text box, stands in the current
  // section.
  const Section* current = CurrentDocument().body.LastSection();
  table.leftToRight = current == nullptr || current->textFlow.value != kTextFlowRightToLeft;
  if (TextBox* box = container.textBox) {
    if (box->direction == kTextFlowRightToLeft) bidiVisual.value = kBidiVisualOn;
    if (box->direction > kTextBoxFlowHorizontal) {
      box->direction = kTextBoxFlowHorizontal;
      box->layoutFlow = kTextBoxFlowHorizontal;
      box->layoutFlowAlt = kTextBoxFlowHorizontal;
    }
  }
}

// Whether a table added to `container` would be written right after
// another table. The tables before it are closed, so whether they write
// anything is known: one without a row is passed over.
bool WouldFollowATable(const BlockContainer& container) {
  const ElementList& blocks = container.blocks();
  for (size_t i = blocks.size(); i-- > 0;) {
    const auto* table = dynamic_cast<const Table*>(blocks[i]);
    if (table == nullptr) return false;
    if (table->HasContent()) return true;
  }
  return false;
}

std::unique_ptr<Table> TableFromHost(const _TABLEFORMAT& format) {
  if (format.columnCount > 0 && format.columnWidths == nullptr) {
    throw MissingRecord("columnWidths is null while columnCount is above 0");
  }
  auto table = std::make_unique<Table>();
  TableProperties& properties = table->properties;
  properties.justification.value = format.alignment;
  if (format.indent > 0) properties.indent.value = format.indent;
  // The host measures its column widths without cell padding.
  properties.cellMargins.left.value = 0;
  properties.cellMargins.right.value = 0;
  for (int32_t i = 0; i < format.columnCount; ++i) {
    // A -1 width is a column the host dropped from its grid.
    if (format.columnWidths[i] != -1) table->grid.AddColumn(GridCol(format.columnWidths[i]));
  }
  return table;
}

// The cell that receives content is the one in the row and column where
// the (possibly merged) cell starts.
bool IsContentCell(const _TABLECELLFORMAT& cell, int32_t rowIndex) {
  return cell.originRow == rowIndex && cell.originColumn == cell.firstColumn;
}

void SetBorderFromHost(Border& border, int32_t style, int32_t widthTwips, uint32_t hostColor) {
  // A style of -1 names no line, like every code outside the table, whose
  // edges are left out; the element would take it as unset and write the
  // edge without the style it needs.
  if (style == kUnset) return;
  border.style = style;
  border.color = RgbFromHostColor(hostColor);
  border.size = BorderEighthsFromTwips(style, widthTwips);
}

std::unique_ptr<Cell> CellFromHost(const _TABLECELLFORMAT& record) {
  auto cell = std::make_unique<Cell>();
  CellProperties& properties = cell->properties;
  properties.verticalAlignment.value = record.verticalAlignment;
  properties.textDirection.value = record.textDirection;
  if (record.mergeContinue != 0) {
    // A continuation never gets content from the host, but the cell must
    // still end with a paragraph.
    properties.verticalMerge.value = kMergeContinue;
    cell->AddChild(std::make_unique<Paragraph>());
  } else if (record.mergeStart != 0) {
    properties.verticalMerge.value = kMergeRestart;
  }
  // Nonsense columns wrap instead of overflowing.
  properties.gridSpan.value = Wrap32(int64_t{record.lastColumn} - record.firstColumn + 1);
  properties.width.value = record.width;
  // The host marks "no shading" with any colour that has a top byte.
  if (!HostColorHasTopByte(record.shadingColor)) {
    properties.shading.color = RgbFromHostColor(record.shadingColor);
    properties.shading.fill = properties.shading.color;
    properties.shading.pattern = kShadingClear;
  }
  CellBorders& borders = properties.borders;
  SetBorderFromHost(borders.top, record.topBorderStyle, record.topBorderWidth,
                    record.topBorderColor);
  SetBorderFromHost(borders.bottom, record.bottomBorderStyle, record.bottomBorderWidth,
                    record.bottomBorderColor);
  SetBorderFromHost(borders.left, record.leftBorderStyle, record.leftBorderWidth,
                    record.leftBorderColor);
  SetBorderFromHost(borders.right, record.rightBorderStyle, record.rightBorderWidth,
                    record.rightBorderColor);
  return cell;
}

// A table that the top of the stack does not take is dropped with all
// that the host puts into it.
void ReportTableDropped() {
  if (BlockContainer::OnTop().part != nullptr) {
    ReportDropped(
        "tables in headers and footers are off (Global.OOXMLHeaderFooterTables); the table is "
        "dropped with its content");
    return;
  }
  ReportDroppedContent(
      "no section, cell or text box is open; the table is dropped with its content");
}

}  // namespace

void AddTable(_TABLEFORMAT* format) {
  InExportFrame(ExportCall("AddTable", format), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    const BlockContainer container = BlockContainer::OnTopForTable();
    if (!container.exists()) {
      ReportTableDropped();
      // Nothing is built, but ExitTable still finds its entry.
      containerStack.push(nullptr);
      return;
    }
    if (format == nullptr) throw MissingRecord("format is null");
    std::unique_ptr<Table> table = TableFromHost(*format);
    ApplyContainerDirection(container, *table);
    if (format->spaceBefore > kSpacerLineHeight) {
      container.AddSpacerParagraph(SpacerParagraph(format->spaceBefore - kSpacerLineHeight, 0));
    } else if (WouldFollowATable(container)) {
      // Readers join two tables with nothing between into one: the
      // smallest paragraph keeps them apart.
      container.AddSpacerParagraph(SpacerParagraph(0, 0));
    }
    containerStack.push(&container.AddTable(std::move(table)));
  });
}

void AddTableRow(_TABLEROWFORMAT* format) {
  InExportFrame(ExportCall("AddTableRow", format), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    if (format == nullptr) throw MissingRecord("format is null");
    const _TABLEROWFORMAT& record = *format;
    if (record.cellCount > 0 && record.cells == nullptr) {
      throw MissingRecord("cells is null while cellCount is above 0");
    }
    Table* table = containerStack.topAs<Table>();
    if (table == nullptr) ReportDroppedContent("no table is open; the row is dropped");
    auto row = std::make_unique<Row>();
    row->properties.height.value = record.height;
    // Null entries when there is no table, so that each ExitCell still
    // finds one.
    std::vector<Cell*> cellsToOpen;
    for (int32_t i = 0; i < record.cellCount; ++i) {
      const _TABLECELLFORMAT cellRecord = record.cells[i];
      const bool isContentCell = IsContentCell(cellRecord, record.rowIndex);
      if (table == nullptr) {
        if (isContentCell) cellsToOpen.push_back(nullptr);
        continue;
      }
      Cell& cell = row->AddCell(CellFromHost(cellRecord));
      if (isContentCell) cellsToOpen.push_back(&cell);
    }
    if (table != nullptr) table->AddRow(std::move(row));
    // The host fills the cells from left to right, so the first one goes on
    // top.
    std::for_each(cellsToOpen.rbegin(), cellsToOpen.rend(),
                  [](Cell* cell) { containerStack.push(cell); });
  });
}

void ExitCell() {
  InExportFrame(ExportCall("ExitCell"), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    if (!containerStack.popIf<Cell>(/*orNull=*/true)) {
      ReportDropped("no cell is open; nothing is closed");
    }
  });
}

void ExitTable(long spaceAfter) {
  InExportFrame(ExportCall("ExitTable", spaceAfter), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    if (containerStack.topIsNull()) {
      containerStack.pop();
      return;
    }
    if (containerStack.topAs<Table>() == nullptr) {
      ReportDropped("no table is open; nothing is closed");
      return;
    }
    containerStack.pop();
    if (spaceAfter <= kSpacerLineHeight) return;
    // The host's value is 32 bits; a wider long is clamped, not wrapped.
    const long after = std::min<long>(spaceAfter - kSpacerLineHeight, INT32_MAX);
    const BlockContainer container = BlockContainer::OnTopForTable();
    if (container.exists())
      container.AddSpacerParagraph(SpacerParagraph(0, static_cast<int32_t>(after)));
  });
}
