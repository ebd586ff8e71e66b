// SPDX-License-Identifier: MIT
// A check of a written package that needs no test framework, for fuzz
// harnesses: the bytes must be a ZIP whose entries all read back with their
// CRC, and the package must be whole, with every reference resolving, valid
// against the schema set, and keep the reader rules.
#ifndef WMLWRITER_FUZZ_PACKAGE_CHECK_H_
#define WMLWRITER_FUZZ_PACKAGE_CHECK_H_

#include <string>
#include <vector>

namespace package_check {

// What is wrong with the package in `bytes`; empty when nothing is:
// - a readable ZIP with unique entry names whose entries inflate to their
//   recorded sizes and CRCs;
// - every XML part (.xml, .rels) well-formed;
// - [Content_Types].xml present and giving every entry a content type, with
//   no override for a part that is not there;
// - the package relationships relate a main document that exists;
// - every relationship part belongs to an existing part, has unique ids and
//   only internal targets that exist;
// - every attribute in the relationships namespace (r:id, r:embed, ...)
//   names a relationship of its own part;
// - every XML part valid against the schema set, with every form that the
//   writer keeps on purpose allowed (check/schema_check.h); without the
//   schema folder a notice is printed once and the schema goes unchecked;
// - the reader rules in force (check/reader_rules.h).
std::vector<std::string> Problems(const std::string& bytes);

}  // namespace package_check

#endif  // WMLWRITER_FUZZ_PACKAGE_CHECK_H_
