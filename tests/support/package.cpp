// SPDX-License-Identifier: MIT
// Package: reading the archive, parsing its parts once, and their
// relationships and content types; XPath in xpath.cpp, the schema in
// package_schema.cpp, the other checks in package_rules.cpp.
#include "support/package.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "check/part_names.h"
#include "check/schema_check.h"
#include "check/xml_nodes.h"
#include "check/zip_reader.h"
#include "support/xpath.h"

namespace {

using package_check::EqualsIgnoringAsciiCase;
using package_check::OwnedDoc;
using package_check::ReadZip;
using package_check::ResolveTarget;
using package_check::SchemaFolderPresent;
using package_check::Take;
using package_check::Trimmed;
using package_check::X;
using test_xpath::Evaluate;
using test_xpath::NodesOf;
using test_xpath::OwnedXPathObject;

std::string Normalize(const std::string& entry) {
  return !entry.empty() && entry[0] == '/' ? entry.substr(1) : entry;
}

// ---------------------------------------------------------------------------
// Parsing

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

std::string NoNsAttr(xmlNodePtr node, const char* name) {
  return Take(xmlGetNoNsProp(node, X(name)));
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
  return test_xpath::StringOf(Xml(part), part, expr);
}
int Package::XPathCount(const std::string& part, const std::string& expr) const {
  return test_xpath::CountOf(Xml(part), part, expr);
}
std::vector<std::string> Package::XPathStrings(const std::string& part,
                                               const std::string& expr) const {
  return test_xpath::StringsOf(Xml(part), part, expr);
}
bool Package::XPathExists(const std::string& part, const std::string& expr) const {
  return test_xpath::ExistsIn(Xml(part), part, expr);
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
