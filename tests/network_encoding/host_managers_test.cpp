#include <tramoui/network_encoding/batch_validator_host_mgr.h>
#include <tramoui/network_encoding/host_mgr.h>

#include "support/encoding_service.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using dulvar::IAdvertisement;
using Service = KRNetworkEncodingService;

struct Reports : HostObserver {
  virtual ~Reports() = default;

  void updateHosts(const std::optional<std::string>& hostID) override {
    hostIDs.push_back(hostID.value_or("all"));
    if (then) std::exchange(then, {})();
  }
  Strings take() { return std::exchange(hostIDs, {}); }

  Strings hostIDs;
  std::function<void()> then;
};

Service::Ref record(const char* hostID, const char* id, ServiceState state = ServiceState::Idle) {
  auto service = Service::initWithAdvertisement(
      ustrel::makeRef<IAdvertisement>(transcoder(hostID, id)), state);
  service->setServiceTrustInfo(TrustInfo::Trusted);
  return service;
}

class HostManagers : public testing::Test {
 protected:
  Strings reportsOfNextSecond() {
    clock.advance(1);
    return reports->take();
  }

  static bool becomes(const HostBrowser& manager, const char* hostID, TrustInfo trust) {
    return eventually([&] {
      const auto host = manager.findHostWithID(hostID);
      return host && host->hostTrustInfo() == trust;
    });
  }

  ManualClock clock;
  const std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

TEST_F(HostManagers, TheValidatorsReportsComingAndGoingOnceASecond) {
  const auto manager = KRBatchValidatorHostMgr::initWithObserver(reports);
  manager->_serviceAvailable(record("A", "a1"));
  clock.advance(0.5);
  EXPECT_THAT(reports->take(), IsEmpty());
  EXPECT_THAT(reportsOfNextSecond(), ElementsAre("A"));

  manager->_serviceAvailable(record("A", "a2"));
  manager->_serviceChanged(record("A", "a1", ServiceState::Busy));
  manager->_serviceAvailable(Service::init());
  manager->hostTrustChanged({{"hostID", "A"}, {"isTrusted", true}});
  manager->hostTrustChanged({{"hostID", "Z"}, {"isTrusted", true}});
  EXPECT_EQ(manager->findHostWithID("A")->hostState(), HostState::Busy);
  EXPECT_THAT(reportsOfNextSecond(), IsEmpty());

  manager->_serviceAvailable(record("B", "b"));
  manager->_serviceUnavailable(record("C", "c", ServiceState::Unavailable));
  reports->then = [&] {
    manager->_serviceUnavailable(record("B", "b", ServiceState::Unavailable));
  };
  EXPECT_THAT(reportsOfNextSecond(), ElementsAre("all"));
  EXPECT_THAT(reportsOfNextSecond(), ElementsAre("B"));
  EXPECT_THAT(manager->hosts(), ElementsAre(testing::Key("A")));
}

TEST_F(HostManagers, AskRemoteServicesForTrustWithoutWaitingForDeadOnes) {
  const auto manager = KRBatchValidatorHostMgr::initWithObserver(reports);
  manager->startBrowsing();
  const EncodingService dead(transcoder("Dead", "d"), {.verdict = ""});
  const EncodingService local(transcoder("Local", "l"), {.ip = "127.0.0.1", .verdict = ""});
  const EncodingService willing(transcoder("A", "a"));
  ASSERT_TRUE(becomes(*manager, "Local", TrustInfo::Trusted));
  ASSERT_TRUE(becomes(*manager, "A", TrustInfo::Trusted));
  EXPECT_EQ(manager->findHostWithID("Local")->hostName(), "This Computer");
  EXPECT_EQ(manager->findHostWithID("A")->hostName(), "Computer A");
  EXPECT_FALSE(manager->findHostWithID("Dead"));
  dead.crash();
  ASSERT_TRUE(becomes(*manager, "Dead", TrustInfo::NotTrusted));
  reportsOfNextSecond();

  willing.crash();
  const EncodingService moved(transcoder("A", "a"), {.ip = "127.0.0.3", .verdict = "no"});
  ASSERT_TRUE(becomes(*manager, "A", TrustInfo::NotTrusted));
  EXPECT_THAT(reportsOfNextSecond(), ElementsAre("A"));
  moved.post(dulvar::kDulvarHostTrustChangedNotification, {{"hostID", "A"}, {"isTrusted", true}});
  ASSERT_TRUE(becomes(*manager, "A", TrustInfo::Trusted));
  EXPECT_THAT(reportsOfNextSecond(), ElementsAre("A"));

  manager->startBrowsing();
  EXPECT_THAT(manager->hosts(), IsEmpty());
  EXPECT_TRUE(becomes(*manager, "Local", TrustInfo::Trusted));
}

TEST_F(HostManagers, TheApplicationsReportsAtOnceAndListensAfreshWhileAHostIsBusy) {
  const auto manager = KRNetworkEncodingHostMgr::initWithObserver(reports);
  manager->startBrowsing();
  const auto nextReports = [&] {
    eventually([&] { return !reports->hostIDs.empty(); });
    return reports->take();
  };
  EncodingService service(transcoder("A", "a"));
  EXPECT_THAT(nextReports(), Contains("A"));
  service.setFlags(IAdvertisement::kBusy);
  EXPECT_THAT(nextReports(), ElementsAre("A"));
  clock.advance(10);
  EXPECT_THAT(nextReports(), ElementsAre("A"));

  manager->hostTrustChanged({{"hostID", "A"}, {"isTrusted", false}});
  EXPECT_THAT(reports->take(), ElementsAre("A"));
}

TEST_F(HostManagers, KnowWhichAbsentHostsRunOlderSoftware) {
  auto older = transcoder("Older", "o");
  older.serviceType = "_gvp8._tcp.";
  const EncodingService services[] = {EncodingService(older),
                                      EncodingService(hostService("A", "6.1;1;_gvp4._tcp.;0")),
                                      EncodingService(hostService("B", "6.1;1;_gvp5._tcp.;1")),
                                      EncodingService(hostService("C", "6.1;1;_gvp4._tcp.;1"))};
  const auto manager = KRNetworkEncodingHostMgr::initWithObserver(reports);
  manager->startBrowsing();
  const auto isOutOfDate = [&](const char* hostID, ServiceState state = ServiceState::Unavailable) {
    return manager->isHostOutOfDate(
        *KRNetworkEncodingHost::initWithService(record(hostID, "x", state)));
  };
  EXPECT_TRUE(eventually(
      [&] { return isOutOfDate("Older") && isOutOfDate("C") && !reports->hostIDs.empty(); }));
  EXPECT_FALSE(isOutOfDate("A") || isOutOfDate("B") || isOutOfDate("Unknown"));
  EXPECT_FALSE(isOutOfDate("Older", ServiceState::Idle));
  EXPECT_THAT(manager->hosts(), IsEmpty());
  EXPECT_THAT(reports->take(), testing::Each("all"));
}

TEST_F(HostManagers, CarryOnWithoutAFailedListener) {
  const CapturedLog log;
  const auto manager = KRNetworkEncodingHostMgr::initWithObserver(reports);
  manager->serviceMgr()->serviceManager().get()->setFailing(true);
  manager->startBrowsing();
  EXPECT_THAT(log.text(), HasSubstr("[KRNetworkEncodingHostMgr startBrowsing: exception caught: "));
  EXPECT_TRUE(manager->isBrowsing());
  EXPECT_FALSE(manager->serviceMgr());

  manager->_serviceAvailable(record("A", "a", ServiceState::Busy));
  clock.advance(10);
  EXPECT_FALSE(manager->isHostOutOfDate(*KRNetworkEncodingHost::init()));
  manager->stopBrowsing();
}

TEST_F(HostManagers, MayBeDroppedWhileNewsIsOnItsWay) {
  const EncodingService service(transcoder("A", "a"));
  const EncodingService host(hostService("A", "6.1;1;_gvp5._tcp.;1"));
  for (int round = 0; round < 40; ++round) {
    auto manager = KRNetworkEncodingHostMgr::initWithObserver(reports);
    const std::weak_ptr<Object> weak = manager;
    manager->startBrowsing();
    reports->then = [&] { manager.reset(); };
    if (round % 2) eventually([&] { return !manager; });
    reports->then = nullptr;
    manager.reset();
    EXPECT_TRUE(weak.expired());
  }
  RunLoop::main().runPending();
}

}  // namespace
}  // namespace tramoui::test
