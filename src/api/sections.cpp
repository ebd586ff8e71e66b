#include "api/frame.h"
#include "api/not_built.h"

bool AddSection(_SECTIONFORMAT* /*format*/) {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddSection"); });
}

void SetEndSection() {
  return InExportFrame([&]() -> void { throw NotBuilt("SetEndSection"); });
}

void AddHeader(_LE_WHEREVISIBLE /*where*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddHeader"); });
}

void ExitHeader() {
  return InExportFrame([&]() -> void { throw NotBuilt("ExitHeader"); });
}

void AddFooter(_LE_WHEREVISIBLE /*where*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddFooter"); });
}

void ExitFooter() {
  return InExportFrame([&]() -> void { throw NotBuilt("ExitFooter"); });
}

void SetHeaderEvenOdd(bool /*evenOdd*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("SetHeaderEvenOdd"); });
}

