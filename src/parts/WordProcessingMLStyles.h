// SPDX-License-Identifier: MIT
// The styles and settings parts, whose content is almost fixed: the
// document defaults with the one paragraph style "Normal", and the
// compatibility options with the even/odd header switch.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLSTYLES_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLSTYLES_H_

#include <cstdint>

#include "parts/WordProcessingMLPart.h"

// "/word/styles.xml"; made for the moment of saving it.
class WordProcessingMLStyles : public WordProcessingMLPart {
 public:
  WordProcessingMLStyles();

  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

// "/word/settings.xml".
class WordProcessingMLSettings : public WordProcessingMLPart {
 public:
  // -1 not written, 0 off, 1 on.
  int32_t evenAndOddHeaders = kUnset;

  WordProcessingMLSettings();

  UniqueXmlDoc BuildXml(WordProcessingMLDocument* document, opcContainer* container,
                        opcPart* part) override;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLSTYLES_H_
