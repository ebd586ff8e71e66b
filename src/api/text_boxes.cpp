#include "api/frame.h"
#include "api/not_built.h"

bool AddTextBox(_BOX* /*box*/) {
  return InExportFrame([&]() -> bool { throw NotBuilt("AddTextBox"); });
}

void AddTextBoxFinished() {
  return InExportFrame([&]() -> void { throw NotBuilt("AddTextBoxFinished"); });
}

void AddRuleLine(_RuleLine* /*line*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddRuleLine"); });
}

void SetPageColor(_PAGECOLORFORMAT* /*format*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("SetPageColor"); });
}

