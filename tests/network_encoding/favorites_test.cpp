#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/network_encoding/config_utils.h>
#include <tramoui/network_encoding/host_passwords.h>
#include <tramoui/platform/distributed_notification_center.h>
#include <tramoui/shared/applications.h>

#include "network_encoding/groups.h"
#include "support/encoding_service.h"
#include "support/memory_keychain.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using Host = KRNetworkEncodingHost;
using Service = KRNetworkEncodingService;
using ::testing::Key;

Dictionary savedGroups(const Dictionary& hosts) {
  return {{"favorites", Array{Dictionary{{"uniqueID", "old"}, {"hosts", hosts}}}}};
}

Host::Ref savedMember(const std::string& hostID) {
  return KRSharingFavorites::init()->favorites().back()->findHostWithID(hostID);
}

TEST(EncodingService, RecordsItsAdvertisementAndSurvivesAFailingOne) {
  const CapturedLog log;
  auto description = transcoder("A", "a", "127.0.0.1");
  description.flags = dulvar::IAdvertisement::kPasswordProtected;
  const auto advertisement = ustrel::makeRef<dulvar::IAdvertisement>(description);
  const auto local = Service::initWithAdvertisement(advertisement, ServiceState::Busy);
  local->setAccessKey("sesame");
  EXPECT_EQ(local->description(),
            "serviceID = a, serviceInstance = -1, serviceAddress = gravlo://127.0.0.1:1, "
            "hostName = This Computer, hostID = A, hostModel = Tower, isLocal = 1, "
            "isPasswordProtected = 1, serviceState = 2, serviceTrustInfo = 0, userID = (null), "
            "errorMessage = (null)");
  EXPECT_EQ(Service::initWithService(*local)->accessKey(), "sesame");

  const auto remote = Service::initWithAdvertisement(
      ustrel::makeRef<dulvar::IAdvertisement>(transcoder("B", "b")), ServiceState::Idle);
  EXPECT_EQ(std::tuple(remote->hostName(), remote->isLocal(), remote->isPasswordProtected()),
            std::tuple("Computer B", false, false));

  advertisement.get()->setFailing(true);
  const auto failed = Service::initWithAdvertisement(advertisement, ServiceState::Busy);
  EXPECT_EQ(std::tuple(failed->serviceID(), failed->serviceInstance(), failed->serviceState(),
                       failed->serviceTrustInfo()),
            std::tuple(std::nullopt, -1, ServiceState::Unavailable, TrustInfo::NotEvaluated));
  EXPECT_FALSE(KRNetworkEncodingHost::init()->addService(failed));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST(EncodingHost, TakesItsStateAndTrustFromAllItsServices) {
  const auto host = Host::init();
  const auto add = [&](const char* id, ServiceState state, bool isTrusted) {
    const auto service = Service::init();
    service->setServiceID(id);
    service->setServiceState(state);
    service->setServiceTrustInfo(trustInfo(isTrusted));
    service->setAccessKey("sesame");
    const bool isAdded = host->addService(service);
    host->updateHostStateFromServices();
    host->updateHostTrustInfoFromServices();
    return std::tuple(isAdded, host->hostState(), host->isTrusted());
  };
  EXPECT_EQ(add("a", ServiceState::Unavailable, true),
            std::tuple(true, HostState::Unavailable, true));
  EXPECT_EQ(add("a", ServiceState::Busy, false), std::tuple(false, HostState::Unavailable, true));
  EXPECT_EQ(add("b", ServiceState::Error, true), std::tuple(true, HostState::Available, true));
  EXPECT_EQ(add("c", ServiceState::Busy, true), std::tuple(true, HostState::Busy, true));
  EXPECT_EQ(add("d", ServiceState::Idle, false), std::tuple(true, HostState::Busy, false));
  EXPECT_FALSE(host->addService(Service::init()));

  host->setHostPassword("sesame");
  EXPECT_THAT(host->description(),
              HasSubstr("hostState = 2, hostTrustInfo = 1, serviceCount = 4\nServices:\n"));
  EXPECT_THAT(host->description(), HasSubstr("serviceID = d, serviceInstance = -1, "));
  EXPECT_THAT(host->description(), Not(HasSubstr("sesame")));

  host->setServices(host->services());
  host->updateHostTrustInfoFromServices();
  EXPECT_EQ(host->hostTrustInfo(), TrustInfo::NotEvaluated);
}

TEST(SharingFavorites, StartWithThisComputerAndFollowTheNotification) {
  const auto favorites = KRSharingFavorites::init();
  const auto first = favorites->favoriteForThisComputer();
  EXPECT_THAT(favorites->favoriteNames(), ElementsAre("This Computer"));
  EXPECT_THAT(first->hosts(), ElementsAre(Key("localhost")));
  EXPECT_TRUE(first->hasLocalNode());
  EXPECT_FALSE(first->hasExternalNodes() || first->automaticFileSharing());
  EXPECT_TRUE(UserDefaults::standard().objectForKey(KRSharingFavoritesKey).isNull());

  const auto group = groupOf({"localhost", "A"});
  group->findHostWithID("A")->setHostAddress(URL::parse("gravlo://10.0.0.2:5"));
  group->findHostWithID("A")->setHostPasswordState(3);
  select(group);
  EXPECT_EQ(favorites->favoriteCount(), 1U);
  Notices notices(*favorites, {"favorites"});
  NotificationCenter::defaultCenter().post(KRSharingFavoritesChanged);
  EXPECT_THAT(notices.take(), ElementsAre("favorites"));
  EXPECT_EQ(favorites->favoriteWithUniqueID("farm")->toDict(), group->toDict());
  EXPECT_EQ(favorites->favoriteWithName("Farm"), favorites->favoriteWithIndex(1));
  EXPECT_FALSE(favorites->favoriteWithIndex(2));
}

TEST(SharingFavorites, DropWhatIsNotInTheExpectedForm) {
  const Dictionary hosts = {
      {"1", Dictionary{{"hostID", "whatever"}, {"isLocal", true}}},
      {"2", Dictionary{{"hostID", Host::localHostID().value_or("A")}}},
      {"3", Dictionary{{"hostID", "A"}}},
      {"4", Dictionary{{"hostName", "No ID"}}},
      {"5", "text"},
  };
  const Array groups = {7, Dictionary{{"name", "No ID"}},
                        Dictionary{{"uniqueID", "kept"}, {"hosts", hosts}},
                        Dictionary{{"uniqueID", "empty"}, {"name", "Empty"}, {"hosts", 7}}};
  UserDefaults::standard().setObject(Dictionary{{"favorites", groups}}, KRSharingFavoritesKey);
  EXPECT_THAT(KRNetworkEncodingFavorites::favoriteNames(), ElementsAre("", "Empty"));
  EXPECT_THAT(KRSharingFavorites::init()->favorites()[0]->hosts(),
              ElementsAre(Key("A"), Key("localhost")));

  UserDefaults::standard().setObject(groups, KRSharingFavoritesKey);
  EXPECT_THAT(KRNetworkEncodingFavorites::favoriteNames(), ElementsAre("This Computer"));
}

TEST(SharingFavorites, KeepPasswordsInTheKeychainAlone) {
  const auto keychain = MemoryKeychain::install();
  UserDefaults& defaults = UserDefaults::standard();
  keychain->items[HostPasswords::itemForHost("A")] = "outranked";
  defaults.setObject(savedGroups({{"A", Dictionary{{"hostID", "A"}, {"accessKey", "sesame"}}}}),
                     KRSharingFavoritesKey);
  const auto favorites = KRNetworkEncodingFavorites::init();
  EXPECT_THAT(favorites->description(), Not(HasSubstr("sesame")));
  favorites->flush();
  EXPECT_THAT(readFile(defaults.path()).value(), Not(HasSubstr("sesame")));

  for (int lookup = 0; lookup < 5; ++lookup) EXPECT_EQ(savedMember("A")->hostPassword(), "sesame");
  EXPECT_EQ(keychain->readCount, 1);

  const auto member = favorites->favorites()[0]->findHostWithID("A");
  member->setHostPassword("newer");
  favorites->flush();
  EXPECT_EQ(savedMember("A")->hostPassword(), "newer");
  member->setHostPassword(std::nullopt);
  favorites->flush();
  EXPECT_FALSE(savedMember("A")->hostPassword());
}

TEST(ServiceConfiguration, AnivoTakesOverKorvidsSettingsWithoutTheirPasswords) {
  struct Daemon : dulvar::ServiceDaemon {
    void startGravloServices() override { calls += "gravlo "; }
    void startKorvidServices() override { calls += "korvid "; }
    void syncServices(bool) override { calls += "sync"; }
    std::string calls;
  };
  const auto daemon = std::make_shared<Daemon>();
  const auto keychain = MemoryKeychain::install();
  HostServices::shared().install<dulvar::ServiceDaemon>(daemon);

  HostServices::shared().setBundleIdentifier(KRKorvidBundleIdentifier);
  UserDefaults& korvid = UserDefaults::standard();
  korvid.setObject(3, KRServiceCountKey);
  korvid.setObject(true, KRRequirePasswordKey);
  korvid.setObject("sesame one", KRPasswordKey);
  korvid.setObject(savedGroups({{"A", Dictionary{{"hostID", "A"}, {"accessKey", "sesame two"}}}}),
                   KRSharingFavoritesKey);
  DulvarConfigUtils::syncKorvidSharingUserDefaults();
  EXPECT_EQ(korvid.stringForKey(KRPasswordKey), "sesame one");

  HostServices::shared().setBundleIdentifier(KRAnivoBundleIdentifier);
  UserDefaults& anivo = UserDefaults::standard();
  anivo.setObject("eth7", KRNetworkInterfaceKey);
  anivo.setObject(true, KRSharingEnabledKey);
  DulvarConfigUtils::startKorvidServices();
  EXPECT_EQ(daemon->calls, "gravlo korvid sync");
  EXPECT_EQ(anivo.objectForKey(KRServiceCountKey), 3);
  EXPECT_EQ(anivo.objectForKey(KRSharingEnabledKey), false);
  EXPECT_FALSE(anivo.stringForKey(KRNetworkInterfaceKey));
  EXPECT_THAT(readFile(anivo.path()).value(), Not(HasSubstr("sesame")));
  EXPECT_EQ(dulvar::CDulvarConfigFile().password(), "sesame one");
  EXPECT_EQ(savedMember("A")->hostPassword(), "sesame two");
}

TEST(ServiceConfiguration, StoppingTurnsAllThreeKindsOff) {
  Value kinds;
  const Observation daemon = DistributedNotificationCenter::defaultCenter().addObserver(
      dulvar::kDulvarPrefsChangedNotification, [&](const Notification& notification) {
        kinds = lookUp(notification.userInfo, dulvar::DulvarCorePrivate::kDictKeyServiceList);
      });
  DulvarConfigUtils::stopKorvidServices();
  ASSERT_TRUE(eventually([&] { return !kinds.isNull(); }));
  const auto isOff = testing::Pair(testing::_, Value(false));
  EXPECT_THAT(kinds.as<Dictionary>(), ElementsAre(isOff, isOff, isOff));
}

}  // namespace
}  // namespace tramoui::test
