#include "api/frame.h"
#include "api/not_built.h"

bool AddFieldCode(_LE_FIELDCODE /*code*/, _CHARFORMAT* /*format*/) {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddFieldCode"); });
}

void AddHyperLink(_HYPERLINKFORMAT* /*link*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddHyperLink"); });
}

bool AddFormObjectBegin(_RANGE* /*range*/) {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddFormObjectBegin"); });
}

bool AddFormObjectEnd() {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddFormObjectEnd"); });
}

