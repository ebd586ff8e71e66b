// The element base: number and colour texts, the escaped text path, the
// keyword tables and the owned child list.
#include "elements/element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/xml_of.h"

namespace {

TEST(FormatDecimal, DropsTrailingZerosAndThePoint) {
  struct {
    double value;
    const char* text;
  } cases[] = {{1.5, "1.5"}, {2.0, "2"},       {0.25, "0.25"}, {0.0, "0"},
               {10.0, "10"}, {-0.5, "-0.5"},   {3.0, "3"},     {3.10, "3.1"},
               {0.004, "0"}, {72.25, "72.25"}, {100.0, "100"}, {-12.345, "-12.35"}};
  for (const auto& c : cases) {
    buff_of<char> text = FormatDecimal(c.value);
    EXPECT_STREQ(text.text, c.text) << c.value;
    EXPECT_EQ(text.length(), std::string(c.text).size()) << c.value;
  }
}

TEST(FormatInteger, WritesSignedDecimals) {
  struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"}, {-1, "-1"}, {720, "720"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
  for (const auto& c : cases) EXPECT_STREQ(FormatInteger(c.value).text, c.text) << c.value;
}

TEST(FormatColor, MasksTheTopByteAndWritesRedFirst) {
  EXPECT_STREQ(FormatColor(0x0000FF).text, "0000FF");
  EXPECT_STREQ(FormatColor(0x7F0000FF).text, "0000FF");
  EXPECT_STREQ(FormatColor(0xFF0000).text, "FF0000");
  EXPECT_STREQ(FormatVmlColor(0x12AB34).text, "#12AB34");
  EXPECT_STREQ(FormatVmlColor(-1).text, "#FFFFFF");
}

TEST(Keyword, IsNullOutsideTheTableAndForGaps) {
  static const char* const kTable[] = {"zero", nullptr, "two"};
  EXPECT_STREQ(Keyword(kTable, 0), "zero");
  EXPECT_EQ(Keyword(kTable, 1), nullptr);
  EXPECT_STREQ(Keyword(kTable, 2), "two");
  EXPECT_EQ(Keyword(kTable, 3), nullptr);
  EXPECT_EQ(Keyword(kTable, -1), nullptr);
  EXPECT_EQ(Keyword(kTable, INT32_MIN), nullptr);
}

// A leaf element with one switch and one measure, to show the shared
// attribute helpers.
struct Probe : Element {
  int32_t on = kUnset;
  int32_t measure = kUnsetMeasure;
  int32_t color = kUnset;
  Probe() : Element("w:probe") {}
  bool HasContent() const override {
    return on != kUnset || measure != kUnsetMeasure || color != kUnset;
  }
  xmlNodePtr Write(WordProcessingMLDocument*, xmlNodePtr parent) const override {
    xmlNodePtr node = NewElementNode(*this, parent);
    SetSwitchAttr(node, "w:on", on);
    SetIntAttr(node, "w:m", measure, kUnsetMeasure);
    SetColorAttr(node, "w:color", color);
    return node;
  }
};

TEST(ElementWriting, UnsetValuesWriteNothingAndSetOnesOnlyTheirAttribute) {
  struct {
    int32_t on, measure, color;
    const char* xml;
  } cases[] = {
      {kUnset, kUnsetMeasure, kUnset, ""},
      {0, kUnsetMeasure, kUnset, R"(<w:probe w:on="false"/>)"},
      {1, kUnsetMeasure, kUnset, R"(<w:probe w:on="true"/>)"},
      {kUnset, -1, kUnset, R"(<w:probe w:m="-1"/>)"},
      {kUnset, kUnsetMeasure, 0x0000FF, R"(<w:probe w:color="0000FF"/>)"},
      {1, 0, 0xFF0000, R"(<w:probe w:on="true" w:m="0" w:color="FF0000"/>)"},
      // A switch that is neither on nor off has no text to write.
      {2, 5, kUnset, R"(<w:probe w:m="5"/>)"},
  };
  for (const auto& c : cases) {
    Probe probe;
    probe.on = c.on;
    probe.measure = c.measure;
    probe.color = c.color;
    EXPECT_EQ(XmlOf(probe), c.xml) << c.on << " " << c.measure << " " << c.color;
  }
}

struct TextProbe : Element {
  std::string text;
  TextProbe() : Element("w:t") {}
  xmlNodePtr Write(WordProcessingMLDocument*, xmlNodePtr parent) const override {
    xmlNodePtr node = NewElementNode(*this, parent);
    SetText(node, text);
    return node;
  }
};

TEST(ElementWriting, TextIsEscapedOnceAndReadsBackUnchanged) {
  TextProbe probe;
  probe.text = "M&M <ok> \"q\" &amp;";
  EXPECT_EQ(XmlOf(probe), "<w:t>M&amp;M &lt;ok&gt; \"q\" &amp;amp;</w:t>");
}

TEST(ElementWriting, NothingIsWrittenBelowANullParent) {
  Probe probe;
  probe.on = 1;
  EXPECT_EQ(probe.Write(nullptr, nullptr), nullptr);
}

// Records the order in which elements are destroyed.
struct Tracked : Element {
  std::vector<int>* log;
  int number;
  Tracked(std::vector<int>* log, int number) : Element("w:x"), log(log), number(number) {}
  ~Tracked() override { log->push_back(number); }
};

TEST(ElementList, DestroysItsChildrenFirstToLast) {
  std::vector<int> log;
  {
    ElementList list;
    for (int i = 1; i <= 3; ++i) list.Add(std::make_unique<Tracked>(&log, i));
    list.InsertFirst(std::make_unique<Tracked>(&log, 0));
  }
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ElementList, AppendMovesEveryChildInOrder) {
  std::vector<int> log;
  ElementList first, second;
  first.Add(std::make_unique<Tracked>(&log, 1));
  second.Add(std::make_unique<Tracked>(&log, 2));
  second.Add(std::make_unique<Tracked>(&log, 3));
  first.Append(std::move(second));
  EXPECT_EQ(first.size(), 3u);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(static_cast<Tracked*>(first.back())->number, 3);
  first.RemoveLast();
  EXPECT_EQ(log, (std::vector<int>{3}));
}

}  // namespace
