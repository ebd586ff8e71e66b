// SPDX-License-Identifier: MIT
#include "elements/id_shift.h"

namespace {

// What the innermost scope adds; 0 outside every scope.
int32_t drawingIdShift = 0;
int32_t shapeNumberShift = 0;

// Unset ids (negative) stay unset; the sum wraps rather than overflows.
int32_t Shifted(int32_t value, int32_t shift) {
  if (value < 0 || shift == 0) return value;
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(shift));
}

}  // namespace

IdShiftScope::IdShiftScope(int32_t drawingShift, int32_t shapeShift)
    : previousDrawingShift_(drawingIdShift), previousShapeShift_(shapeNumberShift) {
  drawingIdShift = drawingShift;
  shapeNumberShift = shapeShift;
}

IdShiftScope::~IdShiftScope() {
  drawingIdShift = previousDrawingShift_;
  shapeNumberShift = previousShapeShift_;
}

int32_t WrittenDrawingId(int32_t id) { return Shifted(id, drawingIdShift); }

int32_t WrittenShapeNumber(int32_t number) { return Shifted(number, shapeNumberShift); }
