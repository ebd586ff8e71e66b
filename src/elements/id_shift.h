// SPDX-License-Identifier: MIT
// Drawing ids and VML shape ids are unique in a package. A header or footer
// that is written a second time, as the copy of another for a section that
// shows it without the other's page colour, writes its drawings and shapes
// with ids moved past every id the document gives, while a scope lives.
#ifndef WMLWRITER_ELEMENTS_ID_SHIFT_H_
#define WMLWRITER_ELEMENTS_ID_SHIFT_H_

#include <cstdint>

class IdShiftScope {
 public:
  // Adds `drawingShift` to every drawing id and `shapeShift` to every
  // shape number written while the scope lives.
  IdShiftScope(int32_t drawingShift, int32_t shapeShift);
  IdShiftScope(const IdShiftScope&) = delete;
  IdShiftScope& operator=(const IdShiftScope&) = delete;
  ~IdShiftScope();

 private:
  int32_t previousDrawingShift_;
  int32_t previousShapeShift_;
};

// The id to write for a drawing of id `id` (a wp:docPr, a pic:cNvPr).
int32_t WrittenDrawingId(int32_t id);
// The number to write in the id of a VML shape numbered `number`.
int32_t WrittenShapeNumber(int32_t number);

#endif  // WMLWRITER_ELEMENTS_ID_SHIFT_H_
