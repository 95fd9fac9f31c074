/*
 * Checks what a validator reports about a group of computers before work is sent to it. The tests
 * install fakes in HostServices or hand hosts to the validator's manager, then run its checks on a
 * group whose members they enable, disable or give passwords. The verdicts helper reduces the
 * findings to signed codes, so a test can tell a shortfall that leaves another host to do the
 * work, a warning, from one that leaves none, an error. Within a test the order of the steps
 * matters, since later expectations rest on the hosts and settings added before.
 */
#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/ustrel/firewall_utilities.h>
#include <tramoui/network_encoding/batch_submitter_validator.h>
#include <tramoui/platform/folders.h>

#include "network_encoding/groups.h"
#include "support/encoding_service.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using dulvar::IAdvertisement;
using Validator = KRBatchSubmitterValidator;

// The codes, negative for warnings.
std::vector<int64_t> verdicts(const Errors& errors) {
  std::vector<int64_t> all;
  for (const Error& error : errors) {
    all.push_back(IsTramoUIMayFailError(error) ? -error.code() : error.code());
  }
  return all;
}

struct ClosedFirewall : ustrel::FirewallUtilities {
  bool blockIncomingConnectionsForKorvid() override { return true; }
};

// The install fails on each call, because fail returns false. What the caller can learn from it is
// the text in failure, which stays an empty Error until a test sets one, and attempts counts the
// calls.
struct FileSharing : dulvar::SMBSharingUtils {
  bool isSMBFileSharingEnabledInSystemPrefs() override { return true; }
  bool isGuestAccessToSharedFoldersAllowedInSystemPrefs() override { return allowsGuests; }
  bool shouldInstallSMBSharingTool() override { return true; }
  bool installSMBSharingTool(Error* error) override {
    ++attempts;
    return fail(error, failure);
  }

  bool allowsGuests = false;
  Error failure;
  int attempts = 0;
};

class SubmitterValidator : public testing::Test {
 protected:
  // One string serves as both arguments of the transcoder. The trust is set before the manager
  // hears of the service, so no check sees the host without it.
  void addLiveHost(const char* hostID, bool isTrusted, uint32_t flags = 0) {
    auto description = transcoder(hostID, hostID);
    description.flags = flags;
    const auto service = KRNetworkEncodingService::initWithAdvertisement(
        ustrel::makeRef<IAdvertisement>(description), ServiceState::Idle);
    service->setServiceTrustInfo(trustInfo(isTrusted));
    validator->hostMgr()->_serviceAvailable(service);
  }

  const std::shared_ptr<Validator> validator = Validator::init();
};

TEST_F(SubmitterValidator, ChecksTheSelectedGroupElseTheFirst) {
  HostServices::shared().install<ustrel::FirewallUtilities>(std::make_shared<ClosedFirewall>());
  // The closed firewall is already installed here, yet nothing is reported while no group has been
  // selected.
  EXPECT_THAT(validator->errorsAndWarningsForComputerGroup({}), IsEmpty());

  const auto group = groupOf({"localhost", "A"});
  group->setAutomaticFileSharing(true);
  select(group);
  auto found = validator->errorsAndWarningsForComputerGroup({});
  // Three checks speak up. Firewall and missing host are warnings since localhost is enabled and
  // can still work, while file sharing that is not set up is an error.
  EXPECT_EQ(found.size(), 3U);
  EXPECT_THAT(verdicts(found[ErrorCode::FirewallBlocksServices]), ElementsAre(-1014));
  EXPECT_THAT(verdicts(found[ErrorCode::FileSharingNotSetUp]), ElementsAre(1015));
  EXPECT_THAT(verdicts(found[ErrorCode::HostsNotAvailable]), ElementsAre(-1018));
  EXPECT_EQ(validator->computerGroupWithID("unknown")->uniqueID(), KRThisComputerFavoriteID);

  // With localhost disabled only the remote A is left to work, so the same firewall finding rises
  // from -1014 to 1014.
  group->findHostWithID("localhost")->setIsEnabled(false);
  EXPECT_THAT(verdicts(validator->checkFirewallBlockingExternalServices(*group)),
              ElementsAre(1014));
  group->findHostWithID("A")->setIsEnabled(false);
  select(group);
  EXPECT_THAT(validator->errorsAndWarningsForComputerGroup({}), IsEmpty());
}

TEST_F(SubmitterValidator, ChecksAutomaticFileSharing) {
  const auto sharing = std::make_shared<FileSharing>();
  HostServices::shared().install<dulvar::SMBSharingUtils>(sharing);
  const auto group = groupOf({"A"});
  // The fake already forbids guests and fails to install, but both checks stay quiet until the
  // group asks for automatic file sharing.
  EXPECT_THAT(validator->checkSMBSharingSetup(*group), IsEmpty());
  EXPECT_THAT(validator->checkSMBSharingTool(*group), IsEmpty());

  group->setAutomaticFileSharing(true);
  EXPECT_EQ(validator->checkSMBSharingSetup(*group).at(0)[KRErrorAppSelectorKey],
            "learnMoreAboutSMBSharingSetup:");
  sharing->allowsGuests = true;
  EXPECT_THAT(validator->checkSMBSharingSetup(*group), IsEmpty());

  // The install has failed with an empty Error here, which is reported as a cancelled one. Once
  // failure holds a text, the message carries that text instead.
  EXPECT_THAT(validator->checkSMBSharingTool(*group).at(0).localizedDescription(),
              HasSubstr("cancelled"));
  sharing->failure = malformedData("The disk is full.");
  for (int round = 0; round < 2; ++round) {
    EXPECT_THAT(validator->checkSMBSharingTool(*group).at(0).localizedDescription(),
                HasSubstr("is full"));
  }
  // The check ran three times with file sharing on, but there were two attempts, so one of those
  // runs reported its failure without trying to install again.
  EXPECT_EQ(sharing->attempts, 2);

  // A plain file stands where a folder is needed, so the base directories cannot be made. With the
  // file gone, the same check passes and the directories exist.
  ASSERT_TRUE(writeFile(homeDirectory() + "/.local", "in the way"));
  EXPECT_THAT(verdicts(validator->checkBaseDirectoriesForAutomaticFileSharing(*group)),
              ElementsAre(1017));
  removeItem(homeDirectory() + "/.local");
  EXPECT_THAT(validator->checkBaseDirectoriesForAutomaticFileSharing(*group), IsEmpty());
  EXPECT_THAT(dulvar::CSharedStorageUtils::baseDirectoriesForAutomaticFileSharing(),
              testing::Each(testing::Truly(isDirectory)));
}

TEST_F(SubmitterValidator, CountsDisabledMembersAmongTheAvailableAndTheUsable) {
  const auto group = groupOf({"A", "B"});
  group->findHostWithID("B")->setIsEnabled(false);
  // No host has been heard, which is an error. When A appears it becomes a warning, as B still
  // counts as missing although it is disabled.
  EXPECT_THAT(verdicts(validator->checkServiceAvailability(*group)), ElementsAre(1018));
  addLiveHost("A", true, IAdvertisement::kPasswordProtected);
  EXPECT_THAT(verdicts(validator->checkServiceAvailability(*group)), ElementsAre(-1018));
  EXPECT_THAT(verdicts(validator->checkServicePasswordProtection(*group)), ElementsAre(1019));
  addLiveHost("B", false);
  EXPECT_THAT(validator->checkServiceAvailability(*group), IsEmpty());

  const Errors errors = validator->checkServiceUsability(*group);
  // A lacks its password and B is not trusted, so the group has no usable host and both findings
  // are errors. The trust finding comes first and alone carries false under KRSelectableKey.
  // Adding localhost gives the group a usable host and turns both into warnings; A's password
  // removes its finding and leaves B's as a warning.
  ASSERT_THAT(verdicts(errors), ElementsAre(1019, 1019));
  EXPECT_THAT(errors[0].localizedDescription(), HasSubstr("trust"));
  EXPECT_EQ(errors[0][KRSelectableKey], false);
  EXPECT_TRUE(errors[1][KRSelectableKey].isNull());
  EXPECT_THAT(verdicts(validator->checkServiceTrust(*group)), ElementsAre(-1019));
  EXPECT_THAT(verdicts(validator->checkServiceUsability(*groupOf({"localhost", "A", "B"}))),
              ElementsAre(-1019, -1019));
  group->findHostWithID("A")->setHostPassword("sesame");
  EXPECT_THAT(verdicts(validator->checkServiceUsability(*group)), ElementsAre(-1019));
}

TEST_F(SubmitterValidator, KnowsHostsByTheirHostServices) {
  const auto group = groupOf({"localhost", "A"});
  EXPECT_THAT(verdicts(validator->checkHostServiceAvailability(*group)), ElementsAre(-1018));
  addLiveHost("A", true);
  const EncodingService service(hostService("A", "1.0;1;_gvp5._tcp.;1"));
  // The advertisement comes from another process and takes time to arrive, so the check is
  // repeated until it passes.
  EXPECT_TRUE(eventually([&] { return validator->checkHostServiceAvailability(*group).empty(); }));
  EXPECT_THAT(verdicts(validator->checkServiceUsability(*groupOf({"A"}))), ElementsAre(1019));
  EXPECT_THAT(verdicts(validator->checkServiceMacOSCompatibility(*groupOf({"A"}))),
              ElementsAre(-1019));

  // The version before the first semicolon is compared number by number with 13.5.1. So 13.10
  // passes because 10 exceeds 5, 13.5 fails as 13.5.0, and 12.9.9 fails on its first number. A
  // version that is empty or no number passes, and so does 12.0 when no further fields follow it.
  const std::pair<const char*, bool> cases[] = {
      {"13.4.1;;;1", false}, {"13.5;;;1", false}, {"12.9.9;;;1", false}, {"13.5.1;;;1", true},
      {"13.10;;;1", true},   {"14;;;1", true},    {"0.1;;;1", true},     {"beta;;;1", true},
      {";;;1", true},        {"12.0", true}};
  for (const auto& [info, isCompatible] : cases) {
    // The map's key differs from the host's ID, so the host has to be matched through the
    // advertisement itself.
    const dulvar::AdvertisementMap heard = {
        {"h", ustrel::makeRef<IAdvertisement>(hostService("A", info))}};
    EXPECT_EQ(Validator::isHostMacOSCompatible(*group->findHostWithID("A"), {13, 5, 1}, heard),
              isCompatible)
        << info;
  }
}

}  // namespace
}  // namespace tramoui::test
