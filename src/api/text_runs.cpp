// SPDX-License-Identifier: MIT
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "api/char_format.h"
#include "api/diagnostics.h"
#include "api/frame.h"
#include "api/host_text.h"
#include "api/paragraph_format.h"
#include "api/pictures.h"
#include "api/placement.h"
#include "api/trace.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "host/host.h"

namespace {

// `_CHARFORMAT::effectsMask` and `effects`.
constexpr uint32_t kLineBreakBitValid = 0x01;
constexpr uint32_t kLineBreakAfter = 0x02;
constexpr uint32_t kTrailingSoftHyphen = 0x40;
// `_CHARFORMAT::flags`.
constexpr uint32_t kHyperlinkRun = 0x2000;
// `_PARAGRAPHFORMAT::breakType`: no break before the paragraph.
constexpr int32_t kNoBreakBefore = 2;

bool EndsWith(std::u16string_view text, char16_t unit) {
  return !text.empty() && text.back() == unit;
}

// Puts the content of the host's `hostText` into `run`; whether the run
// then carries text (or a tab). A one-unit text is never shortened: a lone
// "-" stays a hyphen and a lone line feed stays text.
bool FillRun(TextRun& run, const char16_t* hostText, const _CHARFORMAT& format) {
  std::u16string_view text(hostText);
  bool softHyphen = false;
  if (text.size() > 1 && EndsWith(text, u'-') && (format.effects & kTrailingSoftHyphen) != 0) {
    text.remove_suffix(1);
    softHyphen = true;
  }
  if (text.size() > 1 && EndsWith(text, u'\n')) text.remove_suffix(1);

  bool carriesText = false;
  if (text == u"\t") {
    run.hasTab = true;
    carriesText = true;
  } else if (!text.empty()) {
    // What XML cannot carry is left out on the way to UTF-8; a text of
    // nothing else carries nothing.
    const std::string utf8 = XmlTextFromHost(text);
    if (!utf8.empty()) {
      run.AddChild(std::make_unique<RunText>(utf8));
      carriesText = true;
    }
  }

  if (softHyphen) run.AddChild(std::make_unique<SoftHyphen>());
  if ((format.effectsMask & kLineBreakBitValid) != 0 && (format.effects & kLineBreakAfter) != 0) {
    run.AddChild(std::make_unique<LineBreak>());
  }
  if ((format.flags & kHyperlinkRun) != 0 && !currentHyperlinkId.empty()) {
    run.hyperLink.Set().relationshipId = currentHyperlinkId;
  }
  return carriesText;
}

// The first run of a drop-cap paragraph is its letter; the rest of the text
// goes to a continuation paragraph built from the same record. Only a
// section can hold the framed letter beside its text; a cell or a text box
// keeps one ordinary paragraph, and a header or footer keeps the frame and
// tries again with the next run.
void SplitDropCap(Paragraph& dropCap, std::unique_ptr<TextRun> letterRun,
                  _PARAGRAPHFORMAT* paragraphFormat) {
  trace::LateArgument("paragraphFormat", paragraphFormat);
  if (paragraphFormat == nullptr)
    throw MissingRecord("paragraphFormat is null for the letter of a drop cap");
  TextRun& letter = static_cast<TextRun&>(dropCap.AddChild(std::move(letterRun)));

  auto continuation = std::make_unique<Paragraph>();
  paragraphFormat->dropCapDone = 1;
  paragraphFormat->breakType = kNoBreakBefore;
  continuation->properties.Set().suppressFrame = true;
  continuation->properties.Set().suppressIndentation = false;
  ApplyParagraphFormat(*continuation, *paragraphFormat);

  containerStack.pop();
  const BlockContainer container = BlockContainer::OnTop();
  if (container.section != nullptr) {
    // Like any font size, one that comes to less than a half-point is not
    // written; the letter then keeps its own size.
    if (dropCap.properties->dropCapSize >= 1) {
      letter.properties.Set().size.value = dropCap.properties->dropCapSize;
    }
    // The continuation takes the letter paragraph's place on the stack.
    containerStack.push(&container.AddParagraph(std::move(continuation)));
    return;
  }
  if (container.cell != nullptr || container.textBox != nullptr) {
    dropCap.properties.Set().suppressFrame = true;
    dropCap.properties.Set().suppressIndentation = false;
  }
  containerStack.push(&dropCap);
}

void AppendRun(Paragraph& paragraph, std::unique_ptr<TextRun> run, bool carriesText,
               _PARAGRAPHFORMAT* paragraphFormat) {
  if (run->properties->rtl.HasContent() && run->properties->rtl.get()->value == 1)
    paragraph.properties.Set().bidi.Set().value = 1;
  // A run without text leaves only its look, which the paragraph mark takes.
  if (!paragraph.properties->suppressIndentation) {
    if (carriesText) {
      paragraph.AddChild(std::move(run));
    } else {
      paragraph.properties.Set().runProperties = *run->properties;
    }
    return;
  }
  // A drop-cap paragraph waits for a run with text to be its letter.
  if (carriesText) SplitDropCap(paragraph, std::move(run), paragraphFormat);
}

}  // namespace

bool AddTextRun(const char16_t* text, _CHARFORMAT* format, _PARAGRAPHFORMAT* paragraphFormat) {
  // The paragraph record is read only by a drop-cap split, and traced there.
  return InExportFrame(ExportCall("AddTextRun", text, format), [&] {
    AbandonWaitingPicture();
    if (format == nullptr) throw MissingRecord("format is null");
    auto run = std::make_unique<TextRun>();
    RunProperties look;
    ApplyCharFormat(look, *format);
    run->properties.ShareFrom(CurrentDocument().runLooks, std::move(look));
    const bool carriesText = FillRun(*run, text != nullptr ? text : u"", *format);
    if (Paragraph* paragraph = containerStack.topAs<Paragraph>()) {
      AppendRun(*paragraph, std::move(run), carriesText, paragraphFormat);
    } else {
      ReportDroppedContent("no paragraph is open; the run is dropped");
    }
    return true;
  });
}
