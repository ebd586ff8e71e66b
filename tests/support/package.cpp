// SPDX-License-Identifier: MIT
// Package: the archive and its parts (parsed once, by the package check's
// PackageParts), their relationships and content types, and the package
// check of check/package_check.h as test failures; XPath in xpath.cpp.
#include "support/package.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "check/part_names.h"
#include "check/schema_check.h"
#include "support/xpath.h"

namespace {

using package_check::CheckOptions;
using package_check::ResolveTarget;
using package_check::SchemaFault;
using package_check::SchemaFaults;
using package_check::SchemaLoadError;

// Strips one leading slash, so "/word/document.xml" and "word/document.xml" reach the same entry
// and share one key in failedParts_. A second slash stays: "//a" becomes "/a". An empty name
// passes through unchanged, and Relationships counts on that because "" stands for the package
// itself.
std::string Normalize(const std::string& entry) {
  return !entry.empty() && entry[0] == '/' ? entry.substr(1) : entry;
}

// The caller's deviations are inserted into the set, so what a fresh CheckOptions already holds
// there is kept. The filter, in contrast, is assigned and replaces the previous one.
CheckOptions OptionsWith(const std::vector<Deviation>& alsoAllowed,
                         const SchemaErrorFilter& alsoIgnored) {
  CheckOptions options;
  options.alsoAllowed.insert(alsoAllowed.begin(), alsoAllowed.end());
  options.alsoIgnored = alsoIgnored;
  return options;
}

// Adds one non-fatal failure per problem, so a test shows the whole list and then goes on. An
// empty list leaves the test passing.
void FailForEach(const std::vector<std::string>& problems, const char* prefix = "") {
  for (const std::string& problem : problems) ADD_FAILURE() << prefix << problem;
}

}  // namespace

// ---------------------------------------------------------------------------
// The archive and its parts

Package::Package() = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

Package Package::FromBytes(std::string bytes) {
  Package package;
  std::string error;
  if (!package.parts_.Read(bytes, &error)) {
    // The byte count helps tell an empty input (0 bytes) from a damaged archive. The package is
    // still returned, so the test goes on with what it holds.
    ADD_FAILURE() << "cannot read the package (" << bytes.size() << " bytes): " << error;
  }
  return package;
}

Package Package::FromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "cannot open " << path;
    // Without this return the unopened file would reach FromBytes as an empty string, which is no
    // ZIP, and a second failure would hide the plain cause.
    return Package();
  }
  std::stringstream content;
  // For an empty file this inserts nothing and sets failbit on `content`. str() then gives "", and
  // FromBytes reports a package of 0 bytes.
  content << file.rdbuf();
  return FromBytes(content.str());
}

// Uses the same Read as FromBytes but drops the message, so the two agree on what a readable
// package is.
bool Package::Opens(const std::string& bytes) {
  package_check::PackageParts parts;
  std::string error;
  return parts.Read(bytes, &error);
}

bool Package::SchemaAvailable() { return package_check::SchemaFolderPresent(); }

// Searches linearly and compares case-sensitively after Normalize. If two entries share a name,
// the first in archive order is found.
const Package::Entry* Package::Find(const std::string& entry) const {
  const std::string name = Normalize(entry);
  for (const Entry& e : parts_.Entries()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// `what` is the name of the asking query, for the message. The result is still null after the
// failure, so callers must test it before use.
const Package::Entry* Package::Require(const std::string& entry, const char* what) const {
  const Entry* found = Find(entry);
  if (found == nullptr) ADD_FAILURE() << what << ": the package has no entry \"" << entry << "\"";
  return found;
}

std::vector<std::string> Package::Entries() const {
  std::vector<std::string> names;
  for (const Entry& e : parts_.Entries()) names.push_back(e.name);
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
  const std::string name = Normalize(part);
  // Looked up before anything else, so a part that was reported once gives null silently from then
  // on and one fault does not repeat in every later query.
  if (failedParts_.count(name) != 0) return nullptr;
  const Entry* entry = Require(name, "Xml");
  if (entry == nullptr) {
    failedParts_.insert(name);
    return nullptr;
  }
  // The parse result belongs to parts_ and is only borrowed here. Callers get a raw pointer that
  // they must not free or use after the package is gone.
  const package_check::PackageParts::Parsed& parsed = parts_.Parse(*entry);
  if (parsed.document == nullptr) {
    ADD_FAILURE() << name << " is not well-formed XML: " << parsed.error;
    failedParts_.insert(name);
  }
  return parsed.document.get();
}

// A null document from Xml is handed on to the helper, so a missing part ends as an empty answer
// after the one failure that Xml recorded.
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
  const std::string relsName = RelationshipPartOf(part);
  // Asks Has and not Xml, because Xml would fail the test, while a part without relationships is a
  // normal case.
  if (!Has(relsName)) return relationships;
  for (package_check::PartRelationship& written : package_check::RelationshipsIn(Xml(relsName))) {
    Relationship relationship;
    // The strings are moved out of `written`, so later steps must read them from `relationship`,
    // as the target resolution below does.
    relationship.id = std::move(written.id);
    relationship.type = std::move(written.type);
    relationship.target = std::move(written.target);
    relationship.external = written.external;
    if (!relationship.external) {
      // Internal targets are resolved against the folder of the source part: "media/image1.png" in
      // "word/document.xml" gives "word/media/image1.png". An external target is a URI, so its
      // targetEntry stays empty.
      relationship.targetEntry = ResolveTarget(Normalize(part), relationship.target);
    }
    relationships.push_back(std::move(relationship));
  }
  return relationships;
}

PackageContentTypes Package::ContentTypes() const {
  return package_check::ContentTypesIn(Xml("[Content_Types].xml"));
}

// ---------------------------------------------------------------------------
// The package check

std::vector<std::string> Package::SchemaErrors(const std::string& part,
                                               const std::vector<Deviation>& alsoAllowed) const {
  std::vector<std::string> errors;
  // An empty result therefore also occurs when nothing was checked. A test that must tell the two
  // apart asks SchemaAvailable first.
  if (!package_check::SchemaFolderPresentOrNotice()) return errors;
  if (!SchemaLoadError().empty()) {
    ADD_FAILURE() << "cannot load the schemas: " << SchemaLoadError();
    return errors;
  }
  xmlDoc* document = Xml(part);
  if (document == nullptr) return errors;
  for (const SchemaFault& fault :
       SchemaFaults(document, std::set<Deviation>(alsoAllowed.begin(), alsoAllowed.end()))) {
    errors.push_back(fault.path + ": " + fault.message);
  }
  return errors;
}

void Package::ExpectSchemaValid(const std::vector<Deviation>& alsoAllowed,
                                const SchemaErrorFilter& alsoIgnored) const {
  FailForEach(package_check::SchemaProblems(parts_, OptionsWith(alsoAllowed, alsoIgnored)));
}

void Package::ExpectReferencesResolve() const {
  FailForEach(package_check::StructureProblems(parts_));
}

std::vector<std::string> Package::ReaderRuleProblems(const std::set<ReaderRule>& rules) const {
  return package_check::ReaderRuleProblems(parts_, rules);
}

void Package::ExpectReaderRules(const std::set<ReaderRule>& rules) const {
  FailForEach(ReaderRuleProblems(rules), "reader rule broken: ");
}

void Package::ExpectSound(const std::vector<Deviation>& alsoAllowed,
                          const SchemaErrorFilter& alsoIgnored) const {
  // The three checks run one after the other whatever the earlier ones report, since their
  // failures are non-fatal. One run thus shows schema, structure and reader faults together.
  ExpectSchemaValid(alsoAllowed, alsoIgnored);
  ExpectReferencesResolve();
  ExpectReaderRules();
}
