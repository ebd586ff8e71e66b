#include "api/frame.h"
#include "api/not_built.h"

void AddPicture(_PICTUREFORMAT* /*format*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddPicture"); });
}

void AddIrregularPicture(_IRREGULARPICTUREFORMAT* /*format*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddIrregularPicture"); });
}

void AddPictureStream(unsigned char* /*data*/, unsigned long /*size*/, IMF_FORMAT /*format*/) {
  return InExportFrame([&]() -> void { throw NotBuilt("AddPictureStream"); });
}

