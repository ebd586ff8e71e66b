// SPDX-License-Identifier: MIT
// Fields and legacy form fields, written as complex fields: marker runs
// holding "w:fldChar" begin / separate / end and the instruction in
// "w:instrText". A run holds a field as its `fieldCode` (declared with the
// run, since the run holds it by value) and a form-field marker as its
// `formObject`; either one replaces the run's own XML. The marker runs of
// form fields carry no run properties.
#ifndef WMLWRITER_ELEMENTS_FIELD_H_
#define WMLWRITER_ELEMENTS_FIELD_H_

#include <cstdint>
#include <string>

#include "elements/element.h"
#include "elements/run.h"  // FieldCode

// The begin run of a check box: w:fldChar begin holding w:ffData (w:name,
// w:checkBox with w:size and w:checked), then w:instrText "FORMCHECKBOX".
class CheckBoxBegin : public Element {
 public:
  std::string fieldName;        // empty: no w:name
  int32_t size = kUnset;        // half-points
  int32_t checkState = kUnset;  // on/off: -1 unset, 0 "false", 1 "true"

  CheckBoxBegin() : Element("w:r") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// The begin of a text input: three runs, w:fldChar begin with w:ffData
// (w:name, w:enabled, w:textInput with w:maxLength), w:instrText
// "FORMTEXT", and w:fldChar separate. The host's result runs follow; a
// FormObjectEnd closes the field. Returns the last run.
class InputLineBegin : public Element {
 public:
  std::string fieldName;       // empty: no w:name
  int32_t maxLength = kUnset;  // written only when greater than 0

  InputLineBegin() : Element("w:r") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// An empty run marking circled text; the paragraph's text box draws the
// circle.
class CircleTextBegin : public Element {
 public:
  CircleTextBegin() : Element("w:r") {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

// The run with w:fldChar end that closes a form field; an empty run where
// there is no field to close (an end after circled text, or after no
// begin), which an end mark would leave unbalanced.
class FormObjectEnd : public Element {
 public:
  bool closesField = true;

  FormObjectEnd() : Element("w:r") {}
  explicit FormObjectEnd(bool closes) : Element("w:r"), closesField(closes) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override;
};

#endif  // WMLWRITER_ELEMENTS_FIELD_H_
