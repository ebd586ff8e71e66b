// SPDX-License-Identifier: MIT
#include "api/hyperlink_target.h"

#include <cstddef>
#include <string>

namespace {

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsUnreserved(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsSubDelimiter(char c) {
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}
bool IsSchemeCharacter(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
}

// The characters each part of a URI holds as they are; everything else is
// percent-encoded there.
bool KeptInRegisteredName(char c) { return IsUnreserved(c) || IsSubDelimiter(c); }
bool KeptInUserInfo(char c) { return KeptInRegisteredName(c) || c == ':'; }
// The first segment of a relative path without a scheme: a ":" there
// would make the segment a scheme.
bool KeptInSegmentWithoutColon(char c) { return KeptInRegisteredName(c) || c == '@'; }
bool KeptInSegment(char c) { return KeptInSegmentWithoutColon(c) || c == ':'; }
bool KeptInPath(char c) { return KeptInSegment(c) || c == '/'; }
bool KeptInQueryOrFragment(char c) { return KeptInPath(c) || c == '?'; }

bool StartsPercentEncoding(std::string_view text, size_t i) {
  return text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) &&
         IsHexDigit(text[i + 2]);
}

void AppendPercentEncoded(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Appends `text`, encoding every byte that `keeps` refuses; a "%" that
// starts an encoding stays.
void AppendEncoded(std::string& out, std::string_view text, bool (*keeps)(char)) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (StartsPercentEncoding(text, i) || (c != '%' && keeps(c))) {
      out += c;
    } else {
      AppendPercentEncoded(out, static_cast<unsigned char>(c));
    }
  }
}

bool IsAll(std::string_view text, bool (*test)(char)) {
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

// ----- IP literals -----

bool IsHexGroup(std::string_view text) {
  return !text.empty() && text.size() <= 4 && IsAll(text, IsHexDigit);
}

bool IsDecimalOctet(std::string_view text) {
  if (text.empty() || text.size() > 3 || !IsAll(text, IsDigit)) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  return std::stoi(std::string(text)) <= 255;
}

bool IsIpv4Address(std::string_view text) {
  for (int octet = 0; octet < 4; ++octet) {
    const size_t dot = text.find('.');
    const bool last = octet == 3;
    if (last != (dot == std::string_view::npos)) return false;
    if (!IsDecimalOctet(text.substr(0, dot))) return false;
    if (!last) text.remove_prefix(dot + 1);
  }
  return true;
}

// The number of 16-bit groups that one side of an IPv6 "::" spells out
// (a final dotted IPv4 address counts as two), or -1 when it is malformed.
int Ipv6GroupCount(std::string_view side, bool mayEndInIpv4) {
  if (side.empty()) return 0;
  int count = 0;
  while (true) {
    const size_t colon = side.find(':');
    const std::string_view group = side.substr(0, colon);
    if (colon == std::string_view::npos) {
      if (mayEndInIpv4 && IsIpv4Address(group)) return count + 2;
      return IsHexGroup(group) ? count + 1 : -1;
    }
    if (!IsHexGroup(group)) return -1;
    ++count;
    side.remove_prefix(colon + 1);
  }
}

bool IsIpv6Address(std::string_view text) {
  const size_t gap = text.find("::");
  if (gap == std::string_view::npos) return Ipv6GroupCount(text, true) == 8;
  const std::string_view before = text.substr(0, gap);
  const std::string_view after = text.substr(gap + 2);
  if (after.find("::") != std::string_view::npos) return false;
  const int groupsBefore = Ipv6GroupCount(before, false);
  const int groupsAfter = Ipv6GroupCount(after, true);
  return groupsBefore >= 0 && groupsAfter >= 0 && groupsBefore + groupsAfter <= 7;
}

// "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool IsFutureIpAddress(std::string_view text) {
  if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot < 2) return false;
  const std::string_view version = text.substr(1, dot - 1);
  const std::string_view address = text.substr(dot + 1);
  return IsAll(version, IsHexDigit) && !address.empty() && IsAll(address, KeptInUserInfo);
}

bool IsIpLiteral(std::string_view text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  const std::string_view inside = text.substr(1, text.size() - 2);
  return IsIpv6Address(inside) || IsFutureIpAddress(inside);
}

// ----- The parts of a URI -----

// host [":" port], the host a registered name or an IP literal. A ":"
// that is followed by anything but digits belongs to the name.
void AppendHostAndPort(std::string& out, std::string_view hostAndPort) {
  const size_t close = hostAndPort.find(']');
  if (!hostAndPort.empty() && hostAndPort[0] == '[' && close != std::string_view::npos) {
    const std::string_view literal = hostAndPort.substr(0, close + 1);
    const std::string_view rest = hostAndPort.substr(close + 1);
    if (IsIpLiteral(literal) &&
        (rest.empty() || (rest[0] == ':' && IsAll(rest.substr(1), IsDigit)))) {
      out += hostAndPort;
      return;
    }
  }
  const size_t colon = hostAndPort.rfind(':');
  if (colon != std::string_view::npos && IsAll(hostAndPort.substr(colon + 1), IsDigit)) {
    AppendEncoded(out, hostAndPort.substr(0, colon), KeptInRegisteredName);
    out += hostAndPort.substr(colon);
    return;
  }
  AppendEncoded(out, hostAndPort, KeptInRegisteredName);
}

// [ userinfo "@" ] host [ ":" port ]; an "@" before the last one belongs
// to the user information.
void AppendAuthority(std::string& out, std::string_view authority) {
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    AppendEncoded(out, authority.substr(0, at), KeptInUserInfo);
    out += '@';
    authority.remove_prefix(at + 1);
  }
  AppendHostAndPort(out, authority);
}

// The part between the scheme and the query: "//" authority path, or a
// path alone, whose first segment may hold no ":" when no scheme precedes.
void AppendHierarchicalPart(std::string& out, std::string_view part, bool hasScheme) {
  if (part.substr(0, 2) == "//") {
    const size_t pathStart = part.find('/', 2);
    out += "//";
    AppendAuthority(
        out, part.substr(2, pathStart == std::string_view::npos ? part.size() - 2 : pathStart - 2));
    if (pathStart != std::string_view::npos) {
      AppendEncoded(out, part.substr(pathStart), KeptInPath);
    }
    return;
  }
  if (!hasScheme) {
    const size_t slash = part.find('/');
    AppendEncoded(out, part.substr(0, slash), KeptInSegmentWithoutColon);
    if (slash != std::string_view::npos) AppendEncoded(out, part.substr(slash), KeptInPath);
    return;
  }
  AppendEncoded(out, part, KeptInPath);
}

// The length of the scheme at the start of `address` ("http" of
// "http://"), or 0 when it starts with none.
size_t SchemeLength(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(address[0])) return 0;
  return IsAll(address.substr(0, colon), IsSchemeCharacter) ? colon : 0;
}

std::string UriFromUriLikeAddress(std::string_view address) {
  std::string uri;
  uri.reserve(address.size());
  const size_t schemeLength = SchemeLength(address);
  if (schemeLength > 0) {
    uri += address.substr(0, schemeLength + 1);
    address.remove_prefix(schemeLength + 1);
  }
  const size_t hash = address.find('#');
  const std::string_view beforeFragment = address.substr(0, hash);
  const size_t question = beforeFragment.find('?');
  AppendHierarchicalPart(uri, beforeFragment.substr(0, question), schemeLength > 0);
  if (question != std::string_view::npos) {
    uri += '?';
    AppendEncoded(uri, beforeFragment.substr(question + 1), KeptInQueryOrFragment);
  }
  if (hash != std::string_view::npos) {
    uri += '#';
    AppendEncoded(uri, address.substr(hash + 1), KeptInQueryOrFragment);
  }
  return uri;
}

// ----- Windows paths -----

bool IsDrivePath(std::string_view address) {
  return address.size() >= 3 && IsAlpha(address[0]) && address[1] == ':' &&
         (address[2] == '\\' || address[2] == '/');
}

bool IsUncPath(std::string_view address) { return address.substr(0, 2) == "\\\\"; }

// A path of a Windows file name in URI form: "\" becomes "/", and "#" and
// "?" are characters of its names.
void AppendWindowsPath(std::string& out, std::string_view path) {
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  AppendEncoded(out, slashed, KeptInPath);
}

// "C:\dir\file" gives "file:///C:/dir/file".
std::string FileUriFromDrivePath(std::string_view path) {
  std::string uri = "file:///";
  uri += path.substr(0, 2);
  AppendWindowsPath(uri, path.substr(2));
  return uri;
}

// "\\server\share\file" gives "file://server/share/file".
std::string FileUriFromUncPath(std::string_view path) {
  path.remove_prefix(2);
  const size_t separator = path.find_first_of("\\/");
  std::string uri = "file://";
  AppendEncoded(uri, path.substr(0, separator), KeptInRegisteredName);
  if (separator != std::string_view::npos) AppendWindowsPath(uri, path.substr(separator));
  return uri;
}

}  // namespace

std::string UriFromAddress(std::string_view address) {
  if (IsDrivePath(address)) return FileUriFromDrivePath(address);
  if (IsUncPath(address)) return FileUriFromUncPath(address);
  return UriFromUriLikeAddress(address);
}
