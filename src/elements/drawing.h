// SPDX-License-Identifier: MIT
// A picture written as DrawingML inside a run: inline with the text
// ("w:drawing" holding "wp:inline") or anchored and floating with a wrap
// polygon ("w:drawing" holding "wp:anchor"). Both forms hold the same
// picture body, "a:graphic" / "a:graphicData" / "pic:pic", which names the
// image by a relationship id of the main document part.
//
// All lengths are EMU (635 per twip). Unset is -1, except for the anchor's
// distances and offsets, where -1 is a legitimate coordinate and the unset
// marker is kUnsetMeasure. Members are declared in the order they are
// written.
#ifndef WMLWRITER_ELEMENTS_DRAWING_H_
#define WMLWRITER_ELEMENTS_DRAWING_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/element.h"

// The DrawingML picture namespace, the "uri" of "a:graphicData".
extern const char kPictureNamespace[];

// <wp:extent cx cy/> or <a:ext cx cy/>, the name given by the owner.
class Extent : public Element {
 public:
  int32_t cx = kUnset;
  int32_t cy = kUnset;

  explicit Extent(const char* qualifiedName = "wp:extent") : Element(qualifiedName) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  // A size needs both of its values.
  bool HasContent() const override { return cx != kUnset && cy != kUnset; }
};

// <a:off x y/>
class Offset : public Element {
 public:
  int32_t x = kUnset;
  int32_t y = kUnset;

  Offset() : Element("a:off") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return x != kUnset || y != kUnset; }
};

// <wp:docPr name id/>
class DrawingObjectProperties : public Element {
 public:
  // The picture's name ("Picture"); it hides Element::name, the qualified
  // XML name, which Write reaches as Element::name.
  std::string name;
  int32_t id = kUnset;

  DrawingObjectProperties() : Element("wp:docPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !name.empty() || id != kUnset; }
};

// <pic:cNvPr id name="Picture"/>
class NonVisualDrawingProperties : public Element {
 public:
  int32_t id = kUnset;  // the image number

  NonVisualDrawingProperties() : Element("pic:cNvPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  // Always written: its fixed name stands even before the image number is
  // known, so a picture whose bytes never arrived still has its "pic:cNvPr".
  bool HasContent() const override { return true; }
};

// <pic:cNvPicPr preferRelativeResize/>
class NonVisualPicDrawingProperties : public Element {
 public:
  int32_t value = 0;  // 1 true, 0 false, -1 unset

  NonVisualPicDrawingProperties() : Element("pic:cNvPicPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return value != kUnset; }
};

// <pic:nvPicPr> cNvPr, cNvPicPr
class NonVisualPicProperties : public Element {
 public:
  NonVisualDrawingProperties drawingProperties;
  NonVisualPicDrawingProperties pictureProperties;

  NonVisualPicProperties() : Element("pic:nvPicPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 2> Members() const;
};

// <a:blip r:embed/>
class Blip : public Element {
 public:
  std::string relationshipId;  // "prId" + the image number

  Blip() : Element("a:blip") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return !relationshipId.empty(); }
};

// <a:fillRect/>
class FillRectangle : public Element {
 public:
  FillRectangle() : Element("a:fillRect") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }
};

// <a:stretch> fillRect
class Stretch : public Element {
 public:
  FillRectangle fillRect;

  Stretch() : Element("a:stretch") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return fillRect.HasContent(); }
};

// <pic:blipFill> blip, stretch
class PictureFill : public Element {
 public:
  Blip blip;
  Stretch stretch;

  PictureFill() : Element("pic:blipFill") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 2> Members() const;
};

// <a:xfrm> off, ext
class TwoDTransform : public Element {
 public:
  Offset offset;
  Extent extent{"a:ext"};

  TwoDTransform() : Element("a:xfrm") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 2> Members() const;
};

// <a:prstGeom prst="rect"/>
class PresetGeometry : public Element {
 public:
  PresetGeometry() : Element("a:prstGeom") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return true; }
};

// <pic:spPr> xfrm, prstGeom
class ShapeProperties : public Element {
 public:
  TwoDTransform transform;
  PresetGeometry geometry;

  ShapeProperties() : Element("pic:spPr") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 2> Members() const;
};

// <pic:pic> nvPicPr, blipFill, spPr
class PictureDrawing : public Element {
 public:
  NonVisualPicProperties nonVisual;
  PictureFill fill;
  ShapeProperties shape;

  PictureDrawing() : Element("pic:pic") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 3> Members() const;
};

// <a:graphicData uri=picture namespace> pic
class GraphicData : public Element {
 public:
  PictureDrawing picture;

  GraphicData() : Element("a:graphicData") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return picture.HasContent(); }
};

// <a:graphic> graphicData
class Graphic : public Element {
 public:
  GraphicData data;

  Graphic() : Element("a:graphic") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override { return data.HasContent(); }
};

// <wp:inline distT distB distL distR> extent, docPr, graphic
class InlineDrawing : public Element {
 public:
  Extent extent{"wp:extent"};
  DrawingObjectProperties docPr;
  Graphic graphic;

  InlineDrawing() : Element("wp:inline") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;

 private:
  std::array<const Element*, 3> Members() const;
};

// <w:drawing> inline. A picture whose image never arrived has no id (the
// image number) and nothing to show: it is left out.
class Drawing : public Element {
 public:
  InlineDrawing inlineDrawing;

  Drawing() : Element("w:drawing") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override {
    return inlineDrawing.docPr.id != kUnset && inlineDrawing.HasContent();
  }
};

// One corner of a wrap polygon, in wrap-polygon units.
struct PolygonPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// <w:drawing><wp:anchor distT distB distL distR simplePos relativeHeight
// behindDoc locked layoutInCell allowOverlap> simplePos, positionH,
// positionV, extent, wrapThrough, docPr, graphic. The anchored form has no
// wrapper object: Write creates "w:drawing" itself and returns "wp:anchor".
// Like the inline form, it is left out while its image has not arrived.
class AnchorDrawing : public Element {
 public:
  int32_t distanceTop = kUnsetMeasure;
  int32_t distanceBottom = kUnsetMeasure;
  int32_t distanceLeft = kUnsetMeasure;
  int32_t distanceRight = kUnsetMeasure;
  int32_t behindDocument = kUnset;  // 1 true, 0 false
  // Relative-from codes: 0 margin, 1 page, 2 paragraph, 3 column.
  static constexpr int32_t kRelativeFromParagraph = 2;
  static constexpr int32_t kRelativeFromColumn = 3;
  int32_t horizontalRelativeFrom = kUnset;
  int32_t horizontalOffset = kUnsetMeasure;
  int32_t verticalRelativeFrom = kUnset;
  int32_t verticalOffset = kUnsetMeasure;
  Extent extent{"wp:extent"};
  PolygonPoint polygonStart;
  std::vector<PolygonPoint> polygonPoints;
  DrawingObjectProperties docPr;
  Graphic graphic;

  AnchorDrawing() : Element("wp:anchor") {}
  // Appends a corner after the start point and every corner added before.
  void AddPolygonPoint(int32_t x, int32_t y) { polygonPoints.push_back({x, y}); }
  // A horizontal position measured from the anchoring paragraph becomes one
  // measured from its column, with the paragraph's `leftIndent` (EMU) added
  // to the offset: readers know no paragraph to measure from across. Once
  // the anchoring paragraph is known; other references stay as they are.
  void SettleParagraphReference(int32_t leftIndent);

  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  bool HasContent() const override;
};

#endif  // WMLWRITER_ELEMENTS_DRAWING_H_
