#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// The words of `text`, which blanks or commas divide, between single commas.
std::string normalizedKeywords(std::string_view text);

/// The formatter of a field for tags or keywords.
class KeywordsFilter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const {
    return value.as<std::optional<std::string>>();
  }

  bool getObjectValue(Value& value, const std::string& text) const {
    value = text;
    return true;
  }

  /// Refuses, with a beep, an edit that inserts anything but letters, digits, commas and blanks.
  bool isPartialStringValid(std::string_view proposed, TextRange proposedSelectedRange,
                            std::string_view original, TextRange originalSelectedRange,
                            std::optional<std::string>* errorDescription = nullptr) const;
};

}  // namespace tramoui
