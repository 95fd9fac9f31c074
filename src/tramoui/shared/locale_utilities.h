#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

inline constexpr char TramoLocaleWorldWideCountryCode[] = "WW";

/// The languages and countries that jobs and captions can be tagged with. Names are in the language
/// that the user had when each table was first asked for.
struct TramoLocaleUtilities {
  // The keys of a language entry.
  static constexpr char kLocalizedCountryNameKey[] = "LocalizedCountryName";
  static constexpr char kLanguageIdentifierKey[] = "LanguageIdentifier";
  static constexpr char kIsAllCountriesKey[] = "IsAllCountries";

  /// Language entries by the name of their language, then by the name of their country.
  using Languages = std::map<std::string, std::map<std::string, Dictionary>>;
  /// Negative, 0 or positive.
  using Comparator = int (*)(const Dictionary&, const Dictionary&);

  static const Strings& spokenLanguageIdentifiers();
  static const Strings& writtenLanguageIdentifiers();
  static const Languages& spokenLanguages();
  static const Languages& writtenLanguages();

  static std::optional<std::string> localizedLanguageNameForLanguageIdentifier(
      std::string_view identifier);
  static std::optional<std::string> localizedCountryNameForLanguageIdentifier(
      std::string_view identifier, bool* isAllCountries = nullptr);

  /// ISO 3166 codes by the name of their country.
  static const std::map<std::string, std::string>& countries();
  /// Orders language entries: the one for all countries first, then by name.
  static Comparator countriesComparator();
  static std::optional<std::string> displayNameForCountryCode(const std::string& code);

  static std::string currentLanguageIdentifier();
  /// Whether both name the same language and the same region, or both no region.
  static bool isLocaleIDEquivalent(const std::optional<std::string>& first,
                                   const std::optional<std::string>& second);
};

}  // namespace tramoui
