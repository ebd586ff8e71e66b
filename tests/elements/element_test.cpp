// SPDX-License-Identifier: MIT
// The element base: number and colour texts, the escaped text path, the
// keyword tables and the owned child list.
#include "elements/element.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "elements/element_list.h"
#include "elements/group_sharing.h"
#include "elements/part_writer.h"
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

// A number whose type allows only a range is written as the nearest value
// inside it; its unset value is still left out.
TEST(ElementWriting, NumbersOutsideTheirRangeAreWrittenAsTheNearestEnd) {
  struct {
    int32_t value;
    AllowedRange range;
    int32_t unset;
    const char* xml;
  } cases[] = {
      {-100, kNonNegative, kUnset, R"(<w:probe w:n="0"/>)"},
      {INT32_MIN, kNonNegative, kUnsetMeasure, R"(<w:probe/>)"},
      {INT32_MIN, kNonNegative, kUnset, R"(<w:probe w:n="0"/>)"},
      {kUnset, kNonNegative, kUnset, R"(<w:probe/>)"},
      {INT32_MAX, kNonNegative, kUnset, R"(<w:probe w:n="2147483647"/>)"},
      {601, kTextScale, kUnset, R"(<w:probe w:n="600"/>)"},
      {600, kTextScale, kUnset, R"(<w:probe w:n="600"/>)"},
      {-7, kSpaceBefore, kUnsetMeasure, R"(<w:probe w:n="-1"/>)"},
      {-1, kSpaceBefore, kUnsetMeasure, R"(<w:probe w:n="-1"/>)"},
      {INT32_MIN + 1, kAnyInteger, kUnsetMeasure, R"(<w:probe w:n="-2147483647"/>)"},
  };
  for (const auto& c : cases) {
    xml_of_detail::ScratchRoot scratch;
    xmlNodePtr node = NewChild(scratch.root(), "w:probe");
    SetIntAttr(node, "w:n", c.value, c.range, c.unset);
    EXPECT_EQ(scratch.Written(node), c.xml) << c.value;
  }
}

// A property group whose second member takes part only `withSecond`.
struct GroupProbe : Element {
  OnOffElement first{"w:a"};
  IntegerElement<kUnset> second{"w:n"};
  bool withSecond = false;
  GroupProbe() : Element("w:grp") {}
  std::array<const Element*, 2> Members() const { return {&first, withSecond ? &second : nullptr}; }
  bool HasContent() const override { return AnyHasContent(Members()); }
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override {
    return WriteGroup(*this, document, parent, Members());
  }
};

// A member that a group leaves out neither makes the group nor is written,
// whatever it holds.
TEST(PropertyGroups, LeftOutMembersNeitherCountNorWrite) {
  struct {
    int32_t first, second;
    bool withSecond;
    const char* xml;
  } cases[] = {
      {kUnset, kUnset, true, ""},
      {kUnset, 5, false, ""},
      {kUnset, 5, true, R"(<w:grp><w:n w:val="5"/></w:grp>)"},
      {1, 5, false, R"(<w:grp><w:a w:val="true"/></w:grp>)"},
      {0, 5, true, R"(<w:grp><w:a w:val="false"/><w:n w:val="5"/></w:grp>)"},
  };
  for (const auto& c : cases) {
    GroupProbe group;
    group.first.value = c.first;
    group.second.value = c.second;
    group.withSecond = c.withSecond;
    EXPECT_EQ(XmlOf(group), c.xml) << c.first << " " << c.second << " " << c.withSecond;
  }
  OnOffElement on{"w:a"};
  on.value = 1;
  EXPECT_FALSE(AnyHasContent({nullptr}));
  EXPECT_TRUE(AnyHasContent({nullptr, &on}));
}

// A value group for the shared-group tests: one number, hashed by its
// parity so that unequal values also meet in the pool.
struct Look : Element {
  int32_t value = 0;
  Look() : Element("w:look") {}
  bool operator==(const Look& other) const { return value == other.value; }
};
size_t SharingHash(const Look& look) { return static_cast<size_t>(look.value % 2); }

TEST(SharedGroup, ReadsTheEmptyValueUntilSet) {
  SharedGroup<Look> group;
  EXPECT_EQ(group->value, 0);
  group.Set().value = 7;
  EXPECT_EQ(group->value, 7);
}

TEST(SharedGroup, EqualValuesShareOneCopyAndAChangeStaysWithItsElement) {
  GroupPool<Look> pool;
  Look four, six;
  four.value = 4;
  six.value = 6;  // hashes as 4 does, but differs
  SharedGroup<Look> first, second, third;
  first.ShareFrom(pool, four);
  second.ShareFrom(pool, four);
  third.ShareFrom(pool, six);
  EXPECT_EQ(&*first, &*second);
  EXPECT_NE(&*first, &*third);
  EXPECT_NE(&*first, &four);  // the pool keeps a copy
  EXPECT_EQ(third->value, 6);
  EXPECT_EQ(pool.size(), 2u);

  second.Set().value = 5;
  EXPECT_EQ(first->value, 4);
  EXPECT_EQ(second->value, 5);
  SharedGroup<Look> copy = first;
  copy.Set().value = 9;
  EXPECT_EQ(first->value, 4);
  // The pool's value stayed as it was: a new equal value still finds it.
  SharedGroup<Look> fourth;
  fourth.ShareFrom(pool, four);
  EXPECT_EQ(&*fourth, &*first);
}

TEST(SharedGroup, CopiesShareMovesHandOverAndEveryValueIsFreedOnce) {
  SharedGroup<Look> first;
  first.Set().value = 1;
  SharedGroup<Look> copy = first;
  EXPECT_EQ(&*copy, &*first);
  copy.Set().value = 2;
  EXPECT_EQ(first->value, 1);
  SharedGroup<Look> moved = std::move(first);
  EXPECT_EQ(moved->value, 1);
  copy = moved;
  const SharedGroup<Look>& itself = copy;
  copy = itself;  // still shared, still there
  EXPECT_EQ(&*copy, &*moved);
  moved = SharedGroup<Look>();
  EXPECT_EQ(moved->value, 0);  // the empty value
  EXPECT_EQ(copy->value, 1);
}

// The pool ends with its document, before or after the elements that hold
// its values: they keep them as their own, to read, change and free.
TEST(SharedGroup, ValuesOutliveTheirPool) {
  Look four;
  four.value = 4;
  SharedGroup<Look> kept, other;
  {
    GroupPool<Look> pool;
    kept.ShareFrom(pool, four);
    other.ShareFrom(pool, four);
    EXPECT_NE(kept.written(), nullptr);
  }
  EXPECT_EQ(kept.written(), nullptr);
  EXPECT_EQ(&*kept, &*other);
  kept.Set().value = 5;
  EXPECT_EQ(other->value, 4);
  EXPECT_EQ(kept->value, 5);
}

TEST(SharedGroup, AValueFoundLongAgoIsStillShared) {
  GroupPool<Look> pool;
  std::vector<SharedGroup<Look>> groups(20);
  for (int i = 0; i < 20; ++i) {
    Look look;
    look.value = i % 10;  // ten looks, each twice, far apart
    groups[i].ShareFrom(pool, look);
  }
  EXPECT_EQ(pool.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(&*groups[i], &*groups[i + 10]) << i;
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

// The numbers of a list's children, in list order.
std::vector<int> NumbersOf(const ElementList& list) {
  std::vector<int> numbers;
  for (const auto& child : list) numbers.push_back(static_cast<const Tracked&>(*child).number);
  return numbers;
}

// Lists of every length, from those held in the list itself to those that
// outgrew several blocks, keep their order and lose no child when they are
// moved, grow at the front, shrink and grow again. A null child is refused.
TEST(ElementList, KeepsItsChildrenThroughMovesInsertionsAndRemovals) {
  for (int length : {0, 1, 2, 3, 4, 5, 8, 9, 600}) {
    SCOPED_TRACE(length);
    std::vector<int> log;
    std::vector<int> expected;
    {
      ElementList list;
      for (int i = 1; i <= length; ++i) {
        list.Add(std::make_unique<Tracked>(&log, i));
        expected.push_back(i);
      }
      ElementList moved(std::move(list));
      EXPECT_TRUE(list.empty());
      ElementList assigned;
      assigned.Add(std::make_unique<Tracked>(&log, -1));
      assigned = std::move(moved);
      EXPECT_EQ(log, (std::vector<int>{-1}));
      log.clear();
      assigned.InsertFirst(std::make_unique<Tracked>(&log, 0));
      expected.insert(expected.begin(), 0);
      ASSERT_EQ(NumbersOf(assigned), expected);
      ASSERT_EQ(assigned.size(), expected.size());
      EXPECT_EQ(static_cast<Tracked*>(assigned[0])->number, 0);
      EXPECT_EQ(static_cast<Tracked*>(assigned.back())->number, expected.back());

      while (assigned.size() > 1) assigned.RemoveLast();
      EXPECT_EQ(log.size(), static_cast<size_t>(length));
      log.clear();
      assigned.Add(std::make_unique<Tracked>(&log, 7));
      ElementList tail;
      for (int i = 8; i < 8 + length; ++i) tail.Add(std::make_unique<Tracked>(&log, i));
      assigned.Append(std::move(tail));
      EXPECT_TRUE(tail.empty());
      expected = {0, 7};
      for (int i = 8; i < 8 + length; ++i) expected.push_back(i);
      ASSERT_EQ(NumbersOf(assigned), expected);
      EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, expected);
  }
  ElementList list;
  EXPECT_THROW(list.Add(nullptr), std::invalid_argument);
  EXPECT_THROW(list.InsertFirst(nullptr), std::invalid_argument);
  EXPECT_TRUE(list.empty());
}

// Texts held in the text itself, just beyond it, in a block of the
// elements' heap and in one larger than the heap's largest size keep every
// byte through copies, moves and assignments, also from their own bytes.
TEST(ElementText, KeepsEveryByteAtEveryLength) {
  for (size_t length : {size_t{0}, size_t{1}, ElementText::kInside, ElementText::kInside + 1,
                        size_t{200}, size_t{5000}}) {
    SCOPED_TRACE(length);
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    if (length > 1) bytes[length / 2] = '\0';
    ElementText text(bytes);
    EXPECT_EQ(text.view(), bytes);
    EXPECT_EQ(text.size(), length);
    EXPECT_EQ(text.empty(), length == 0);

    ElementText copy(text);
    ElementText assigned("x");
    assigned = copy;
    ElementText moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    ElementText moveAssigned(std::string(100, 'y'));
    moveAssigned = std::move(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(assigned.view(), bytes);
    EXPECT_EQ(moveAssigned.view(), bytes);
    EXPECT_EQ(text.view(), bytes);

    // From its own bytes: the tail, then the whole.
    const std::string_view tail = moveAssigned.view().substr(length / 3);
    const std::string expectedTail(tail);
    moveAssigned = tail;
    EXPECT_EQ(moveAssigned.view(), expectedTail);
    assigned = assigned.view();
    EXPECT_EQ(assigned.view(), bytes);
    assigned = std::string_view();
    EXPECT_TRUE(assigned.empty());
  }
}

// A container that writes <w:x n>, a leading child, its list, then a
// trailing child after the list, as cells and text boxes write members
// around their content.
struct Nest : Element {
  int number;
  ElementList children;
  explicit Nest(int number) : Element("w:x"), number(number) {}
  xmlNodePtr Write(WordProcessingMLDocument* document, xmlNodePtr parent) const override {
    xmlNodePtr node = NewChild(parent, name);
    SetAttr(node, "n", std::to_string(number).c_str());
    NewChild(node, "w:lead");
    children.WriteAll(document, node);
    NewChild(node, "w:trail");
    return node;
  }
};

struct Leaf : Element {
  std::string text;
  explicit Leaf(std::string text) : Element("w:t"), text(std::move(text)) {}
  xmlNodePtr Write(WordProcessingMLDocument*, xmlNodePtr parent) const override {
    xmlNodePtr node = NewChild(parent, name);
    SetText(node, text);
    return node;
  }
};

// Nests `depth` containers, each holding "before", the next one and
// "after"; the innermost holds "inside".
std::unique_ptr<Nest> NestedChain(int depth) {
  auto outermost = std::make_unique<Nest>(0);
  Nest* at = outermost.get();
  for (int i = 1; i < depth; ++i) {
    at->children.Add(std::make_unique<Leaf>("before " + std::to_string(i)));
    auto next = std::make_unique<Nest>(i);
    Nest* inner = next.get();
    at->children.Add(std::move(next));
    at->children.Add(std::make_unique<Leaf>("after " + std::to_string(i)));
    at = inner;
  }
  at->children.Add(std::make_unique<Leaf>("inside"));
  return outermost;
}

std::string NestedChainXml(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<w:x n=\"" + std::to_string(i) + "\"><w:lead/>";
    if (i + 1 < depth) open += "<w:t>before " + std::to_string(i + 1) + "</w:t>";
    std::string closing = "<w:trail/></w:x>";
    if (i + 1 < depth) closing = "<w:t>after " + std::to_string(i + 1) + "</w:t>" + closing;
    close = closing + close;
  }
  return open + "<w:t>inside</w:t>" + close;
}

// The serialised text of a part document.
std::string PartText(const xmlDoc* document) {
  std::string text;
  WritePartDocument(
      document,
      [](void* context, const char* bytes, size_t length) {
        static_cast<std::string*>(context)->append(bytes, length);
        return true;
      },
      &text);
  return text;
}

// Runs `work` on a thread whose whole stack is 1 MB.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1024 * 1024), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// However deep containers nest, each child lands where plain recursion
// would put it: before, inside and after its container's other children.
TEST(ElementList, WritesDeepNestingInDocumentOrder) {
  for (int depth : {1, 2, 47, 48, 49, 50, 97, 300}) {
    SCOPED_TRACE(depth);
    std::unique_ptr<Nest> chain = NestedChain(depth);
    EXPECT_EQ(XmlOf(*chain), NestedChainXml(depth));
    UniqueXmlDoc part = NewPartDocument("w:document");
    chain->Write(nullptr, xmlDocGetRootElement(part.get()));
    EXPECT_EQ(PartText(part.get()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document>" +
                                        NestedChainXml(depth) + "</w:document>\n");
  }
}

// Writing and destroying 100,000 levels fit in a 1 MB stack, and every
// element is destroyed exactly once.
TEST(ElementList, WritesAndDestroysAnyDepthOnASmallStack) {
  constexpr int kDepth = 100000;
  std::vector<int> destroyed;
  size_t written = 0;
  OnSmallStack([&] {
    auto outermost = std::make_unique<Nest>(0);
    Nest* at = outermost.get();
    for (int i = 1; i < kDepth; ++i) {
      at->children.Add(std::make_unique<Tracked>(&destroyed, i));
      auto next = std::make_unique<Nest>(i);
      Nest* inner = next.get();
      at->children.Add(std::move(next));
      at = inner;
    }
    UniqueXmlDoc part = NewPartDocument("w:document");
    outermost->Write(nullptr, xmlDocGetRootElement(part.get()));
    written = PartText(part.get()).size();
    outermost.reset();
  });
  EXPECT_GT(written, static_cast<size_t>(kDepth) * 20);
  ASSERT_EQ(destroyed.size(), static_cast<size_t>(kDepth - 1));
  std::sort(destroyed.begin(), destroyed.end());
  for (int i = 1; i < kDepth; ++i) ASSERT_EQ(destroyed[i - 1], i);
}

// An element of the model, made and destroyed on the heap.
struct HeapProbe : Element {
  int number;
  std::string text;
  explicit HeapProbe(int value) : Element("w:probe"), number(value), text(std::to_string(value)) {}
};

struct BigProbe : Element {
  char bytes[10000] = {};
  BigProbe() : Element("w:big") {}
};

TEST(ElementHeap, ElementsKeepTheirValuesWhateverTheOrderOfDestruction) {
  std::vector<std::unique_ptr<Element>> elements;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50000; ++i) {
      if (i % 1000 == 0) {
        elements.push_back(std::make_unique<BigProbe>());
      } else {
        elements.push_back(std::make_unique<HeapProbe>(i));
      }
    }
    // Every other element goes, then new ones take their places.
    for (size_t i = 0; i < elements.size(); i += 2) elements[i].reset();
    for (auto& element : elements) {
      if (!element) element = std::make_unique<HeapProbe>(-1);
    }
    for (const auto& element : elements) {
      if (auto* probe = dynamic_cast<HeapProbe*>(element.get())) {
        ASSERT_EQ(probe->text, std::to_string(probe->number));
      } else {
        ASSERT_STREQ(element->name, "w:big");
      }
    }
  }
  elements.clear();
  // After the last one the heap starts afresh.
  HeapProbe again(7);
  auto onHeap = std::make_unique<HeapProbe>(8);
  EXPECT_EQ(onHeap->text, "8");
}

}  // namespace
