// SPDX-License-Identifier: MIT
// AddTextBox, AddTextBoxFinished, AddRuleLine, SetPageColor: floating VML
// objects. Text boxes and rule lines ride in a text-free run of an
// object-only paragraph of their section, header or footer, so that they
// are anchored at the start of the next paragraph the host adds. Page
// colours are kept with their section until the document is generated and
// then drawn by its headers (page_colours.h).
#include <cstdint>
#include <memory>
#include <utility>

#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/host_units.h"
#include "api/page_colours.h"
#include "api/pictures.h"
#include "api/placement.h"
#include "elements/paragraph.h"
#include "elements/vml.h"

namespace {

double Points(int32_t twips) { return twips / 20.0; }

// The codes of the line style table, shared by rule lines and text box
// outlines.
constexpr int32_t kPlainLine = 2;
constexpr int32_t kSolidLine = 3;
constexpr int32_t kDoubleLine = 4;
constexpr int32_t kDashedLine = 5;
constexpr int32_t kDottedLine = 6;

// LineStroke codes.
constexpr int32_t kDashSolid = 0;
constexpr int32_t kDashShortDot = 1;
constexpr int32_t kDashDash = 2;
constexpr int32_t kLineSingle = 0;
constexpr int32_t kLineThinThin = 1;

// Border style codes above this one draw a border.
constexpr int32_t kLastNoBorderStyle = 2;

// The host's "no position reference" code of a text box.
constexpr int32_t kNoReference = 2;
// The host's "no wrapping" code of a text box.
constexpr int32_t kNoWrap = 1;

// Relative-from code of the page, and the z-index that puts the page
// background far behind the text (0xF1000000 as a signed value).
constexpr int32_t kRelativeToPage = 1;
constexpr int32_t kBackgroundZIndex = -251658240;
constexpr int32_t kFullOpacity = 65536;

// ----- Text boxes -----

// One side of a _BOX.
struct BoxSide {
  int32_t style;
  int32_t width;
  uint32_t color;
  int32_t distance;  // text distance on that side
};

// The box outline follows the bottom border's style; the style is applied
// after the outline colour, so it may stroke a box whose colour said none.
void ApplyOutlineStyle(Shape& shape, int32_t style) {
  switch (style) {
    case kPlainLine:
      shape.stroked = 0;
      break;
    case kSolidLine:
      shape.stroked = 1;
      break;
    case kDoubleLine:
      shape.stroked = 1;
      shape.strokeWeight = 3.0;
      break;
    case kDashedLine:
      shape.stroked = 1;
      shape.stroke.lineStyle = kLineSingle;
      shape.stroke.dashStyle = kDashDash;
      break;
    case kDottedLine:
      shape.stroked = 1;
      shape.stroke.lineStyle = kLineSingle;
      shape.stroke.dashStyle = kDashShortDot;
      break;
    default:
      break;
  }
}

void SetParagraphBorder(Border& border, const BoxSide& side) {
  border.style = side.style;
  border.color = RgbFromHostColor(side.color);
  border.size = BorderEighthsFromTwips(side.style, side.width);
  border.space = side.distance / 20;  // whole points
}

// The borders drawn as paragraph borders of the box's first paragraph;
// null when no side has a border.
std::unique_ptr<Paragraph> BorderParagraph(const _BOX& box) {
  const BoxSide top{box.topBorderStyle, box.topBorderWidth, box.topBorderColor, box.distanceTop};
  const BoxSide bottom{box.bottomBorderStyle, box.bottomBorderWidth, box.bottomBorderColor,
                       box.distanceBottom};
  const BoxSide left{box.leftBorderStyle, box.leftBorderWidth, box.leftBorderColor,
                     box.distanceLeft};
  const BoxSide right{box.rightBorderStyle, box.rightBorderWidth, box.rightBorderColor,
                      box.distanceRight};
  auto paragraph = std::make_unique<Paragraph>();
  ParagraphBorder& borders = paragraph->properties.Set().borders.Set();
  bool anyBorder = false;
  for (auto [side, border] : {std::pair{&top, &borders.top}, std::pair{&bottom, &borders.bottom},
                              std::pair{&left, &borders.left}, std::pair{&right, &borders.right}}) {
    if (side->style <= kLastNoBorderStyle) continue;
    SetParagraphBorder(*border, *side);
    anyBorder = true;
  }
  if (!anyBorder) return nullptr;
  return paragraph;
}

void SetBoxColours(Shape& shape, const _BOX& box) {
  // A colour with a top byte is "no colour".
  if (!HostColorHasTopByte(box.fillColor)) shape.fillColor = RgbFromHostColor(box.fillColor);
  if (HostColorHasTopByte(box.lineColor)) {
    shape.stroked = 0;
  } else {
    shape.strokeColor = RgbFromHostColor(box.lineColor);
  }
}

void SetBoxGeometry(TextBox& textBox, const _BOX& box) {
  Shape& shape = textBox.shape;
  shape.marginLeft = Points(box.left);
  shape.marginTop = Points(box.top);
  shape.wrapDistanceLeft = Points(box.distanceLeft);
  shape.wrapDistanceTop = Points(box.distanceTop);
  shape.wrapDistanceRight = Points(box.distanceRight);
  shape.wrapDistanceBottom = Points(box.distanceBottom);
  shape.width = Points(box.width);
  shape.height = Points(box.height);
  textBox.insetLeft = box.innerLeft / 20;
  textBox.insetRight = box.innerRight / 20;
  textBox.insetTop = box.innerTop / 20;
  textBox.insetBottom = box.innerBottom / 20;
}

std::unique_ptr<TextBox> NewTextBox(const _BOX& box) {
  auto textBox = std::make_unique<TextBox>();
  Shape& shape = textBox->shape;
  SetBoxColours(shape, box);
  SetBoxGeometry(*textBox, box);
  if (box.wrapType != kNoWrap) shape.wrap.value = box.wrapType;
  if (box.bordersAsParagraph == 0) {
    ApplyOutlineStyle(shape, box.bottomBorderStyle);
  } else if (std::unique_ptr<Paragraph> borders = BorderParagraph(box)) {
    textBox->content.AddChild(std::move(borders));
  }
  if (box.horizontalRelativeTo != kNoReference) {
    shape.horizontalRelativeFrom = box.horizontalRelativeTo;
  }
  if (box.verticalRelativeTo != kNoReference) shape.verticalRelativeFrom = box.verticalRelativeTo;
  textBox->direction = box.textDirection;
  textBox->layoutFlow = box.textDirection;
  textBox->layoutFlowAlt = box.textDirection;
  return textBox;
}

// ----- Rule lines -----

void ApplyRuleStyle(LineStroke& stroke, int32_t style) {
  switch (style) {
    case kPlainLine:
      break;  // no stroke element: a plain solid line
    case kDoubleLine:
      stroke.lineStyle = kLineThinThin;
      break;
    case kDashedLine:
      stroke.dashStyle = kDashDash;
      break;
    case kDottedLine:
      stroke.dashStyle = kDashShortDot;
      break;
    default:
      stroke.dashStyle = kDashSolid;
      break;
  }
}

// A rule line's special colour values are black and white.
int32_t RuleColour(uint32_t colorref) {
  if (colorref == kHostColorNoneOrBlack) return 0x000000;
  if (colorref == kHostColorNoneOrWhite) return 0xFFFFFF;
  return RgbFromHostColor(colorref);
}

std::unique_ptr<LineShape> NewRuleLine(const _RuleLine& rule) {
  auto line = std::make_unique<LineShape>();
  line->fromX = Points(rule.x);
  line->fromY = Points(rule.y);
  if (rule.horizontal != 0) {
    line->toX = Points(Wrap32(int64_t{rule.length} + rule.x));
    line->toY = line->fromY;
  } else {
    line->toX = line->fromX;
    line->toY = Points(Wrap32(int64_t{rule.length} + rule.y));
  }
  ApplyRuleStyle(line->stroke, rule.style);
  line->horizontalRelativeFrom = rule.horizontalRelativeTo;
  line->verticalRelativeFrom = rule.verticalRelativeTo;
  line->strokeWeight = Points(rule.width);
  line->strokeColor = RuleColour(rule.color);
  return line;
}

// ----- Page background -----

}  // namespace

std::unique_ptr<TextBox> NewPageBackground(const PageColour& colour, const Section& section) {
  auto background = std::make_unique<TextBox>();
  Shape& shape = background->shape;
  shape.fillColor = colour.rgb;
  shape.stroked = 0;
  shape.marginLeft = 0.0;
  shape.marginTop = 0.0;
  // A section without a page size (the default one) gives the box no size.
  if (section.pageSize.width != kUnset) shape.width = Points(section.pageSize.width);
  if (section.pageSize.height != kUnset) shape.height = Points(section.pageSize.height);
  shape.horizontalRelativeFrom = kRelativeToPage;
  shape.verticalRelativeFrom = kRelativeToPage;
  shape.zIndex = kBackgroundZIndex;
  if (colour.opacity >= 0.0) shape.fillOpacity = colour.opacity;
  return background;
}

namespace {

PageColour PageColourFrom(const _PAGECOLORFORMAT& format) {
  PageColour colour;
  colour.rgb = RgbFromHostColor(format.color);
  if (format.opacity >= 1 && format.opacity <= kFullOpacity) {
    colour.opacity = static_cast<double>(format.opacity) / kFullOpacity;
  }
  return colour;
}

}  // namespace

bool AddTextBox(_BOX* box) {
  return InExportFrame(ExportCall("AddTextBox", box), [&] {
    AbandonWaitingPicture();
    if (box == nullptr) throw MissingRecord("box is null");
    std::unique_ptr<TextBox> textBox = NewTextBox(*box);
    TextBox* stored = textBox.get();
    PlaceFloatingObject(std::move(textBox));
    containerStack.push(stored);
    return true;
  });
}

void AddTextBoxFinished() {
  // A null entry stands for a box that an irregular picture replaced.
  InExportFrame(ExportCall("AddTextBoxFinished"), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    if (!containerStack.popIf<TextBox>(/*orNull=*/true)) {
      ReportDropped("no text box is open; nothing is closed");
    }
  });
}

void AddRuleLine(_RuleLine* line) {
  InExportFrame(ExportCall("AddRuleLine", line), [&] {
    AbandonWaitingPicture();
    if (line == nullptr) throw MissingRecord("line is null");
    // A line drawn in a header or footer repeats on its pages.
    PlaceFloatingObject(NewRuleLine(*line));
  });
}

void SetPageColor(_PAGECOLORFORMAT* format) {
  InExportFrame(ExportCall("SetPageColor", format), [&] {
    AbandonWaitingPicture();
    if (format == nullptr) throw MissingRecord("format is null");
    CurrentSectionOrDefault().pageColours.push_back(PageColourFrom(*format));
  });
}
