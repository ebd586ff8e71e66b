// SPDX-License-Identifier: MIT
// Legacy VML drawings inside a run: floating text boxes (also the page
// background), circled text and rule lines. Each drawing writes its own
// "w:pict" container below the run and its VML shapes (prefix v) into it,
// with Office (o) and Word wrapping (w10) extensions.
//
// Lengths are points, as doubles unless said otherwise; colours are
// 0x00RRGGBB and written "#RRGGBB". Members are declared in the order they
// are written.
#ifndef WMLWRITER_ELEMENTS_VML_H_
#define WMLWRITER_ELEMENTS_VML_H_

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "elements/element.h"
#include "elements/element_list.h"

// Unset marker of the VML lengths: not a number, so that no length a host
// can give (-1 pt is -20 twips) is taken for it. Test with IsSetPoints,
// since it equals nothing, itself included.
constexpr double kUnsetPoints = std::numeric_limits<double>::quiet_NaN();
inline bool IsSetPoints(double value) { return !std::isnan(value); }
// The z-index that leaves the shape's stacking order out of its style.
constexpr int32_t kNoZIndex = INT32_MAX;

// <w:pict/>: the container of one VML drawing; the drawings create one on
// the fly below their run.
class Picture : public Element {
 public:
  Picture() : Element("w:pict") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }
};

// The number of the text box shape type, "_x0000_t202", which is also its
// "o:spt". Every shape refers to it, and each writes the same definition
// again before itself: a reader that honours the insets of the boxes of the
// first type it met in a part only (LibreOffice) then honours all of them,
// and one definition of an id is as good as the next to every reader.
constexpr int32_t kTextBoxShapeType = 202;

// <v:shapetype id coordsize o:spt path> stroke, path: the rectangle type of
// a text box.
class ShapeType : public Element {
 public:
  int32_t value = kUnset;  // the number in the id "_x0000_t<value>"

  ShapeType() : Element("v:shapetype") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }
};

// <v:stroke dashstyle linestyle/>
class LineStroke : public Element {
 public:
  int32_t dashStyle = kUnset;  // 0 "solid", 1 "shortdot", 2 "dash"
  int32_t lineStyle = kUnset;  // 0 "single", 1 "thinThin"

  LineStroke() : Element("v:stroke") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  // A code without a word says nothing, so a stroke needs one with a word.
  bool HasContent() const override;
};

// <w10:wrap type side/>
class Wrap : public Element {
 public:
  // 1 through; 2 top and bottom; 3 to 6 square and 7 to 10 tight, each on
  // both sides, left, right or the largest side; 12 square.
  int32_t value = kUnset;

  Wrap() : Element("w10:wrap") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  // Only codes with a wrap type are written.
  bool HasContent() const override;
};

// The document-wide counters of VML shapes: each new shape takes the next
// shape number (from 0) and the next z-index (from -1000). A new document
// restarts them.
void RestartShapeNumbering();
// The number that the next shape takes: the shapes made so far have the
// numbers from 0 up to it.
int32_t NextShapeNumber();

// <w:pict> shapetype, <v:shape id type fillcolor|filled stroked strokeweight
// strokecolor style> wrap, fill, stroke: a positioned, filled and stroked
// rectangle. Write returns the "v:shape" node.
//
// Constructing a shape takes the document's next shape number and z-index.
class Shape : public Element {
 public:
  // Written into "w:pict" before the shape, always the text box type.
  ShapeType shapeType;
  int32_t shapeNumber;  // "_x0000_s<shapeNumber>"
  Wrap wrap;
  int32_t fillColor = kUnset;         // unset: the shape is written unfilled
  double fillOpacity = kUnsetPoints;  // 0 to 1; only with a fill colour
  int32_t stroked = kUnset;           // 0: no outline; any other value: outline
  double strokeWeight = kUnsetPoints;
  int32_t strokeColor = kUnset;
  LineStroke stroke;
  // The style string, in this order.
  double width = kUnsetPoints;
  double height = kUnsetPoints;
  int32_t zIndex;  // kNoZIndex: none
  double marginLeft = kUnsetPoints;
  double marginTop = kUnsetPoints;
  // The distances above and below are unset at 0, those at the sides at -1.
  double wrapDistanceTop = 0.0;
  double wrapDistanceBottom = 0.0;
  double wrapDistanceLeft = kUnsetPoints;
  double wrapDistanceRight = kUnsetPoints;
  // 0 "margin", 1 "page", 2 "paragraph", 3 "column".
  int32_t horizontalRelativeFrom = kUnset;
  int32_t verticalRelativeFrom = kUnset;

  Shape();
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }

  // "position:absolute;width:…pt;…" of the set values, in the order above;
  // the oval form of a text box uses it too.
  std::string Style() const;
};

// <w:txbxContent> blocks: the paragraphs and tables of a text box, written
// even when there are none; it ends with a paragraph, an empty one when the
// box holds nothing else (the page background) or ends with a table.
class TextBoxContent : public Element {
 public:
  ElementList children;

  TextBoxContent() : Element("w:txbxContent") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }

  Element& AddChild(std::unique_ptr<Element> block) { return children.Add(std::move(block)); }
};

// A text box: a Shape holding <v:textbox style inset> txbxContent. A box
// that holds a circled-text paragraph is drawn instead as an ellipse,
// <w:pict><v:oval style> textbox, which keeps only the shape's style. Write
// returns the "v:shape" or "v:oval" node.
class TextBox : public Element {
 public:
  Shape shape;
  // Text flow codes, each read through its own table (0 to 7).
  int32_t layoutFlow = kUnset;     // 3, 5, 6 "vertical"; 4 "vertical-ideographic"
  int32_t layoutFlowAlt = kUnset;  // 6 "bottom-to-top"
  int32_t direction = kUnset;      // 2, 4, 5 "rtl"; 3, 6 "ltr"
  // Whole points; written only when all four are set.
  int32_t insetLeft = kUnset;
  int32_t insetTop = kUnset;
  int32_t insetRight = kUnset;
  int32_t insetBottom = kUnset;
  TextBoxContent content;

  TextBox() : Element("v:textbox") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }

  // Whether a paragraph of the content asks for circled text.
  bool IsOval() const;
};

// <w:pict><v:line strokeweight strokecolor from to style> stroke: a straight
// rule line; written only when both of its ends are set.
class LineShape : public Element {
 public:
  double strokeWeight = kUnsetPoints;
  int32_t strokeColor = kUnset;
  LineStroke stroke;
  double fromX = kUnsetPoints;
  double fromY = kUnsetPoints;
  double toX = kUnsetPoints;
  double toY = kUnsetPoints;
  // 0 "margin", 1 "page", 2 "text".
  int32_t horizontalRelativeFrom = kUnset;
  int32_t verticalRelativeFrom = kUnset;

  LineShape() : Element("v:line") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

#endif  // WMLWRITER_ELEMENTS_VML_H_
