#include "api/frame.h"
#include "api/not_built.h"

void AddTable(_TABLEFORMAT* /*format*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddTable"); });
}

void ExitTable(long /*spaceAfter*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("ExitTable"); });
}

void AddTableRow(_TABLEROWFORMAT* /*format*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddTableRow"); });
}

void ExitCell() {
  return InExportFrame([&]() -> void { throw NotBuilt("ExitCell"); });
}

