// SPDX-License-Identifier: MIT
#include "parts/WordProcessingMLStyles.h"

#include "elements/run.h"

namespace {

// <w:rPrDefault><w:rPr>: Times New Roman (PMingLiU for East Asian text),
// 11 points, American English with Arabic for right-to-left text.
void WriteRunDefaults(WordProcessingMLDocument* document, xmlNodePtr docDefaults) {
  // NewChild returns the element it made, so the nested call gives w:rPr inside w:rPrDefault, and
  // everything below hangs on w:rPr.
  xmlNodePtr runProperties = NewChild(NewChild(docDefaults, "w:rPrDefault"), "w:rPr");
  RunFonts fonts;
  fonts.ascii = "Times New Roman";
  fonts.hAnsi = "Times New Roman";
  fonts.cs = "Times New Roman";
  fonts.eastAsia = "PMingLiU";
  fonts.complexScript = true;
  fonts.Write(document, runProperties);
  // Sizes are in half-points: 22 / 2 = 11 points. w:szCs sets the size of complex script text,
  // which w:sz does not cover, so change both together.
  SetAttr(NewChild(runProperties, "w:sz"), "w:val", "22");
  SetAttr(NewChild(runProperties, "w:szCs"), "w:val", "22");
  xmlNodePtr language = NewChild(runProperties, "w:lang");
  SetAttr(language, "w:val", "en-US");
  SetAttr(language, "w:eastAsia", "en-US");
  SetAttr(language, "w:bidi", "ar-SA");
}

void WriteNormalStyle(xmlNodePtr root) {
  xmlNodePtr style = NewChild(root, "w:style");
  SetAttr(style, "w:styleId", "Normal");
  // Makes this the style of paragraphs that name none. It has no properties of its own, so their
  // look comes from the document defaults.
  SetAttr(style, "w:default", "1");
  SetAttr(style, "w:type", "paragraph");
  SetAttr(NewChild(style, "w:name"), "w:val", "Normal");
}

}  // namespace

WordProcessingMLStyles::WordProcessingMLStyles() {
  // The base keeps bare pointers for the content type and the relationship type, so both must
  // point at storage that outlives the part, as literals and the relationship_type constants do.
  contentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
  relationshipType = relationship_type::kStyles;
  partName = "/word/styles.xml";
  relationshipId = "styleId";
}

UniqueXmlDoc WordProcessingMLStyles::BuildXml(WordProcessingMLDocument* document,
                                              opcContainer* /*container*/, opcPart* /*part*/) {
  UniqueXmlDoc xml = NewPartDocument("w:styles");
  xmlNodePtr root = xmlDocGetRootElement(xml.get());
  xmlNodePtr docDefaults = NewChild(root, "w:docDefaults");
  WriteRunDefaults(document, docDefaults);
  // Left empty, so no paragraph defaults are set. The schema wants it after w:rPrDefault, and
  // w:docDefaults before the first w:style.
  NewChild(docDefaults, "w:pPrDefault");
  WriteNormalStyle(root);
  return xml;
}

WordProcessingMLSettings::WordProcessingMLSettings() {
  contentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
  relationshipType = relationship_type::kSettings;
  partName = "/word/settings.xml";
  relationshipId = "settingId";
}

UniqueXmlDoc WordProcessingMLSettings::BuildXml(WordProcessingMLDocument* /*document*/,
                                                opcContainer* /*container*/, opcPart* /*part*/) {
  UniqueXmlDoc xml = NewPartDocument("w:settings");
  xmlNodePtr root = xmlDocGetRootElement(xml.get());
  // kUnset leaves the element out, while 0 still writes it, as an explicit off. The field is read
  // here, so it must be set before the part is saved.
  if (evenAndOddHeaders != kUnset) {
    SetSwitchAttr(NewChild(root, "w:evenAndOddHeaders"), "w:val", evenAndOddHeaders);
  }
  xmlNodePtr compat = NewChild(root, "w:compat");
  for (const char* option :
       {"w:shapeLayoutLikeWW8", "w:doNotUseHTMLParagraphAutoSpacing", "w:applyBreakingRules",
        "w:useFELayout", "w:doNotUseIndentAsNumberingTabStop"}) {
    // An on/off element without w:val means on, so an empty child is enough to switch the option
    // on.
    NewChild(compat, option);
  }
  // The name and the uri together identify the setting, and w:val holds its value. The schema
  // places w:compatSetting after the plain options.
  xmlNodePtr setting = NewChild(compat, "w:compatSetting");
  SetAttr(setting, "w:val", "14");
  SetAttr(setting, "w:uri", "http://schemas.microsoft.com/office/word");
  SetAttr(setting, "w:name", "compatibilityMode");
  return xml;
}
