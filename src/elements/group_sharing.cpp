// SPDX-License-Identifier: MIT
#include "elements/group_sharing.h"

#include "elements/part_writer.h"
#include "elements/xml.h"

void WriteRemembered(const Element& group, WordProcessingMLDocument* document, xmlNodePtr parent,
                     WrittenGroup& memo) {
  if (parent == nullptr) return;
  // The count stops at 2, since this path returns before the increment.
  if (memo.times >= 2) {
    AppendMarkup(parent, memo.xml);
    return;
  }
  xmlNodePtr node = group.Write(document, parent);
  // Appending to a string does not fail.
  if (++memo.times == 2 && node != nullptr) AppendPartNode(node, memo.xml);
}
