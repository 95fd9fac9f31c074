/*
 * Keeps one record per service heard on the network and derives the table of hosts from those
 * records. News from the listener goes through takeNewsOf, which merges it into the services and
 * calls the virtual updateServices; by default that runs updateHosts, which calls didUpdateHosts
 * when a host's change matters. Trust also comes in by a distributed notification, which
 * hostTrustChanged applies to a host and its services. initialize has to run before startBrowsing,
 * or there is no listener to switch.
 */
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/network_encoding/host_browser.h>
#include <tramoui/network_encoding/records.h>
#include <tramoui/platform/distributed_notification_center.h>

namespace tramoui {

using namespace platform;

const Class& HostBrowser::classInfo() {
  static const Class info =
      describe<Self, ServiceBrowser>("HostBrowser").property("hosts", &Self::hosts);
  return info;
}

void HostBrowser::initialize(
    std::weak_ptr<HostObserver> observer,
    const std::function<std::shared_ptr<ServiceListener>()>& makeListener) {
  observer_ = std::move(observer);
  attempt([&] { listener_ = makeListener(); }, "initWithObserver");
  trustChanges_ = DistributedNotificationCenter::defaultCenter().addObserver(
      dulvar::kDulvarHostTrustChangedNotification, [this](const Notification& notification) {
        retain(this)->hostTrustChanged(notification.userInfo);
      });
}

// An engine thread may keep the listener a while longer.
HostBrowser::~HostBrowser() {
  switchListening(&ServiceListener::stopListening, "dealloc");
}

// A listener that fails to start or stop is dropped, so later calls skip it.
void HostBrowser::switchListening(void (ServiceListener::*operation)(), const char* name) {
  if (listener_ && !attempt([&] { ((*listener_).*operation)(); }, name)) listener_.reset();
}

void HostBrowser::startBrowsing() {
  // Both tables are emptied before listening starts, so that nothing heard from then on is wiped.
  services_.clear();
  clearHosts();
  switchListening(&ServiceListener::startListening, __func__);
  setIsBrowsing(true);
}

void HostBrowser::stopBrowsing() {
  switchListening(&ServiceListener::stopListening, __func__);
  setIsBrowsing(false);
}

HostBrowser::Service::Ref HostBrowser::findService(const Text& serviceID) const {
  return records::find(services_, serviceID);
}

HostBrowser::Host::Ref HostBrowser::findHostForService(const Service::Ref& service) const {
  return service ? findHostWithID(service->hostID()) : nullptr;
}

void HostBrowser::tellObserver(const Text& hostID) const {
  if (const auto told = observer()) told->updateHosts(hostID);
}

void HostBrowser::takeNewsOf(const Service::Ref& service) {
  if (!service || !service->serviceID() || !service->hostID()) return;
  // The first record for an identifier stays in the table, and later ones are only copied into it.
  // The addresses must be compared before setServiceAddress below overwrites the old one. A
  // Trusted service heard again at the same address as NotEvaluated stays Trusted; at a new
  // address it becomes NotEvaluated.
  Service& known = *services_.try_emplace(*service->serviceID(), service).first->second;
  if (&known != service.get()) {
    // Trust belongs to whatever answered at the address.
    if (known.serviceAddress() != service->serviceAddress() ||
        known.serviceTrustInfo() == TrustInfo::NotEvaluated) {
      known.setServiceTrustInfo(service->serviceTrustInfo());
      known.setIsLocal(service->isLocal());
    }
    known.setHostName(service->hostName());
    known.setServiceAddress(service->serviceAddress());
    known.setServiceState(service->serviceState());
    known.setIsPasswordProtected(service->isPasswordProtected());
  }
  updateServices(service->serviceID());
}

void HostBrowser::_serviceUnavailable(const Service::Ref& service) {
  // The record must still be in the table while its host is updated, since updateHosts looks it up
  // there. Erasing it first would only make takeNewsOf enter it again.
  takeNewsOf(service);
  if (service && service->serviceID()) services_.erase(*service->serviceID());
}

void HostBrowser::updateHosts(const Text& serviceID) {
  if (const Service::Ref service = findService(serviceID)) {
    if (updateHostOf(service)) didUpdateHosts(service->hostID());
    return;
  }
  // An identifier that is absent or not in the table rebuilds all hosts, with one call of
  // didUpdateHosts at the end instead of one per service.
  clearHosts();
  for (const auto& [id, service] : services_) updateHostOf(service);
  didUpdateHosts(std::nullopt);
}

// Answers whether that is news to those who check a batch. Going from idle to busy is not.
bool HostBrowser::updateHostOf(const Service::Ref& service) {
  const Host::Ref known = findHostForService(service);
  const Host::Ref host = known ? known : Host::initWithService(service);
  const auto terms = [&] { return std::pair(host->isTrusted(), host->isPasswordProtected()); };
  // Taken before the services change, for the comparison at the end.
  const auto before = terms();

  if (!service->isLocal()) host->setIsLocal(false);  // A local host goes unchecked.
  host->removeService(service);
  // Having been removed above, an unavailable service simply stays out; one in any other state,
  // Error included, goes back in.
  if (service->serviceState() != ServiceState::Unavailable) host->addService(service);
  host->updateHostStateFromServices();
  host->updateHostTrustInfoFromServices();

  if (host->hostState() == HostState::Unavailable) {
    removeHost(host);
    return true;
  }
  // addHost comes first because it has to run even when the terms differ.
  return addHost(host) || terms() != before;
}

void HostBrowser::hostTrustChanged(const Dictionary& userInfo) {
  const Host::Ref host = findHostWithID(lookUp(userInfo, "hostID").as<Text>());
  const bool isTrusted = lookUp(userInfo, "isTrusted").as<bool>();
  if (!host || host->isTrusted() == isTrusted) return;
  // The services get the new trust too, because updateHostOf works out the host's trust from them
  // and would otherwise bring back the old one.
  for (const auto& [id, service] : host->services()) {
    service->setServiceTrustInfo(trustInfo(isTrusted));
  }
  host->setHostTrustInfo(trustInfo(isTrusted));
  didChangeTrust(*host->hostID());
}

}  // namespace tramoui
