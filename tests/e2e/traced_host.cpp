// SPDX-License-Identifier: MIT
// A host for the call-trace checks, in four ways of running:
//
//   traced_host dies OUT.docx              some calls, then abort() in the middle of a paragraph
//   traced_host two OUT1.docx OUT2.docx    two documents, one after the other
//   traced_host calls DIR ACTION...        the named actions in order (below)
//   traced_host random SEED COUNT DIR      COUNT actions drawn at random
//
// An action is one export call with records of its own ("paragraph",
// "run", "table", ...; kActions lists them). Each CreateOOXMLDocument
// ("create") targets DIR/doc1.docx, DIR/doc2.docx, ...; a call that throws
// is caught and the host goes on, as a converter that skips what fails
// would. With "calls", the host frees the records that a list paragraph's
// record ("list") points to once AddParagraph has returned, as the library
// allows, and points the record at memory that crashes any read; drawn at
// random, the host keeps them (a waiting drop cap may read the record
// that a run passes, which a random host cannot keep in step). The actions
// made are printed, one a line.
#include <sys/mman.h>
#include <wmlwriter/wmlwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string Widened(const char* text) { return std::u16string(text, text + std::strlen(text)); }

_SECTIONFORMAT PageFormat() {
  _SECTIONFORMAT section{};
  section.pageWidth = 11906;
  section.pageHeight = 16838;
  section.sectionStart = -1;
  section.textFlow = -1;
  section.marginTop = section.marginBottom = section.marginLeft = section.marginRight = 1440;
  return section;
}

void StartDocument(const char* target) {
  const std::u16string path = Widened(target);
  if (!CreateOOXMLDocument(path.c_str())) {
    std::fprintf(stderr, "traced_host: cannot create %s\n", target);
    std::exit(1);
  }
  _SECTIONFORMAT section = PageFormat();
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

// A page that cannot be read: where a record pointed that the host has
// freed.
void* Unreadable() {
  static void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) std::abort();
  return page;
}

// A 1x1 PNG.
const unsigned char kPixel[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92,
    0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The host's state between actions: where its documents go, and the
// record of the paragraph it is filling, which its runs pass.
class Host {
 public:
  Host(std::string directory, bool freesListRecords)
      : directory_(std::move(directory)), freesListRecords_(freesListRecords) {}

  // Makes `action`; false when there is no such action.
  bool Make(const std::string& action) {
    const auto found = Actions().find(action);
    if (found == Actions().end()) return false;
    try {
      found->second(*this);
    } catch (MAVERR) {
      // The library gave the document up; the host goes on.
    }
    return true;
  }

  static const std::map<std::string, std::function<void(Host&)>>& Actions() {
    static const std::map<std::string, std::function<void(Host&)>> actions = {
        {"create", [](Host& h) { h.Create(); }},
        {"generate", [](Host&) { GenerateOOXMLDocument(); }},
        {"section",
         [](Host&) {
           _SECTIONFORMAT section = PageFormat();
           AddSection(&section);
         }},
        {"endsection", [](Host&) { SetEndSection(); }},
        {"header", [](Host&) { AddHeader(static_cast<_LE_WHEREVISIBLE>(0)); }},
        {"exitheader", [](Host&) { ExitHeader(); }},
        {"footer", [](Host&) { AddFooter(static_cast<_LE_WHEREVISIBLE>(0)); }},
        {"exitfooter", [](Host&) { ExitFooter(); }},
        {"evenodd", [](Host&) { SetHeaderEvenOdd(true); }},
        {"pagecolor",
         [](Host&) {
           _PAGECOLORFORMAT colour{};
           colour.color = 0x00F0FBFF;
           colour.opacity = 65536;
           SetPageColor(&colour);
         }},
        {"paragraph", [](Host& h) { h.Paragraph(); }},
        {"list", [](Host& h) { h.ListParagraph(); }},
        {"dropcap", [](Host& h) { h.DropCapParagraph(); }},
        {"exitparagraph", [](Host&) { ExitParagraph(); }},
        {"run", [](Host& h) { h.Run(); }},
        {"runnull", [](Host& h) { AddTextRun(u"no format", nullptr, &h.paragraph_); }},
        {"field",
         [](Host& h) {
           _CHARFORMAT look = h.Look();
           AddFieldCode(static_cast<_LE_FIELDCODE>(0), &look);
         }},
        {"hyperlink",
         [](Host&) {
           _HYPERLINKFORMAT link{};
           link.address = u"https://example.com/";
           AddHyperLink(&link);
         }},
        {"formbegin",
         [](Host&) {
           _RANGE range{};
           range.type = 59;
           range.fieldName = "Name";
           range.maxLength = 20;
           AddFormObjectBegin(&range);
         }},
        {"formend", [](Host&) { AddFormObjectEnd(); }},
        {"table", [](Host&) { Table(); }},
        {"row", [](Host&) { Row(); }},
        {"exitcell", [](Host&) { ExitCell(); }},
        {"exittable", [](Host&) { ExitTable(120); }},
        {"picture",
         [](Host&) {
           _PARAGRAPHFORMAT carrier{};
           carrier.breakType = 2;
           _PICTUREFORMAT picture{};
           picture.width = picture.height = 1440;
           picture.paragraphFormat = &carrier;
           AddPicture(&picture);
         }},
        {"irregular", [](Host&) { IrregularPicture(); }},
        {"stream",
         [](Host&) {
           unsigned char bytes[sizeof kPixel];
           std::memcpy(bytes, kPixel, sizeof kPixel);
           AddPictureStream(bytes, sizeof bytes, static_cast<IMF_FORMAT>(18));
         }},
        {"textbox", [](Host&) { TextBox(); }},
        {"textboxdone", [](Host&) { AddTextBoxFinished(); }},
        {"rule",
         [](Host&) {
           _RuleLine line{};
           line.style = 3;
           line.width = 30;
           line.horizontal = 1;
           line.x = 1134;
           line.y = 1880;
           line.horizontalRelativeTo = line.verticalRelativeTo = 1;
           line.length = 4535;
           AddRuleLine(&line);
         }},
        {"docinfo",
         [](Host&) {
           _DOCPROPS properties{};
           properties.title = u"Traced";
           AddDocInfo(&properties);
         }},
        {"docinfonull", [](Host&) { AddDocInfo(nullptr); }},
    };
    return actions;
  }

 private:
  void Create() {
    const std::string target = directory_ + "/doc" + std::to_string(++documents_) + ".docx";
    const std::u16string path = Widened(target.c_str());
    CreateOOXMLDocument(path.c_str());
  }

  void Paragraph() {
    paragraph_ = {};
    paragraph_.mask = 0x020;
    paragraph_.spaceAfter = 120;
    paragraph_.breakType = 2;
    AddParagraph(&paragraph_);
  }

  // A list item with tab stops and a border.
  void ListParagraph() {
    bulletFont_ = std::make_unique<std::u16string>(u"Arial");
    bullet_ = std::make_unique<_BULLETFORMAT>();
    std::memcpy(bullet_->fontName, u"Symbol", sizeof u"Symbol");
    bullet_->bulletChar = u'\u2022';
    bullet_->charFormat.mask = 0x001;
    bullet_->charFormat.size = 1100;
    bullet_->charFormat.fontName = bulletFont_->c_str();
    tabs_ = std::make_unique<_TABSTOP[]>(2);
    tabs_[0].position = 1440;
    tabs_[1].position = 2880;
    border_ = std::make_unique<_BORDERFORMAT>();
    border_->boxFlags = 0x0F;
    border_->topStyle = border_->bottomStyle = 3;
    border_->topWidth = border_->bottomWidth = 10;
    border_->noShading = 1;
    paragraph_ = {};
    paragraph_.mask = 0x0A6;
    paragraph_.leftIndent = 720;
    paragraph_.firstLineIndent = -360;
    paragraph_.breakType = 2;
    paragraph_.numberingType = 1;
    paragraph_.extraMask = 0x05;
    paragraph_.bulletFormat = bullet_.get();
    paragraph_.tabStops = tabs_.get();
    paragraph_.tabCount = 2;
    paragraph_.borderFormat = border_.get();
    AddParagraph(&paragraph_);
    if (!freesListRecords_) return;
    bulletFont_.reset();
    bullet_.reset();
    tabs_.reset();
    border_.reset();
    paragraph_.bulletFormat = static_cast<_BULLETFORMAT*>(Unreadable());
    paragraph_.tabStops = static_cast<_TABSTOP*>(Unreadable());
    paragraph_.borderFormat = static_cast<_BORDERFORMAT*>(Unreadable());
  }

  void DropCapParagraph() {
    paragraph_ = {};
    paragraph_.mask = 0x020;
    paragraph_.spaceAfter = 120;
    paragraph_.breakType = 2;
    paragraph_.dropCap = 1;
    paragraph_.dropCapLines = 2;
    paragraph_.dropCapDistance = 40;
    paragraph_.dropCapFontSize = 2400;
    AddParagraph(&paragraph_);
  }

  _CHARFORMAT Look() const {
    _CHARFORMAT look{};
    look.mask = 0x001;
    look.size = 1200;
    look.fontName = u"Georgia";
    return look;
  }

  void Run() {
    const std::u16string text = u"Run " + Widened(std::to_string(++runs_).c_str());
    _CHARFORMAT look = Look();
    AddTextRun(text.c_str(), &look, &paragraph_);
  }

  static void Table() {
    int32_t widths[] = {3000, 4000};
    _TABLEFORMAT table{};
    table.columnCount = 2;
    table.columnWidths = widths;
    AddTable(&table);
  }

  static void Row() {
    _TABLECELLFORMAT cells[2] = {};
    for (int32_t i = 0; i < 2; ++i) {
      cells[i].firstColumn = cells[i].lastColumn = cells[i].originColumn = i;
      cells[i].width = i == 0 ? 3000 : 4000;
      cells[i].topBorderStyle = cells[i].bottomBorderStyle = 3;
      cells[i].shadingColor = 0xFF000000;
    }
    _TABLEROWFORMAT row{};
    row.height = -1;
    row.cellCount = 2;
    row.cells = cells;
    AddTableRow(&row);
  }

  static void IrregularPicture() {
    int32_t bands[] = {0, 0, 1440, 1440};
    _IRREGULARPICTUREFORMAT picture{};
    picture.horizontalRelativeTo = 3;
    picture.verticalRelativeTo = 2;
    picture.right = picture.bottom = 1440;
    picture.bandCount = 1;
    picture.bands = bands;
    picture.scaleDenominatorX = picture.scaleDenominatorY = 1;
    picture.scaleNumeratorX = picture.scaleNumeratorY = 1;
    AddIrregularPicture(&picture);
  }

  static void TextBox() {
    _BOX box{};
    box.left = 0;
    box.top = 120;
    box.horizontalRelativeTo = 3;
    box.verticalRelativeTo = 2;
    box.width = 4200;
    box.height = 1300;
    box.wrapType = 2;
    box.fillColor = 0x00E8F4E8;
    box.lineColor = 0x00327D2E;
    AddTextBox(&box);
  }

  std::string directory_;
  bool freesListRecords_;
  std::unique_ptr<std::u16string> bulletFont_;
  std::unique_ptr<_BULLETFORMAT> bullet_;
  std::unique_ptr<_TABSTOP[]> tabs_;
  std::unique_ptr<_BORDERFORMAT> border_;
  int documents_ = 0;
  int runs_ = 0;
  _PARAGRAPHFORMAT paragraph_{};
};

// Actions drawn at random, documents started and ended more rarely than
// content is added.
std::vector<std::string> RandomActions(unsigned seed, int count) {
  std::vector<std::string> names;
  std::vector<double> weights;
  for (const auto& action : Host::Actions()) {
    names.push_back(action.first);
    // A call that throws gives its document up: few of them, so that most
    // documents get written.
    const bool throws = action.first == "runnull" || action.first == "docinfonull";
    const bool ends = action.first == "create" || action.first == "generate";
    const bool common = action.first == "run" || action.first == "paragraph";
    weights.push_back(throws ? 0.2 : ends ? 2 : common ? 6 : 1);
  }
  std::mt19937 random(seed);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  std::vector<std::string> actions;
  for (int i = 0; i < count; ++i) actions.push_back(names[pick(random)]);
  return actions;
}

int MakeActions(const std::string& directory, const std::vector<std::string>& actions,
                bool freesListRecords) {
  Host host(directory, freesListRecords);
  for (const std::string& action : actions) {
    std::printf("%s\n", action.c_str());
    std::fflush(stdout);
    if (!host.Make(action)) {
      std::fprintf(stderr, "traced_host: no action \"%s\"\n", action.c_str());
      return 2;
    }
  }
  return 0;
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
  if (argc >= 3 && std::strcmp(argv[1], "calls") == 0) {
    return MakeActions(argv[2], std::vector<std::string>(argv + 3, argv + argc), true);
  }
  if (argc == 5 && std::strcmp(argv[1], "random") == 0) {
    const auto seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    return MakeActions(argv[4], RandomActions(seed, std::atoi(argv[3])), false);
  }
  std::fprintf(stderr,
               "usage: traced_host dies OUT.docx | two OUT1.docx OUT2.docx | calls DIR ACTION... "
               "| random SEED COUNT DIR\n");
  return 2;
}
