#pragma once

#include <tramoui/engine/ustrel/strings.h>
#include <tramoui/platform/url.h>

namespace ustrel {

/// The engine's URL. It may be empty, and its parts are absent rather than empty.
class CURL : public platform::URL {
 public:
  CURL() = default;
  CURL(const platform::URL& url) : URL(url) {}
  /// From a URL's text; an absolute path is a URL without a scheme.
  explicit CURL(std::string_view text) : URL(parse(text).value_or(URL())) {}
  /// From text in which "%" and "#" mean themselves.
  static CURL urlWithUnescapedString(std::string_view text);

  /// Whether it names a place: it has a scheme and something after it, or is an absolute path.
  bool validURL() const;

  CStringRef getString() const;
  /// The text with the characters of `alsoEscape` escaped too, except where they divide the query.
  CStringRef getEscapedString(std::string_view alsoEscape) const;
  CStringRef getFileSystemPath() const;
  CStringRef getQueryParameterString() const { return query(); }
  CStringRef getQueryParameterValue(std::string_view name) const { return queryValue(name); }
  void setQueryParameterValue(std::string_view name, std::optional<std::string_view> value) {
    setQueryValue(name, value);
  }

  /// The components are given escaped; an empty one stays as it is.
  CURL copyAndReplaceComponents(std::string_view scheme, std::string_view host,
                                std::string_view path, std::string_view query) const;

  std::string toArchiveString() const { return string(); }
  static std::optional<CURL> fromArchiveString(std::string_view text) { return CURL(text); }
};

}  // namespace ustrel
