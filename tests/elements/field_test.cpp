// SPDX-License-Identifier: MIT
#include "elements/field.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "support/xml_of.h"

namespace {

// Checks the XML that fields and form-field markers produce: each test fills an element's members,
// writes it and compares the text or the returned node. FieldCode and InputLineBegin add several
// sibling runs to their parent, so they are read through XmlOfChildren or a ScratchRoot, while the
// markers that make a single run go through XmlOf. The last tests hang markers on a TextRun as its
// formObject, which is how a begin, a result and an end come together as one field.
const char kPageField[] = R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                          R"(<w:r><w:instrText xml:space="preserve">PAGE</w:instrText></w:r>)"
                          R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";

// The number of the code does not choose the instruction. -2 and INT32_MAX give the same PAGE
// field as 0, so a check for code >= 0 in HasContent or Write would fail here.
TEST(FieldCode, AnyCodeIsAPageNumberField) {
  for (int32_t code : {0, 1, 7, -2, INT32_MAX}) {
    FieldCode field;
    field.code = code;
    EXPECT_TRUE(field.HasContent()) << code;
    EXPECT_EQ(XmlOfChildren(field), kPageField) << code;
  }
}

TEST(FieldCode, ReturnsTheEndRun) {
  FieldCode field;
  field.code = 0;
  xml_of_detail::ScratchRoot scratch;
  xmlNodePtr last = field.Write(nullptr, scratch.root());
  // Needed before the comparison: xmlGetLastChild gives null for a root without children, so a
  // Write that added nothing and returned null would otherwise pass as equal.
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last, xmlGetLastChild(scratch.root()));
}

TEST(FieldCode, UnsetWritesNothing) {
  FieldCode field;
  EXPECT_FALSE(field.HasContent());
  EXPECT_EQ(XmlOfChildren(field), "");
}

TEST(FieldCode, EveryRunCarriesTheProperties) {
  FieldCode field;
  field.code = 1;
  // Size is set before bold, yet w:b comes before w:sz: the writer fixes the order, not the
  // assignments. Bold 0 is a set value and is written as "false", not left out.
  field.properties.size.value = 16;
  field.properties.bold.value = 0;
  const std::string rPr = R"(<w:rPr><w:b w:val="false"/><w:sz w:val="16"/></w:rPr>)";
  EXPECT_EQ(XmlOfChildren(field),
            "<w:r>" + rPr + R"(<w:fldChar w:fldCharType="begin"/></w:r>)" + "<w:r>" + rPr +
                R"(<w:instrText xml:space="preserve">PAGE</w:instrText></w:r>)" + "<w:r>" + rPr +
                R"(<w:fldChar w:fldCharType="end"/></w:r>)");
}

// A field whose code was never set still writes when it has properties.
TEST(FieldCode, PropertiesAloneMakeAField) {
  FieldCode field;
  field.properties.italic.value = 1;
  EXPECT_TRUE(field.HasContent());
  const std::string rPr = R"(<w:rPr><w:i w:val="true"/></w:rPr>)";
  EXPECT_EQ(XmlOfChildren(field),
            "<w:r>" + rPr + R"(<w:fldChar w:fldCharType="begin"/></w:r>)" + "<w:r>" + rPr +
                R"(<w:instrText xml:space="preserve">PAGE</w:instrText></w:r>)" + "<w:r>" + rPr +
                R"(<w:fldChar w:fldCharType="end"/></w:r>)");
}

TEST(CheckBoxBegin, WritesFormDataThenInstruction) {
  struct {
    const char* fieldName;
    // Only the unset value -1 leaves w:size out. 0 is written as w:val="0", so the writer must not
    // test for size > 0.
    int32_t size;
    int32_t checkState;
    const char* checkBox;  // inside w:ffData
  } cases[] = {
      {"", -1, -1, "<w:checkBox/>"},
      {"Check1", 20, -1,
       R"(<w:name w:val="Check1"/><w:checkBox><w:size w:val="20"/></w:checkBox>)"},
      {"", 20, 1, R"(<w:checkBox><w:size w:val="20"/><w:checked w:val="true"/></w:checkBox>)"},
      {"", -1, 0, R"(<w:checkBox><w:checked w:val="false"/></w:checkBox>)"},
      {"", 0, -1, R"(<w:checkBox><w:size w:val="0"/></w:checkBox>)"},
      // A state that is neither on nor off is left out: a bare w:checked means checked.
      {"", -1, 2, "<w:checkBox/>"},
      {"A&B", -1, -1, R"(<w:name w:val="A&amp;B"/><w:checkBox/>)"},
  };
  for (const auto& c : cases) {
    CheckBoxBegin checkBox;
    checkBox.fieldName = c.fieldName;
    checkBox.size = c.size;
    checkBox.checkState = c.checkState;
    // Begin mark, form data and instruction share one run and no separator follows, unlike the
    // text input below, which spreads its parts over three runs.
    EXPECT_EQ(XmlOf(checkBox),
              std::string(R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData>)") + c.checkBox +
                  "</w:ffData></w:fldChar>"
                  R"(<w:instrText xml:space="preserve">FORMCHECKBOX</w:instrText></w:r>)")
        << c.fieldName << " " << c.size << " " << c.checkState;
  }
}

TEST(InputLineBegin, WritesBeginInstructionAndSeparator) {
  struct {
    const char* fieldName;
    // Written only above zero: 12 gives w:maxLength, while 0, -1 and -5 leave a bare w:textInput.
    // The check box's size differs, as its 0 is written.
    int32_t maxLength;
    const char* formData;  // inside w:ffData
  } cases[] = {
      {"", -1, "<w:enabled/><w:textInput/>"},
      {"Text1", 12,
       R"(<w:name w:val="Text1"/><w:enabled/>)"
       R"(<w:textInput><w:maxLength w:val="12"/></w:textInput>)"},
      {"", 0, "<w:enabled/><w:textInput/>"},  // 0 is no limit
      {"", -5, "<w:enabled/><w:textInput/>"},
  };
  for (const auto& c : cases) {
    InputLineBegin input;
    input.fieldName = c.fieldName;
    input.maxLength = c.maxLength;
    // The expected text stops after the separator, so the field is still open: result runs and a
    // FormObjectEnd have to follow it. w:enabled is there whatever the members hold.
    EXPECT_EQ(XmlOfChildren(input),
              std::string(R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData>)") + c.formData +
                  "</w:ffData></w:fldChar></w:r>"
                  R"(<w:r><w:instrText xml:space="preserve">FORMTEXT</w:instrText></w:r>)"
                  R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)")
        << c.fieldName << " " << c.maxLength;
  }
}

TEST(InputLineBegin, ReturnsTheSeparatorRun) {
  InputLineBegin input;
  xml_of_detail::ScratchRoot scratch;
  // Three runs are added and the last one is returned, as with FieldCode, so a caller that
  // continues after the returned node lands behind the separator and not inside the field's start.
  xmlNodePtr last = input.Write(nullptr, scratch.root());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last, xmlGetLastChild(scratch.root()));
}

// The circled text's begin is a bare run without a field mark, so it opens no field. The end
// marker is the one that closes a field.
TEST(FormObjectMarkers, CircledTextAndEnd) {
  EXPECT_EQ(XmlOf(CircleTextBegin()), "<w:r/>");
  EXPECT_EQ(XmlOf(FormObjectEnd()), R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)");
}

TEST(FormObjectMarkers, CarryNoRunProperties) {
  TextRun run;
  // Bold would put a w:rPr into an ordinary run. With a formObject set, the run's own properties
  // must not reach the output.
  run.properties.Set().bold.value = 1;
  run.formObject = std::make_unique<CheckBoxBegin>();
  EXPECT_EQ(XmlOfChildren(run).find("w:rPr"), std::string::npos);
}

// A text input as a paragraph holds it: begin, result run, end.
TEST(FormObjectMarkers, TextInputAroundAResultRun) {
  auto begin = std::make_unique<TextRun>();
  begin->formObject = std::make_unique<InputLineBegin>();
  auto result = std::make_unique<TextRun>();
  result->AddChild(std::make_unique<RunText>("typed"));
  auto end = std::make_unique<TextRun>();
  end->formObject = std::make_unique<FormObjectEnd>();

  xml_of_detail::ScratchRoot scratch;
  // Each Write appends to the same root, so the order of this list is the order in the document.
  // The begin adds three runs, the result and the end one each, which makes the five runs expected
  // below.
  for (const TextRun* run : {begin.get(), result.get(), end.get()}) {
    run->Write(nullptr, scratch.root());
  }
  EXPECT_EQ(scratch.AllWritten(),
            R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:enabled/><w:textInput/>)"
            "</w:ffData></w:fldChar></w:r>"
            R"(<w:r><w:instrText xml:space="preserve">FORMTEXT</w:instrText></w:r>)"
            R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
            R"(<w:r><w:t xml:space="preserve">typed</w:t></w:r>)"
            R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)");
}

}  // namespace
