// SPDX-License-Identifier: MIT
#include "check/part_names.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace package_check {

namespace {
// Touches only the bytes A to Z, whatever the locale, so the bytes of non-ASCII characters in
// UTF-8 names pass through unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string LoweredAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  // The sizes must match first: std::equal with three iterators reads as many characters of `b` as
  // `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool EndsWithIgnoringAsciiCase(const std::string& text, const std::string& end) {
  // Without the size test the subtraction below would wrap around for a text shorter than `end`.
  return text.size() >= end.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

std::string DirectoryOf(const std::string& entry) {
  size_t slash = entry.rfind('/');
  return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

bool IsXmlPart(const std::string& entry) {
  return EndsWithIgnoringAsciiCase(entry, ".xml") || EndsWithIgnoringAsciiCase(entry, ".rels");
}

std::string RelationshipPartOf(const std::string& entry) {
  std::string directory = DirectoryOf(entry);
  return directory + "_rels/" + entry.substr(directory.size()) + ".rels";
}

std::optional<std::string> SourceOfRelationshipPart(const std::string& entry) {
  const std::string kFolder = "_rels/";
  if (!EndsWithIgnoringAsciiCase(entry, ".rels")) return std::nullopt;
  std::string directory = DirectoryOf(entry);
  if (directory.size() < kFolder.size() ||
      directory.compare(directory.size() - kFolder.size(), kFolder.size(), kFolder) != 0) {
    return std::nullopt;
  }
  std::string name = entry.substr(directory.size());
  // The name holds at least these five characters, since ".rels" contains no "/" and so lies
  // wholly behind the folder. "_rels/.rels" leaves an empty name and yields "", the package.
  name.resize(name.size() - std::strlen(".rels"));
  return directory.substr(0, directory.size() - kFolder.size()) + name;
}

std::string ResolveTarget(const std::string& sourcePart, const std::string& target) {
  std::string path = target.substr(0, target.find('#'));
  path = !path.empty() && path[0] == '/' ? path.substr(1) : DirectoryOf(sourcePart) + path;
  std::vector<std::string> segments;
  std::stringstream stream(path);
  std::string segment;
  while (std::getline(stream, segment, '/')) {
    if (segment.empty() || segment == ".") continue;
    // From "word/document.xml", "../media/a.png" becomes "word/../media/a.png": ".." pops "word",
    // giving "media/a.png". With "../../x" the second ".." finds the list empty and is kept,
    // giving "../x"; a kept ".." is not popped by a later one.
    if (segment == ".." && !segments.empty() && segments.back() != "..") {
      segments.pop_back();
    } else {
      segments.push_back(segment);
    }
  }
  std::string result;
  for (const std::string& s : segments) result += (result.empty() ? "" : "/") + s;
  return result;
}

}  // namespace package_check
