// SPDX-License-Identifier: MIT
// The main document part "/word/document.xml": the root of everything that
// one document under construction holds. It owns the other fixed parts, the
// body with its sections, the header and footer parts, the registries of
// hyperlink targets and images, and the package they are written into.
#ifndef WMLWRITER_PARTS_WORDPROCESSINGMLDOCUMENT_H_
#define WMLWRITER_PARTS_WORDPROCESSINGMLDOCUMENT_H_

#include <wmlwriter/wmlwriter.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>

#include "elements/section.h"
#include "package/package.h"
#include "parts/WordProcessingMLDocProps.h"
#include "parts/WordProcessingMLFonts.h"
#include "parts/WordProcessingMLHeaderFooter.h"
#include "parts/WordProcessingMLNumbering.h"
#include "parts/WordProcessingMLPart.h"
#include "parts/WordProcessingMLStyles.h"

// <w:body>: the sections in document order. A list keeps every section in
// place, so pointers to them stay valid while sections are added.
class Body : public Element {
 public:
  std::list<Section> sections;

  Body() : Element("w:body") {}

  // Stores a copy of a section whose blocks are still empty; the copy is
  // the new current section.
  Section& AppendSection(const Section& section);
  // The current section, or null before the first one.
  Section* LastSection() { return sections.empty() ? nullptr : &sections.back(); }

  // Writes every section; a body without sections writes a default one.
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
  // Writes the sections as Write does, but below `node`, the body's own
  // node that the caller made, calling `written` whenever `node` has
  // received a complete child, and destroys every block once it is
  // written (Section::WriteAndRelease).
  void WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr node,
                       const std::function<void()>& written);
};

class WordProcessingMLDocument : public WordProcessingMLPart {
 public:
  WordProcessingMLDocProps docProps;
  WordProcessingMLNumbering numbering;
  WordProcessingMLFonts fonts;
  WordProcessingMLSettings settings;
  Body body;
  // Held in lists so that references to them stay valid.
  std::list<WordProcessingMLFooter> footers;
  std::list<WordProcessingMLHeader> headers;
  // Relationship id to target URL / image part, in byte order of the ids
  // ("dhId1", "dhId10", "dhId2").
  std::map<std::string, std::string> hyperlinks;
  std::map<std::string, opcPart*> images;
  // The distinct looks of the document's runs and paragraphs; the runs and
  // paragraphs that look alike share one copy of their properties.
  GroupPool<RunProperties> runLooks;
  GroupPool<ParagraphProperties> paragraphLooks;

  // Restarts the numbering of VML shapes.
  WordProcessingMLDocument();
  WordProcessingMLDocument(const WordProcessingMLDocument&) = delete;
  WordProcessingMLDocument& operator=(const WordProcessingMLDocument&) = delete;
  // An unfinished package is given up; nothing reaches the target.
  ~WordProcessingMLDocument() override;

  // Writes the image bytes into the package at once, as
  // "/word/media/image<n>" with ".bmp" (format 10), ".png" (18) or ".jpg";
  // `relationshipId` receives "prId<n>". Gives n.
  int AddImagePart(const uint8_t* bytes, uint32_t count, IMF_FORMAT format,
                   std::string& relationshipId);
  // The package part of a registered image (null for an unknown id).
  opcPart* ImagePart(const std::string& relationshipId) const;
  // Registers an external hyperlink of the body; gives "dhId<n>".
  std::string AddHyperlink(const std::string& url);
  // Creates the header or footer part "hId<k>" / "fId<k>" and references it
  // from `section`.
  WordProcessingMLHeader& AddHeaderPart(_LE_WHEREVISIBLE where, Section& section);
  WordProcessingMLFooter& AddFooterPart(_LE_WHEREVISIBLE where, Section& section);

  // <w:document> with the body, without holding the whole tree: each block
  // of the body is written, serialised into `output` and destroyed before
  // the next (generation ends the document). Saves every other part and
  // relationship on the way (SaveOtherParts).
  bool WriteXml(WordProcessingMLDocument* document, opcContainer* container, opcPart* part,
                XmlOutput output, void* context) override;

  // Opens the package for the host's target path.
  bool OpenPackage(const char16_t* path) { return package_.Open(path); }
  // Saves every part into the package, finishes it and writes the target.
  bool GeneratePackage() {
    Save(this, package_.container(), nullptr);
    return package_.Finish();
  }
  opcContainer* container() const { return package_.container(); }

 private:
  // The ids of the header and footer parts that some section references.
  std::set<std::string> ReferencedHeaderFooterIds() const;
  // Every part and relationship that the build saves after the body.
  void SaveOtherParts(WordProcessingMLDocument* document, opcContainer* container, opcPart* part);
  void RelateHyperlinks(opcContainer* container, opcPart* part) const;
  void RelateImages(opcContainer* container, opcPart* part) const;

  PackageOutput package_;
};

#endif  // WMLWRITER_PARTS_WORDPROCESSINGMLDOCUMENT_H_
