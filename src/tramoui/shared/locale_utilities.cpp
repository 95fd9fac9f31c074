/*
 * Turns a fixed list of language identifiers into tables for choosing a language and then a
 * country, and answers questions about single identifiers and country codes. The spoken and
 * written lists share the common identifiers and differ in the few appended to them. `grouped`
 * names each identifier through the two lookup functions and files it by language and country. The
 * tables are built on first use and kept, so a later change of the user's locale does not reach
 * them.
 */
#include <tramoui/shared/locale_utilities.h>

namespace tramoui {

using namespace platform;

namespace {

using Utilities = TramoLocaleUtilities;

constexpr const char* kCommonLanguages[] = {
    "af",    "ar",    "bg",    "bn",     "ca",    "hr",    "cs",    "da",    "nl",    "en",
    "en-AU", "en-CA", "en-GB", "en-US",  "et",    "fi",    "fr-BE", "fr-CA", "fr-FR", "fr-CH",
    "de",    "de-AT", "de-DE", "de-CH",  "el",    "el-CY", "he",    "hi",    "hu",    "is",
    "id",    "it",    "ja",    "kk",     "kn",    "ko",    "lo",    "lv",    "lt",    "lb",
    "ml",    "mr",    "ms",    "mt",     "no",    "pa",    "pl",    "pt-BR", "pt-PT", "ro",
    "ru",    "sk",    "sl",    "es-419", "es-MX", "es-ES", "sv",    "tl",    "ta",    "te",
    "th",    "tr",    "uk",    "ur",     "vi",    "zu",    "cy",    "gd"};

// The common identifiers come first, and `grouped` keeps the first of two that clash, so an added
// identifier cannot displace a common one.
Strings commonLanguagesAnd(const Strings& others) {
  Strings identifiers(std::begin(kCommonLanguages), std::end(kCommonLanguages));
  identifiers.insert(identifiers.end(), others.begin(), others.end());
  return identifiers;
}

Utilities::Languages grouped(const Strings& identifiers) {
  Utilities::Languages languages;
  for (const std::string& identifier : identifiers) {
    const auto language = Utilities::localizedLanguageNameForLanguageIdentifier(identifier);
    // An identifier without a language name is logged and left out of the table; the others still
    // go in.
    if (!language) {
      logFormat("Couldn't get display name for language identifier \"%@\"", identifier);
      continue;
    }
    // Set by the call below, which must therefore run before the entry is built.
    bool isAllCountries = false;
    // A country without a name is filed under the identifier itself, so the entry is still
    // reachable.
    const std::string country =
        Utilities::localizedCountryNameForLanguageIdentifier(identifier, &isAllCountries)
            .value_or(identifier);
    // `try_emplace` leaves an existing entry alone when two identifiers give the same language and
    // country names.
    languages[*language].try_emplace(country,
                                     Dictionary{{Utilities::kLocalizedCountryNameKey, country},
                                                {Utilities::kLanguageIdentifierKey, identifier},
                                                {Utilities::kIsAllCountriesKey, isAllCountries}});
  }
  return languages;
}

int compareEntries(const Dictionary& a, const Dictionary& b) {
  const bool aIsAll = lookUp(a, Utilities::kIsAllCountriesKey).as<bool>();
  const bool bIsAll = lookUp(b, Utilities::kIsAllCountriesKey).as<bool>();
  // With only `a` for all countries this is 0 - 1 = -1, which puts `a` first; with both it is 0,
  // and names are not compared.
  if (aIsAll || bIsAll) return bIsAll - aIsAll;
  return Locale::current().compareIgnoringCase(
      lookUp(a, Utilities::kLocalizedCountryNameKey).as<std::string_view>(),
      lookUp(b, Utilities::kLocalizedCountryNameKey).as<std::string_view>());
}

}  // namespace

const Strings& TramoLocaleUtilities::spokenLanguageIdentifiers() {
  static const Strings identifiers = commonLanguagesAnd({"yue", "cmn"});
  return identifiers;
}

const Strings& TramoLocaleUtilities::writtenLanguageIdentifiers() {
  static const Strings identifiers = commonLanguagesAnd({"yue-Hant", "cmn-Hant", "cmn-Hans"});
  return identifiers;
}

const Utilities::Languages& TramoLocaleUtilities::spokenLanguages() {
  static const Languages languages = grouped(spokenLanguageIdentifiers());
  return languages;
}

const Utilities::Languages& TramoLocaleUtilities::writtenLanguages() {
  static const Languages languages = grouped(writtenLanguageIdentifiers());
  return languages;
}

// Gives nothing when the identifier has no language code. A localized text for the whole
// identifier wins over the locale's own name for the language; getting the identifier itself back
// counts as having no such text.
std::optional<std::string> TramoLocaleUtilities::localizedLanguageNameForLanguageIdentifier(
    std::string_view identifier) {
  const Locale locale = Locale::fromIdentifier(identifier);
  if (locale.languageCode.empty()) return std::nullopt;
  if (std::string own = localizedString(identifier); own != identifier) return own;
  return Locale::current().nameOfWrittenLanguage(locale);
}

// `isAllCountries` may be null. An identifier without a country code, such as "en", sets it to
// true and gets the "AnyCountry" text. The result is empty only when a country code is present but
// has no name.
std::optional<std::string> TramoLocaleUtilities::localizedCountryNameForLanguageIdentifier(
    std::string_view identifier, bool* isAllCountries) {
  const std::string code = Locale::fromIdentifier(identifier).countryCode;
  if (isAllCountries) *isAllCountries = code.empty();
  return code.empty() ? localizedString("AnyCountry") : Locale::current().nameOfCountry(code);
}

const std::map<std::string, std::string>& TramoLocaleUtilities::countries() {
  static const auto countries = [] {
    std::map<std::string, std::string> codes;
    for (const std::string& code : Locale::countryCodes()) {
      // Codes without a name are skipped. Of two codes with the same name, the later one stays.
      if (const auto name = Locale::current().nameOfCountry(code)) codes[*name] = code;
    }
    return codes;
  }();
  return countries;
}

Utilities::Comparator TramoLocaleUtilities::countriesComparator() {
  return compareEntries;
}

std::optional<std::string> TramoLocaleUtilities::displayNameForCountryCode(
    const std::string& code) {
  // This text is the host's to give.
  if (code == TramoLocaleWorldWideCountryCode) {
    // When the text is not found the answer is an empty string, not an absent value, unlike for a
    // real country code without a name.
    return findLocalizedString("WorldwideLabel").value_or("");
  }
  return Locale::current().nameOfCountry(code);
}

std::string TramoLocaleUtilities::currentLanguageIdentifier() {
  const Locale locale = Locale::current();
  // Avoids a trailing hyphen: "en" with no country stays "en", while "en" with "US" becomes
  // "en-US".
  if (locale.countryCode.empty()) return locale.languageCode;
  return formatString("%@-%@", locale.languageCode, locale.countryCode);
}

// A missing identifier equals nothing, not even another missing one, and neither does one without
// a language code. Parts other than language and country are not compared.
bool TramoLocaleUtilities::isLocaleIDEquivalent(const std::optional<std::string>& first,
                                                const std::optional<std::string>& second) {
  if (!first || !second) return false;
  const Locale a = Locale::fromIdentifier(*first);
  const Locale b = Locale::fromIdentifier(*second);
  return !a.languageCode.empty() && a.languageCode == b.languageCode &&
         a.countryCode == b.countryCode;
}

}  // namespace tramoui
