#include <tramoui/engine/ustrel/firewall_utilities.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/network_encoding/batch_submitter_validator.h>
#include <tramoui/shared/applications.h>

#include "network_encoding/groups.h"
#include "support/encoding_service.h"
#include "support/memory_keychain.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using Codes = std::vector<int64_t>;

TEST(BatchOnTheNetwork, ItsErrorsFollowTheComputersOfTheSelectedGroup) {
  HostServices::shared().setBundleIdentifier(KRKorvidBundleIdentifier);
  MemoryKeychain::install();
  const CapturedLog log;
  ManualClock clock;
  select(groupOf({"localhost", "A"}));
  const auto batch = TramoJobBatch::init();
  Codes announced = codes(batch->validationErrors());
  const Observation observation =
      batch->observe("validationErrors", [&] { announced = codes(batch->validationErrors()); });
  // Whatever has been heard is reported within a second.
  const auto becomes = [&](const Codes& wanted) {
    return eventually([&] {
      if (KRBatchSubmitterValidator::sharedInstance()->hostMgr()->hostsChanged()) clock.advance(1);
      return announced == wanted;
    });
  };
  EXPECT_THAT(announced, ElementsAre(1012, 1018));

  std::optional<EncodingService> service;
  service.emplace(transcoder("A", "a"), EncodingService::Behavior{.verdict = "no"});
  ASSERT_TRUE(becomes({1012, 1019}));
  service->post(dulvar::kDulvarHostTrustChangedNotification,
                {{"hostID", "A"}, {"isTrusted", true}});
  ASSERT_TRUE(becomes({1012}));
  service->setFlags(dulvar::IAdvertisement::kPasswordProtected);
  ASSERT_TRUE(becomes({1012, 1019}));
  service.reset();
  ASSERT_TRUE(becomes({1012, 1018}));

  service.emplace(transcoder("A", "a"));
  ASSERT_TRUE(becomes({1012}));
  {
    const EncodingService oldSystem(hostService("A", "1.0;303;_gvp5._tcp.;1"));
    ASSERT_TRUE(becomes({1012, 1019}));
  }
  ASSERT_TRUE(becomes({1012}));
  service->crash();
  clock.advance(dulvar::IAdReceiver::kDefaultAgingThreshold + 1);
  EXPECT_TRUE(becomes({1012, 1018}));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST(BatchOnTheNetwork, OtherHostsThanKorvidCheckOnlyTheFirewall) {
  struct Closed : ustrel::FirewallUtilities {
    bool blockIncomingConnectionsForKorvid() override { return true; }
  };
  HostServices::shared().install<ustrel::FirewallUtilities>(std::make_shared<Closed>());
  for (const auto& [host, wanted] :
       {std::pair(KRAnivoBundleIdentifier, Codes{1012, 1014}),
        std::pair(KRKorvidBundleIdentifier, Codes{1012, 1014, 1015, 1018})}) {
    HostServices::shared().setBundleIdentifier(host);
    const auto group = groupOf({"A"});
    group->setAutomaticFileSharing(true);
    select(group);
    EXPECT_EQ(codes(TramoJobBatch::init()->validationErrors()), wanted);
  }
}

TEST(BatchOnTheNetwork, IgnoresNewsOfStrangersAndWatchFoldersIgnoreAll) {
  HostServices::shared().setBundleIdentifier(KRKorvidBundleIdentifier);
  const TramoJobBatch::Ref batches[] = {TramoJobBatch::init(), TramoJobWatchFolderList::init()};
  for (const auto& batch : batches) batch->validationErrors();
  select(groupOf({"A"}));
  KRBatchSubmitterValidator::sharedInstance()->updateHosts("B");
  EXPECT_THAT(codes(batches[0]->validationErrors()), Not(Contains(1018)));
  KRBatchSubmitterValidator::sharedInstance()->updateHosts(std::nullopt);
  EXPECT_THAT(codes(batches[0]->validationErrors()), Contains(1018));
  EXPECT_THAT(codes(batches[1]->validationErrors()), Not(Contains(1018)));
}

TEST(BatchOnTheNetwork, HandsPasswordsToTheEngineInMemoryOnly) {
  MemoryKeychain::install()->items[dulvar::CDulvarConfigFile::passwordItem()] = "local sesame";
  UserDefaults::standard().setObject(true, KRRequirePasswordKey);
  const auto group = groupOf({"localhost", "disabled", "locked", "open", "unlocked"});
  group->findHostWithID("disabled")->setIsEnabled(false);
  for (const char* id : {"locked", "unlocked"})
    group->findHostWithID(id)->setIsPasswordProtected(true);
  for (const char* id : {"open", "unlocked"}) group->findHostWithID(id)->setHostPassword("sesame");
  select(group);

  const auto batch = TramoJobBatch::init();
  batch->setSharingFavoriteID("farm");
  Strings hosts;
  for (const auto& host : batch->jobRequestBatchRef()->serviceHosts) {
    hosts.push_back(*host->identifier + ":" + host->password.value_or(""));
  }
  EXPECT_THAT(hosts, ElementsAre("localhost:local sesame", "open:", "unlocked:sesame"));
  EXPECT_EQ(batch->jobRequestBatchRef()->sharingFavoriteName, "Farm");
  ASSERT_TRUE(batch->writeToFile(scratch("batch.korvidJobBatch")));
  const std::string file = readFile(scratch("batch.korvidJobBatch")).value();
  EXPECT_THAT(file, HasSubstr("Computer unlocked"));
  EXPECT_THAT(file, Not(HasSubstr("sesame")));

  batch->setSharingFavoriteID("unknown");
  EXPECT_EQ(batch->sharingFavoriteID(), "");
  EXPECT_THAT(batch->jobRequestBatchRef()->serviceHosts, IsEmpty());
}

}  // namespace
}  // namespace tramoui::test
