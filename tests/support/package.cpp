#include "support/package.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "check/namespaces.h"
#include "check/part_names.h"
#include "check/reader_rules.h"
#include "check/schema_check.h"
#include "check/xml_nodes.h"
#include "check/zip_reader.h"

namespace {

using package_check::DirectoryOf;
using package_check::EndsWithIgnoringAsciiCase;
using package_check::EqualsIgnoringAsciiCase;
using package_check::IsXmlPart;
using package_check::NodePath;
using package_check::OwnedDoc;
using package_check::ReadZip;
using package_check::ResolveTarget;
using package_check::S;
using package_check::SchemaFault;
using package_check::SchemaFaults;
using package_check::SchemaFolderPresent;
using package_check::SchemaLoadError;
using package_check::SourceOfRelationshipPart;
using package_check::Take;
using package_check::Trimmed;
using package_check::X;
using package_namespaces::Prefix;
const char* const kRelationshipsUri = package_namespaces::kAll[1].uri;  // r

std::string Normalize(const std::string& entry) {
  return !entry.empty() && entry[0] == '/' ? entry.substr(1) : entry;
}

// ---------------------------------------------------------------------------
// Parsing and XPath

struct XPathObjectFree {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using OwnedXPathObject = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

struct ParseErrors {
  std::vector<std::string> messages;
};

// Parser errors arrive with the parser context as their data (SAX2 needs
// the context as its user data); the collector hangs off its _private.
void CollectParseError(void* data, xmlErrorPtr error) {
  auto* context = static_cast<xmlParserCtxtPtr>(data);
  auto* errors = static_cast<ParseErrors*>(context->_private);
  if (error->level < XML_ERR_ERROR) return;
  errors->messages.push_back("line " + std::to_string(error->line) + ": " +
                             Trimmed(error->message));
}

OwnedDoc ParsePart(const std::string& bytes, const std::string& name, std::string* error) {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) {
    *error = "xmlNewParserCtxt failed";
    return nullptr;
  }
  ParseErrors errors;
  context->_private = &errors;
  context->sax->serror = CollectParseError;
  OwnedDoc document(xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()),
                                      name.c_str(), nullptr, XML_PARSE_NONET));
  bool namespacesOk = context->nsWellFormed != 0;
  xmlFreeParserCtxt(context);
  if (document == nullptr || !errors.messages.empty() || !namespacesOk) {
    *error = errors.messages.empty() ? std::string("not well-formed") : errors.messages.front();
    for (size_t i = 1; i < errors.messages.size() && i < 5; ++i)
      *error += "; " + errors.messages[i];
    return nullptr;
  }
  return document;
}

void CollectXPathError(void* data, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(data);
  if (message->empty()) *message = Trimmed(error->message);
}

OwnedXPathObject Evaluate(xmlDoc* document, const std::string& part, const std::string& expr) {
  if (document == nullptr) return nullptr;
  xmlXPathContextPtr context = xmlXPathNewContext(document);
  if (context == nullptr) {
    ADD_FAILURE() << "xmlXPathNewContext failed for " << part;
    return nullptr;
  }
  for (const Prefix& p : package_namespaces::kAll)
    xmlXPathRegisterNs(context, X(p.prefix), X(p.uri));
  std::string message;
  context->error = CollectXPathError;
  context->userData = &message;
  OwnedXPathObject result(xmlXPathEvalExpression(X(expr.c_str()), context));
  xmlXPathFreeContext(context);
  if (result == nullptr) {
    ADD_FAILURE() << "XPath \"" << expr << "\" on " << part << " failed: " << message;
  }
  return result;
}

std::vector<xmlNodePtr> NodesOf(const xmlXPathObject* result) {
  std::vector<xmlNodePtr> nodes;
  if (result != nullptr && result->type == XPATH_NODESET && result->nodesetval != nullptr) {
    nodes.assign(result->nodesetval->nodeTab,
                 result->nodesetval->nodeTab + result->nodesetval->nodeNr);
  }
  return nodes;
}

std::string NoNsAttr(xmlNodePtr node, const char* name) {
  return Take(xmlGetNoNsProp(node, X(name)));
}

// False (after a notice or a failure) when validation cannot run.
bool SchemaReady() {
  if (!package_check::SchemaFolderPresentOrNotice()) return false;
  if (!SchemaLoadError().empty()) {
    ADD_FAILURE() << "cannot load the schemas: " << SchemaLoadError();
    return false;
  }
  return true;
}

std::set<Deviation> AsSet(const std::vector<Deviation>& deviations) {
  return std::set<Deviation>(deviations.begin(), deviations.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Package

struct Package::Cache {
  std::map<std::string, OwnedDoc> documents;
  std::set<std::string> failed;  // parts already reported as unreadable
};

Package::Package() : cache_(new Cache) {}
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

Package Package::FromBytes(std::string bytes) {
  xmlInitParser();
  Package package;
  std::string error;
  if (!ReadZip(bytes, &package.entries_, &error)) {
    ADD_FAILURE() << "cannot read the package (" << bytes.size() << " bytes): " << error;
    package.entries_.clear();
  }
  return package;
}

Package Package::FromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "cannot open " << path;
    return Package();
  }
  std::stringstream content;
  content << file.rdbuf();
  return FromBytes(content.str());
}

bool Package::Opens(const std::string& bytes) {
  std::vector<Entry> entries;
  std::string error;
  return ReadZip(bytes, &entries, &error);
}

bool Package::SchemaAvailable() { return SchemaFolderPresent(); }

const Package::Entry* Package::Find(const std::string& entry) const {
  std::string name = Normalize(entry);
  for (const Entry& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

const Package::Entry* Package::Require(const std::string& entry, const char* what) const {
  const Entry* found = Find(entry);
  if (found == nullptr) ADD_FAILURE() << what << ": the package has no entry \"" << entry << "\"";
  return found;
}

std::vector<std::string> Package::Entries() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

bool Package::Has(const std::string& entry) const { return Find(entry) != nullptr; }

std::string Package::Bytes(const std::string& entry) const {
  const Entry* found = Require(entry, "Bytes");
  return found == nullptr ? std::string() : found->bytes;
}

EntryInfo Package::Info(const std::string& entry) const {
  const Entry* found = Require(entry, "Info");
  return found == nullptr ? EntryInfo() : found->info;
}

xmlDoc* Package::Xml(const std::string& part) const {
  std::string name = Normalize(part);
  auto cached = cache_->documents.find(name);
  if (cached != cache_->documents.end()) return cached->second.get();
  if (cache_->failed.count(name) != 0) return nullptr;
  const Entry* entry = Require(name, "Xml");
  if (entry == nullptr) {
    cache_->failed.insert(name);
    return nullptr;
  }
  std::string error;
  OwnedDoc document = ParsePart(entry->bytes, name, &error);
  if (document == nullptr) {
    ADD_FAILURE() << name << " is not well-formed XML: " << error;
    cache_->failed.insert(name);
    return nullptr;
  }
  return cache_->documents.emplace(name, std::move(document)).first->second.get();
}

std::string Package::XPathString(const std::string& part, const std::string& expr) const {
  OwnedXPathObject result = Evaluate(Xml(part), part, expr);
  return result == nullptr ? std::string() : Take(xmlXPathCastToString(result.get()));
}

int Package::XPathCount(const std::string& part, const std::string& expr) const {
  OwnedXPathObject result = Evaluate(Xml(part), part, expr);
  if (result == nullptr) return 0;
  if (result->type == XPATH_NODESET) {
    return result->nodesetval == nullptr ? 0 : result->nodesetval->nodeNr;
  }
  if (result->type == XPATH_NUMBER) return static_cast<int>(result->floatval);
  ADD_FAILURE() << "XPath \"" << expr << "\" on " << part << " gives neither nodes nor a number";
  return 0;
}

std::vector<std::string> Package::XPathStrings(const std::string& part,
                                               const std::string& expr) const {
  OwnedXPathObject result = Evaluate(Xml(part), part, expr);
  std::vector<std::string> strings;
  if (result == nullptr) return strings;
  if (result->type != XPATH_NODESET) {
    strings.push_back(Take(xmlXPathCastToString(result.get())));
    return strings;
  }
  for (xmlNodePtr node : NodesOf(result.get())) {
    strings.push_back(Take(xmlXPathCastNodeToString(node)));
  }
  return strings;
}

bool Package::XPathExists(const std::string& part, const std::string& expr) const {
  OwnedXPathObject result = Evaluate(Xml(part), part, expr);
  if (result == nullptr) return false;
  if (result->type == XPATH_NODESET) {
    return result->nodesetval != nullptr && result->nodesetval->nodeNr > 0;
  }
  return xmlXPathCastToBoolean(result.get()) != 0;
}

std::string RelationshipPartOf(const std::string& part) {
  return package_check::RelationshipPartOf(Normalize(part));
}

std::vector<Relationship> Package::Relationships(const std::string& part) const {
  std::vector<Relationship> relationships;
  std::string relsName = RelationshipPartOf(part);
  if (!Has(relsName)) return relationships;
  OwnedXPathObject result =
      Evaluate(Xml(relsName), relsName, "/rel:Relationships/rel:Relationship");
  for (xmlNodePtr node : NodesOf(result.get())) {
    Relationship relationship;
    relationship.id = NoNsAttr(node, "Id");
    relationship.type = NoNsAttr(node, "Type");
    relationship.target = NoNsAttr(node, "Target");
    relationship.external = NoNsAttr(node, "TargetMode") == "External";
    if (!relationship.external) {
      relationship.targetEntry = ResolveTarget(Normalize(part), relationship.target);
    }
    relationships.push_back(std::move(relationship));
  }
  return relationships;
}

PackageContentTypes Package::ContentTypes() const {
  const std::string kName = "[Content_Types].xml";
  PackageContentTypes types;
  xmlDoc* document = Xml(kName);
  for (xmlNodePtr node : NodesOf(Evaluate(document, kName, "/ct:Types/ct:Default").get())) {
    types.defaults.push_back({NoNsAttr(node, "Extension"), NoNsAttr(node, "ContentType")});
  }
  for (xmlNodePtr node : NodesOf(Evaluate(document, kName, "/ct:Types/ct:Override").get())) {
    types.overrides.push_back({NoNsAttr(node, "PartName"), NoNsAttr(node, "ContentType")});
  }
  return types;
}

std::string PackageContentTypes::For(const std::string& entry) const {
  std::string partName = "/" + Normalize(entry);
  for (const Override& o : overrides) {
    if (EqualsIgnoringAsciiCase(o.partName, partName)) return o.contentType;
  }
  std::string last = partName.substr(partName.rfind('/') + 1);
  size_t dot = last.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = last.substr(dot + 1);
  for (const Default& d : defaults) {
    if (EqualsIgnoringAsciiCase(d.extension, extension)) return d.contentType;
  }
  return std::string();
}

std::vector<std::string> Package::SchemaErrors(const std::string& part,
                                               const std::vector<Deviation>& alsoAllowed) const {
  std::vector<std::string> errors;
  if (!SchemaReady()) return errors;
  xmlDoc* document = Xml(part);
  if (document == nullptr) return errors;
  for (const SchemaFault& fault : SchemaFaults(document, AsSet(alsoAllowed))) {
    errors.push_back(fault.path + ": " + fault.message);
  }
  return errors;
}

void Package::ExpectSchemaValid(const std::vector<Deviation>& alsoAllowed,
                                const SchemaErrorFilter& alsoIgnored) const {
  if (!SchemaReady()) return;
  const size_t kReportedPerPart = 50;
  std::set<Deviation> extra = AsSet(alsoAllowed);
  for (const Entry& entry : entries_) {
    if (!IsXmlPart(entry.name)) continue;
    xmlDoc* document = Xml(entry.name);
    if (document == nullptr) continue;
    std::vector<SchemaFault> faults = SchemaFaults(document, extra);
    if (alsoIgnored) {
      faults.erase(std::remove_if(faults.begin(), faults.end(),
                                  [&](const SchemaFault& fault) {
                                    return alsoIgnored(fault.path + ": " + fault.message);
                                  }),
                   faults.end());
    }
    for (size_t i = 0; i < faults.size() && i < kReportedPerPart; ++i) {
      ADD_FAILURE() << "schema error in " << entry.name << " line " << faults[i].line << " at "
                    << faults[i].path << ": " << faults[i].message;
    }
    if (faults.size() > kReportedPerPart) {
      ADD_FAILURE() << "and " << faults.size() - kReportedPerPart << " more schema errors in "
                    << entry.name;
    }
  }
}

namespace {

void CheckRelationshipAttributes(xmlNodePtr node, const std::string& part,
                                 const std::set<std::string>& ids, const std::string& relsName) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
      if (attribute->ns == nullptr || S(attribute->ns->href) != kRelationshipsUri) continue;
      std::string value = Take(xmlNodeListGetString(node->doc, attribute->children, 1));
      if (ids.count(value) == 0) {
        ADD_FAILURE() << part << ": r:" << S(attribute->name) << "=\"" << value << "\" at "
                      << NodePath(node) << " names no relationship in " << relsName;
      }
    }
    CheckRelationshipAttributes(node->children, part, ids, relsName);
  }
}

}  // namespace

void Package::ExpectReferencesResolve() const {
  const std::string kContentTypesName = "[Content_Types].xml";
  if (!Has(kContentTypesName)) {
    ADD_FAILURE() << "the package has no " << kContentTypesName;
  }
  PackageContentTypes types = Has(kContentTypesName) ? ContentTypes() : PackageContentTypes();
  for (const Entry& entry : entries_) {
    const std::string& name = entry.name;
    if (name == kContentTypesName || (!name.empty() && name.back() == '/')) continue;
    if (types.For(name).empty()) ADD_FAILURE() << name << " has no content type";

    if (std::optional<std::string> source = SourceOfRelationshipPart(name)) {
      if (!source->empty() && !Has(*source)) {
        ADD_FAILURE() << name << " holds the relationships of " << *source
                      << ", which is not in the package";
      }
      std::set<std::string> ids;
      for (const Relationship& relationship : Relationships(*source)) {
        if (!ids.insert(relationship.id).second) {
          ADD_FAILURE() << name << ": relationship id " << relationship.id << " is used twice";
        }
        if (!relationship.external && !Has(relationship.targetEntry)) {
          ADD_FAILURE() << name << ": relationship " << relationship.id << " targets \""
                        << relationship.target << "\" (" << relationship.targetEntry
                        << "), which is not in the package";
        }
      }
    } else if (IsXmlPart(name) && EndsWithIgnoringAsciiCase(name, ".xml")) {
      xmlDoc* document = Xml(name);
      if (document == nullptr) continue;
      std::set<std::string> ids;
      for (const Relationship& relationship : Relationships(name)) ids.insert(relationship.id);
      CheckRelationshipAttributes(xmlDocGetRootElement(document), name, ids,
                                  RelationshipPartOf(name));
    }
  }
}

std::vector<std::string> Package::ReaderRuleProblems(const std::set<ReaderRule>& rules) const {
  std::vector<package_check::XmlPart> parts;
  for (const Entry& entry : entries_) {
    if (IsXmlPart(entry.name)) parts.push_back({entry.name, Xml(entry.name)});
  }
  return package_check::ReaderRuleProblems(parts, rules);
}

void Package::ExpectReaderRules(const std::set<ReaderRule>& rules) const {
  for (const std::string& problem : ReaderRuleProblems(rules)) {
    ADD_FAILURE() << "reader rule broken: " << problem;
  }
}

void Package::ExpectSound(const std::vector<Deviation>& alsoAllowed,
                          const SchemaErrorFilter& alsoIgnored) const {
  ExpectSchemaValid(alsoAllowed, alsoIgnored);
  ExpectReferencesResolve();
  ExpectReaderRules();
}
