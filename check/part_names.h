// SPDX-License-Identifier: MIT
// Names of package parts as ZIP entries ("word/document.xml", no leading
// "/"): their folders, the relationship parts that belong to them and the
// entries that relationship targets name.
#ifndef WMLWRITER_CHECK_PART_NAMES_H_
#define WMLWRITER_CHECK_PART_NAMES_H_

#include <optional>
#include <string>

namespace package_check {

// Part names compare without regard to ASCII case.
std::string LoweredAscii(std::string text);
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);
bool EndsWithIgnoringAsciiCase(const std::string& text, const std::string& end);

// "word/document.xml" -> "word/"
std::string DirectoryOf(const std::string& entry);
// An entry ending in .xml or .rels.
bool IsXmlPart(const std::string& entry);
// "word/document.xml" -> "word/_rels/document.xml.rels", "" -> "_rels/.rels".
std::string RelationshipPartOf(const std::string& entry);
// The part that a relationship part belongs to ("" for the package), or
// nullopt when `entry` is not a relationship part.
std::optional<std::string> SourceOfRelationshipPart(const std::string& entry);
// The entry that an internal relationship target names from `sourcePart`
// ("" for the package): relative to the source's folder unless it starts
// with "/"; "." and ".." are resolved, a ".." above the root stays and so
// names no entry.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target);

}  // namespace package_check

#endif  // WMLWRITER_CHECK_PART_NAMES_H_
