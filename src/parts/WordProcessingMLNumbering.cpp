#include "parts/WordProcessingMLNumbering.h"

WordProcessingMLNumbering::WordProcessingMLNumbering() {
  contentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
  relationshipType = relationship_type::kNumbering;
  partName = "/word/numbering.xml";
  relationshipId = "nId";
}

std::string WordProcessingMLNumbering::AddList(const Level& level) {
  for (auto stored = abstractNumberings.rbegin(); stored != abstractNumberings.rend(); ++stored) {
    if (stored->level.Equals(level)) return stored->id;
  }
  std::string id = std::to_string(abstractNumberings.size() + 1);
  AbstractNumbering& definition = abstractNumberings.emplace_back();
  definition.id = id;
  definition.level = level;
  numberings.emplace_back().id = id;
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
