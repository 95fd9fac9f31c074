/*
 * Keeps passwords in a map in memory, so a test can fill or inspect `items` directly while other
 * code goes through the host's services. Writing and removing always answer true and leave the
 * error argument untouched.
 */
#pragma once

#include <tramoui/platform/keychain.h>

namespace tramoui::test {

class MemoryKeychain : public platform::Keychain {
 public:
  /// A new one, installed as the host's.
  static std::shared_ptr<MemoryKeychain> install() {
    auto keychain = std::make_shared<MemoryKeychain>();
    platform::HostServices::shared().install<Keychain>(keychain);
    return keychain;
  }

  std::optional<std::string> password(const platform::KeychainItem& item) override {
    // Lookups that find nothing count too.
    ++readCount;
    return items.contains(item) ? std::optional(items[item]) : std::nullopt;
  }

  bool setPassword(const platform::KeychainItem& item, const std::string& password,
                   platform::Error*) override {
    items[item] = password;
    return true;
  }

  bool removePassword(const platform::KeychainItem& item, platform::Error*) override {
    items.erase(item);
    return true;
  }

  std::map<platform::KeychainItem, std::string> items;
  int readCount = 0;
};

}  // namespace tramoui::test
