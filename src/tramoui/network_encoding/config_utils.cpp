#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/network_encoding/config_utils.h>
#include <tramoui/network_encoding/favorites.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/shared/applications.h>

namespace tramoui {

using namespace platform;

namespace {

using Host = KRNetworkEncodingHost;

template <class T>
Value readAs(const Value& value) {
  return value.as<T>();
}

Value movePasswordToKeychain(const Value& password) {
  if (password.string()) {
    Keychain::shared()->setPassword(dulvar::CDulvarConfigFile::passwordItem(), *password.string());
  }
  return {};
}

// Everything else is copied as it is, also what this version does not know.
Value moveHostPasswordsToKeychain(const Value& value) {
  if (value.array()) {
    Array items;
    for (const Value& item : *value.array()) items.push_back(moveHostPasswordsToKeychain(item));
    return items;
  }
  if (!value.dictionary()) return value;
  Dictionary entries = *value.dictionary();
  if (entries.erase(Host::kOldPasswordKey) > 0) {
    const Host::Ref host = Host::init();
    host->fromDict(*value.dictionary());
    host->savePassword();
  }
  for (auto& [key, entry] : entries) entry = moveHostPasswordsToKeychain(entry);
  return entries;
}

// Each key with what becomes of its value; null removes the key.
constexpr std::pair<const char*, Value (*)(const Value&)> kSharingSettings[] = {
    {KRSharingEnabledKey, readAs<bool>},
    {KRRequirePasswordKey, readAs<bool>},
    {KRPasswordKey, movePasswordToKeychain},
    {KRSharingFavoritesKey, moveHostPasswordsToKeychain},
    {KRServiceCountEnabledKey, readAs<bool>},
    {KRServiceCountKey, readAs<int64_t>},
    {KRUseAutomaticServicesKey, readAs<bool>},
    {KRNetworkInterfaceKey, readAs<std::optional<std::string>>},
    {KREnablePortRangeKey, readAs<bool>},
    {KRPortRangeFromKey, readAs<int64_t>},
    {KRPortRangeCountKey, readAs<int64_t>},
};

std::shared_ptr<dulvar::ServiceDaemon> serviceDaemon() {
  return HostServices::shared().get<dulvar::ServiceDaemon>();
}

}  // namespace

void DulvarConfigUtils::startKorvidServices() {
  if (HostServices::shared().bundleIdentifier() == KRAnivoBundleIdentifier) {
    syncKorvidSharingUserDefaults();
  }
  const auto daemon = serviceDaemon();
  daemon->startGravloServices();
  daemon->startKorvidServices();
  daemon->syncServices(false);
}

void DulvarConfigUtils::stopKorvidServices() {
  using namespace dulvar::DulvarCorePrivate;
  const Dictionary kinds = {{kClusterAdminServiceKind, false},
                            {kTranscoderServiceKind, false},
                            {kTramoTranscoderServiceKind, false}};
  try {
    serviceDaemon()->signalDaemon(dulvar::kDulvarPrefsChangedNotification,
                                  {{kDictKeyServiceList, kinds}});
  } catch (const ustrel::CException& exception) {
    logFormat("DulvarConfigUtils::stopKorvidServices failed, exception = %s.\n",
              exception.getMessage());
  }
}

void DulvarConfigUtils::restartKorvidServices(bool isForced) {
  serviceDaemon()->restartGravloServices(isForced);
}

void DulvarConfigUtils::syncKorvidSharingUserDefaults() {
  UserDefaults& ours = UserDefaults::standard();
  UserDefaults& korvids = UserDefaults::domain(KRKorvidBundleIdentifier);
  if (&ours == &korvids) return;
  korvids.synchronize();
  for (const auto& [key, convert] : kSharingSettings) {
    ours.setObject(convert(korvids.objectForKey(key)), key);
  }
  ours.synchronize();
}

}  // namespace tramoui
