#include <tramoui/engine/dulvar/actions/site_accounts.h>
#include <tramoui/platform/keychain.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/user_defaults.h>

namespace dulvar {
namespace {

namespace platform = tramoui::platform;
using platform::UserDefaults;
using platform::Value;
using ustrel::CStringRef;

constexpr char kUsername[] = "username";
constexpr char kUseSystemAccount[] = "useSystemAccount";
constexpr char kLoginID[] = "loginID";

std::string defaultsKey(const std::string& site, std::string_view name) {
  return platform::formatString("KRDefaultAccount.%@.%@", site, name);
}

Value recall(const std::string& site, std::string_view name) {
  return UserDefaults::standard().objectForKey(defaultsKey(site, name));
}

void remember(const std::string& site, std::string_view name, const Value& value) {
  if (recall(site, name) == value) return;
  UserDefaults::standard().setObject(value, defaultsKey(site, name));
  UserDefaults::standard().synchronize();
}

platform::KeychainItem passwordItem(const std::string& site) {
  return {site + ".default", "default"};
}

}  // namespace

CStringRef CDefaultAccount::defaultUsername() const {
  return recall(site_, kUsername).as<CStringRef>();
}

void CDefaultAccount::setDefaultUsername(const CStringRef& username) const {
  remember(site_, kUsername, username);
}

CStringRef CDefaultAccount::defaultPassword() const {
  return platform::Keychain::shared()->password(passwordItem(site_));
}

void CDefaultAccount::setDefaultPassword(const CStringRef& password) const {
  const auto keychain = platform::Keychain::shared();
  platform::Error error;
  const bool isDone = password ? keychain->setPassword(passwordItem(site_), *password, &error)
                               : keychain->removePassword(passwordItem(site_), &error);
  if (!isDone) platform::logFormat("The default password for %@ is unchanged: %@", site_, error);
}

bool CDefaultAccount::defaultUseSystemAccount() const {
  return recall(site_, kUseSystemAccount).as<bool>();
}

void CDefaultAccount::setDefaultUseSystemAccount(bool uses) const {
  remember(site_, kUseSystemAccount, uses);
}

CStringRef CDefaultAccount::defaultSystemAccountLoginID() const {
  return recall(site_, kLoginID).as<CStringRef>();
}

void CDefaultAccount::setDefaultSystemAccountLoginID(const CStringRef& identifier) const {
  remember(site_, kLoginID, identifier);
}

}  // namespace dulvar
