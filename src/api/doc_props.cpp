#include "api/frame.h"
#include "api/not_built.h"

void AddDocInfo(_DOCPROPS* /*properties*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddDocInfo"); });
}

