/*
 * Works out this computer's identity, model, addresses and discovery settings from system files,
 * the environment, the user defaults and the host. Empty text is turned into nothing throughout,
 * so that each lookup can fall through to its next source. The identity and the model are found
 * once and kept, while the interface and the port are looked up on each call.
 */
#include <cstdlib>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <sys/utsname.h>

#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/engine/dulvar/network/sharing_settings.h>
#include <tramoui/engine/ustrel/digest.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/user_defaults.h>

namespace dulvar {
namespace {

using namespace platform;
using ustrel::CStringRef;

CStringRef unlessEmpty(CStringRef text) {
  return text == "" ? std::nullopt : std::move(text);
}

CStringRef environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? unlessEmpty(value) : std::nullopt;
}

CStringRef firstTextOf(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    // An unreadable file counts as an empty one and the search goes on. Passing c_str() ends the
    // text at the first zero byte, which drops the terminator of device tree files.
    const std::string bytes = readFile(path).value_or("");
    if (const auto text = trimmed(bytes.c_str()); !text.empty()) return std::string(text);
  }
  return std::nullopt;
}

// The machine's own identifier is confidential, so only a digest of it goes on the network.
CStringRef makeHostUUID() {
  const CStringRef machine = firstTextOf({"/etc/machine-id", "/var/lib/dbus/machine-id"});
  if (!machine) return std::nullopt;
  std::string uuid = ustrel::hexDigest("com.velnor.gravlo:" + *machine, "SHA256").substr(0, 32);
  // Goes from back to front, so that an insertion does not shift the positions still to come: 32
  // digits become groups of 8, 4, 4, 4 and 12.
  for (const size_t position : {20, 16, 12, 8}) uuid.insert(position, 1, '-');
  return asciiUppercase(uuid);
}

CStringRef findModelName() {
  if (auto model = firstTextOf({"/sys/class/dmi/id/product_name", "/proc/device-tree/model"})) {
    return model;
  }
  // Zeroed, so that the name reads as empty, and so as nothing, if uname does not fill it in.
  utsname system{};
  uname(&system);
  return unlessEmpty(system.machine);
}

}  // namespace

std::optional<CAddress> CAddress::parse(const std::string& host) {
  if (equalsIgnoringASCIICase(host, "localhost")) return CAddress{htonl(INADDR_LOOPBACK)};
  in_addr address{};
  // Takes only four dotted numbers: "127.1" or a host name gives nothing. The result is already in
  // network order.
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return std::nullopt;
  return CAddress{address.s_addr};
}

bool CAddress::isLocal() const {
  if (networkOrder == htonl(INADDR_LOOPBACK)) return true;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool isCarried = false;
  for (const ifaddrs* entry = interfaces; entry && !isCarried; entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so that is checked before the family.
    isCarried = entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET &&
                reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == networkOrder;
  }
  freeifaddrs(interfaces);
  return isCarried;
}

bool CAddress::isLoopback() const {
  return ntohl(networkOrder) >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET || networkOrder == INADDR_ANY;
}

CStringRef CNetworkUtils::getHostUUID() {
  // Made once, even with several threads calling, and never destroyed, so it stays usable while
  // the process exits. A result of nothing is kept too.
  static const CStringRef& uuid = *new CStringRef(makeHostUUID());
  return uuid;
}

CStringRef CNetworkUtils::getHostModelName() {
  static const CStringRef& model = *new CStringRef(findModelName());
  return model;
}

bool CNetworkUtils::isLocalAddress(const URL& url) {
  const auto address = CAddress::parse(url.host());
  return address && address->isLocal();
}

CStringRef CNetworkUtils::discoveryInterface() {
  if (auto name = environment("TRAMO_NETWORK_INTERFACE")) return name;
  const UserDefaults& defaults = UserDefaults::standard();
  if (auto name = unlessEmpty(defaults.stringForKey(sharing::KRNetworkInterfaceKey))) return name;
  return unlessEmpty(HostServices::shared().get<NetworkConfiguration>()->interfaceName());
}

uint16_t CNetworkUtils::discoveryPort(uint16_t port) {
  const auto named = parseUnsigned(environment("TRAMO_DISCOVERY_PORT").value_or(""));
  // An absent number compares as less than 0, so it falls back to `port`, as do 0 and 70000.
  return named > 0U && named <= uint64_t{UINT16_MAX} ? static_cast<uint16_t>(*named) : port;
}

}  // namespace dulvar
