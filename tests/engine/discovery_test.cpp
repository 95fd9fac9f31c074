/*
 * Tests how services are found on the network by multicast, and how a client asks one for its
 * verdict. Datagrams reach the receiver, the service manager turns them into calls on its
 * listener, and News keeps each call as a sign with the service's ID: "+a" for available, "-a" for
 * unavailable, "~a" for changed. Tests take these strings in batches and match them exactly, so an
 * unexpected report in a batch fails the test just as a missing one does. Ageing is driven by a
 * manual clock instead of by waiting.
 */
#include <cstdlib>
#include <random>

#include <tramoui/engine/dulvar/network/generic_client.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/engine/dulvar/network/service_manager.h>
#include <tramoui/engine/dulvar/network/sharing_settings.h>
#include <tramoui/platform/user_defaults.h>

#include "support/encoding_service.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using namespace dulvar;
using Message = Datagram::Message;
using ::testing::Key;

class News : public IServiceManager::Listener {
 public:
  int serviceAvailable(const IAdvertisementRef& ad) override { return add("+", ad); }
  int serviceUnavailable(const IAdvertisementRef& ad) override { return add("-", ad); }
  int serviceChanged(const IAdvertisementRef& ad) override { return add("~", ad); }

  /// All that has come, once there is any.
  Strings next() {
    Strings items;
    // Each try swaps the stored items with a list that is still empty, so nothing is lost between
    // tries and a report is handed out only once. The lock is held for one try at a time, which
    // lets add() get in between. If nothing ever comes, the list returned is empty and the
    // caller's match fails.
    eventually([&] {
      const std::lock_guard lock(mutex_);
      items.swap(items_);
      return !items.empty();
    });
    return items;
  }

 private:
  int add(const char* sign, const IAdvertisementRef& ad) {
    const std::lock_guard lock(mutex_);
    items_.push_back(sign + *ad->serviceID);
    return 0;
  }

  std::mutex mutex_;
  Strings items_;
};

class Discovery : public testing::Test {
 protected:
  Discovery() {
    // The kind is restricted and the listener added before listening starts, so that the first
    // report cannot be missed.
    receiver->restrictToServiceKind(DulvarCorePrivate::kAdvertisedTranscoderServiceKind);
    manager->addListener(news);
    manager->startListening();
  }

  ManualClock clock;
  const IAdReceiverRef receiver = IAdReceiver::New("", {.updateFrequency = 0.01});
  // Must stay below the receiver, since members are initialized in the order of their declaration
  // and the manager is made from it.
  const IServiceManagerRef manager = IServiceManager::New(receiver);
  const std::shared_ptr<News> news = std::make_shared<News>();
};

TEST_F(Discovery, FollowsAServiceAndReportsOnlyRealChanges) {
  std::optional<EncodingService> service(std::in_place, transcoder("A", "a"));
  EXPECT_THAT(news->next(), ElementsAre("+a"));
  // Expected to cause no report. The announcement of "b" that follows proves it: a "~a" would turn
  // up in the next batch, which must hold "+b" alone.
  service->setFlags(0);
  multicast("127.0.0.2", {Message::Announcement, transcoder("B", "b")});
  EXPECT_THAT(news->next(), ElementsAre("+b"));
  service->setFlags(IAdvertisement::kBusy);
  EXPECT_THAT(news->next(), ElementsAre("~a"));
  // The same ID from another address counts as a service newly available, hence "+b" again and not
  // "~b".
  multicast("127.0.0.3", {Message::Announcement, transcoder("B", "b", "127.0.0.3")});
  EXPECT_THAT(news->next(), ElementsAre("+b"));
  service.reset();
  EXPECT_THAT(news->next(), ElementsAre("-a"));
}

TEST_F(Discovery, ARestartReportsTheLivingAgainAndTheDeadAgeOut) {
  const EncodingService living(transcoder("A", "a"));
  news->next();
  const EncodingService dead(transcoder("B", "b"));
  news->next();
  manager->stopListening();
  dead.crash();
  // One short of the threshold, "b" is not yet given up, and "a" alone is reported after the
  // restart. The advance by 2 further down brings the total to the threshold plus 1, and "b" goes,
  // while "a", still running, stays.
  clock.advance(IAdReceiver::kDefaultAgingThreshold - 1);
  manager->startListening();
  EXPECT_THAT(news->next(), ElementsAre("+a"));
  clock.advance(2);
  EXPECT_THAT(news->next(), ElementsAre("-b"));

  // A receiver that starts late must still learn of a service that was announced before it
  // existed.
  const IAdReceiverRef second = IAdReceiver::New("");
  second->startListening();
  EXPECT_TRUE(eventually([&] { return second->advertisements().contains("a"); }));
}

TEST_F(Discovery, BadAndForeignDatagramsChangeNothing) {
  multicast("127.0.0.2", {Message::Announcement, transcoder("A", "a")});
  news->next();

  // Packets are read in order, so the arrival of a good one shows that the bad one was seen.
  const auto expectIgnored = [&](const std::string& bytes) {
    multicast("127.0.0.3", bytes);
    multicast("127.0.0.2", {Message::Announcement, transcoder("A", "marker")});
    EXPECT_THAT(news->next(), ElementsAre("+marker")) << percentEncode(bytes);
    // The marker has to leave again, or its next announcement would be no change, and the next
    // round would wait for a "+marker" that never comes.
    multicast("127.0.0.2", {Message::Farewell, transcoder("A", "marker")});
    EXPECT_THAT(news->next(), ElementsAre("-marker"));
  };
  const auto with = [](ustrel::CStringRef ServiceDescription::*field,
                       const ustrel::CStringRef& text) {
    // The address in the description is the one that expectIgnored sends from, so that a mismatch
    // between the two is not what gets the datagram ignored.
    Datagram datagram{Message::Announcement, transcoder("X", "x", "127.0.0.3")};
    datagram.service.*field = text;
    return datagram.serialize().value();
  };

  const std::string good = with(&ServiceDescription::hostName, "Name");
  // Tries every proper prefix, from no bytes at all to all but the last one.
  for (size_t size = 0; size < good.size(); ++size) expectIgnored(good.substr(0, size));
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const size_t size : {1, 40, 1190, 60'000}) {
    std::string noise(size, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    expectIgnored(noise);
    expectIgnored(good + noise);
    expectIgnored(good.substr(0, 10) + noise);
  }
  for (const std::string& bytes : {
           replaceAll(good, "GVAD\x01", "GVAD\x02"),
           replaceAll(good, "GVAD\x01\x01", "GVAD\x01\x09"),
           replaceAll(good, "Name", "Na\ne"),
           replaceAll(good, "Name", "Nam\xFF"),
           with(&ServiceDescription::serviceType, "_gvp4._tcp."),
           with(&ServiceDescription::serviceKind, "printer"),
           with(&ServiceDescription::serviceID, {}),
           with(&ServiceDescription::address, {}),
           with(&ServiceDescription::address, "gravlo://name.example:1"),
           with(&ServiceDescription::address, "gravlo://127.0.0.1:1"),
           with(&ServiceDescription::address, "gravlo://localhost:1"),
           Datagram{Message::Farewell, transcoder("A", "a")}.serialize().value(),
       }) {
    expectIgnored(bytes);
  }
  EXPECT_THAT(receiver->advertisements(), ElementsAre(Key("a")));
}

// With both set, the environment wins over the user defaults. Once the variable is gone the
// setting is used, even though no socket can be opened on that interface: there is no falling back
// to another one, and listening then fails without a line in the log.
TEST(DiscoveryInterface, IsThatOfTheEnvironmentAndNoOtherWhenItIsMissing) {
  UserDefaults::standard().setObject("settings0", sharing::KRNetworkInterfaceKey);
  EXPECT_EQ(CNetworkUtils::discoveryInterface(), "lo");
  unsetenv("TRAMO_NETWORK_INTERFACE");
  EXPECT_EQ(CNetworkUtils::discoveryInterface(), "settings0");
  EXPECT_FALSE(MulticastSocket::open({}, "settings0", 0));

  const CapturedLog log;
  IAdReceiver::New("")->startListening();
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST(DiscoveryClient, BelievesOnlyAPlainYesAndGivesUpOnSilence) {
  const auto isTrustedBy = [](const std::string& verdict, double timeout = 30) {
    // A new service for each verdict, which lives until the lambda has its answer.
    const EncodingService service(transcoder("A", "a"), {.verdict = verdict});
    const auto client = CDOGenericClient::New("", timeout);
    client->connect(ustrel::CURL(service.address()));
    return client->isConnectionTrusted();
  };
  EXPECT_TRUE(isTrustedBy("trusted"));
  // Starts with the whole of the accepted word, so comparing only the beginning would not be
  // enough.
  EXPECT_FALSE(isTrustedBy("trusted?"));
  // An overlong answer is an error, not a plain no.
  EXPECT_THROW(isTrustedBy(std::string(5000, 'y')), ustrel::CException);
  EXPECT_THROW(isTrustedBy("", 0.05), ustrel::CException);
  EXPECT_THROW(CDOGenericClient::New()->connect(ustrel::CURL("gravlo://127.0.0.2:1")),
               ustrel::CException);
}

}  // namespace
}  // namespace tramoui::test
