#pragma once

#include <tramoui/engine/ustrel/exception.h>

namespace ustrel {

/// The engine's text is the framework's: UTF-8, and perhaps absent.
using CStringRef = std::optional<std::string>;

/// 'apch' for "apch". A shorter text is filled up with blanks and a longer one is cut; "" gives 0.
constexpr uint32_t fourCharCode(std::string_view text) {
  if (text.empty()) return 0;
  uint32_t code = 0;
  for (size_t i = 0; i < 4; ++i) {
    code = code << 8 | static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
  }
  return code;
}

struct CString {
  /// Percent-escapes what a URL cannot hold, "%" among it, and the characters of `alsoEscape`.
  static std::string escapeString(std::string_view text, std::string_view alsoEscape = {});
  static std::string unescapeString(std::string_view text);
  /// "" for 0.
  static std::string createFrom4CharCode(uint32_t code);
};

struct StringUtilities {
  enum class Escaping {
    URL = 0,     ///< What no URL may hold.
    ForXML = 4,  ///< Also what XML would have to quote.
  };

  static std::string escapeString(std::string_view text, Escaping escaping);
};

}  // namespace ustrel
