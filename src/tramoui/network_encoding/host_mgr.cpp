/*
 * Adds to the host browser a watch for computers with older software, a timer and an observer that
 * is told at once. KRServiceMgr listens for current services and switches a KROlderServiceMgr
 * along with itself; news from either ends in updateServices, which updates the hosts, starts the
 * timer and tells the observer. While a host is busy the timer restarts listening at each tick.
 * isHostOutOfDate then asks the older listener about hosts that are unavailable.
 */
#include <algorithm>

#include <tramoui/network_encoding/host_mgr.h>

namespace tramoui {

using namespace platform;

namespace {

using dulvar::IAdvertisementRef;
using KRNetworkEncodingHostMgr_CPP::KROlderServiceMgr;
using KRNetworkEncodingHostMgr_CPP::KRServiceMgr;

// Each type gets a receiver of its own. Their order does not matter, since one match among them is
// enough.
constexpr const char* kOlderServiceTypes[] = {"_gvp4._tcp.", "_gvp3._tcp.", "_gvp2._tcp.",
                                              "_gvp1._tcp.", "_gvp0._tcp.", "_gvp9._tcp.",
                                              "_gvp8._tcp."};

}  // namespace

CSharedObjectRef<KROlderServiceMgr> KROlderServiceMgr::New(std::weak_ptr<HostBrowser> owner) {
  auto manager = ustrel::makeRef<KROlderServiceMgr>(std::move(owner));
  // The receiver for host services must stay first: isHostOutOfDate judges the front one by other
  // rules than the rest.
  manager->receivers_.push_back(newHostServiceAdReceiver());
  for (const char* type : kOlderServiceTypes) {
    const auto& receiver = manager->receivers_.emplace_back(dulvar::IAdReceiver::New(type));
    receiver->setTimeToLive(2);
    receiver->restrictToServiceKind(dulvar::DulvarCorePrivate::kAdvertisedTranscoderServiceKind);
  }
  for (const auto& receiver : manager->receivers_) receiver->addListener(manager.shared(), true);
  return manager;
}

void KROlderServiceMgr::startListening() {
  for (const auto& receiver : receivers_) receiver->startListening();
}

void KROlderServiceMgr::stopListening() {
  for (const auto& receiver : receivers_) receiver->stopListening();
}

void KROlderServiceMgr::adUpdate(const dulvar::AdvertisementMap&) {
  // The work is posted to the main run loop, and the weak pointer lets the browser go in the
  // meantime. The advertisements passed in are not needed, because isHostOutOfDate reads them from
  // the receivers.
  RunLoop::main().post([weak = owner_] {
    if (const auto owner = weak.lock()) owner->updateServices(std::nullopt);
  });
}

bool KROlderServiceMgr::isHostOutOfDate(const Text& hostID) const {
  const auto heardBy = [&](const dulvar::IAdReceiverRef& receiver) {
    return findAdvertisementForHost(hostID, receiver->advertisements());
  };
  return isHostOutOfDate(hostID, heardBy(receivers_.front())) ||
         std::any_of(receivers_.begin() + 1, receivers_.end(), [&](const auto& receiver) {
           return isServiceOutOfDate(hostID, heardBy(receiver));
         });
}

bool KROlderServiceMgr::isHostOutOfDate(const Text& hostID,
                                        const IAdvertisementRef& advertisement) {
  // The advertisement is only dereferenced once there is info from it.
  const auto info = hostServiceInfo(advertisement);
  return info && advertisement->hostID == hostID && info->isSharing &&
         info->serviceType != dulvar::CPaxlinkStrings::dulvarTypeStr;
}

bool KROlderServiceMgr::isServiceOutOfDate(const Text& hostID,
                                           const IAdvertisementRef& advertisement) {
  // A missing identifier matches nothing, not even an advertisement that has none either.
  return advertisement && hostID && advertisement->hostID == hostID;
}

std::shared_ptr<KRServiceMgr> KRServiceMgr::New(const std::weak_ptr<HostBrowser>& owner,
                                                std::string_view serviceType,
                                                std::string_view serviceKind) {
  return listeningTo<KRServiceMgr>(serviceType, serviceKind, owner);
}

void KRServiceMgr::startListening() {
  // If this throws, the older listener is not started; the exception goes on to the caller.
  ServiceListener::startListening();
  older_->startListening();
}

void KRServiceMgr::stopListening() {
  ServiceListener::stopListening();
  older_->stopListening();
}

void KRNetworkEncodingHostMgrTimer::userTimer() {
  const auto isBusy = [](const KRNetworkEncodingHost& host) {
    return host.hostState() == HostState::Busy;
  };
  // With no busy host the timer stops itself, and the next updateServices starts it again. If a
  // host is busy but browsing is off, it keeps ticking without touching the listener.
  if (!manager_.hasHost(isBusy)) return stop();
  if (!manager_.isBrowsing() || !manager_.serviceMgr()) return;
  // Caught here and not through switchListening, which would drop the listener for good after one
  // failure.
  try {
    manager_.serviceMgr()->stopListening();
    manager_.serviceMgr()->startListening();
  } catch (const ustrel::CException&) {
    // The next tick tries again.
  }
}

const Class& KRNetworkEncodingHostMgr::classInfo() {
  static const Class info = describe<Self, HostBrowser>("KRNetworkEncodingHostMgr");
  return info;
}

std::shared_ptr<KRNetworkEncodingHostMgr> KRNetworkEncodingHostMgr::initWithObserver(
    std::weak_ptr<KRNetworkEncodingHostObserver> observer) {
  auto manager = construct<Self>();
  // The manager has to exist before its listener, which takes it as owner.
  manager->initialize(std::move(observer), [&] { return KRServiceMgr::New(manager); });
  return manager;
}

void KRNetworkEncodingHostMgr::updateServices(const Text& serviceID) {
  // The hosts are brought up to date first, so that the observer finds the new state when told. A
  // service that is going away is still in the table here, so its host can be named; for an
  // unknown service the observer is told without an identifier.
  updateHosts(serviceID);
  timer_.start();
  const Service::Ref service = findService(serviceID);
  tellObserver(service ? service->hostID() : std::nullopt);
}

bool KRNetworkEncodingHostMgr::isHostOutOfDate(const Host& host) const {
  // The cast holds because initWithObserver makes no other kind of listener.
  const auto listener = std::static_pointer_cast<KRServiceMgr>(serviceMgr());
  return host.hostState() == HostState::Unavailable && listener &&
         listener->isHostOutOfDate(host.hostID());
}

}  // namespace tramoui
