#pragma once

#include <span>

#include <tramoui/platform/value.h>

namespace tramoui::platform {

/// Fills the placeholders of `format`: "%@" and "%s" for any value, the numeric ones of `printf`
/// with flags, width and precision, "%2$@" for a position, "%%" for the sign itself.
///
/// An argument is never misread: one that is no number is written as text whatever its placeholder
/// asks for, and a placeholder without an argument is left as it stands.
std::string formatValues(std::string_view format, std::span<const Value> arguments,
                         std::string_view decimalSeparator = ".");

template <class... Arguments>
std::string formatString(std::string_view format, const Arguments&... arguments) {
  const Value values[] = {Value::from(arguments)..., Value()};
  return formatValues(format, {values, sizeof...(arguments)});
}

}  // namespace tramoui::platform
