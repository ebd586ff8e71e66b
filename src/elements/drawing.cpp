// SPDX-License-Identifier: MIT
#include "elements/drawing.h"

#include <algorithm>
#include <cstddef>

#include "elements/id_shift.h"

// The extern declaration in the header gives this constant external linkage; a const array without
// it would be local to this source.
const char kPictureNamespace[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";

namespace {

// Relative-from codes of the anchor's positions (0 margin, 1 page,
// 2 paragraph, 3 column) as the words the format has for each axis. Across,
// a paragraph is measured from its column (the builder adds the paragraph's
// indent to the offset first, SettleParagraphReference); down, a column has
// no word of its own, and its top is the margin's top.
const char* const kHorizontalRelativeFrom[] = {"margin", "page", "column", "column"};
const char* const kVerticalRelativeFrom[] = {"margin", "page", "paragraph", "margin"};

// The anchor's stacking height: one fixed value for every anchored picture.
const char kRelativeHeight[] = "251658240";

// A wrapper of one member.
xmlNodePtr WriteWrapper(const Element& wrapper, WordProcessingMLDocument* document,
                        xmlNodePtr parent, const Element& member) {
  xmlNodePtr node = NewElementNode(wrapper, parent);
  // A wrapper without content has no node, so its member must not be written either.
  if (node != nullptr) member.Write(document, node);
  return node;
}

// <wp:positionH|V relativeFrom> posOffset; nothing when the code names no
// place, since the position cannot stand without it.
template <size_t N>
void WritePosition(xmlNodePtr anchor, const char* name, const char* const (&words)[N],
                   int32_t relativeFrom, int32_t offset) {
  const char* from = Keyword(words, relativeFrom);
  if (from == nullptr) return;
  xmlNodePtr position = NewChild(anchor, name);
  SetAttr(position, "relativeFrom", from);
  if (offset != kUnsetMeasure)
    SetText(NewChild(position, "wp:posOffset"), FormatInteger(offset).text);
}

// Polygon corners have no unset value: every coordinate is written.
void WritePoint(xmlNodePtr parent, const char* name, const PolygonPoint& point) {
  xmlNodePtr node = NewChild(parent, name);
  // The buffer FormatInteger returns lives only to the end of this statement, so its text may be
  // passed on here but not kept in a pointer. SetIntAttr would not do, as it drops -1.
  SetAttr(node, "x", FormatInteger(point.x).text);
  SetAttr(node, "y", FormatInteger(point.y).text);
}

}  // namespace

// <wp:extent cx cy/>, <a:ext cx cy/>
xmlNodePtr Extent::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  // The unset test comes before the clamping: a cx of -5 is written as "0", while a cx of -1 has
  // already kept the whole element from being made.
  SetIntAttr(node, "cx", cx, kNonNegative);
  SetIntAttr(node, "cy", cy, kNonNegative);
  return node;
}

// <a:off x y/>
xmlNodePtr Offset::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  // Offsets may be negative, so no range is applied: -20 stays "-20". With only one coordinate
  // set, the element carries just that one.
  SetIntAttr(node, "x", x);
  SetIntAttr(node, "y", y);
  return node;
}

// <wp:docPr name id/>
xmlNodePtr DrawingObjectProperties::Write(WordProcessingMLDocument* /*document*/,
                                          xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (!name.empty()) SetAttr(node, "name", name.c_str());
  SetIntAttr(node, "id", WrittenDrawingId(id), kNonNegative);
  return node;
}

// <pic:cNvPr id name="Picture"/>
xmlNodePtr NonVisualDrawingProperties::Write(WordProcessingMLDocument* /*document*/,
                                             xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetIntAttr(node, "id", WrittenDrawingId(id), kNonNegative);
  SetAttr(node, "name", "Picture");
  return node;
}

// <pic:cNvPicPr preferRelativeResize/>
xmlNodePtr NonVisualPicDrawingProperties::Write(WordProcessingMLDocument* /*document*/,
                                                xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  // The value starts at 0, so a picture that never sets it still gets "false"; -1 leaves out the
  // whole element.
  SetSwitchAttr(node, "preferRelativeResize", value);
  return node;
}

// The order here is the order of the written nodes. The pointers lead into this object and must
// not outlive it.
std::array<const Element*, 2> NonVisualPicProperties::Members() const {
  return {&drawingProperties, &pictureProperties};
}
bool NonVisualPicProperties::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr NonVisualPicProperties::Write(WordProcessingMLDocument* document,
                                         xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

// <a:blip r:embed/>
xmlNodePtr Blip::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "r:embed", relationshipId.c_str());
  return node;
}

// <a:fillRect/>
xmlNodePtr FillRectangle::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return NewElementNode(*this, parent);
}

xmlNodePtr Stretch::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteWrapper(*this, document, parent, fillRect);
}

std::array<const Element*, 2> PictureFill::Members() const { return {&blip, &stretch}; }
// True even without a relationship id, because the stretch's fillRect has content by itself; the
// blip alone is then left out.
bool PictureFill::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr PictureFill::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

std::array<const Element*, 2> TwoDTransform::Members() const { return {&offset, &extent}; }
bool TwoDTransform::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr TwoDTransform::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

// <a:prstGeom prst="rect"/>
xmlNodePtr PresetGeometry::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "prst", "rect");
  return node;
}

std::array<const Element*, 2> ShapeProperties::Members() const { return {&transform, &geometry}; }
// The fixed geometry counts as content, so "pic:spPr" is written even when neither an offset nor a
// complete extent is known.
bool ShapeProperties::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr ShapeProperties::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

std::array<const Element*, 3> PictureDrawing::Members() const {
  return {&nonVisual, &fill, &shape};
}
bool PictureDrawing::HasContent() const { return AnyHasContent(Members()); }
xmlNodePtr PictureDrawing::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteGroup(*this, document, parent, Members());
}

// <a:graphicData uri> pic
xmlNodePtr GraphicData::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "uri", kPictureNamespace);
  if (node != nullptr) picture.Write(document, node);
  return node;
}

xmlNodePtr Graphic::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  return WriteWrapper(*this, document, parent, data);
}

std::array<const Element*, 3> InlineDrawing::Members() const { return {&extent, &docPr, &graphic}; }
bool InlineDrawing::HasContent() const { return AnyHasContent(Members()); }
// The distances from the text are 0, as the format takes them when they are
// left out; written, because a reader (LibreOffice) that misses them puts
// its own gap around the picture.
xmlNodePtr InlineDrawing::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = WriteGroup(*this, document, parent, Members());
  for (const char* distance : {"distT", "distB", "distL", "distR"}) SetAttr(node, distance, "0");
  return node;
}

xmlNodePtr Drawing::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  // The wrapper's own HasContent is asked first, and it requires the docPr id; writing
  // inlineDrawing directly would bypass that test.
  return WriteWrapper(*this, document, parent, inlineDrawing);
}

void AnchorDrawing::SettleParagraphReference(int32_t leftIndent) {
  if (horizontalRelativeFrom != kRelativeFromParagraph) return;
  horizontalRelativeFrom = kRelativeFromColumn;
  if (horizontalOffset == kUnsetMeasure) return;
  const int64_t offset = int64_t{horizontalOffset} + leftIndent;
  // The sum saturates, and stops short of the unset marker.
  horizontalOffset =
      static_cast<int32_t>(std::clamp<int64_t>(offset, int64_t{kUnsetMeasure} + 1, INT32_MAX));
}

bool AnchorDrawing::HasContent() const {
  // The id decides first, whatever else is set: the graphic has content through its fixed parts,
  // so without this test a picture with no image would leave an empty frame.
  if (docPr.id == kUnset) return false;
  for (int32_t measure : {distanceTop, distanceBottom, distanceLeft, distanceRight,
                          horizontalOffset, verticalOffset}) {
    if (measure != kUnsetMeasure) return true;
  }
  for (int32_t code : {horizontalRelativeFrom, verticalRelativeFrom, behindDocument}) {
    if (code != kUnset) return true;
  }
  return !polygonPoints.empty() || extent.HasContent() || docPr.HasContent() ||
         graphic.HasContent();
}

xmlNodePtr AnchorDrawing::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr node = NewChild(NewChild(parent, "w:drawing"), Element::name);
  if (node == nullptr) return nullptr;
  SetIntAttr(node, "distT", distanceTop, kNonNegative, kUnsetMeasure);
  SetIntAttr(node, "distB", distanceBottom, kNonNegative, kUnsetMeasure);
  SetIntAttr(node, "distL", distanceLeft, kNonNegative, kUnsetMeasure);
  SetIntAttr(node, "distR", distanceRight, kNonNegative, kUnsetMeasure);
  SetAttr(node, "simplePos", "false");
  SetAttr(node, "relativeHeight", kRelativeHeight);
  SetSwitchAttr(node, "behindDoc", behindDocument);
  SetAttr(node, "locked", "false");
  SetAttr(node, "layoutInCell", "true");
  SetAttr(node, "allowOverlap", "true");

  xmlNodePtr simplePos = NewChild(node, "wp:simplePos");
  SetAttr(simplePos, "x", "0");
  SetAttr(simplePos, "y", "0");
  WritePosition(node, "wp:positionH", kHorizontalRelativeFrom, horizontalRelativeFrom,
                horizontalOffset);
  WritePosition(node, "wp:positionV", kVerticalRelativeFrom, verticalRelativeFrom, verticalOffset);
  extent.Write(document, node);

  // Text flows around both sides of the outline; without an outline the
  // wrap stands alone.
  xmlNodePtr wrap = NewChild(node, "wp:wrapThrough");
  SetAttr(wrap, "wrapText", "bothSides");
  if (!polygonPoints.empty()) {
    xmlNodePtr polygon = NewChild(wrap, "wp:wrapPolygon");
    WritePoint(polygon, "wp:start", polygonStart);
    for (const PolygonPoint& point : polygonPoints) WritePoint(polygon, "wp:lineTo", point);
  }

  docPr.Write(document, node);
  graphic.Write(document, node);
  return node;
}
