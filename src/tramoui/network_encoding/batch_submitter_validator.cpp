/*
 * Checks whether a group of computers can do a batch, and turns what stands in the way into errors
 * and warnings. errorsAndWarningsForComputerGroup finds the saved group and runs a table of checks
 * on it. The checks of hosts combine what the host manager has found with the advertisements that
 * the receiver has heard. Changed advertisements are handled on the main run loop, where hosts
 * that became or ceased to be incompatible are passed on to the host manager.
 */
#include <algorithm>
#include <iterator>

#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/ustrel/firewall_utilities.h>
#include <tramoui/network_encoding/batch_submitter_validator.h>
#include <tramoui/network_encoding/host_passwords.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/shared/engine_guard.h>

namespace tramoui {

using namespace platform;

namespace {

using Validator = KRBatchSubmitterValidator;
using Group = KRNetworkEncodingHostList;

// Each code appears once, so no check overwrites another's errors in the result. The separate
// checks of trust, passwords and macOS are not listed because checkServiceUsability covers all
// three. checkSMBSharingTool, which may install the tool, is not run from here either.
constexpr std::pair<ErrorCode, Validator::Check> kBatchChecks[] = {
    {ErrorCode::FirewallBlocksServices, &Validator::checkFirewallBlockingExternalServices},
    {ErrorCode::FileSharingNotSetUp, &Validator::checkSMBSharingSetup},
    {ErrorCode::BaseDirectoriesNotCreated, &Validator::checkBaseDirectoriesForAutomaticFileSharing},
    {ErrorCode::HostsNotAvailable, &Validator::checkServiceAvailability},
    {ErrorCode::HostsNotUsable, &Validator::checkServiceUsability},
};

// The values index kFlawMessageKeys, the counts in Census and the flags in takeCensus. A new flaw
// goes before kFlawCount, needs its message at the same position, and has to be added to the list
// in checkServiceUsability.
enum Flaw { kUntrusted, kLacksPassword, kIncompatible, kFlawCount };

constexpr const char* kFlawMessageKeys[kFlawCount] = {
    "ClusterNodesNotTrustedErrorMsg",
    "ClusterNodesWithMissingPasswordErrorMsg",
    "ClusterNodesWithIncompatibleMacOSVersionErrorMsg",
};

// Only a warning when the batch can still be done, by fewer computers.
Error problem(ErrorCode code, const Object* atFault, const char* messageKey, bool canProceed) {
  std::string text = localizedString(messageKey);
  return canProceed ? validationWarning(code, atFault, std::move(text))
                    : validationError(code, atFault, std::move(text));
}

Error problemWithRemedy(ErrorCode code, std::string text, const char* hostAction) {
  const ObjectRef application = HostServices::shared().get<HostApplication>()->applicationObject();
  return validationError(code, application.get(), std::move(text))
      .with(KRErrorAppSelectorKey, hostAction)
      .with(KRSelectableKey, false);
}

bool sharesFilesAutomatically(const Group& group) {
  return group.hasExternalNodes() && group.automaticFileSharing();
}

std::shared_ptr<dulvar::SMBSharingUtils> fileSharing() {
  return HostServices::shared().get<dulvar::SMBSharingUtils>();
}

bool isOlderThan(SystemVersion version, const dulvar::IAdvertisementRef& hostService) {
  const auto info = hostServiceInfo(hostService);
  const SystemVersion theirs = info ? SystemVersion::parse(info->systemVersion) : SystemVersion();
  // A major version of 0 stands for unknown, and an unknown version is not held against the host.
  // A host that has not been heard therefore passes.
  return theirs.majorVersion > 0 && theirs < version;
}

}  // namespace

// A computer's version may be heard long after its transcoders, or change without them.
class Validator::VersionListener : public dulvar::IAdReceiver::Listener {
 public:
  // The validator owns this listener, so a strong pointer back would keep both alive for good.
  explicit VersionListener(std::weak_ptr<Validator> owner) : owner_(std::move(owner)) {}

  void adUpdate(const dulvar::AdvertisementMap&) override {
    // The update is moved to the main run loop. The task has its own copy of the weak pointer, so
    // it depends neither on the listener nor on the validator still being there when it runs.
    RunLoop::main().post([weak = owner_] {
      if (const auto owner = weak.lock()) owner->hostServicesChanged();
    });
  }

 private:
  const std::weak_ptr<Validator> owner_;
};

// The available hosts of a group, counted.
struct Validator::Census {
  Errors errorsFor(Flaw flaw, bool canProceed) const {
    // Also the way out for a group without external nodes, whose census stays at zero.
    if (flawed[flaw] == 0) return {};
    const Error error =
        problem(ErrorCode::HostsNotUsable, validator, kFlawMessageKeys[flaw], canProceed);
    // The one about passwords alone is left for the host to select.
    return {flaw == kLacksPassword ? error : error.with(KRSelectableKey, false)};
  }

  // Judges one flaw by itself: with 3 hosts available and 2 of them flawed the batch can go on and
  // this is a warning, with all 3 flawed it is an error.
  Errors errorsFor(Flaw flaw) const { return errorsFor(flaw, flawed[flaw] < available); }

  const Validator* validator;
  size_t available = 0;
  size_t usable = 0;
  size_t flawed[kFlawCount] = {};
};

const Class& Validator::classInfo() {
  static const Class info = describe<Self, Object>("KRBatchSubmitterValidator")
                                .property("sharingFavorites", &Self::sharingFavorites)
                                .property("hostMgr", &Self::hostMgr)
                                .property("smbSharingToolError", &Self::smbSharingToolError,
                                          &Self::setSmbSharingToolError);
  return info;
}

const std::shared_ptr<Validator>& Validator::sharedInstance() {
  // The pointer is allocated and never deleted, so the shared validator is not torn down while the
  // process exits.
  static const auto& validator = *new std::shared_ptr<Validator>(init());
  return validator;
}

std::shared_ptr<Validator> Validator::init() {
  auto self = construct<Self>();
  self->favorites_ = KRNetworkEncodingFavorites::init();
  self->hostMgr_ = KRBatchValidatorHostMgr::initWithObserver(self);
  self->hostMgr_->startBrowsing();
  // The host manager and this listener refer back to the validator, so they can be made only once
  // it is held by a shared pointer.
  self->versionListener_ = std::make_shared<VersionListener>(self);
  self->receiver_ = newHostServiceAdReceiver();
  // A failure of the engine here does not keep the validator from being returned; it may then hear
  // no advertisements, and so know no versions.
  guarded(self.get(), [&] {
    self->receiver_->setTimeToLive(3);
    // Added before listening starts, so that no early advertisement goes by unnoticed.
    self->receiver_->addListener(self->versionListener_, false);
    self->receiver_->startListening();
  });
  self->favoritesChanges_ = NotificationCenter::defaultCenter().addObserver(
      KRSharingFavoritesChanged,
      [validator = self.get()](const Notification&) { validator->sharingFavoritesChanged(); });
  return self;
}

void Validator::sharingFavoritesChanged() {
  // Remembered answers about passwords go first, so that the refresh does not meet those from
  // before the change.
  HostPasswords::forgetAnswers();
  favorites_->refresh();
}

void Validator::updateHosts(const Text& hostID) {
  // Callers may be on another thread; the notification has been posted from the main run loop by
  // the time this returns. Without a host ID its dictionary is empty and names no host.
  RunLoop::main().performAndWait([&] {
    NotificationCenter::defaultCenter().post(
        KRSharingFavoritesHostChanged, nullptr,
        hostID ? Dictionary{{"hostID", hostID}} : Dictionary());
  });
}

dulvar::AdvertisementMap Validator::hostServices() const {
  // On failure the map is empty, which makes every host's version unknown rather than
  // incompatible.
  return guarded(this, {}, [&] { return receiver_->advertisements(); });
}

void Validator::hostServicesChanged() {
  const SystemVersion ours = SystemVersion::current();
  std::set<std::string> incompatible;
  for (const auto& [id, service] : hostServices()) {
    if (service->hostID && isOlderThan(ours, service)) incompatible.insert(*service->hostID);
  }
  Strings changed;
  // Gives the hosts that are in just one of the two sets, which both have to be sorted, as a
  // std::set is. With A and B incompatible before and B and C now, A and C have changed and B is
  // left alone.
  std::set_symmetric_difference(incompatible.begin(), incompatible.end(),
                                incompatibleHostIDs_.begin(), incompatibleHostIDs_.end(),
                                std::back_inserter(changed));
  // Replaced only after the comparison above has used the old set, and before the host manager is
  // told, so that anything it sets off finds the new one.
  incompatibleHostIDs_ = std::move(incompatible);
  for (const std::string& hostID : changed) {
    if (hostMgr_->findHostWithID(hostID)) hostMgr_->setHostsChanged(hostID);
  }
}

Group::Ref Validator::computerGroupWithID(const Text& uniqueID) const {
  // Reads the saved favorites anew instead of using favorites_. Without an ID the group selected
  // in the user defaults is meant, and an ID that matches no group leads to the one for this
  // computer.
  const auto saved = KRSharingFavorites::init();
  const Group::Ref group = saved->favoriteWithUniqueID(
      uniqueID ? uniqueID : UserDefaults::standard().stringForKey(KRSelectedSharingFavoriteIDKey));
  return group ? group : saved->favoriteForThisComputer();
}

std::map<ErrorCode, Errors> Validator::errorsAndWarningsForComputerGroup(const Text& uniqueID) {
  const Group::Ref group = computerGroupWithID(uniqueID);
  std::map<ErrorCode, Errors> found;
  for (const auto& [code, check] : kBatchChecks) {
    // A check that finds nothing leaves no entry, so an empty map means that there is nothing to
    // report.
    if (Errors errors = (this->*check)(*group); !errors.empty()) found[code] = std::move(errors);
  }
  return found;
}

Errors Validator::checkFirewallBlockingExternalServices(const Group& group) {
  if (!group.hasExternalNodes()) return {};
  const auto firewall = HostServices::shared().get<ustrel::FirewallUtilities>();
  if (!firewall->blockIncomingConnectionsForKorvid()) return {};
  const char* key = group.hasLocalNode()
                        ? "BatchProcessingLocalBecauseFirewallIsBlockingExternalServicesErrorMsg"
                        : "BatchCannotProcessBecauseFirewallIsBlockingExternalServicesErrorMsg";
  // With a local node the batch can still be done on this computer, so this is a warning; without
  // one it is an error.
  return {problem(ErrorCode::FirewallBlocksServices, this, key, group.hasLocalNode())};
}

Errors Validator::checkSMBSharingSetup(const Group& group) {
  if (!sharesFilesAutomatically(group)) return {};
  // Sharing alone is not enough; guest access has to be allowed too.
  if (fileSharing()->isSMBFileSharingEnabledInSystemPrefs() &&
      fileSharing()->isGuestAccessToSharedFoldersAllowedInSystemPrefs()) {
    return {};
  }
  return {problemWithRemedy(ErrorCode::FileSharingNotSetUp,
                            localizedString("SMBSharingNotEnabledInSystemPrefsErrorMsg"),
                            "learnMoreAboutSMBSharingSetup:")};
}

Errors Validator::checkSMBSharingTool(const Group& group) {
  if (!sharesFilesAutomatically(group) || !fileSharing()->shouldInstallSMBSharingTool()) return {};
  // A failure that was kept is reported again without another attempt to install. The second test
  // passes over a stored error that is empty.
  if (toolError_ && *toolError_) return {*toolError_};
  Error failure;
  // This check acts as well as looks: it tries to install the tool, and success leaves nothing to
  // report.
  if (fileSharing()->installSMBSharingTool(&failure)) return {};

  const std::string detail = failure ? failure.localizedDescription()
                                     : localizedString("SMBSharingToolInstallCancelledErrorMsg");
  const char* key = fileSharing()->isSMBSharingToolPresentButOutdated()
                        ? "SMBSharingToolUpdateErrorMsg"
                        : "SMBSharingToolInstallErrorMsg";
  const Error error =
      validationError(ErrorCode::FileSharingTool, this, localizedFormat(key, detail));
  // False with an empty failure is taken as a cancelled installation. It is reported but not kept,
  // so the next check tries again.
  if (failure) setSmbSharingToolError(error);
  return {error};
}

Errors Validator::checkBaseDirectoriesForAutomaticFileSharing(const Group& group) {
  if (!sharesFilesAutomatically(group)) return {};
  // Creates the directories as part of the check, and only a failure to do so is reported.
  const Error failure = dulvar::CSharedStorageUtils::createBaseDirectoriesForAutomaticFileSharing();
  if (!failure) return {};
  return {problemWithRemedy(ErrorCode::BaseDirectoriesNotCreated, failure.localizedDescription(),
                            "learnMoreAboutBaseDirectoriesForAutomaticFileSharing:")};
}

Validator::Host::Table Validator::availableHosts(const Group& group) const {
  if (!group.hasExternalNodes()) return group.hosts();
  Host::Table available;
  for (const auto& [id, member] : group.hosts()) {
    // The local member is available without being looked up. For others the host manager's object
    // takes the place of the group's member, which matters to whoever needs what only the member
    // has.
    if (auto host = member->isLocal() ? member : hostMgr_->findHostWithID(id)) available[id] = host;
  }
  return available;
}

Errors Validator::availabilityErrors(const Group& group, size_t availableCount) const {
  // With 3 of 4 hosts available this goes on to a warning, with none to an error, and with all 4
  // there is nothing to say.
  if (!group.hasExternalNodes() || availableCount == group.hosts().size()) return {};
  const Error error = problem(ErrorCode::HostsNotAvailable, this,
                              "ClusterNodesNotAvailableErrorMsg", availableCount > 0);
  return {error.with(KRSelectableKey, false)};
}

Errors Validator::checkServiceAvailability(const Group& group) {
  return availabilityErrors(group, availableHosts(group).size());
}

Errors Validator::checkHostServiceAvailability(const Group& group) {
  // Asks the same as checkServiceAvailability, but counts the hosts whose advertisements have been
  // heard instead of those the host manager has found.
  const dulvar::AdvertisementMap heard = hostServices();
  size_t count = 0;
  for (const auto& [id, member] : group.hosts()) {
    if (member->isLocal() || findAdvertisementForHost(id, heard)) ++count;
  }
  return availabilityErrors(group, count);
}

bool Validator::isHostMacOSCompatible(const Host& host, SystemVersion version,
                                      const dulvar::AdvertisementMap& hostServices) {
  return !isOlderThan(version, findAdvertisementForHost(host.hostID(), hostServices));
}

Validator::Census Validator::takeCensus(const Group& group) const {
  Census census{this};
  if (!group.hasExternalNodes()) return census;
  // Fetched once, so that all hosts are judged by the same advertisements.
  const dulvar::AdvertisementMap heard = hostServices();
  const SystemVersion ours = SystemVersion::current();
  for (const auto& [id, host] : availableHosts(group)) {
    ++census.available;
    bool flaws[kFlawCount] = {};
    // This computer is given no flaws, so it always counts as usable.
    if (!host->isLocal()) {
      flaws[kUntrusted] = !host->isTrusted();
      flaws[kLacksPassword] = host->isPasswordProtected() &&
                              group.findHostWithID(id)->hostPassword().value_or("").empty();
      flaws[kIncompatible] = !isHostMacOSCompatible(*host, ours, heard);
    }
    // A host can count under several flaws: one that is untrusted and lacks its password raises
    // both counts, yet is a single host that is not usable.
    for (int flaw = 0; flaw < kFlawCount; ++flaw) census.flawed[flaw] += flaws[flaw];
    census.usable += std::count(flaws, flaws + kFlawCount, true) == 0;
  }
  return census;
}

Errors Validator::checkServiceUsability(const Group& group) {
  const Census census = takeCensus(group);
  Errors errors;
  for (const Flaw flaw : {kUntrusted, kLacksPassword, kIncompatible}) {
    // One host without any flaw makes all of these warnings. If one of two hosts is untrusted and
    // the other incompatible, neither flaw affects both, but none is usable and both become
    // errors. With no host available there are no flaws to report, and checkServiceAvailability
    // covers that case.
    for (const Error& error : census.errorsFor(flaw, census.usable > 0)) errors.push_back(error);
  }
  return errors;
}

Errors Validator::checkServiceTrust(const Group& group) {
  return takeCensus(group).errorsFor(kUntrusted);
}

Errors Validator::checkServicePasswordProtection(const Group& group) {
  return takeCensus(group).errorsFor(kLacksPassword);
}

Errors Validator::checkServiceMacOSCompatibility(const Group& group) {
  // Stays a warning even when every available host is incompatible, unlike the two checks above.
  return takeCensus(group).errorsFor(kIncompatible, true);
}

}  // namespace tramoui
