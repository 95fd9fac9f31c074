#pragma once

#include <tramoui/engine/dulvar/network/service_manager.h>
#include <tramoui/network_encoding/service.h>

namespace tramoui {

/// What the managers of hosts and of local services have in common: on the main thread, they hear
/// from a `ServiceListener` about services.
class ServiceBrowser : public Object {
  TRAMO_OBJECT(ServiceBrowser)

 public:
  using Service = KRNetworkEncodingService;
  using Text = std::optional<std::string>;

  bool isBrowsing() const { return isBrowsing_; }

  virtual void _serviceAvailable(const Service::Ref& service) = 0;
  virtual void _serviceUnavailable(const Service::Ref& service) = 0;
  virtual void _serviceChanged(const Service::Ref& service) = 0;

 protected:
  ServiceBrowser() = default;

  void setIsBrowsing(bool isBrowsing) { assign("isBrowsing", isBrowsing_, isBrowsing); }
  /// Answers whether `call` ran to its end, and logs a failure of the engine.
  bool attempt(const std::function<void()>& call, const char* operation = __builtin_FUNCTION());

 private:
  bool isBrowsing_ = false;
};

/// Makes records of what the engine reports on its threads, and hands them to its owner on the main
/// thread, if the owner is still there by then.
class ServiceListener : public dulvar::IServiceManager::Listener,
                        public std::enable_shared_from_this<ServiceListener> {
 public:
  /// Without an engine service manager, so that it hears nothing by itself.
  explicit ServiceListener(std::weak_ptr<ServiceBrowser> owner) : owner_(std::move(owner)) {}
  ServiceListener(const ServiceListener&) = delete;
  ~ServiceListener() override;

  const dulvar::IServiceManagerRef& serviceManager() const { return manager_; }

  virtual void startListening();
  virtual void stopListening();
  void updateAdvertisements();

  int serviceAvailable(const dulvar::IAdvertisementRef& advertisement) override;
  int serviceUnavailable(const dulvar::IAdvertisementRef& advertisement) override;
  int serviceChanged(const dulvar::IAdvertisementRef& advertisement) override;

  /// Asks a remote service, and waits for it. One that does not answer stays unevaluated.
  static void evaluateTrustForService(KRNetworkEncodingService& service);

 protected:
  /// The engine is handed a shared reference, which a constructor cannot give: so two steps.
  template <class Listener, class Owner>
  static std::shared_ptr<Listener> listeningTo(std::string_view serviceType,
                                               std::string_view serviceKind, const Owner& owner) {
    auto listener = std::make_shared<Listener>(owner);
    listener->listenTo(serviceType, serviceKind);
    return listener;
  }

 private:
  void listenTo(std::string_view serviceType, std::string_view serviceKind);

  using Handler = void (ServiceBrowser::*)(const KRNetworkEncodingService::Ref&);

  int forward(KRNetworkEncodingService::Ref service, Handler handler) const;

  const std::weak_ptr<ServiceBrowser> owner_;
  dulvar::IServiceManagerRef manager_;
};

/// For the advertisements of the computers' host services, which tell their versions.
dulvar::IAdReceiverRef newHostServiceAdReceiver();

/// The first in key order; empty when there is none.
dulvar::IAdvertisementRef findAdvertisementForHost(const std::optional<std::string>& hostID,
                                                   const dulvar::AdvertisementMap& advertisements);

/// Nothing for an empty handle, and for information that is missing or makes no sense.
std::optional<dulvar::CDOHostService::Info> hostServiceInfo(
    const dulvar::IAdvertisementRef& advertisement);

}  // namespace tramoui
