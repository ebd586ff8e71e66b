#include "api/frame.h"
#include "api/not_built.h"

bool AddTextRun(const char16_t* /*text*/, _CHARFORMAT* /*format*/, _PARAGRAPHFORMAT* /*paragraphFormat*/) {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddTextRun"); });
}

