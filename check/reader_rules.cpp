// SPDX-License-Identifier: MIT
#include "check/reader_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "check/xml_nodes.h"

namespace package_check {
namespace {

// ----- URI references (RFC 3986, section 3 and 4.1) -----

bool IsUnreserved(unsigned char c) {
  // Takes an unsigned char because std::isalnum is undefined for negative values, which a plain
  // char may have.
  return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}
// std::strchr also finds the terminating zero of its string, so a zero character has to be ruled
// out separately.
bool IsSubDelimiter(char c) { return std::strchr("!$&'()*+,;=", c) != nullptr && c != '\0'; }

// Whether every character of `text` is unreserved, a sub-delimiter, one of
// `extra`, or a "%" with two hex digits.
bool AllOf(const std::string& text, const char* extra) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: in "a%20" the "%" is at 1 and 3 is still below the
      // size 4, while "a%2" fails. The digits are then skipped together with the "%".
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        return false;
      }
      i += 2;
    } else if (!IsUnreserved(static_cast<unsigned char>(c)) && !IsSubDelimiter(c) &&
               (c == '\0' || std::strchr(extra, c) == nullptr)) {
      return false;
    }
  }
  // An empty text passes, which is what admits empty hosts, paths, queries and fragments in the
  // callers.
  return true;
}

bool IsScheme(const std::string& text) {
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return false;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

// host = IP-literal / IPv4address / reg-name; an IP literal holds an IPv6
// address or a version form, both made of these characters.
bool IsHost(const std::string& host) {
  if (!host.empty() && host.front() == '[') {
    // The size test refuses "[]". AllOf lets percent escapes through, so a "%" between the
    // brackets needs the extra search.
    return host.size() > 2 && host.back() == ']' && AllOf(host.substr(1, host.size() - 2), ":") &&
           host.find('%') == std::string::npos;
  }
  return AllOf(host, "");
}

// authority = [ userinfo "@" ] host [ ":" port ]
bool IsAuthority(const std::string& authority) {
  std::string rest = authority;
  // Splitting at the last "@" leaves an earlier one in the user information, where AllOf refuses
  // it: "a@b@host" fails on "a@b".
  const size_t at = rest.rfind('@');
  if (at != std::string::npos) {
    if (!AllOf(rest.substr(0, at), ":")) return false;
    rest = rest.substr(at + 1);
  }
  const size_t bracket = rest.rfind(']');
  const size_t colon = rest.rfind(':');
  // A colon inside the brackets belongs to the address. In "[::1]:80" the last colon, at 5,
  // follows the bracket at 4 and starts the port; in "[::1]" it is at 2, so there is no port. An
  // empty port, as in "host:", passes.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    const std::string port = rest.substr(colon + 1);
    for (char c : port) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    }
    rest = rest.substr(0, colon);
  }
  return IsHost(rest);
}

}  // namespace

// Cuts the text down from both ends, checking each piece as it is removed: fragment, query,
// scheme, authority, and last the path. The order matters, because a fragment may hold "?" and a
// query may hold ":" or "/", which the later searches would otherwise take for delimiters.
bool IsUriReference(const std::string& text) {
  std::string rest = text;
  const size_t hash = rest.find('#');
  if (hash != std::string::npos) {
    // The cut is at the first "#", so a second one stays in the fragment and fails here, "#" not
    // being among the extra characters.
    if (!AllOf(rest.substr(hash + 1), ":@/?")) return false;
    rest = rest.substr(0, hash);
  }
  const size_t question = rest.find('?');
  if (question != std::string::npos) {
    if (!AllOf(rest.substr(question + 1), ":@/?")) return false;
    rest = rest.substr(0, question);
  }
  // A ":" before the first "/" ends a scheme; a relative reference's first
  // segment cannot hold one.
  const size_t colon = rest.find(':');
  // With no "/" at all, find gives npos, the largest size_t, so the colon in "mailto:x" still ends
  // a scheme. In "./a:b" the slash at 1 comes before the colon at 3, and the colon is left to the
  // path.
  if (colon != std::string::npos && colon < rest.find('/')) {
    if (!IsScheme(rest.substr(0, colon))) return false;
    rest = rest.substr(colon + 1);
  }
  if (rest.compare(0, 2, "//") == 0) {
    const size_t pathStart = rest.find('/', 2);
    if (!IsAuthority(
            rest.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2))) {
      return false;
    }
    rest = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
  }
  return AllOf(rest, ":@/");
}

namespace {

// ----- The checks -----

constexpr const char kContentTypesUri[] =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char kRelationshipsUri[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";

bool IsVml(const xmlNode* node) { return node->ns != nullptr && S(node->ns->href) == UriOf("v"); }

// Compares the namespace URI and the local name, so the prefix that a part happens to use makes no
// difference.
bool IsRoot(xmlDoc* document, const char* uri, const char* localName) {
  xmlNode* root = xmlDocGetRootElement(document);
  return root != nullptr && root->ns != nullptr && S(root->ns->href) == uri &&
         S(root->name) == localName;
}

// Runs the rules over the parts of one package and gathers the faults as texts. Run first collects
// the list definitions of all parts, then sends each part by its root element to the content type
// check, the relationship check or the walk over its elements. The id maps and the list levels
// outlive a single part, which is how a clash between two parts is found; part_ tells the checks
// which part they are in. One object serves one package and one Run.
class Checker {
 public:
  // Keeps references only, so the parts and the rules must outlive the checker.
  Checker(const std::vector<XmlPart>& parts, const std::set<ReaderRule>& rules)
      : parts_(parts), rules_(rules) {}

  std::vector<std::string> Run() {
    // Must come before the loop: the part with the list definitions may stand behind the parts
    // that use them.
    ReadNumbering();
    for (const XmlPart& part : parts_) {
      // A part without a tree is passed over without a report.
      if (part.document == nullptr) continue;
      // Problem and the checks below read part_, so it has to be set before any of them runs.
      part_ = &part;
      if (IsRoot(part.document, kContentTypesUri, "Types")) {
        if (On(ReaderRule::kRegisteredContentTypes)) CheckContentTypes();
      } else if (IsRoot(part.document, kRelationshipsUri, "Relationships")) {
        if (On(ReaderRule::kExternalTargetsAreUris)) CheckExternalTargets();
      } else {
        // Called whatever the rules are; each check that the walk reaches asks On for its own
        // rule.
        CheckElements();
      }
    }
    // A member is not moved from by a plain return. The move leaves problems_ unspecified and the
    // id maps stay filled, so a second Run would not start afresh.
    return std::move(problems_);
  }

 private:
  bool On(ReaderRule rule) const { return rules_.count(rule) != 0; }

  void Problem(xmlNode* node, const std::string& text) {
    problems_.push_back(part_->name + ": " + NodePath(node) + ": " + text);
  }

  // ----- Stories and tables -----

  void CheckElements() {
    std::map<xmlNode*, int> fieldDepth;  // open fields per paragraph
    // The map orders its paragraphs by address, so iterating over it would report them in an order
    // that can change from run to run.
    std::vector<xmlNode*> paragraphs;    // with fields, in document order
    ForEachElement(part_->document, [&](xmlNode* node) {
      if (IsElement(node, "w:tbl")) {
        CheckTable(node);
      } else if (IsElement(node, "w:tc")) {
        CheckCell(node);
      } else if (IsElement(node, "w:hdr") || IsElement(node, "w:ftr") ||
                 IsElement(node, "w:txbxContent")) {
        CheckStory(node);
      } else if (IsElement(node, "w:numPr")) {
        CheckListLevel(node);
      } else if (IsElement(node, "w:fldChar")) {
        CountField(node, &fieldDepth, &paragraphs);
      } else if (IsElement(node, "wp:anchor")) {
        CheckAnchorPlace(node);
      } else if (IsElement(node, "wp:docPr")) {
        CheckDrawingId(node);
      } else if (IsVml(node)) {
        CheckShapeId(node);
      }
    });
    if (!On(ReaderRule::kFieldsBalance)) return;
    // Begins left open show only after the whole part has been walked. Separators and ends without
    // a begin have been reported by CountField by then, so a count here is never negative.
    for (xmlNode* paragraph : paragraphs) {
      if (fieldDepth[paragraph] > 0) {
        Problem(paragraph, std::to_string(fieldDepth[paragraph]) +
                               " field begin(s) without an end in the paragraph");
      }
    }
  }

  void CheckAnchorPlace(xmlNode* anchor) {
    if (!On(ReaderRule::kNoAnchorInTextBox)) return;
    // Climbs through all ancestors, since the drawing sits several levels below the text box
    // content. It stops at the first match, so an anchor in nested text boxes is reported once.
    for (xmlNode* above = anchor->parent; above != nullptr; above = above->parent) {
      if (above->type == XML_ELEMENT_NODE && IsElement(above, "w:txbxContent")) {
        Problem(anchor, "an anchored drawing inside a text box");
        return;
      }
    }
  }

  void CheckStory(xmlNode* story) {
    if (On(ReaderRule::kStoryHoldsParagraph) && !HasChild(story, {"w:p"})) {
      Problem(story, "the story holds no paragraph");
    }
  }

  void CheckCell(xmlNode* cell) {
    // The two rules are tested independently: a cell whose only block is a table is reported under
    // both when both are on.
    CheckStory(cell);
    if (!On(ReaderRule::kCellEndsWithParagraph)) return;
    std::vector<xmlNode*> children = ElementChildren(cell);
    // A cell that is empty or ends with its properties has no last block to judge; the missing
    // paragraph is left to CheckStory.
    if (children.empty() || IsElement(children.back(), "w:tcPr")) return;  // a story fault
    if (!IsElement(children.back(), "w:p")) {
      Problem(cell, "the cell's last block is " + S(children.back()->name) + ", not a paragraph");
    }
  }

  // Reads w:val of the first `child` under `parent`; the fallback stands in for a missing element
  // as well as for a missing attribute. Text that does not start with a number gives 0, not the
  // fallback, which is why the callers clamp the result.
  static int IntValue(xmlNode* parent, const char* child, int fallback) {
    for (xmlNode* node : ElementChildren(parent)) {
      if (IsElement(node, child)) {
        std::optional<std::string> value = Attr(node, "w:val");
        return value ? std::atoi(value->c_str()) : fallback;
      }
    }
    return fallback;
  }

  // The grid columns that a row spans: those skipped before and after it
  // and each cell's span, a span below one covering one column. Summed
  // wide, since every value may be as large as an int.
  static int64_t ColumnsSpanned(xmlNode* row) {
    // A row with w:gridBefore 1, a cell with w:gridSpan 2 and a cell without one spans 1 + 2 + 1 =
    // 4 columns. Negative skips count as 0, so they cannot hide columns that the cells take up.
    int64_t columns = 0;
    for (xmlNode* child : ElementChildren(row)) {
      if (IsElement(child, "w:trPr")) {
        columns += std::max(IntValue(child, "w:gridBefore", 0), 0);
        columns += std::max(IntValue(child, "w:gridAfter", 0), 0);
      } else if (IsElement(child, "w:tc")) {
        int span = 1;
        for (xmlNode* properties : ElementChildren(child)) {
          if (IsElement(properties, "w:tcPr")) span = IntValue(properties, "w:gridSpan", 1);
        }
        columns += std::max(span, 1);
      }
    }
    return columns;
  }

  // Looks only at the table's own rows and grid. A table nested in a cell is a w:tbl that the walk
  // meets by itself.
  void CheckTable(xmlNode* table) {
    xmlNode* grid = nullptr;
    std::vector<xmlNode*> rows;
    for (xmlNode* child : ElementChildren(table)) {
      if (IsElement(child, "w:tblGrid")) grid = child;
      if (IsElement(child, "w:tr")) rows.push_back(child);
    }
    if (On(ReaderRule::kTableHasRowCellAndGrid)) {
      if (rows.empty()) Problem(table, "the table has no row");
      if (grid == nullptr) Problem(table, "the table has no w:tblGrid");
      for (xmlNode* row : rows) {
        if (!HasChild(row, {"w:tc"})) Problem(row, "the row has no cell");
      }
    }
    // Without a grid there is nothing to compare with; its absence is a fault of the rule above
    // and not of this one.
    if (!On(ReaderRule::kGridCoversEveryRow) || grid == nullptr) return;
    int64_t gridColumns = 0;
    // IsElement counts as 1 or 0 here, so children of the grid other than w:gridCol add nothing.
    for (xmlNode* column : ElementChildren(grid)) gridColumns += IsElement(column, "w:gridCol");
    for (xmlNode* row : rows) {
      const int64_t spanned = ColumnsSpanned(row);
      // Only an excess is a fault: with three grid columns a row spanning four is reported, a row
      // spanning two is not.
      if (spanned > gridColumns) {
        Problem(row, "the row spans " + std::to_string(spanned) + " grid columns, the grid has " +
                         std::to_string(gridColumns));
      }
    }
  }

  // ----- Lists -----

  void ReadNumbering() {
    // Serves only to build numLevels_, which gives each w:num its usable levels. Ids and levels
    // are kept and compared as text, and a missing attribute is filed under "".
    std::map<std::string, std::set<std::string>> abstractLevels;  // abstractNumId -> w:ilvl
    for (const XmlPart& part : parts_) {
      xmlNode* root = part.document == nullptr ? nullptr : xmlDocGetRootElement(part.document);
      if (!IsElement(root, "w:numbering")) continue;
      for (xmlNode* child : ElementChildren(root)) {
        if (IsElement(child, "w:abstractNum")) {
          std::set<std::string>& levels =
              abstractLevels[Attr(child, "w:abstractNumId").value_or("")];
          for (xmlNode* level : ElementChildren(child)) {
            if (IsElement(level, "w:lvl")) levels.insert(Attr(level, "w:ilvl").value_or(""));
          }
        }
      }
      // A second pass, so that a w:num finds its w:abstractNum whatever their order among the
      // children.
      for (xmlNode* child : ElementChildren(root)) {
        if (!IsElement(child, "w:num")) continue;
        // The entry is made even if no level follows. This lets CheckListLevel tell a w:num
        // without the level from a w:numId that no w:num has.
        std::set<std::string>& levels = numLevels_[Attr(child, "w:numId").value_or("")];
        for (xmlNode* member : ElementChildren(child)) {
          if (IsElement(member, "w:abstractNumId")) {
            // An unknown id yields a new empty set, so such a w:num inherits no levels.
            const std::set<std::string>& inherited =
                abstractLevels[Attr(member, "w:val").value_or("")];
            levels.insert(inherited.begin(), inherited.end());
          } else if (IsElement(member, "w:lvlOverride") && HasChild(member, {"w:lvl"})) {
            // An override counts only if it brings a w:lvl of its own; one that merely restarts
            // the count defines no level. With inherited levels 0 and 1 and a w:lvl override for
            // 2, the list has 0, 1 and 2.
            levels.insert(Attr(member, "w:ilvl").value_or(""));
          }
        }
      }
    }
  }

  void CheckListLevel(xmlNode* numberingProperties) {
    if (!On(ReaderRule::kListLevelDefined)) return;
    // The numbering part is where the lists are defined, so a w:numPr inside it is not checked as
    // a use of one.
    if (IsElement(xmlDocGetRootElement(part_->document), "w:numbering")) return;
    std::optional<std::string> numId;
    // A w:numPr without w:ilvl is checked as level 0.
    std::string level = "0";
    for (xmlNode* child : ElementChildren(numberingProperties)) {
      if (IsElement(child, "w:numId")) numId = Attr(child, "w:val").value_or("");
      if (IsElement(child, "w:ilvl")) level = Attr(child, "w:val").value_or("");
    }
    if (!numId || *numId == "0") return;  // numId 0 takes a paragraph out of any list
    // Uses find because operator[] would add the unknown id, and the next use of it would then get
    // the wrong message.
    auto found = numLevels_.find(*numId);
    if (found == numLevels_.end()) {
      Problem(numberingProperties, "w:numId " + *numId + " has no w:num");
    } else if (found->second.count(level) == 0) {
      Problem(numberingProperties,
              "w:ilvl " + level + " is not defined by the list definition of w:numId " + *numId);
    }
  }

  // ----- Fields -----

  static xmlNode* ParagraphOf(xmlNode* node) {
    // The nearest paragraph counts. A field character in a text box belongs to the paragraph in
    // the box, not to the outer one that holds the drawing.
    for (node = node->parent; node != nullptr; node = node->parent) {
      if (IsElement(node, "w:p")) return node;
    }
    return nullptr;
  }

  // Keeps the number of open fields per paragraph: a begin raises it, an end lowers it, and any
  // other type only needs it to be above 0. Nested fields work the same way, going 1, 2, 1, 0.
  // What is still open is reported by CheckElements after the walk.
  void CountField(xmlNode* fieldCharacter, std::map<xmlNode*, int>* depth,
                  std::vector<xmlNode*>* paragraphs) {
    if (!On(ReaderRule::kFieldsBalance)) return;
    xmlNode* paragraph = ParagraphOf(fieldCharacter);
    if (paragraph == nullptr) return;
    // emplace reports an insertion only for the first field character of a paragraph, so each
    // paragraph is listed once.
    if (depth->emplace(paragraph, 0).second) paragraphs->push_back(paragraph);
    int& open = (*depth)[paragraph];
    const std::string type = Attr(fieldCharacter, "w:fldCharType").value_or("");
    if (type == "begin") {
      ++open;
    } else if (open == 0) {
      // The count stays at 0 instead of turning negative. An end followed by a begin is thus two
      // faults, the stray end here and the open begin after the walk, and the two do not cancel
      // out.
      Problem(fieldCharacter, "a field " + type + " without a begin in its paragraph");
    } else if (type == "end") {
      --open;
    }
  }

  // ----- Drawing ids -----

  void CheckDrawingId(xmlNode* properties) {
    if (!On(ReaderRule::kDrawingIdsUnique)) return;
    std::optional<std::string> id = Attr(properties, "id");
    if (!id) {
      // A drawing must have an id, whereas CheckShapeId lets a shape without one pass.
      Problem(properties, "wp:docPr without an id");
    } else if (!drawingIds_.emplace(*id, part_->name).second) {
      // emplace does not replace an existing entry, so the map still names the part that used the
      // id first, which may be this same part.
      Problem(properties, "wp:docPr id " + *id + " is used in " + drawingIds_[*id] + " already");
    }
  }

  // Shape types are declared once per shape that uses them; the shapes
  // themselves need ids of their own.
  void CheckShapeId(xmlNode* shape) {
    // Everything else in the VML namespace gets here, not just one kind of shape, and shares one
    // map of ids. That map is separate from drawingIds_, so a drawing and a shape may have the
    // same id.
    if (!On(ReaderRule::kDrawingIdsUnique) || IsElement(shape, "v:shapetype")) return;
    std::optional<std::string> id = Attr(shape, "id");
    if (id && !shapeIds_.emplace(*id, part_->name).second) {
      Problem(shape, "VML shape id " + *id + " is used in " + shapeIds_[*id] + " already");
    }
  }

  // ----- Package parts -----

  void CheckExternalTargets() {
    for (xmlNode* relationship : ElementChildren(xmlDocGetRootElement(part_->document))) {
      // A relationship without TargetMode compares unequal as well and is skipped like an internal
      // one.
      if (Attr(relationship, "TargetMode") != std::optional<std::string>("External")) continue;
      const std::string target = Attr(relationship, "Target").value_or("");
      const std::string id = Attr(relationship, "Id").value_or("");
      // Needs a test of its own, because IsUriReference accepts an empty text.
      if (target.empty()) {
        Problem(relationship, "external relationship " + id + " has an empty target");
      } else if (!IsUriReference(target)) {
        Problem(relationship,
                "external relationship " + id + " targets \"" + target + "\", not a URI");
      }
    }
  }

  static bool IsRegisteredContentType(const std::string& type) {
    // Compared in full and with case, so "image/jpg" does not pass for "image/jpeg".
    static const char* const kImages[] = {"image/png",  "image/jpeg",    "image/gif", "image/bmp",
                                          "image/tiff", "image/svg+xml", "image/emf", "image/wmf"};
    for (const char* image : kImages) {
      if (type == image) return true;
    }
    const auto startsWith = [&type](const char* start) {
      return type.compare(0, std::strlen(start), start) == 0;
    };
    const bool xmlSuffix = type.size() > 4 && type.compare(type.size() - 4, 4, "+xml") == 0;
    // Apart from the plain XML type, both ends must fit:
    // "application/vnd.openxmlformats-package.relationships+xml" passes, and the same text without
    // "+xml" does not.
    return type == "application/xml" ||
           (xmlSuffix && (startsWith("application/vnd.openxmlformats-officedocument.") ||
                          startsWith("application/vnd.openxmlformats-package.")));
  }

  void CheckContentTypes() {
    for (xmlNode* node : ElementChildren(xmlDocGetRootElement(part_->document))) {
      // A missing ContentType is read as an empty type, which is not registered, and so is
      // reported too.
      const std::string type = Attr(node, "ContentType").value_or("");
      if (!IsRegisteredContentType(type)) {
        Problem(node, "content type \"" + type + "\" is not a registered one");
      }
    }
  }

  const std::vector<XmlPart>& parts_;
  const std::set<ReaderRule>& rules_;
  // Points into parts_ and is null until Run reaches its first part with a tree.
  const XmlPart* part_ = nullptr;
  std::map<std::string, std::set<std::string>> numLevels_;  // numId -> defined w:ilvl
  // Filled across all parts, since these ids must be unique in the whole package.
  std::map<std::string, std::string> drawingIds_;           // id -> the part using it first
  std::map<std::string, std::string> shapeIds_;
  std::vector<std::string> problems_;
};

}  // namespace

// The list is kept by hand: a new ReaderRule takes effect through this set and ReaderRulesInForce
// only once it is added here.
std::set<ReaderRule> AllReaderRules() {
  return {ReaderRule::kCellEndsWithParagraph,  ReaderRule::kTableHasRowCellAndGrid,
          ReaderRule::kGridCoversEveryRow,     ReaderRule::kStoryHoldsParagraph,
          ReaderRule::kListLevelDefined,       ReaderRule::kFieldsBalance,
          ReaderRule::kDrawingIdsUnique,       ReaderRule::kExternalTargetsAreUris,
          ReaderRule::kRegisteredContentTypes, ReaderRule::kNoAnchorInTextBox};
}

// A rule joins the set once the writer keeps it for every input; every
// rule does now.
std::set<ReaderRule> ReaderRulesInForce() { return AllReaderRules(); }

std::vector<std::string> ReaderRuleProblems(const std::vector<XmlPart>& parts,
                                            const std::set<ReaderRule>& rules) {
  // The checker lives only for this expression, so the references it holds stay valid throughout
  // and each call starts with empty id maps.
  return Checker(parts, rules).Run();
}

}  // namespace package_check
