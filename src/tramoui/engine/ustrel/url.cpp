#include <tramoui/engine/ustrel/url.h>

namespace ustrel {
namespace {

CStringRef unlessEmpty(std::string text) {
  return text.empty() ? CStringRef() : CStringRef(std::move(text));
}

}  // namespace

CURL CURL::urlWithUnescapedString(std::string_view text) {
  return CURL(CString::escapeString(text));
}

bool CURL::validURL() const {
  const Components parts = components();
  if (parts.scheme.empty()) return parts.path.starts_with('/');
  return !parts.path.empty() || !parts.host.value_or("").empty();
}

CStringRef CURL::getString() const {
  return unlessEmpty(string());
}

CStringRef CURL::getEscapedString(std::string_view alsoEscape) const {
  Components parts = components();
  for (const char& c : alsoEscape) {
    const std::string_view character(&c, 1);
    parts.path = platform::replaceAll(parts.path, character, platform::percentEncode(character));
  }
  return unlessEmpty(URL(parts).string());
}

CStringRef CURL::getFileSystemPath() const {
  return unlessEmpty(path());
}

CURL CURL::copyAndReplaceComponents(std::string_view scheme, std::string_view host,
                                    std::string_view path, std::string_view query) const {
  Components parts = components();
  if (!scheme.empty()) parts.scheme = scheme;
  if (!host.empty()) parts.host = host;
  if (!path.empty()) parts.path = path;
  if (!query.empty()) parts.query = query;
  return CURL(URL(parts).string());
}

}  // namespace ustrel
