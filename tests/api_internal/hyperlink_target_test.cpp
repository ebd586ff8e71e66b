// SPDX-License-Identifier: MIT
#include "api/hyperlink_target.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace {

// The URI-reference grammar, written out from its ABNF. IPv6 literals are
// matched loosely here; the cases below check the strict reading.
const std::regex& UriReferenceGrammar() {
  static const std::string pct = "%[0-9A-Fa-f]{2}";
  static const std::string pchar = "(?:[A-Za-z0-9._~!$&'()*+,;=:@-]|" + pct + ")";
  static const std::string segmentNzNc = "(?:[A-Za-z0-9._~!$&'()*+,;=@-]|" + pct + ")+";
  static const std::string segment = pchar + "*";
  static const std::string queryOrFragment = "(?:" + pchar + "|[/?])*";
  static const std::string userInfo = "(?:[A-Za-z0-9._~!$&'()*+,;=:-]|" + pct + ")*";
  static const std::string regName = "(?:[A-Za-z0-9._~!$&'()*+,;=-]|" + pct + ")*";
  static const std::string ipLiteral =
      "\\[(?:[0-9A-Fa-f:.]+|[vV][0-9A-Fa-f]+\\.[A-Za-z0-9._~!$&'()*+,;=:-]+)\\]";
  static const std::string authority =
      "(?:" + userInfo + "@)?(?:" + ipLiteral + "|" + regName + ")(?::[0-9]*)?";
  static const std::string pathAbEmpty = "(?:/" + segment + ")*";
  static const std::string pathAbsolute = "/(?:" + pchar + "+(?:/" + segment + ")*)?";
  static const std::string pathRootless = pchar + "+(?:/" + segment + ")*";
  static const std::string pathNoScheme = segmentNzNc + "(?:/" + segment + ")*";
  static const std::string tail = "(?:\\?" + queryOrFragment + ")?(?:#" + queryOrFragment + ")?";
  static const std::string uri = "[A-Za-z][A-Za-z0-9+.-]*:(?://" + authority + pathAbEmpty + "|" +
                                 pathAbsolute + "|" + pathRootless + "|)" + tail;
  static const std::string relative =
      "(?://" + authority + pathAbEmpty + "|" + pathAbsolute + "|" + pathNoScheme + "|)" + tail;
  static const std::regex grammar("^(?:" + uri + "|" + relative + ")$");
  return grammar;
}

bool IsUriReference(const std::string& text) {
  return std::regex_match(text, UriReferenceGrammar());
}

TEST(UriFromAddress, EncodesWhatEachPartOfTheUriCannotHold) {
  struct {
    const char* address;
    const char* uri;
  } cases[] = {
      {"http://example.com/a/b.html?q=1#top", "http://example.com/a/b.html?q=1#top"},
      {"http://example.com/a b", "http://example.com/a%20b"},
      {"http://example.com/\xC3\xA4rger", "http://example.com/%C3%A4rger"},
      {"http://example.com/a\\b", "http://example.com/a%5Cb"},
      {"http://example.com/\"<>^`{|}", "http://example.com/%22%3C%3E%5E%60%7B%7C%7D"},
      {"http://example.com/[1]", "http://example.com/%5B1%5D"},
      {"http://example.com/tab\there\nnext\x01\x7F", "http://example.com/tab%09here%0Anext%01%7F"},
      // A "%" that starts an encoding stays; a stray one is encoded.
      {"http://example.com/a%20b%C3%A4", "http://example.com/a%20b%C3%A4"},
      {"http://example.com/100%", "http://example.com/100%25"},
      {"http://example.com/%4g%4", "http://example.com/%254g%254"},
      // Query and fragment keep "/" and "?"; a second "#" is encoded.
      {"http://example.com/?q=a b/?#frag/?#more", "http://example.com/?q=a%20b/?#frag/?%23more"},
      {"http://example.com/search?q=[x]", "http://example.com/search?q=%5Bx%5D"},
      // IP literals keep their brackets; anything else in brackets does not.
      {"http://[::1]:8080/x", "http://[::1]:8080/x"},
      {"http://[2001:db8::ffff:1.2.3.4]/", "http://[2001:db8::ffff:1.2.3.4]/"},
      {"http://[v1.fe:80]/", "http://[v1.fe:80]/"},
      {"http://[1:2]/", "http://%5B1%3A2%5D/"},
      {"http://[::1.2.3.256]/", "http://%5B%3A%3A1.2.3.256%5D/"},
      {"http://[::1]x/", "http://%5B%3A%3A1%5Dx/"},
      {"http://[1::2::3]/", "http://%5B1%3A%3A2%3A%3A3%5D/"},
      // User information and port.
      {"http://user:pa ss@host:80/", "http://user:pa%20ss@host:80/"},
      {"http://a@b@host/", "http://a%40b@host/"},
      {"http://host:port/", "http://host%3Aport/"},
      {"http://exa mple.com", "http://exa%20mple.com"},
      // Without "//" the scheme is followed by a path.
      {"mailto:John Doe <jd@example.com>", "mailto:John%20Doe%20%3Cjd@example.com%3E"},
      // Relative references: a ":" in the first segment would be a scheme.
      {"docs\\read me.txt", "docs%5Cread%20me.txt"},
      {"1st:chapter/a:b", "1st%3Achapter/a:b"},
      {"a b:c", "a%20b%3Ac"},
      {"#top of page", "#top%20of%20page"},
      {"//host/x y", "//host/x%20y"},
      // Windows paths become file URIs; "#" and "?" are part of the names.
      {"C:\\Docs\\a b#1?.doc", "file:///C:/Docs/a%20b%231%3F.doc"},
      {"d:/x/y", "file:///d:/x/y"},
      {"\\\\server\\share\\dir\\f.doc", "file://server/share/dir/f.doc"},
      {"\\\\my server\\\xC3\xA9t\xC3\xA9", "file://my%20server/%C3%A9t%C3%A9"},
      {"\\\\server", "file://server"},
  };
  for (const auto& c : cases) {
    const std::string uri = UriFromAddress(c.address);
    EXPECT_EQ(uri, c.uri) << c.address;
    EXPECT_TRUE(IsUriReference(uri)) << uri;
  }
}

// Whatever the host passes, the result is a URI reference: every byte in
// every part of an address, and random mixtures of the characters with a
// meaning of their own.
TEST(UriFromAddress, GivesAUriReferenceForAnyAddress) {
  const std::string templates[] = {"http://u@h:1/p?q#f", "s:p?q#f", "p/q?r#s", "//h/p",
                                   "\\\\h\\p",           "C:\\p",   "[::1]"};
  for (const std::string& base : templates) {
    for (size_t at = 0; at <= base.size(); ++at) {
      for (int byte = 1; byte < 256; ++byte) {
        std::string address = base;
        address.insert(at, 1, static_cast<char>(byte));
        const std::string uri = UriFromAddress(address);
        EXPECT_TRUE(IsUriReference(uri)) << address << " gave " << uri;
      }
    }
  }
  const std::string alphabet = "a1:/?#[]@%.\\ vV!~-";
  std::mt19937 random(13);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 16);
  for (int i = 0; i < 20000; ++i) {
    std::string address;
    for (int n = length(random); n > 0; --n) address += alphabet[pick(random)];
    const std::string uri = UriFromAddress(address);
    ASSERT_TRUE(IsUriReference(uri)) << address << " gave " << uri;
  }
}

}  // namespace
