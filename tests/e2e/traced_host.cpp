// SPDX-License-Identifier: MIT
// A host for the call-trace checks, in two ways of ending:
//
//   traced_host dies OUT.docx          some calls, then abort() in the middle of a paragraph
//   traced_host two OUT1.docx OUT2.docx  two documents, one after the other
#include <wmlwriter/wmlwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::u16string Widened(const char* text) { return std::u16string(text, text + std::strlen(text)); }

void StartDocument(const char* target) {
  const std::u16string path = Widened(target);
  if (!CreateOOXMLDocument(path.c_str())) {
    std::fprintf(stderr, "traced_host: cannot create %s\n", target);
    std::exit(1);
  }
  _SECTIONFORMAT section{};
  section.pageWidth = 11906;
  section.pageHeight = 16838;
  section.sectionStart = -1;
  section.textFlow = -1;
  section.marginTop = section.marginBottom = section.marginLeft = section.marginRight = 1440;
  AddSection(&section);
  SetEndSection();
}

void AddText(const char* text) {
  _PARAGRAPHFORMAT paragraph{};
  paragraph.breakType = 2;
  _CHARFORMAT look{};
  look.mask = 0x001;
  look.size = 1200;
  look.fontName = u"Georgia";
  AddParagraph(&paragraph);
  const std::u16string units = Widened(text);
  AddTextRun(units.c_str(), &look, &paragraph);
  ExitParagraph();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "dies") == 0) {
    StartDocument(argv[2]);
    AddText("Written before the host died");
    AddText("The last whole paragraph");
    _PARAGRAPHFORMAT paragraph{};
    paragraph.breakType = 2;
    AddParagraph(&paragraph);
    std::abort();
  }
  if (argc == 4 && std::strcmp(argv[1], "two") == 0) {
    for (int i = 2; i < 4; ++i) {
      StartDocument(argv[i]);
      AddText(i == 2 ? "The first document" : "The second document");
      if (!GenerateOOXMLDocument()) return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: traced_host dies OUT.docx | two OUT1.docx OUT2.docx\n");
  return 2;
}
