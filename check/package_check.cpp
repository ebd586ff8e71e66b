// SPDX-License-Identifier: MIT
#include "check/package_check.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <optional>
#include <utility>

#include "check/namespaces.h"
#include "check/part_names.h"

namespace package_check {
namespace {

constexpr const char kContentTypesPart[] = "[Content_Types].xml";
constexpr const char kPackageRelationships[] = "_rels/.rels";
constexpr const char kContentTypesNs[] =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char kRelationshipsNs[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char kOfficeDocumentType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// Taken by position, so the r entry must stay second in kAll; if that table is reordered,
// CheckRelationshipAttributes looks for another namespace.
const char* const kOfficeRelationshipsNs = package_namespaces::kAll[1].uri;  // r

// ----- Parsing -----

struct ParseErrors {
  // Messages of one parse in the order they were raised; ParsePart keeps this on its stack for the
  // length of the call.
  std::vector<std::string> messages;
};

// Parser errors arrive with the parser context as their data (SAX2 needs
// the context as its user data); the collector hangs off its _private.
void CollectParseError(void* data, xmlErrorPtr error) {
  auto* context = static_cast<xmlParserCtxtPtr>(data);
  auto* errors = static_cast<ParseErrors*>(context->_private);
  // Warnings rank below XML_ERR_ERROR and are dropped, so a part that raises nothing worse still
  // counts as well-formed. Recoverable errors are kept like fatal ones.
  if (error->level < XML_ERR_ERROR) return;
  errors->messages.push_back("line " + std::to_string(error->line) + ": " +
                             Trimmed(error->message));
}

// Frees the context alone. xmlCtxtReadMemory hands the tree over to its caller, so the document in
// Parsed outlives the context.
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Parses one entry into either a document or an error text, not both. A tree that libxml2 built in
// spite of errors is discarded, so a non-null document means that nothing of error level was
// reported.
PackageParts::Parsed ParsePart(const ZipEntry& entry) {
  PackageParts::Parsed parsed;
  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (context == nullptr) {
    parsed.error = "xmlNewParserCtxt failed";
    return parsed;
  }
  ParseErrors errors;
  // The collector and its target have to be in place before the read below, since errors are
  // raised while it runs.
  context->_private = &errors;
  context->sax->serror = CollectParseError;
  // NONET keeps the parser from fetching anything over the network. HUGE lifts libxml2's default
  // limits on text size and raises the one on depth, so that large parts can still be checked.
  OwnedDoc document(xmlCtxtReadMemory(context.get(), entry.bytes.data(),
                                      static_cast<int>(entry.bytes.size()), entry.name.c_str(),
                                      nullptr, XML_PARSE_NONET | XML_PARSE_HUGE));
  // A namespace error, such as an undeclared prefix, clears this flag but still leaves a tree, so
  // a non-null document alone does not prove the part good.
  const bool namespacesOk = context->nsWellFormed != 0;
  if (document != nullptr && errors.messages.empty() && namespacesOk) {
    parsed.document = std::move(document);
    return parsed;
  }
  parsed.error = errors.messages.empty() ? std::string("not well-formed") : errors.messages.front();
  // The first message is already in, and i runs from 1 to 4, so at most five are joined: of eight
  // errors the last three are left out.
  for (size_t i = 1; i < errors.messages.size() && i < 5; ++i) {
    parsed.error += "; " + errors.messages[i];
  }
  // Recognised by libxml2's own wording, searched in the joined text of at most five messages. If
  // the library words it differently, CheckWellFormed reports a part that is too deep as
  // malformed.
  parsed.tooDeep = parsed.error.find("Excessive depth") != std::string::npos;
  return parsed;
}

// Reads the attribute only where it has no namespace; a prefixed attribute of the same local name
// does not count.
std::string NoNsAttribute(xmlNode* node, const char* name) {
  return Take(xmlGetNoNsProp(node, X(name)));
}

// Compares the namespace URI, not the prefix, so a part may bind any prefix it likes. The type
// test comes first because child lists also hold text and comment nodes, and ns is null on an
// element without a namespace.
bool Is(xmlNode* node, const char* ns, const char* localName) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && S(node->ns->href) == ns &&
         S(node->name) == localName;
}

// ----- Structure -----

class StructureCheck {
 public:
  StructureCheck(const PackageParts& parts, std::vector<std::string>* problems)
      : parts_(parts), problems_(*problems) {}

  // The order here is the order of the findings. Well-formedness goes before the checks that read
  // trees, since those pass over a null tree in silence and rely on its having been reported. Then
  // each entry is treated either as a relationship part or as an .xml part that may refer to
  // relationships.
  void Run() {
    CheckEntryNames();
    CheckWellFormed();
    CheckContentTypes();
    CheckPackageRelationships();
    for (const ZipEntry& entry : parts_.Entries()) {
      if (std::optional<std::string> source = SourceOfRelationshipPart(entry.name)) {
        CheckRelationshipPart(entry.name, *source);
      } else if (EndsWithIgnoringAsciiCase(entry.name, ".xml") && entry.name != kContentTypesPart) {
        CheckRelationshipAttributes(entry.name);
      }
    }
  }

 private:
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  void CheckEntryNames() {
    std::set<std::string> names;
    for (const ZipEntry& entry : parts_.Entries()) {
      const std::string& name = entry.name;
      // The test for an empty name has to stay first, as back() on an empty string is undefined. A
      // trailing slash marks a directory entry.
      if (name.empty() || name[0] == '/' || name.back() == '/') {
        Problem("entry \"" + name + "\" is not a part name");
      }
      // Lowered because Find ignores ASCII case: of "word/a.xml" and "Word/A.xml" it would only
      // ever return the first.
      if (!names.insert(LoweredAscii(name)).second) {
        Problem("entry " + name + " is in the archive twice");
      }
    }
  }

  void CheckWellFormed() {
    for (const ZipEntry& entry : parts_.Entries()) {
      if (!IsXmlPart(entry.name)) continue;
      const PackageParts::Parsed& parsed = parts_.Parse(entry);
      // A part that is too deep passes here without a finding, yet its document is null, so the
      // later checks skip its contents too.
      if (parsed.document == nullptr && !parsed.tooDeep) {
        Problem(entry.name + " is not well-formed XML: " + parsed.error);
      }
    }
  }

  // Checks the content types part itself, then its defaults and overrides, then that each entry
  // gets a type. If the part is absent or does not parse, `types` is empty and the last loop
  // reports the other entries as well.
  void CheckContentTypes() {
    if (parts_.Find(kContentTypesPart) == nullptr) {
      Problem(std::string("the package has no ") + kContentTypesPart);
    }
    xmlDoc* document = parts_.Xml(kContentTypesPart);
    if (document != nullptr) {
      xmlNode* root = xmlDocGetRootElement(document);
      if (root == nullptr || !Is(root, kContentTypesNs, "Types")) {
        Problem(std::string(kContentTypesPart) + " has no Types root");
      }
    }
    const ContentTypes types = document != nullptr ? ContentTypesIn(document) : ContentTypes();
    std::set<std::string> extensions;
    for (const ContentTypes::Default& byExtension : types.defaults) {
      if (!extensions.insert(LoweredAscii(byExtension.extension)).second) {
        Problem("content type default for \"" + byExtension.extension + "\" given twice");
      }
    }
    std::set<std::string> overridden;
    for (const ContentTypes::Override& override : types.overrides) {
      const std::string& partName = override.partName;
      if (partName.empty() || partName[0] != '/') {
        Problem("content type override for \"" + partName + "\", which is no part name");
        // Without a leading slash there is no name to look up, and substr(1) below would throw on
        // an empty one.
        continue;
      }
      if (!overridden.insert(LoweredAscii(partName)).second) {
        Problem("content type override for " + partName + " given twice");
      }
      // Part names start with a slash and ZIP entries do not: "/word/document.xml" is looked up as
      // "word/document.xml".
      if (parts_.Find(partName.substr(1)) == nullptr) {
        Problem("content type override for " + partName + ", which is not in the package");
      }
    }
    for (const ZipEntry& entry : parts_.Entries()) {
      // The content types part needs no type for itself, and empty or directory names were already
      // reported by CheckEntryNames.
      if (entry.name == kContentTypesPart || entry.name.empty() || entry.name.back() == '/') {
        continue;
      }
      if (types.For(entry.name).empty()) Problem(entry.name + " has no content type");
    }
  }

  // The relationships of a relationship part that is there, parsed and
  // has its root; none otherwise.
  std::vector<PartRelationship> Relationships(const std::string& relsName) {
    xmlDoc* document = parts_.Xml(relsName);
    // Null means absent or not parsed. The second case is left to CheckWellFormed, so nothing is
    // added here.
    if (document == nullptr) return {};
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr || !Is(root, kRelationshipsNs, "Relationships")) {
      Problem(relsName + " has no Relationships root");
      return {};
    }
    return RelationshipsIn(document);
  }

  // One internal relationship of the office document type with an existing target is enough. When
  // _rels/.rels is absent the loop has nothing to visit, so this finding also covers that case.
  void CheckPackageRelationships() {
    bool mainDocument = false;
    for (const PartRelationship& relationship : Relationships(kPackageRelationships)) {
      if (relationship.type == kOfficeDocumentType && !relationship.external &&
          parts_.Find(ResolveTarget("", relationship.target)) != nullptr) {
        mainDocument = true;
      }
    }
    if (!mainDocument) Problem("the package relates no main document that it holds");
  }

  void CheckRelationshipPart(const std::string& relsName, const std::string& source) {
    // An empty source stands for the package itself, which has no entry to look for.
    if (!source.empty() && parts_.Find(source) == nullptr) {
      Problem(relsName + " holds the relationships of " + source + ", which is not in the package");
    }
    std::set<std::string> ids;
    for (const PartRelationship& relationship : Relationships(relsName)) {
      if (relationship.id.empty()) Problem(relsName + ": a relationship without an id");
      // Ids are compared with case, unlike part names. An empty id goes into the set too, so a
      // second relationship without one is also reported as used twice.
      if (!ids.insert(relationship.id).second) {
        Problem(relsName + ": relationship id " + relationship.id + " is used twice");
      }
      // An empty external target is a reference to the document itself,
      // which a hyperlink without an address comes to.
      if (relationship.external) continue;
      const std::string targetEntry = ResolveTarget(source, relationship.target);
      if (relationship.target.empty()) {
        Problem(relsName + ": relationship " + relationship.id + " has no target");
      } else if (parts_.Find(targetEntry) == nullptr) {
        Problem(relsName + ": relationship " + relationship.id + " targets \"" +
                relationship.target + "\" (" + targetEntry + "), which is not in the package");
      }
    }
  }

  // Checks references from the part's side. If its relationship part is absent or does not parse,
  // `ids` stays empty and each relationship attribute in the part becomes a finding.
  void CheckRelationshipAttributes(const std::string& part) {
    xmlDoc* document = parts_.Xml(part);
    if (document == nullptr) return;
    const std::string relsName = RelationshipPartOf(part);
    std::set<std::string> ids;
    if (parts_.Find(relsName) != nullptr) {
      for (const PartRelationship& relationship : RelationshipsIn(parts_.Xml(relsName))) {
        ids.insert(relationship.id);
      }
    }
    ForEachElement(document, [&](xmlNode* node) {
      for (xmlAttr* attribute = node->properties; attribute != nullptr;
           attribute = attribute->next) {
        // Selected by namespace and not by name, so r:id, r:embed and others are covered alike. An
        // attribute without a prefix has a null ns.
        if (attribute->ns == nullptr || S(attribute->ns->href) != kOfficeRelationshipsNs) continue;
        const std::string id = Take(xmlNodeListGetString(document, attribute->children, 1));
        if (ids.count(id) == 0) {
          Problem(part + ": r:" + S(attribute->name) + "=\"" + id + "\" at " + NodePath(node) +
                  " names no relationship in " + relsName);
        }
      }
    });
  }

  const PackageParts& parts_;
  std::vector<std::string>& problems_;
};

}  // namespace

// ----- PackageParts -----

bool PackageParts::Read(const std::string& bytes, std::string* error) {
  xmlInitParser();
  // The cache is keyed by the addresses of entries, so it must be emptied before they are
  // replaced; otherwise a new entry at an old address would get the old tree. Pointers from Find,
  // Parse or Xml do not survive this call.
  parsed_.clear();
  if (ReadZip(bytes, &entries_, error)) return true;
  entries_.clear();
  return false;
}

// Scans in archive order and returns the first match. The pointer is good until the next Read.
const ZipEntry* PackageParts::Find(const std::string& name) const {
  for (const ZipEntry& entry : entries_) {
    if (EqualsIgnoringAsciiCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

// `entry` must be an element of Entries(), not a copy, because its address is the cache key.
// Failed parses are cached as well. Map insertions leave the returned reference valid, but they
// change parsed_ in a const method, so threads sharing one package need a lock.
const PackageParts::Parsed& PackageParts::Parse(const ZipEntry& entry) const {
  auto found = parsed_.find(&entry);
  if (found != parsed_.end()) return found->second;
  return parsed_.emplace(&entry, ParsePart(entry)).first->second;
}

// The tree stays owned by the cache, so callers must not free it.
xmlDoc* PackageParts::Xml(const std::string& name) const {
  const ZipEntry* entry = Find(name);
  return entry == nullptr ? nullptr : Parse(*entry).document.get();
}

// ----- Relationships and content types -----

std::vector<PartRelationship> RelationshipsIn(xmlDoc* relationshipPart) {
  std::vector<PartRelationship> relationships;
  xmlNode* root = relationshipPart != nullptr ? xmlDocGetRootElement(relationshipPart) : nullptr;
  if (root == nullptr) return relationships;
  for (xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (!Is(node, kRelationshipsNs, "Relationship")) continue;
    PartRelationship relationship;
    relationship.id = NoNsAttribute(node, "Id");
    relationship.type = NoNsAttribute(node, "Type");
    relationship.target = NoNsAttribute(node, "Target");
    // An exact match: a missing TargetMode or any other value makes the relationship internal, so
    // its target must then exist in the package.
    relationship.external = NoNsAttribute(node, "TargetMode") == "External";
    relationships.push_back(std::move(relationship));
  }
  return relationships;
}

// Keeps duplicates and odd names as they stand, since CheckContentTypes has to see them to report
// them.
ContentTypes ContentTypesIn(xmlDoc* contentTypesPart) {
  ContentTypes types;
  xmlNode* root = contentTypesPart != nullptr ? xmlDocGetRootElement(contentTypesPart) : nullptr;
  if (root == nullptr) return types;
  for (xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (Is(node, kContentTypesNs, "Default")) {
      types.defaults.push_back(
          {NoNsAttribute(node, "Extension"), NoNsAttribute(node, "ContentType")});
    } else if (Is(node, kContentTypesNs, "Override")) {
      types.overrides.push_back(
          {NoNsAttribute(node, "PartName"), NoNsAttribute(node, "ContentType")});
    }
  }
  return types;
}

std::string ContentTypes::For(const std::string& entry) const {
  // Brings both spellings to one leading slash, which also guarantees that rfind('/') below finds
  // something.
  const std::string partName = "/" + (!entry.empty() && entry[0] == '/' ? entry.substr(1) : entry);
  for (const Override& o : overrides) {
    if (EqualsIgnoringAsciiCase(o.partName, partName)) return o.contentType;
  }
  // Only the last segment counts, so a dot in a folder name is no extension: "a.b/c" has none,
  // while "_rels/.rels" gives "rels".
  const std::string last = partName.substr(partName.rfind('/') + 1);
  const size_t dot = last.rfind('.');
  if (dot == std::string::npos) return std::string();
  const std::string extension = last.substr(dot + 1);
  for (const Default& d : defaults) {
    if (EqualsIgnoringAsciiCase(d.extension, extension)) return d.contentType;
  }
  return std::string();
}

// ----- The checks -----

CheckOptions CheckOptions::ForAnyHostInput() {
  // Only the allowed deviations are widened; the reader rules keep their default and no filter is
  // set.
  CheckOptions options;
  options.alsoAllowed = UnusualInputDeviations();
  return options;
}

std::vector<std::string> StructureProblems(const PackageParts& parts) {
  std::vector<std::string> problems;
  StructureCheck(parts, &problems).Run();
  return problems;
}

std::vector<std::string> SchemaProblems(const PackageParts& parts, const CheckOptions& options,
                                        size_t reportedPerPart) {
  std::vector<std::string> problems;
  // The empty result looks the same as that of a valid package; only the notice tells them apart.
  if (!SchemaFolderPresentOrNotice()) return problems;
  if (!SchemaLoadError().empty()) {
    problems.push_back("cannot load the schemas: " + SchemaLoadError());
    return problems;
  }
  for (const ZipEntry& entry : parts.Entries()) {
    if (!IsXmlPart(entry.name)) continue;
    xmlDoc* document = parts.Parse(entry).document.get();
    if (document == nullptr) continue;  // reported as not well-formed
    size_t reported = 0;
    size_t more = 0;
    for (const SchemaFault& fault : SchemaFaults(document, options.alsoAllowed)) {
      // An empty std::function throws when called, hence the test before it. Errors let through
      // here do not use up the part's limit.
      if (options.alsoIgnored && options.alsoIgnored(fault.path + ": " + fault.message)) continue;
      // With a limit of 50 and 53 faults, 50 are written out and the remaining 3 become one
      // closing count.
      if (reported == reportedPerPart) {
        ++more;
        continue;
      }
      ++reported;
      problems.push_back("schema error in " + entry.name + " line " + std::to_string(fault.line) +
                         " at " + fault.path + ": " + fault.message);
    }
    if (more > 0) {
      problems.push_back("and " + std::to_string(more) + " more schema errors in " + entry.name);
    }
  }
  return problems;
}

// Gathers the parts that have a tree and passes them to the overload taking XmlPart records. Those
// records borrow the trees, which `parts` goes on owning.
std::vector<std::string> ReaderRuleProblems(const PackageParts& parts,
                                            const std::set<ReaderRule>& rules) {
  std::vector<XmlPart> xmlParts;
  for (const ZipEntry& entry : parts.Entries()) {
    if (!IsXmlPart(entry.name)) continue;
    if (xmlDoc* document = parts.Parse(entry).document.get()) {
      xmlParts.push_back({entry.name, document});
    }
  }
  return ReaderRuleProblems(xmlParts, rules);
}

// Joins the three groups in a fixed order: structure, schema with the default limit per part, then
// reader rules.
std::vector<std::string> Problems(const PackageParts& parts, const CheckOptions& options) {
  std::vector<std::string> problems = StructureProblems(parts);
  const std::vector<std::string> schema = SchemaProblems(parts, options);
  problems.insert(problems.end(), schema.begin(), schema.end());
  for (const std::string& problem : ReaderRuleProblems(parts, options.readerRules)) {
    problems.push_back("reader rule broken: " + problem);
  }
  return problems;
}

std::vector<std::string> Problems(const std::string& bytes, const CheckOptions& options) {
  PackageParts parts;
  std::string error;
  // Without entries there is nothing further to check, so the reason from the reader is the sole
  // finding.
  if (!parts.Read(bytes, &error)) return {error};
  return Problems(parts, options);
}

}  // namespace package_check
