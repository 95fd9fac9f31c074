#pragma once

#include <tramoui/engine/ustrel/url.h>

namespace dulvar {

namespace platform = tramoui::platform;

/// An IPv4 address. No name but "localhost" is ever resolved, so nothing waits for a name server,
/// and an address cannot mean one computer when it is checked and another when it is used.
struct CAddress {
  static std::optional<CAddress> parse(const std::string& host);

  /// Whether an interface of this computer carries it. The loopback addresses that none carries
  /// count as other computers, so that a whole group can be tried out on one.
  bool isLocal() const;
  /// Whether it leads back to whoever uses it.
  bool isLoopback() const;

  uint32_t networkOrder = 0;

  bool operator==(const CAddress&) const = default;
};

struct CNetworkUtils {
  /// The same for as long as the system is installed; nothing when it has no identity.
  static ustrel::CStringRef getHostUUID();
  static ustrel::CStringRef getHostModelName();
  static bool isLocalAddress(const platform::URL& url);

  /// The interface of discovery: that of `TRAMO_NETWORK_INTERFACE`, else of the sharing settings,
  /// else of the host; without any, the system chooses.
  static ustrel::CStringRef discoveryInterface();
  /// `port`, unless `TRAMO_DISCOVERY_PORT` names another.
  static uint16_t discoveryPort(uint16_t port);
};

}  // namespace dulvar
