// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLNumbering.h"

WordProcessingMLNumbering::WordProcessingMLNumbering() {
  contentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
  relationshipType = relationship_type::kNumbering;
  partName = "/word/numbering.xml";
  relationshipId = "nId";
}

std::string WordProcessingMLNumbering::AddList(const Level& level) {
  std::vector<size_t>& sameHash = definitionsByHash_[level.SharingHash()];
  // A level with a start of its own matches none (see Level::Equals), so
  // its look's stored levels are not walked. Newest first: when several
  // stored levels match, the newest wins.
  if (level.start.value == 0) {
    for (auto position = sameHash.rbegin(); position != sameHash.rend(); ++position) {
      const AbstractNumbering& stored = abstractNumberings[*position];
      if (stored.level.Equals(level)) return stored.id;
    }
  }
  const size_t position = abstractNumberings.size();
  std::string id = std::to_string(position + 1);
  AbstractNumbering& definition = abstractNumberings.emplace_back();
  definition.id = id;
  definition.level = level;
  numberings.emplace_back().id = id;
  sameHash.push_back(position);
  return id;
}

UniqueXmlDoc WordProcessingMLNumbering::BuildXml(WordProcessingMLDocument* document,
                                                 opcContainer* /*container*/, opcPart* /*part*/) {
  UniqueXmlDoc xml = NewPartDocument("w:numbering");
  xmlNodePtr root = xmlDocGetRootElement(xml.get());
  for (const AbstractNumbering& definition : abstractNumberings) definition.Write(document, root);
  for (const NumberingItem& item : numberings) item.Write(document, root);
  return xml;
}
