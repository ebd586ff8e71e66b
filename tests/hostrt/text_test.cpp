// SPDX-License-Identifier: MIT
// Text buffers, UTF-16 to UTF-8 conversion (and back, for hosts) and
// bounded copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "wmlhost/runtime.h"
#include "wmlhost/unicode.h"

namespace {

// The buffer's text and length agree and the text is terminated there.
void ExpectText(const buff_of<char>& buffer, const std::string& expected) {
  // Building a std::string from a null pointer is undefined, so this stops the helper early. It
  // returns only from the helper; the calling test goes on.
  ASSERT_NE(buffer.text, nullptr);
  EXPECT_EQ(buffer.length(), expected.size());
  // The explicit length makes zero bytes inside the text count in the comparison instead of ending
  // it.
  EXPECT_EQ(std::string(buffer.text, buffer.length()), expected);
  EXPECT_EQ(buffer.text[buffer.length()], '\0');
}

// A null source must behave like "": ExpectText still demands a non-null, terminated text of
// length 0.
TEST(BuffOf, ConstructsEmptyOrFromText) {
  ExpectText(buff_of<char>(), "");
  ExpectText(buff_of<char>("abc"), "abc");
  ExpectText(buff_of<char>(""), "");
  ExpectText(buff_of<char>(nullptr), "");
}

TEST(BuffOf, AddfAppendsFormattedText) {
  buff_of<char> buffer("x=");
  // Chaining works because addf returns the buffer itself, which the address check below confirms.
  // %06X pads 0xA1B2 to 00A1B2.
  buff_of<char>& same = buffer.addf("%d", -12).addf(";%s;%06X", "ab", 0xA1B2u).addf(";%.2f", 0.5);
  EXPECT_EQ(&same, &buffer);
  ExpectText(buffer, "x=-12;ab;00A1B2;0.50");
  buffer.addf("%s", "");
  ExpectText(buffer, "x=-12;ab;00A1B2;0.50");
}

TEST(BuffOf, AddfGrowsPastAnySmallBuffer) {
  const std::string longText(5000, 'q');
  buff_of<char> buffer;
  // Each round appends 5002 characters and must carry over what is already there, ending at 15006.
  for (int i = 0; i < 3; ++i) buffer.addf("<%s>", longText.c_str());
  ExpectText(buffer, "<" + longText + "><" + longText + "><" + longText + ">");
}

TEST(BuffOf, AddfMayReadItsOwnText) {
  // Short and long texts take different ways through addf; both must read
  // the argument before the buffer moves.
  for (size_t size : {3u, 200u, 300u, 4000u}) {
    const std::string start(size, 'k');
    buff_of<char> buffer(start.c_str());
    // With size 3 the buffer holds "kkk" and the appended text is "kkk|kkk", so the result is
    // "kkkkkk|kkk".
    buffer.addf("%s|%s", buffer.text, buffer.text);
    ExpectText(buffer, start + start + "|" + start);
  }
}

TEST(BuffOf, ResizeCutsOrZeroExtends) {
  buff_of<char> buffer("abcdef");
  buffer.resize(6);
  ExpectText(buffer, "abcdef");
  buffer.resize(2);
  ExpectText(buffer, "ab");
  buffer.resize(40);
  EXPECT_EQ(buffer.length(), 40u);
  EXPECT_STREQ(buffer.text, "ab");  // the old "cdef" is gone
  // Index 40 is included because the terminator sits just past the 40 characters.
  for (size_t i = 2; i <= 40; ++i) EXPECT_EQ(buffer.text[i], '\0') << i;
  buffer.resize(0);
  ExpectText(buffer, "");
  buff_of<char> empty;
  empty.resize(0);
  ExpectText(empty, "");
  empty.resize(3);
  EXPECT_EQ(empty.length(), 3u);
  // Four bytes are compared: the three new characters and the terminator, matched by the literal's
  // own closing zero.
  EXPECT_EQ(std::memcmp(empty.text, "\0\0\0", 4), 0);
}

// A count that reaches past the end removes only what is there, and a position at or past the end
// removes nothing. The SIZE_MAX rows guard against adding the two numbers: 5 + SIZE_MAX wraps
// around to 4, which would look like a range ending before it starts.
TEST(BuffOf, RemoveAtClipsToTheEnd) {
  struct {
    size_t position;
    size_t count;
    const char* expected;
  } cases[] = {
      {0, 0, "abcdef"},
      {0, 2, "cdef"},
      {2, 2, "abef"},
      {4, 2, "abcd"},
      {4, 9, "abcd"},
      {5, SIZE_MAX, "abcde"},
      {0, 6, ""},
      {0, SIZE_MAX, ""},
      {6, 1, "abcdef"},
      {99, 1, "abcdef"},
      {SIZE_MAX, SIZE_MAX, "abcdef"},
  };
  for (const auto& c : cases) {
    buff_of<char> buffer("abcdef");
    buffer.remove_at(c.position, c.count);
    // ExpectText reports failures at its own lines, so the trace is what tells which case failed.
    SCOPED_TRACE(testing::Message() << c.position << "," << c.count);
    ExpectText(buffer, c.expected);
  }
}

TEST(BuffOf, CopiesAreIndependent) {
  buff_of<char> original("one");
  buff_of<char> copy(original);
  copy.addf("%s", "+two");
  ExpectText(original, "one");
  ExpectText(copy, "one+two");
  EXPECT_NE(copy.text, original.text);

  // The target starts out longer than the source, so any leftover of its old text would show.
  buff_of<char> assigned("something longer than one");
  assigned = original;
  // Shrinking the source after the assignment proves that the target holds its own copy.
  original.resize(1);
  ExpectText(assigned, "one");
  assigned = assigned;  // self-assignment keeps the text
  ExpectText(assigned, "one");

  buff_of<char> empty;
  buff_of<char> copyOfEmpty(empty);
  // Were empty buffers to share writable storage, this append would show up in the original as
  // well.
  copyOfEmpty.addf("z");
  ExpectText(empty, "");
  ExpectText(copyOfEmpty, "z");
}

TEST(BuffOf, MovesLeaveAUsableEmptySource) {
  buff_of<char> source("moved");
  const char* storage = source.text;
  buff_of<char> target(std::move(source));
  // The same address means that the move handed the storage over instead of copying the text.
  EXPECT_EQ(target.text, storage);
  ExpectText(target, "moved");
  ExpectText(source, "");  // a moved-from buffer stays usable
  source.addf("%d", 7);
  ExpectText(source, "7");

  buff_of<char> assigned("old");
  // Here the target already owns text, which the move has to replace; the source must again end up
  // empty and still resizable.
  assigned = std::move(target);
  ExpectText(assigned, "moved");
  ExpectText(target, "");
  target.resize(2);
  EXPECT_EQ(target.length(), 2u);
}

TEST(BuffOfF, HoldsFormattedTextFromConstruction) {
  buff_of_f<char> formatted("%s-%d-%06X", "id", 3, 0xFFu);
  ExpectText(formatted, "id-3-0000FF");
  formatted.addf("!");
  ExpectText(formatted, "id-3-0000FF!");

  const std::string longText(1000, 'w');
  // The temporary is gone after this statement, so the base object must hold the text on its own.
  buff_of<char> base = buff_of_f<char>("[%s]", longText.c_str());  // kept as the base class
  ExpectText(base, "[" + longText + "]");
}

TEST(Utf8Str, ConvertsUtf16) {
  // Every unpaired surrogate becomes U+FFFD, the bytes EF BF BD. The pair D83D DE00 gives 0x10000
  // + (0x3D << 10) + 0x200 = U+1F600. After two highs and a low, only the first high is replaced,
  // as the second still finds its partner. Some expected strings are split before "b" because b is
  // a hex digit and would otherwise join the \x escape.
  struct {
    const char* label;
    std::u16string source;
    std::string expected;
  } cases[] = {
      {"ascii", u"Hello, world", "Hello, world"},
      {"empty", u"", ""},
      {"two bytes", u"\u00e9\u07ff", "\xC3\xA9\xDF\xBF"},
      {"three bytes", u"\u0800\u20ac\uffff", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
      {"pair", u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {"highest pair", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"lone high at end", {u'x', char16_t(0xD83D)}, "x\xEF\xBF\xBD"},
      {"high before text", {char16_t(0xD800), u'y'}, "\xEF\xBF\xBDy"},
      {"two highs then low",
       {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"lone low",
       {u'a', char16_t(0xDC00), u'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {"low then high", {char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"just below surrogates", u"\ud7ff\ue000", "\xED\x9F\xBF\xEE\x80\x80"},
  };
  for (const auto& c : cases) {
    const Utf8Str converted(c.source.c_str());
    ASSERT_NE(converted.text, nullptr) << c.label;
    EXPECT_EQ(std::string(converted.text), c.expected) << c.label;
    EXPECT_EQ(converted.length(), c.expected.size()) << c.label;
    // Agreement with strlen shows that no zero byte ended up inside the converted text.
    EXPECT_EQ(std::strlen(converted.text), converted.length()) << c.label;
  }
}

TEST(Utf8Str, NullGivesEmptyText) {
  const Utf8Str converted(nullptr);
  ASSERT_NE(converted.text, nullptr);
  EXPECT_STREQ(converted.text, "");
  EXPECT_EQ(converted.length(), 0u);
}

// What a host gives the library: UTF-16 from UTF-8, each byte of a
// malformed sequence as U+FFFD.
TEST(Utf16FromUtf8, ConvertsUtf8) {
  // The malformed rows would decode to a value if only the bit layout were checked: C0 AF to 2F,
  // ED A0 80 to D800 and F4 90 80 80 to 110000. They must be refused, with one U+FFFD for each
  // byte, so four bytes give four.
  struct {
    const char* label;
    std::string source;
    std::u16string expected;
  } cases[] = {
      {"ascii", "Hello, world", u"Hello, world"},
      {"empty", "", u""},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       u"\u00e9\u20ac\U0001F600\U0010FFFF"},
      {"a stray continuation byte", "a\x80z", u"a\ufffdz"},
      {"a sequence cut short", "a\xE2\x82", u"a\ufffd\ufffd"},
      {"an overlong slash", "\xC0\xAF", u"\ufffd\ufffd"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wmlhost::unicode::Utf16FromUtf8(c.source), c.expected) << c.label;
  }
}

TEST(StrcpyR, CopiesWithinTheSizeAndTerminates) {
  // The size counts the terminator, so size 3 leaves room for "ab" and size 1 for nothing but the
  // terminator. A null source copies as empty text.
  struct {
    size_t size;
    const char* source;
    const char* expected;
  } cases[] = {
      {1, "abc", ""},     {2, "abc", "a"}, {3, "abc", "ab"}, {4, "abc", "abc"},
      {10, "abc", "abc"}, {5, "", ""},     {5, nullptr, ""},
  };
  for (const auto& c : cases) {
    char destination[16];
    std::memset(destination, '#', sizeof destination);
    EXPECT_EQ(strcpy_r(destination, c.size, c.source), destination);
    EXPECT_STREQ(destination, c.expected) << c.size;
    // The check starts at the given size, not after the terminator, so bytes between the two are
    // left open: for size 10 and "abc" those are bytes 4 to 9.
    for (size_t i = c.size; i < sizeof destination; ++i)
      EXPECT_EQ(destination[i], '#') << "byte " << i << " written with size " << c.size;
  }
  // Size 0 has no room even for a terminator, so nothing may be written. The array is therefore
  // unterminated and is compared with memcmp.
  char untouched[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(strcpy_r(untouched, 0, "abc"), untouched);
  EXPECT_EQ(std::memcmp(untouched, "####", 4), 0);
}

}  // namespace
