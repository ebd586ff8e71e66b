#include "api/frame.h"
#include "api/not_built.h"

bool AddParagraph(_PARAGRAPHFORMAT* /*format*/) {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddParagraph"); });
}

void ExitParagraph() {
  return InExportFrame([&]() -> void { throw NotBuilt("ExitParagraph"); });
}

