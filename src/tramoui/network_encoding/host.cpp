#include <algorithm>

#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/network_encoding/host.h>
#include <tramoui/network_encoding/host_passwords.h>
#include <tramoui/network_encoding/records.h>

namespace tramoui {

using namespace platform;

namespace {

using Host = KRNetworkEncodingHost;

HostState hostStateFor(ServiceState state) {
  if (state == ServiceState::Unavailable) return HostState::Unavailable;
  return state == ServiceState::Busy ? HostState::Busy : HostState::Available;
}

}  // namespace

const Class& KRNetworkEncodingHost::classInfo() {
  static const Class info =
      describe<Self, Object>("KRNetworkEncodingHost")
          .property("hostName", &Self::hostName, &Self::setHostName)
          .property("hostID", &Self::hostID, &Self::setHostID)
          .property("hostModel", &Self::hostModel, &Self::setHostModel)
          .property("hostAddress", &Self::hostAddress, &Self::setHostAddress)
          .property("hostPassword", &Self::hostPassword, &Self::setHostPassword)
          .property("isEnabled", &Self::isEnabled, &Self::setIsEnabled)
          .property("isLocal", &Self::isLocal, &Self::setIsLocal)
          .property("isPasswordProtected", &Self::isPasswordProtected,
                    &Self::setIsPasswordProtected)
          .property("hostPasswordState", &Self::hostPasswordState, &Self::setHostPasswordState)
          .property("isRemoteAdHost", &Self::isRemoteAdHost, &Self::setIsRemoteAdHost)
          .property("hostState", &Self::hostState, &Self::setHostState)
          .property("hostTrustInfo", &Self::hostTrustInfo, &Self::setHostTrustInfo)
          .property("isTrusted", &Self::isTrusted)
          .property("services", &Self::services, &Self::setServices);
  return info;
}

Host::Text KRNetworkEncodingHost::localHostID() {
  return dulvar::CNetworkUtils::getHostUUID();
}

Host::Ref KRNetworkEncodingHost::init() {
  return construct<Self>();
}

Host::Ref KRNetworkEncodingHost::initWithService(const Service::Ref& service) {
  requireParameter(service != nullptr, "service is not null");
  Ref host = init();
  host->fields_ = {.name = service->hostName(),
                   .id = service->hostID(),
                   .model = service->hostModel(),
                   .isLocal = service->isLocal(),
                   .isProtected = service->isPasswordProtected(),
                   .state = hostStateFor(service->serviceState())};
  host->addService(service);
  return host;
}

Host::Ref KRNetworkEncodingHost::initWithHost(const Host& host) {
  Ref copy = init();
  copy->fields_ = host.fields_;
  return copy;
}

Dictionary KRNetworkEncodingHost::toDict() const {
  return records::withoutNulls({
      {"hostName", hostName()},
      {"hostID", hostID()},
      {"hostModel", hostModel()},
      {"hostAddress", hostAddress() ? hostAddress()->string() : Value()},
      {"isEnabled", isEnabled()},
      {"isLocal", isLocal()},
      {"isPasswordProtected", isPasswordProtected()},
      {"hostPasswordState", hostPasswordState() != 0 ? hostPasswordState() : Value()},
      {"isRemoteAdHost", isRemoteAdHost()},
  });
}

void KRNetworkEncodingHost::fromDict(const Dictionary& saved) {
  const auto text = [&](const char* key) { return lookUp(saved, key).as<Text>(); };
  const auto flag = [&](const char* key) { return lookUp(saved, key).as<bool>(); };
  fields_ = {.name = text("hostName"),
             .id = flag("isLocal") ? kLocalMemberID : text("hostID"),
             .model = text("hostModel"),
             .address = URL::parse(text("hostAddress").value_or("")),
             .password = text(kOldPasswordKey),
             .passwordPlace = text(kOldPasswordKey) ? PasswordPlace::Here : PasswordPlace::Keychain,
             .isEnabled = flag("isEnabled"),
             .isLocal = flag("isLocal"),
             .isProtected = flag("isPasswordProtected"),
             .passwordState = lookUp(saved, "hostPasswordState").as<int64_t>(),
             .isRemoteAdHost = flag("isRemoteAdHost")};
}

std::string KRNetworkEncodingHost::description() const {
  const std::string line = records::describeFields({
      {"hostName", hostName()},
      {"hostID", hostID()},
      {"hostModel", hostModel()},
      {"hostAddress", hostAddress()},
      {"isEnabled", isEnabled()},
      {"isLocal", isLocal()},
      {"isPasswordProtected", isPasswordProtected()},
      {"hostPasswordState", hostPasswordState()},
      {"isRemoteAdHost", isRemoteAdHost()},
      {"hostState", hostState()},
      {"hostTrustInfo", hostTrustInfo()},
      {"serviceCount", fields_.services.size()},
  });
  return line + "\nServices:\n" + Value::from(fields_.services).description();
}

int KRNetworkEncodingHost::compareHostNameWithHost(const Host& other) const {
  return (hostName() > other.hostName()) - (hostName() < other.hostName());
}

void KRNetworkEncodingHost::setHostID(const Text& id) {
  const auto change = changing("hostID");
  if (id != fields_.id) {
    fields_.password = hostPassword();
    fields_.passwordPlace = PasswordPlace::Here;
  }
  fields_.id = id;
}

Host::Text KRNetworkEncodingHost::hostPassword() const {
  const bool isInKeychain = fields_.passwordPlace == PasswordPlace::Keychain && hostID();
  return isInKeychain ? HostPasswords::find(*hostID()) : fields_.password;
}

void KRNetworkEncodingHost::setHostPassword(const Text& password) {
  const auto change = changing("hostPassword");
  // A record that never had the password must not take it from another group's record of the host.
  if (!password && !hostPassword()) return;
  fields_.password = password;
  fields_.passwordPlace = password ? PasswordPlace::Here : PasswordPlace::ClearedHere;
}

bool KRNetworkEncodingHost::savePassword() {
  if (!fields_.password && fields_.passwordPlace != PasswordPlace::ClearedHere) return true;
  if (!hostID() || !HostPasswords::store(*hostID(), fields_.password)) return false;
  fields_.password.reset();
  fields_.passwordPlace = PasswordPlace::Keychain;
  return true;
}

void KRNetworkEncodingHost::updateHostStateFromServices() {
  HostState state = HostState::Unavailable;
  bool isProtected = false;
  for (const auto& [id, service] : fields_.services) {
    state = std::max(state, hostStateFor(service->serviceState()));
    isProtected |= service->isPasswordProtected();
  }
  setHostState(state);
  setIsPasswordProtected(isProtected);
}

void KRNetworkEncodingHost::updateHostTrustInfoFromServices() {
  const Services& all = fields_.services;
  const auto isTrusted = [](const auto& entry) { return entry.second->isTrusted(); };
  setHostTrustInfo(all.empty() ? TrustInfo::NotEvaluated
                               : trustInfo(std::all_of(all.begin(), all.end(), isTrusted)));
}

Host::Service::Ref KRNetworkEncodingHost::findService(const Text& serviceID) const {
  return records::find(fields_.services, serviceID);
}

bool KRNetworkEncodingHost::addService(const Service::Ref& service) {
  return service && service->serviceID() &&
         fields_.services.try_emplace(*service->serviceID(), service).second;
}

bool KRNetworkEncodingHost::removeService(const Service::Ref& service) {
  return service && service->serviceID() && fields_.services.erase(*service->serviceID()) > 0;
}

Host::Ref HostTable::findHostWithID(const Host::Text& hostID) const {
  return records::find(hosts_, hostID);
}

bool HostTable::addHost(const Host::Ref& host) {
  return host && host->hostID() && hosts_.try_emplace(*host->hostID(), host).second;
}

bool HostTable::removeHost(const Host::Ref& host) {
  return host && host->hostID() && hosts_.erase(*host->hostID()) > 0;
}

bool HostTable::hasHost(bool (*test)(const Host&)) const {
  return std::any_of(hosts_.begin(), hosts_.end(),
                     [&](const auto& entry) { return test(*entry.second); });
}

}  // namespace tramoui
