#pragma once

#include <tramoui/platform/keychain.h>
#include <tramoui/shared/base.h>

namespace tramoui {

/// Keeps the passwords of one type of account in the keychain, by user name. Without a type or a
/// user name, nothing is stored, found or removed.
class KRKeychainUtility : public Object {
  TRAMO_OBJECT(KRKeychainUtility)

 public:
  using Text = std::optional<std::string>;

  static std::shared_ptr<KRKeychainUtility> init() { return initWithShareType(std::nullopt); }
  static std::shared_ptr<KRKeychainUtility> initWithShareType(const Text& type);

  const Text& type() const { return type_; }
  void setType(const Text& type) { assign("type", type_, type); }

  std::optional<KeychainItem> getQueryDict(const Text& user) const;
  /// After a failure the old password is still there.
  bool storePasswordInKeychain(const std::string& password, const Text& user) const;
  Text passwordFromKeychain(const Text& user) const;
  void removeFromKeychain(const Text& user) const;

 private:
  KRKeychainUtility() = default;

  Text type_;
};

}  // namespace tramoui
