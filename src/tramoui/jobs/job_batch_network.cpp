// The computers that share the work of a batch, and the rules about them.

#include <tramoui/engine/dulvar/job_request_batch.h>
#include <tramoui/jobs/batch_rules.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/network_encoding/batch_submitter_validator.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/shared/applications.h>

namespace tramoui {

using namespace platform;

namespace {

using Batch = dulvar::IJobRequestBatch;
using Group = KRNetworkEncodingHostList;
using Text = std::optional<std::string>;
using Validator = KRBatchSubmitterValidator;

Group::Ref selectedGroup() {
  return Validator::sharedInstance()->computerGroupWithID(std::nullopt);
}

Errors checkSelectedGroup(Validator::Check check) {
  return ((*Validator::sharedInstance()).*check)(*selectedGroup());
}

std::vector<CSharedObjectRef<Batch::IServiceHost>> serviceHostsOf(const Group& group) {
  std::vector<CSharedObjectRef<Batch::IServiceHost>> serviceHosts;
  for (const auto& [id, host] : group.hosts()) {
    if (!host->isEnabled()) continue;
    const std::string stored = host->isPasswordProtected() ? host->hostPassword().value_or("") : "";
    Text password = stored.empty() ? Text() : stored;
    if (!password && host->isLocal()) password = dulvar::CDulvarConfigFile().password();
    if (password || !host->isPasswordProtected()) {
      serviceHosts.push_back(Batch::IServiceHost::New(host->hostName(), id, password));
    }
  }
  return serviceHosts;
}

}  // namespace

void TramoJobBatch::setSharingFavoriteID(const Text& identifier) {
  const Group::Ref group = KRSharingFavorites::init()->favoriteWithUniqueID(identifier);
  edit("sharingFavoriteID", [&](Batch& batch) {
    batch.sharingFavoriteName = group ? group->name() : "";
    batch.sharingFavoriteID = group ? group->uniqueID() : "";
    batch.serviceHosts.clear();
    if (group) batch.serviceHosts = serviceHostsOf(*group);
  });
}

bool batch_rule::runsInKorvid() {
  return HostServices::shared().bundleIdentifier() == KRKorvidBundleIdentifier;
}

Errors TramoJobBatch::firewallBlockingExternalServicesErrors() const {
  return checkSelectedGroup(&Validator::checkFirewallBlockingExternalServices);
}

Errors TramoJobBatch::smbSharingSetupErrors() const {
  return checkSelectedGroup(&Validator::checkSMBSharingSetup);
}

Errors TramoJobBatch::baseDirectoriesForAutomaticFileSharingErrors() const {
  return checkSelectedGroup(&Validator::checkBaseDirectoriesForAutomaticFileSharing);
}

Errors TramoJobBatch::serviceAvailabilityErrors() const {
  return checkSelectedGroup(&Validator::checkServiceAvailability);
}

Errors TramoJobBatch::serviceUsabilityErrors() const {
  return checkSelectedGroup(&Validator::checkServiceUsability);
}

void TramoJobBatch::observeHosts() {
  hostChanges_ = NotificationCenter::defaultCenter().addObserver(
      KRSharingFavoritesHostChanged, [this](const Notification& notification) {
        sharingFavoritesHostChanged(lookUp(notification.userInfo, "hostID").as<Text>());
      });
}

void TramoJobBatch::sharingFavoritesHostChanged(const Text& hostID) {
  if (hostID && !selectedGroup()->findHostWithID(hostID)) return;
  inputsDidChange({BatchInput::Hosts});
}

}  // namespace tramoui
