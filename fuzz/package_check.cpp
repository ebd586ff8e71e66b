#include "package_check.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

namespace package_check {
namespace {

constexpr const char kContentTypesPart[] = "[Content_Types].xml";
constexpr const char kContentTypesNs[] =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char kRelationshipsNs[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char kOfficeRelationshipsNs[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char kOfficeDocumentType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Lower);
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         Lowered(text.substr(text.size() - end.size())) == Lowered(end);
}

std::string DirectoryOf(const std::string& entry) {
  size_t slash = entry.rfind('/');
  return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

// The entry a relationship target names from `sourcePart` ("" for the
// package): relative to the source's folder unless it starts with "/".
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
      segments.push_back(segment);
    }
  }
  std::string result;
  for (const std::string& s : segments) result += (result.empty() ? "" : "/") + s;
  return result;
}

// "word/_rels/document.xml.rels" -> "word/document.xml", "_rels/.rels" -> "";
// false for an entry that is no relationship part.
bool SourceOfRelationshipPart(const std::string& entry, std::string* source) {
  const std::string kFolder = "_rels/";
  if (!EndsWith(entry, ".rels")) return false;
  std::string directory = DirectoryOf(entry);
  if (directory.size() < kFolder.size() ||
      directory.compare(directory.size() - kFolder.size(), kFolder.size(), kFolder) != 0) {
    return false;
  }
  std::string name = entry.substr(directory.size());
  name.resize(name.size() - std::strlen(".rels"));
  *source = directory.substr(0, directory.size() - kFolder.size()) + name;
  return true;
}

std::string RelationshipPartOf(const std::string& part) {
  return DirectoryOf(part) + "_rels/" + part.substr(DirectoryOf(part).size()) + ".rels";
}

// ----- The ZIP, read from memory -----

struct MemoryStream {
  const std::string* bytes;
  uint64_t position;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return opaque;
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  uint64_t available = memory->bytes->size() - memory->position;
  uLong count = static_cast<uLong>(std::min<uint64_t>(size, available));
  std::memcpy(buffer, memory->bytes->data() + memory->position, count);
  memory->position += count;
  return count;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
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

struct Entry {
  std::string name;
  std::string bytes;
};

bool ReadZip(const std::string& bytes, std::vector<Entry>* entries, std::string* error) {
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
  int status = unzGoToFirstFile(zip.get());
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      *error = "unreadable directory record after entry " + std::to_string(entries->size());
      return false;
    }
    Entry entry;
    entry.name.resize(info.size_filename);
    if (unzGetCurrentFileInfo64(zip.get(), &info, &entry.name[0], entry.name.size(), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
      *error = "unreadable directory record after entry " + std::to_string(entries->size());
      return false;
    }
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
      *error = "cannot inflate entry " + entry.name + " (error " + std::to_string(count) + ")";
      return false;
    }
    if (closed == UNZ_CRCERROR) {
      *error = "CRC mismatch in entry " + entry.name;
      return false;
    }
    if (closed != UNZ_OK || entry.bytes.size() != info.uncompressed_size) {
      *error = "entry " + entry.name + " does not have its recorded size";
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
    *error = "the central directory has " + std::to_string(entries->size()) +
             " entries, its end record says " + std::to_string(global.number_entry);
    return false;
  }
  return true;
}

// ----- XML -----

struct DocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, DocFree>;
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

std::string Text(const xmlChar* text) {
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string result = Text(value);
  xmlFree(value);
  return result;
}

bool Is(xmlNode* node, const char* ns, const char* localName) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && Text(node->ns->href) == ns &&
         Text(node->name) == localName;
}

// Parses a part; null and a reason when it is not well-formed. A document
// nested deeper than the parser is willing to go is no fault of the
// writer's: `tooDeep` says so and the part is taken as it is.
OwnedDoc Parse(const Entry& entry, std::string* error, bool* tooDeep) {
  *tooDeep = false;
  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (context == nullptr) {
    *error = "xmlNewParserCtxt failed";
    return nullptr;
  }
  OwnedDoc document(xmlCtxtReadMemory(
      context.get(), entry.bytes.data(), static_cast<int>(entry.bytes.size()), entry.name.c_str(),
      nullptr, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (document != nullptr && context->wellFormed) return document;
  xmlError* last = xmlCtxtGetLastError(context.get());
  std::string message = last != nullptr && last->message != nullptr ? last->message : "unknown";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  if (message.find("Excessive depth") != std::string::npos) {
    *tooDeep = true;
    return nullptr;
  }
  *error = entry.name + " is not well-formed: line " +
           std::to_string(last != nullptr ? last->line : 0) + ": " + message;
  return nullptr;
}

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

class Checker {
 public:
  explicit Checker(std::vector<std::string>* problems) : problems_(*problems) {}

  void Run(const std::string& bytes) {
    std::string error;
    if (!ReadZip(bytes, &entries_, &error)) {
      Problem(error);
      return;
    }
    IndexEntries();
    ParseXmlParts();
    CheckContentTypes();
    CheckPackageRelationships();
    for (const Entry& entry : entries_) {
      std::string source;
      if (SourceOfRelationshipPart(entry.name, &source)) {
        CheckRelationshipPart(entry.name, source);
      } else if (EndsWith(entry.name, ".xml") && entry.name != kContentTypesPart) {
        CheckRelationshipAttributes(entry.name);
      }
    }
  }

 private:
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  void IndexEntries() {
    for (size_t i = 0; i < entries_.size(); ++i) {
      const std::string& name = entries_[i].name;
      if (name.empty() || name[0] == '/' || name.back() == '/') {
        Problem("entry \"" + name + "\" is not a part name");
      }
      if (!byName_.emplace(Lowered(name), i).second) {
        Problem("entry " + name + " is in the archive twice");
      }
    }
  }

  const Entry* Find(const std::string& name) const {
    auto found = byName_.find(Lowered(name));
    return found == byName_.end() ? nullptr : &entries_[found->second];
  }

  void ParseXmlParts() {
    for (const Entry& entry : entries_) {
      if (!EndsWith(entry.name, ".xml") && !EndsWith(entry.name, ".rels")) continue;
      std::string error;
      bool tooDeep = false;
      OwnedDoc document = Parse(entry, &error, &tooDeep);
      if (document != nullptr) {
        parsed_.emplace(Lowered(entry.name), std::move(document));
      } else if (!tooDeep) {
        Problem(error);
      }
    }
  }

  xmlDoc* Xml(const std::string& name) const {
    auto found = parsed_.find(Lowered(name));
    return found == parsed_.end() ? nullptr : found->second.get();
  }

  void CheckContentTypes() {
    if (Find(kContentTypesPart) == nullptr) {
      Problem(std::string("the package has no ") + kContentTypesPart);
      return;
    }
    xmlDoc* document = Xml(kContentTypesPart);
    if (document == nullptr) return;  // reported as not well-formed
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr || !Is(root, kContentTypesNs, "Types")) {
      Problem(std::string(kContentTypesPart) + " has no Types root");
      return;
    }
    std::map<std::string, std::string> defaults;   // lowered extension
    std::map<std::string, std::string> overrides;  // lowered part name without "/"
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
      if (Is(node, kContentTypesNs, "Default")) {
        std::string extension = Attribute(node, "Extension");
        if (!defaults.emplace(Lowered(extension), Attribute(node, "ContentType")).second) {
          Problem("content type default for \"" + extension + "\" given twice");
        }
      } else if (Is(node, kContentTypesNs, "Override")) {
        std::string partName = Attribute(node, "PartName");
        if (partName.empty() || partName[0] != '/') {
          Problem("content type override for \"" + partName + "\", which is no part name");
          continue;
        }
        if (!overrides.emplace(Lowered(partName.substr(1)), Attribute(node, "ContentType"))
                 .second) {
          Problem("content type override for " + partName + " given twice");
        }
        if (Find(partName.substr(1)) == nullptr) {
          Problem("content type override for " + partName + ", which is not in the package");
        }
      }
    }
    for (const Entry& entry : entries_) {
      if (entry.name == kContentTypesPart) continue;
      auto override = overrides.find(Lowered(entry.name));
      std::string type;
      if (override != overrides.end()) {
        type = override->second;
      } else {
        size_t dot = entry.name.rfind('.');
        size_t slash = entry.name.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
          auto byExtension = defaults.find(Lowered(entry.name.substr(dot + 1)));
          if (byExtension != defaults.end()) type = byExtension->second;
        }
      }
      if (type.empty()) Problem(entry.name + " has no content type");
    }
  }

  // The relationships of a relationship part, as written; false when the
  // part is not there or could not be parsed.
  bool ReadRelationships(const std::string& relsName, std::vector<Relationship>* out) {
    xmlDoc* document = Xml(relsName);
    if (document == nullptr) return false;
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr || !Is(root, kRelationshipsNs, "Relationships")) {
      Problem(relsName + " has no Relationships root");
      return false;
    }
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
      if (!Is(node, kRelationshipsNs, "Relationship")) continue;
      Relationship relationship;
      relationship.id = Attribute(node, "Id");
      relationship.type = Attribute(node, "Type");
      relationship.target = Attribute(node, "Target");
      relationship.external = Attribute(node, "TargetMode") == "External";
      out->push_back(std::move(relationship));
    }
    return true;
  }

  void CheckPackageRelationships() {
    std::vector<Relationship> relationships;
    if (Find("_rels/.rels") == nullptr || !ReadRelationships("_rels/.rels", &relationships)) {
      Problem("the package has no readable _rels/.rels");
      return;
    }
    bool mainDocument = false;
    for (const Relationship& relationship : relationships) {
      if (relationship.type == kOfficeDocumentType && !relationship.external &&
          Find(ResolveTarget("", relationship.target)) != nullptr) {
        mainDocument = true;
      }
    }
    if (!mainDocument) Problem("the package relates no main document that it holds");
  }

  void CheckRelationshipPart(const std::string& relsName, const std::string& source) {
    if (!source.empty() && Find(source) == nullptr) {
      Problem(relsName + " holds the relationships of " + source + ", which is not there");
    }
    std::vector<Relationship> relationships;
    if (!ReadRelationships(relsName, &relationships)) return;
    std::set<std::string> ids;
    for (const Relationship& relationship : relationships) {
      if (relationship.id.empty()) Problem(relsName + ": a relationship without an id");
      if (!ids.insert(relationship.id).second) {
        Problem(relsName + ": relationship id " + relationship.id + " is used twice");
      }
      // An empty external target is a reference to the document itself,
      // which a hyperlink without an address comes to.
      if (relationship.external) continue;
      if (relationship.target.empty()) {
        Problem(relsName + ": relationship " + relationship.id + " has no target");
      } else if (Find(ResolveTarget(source, relationship.target)) == nullptr) {
        Problem(relsName + ": relationship " + relationship.id + " targets \"" +
                relationship.target + "\", which is not in the package");
      }
    }
  }

  void CheckRelationshipAttributes(const std::string& part) {
    xmlDoc* document = Xml(part);
    if (document == nullptr) return;
    std::set<std::string> ids;
    std::vector<Relationship> relationships;
    if (Find(RelationshipPartOf(part)) != nullptr &&
        ReadRelationships(RelationshipPartOf(part), &relationships)) {
      for (const Relationship& relationship : relationships) ids.insert(relationship.id);
    }
    // Iterative, so that a deeply nested part cannot exhaust the stack.
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
      xmlNode* node = pending.back();
      pending.pop_back();
      for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* attribute = node->properties; attribute != nullptr;
             attribute = attribute->next) {
          if (attribute->ns == nullptr || Text(attribute->ns->href) != kOfficeRelationshipsNs) {
            continue;
          }
          xmlChar* value = xmlNodeListGetString(document, attribute->children, 1);
          std::string id = Text(value);
          xmlFree(value);
          if (ids.count(id) == 0) {
            Problem(part + ": <" + Text(node->name) + " r:" + Text(attribute->name) + "=\"" + id +
                    "\"> names no relationship of the part");
          }
        }
        if (node->children != nullptr) pending.push_back(node->children);
      }
    }
  }

  std::vector<std::string>& problems_;
  std::vector<Entry> entries_;
  std::map<std::string, size_t> byName_;  // lowered name -> index
  std::map<std::string, OwnedDoc> parsed_;
};

}  // namespace

std::vector<std::string> Problems(const std::string& bytes) {
  std::vector<std::string> problems;
  Checker(&problems).Run(bytes);
  return problems;
}

}  // namespace package_check
