// SPDX-License-Identifier: MIT
#include "package_check.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "check/part_names.h"
#include "check/reader_rules.h"
#include "check/schema_check.h"
#include "check/xml_nodes.h"
#include "check/zip_reader.h"

namespace package_check {
namespace {

using Entry = ZipEntry;

// Reads a ZIP package from memory and collects faults as text instead of stopping at the first.
// Data flows one way: the archive becomes a list of entries, these get an index by lowered name,
// and the XML among them becomes parsed trees that the later checks share. Those checks look parts
// up through the index and the trees, so both must be filled first. A tree that could not be built
// reads as null, and most checks then pass over that part, because its fault was noted at parsing.
constexpr const char kContentTypesPart[] = "[Content_Types].xml";
constexpr const char kContentTypesNs[] =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char kRelationshipsNs[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char kOfficeRelationshipsNs[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char kOfficeDocumentType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// ----- XML -----

struct ContextFree {
  // Frees the context only. The tree it produced belongs to the OwnedDoc and outlives it.
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

std::string Text(const xmlChar* text) { return S(text); }

std::string Attribute(xmlNode* node, const char* name) {
  // Only an attribute without a namespace matches, so a prefixed attribute with the same local
  // name is not picked up.
  return Take(xmlGetNoNsProp(node, X(name)));
}

bool Is(xmlNode* node, const char* ns, const char* localName) {
  // Compares the namespace URI rather than the prefix, so <Types> under a default namespace and
  // <ct:Types> bound to the same URI both match. The node must not be null; callers test the root
  // first.
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && Text(node->ns->href) == ns &&
         Text(node->name) == localName;
}

// Parses a part; null and a reason when it is not well-formed. A document
// nested deeper than the parser is willing to go is no fault of the
// writer's: `tooDeep` says so and the part is taken as it is.
OwnedDoc Parse(const Entry& entry, std::string* error, bool* tooDeep) {
  *tooDeep = false;
  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (context == nullptr) {
    *error = "xmlNewParserCtxt failed";
    return nullptr;
  }
  // The parser prints nothing itself, since the last error is read from the context below. No
  // network access is made for external entities, and the parser's built-in size limits are
  // relaxed for large parts.
  OwnedDoc document(xmlCtxtReadMemory(
      context.get(), entry.bytes.data(), static_cast<int>(entry.bytes.size()), entry.name.c_str(),
      nullptr, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (document != nullptr && context->wellFormed) return document;
  // The error record lives inside the context, so its text is copied into a string before the
  // context is freed on return.
  xmlError* last = xmlCtxtGetLastError(context.get());
  std::string message = last != nullptr && last->message != nullptr ? last->message : "unknown";
  // libxml2 ends its messages with a newline, which would break up the one-line problem text.
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  // Depth is recognised by the wording of the parser's message. In this case `error` stays
  // untouched, and the caller must look at `tooDeep` before reporting.
  if (message.find("Excessive depth") != std::string::npos) {
    *tooDeep = true;
    return nullptr;
  }
  *error = entry.name + " is not well-formed: line " +
           std::to_string(last != nullptr ? last->line : 0) + ": " + message;
  return nullptr;
}

struct Relationship {
  std::string id;
  std::string type;
  // Kept as written. It only becomes an entry name once a caller resolves it against the part that
  // owns the relationship.
  std::string target;
  bool external = false;
};

class Checker {
 public:
  explicit Checker(std::vector<std::string>* problems) : problems_(*problems) {}

  void Run(const std::string& bytes) {
    std::string error;
    // An archive that cannot be read yields this single problem, since the other checks all work
    // from its entries.
    if (!ReadZip(bytes, &entries_, &error)) {
      Problem(error);
      return;
    }
    // The order matters: Find needs the index and Xml needs the parsed trees, and every check
    // below uses one or both.
    IndexEntries();
    ParseXmlParts();
    CheckContentTypes();
    CheckPackageRelationships();
    for (const Entry& entry : entries_) {
      if (std::optional<std::string> source = SourceOfRelationshipPart(entry.name)) {
        CheckRelationshipPart(entry.name, *source);
      } else if (EndsWithIgnoringAsciiCase(entry.name, ".xml") && entry.name != kContentTypesPart) {
        CheckRelationshipAttributes(entry.name);
      }
    }
    CheckSchema();
    CheckReaderRules();
  }

 private:
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  void IndexEntries() {
    for (size_t i = 0; i < entries_.size(); ++i) {
      const std::string& name = entries_[i].name;
      if (name.empty() || name[0] == '/' || name.back() == '/') {
        Problem("entry \"" + name + "\" is not a part name");
      }
      // Names that differ only in ASCII case count as the same part, so "word/A.xml" followed by
      // "word/a.xml" is reported. The index keeps the first of them.
      if (!byName_.emplace(LoweredAscii(name), i).second) {
        Problem("entry " + name + " is in the archive twice");
      }
    }
  }

  const Entry* Find(const std::string& name) const {
    auto found = byName_.find(LoweredAscii(name));
    // The pointer leads into entries_, so it holds only while that vector is left alone.
    return found == byName_.end() ? nullptr : &entries_[found->second];
  }

  void ParseXmlParts() {
    for (const Entry& entry : entries_) {
      if (!EndsWithIgnoringAsciiCase(entry.name, ".xml") &&
          !EndsWithIgnoringAsciiCase(entry.name, ".rels"))
        continue;
      std::string error;
      bool tooDeep = false;
      OwnedDoc document = Parse(entry, &error, &tooDeep);
      if (document != nullptr) {
        parsed_.emplace(LoweredAscii(entry.name), std::move(document));
      } else if (!tooDeep) {
        Problem(error);
      }
    }
  }

  // Returns a borrowed tree, or null when the entry is absent, is not XML by its extension, or did
  // not parse. Null therefore does not prove that the part is missing; Find answers that.
  xmlDoc* Xml(const std::string& name) const {
    auto found = parsed_.find(LoweredAscii(name));
    return found == parsed_.end() ? nullptr : found->second.get();
  }

  void CheckContentTypes() {
    if (Find(kContentTypesPart) == nullptr) {
      Problem(std::string("the package has no ") + kContentTypesPart);
      return;
    }
    xmlDoc* document = Xml(kContentTypesPart);
    if (document == nullptr) return;  // reported as not well-formed
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr || !Is(root, kContentTypesNs, "Types")) {
      Problem(std::string(kContentTypesPart) + " has no Types root");
      return;
    }
    std::map<std::string, std::string> defaults;   // lowered extension
    std::map<std::string, std::string> overrides;  // lowered part name without "/"
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
      if (Is(node, kContentTypesNs, "Default")) {
        std::string extension = Attribute(node, "Extension");
        if (!defaults.emplace(LoweredAscii(extension), Attribute(node, "ContentType")).second) {
          Problem("content type default for \"" + extension + "\" given twice");
        }
      } else if (Is(node, kContentTypesNs, "Override")) {
        std::string partName = Attribute(node, "PartName");
        // Skipping such a name also guarantees that substr(1) below has a leading slash to remove:
        // "/word/document.xml" becomes "word/document.xml", the form entry names take.
        if (partName.empty() || partName[0] != '/') {
          Problem("content type override for \"" + partName + "\", which is no part name");
          continue;
        }
        if (!overrides.emplace(LoweredAscii(partName.substr(1)), Attribute(node, "ContentType"))
                 .second) {
          Problem("content type override for " + partName + " given twice");
        }
        if (Find(partName.substr(1)) == nullptr) {
          Problem("content type override for " + partName + ", which is not in the package");
        }
      }
    }
    for (const Entry& entry : entries_) {
      if (entry.name == kContentTypesPart) continue;
      auto override = overrides.find(LoweredAscii(entry.name));
      std::string type;
      // An override wins outright. If its content type is empty, the default for the extension is
      // not tried and the entry is reported as having none.
      if (override != overrides.end()) {
        type = override->second;
      } else {
        size_t dot = entry.name.rfind('.');
        size_t slash = entry.name.rfind('/');
        // The dot must come after the last slash to start an extension. In "word/document.xml" the
        // dot is at 13 and the slash at 4, giving "xml"; in "a.b/c" the dot at 1 precedes the
        // slash at 3, so there is no extension.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
          auto byExtension = defaults.find(LoweredAscii(entry.name.substr(dot + 1)));
          if (byExtension != defaults.end()) type = byExtension->second;
        }
      }
      if (type.empty()) Problem(entry.name + " has no content type");
    }
  }

  // The relationships of a relationship part, as written; false when the
  // part is not there or could not be parsed.
  bool ReadRelationships(const std::string& relsName, std::vector<Relationship>* out) {
    xmlDoc* document = Xml(relsName);
    if (document == nullptr) return false;
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr || !Is(root, kRelationshipsNs, "Relationships")) {
      Problem(relsName + " has no Relationships root");
      return false;
    }
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
      if (!Is(node, kRelationshipsNs, "Relationship")) continue;
      Relationship relationship;
      relationship.id = Attribute(node, "Id");
      relationship.type = Attribute(node, "Type");
      relationship.target = Attribute(node, "Target");
      // Anything but exactly "External", including a missing mode, makes the relationship
      // internal, and its target is then looked up in the package.
      relationship.external = Attribute(node, "TargetMode") == "External";
      out->push_back(std::move(relationship));
    }
    return true;
  }

  void CheckPackageRelationships() {
    std::vector<Relationship> relationships;
    // A part with the wrong root gives two problems, one from ReadRelationships and this one.
    if (Find("_rels/.rels") == nullptr || !ReadRelationships("_rels/.rels", &relationships)) {
      Problem("the package has no readable _rels/.rels");
      return;
    }
    bool mainDocument = false;
    for (const Relationship& relationship : relationships) {
      // The empty source makes the target resolve from the package root. An external target cannot
      // count, as the main document must be an entry here.
      if (relationship.type == kOfficeDocumentType && !relationship.external &&
          Find(ResolveTarget("", relationship.target)) != nullptr) {
        mainDocument = true;
      }
    }
    if (!mainDocument) Problem("the package relates no main document that it holds");
  }

  void CheckRelationshipPart(const std::string& relsName, const std::string& source) {
    // An empty source means the package itself, which has no entry to look up.
    if (!source.empty() && Find(source) == nullptr) {
      Problem(relsName + " holds the relationships of " + source + ", which is not there");
    }
    std::vector<Relationship> relationships;
    if (!ReadRelationships(relsName, &relationships)) return;
    std::set<std::string> ids;
    for (const Relationship& relationship : relationships) {
      if (relationship.id.empty()) Problem(relsName + ": a relationship without an id");
      if (!ids.insert(relationship.id).second) {
        Problem(relsName + ": relationship id " + relationship.id + " is used twice");
      }
      // An empty external target is a reference to the document itself,
      // which a hyperlink without an address comes to.
      if (relationship.external) continue;
      if (relationship.target.empty()) {
        Problem(relsName + ": relationship " + relationship.id + " has no target");
      } else if (Find(ResolveTarget(source, relationship.target)) == nullptr) {
        Problem(relsName + ": relationship " + relationship.id + " targets \"" +
                relationship.target + "\", which is not in the package");
      }
    }
  }

  void CheckRelationshipAttributes(const std::string& part) {
    xmlDoc* document = Xml(part);
    if (document == nullptr) return;
    std::set<std::string> ids;
    std::vector<Relationship> relationships;
    // When the part has no usable relationships, `ids` stays empty and each relationship attribute
    // found below is reported.
    if (Find(RelationshipPartOf(part)) != nullptr &&
        ReadRelationships(RelationshipPartOf(part), &relationships)) {
      for (const Relationship& relationship : relationships) ids.insert(relationship.id);
    }
    // Iterative, so that a deeply nested part cannot exhaust the stack.
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
      xmlNode* node = pending.back();
      pending.pop_back();
      // Siblings are walked here and only first children are pushed, so the stack holds one
      // pointer per unvisited child list. For <a><b><c/></b><d/></a> the visits run a, b, d, c, so
      // problems need not come in document order. A null root ends the loop at once.
      for (; node != nullptr; node = node->next) {
        // Only element nodes carry the attribute list read next; other node kinds must be skipped
        // before `properties` is touched.
        if (node->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* attribute = node->properties; attribute != nullptr;
             attribute = attribute->next) {
          if (attribute->ns == nullptr || Text(attribute->ns->href) != kOfficeRelationshipsNs) {
            continue;
          }
          // libxml2 allocates this string, so it is freed as soon as Text has made its copy.
          xmlChar* value = xmlNodeListGetString(document, attribute->children, 1);
          std::string id = Text(value);
          xmlFree(value);
          if (ids.count(id) == 0) {
            Problem(part + ": <" + Text(node->name) + " r:" + Text(attribute->name) + "=\"" + id +
                    "\"> names no relationship of the part");
          }
        }
        if (node->children != nullptr) pending.push_back(node->children);
      }
    }
  }

  // Every part against the schema set, with every form the writer keeps
  // on purpose: the fuzzer's input is as unusual as host input gets.
  void CheckSchema() {
    if (!SchemaFolderPresentOrNotice()) return;
    if (!SchemaLoadError().empty()) {
      Problem("cannot load the schemas: " + SchemaLoadError());
      return;
    }
    static const std::set<Deviation> kKept = UnusualInputDeviations();
    for (const Entry& entry : entries_) {
      xmlDoc* document = Xml(entry.name);
      // Relationship parts and the content types part are validated too, because they were parsed
      // like the rest.
      if (document == nullptr) continue;
      for (const SchemaFault& fault : SchemaFaults(document, kKept)) {
        Problem("schema error in " + entry.name + " line " + std::to_string(fault.line) + " at " +
                fault.path + ": " + fault.message);
      }
    }
  }

  void CheckReaderRules() {
    // These hold borrowed trees, which parsed_ keeps alive throughout the call.
    std::vector<XmlPart> parts;
    for (const Entry& entry : entries_) {
      if (xmlDoc* document = Xml(entry.name)) parts.push_back({entry.name, document});
    }
    for (std::string& problem : ReaderRuleProblems(parts, ReaderRulesInForce())) {
      Problem("reader rule broken: " + std::move(problem));
    }
  }

  // Belongs to the caller and must outlive the checker.
  std::vector<std::string>& problems_;
  // Must not change once IndexEntries has run, as byName_ stores positions in it.
  std::vector<Entry> entries_;
  std::map<std::string, size_t> byName_;  // lowered name -> index
  std::map<std::string, OwnedDoc> parsed_;
};

}  // namespace

std::vector<std::string> Problems(const std::string& bytes) {
  std::vector<std::string> problems;
  // Each call gets a new Checker, because the index and trees are never cleared and a second Run
  // would meet names left from the first.
  Checker(&problems).Run(bytes);
  return problems;
}

}  // namespace package_check
