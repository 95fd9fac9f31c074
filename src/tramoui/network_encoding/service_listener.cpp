#include <tramoui/engine/dulvar/network/generic_client.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/network_encoding/service_listener.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

using namespace platform;

namespace {

using dulvar::IAdvertisementRef;
using Service = KRNetworkEncodingService;

// Null for an advertisement that is to be ignored.
Service::Ref recordOf(const IAdvertisementRef& advertisement) {
  if (!advertisement || !advertisement->isValid() || !advertisement->hostID) return nullptr;
  const bool isBusy = (advertisement->flags & dulvar::IAdvertisement::kBusy) != 0;
  return Service::initWithAdvertisement(advertisement,
                                        isBusy ? ServiceState::Busy : ServiceState::Idle);
}

}  // namespace

const Class& ServiceBrowser::classInfo() {
  static const Class info =
      describe<Self, Object>("ServiceBrowser").property("isBrowsing", &Self::isBrowsing);
  return info;
}

bool ServiceBrowser::attempt(const std::function<void()>& call, const char* operation) {
  try {
    call();
    return true;
  } catch (const ustrel::CException& exception) {
    logFormat("[%@ %@: exception caught: %s", className(), operation, exception.getMessage());
    return false;
  }
}

ServiceListener::~ServiceListener() {
  if (manager_) manager_.get()->removeListener(this);
}

void ServiceListener::listenTo(std::string_view serviceType, std::string_view serviceKind) {
  manager_ = dulvar::IServiceManager::New(serviceType);
  manager_->addListener(shared_from_this());
  manager_->adReceiver()->restrictToServiceKind(serviceKind);
}

void ServiceListener::startListening() {
  if (manager_) manager_->startListening();
}

void ServiceListener::stopListening() {
  if (manager_) manager_->stopListening();
}

void ServiceListener::updateAdvertisements() {
  if (manager_) manager_->updateAdvertisements(*this);
}

int ServiceListener::serviceAvailable(const IAdvertisementRef& advertisement) {
  Service::Ref service = recordOf(advertisement);
  if (service) evaluateTrustForService(*service);
  return forward(std::move(service), &ServiceBrowser::_serviceAvailable);
}

int ServiceListener::serviceUnavailable(const IAdvertisementRef& advertisement) {
  Service::Ref service = recordOf(advertisement);
  if (service) service->setServiceState(ServiceState::Unavailable);
  return forward(std::move(service), &ServiceBrowser::_serviceUnavailable);
}

int ServiceListener::serviceChanged(const IAdvertisementRef& advertisement) {
  return forward(recordOf(advertisement), &ServiceBrowser::_serviceChanged);
}

int ServiceListener::forward(Service::Ref service, Handler handler) const {
  if (!service) return 0;
  RunLoop::main().post([weak = owner_, handler, service = std::move(service)] {
    if (const auto owner = weak.lock()) ((*owner).*handler)(service);
  });
  return 0;
}

void ServiceListener::evaluateTrustForService(Service& service) {
  if (service.isLocal()) return service.setServiceTrustInfo(TrustInfo::Trusted);
  try {
    const auto client = dulvar::CDOGenericClient::New();
    client->connect(service.serviceAddress().value_or(URL()));
    service.setServiceTrustInfo(trustInfo(client->isConnectionTrusted()));
    client->disconnect();
  } catch (const ustrel::CException&) {
    service.setServiceTrustInfo(TrustInfo::NotEvaluated);
  }
}

dulvar::IAdReceiverRef newHostServiceAdReceiver() {
  auto receiver = dulvar::IAdReceiver::New(dulvar::CPaxlinkStrings::hostServerTypeStr);
  receiver->restrictToServiceKind(dulvar::DulvarCorePrivate::kHostServiceKind);
  return receiver;
}

IAdvertisementRef findAdvertisementForHost(const std::optional<std::string>& hostID,
                                           const dulvar::AdvertisementMap& advertisements) {
  for (const auto& [id, advertisement] : advertisements) {
    if (hostID && advertisement->hostID == hostID) return advertisement;
  }
  return nullptr;
}

std::optional<dulvar::CDOHostService::Info> hostServiceInfo(
    const IAdvertisementRef& advertisement) {
  if (!advertisement) return std::nullopt;
  return dulvar::CDOHostService::parseHostServiceInfo(advertisement->hostServiceInfo.value_or(""));
}

}  // namespace tramoui
