// SPDX-License-Identifier: MIT
#include "elements/font.h"

xmlNodePtr CharSet::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  // Two digits hold the whole range HasContent accepts: 0 becomes "00" and 238 becomes "EE".
  if (node != nullptr) SetAttr(node, "w:val", buff_of_f<char>("%02X", value).text);
  return node;
}

// HasContent and Write both go through this one list, so a member missing here would neither count
// as content nor be written.
std::array<const Element*, 4> Font::Members() const { return {&charset, &pitch, &family, &panose}; }

bool Font::HasContent() const { return !fontName.empty() || AnyHasContent(Members()); }

// <w:font w:name> charset pitch family panose1
xmlNodePtr Font::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewElementNode(*this, parent);
  if (node == nullptr) return nullptr;
  if (!fontName.empty()) SetAttr(node, "w:name", fontName.c_str());
  WriteMembers(document, node, Members());
  return node;
}
