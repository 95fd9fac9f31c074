#pragma once

#include <string>
#include <string_view>

namespace tramoui::platform {

/// The identifier for a language as media files name it: "en" for "eng", "de" for "ger" and "deu".
/// A region or script after the code is kept. Empty for "und" and for no language at all.
std::string localeIdentifierFromLanguageCode(std::string_view code);
/// The three letters of its language: "deu" for "de-CH", and "und" when there are none.
std::string languageCodeFromLocaleIdentifier(std::string_view identifier);

}  // namespace tramoui::platform
