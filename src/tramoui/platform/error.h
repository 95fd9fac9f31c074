#pragma once

#include <tramoui/platform/value.h>

namespace tramoui::platform {

/// Keys of an error's user information.
inline constexpr char kDescriptionKey[] = "Description";
inline constexpr char kRecoverySuggestionKey[] = "RecoverySuggestion";
inline constexpr char kFailureReasonKey[] = "FailureReason";
inline constexpr char kFilePathKey[] = "FilePath";

/// Codes are `errno` values.
inline constexpr char kSystemErrorDomain[] = "SystemErrorDomain";
/// Codes are the media status numbers of the engine.
inline constexpr char kStatusErrorDomain[] = "StatusErrorDomain";
/// Codes are `PlatformError` values.
inline constexpr char kPlatformErrorDomain[] = "PlatformErrorDomain";

enum class PlatformError { General = 0, MalformedData = 1, WrongEncoding = 2, NotEncodable = 3 };

/// A problem to show to the user. Errors are immutable and compare by value. A default-made one
/// stands for "no error" and tests false.
class Error {
 public:
  Error() = default;

  template <detail::Number Code>
  Error(std::string_view domain, Code code, Dictionary userInfo) {
    assign(domain, static_cast<int64_t>(code), std::move(userInfo));
  }

  template <detail::Number Code>
  Error(std::string_view domain, Code code, std::string description)
      : Error(domain, code, Dictionary{{kDescriptionKey, std::move(description)}}) {}

  explicit operator bool() const { return content_ != nullptr; }

  const std::string& domain() const;
  int64_t code() const;
  const Dictionary& userInfo() const;
  /// One entry of the user information; null when absent.
  const Value& operator[](std::string_view key) const { return lookUp(userInfo(), key); }

  std::string localizedDescription() const;
  /// Domain, code and text, for logs.
  std::string description() const;

  /// This error with one entry of the user information added or replaced.
  [[nodiscard]] Error with(std::string_view key, Value value) const;

  bool operator==(const Error& other) const;

 private:
  struct Content;

  void assign(std::string_view domain, int64_t code, Dictionary userInfo);
  const Content& content() const;

  std::shared_ptr<const Content> content_;
};

using Errors = std::vector<Error>;

/// Hands `error` to a caller who asked for it. Answers false, for `return fail(error, ...)`.
bool fail(Error* out, Error error);

/// An error that says what is wrong with outside input, and where.
Error malformedData(std::string description);

/// Throws `std::logic_error` unless `holds`. `condition` names what the caller had to ensure.
void requireParameter(bool holds, std::string_view condition);

}  // namespace tramoui::platform
