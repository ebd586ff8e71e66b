// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLDocument.h"

#include <new>

#include "elements/run.h"
#include "elements/vml.h"

namespace {

// Assembles the main document part and, from it, the rest of the package. While the document is
// under construction, image bytes go into the package at once, whereas hyperlinks, headers and
// footers are only registered under generated ids. WriteXml then streams the body block by block,
// and afterwards saves the other parts and adds the relationships behind those ids. The package
// must therefore be open before the first image is added, and since writing the body consumes its
// blocks, a document is generated only once.
struct ImageFormat {
  const char* extension;
  const char* contentType;
};

ImageFormat ImageFormatOf(IMF_FORMAT format) {
  switch (static_cast<int32_t>(format)) {
    // The number alone decides: anything other than 10 and 18 is labelled as JPEG, without a look
    // at the image bytes.
    case 10:
      return {".bmp", "image/bmp"};
    case 18:
      return {".png", "image/png"};
    default:
      return {".jpg", "image/jpeg"};
  }
}

// A header or footer part named after its id, e.g. "/word/headerhId0.xml".
template <typename PartClass>
PartClass& AddHeaderFooterPart(std::list<PartClass>& parts, const char* contentType,
                               const char* relationshipType, const char* idPrefix,
                               const char* namePrefix) {
  // The id uses the count before the new part is added, so numbering starts at 0: the third header
  // becomes "hId2" in "/word/headerhId2.xml". Ids stay unique as long as no part is taken out of
  // the list.
  std::string id = idPrefix + std::to_string(parts.size());
  PartClass& part = parts.emplace_back();
  part.contentType = contentType;
  part.relationshipType = relationshipType;
  part.relationshipId = id;
  part.partName = namePrefix + id + ".xml";
  return part;
}

}  // namespace

Section& Body::AppendSection(const Section& section) { return sections.emplace_back(section); }

xmlNodePtr Body::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr node = NewChild(parent, name);
  if (sections.empty()) {
    Section().Write(document, node);
  } else {
    for (const Section& section : sections) section.Write(document, node);
  }
  return node;
}

void Body::WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr node,
                           const std::function<void()>& written) {
  if (sections.empty()) {
    Section().WriteAndRelease(document, node, written);
  } else {
    // Only the blocks are destroyed. The sections stay in the list, because SaveOtherParts still
    // reads their header and footer references after the body is written.
    for (Section& section : sections) section.WriteAndRelease(document, node, written);
  }
}

WordProcessingMLDocument::WordProcessingMLDocument() {
  contentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  relationshipType = relationship_type::kOfficeDocument;
  partName = "/word/document.xml";
  relationshipId = "rId1";
  RestartShapeNumbering();
}

WordProcessingMLDocument::~WordProcessingMLDocument() = default;

int WordProcessingMLDocument::AddImagePart(const uint8_t* bytes, uint32_t count, IMF_FORMAT format,
                                           std::string& relationshipId) {
  // The number comes from the images registered so far: with two present, a PNG becomes "prId3" in
  // "word/media/image3.png".
  std::string n = std::to_string(images.size() + 1);
  relationshipId = "prId" + n;
  ImageFormat imageFormat = ImageFormatOf(format);
  std::string name = "word/media/image" + n + imageFormat.extension;
  opcContainer* container = package_.container();
  opcPart* part = opcPartCreate(container, name.c_str(), imageFormat.contentType, 0);
  if (part == nullptr) throw PackageError("opcPartCreate", name);
  opcContainerOutputStream* stream =
      opcContainerCreateOutputStream(container, part, OPC_COMPRESSIONOPTION_SUPERFAST);
  if (stream == nullptr) throw PackageError("opcContainerCreateOutputStream", name);
  opcContainerWriteOutputStream(stream, bytes, count);
  // Bytes that do not fit into the package leave it marked as failed; the
  // generation reports that.
  opcContainerCloseOutputStream(stream);
  // Registered last, so a throw above leaves the map unchanged and the next image takes the same
  // number. The size after this insertion is again that number.
  images.emplace(relationshipId, part);
  return static_cast<int>(images.size());
}

opcPart* WordProcessingMLDocument::ImagePart(const std::string& relationshipId) const {
  auto image = images.find(relationshipId);
  return image == images.end() ? nullptr : image->second;
}

std::string WordProcessingMLDocument::AddHyperlink(const std::string& url) {
  // Keyed by id and not by URL: registering one URL twice gives two ids and later two
  // relationships.
  std::string id = "dhId" + std::to_string(hyperlinks.size() + 1);
  hyperlinks.emplace(id, url);
  return id;
}

WordProcessingMLHeader& WordProcessingMLDocument::AddHeaderPart(_LE_WHEREVISIBLE where,
                                                                Section& section) {
  WordProcessingMLHeader& header = AddHeaderFooterPart(
      headers, "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
      relationship_type::kHeader, "hId", "/word/header");
  section.AddHeaderReference(where, header.relationshipId);
  return header;
}

WordProcessingMLFooter& WordProcessingMLDocument::AddFooterPart(_LE_WHEREVISIBLE where,
                                                                Section& section) {
  WordProcessingMLFooter& footer = AddHeaderFooterPart(
      footers, "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml",
      relationship_type::kFooter, "fId", "/word/footer");
  section.AddFooterReference(where, footer.relationshipId);
  return footer;
}

bool WordProcessingMLDocument::WriteXml(WordProcessingMLDocument* document, opcContainer* container,
                                        opcPart* part, XmlOutput output, void* context) {
  UniqueXmlDoc xml = NewPartDocument("w:document");
  xmlNodePtr root = xmlDocGetRootElement(xml.get());
  // Everything outside the body's children exists before the writer.
  DeclarePartNamespaces(root);
  xmlNodePtr bodyNode = NewChild(root, body.name);
  // The stream writer and the body both work on this node, so a failed allocation has to end the
  // generation here.
  if (bodyNode == nullptr) throw std::bad_alloc();
  bool written;
  {
    // The inner block ends the writer before the tree it was given is freed below.
    PartStreamWriter writer(xml.get(), bodyNode, output, context);
    // Covers the body only; each header or footer opens a scope over its own links in
    // BuildPartXml.
    const HyperlinkScope linksOfThisPart(hyperlinks);
    // Every complete child of the body node is passed on to the output as soon as it is reported,
    // so the tree does not grow with the length of the document.
    body.WriteAndRelease(document, bodyNode, [&writer] { writer.WriteChildren(); });
    written = writer.Finish();
  }
  // Frees what is left of the body's tree before the other parts build theirs.
  xml.reset();
  SaveOtherParts(document, container, part);
  // Tells only whether the body reached the output. The other parts are saved even when this is
  // false, and a relationship that cannot be added is reported by an exception instead.
  return written;
}

void WordProcessingMLDocument::SaveOtherParts(WordProcessingMLDocument* document,
                                              opcContainer* container, opcPart* part) {
  // Null means that no part is the source: like the main document, the core properties are related
  // to the package itself, so "rId1" and "rId2" must stay different. The parts below are related
  // to the main document part.
  docProps.Save(document, container, nullptr);
  numbering.Save(document, container, part);
  fonts.Save(document, container, part);
  RelateHyperlinks(container, part);
  RelateImages(container, part);
  // A header or footer that a later one of its type displaced from its
  // section is referenced nowhere and stays out of the package.
  const std::set<std::string> referenced = ReferencedHeaderFooterIds();
  for (WordProcessingMLHeader& header : headers) {
    if (referenced.count(header.relationshipId) != 0) header.Save(document, container, part);
  }
  for (WordProcessingMLFooter& footer : footers) {
    if (referenced.count(footer.relationshipId) != 0) footer.Save(document, container, part);
  }
  WordProcessingMLStyles().Save(document, container, part);
  settings.Save(document, container, part);
}

// One set serves both kinds because the prefixes "hId" and "fId" keep their ids apart. An id that
// several sections reference is held once.
std::set<std::string> WordProcessingMLDocument::ReferencedHeaderFooterIds() const {
  std::set<std::string> ids;
  for (const Section& section : body.sections) {
    for (const HeaderFooterReference& reference : section.headerReferences) {
      ids.insert(reference.relationshipId);
    }
    for (const HeaderFooterReference& reference : section.footerReferences) {
      ids.insert(reference.relationshipId);
    }
  }
  return ids;
}

void WordProcessingMLDocument::RelateHyperlinks(opcContainer* container, opcPart* part) const {
  for (const auto& [id, url] : hyperlinks) {
    if (!opcRelationAddExternal(container, part, id.c_str(), url.c_str(),
                                relationship_type::kHyperlink)) {
      // The body's markup refers to these ids, so a missing relationship must stop the generation.
      throw PackageError("opcRelationAddExternal", partName);
    }
  }
}

void WordProcessingMLDocument::RelateImages(opcContainer* container, opcPart* part) const {
  // The image parts already exist in the package; only their relationships are added here. This
  // takes in every registered image, and a header or footer relates the ones it shows a second
  // time for itself.
  for (const auto& [id, image] : images) {
    if (!opcRelationAdd(container, part, id.c_str(), image, relationship_type::kImage)) {
      throw PackageError("opcRelationAdd", partName);
    }
  }
}
