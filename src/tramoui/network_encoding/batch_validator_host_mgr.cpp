#include <tramoui/network_encoding/batch_validator_host_mgr.h>

namespace tramoui {

using namespace platform;

using KRBatchValidatorHostMgr_CPP::KRServiceMgr;

std::shared_ptr<KRServiceMgr> KRServiceMgr::New(const std::weak_ptr<ServiceBrowser>& owner,
                                                std::string_view serviceType,
                                                std::string_view serviceKind) {
  return listeningTo<KRServiceMgr>(serviceType, serviceKind, owner);
}

void KRBatchValidatorHostMgrTimer::userTimer() {
  if (!manager_.hostsChanged()) return stop();
  const auto& changed = manager_.changedHostIDs();
  const std::optional<std::string> hostID = changed.size() == 1 ? *changed.begin() : std::nullopt;
  // Before the report, so that a change that the observer causes is left for the next.
  manager_.clearHostsChanged();
  manager_.tellObserver(hostID);
}

const Class& KRBatchValidatorHostMgr::classInfo() {
  static const Class info = describe<Self, HostBrowser>("KRBatchValidatorHostMgr")
                                .property("hostsChanged", &Self::hostsChanged)
                                .property("changedHostIDs", &Self::changedHostIDs);
  return info;
}

std::shared_ptr<KRBatchValidatorHostMgr> KRBatchValidatorHostMgr::initWithObserver(
    std::weak_ptr<KRBatchValidatorHostObserver> observer) {
  auto manager = construct<Self>();
  manager->initialize(std::move(observer), [&] { return KRServiceMgr::New(manager); });
  return manager;
}

void KRBatchValidatorHostMgr::setHostsChanged(const Text& hostID) {
  changedHostIDs_.insert(hostID);
  timer_.start();
}

}  // namespace tramoui
