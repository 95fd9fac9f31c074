#pragma once

#include <tramoui/network_encoding/host.h>
#include <tramoui/network_encoding/service_listener.h>

namespace tramoui {

/// Hears from a host manager, on the main thread.
class HostObserver {
 public:
  /// Without an identifier, any or all hosts have changed.
  virtual void updateHosts(const std::optional<std::string>& hostID) = 0;

 protected:
  ~HostObserver() = default;
};

/// The computers that have a transcoder on the network. The two host managers differ only in how
/// they tell their observer.
class HostBrowser : public ServiceBrowser, public HostTable {
  TRAMO_OBJECT(HostBrowser)

 public:
  ~HostBrowser() override;

  std::string description() const override { return Value::from(hosts()).description(); }
  std::shared_ptr<HostObserver> observer() const { return observer_.lock(); }
  /// Null after a failure of the engine; browsing then finds nothing.
  const std::shared_ptr<ServiceListener>& serviceMgr() const { return listener_; }

  /// Starts from empty tables.
  void startBrowsing();
  /// Keeps the tables as they are.
  void stopBrowsing();

  Host::Ref findHostForService(const Service::Ref& service) const;

  void _serviceAvailable(const Service::Ref& service) override { takeNewsOf(service); }
  void _serviceUnavailable(const Service::Ref& service) override;
  void _serviceChanged(const Service::Ref& service) override { takeNewsOf(service); }

  virtual void updateServices(const Text& serviceID) { updateHosts(serviceID); }
  /// Brings the hosts in line with one service, or with all for an identifier that none has.
  void updateHosts(const Text& serviceID);
  /// `userInfo` has "hostID" and "isTrusted".
  void hostTrustChanged(const Dictionary& userInfo);

 protected:
  HostBrowser() = default;

  void initialize(std::weak_ptr<HostObserver> observer,
                  const std::function<std::shared_ptr<ServiceListener>()>& makeListener);
  Service::Ref findService(const Text& serviceID) const;
  void tellObserver(const Text& hostID) const;

  /// A host has come or gone, or can be used on other terms; without an identifier, any may have.
  virtual void didUpdateHosts(const Text& /*hostID*/) {}
  virtual void didChangeTrust(const std::string& hostID) = 0;

 private:
  void takeNewsOf(const Service::Ref& service);
  bool updateHostOf(const Service::Ref& service);
  void switchListening(void (ServiceListener::*operation)(), const char* name);

  std::weak_ptr<HostObserver> observer_;
  std::shared_ptr<ServiceListener> listener_;
  Host::Services services_;
  Observation trustChanges_;
};

}  // namespace tramoui
