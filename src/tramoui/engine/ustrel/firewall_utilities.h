#pragma once

#include <tramoui/platform/host_services.h>

namespace ustrel {

/// What the host knows of the system's firewall.
class FirewallUtilities : public tramoui::platform::HostService {
 public:
  /// Whether other computers are kept from connecting to the application.
  virtual bool blockIncomingConnectionsForKorvid() { return false; }
};

}  // namespace ustrel
