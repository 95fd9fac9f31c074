#pragma once

#include <tramoui/platform/keychain.h>
#include <tramoui/shared/base.h>

namespace tramoui {

/// The passwords of other computers in the keychain, by host identifier. Validation asks for them
/// again and again, so an answer, also that there is none, is remembered for a while.
struct HostPasswords {
  static KeychainItem itemForHost(const std::string& hostID) {
    return {"com.velnor.gravlo.host", hostID};
  }

  static std::optional<std::string> find(const std::string& hostID);
  /// Nothing removes the item. Answers whether the keychain took the change.
  static bool store(const std::string& hostID, const std::optional<std::string>& password);
  static void forgetAnswers();
};

}  // namespace tramoui
