// SPDX-License-Identifier: MIT
// The one check of a written package, for the tests (through their Package)
// and the fuzz harnesses alike, without a test framework. What it asks:
// - the bytes are a ZIP whose entries all inflate to their recorded sizes
//   and CRCs, with unique entry names that are part names;
// - every XML part (.xml, .rels) is well-formed, namespaces included; a part
//   nested deeper than the parser goes is no fault of the writer's and is
//   taken as it is;
// - [Content_Types].xml is there, gives every entry a content type once,
//   and overrides only parts that are there;
// - the package relationships relate a main document that exists;
// - every relationship part belongs to an existing part, and has unique
//   ids and internal targets that exist;
// - every attribute in the relationships namespace (r:id, r:embed, ...)
//   names a relationship of its own part;
// - every XML part is valid against the schema set, with the forms that the
//   writer keeps on purpose allowed (check/schema_check.h); without the
//   schema folder a notice is printed once and the schema goes unchecked;
// - the reader rules hold (check/reader_rules.h).
#ifndef WMLWRITER_CHECK_PACKAGE_CHECK_H_
#define WMLWRITER_CHECK_PACKAGE_CHECK_H_

#include <libxml/tree.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check/reader_rules.h"
#include "check/schema_check.h"
#include "check/xml_nodes.h"
#include "check/zip_reader.h"

namespace package_check {

// The entries of a package in archive order, each XML part parsed once,
// when it is first asked for, and kept with the package.
class PackageParts {
 public:
  struct Parsed {
    OwnedDoc document;     // null when the part is not well-formed
    std::string error;     // why not: "line 1: ..."
    bool tooDeep = false;  // nested deeper than the parser goes
  };

  // Reads the archive in `bytes`; false and a reason when it is not a ZIP
  // whose every entry reads back whole (and then there are no entries).
  bool Read(const std::string& bytes, std::string* error);

  const std::vector<ZipEntry>& Entries() const { return entries_; }
  // The entry named `name` ("word/document.xml"), compared without regard
  // to ASCII case, as part names are; null when there is none.
  const ZipEntry* Find(const std::string& name) const;
  // The parsed tree of an entry of this package.
  const Parsed& Parse(const ZipEntry& entry) const;
  // The tree of the XML part `name`; null when it is not there or not
  // well-formed.
  xmlDoc* Xml(const std::string& name) const;

 private:
  std::vector<ZipEntry> entries_;
  mutable std::map<const ZipEntry*, Parsed> parsed_;
};

// One relationship of a relationship part, as written.
struct PartRelationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;  // TargetMode="External"
};
// The relationships of a parsed relationship part, in document order.
std::vector<PartRelationship> RelationshipsIn(xmlDoc* relationshipPart);

// The [Content_Types].xml part, in document order.
struct ContentTypes {
  struct Default {
    std::string extension;
    std::string contentType;
  };
  struct Override {
    std::string partName;  // as written, "/word/document.xml"
    std::string contentType;
  };
  std::vector<Default> defaults;
  std::vector<Override> overrides;

  // The content type of a ZIP entry ("word/document.xml"): its override,
  // else the default of its extension (both compared without regard to
  // ASCII case, as package part names are); empty when it has none.
  std::string For(const std::string& entry) const;
};
ContentTypes ContentTypesIn(xmlDoc* contentTypesPart);

// Schema errors, as "<node path>: <message>", that a check lets through
// besides the deviations: true for an error to let through.
using SchemaErrorFilter = std::function<bool(const std::string& error)>;

struct CheckOptions {
  // Deviations allowed besides the always allowed ones.
  std::set<Deviation> alsoAllowed;
  SchemaErrorFilter alsoIgnored;
  std::set<ReaderRule> readerRules = ReaderRulesInForce();

  // What any host input may make: every form the writer keeps on purpose.
  static CheckOptions ForAnyHostInput();
};

// Each finding is one text that names the part and, where there is one,
// the node.
// The entries, their well-formedness, the content types and the
// relationships with every reference to them.
std::vector<std::string> StructureProblems(const PackageParts& parts);
// Every XML part against the schema set; at most `reportedPerPart`
// findings a part, then one with the count of the rest.
std::vector<std::string> SchemaProblems(const PackageParts& parts, const CheckOptions& options,
                                        size_t reportedPerPart = 50);
// What breaks `rules` in the package's XML parts, as
// "<part>: <node path>: <fault>".
std::vector<std::string> ReaderRuleProblems(const PackageParts& parts,
                                            const std::set<ReaderRule>& rules);
// All of them, the reader rules' as "reader rule broken: ...".
std::vector<std::string> Problems(const PackageParts& parts, const CheckOptions& options);
std::vector<std::string> Problems(const std::string& bytes, const CheckOptions& options);

}  // namespace package_check

#endif  // WMLWRITER_CHECK_PACKAGE_CHECK_H_
