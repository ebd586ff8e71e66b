// SPDX-License-Identifier: MIT
// Runs and paragraphs that look alike share one copy of their properties.
// Two runs or paragraphs whose records differ in one field the library
// reads must never be taken for alike: each field in turn, the second
// block, which differs from the first only in it, must be written
// differently.
#include <gtest/gtest.h>
#include <wmlwriter/wmlwriter.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "api/host_fixture.h"

namespace {

// The blocks between the first marker paragraph and the second, and
// between the second and the third.
struct Halves {
  std::string before;
  std::string after;
};

constexpr const char16_t* kMarker = u"MARKER";

// Adds a marker paragraph, which tells the blocks around it apart.
void AddMarker() {
  AddParagraph(nullptr);
  AddRun(kMarker);
  ExitParagraph();
}

Halves BodyHalves(const Package& package) {
  const std::string xml = package.Bytes(kDocument);
  // Where each marker paragraph begins and ends.
  std::vector<size_t> starts, ends;
  for (size_t at = xml.find("MARKER"); at != std::string::npos; at = xml.find("MARKER", at + 1)) {
    starts.push_back(xml.rfind("<w:p>", at));
    ends.push_back(xml.find("</w:p>", at) + std::string("</w:p>").size());
  }
  if (starts.size() != 3) {
    ADD_FAILURE() << "not three marker paragraphs in " << xml;
    return {};
  }
  return {xml.substr(ends[0], starts[1] - ends[0]), xml.substr(ends[1], starts[2] - ends[1])};
}

// A test name of a field's name: its letters and digits.
std::string TestName(const char* field) {
  std::string name;
  for (const char* c = field; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

struct RunCase {
  const char* field;
  std::function<void(_CHARFORMAT&)> change;
};

// A run record that sets most of what a run can have, so that a change
// of one field stands among set ones.
_CHARFORMAT BaseRun() {
  _CHARFORMAT format = Arial();
  format.mask = 0x001 | 0x002 | 0x020 | 0x080;
  format.size = 1100;
  format.style = 1;
  format.color = 0x0000FF;
  format.lcid = 0x040C;  // fr-FR
  return format;
}

class RunLookTest : public SectionHostTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunLookTest, RunsDifferingInOneFieldAreWrittenDifferently) {
  _CHARFORMAT first = BaseRun();
  _CHARFORMAT second = BaseRun();
  GetParam().change(second);
  // The second run comes soon after the first, where the pool meets its
  // look first.
  AddMarker();
  AddParagraph(nullptr);
  AddRun(u"Guten Tag", first);
  ExitParagraph();
  AddMarker();
  AddParagraph(nullptr);
  AddRun(u"Guten Tag", second);
  ExitParagraph();
  AddMarker();
  const Halves halves = BodyHalves(Generate());
  EXPECT_NE(halves.before, halves.after) << GetParam().field;
}

const RunCase kRunCases[] = {
    {"size", [](_CHARFORMAT& f) { f.size = 1400; }},
    {"style bold", [](_CHARFORMAT& f) { f.style = 0; }},
    {"style italic", [](_CHARFORMAT& f) { f.style = 3; }},
    {"underline",
     [](_CHARFORMAT& f) {
       f.mask |= 0x004;
       f.underline = 2;
     }},
    {"strike",
     [](_CHARFORMAT& f) {
       f.mask |= 0x008;
       f.strike = 1;
     }},
    {"verticalAlignment",
     [](_CHARFORMAT& f) {
       f.mask |= 0x010;
       f.verticalAlignment = 3;
     }},
    {"color", [](_CHARFORMAT& f) { f.color = 0x00FF00; }},
    {"background",
     [](_CHARFORMAT& f) {
       f.mask |= 0x040;
       f.background = 0x00FFFF;
     }},
    {"lcid", [](_CHARFORMAT& f) { f.lcid = 0x0407; }},  // de-DE
    {"spacing",
     [](_CHARFORMAT& f) {
       f.mask |= 0x100;
       f.spacing = 20;
     }},
    {"stretch",
     [](_CHARFORMAT& f) {
       f.mask |= 0x200;
       f.stretch = 800;
     }},
    {"direction",
     [](_CHARFORMAT& f) {
       f.mask |= 0x400;
       f.direction = 2;
     }},
    {"fontName", [](_CHARFORMAT& f) { f.fontName = u"Courier New"; }},
    {"position", [](_CHARFORMAT& f) { f.position = 60; }},
};

INSTANTIATE_TEST_SUITE_P(EveryField, RunLookTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return TestName(info.param.field); });

struct ParagraphCase {
  const char* field;
  std::function<void(_PARAGRAPHFORMAT&)> change;
};

// What the paragraph records point to; they live as long as the test.
struct ParagraphRecords {
  _TABSTOP stop{720, 2, 1};
  _BORDERFORMAT border{};
  _BULLETFORMAT bullet{};
};

ParagraphRecords& Records() {
  static ParagraphRecords records;
  return records;
}

// A paragraph record that sets most of what a paragraph can have.
_PARAGRAPHFORMAT BaseParagraph() {
  _PARAGRAPHFORMAT format{};
  format.mask = 0x001 | 0x002 | 0x004 | 0x008 | 0x010 | 0x020 | 0x040 | 0x100;
  format.alignment = 2;
  format.firstLineIndent = 360;
  format.leftIndent = 720;
  format.rightIndent = 240;
  format.spaceBefore = 120;
  format.spaceAfter = 60;
  format.lineSpacingRule = 0;
  format.breakType = 2;
  format.shadingColor = 0xFF000002;
  return format;
}

// A bulleted list paragraph at `level`.
void MakeBullet(_PARAGRAPHFORMAT& f, int32_t level) {
  ParagraphRecords& records = Records();
  records.bullet = _BULLETFORMAT{};
  records.bullet.bulletChar = u'*';
  records.bullet.charFormat = Arial();
  f.mask |= 0x080;
  f.numberingType = 1;
  f.listLevel = level;
  f.bulletFormat = &records.bullet;
}

// A drop cap of three lines whose letter is `hundredths` of a point.
void MakeDropCap(_PARAGRAPHFORMAT& f, int32_t hundredths) {
  f.dropCap = 1;
  f.dropCapLines = 3;
  f.dropCapDistance = 100;
  f.dropCapFontSize = hundredths;
}

class ParagraphLookTest : public SectionHostTest,
                          public ::testing::WithParamInterface<ParagraphCase> {
 protected:
  // A paragraph of one run, as a host adds it; the run gets the record
  // too, for a drop cap's letter.
  static void AddOneRunParagraph(_PARAGRAPHFORMAT format) {
    AddParagraph(&format);
    _CHARFORMAT run = Arial();
    AddTextRun(u"Guten Tag", &run, &format);
    ExitParagraph();
  }
};

TEST_P(ParagraphLookTest, ParagraphsDifferingInOneFieldAreWrittenDifferently) {
  _PARAGRAPHFORMAT first = BaseParagraph();
  _PARAGRAPHFORMAT second = BaseParagraph();
  const std::string field = GetParam().field;
  // A field that means something only beside another one is compared
  // between two records that both have that other one.
  const bool inList = field == "listLevel" || field == "bulletIndent" ||
                      field == "numberingType of a list" || field == "numberingStart";
  if (inList) MakeBullet(first, 0);
  if (inList) MakeBullet(second, 0);
  if (field == "numberingStart") first.numberingType = second.numberingType = 2;  // decimal
  if (field == "dropCapFontSize") MakeDropCap(first, 4800);
  if (field == "dropCapFontSize") MakeDropCap(second, 4800);
  GetParam().change(second);
  AddMarker();
  AddOneRunParagraph(first);
  AddMarker();
  AddOneRunParagraph(second);
  AddMarker();
  const Halves halves = BodyHalves(Generate());
  EXPECT_NE(halves.before, halves.after) << field;
}

const ParagraphCase kParagraphCases[] = {
    {"alignment", [](_PARAGRAPHFORMAT& f) { f.alignment = 3; }},
    {"firstLineIndent", [](_PARAGRAPHFORMAT& f) { f.firstLineIndent = 180; }},
    {"firstLineIndent hanging", [](_PARAGRAPHFORMAT& f) { f.firstLineIndent = -360; }},
    {"leftIndent", [](_PARAGRAPHFORMAT& f) { f.leftIndent = 1440; }},
    {"rightIndent", [](_PARAGRAPHFORMAT& f) { f.rightIndent = 480; }},
    {"spaceBefore", [](_PARAGRAPHFORMAT& f) { f.spaceBefore = 240; }},
    {"spaceAfter", [](_PARAGRAPHFORMAT& f) { f.spaceAfter = 0; }},
    {"lineSpacingRule", [](_PARAGRAPHFORMAT& f) { f.lineSpacingRule = 1; }},
    {"lineSpacing",
     [](_PARAGRAPHFORMAT& f) {
       f.lineSpacingRule = 4;
       f.lineSpacing = 300;
     }},
    {"lineSpacingPercent",
     [](_PARAGRAPHFORMAT& f) {
       f.lineSpacingRule = 5;
       f.lineSpacingPercent = 150;
     }},
    {"breakType", [](_PARAGRAPHFORMAT& f) { f.breakType = 0; }},
    {"numberingType", [](_PARAGRAPHFORMAT& f) { MakeBullet(f, 0); }},
    {"numberingType of a list", [](_PARAGRAPHFORMAT& f) { f.numberingType = 2; }},
    {"listLevel", [](_PARAGRAPHFORMAT& f) { f.listLevel = 1; }},
    {"numberingStart", [](_PARAGRAPHFORMAT& f) { f.numberingStart = 5; }},
    {"bulletIndent", [](_PARAGRAPHFORMAT& f) { f.bulletIndent = 360; }},
    {"tabStops",
     [](_PARAGRAPHFORMAT& f) {
       f.tabStops = &Records().stop;
       f.tabCount = 1;
     }},
    {"dropCap", [](_PARAGRAPHFORMAT& f) { MakeDropCap(f, 4800); }},
    {"dropCapFontSize", [](_PARAGRAPHFORMAT& f) { f.dropCapFontSize = 7200; }},
    {"shadingColor",
     [](_PARAGRAPHFORMAT& f) {
       f.extraMask |= 0x20;
       f.shadingColor = 0x00FFFF;
     }},
    {"borderFormat edges",
     [](_PARAGRAPHFORMAT& f) {
       _BORDERFORMAT& border = Records().border;
       border = _BORDERFORMAT{};
       border.boxFlags = 0x04;
       border.boxShadingColor = 0xFF000002;
       border.bottomStyle = 3;
       border.bottomWidth = 20;
       border.bottomSpace = 40;
       f.extraMask |= 0x01;
       f.borderFormat = &border;
     }},
    {"borderFormat frame",
     [](_PARAGRAPHFORMAT& f) {
       _BORDERFORMAT& border = Records().border;
       border = _BORDERFORMAT{};
       border.boxShadingColor = 0xFF000002;
       border.frameWidth = 2880;
       border.frameHorizontalAnchor = 1;
       border.frameVerticalAnchor = 1;
       border.frameVerticalDistance = -1;
       border.frameHorizontalDistance = -1;
       f.extraMask |= 0x01;
       f.borderFormat = &border;
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryField, ParagraphLookTest, ::testing::ValuesIn(kParagraphCases),
                         [](const auto& info) { return TestName(info.param.field); });

}  // namespace
