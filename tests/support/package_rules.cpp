// SPDX-License-Identifier: MIT
// Package: the checks beyond the schema, references that resolve in their
// own part and the reader rules, and the check of every written package.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check/namespaces.h"
#include "check/part_names.h"
#include "check/reader_rules.h"
#include "check/xml_nodes.h"
#include "support/package.h"

using package_check::EndsWithIgnoringAsciiCase;
using package_check::IsXmlPart;
using package_check::NodePath;
using package_check::S;
using package_check::SourceOfRelationshipPart;
using package_check::Take;

namespace {

// Picked by position, so the entry for r must stay second in kAll. Reordering that table would
// silently change which attributes are checked.
const char* const kRelationshipsUri = package_namespaces::kAll[1].uri;  // r

// Loops over siblings and recurses into children, so the stack grows with the depth of the XML and
// not with the length of the document.
void CheckRelationshipAttributes(xmlNodePtr node, const std::string& part,
                                 const std::set<std::string>& ids, const std::string& relsName) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
      // Matches by namespace URI and not by prefix, and takes whatever local name the attribute
      // has, so r:id, r:embed and r:link are treated alike. An attribute without a prefix has no
      // namespace and is skipped.
      if (attribute->ns == nullptr || S(attribute->ns->href) != kRelationshipsUri) continue;
      // libxml2 keeps an attribute's value as child nodes. This call joins them into a newly
      // allocated string that the caller must free, which is why the result goes through Take.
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
  // ContentTypes is called only when the part exists, because Xml would report its absence a
  // second time. With the empty types used instead, For finds nothing, so each remaining entry is
  // reported below as well.
  PackageContentTypes types = Has(kContentTypesName) ? ContentTypes() : PackageContentTypes();
  for (const Entry& entry : entries_) {
    const std::string& name = entry.name;
    // The content types part does not declare a type for itself, and a name ending in a slash is a
    // folder entry without content.
    if (name == kContentTypesName || (!name.empty() && name.back() == '/')) continue;
    if (types.For(name).empty()) ADD_FAILURE() << name << " has no content type";

    // No value means that the entry is not a relationship part. An empty string means the
    // package's own _rels/.rels, whose source is not an entry, hence the check for empty before
    // Has.
    if (std::optional<std::string> source = SourceOfRelationshipPart(name)) {
      if (!source->empty() && !Has(*source)) {
        ADD_FAILURE() << name << " holds the relationships of " << *source
                      << ", which is not in the package";
      }
      // The set starts fresh for each relationship part, since ids need to be unique only within
      // their part. insert().second is false for a repeated id.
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
      // Xml has already reported the malformed part, so it is passed over here without another
      // failure.
      if (document == nullptr) continue;
      std::set<std::string> ids;
      // Ids come from this part's own relationships alone. If it has no relationship part the set
      // is empty, and each r: attribute in it is then reported.
      for (const Relationship& relationship : Relationships(name)) ids.insert(relationship.id);
      CheckRelationshipAttributes(xmlDocGetRootElement(document), name, ids,
                                  RelationshipPartOf(name));
    }
  }
}

std::vector<std::string> Package::ReaderRuleProblems(const std::set<ReaderRule>& rules) const {
  std::vector<package_check::XmlPart> parts;
  for (const Entry& entry : entries_) {
    // The document may be null here, after Xml has reported a malformed part. The part is still
    // passed on under its name.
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
