#pragma once

#include <tramoui/platform/error.h>
#include <tramoui/platform/host_services.h>

namespace tramoui::platform {

/// Where a password belongs. An item without a server or an account does not exist.
struct KeychainItem {
  std::string server;
  std::string account;

  auto operator<=>(const KeychainItem&) const = default;
};

/// The user's passwords. Unless the host installs another, this is the desktop's Secret Service;
/// without one, reads find nothing and writes fail. Nothing ever falls back to a file. Safe on any
/// thread.
class Keychain : public HostService {
 public:
  static std::shared_ptr<Keychain> shared() { return HostServices::shared().get<Keychain>(); }

  virtual std::optional<std::string> password(const KeychainItem& item);
  /// Adds the item or replaces it, in one step: after a failure the old password is still there.
  virtual bool setPassword(const KeychainItem& item, const std::string& password,
                           Error* error = nullptr);
  /// An item that is not there is a success.
  virtual bool removePassword(const KeychainItem& item, Error* error = nullptr);
};

}  // namespace tramoui::platform
