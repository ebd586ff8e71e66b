// SPDX-License-Identifier: MIT
#include <string>

#include "api/frame.h"
#include "api/host_text.h"

namespace {

// A null text leaves the property as it was; an empty one clears it.
void ReplaceIfGiven(std::string& property, const char16_t* text) {
  if (text != nullptr) property = XmlTextFromHost(text);
}

}  // namespace

void AddDocInfo(_DOCPROPS* properties) {
  InExportFrame(ExportCall("AddDocInfo", properties), [&] {
    if (properties == nullptr) throw MissingRecord("properties is null");
    WordProcessingMLDocProps& core = CurrentDocument().docProps;
    ReplaceIfGiven(core.title, properties->title);
    ReplaceIfGiven(core.subject, properties->subject);
    ReplaceIfGiven(core.creator, properties->creator);
    ReplaceIfGiven(core.keywords, properties->keywords);
    ReplaceIfGiven(core.description, properties->description);
    ReplaceIfGiven(core.category, properties->category);
  });
}
