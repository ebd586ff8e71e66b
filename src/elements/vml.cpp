// SPDX-License-Identifier: MIT
#include "elements/vml.h"

#include <string>

#include "elements/id_shift.h"
#include "elements/paragraph.h"

namespace {

// Shape position references (0 margin, 1 page, 2 paragraph, 3 column) as
// the words VML has for each axis: "text" is the column across and the
// paragraph down; VML has no vertical column, and a column's top is the
// margin's top; nor a paragraph across, whose nearest is its column.
const char* const kShapeHorizontalRelativeFrom[] = {"margin", "page", "text", "text"};
const char* const kShapeVerticalRelativeFrom[] = {"margin", "page", "text", "margin"};
// Line position references, VML's own words in both axes.
const char* const kLineRelativeFrom[] = {"margin", "page", "text"};

const char* const kDashStyles[] = {"solid", "shortdot", "dash"};
const char* const kLineStyles[] = {"single", "thinThin"};

// Indexed by the same wrap code as kWrapSides, so the two tables must stay aligned entry by entry.
// Code 5 gives "square" with side "right" and code 9 gives "tight" with "right", while code 12 is
// "square" with no side word.
const char* const kWrapTypes[] = {nullptr,  "through", "topAndBottom", "square", "square",
                                  "square", "square",  "tight",        "tight",  "tight",
                                  "tight",  nullptr,   "square"};
const char* const kWrapSides[] = {nullptr, nullptr, "none",  "both",    "left",  "right", "largest",
                                  "both",  "left",  "right", "largest", nullptr, nullptr};

// Text flow codes, one table per "v:textbox" style item.
const char* const kLayoutFlows[] = {
    nullptr, nullptr, nullptr, "vertical", "vertical-ideographic", "vertical", "vertical", nullptr};
const char* const kLayoutFlowAlts[] = {nullptr, nullptr, nullptr,         nullptr,
                                       nullptr, nullptr, "bottom-to-top", nullptr};
// Code 6 has a word in each of the three tables: "vertical", "bottom-to-top" and "ltr". Code 2 has
// only a direction, "rtl".
const char* const kDirections[] = {nullptr, nullptr, "rtl", "ltr", "rtl", "rtl", "ltr", nullptr};

// "12.5pt": the decimal form of a length in points.
std::string Points(double value) { return std::string(FormatDecimal(value).text) + "pt"; }

// The next number after `counter`, with two's-complement wrap-around in
// place of an overflow: the shape counters.
int32_t Next(int32_t counter) { return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u); }

// The shape counters of the document under construction.
constexpr int32_t kFirstShapeNumber = 0;
// Z-indexes count up from here, so a later shape stacks above an earlier one. The first 1000
// shapes get negative values, and the 1001st gets 0.
constexpr int32_t kFirstZIndex = -1000;
// Shared by the whole process without a lock, so shapes are to be constructed on one thread at a
// time.
int32_t nextShapeNumber = kFirstShapeNumber;
int32_t nextZIndex = kFirstZIndex;

void SetVmlColorAttr(xmlNodePtr node, const char* attribute, int32_t rgb) {
  // Black is 0, which differs from unset, so it is still written.
  if (rgb == kUnset) return;
  SetAttr(node, attribute, FormatVmlColor(rgb).text);
}

void SetPointsAttr(xmlNodePtr node, const char* attribute, double value) {
  if (!IsSetPoints(value)) return;
  SetAttr(node, attribute, Points(value).c_str());
}

// Appends ";<item>:<value>" when the value has a text.
void AppendItem(std::string& style, const char* item, const char* value) {
  // A null value is how a code without a keyword drops out of the style.
  if (value == nullptr) return;
  style += ';';
  style += item;
  style += ':';
  style += value;
}

// Nothing for an unset length, nor for `unsetAlso`, a value that stands
// for unset in this item.
void AppendPoints(std::string& style, const char* item, double value,
                  double unsetAlso = kUnsetPoints) {
  if (!IsSetPoints(value) || value == unsetAlso) return;
  // The temporary string lives until the call returns, and AppendItem copies its text into the
  // style by then.
  AppendItem(style, item, Points(value).c_str());
}

}  // namespace

xmlNodePtr Picture::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return NewElementNode(*this, parent);
}

// <v:shapetype id coordsize o:spt path> stroke, path
xmlNodePtr ShapeType::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  // Shape::Write builds its "type" reference from the same pattern with a leading "#", so the two
  // formats must change together.
  SetAttr(node, "id", buff_of_f<char>("_x0000_t%d", value).text);
  SetAttr(node, "coordsize", "21600,21600");
  SetAttr(node, "o:spt", "202");
  // Traces a rectangle along the edges of the 21600 by 21600 coordinate space, so the outline
  // fills the shape's box whatever its size.
  SetAttr(node, "path", "m,l,21600r21600,l21600,xe");
  SetAttr(NewChild(node, "v:stroke"), "joinstyle", "miter");
  xmlNodePtr path = NewChild(node, "v:path");
  SetAttr(path, "gradientshapeok", "t");
  SetAttr(path, "o:connecttype", "rect");
  return node;
}

// One code with a word is enough. Code 0 means "solid" or "single", so zero counts as content.
bool LineStroke::HasContent() const {
  return Keyword(kDashStyles, dashStyle) != nullptr || Keyword(kLineStyles, lineStyle) != nullptr;
}

// <v:stroke dashstyle linestyle/>
xmlNodePtr LineStroke::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "dashstyle", kDashStyles, dashStyle);
  SetKeywordAttr(node, "linestyle", kLineStyles, lineStyle);
  return node;
}

// The type alone decides. No side is lost by that, since the codes with a side word, 2 to 10, have
// a type too.
bool Wrap::HasContent() const { return Keyword(kWrapTypes, value) != nullptr; }

// <w10:wrap type side/>
xmlNodePtr Wrap::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "type", kWrapTypes, value);
  SetKeywordAttr(node, "side", kWrapSides, value);
  return node;
}

// Shapes that already exist keep their numbers, so mixing them with shapes built after a restart
// would repeat ids in one document.
void RestartShapeNumbering() {
  nextShapeNumber = kFirstShapeNumber;
  nextZIndex = kFirstZIndex;
}

int32_t NextShapeNumber() { return nextShapeNumber; }

Shape::Shape() : Element("v:shape"), shapeNumber(nextShapeNumber), zIndex(nextZIndex) {
  shapeType.value = kTextBoxShapeType;
  nextShapeNumber = Next(nextShapeNumber);
  nextZIndex = Next(nextZIndex);
}

std::string Shape::Style() const {
  std::string style = "position:absolute";
  AppendPoints(style, "width", width);
  AppendPoints(style, "height", height);
  if (zIndex != kNoZIndex) AppendItem(style, "z-index", FormatInteger(zIndex).text);
  AppendPoints(style, "margin-left", marginLeft);
  AppendPoints(style, "margin-top", marginTop);
  AppendPoints(style, "mso-wrap-distance-top", wrapDistanceTop, 0.0);
  AppendPoints(style, "mso-wrap-distance-bottom", wrapDistanceBottom, 0.0);
  AppendPoints(style, "mso-wrap-distance-left", wrapDistanceLeft);
  AppendPoints(style, "mso-wrap-distance-right", wrapDistanceRight);
  AppendItem(style, "mso-position-horizontal-relative",
             Keyword(kShapeHorizontalRelativeFrom, horizontalRelativeFrom));
  AppendItem(style, "mso-position-vertical-relative",
             Keyword(kShapeVerticalRelativeFrom, verticalRelativeFrom));
  return style;
}

// <w:pict> shapetype, <v:shape id type fillcolor|filled stroked strokeweight
// strokecolor style> wrap, fill, stroke
xmlNodePtr Shape::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr picture = Picture().Write(document, parent);
  if (picture == nullptr) return nullptr;
  // Every shape is of the text box type, whatever the member was given.
  ShapeType type = shapeType;
  type.value = kTextBoxShapeType;
  type.Write(document, picture);

  xmlNodePtr node = NewChild(picture, name);
  if (node == nullptr) return nullptr;
  wrap.Write(document, node);
  SetAttr(node, "id", buff_of_f<char>("_x0000_s%d", WrittenShapeNumber(shapeNumber)).text);
  SetAttr(node, "type", buff_of_f<char>("#_x0000_t%d", type.value).text);
  if (fillColor != kUnset) {
    SetVmlColorAttr(node, "fillcolor", fillColor);
    if (IsSetPoints(fillOpacity)) SetDecimalAttr(NewChild(node, "v:fill"), "opacity", fillOpacity);
  } else {
    // An unfilled shape still writes a solid, fully opaque fill that is
    // switched off, so that no default fill shows through.
    xmlNodePtr fill = NewChild(node, "v:fill");
    SetAttr(fill, "opacity", "1");
    SetAttr(fill, "o:opacity2", "1");
    SetAttr(fill, "recolor", "f");
    SetAttr(fill, "rotate", "f");
    SetAttr(fill, "type", "solid");
    SetAttr(node, "filled", "f");
  }
  if (stroked != kUnset) SetAttr(node, "stroked", stroked == 0 ? "f" : "t");
  SetPointsAttr(node, "strokeweight", strokeWeight);
  SetVmlColorAttr(node, "strokecolor", strokeColor);
  stroke.Write(document, node);
  SetAttr(node, "style", Style().c_str());
  return node;
}

// <w:txbxContent> blocks
xmlNodePtr TextBoxContent::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  // Ends with a paragraph as a table cell does, adding an empty one when the last block is
  // something else.
  WriteStory(document, children, node);
  return node;
}

// One circled paragraph among the direct blocks makes the whole box an oval. Paragraphs inside a
// nested table are not looked at.
bool TextBox::IsOval() const {
  for (const auto& block : content.children) {
    const auto* paragraph = dynamic_cast<const Paragraph*>(block.get());
    if (paragraph != nullptr && paragraph->circledText) return true;
  }
  return false;
}

// shape or <w:pict><v:oval style>, then <v:textbox style inset> txbxContent
xmlNodePtr TextBox::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr anchor = nullptr;
  if (IsOval()) {
    // Circled text: an ellipse around the text, with the shape's style only.
    anchor = NewChild(Picture().Write(document, parent), "v:oval");
    // The oval bypasses Shape::Write, so it gets no id, shape type, wrap, fill or stroke.
    SetAttr(anchor, "style", (shape.Style() + ";v-text-anchor:middle").c_str());
  } else {
    anchor = shape.Write(document, parent);
  }
  if (anchor == nullptr) return nullptr;

  xmlNodePtr node = NewChild(anchor, name);
  std::string style;
  // With all three codes at 6 the text becomes
  // ";layout-flow:vertical;mso-layout-flow-alt:bottom-to-top;direction:ltr", and the first
  // character is skipped when it is written.
  AppendItem(style, "layout-flow", Keyword(kLayoutFlows, layoutFlow));
  AppendItem(style, "mso-layout-flow-alt", Keyword(kLayoutFlowAlts, layoutFlowAlt));
  AppendItem(style, "direction", Keyword(kDirections, direction));
  if (!style.empty()) SetAttr(node, "style", style.c_str() + 1);  // without the leading ';'
  // The inset is one attribute with four positions, left, top, right, bottom, so a single unset
  // side drops it entirely. Values of 7, 3, 7 and 3 give "7pt, 3pt, 7pt, 3pt".
  if (insetLeft != kUnset && insetTop != kUnset && insetRight != kUnset && insetBottom != kUnset) {
    SetAttr(node, "inset",
            buff_of_f<char>("%dpt, %dpt, %dpt, %dpt", insetLeft, insetTop, insetRight, insetBottom)
                .text);
  }
  content.Write(document, node);
  return anchor;
}

// A line needs both end points; one missing coordinate means nothing is written.
bool LineShape::HasContent() const {
  return IsSetPoints(fromX) && IsSetPoints(fromY) && IsSetPoints(toX) && IsSetPoints(toY);
}

// <w:pict><v:line strokeweight strokecolor from to style> stroke
xmlNodePtr LineShape::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr node = NewChild(Picture().Write(document, parent), name);
  if (node == nullptr) return nullptr;
  SetPointsAttr(node, "strokeweight", strokeWeight);
  SetVmlColorAttr(node, "strokecolor", strokeColor);
  stroke.Write(document, node);
  // A start at 12.5 and 30.5 is written as "12.5pt,30.5pt".
  SetAttr(node, "from", (Points(fromX) + "," + Points(fromY)).c_str());
  SetAttr(node, "to", (Points(toX) + "," + Points(toY)).c_str());
  // Here items end with ';' instead of starting with one, so AppendItem would double the
  // separator.
  std::string style = "position:absolute;";
  // Lines have their own reference table: code 2 is "text" here but "paragraph" for a shape, and
  // code 3 has no entry.
  if (const char* word = Keyword(kLineRelativeFrom, horizontalRelativeFrom)) {
    style += std::string("mso-position-horizontal-relative:") + word + ";";
  }
  if (const char* word = Keyword(kLineRelativeFrom, verticalRelativeFrom)) {
    style += std::string("mso-position-vertical-relative:") + word + ";";
  }
  SetAttr(node, "style", style.c_str());
  return node;
}
