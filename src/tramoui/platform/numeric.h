#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tramoui::platform {

/// Holds the product of any two 64-bit numbers.
__extension__ typedef __int128 Wide;

/// The `To` nearest to `value`. Fractions are cut off towards zero and NaN gives 0.
template <std::integral To, class From>
constexpr To saturate(From value) {
  using Limits = std::numeric_limits<To>;
  if constexpr (std::is_floating_point_v<From>) {
    if (value != value) return 0;  // NOLINT(misc-redundant-expression): NaN
    if (value <= static_cast<From>(Limits::min())) return Limits::min();
    if (value >= static_cast<From>(Limits::max())) return Limits::max();
  } else {
    if (static_cast<Wide>(value) < static_cast<Wide>(Limits::min())) return Limits::min();
    if (static_cast<Wide>(value) > static_cast<Wide>(Limits::max())) return Limits::max();
  }
  return static_cast<To>(value);
}

/// The number behind an enumerator.
template <class Enum>
constexpr auto underlying(Enum value) {
  return static_cast<std::underlying_type_t<Enum>>(value);
}

/// The number that is the whole of `text`, whatever the process's locale.
std::optional<int64_t> parseInteger(std::string_view text);
std::optional<uint64_t> parseUnsigned(std::string_view text);
std::optional<double> parseReal(std::string_view text);

/// The number that `text` starts with, after blanks and a sign; 0 when there is none.
int64_t leadingInteger(std::string_view text);
double leadingReal(std::string_view text);

/// The shortest text that `parseReal` reads back as `value`.
std::string realToString(double value);

}  // namespace tramoui::platform
