// SPDX-License-Identifier: MIT
#include "elements/numbering.h"

#include <functional>

namespace {

constexpr int32_t kBulletFormat = 1;

// Tab stops match on position and alignment; the leader does not count.
bool SameTabStops(const Tabs& a, const Tabs& b) {
  // Equal sizes let the loop index both lists by one counter; the same stops in another order do
  // not match.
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

int32_t ListLevelFromHost(int32_t code) {
  // For example, 8 stays 8, while -1 and 9 both become 0.
  return code >= kLowestListLevel && code <= kHighestListLevel ? code : kLowestListLevel;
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

// Not symmetric: only the candidate's start is read. Start defaults to 1, so a level can share
// only after its start is set to 0.
bool Level::Equals(const Level& candidate) const {
  // A level with an explicit start number always gets a definition of its
  // own.
  return candidate.start.value == 0 && listLevel == candidate.listLevel &&
         numberFormat.value == candidate.numberFormat.value && text.text == candidate.text.text &&
         SameTabStops(paragraphProperties.tabs, candidate.paragraphProperties.tabs) &&
         runProperties.size.value == candidate.runProperties.size.value &&
         runProperties.fonts.ascii == candidate.runProperties.fonts.ascii;
}

size_t Level::SharingHash() const {
  size_t seed = 0;
  HashInto(seed, listLevel);
  HashInto(seed, numberFormat.value);
  HashInto(seed, text.text);
  // The leader stays out, since levels that differ only there are equal and must hash alike.
  for (const Tab& stop : paragraphProperties.tabs.stops) {
    HashInto(seed, stop.position);
    HashInto(seed, stop.alignment);
  }
  HashInto(seed, runProperties.size.value);
  HashInto(seed, runProperties.fonts.ascii);
  return seed;
}

// Every definition has exactly one level. A numbered level without a given
// start (0, the sharing mark) counts from 1, where a reader would start
// at 0.
xmlNodePtr Level::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  // A copy, because this method is const and the stored 0 must remain the sharing mark. With start
  // 0, format 2 writes 1 and format 1 writes 0.
  Start written = start;
  if (written.value == 0 && numberFormat.value != kBulletFormat) written.value = 1;
  WriteMembers(document, node,
               {&written, &numberFormat, &text, &paragraphProperties, &runProperties});
  SetAttr(node, "w:ilvl", FormatInteger(listLevel).text);
  return node;
}

xmlNodePtr AbstractNumbering::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:abstractNumId", id.c_str());
  // Without a node the level has no parent to go under, so it is skipped.
  if (node != nullptr) level.Write(document, node);
  return node;
}

xmlNodePtr NumberingItem::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  SetAttr(node, "w:numId", id.c_str());
  SetAttr(NewChild(node, "w:abstractNumId"), "w:val", id.c_str());
  return node;
}
