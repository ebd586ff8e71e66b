// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "api/char_format.h"
#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/host_text.h"
#include "api/hyperlink_target.h"
#include "api/pictures.h"
#include "api/placement.h"
#include "elements/field.h"
#include "elements/paragraph.h"
#include "elements/run.h"

namespace {

// `_RANGE::type`.
constexpr int32_t kCheckBox = 57;
constexpr int32_t kCircledText = 58;
constexpr int32_t kTextInput = 59;
constexpr int32_t kJustifyCenter = 2;

// Appends `run` to the paragraph on top of the stack; without one the run
// is dropped, and `dropped` says so.
void AppendToTopParagraph(std::unique_ptr<TextRun> run, const char* dropped) {
  if (Paragraph* paragraph = containerStack.topAs<Paragraph>()) {
    paragraph->AddChild(std::move(run));
  } else {
    ReportDroppedContent(dropped);
  }
}

// A form field's name has at most this many characters in the format;
// longer host names are cut.
constexpr size_t kMaximumFieldNameCharacters = 65;

std::string FieldNameFrom(const char* hostName) {
  std::string name = XmlTextFromHostBytes(hostName);
  size_t characters = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    // Each character starts with a byte that is not a UTF-8 continuation.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kMaximumFieldNameCharacters) {
      ReportDropped("a form field's name has at most 65 characters; the rest is dropped");
      name.resize(i);
      break;
    }
  }
  return name;
}

std::unique_ptr<Element> CheckBoxFrom(const _RANGE& range) {
  auto checkBox = std::make_unique<CheckBoxBegin>();
  checkBox->fieldName = FieldNameFrom(range.fieldName);
  checkBox->size = range.checkBoxSize;
  return checkBox;
}

std::unique_ptr<Element> TextInputFrom(const _RANGE& range) {
  auto input = std::make_unique<InputLineBegin>();
  input->fieldName = FieldNameFrom(range.fieldName);
  if (range.maxLength != 0) input->maxLength = range.maxLength;
  return input;
}

// The begin mark of a form object, or null for a type that has none.
std::unique_ptr<Element> FormObjectBeginFrom(const _RANGE& range) {
  switch (range.type) {
    case kCheckBox:
      return CheckBoxFrom(range);
    case kTextInput:
      return TextInputFrom(range);
    case kCircledText: {
      // The text box that holds the paragraph is drawn as an oval around
      // the centred text.
      if (Paragraph* paragraph = containerStack.topAs<Paragraph>()) {
        paragraph->circledText = true;
        paragraph->properties.Set().justification.value = kJustifyCenter;
      }
      return std::make_unique<CircleTextBegin>();
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool AddFieldCode(_LE_FIELDCODE code, _CHARFORMAT* format) {
  return InExportFrame(ExportCall("AddFieldCode", code, format), [&] {
    AbandonWaitingPicture();
    if (format == nullptr) throw MissingRecord("format is null");
    auto run = std::make_unique<TextRun>();
    run->fieldCode = std::make_unique<FieldCode>();
    run->fieldCode->code = code;
    ApplyCharFormat(run->fieldCode->properties, *format);
    AppendToTopParagraph(std::move(run), "no paragraph is open; the field is dropped");
    return true;
  });
}

void AddHyperLink(_HYPERLINKFORMAT* link) {
  InExportFrame(ExportCall("AddHyperLink", link), [&] {
    if (link == nullptr) throw MissingRecord("link is null");
    WordProcessingMLDocument& document = CurrentDocument();
    const std::string address = Utf8TextFromHost(link->address);
    // A link to nowhere is no link: the runs flagged for it are plain runs.
    if (address.empty()) {
      currentHyperlinkId.clear();
      return;
    }
    currentHyperlinkId = RelateHyperlink(document, link->location, UriFromAddress(address));
  });
}

bool AddFormObjectBegin(_RANGE* range) {
  return InExportFrame(ExportCall("AddFormObjectBegin", range), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    if (range == nullptr) throw MissingRecord("range is null");
    auto run = std::make_unique<TextRun>();
    if (std::unique_ptr<Element> begin = FormObjectBeginFrom(*range)) {
      run->formObject = std::move(begin);
      run->textFree = false;
    }
    AppendToTopParagraph(std::move(run), "no paragraph is open; the form object is dropped");
    return true;
  });
}

bool AddFormObjectEnd() {
  return InExportFrame(ExportCall("AddFormObjectEnd"), [&] {
    CurrentDocument();  // fails when there is no document to add to
    AbandonWaitingPicture();
    Paragraph* paragraph = containerStack.topAs<Paragraph>();
    if (paragraph == nullptr) {
      ReportDroppedContent("no paragraph is open; the end of the form object is dropped");
      return true;
    }
    auto run = std::make_unique<TextRun>();
    run->formObject = std::make_unique<FormObjectEnd>(paragraph->OpenFormFields() > 0);
    run->textFree = false;
    paragraph->AddChild(std::move(run));
    return true;
  });
}
