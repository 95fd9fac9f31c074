#include <algorithm>

#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/network_encoding/records.h>
#include <tramoui/network_encoding/service_mgr.h>
#include <tramoui/platform/distributed_notification_center.h>
#include <tramoui/platform/user_defaults.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace dulvar::DulvarCorePrivate;
using namespace dulvar::sharing;
using Manager = KRNetworkEncodingServiceMgr;
using Text = Manager::Text;

void setState(Manager::Service& service, ServiceState state, const Text& userID = {},
              const Text& errorMessage = {}) {
  service.setServiceState(state);
  service.setUserID(userID);
  service.setErrorMessage(errorMessage);
}

}  // namespace

const Class& Manager::classInfo() {
  static const Class info = describe<Self, ServiceBrowser>("KRNetworkEncodingServiceMgr")
                                .property("services", &Self::services)
                                .property("serviceCount", &Self::serviceCount)
                                .property("isOpeningAllLogs", &Self::isOpeningAllLogs);
  return info;
}

std::shared_ptr<Manager> Manager::initWithObserver(
    std::weak_ptr<KRNetworkEncodingServiceObserver> observer) {
  auto self = construct<Self>();
  self->observer_ = std::move(observer);
  self->serviceCountChanged(false);
  self->listener_ = std::make_shared<KRNetworkEncodingServiceMgr_CPP::KRServiceMgr>(self);

  const auto observe = [&](const char* name, void (Self::*handler)(const Dictionary&)) {
    self->notifications_.push_back(DistributedNotificationCenter::defaultCenter().addObserver(
        name, [manager = self.get(), handler](const Notification& notification) {
          ((*retain(manager)).*handler)(notification.userInfo);
        }));
  };
  observe(KRSharingPreferencesChangedNotification, &Self::sharingPreferencesChanged);
  observe(dulvar::kDulvarServiceStatusNotification, &Self::serviceStatusUpdate);
  return self;
}

void Manager::startBrowsing() {
  attempt([&] { listener_->startListening(); });
  setIsBrowsing(true);
  requestStatus();
}

void Manager::stopBrowsing() {
  attempt([&] { listener_->stopListening(); });
  setIsBrowsing(false);
}

void Manager::updateAdvertisements() {
  if (listener_) attempt([&] { listener_->updateAdvertisements(); });
  requestStatus();
}

void Manager::requestStatus() {
  DistributedNotificationCenter::defaultCenter().post(
      dulvar::kDulvarServiceRequestStatusNotification,
      {{"serviceKind", kAdvertisedTranscoderServiceKind}});
}

void Manager::tellObserver(const Text& serviceID) const {
  if (const auto observer = observer_.lock()) observer->updateServices(serviceID);
}

Manager::Service::Ref Manager::serviceForID(const Text& serviceID) const {
  for (const Service::Ref& service : services_) {
    if (serviceID && service->serviceID() == serviceID) return service;
  }
  return nullptr;
}

size_t Manager::serviceCount() const {
  const UserDefaults& defaults = UserDefaults::standard();
  if (!defaults.boolForKey(KRServiceCountEnabledKey)) return 1;
  return 1 + std::min(saturate<size_t>(defaults.integerForKey(KRServiceCountKey)),
                      kMaxServiceCount - 1);
}

void Manager::serviceCountChanged(bool tellsObserver) {
  const size_t oldCount = services_.size();
  services_.resize(serviceCount());
  for (size_t index = oldCount; index < services_.size(); ++index) {
    services_[index] = Service::init();
    services_[index]->setServiceInstance(index == 0 ? 0 : saturate<int32_t>(index - 1));
    services_[index]->setIsLocal(true);
  }
  if (services_.size() > oldCount) updateAdvertisements();
  if (tellsObserver) tellObserver(std::nullopt);
}

void Manager::sharingPreferencesChanged(const Dictionary& userInfo) {
  if (userInfo.empty() || userInfo.contains(KRSharingEnabledKey) ||
      userInfo.contains(KRServiceCountKey)) {
    UserDefaults::standard().synchronize();  // Another process may have made the change.
    serviceCountChanged(true);
  }
}

void Manager::updateServicesFromConfig() {
  const bool isSharing = UserDefaults::standard().boolForKey(KRSharingEnabledKey);
  try {
    const dulvar::CServiceConfigFile file(isSharing ? kTranscoderServiceKind
                                                    : kTramoTranscoderServiceKind);
    for (size_t index = 0; index < std::min(services_.size(), file.entries.size()); ++index) {
      const auto& entry = file.entries[index];
      services_[index]->setServiceID(entry.serviceID);
      services_[index]->setAccessKey(entry.accessKey ? entry.accessKey : entry.sharedKey);
    }
  } catch (const ustrel::CException& exception) {
    logFormat("[KRNetworkEncodingServiceMgr updateServicesFromConfig] failed, exception = %s",
              exception.getMessage());
  }
}

// Every service answers every request, so a retry for each answer would multiply them.
void Manager::askAgainLater(const Text& serviceKind) {
  if (retry_.isValid()) return;
  retry_.start(1, [serviceKind] {
    HostServices::shared().get<dulvar::ServiceDaemon>()->signalFrom(
        dulvar::kDulvarServiceRequestStatusNotification, 0,
        records::withoutNulls({{"serviceKind", serviceKind}}));
  });
}

void Manager::serviceStatusUpdate(const Dictionary& userInfo) {
  if (!isBrowsing()) return;
  const auto text = [&](const char* key) { return lookUp(userInfo, key).as<Text>(); };
  if (!text("serviceAddress")) return askAgainLater(text("serviceKind"));

  const Text serviceID = text("serviceID");
  if (serviceID && !serviceForID(serviceID) &&
      text("serviceKind") == kAdvertisedTranscoderServiceKind) {
    updateServicesFromConfig();
  }
  const Service::Ref service = serviceForID(serviceID);
  if (!service) return;

  service->setServiceAddress(URL::parse(*text("serviceAddress")));
  service->setHostName(text("hostName"));
  service->setHostID(text("hostID"));
  service->setHostModel(text("hostModel"));
  if (const Text status = text("status"); status == "Idle") {
    setState(*service, ServiceState::Idle);
  } else if (status == "Busy") {
    setState(*service, ServiceState::Busy, text("userID"));
  } else if (status == "Error") {
    setState(*service, ServiceState::Error, text("userID"), text("errorMessage"));
  } else {
    logFormat("[KRNetworkEncodingServiceMgr serviceStatusUpdate]: unknown status (%@)", status);
  }
  tellObserver(serviceID);
}

void Manager::_serviceAvailable(const Service::Ref& service) {
  if (!service) return;
  if (!serviceForID(service->serviceID())) updateServicesFromConfig();
  const Service::Ref known = serviceForID(service->serviceID());
  if (!known) return;
  known->setServiceAddress(service->serviceAddress());
  setState(*known, ServiceState::Idle);
  tellObserver(service->serviceID());
}

void Manager::_serviceUnavailable(const Service::Ref& service) {
  const Service::Ref known = service ? serviceForID(service->serviceID()) : nullptr;
  if (!known) return;
  setState(*known, ServiceState::Unavailable);
  tellObserver(service->serviceID());
}

void Manager::_serviceChanged(const Service::Ref& service) {
  const Service::Ref known = service ? serviceForID(service->serviceID()) : nullptr;
  if (!known || known->serviceAddress() == service->serviceAddress()) return;
  known->setServiceAddress(service->serviceAddress());
  tellObserver(service->serviceID());
}

}  // namespace tramoui
