/*
 * Keeps an error as a shared pointer to constant content, so that copying one copies only the
 * pointer. The accessors go through `content()`, which gives an empty record when there is no
 * pointer. The free functions serve callers that report or raise a failure.
 */
#include <stdexcept>

#include <tramoui/platform/error.h>
#include <tramoui/platform/format.h>

namespace tramoui::platform {

struct Error::Content {
  std::string domain;
  int64_t code = 0;
  Dictionary userInfo;

  bool operator==(const Content&) const = default;
};

void Error::assign(std::string_view domain, int64_t code, Dictionary userInfo) {
  content_ = std::make_shared<Content>(Content{std::string(domain), code, std::move(userInfo)});
}

// The empty record is made once and never destroyed, so references into it stay good even while
// the program exits.
const Error::Content& Error::content() const {
  static const Content& none = *new Content;
  return content_ ? *content_ : none;
}

const std::string& Error::domain() const {
  return content().domain;
}

int64_t Error::code() const {
  return content().code;
}

const Dictionary& Error::userInfo() const {
  return content().userInfo;
}

// Without a text of its own, code 2 of the system domain reads "SystemErrorDomain error 2".
std::string Error::localizedDescription() const {
  if (const std::string* text = (*this)[kDescriptionKey].string()) return *text;
  return content_ ? formatString("%@ error %d", domain(), code()) : "";
}

std::string Error::description() const {
  if (!content_) return "no error";
  return formatString("%@ %d: %@", domain(), code(), localizedDescription());
}

Error Error::with(std::string_view key, Value value) const {
  Dictionary entries = userInfo();
  entries.insert_or_assign(std::string(key), std::move(value));
  return {domain(), code(), std::move(entries)};
}

// Two empty errors hold equal null pointers. An empty one never equals a made one, not even one
// with an empty domain and code 0.
bool Error::operator==(const Error& other) const {
  return content_ == other.content_ || (content_ && other.content_ && *content_ == *other.content_);
}

bool fail(Error* out, Error error) {
  if (out) *out = std::move(error);
  return false;
}

Error malformedData(std::string description) {
  return {kPlatformErrorDomain, PlatformError::MalformedData, std::move(description)};
}

void requireParameter(bool holds, std::string_view condition) {
  if (!holds) {
    throw std::logic_error(formatString("Invalid parameter not satisfying: %@", condition));
  }
}

}  // namespace tramoui::platform
