#pragma once

#include <tramoui/platform/text.h>

namespace tramoui::platform {

/// A language with its script and region, as in "zh-Hant-TW" or "en_GB". Codes are taken as
/// written: "no" and "tl" do not become "nb" and "fil".
struct Locale {
  static Locale fromIdentifier(std::string_view identifier);
  /// The user's, from `LC_ALL`, `LC_MESSAGES` or `LANG`; "en-US" where they name no language.
  static Locale current();
  /// The two-letter codes of ISO 3166.
  static Strings countryCodes();

  std::string identifier() const;

  // Names in this locale's language; nothing for a code without one.
  std::optional<std::string> nameOfLanguage(const std::string& code) const;
  std::optional<std::string> nameOfCountry(const std::string& code) const;
  /// Language and script together, such as "Chinese (Traditional)".
  std::optional<std::string> nameOfWrittenLanguage(const Locale& other) const;

  std::string decimalSeparator() const;
  /// Negative, 0 or positive, in this locale's order of words; case decides only between words
  /// that are otherwise the same.
  int compare(std::string_view a, std::string_view b) const;
  /// The same, with words that differ only in case equal.
  int compareIgnoringCase(std::string_view a, std::string_view b) const;

  bool operator==(const Locale&) const = default;

  std::string languageCode;
  std::string scriptCode;
  std::string countryCode;
};

}  // namespace tramoui::platform
