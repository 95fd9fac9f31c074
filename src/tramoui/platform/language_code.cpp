#include <unicode/uloc.h>

#include <tramoui/platform/language_code.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {
namespace {

// ISO 639-2 has a second, bibliographic code for these, which ICU does not shorten.
constexpr std::pair<std::string_view, std::string_view> kBibliographicCodes[] = {
    {"alb", "sq"}, {"arm", "hy"}, {"baq", "eu"}, {"bur", "my"}, {"chi", "zh"},
    {"cze", "cs"}, {"dut", "nl"}, {"fre", "fr"}, {"geo", "ka"}, {"ger", "de"},
    {"gre", "el"}, {"ice", "is"}, {"mac", "mk"}, {"mao", "mi"}, {"may", "ms"},
    {"per", "fa"}, {"rum", "ro"}, {"slo", "sk"}, {"tib", "bo"}, {"wel", "cy"},
};

std::string shortestCode(const std::string& code) {
  for (const auto& [bibliographic, shortest] : kBibliographicCodes) {
    if (code == bibliographic) return std::string(shortest);
  }
  char language[ULOC_LANG_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLanguage(code.c_str(), language, sizeof language - 1, &status);
  return U_SUCCESS(status) ? language : code;
}

}  // namespace

std::string localeIdentifierFromLanguageCode(std::string_view code) {
  const std::string language = asciiLowercase(code.substr(0, code.find_first_of("-_")));
  const bool isCode = language.size() >= 2 && language.size() <= 3 && isASCII(code) &&
                      language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == language.npos;
  if (!isCode || language == "und" || language == "zxx") return "";
  return shortestCode(language).append(code.substr(language.size()));
}

std::string languageCodeFromLocaleIdentifier(std::string_view identifier) {
  const std::string code = uloc_getISO3Language(std::string(identifier).c_str());
  return code.empty() ? "und" : code;
}

}  // namespace tramoui::platform
