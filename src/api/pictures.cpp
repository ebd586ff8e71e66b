// SPDX-License-Identifier: MIT
// AddPicture, AddIrregularPicture, AddPictureStream: a picture is started
// by one of the first two, which leave its drawing on top of the container
// stack, and finished by AddPictureStream, which stores the image bytes and
// gives the drawing its image identity.
#include "api/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/host_units.h"
#include "api/paragraph_format.h"
#include "api/placement.h"
#include "elements/drawing.h"
#include "elements/paragraph.h"
#include "elements/run.h"

namespace {

// A double truncated toward zero; values beyond the 32-bit range saturate,
// so absurd host values give absurd numbers rather than undefined ones.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// DrawingML lengths are EMU, 635 to the twip.
int32_t Emu(int32_t twips) { return TruncateToInt32(twips * 635.0); }

// Gives a picture its size: the drawing's extent and the same size in the
// picture's own transform, placed at the origin.
void SetPictureSize(Extent& extent, PictureDrawing& picture, int32_t cx, int32_t cy) {
  extent.cx = cx;
  extent.cy = cy;
  TwoDTransform& transform = picture.shape.transform;
  transform.offset.x = 0;
  transform.offset.y = 0;
  transform.extent.cx = cx;
  transform.extent.cy = cy;
}

// The three values that name a picture's image: its number twice and the
// relationship id.
void AttachImage(DrawingObjectProperties& docPr, PictureDrawing& picture, int number,
                 const std::string& relationshipId) {
  docPr.id = number;
  picture.nonVisual.drawingProperties.id = number;
  picture.fill.blip.relationshipId = relationshipId;
}

// ----- The anchored picture -----

// One band of the picture's outline, in the host's coordinates.
struct Band {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The wrap polygon of an anchored picture, traced around the outline's
// bands: down the left side, along the bottom, up the right side and back
// along the top to the start. Each corner where a side steps in or out
// adds two points, so the polygon follows the outline's staircase.
class PolygonTracer {
 public:
  explicit PolygonTracer(const _IRREGULARPICTUREFORMAT& format)
      : format_(format),
        scaleX_(format.scaleNumeratorX * 15.0 / format.scaleDenominatorX),
        scaleY_(format.scaleNumeratorY * 15.0 / format.scaleDenominatorY) {}

  void TraceInto(AnchorDrawing& anchor) const {
    const int32_t last = format_.bandCount - 1;
    anchor.polygonStart = Map(BandAt(0).left, BandAt(0).top);
    for (int32_t i = 1; i <= last; ++i) {
      const Band above = BandAt(i - 1);
      const Band band = BandAt(i);
      if (band.left == above.left) continue;
      Add(anchor, above.left, above.bottom);
      Add(anchor, band.left, band.top);
    }
    Add(anchor, BandAt(last).left, BandAt(last).bottom);
    Add(anchor, BandAt(last).right, BandAt(last).bottom);
    for (int32_t i = last; i >= 1; --i) {
      const Band above = BandAt(i - 1);
      const Band band = BandAt(i);
      if (band.right == above.right) continue;
      Add(anchor, band.right, band.top);
      Add(anchor, above.right, above.bottom);
    }
    Add(anchor, BandAt(0).right, BandAt(0).top);
    Add(anchor, BandAt(0).left, BandAt(0).top);
  }

 private:
  Band BandAt(int32_t index) const {
    const int32_t* band = format_.bands + 4 * static_cast<size_t>(index);
    return {band[0], band[1], band[2], band[3]};
  }

  // A host point relative to the bounding rectangle's top-left corner, in
  // wrap-polygon units.
  PolygonPoint Map(int32_t x, int32_t y) const {
    return {TruncateToInt32(Wrap32(int64_t{x} - format_.left) * scaleX_),
            TruncateToInt32(Wrap32(int64_t{y} - format_.top) * scaleY_)};
  }

  void Add(AnchorDrawing& anchor, int32_t x, int32_t y) const {
    const PolygonPoint point = Map(x, y);
    anchor.AddPolygonPoint(point.x, point.y);
  }

  const _IRREGULARPICTUREFORMAT& format_;
  double scaleX_;
  double scaleY_;
};

// The polygon needs a band to start from and divides by both scale
// divisors; a record without them cannot be traced.
void RequireTraceableOutline(const _IRREGULARPICTUREFORMAT& format) {
  if (format.scaleDenominatorX == 0 || format.scaleDenominatorY == 0) {
    throw MissingRecord("a scale divisor is 0");
  }
  if (format.bandCount < 1 || format.bands == nullptr) {
    throw MissingRecord("bandCount is below 1 or bands is null");
  }
}

// The relative-to codes of the host: 0 margin, 1 page, 2 paragraph,
// 3 column.
constexpr int32_t kRelativeToMargin = 0;
constexpr int32_t kRelativeToParagraph = AnchorDrawing::kRelativeFromParagraph;
constexpr int32_t kRelativeToColumn = AnchorDrawing::kRelativeFromColumn;

// An anchor cannot stand without both positions, so every code gives one.
// The host's "paragraph" reference stays until the anchoring paragraph is
// known (placement.h, SettleAnchoredPictures); a vertical position cannot be
// measured from a column; a code outside the table is taken as the margin.
int32_t HorizontalReference(int32_t code) {
  return code < kRelativeToMargin || code > kRelativeToColumn ? kRelativeToMargin : code;
}
int32_t VerticalReference(int32_t code) {
  return code < kRelativeToMargin || code > kRelativeToParagraph ? kRelativeToMargin : code;
}

// A position offset in EMU. INT32_MIN means "no offset" to the element,
// and a position needs one, so the most negative offset stops just above.
int32_t OffsetEmu(int32_t twips) {
  return std::max(Emu(twips), std::numeric_limits<int32_t>::min() + 1);
}

void SetAnchorPlacement(AnchorDrawing& anchor, const _IRREGULARPICTUREFORMAT& format) {
  anchor.distanceTop = Emu(format.distanceTop);
  anchor.distanceBottom = Emu(format.distanceBottom);
  anchor.distanceLeft = Emu(format.distanceLeft);
  anchor.distanceRight = Emu(format.distanceRight);
  anchor.horizontalRelativeFrom = HorizontalReference(format.horizontalRelativeTo);
  anchor.verticalRelativeFrom = VerticalReference(format.verticalRelativeTo);
  anchor.horizontalOffset = OffsetEmu(format.horizontalOffset);
  anchor.verticalOffset = OffsetEmu(format.verticalOffset);
}

std::unique_ptr<AnchorDrawing> NewAnchor(const _IRREGULARPICTUREFORMAT& format) {
  auto anchor = std::make_unique<AnchorDrawing>();
  SetAnchorPlacement(*anchor, format);
  PolygonTracer(format).TraceInto(*anchor);
  anchor->docPr.name = "IrregularPicture";
  SetPictureSize(anchor->extent, anchor->graphic.data.picture,
                 Emu(Wrap32(int64_t{format.right} - format.left)),
                 Emu(Wrap32(int64_t{format.bottom} - format.top)));
  anchor->behindDocument = format.behindText == 1 ? 1 : 0;
  return anchor;
}

// ----- The image bytes -----

// Stores the bytes as a new media part of the document; the picture's
// reference must also resolve in the header or footer part that shows it.
int RegisterImage(const unsigned char* data, unsigned long size, IMF_FORMAT format,
                  std::string& relationshipId) {
  if (size > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("size is 2^32 bytes or more");
  }
  const int number =
      CurrentDocument().AddImagePart(data, static_cast<uint32_t>(size), format, relationshipId);
  RelateImageWhereShown(relationshipId);
  return number;
}

}  // namespace

void AbandonWaitingPicture() {
  if (containerStack.topAs<Drawing>() == nullptr &&
      containerStack.topAs<AnchorDrawing>() == nullptr && !containerStack.topIsUnplacedPicture()) {
    return;
  }
  // An unplaced picture was reported when it was dropped.
  ReportDroppedContent("the picture's bytes did not come; the picture is left out");
  containerStack.pop();
}

void AddPicture(_PICTUREFORMAT* format) {
  InExportFrame(ExportCall("AddPicture", format), [&] {
    if (format == nullptr) throw MissingRecord("format is null");
    if (format->paragraphFormat == nullptr) throw MissingRecord("paragraphFormat is null");
    AbandonWaitingPicture();
    auto paragraph = std::make_unique<Paragraph>();
    ApplyParagraphFormat(*paragraph, *format->paragraphFormat);
    Paragraph* placed = PlaceParagraph(std::move(paragraph));
    if (placed == nullptr) {
      ReportDroppedContent(
          "no section, header, footer, cell or text box is open; the picture is dropped");
      containerStack.pushUnplacedPicture();
      return;
    }
    auto drawing = std::make_unique<Drawing>();
    InlineDrawing& picture = drawing->inlineDrawing;
    picture.docPr.name = "Picture";
    SetPictureSize(picture.extent, picture.graphic.data.picture, Emu(format->width),
                   Emu(format->height));
    Drawing* stored = drawing.get();
    auto run = std::make_unique<TextRun>();
    run->AddChild(std::move(drawing));
    placed->AddChild(std::move(run));
    containerStack.push(stored);
  });
}

void AddIrregularPicture(_IRREGULARPICTUREFORMAT* format) {
  InExportFrame(ExportCall("AddIrregularPicture", format), [&] {
    CurrentDocument();  // fails when there is no document to add to
    if (format == nullptr) throw MissingRecord("format is null");
    RequireTraceableOutline(*format);
    AbandonWaitingPicture();
    std::unique_ptr<AnchorDrawing> anchor = NewAnchor(*format);
    AnchorDrawing* stored = anchor.get();
    // The run stays text-free, so that a paragraph holding only the
    // picture is joined into the next paragraph.
    auto run = std::make_unique<TextRun>();
    run->AddObject(std::move(anchor));
    if (PlaceAnchorRun(std::move(run))) {
      containerStack.push(stored);
      return;
    }
    ReportDroppedContent("no paragraph, section, cell or text box is open; the picture is dropped");
    containerStack.pushUnplacedPicture();
  });
}

void AddPictureStream(unsigned char* data, unsigned long size, IMF_FORMAT format) {
  InExportFrame(ExportCall("AddPictureStream", data, size, format), [&] {
    CurrentDocument();  // fails when there is no document to add to
    if (data == nullptr && size > 0) throw MissingRecord("data is null while size is above 0");
    if (auto* drawing = containerStack.topAs<Drawing>()) {
      InlineDrawing& picture = drawing->inlineDrawing;
      std::string relationshipId;
      const int number = RegisterImage(data, size, format, relationshipId);
      AttachImage(picture.docPr, picture.graphic.data.picture, number, relationshipId);
      containerStack.pop();
    } else if (auto* anchor = containerStack.topAs<AnchorDrawing>()) {
      std::string relationshipId;
      const int number = RegisterImage(data, size, format, relationshipId);
      AttachImage(anchor->docPr, anchor->graphic.data.picture, number, relationshipId);
      containerStack.pop();
    } else if (containerStack.topIsUnplacedPicture()) {
      // A picture that found no place: its bytes are not stored. Another
      // null entry is not a picture's, and the bytes leave it alone.
      containerStack.pop();
    } else {
      ReportDroppedContent("no picture waits for its bytes; the bytes are not stored");
    }
  });
}
