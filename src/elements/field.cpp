// SPDX-License-Identifier: MIT
#include "elements/field.h"

namespace {

// A w:fldChar of the given type below `run`.
xmlNodePtr AddFieldChar(xmlNodePtr run, const char* type) {
  xmlNodePtr fieldChar = NewChild(run, "w:fldChar");
  SetAttr(fieldChar, "w:fldCharType", type);
  return fieldChar;
}

// A w:instrText holding `instruction` below `run`.
void AddInstruction(xmlNodePtr run, const char* instruction) {
  xmlNodePtr text = NewChild(run, "w:instrText");
  SetAttr(text, "xml:space", "preserve");
  SetText(text, instruction);
}

// A w:name with the field's name, when it has one.
void AddFieldName(xmlNodePtr formData, const std::string& fieldName) {
  if (fieldName.empty()) return;
  SetAttr(NewChild(formData, "w:name"), "w:val", fieldName.c_str());
}

}  // namespace

bool FieldCode::HasContent() const { return code != kUnset || properties.HasContent(); }

// Every field is a page number: w:r begin, w:r "PAGE", w:r end, without a
// separator or a cached result.
xmlNodePtr FieldCode::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  if (!HasContent()) return nullptr;
  xmlNodePtr begin = NewChild(parent, name);
  properties.Write(document, begin);
  AddFieldChar(begin, "begin");

  xmlNodePtr instruction = NewChild(parent, name);
  properties.Write(document, instruction);
  AddInstruction(instruction, "PAGE");

  xmlNodePtr end = NewChild(parent, name);
  properties.Write(document, end);
  AddFieldChar(end, "end");
  return end;
}

// <w:r><w:fldChar begin><w:ffData><w:name/><w:checkBox><w:size/><w:checked/>
// </w:checkBox></w:ffData></w:fldChar><w:instrText>FORMCHECKBOX</w:instrText></w:r>
xmlNodePtr CheckBoxBegin::Write(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  xmlNodePtr run = NewChild(parent, name);
  if (run == nullptr) return nullptr;
  xmlNodePtr formData = NewChild(AddFieldChar(run, "begin"), "w:ffData");
  AddFieldName(formData, fieldName);
  xmlNodePtr checkBox = NewChild(formData, "w:checkBox");
  IntegerElement<kUnset, kNonNegative> boxSize("w:size");
  boxSize.value = size;
  boxSize.Write(document, checkBox);
  // A state that is neither on nor off writes no w:checked, which would
  // mean checked.
  OnOffElement checked("w:checked");
  checked.value = checkState;
  checked.Write(document, checkBox);
  AddInstruction(run, "FORMCHECKBOX");
  return run;
}

// Three runs: begin with the form data, the instruction "FORMTEXT", and the
// separator before the host's result runs.
xmlNodePtr InputLineBegin::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr begin = NewChild(parent, name);
  if (begin == nullptr) return nullptr;
  xmlNodePtr formData = NewChild(AddFieldChar(begin, "begin"), "w:ffData");
  AddFieldName(formData, fieldName);
  NewChild(formData, "w:enabled");
  xmlNodePtr textInput = NewChild(formData, "w:textInput");
  // 0 is no limit at all, and a negative length means nothing.
  if (maxLength > 0) SetIntAttr(NewChild(textInput, "w:maxLength"), "w:val", maxLength);

  AddInstruction(NewChild(parent, name), "FORMTEXT");

  xmlNodePtr separate = NewChild(parent, name);
  AddFieldChar(separate, "separate");
  return separate;
}

xmlNodePtr CircleTextBegin::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  return NewChild(parent, name);
}

// <w:r><w:fldChar w:fldCharType="end"/></w:r>, whatever began the field.
xmlNodePtr FormObjectEnd::Write(WordProcessingMLDocument*, xmlNodePtr parent) const {
  xmlNodePtr run = NewChild(parent, name);
  if (closesField) AddFieldChar(run, "end");
  return run;
}
