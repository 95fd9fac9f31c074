/*
 * Keeps a password out of saved actions by storing it in the keychain and writing only the account
 * name. `value_` and `account_` work as a pair: the value is fetched on first use through the
 * account, and setting a new value clears the account so that the next write without secrets saves
 * it again.
 */
#include <tramoui/engine/dulvar/actions/keychain_secret.h>
#include <tramoui/platform/log.h>

namespace dulvar {
namespace {

using platform::Keychain;
using platform::KeychainItem;

constexpr char kItemAttribute[] = "keychainItem";
constexpr char kValueAttribute[] = "value";

}  // namespace

const ustrel::CStringRef& CKeychainSecret::value(const std::string& server) const {
  // A failed lookup leaves the value null, so the next call tries again.
  if (!value_ && !account_.empty()) value_ = Keychain::shared()->password({server, account_});
  return value_;
}

void CKeychainSecret::setValue(ustrel::CStringRef value) {
  value_ = std::move(value);
  account_.clear();
}

void CKeychainSecret::write(ustrel::XMLElement& element, const KeychainItem& wanted,
                            ustrel::XMLForm form) const {
  if (form == ustrel::XMLForm::WithSecrets) {
    if (value(wanted.server)) element.setAttribute(kValueAttribute, *value_);
  } else if (account_.empty() && !value_.value_or("").empty()) {
    save(wanted);
  }
  if (!account_.empty()) element.setAttribute(kItemAttribute, account_);
}

void CKeychainSecret::read(const ustrel::XMLElement* element) {
  const std::string* value = element ? element->attribute(kValueAttribute) : nullptr;
  const std::string* account = element ? element->attribute(kItemAttribute) : nullptr;
  value_ = value ? ustrel::CStringRef(*value) : std::nullopt;
  account_ = account ? *account : "";
}

void CKeychainSecret::save(const KeychainItem& wanted) const {
  constexpr int kMaxNumber = 100;
  const auto keychain = Keychain::shared();
  KeychainItem item = wanted;
  auto held = keychain->password(item);
  // Looks for an account that is free or already holds this password, trying "name", "name (2)"
  // and so on up to 100, so another password is not overwritten.
  for (int number = 2; held && held != value_ && number <= kMaxNumber; ++number) {
    item.account = platform::formatString("%@ (%d)", wanted.account, number);
    held = keychain->password(item);
  }
  if (held && held != value_) item.account = wanted.account + " " + platform::makeUUID();

  platform::Error error;
  if (held == value_ || keychain->setPassword(item, *value_, &error)) {
    account_ = item.account;
  } else {
    // The account stays empty, so a later write tries to save again.
    platform::logFormat("A password for %@ is left out of the saved action: %@", item.server,
                        error);
  }
}

}  // namespace dulvar
