// SPDX-License-Identifier: MIT
#include "opc/package_xml.h"

#include <cstdio>

namespace opc {
namespace {

// Builds the package's generated XML as plain strings, with no state kept between calls.
// RelationshipsXml and ContentTypesXml walk their lists in order and send each attribute through
// AppendAttribute, which escapes the value. Internal relationship targets first pass through
// RelativeReference, which compares the folder lists of both part names. Nothing here checks for
// duplicate ids, extensions or part names.
constexpr char kXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kRelationshipsNamespace[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kContentTypesNamespace[] =
    "http://schemas.openxmlformats.org/package/2006/content-types";

// The folder segments of a part name: "word/media/image1.png" gives
// {"word", "media"}; the file name is left out.
std::vector<std::string_view> FolderSegments(std::string_view partName) {
  // The segments are views into the caller's characters, so they must not outlive the text behind
  // `partName`. A name without "/" gives an empty list.
  std::vector<std::string_view> segments;
  size_t start = 0;
  for (size_t slash = partName.find('/'); slash != std::string_view::npos;
       slash = partName.find('/', start)) {
    segments.push_back(partName.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

// Only `value` is escaped; `name` goes in as it stands, so it must already be a valid attribute
// name.
void AppendAttribute(std::string& xml, const char* name, std::string_view value) {
  xml += ' ';
  xml += name;
  xml += "=\"";
  xml += EscapeAttribute(value);
  xml += '"';
}

}  // namespace

const char kContentTypesPartName[] = "[Content_Types].xml";

// Works in one pass over the raw bytes, so the "&" of an entity just written is not escaped again.
// Input that is already escaped is: "&amp;" becomes "&amp;amp;".
std::string EscapeAttribute(std::string_view raw) {
  std::string escaped;
  escaped.reserve(raw.size());
  for (char c : raw) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\t':
        escaped += "&#x9;";
        break;
      case '\n':
        escaped += "&#xA;";
        break;
      case '\r':
        escaped += "&#xD;";
        break;
      default:
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be percent-encoded instead of copied.
        if (static_cast<unsigned char>(c) < 0x20) {
          // Room for "%", two hex digits and the terminating null.
          char percent[4];
          snprintf(percent, sizeof percent, "%%%02X", static_cast<unsigned>(c));
          escaped += percent;
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

std::string RelationshipsPartName(std::string_view sourcePart) {
  // For "word/document.xml" the slash is at 4: the folder is "word/", with its slash, and the file
  // name "document.xml".
  size_t slash = sourcePart.rfind('/');
  std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash + 1);
  std::string_view fileName =
      slash == std::string_view::npos ? sourcePart : sourcePart.substr(slash + 1);
  std::string name(folder);
  name += "_rels/";
  name += fileName;
  name += ".rels";
  return name;
}

std::string RelativeReference(std::string_view sourcePart, std::string_view targetPart) {
  std::vector<std::string_view> from = FolderSegments(sourcePart);
  std::vector<std::string_view> to = FolderSegments(targetPart);
  // Whole segments are compared, so "word" and "word2" share nothing.
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string reference;
  // One step up for each source folder the target does not share: "word/charts/chart1.xml" to
  // "word/media/image1.png" shares "word", leaves "charts" with one "../", skips 5 characters and
  // gives "../media/image1.png".
  for (size_t up = common; up < from.size(); ++up) reference += "../";
  // The common folders, each with its "/", are the start of the target name.
  size_t skipped = 0;
  for (size_t segment = 0; segment < common; ++segment) skipped += to[segment].size() + 1;
  reference += targetPart.substr(skipped);
  return reference;
}

std::string RelationshipsXml(std::string_view sourcePart,
                             const std::vector<Relationship>& relationships) {
  std::string xml = kXmlDeclaration;
  xml += "<Relationships xmlns=\"";
  xml += kRelationshipsNamespace;
  xml += "\">";
  for (const Relationship& relationship : relationships) {
    xml += "<Relationship";
    AppendAttribute(xml, "Id", relationship.id);
    AppendAttribute(xml, "Type", relationship.type);
    if (relationship.external) {
      // An external URI must not go through RelativeReference, which would put "../" before it or
      // cut its start.
      AppendAttribute(xml, "Target", relationship.target);
      AppendAttribute(xml, "TargetMode", "External");
    } else {
      AppendAttribute(xml, "Target", RelativeReference(sourcePart, relationship.target));
    }
    xml += "/>";
  }
  xml += "</Relationships>\n";
  return xml;
}

std::string ContentTypesXml(const std::vector<ContentTypeDefault>& defaults,
                            const std::vector<ContentTypeOverride>& overrides) {
  std::string xml = kXmlDeclaration;
  xml += "<Types xmlns=\"";
  xml += kContentTypesNamespace;
  xml += "\">";
  for (const ContentTypeDefault& entry : defaults) {
    xml += "<Default";
    AppendAttribute(xml, "Extension", entry.extension);
    AppendAttribute(xml, "ContentType", entry.contentType);
    xml += "/>";
  }
  for (const ContentTypeOverride& entry : overrides) {
    xml += "<Override";
    // Part names are held without the leading "/", so it is added here.
    AppendAttribute(xml, "PartName", "/" + entry.partName);
    AppendAttribute(xml, "ContentType", entry.contentType);
    xml += "/>";
  }
  xml += "</Types>\n";
  return xml;
}

}  // namespace opc
