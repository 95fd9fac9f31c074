#pragma once

#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/engine/ustrel/interval_timer.h>
#include <tramoui/network_encoding/host_browser.h>

namespace tramoui {

class KRNetworkEncodingHostMgr;

using KRNetworkEncodingHostObserver = HostObserver;

namespace KRNetworkEncodingHostMgr_CPP {

/// Listens for the signs of computers whose software is too old to share work with this one.
class KROlderServiceMgr : public ustrel::CSharedObject, public dulvar::IAdReceiver::Listener {
 public:
  using Text = std::optional<std::string>;

  static CSharedObjectRef<KROlderServiceMgr> New(std::weak_ptr<HostBrowser> owner);
  explicit KROlderServiceMgr(std::weak_ptr<HostBrowser> owner) : owner_(std::move(owner)) {}

  void startListening();
  void stopListening();
  void adUpdate(const dulvar::AdvertisementMap& advertisements) override;

  bool isHostOutOfDate(const Text& hostID) const;
  /// By the advertisement of a host service: it shares, but under another type than ours.
  static bool isHostOutOfDate(const Text& hostID, const dulvar::IAdvertisementRef& advertisement);
  /// By an advertisement of an older type, which only has to be the host's.
  static bool isServiceOutOfDate(const Text& hostID,
                                 const dulvar::IAdvertisementRef& advertisement);

 private:
  const std::weak_ptr<HostBrowser> owner_;
  /// That of the host services, then one for each older type.
  std::vector<dulvar::IAdReceiverRef> receivers_;
};

class KRServiceMgr : public ServiceListener {
 public:
  /// Unless told otherwise, for the transcoders of this version.
  static std::shared_ptr<KRServiceMgr> New(
      const std::weak_ptr<HostBrowser>& owner, std::string_view serviceType = {},
      std::string_view serviceKind = dulvar::DulvarCorePrivate::kAdvertisedTranscoderServiceKind);
  explicit KRServiceMgr(const std::weak_ptr<HostBrowser>& owner)
      : ServiceListener(owner), older_(KROlderServiceMgr::New(owner)) {}

  void startListening() override;
  void stopListening() override;
  bool isHostOutOfDate(const std::optional<std::string>& hostID) const {
    return older_->isHostOutOfDate(hostID);
  }

 private:
  const CSharedObjectRef<KROlderServiceMgr> older_;
};

}  // namespace KRNetworkEncodingHostMgr_CPP

/// Restarts listening every ten seconds for as long as a computer is busy.
class KRNetworkEncodingHostMgrTimer : public ustrel::CIntervalTimer {
 public:
  explicit KRNetworkEncodingHostMgrTimer(KRNetworkEncodingHostMgr& manager)
      : CIntervalTimer(10000), manager_(manager) {}

  void userTimer() override;

 private:
  KRNetworkEncodingHostMgr& manager_;
};

/// The live hosts for the application's own lists. Its observer hears of every change at once.
class KRNetworkEncodingHostMgr : public HostBrowser {
  TRAMO_OBJECT(KRNetworkEncodingHostMgr)

 public:
  static std::shared_ptr<KRNetworkEncodingHostMgr> initWithObserver(
      std::weak_ptr<KRNetworkEncodingHostObserver> observer);

  void updateServices(const Text& serviceID) override;
  /// Whether a host that has no service of this version is on the network with an older one.
  bool isHostOutOfDate(const Host& host) const;

 private:
  friend KRNetworkEncodingHostMgrTimer;

  KRNetworkEncodingHostMgr() = default;

  void didChangeTrust(const std::string& hostID) override { tellObserver(hostID); }

  KRNetworkEncodingHostMgrTimer timer_{*this};
};

}  // namespace tramoui
