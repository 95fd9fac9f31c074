#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace tramoui::platform {

struct SystemVersion {
  /// This computer's: that of its kernel.
  static SystemVersion current();
  /// Each piece between dots counts for the number that it starts with; a missing one for 0.
  static SystemVersion parse(std::string_view text);

  int64_t majorVersion = 0;
  int64_t minorVersion = 0;
  int64_t patchVersion = 0;

  auto operator<=>(const SystemVersion&) const = default;
};

}  // namespace tramoui::platform
