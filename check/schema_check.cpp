// SPDX-License-Identifier: MIT
#include "check/schema_check.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <regex>
#include <utility>

#include "check/namespaces.h"
#include "check/xml_nodes.h"

#ifndef WMLWRITER_SCHEMA_DIR
#define WMLWRITER_SCHEMA_DIR ""
#endif

namespace package_check {
namespace {

using package_namespaces::Prefix;

// A new element in the namespace of `like`, for repairs of a copy.
xmlNode* NewSibling(xmlNode* like, const char* localName) {
  return xmlNewDocNode(like->doc, like->ns, X(localName), nullptr);
}

void InsertFirst(xmlNode* parent, xmlNode* child) {
  std::vector<xmlNode*> children = ElementChildren(parent);
  if (children.empty()) {
    xmlAddChild(parent, child);
  } else {
    xmlAddPrevSibling(children.front(), child);
  }
}

// w:font: the writer's child order charset, pitch, family, panose1 (any of
// them, each at most once, nothing else).
const char* const kWriterFontOrder[] = {"w:charset", "w:pitch", "w:family", "w:panose1"};
// The schema's order of the same children.
const char* const kSchemaFontOrder[] = {"w:panose1", "w:charset", "w:family", "w:pitch"};

bool HasWriterFontOrder(xmlNode* font) {
  if (!IsElement(font, "w:font")) return false;
  size_t next = 0;
  for (xmlNode* child : ElementChildren(font)) {
    while (next < 4 && !IsElement(child, kWriterFontOrder[next])) ++next;
    if (next == 4) return false;
    ++next;
  }
  return true;
}

void PutFontChildrenInSchemaOrder(xmlNode* font) {
  std::vector<xmlNode*> children = ElementChildren(font);
  for (xmlNode* child : children) xmlUnlinkNode(child);
  for (const char* name : kSchemaFontOrder) {
    for (xmlNode* child : children) {
      if (IsElement(child, name)) xmlAddChild(font, child);
    }
  }
}

// ---------------------------------------------------------------------------
// The allowed deviations: each is one element, one message of libxml2's
// validator (with namespace URIs written as the registered prefixes) and a
// check of the node that the error names.
//
// Where the validator stops checking an element's content at the error
// ("This element is not expected"), `repair` makes the form valid in a copy
// of the part, which is then validated again, so that nothing behind an
// allowed deviation goes unchecked.

struct DeviationRule {
  Deviation deviation;
  bool always;
  const char* element;  // the error's node; "*" for any element
  const char* parent;   // the node's parent, or null for any
  const char* message;  // ECMAScript regular expression over the whole message
  bool (*holds)(xmlNode* node);
  // Changes the node's parent into a valid form; null when the validator
  // skips nothing after the error.
  void (*repair)(xmlNode* node);
};

const DeviationRule kDeviationRules[] = {
    {Deviation::kPageMarginsWithoutGutter, true, "w:pgMar", "w:sectPr",
     R"(^Element 'w:pgMar': The attribute 'w:gutter' is required but missing\.$)",
     [](xmlNode* node) { return !Attr(node, "w:gutter"); }, nullptr},
    // The first of the writer's children that the schema does not expect
    // there; the check looks at all the children.
    {Deviation::kFontChildOrder, true, "*", "w:font",
     R"(^Element 'w:(charset|pitch|family|panose1)': This element is not expected\. Expected is (one of )?\( [^)]* \)\.$)",
     [](xmlNode* node) { return HasWriterFontOrder(node->parent); },
     [](xmlNode* node) { PutFontChildrenInSchemaOrder(node->parent); }},
    {Deviation::kFontWithoutName, true, "w:font", "w:fonts",
     R"(^Element 'w:font': The attribute 'w:name' is required but missing\.$)",
     [](xmlNode* node) { return !Attr(node, "w:name") && !ElementChildren(node).empty(); },
     nullptr},
    {Deviation::kTabAlignmentBoth, true, "w:tab", "w:tabs",
     R"(^Element 'w:tab', attribute 'w:val)"
     R"(': \[facet 'enumeration'\] The value 'both' is not an element of the set \{[^}]*\}\.$)",
     [](xmlNode* node) { return Attr(node, "w:val") == "both"; }, nullptr},
    {Deviation::kTableJustifyBoth, true, "w:jc", "w:tblPr",
     R"(^Element 'w:jc', attribute 'w:val)"
     R"(': \[facet 'enumeration'\] The value 'both' is not an element of the set \{[^}]*\}\.$)",
     [](xmlNode* node) { return Attr(node, "w:val") == "both"; }, nullptr},
    {Deviation::kWrapSideNone, true, "w10:wrap", nullptr,
     R"(^Element 'w10:wrap', attribute 'side)"
     R"(': \[facet 'enumeration'\] The value 'none' is not an element of the set \{[^}]*\}\.$)",
     [](xmlNode* node) {
       return Attr(node, "side") == "none" && Attr(node, "type") == "topAndBottom";
     },
     nullptr},

    {Deviation::kCheckBoxWithoutSize, false, "w:checkBox", nullptr,
     R"(^Element 'w:checkBox': Missing child element\(s\)\. Expected is one of \( w:size, w:sizeAuto \)\.$)",
     [](xmlNode* node) {
       return !HasChild(node, {"w:size", "w:sizeAuto"});
     },
     nullptr},
    // A check box with a default or a state but no size.
    {Deviation::kCheckBoxWithoutSize, false, "*", "w:checkBox",
     R"(^Element 'w:(default|checked)': This element is not expected\. Expected is one of \( w:size, w:sizeAuto \)\.$)",
     [](xmlNode* node) {
       return !HasChild(node->parent, {"w:size", "w:sizeAuto"});
     },
     [](xmlNode* node) { InsertFirst(node->parent, NewSibling(node->parent, "sizeAuto")); }},
    {Deviation::kWrapThroughWithoutPolygon, false, "wp:wrapThrough", nullptr,
     R"(^Element 'wp:wrapThrough': Missing child element\(s\)\. Expected is \( wp:wrapPolygon \)\.$)",
     [](xmlNode* node) { return ElementChildren(node).empty(); }, nullptr},
    {Deviation::kNegativeSpaceBefore, false, "w:spacing", nullptr,
     R"(^Element 'w:spacing', attribute 'w:before': '-1' is not a valid value of the union type '\{[^}]*\}ST_TwipsMeasure'\.$)",
     [](xmlNode* node) { return Attr(node, "w:before") == "-1"; }, nullptr},
};

const std::vector<std::regex>& DeviationPatterns() {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> compiled;
    for (const DeviationRule& rule : kDeviationRules) compiled.emplace_back(rule.message);
    return compiled;
  }();
  return patterns;
}

// Writes "{uri}name" as "prefix:name" for the registered namespaces.
std::string WithPrefixes(std::string message) {
  for (const Prefix& p : package_namespaces::kAll) {
    std::string braced = std::string("{") + p.uri + "}";
    std::string prefixed = std::string(p.prefix) + ":";
    for (size_t at = message.find(braced); at != std::string::npos;
         at = message.find(braced, at + prefixed.size())) {
      message.replace(at, braced.size(), prefixed);
    }
  }
  return message;
}

// ---------------------------------------------------------------------------
// Schema validation

struct SchemaSet {
  bool available = false;  // the folder exists
  xmlSchemaPtr schema = nullptr;
  std::string loadError;  // why a present folder gave no schema
};

void CollectSchemaParseError(void* data, xmlError* error) {
  auto* message = static_cast<std::string*>(data);
  if (error->level < XML_ERR_ERROR || message->size() > 2000) return;
  *message += (message->empty() ? "" : "; ") + S(X(error->file)) + ":" +
              std::to_string(error->line) + ": " + Trimmed(error->message);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Loaded once per process and kept to its end.
const SchemaSet& Schemas() {
  static const SchemaSet* set = [] {
    auto* loaded = new SchemaSet;
    const std::string directory = WMLWRITER_SCHEMA_DIR;
    loaded->available = IsDirectory(directory);
    if (!loaded->available) return loaded;
    xmlInitParser();
    std::string path = directory + "/word.xsd";
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.c_str());
    if (parser == nullptr) {
      loaded->loadError = "xmlSchemaNewParserCtxt failed for " + path;
      return loaded;
    }
    xmlSchemaSetParserStructuredErrors(parser, CollectSchemaParseError, &loaded->loadError);
    loaded->schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (loaded->schema == nullptr && loaded->loadError.empty()) {
      loaded->loadError = "xmlSchemaParse failed for " + path;
    }
    return loaded;
  }();
  return *set;
}

struct RawError {
  int line;
  xmlNode* node;
  std::string message;  // with prefixes
};

void CollectValidityError(void* data, xmlError* error) {
  static_cast<std::vector<RawError>*>(data)->push_back(
      {error->line, static_cast<xmlNode*>(error->node), WithPrefixes(Trimmed(error->message))});
}

std::vector<RawError> Validate(xmlDoc* document) {
  std::vector<RawError> errors;
  xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(Schemas().schema);
  if (context == nullptr) {
    errors.push_back({0, nullptr, "xmlSchemaNewValidCtxt failed"});
    return errors;
  }
  xmlSchemaSetValidStructuredErrors(context, CollectValidityError, &errors);
  int result = xmlSchemaValidateDoc(context, document);
  xmlSchemaFreeValidCtxt(context);
  if (result != 0 && errors.empty()) {
    errors.push_back({0, nullptr, "xmlSchemaValidateDoc gave " + std::to_string(result)});
  }
  return errors;
}

const DeviationRule* MatchDeviation(const RawError& error, const std::set<Deviation>& extra) {
  const std::vector<std::regex>& patterns = DeviationPatterns();
  for (size_t i = 0; i < std::size(kDeviationRules); ++i) {
    const DeviationRule& rule = kDeviationRules[i];
    if (!rule.always && extra.count(rule.deviation) == 0) continue;
    xmlNode* node = error.node;
    if (!IsElement(node, rule.element)) continue;
    if (rule.parent != nullptr && !IsElement(node->parent, rule.parent)) continue;
    if (!std::regex_search(error.message, patterns[i])) continue;
    if (rule.holds(node)) return &rule;
  }
  return nullptr;
}

// The child positions from the document down to `node`.
std::vector<size_t> PositionPath(xmlNode* node) {
  std::vector<size_t> path;
  for (; node != nullptr && node->type != XML_DOCUMENT_NODE; node = node->parent) {
    size_t position = 0;
    for (xmlNode* sibling = node->prev; sibling != nullptr; sibling = sibling->prev) ++position;
    path.push_back(position);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

xmlNode* AtPositionPath(xmlDoc* document, const std::vector<size_t>& path) {
  xmlNode* node = reinterpret_cast<xmlNode*>(document);
  for (size_t position : path) {
    node = node->children;
    for (size_t i = 0; i < position && node != nullptr; ++i) node = node->next;
    if (node == nullptr) return nullptr;
  }
  return node;
}

}  // namespace

std::vector<SchemaFault> SchemaFaults(xmlDoc* original, const std::set<Deviation>& extra) {
  if (Schemas().schema == nullptr) return {};
  std::vector<SchemaFault> faults;
  // How often each fault was seen in one round; a later round sees the
  // earlier ones again, plus those that a repaired deviation had hidden.
  std::map<std::pair<std::string, std::string>, size_t> reported;
  OwnedDoc copy;
  xmlDoc* current = original;
  for (int round = 0; round < 100; ++round) {
    std::vector<RawError> errors = Validate(current);
    std::map<std::pair<std::string, std::string>, size_t> seen;
    std::vector<std::pair<xmlNode*, const DeviationRule*>> repairs;
    for (const RawError& error : errors) {
      const DeviationRule* rule = MatchDeviation(error, extra);
      if (rule != nullptr) {
        if (rule->repair != nullptr) repairs.emplace_back(error.node, rule);
        continue;
      }
      std::pair<std::string, std::string> key(NodePath(error.node), error.message);
      if (++seen[key] > reported[key]) {
        reported[key] = seen[key];
        faults.push_back({error.line, key.first, key.second});
      }
    }
    if (repairs.empty()) break;
    if (copy == nullptr) {
      // Find every node in the copy before changing any of it.
      copy.reset(xmlCopyDoc(original, 1));
      if (copy == nullptr) {
        faults.push_back({0, "/", "xmlCopyDoc failed; content after a deviation is unchecked"});
        break;
      }
      for (auto& repair : repairs) {
        xmlNode* node = AtPositionPath(copy.get(), PositionPath(repair.first));
        if (node == nullptr || node->type != XML_ELEMENT_NODE ||
            S(node->name) != S(repair.first->name)) {
          faults.push_back({repair.first->line, NodePath(repair.first),
                            "the copy differs; content after this deviation is unchecked"});
          node = nullptr;
        }
        repair.first = node;
      }
      current = copy.get();
    }
    std::set<xmlNode*> repaired;  // several errors may name children of one parent
    for (const auto& [node, rule] : repairs) {
      if (node != nullptr && repaired.insert(node->parent).second) rule->repair(node);
    }
  }
  return faults;
}

std::set<Deviation> UnusualInputDeviations() {
  std::set<Deviation> unusual;
  for (const DeviationRule& rule : kDeviationRules) {
    if (!rule.always) unusual.insert(rule.deviation);
  }
  return unusual;
}

std::string SchemaDirectory() { return WMLWRITER_SCHEMA_DIR; }
bool SchemaFolderPresent() { return Schemas().available; }

bool SchemaFolderPresentOrNotice() {
  if (SchemaFolderPresent()) return true;
  static bool told = false;
  if (!told) {
    std::fprintf(stderr, "schema checks skipped: %s not found\n", SchemaDirectory().c_str());
    told = true;
  }
  return false;
}
const std::string& SchemaLoadError() { return Schemas().loadError; }

}  // namespace package_check
