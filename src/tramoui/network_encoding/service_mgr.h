#pragma once

#include <tramoui/engine/dulvar/network/sharing_settings.h>
#include <tramoui/network_encoding/service_listener.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

class KRNetworkEncodingServiceObserver {
 public:
  /// Without an identifier, the list has changed as a whole.
  virtual void updateServices(const std::optional<std::string>& serviceID) = 0;

 protected:
  ~KRNetworkEncodingServiceObserver() = default;
};

/// Shows the user a text file. It is called on a background thread, and may wait there.
class TextEditor : public HostService {
 public:
  /// By which the `Workspace` finds it.
  virtual std::string bundleIdentifier() { return "com.velnor.TextEditor"; }
  /// Without asking the user, and without adding the file to their recent items.
  virtual bool openFile(const std::string& /*path*/, const std::string& /*editorPath*/) {
    return false;
  }
  /// The last resort: starts the editor with `path` as its only argument, without a shell.
  virtual bool launch(const std::string& /*path*/) { return false; }
};

namespace KRNetworkEncodingServiceMgr_CPP {

/// It has no engine service manager: local services make themselves known by notification.
using KRServiceMgr = ServiceListener;

}  // namespace KRNetworkEncodingServiceMgr_CPP

/// The encoding services of this computer: as many as the sharing settings ask for, each with the
/// state that it last announced.
class KRNetworkEncodingServiceMgr : public ServiceBrowser {
  TRAMO_OBJECT(KRNetworkEncodingServiceMgr)

 public:
  using Services = std::vector<Service::Ref>;

  static constexpr size_t kMaxServiceCount = 256;

  static std::shared_ptr<KRNetworkEncodingServiceMgr> initWithObserver(
      std::weak_ptr<KRNetworkEncodingServiceObserver> observer);

  std::string description() const override { return Value::from(services_).description(); }
  const std::shared_ptr<ServiceListener>& serviceMgr() const { return listener_; }

  /// The state of the services is followed only while browsing.
  void startBrowsing();
  void stopBrowsing();
  /// Asks the services for their state.
  void updateAdvertisements();

  /// In the order of their instances. The first two both have the number 0.
  Services services() const { return services_; }
  Service::Ref serviceForID(const Text& serviceID) const;
  /// By the sharing settings.
  size_t serviceCount() const;
  void serviceCountChanged(bool tellsObserver);
  /// Takes identifiers and access keys from the service configuration.
  void updateServicesFromConfig();

  // Each takes the user information of a distributed notification.
  void sharingPreferencesChanged(const Dictionary& userInfo);
  void serviceStatusUpdate(const Dictionary& userInfo);

  void _serviceAvailable(const Service::Ref& service) override;
  void _serviceUnavailable(const Service::Ref& service) override;
  void _serviceChanged(const Service::Ref& service) override;

  /// Gathers the logs in one file and shows it, in the background. False while that is under way.
  bool openAllLogs();
  bool isOpeningAllLogs() const { return isOpeningAllLogs_; }
  /// The work itself, for any thread that has `services` to itself.
  static void openAllLogsWorker(const Services& services);
  void openAllLogsFinished() { assign("isOpeningAllLogs", isOpeningAllLogs_, false); }
  /// As XML. When there is no log to be had, one that says so.
  static std::string getServiceLog(const Service& service);

 private:
  KRNetworkEncodingServiceMgr() = default;

  void requestStatus();
  void askAgainLater(const Text& serviceKind);
  void tellObserver(const Text& serviceID) const;

  std::weak_ptr<KRNetworkEncodingServiceObserver> observer_;
  std::shared_ptr<ServiceListener> listener_;
  Services services_;
  bool isOpeningAllLogs_ = false;
  Timer retry_;
  Observations notifications_;
};

}  // namespace tramoui
