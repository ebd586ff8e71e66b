// SPDX-License-Identifier: MIT
// A generated .docx package opened for inspection by tests: its ZIP entries
// in archive order, each XML part parsed once, XPath over the parts with the
// package's prefixes registered, the relationships and content types, and
// validation of every XML part against the ECMA-376 transitional schemas.
//
// Every query that cannot be answered (a missing entry, a malformed part, a
// broken XPath expression) fails the running test with ADD_FAILURE and
// returns an empty value, so a test goes on and reports what else is wrong.
//
//   Package pkg = Package::FromBytes(wmlhost::ReadStream("*out.docx").value());
//   EXPECT_EQ(pkg.XPathString("word/document.xml", "string(//w:p[1]/w:r[1]/w:t)"), "M&M");
//   pkg.ExpectSchemaValid();        // every XML part, the always-allowed deviations only
//   pkg.ExpectReferencesResolve();  // relationship targets, r:id attributes, content types
//   pkg.ExpectReaderRules();        // what Word and the other readers need besides the schema
//   pkg.ExpectSound();              // all three
#ifndef WMLWRITER_TESTS_SUPPORT_PACKAGE_H_
#define WMLWRITER_TESTS_SUPPORT_PACKAGE_H_

#include <libxml/tree.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check/package_check.h"
#include "check/reader_rules.h"
#include "check/schema_check.h"
#include "check/zip_reader.h"

// Forms that the writer produces on purpose although the schema does not
// allow them (see check/schema_check.h): the first six always allowed, the
// others only when a test names them.
using Deviation = package_check::Deviation;
// The rules of the readers that the schema cannot see.
using ReaderRule = package_check::ReaderRule;
// One entry of the ZIP central directory, as package-writer tests see it.
using EntryInfo = package_check::EntryInfo;

// Schema errors, given as "<node path>: <message>", that a test lets
// through besides the deviations: true for an error to let through.
using SchemaErrorFilter = package_check::SchemaErrorFilter;

// One relationship of a .rels part, in document order.
struct Relationship {
  std::string id;
  std::string type;
  std::string target;       // as written
  bool external = false;    // TargetMode="External"
  std::string targetEntry;  // the ZIP entry an internal target names ("word/styles.xml"); empty
                            // when external
};

// The [Content_Types].xml part, in document order, with the content type
// of each entry.
using PackageContentTypes = package_check::ContentTypes;

class Package {
 public:
  // A package read from ZIP bytes or from a file. A ZIP that cannot be read
  // fails the test and gives an empty package.
  static Package FromBytes(std::string bytes);
  static Package FromFile(const std::string& path);
  // Whether `bytes` are a ZIP whose every entry reads back with a matching
  // CRC; never fails the test.
  static bool Opens(const std::string& bytes);
  // Whether the schema folder is present, so that schema checks really run.
  static bool SchemaAvailable();

  Package(Package&&) noexcept;
  Package& operator=(Package&&) noexcept;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package();

  // Entry names below may be given with or without a leading "/".

  // The entry names in the order of the central directory.
  std::vector<std::string> Entries() const;
  bool Has(const std::string& entry) const;
  // The uncompressed bytes of an entry.
  std::string Bytes(const std::string& entry) const;
  EntryInfo Info(const std::string& entry) const;

  // The parsed XML of a part, parsed once and owned by the package; null
  // (and the test failed with the parser's message) when it is missing or
  // not well-formed. The tree must not be changed.
  xmlDoc* Xml(const std::string& part) const;

  // XPath over a part. The prefixes w, r, m, o, v, wp, a, pic, w10, dc, cp,
  // ct (content types), rel (relationships), dcterms and xsi are registered.
  // The string value of the result: "string(...)" or the first node's text.
  std::string XPathString(const std::string& part, const std::string& expr) const;
  // The size of a node set, or the value of a numeric expression ("count(...)").
  int XPathCount(const std::string& part, const std::string& expr) const;
  // The string value of every node of a node set, in document order.
  std::vector<std::string> XPathStrings(const std::string& part, const std::string& expr) const;
  // Whether a node set is not empty (or the boolean value of other results).
  bool XPathExists(const std::string& part, const std::string& expr) const;

  // The relationships of a part (word/_rels/document.xml.rels for
  // "word/document.xml"), or of the package for "" (_rels/.rels). Empty when
  // the part has no relationship part.
  std::vector<Relationship> Relationships(const std::string& part) const;
  PackageContentTypes ContentTypes() const;

  // Validates every XML part (every entry ending in .xml or .rels,
  // [Content_Types].xml included) against word.xsd and fails the test once
  // per error that is not an allowed deviation (at most 50 per part, then
  // one failure with the rest's count), naming the part, the line, the node
  // and the validator's message. `alsoAllowed` adds deviations of the kind
  // that only unusual host input produces, and `alsoIgnored` lets further
  // errors through, both for this call only. Without the
  // schema folder it prints a notice once and checks nothing.
  // Where an allowed form makes libxml2 skip the rest of an element (a
  // table without grid, the font child order), that part is checked again
  // with the form made valid, so nothing behind it goes unchecked.
  // Note: libxml2 needs seconds to describe an unexpected element directly
  // inside w:body or w:p, so provoke faults deeper down in tests.
  void ExpectSchemaValid(const std::vector<Deviation>& alsoAllowed = {},
                         const SchemaErrorFilter& alsoIgnored = nullptr) const;
  // The errors of one part that are not allowed deviations, as
  // "<node path>: <message>", in the validator's order.
  std::vector<std::string> SchemaErrors(const std::string& part,
                                        const std::vector<Deviation>& alsoAllowed = {}) const;

  // Fails the test for every fault of the package's structure that
  // check/package_check.h lists: entry names, parts that are not
  // well-formed, content types, and every relationship with the references
  // to it (an internal target that is not an entry, a duplicate id, an
  // r:id, r:embed, r:link, ... that names no relationship of its own part).
  void ExpectReferencesResolve() const;

  // Fails the test once for every fault against `rules` (by default those
  // in force, which every package the writer makes keeps), naming the part
  // and the node.
  void ExpectReaderRules(
      const std::set<ReaderRule>& rules = package_check::ReaderRulesInForce()) const;
  // What breaks `rules` in the package's XML parts, as
  // "<part>: <node path>: <fault>".
  std::vector<std::string> ReaderRuleProblems(const std::set<ReaderRule>& rules) const;
  // The package check of every test that writes a package, the one the
  // fuzzer makes, too (check/package_check.h): the schema (allowing
  // `alsoAllowed` besides the always allowed forms, and letting
  // `alsoIgnored` through), the structure with references that resolve,
  // and the reader rules in force.
  void ExpectSound(const std::vector<Deviation>& alsoAllowed = {},
                   const SchemaErrorFilter& alsoIgnored = nullptr) const;

 private:
  using Entry = package_check::ZipEntry;
  Package();

  // The entry of that exact name.
  const Entry* Find(const std::string& entry) const;
  const Entry* Require(const std::string& entry, const char* what) const;

  package_check::PackageParts parts_;
  mutable std::set<std::string> failedParts_;  // reported as missing or not well-formed
};

// The name of the relationship part of `part` ("" for the package).
std::string RelationshipPartOf(const std::string& part);

#endif  // WMLWRITER_TESTS_SUPPORT_PACKAGE_H_
