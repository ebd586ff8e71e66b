// SPDX-License-Identifier: MIT
// Rules of the readers that the schema cannot see: forms that make Word
// refuse a package or offer to repair it, or that other readers misread.
// Each rule is checked over every XML part of a package at once, because
// some (drawing ids, list definitions) relate parts to each other.
#ifndef WMLWRITER_CHECK_READER_RULES_H_
#define WMLWRITER_CHECK_READER_RULES_H_

#include <libxml/tree.h>

#include <set>
#include <string>
#include <vector>

namespace package_check {

enum class ReaderRule {
  kCellEndsWithParagraph,   // a table cell's last block is a paragraph
  kTableHasRowCellAndGrid,  // every table has a row, every row a cell, and a w:tblGrid
  kGridCoversEveryRow,      // a table's w:tblGrid has a column for each grid column that
                            // any of its rows spans
  kStoryHoldsParagraph,     // every header, footer, text box content and cell holds a paragraph
  kListLevelDefined,        // a w:numPr's w:ilvl is defined by its w:numId's w:abstractNum
  kFieldsBalance,           // each paragraph's field begins, separators and ends balance
  kDrawingIdsUnique,        // wp:docPr ids present and unique in the package; VML shape ids
                            // unique in the package
  kExternalTargetsAreUris,  // external relationship targets are URI references (RFC 3986)
  kRegisteredContentTypes,  // content types are registered media types (image/jpeg, not
                            // image/jpg)
  kNoAnchorInTextBox,       // no wp:anchor inside a w:txbxContent (Word refuses to open it)
};

// A parsed XML part of a package: its entry name and its tree.
struct XmlPart {
  std::string name;
  xmlDoc* document;
};

std::set<ReaderRule> AllReaderRules();
// The rules that every package the writer makes keeps, whatever the host
// passes; the package checks of the tests and of the fuzzer enforce them.
std::set<ReaderRule> ReaderRulesInForce();

// What breaks `rules` in the parts, one text per fault naming the part and
// the node ("word/document.xml: /w:document/w:body/w:tbl/w:tr/w:tc: the
// cell's last block is w:tbl, not a paragraph"); empty when nothing does.
std::vector<std::string> ReaderRuleProblems(const std::vector<XmlPart>& parts,
                                            const std::set<ReaderRule>& rules);

// Whether `text` is a URI reference (an absolute URI or a relative
// reference) by RFC 3986's grammar. An empty text is one, too.
bool IsUriReference(const std::string& text);

}  // namespace package_check

#endif  // WMLWRITER_CHECK_READER_RULES_H_
