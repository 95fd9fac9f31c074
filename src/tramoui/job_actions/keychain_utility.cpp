#include <tramoui/job_actions/keychain_utility.h>

namespace tramoui {

using namespace platform;

namespace {

// A status of 0 would read as success.
int64_t statusOf(const Error& failure) {
  return failure.code() != 0 ? failure.code() : -1;
}

}  // namespace

const Class& KRKeychainUtility::classInfo() {
  static const Class info =
      describe<Self, Object>("KRKeychainUtility").property("type", &Self::type, &Self::setType);
  return info;
}

std::shared_ptr<KRKeychainUtility> KRKeychainUtility::initWithShareType(const Text& type) {
  auto utility = construct<KRKeychainUtility>();
  utility->type_ = type;
  return utility;
}

std::optional<KeychainItem> KRKeychainUtility::getQueryDict(const Text& user) const {
  if (type_.value_or("").empty() || user.value_or("").empty()) return std::nullopt;
  return KeychainItem{*type_, *user};
}

bool KRKeychainUtility::storePasswordInKeychain(const std::string& password,
                                                const Text& user) const {
  const auto item = getQueryDict(user);
  Error failure;
  if (item && Keychain::shared()->setPassword(*item, password, &failure)) return true;
  logFormat("Error adding info to keychain: %d %@", statusOf(failure), user);
  return false;
}

KRKeychainUtility::Text KRKeychainUtility::passwordFromKeychain(const Text& user) const {
  const auto item = getQueryDict(user);
  Text password = item ? Keychain::shared()->password(*item) : std::nullopt;
  return password && isUTF8(*password) ? password : std::nullopt;
}

void KRKeychainUtility::removeFromKeychain(const Text& user) const {
  const auto item = getQueryDict(user);
  const auto keychain = Keychain::shared();
  Error failure;
  if (item && keychain->password(*item) && !keychain->removePassword(*item, &failure)) {
    logFormat("Error deleting: %d", statusOf(failure));
  }
}

}  // namespace tramoui
