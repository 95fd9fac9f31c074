#pragma once

#include <set>

#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/engine/ustrel/interval_timer.h>
#include <tramoui/network_encoding/host_browser.h>

namespace tramoui {

class KRBatchValidatorHostMgr;

using KRBatchValidatorHostObserver = HostObserver;

namespace KRBatchValidatorHostMgr_CPP {

class KRServiceMgr : public ServiceListener {
 public:
  using ServiceListener::ServiceListener;

  /// Unless told otherwise, for the transcoders of this version.
  static std::shared_ptr<KRServiceMgr> New(
      const std::weak_ptr<ServiceBrowser>& owner, std::string_view serviceType = {},
      std::string_view serviceKind = dulvar::DulvarCorePrivate::kAdvertisedTranscoderServiceKind);
};

}  // namespace KRBatchValidatorHostMgr_CPP

/// Reports the changes of the past second, and stops at the first tick that finds none.
class KRBatchValidatorHostMgrTimer : public ustrel::CIntervalTimer {
 public:
  explicit KRBatchValidatorHostMgrTimer(KRBatchValidatorHostMgr& manager)
      : CIntervalTimer(1000), manager_(manager) {}

  void userTimer() override;

 private:
  KRBatchValidatorHostMgr& manager_;
};

/// The live hosts for the checks of a batch. Its observer hears at most once a second, and gets an
/// identifier only when one computer alone has changed.
class KRBatchValidatorHostMgr : public HostBrowser {
  TRAMO_OBJECT(KRBatchValidatorHostMgr)

 public:
  static std::shared_ptr<KRBatchValidatorHostMgr> initWithObserver(
      std::weak_ptr<KRBatchValidatorHostObserver> observer);

  // The changes since the last report. No identifier stands for all hosts.
  bool hostsChanged() const { return !changedHostIDs_.empty(); }
  const std::set<Text>& changedHostIDs() const { return changedHostIDs_; }
  void setHostsChanged(const Text& hostID);
  void clearHostsChanged() { changedHostIDs_.clear(); }

 private:
  friend KRBatchValidatorHostMgrTimer;

  KRBatchValidatorHostMgr() = default;

  void didUpdateHosts(const Text& hostID) override { setHostsChanged(hostID); }
  void didChangeTrust(const std::string& hostID) override { setHostsChanged(hostID); }

  std::set<Text> changedHostIDs_;
  KRBatchValidatorHostMgrTimer timer_{*this};
};

}  // namespace tramoui
