#pragma once

#include <tramoui/platform/localization.h>

namespace dulvar {

namespace platform = tramoui::platform;

struct StringSupport {
  /// The text of a message key, or the key. Every class shares one set of tables.
  static std::string localizedString(std::string_view key) {
    return platform::localizedString(key);
  }
};

}  // namespace dulvar
