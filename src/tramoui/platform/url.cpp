/*
 * Keeps a URL as one escaped string and cuts it up whenever a component is asked for. Pieces makes
 * the cuts as views into that string, and components() copies them out still escaped. Readers such
 * as path() and queryValue() decode only after the cut, so an escaped separator is not taken for a
 * real one. Changes go the other way: components are edited and the constructor joins them into a
 * new string.
 */
#include <algorithm>

#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/url.h>

namespace tramoui::platform {
namespace {

// Without "?", "#" and "%", which a path must have escaped so that they are not read as a query, a
// fragment or an escape.
constexpr std::string_view kPathCharacters = "/:@!$&'()*+,=";
constexpr std::string_view kURLCharacters = "/:@!$&'()*+,=;?#[]%";

bool isHexDigit(char c) {
  return std::string_view("0123456789abcdefABCDEF").find(c) != std::string_view::npos;
}

std::string_view schemeOf(std::string_view text) {
  const auto isLetter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
  const auto end = std::ranges::find_if_not(text, [&](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  // The scan must stop at a colon: in "a/b:c" it stops at the slash, so there is no scheme. Empty
  // text leaves at the first test, before front() is called.
  if (end == text.end() || *end != ':' || !isLetter(text.front())) return {};
  return {text.begin(), end};
}

// Cuts off what follows the first `separator`.
std::optional<std::string_view> cutAfter(std::string_view& text, char separator) {
  const size_t at = text.find(separator);
  if (at == text.npos) return std::nullopt;
  const std::string_view tail = text.substr(at + 1);
  text = text.substr(0, at);
  return tail;
}

// The components, as views into the URL's text.
struct Pieces {
  explicit Pieces(std::string_view text) : scheme(schemeOf(text)), path(text) {
    if (!scheme.empty()) path.remove_prefix(scheme.size() + 1);
    // The fragment goes first, because a "?" after "#" belongs to it: "a:/p#x?y" has the fragment
    // "x?y" and no query.
    fragment = cutAfter(path, '#');
    query = cutAfter(path, '?');
    if (!path.starts_with("//")) return;
    // With no further slash, find gives npos and substr stops at the end, so all that is left is
    // the authority and the path is empty.
    authority = path.substr(2, path.find('/', 2) - 2);
    path.remove_prefix(authority->size() + 2);
  }

  std::string_view scheme;
  std::optional<std::string_view> authority;
  std::string_view path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

size_t portColon(std::string_view host) {
  const size_t colon = host.rfind(':');
  // A "]" after the colon means that the colon is part of a bracketed address: "[::1]" has no
  // port, "[::1]:80" has its colon at 5.
  return colon == host.npos || host.find(']', colon) != host.npos ? host.npos : colon;
}

}  // namespace

// Joins the parts as they are, so they must be escaped already. A host that is present but empty
// still writes "//".
URL::URL(const Components& components) {
  if (!components.scheme.empty()) text_ = components.scheme + ':';
  if (components.host) {
    text_ += "//" + components.user.value_or("");
    if (components.password) text_ += ':' + *components.password;
    if (components.user || components.password) text_ += '@';
    text_ += *components.host;
    if (!components.path.empty() && !components.path.starts_with('/')) text_ += '/';
  }
  text_ += components.path;
  if (components.query) text_ += '?' + *components.query;
  if (components.fragment) text_ += '#' + *components.fragment;
}

std::optional<URL> URL::parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  URL url;
  std::string& escaped = url.text_ = percentEncode(text, kURLCharacters);
  for (size_t at = 0; (at = escaped.find('%', at)) != escaped.npos; ++at) {
    if (at + 2 >= escaped.size() || !isHexDigit(escaped[at + 1]) || !isHexDigit(escaped[at + 2])) {
      // The encoding above kept every "%"; one without two hex digits after it is escaped here.
      // "50%zz" becomes "50%25zz", while "%20" stays.
      escaped.insert(at + 1, "25");
    }
  }
  return url;
}

URL URL::fileURL(const std::string& path, bool isDirectory) {
  if (path.empty()) return {};
  return withPath("file", absolutePath(path) + (isDirectory && !path.ends_with('/') ? "/" : ""));
}

URL URL::withPath(std::string_view scheme, std::string_view path) {
  return URL(
      {.scheme = std::string(scheme), .host = "", .path = percentEncode(path, kPathCharacters)});
}

URL::Components URL::components() const {
  const Pieces pieces(text_);
  Components components;
  components.scheme = pieces.scheme;
  components.path = pieces.path;
  components.query = pieces.query;
  components.fragment = pieces.fragment;
  if (pieces.authority) {
    std::string_view authority = *pieces.authority;
    // The last "@" ends the user part, so one inside a password stays there.
    if (const size_t at = authority.rfind('@'); at != authority.npos) {
      std::string_view user = authority.substr(0, at);
      // Must come before the next line, as it also cuts `user` down to the name.
      components.password = cutAfter(user, ':');
      components.user = user;
      authority.remove_prefix(at + 1);
    }
    components.host = authority;
  }
  return components;
}

std::string URL::scheme() const {
  return asciiLowercase(schemeOf(text_));
}

std::string URL::host() const {
  const std::string host = components().host.value_or("");
  const std::string name = host.substr(0, portColon(host));
  const bool isBracketed = name.starts_with('[') && name.ends_with(']');
  return percentDecode(isBracketed ? name.substr(1, name.size() - 2) : name);
}

std::optional<int> URL::port() const {
  const std::string host = components().host.value_or("");
  const size_t colon = portColon(host);
  const auto number = colon == host.npos ? std::nullopt : parseUnsigned(host.substr(colon + 1));
  if (!number || *number > UINT16_MAX) return std::nullopt;
  return static_cast<int>(*number);
}

std::string URL::path() const {
  // Trailing slashes are dropped after decoding, so an escaped one goes too; the root stays "/".
  std::string path = percentDecode(Pieces(text_).path);
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

std::string URL::lastPathComponent() const {
  return platform::lastPathComponent(path());
}

std::string URL::pathExtension() const {
  return platform::pathExtension(path());
}

std::optional<std::string> URL::queryValue(std::string_view name) const {
  if (text_.find('?') == text_.npos) return std::nullopt;
  const std::string pairs = query().value_or("");
  for (std::string_view pair : split(pairs, '&')) {
    const auto value = cutAfter(pair, '=');
    // `pair` is now only the name. The first match wins, and a name without "=" has an empty
    // value.
    if (percentDecode(pair) == name) return percentDecode(value.value_or(""));
  }
  return std::nullopt;
}

void URL::setQueryValue(std::string_view name, std::optional<std::string_view> value) {
  Components parts = components();
  const std::string before = parts.query.value_or("");
  Strings pairs;
  const auto place = [&] {
    if (value) pairs.push_back(percentEncode(name) + '=' + percentEncode(*value));
    // Lets only the first call add a pair. The first match is replaced where it stands, later ones
    // vanish, and the call after the loop appends a name that was not found: setting a to 9 in
    // "a=1&b=2&a=3" gives "a=9&b=2". Without a value, every match is removed.
    value.reset();
  };
  for (const std::string_view pair : split(before, '&')) {
    if (percentDecode(pair.substr(0, pair.find('='))) == name) {
      place();
    } else if (!pair.empty()) {
      pairs.emplace_back(pair);
    }
  }
  place();
  // With no pair left, the "?" goes as well.
  parts.query = pairs.empty() ? std::nullopt : std::optional(join(pairs, "&"));
  *this = URL(parts);
}

std::string URL::description() const {
  Components parts = components();
  parts.password.reset();
  return URL(parts).string();
}

}  // namespace tramoui::platform
