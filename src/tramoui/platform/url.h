#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tramoui::platform {

/// A URL, or a relative reference, held in its escaped form.
class URL {
 public:
  /// The parts as they stand in the text, still escaped.
  struct Components {
    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;  ///< With its port; present after "//", if only empty.
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
  };

  /// The empty URL, which tests false.
  URL() = default;
  explicit URL(const Components& components);

  /// Characters that no URL may hold, such as blanks, are escaped; escapes are kept. Nothing for an
  /// empty text.
  static std::optional<URL> parse(std::string_view text);
  /// A relative path is taken against the working directory; a trailing "/" is kept.
  static URL fileURL(const std::string& path, bool isDirectory = false);
  /// A URL of another scheme for a local path, such as "krvmf:///a/b".
  static URL withPath(std::string_view scheme, std::string_view path);

  explicit operator bool() const { return !text_.empty(); }
  const std::string& string() const { return text_; }
  Components components() const;

  /// In lower case; empty for a relative reference.
  std::string scheme() const;
  bool isFileURL() const { return scheme() == "file"; }
  /// Without its port.
  std::string host() const;
  std::optional<int> port() const;
  /// Unescaped and without a trailing "/".
  std::string path() const;
  std::string lastPathComponent() const;
  std::string pathExtension() const;
  std::optional<std::string> query() const { return components().query; }

  /// The unescaped value of one `name=value` pair of the query.
  std::optional<std::string> queryValue(std::string_view name) const;
  /// Changes a pair in its place or adds it at the end; nothing removes it.
  void setQueryValue(std::string_view name, std::optional<std::string_view> value);

  /// For logs: the text without any password.
  std::string description() const;
  auto operator<=>(const URL&) const = default;

 private:
  std::string text_;
};

}  // namespace tramoui::platform
