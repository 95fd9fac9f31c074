#pragma once

#include <string>
#include <string_view>

namespace dulvar {

struct CServiceControlUtils {
  /// A kind of service as the daemon knows it: with the family that it belongs to.
  static std::string constructServiceKind(std::string_view kind) {
    return "servicecontroller:" + std::string(kind);
  }
};

}  // namespace dulvar
