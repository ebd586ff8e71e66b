#include "elements/numbering.h"

namespace {

const char* const kNumberFormatNames[] = {nullptr,       "bullet",     "decimal",
                                          "lowerRoman",  "upperRoman", "lowerLetter",
                                          "upperLetter", "aiueo",      "ideographDigital"};

// Tab stops match on position and alignment; the leader does not count.
bool SameTabStops(const Tabs& a, const Tabs& b) {
  if (a.stops.size() != b.stops.size()) return false;
  for (size_t i = 0; i < a.stops.size(); ++i) {
    if (a.stops[i].position != b.stops[i].position ||
        a.stops[i].alignment != b.stops[i].alignment) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool BulletType::HasContent() const { return Keyword(kNumberFormatNames, value) != nullptr; }

xmlNodePtr BulletType::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetKeywordAttr(node, "w:val", kNumberFormatNames, value);
  return node;
}

xmlNodePtr LevelText::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:val", text.c_str());
  return node;
}

xmlNodePtr Start::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:val", FormatInteger(value).text);
  return node;
}

bool Level::Equals(const Level& candidate) const {
  // A level with an explicit start number always gets a definition of its
  // own.
  return candidate.start.value == 0 && numberFormat.value == candidate.numberFormat.value &&
         text.text == candidate.text.text &&
         SameTabStops(paragraphProperties.tabs, candidate.paragraphProperties.tabs) &&
         runProperties.size.value == candidate.runProperties.size.value &&
         runProperties.fonts.ascii == candidate.runProperties.fonts.ascii;
}

// Every definition has exactly one level, level 0.
xmlNodePtr Level::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  WriteMembers(document, node,
               {&start, &numberFormat, &text, &paragraphProperties, &runProperties});
  SetAttr(node, "w:ilvl", "0");
  return node;
}

xmlNodePtr AbstractNumbering::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:abstractNumId", id.c_str());
  if (node != nullptr) level.Write(document, node);
  return node;
}

xmlNodePtr NumberingItem::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:numId", id.c_str());
  SetAttr(NewChild(node, "w:abstractNumId"), "w:val", id.c_str());
  return node;
}
