/*
 * Turns locale identifiers into language, script and country codes, and answers names, separators
 * and text order for them through ICU. Parsing runs through fromIdentifier, which current applies
 * to the environment; toICU goes the other way and rebuilds the identifier from the codes for ICU.
 * The name queries share displayName and differ only in the ICU method they hand it. Where ICU
 * fails, they answer nothing, while the separator and the comparisons fall back to a plain result.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locdspnm.h>

#include <tramoui/platform/locale.h>

namespace tramoui::platform {
namespace {

// Setting bit 0x20 maps 'A' (0x41) to 'a' (0x61), so one range test covers both cases. Bytes
// outside ASCII fail it whether char is signed or not.
bool isLetters(std::string_view text, size_t shortest, size_t longest) {
  return text.size() >= shortest && text.size() <= longest &&
         std::ranges::all_of(text, [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

bool isRegionNumber(std::string_view text) {
  return text.size() == 3 && text.find_first_not_of("0123456789") == text.npos;
}

icu::Locale toICU(const Locale& locale) {
  return {replaceAll(locale.identifier(), "-", "_").c_str()};
}

std::string toUTF8(const icu::UnicodeString& text) {
  std::string result;
  return text.toUTF8String(result);
}

using NameQuery = icu::UnicodeString& (icu::LocaleDisplayNames::*)(const char*,
                                                                   icu::UnicodeString&) const;

std::optional<std::string> displayName(const Locale& locale, NameQuery query,
                                       const std::string& code) {
  // By default ICU answers the code itself when it has no name for it. With this setting the name
  // comes back bogus instead, which the check below turns into nothing.
  UDisplayContext context = UDISPCTX_NO_SUBSTITUTE;
  const std::unique_ptr<icu::LocaleDisplayNames> names(
      icu::LocaleDisplayNames::createInstance(toICU(locale), &context, 1));
  icu::UnicodeString name;
  if (names && !code.empty()) (*names.*query)(code.c_str(), name);
  if (name.isBogus() || name.isEmpty()) return std::nullopt;
  return toUTF8(name);
}

}  // namespace

// Each piece is optional and the iterator moves on only past a script, so a second piece that is
// no script is tried as a region. "zh_hant_tw.UTF-8" is cut at the dot and gives "zh", "Hant" and
// "TW"; "en_GB" skips the script. Pieces after the region are ignored.
Locale Locale::fromIdentifier(std::string_view identifier) {
  const std::string tag =
      replaceAll(identifier.substr(0, identifier.find_first_of(".@")), "_", "-");
  const auto pieces = split(tag, '-');
  auto piece = pieces.begin();
  Locale locale;
  // The first piece is read unchecked, so split has to answer at least one piece even for empty
  // text.
  if (isLetters(*piece, 2, 8)) locale.languageCode = asciiLowercase(*piece);
  if (++piece != pieces.end() && isLetters(*piece, 4, 4)) {
    locale.scriptCode = asciiUppercase(piece->substr(0, 1)) + asciiLowercase(piece->substr(1));
    ++piece;
  }
  if (piece != pieces.end() && (isLetters(*piece, 2, 2) || isRegionNumber(*piece))) {
    locale.countryCode = asciiUppercase(*piece);
  }
  return locale;
}

Locale Locale::current() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    Locale locale = fromIdentifier(value);
    // "C" leaves no language code, and "POSIX" passes the parser's limit of eight letters, so the
    // tighter limit here rejects it.
    if (isLetters(locale.languageCode, 2, 3)) return locale;
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C with LANG=de_DE gives en-US.
    break;
  }
  return {"en", "", "US"};
}

Strings Locale::countryCodes() {
  Strings codes;
  for (const char* const* code = icu::Locale::getISOCountries(); *code; ++code) {
    codes.emplace_back(*code);
  }
  return codes;
}

std::string Locale::identifier() const {
  std::string text = languageCode;
  if (!scriptCode.empty()) text += "-" + scriptCode;
  if (!countryCode.empty()) text += "-" + countryCode;
  return text;
}

std::optional<std::string> Locale::nameOfLanguage(const std::string& code) const {
  return displayName(*this, &icu::LocaleDisplayNames::languageDisplayName, code);
}

std::optional<std::string> Locale::nameOfCountry(const std::string& code) const {
  return displayName(*this, &icu::LocaleDisplayNames::regionDisplayName, code);
}

std::optional<std::string> Locale::nameOfWrittenLanguage(const Locale& other) const {
  auto language = nameOfLanguage(other.languageCode);
  if (!language || other.scriptCode.empty()) return language;
  const auto script =
      displayName(*this, &icu::LocaleDisplayNames::scriptDisplayName, other.scriptCode);
  // A script without a name is shown by its code, whereas a language without one makes the whole
  // answer empty.
  return *language + " (" + script.value_or(other.scriptCode) + ")";
}

// Each thread remembers the separator of the last locale it asked for, so repeated formatting in
// one locale asks ICU once. A locale with no codes equals the initial `known` and gets "." without
// asking ICU at all. A failure is remembered as "." too.
std::string Locale::decimalSeparator() const {
  thread_local Locale known;
  thread_local std::string separator = ".";
  if (known == *this) return separator;
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(toICU(known = *this), status);
  const auto symbol = symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  return separator = U_SUCCESS(status) ? toUTF8(symbol) : ".";
}

int Locale::compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Collator> collator(
      icu::Collator::createInstance(toICU(*this), status));
  // Without a collator the order is that of the bytes.
  if (U_FAILURE(status)) return a.compare(b);
  return collator->compareUTF8(a, b, status);
}

int Locale::compareIgnoringCase(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Collator> collator(
      icu::Collator::createInstance(toICU(*this), status));
  if (U_FAILURE(status)) return asciiLowercase(a).compare(asciiLowercase(b));
  // Secondary strength keeps differences of letter and accent but drops the third level, where
  // case lies: "a" equals "A" but not "á".
  collator->setStrength(icu::Collator::SECONDARY);
  return collator->compareUTF8(a, b, status);
}

}  // namespace tramoui::platform
