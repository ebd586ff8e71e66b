#include "support/package.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <sys/stat.h>
#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "support/namespaces.h"

#ifndef WMLWRITER_SCHEMA_DIR
#define WMLWRITER_SCHEMA_DIR ""
#endif

namespace {

// ---------------------------------------------------------------------------
// Namespaces

using test_namespaces::Prefix;
const auto& kPrefixes = test_namespaces::kAll;
const char* const kRelationshipsUri = test_namespaces::kAll[1].uri;  // r

const char* UriOf(const std::string& prefix) {
  for (const Prefix& p : kPrefixes) {
    if (prefix == p.prefix) return p.uri;
  }
  return nullptr;
}

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
std::string S(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}
// Takes a string that libxml2 allocated.
std::string Take(xmlChar* text) {
  std::string result = S(text);
  xmlFree(text);
  return result;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

std::string Normalize(const std::string& entry) {
  return !entry.empty() && entry[0] == '/' ? entry.substr(1) : entry;
}

// "word/document.xml" -> "word/"
std::string DirectoryOf(const std::string& entry) {
  size_t slash = entry.rfind('/');
  return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

// The entry that a relationship's target names, relative to the source
// part's folder unless it starts with "/"; "." and ".." are resolved.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target) {
  std::string path = target.substr(0, target.find('#'));
  path = !path.empty() && path[0] == '/' ? path.substr(1) : DirectoryOf(sourcePart) + path;
  std::vector<std::string> segments;
  std::stringstream stream(path);
  std::string segment;
  while (std::getline(stream, segment, '/')) {
    if (segment.empty() || segment == ".") continue;
    if (segment == ".." && !segments.empty() && segments.back() != "..") {
      segments.pop_back();
    } else {
      segments.push_back(segment);  // a ".." above the root stays and names no entry
    }
  }
  std::string result;
  for (const std::string& s : segments) result += (result.empty() ? "" : "/") + s;
  return result;
}

// The part that a relationship part belongs to ("" for the package), or
// nullopt when `entry` is not a relationship part.
std::optional<std::string> SourceOfRelationshipPart(const std::string& entry) {
  const std::string kFolder = "_rels/";
  if (!EndsWith(entry, ".rels")) return std::nullopt;
  std::string directory = DirectoryOf(entry);
  if (directory.size() < kFolder.size() ||
      directory.compare(directory.size() - kFolder.size(), kFolder.size(), kFolder) != 0) {
    return std::nullopt;
  }
  std::string name = entry.substr(directory.size());
  name = name.substr(0, name.size() - std::strlen(".rels"));
  return directory.substr(0, directory.size() - kFolder.size()) + name;
}

bool IsXmlPart(const std::string& entry) {
  return EndsWith(entry, ".xml") || EndsWith(entry, ".rels");
}

// ---------------------------------------------------------------------------
// Reading the ZIP from memory

struct MemoryStream {
  const std::string* bytes;
  uint64_t position;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void* /*filename*/, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return opaque;
}

uLong ZCALLBACK MemoryRead(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  uint64_t available = memory->bytes->size() - memory->position;
  uLong count = static_cast<uLong>(std::min<uint64_t>(size, available));
  std::memcpy(buffer, memory->bytes->data() + memory->position, count);
  memory->position += count;
  return count;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf /*opaque*/, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

// unzip moves back within the central directory with a "negative" offset
// relative to the current position, so offsets from the current position
// and the end are taken as signed.
long ZCALLBACK MemorySeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  const int64_t size = static_cast<int64_t>(memory->bytes->size());
  int64_t target;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      if (offset > static_cast<uint64_t>(size)) return -1;
      target = static_cast<int64_t>(offset);
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      target = static_cast<int64_t>(memory->position) + static_cast<int64_t>(offset);
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      target = size + static_cast<int64_t>(offset);
      break;
    default:
      return -1;
  }
  if (target < 0 || target > size) return -1;
  memory->position = static_cast<uint64_t>(target);
  return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

struct UnzipClose {
  void operator()(void* file) const { unzClose(file); }
};

}  // namespace

struct package_detail::Entry {
  std::string name;
  EntryInfo info;
  std::string bytes;
};

namespace {

// Reads every entry with its central directory record and checks its CRC.
// Gives false and a reason when the bytes are not such a ZIP.
bool ReadZip(const std::string& bytes, std::vector<package_detail::Entry>* entries,
             std::string* error) {
  MemoryStream stream{&bytes, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = MemoryOpen;
  functions.zread_file = MemoryRead;
  functions.zwrite_file = MemoryWrite;
  functions.ztell64_file = MemoryTell;
  functions.zseek64_file = MemorySeek;
  functions.zclose_file = MemoryClose;
  functions.zerror_file = MemoryError;
  functions.opaque = &stream;
  std::unique_ptr<void, UnzipClose> zip(unzOpen2_64("package", &functions));
  if (zip == nullptr) {
    *error = "not a ZIP archive (no readable central directory)";
    return false;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
    *error = "unzGetGlobalInfo64 failed";
    return false;
  }
  entries->clear();
  int status = unzGoToFirstFile(zip.get());
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      *error = "unzGetCurrentFileInfo64 failed after entry " + std::to_string(entries->size());
      return false;
    }
    package_detail::Entry entry;
    entry.name.resize(info.size_filename);
    entry.info.extraField.resize(info.size_file_extra);
    if (unzGetCurrentFileInfo64(zip.get(), &info, &entry.name[0], entry.name.size(),
                                &entry.info.extraField[0], entry.info.extraField.size(), nullptr,
                                0) != UNZ_OK) {
      *error = "unzGetCurrentFileInfo64 failed after entry " + std::to_string(entries->size());
      return false;
    }
    entry.info.versionMadeBy = static_cast<uint16_t>(info.version);
    entry.info.versionNeeded = static_cast<uint16_t>(info.version_needed);
    entry.info.flag = static_cast<uint16_t>(info.flag);
    entry.info.compressionMethod = static_cast<uint16_t>(info.compression_method);
    entry.info.dosTime = static_cast<uint16_t>(info.dosDate & 0xFFFF);
    entry.info.dosDate = static_cast<uint16_t>((info.dosDate >> 16) & 0xFFFF);
    entry.info.crc = static_cast<uint32_t>(info.crc);
    entry.info.compressedSize = info.compressed_size;
    entry.info.uncompressedSize = info.uncompressed_size;
    entry.info.externalAttributes = static_cast<uint32_t>(info.external_fa);

    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
      *error = "cannot open entry " + entry.name;
      return false;
    }
    char buffer[16384];
    int count;
    while ((count = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
      entry.bytes.append(buffer, static_cast<size_t>(count));
    }
    int closed = unzCloseCurrentFile(zip.get());
    if (count < 0) {
      *error = "cannot read entry " + entry.name + " (error " + std::to_string(count) + ")";
      return false;
    }
    if (closed == UNZ_CRCERROR) {
      *error = "CRC mismatch in entry " + entry.name;
      return false;
    }
    if (closed != UNZ_OK || entry.bytes.size() != info.uncompressed_size) {
      *error = "entry " + entry.name + " is shorter or longer than its recorded size";
      return false;
    }
    entries->push_back(std::move(entry));
    status = unzGoToNextFile(zip.get());
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) {
    *error = "the central directory breaks off after entry " + std::to_string(entries->size());
    return false;
  }
  if (entries->size() != global.number_entry) {
    *error = "the central directory lists " + std::to_string(entries->size()) +
             " entries, its end record " + std::to_string(global.number_entry);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Parsing and XPath

struct XmlDocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XPathObjectFree {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using OwnedXPathObject = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

std::string Trimmed(const char* message) {
  std::string text = message == nullptr ? std::string() : std::string(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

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
  for (const Prefix& p : kPrefixes) xmlXPathRegisterNs(context, X(p.prefix), X(p.uri));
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

const char* PrefixOf(const xmlNode* node) {
  if (node->ns == nullptr) return nullptr;
  for (const Prefix& p : kPrefixes) {
    if (S(node->ns->href) == p.uri) return p.prefix;
  }
  return node->ns->prefix != nullptr ? reinterpret_cast<const char*>(node->ns->prefix) : "*";
}

bool SameName(const xmlNode* a, const xmlNode* b) {
  return a->type == XML_ELEMENT_NODE && S(a->name) == S(b->name) &&
         (a->ns == nullptr ? b->ns == nullptr
                           : b->ns != nullptr && S(a->ns->href) == S(b->ns->href));
}

// "/w:document/w:body/w:p[2]/w:pPr", with the registered prefixes whatever
// the part declares, and a position only where a name repeats.
std::string NodePath(xmlNodePtr node) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return "?";
  std::string path;
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    size_t position = 1, count = 1;
    for (xmlNodePtr s = node->prev; s != nullptr; s = s->prev) {
      if (SameName(s, node)) ++position, ++count;
    }
    for (xmlNodePtr s = node->next; s != nullptr; s = s->next) {
      if (SameName(s, node)) ++count;
    }
    const char* prefix = PrefixOf(node);
    std::string step =
        (prefix != nullptr ? std::string(prefix) + ":" : std::string()) + S(node->name);
    if (count > 1) step += "[" + std::to_string(position) + "]";
    path = "/" + step + path;
  }
  return path;
}

// ---------------------------------------------------------------------------
// Element tests used by the deviation table

// Whether `node` is the element with the qualified name "w:tab" (prefix as
// registered above, whatever prefix the part itself used); "*" is any
// element.
bool IsElement(const xmlNode* node, const char* qualified) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  if (std::strcmp(qualified, "*") == 0) return true;
  const char* colon = std::strchr(qualified, ':');
  const char* uri = UriOf(std::string(qualified, colon));
  return uri != nullptr && node->ns != nullptr && S(node->ns->href) == uri &&
         S(node->name) == colon + 1;
}

// The value of an attribute given as "w:val" (namespaced) or "side" (no
// namespace).
std::optional<std::string> Attr(xmlNodePtr node, const char* qualified) {
  const char* colon = std::strchr(qualified, ':');
  xmlAttrPtr attribute =
      colon == nullptr ? xmlHasNsProp(node, X(qualified), nullptr)
                       : xmlHasNsProp(node, X(colon + 1), X(UriOf(std::string(qualified, colon))));
  if (attribute == nullptr) return std::nullopt;
  return Take(xmlNodeListGetString(node->doc, attribute->children, 1));
}

std::vector<xmlNodePtr> ElementChildren(xmlNodePtr node) {
  std::vector<xmlNodePtr> children;
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) children.push_back(child);
  }
  return children;
}

bool HasChild(xmlNodePtr node, std::initializer_list<const char*> names) {
  for (xmlNodePtr child : ElementChildren(node)) {
    for (const char* name : names) {
      if (IsElement(child, name)) return true;
    }
  }
  return false;
}

// A new element in the namespace of `like`, for repairs of a copy.
xmlNodePtr NewSibling(xmlNodePtr like, const char* localName) {
  return xmlNewDocNode(like->doc, like->ns, X(localName), nullptr);
}

void InsertFirst(xmlNodePtr parent, xmlNodePtr child) {
  std::vector<xmlNodePtr> children = ElementChildren(parent);
  if (children.empty()) {
    xmlAddChild(parent, child);
  } else {
    xmlAddPrevSibling(children.front(), child);
  }
}

// w:font: the writer's child order charset, pitch, family, panose1 (any of
// them, each at most once, nothing else).
const char* const kWriterFontOrder[] = {"w:charset", "w:pitch", "w:family", "w:panose1"};
// The schema's order of the same children.
const char* const kSchemaFontOrder[] = {"w:panose1", "w:charset", "w:family", "w:pitch"};

bool HasWriterFontOrder(xmlNodePtr font) {
  if (!IsElement(font, "w:font")) return false;
  size_t next = 0;
  for (xmlNodePtr child : ElementChildren(font)) {
    while (next < 4 && !IsElement(child, kWriterFontOrder[next])) ++next;
    if (next == 4) return false;
    ++next;
  }
  return true;
}

void PutFontChildrenInSchemaOrder(xmlNodePtr font) {
  std::vector<xmlNodePtr> children = ElementChildren(font);
  for (xmlNodePtr child : children) xmlUnlinkNode(child);
  for (const char* name : kSchemaFontOrder) {
    for (xmlNodePtr child : children) {
      if (IsElement(child, name)) xmlAddChild(font, child);
    }
  }
}

bool IsNegativeInteger(const std::string& text) {
  return text.size() >= 2 && text[0] == '-' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---------------------------------------------------------------------------
// The allowed deviations: each is one element, one message of libxml2's
// validator (with namespace URIs written as the registered prefixes) and a
// check of the node that the error names.
//
// Where the validator stops checking an element's content at the error
// ("This element is not expected"), `repair` makes the form valid in a copy
// of the part, which is then validated again, so that nothing behind an
// allowed deviation goes unchecked.

struct DeviationRule {
  Deviation deviation;
  bool always;
  const char* element;  // the error's node; "*" for any element
  const char* parent;   // the node's parent, or null for any
  const char* message;  // ECMAScript regular expression over the whole message
  bool (*holds)(xmlNodePtr node);
  // Changes the node's parent into a valid form; null when the validator
  // skips nothing after the error.
  void (*repair)(xmlNodePtr node);
};

const DeviationRule kDeviationRules[] = {
    {Deviation::kPageMarginsWithoutGutter, true, "w:pgMar", "w:sectPr",
     R"(^Element 'w:pgMar': The attribute 'w:gutter' is required but missing\.$)",
     [](xmlNodePtr node) { return !Attr(node, "w:gutter"); }, nullptr},
    // The first of the writer's children that the schema does not expect
    // there; the check looks at all the children.
    {Deviation::kFontChildOrder, true, "*", "w:font",
     R"(^Element 'w:(charset|pitch|family|panose1)': This element is not expected\. Expected is (one of )?\( [^)]* \)\.$)",
     [](xmlNodePtr node) { return HasWriterFontOrder(node->parent); },
     [](xmlNodePtr node) { PutFontChildrenInSchemaOrder(node->parent); }},
    {Deviation::kFontWithoutName, true, "w:font", "w:fonts",
     R"(^Element 'w:font': The attribute 'w:name' is required but missing\.$)",
     [](xmlNodePtr node) { return !Attr(node, "w:name") && !ElementChildren(node).empty(); },
     nullptr},
    {Deviation::kTabAlignmentBoth, true, "w:tab", "w:tabs",
     R"(^Element 'w:tab', attribute 'w:val)"
     R"(': \[facet 'enumeration'\] The value 'both' is not an element of the set \{[^}]*\}\.$)",
     [](xmlNodePtr node) { return Attr(node, "w:val") == "both"; }, nullptr},
    {Deviation::kTableJustifyBoth, true, "w:jc", "w:tblPr",
     R"(^Element 'w:jc', attribute 'w:val)"
     R"(': \[facet 'enumeration'\] The value 'both' is not an element of the set \{[^}]*\}\.$)",
     [](xmlNodePtr node) { return Attr(node, "w:val") == "both"; }, nullptr},
    {Deviation::kWrapSideNone, true, "w10:wrap", nullptr,
     R"(^Element 'w10:wrap', attribute 'side)"
     R"(': \[facet 'enumeration'\] The value 'none' is not an element of the set \{[^}]*\}\.$)",
     [](xmlNodePtr node) {
       return Attr(node, "side") == "none" && Attr(node, "type") == "topAndBottom";
     },
     nullptr},

    // A table with properties only: the grid is missed at its end.
    {Deviation::kTableWithoutGrid, false, "w:tbl", nullptr,
     R"(^Element 'w:tbl': Missing child element\(s\)\. Expected is \( w:tblGrid \)\.$)",
     [](xmlNodePtr node) { return !HasChild(node, {"w:tblGrid"}); }, nullptr},
    // A table with rows: the first row stands where the grid should.
    {Deviation::kTableWithoutGrid, false, "w:tr", "w:tbl",
     R"(^Element 'w:tr': This element is not expected\. Expected is \( w:tblGrid \)\.$)",
     [](xmlNodePtr node) { return !HasChild(node->parent, {"w:tblGrid"}); },
     [](xmlNodePtr node) {
       xmlNodePtr grid = NewSibling(node->parent, "tblGrid");
       xmlNodePtr first = ElementChildren(node->parent).front();
       if (IsElement(first, "w:tblPr")) {
         xmlAddNextSibling(first, grid);
       } else {
         xmlAddPrevSibling(first, grid);
       }
     }},
    {Deviation::kCheckBoxWithoutSize, false, "w:checkBox", nullptr,
     R"(^Element 'w:checkBox': Missing child element\(s\)\. Expected is one of \( w:size, w:sizeAuto \)\.$)",
     [](xmlNodePtr node) {
       return !HasChild(node, {"w:size", "w:sizeAuto"});
     },
     nullptr},
    // A check box with a default or a state but no size.
    {Deviation::kCheckBoxWithoutSize, false, "*", "w:checkBox",
     R"(^Element 'w:(default|checked)': This element is not expected\. Expected is one of \( w:size, w:sizeAuto \)\.$)",
     [](xmlNodePtr node) {
       return !HasChild(node->parent, {"w:size", "w:sizeAuto"});
     },
     [](xmlNodePtr node) { InsertFirst(node->parent, NewSibling(node->parent, "sizeAuto")); }},
    {Deviation::kWrapThroughWithoutPolygon, false, "wp:wrapThrough", nullptr,
     R"(^Element 'wp:wrapThrough': Missing child element\(s\)\. Expected is \( wp:wrapPolygon \)\.$)",
     [](xmlNodePtr node) { return ElementChildren(node).empty(); }, nullptr},
    {Deviation::kPictureWithoutId, false, "pic:cNvPr", "pic:nvPicPr",
     R"(^Element 'pic:cNvPr': The attribute 'id' is required but missing\.$)",
     [](xmlNodePtr node) { return !Attr(node, "id"); }, nullptr},
    {Deviation::kNegativeSpaceBefore, false, "w:spacing", nullptr,
     R"(^Element 'w:spacing', attribute 'w:before': '-[0-9]+' is not a valid value of the union type '\{[^}]*\}ST_TwipsMeasure'\.$)",
     [](xmlNodePtr node) { return IsNegativeInteger(Attr(node, "w:before").value_or("")); },
     nullptr},
};

const std::vector<std::regex>& DeviationPatterns() {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> compiled;
    for (const DeviationRule& rule : kDeviationRules) compiled.emplace_back(rule.message);
    return compiled;
  }();
  return patterns;
}

// Writes "{uri}name" as "prefix:name" for the registered namespaces.
std::string WithPrefixes(std::string message) {
  for (const Prefix& p : kPrefixes) {
    std::string braced = std::string("{") + p.uri + "}";
    std::string prefixed = std::string(p.prefix) + ":";
    for (size_t at = message.find(braced); at != std::string::npos;
         at = message.find(braced, at + prefixed.size())) {
      message.replace(at, braced.size(), prefixed);
    }
  }
  return message;
}

// ---------------------------------------------------------------------------
// Schema validation

struct SchemaSet {
  bool available = false;  // the folder exists
  xmlSchemaPtr schema = nullptr;
  std::string loadError;  // why a present folder gave no schema
};

void CollectSchemaParseError(void* data, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(data);
  if (error->level < XML_ERR_ERROR || message->size() > 2000) return;
  *message += (message->empty() ? "" : "; ") + S(X(error->file)) + ":" +
              std::to_string(error->line) + ": " + Trimmed(error->message);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Loaded once per process and kept to its end.
const SchemaSet& Schemas() {
  static const SchemaSet* set = [] {
    auto* loaded = new SchemaSet;
    const std::string directory = WMLWRITER_SCHEMA_DIR;
    loaded->available = IsDirectory(directory);
    if (!loaded->available) return loaded;
    xmlInitParser();
    std::string path = directory + "/word.xsd";
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.c_str());
    if (parser == nullptr) {
      loaded->loadError = "xmlSchemaNewParserCtxt failed for " + path;
      return loaded;
    }
    xmlSchemaSetParserStructuredErrors(parser, CollectSchemaParseError, &loaded->loadError);
    loaded->schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (loaded->schema == nullptr && loaded->loadError.empty()) {
      loaded->loadError = "xmlSchemaParse failed for " + path;
    }
    return loaded;
  }();
  return *set;
}

// False (after a notice or a failure) when validation cannot run.
bool SchemaReady() {
  const SchemaSet& set = Schemas();
  if (!set.available) {
    static bool told = false;
    if (!told) {
      std::fprintf(stderr, "schema checks skipped: %s not found\n", WMLWRITER_SCHEMA_DIR);
      told = true;
    }
    return false;
  }
  if (set.schema == nullptr) {
    ADD_FAILURE() << "cannot load the schemas: " << set.loadError;
    return false;
  }
  return true;
}

struct RawError {
  int line;
  xmlNodePtr node;
  std::string message;  // with prefixes
};

void CollectValidityError(void* data, xmlErrorPtr error) {
  static_cast<std::vector<RawError>*>(data)->push_back(
      {error->line, static_cast<xmlNodePtr>(error->node), WithPrefixes(Trimmed(error->message))});
}

std::vector<RawError> Validate(xmlDoc* document) {
  std::vector<RawError> errors;
  xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(Schemas().schema);
  if (context == nullptr) {
    errors.push_back({0, nullptr, "xmlSchemaNewValidCtxt failed"});
    return errors;
  }
  xmlSchemaSetValidStructuredErrors(context, CollectValidityError, &errors);
  int result = xmlSchemaValidateDoc(context, document);
  xmlSchemaFreeValidCtxt(context);
  if (result != 0 && errors.empty()) {
    errors.push_back({0, nullptr, "xmlSchemaValidateDoc gave " + std::to_string(result)});
  }
  return errors;
}

const DeviationRule* MatchDeviation(const RawError& error, const std::set<Deviation>& extra) {
  const std::vector<std::regex>& patterns = DeviationPatterns();
  for (size_t i = 0; i < std::size(kDeviationRules); ++i) {
    const DeviationRule& rule = kDeviationRules[i];
    if (!rule.always && extra.count(rule.deviation) == 0) continue;
    xmlNodePtr node = error.node;
    if (!IsElement(node, rule.element)) continue;
    if (rule.parent != nullptr && !IsElement(node->parent, rule.parent)) continue;
    if (!std::regex_search(error.message, patterns[i])) continue;
    if (rule.holds(node)) return &rule;
  }
  return nullptr;
}

// The child positions from the document down to `node`.
std::vector<size_t> PositionPath(xmlNodePtr node) {
  std::vector<size_t> path;
  for (; node != nullptr && node->type != XML_DOCUMENT_NODE; node = node->parent) {
    size_t position = 0;
    for (xmlNodePtr sibling = node->prev; sibling != nullptr; sibling = sibling->prev) ++position;
    path.push_back(position);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

xmlNodePtr AtPositionPath(xmlDoc* document, const std::vector<size_t>& path) {
  xmlNodePtr node = reinterpret_cast<xmlNodePtr>(document);
  for (size_t position : path) {
    node = node->children;
    for (size_t i = 0; i < position && node != nullptr; ++i) node = node->next;
    if (node == nullptr) return nullptr;
  }
  return node;
}

struct Fault {
  int line;
  std::string path;
  std::string message;
};

// The errors of one part that are not allowed deviations.
std::vector<Fault> SchemaFaults(xmlDoc* original, const std::set<Deviation>& extra) {
  std::vector<Fault> faults;
  // How often each fault was seen in one round; a later round sees the
  // earlier ones again, plus those that a repaired deviation had hidden.
  std::map<std::pair<std::string, std::string>, size_t> reported;
  OwnedDoc copy;
  xmlDoc* current = original;
  for (int round = 0; round < 100; ++round) {
    std::vector<RawError> errors = Validate(current);
    std::map<std::pair<std::string, std::string>, size_t> seen;
    std::vector<std::pair<xmlNodePtr, const DeviationRule*>> repairs;
    for (const RawError& error : errors) {
      const DeviationRule* rule = MatchDeviation(error, extra);
      if (rule != nullptr) {
        if (rule->repair != nullptr) repairs.emplace_back(error.node, rule);
        continue;
      }
      std::pair<std::string, std::string> key(NodePath(error.node), error.message);
      if (++seen[key] > reported[key]) {
        reported[key] = seen[key];
        faults.push_back({error.line, key.first, key.second});
      }
    }
    if (repairs.empty()) break;
    if (copy == nullptr) {
      // Find every node in the copy before changing any of it.
      copy.reset(xmlCopyDoc(original, 1));
      if (copy == nullptr) {
        faults.push_back({0, "/", "xmlCopyDoc failed; content after a deviation is unchecked"});
        break;
      }
      for (auto& repair : repairs) {
        xmlNodePtr node = AtPositionPath(copy.get(), PositionPath(repair.first));
        if (node == nullptr || node->type != XML_ELEMENT_NODE ||
            S(node->name) != S(repair.first->name)) {
          faults.push_back({repair.first->line, NodePath(repair.first),
                            "the copy differs; content after this deviation is unchecked"});
          node = nullptr;
        }
        repair.first = node;
      }
      current = copy.get();
    }
    std::set<xmlNodePtr> repaired;  // several errors may name children of one parent
    for (const auto& [node, rule] : repairs) {
      if (node != nullptr && repaired.insert(node->parent).second) rule->repair(node);
    }
  }
  return faults;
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

bool Package::SchemaAvailable() { return Schemas().available; }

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
  std::string name = Normalize(part);
  std::string directory = DirectoryOf(name);
  return directory + "_rels/" + name.substr(directory.size()) + ".rels";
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
  for (const Fault& fault : SchemaFaults(document, AsSet(alsoAllowed))) {
    errors.push_back(fault.path + ": " + fault.message);
  }
  return errors;
}

void Package::ExpectSchemaValid(const std::vector<Deviation>& alsoAllowed) const {
  if (!SchemaReady()) return;
  const size_t kReportedPerPart = 50;
  std::set<Deviation> extra = AsSet(alsoAllowed);
  for (const Entry& entry : entries_) {
    if (!IsXmlPart(entry.name)) continue;
    xmlDoc* document = Xml(entry.name);
    if (document == nullptr) continue;
    std::vector<Fault> faults = SchemaFaults(document, extra);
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
    } else if (IsXmlPart(name) && EndsWith(name, ".xml")) {
      xmlDoc* document = Xml(name);
      if (document == nullptr) continue;
      std::set<std::string> ids;
      for (const Relationship& relationship : Relationships(name)) ids.insert(relationship.id);
      CheckRelationshipAttributes(xmlDocGetRootElement(document), name, ids,
                                  RelationshipPartOf(name));
    }
  }
}
